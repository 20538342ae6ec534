/*
 * Carries a pause from the button press to the field running again. IGM_checkpause finds who
 * pressed and, in a network game, waits for the other machines' pause flags before it calls
 * IGM_runpausemenu or hands the request to the play-calling flow. The episode quiets the field,
 * runs the screens again after each replay or drive view, then restores what it stopped. Menu
 * items for timeouts, replays and the drive view only leave a request in igmstate and close the
 * screens; the episode acts on it afterwards. While igmstate.active is set, no second episode can
 * start.
 */
#include "gamemenus/pause.h"

#include <cstdio>
#include <vector>

#include "audio/speech.h"
#include "core/debug.h"
#include "core/gamemode.h"
#include "core/input/ctrl.h"
#include "core/shelllog.h"
#include "core/seams/simplay_seam.h"
#include "audio/aud.h"
#include "gamemenus/drivechart.h"
#include "gamemenus/halftime.h"
#include "gamemenus/igmpractice.h"
#include "gamemenus/igmsubs.h"
#include "gamemenus/pausedraw.h"
#include "gamemenus/igmscreens.h"
#include "gamemenus/scoring.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "match/celeb.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"
#include "match/banners.h"
#include "match/framerate.h"
#include "match/gamestart.h"
#include "match/gaud.h"
#include "match/igmroutines.h"
#include "match/playcall.h"
#include "render/2d/presenthelp.h"
#include "match/replay.h"
#include "match/replaynet.h"
#include "match/replayplay.h"
#include "match/replaysave.h"
#include "match/scoresummary.h"
#include "net/netgame.h"
#include "match/closeup.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/penalty.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/popup.h"

// Shared by the detection, the episode and the screens. In timeoutrequest 0 or 1 is the team
// asking and 2 means nobody has.
IgmState igmstate;
// Hooks of the front end. Each may be null and is tested before use.
IgmFrontRoutines igmfront{};
// An empty slot is allowed: IGM_openscreen then does nothing, and pauseroot falls back to
// PAUSEmenu.
ScreenDesc* igmscreens[IGMS_COUNT] = {};

namespace {

// This hook and the drive viewer are kept by IGM_reset, which clears only the state of a match.
IgmRunner pauserunner = nullptr;
IgmDriveViewer pausedriveviewer = nullptr;
// The screen to return to under the running root, kept here so that a runner can ask for it
// through IGM_beneath.
ScreenDesc* pausebeneath = nullptr;
// Set only while an episode runs; null otherwise.
ScreenDesc* pauseepisodemenu = nullptr;

// The screen's live pieces: the menu control and the title, clock and
// period texts of the menu that is up.
struct PauseScreen {
  Control* menu = nullptr;
  MenuSpec menudesc{};
  // PAUSEmenu.name points into this buffer once pauseenter has run, so the buffer has to live as
  // long as the descriptor.
  char title[24] = "PAUSED - player x";
  int position = 1;  // the pausing controller's place in the match list, from 1
  char clock[16] = "";
  char period[16] = "";
  char scores[2][8] = {"", ""};
};
PauseScreen pausescreen;

// The initial-cursor item of each menu definition.
int pausecursor = PI_RESUME;
// Index into postgameitems. Only 2, the replay item, is honoured by pauseenter; other values start
// at the top.
int postgamecursor = 0;

bool pausenetwork() { return NETG_connectedplayer() != nullptr; }

// The match list ends at the first 0xFF or after 16 entries, whichever comes first.
int pauselistcount() {
  int n = 0;
  while (n < 16 && matchcontrollers[n] != 0xFF) n++;
  return n;
}

// Counts from 0. The 255 that stands for nobody is also the list's end mark, so it always gives
// -1.
int pauselistposition(int controller) {
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++)
    if (matchcontrollers[i] == controller) return i;
  return -1;
}

// The machine that runs the simulation (host or a local game) calls the
// timeout itself.
bool pauserunssimulation() { return !pausenetwork() || NETG_ishost(1); }

std::uint32_t pausebuttons(int controller) { return CTRL_buttons(controller); }

}  // namespace

// ---- Title, clock and period --------------------------------------------------------

char IGM_titledigit(int d) {
  // The title font has its digits at these characters: 0 is ')', 1 is '!' and 3 is '#'.
  static constexpr char kDigits[] = ")!@#$%^&*(";
  return d >= 0 && d <= 9 ? kDigits[d] : ' ';
}

