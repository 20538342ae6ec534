// The pause menu and the in-game menu episode. Any human controller stops
// the match with START; IGM_checkpause (once per match frame, through the
// match's table of in-game routines) decides when a pause begins, and
// IGM_runpausemenu runs one episode over the frozen field: it quiets the
// field, runs screen runs on a root chosen by the menu kind (1 "PAUSED -
// player x", 2 "POSTGAMEanalysis", 3 the practice pause menu, 4 the
// practice play-editor menu), plays the instant replay or the drive
// summary between runs, and afterwards puts the field back, meets the peer
// at a barrier in a network game and calls a timeout chosen in the menu.
//
// Settled here:
// - The play-calling screen of this match has one selection state that a
//   pause hands over (pcallstate 3, "active"): a pause there only marks the
//   pauser (PCALL_pauserequest) and the play-calling flow opens the menu at
//   its own safe point, with the same pauser. In every other play-calling
//   state but 0 no pause begins.
// - "Menus blocked" (set while the halftime menu runs) is kept here, in
//   IgmState, not in the match's play flags: nothing else reads it.
// - The save made by QUIT GAME's YES belongs to the front end's save layer,
//   which sits above the menus: it installs igmfront at start-up. Without
//   it, YES reports that nothing was saved and quits as NO.
// - The quit question is the modal message box (same line and buttons as
//   the pop-up panel), so that nothing of the menu acts while it is up.
// - The kind QUIT GAME's YES saves under is IGM_savekind's answer.
// - An item that needs a screen of another part that no program has
//   installed (the replay files, the injury report, the user records) does
//   nothing: the menu stays.
// - The screen run of an episode can be replaced by tests (IGM_setrunner):
//   the runner gets the root descriptor and plays the user.
#pragma once

#include "ui/msgbox.h"

#include <cstdint>
#include <string>

#include "ui/screen.h"

struct IgmState {
  std::uint8_t iconsshown = 0;       // receiver icons were up at pause time
  std::uint8_t windrunning = 0;      // the wind display ran at pause time
  std::uint8_t timeoutrequest = 2;   // team of CALL TIMEOUT, 2 none
  std::uint8_t menukind = 1;         // 1 pause, 2 post-game, 3 practice pause, 4 play editor
  std::uint8_t pausingteam = 0;
  std::uint8_t pausingcontroller = 255;  // 255 none (post-game, halftime)
  std::uint8_t replayrequest = 0;    // 0 none, 1 the current replay, 2 one loaded from a file
  std::uint8_t driverequest = 0;     // DRIVE SUMMARY was chosen
  std::uint8_t active = 0;           // an episode runs
  std::uint8_t cutawaykind = 0;      // 0 pause, 1 halftime
  std::uint8_t menusblocked = 0;     // while the halftime menu runs
  std::uint8_t halftimeshown = 0;    // once per match
  std::uint8_t halftimewaiting = 0;  // the halftime waits for commentary to end
  std::int16_t rememberedpauser = -1;  // network: the local pauser until every player agrees
};
extern IgmState igmstate;

// The menu kinds.
inline constexpr int IGM_PAUSE = 1, IGM_POSTGAME = 2, IGM_PRACTICEPAUSE = 3, IGM_PLAYEDITOR = 4;

// Network player flags of the pause agreement.
inline constexpr std::uint32_t IGMF_PAUSE = 0x400000u;   // pause requested
inline constexpr std::uint32_t IGMF_HOLDER = 0x80000u;   // this machine holds the menu
inline constexpr std::uint32_t IGMF_BUSY = 0x4000u;      // busy in a modal screen
inline constexpr std::uint32_t IGMF_SHARING = 0x112180u; // sound, speech and game-input sharing

// The START bit of a controller's button word.
inline constexpr std::uint32_t IGM_STARTBUTTON = 0x80000u;

extern ScreenDesc PAUSEmenu;         // "PAUSED - player x"
extern ScreenDesc POSTGAMEanalysis;
extern ScreenDesc IGMreplaystart;    // nameless: starts the replay

// The eleven pause items, in order.
enum PauseItem {
  PI_RESUME, PI_TIMEOUT, PI_REPLAY, PI_CONTROLLERS, PI_SUBS, PI_INJURIES, PI_STATS, PI_DRIVE, PI_SCORING,
  PI_SETTINGS, PI_QUIT, PI_COUNT
};
extern ScreenItem IGM_pauseitems[PI_COUNT];

// Installs the match's table of in-game routines (programs, at start-up).
void IGM_install();
// Back to the start of a match: no episode, no halftime shown.
void IGM_reset();

void IGM_checkpause();
void IGM_runpausemenu(int kind, int controller);
void IGM_closemenu(int force);
int IGM_isactive();

// Where the title font draws digit d: ")!@#$%^&*(" by index.
char IGM_titledigit(int d);
// A number in the title font, digit by digit.
std::string IGM_titlenumber(int n);
// "PAUSED - player x" with the position (1-9) through the digit map.
std::string IGM_pausetitle(int position);
// The pause screen's clock and period texts.
std::string IGM_clocktext(int seconds);
std::string IGM_periodtext(int period);

