#include "core/gamemode.h"
#include "match/fieldside.h"
#include "match/stadium.h"
#include "match/betweenplays.h"

#include <algorithm>
#include <utility>

#include "audio/aud.h"
#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/random.h"
#include "core/seams/atline_seam.h"
#include "core/seams/flow_seam.h"
#include "match/replay.h"
#include "core/seams/humancontrol_seam.h"
#include "core/gamemain.h"
#include "core/seams/matchpresent_seam.h"
#include "core/seams/officials_seam.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "match/cue.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "match/atline.h"
#include "match/banners.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/fieldtext.h"
#include "match/gsprite.h"
#include "match/playbyplay.h"
#include "match/playbook.h"
#include "match/playselect.h"
#include "match/snap.h"
#include "render/objects.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "match/closeup.h"
#include "sim/coach.h"
#include "sim/collision.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/lineup.h"
#include "sim/officials.h"
#include "sim/overlay.h"
#include "sim/penalty.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/routes.h"
#include "ui/pointer.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "match/gaud.h"
#include "match/practiceframe.h"
#include "net/netgame.h"

std::int16_t linetimer[2] = {0, 0};
std::int16_t cpusnaptime = 0;
std::int16_t readycall = 0;
std::int16_t snapcalltimer = 0;
std::int16_t snapcallcount = 0;
std::int16_t snapcallbase = 0;
std::int16_t snapcalldelay = 0;
std::uint16_t periodbannerdelay = 0;
std::int16_t nohuddle = 0;
std::int32_t postgamephase = -1;
std::uint8_t keepsides = 0;
std::uint8_t mirrorfield = 0;
std::uint8_t practicehold = 0;
std::uint8_t kickchoice = 0;
std::uint32_t possessionstart = 0;
std::int16_t fieldmessagetimer = 0;
std::uint8_t kickoffsides = 0;

namespace {

bool kick() { return down == -1; }
bool practice() { return FE_gamemode == 11; }
int offense() { return offenseteam & 1; }
int defense() { return defenseteam & 1; }

// Camera modes in which the flow leaves the camera's focus alone.
bool ownfocus() {
  const int m = CAM_getfocuscode();
  return m == 4 || m == 7 || m == 8;
}

// Every player's control released and the controlled-player entries
// cleared.
void releaseall() {
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < FIELD_PLAYERS; slot++)
      if (FieldPlayer* p = PLYR_get(team, slot)) PLYR_releasecontrol(p);
  for (FieldPlayer*& p : controlledplayers) p = nullptr;
}

// The assignment mode late in a half: 2 in quarter 2 with two minutes or
// less left, and from quarter 2 on when the offense does not lead with
// under five minutes left; else `m`.
int latemode(int m) {
  if (period == 1 || period == 3) return m;
  if (period == 2 && clockseconds <= 120) m = 2;
  if (period >= 2 && matchteams[offense()].score <= matchteams[defense()].score && clockseconds < 300) m = 2;
  return m;
}

// The team's current play: its record of the book side (null without
// one), whose scripts the snap hands to the players.
void setplay(int team, int bookside, std::uint16_t play) {
  const std::span<const std::uint8_t> p = PBOOK_play(bookside, play & 0x1FFF);
  matchteams[team].playrecord = p.empty() ? nullptr : p.data();
  AI_setplaydata(team, p);
}

// On a kick-off the kicking team is on offense (GAME_kickoffsides) but
// lines up in a set of book side 1, the receivers in one of book side 0;
// the team formation of the playbook follows `offenseteam`, so the
// formation data the line-up reads is taken from the kick's own sides.
void kickformations() {
  if (!kick()) return;
  for (const auto& [team, bookside] : {std::pair{offense(), 1}, std::pair{defense(), 0}}) {
    const std::span<std::uint8_t> f = PBOOK_formation(bookside, matchteams[team].formationrow);
    matchteams[team].formationdata = f.size() >= 72 ? f.data() + 28 : nullptr;
  }
}

}  // namespace