// Maps each decimal digit in turn, so 21 becomes "@!". A negative number is shown as 0.
std::string IGM_titlenumber(int n) {
  const std::string plain = std::to_string(n < 0 ? 0 : n);
  std::string out;
  for (char c : plain) out.push_back(IGM_titledigit(c - '0'));
  return out;
}

std::string IGM_pausetitle(int position) {
  std::string t = "PAUSED - player x";
  // Index 16 is the final x of the text, so position 2 ends the title in '@'. A position outside 0
  // to 9 has no single digit and is drawn as 0.
  t[16] = IGM_titledigit(position < 0 || position > 9 ? 0 : position);
  return t;
}

// The minutes are padded to two places and the seconds filled with a zero: 125 seconds give "TIME:
// 2:05". A negative time reads as 0:00.
std::string IGM_clocktext(int seconds) {
  if (seconds < 0) seconds = 0;
  char text[24];
  std::snprintf(text, sizeof text, "TIME: %2d:%02d", seconds / 60, seconds % 60);
  return text;
}

// Below 5 the number is the quarter, 5 is overtime, and anything higher reads as final.
std::string IGM_periodtext(int p) {
  if (p < 5) return "QTR: " + std::to_string(p);
  return p == 5 ? "OT" : "FINAL";
}

// The first test that applies wins. An exhibition or a saved game gives 7 whatever the flags say;
// a negative franchise means none, so franchise 2 with season set gives 1 and franchise 0 gives 0.
int IGM_savekind(int gamemode, int franchise, bool season, bool tourney, bool fantasy) {
  if (gamemode == FEMODE_EXHIBITION || gamemode == FEMODE_SAVEDGAME) return 7;
  if (franchise >= 0) return franchise ? 1 : 0;
  if (season) return 0;
  if (tourney) return 3;
  if (fantasy) return 2;
  return 0;
}

// ---- Pause detection ------------------------------------------------------------------

void IGM_checkpause() {
  // Polled ahead of every early return, so it also runs while pausing is barred.
  IGM_halftimepoll();
  // Only with no play-calling screen or one whose selection is open, and
  // never while the match is being ended.
  if ((pcallstate != 0 && pcallstate != 3) || period == 7) return;
  int pauser = -1;
  int team = 0;
  // Remote controllers are passed over; their own machine looks after them. There is no break, so
  // when several press at once the last in the list becomes the pauser.
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const int c = matchcontrollers[i];
    if (CTRL_isremote(c)) continue;
    // A listed controller whose slot is no longer valid counts as a press, so losing a controller
    // pauses the match.
    if ((pausebuttons(c) & IGM_STARTBUTTON) || !CTRL_slotvalid(c)) {
      pauser = c;
      team = controllerteam[c & 15] & 1;
    }
  }
  // With nobody in the match list, any valid controller may pause, and the pause counts as team
  // 0's.
  if (pauser < 0 && pauselistcount() == 0) {
    for (int c = 0; c < CTRL_SLOTS; c++)
      if (CTRL_slotvalid(c) && (pausebuttons(c) & IGM_STARTBUTTON)) pauser = c;
    team = 0;
  }
  // A waiting frame rate notice opens the menu with no press, because pauseprocess is what shows
  // it. The pause is given to the first controller of this machine, or to 0 when there is none.
  if (pauser < 0 && FRATE_noticepending()) {
    pauser = 0;
    team = 0;
    for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
      if (!pausenetwork() || !CTRL_isremote(matchcontrollers[i])) {
        pauser = matchcontrollers[i];
        team = controllerteam[pauser & 15] & 1;
        break;
      }
    }
  }
  if (igmstate.menusblocked) return;
  const bool network = pausenetwork();
  // Nobody pressed here, so the only reason to go on is another machine's pause flag.
  if (pauser < 0) {
    if (!network || NETG_countflags(IGMF_PAUSE) == 0 || period == 8) return;
  }
  if (network) {
    NetPlayer* local = NETG_localplayer();
    // Done once, when this machine first joins the pause. Later calls may find no button held, and
    // their -1 must not replace the remembered pauser.
    if (local && !(NETG_playerflags(local) & IGMF_PAUSE)) {
      igmstate.rememberedpauser = static_cast<std::int16_t>(pauser);
      if (pauser >= 0) igmstate.pausingteam = static_cast<std::uint8_t>(team);
      NETG_setflags(local, IGMF_PAUSE, 1);
    }
    // Returns on every call until all the flags are up: with two players, one flag waits and two
    // go on. The busy flag skips the wait.
    if (!(NETG_playerflags(local) & IGMF_BUSY) && NETG_countflags(IGMF_PAUSE) != NETG_countplayers()) return;
    // The press may be several calls old by now, so the remembered pauser and team take the place
    // of this call's findings.
    pauser = igmstate.rememberedpauser;
    team = igmstate.pausingteam;
  }
  AUD_playeffect('$', 70, 2048);
  // Cleared so that the next pause does not inherit this one's pauser.
  igmstate.rememberedpauser = -1;
  igmstate.pausingteam = static_cast<std::uint8_t>(team);
  if (pcallstate == 3) {
    // The play-calling flow opens the menu itself at its next safe point.
    PCALL_pauserequest(pauser < 0 ? 255 : pauser, false);
    return;
  }
  int kind = IGM_PAUSE;
  // In practice, modes 1 and 2 open the play editor's menu and the others the practice menu.
  if (FE_inpractice()) kind = practicemode == 1 || practicemode == 2 ? IGM_PLAYEDITOR : IGM_PRACTICEPAUSE;
  // 255 tells the episode that nobody on this machine pressed.
  IGM_runpausemenu(kind, pauser < 0 ? 255 : pauser);
}

