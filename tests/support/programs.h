// Running the game's programs and the sample-data builder from end-to-end
// tests: each test gets a folder of its own, which also holds the user's
// configuration and runtime folders the programs use.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/testdirs.h"

extern char** environ;

namespace e2e {

// Runs the program at `path` with its output (standard output and error)
// going to `output`; the exit status, or -1 when it did not exit.
inline int spawnpath(const std::string& path, const std::vector<std::string>& args, const std::string& output,
                     const std::vector<std::string>& env) {
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> envcopy = env;
  std::vector<char*> cenv;
  for (std::string& e : envcopy) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid;
  const int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program of the build (a path relative to the build folder).
inline int spawn(const std::string& program, const std::vector<std::string>& args, const std::string& output,
                 const std::vector<std::string>& env) {
  return spawnpath(std::string(testdirs::binary) + "/" + program, args, output, env);
}

// Runs the sample-data builder into a program folder; 0 on success.
inline int runmkdata(const std::filesystem::path& root) {
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) env.push_back(*e);
  return spawn("tools/mkdata/mkdata", {root.string()}, "/dev/null", env);
}

// Writes the sample data set into a program folder; 0 on success. The build
// wrote the set once into its "sampledata" folder with the same builder, so
// a copy of it is what a run would write (SampleData.IsTheSameOnEveryRun
// compares the two); a build without that folder runs the builder.
inline int makedata(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  const fs::path built = fs::path(testdirs::binary) / "sampledata";
  if (!fs::exists(built / "ig.dat")) return runmkdata(root);
  std::error_code ec;
  fs::create_directories(root, ec);
  fs::copy(built, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return ec ? 1 : 0;
}

inline std::string readfile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tolvar-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::filesystem::create_directories(dir + "/config/tolvar");
    std::filesystem::create_directories(dir + "/run");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Runs a program with the test's configuration and runtime folders; its
  // output goes to output().
  int run(const std::string& program, const std::vector<std::string>& args,
          const std::vector<std::string>& extraenv = {}) {
    // A variable the test sets replaces the one it inherits (the first of
    // two wins in a program's environment).
    const auto set = [&](const std::string& v) {
      for (const std::string& x : extraenv) {
        const std::size_t eq = x.find('=');
        if (eq != std::string::npos && v.compare(0, eq + 1, x, 0, eq + 1) == 0) return true;
      }
      return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
      const std::string v = *e;
      if (v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0 || set(v)) continue;
      env.push_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
    env.insert(env.end(), extraenv.begin(), extraenv.end());
    return spawn(program, ownfolder(args), dir + "/output", env);
  }

  // A program without a folder of the test's own would save into the
  // build folder's "save", which every test running at the same time
  // shares: such a run gets a private folder holding the build's data.
  std::vector<std::string> ownfolder(const std::vector<std::string>& args) {
    std::vector<std::string> r = args;
    if (std::find(args.begin(), args.end(), "--root") == args.end()) r.insert(r.begin(), {"--root", privatefolder()});
    return r;
  }

  // The test's program folder: links to the build folder's data, and a
  // "save" folder of its own with the sample profile mkdata writes.
  std::string privatefolder() {
    namespace fs = std::filesystem;
    const std::string root = dir + "/program";
    if (fs::exists(root)) return root;
    fs::create_directories(root + "/save");
    for (const fs::directory_entry& e : fs::directory_iterator(testdirs::binary)) {
      const std::string name = e.path().filename().string();
      if (name == "save" || name == "SNAPSHOT") continue;
      std::error_code ec;
      fs::create_symlink(e.path(), root + "/" + name, ec);
    }
    std::error_code ec;
    fs::copy_file(std::string(testdirs::binary) + "/save/SAMPLE.PRO0", root + "/save/SAMPLE.PRO0", ec);
    return root;
  }
  std::string output() { return readfile(dir + "/output"); }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string read(const std::string& path) { return readfile(path); }

  // The start-up and shutdown steps a --log file noted, in order.
  std::vector<std::string> steps(const std::string& log) {
    std::vector<std::string> r;
    std::istringstream in(readfile(log));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("step ", 0) == 0) r.push_back(line.substr(5));
    return r;
  }
  // Whether `want` appears in `got` in this order (other steps between).
  static bool inorder(const std::vector<std::string>& got, const std::vector<std::string>& want,
                      std::string* missing) {
    std::size_t i = 0;
    for (const std::string& s : got)
      if (i < want.size() && s == want[i]) i++;
    if (i < want.size()) *missing = want[i];
    return i == want.size();
  }

  std::string dir;
};

}  // namespace e2e