void GAME_resetbetweenplays() {
  linetimer[0] = linetimer[1] = 0;
  cpusnaptime = 0;
  readycall = 0;
  snapcalltimer = snapcallcount = snapcallbase = snapcalldelay = 0;
  periodbannerdelay = 0;
  nohuddle = 0;
  postgamephase = -1;
  keepsides = mirrorfield = 0;
  audiblepending[0] = audiblepending[1] = 0;
  hotaudible = 0;
  practicehold = 0;
  kickchoice = 0;
  possessionstart = 0;
  fieldmessagetimer = 0;
  kickoffsides = 0;
  GAME_resetsnap();
}

bool GAME_pcallidle() { return pcallstate == 0; }

// A whistle between plays (a penalty, the two-minute warning, the end of a
// period, a timeout) stops the walk to the line that the closed play call
// had set going: the teams stay in their dead-ball pause until it is over.
void GAME_clearperiodbanner() { periodbannerdelay = 0; }

int GAME_refereebusy() {
  const FieldPlayer* r = extraplayers[1];
  if (!r) return 0;
  return (r->animid == 10 || r->animid == 519) ? 0 : 1;
}

// ---- The dead-ball pause --------------------------------------------------------------------

void GAME_startfieldmessage() {
  if (FTXT_getcurrent() != 0 || !FTXT_queuepending()) return;
  const int done = FTXT_runnextmessage();
  fieldmessagetimer = static_cast<std::int16_t>(std::clamp(done, 0, 0x7FFF));
}

void GAME_deadball() {
  if (playover == 0 || !GAME_pcallidle()) return;
  playover = static_cast<std::int16_t>(playover - static_cast<int>(frameticks));
  if (playover > 0) {
    if (fieldmessagetimer > 0) {
      fieldmessagetimer = static_cast<std::int16_t>(fieldmessagetimer - static_cast<int>(frameticks));
      if (fieldmessagetimer <= 0) fieldmessagetimer = 15;  // the message stays until the pause ends
    }
    return;
  }
  if (PEN_pending() == 1 && PEN_flagshown() != 1) {
    // The flag is not up yet: the ball is called dead once more so that
    // the penalty is handled before anyone lines up.
    playover = 0;
    FLOW_balldead(40, 210);
    return;
  }
  if (FTXT_getcurrent() == 0 && !FTXT_queuepending()) {
    if (playclockstate == 1 || FLOW_readyforsnap()) FLOW_startplayclock();
    GAME_lineup();
    if (!kick()) INJ_endscene();
    return;
  }
  // A message is up or waits: it runs first, and the line-up is tried
  // again next frame.
  GAME_startfieldmessage();
  playover = 1;
  fieldmessagetimer = static_cast<std::int16_t>(fieldmessagetimer - static_cast<int>(frameticks));
  if (fieldmessagetimer <= 15) {
    FTXT_closeresult();
    FTXT_closeclockbanner();
    FTXT_closeeventbanner();
    FTXT_closemessage();
  }
  if (fieldmessagetimer <= 0) FTXT_setcurrent(0);
}

// ---- The line-up --------------------------------------------------------------------------------

namespace {
void huddle();
}  // namespace

