// The README and the manual under docs/ against the tree: every docs/ page
// the README links exists and every page is linked; every program the pages
// name is built; every option they name is one that a program they name
// lists in its --help (or a listed option of the build and test tools).
// And the one-command headless match the README points at plays a whole
// match, prints its final score and exits 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;

std::string source(const std::string& path) { return e2e::readfile(std::string(testdirs::source) + "/" + path); }

std::vector<std::string> pages() {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(std::string(testdirs::source) + "/docs"))
    if (e.path().extension() == ".md") out.push_back("docs/" + e.path().filename().string());
  return out;
}

std::set<std::string> matches(const std::string& text, const std::regex& re, int group = 1) {
  std::set<std::string> out;
  for (std::sregex_iterator i(text.begin(), text.end(), re), end; i != end; ++i) out.insert((*i)[group].str());
  return out;
}

// The README and every page, one text.
std::string alltext() {
  std::string text = source("README.md");
  for (const std::string& p : pages()) text += "\n" + source(p);
  return text;
}

// Runs a shell script of the tree with bash, its output into a file; the
// exit status, or -1.
int script(const std::string& name, const std::vector<std::string>& args, const std::string& output,
           const std::vector<std::string>& env) {
  std::vector<std::string> argv{std::string(testdirs::source) + "/" + name};
  argv.insert(argv.end(), args.begin(), args.end());
  return e2e::spawnpath("/bin/bash", argv, output, env);
}

class Docs : public e2e::ProgramTest {};

TEST_F(Docs, EveryLinkedPageExistsAndEveryPageIsLinked) {
  const std::string readme = source("README.md");
  const std::set<std::string> linked = matches(readme, std::regex(R"(\]\((docs/[A-Za-z0-9_.-]+\.md)\))"));
  ASSERT_FALSE(linked.empty()) << "the README links no page of the manual";
  for (const std::string& l : linked) EXPECT_TRUE(fs::exists(std::string(testdirs::source) + "/" + l)) << l;
  for (const std::string& p : pages()) {
    EXPECT_TRUE(linked.count(p)) << p << " is not linked from the README";
    // Links between the pages stay inside docs/.
    for (const std::string& l : matches(source(p), std::regex(R"(\]\(([A-Za-z0-9_.-]+\.md)\))")))
      EXPECT_TRUE(fs::exists(std::string(testdirs::source) + "/docs/" + l)) << p << " links " << l;
  }
  // A screenful of sections: the README stays short.
  EXPECT_LE(std::count(readme.begin(), readme.end(), '\n'), 170) << "the README grew long; move detail into docs/";
}

TEST_F(Docs, EveryProgramAndScriptNamedIsThere) {
  const std::string text = alltext();
  const std::set<std::string> programs = matches(text, std::regex(R"(build/default/([A-Za-z0-9_/]+[A-Za-z0-9_]))"));
  EXPECT_GT(programs.size(), 10u);
  for (const std::string& p : programs) {
    const fs::path path = fs::path(testdirs::binary) / p;
    EXPECT_TRUE(fs::exists(path)) << "build/default/" << p;
  }
  for (const std::string& s : matches(text, std::regex(R"((scripts/[A-Za-z0-9_.-]+\.sh))")))
    EXPECT_TRUE(fs::exists(std::string(testdirs::source) + "/" + s)) << s;
}

TEST_F(Docs, EveryOptionNamedIsListedByAProgramsHelp) {
  const std::string text = alltext();
  // What the programs say they take.
  std::string help;
  const auto ask = [&](const std::string& program) {
    run(program, {"--help"});
    help += output();
  };
  for (const char* p : {"tolvd3d", "tolv3dfx", "tolvpcl", "uidemo", "scene3d", "tossdemo", "crowddemo",
                        "multisetupdemo", "filesdemo", "nettest", "rastercard"})
    ask(p);
  // The harnesses answer --help with their usage line.
  for (const std::string& p : matches(text, std::regex(R"(build/default/(tests/[a-z]+/[a-z]+))"))) ask(p);
  // scripts/run.sh lists its own without building anything.
  {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) env.push_back(*e);
    ASSERT_EQ(script("scripts/run.sh", {"--help"}, dir + "/runhelp", env), 0) << read(dir + "/runhelp");
    help += read(dir + "/runhelp");
  }
  // Options of the build and test tools the pages show in their commands.
  const std::set<std::string> tools = {"--preset",      "--test-dir", "--output-on-failure", "--target",
                                       "--gtest_filter", "--gtest_brief", "--build", "--tsan"};
  const std::set<std::string> named = matches(text, std::regex(R"((?:^|[^A-Za-z0-9_-])(--[a-z][a-z0-9_-]*))"));
  EXPECT_GT(named.size(), 15u);
  for (const std::string& o : named) {
    if (tools.count(o)) continue;
    const std::regex listed("(^|[^A-Za-z0-9_-])" + o + "([^A-Za-z0-9_-]|$)");
    EXPECT_TRUE(std::regex_search(help, listed)) << o << " is named in the docs, but no program lists it";
  }
}

// The README's one command for a whole match, without its build step: the
// same script on this build, in a folder of the test's own.
TEST_F(Docs, TheHeadlessMatchPrintsItsFinalScoreAndEndsWithStatusZero) {
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    const std::string v = *e;
    if (v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
  env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
  const std::string out = dir + "/match.out";
  ASSERT_EQ(script("scripts/match.sh", {testdirs::binary, dir + "/match"}, out, env), 0) << read(out);
  const std::string text = read(out);
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(^Final score: .+ [0-9]+, .+ [0-9]+$)", std::regex::multiline)))
      << text;
  // The box score follows, its points agreeing with the score line.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(^BOX SCORE +1 +2 +3 +4)", std::regex::multiline))) << text;
  EXPECT_EQ(text.find("do not account"), std::string::npos) << text;
}

}  // namespace
