// Runs under faults: scripts that leave the window inactive, special files
// in place of data files and the registry file, data files missing, and
// run options the programs cannot follow. Every run here is given a time
// limit: a run that hangs fails the test instead of stopping the suite.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/testdirs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kHung = -2;

class Faults : public e2e::ProgramTest {
 protected:
  // Runs a program of the build with the test's configuration folders and
  // its output in output(); the exit status, -1 when it did not exit, or
  // kHung when it had to be stopped after `seconds`.
  int runlimited(const std::string& program, const std::vector<std::string>& args, int seconds = 60) {
    std::vector<std::string> argv{std::string(testdirs::binary) + "/" + program};
    const std::vector<std::string> own = ownfolder(args);
    argv.insert(argv.end(), own.begin(), own.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
      const std::string v = *e;
      if (v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
    std::vector<char*> cargv, cenv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    const std::string out = dir + "/output";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return kHung;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool said(const std::string& text) { return output().find(text) != std::string::npos; }
};

TEST_F(Faults, ScriptsThatLeaveTheWindowInactiveEndAtTheFrameLimit) {
  struct Case {
    const char* program;
    const char* script;
  };
  const Case cases[] = {
      {"tolvd3d", "frame 10 deactivate\n"},
      {"tolvd3d", "frame 10 minimise\n"},
      // The activate falls due (by time) long before the deactivate.
      {"tolvd3d", "at 5 activate\nframe 10 deactivate\n"},
      {"tolvd3d", "frame 10 deactivate\nframe 12 deactivate\n"},
      {"tolv3dfx", "frame 10 deactivate\n"},
      {"tolvpcl", "frame 10 deactivate\n"},
      {"tolvpcl", "frame 10 minimise\nframe 11 deactivate\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ": " + c.script);
    const std::string log = dir + "/log";
    EXPECT_EQ(runlimited(c.program, {"--headless", "--frames", "40", "--input", write("script", c.script), "--log", log}),
              0)
        << output();
    std::string missing;
    EXPECT_TRUE(inorder(steps(log), {"stateloop", "shutdown", "destroy"}, &missing)) << missing;
  }
}

TEST_F(Faults, ANoFrameStretchIsToldWithItsReason) {
  // Inactive from frame 10, about six seconds into the run, for 1290 frames
  // of 17 ms: past the 20 seconds after which the run says why.
  const std::string script = write("script", "at 5 activate\nframe 10 deactivate\n");
  EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--frames", "1300", "--input", script}), 0) << output();
  EXPECT_TRUE(said("headless run: no frame drawn for 2")) << output();
  EXPECT_TRUE(said("ms of the run's clock: the window is inactive since script line 2 ('frame 10 deactivate') and no "
                   "'activate' is due after it (the last one, on line 1, fell due before it); the run ends at frame 1300"))
      << output();
}

TEST_F(Faults, SpecialFilesInPlaceOfDataFilesAreRefusedWithoutWaiting) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // The registry file: read for the 3D device and the launcher, and refused.
  ASSERT_EQ(mkfifo((dir + "/config/tolvar/registry").c_str(), 0600), 0);
  EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--root", root, "--frames", "30"}), 0) << output();
  EXPECT_TRUE(said("registry: " + dir + "/config/tolvar/registry is a FIFO, not a regular file; not read")) << output();
  // A data file the start-up cannot go without: the game's error box, then
  // its end.
  fs::remove(root + "/pix01.dat");
  ASSERT_EQ(mkfifo((root + "/pix01.dat").c_str(), 0600), 0);
  EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--root", root, "--frames", "30"}), 1) << output();
  EXPECT_TRUE(said(root + "/pix01.dat is a FIFO, not a regular file: not opened")) << output();
}

// Files the game can go without are named in the log with what it goes
// without (the files it needs end the run: DataFiles in
// datafiles_e2e_test.cpp).
TEST_F(Faults, MissingBearableDataFilesAreNamedInTheLog) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  for (const char* f : {"snddata.dat", "mouse1.dat"}) fs::remove(root + "/" + f);
  const std::string log = dir + "/log";
  EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--root", root, "--frames", "60", "--log", log}), 0) << output();
  const std::string text = read(log);
  for (const char* f : {"NO FILE 'snddata.dat' IN THE PROGRAM FOLDER: THE FRONT END IS SILENT",
                        "NO FILE 'mouse1.dat' IN THE PROGRAM FOLDER: THE POINTER HAS NO PICTURES"})
    EXPECT_NE(text.find(f), std::string::npos) << f;
}

TEST_F(Faults, RunOptionsThatCannotBeFollowedSaySo) {
  // Frame numbers beyond 32 bits, and a folder as the input script.
  for (const char* n : {"4294967296", "99999999999999999999", "-1", "+5", "12x"}) {
    EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--frames", n}), 2) << n;
    EXPECT_TRUE(said(std::string("bad number after --frames: ") + n)) << output();
    EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--frames", "5", "--snapshot-at", n}), 2) << n;
  }
  EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--input", dir + "/config"}), 2);
  EXPECT_TRUE(said(dir + "/config is a folder, not a regular file")) << output();

  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // A screenshot folder that cannot be made.
  write("root/SNAPSHOT", "in the way");
  EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--root", root, "--frames", "25", "--snapshot-at", "20"}), 0);
  EXPECT_TRUE(said("--snapshot-at 20: cannot write a screenshot into " + root + "/SNAPSHOT")) << output();
  fs::remove(root + "/SNAPSHOT");
  // A frame that was not drawn: the window was inactive.
  const std::string script = write("script", "frame 10 deactivate\nframe 30 activate\n");
  EXPECT_EQ(runlimited("tolvd3d", {"--headless", "--root", root, "--frames", "40", "--snapshot-at", "20", "--input",
                                   script}),
            0);
  EXPECT_TRUE(said("--snapshot-at 20: that frame was not drawn (the window was inactive); no screenshot")) << output();
  EXPECT_FALSE(fs::exists(root + "/SNAPSHOT/tolv0001.tga"));
}

}  // namespace