void GAME_lineup() {
  UCTL_applycontrollerchange();
  if (UCTL_countcontrollers() > 1 && cameraoption == 5) {
    cameraoption = 0;
    CAM_setpreset(&matchcamera, 0);
  }
  GAUD_startsweep();
  playflags &= ~(PF_POSSCHANGED | PF_QUICKSNAP | PF_ATLINE | PF_HURRYUP | (1u << 21));
  nohuddle = 0;
  FTXT_closeresult();
  FTXT_closemessage();
  PLYR_resetforplay();
  AI_clearbeyondline();
  if (playflags & PF_ICONS) UCTL_hideicons();
  periodbannerdelay = 4;
  playover = 0;

  const bool goeson = (playflags & PF_GAMEGOESON) || clockseconds > 0 || down == 0;
  if (GAME_pcallidle() && goeson) {
    COACH_findhumans();
    GAME_cpuplaycall();
    // A practice restart brings its own choices: no play call.
    if (!nohuddle && !GAME_practicerestartpending()) {
      if (practice()) GAME_practicecaller();
      if (!GAME_practicerestartpending()) pcallstate = 1;
      if (!practice() && down >= 1 && down <= 4 && downdistanceoption && linetogain != 800 * (1 << 16)) {
        const auto los = static_cast<std::int16_t>(scrimmagey >> 16);
        const auto gain = static_cast<std::int16_t>(linetogain >> 16);
        CUE_dispatch(0, down - 1, VEC_yardsbetween(los, gain), VEC_yardstogoal(los));
      }
    } else if (GAME_practicerestartpending()) {
      GAME_practicechoose();
    }
  }

  if (nohuddle) {
    GAME_practiceformations(false);
    LINEUP_placeteam(0);
    LINEUP_placeteam(1);
    UCTL_stopwind();
    periodbannerdelay = 4;
    releaseall();
    GAME_teamatline(offense());
    GAME_teamatline(defense());
    AI_setassignmode(2);
    CAM_setfocuscode(0);
  } else {
    huddle();
  }
  // A practice restart goes on from the line, so the camera takes its
  // at-the-line shot rather than the huddle's; in the play editor the
  // players hurry to their spots (the quickest pace).
  if (GAME_practicerestartpending()) CAM_setfocuscode(0);
  if (practice() && practicemode == 1) AI_setassignmode(2);
}

namespace {

// The huddle: each team gathers in its line-up set for the next play and
// the players wait there for the play call.
void huddle() {
  if (!kick()) {
    matchteams[offense()].formationrow = static_cast<std::uint16_t>(PBOOK_fixedplay(0, 1));
    ROSTER_fieldlineup(offense());
    AI_setassignmode(1);
    if (latemode(1) == 2) AI_setassignmode(2);
  } else {
    AI_setassignmode(1);
    GAME_kickoffsides();
    // The kicking team (on offense) lines up in its kick-off set, the
    // receivers in their return; for the free kick after a safety the
    // kickers (on defense) take the punt set-up and the receivers theirs.
    const bool safety = (playflags & PF_SAFETYKICK) != 0;
    matchteams[offense()].formationrow = static_cast<std::uint16_t>(safety ? PBOOK_fixedplay(0, 0) : PBOOK_fixedplay(1, 2));
    matchteams[defense()].formationrow = static_cast<std::uint16_t>(safety ? PBOOK_fixedplay(1, 0) : PBOOK_fixedplay(0, 2));
    ROSTER_setplaydata(offense(), matchteams[offense()].formationrow, 0);
    ROSTER_setplaydata(defense(), matchteams[defense()].formationrow, 0);
    kickformations();
  }
  GAME_practiceformations(true);
  teamlinestate[0] = teamlinestate[1] = 2;
  LINEUP_placeteam(offense());
  if (!defensehidden) LINEUP_placeteam(defense());
  UCTL_stopwind();
  UCTL_hideplayermarkers();
  AI_setupteam(offense());
  if (!defensehidden) AI_setupteam(defense());
  releaseall();
  if (FE_gamemode == 4 && SYS_randrange(5) == 0) {
    static constexpr int presets[8] = {0, 1, 2, 4, 3, 6, 7, 0};
    CAM_setpreset(&matchcamera, presets[SYS_randrange(8) & 7]);
  }
  CAM_setfocuscode(1);
}

}  // namespace

// ---- To the line ---------------------------------------------------------------------------------

