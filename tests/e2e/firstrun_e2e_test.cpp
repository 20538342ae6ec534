// What a newcomer meets first: the README's run command without a display,
// signals that end a run in order (headless, focused or not), a window
// that cannot be shown, the pointer in a window of another size with keys
// tapped right after it moved, and an error box that names what is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/tga.h"
#include "tests/support/testdirs.h"

namespace {

namespace fs = std::filesystem;

class FirstRun : public e2e::ProgramTest {
 protected:
  // Starts a program without waiting, in a clean environment (no display,
  // the test's own home and settings); its output goes to output().
  pid_t spawnclean(const std::string& path, std::vector<std::string> argv) {
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + dir,
                                    "XDG_CONFIG_HOME=" + dir + "/config", "XDG_RUNTIME_DIR=" + dir + "/run"};
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string out = dir + "/output";
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &fa, nullptr, cargv.data(), cenv.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
  }
  pid_t start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(testdirs::binary) + "/" + program};
    const std::vector<std::string> own = ownfolder(args);
    argv.insert(argv.end(), own.begin(), own.end());
    return spawnclean(argv[0], argv);
  }
  static int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Waits (real time, at most 60 s) until the log holds a line.
  bool waitfor(const std::string& log, const std::string& line) {
    for (int i = 0; i < 6000; i++) {
      if (read(log).find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// The shutdown steps every orderly end shows, settings save included.
const std::vector<std::string> kEnd = {"end request",    "shutdown",  "PAK_savesettingsfile", "IO_shutdown",
                                       "SYS_shutdownhardware", "GMEM_shutdown", "TICK_stop", "destroy",
                                       "messageloop ended"};

TEST_F(FirstRun, TheRunCommandWithoutADisplayEndsAndSaysWhereItsScreenshotsAre) {
  // A clean environment: no display, no user settings; the tree is the one
  // built already, so the build step has nothing to do.
  const std::string script = std::string(testdirs::source) + "/scripts/run.sh";
  const pid_t pid = spawnclean("/bin/bash", {"/bin/bash", script});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(finish(pid), 0) << output();
  const std::string text = output();
  EXPECT_NE(text.find("== building the programs and the sample data"), std::string::npos) << text;
  const std::string shots = std::string(testdirs::source) + "/build/demo/SNAPSHOT/";
  EXPECT_NE(text.find("build/demo/SNAPSHOT/tolv0003.tga"), std::string::npos) << text;
  for (const char* name : {"tolv0001.tga", "tolv0002.tga", "tolv0003.tga"})
    EXPECT_TRUE(fs::exists(shots + name)) << name;
  // The first is the first splash picture.
  std::string why;
  const auto shot = tgatest::read_tga_file(shots + "tolv0001.tga", &why);
  ASSERT_TRUE(shot) << why;
  EXPECT_EQ(tgatest::check_golden("splash_title", shot->image), "");
  std::string missing;
  EXPECT_TRUE(inorder(steps(std::string(testdirs::source) + "/build/demo/run.log"),
                      {"stateloop", "shutdown", "PAK_savesettingsfile", "destroy"}, &missing))
      << missing;
}

struct SignalCase {
  const char* program;
  const char* script;
  int signal;
};

TEST_F(FirstRun, ASignalEndsEveryProgramInOrderFocusedOrNot) {
  const SignalCase cases[] = {
      {"tolvd3d", "frame 100 signal TERM\n", SIGTERM},
      // The window lost the focus at frame 50 and never got it back: the
      // game waits for it, and the signal still ends it.
      {"tolvd3d", "frame 50 deactivate\nat 20000 signal INT\n", SIGINT},
      {"tolv3dfx", "frame 50 minimise\nat 20000 signal TERM\n", SIGTERM},
      {"tolvpcl", "frame 50 deactivate\nat 20000 signal HUP\n", SIGHUP},
      {"uidemo", "frame 30 signal TERM\n", SIGTERM},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ": " + c.script);
    const std::string log = dir + "/" + c.program + ".log";
    EXPECT_EQ(run(c.program, {"--headless", "--input", write("script", c.script), "--log", log}), 0) << output();
    EXPECT_NE(read(log).find("signal " + std::to_string(c.signal)), std::string::npos);
    std::string missing;
    if (std::string(c.program) != "uidemo") {
      EXPECT_TRUE(inorder(steps(log), kEnd, &missing)) << "missing or out of order: " << missing;
    }
    EXPECT_NE(read(log).find("exit 0"), std::string::npos);
  }
}

TEST_F(FirstRun, KillFromOutsideWhilePausedEndsInOrderAndASecondSignalAtOnce) {
  const std::string log = dir + "/kill.log";
  const std::string script = write("script", "frame 60 deactivate\n");
  pid_t pid = start("tolvd3d", {"--headless", "--input", script, "--log", log});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitfor(log, "step paused"));
  kill(pid, SIGTERM);
  EXPECT_EQ(finish(pid), 0) << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), kEnd, &missing)) << "missing or out of order: " << missing;

  // A game held up in a box that nobody answers (here: a paused game in a
  // window that never comes back, sent two signals at once) ends at once.
  // A log of its own, so that the wait is for this run's pause.
  const std::string log2 = dir + "/kill2.log";
  pid = start("tolvd3d", {"--headless", "--input", script, "--log", log2});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitfor(log2, "step paused"));
  kill(pid, SIGINT);
  kill(pid, SIGINT);
  const int code = finish(pid);
  EXPECT_TRUE(code == 0 || code == 128 + SIGINT) << code;
}