// ---- The episode --------------------------------------------------------------------------

namespace {

// Practice and editor menus come from igmscreens and fall back to the plain pause menu when not
// installed. Any other kind gets the post-game screen.
ScreenDesc* pauseroot(int kind) {
  switch (kind) {
    case IGM_PAUSE: return &PAUSEmenu;
    case IGM_PRACTICEPAUSE: return igmscreens[IGMS_PRACTICEPAUSE] ? igmscreens[IGMS_PRACTICEPAUSE] : &PAUSEmenu;
    case IGM_PLAYEDITOR: return igmscreens[IGMS_PLAYEDITOR] ? igmscreens[IGMS_PLAYEDITOR] : &PAUSEmenu;
    default: return &POSTGAMEanalysis;
  }
}

}  // namespace

// Returns when the screens have closed. The beneath screen goes onto the stack under the root, so
// that popping the root uncovers it.
void IGM_screenrun(ScreenDesc* root, ScreenDesc* beneath) {
  // Stored ahead of the runner's call, since a runner is handed only the root.
  pausebeneath = beneath;
  if (pauserunner) {
    pauserunner(root);
    return;
  }
  if (!SCR_begin(nullptr, toplayer, root, 90, 2048, 20)) return;
  SCR_keepslots(34);
  if (beneath) SCR_stackpush(beneath);
  SCR_run();
}

ScreenDesc* IGM_beneath() { return pausebeneath; }

ScreenDesc* IGM_episodemenu() { return pauseepisodemenu; }

// Makes another controller and its team the pausing ones for the rest of the episode, and returns
// the menu they should see.
ScreenDesc* IGM_takeover(int controller, int team) {
  igmstate.pausingcontroller = static_cast<std::uint8_t>(controller);
  igmstate.pausingteam = static_cast<std::uint8_t>(team & 1);
  IGM_setdrivingcontroller(igmstate.pausingcontroller);
  return pauseepisodemenu ? pauseepisodemenu : &PAUSEmenu;
}

namespace {

// The field quieted for the menu, and put back afterwards.
void pausequiet() {
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  SPEECH_stop();
  GAME_closesummary();
  FTXT_closemessage();
  FTXT_hidelayer();
  GAUD_pause();
  igmstate.windrunning = UCTL_windshown() ? 1 : 0;
  if (igmstate.windrunning) UCTL_endwind();
  igmstate.iconsshown = 0;
  // One visible icon is enough, since they are hidden and shown together.
  for (const ControlSprite& icon : receivericons)
    if (icon.shown) igmstate.iconsshown = 1;
  if (igmstate.iconsshown) UCTL_hideicons();
  igmstate.active = 1;
  if (CELEB_active()) CELEB_end();
  INJ_endscene();
}

// The popup, speech, summary, message, celebration and injury scene were ended outright and do not
// come back; only the text layer, icons, wind and game audio do.
void pauserestore() {
  FTXT_showlayer();
  FTXT_update();
  igmstate.active = 0;
  if (igmstate.iconsshown) UCTL_showicons();
  if (igmstate.windrunning) UCTL_startwind();
  GAUD_resume();
}

}  // namespace