void GAME_toline() {
  GAUD_crowdbed(offense());
  if (practice()) audiblepending[0] = audiblepending[1] = 0;
  playflags |= PF_ATLINE;
  linetimer[offense()] = 40;
  linetimer[defense()] = 80;
  snapreceiver = 0;
  hotaudible = 0;
  frontside = 0;
  playflags &= 0xF41D7E36u;
  endzoneflag = -1;
  snapcallbase = static_cast<std::int16_t>(std::min(snapcallbase + 2, 10));
  readycall = static_cast<std::int16_t>(playclock - 3);
  snapcallcount = 0;
  snapcalldelay = -1;
  cpusnaptime = 0;
  if (kick() && readycall <= 0) {
    readycall = 7;
    FLOW_setplayclock(10, 1);
    FLOW_startplayclock();
  }
  UCTL_sethumansides();
  COACH_findhumans();
  const bool humandefense = (coachcaptains[defense()] & 0xC0) != 0;
  if (!nohuddle && !kick() && !practice() && !humandefense) {
    const int chosen = COACH_askdefense(0);
    if (chosen >= 0) {
      pcallplay[PCALL_DEFENSE] = static_cast<std::uint16_t>(chosen);
      const auto rec = PBOOK_play(1, chosen);
      if (rec.size() >= 2) {
        const int form = (rec[0] | rec[1] << 8) & 0x1FFF;
        pcallformation[PCALL_DEFENSE] = static_cast<std::uint16_t>(form);
        matchteams[defense()].formationrow = static_cast<std::uint16_t>(form);
      }
    }
    GAME_cpubumpchoice();
  }
  if (pcallplay[PCALL_OFFENSE] == PCALL_NONE) pcallplay[PCALL_OFFENSE] = 0;
  if (pcallplay[PCALL_DEFENSE] == PCALL_NONE && cpudefensesuggestion >= 0)
    pcallplay[PCALL_DEFENSE] = static_cast<std::uint16_t>(cpudefensesuggestion);
  if (kick() && !(playflags & PF_KEEPFORMATIONS))
    for (int bookside = 0; bookside < 2; bookside++) {
      const int side = bookside == 0 ? PCALL_OFFENSE : PCALL_DEFENSE;
      const auto rec = PBOOK_play(bookside, pcallplay[side] & 0x1FFF);
      if (rec.size() >= 2) pcallformation[side] = static_cast<std::uint16_t>((rec[0] | rec[1] << 8) & 0x1FFF);
    }
  // The plays as called in the huddle, which a side at the line can go
  // back to after an audible.
  GAME_keephuddleplays();
  if (nohuddle == 0) {
    if (teamlinestate[defense()] != 1) teamlinestate[defense()] = 0;
    teamlinestate[offense()] = 0;
  } else {
    hotaudible = 1;
  }
  // The current plays. The chosen words keep the play calling's sides: on
  // a kick the offense word is the receivers' return (book side 0) and the
  // defense word the kicking team's kick (book side 1), and by now the
  // kicking team is on offense (GAME_kickoffsides).
  if (kick()) {
    setplay(defense(), 0, pcallplay[PCALL_OFFENSE]);
    setplay(offense(), 1, pcallplay[PCALL_DEFENSE]);
  } else {
    setplay(offense(), 0, pcallplay[PCALL_OFFENSE]);
    setplay(defense(), 1, pcallplay[PCALL_DEFENSE]);
  }
  controlmapword = 0;
  playover = 0;
  LINEUP_snapsetup();
  kickformations();
  if (nohuddle == 0) {
    ROSTER_fieldlineup(offense());
    ROSTER_fieldlineup(defense());
  }
  UCTL_resetoverlay();
  PLYR_resetcarriertrack();
  GSPR_drawgame();
  if (kick()) {
    const int n = pcallformation[PCALL_DEFENSE] == PBOOK_fixedplay(1, 2) ? 15 : 16;
    FieldPlayer* first = PLYR_get(defense(), 0);
    CUE_dispatch(2, n, first ? PLYR_ref(first) : 0);
  }
}

int GAME_atlinemode() {
  return GAME_assignmode(matchteams[offense()].score, matchteams[defense()].score, period, clockseconds, playclock);
}

