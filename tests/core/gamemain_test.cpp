// Whole runs of the window shell and the game thread, in this process, on
// the virtual clock and the headless window: the start-up and shutdown
// orders as the steps and the stand-ins record them, for each program.
#include "builds/glide3/glide3.h"
#include "builds/glide3/glide3prog.h"
#include "builds/software/swinstall.h"
#include "core/gamemain.h"
#include "core/swroutines.h"
#include "render/2d/presenthelp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/crash.h"
#include "core/fatal.h"
#include "core/gmem.h"
#include "net/netgame.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "core/files/filedev.h"
#include "core/files/io.h"
#include "core/save/bram.h"
#include "core/gamemode.h"
#include "core/seams/frontend_seam.h"
#include "frontend/pak.h"
#include "match/game.h"
#include "core/shelllog.h"
#include "core/tick.h"
#include "core/winmain.h"
#include "render/images/palobject.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "platform/script.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "render/images/palobject.h"
#include "tests/support/virtual_clock.h"

namespace {

using Steps = std::vector<std::string>;

Steps concat(std::initializer_list<Steps> parts) {
  Steps r;
  for (const Steps& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

Steps splash(bool software) {
  return {"showsplash",    software ? "SWV_openview" : "VIEW_init", "OBJ_init", "PIC_openbank pix01.dat",
          "GFX_loadpix",   "PIC_closebank", "OBJ_shutdown", "VIEW_shutdown"};
}

// A packed data file of `count` empty entries: an index of {offset, size,
// stored} records, little-endian, every offset at the end of the index.
void writeemptypack(const std::string& path, std::uint32_t count) {
  std::string bytes;
  const std::uint32_t end = count * 12;
  for (std::uint32_t i = 0; i < count; i++)
    for (std::uint32_t v : {end, 0u, 0u})
      for (int b = 0; b < 4; b++) bytes.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The program folder as the file layer names it (drive-lettered).
std::string g_datafolder;

Steps expected(BuildKind kind) {
  const bool software = kind == BuildKind::Software;
  Steps hardware;
  if (kind == BuildKind::Direct3D) hardware = {"REND_init", "REND_setmode"};
  if (kind == BuildKind::Glide3) hardware = {"REND_init", "REND_setmode"};
  if (software) hardware = {"winDDrawStart", "SWV_setmode", "winSetMode", "SWR_starttextures"};
  return concat({
      {"window", "memorytest", "GMEM_init", "PIXF_initpalettes", "PROC_init", "SYS_inithardware"},
      hardware,
      {"TICK_start", "AUD_detect", "initfolders", "FILE_init", "IO_init", "IO_creategroup", "IO_addpath " + g_datafolder,
       "IO_addtogroup", "IO_addpath " + g_datafolder + "rosters\\", "IO_addtogroup", "CTEAM_startup", "PACK_init"},
      splash(software),
      splash(software),
      {"initsignature", "BRAM_init", "BRAM_create", "BRAM_create", "BRAM_create", "BRAM_create", "BRAM_create",
       "PROF_loadall", "MENU_setstyle", "CTRL_init", "CTRL_setedgemask", "PACK_init", "PAK_loadsettingsfile",
       "LOBBY_netbegin", "CINEMA_startup", "CINEMA_playclips", "stateloop"},
      // The front end's stay: the software program opens its frame-buffer view.
      software ? Steps{"SWV_openview"} : Steps{},
      {"shutdown", "LOBBY_netend", "PAK_savesettingsfile", "CTEAM_shutdown", "IO_shutdown", "SYS_shutdownhardware"},
      software ? Steps{"winDDrawStop", "INPUT_shutdown"} : Steps{"REND_shutdown", "INPUT_shutdown"},
      {"PIXF_freepalettes", "PROC_shutdown", "GMEM_flushdeferred", "GMEM_shutdown", "TICK_stop", "destroy", "messageloop ended"},
  });
}

struct Timed {
  std::string step;
  std::uint32_t ms;
};
std::vector<Timed> g_timed;
const char* g_failat = nullptr;        // a step at which the game thread stops fatally
const char* g_workerfailat = nullptr;  // a step at which another thread stops fatally
plat::Thread* g_worker = nullptr;

void hook(const char* name) {
  g_timed.push_back({name, plat::clock_ms()});
  if (g_failat && std::string(name) == g_failat) winFatal("Test stop at %s.\n", name);
  if (g_workerfailat && std::string(name) == g_workerfailat && !g_worker) {
    g_worker = new plat::Thread;
    g_worker->start([] { winFatal("Worker stop.\n"); });
  }
}

class Run : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    plat::window_reset();
    plat::window_use_backend(plat::window_backend_headless());
    plat::options() = plat::RunOptions{};
    plat::options().headless = true;
    // A program folder of the test's own with an empty data disc in it: the
    // file layer finds the disc at start-up.
    char folder[] = "/tmp/tolvar-run-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root_ = folder;
    std::filesystem::create_directories(root_ + "/TOLVAR99");
    // The files the game cannot start without, with nothing in their
    // entries: the splash pictures' bank, the front end's fonts, the
    // loading pictures and the screen packages.
    writeemptypack(root_ + "/pix01.dat", 282);
    writeemptypack(root_ + "/fonts01.dat", 4);
    writeemptypack(root_ + "/loaddata.dat", 228);
    writeemptypack(root_ + "/holding.dat", 89);
    plat::files_reset();
    plat::options().root = root_;
    plat::options().frames = 30;
    plat::input_script() = plat::InputScript{};
    plat::set_message_box_handler(nullptr);
    char pattern[] = "/tmp/tolvar-crashlog-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    logpath = pattern;
    CRASH_setlogpath(logpath);
    SHELL_recordsteps(true);
    SHELL_clearsteps();
    SHELL_setstephook(hook);
    g_timed.clear();
    g_failat = nullptr;
    g_workerfailat = nullptr;
    g_worker = nullptr;
    appmode = AppMode{{0, 0, 0, 0}, nullptr, 0, nullptr, 0};
    gameteams[0] = gameteams[1] = 0;
    quarterlength = 0;
    SYS_framecount = 0;
    savedheap = gmemheap0;
    savedrenderer = renderertype;
  }
  void TearDown() override {
    gmemheap0 = savedheap;
    if (g_worker) {
      g_worker->join();
      delete g_worker;
      g_worker = nullptr;
    }
    SHELL_setstephook(nullptr);
    SHELL_recordsteps(false);
    SHELL_clearsteps();
    plat::set_message_box_handler(nullptr);
    plat::options() = plat::RunOptions{};
    plat::input_script() = plat::InputScript{};
    plat::window_reset();
    // The file devices' threads (start-up looks for the effect project).
    FILE_shutdown();
    CRASH_setlogpath("");
    std::remove(logpath.c_str());
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    plat::files_reset();
    buildkind = BuildKind::Direct3D;
    swroutines = SwRoutines{};
    renderertype = savedrenderer;
    // The run ended quitting; the next test starts from a fresh status.
    APP_activated(true);
    appstatus = APP_STARTING;
    // The program leaves its file devices to the end of the process; a run
    // inside the tests ends them here.
    FILE_shutdown();
    VirtualClockTest::TearDown();
  }
  void script(const char* text) {
    std::string error;
    ASSERT_TRUE(plat::script_parse(text, &plat::input_script(), &error)) << error;
  }
  static std::ptrdiff_t indexof(const Steps& s, const std::string& step, std::size_t from = 0) {
    auto it = std::find(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), step);
    return it == s.end() ? -1 : it - s.begin();
  }
  // What the game thread left behind when it ended inside a fatal stop: the
  // program ends there, a run inside the tests ends what start-up began, in
  // the shutdown's order (the network layer's lists and receive ring, the
  // file layer's tables, the texture manager's pages and the process list
  // live in the game heap).
  static void cleanupafterfatal() {
    NETG_shutdown();
    IO_shutdown();
    SYS_shutdownhardware();
    PIXF_freepalettes();
    PROC_shutdown();
    GMEM_flushdeferred();
    GMEM_shutdown();
    TICK_stop();
  }
  std::string logpath;
  std::string root_;
  HeapDesc savedheap{};
  std::uint8_t savedrenderer = 0;
};

TEST_F(Run, StartsAndShutsDownInOrderInEveryProgram) {
  for (BuildKind kind : {BuildKind::Direct3D, BuildKind::Glide3, BuildKind::Software}) {
    SCOPED_TRACE(static_cast<int>(kind));
    plat::window_reset();
    plat::window_use_backend(plat::window_backend_headless());
    SHELL_clearsteps();
    SYS_framecount = 0;
    buildkind = kind;
    // As tolvpcl's main does.
    if (kind == BuildKind::Software) SWV_install();
    // As tolv3dfx's main does.
    if (kind == BuildKind::Glide3) GLIDE3_install();
    EXPECT_EQ(WinMain(), 0);
    swroutines = SwRoutines{};
    if (kind == BuildKind::Glide3) {
      GLIDE3_unload();
      GLIDE3_uninstall();
    }
    g_datafolder = IO_datafolder();
    EXPECT_EQ(SHELL_steps(), expected(kind));
    // The front end closed the program: it named no successor.
    EXPECT_EQ(appmode.current, nullptr);
    EXPECT_EQ(appmode.startupflag, 1);
    EXPECT_EQ(gameteams[0], 19);
    EXPECT_EQ(gameteams[1], 3);
    EXPECT_EQ(quarterlength, 300);
    EXPECT_EQ(storeslots[STORE_SEASON], 0);
    EXPECT_EQ(storeslots[STORE_CUSTOMTEAM], 4);
    EXPECT_EQ(appstatus.load(), APP_QUITTING);
    std::uint32_t keys[8];
    EXPECT_EQ(listcleanups(keys, 8), 0) << "a normal end leaves no clean-up registered";
    EXPECT_EQ(plat::window_frames_paced() >= 30, true);
  }
}

TEST_F(Run, LosingTheWindowDuringASplashPauseWaitsForItsReturn) {
  // The first splash's frames end near 70 ms; its 3-second pause follows.
  // The frames waited while inactive count (about 290 until 8000 ms).
  plat::options().frames = 400;
  script("at 1000 deactivate\nat 8000 activate\n");
  EXPECT_EQ(WinMain(), 0);
  const Steps s = SHELL_steps();
  const auto first = indexof(s, "showsplash");
  const auto paused = indexof(s, "paused");
  const auto second = indexof(s, "showsplash", static_cast<std::size_t>(first) + 1);
  ASSERT_GE(paused, 0);
  EXPECT_LT(first, paused);
  // A start-up check point syncs the texture pages between the display's
  // return and the application's resume.
  const Steps check = {"paused", "REND_suspend", "apppause", "REND_resume", "TEX_syncpages", "appresume", "resumed"};
  ASSERT_LE(static_cast<std::size_t>(paused) + check.size(), s.size());
  EXPECT_EQ(Steps(s.begin() + paused, s.begin() + paused + static_cast<std::ptrdiff_t>(check.size())), check);
  EXPECT_EQ(second, paused + static_cast<std::ptrdiff_t>(check.size())) << "start-up goes on only after the return";
  std::uint32_t pausedat = 0, resumedat = 0;
  for (const Timed& t : g_timed) {
    if (t.step == "paused") pausedat = t.ms;
    if (t.step == "resumed") resumedat = t.ms;
  }
  const std::uint32_t start = plat::window_start_ms();
  EXPECT_GE(pausedat - start, 3000u) << "after the whole sleep";
  EXPECT_GE(resumedat - start, 8000u);
}

TEST_F(Run, ClosingTheWindowAsksAndEndsTheGameInOrder) {
  plat::options().frames = -1;
  script("frame 20 close\nframe 25 close\nanswer \"QUIT THE GAME?\" no\nanswer \"QUIT THE GAME?\" yes\n");
  EXPECT_EQ(WinMain(), 0);
  const Steps s = SHELL_steps();
  const auto first = indexof(s, "PAK_confirmquit");
  const auto second = indexof(s, "PAK_confirmquit", static_cast<std::size_t>(first) + 1);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(s[static_cast<std::size_t>(second) + 1], "shutdown");
  EXPECT_EQ(s.back(), "messageloop ended");
}

TEST_F(Run, AFatalErrorOnTheGameThreadEndsItWithoutTheShutdownSteps) {
  g_failat = "CTEAM_startup";
  EXPECT_EQ(WinMain(), 1);
  const Steps s = SHELL_steps();
  const auto at = indexof(s, "CTEAM_startup");
  ASSERT_GE(at, 0);
  EXPECT_EQ(Steps(s.begin() + at, s.end()),
            (Steps{"CTEAM_startup", "REND_suspend", "REND_suspend", "REND_resume", "REND_resume", "messageloop ended"}));
  EXPECT_EQ(appstatus.load(), APP_QUITTING);
  EXPECT_STREQ(fataltext(), "Test stop at CTEAM_startup.\n");
  // The clean-ups registered so far are still there, newest first.
  std::uint32_t keys[8];
  ASSERT_EQ(listcleanups(keys, 8), 3);
  EXPECT_EQ(keys[0], CLEANUP_FIO);
  EXPECT_EQ(keys[1], CLEANUP_TASK);
  EXPECT_EQ(keys[2], CLEANUP_MEMORY);
  cleanupafterfatal();
}

TEST_F(Run, AFatalErrorOnAnotherThreadEndsTheProgramInOrder) {
  plat::options().frames = -1;
  g_workerfailat = "stateloop";
  EXPECT_EQ(WinMain(), 1);
  const Steps s = SHELL_steps();
  // The window went first; the game thread was asked to quit and shut down.
  const auto ended = indexof(s, "messageloop ended");
  const auto shutdown = indexof(s, "shutdown");
  ASSERT_GE(ended, 0);
  ASSERT_GE(shutdown, 0);
  EXPECT_LT(ended, shutdown);
  EXPECT_EQ(s.back(), "destroy");
  std::uint32_t keys[8];
  EXPECT_EQ(listcleanups(keys, 8), 0);
}

TEST_F(Run, TheMovieInterludePlaysItsClipsThenHandsOver) {
  appmode.cliplist[0] = 7;
  appmode.cliplist[1] = 55;
  appmode.cliplist[2] = 0;
  appmode.cliplist[3] = 0;
  appmode.clipcount = 1;
  appmode.afterclips = GAME_start;
  moviestate();
  EXPECT_EQ(appmode.cliplist[1], -1);
  EXPECT_EQ(appmode.cliplist[2], 0) << "unwritten entries stay the empty clip";
  EXPECT_EQ(appmode.clipcount, 0u);
  EXPECT_EQ(appmode.current, GAME_start);
  EXPECT_EQ(SHELL_steps(), (Steps{"LOAD_capturescreen", "CINEMA_playclips"}));
  // A full list has no room for the end mark and needs none.
  appmode.clipcount = 4;
  appmode.cliplist[3] = 9;
  moviestate();
  EXPECT_EQ(appmode.cliplist[3], 9);
}

TEST(GameHeapSize, TheLargeHeapFromTwentyFourMegabytesUp) {
  EXPECT_EQ(gameheapsize(25165824, GMEM_SMALLHEAP), GMEM_LARGEHEAP);
  EXPECT_EQ(gameheapsize(25165823, GMEM_SMALLHEAP), GMEM_SMALLHEAP);
  EXPECT_EQ(gameheapsize(8ull << 30, GMEM_SMALLHEAP), GMEM_LARGEHEAP);
}

}  // namespace
