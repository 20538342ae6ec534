/*
 * Runs the practice mode: it carries out reset and restart requests, then either the play editor
 * or the buttons and diagram. A reset puts ball, marker and an official at the spot and sets
 * practicehold; a restart places the ball for the snap, sends the official home and clears the
 * hold. Choices wait in practicechoices until GAME_practicechoose copies them to the play-call
 * arrays, which GAME_practiceformations reads for the flip. GAME_practiceframe does nothing
 * outside game mode 11.
 */
#include "core/gamemode.h"
#include "match/practiceframe.h"

#include <algorithm>

#include "core/debug.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/seams/officials_seam.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "match/betweenplays.h"
#include "match/createpanel.h"
#include "match/gamestart.h"
#include "match/playcall.h"
#include "match/pcallscreen.h"
#include "match/playselect.h"
#include "sim/coach.h"
#include "match/playdiagram.h"
#include "league/matchteam.h"
#include "match/banners.h"
#include "match/fieldtext.h"
#include "match/playpack.h"
#include "match/snap.h"
#include "render/objects.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "sim/tracking.h"
#include "match/practicestate.h"

std::uint8_t practiceflags = 0;
std::uint8_t practicediagram = 0;
std::uint8_t practicecamera = 0;
// Indexed by the PRC_ constants. -1 means not chosen and turns into 0xFFFF, PCALL_NONE, when cast
// for the play-call arrays.
std::int16_t practicechoices[4] = {-1, -1, -1, -1};

