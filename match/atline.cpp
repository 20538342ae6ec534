/*
 * Runs the steps at the line of scrimmage before the snap, for both teams and for human and
 * computer sides. GAME_cpuplaycall chooses plays, GAME_keephuddleplays saves the calls to return
 * to, and the offense and defense steps bring the teams to the line and handle audibles, player
 * switching and snaps. An audible goes from an entry in the team's match area through
 * GAME_audible, which sets the called play, to GAME_applyaudible, which sets the line up again.
 * Marker states and line timers are kept by team, latches by controller, and calls by offense or
 * defense.
 */
#include "match/fieldside.h"
#include "match/atline.h"

#include <algorithm>
#include <span>

#include "core/gameclock.h"
#include "core/input/ctrlconfig.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "core/seams/atline_seam.h"
#include "sim/seams/contact_seam.h"
#include "core/seams/flow_seam.h"
#include "core/seams/humancontrol_seam.h"
#include "core/seams/matchpresent_seam.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "match/banners.h"
#include "match/betweenplays.h"
#include "match/camerapresets.h"
#include "match/playbook.h"
#include "match/playdiagram.h"
#include "match/playselect.h"
#include "match/snap.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "sim/carrier.h"
#include "match/closeup.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/humancontrol.h"
#include "sim/lineup.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/routes.h"
#include "sim/switching.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "match/gaud.h"
#include "match/practiceframe.h"

// By team: -1 while the audible marker is up, 0 while it is down.
std::int16_t audiblepending[2] = {0, 0};
// Set when a human offense audibles and read by the computer defense, which may then answer with a
// play of its own.
std::uint8_t hotaudible = 0;
// Indexed by play-call side and not by team, so a team number must go through sideof first.
std::uint16_t huddleplay[2] = {PCALL_NONE, PCALL_NONE};
std::uint16_t huddleformation[2] = {PCALL_NONE, PCALL_NONE};
// By team: the captain's buttons as last recorded, so that held & ~atlinebuttons leaves the new
// presses.
std::uint32_t atlinebuttons[2] = {0, 0};
// By controller: buttons already acted on. A bit stays set while the button is held and drops when
// it is released, so one press does one thing.
std::uint32_t atlinelatch[16] = {};
std::int16_t cpudefensesuggestion = -1;
std::uint8_t frontside = 0;
std::int16_t timeoutcountdown = 0;

