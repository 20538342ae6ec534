// The three game programs run headless: exit status, and the start-up and
// shutdown steps their logs show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/tga.h"
#include "tests/support/xdisplay.h"

namespace {

namespace fs = std::filesystem;

using Programs = e2e::ProgramTest;

// The programs run as separate processes and are judged by what they leave behind: exit status,
// log, printed output and snapshot files, kept in the test's own folder. This list is the step
// order a complete run must log, from the window's creation to the end of the message loop, and
// both the headless runs and the real window are held to it. PACK_init and showsplash stand in it
// twice because both are expected twice. Other tests name just the few steps they care about.
const std::vector<std::string> kOrder = {
    "window",           "memorytest",          "GMEM_init",       "PIXF_initpalettes",   "PROC_init",
    "SYS_inithardware", "TICK_start",          "AUD_detect",      "initfolders",         "CTEAM_startup",
    "PACK_init",        "showsplash",          "showsplash",      "initsignature",       "PROF_loadall",
    "MENU_setstyle",    "CTRL_init",           "CTRL_setedgemask", "PACK_init",          "PAK_loadsettingsfile",
    "LOBBY_netbegin",   "CINEMA_startup",      "CINEMA_playclips", "stateloop",          "shutdown",
    "LOBBY_netend",     "PAK_savesettingsfile", "CTEAM_shutdown", "IO_shutdown",         "SYS_shutdownhardware",
    "PIXF_freepalettes", "PROC_shutdown",      "GMEM_flushdeferred", "GMEM_shutdown",   "TICK_stop",
    "destroy",          "messageloop ended",
};

TEST_F(Programs, EachRunsAHundredAndTwentyFramesAndEndsInOrder) {
  // The three programs share one expected order. Failures are not fatal here, so the remaining
  // programs still run.
  for (const char* program : {"tolvd3d", "tolv3dfx", "tolvpcl"}) {
    SCOPED_TRACE(program);
    const std::string log = dir + "/" + program + ".log";
    EXPECT_EQ(run(program, {"--headless", "--frames", "120", "--log", log}), 0) << read(dir + "/output");
    std::string missing;
    EXPECT_TRUE(inorder(steps(log), kOrder, &missing)) << "missing or out of order: " << missing;
    EXPECT_NE(read(log).find("exit 0"), std::string::npos);
  }
}

TEST_F(Programs, ARunRepeatsExactly) {
  // The frames the window spends inactive count: the activate falls due at
  // frame 40 though no frame is drawn meanwhile.
  const std::string script = write("input", "frame 30 deactivate\nframe 40 activate\nframe 50 key 0x2E down alt\n");
  // Both runs in the same program folder, moved aside after each.
  const std::string root = dir + "/root";
  for (const char* name : {"a", "b"}) {
    // Fresh data each time, so that the second run cannot see files the first one wrote. The logs
    // lie outside root and stay in place when it is renamed.
    ASSERT_EQ(e2e::makedata(root), 0);
    EXPECT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", "80", "--snapshot-at", "60", "--input",
                              script, "--log", dir + "/" + name + ".log"}),
              0);
    // Alt+C at frame 50, then the snapshot of frame 60.
    EXPECT_TRUE(fs::exists(root + "/SNAPSHOT/tolv0001.tga")) << name;
    // Two pictures must exist, so the one compared below is the snapshot of frame 60, taken after
    // the window became active again.
    EXPECT_TRUE(fs::exists(root + "/SNAPSHOT/tolv0002.tga")) << name;
    fs::rename(root, dir + "/" + name);
  }
  // The logs are compared whole, so a wall-clock time or any other value that varies between runs
  // would fail here.
  EXPECT_EQ(read(dir + "/a.log"), read(dir + "/b.log"));
  EXPECT_EQ(read(dir + "/a/SNAPSHOT/tolv0002.tga"), read(dir + "/b/SNAPSHOT/tolv0002.tga"));
  std::string missing;
  EXPECT_TRUE(inorder(steps(dir + "/a.log"), {"stateloop", "paused", "resumed", "D3D_snapshot", "shutdown"}, &missing))
      << missing;
}

TEST_F(Programs, ClosingAsksAndConfirmingEnds) {
  // No frame limit is given to this run: it ends through the close event and the scripted yes to
  // the question.
  const std::string script = write("input", "frame 40 close\nanswer \"QUIT THE GAME?\" yes\n");
  EXPECT_EQ(run("tolvd3d", {"--headless", "--input", script, "--log", dir + "/c.log"}), 0);
  std::string missing;
  EXPECT_TRUE(inorder(steps(dir + "/c.log"), {"stateloop", "PAK_confirmquit", "shutdown", "destroy"}, &missing))
      << missing;
  EXPECT_NE(read(dir + "/output").find("[QUIT THE GAME?]"), std::string::npos);
}