namespace {

std::uint32_t held = 0, pressed = 0;

bool atline(int team) { return teamlinestate[team & 1] == 1; }

// The newly pressed buttons of the practice controller.
void readbuttons() {
  const std::uint32_t now = practicecontroller < CTRL_SLOTS ? CTRL_buttons(practicecontroller) : 0;
  // With 0011 held before and 0110 now, only 0100 is new. A second read in the same frame would
  // find nothing new and lose the presses, so each path of GAME_practiceframe reads once.
  pressed = now & ~held;
  held = now;
}

constexpr std::int32_t UNIT = 1 << 16;
constexpr std::uint8_t CMD_OFFICIALHOME = CMD_OFFICIALS, CMD_OFFICIALSPOT = CMD_OFFICIALS + 1,
                       CMD_OFFICIALPRACTICE = CMD_OFFICIALS + 7;

bool live() { return (playflags & PF_LIVE) != 0; }

FieldPlayer* officialrunning(std::uint8_t command) {
  for (int k = 0; k < 4; k++)
    if (FieldPlayer* o = extraplayers[k]; o && AI_running(o) == command) return o;
  return nullptr;
}

// The spot clamped to the hash marks and inside the goal lines; the ball
// (and, while a reset holds it, the practice spot) goes there.
void clampspot() {
  scrimmagex = std::clamp(scrimmagex, -44 * UNIT, 44 * UNIT);
  scrimmagey = std::clamp(scrimmagey, -799 * UNIT, 799 * UNIT);
}
// Uses the spot as it stands, so clampspot must come first. Spin and flight times are cleared so
// that nothing of an earlier flight carries over.
void putball() {
  if (!ballobject) return;
  ballobject->x = scrimmagex;
  ballobject->y = scrimmagey;
  ballobject->z = 0;
  for (std::int16_t& s : ballspin) s = 0;
  flightleft = flighttime = 0;
}
void putmarker(bool show) {
  if (!practicemarker) return;
  practicemarker->x = scrimmagex;
  practicemarker->y = scrimmagey;
  practicemarker->z = 0;
  // The flag is only ever added: with `show` false the marker moves but stays as visible or hidden
  // as it was.
  if (show) practicemarker->flags |= DF_SHOWN;
}

// The created play packed as the current play of the side the practice
// kind names.
void packcreated(bool lineup = true) {
  // Counted as the playbook does, 0 offense and 1 defense, the reverse of the play-call sides.
  const int side = practicekind == 1 ? 0 : 1;
  const int team = (side == 0 ? offenseteam : defenseteam) & 1;
  const auto packed = PCALL_packcurrent(std::span<const std::uint8_t>(practiceplayrecord, PCALL_PLAYBYTES), side);
  if (packed.empty())
    errorf("GAME_practiceframe - THE CREATED PLAY WAS NOT PACKED: THE CURRENT PLAYS STAY\n");
  else
    matchteams[team].playrecord = packed.data();
  if (lineup) GAME_lineup();
}

// The reset and restart buttons outside the play editor.
void buttons() {
  // Read before the controller test, so `held` is emptied when there is no valid controller.
  readbuttons();
  if (practicecontroller >= CTRL_SLOTS) return;
  // The reset is tested first, so when both buttons arrive together the restart runs only if the
  // reset's own conditions fail.
  if ((pressed & UCTL_button(practicecontroller, PRACTICE_RESETBUTTON)) && pcallstate == 0 && !live() &&
      !GAME_practicekickoff()) {
    GAME_practicereset();
  } else if ((pressed & UCTL_button(practicecontroller, PRACTICE_RESTARTBUTTON)) && pcallstate == 0 &&
             !(playflags & (PF_ICONS | PF_LIVE | PF_NOINTERRUPT))) {
    FLOW_endplay(5, 15);
    GAME_practicerestart();
  }
}

// The play editor: the panel of the created side at the line.
void editor() {
  // The request is cleared before the work, so it runs once. This one also lines the teams up; the
  // repack below leaves the players where they are.
  if (practiceflags & PRF_PACK) {
    practiceflags = static_cast<std::uint8_t>(practiceflags & ~PRF_PACK);
    packcreated();
  }
  if (practiceflags & PRF_REPACK) {
    practiceflags = static_cast<std::uint8_t>(practiceflags & ~PRF_REPACK);
    packcreated(false);
  }
  readbuttons();
  const int offense = offenseteam & 1, defense = defenseteam & 1;
  const bool createdoffense = practicecreateside == 1;
  // Here 1 is the offense, as in the play-call sides and unlike `side` in packcreated.
  const int side = createdoffense ? 1 : 0;
  if (pcallstate == 0 && practicehold == 0 && playover == 0) {
    const int team = createdoffense ? offense : defense;
    const bool ready = createdoffense ? GAME_busycount() == 0 && atline(offense)
                                      : atline(defense) && GAME_busycount() == 0;
    if (ready) {
      if (playflags & PF_ICONS)
        PCALL_fieldpanel(0, 0);
      else
        PCALL_fieldpanel(1, team);
      PBOOK_showdiagram(side, -1);
    }
    // Outside the readiness test, so an open panel still gets its presses while players are busy.
    if (PCALL_panelopen()) PCALL_panelinput(pressed, team);
    return;
  }
  PBOOK_hidediagram(side);
  PCALL_fieldpanel(0, 0);
}

// The practice diagram and the play caption at the line.
void diagram() {
  constexpr std::uint32_t kNoDiagram = (1u << 14) | (1u << 16);
  if (practicediagram && !(playflags & kNoDiagram) && pcallstate == 0 && playover == 0) {
    if ((practicekind == 1 || practicekind == 2) && atline(offenseteam)) {
      PBOOK_showdiagram(1, -1);
      PCALL_playcaption(1, 0);
      return;
    }
    // Unlike the offense, the defense must also have no busy players before its diagram appears.
    if ((practicekind == 0 || practicekind == 3) && atline(defenseteam) && GAME_busycount() == 0) {
      PBOOK_showdiagram(0, -1);
      PCALL_playcaption(1, 1);
      return;
    }
  }
  PBOOK_hidediagram(0);
  PBOOK_hidediagram(1);
  PCALL_playcaption(0, 0);
}

}  // namespace

void GAME_practiceframe() {
  if (FE_gamemode != 11) return;
  // While the ball is live the request stays set and waits. With both pending the reset goes
  // first, and the restart can follow in the same call and end the hold.
  if (!live() && (practiceflags & PRF_RESET)) {
    practiceflags = static_cast<std::uint8_t>(practiceflags & ~PRF_RESET);
    GAME_practicereset();
  }
  if (!live() && (practiceflags & PRF_RESTART)) {
    practiceflags = static_cast<std::uint8_t>(practiceflags & ~PRF_RESTART);
    FLOW_endplay(5, 15);
    GAME_practicerestart();
  }
  if (practicemode == 1) {
    editor();
    return;
  }
  buttons();
  diagram();
}

void GAME_practicereset() {
  if (GAME_practicekickoff()) return;
  practicehold = 1;
  // An official already on the practice command means a reset is under way, so only the hold is
  // renewed.
  if (officialrunning(CMD_OFFICIALPRACTICE)) return;
  clampspot();
  putball();
  putmarker(true);
  practicex = scrimmagex;
  practicey = scrimmagey;
  UCTL_stopwind();
  FTXT_droppicture();
  down = 1;
  playflags &= ~(PF_KICKPLAY | PF_ATLINE);
  FLOW_endplay(40, 210);
  FTXT_closeeventbanner();
  FLOW_sendofficial();
  // The official just sent to the spot is switched to the practice command, by which later resets
  // and the restart recognise him.
  if (FieldPlayer* o = officialrunning(CMD_OFFICIALSPOT)) {
    const AiCommand c{CMD_OFFICIALPRACTICE, 0, 0, 0};
    AI_setcommand(o, &c);
  }
}