namespace {

constexpr std::uint16_t PLAYID = 0x1FFF;
constexpr std::uint32_t AUDIBLEKEYS[3] = {1u << 31, 1u << 30, 1u << 29};
constexpr std::uint32_t HUDDLEKEY = 1u << 28;
constexpr std::uint8_t FORMATION_SNAPBYQB = 0x80;  // a field-goal set: slot 0 snaps
constexpr std::int16_t MARKERTICKS = 240;
constexpr int CMD_INMOTION = 56;
constexpr int ANIM_SNAPCOUNT = 36;

bool validteam(int team) { return team == 0 || team == 1; }
bool kick() { return down == -1; }
bool practice() { return PCALL_inpractice(); }
bool editor() { return practice() && practicemode == 1; }

// The play-call side of a match team.
int sideof(int team) { return team == offenseteam ? PCALL_OFFENSE : PCALL_DEFENSE; }
int booksideof(int team) { return team == offenseteam ? 0 : 1; }

// Controller slot of the first human of the offense (captain 0) or the
// defense (captain 1), -1 for the computer.
int captainslot(int which) {
  const std::uint16_t c = coachcaptains[which];
  return (c & CTL_HUMAN) ? (c & CTL_SLOTMASK) : -1;
}

std::uint32_t heldof(int slot) { return slot >= 0 && slot < 16 ? padinput[slot] : 0; }

// The word bit of mask n (0-7) of a controller's layout.
std::uint32_t mask(int slot, int n) { return slot >= 0 ? UCTL_button(slot, n + 1) : 0; }

int formationflags(int bookside, int formation) {
  if (formation < 0 || formation == PCALL_NONE) return 0;
  const std::span<std::uint8_t> f = PBOOK_formation(bookside, formation);
  return f.size() > 2 ? f[2] : 0;
}

// The formation a play record names (its second word, low 13 bits); -1
// without a record.
int playformation(int bookside, int play) {
  if (play < 0) return -1;
  const std::span<const std::uint8_t> p = PBOOK_play(bookside, play & PLAYID);
  if (p.size() < 4) return -1;
  // The word is stored low byte first: bytes 05 and 20 (hex) make 0x2005, and the low 13 bits give
  // formation 5.
  return (p[2] | (p[3] << 8)) & PLAYID;
}

// The team's current play pointer (and the scripts the simulation reads).
void setcurrentplay(int team, int bookside, int play) {
  const std::span<const std::uint8_t> p = PBOOK_play(bookside, play & PLAYID);
  matchteams[team].playrecord = p.empty() ? nullptr : p.data();
  AI_setplaydata(team, p);
}

// 1 when a script of the play holds the command with that first argument.
bool playholds(std::span<const std::uint8_t> play, int id, int arg1) {
  AiCommand c[AI_QUEUELENGTH];
  for (int slot = 0; slot < PLAY_SLOTS; slot++) {
    const int n = AI_slotcommands(play, slot, c, AI_QUEUELENGTH);
    for (int i = 0; i < n; i++)
      if (c[i].id == id && c[i].arg1 == arg1) return true;
  }
  return false;
}

// The team's current formation, kept as the line-up's called row too so
// that the set-up at the line keeps it.
void setcurrentformation(int team, int formation) {
  matchteams[team].formationrow = static_cast<std::uint16_t>(formation);
  lineup.calledrow[team == offenseteam ? 0 : 1] = static_cast<std::uint16_t>(formation);
}

// The 80 bytes have room for ten entries in two halves: 4 bytes per entry of defense and offense
// play from 0, and 4 bytes per entry of defense and offense formation from 40. Entry 9 thus uses
// bytes 36-39 and 76-79.
std::size_t entryat(int n) { return static_cast<std::size_t>(n) * 4; }

std::uint16_t get16(const std::array<std::uint8_t, 80>& a, std::size_t at) {
  return static_cast<std::uint16_t>(a[at] | (a[at + 1] << 8));
}
void put16(std::array<std::uint8_t, 80>& a, std::size_t at, std::uint16_t v) {
  a[at] = static_cast<std::uint8_t>(v);
  a[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Moves the offense's human to the formation's first player (slot 0): the
// two exchange players when somebody already drives slot 0.
void humantoslot0(int team) {
  FieldPlayer* q = PLYR_get(team, 0);
  if (!q) return;
  for (int c = 0; c < CTL_SLOTS; c++) {
    FieldPlayer* p = controlledplayers[c];
    if (!p || p->team != team) continue;
    if (p == q) return;
    // Noted before anything is released, because both players are freed before control is handed
    // across; the human who drove slot 0 then gets player p.
    const int other = (q->controller & CTL_HUMAN) ? (q->controller & CTL_SLOTMASK) : -1;
    PLYR_releasecontrol(p);
    if (other >= 0) PLYR_releasecontrol(q);
    PLYR_givecontrol(q, c);
    if (other >= 0) PLYR_givecontrol(p, other);
    return;
  }
}

void showmarker(int team, int ticks) {
  // The marker stays until removed; `ticks` is the line timer the caller
  // sets beside it.
  (void)ticks;
  FTXT_sidemarker(team);
  audiblepending[team] = -1;
}

void removemarker(int team) {
  FTXT_removesidemarker(team);
  audiblepending[team] = 0;
}

// One-button play: the camera follows the player just taken (the ball for
// the first slot) and he becomes the one-button receiver.
void onebuttonfocus(const FieldPlayer* taken) {
  if (!taken) return;
  CAM_setbasefocus(taken->slot == 0 || !taken->model ? ballobject : taken->model);
  onebuttontarget = taken->slot;
}

// A snap-count call of the quarterback's cadence.
void snapcountcall() {
  snapcallbase = static_cast<std::int16_t>(std::max(0, snapcallbase - 1));
  snapcalltimer = 60;
  snapcallcount++;
  // Only the first two calls move the delay. From a base of 5 they give 4 and then 3; a third
  // lowers the base to 2 but the delay stays 3.
  if (snapcallcount <= 2) snapcalldelay = snapcallbase;
  FieldPlayer* first = PLYR_get(offenseteam, 0);
  if (first && !(first->controller & CTL_HUMAN) && SYS_randrange(10) < 5 && first->model && !(first->model->flags & 2))
    PLYR_playanim(first, ANIM_SNAPCOUNT, nullptr);
}

// A snap asked for by a human: at once when the flow has made its ready
// call (or `now`), else the flow is asked to make the call and the press
// waits for it. Returns true when the ball was snapped.
bool humansnap(int slot, std::uint32_t snapmask, bool now) {
  if (!GAME_readytosnap()) {
    padinput[slot] = 0;
    return false;
  }
  if (readycall < 0 || now) {
    GAME_snap();
    atlinelatch[slot] |= snapmask & ~PAD_DIRECTIONS;
    return true;
  }
  // The press is not latched here, so while the button stays down it counts as new again on the
  // next step and snaps once readycall has gone below zero.
  readycall = playclock;
  return false;
}

// Every human of `team` whose controller newly presses the snap button
// takes the next free player.
void switchonpress(int team) {
  for (int c = 0; c < CTL_SLOTS; c++) {
    FieldPlayer* p = controlledplayers[c];
    if (!p || p->team != team) continue;
    atlinelatch[c] &= padinput[c];
    const std::uint32_t m1 = mask(c, 1);
    if (padinput[c] & ~atlinelatch[c] & m1) {
      UCTL_takenextplayer(p, c);
      atlinelatch[c] |= m1;
    }
  }
}

// The computer offense's own audible at the line.
void cpuoffenseaudible(int team) {
  const int answer = COACH_askoffense(2);
  if (answer <= 0) {
    // With nothing to call, the next question comes after a wait that tends to shrink as quality
    // rises: at 95 the random part is bounded by (255 - 95) / 8 = 20, on top of the fixed 30.
    linetimer[team] = static_cast<std::int16_t>(30 + SYS_randrange((255u - matchteams[team].info.offencequality) / 8));
    return;
  }
  FTXT_sidemarker(team);
  linetimer[team] = 180;
  // The whole entry is loaded first so that writing it back keeps its defense half. It must be
  // stored before GAME_audible, which reads the play from the entry again.
  AudibleEntry e = GAME_audibleentry(team, ATLINE_CPUENTRY);
  e.offenseplay = static_cast<std::uint16_t>(answer & 0x7FFF);
  const int formation = COACH_askoffense(1);
  e.offenseformation = static_cast<std::uint16_t>(formation);
  setcurrentplay(team, 0, e.offenseplay);
  if (ROSTER_formationplain(0, formation) && !kick() && pcallplay[PCALL_OFFENSE] != PCALL_NONE &&
      (pcallplay[PCALL_OFFENSE] & ATLINE_FLIP))
    e.offenseplay |= ATLINE_FLIP;
  GAME_setaudibleentry(team, ATLINE_CPUENTRY, e);
  audiblepending[team] = -1;
  GAUD_reaction(10);
  GAME_audible(team, ATLINE_CPUENTRY);
  SIDE_endcutaway();
  INJ_endscene();
}

// A computer defense's audible to `play` (entry 9), with its marker when
// the formation changes (`always`: the marker in any case).
void cpudefenseaudible(int team, int play, bool always) {
  const int formation = playformation(1, play);
  if (always || formation != matchteams[team].formationrow) {
    FTXT_sidemarker(team);
    linetimer[team] = 60;
    audiblepending[team] = -1;
    if (!always) {
      SIDE_endcutaway();
      INJ_endscene();
    }
  }
  AudibleEntry e = GAME_audibleentry(team, ATLINE_CPUENTRY);
  e.defenseplay = static_cast<std::uint16_t>(play);
  if (formation >= 0) {
    e.defenseformation = static_cast<std::uint16_t>(formation);
    setcurrentformation(team, formation);
  }
  GAME_setaudibleentry(team, ATLINE_CPUENTRY, e);
  GAME_cpubumpchoice();
  GAME_audible(team, ATLINE_CPUENTRY);
}

// The audible marker of a human side: called with the audible button,
// then the choice while it is up, and its time-out. True when an audible
// was called in this step.
bool humanaudible(int team, int slot, std::uint32_t newly) {
  // While the marker is down, only the audible button matters. Once it is up the choice keys are
  // tried first, and a step without a choice spends time: 240 ticks at 2 a step last 121 steps,
  // because the marker goes only when the timer is below 0.
  if (audiblepending[team] != -1) {
    if (!(newly & mask(slot, 0))) return false;
    if (team == offenseteam && CAM_getfocuscode() == 9) return false;
    showmarker(team, MARKERTICKS);
    GAUD_reaction(10);
    linetimer[team] = MARKERTICKS;
    SIDE_endcutaway();
    INJ_endscene();
    return true;
  }
  if (GAME_audiblekeys(team, newly)) return true;
  linetimer[team] = static_cast<std::int16_t>(linetimer[team] - frameticks);
  if (linetimer[team] < 0) removemarker(team);
  return false;
}

}  // namespace

AudibleEntry GAME_audibleentry(int team, int n) {
  AudibleEntry e;
  if (!validteam(team) || n < 0 || n >= ATLINE_ENTRIES) return e;
  const auto& a = matchteams[team].matcharea;
  e.defenseplay = get16(a, entryat(n));
  e.offenseplay = get16(a, entryat(n) + 2);
  e.defenseformation = get16(a, 40 + entryat(n));
  e.offenseformation = get16(a, 40 + entryat(n) + 2);
  return e;
}

void GAME_setaudibleentry(int team, int n, const AudibleEntry& e) {
  if (!validteam(team) || n < 0 || n >= ATLINE_ENTRIES) return;
  auto& a = matchteams[team].matcharea;
  put16(a, entryat(n), e.defenseplay);
  put16(a, entryat(n) + 2, e.offenseplay);
  put16(a, 40 + entryat(n), e.defenseformation);
  put16(a, 40 + entryat(n) + 2, e.offenseformation);
}

// Entries below the scrimmage base can be stored but are refused here. The new call goes into the
// play-call arrays and the team's current play before GAME_applyaudible, so the set-up there runs
// with the new play in place and not the old one.
void GAME_audible(int team, int n) {
  if (!validteam(team) || n < ATLINE_SCRIMMAGEBASE || n > ATLINE_CPUENTRY) return;
  UCTL_sethumansides();
  const AudibleEntry e = GAME_audibleentry(team, n);
  const bool offense = team == offenseteam;
  const int side = sideof(team), bookside = booksideof(team);
  const std::uint16_t play = offense ? e.offenseplay : e.defenseplay;
  const std::uint16_t formation = offense ? e.offenseformation : e.defenseformation;
  if (!kick()) {
    if (offense) {
      // Read before the called formation is replaced: it is the set being left that decides
      // whether the human moves to slot 0.
      const int leaving = formationflags(0, pcallformation[PCALL_OFFENSE]);
      pcallplay[side] = play;
      setcurrentplay(team, bookside, play);
      pcallformation[side] = formation;
      if ((leaving & FORMATION_SNAPBYQB) && (playflags & PF_HUMANOFFENSE)) {
        humantoslot0(team);
        UCTL_stopwind();
      }
    } else {
      pcallplay[side] = play;
      setcurrentplay(team, bookside, play);
      pcallformation[side] = PCALL_NONE;
    }
  } else {
    const bool human = (playflags & (offense ? PF_HUMANOFFENSE : PF_HUMANDEFENSE)) != 0;
    pcallplay[side] = play;
    setcurrentplay(team, bookside, play);
    if (human) {
      pcallformation[side] = formation;
      if (!offense) setcurrentformation(team, formation);
    } else {
      // A computer side on a kick takes the formation named by the play record; a human side uses
      // the one stored in the entry.
      const int f = playformation(bookside, play);
      pcallformation[side] = f < 0 ? PCALL_NONE : static_cast<std::uint16_t>(f);
    }
  }
  GAME_applyaudible(team);
}

void GAME_originalplay(int team) {
  if (!validteam(team)) return;
  const int side = sideof(team), bookside = booksideof(team);
  if (pcallplay[side] == huddleplay[side] && pcallformation[side] == huddleformation[side]) return;
  UCTL_sethumansides();
  if (kick()) return;
  if (team == offenseteam) {
    // An audible to a kicking play stands.
    if (ROSTER_teamhascommand(team, CMD_PLACEKICK) || ROSTER_teamhascommand(team, CMD_KICKOFF) ||
        ROSTER_playhaskind0())
      return;
  }
  pcallplay[side] = huddleplay[side];
  setcurrentplay(team, bookside, huddleplay[side]);
  pcallformation[side] = huddleformation[side];
  GAME_applyaudible(team);
}

int GAME_audiblekeys(int team, std::uint32_t newbuttons) {
  if (!validteam(team)) return 0;
  const int base = kick() ? ATLINE_KICKBASE : ATLINE_SCRIMMAGEBASE;
  bool chosen = true;
  // With several keys new in one step, the first test wins. The huddle key counts as a choice even
  // when GAME_originalplay changes nothing, so the marker still comes down.
  if (newbuttons & AUDIBLEKEYS[0]) GAME_audible(team, base);
  else if (newbuttons & AUDIBLEKEYS[1]) GAME_audible(team, base + 1);
  else if (newbuttons & AUDIBLEKEYS[2]) GAME_audible(team, base + 2);
  else if (newbuttons & HUDDLEKEY) GAME_originalplay(team);
  else chosen = false;
  if (!chosen) return 0;
  removemarker(team);
  return 1;
}

void GAME_applyaudible(int team) {
  if (!validteam(team)) return;
  if (team == offenseteam) {
    playflags |= PF_ATLINE;
    playflags &= 0xFFFD7E36u;
    snapreceiver = 0;
    if (playflags & PF_HUMANOFFENSE) hotaudible = 1;
    readycall = static_cast<std::int16_t>(playclock - 3);
    // The ready call is put 3 below the play clock. On a kick with the clock at 3 or less that
    // gives 0 or lower, so the clock goes to 10 and the call to 7, which keeps the same gap.
    if (kick() && readycall <= 0) {
      readycall = 7;
      FLOW_setplayclock(10, 1);
      FLOW_startplayclock();
    }
  }
  FTXT_clearcardtimer();
  if (!kick()) {
    if (team == offenseteam) GAUD_reaction(11);
    else if (!hotaudible) GAUD_reaction(0);
  }
  controlmapword = 0;
  LINEUP_snapsetup();
  // A team that is not yet at the line is not placed here; the offense and defense steps bring it
  // up later through GAME_teamatline.
  if (teamlinestate[team] == 1) {
    LINEUP_placeteam(team);
    AI_setupteam(team);
    AI_realignfront();
  }
  if (!(playflags & PF_KICKPLAY)) {
    UCTL_hideicons();
    CAM_setfocuscode(0);
  }
}

// Takes the calls as they stand as the ones GAME_originalplay returns to, so it belongs after the
// play call and before the first audible.
void GAME_keephuddleplays() {
  for (int s = 0; s < PCALL_SIDES; s++) {
    huddleplay[s] = pcallplay[s];
    huddleformation[s] = pcallformation[s];
  }
}

void GAME_offenseatline() {
  const int off = offenseteam & 1;
  practiceflags &= static_cast<std::uint8_t>(~4u);
  const int captain = captainslot(0);
  const std::uint32_t held = heldof(captain);
  bool called = false;
  if (teamlinestate[off] == 1 && (playflags & PF_ATLINE)) {
    if (!(playflags & PF_HUMANOFFENSE)) {
      linetimer[off] = static_cast<std::int16_t>(linetimer[off] - frameticks);
      if (linetimer[off] < 0 && !practice()) {
        // The one timer serves two phases: with the marker down it runs to the next audible
        // question, and with the marker up it runs to the marker's removal.
        if (audiblepending[off] != -1) {
          cpuoffenseaudible(off);
        } else {
          removemarker(off);
          nohuddle = 0;
          linetimer[off] = MARKERTICKS;
        }
      }
    } else if (!practice()) {
      called = humanaudible(off, captain, held & ~atlinebuttons[off]);
      // The captain's buttons 4 and 5 are left out of the record, so while held they still come up
      // as new in the next step's comparison.
      atlinebuttons[off] = held & ~(mask(captain, 4) | mask(captain, 5));
    }
  } else {
    atlinebuttons[off] = held;
  }

  // On a kick, the offense's humans use the snap button to change players; the press that snaps
  // the ball is handled in GAME_defenseatline, for slot 4.
  if (kick()) {
    if (teamlinestate[off] == 0) GAME_teamatline(off);
    atlinebuttons[off] = held;
    if (called && captain >= 0) atlinelatch[captain] |= held;
    if (audiblepending[off] == -1) return;
    switchonpress(off);
    return;
  }

  if (teamlinestate[off] == 0 && ballstate == BS_PLACED && GAME_busycount() == 0) GAME_teamatline(off);
  if (teamlinestate[off] != 1) return;
  // The formation names the slot that takes the snap (byte 4: the
  // quarterback, or the holder of a field goal); a field-goal set lets
  // slot 0 snap it instead.
  const int snapslot = (formationflags(0, matchteams[off].formationrow) & FORMATION_SNAPBYQB) ? 0 : GAME_snapslot();
  for (int c = 0; c < CTL_SLOTS; c++) {
    FieldPlayer* p = controlledplayers[c];
    if (!p || p->team != off) continue;
    atlinelatch[c] &= padinput[c];
    if (called) {
      // The press that chose the audible neither snaps nor counts, now or
      // while it is held.
      atlinelatch[c] |= padinput[c];
      padinput[c] = 0;
    }
    const bool onebutton = UCTL_isonebutton(p) != 0;
    const bool snapper = onebutton || p->slot == snapslot;
    const std::uint32_t newly = padinput[c] & ~atlinelatch[c];
    const std::uint32_t m1 = mask(c, 1), m3 = mask(c, 3), m4 = mask(c, 4), m5 = mask(c, 5);
    bool snapasked = false;
    // A netforcedsnap of -2 acts as a press of the snap button. When the ball goes, the function
    // returns at once, so the remaining controllers are not handled in this step.
    if (snapper && (netforcedsnap == -2 || (newly & m1))) {
      snapasked = true;
      if (humansnap(c, m1, false)) return;
    }
    if (!editor() && (newly & m3) && !(playflags & PF_KICKPLAY)) {
      atlinelatch[c] |= m3;
      // Under one-button control, button 3 passes control to the next player and moves the camera
      // focus instead of making a snap-count call; clearing the pad word uses up the rest of this
      // step's input.
      if (onebutton) {
        UCTL_takenextplayer(p, c);
        onebuttonfocus(controlledplayers[c]);
        padinput[c] = 0;
        continue;
      }
      snapcountcall();
      GAUD_reaction(9);
    }
    if (newly & (m4 | m5)) {
      // Latched even when the camera then does not change, so a press that comes too early is used
      // up and must be made again.
      atlinelatch[c] |= newly & (m4 | m5);
      if (editor()) {
        if (CAM_getfocuscode() != 9 && GAME_busycount() == 0) CAM_editorview();
      } else if ((CAM_getfocuscode() == 0 || CAM_getfocuscode() == 15) && FLOW_readyforsnap()) {
        CAM_receiverview((newly & m4) ? 0 : 1);
      }
    }
    if (!snapper && !snapasked && (newly & m1) && !editor()) {
      UCTL_takenextplayer(p, c);
      atlinelatch[c] |= m1;
    }
    if (motionslot >= 0) AI_reacttoreceiver(PLYR_get(off, motionslot), p->slot);
  }
}

void GAME_defenseatline() {
  const int def = defenseteam & 1;
  const int captain = captainslot(1);
  const std::uint32_t held = heldof(captain);
  bool called = false;
  if (teamlinestate[def] == 1 && (playflags & PF_ATLINE) && !(playflags & PF_SAFETYKICK)) {
    if (!(playflags & PF_HUMANDEFENSE)) {
      linetimer[def] = static_cast<std::int16_t>(linetimer[def] - frameticks);
      if (linetimer[def] < 0 && !practice()) {
        const unsigned quality = matchteams[def].info.defencequality;
        if (audiblepending[def] == -1) {
          removemarker(def);
          nohuddle = 0;
          linetimer[def] = static_cast<std::int16_t>(30 + SYS_randrange((255u - quality) / 8) + 20);
        } else {
          bool countered = false;
          // Quality plus 30 per point of skill is weighed against a draw bounded by 320: quality
          // 200 with skill 1 makes 230, enough to beat roughly 72 draws in 100.
          if (hotaudible == 1 && !kick() &&
              static_cast<int>(quality) + 30 * ROSTER_teamskill(def) > static_cast<int>(SYS_randrange(320))) {
            const int play = COACH_askdefense(0);
            if (play >= 0) {
              cpudefenseaudible(def, play, false);
              countered = true;
            }
            // Cleared after the counter, so GAME_applyaudible still finds it set and leaves out
            // the defense's reaction. A lost draw does not reach this line, and the chance stays
            // open for the next time the timer runs out.
            hotaudible = 0;
          }
          if (!countered) {
            const int answer = COACH_askdefense(2);
            if (answer > 0) cpudefenseaudible(def, answer & 0x7FFF, true);
            else linetimer[def] = static_cast<std::int16_t>(20 + SYS_randrange((255u - quality) / 8));
          }
        }
      }
    } else if (!practice()) {
      const std::uint32_t newly = held & ~atlinebuttons[def];
      called = humanaudible(def, captain, newly);
      if (newly & mask(captain, 5)) {
        if (pcallplay[PCALL_DEFENSE] != PCALL_NONE && (pcallplay[PCALL_DEFENSE] & ATLINE_PRESS)) AI_backoffcoverage();
        else AI_bumpcoverage();
      }
      if (newly & mask(captain, 4)) AI_cyclelineshift();
      atlinebuttons[def] = held;
    }
  }

  if (kick()) {
    if (called) {
      SIDE_endcutaway();
      INJ_endscene();
    }
    if (teamlinestate[def] == 0) GAME_teamatline(def);
    for (int c = 0; c < CTL_SLOTS; c++) {
      FieldPlayer* p = controlledplayers[c];
      if (!p || p->team != def) continue;
      atlinelatch[c] &= padinput[c];
      const std::uint32_t m1 = mask(c, 1);
      const std::uint32_t newly = padinput[c] & ~atlinelatch[c];
      // On a kick, slot 4 is the one that starts the play; a human in another slot uses the same
      // button to change players.
      if (p->slot == 4) {
        if (netforcedsnap == -2 || (newly & m1)) {
          // In practice outside the editor, a ready call at exactly 0 lets the ball go without
          // waiting for it to turn negative.
          const bool now = practice() && !editor() && readycall == 0;
          if (humansnap(c, m1, now)) return;
        }
      } else if (newly & m1) {
        UCTL_takenextplayer(p, c);
        atlinelatch[c] |= m1;
      }
    }
    return;
  }

  if (teamlinestate[def] == 0 && (!practice() || ballstate == BS_PLACED)) GAME_teamatline(def);
  const int off = offenseteam & 1;
  if (teamlinestate[off] == 1 && motionslot >= 0 && playai.motion == 1) {
    const FieldPlayer* mover = PLYR_get(off, motionslot);
    if (mover && mover->model && mover->queue[0].id == CMD_INMOTION) {
      const std::int64_t x = mover->model->x;
      bool realigned = false;
      // The side changes only 24 units beyond scrimmagex, so a man moving close to it does not
      // turn the front to and fro: once past -24 he must go beyond +24 to turn it back. The 64-bit
      // values keep the subtraction from overflowing.
      if (frontside == 0 && x < static_cast<std::int64_t>(scrimmagex) - UNITS(24)) {
        frontside = 1;
        realigned = true;
      } else if (frontside == 1 && x > static_cast<std::int64_t>(scrimmagex) + UNITS(24)) {
        frontside = 0;
        realigned = true;
      }
      if (realigned) {
        AI_realignfront();
        if (practice() && practicediagram && practicekind == 0) {
          PBOOK_hidediagram(0);
          PBOOK_showdiagram(0, -1);
        }
      }
    }
  }
  for (int s = 0; s < FIELD_PLAYERS; s++) AI_markbeyondline(PLYR_get(def, s));
  switchonpress(def);
}

void GAME_cpuplaycall() {
  if (practice()) return;
  const int off = offenseteam & 1;
  const bool scrimmage = !kick();
  if (!(playflags & PF_HUMANOFFENSE)) {
    const int play = COACH_askoffense(0);
    // An answer of 254 stands for no huddle: the play and formation already called stay as they
    // are.
    if (play == 254) {
      nohuddle = 1;
      crowdnohuddle = 1;
    } else if (play >= 0) {
      pcallplay[PCALL_OFFENSE] = static_cast<std::uint16_t>(play);
      setcurrentplay(off, 0, play);
      if (ROSTER_playhaskind2()) {
        nohuddle = 1;
        crowdnohuddle = 1;
        frontside = 0;
        const int f = PBOOK_fixedplay(0, 1);
        pcallformation[PCALL_OFFENSE] = static_cast<std::uint16_t>(f);
        setcurrentformation(off, f);
        ROSTER_setplaydata(off, f, 0);
      } else {
        const int f = COACH_askoffense(1);
        pcallformation[PCALL_OFFENSE] = f < 0 ? PCALL_NONE : static_cast<std::uint16_t>(f);
        if (scrimmage && ROSTER_formationplain(0, f)) {
          bool flip = scrimmagex > 0 && SYS_randrange(100) < 75;
          // The two draws add up: with scrimmagex above 0 the play is flipped in 75% of cases plus
          // a quarter of the remaining 25%, about 81%; otherwise in 25%.
          if (!flip) flip = SYS_randrange(100) < 25;
          if (flip) pcallplay[PCALL_OFFENSE] |= ATLINE_FLIP;
        }
      }
    }
  } else {
    const int c = captainslot(0);
    const std::uint32_t held = heldof(c);
    const bool chosenbefore = pcallplay[PCALL_OFFENSE] != PCALL_NONE;
    // A human no-huddle needs an earlier call as well as this condition. Without both, holding
    // either button leaves the old call unchanged and does not set nohuddle.
    const bool hurrying = (playflags & PF_GAMECLOCK) || stoplevel == 2;
    if (netforcedsnap == -2 || (held & mask(c, 1))) {
      if (chosenbefore && hurrying) nohuddle = 1;
    } else if ((held & mask(c, 3)) && gamestyle != STYLE_ARCADE) {
      if (chosenbefore && hurrying) {
        int quick = -1, fallback = -1;
        // Ids run until the first empty record. The first play holding the clock command with
        // argument 2 wins; failing that, the first whose kind bits are not all set.
        for (int id = 0;; id++) {
          const std::span<const std::uint8_t> p = PBOOK_play(0, id);
          if (p.empty()) break;
          if (playholds(p, CMD_CLOCKPLAY, 2)) {
            quick = id;
            break;
          }
          const int word = p.size() >= 4 ? (p[2] | (p[3] << 8)) : 0;
          if (fallback < 0 && (word & PLAYKIND_MASK) != PLAYKIND_MASK) fallback = id;
        }
        const int play = quick >= 0 ? quick : fallback;
        if (play >= 0) {
          pcallplay[PCALL_OFFENSE] = static_cast<std::uint16_t>(play);
          setcurrentplay(off, 0, play);
          const int f = PBOOK_fixedplay(0, 1);
          pcallformation[PCALL_OFFENSE] = static_cast<std::uint16_t>(f);
          nohuddle = 1;
        }
      }
    } else {
      const int play = COACH_askoffense(0);
      pcallplay[PCALL_OFFENSE] = play == 254 || play < 0 ? PCALL_NONE : static_cast<std::uint16_t>(play);
      pcallformation[PCALL_OFFENSE] = PCALL_NONE;
    }
  }
  // Returns before the defense is asked, so in a no-huddle the defense keeps the play and
  // formation it had.
  if (nohuddle) {
    PLYR_resetforplay();
    return;
  }
  if (!(playflags & PF_HUMANDEFENSE)) {
    if (playflags & PF_SAFETYKICK) {
      const std::uint32_t play = PBOOK_findplay(1, PBOOK_fixedplay(1, 0));
      pcallplay[PCALL_DEFENSE] = static_cast<std::uint16_t>(play);
    } else {
      const int play = COACH_askdefense(0);
      pcallplay[PCALL_DEFENSE] = play < 0 ? PCALL_NONE : static_cast<std::uint16_t>(play);
    }
    pcallformation[PCALL_DEFENSE] = PCALL_NONE;
  } else {
    pcallplay[PCALL_DEFENSE] = pcallformation[PCALL_DEFENSE] = PCALL_NONE;
    cpudefensesuggestion = static_cast<std::int16_t>(COACH_askdefense(0));
  }
}

void GAME_cpubumpchoice() {
  if (kick()) return;
  const int def = defenseteam & 1;
  if (!(formationflags(1, matchteams[def].formationrow) & 0x10)) return;
  if (pcallplay[PCALL_DEFENSE] == PCALL_NONE) return;
  bool press;
  const int called = COACH_calledplaykind();
  if (called == 3 || called == 4) {
    press = true;
  } else if (scrimmagey >= UNITS(480)) {
    // From 480 units on, third down or later always presses and earlier downs do so about 40 times
    // in 100; short of that, only third down or later can press, about 20 times in 100.
    press = down >= 3 || SYS_randrange(100) < 40;
  } else {
    press = down >= 3 && SYS_randrange(100) < 20;
  }
  if (press) pcallplay[PCALL_DEFENSE] |= ATLINE_PRESS;
}

void GAME_cputimeouts() {
  if (practice()) return;
  if (period == 5 && matchteams[0].score != matchteams[1].score) return;
  if (kick() || (playflags & PF_LIVE) || clockseconds == 0) return;
  timeoutcountdown = static_cast<std::int16_t>(timeoutcountdown - frameticks);
  if (timeoutcountdown > 0) return;
  // Set again before the coach is asked, so the questions keep their spacing whatever the answer.
  // The returns above come before the subtraction, so the countdown stands still on kicks, in live
  // play and with the clock at 0.
  timeoutcountdown = ATLINE_TIMEOUTCHECK;
  COACH_findhumans();
  const int off = offenseteam & 1, def = defenseteam & 1;
  if (!CTRL_inmatchlist(off) && COACH_askoffense(3) == -2) {
    // An answer of -2 asks for the timeout. Clearing PF_ATLINE then stops the audible handling in
    // both teams' line steps until the flag is set again.
    FLOW_calltimeout(off);
    playflags &= ~PF_ATLINE;
  }
  if (!CTRL_inmatchlist(def) && COACH_askdefense(3) == -2) {
    FLOW_calltimeout(def);
    playflags &= ~PF_ATLINE;
  }
}

int GAME_cpusnapchoice(int playclockvalue, bool quick, bool hurry) {
  const int n = quick || hurry ? 2 : 7;
  // With draws of 0 to 6 a clock of 30 gives 29 down to 23; quick or hurry narrows that to 29 or
  // 28. The result is never below 1, even for a clock of 1 or 0.
  return std::max(1, playclockvalue - (1 + static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(n)))));
}

int GAME_assignmode(int offensescore, int defensescore, int periodnow, int seconds, int playclockvalue) {
  int m = offensescore + 14 <= defensescore ? 1 : 0;
  if (periodnow != 1 && periodnow != 3) {
    if (periodnow == 2 && seconds <= 120) m = 2;
    if (periodnow >= 2 && offensescore <= defensescore && seconds < 300) m = 2;
  }
  if (playclockvalue < 12) m += 1;
  if (playclockvalue < 7) m += 2;
  // Behind 7 to 21 in period 1 gives 1, since 7 + 14 reaches 21, and a play clock of 10 raises it
  // to 2. A play clock below 7 adds 3 in all, so the mode is then 2 whatever the score.
  return std::clamp(m, 0, 2);
}

void GAME_atlinereset() {
  audiblepending[0] = audiblepending[1] = 0;
  hotaudible = 0;
  huddleplay[0] = huddleplay[1] = PCALL_NONE;
  huddleformation[0] = huddleformation[1] = PCALL_NONE;
  atlinebuttons[0] = atlinebuttons[1] = 0;
  std::fill(std::begin(atlinelatch), std::end(atlinelatch), 0u);
  cpudefensesuggestion = -1;
  frontside = 0;
  timeoutcountdown = 0;
}