// The save-file kind of QUIT GAME's YES: game mode 2 or 8 the saved game
// (7); otherwise a loaded franchise 1 when it names a user team, else 0; a
// season 0, a tournament 3, a fantasy draft 2; 0 when none is in progress.
// `franchise` is -1 when none is loaded, else 1 when it names a user team.
int IGM_savekind(int gamemode, int franchise, bool season, bool tourney, bool fantasy);
// What the menus need of the front end, which sits above them: the save
// of QUIT GAME's YES (the kind by IGM_savekind; it returns the save
// layer's result code), leaving a network game, and message 50 to the
// peer (sub-type, value). The front end installs them at start-up; a null
// routine does nothing (the save says so).
// In a network game the menus also open and close the lobby's small CHAT
// window while the pause or post-game menu is up, and run the lobby's
// waiting menu: beneath the menu on the machine that holds it (closing the
// menu goes back to it), as the root on the other machine. Without a
// waiting menu a network episode runs its menu alone and closing it ends
// the run, as in a local game.
struct IgmFrontRoutines {
  int (*save)();
  void (*disconnect)();
  void (*tellpeer)(int subtype, int value);
  void (*openchat)();
  void (*closechat)();
  ScreenDesc* waitscreen;
};
extern IgmFrontRoutines igmfront;
void IGM_disconnect();

// Screens of other parts that the menus open: their owners put them here
// at start-up. An item whose screen is missing does nothing and the menu
// stays.
enum IgmScreenSlot {
  IGMS_SUBSTITUTIONS, IGMS_PRACTICEPAUSE, IGMS_PLAYEDITOR, IGMS_INJURYREPORT, IGMS_STATISTICS, IGMS_USERRECORDS,
  IGMS_REPLAYFILES, IGMS_PENALTYLEVELS, IGMS_DETAIL, IGMS_CONTROLLERSELECT, IGMS_COUNT
};
extern ScreenDesc* igmscreens[IGMS_COUNT];
// Pushes a registered screen (nothing when it is missing).
EventCode IGM_openscreen(int slot);
// Only this controller drives the in-game menus opened now (255 any).
void IGM_setdrivingcontroller(int controller);

// The pause menu's item actions, for the screens and tests.
EventCode IGM_resume(ScreenItem* item);
EventCode IGM_calltimeout(ScreenItem* item);
EventCode IGM_drivesummary(ScreenItem* item);
EventCode IGM_substitutions(ScreenItem* item);
EventCode IGM_quitgame(ScreenItem* item);
void IGM_saveandquit();
void IGM_quitnosave();
EventCode IGM_viewreplay(ScreenItem* item);
EventCode IGM_endgame(ScreenItem* item);

// The peer's CALL TIMEOUT (its state message, for a controller of `team`)
// on the machine that runs the simulation: while an episode runs and the
// team may call one, it is that episode's timeout request, called when the
// episode ends (else the timeout chosen on a client's menu was lost).
void IGM_peertimeout(int team);

// The pause menu's initial-cursor item (RESUME GAME when opened fresh,
// INSTANT REPLAY after a replay, DRIVE SUMMARY after the drive summary).
int IGM_pausecursor();
// Whether CALL TIMEOUT is offered: the pausing team may call one now, none
// was asked for in this episode and no penalty is pending.
bool IGM_timeoutoffered();

// The modal message box of the menus: up to two lines and three buttons,
// the cursor on button `preselected`; the button chosen (0 the first) or
// -1.
// The modal message box of a question; while the menus' box is up on
// the field its lines and buttons show there too (the message box's own
// panel belongs to the front end's package), the cursor's button marked.
int IGM_askbox(MessageBox* box);
int IGM_question(const char* line1, const char* line2, const char* button1, const char* button2 = nullptr,
                 const char* button3 = nullptr, int preselected = 0);

// Whether the pausing controller may ask for substitutions: always outside
// a network game; in one, only the team's captain (the first controller of
// the match list that plays for the pausing team).
bool IGM_iscaptain(int controller, int team);

// One screen run of an episode on a root (or the tests' runner); a
// `beneath` screen waits on the return stack under the root.
void IGM_screenrun(ScreenDesc* root, ScreenDesc* beneath = nullptr);
// The screen under the root of the screen run an episode started last (null
// when none); for tests.
ScreenDesc* IGM_beneath();
// The menu of the episode that runs (the root its kind chose; null
// outside an episode): what the network waiting menu gives back.
ScreenDesc* IGM_episodemenu();
// The waiting menu's PAUSE: this machine takes the menu over for a
// controller and its team. The menu to push (the episode's, else the
// pause menu).
ScreenDesc* IGM_takeover(int controller, int team);

// Tests: a runner that stands in for the screen run of an episode (null:
// the real screen run). It is called with the root descriptor.
using IgmRunner = void (*)(ScreenDesc* root);
void IGM_setrunner(IgmRunner runner);
// The drive-summary viewer that an episode runs (null: the drive chart).
using IgmDriveViewer = void (*)();
void IGM_setdriveviewer(IgmDriveViewer viewer);