// Runs a whole episode and returns when play may go on. The controller is 255 when nobody on this
// machine pressed.
void IGM_runpausemenu(int kind, int controller) {
  if (igmstate.active) return;  // one episode at a time
  igmfrontend = 0;
  const bool network = pausenetwork();
  NetPlayer* local = network ? NETG_localplayer() : nullptr;
  if (local) {
    // Sharing is saved and then cleared for the length of the episode; the matching pop is at the
    // end, after the field is restored.
    NETG_pushflags(local, IGMF_SHARING);
    NETG_setflags(local, ~IGMF_SHARING, 2);
  }
  // A kind outside 1 to 4 is treated as the post-game menu.
  igmstate.menukind = static_cast<std::uint8_t>(kind >= 1 && kind <= 4 ? kind : IGM_POSTGAME);
  if (igmstate.menukind == IGM_PRACTICEPAUSE) PRAC_takecopies();
  // The replay is saved before the field is quieted, except in the two practice modes that use the
  // play editor.
  if (!(FE_inpractice() && (practicemode == 1 || practicemode == 2))) RPLY_save();
  igmstate.pausingcontroller = static_cast<std::uint8_t>(controller);
  pausequiet();
  pausecursor = PI_RESUME;
  postgamecursor = 0;
  igmstate.replayrequest = 0;
  // 2 means no timeout asked. It has to be set before the screens run, since IGM_timeoutoffered
  // tests it.
  igmstate.timeoutrequest = 2;
  ScreenDesc* root = pauseroot(igmstate.menukind);
  pauseepisodemenu = root;
  IGM_drawopen();
  // The machine where nobody pressed shows the waiting menu; the holder
  // has it beneath its menu, so that closing the menu waits for the peer.
  const bool holder = controller != 255 || period == 8;
  // Null in a local game or when the front end gave no waiting screen. In that case even a machine
  // where nobody pressed runs the root menu.
  ScreenDesc* wait = local ? igmfront.waitscreen : nullptr;
  if (local) NETG_setflags(local, holder ? IGMF_HOLDER : 0, 1);

  // Each turn is one full run of the screens. A replay or drive request plays after they have
  // closed and then reopens the menu with the cursor on the item used; without a request the loop
  // ends.
  for (;;) {
    igmstate.driverequest = 0;
    // Only the pausing controller steers the menus it opens.
    IGM_setdrivingcontroller(igmstate.pausingcontroller);
    if (wait && !holder)
      IGM_screenrun(wait);
    else
      IGM_screenrun(root, wait);
    if (igmstate.replayrequest) {
      RPLY_play();
      RPLY_focusball();
      // The match can be ended while the replay runs, and then no menu should come back.
      if (period == 7) break;
      pausecursor = PI_REPLAY;
      // The place of INSTANT REPLAY in postgameitems, and the only value pauseenter accepts there.
      postgamecursor = 2;
      igmstate.replayrequest = 0;
      continue;
    }
    if (igmstate.driverequest) {
      if (pausedriveviewer)
        pausedriveviewer();
      else
        IGM_drivechart();
      if (period == 7) break;
      pausecursor = PI_DRIVE;
      continue;
    }
    break;
  }
  IGM_drawclose();
  CTRL_setedgemask(0x90000);
  if (local) {
    RPLY_resetpacing();
    // The flags come down before the machines meet at the sync; a pause flag left up would be
    // counted by the next IGM_checkpause as a new pause.
    NETG_setflags(local, ~(IGMF_PAUSE | IGMF_HOLDER | IGMF_BUSY), 2);
    FTXT_showsync();
    NETG_sync("IGM", 0, nullptr);
    FTXT_hidesync();
  }
  pauseepisodemenu = nullptr;
  pauserestore();
  if (local) NETG_popflags(local, IGMF_SHARING);
  // Left until the field is back. Only the machine that runs the simulation makes the call, so
  // that a timeout is not charged twice, and the step is logged only when the call succeeds.
  if (igmstate.timeoutrequest < 2 && pauserunssimulation() && FLOW_calltimeout(igmstate.timeoutrequest))
    SHELL_step(("IGM_timeout " + std::to_string(igmstate.timeoutrequest)).c_str());
}