TEST_F(Programs, TheLauncherStartsOnlyWhenItIsAnExecutableFile) {
  // The launcher's only effect is this file, so its presence shows that the script was started.
  const std::string marker = dir + "/launched";
  const std::string launcher = write("launcher", "#!/bin/sh\necho yes > '" + marker + "'\n");
  const std::string key = "[SOFTWARE\\VELMARO\\Tolvar ZGR (TM) 99]\n";
  // Not executable yet: nothing starts, the game still ends well.
  write("config/tolvar/registry", key + "LAUNCHER_LOC=" + launcher + "\n");
  EXPECT_EQ(run("tolvd3d", {"--headless", "--frames", "10"}), 0);
  // The launcher could still be working after the game has exited, so its absence is judged only
  // after a short wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(marker));
  chmod(launcher.c_str(), 0700);
  EXPECT_EQ(run("tolvd3d", {"--headless", "--frames", "10"}), 0);
  // Polls up to 500 times 10 ms, about 5 seconds, and goes on as soon as the file appears.
  for (int i = 0; i < 500 && !fs::exists(marker); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(marker));
}

TEST_F(Programs, TheSdlWindowRunsOnAnXServer) {
  // A real window on a virtual X server (Xvfb), when the machine has one;
  // the clock is the real one, so the two splash pauses take their 6
  // seconds. (A window on SDL's dummy driver is refused: nobody sees it.)
  e2e::XDisplay x;
  // A machine without the server skips the test instead of failing it.
  if (!x.available()) GTEST_SKIP() << "no Xvfb";
  const std::string log = dir + "/sdl.log";
  // The environment points the program at the virtual server and makes SDL use its X11 driver,
  // whatever the surrounding session has set.
  EXPECT_EQ(run("tolvd3d", {"--window", "--frames", "20", "--log", log}, {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11"}),
            0)
      << read(dir + "/output");
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), kOrder, &missing)) << "missing or out of order: " << missing;
}

TEST_F(Programs, OptionsAndScriptsAreChecked) {
  EXPECT_EQ(run("tolvpcl", {"--help"}), 0);
  const std::string help = read(dir + "/output");
  for (const char* o : {"--headless", "--window", "--root", "--disc", "--frames", "--input", "--snapshot-at", "--log",
                        "--help"})
    EXPECT_NE(help.find(o), std::string::npos) << o;
  // Exit status 2 marks a usage error: here an option without its value, then an unknown option,
  // an input file that does not exist and a script with a bad line.
  EXPECT_EQ(run("tolvd3d", {"--frames"}), 2);
  EXPECT_EQ(run("tolvd3d", {"--bogus"}), 2);
  EXPECT_EQ(run("tolvd3d", {"--headless", "--input", dir + "/missing"}), 2);
  const std::string bad = write("bad", "frame 3 close\nframe 4 explode\n");
  EXPECT_EQ(run("tolvd3d", {"--headless", "--input", bad}), 2);
  EXPECT_NE(read(dir + "/output").find("line 2: unknown event 'explode'"), std::string::npos) << read(dir + "/output");
}

TEST_F(Programs, TheFirstSplashIsOnTheScreenDuringItsFrames) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // Start-up draws each splash in frames of its own: the first in frames 1-4.
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", "12", "--snapshot-at", "2"}), 0)
      << read(dir + "/output");
  std::string why;
  // Frame 2 lies inside the first splash's frames. The result is empty when the file cannot be
  // read, hence the assertion before it is used.
  const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  ASSERT_TRUE(shot) << why;
  EXPECT_EQ(tgatest::check_golden("splash_title", shot->image), "");
}

TEST_F(Programs, AHeadlessRunWritesItsSnapshotFrameAsA16BitTga) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", "60", "--snapshot-at", "30"}), 0)
      << read(dir + "/output");
  const std::string bytes = read(root + "/SNAPSHOT/tolv0001.tga");
  // The size is checked first because substr throws when its start lies past the end of the
  // string.
  ASSERT_GE(bytes.size(), 18u);
  // ID length 72, no colour map, uncompressed true colour, origin 0,0,
  // 640 x 480, 16 bits, rows from the top.
  const unsigned char header[18] = {72, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 16, 0x20};
  // Two-byte fields have the low byte first: 0x80, 0x02 is 0x0280, or 640, and 0xE0, 0x01 is 480.
  // The length 18 is passed explicitly because the header contains zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(bytes.substr(0, 18), std::string(reinterpret_cast<const char*>(header), 18));
  EXPECT_EQ(bytes.substr(18, 72), "Tolvar Football screen picture - 16-bit TGA written by the game itself. ");
  // 18 + 72 + 614400 gives 614490 bytes, so nothing may follow the pixels.
  EXPECT_EQ(bytes.size(), 18u + 72 + 640 * 480 * 2);
  std::string why;
  // The same bytes then go through the test's own reader, which views them in place, and the
  // picture is compared with its golden image.
  const auto shot = tgatest::read_tga(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &why);
  ASSERT_TRUE(shot) << why;
  EXPECT_EQ(tgatest::check_golden("frontend_frame30", shot->image), "");
}

}  // namespace