void GAME_teamatline(int team) {
  team &= 1;
  FTXT_droppicture();  // the banner picture of the last play goes
  if (team == offense()) {
    if (!kick()) {
      static const CollisionBox box{};
      for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
        FieldPlayer* p = PLYR_get(team, slot);
        const int pos = p ? (p->position & 0x3F) : 0;
        if (p && p->model && pos >= 5 && pos <= 9) COLL_setbox(p->model, box);
      }
    }
    securityticks = 0;
    cpusnaptime = 0;
    if (!ownfocus()) CAM_setfocuscode(15);
    possessionstart = gameclock;
    AI_setassignmode(GAME_atlinemode());
  }
  teamlinestate[team] = 1;
  audiblepending[team] = 0;
  const bool hidden = team == defense() ? defensehidden != 0 : offensehidden != 0;
  if (!(practice() && hidden)) {
    LINEUP_placeteam(team);
    AI_setupteam(team);
  }
  UCTL_assigncontrol(team);
  UCTL_showplayermarkers();
  if (team == defense() && (pcallplay[PCALL_DEFENSE] & ATLINE_PRESS) && pcallplay[PCALL_DEFENSE] != PCALL_NONE)
    AI_bumpcoverage();
}

// ---- The pre-snap phase --------------------------------------------------------------------------

void GAME_minutewarnings() {
  if (period != 2 && period != 4) return;
  auto cue = [](int minutes) { CUE_dispatch(2, 24, minutes, period); };
  const int q = quarterlength;
  const int s = clockseconds;
  if (minutewarning == -1) {
    if (q == 600) {
      minutewarning = 10;
    } else if (s >= 600 && s <= 615) {
      minutewarning = 10;
      cue(10);
    }
    if (q < 600) minutewarning = 5;
    return;
  }
  // From the mark last spoken the next one follows at once when the
  // quarter is shorter than the last mark (so it is never spoken); else it
  // is spoken in the 15 seconds after it comes up on the clock.
  struct Step { int at, next, seconds; };
  static constexpr Step steps[] = {{10, 5, 300}, {5, 3, 180}, {3, 2, 120}, {2, 1, 60}};
  for (const Step& st : steps) {
    if (minutewarning != st.at) continue;
    if (st.at != 10 && q < st.at * 60) {
      minutewarning = st.next;
    } else if (s >= st.seconds && s <= st.seconds + 15) {
      minutewarning = st.next;
      cue(st.next);
    }
    return;
  }
}

// Every defender stands on his own side of the line of scrimmage (the
// defense's side is +y). The beyond-the-line mark stays once set, also
// when a defender steps back toward the line; but a marked defender who is
// still walking can be on the offense's side (a walk back to the line that
// curves round his spot and crosses it), and the mark alone would let the
// ball be snapped with him there, offside. In practice with the defense taken off
// the field nobody counts.
bool GAME_defenseonitsside() {
  if (practice() && defensehidden) return true;
  for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
    const FieldPlayer* p = PLYR_get(defenseteam, slot);
    if (p && p->model && p->model->y <= scrimmagey) return false;
  }
  return true;
}

int GAME_readytosnap() {
  if (ballstate != BS_PLACED) return 0;
  if (pendingobject || whistle != 0 || practicehold != 0 || playover != 0) return 0;
  if (kick()) {
    if (!(practice() && defensehidden))
      for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
        FieldPlayer* p = PLYR_get(offense(), slot);
        if (!p) continue;
        const int c = AI_running(p);
        if (c != 0 && c != CMD_ALIGN && !PLYR_animisrest(p)) return 0;
      }
    if (GAME_refereebusy()) return 0;
  } else if (!AI_allbeyondline() || !GAME_defenseonitsside()) {
    return 0;
  }
  if (CAM_getfocuscode() == 9) return 0;
  const int busy = GAME_busycount();
  return busy == 0 || (busy <= 1 && motionslot != -1) ? 1 : 0;
}

