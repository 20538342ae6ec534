// The tables through which the game shell and the controller layer reach
// the layers above them: every owner fills its entries with its real
// routine when it starts, and an empty table answers as the shell does
// with that layer absent.
#include <gtest/gtest.h>

#include <cstdint>

#include "audio/aud.h"
#include "audio/sndoutput.h"
#include "audio/speech.h"
#include "builds/software/swdisplay.h"
#include "builds/software/swinstall.h"
#include "core/input/ptrlink.h"
#include "core/netlink.h"
#include "core/shellroutines.h"
#include "core/swroutines.h"
#include "frontend/lobby.h"
#include "frontend/pak.h"
#include "frontend/profile.h"
#include "net/netgame.h"
#include "render/d3d/d3ddriver.h"
#include "render/d3d/snapshot.h"
#include "render/ddraw/ddraw.h"
#include "render/glide2/glidedriver.h"
#include "render/images/palobject.h"
#include "render/rend.h"
#include "render/splash.h"
#include "render/textures/texman.h"
#include "ui/menu.h"
#include "ui/pointer.h"

namespace {

TEST(ShellRoutines, EveryOwnerFillsItsEntriesWithItsRealRoutine) {
  // The display.
  EXPECT_EQ(shelldisplay.init, &REND_init);
  EXPECT_NE(shelldisplay.setmode, nullptr);
  EXPECT_EQ(shelldisplay.modeavailable, &REND_modeavailable);
  EXPECT_EQ(shelldisplay.shutdown, &REND_shutdown);
  EXPECT_EQ(shelldisplay.endframe, &REND_endframe);
  EXPECT_EQ(shelldisplay.suspend, &REND_suspend);
  EXPECT_EQ(shelldisplay.resume, &REND_resume);
  EXPECT_EQ(shelldisplay.syncpages, &TEX_syncpages);
  EXPECT_EQ(shelldisplay.chosendevice, &D3D_chosendevice);
  EXPECT_EQ(shelldisplay.snapshot, &D3D_snapshot);
  EXPECT_EQ(shelldisplay.boardload, &GLIDE_load);
  EXPECT_EQ(shelldisplay.plainstart, &winDDrawStart);
  EXPECT_EQ(shelldisplay.plainstop, &winDDrawStop);
  EXPECT_EQ(shelldisplay.plainflip, &winFlip);
  EXPECT_EQ(shelldisplay.initpalettes, &PIXF_initpalettes);
  EXPECT_EQ(shelldisplay.freepalettes, &PIXF_freepalettes);
  EXPECT_EQ(shelldisplay.splash, &showsplash);
  // The sound engine.
  EXPECT_EQ(shellsound.detect, &AUD_detect);
  EXPECT_EQ(shellsound.clipservice, &SPEECH_clipservice);
  EXPECT_EQ(shellsound.servicemusic, &AUD_servicemusic);
  EXPECT_EQ(shellsound.windowstartstop, &SND_windowstartstop);
  // The toolkit.
  EXPECT_EQ(shelltoolkit.menustyle, &MENU_setstyle);
  EXPECT_NE(shelltoolkit.errorbox, nullptr);
  // The front end.
  EXPECT_EQ(shellfront.loadprofiles, &PROF_loadall);
  EXPECT_EQ(shellfront.shutdownprofiles, &PROF_shutdown);
  EXPECT_EQ(shellfront.loadsettings, &PAK_loadsettingsfile);
  EXPECT_EQ(shellfront.savesettings, &PAK_savesettingsfile);
  EXPECT_EQ(shellfront.netbegin, &LOBBY_netbegin);
  EXPECT_EQ(shellfront.netend, &LOBBY_netend);
  // The pointer and the network game, for the controller layer.
  EXPECT_EQ(ctrlpointer.update, &PTR_update);
  EXPECT_EQ(ctrlpointer.edgescroll, &PTR_edgescroll);
  EXPECT_EQ(ctrlpointer.setslot, &PTR_setslot);
  EXPECT_EQ(ctrlpointer.slot, &PTR_slot);
  EXPECT_EQ(ctrlpointer.mode, &PTR_mode);
  EXPECT_EQ(netlinkroutines.countplayers, &NETG_countplayers);
  EXPECT_EQ(netlinkroutines.enumcontrol, &NETG_enumcontrol);
  EXPECT_EQ(netlinkroutines.pushflags, &NETG_pushflags);
  EXPECT_EQ(netlinkroutines.popflags, &NETG_popflags);
  EXPECT_EQ(netlinkroutines.sendinput, &NETG_sendinput);
  EXPECT_EQ(netlinkroutines.getinput, &NETG_getinput);
}

TEST(ShellRoutines, TheSoftwareBuildInstallsItsModeRoutines) {
  const SwRoutines kept = swroutines;
  swroutines = SwRoutines{};
  SWV_install();
  EXPECT_EQ(swroutines.setmode, &SWV_setmode);
  EXPECT_EQ(swroutines.hasdisplaymode, &SWV_hasdisplaymode);
  EXPECT_EQ(swroutines.modeonwindow, &SWV_modeonwindow);
  swroutines = kept;
}

// Empty tables: nothing is called, a result asked for is a failure, the
// pointer is absent and the file error box falls back to the system's.
TEST(ShellRoutines, EmptyTablesAnswerAsAnAbsentLayer) {
  const ShellDisplayRoutines display = shelldisplay;
  const ShellSoundRoutines sound = shellsound;
  const ShellToolkitRoutines toolkit = shelltoolkit;
  const ShellFrontRoutines front = shellfront;
  const CtrlPointerRoutines pointer = ctrlpointer;
  shelldisplay = {};
  shellsound = {};
  shelltoolkit = {};
  shellfront = {};
  ctrlpointer = {};

  EXPECT_EQ(SHL_rendinit(1), 0);
  EXPECT_EQ(SHL_setmode(640, 480, 16), 0);
  EXPECT_EQ(SHL_modeavailable(640, 480, 16), 0);
  EXPECT_EQ(SHL_boardload(), 0);
  EXPECT_EQ(SHL_plainstart(), 0);
  EXPECT_EQ(SHL_soundwindow(0, 0, 0), 0);
  EXPECT_EQ(SHL_errorbox("LINE", nullptr), -2);
  std::uint8_t guid[16] = {7, 7, 7};
  SHL_chosendevice(guid);
  EXPECT_EQ(guid[0], 7);  // untouched: the caller has cleared it already
  SHL_suspend();
  SHL_resume();
  SHL_splash(247);
  SHL_loadsettings();
  SHL_netbegin();
  EXPECT_EQ(CTRLP_mode(), -1);
  EXPECT_EQ(CTRLP_slot(), -1);
  int x = 5, y = 5;
  CTRLP_edgescroll(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  shelldisplay = display;
  shellsound = sound;
  shelltoolkit = toolkit;
  shellfront = front;
  ctrlpointer = pointer;
}

}  // namespace