void GAME_practicerestart() {
  UCTL_stopwind();
  down = 1;
  practiceflags = static_cast<std::uint8_t>(practiceflags & ~PRF_RESTARTPENDING);
  playflags &= ~(PF_KICKPLAY | PF_LIVE);
  clampspot();
  putball();
  FTXT_droppicture();
  // Only a restart out of a reset moves the practice spot and marker to the current spot.
  if (practicehold == 1) {
    practicex = scrimmagex;
    practicey = scrimmagey;
    putmarker(false);
  }
  // The ball leaves the official's hand first, then lies placed for the
  // snap: placed before the hand-over it would end up dead and the snap
  // would never come.
  BALL_setstate(BS_DEAD);
  ballstate = BS_PLACED;
  // Once he is off the practice command, the next reset runs in full again.
  if (FieldPlayer* o = officialrunning(CMD_OFFICIALPRACTICE)) {
    o->controller = 0;
    const AiCommand c{CMD_OFFICIALHOME, 0, 0, 0};
    AI_setcommand(o, &c);
  }
  pendingobject = nullptr;
  practicehold = 0;
  for (std::int16_t& c : practicechoices) c = -1;
  if (pcallclosing) {
    FLOW_endplay(5, 15);
    pcallclosing = 0;
  }
}

std::uint32_t GAME_practicepressed() { return pressed; }

// A button held down across this call counts as newly pressed at the next read.
void GAME_resetpracticeframe() { held = pressed = 0; }

void GAME_practicechoose() {
  // A hidden side gets play and formation 0 instead of -1, so it counts as having chosen.
  if (offensehidden) practicechoices[PRC_OFFPLAY] = practicechoices[PRC_OFFFORMATION] = 0;
  if (defensehidden) practicechoices[PRC_DEFPLAY] = practicechoices[PRC_DEFFORMATION] = 0;
  pcallplay[1] = static_cast<std::uint16_t>(practicechoices[PRC_OFFPLAY]);
  pcallformation[1] = static_cast<std::uint16_t>(practicechoices[PRC_OFFFORMATION]);
  pcallplay[0] = static_cast<std::uint16_t>(practicechoices[PRC_DEFPLAY]);
  pcallformation[0] = static_cast<std::uint16_t>(practicechoices[PRC_DEFFORMATION]);
}

bool GAME_practicerestartpending() { return FE_gamemode == 11 && (practiceflags & PRF_RESTARTPENDING) != 0; }

void GAME_practicecaller() {
  if (FE_gamemode != 11) return;
  const bool defense = practicekind == 0 || practicekind == 3;
  coachcaptains[defense ? 1 : 0] = pcallpracticecontroller;
  if (practicemode == 1) PCALL_fieldpanel(0, 0);
}

void GAME_practiceformations(bool withflip) {
  if (!GAME_practicerestartpending()) return;
  const std::int16_t offform = practicechoices[PRC_OFFFORMATION], defform = practicechoices[PRC_DEFFORMATION];
  if (offform < 0 || defform < 0) return;
  const std::uint16_t play = pcallplay[PCALL_OFFENSE];
  // PCALL_NONE is ruled out first because 0xFFFF has the flip bit set too. A play of 0x2005 gives
  // flip 1.
  const int flip = withflip && play != PCALL_NONE && (play & 0x2000) ? 1 : 0;
  ROSTER_setplaydata(offenseteam & 1, offform, flip);
  ROSTER_setplaydata(defenseteam & 1, defform, 0);
}

void GAME_practicenextplay() {
  if (!GAME_practicekickoff()) return;
  GAME_setupnextplay();
  // Must follow the set-up, whose spot it turns to the other half: -350 becomes 350.
  scrimmagey = -scrimmagey;
}

void GAME_practicestart() {
  for (std::int16_t& c : practicechoices) c = -1;
  practicex = practicey = PRACTICE_SPOTFREE;
}

void GAME_resetpractice() {
  GAME_resetpracticeframe();
  practiceflags = practicediagram = practicekind = 0;
  for (std::int16_t& c : practicechoices) c = -1;
}