// Pushing null ends the whole run of screens, while a pop only uncovers the waiting menu. A local
// game or force therefore always takes the first way.
void IGM_closemenu(int force) {
  // With nothing beneath, a pop would leave the program: only go back when
  // the waiting menu is there to go back to.
  if (!pausenetwork() || force || SCR_stackdepth() < 0)
    SCR_push(nullptr);
  else
    SCR_pop();
}

int IGM_isactive() { return igmstate.active; }

int IGM_pausecursor() { return pausecursor; }

// Offered only while the pausing team can call one, none has been asked for in this episode and no
// penalty is pending.
bool IGM_timeoutoffered() {
  return FLOW_cancalltimeout(igmstate.pausingteam & 1) && igmstate.timeoutrequest == 2 && !PEN_pending();
}

// ---- Items ---------------------------------------------------------------------------------

EventCode IGM_resume(ScreenItem*) {
  IGM_closemenu(0);
  return EV_NONE;
}

// Only records the team. The timeout is called by IGM_runpausemenu once the menu has closed and
// the field is restored.
EventCode IGM_calltimeout(ScreenItem*) {
  const int team = igmstate.pausingteam & 1;
  if (!FLOW_cancalltimeout(team)) return EV_NONE;
  if (igmfront.tellpeer) igmfront.tellpeer(0, igmstate.pausingcontroller);
  igmstate.timeoutrequest = static_cast<std::uint8_t>(team);
  IGM_closemenu(0);
  return EV_NONE;
}

// Takes a timeout asked for on another machine, and only where the simulation runs. The first
// request stands: a later one finds timeoutrequest no longer 2 and is dropped.
void IGM_peertimeout(int team) {
  if (!igmstate.active || team < 0 || team > 1 || igmstate.timeoutrequest != 2 || !pauserunssimulation()) return;
  if (!FLOW_cancalltimeout(team)) return;
  igmstate.timeoutrequest = static_cast<std::uint8_t>(team);
}

// Goes through IGMreplaystart, which leaves the request and closes the screens; the replay itself
// runs in the episode's loop.
EventCode IGM_viewreplay(ScreenItem*) {
  if (!RPLY_available()) return EV_NONE;
  SCR_push(&IGMreplaystart);
  return EV_NONE;
}

// The plays are counted before the menu is closed, so an empty drive gets a message and the menu
// stays up.
EventCode IGM_drivesummary(ScreenItem*) {
  if (STAT_driveplaycount() > 0) {
    igmstate.driverequest = 1;
    SCR_push(nullptr);
    return EV_NONE;
  }
  IGM_question("THERE ARE NO PLAYS", "IN THE CURRENT DRIVE.", "OK");
  return EV_NONE;
}

// Returns the number of the button chosen, counted from 0. Lines and buttons that are not wanted
// are passed as null.
int IGM_question(const char* line1, const char* line2, const char* button1, const char* button2,
                 const char* button3, int preselected) {
  MessageBox box{};
  MSGBOX_clear(&box);
  box.lines[0] = line1;
  box.lines[1] = line2;
  box.buttons[0] = button1;
  box.buttons[1] = button2;
  box.buttons[2] = button3;
  box.options = static_cast<std::uint8_t>(preselected & MSGBOX_DEFAULT);
  return IGM_askbox(&box);
}

namespace {
const MessageBox* igmaskedbox = nullptr;

// There are always three text lines, blank where unused, so the buttons start at the fourth. A
// null button is skipped but keeps its number, which keeps the cursor mark on the right one.
std::vector<std::string> igmaskedlines() {
  std::vector<std::string> lines(3);
  if (!igmaskedbox) return lines;
  for (std::size_t i = 0; i < 3; i++)
    if (igmaskedbox->lines[i]) lines[i] = igmaskedbox->lines[i];
  const int current = MSGBOX_currentbutton();
  for (int i = 0; i < 3; i++)
    if (const char* b = igmaskedbox->buttons[i]) lines.push_back(std::string(i == current ? "> " : "  ") + b);
  return lines;
}
}  // namespace