void GAME_flow() {
  GAME_minutewarnings();
  COACH_findhumans();
  GAME_offenseatline();
  if (playflags & PF_LIVE) return;
  GAME_defenseatline();
  if (teamlinestate[offense()] == 1 && (playflags & PF_ATLINE)) {
    const bool humanoffense = (playflags & PF_HUMANOFFENSE) != 0;
    if (playclock <= cpusnaptime) {
      if (!kick()) {
        if (humanoffense)
          cpusnaptime = -1;
        else if (GAME_readytosnap())
          GAME_snap();
        else
          cpusnaptime = static_cast<std::int16_t>(std::max(playclock - 1, 0));
      } else {
        if (playflags & PF_HUMANDEFENSE)
          cpusnaptime = -1;
        else if (GAME_readytosnap())
          GAME_snap();
        else
          cpusnaptime = playclock;
      }
    } else if (readycall >= playclock) {
      readycall = static_cast<std::int16_t>(kick() && playclock == 0 ? 0 : playclock - 1);
      if (GAME_readytosnap()) {
        if (cpusnaptime == 0) {
          const bool hurry = (playflags & (PF_GAMECLOCK | PF_HURRYUP)) == (PF_GAMECLOCK | PF_HURRYUP);
          cpusnaptime = static_cast<std::int16_t>(GAME_cpusnapchoice(playclock, (playflags & PF_QUICKSNAP) != 0, hurry));
        }
        if (!kick()) {
          if (GAME_busycount() <= 1) {
            snapcalltimer = 60;
            readycall = -1;
            if (!ownfocus()) CAM_setfocuscode(0);
            GAUD_reaction(8);
          }
        } else if (GAME_busycount() == 0 && GAME_refereebusy() == 0) {
          readycall = -1;
          AUD_playeffect(27, 330 + 10 * AUD_geteffectslevel(), 16);
          FieldPlayer* first = PLYR_get(offense(), 0);
          if (first && first->animid != 31) PLYR_playanim(first, 31, nullptr);
          SIDE_endcutaway();
          INJ_endscene();
          if (playflags & PF_HUMANDEFENSE) UCTL_windforkick();
        }
      } else if (practice() && readycall == 0) {
        readycall = 23;
      }
    }
    snapcalldelay = static_cast<std::int16_t>(snapcalldelay - 1);
    if (readycall < 0) {
      snapcalltimer = static_cast<std::int16_t>(snapcalltimer - 1);
      if (snapcalltimer < 0) {
        snapcalltimer = static_cast<std::int16_t>(60 + SYS_randrange(40));
        if (!(playflags & PF_KICKPLAY)) {
          snapcallbase = static_cast<std::int16_t>(std::max(snapcallbase - 1, 0));
          snapcallcount++;
          if (snapcallcount <= 2) snapcalldelay = snapcallbase;
          FieldPlayer* first = PLYR_get(offense(), 0);
          if (first && first->controller == 0 && SYS_randrange(10) < 5 && first->model &&
              !(first->model->flags & 2))
            PLYR_playanim(first, 36, nullptr);
        }
      } else if (!kick() && !humanoffense && snapcalltimer != 0 && snapcalltimer % 32 == 0) {
        GAUD_reaction(9);
      }
    }
  }
}

// ---- Kick-offs ---------------------------------------------------------------------------------

void GAME_kickoffsides() {
  if (!kickoffsides) return;
  kickoffsides = 0;
  // The free kick after a safety is played from the punt set-up: the
  // kicking team stays on defense and kicks toward -y from its own 20
  // (+480 seen from the receivers' side). Turning the field here had the
  // kickers kick the ball back into their own end zone, keep it after the
  // touchback and the receivers walk through them to the line, where one
  // could be left too close to it for the snap ever to come.
  if (!(playflags & PF_SAFETYKICK)) {
    FLOW_changepossession();  // turns the field: the ball on the kickers' own 30
    playflags &= ~(PF_POSSCHANGED | PF_POSSCHANGED2);
  }
  // The official sets the ball down at the spot marker, and the snap waits
  // for the ball on the line: before a kick-off the marker is the kick's
  // spot. (A ruling leaves it there after a score; the opening kick-off and
  // those of the second half and overtime had it wherever the last play,
  // or the match's start, left it, and the kick was never taken.)
  markerx = scrimmagex;
  markery = scrimmagey;
  // A ball already set down before the turn is off the kick's spot when
  // it was set down anywhere but there: the play clock waits for the ball
  // on the spot, so an official carries it there, as at a period change.
  if (ballstate == BS_PLACED && !ballholder && ballobject &&
      (ballobject->x != scrimmagex || ballobject->y != scrimmagey))
    FLOW_sendofficial();
}