// A display number that no X server on this machine has taken (other
// tests start servers on numbers of their choosing).
std::string freedisplay() {
  int n = 4000;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) n++;
  return ":" + std::to_string(n);
}

TEST_F(FirstRun, AWindowThatCannotBeShownIsAClearError) {
  struct Case {
    std::string env;
    std::string named;
  };
  const std::string display = "DISPLAY=" + freedisplay();
  const Case cases[] = {{display, display}, {"SDL_VIDEODRIVER=dummy", "draws nowhere"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    EXPECT_EQ(run("tolvd3d", {"--window", "--frames", "5"}, {c.env}), 1);
    const std::string text = output();
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
    EXPECT_NE(text.find("--headless"), std::string::npos) << text;
  }
}

TEST_F(FirstRun, AMissingPictureFileIsNamed) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  fs::remove(root + "/pix01.dat");
  EXPECT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", "20"}), 1);
  const std::string text = output();
  // The prompt and then the fatal box, both on standard error, each with
  // the prompt's text and the missing file on the next line.
  const std::string line = "Unable To Access The Tolvar Football CD!\nMissing: pix01.dat in the program folder " + root;
  const std::size_t first = text.find("[Tolvar Football Error] " + line);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("[Fatal Error] " + line, first), std::string::npos) << text;
}

// A window 1280 x 720 shows the 640 x 480 frame 1.5 times as large between
// bars 160 pixels wide. The system pointer moves onto DIFFICULTY (frame
// 200, 268) and clicks: the pop-up opens there. Keys tapped (down and up in
// the same frame) right after the pointer moved all reach the slots: two
// downs and Enter choose PRO.
TEST_F(FirstRun, ThePointerFollowsTheSystemPointerAndKeysAfterItAreKept) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const std::string script = write("script",
                                   "window 1280 720\n"
                                   "frame 10 pointer 500 400\n"
                                   "frame 12 pointer 460 403\n"
                                   "frame 14 mousebutton 0 down\nframe 15 mousebutton 0 up\n"
                                   "frame 19 pointer 462 404\n"
                                   "frame 20 key 0xE050 down\nframe 20 key 0xE050 up\n"
                                   "frame 24 key 0xE050 down\nframe 24 key 0xE050 up\n"
                                   "frame 28 key 0x1C down\nframe 28 key 0x1C up\n");
  const std::string log = dir + "/log";
  ASSERT_EQ(run("uidemo", {"--headless", "--root", root, "--frames", "40", "--input", script, "--log", log}), 0)
      << output();
  const std::string text = read(log);
  EXPECT_NE(text.find("uidemo DIFFICULTY PRO"), std::string::npos) << text;
  // Each tap shows in the keyboard slot's word.
  std::size_t taps = 0;
  for (std::size_t at = 0; (at = text.find("SLOT 0 BUTTONS 0040", at)) != std::string::npos; at++) taps++;
  EXPECT_EQ(taps, 2u) << text;
}

}  // namespace