// Keeps the outer box and the line source on entry and puts both back afterwards, so a box can be
// asked from a screen or from another box. The pointer is dropped before the caller's box goes out
// of scope.
int IGM_askbox(MessageBox* box) {
  if (!box) return -1;
  const MessageBox* outer = igmaskedbox;
  igmaskedbox = box;
  const IgmLines before = IGM_drawswap(igmaskedlines);
  const int answer = MSGBOX_show(box);
  IGM_drawswap(before);
  igmaskedbox = outer;
  return answer;
}

// In a network game the captain is the first controller of the team in the match list. With the
// list 4, 1, 2 and controllers 1 and 2 on team 0, only 1 is its captain.
bool IGM_iscaptain(int controller, int team) {
  if (!pausenetwork()) return true;
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++)
    if ((controllerteam[matchcontrollers[i] & 15] & 1) == team) return matchcontrollers[i] == controller;
  return false;
}

EventCode IGM_substitutions(ScreenItem*) {
  if (!IGM_iscaptain(igmstate.pausingcontroller, igmstate.pausingteam & 1)) {
    IGM_question("ONLY TEAM CAPTAIN MAY PERFORM", "SUBSTITUTIONS IN A NETWORK GAME.", "CONTINUE");
    return EV_NONE;
  }
  return IGM_openscreen(IGMS_SUBSTITUTIONS);
}

EventCode IGM_openscreen(int slot) {
  if (slot < 0 || slot >= IGMS_COUNT || !igmscreens[slot]) return EV_NONE;
  SCR_push(igmscreens[slot]);
  return EV_NONE;
}

void IGM_disconnect() {
  if (igmfront.disconnect) igmfront.disconnect();
}

// CANCEL, or any answer other than the first two buttons, leaves the match paused.
EventCode IGM_quitgame(ScreenItem*) {
  const int answer = IGM_question("WOULD YOU LIKE TO SAVE?", nullptr, "YES", "NO", "CANCEL");
  if (answer == 0) IGM_saveandquit();
  if (answer == 1) IGM_quitnosave();
  return EV_NONE;
}

// Saves first, while the match is still as it was. Without a save hook it logs an error and quits
// all the same.
void IGM_saveandquit() {
  if (igmfront.save) {
    igmfront.save();
  } else {
    errorf("IGM_saveandquit - NO SAVE LAYER, NOTHING SAVED\n");
  }
  IGM_quitnosave();
}

// A network game only disconnects here and leaves period and the screens alone. A local one marks
// the match abandoned and ends the run of screens.
void IGM_quitnosave() {
  if (pausenetwork()) {
    IGM_disconnect();
    return;
  }
  period = PERIOD_ABANDONED;
  SCR_push(nullptr);
}

EventCode IGM_endgame(ScreenItem*) {
  IGM_closemenu(0);
  return EV_NONE;
}

// ---- The pause and post-game screens --------------------------------------------------