void GAME_possessionspots() {
  ROSTER_setplaydata(offenseteam, PBOOK_fixedplay(0, 1), 0);
  ROSTER_setplaydata(defenseteam, PBOOK_fixedplay(1, 1), 0);
}

void GAME_nextplay() {
  kickoffsides = 1;
  if (STAT_drive().plays > 0) {
    STAT_enddrive();
    FLOW_queuetext(FieldRoutine::Pause, 1);
  }
  down = -1;
  ROSTER_loadoffense(offense());
  ROSTER_loaddefense(defense());
  for (int side = 0; side < 2; side++) {
    const int form = PBOOK_fixedplay(side, 2);
    const int team = side == 0 ? offense() : defense();
    pcallformation[side == 0 ? PCALL_OFFENSE : PCALL_DEFENSE] = static_cast<std::uint16_t>(form);
    matchteams[team].formationrow = static_cast<std::uint16_t>(form);
    PBOOK_findplay(side, form);
    ROSTER_setplaydata(team, form, 0);
  }
  // The ball on the 30-yard line of the side the set-up names (the
  // ruling moves it to the 20 for the free kick after a safety).
  scrimmagex = 0;
  scrimmagey = -320 * (1 << 16);
  cpusnaptime = 25;
  UCTL_sethumansides();
  if (playover == 0) playover = 1;
  teamlinestate[0] = teamlinestate[1] = 2;
}

namespace {

// The official sent to the ball above sets it down at the spot marker: it
// becomes the kick's spot now. Left as the last play (or the match's
// start) had it, the ball could be set down before the line-up turned the
// field; the turn then moved it off the kick's spot, the play clock never
// ran again and overtime's kick-off never came.
void kickoffmarker() {
  markerx = scrimmagex;
  markery = scrimmagey;
}

}  // namespace

void GAME_kickoffsetup() {
  // Overtime's kick-off comes after a second toss: the match's pointer
  // mode is still pushed from the first, and the match's end pops it once.
  if (period != 5) PTR_pushmode(0, 6);
  // The play editor records nothing to replay.
  if (!(practice() && practicemode == 1)) RPLY_alloc();
  FTXT_allocpicture();
  CTRL_setedgemask(0x90000);
  for (int k = 0; k < 8; k++)
    if (FieldPlayer* o = extraplayers[k]) {
      AiCommand c{};
      c.id = static_cast<std::uint8_t>(k < 4 ? 61 : 67);
      AI_setcommand(o, &c);
    }
  FLOW_sendofficial();
  COLL_sortlist();
  UCTL_showplayermarkers();
  playover = 0;
  if (!keepsides) ROSTER_switchsides();
  if (mirrorfield == 1) CAM_mirrorfield();
  STAT_drivestart();
  if (practice() && GAME_practicekickoff()) {
    // Kick-off practice: the kick is set up as in a game, and the play
    // call opens at once (no cut-away shots in practice).
    GAME_nextplay();
    scrimmagey = -scrimmagey;
    kickoffmarker();
    pcallstate = 1;
  } else if (practice()) {
    // Scrimmage practice lines the teams up on the practice spot; the
    // play editor starts with the restart pending, so its own choices
    // come in instead of a play call.
    if (practicemode == 1) practiceflags |= PRF_RESTARTPENDING;
    GAME_lineup();
  } else {
    GAME_nextplay();
    scrimmagey = -scrimmagey;
    kickoffmarker();
    SIDE_endcutaway();
    INJ_endscene();
    SIDE_startcutaway(SCENE_objects().stadium, 4);
  }
  CAM_setbasefocus(ballobject);
  CAM_setpreset(&matchcamera, practice() ? practicecamera : cameraoption);
  FLOW_setplayclock(40, 1);
  FLOW_startplayclock();
  FTXT_setcurrent(0);
  ROSTER_loadoffense(offense());
  ROSTER_loaddefense(defense());
  // The peers learn that this machine's match is under way (overtime's
  // intro clears the two flags again).
  if (NETG_connectedplayer())
    if (NetPlayer* me = NETG_localplayer()) NETG_setflags(me, 0x102000u, 1);
  playflags &= ~PF_NOINTERRUPT;
}