namespace {

// Option entries are called with an event and items with an item, so these two adapt one to the
// other.
EventCode pausereplaylist0(EventCode) { return IGM_viewreplay(nullptr); }
EventCode pausereplaylist1(EventCode) { return IGM_replayfiles(nullptr); }
OptionEntry pausereplayentries[2] = {{"VIEW CURRENT", pausereplaylist0}, {"LOAD/SAVE", pausereplaylist1}};
OptionList pausereplaylist{2, 0, pausereplayentries};

// The order matters: the replay at 2 and the score board at 6 are addressed by number elsewhere.
ScreenItem postgameitems[7] = {
    {"END GAME", 0, 2, nullptr, IGM_endgame},
    {"INJURY REPORT", 0, 2, nullptr, IGM_injuryreport},
    {"INSTANT REPLAY", 0, 2, nullptr, IGM_viewreplay},
    {"SCORING SUMMARY", 0, 2, nullptr, IGM_scoringsummary},
    {"GAME STATS", 0, 2, nullptr, IGM_gamestats},
    {"PLAYER STATS", 0, 2, nullptr, IGM_playerstats},
    {"SCORE BOARD", 0, 2, nullptr, IGM_scoreboard},
};

// Overwrites the second and third lines of the menu's box with the score, team 1 first, and the
// period.
std::vector<std::string> pauselines() {
  PauseScreen& s = pausescreen;
  const bool pause = igmstate.menukind == IGM_PAUSE;
  // The title font's digit map is for the title's own font; the box's
  // font has plain digits.
  const std::string title = pause ? "PAUSED - PLAYER " + std::to_string(s.position) : "POST GAME";
  std::vector<std::string> lines = IGM_menulines(title.c_str(), s.menu, pause ? IGM_pauseitems : postgameitems,
                                                 pause ? PI_COUNT : 7);
  lines[1] = std::to_string(matchteams[1].score) + " - " + std::to_string(matchteams[0].score);
  lines[2] = pause ? std::string(s.period) : std::string("FINAL");
  return lines;
}

// Serves the pause and the post-game menu; menukind tells which items, count and cursor apply. It
// runs again after a replay or a drive view, so everything shown is taken fresh.
void pauseenter(void*) {
  PauseScreen& s = pausescreen;
  const int kind = igmstate.menukind;
  // When the pauser is not in the list, as with 255, the title names the first local controller,
  // or the first place if there is none.
  int position = pauselistposition(igmstate.pausingcontroller);
  if (position < 0) {
    for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++)
      if (!CTRL_isremote(matchcontrollers[i])) {
        position = i;
        break;
      }
  }
  if (position < 0) position = 0;
  s.position = position + 1;
  std::snprintf(s.title, sizeof s.title, "%s", IGM_pausetitle(position + 1).c_str());
  PAUSEmenu.name = s.title;
  std::snprintf(s.clock, sizeof s.clock, "%s", IGM_clocktext(clockseconds).c_str());
  std::snprintf(s.period, sizeof s.period, "%s", IGM_periodtext(period).c_str());
  std::snprintf(s.scores[0], sizeof s.scores[0], "%s", IGM_titlenumber(matchteams[1].score).c_str());
  std::snprintf(s.scores[1], sizeof s.scores[1], "%s", IGM_titlenumber(matchteams[0].score).c_str());

  if (pausenetwork() && igmfront.openchat) igmfront.openchat();
  ScreenItem* items = kind == IGM_PAUSE ? IGM_pauseitems : postgameitems;
  const int count = kind == IGM_PAUSE ? PI_COUNT : 7;
  int cursor = kind == IGM_PAUSE ? pausecursor : postgamecursor;
  // After a timeout request the cursor starts at the first item, RESUME GAME.
  if (igmstate.timeoutrequest != 2 || cursor < 0 || cursor >= count) cursor = 0;
  if (kind != IGM_PAUSE && cursor != 2) cursor = 0;
  s.menudesc = MenuSpec{MENUF_SOUNDS, 0, nullptr, 0, 1, 2, static_cast<std::uint8_t>(count),
                    static_cast<std::uint8_t>(count), items, &items[cursor]};
  s.menu = CTL_create(CTL_MENU, &s.menudesc);
  if (!s.menu) return;
  // Items that cannot be used now are hidden before the cursor is placed.
  if (kind == IGM_PAUSE) {
    MENU_showitem(s.menu, &IGM_pauseitems[PI_REPLAY], RPLY_available() ? 1 : 0);
    MENU_showitem(s.menu, &IGM_pauseitems[PI_TIMEOUT], IGM_timeoutoffered() ? 1 : 0);
  } else {
    MENU_showitem(s.menu, &postgameitems[6], IGM_scoreboardoffered() ? 1 : 0);
  }
  MENU_selectitem(s.menu, &items[cursor]);
  CTL_setfocus(s.menu);
  igmstate.replayrequest = 0;
  IGM_drawsource(pauselines);
}

EventCode pauseprocess(void*, Control*, EventCode code) {
  PauseScreen& s = pausescreen;
  // A timeout can be recorded from another machine while this menu is up; hiding the item then
  // keeps a second one from being asked for.
  if (igmstate.timeoutrequest != 2 && s.menu && CTL_focused() == s.menu &&
      MENU_isitemshown(s.menu, &IGM_pauseitems[PI_TIMEOUT]))
    MENU_showitem(s.menu, &IGM_pauseitems[PI_TIMEOUT], 0);
  // Waits until the screen is shown, so that the notice comes up over the menu that IGM_checkpause
  // opened for it.
  if (code == EV_SHOWN && FRATE_noticepending()) FRATE_shownotice();
  if (code == EV_START || code == EV_BACK) {
    GFX_selectsound();
    IGM_closemenu(0);
  }
  return EV_NONE;
}

// The line source goes first because pauselines reads the menu, and the cursor is read before the
// menu is destroyed.
void pauseexit(void*) {
  if (igmfront.closechat) igmfront.closechat();
  IGM_drawsource(nullptr);
  PauseScreen& s = pausescreen;
  // Back from a screen the menu pushed, the cursor is where it was.
  if (s.menu && igmstate.menukind == IGM_PAUSE)
    if (const ScreenItem* item = MENU_currentitem(s.menu)) pausecursor = static_cast<int>(item - IGM_pauseitems);
  if (s.menu) CTL_destroy(s.menu);
  s.menu = nullptr;
}

void replaystartenter(void*) {}
// Acts on whatever event comes first: it leaves the replay request and ends the run of screens,
// which brings control back to the episode's loop.
EventCode replaystartprocess(void*, Control*, EventCode) {
  igmstate.replayrequest = 1;
  SCR_push(nullptr);
  return EV_NONE;
}

}  // namespace

// Must stay in the order of the PI_ constants, which index it directly; pausecursor is also worked
// out as an item's distance from its start.
ScreenItem IGM_pauseitems[PI_COUNT] = {
    {"RESUME GAME", 0, 2, nullptr, IGM_resume},
    {"CALL TIMEOUT", 0, 2, nullptr, IGM_calltimeout},
    {"INSTANT REPLAY", 0x85, 2, &pausereplaylist, nullptr},
    {"CONTROLLER SELECT", 0, 2, nullptr, IGM_controllerselect},
    {"SUBSTITUTIONS", 0, 2, nullptr, IGM_substitutions},
    {"INJURY REPORT", 0, 2, nullptr, IGM_injuryreport},
    {"STATISTICS", 0, 2, nullptr, IGM_statistics},
    {"DRIVE SUMMARY", 0, 2, nullptr, IGM_drivesummary},
    {"SCORING SUMMARY", 0, 2, nullptr, IGM_scoringsummary},
    {"SETTINGS", 0, 2, nullptr, IGM_settings},
    {"QUIT GAME", 0, 2, nullptr, IGM_quitgame},
};

ScreenDesc PAUSEmenu{pauseenter,
                     pauseprocess,
                     pauseexit,
                     "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR, ESC = RESUME GAME.| |~2 OR ~3.@~4|   ~5|"
                     "   LEFT/~8 RESUME GAME.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|START, "
                     "BUT3 = RESUME GAME.| |~1 OR ~2.",
                     "PAUSED - player x",
                     SCR_NOARGUMENT,
                     SCR_ANYSLOT,
                     SCRF_OWNBACK,
                     0};

// Shares its handlers with PAUSEmenu, which tell the two apart by igmstate.menukind.
ScreenDesc POSTGAMEanalysis{pauseenter,
                            pauseprocess,
                            pauseexit,
                            "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR, ESC = END GAME.| |~2 OR ~3.@~4|   "
                            "~5|  LEFT/~8 END GAME.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|"
                            "START, BUT3 = END GAME.| |~1 OR ~2.",
                            "POSTGAMEanalysis",
                            SCR_NOARGUMENT,
                            SCR_ANYSLOT,
                            SCRF_OWNBACK,
                            0};

ScreenDesc IGMreplaystart{replaystartenter, replaystartprocess, nullptr, nullptr, "", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};

// ---- Install and tests -----------------------------------------------------------------

namespace {
void pausematchstart() { IGM_reset(); }
}  // namespace

// Fills two screen slots and leaves the others as they are. The routine table is how the match
// code reaches the pause, the half-time and the reset at match start.
void IGM_install() {
  igmroutines = {IGM_checkpause, IGM_runpausemenu, IGM_runhalftime, IGM_isactive, pausematchstart};
  igmscreens[IGMS_SUBSTITUTIONS] = &SUBSTITUTIONS;
  igmscreens[IGMS_PRACTICEPAUSE] = &PRACTICEpause;
}

// Clears the active flag and the episode's menu as well, so it belongs between episodes, not
// inside one.
void IGM_reset() {
  igmstate = IgmState{};
  pausecursor = PI_RESUME;
  postgamecursor = 0;
  pausescreen = PauseScreen{};
  pausebeneath = nullptr;
  pauseepisodemenu = nullptr;
  igmfrontend = 0;
}

void IGM_setrunner(IgmRunner runner) { pauserunner = runner; }
void IGM_setdriveviewer(IgmDriveViewer viewer) { pausedriveviewer = viewer; }
