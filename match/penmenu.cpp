/*
 * Puts the accept or decline choice of a penalty to the deciding side and hands the answer to
 * PEN_accept or PEN_decline. A queued decision message carries both rulings to
 * FTXT_penaltydecision, which either opens the menu on this machine or, on a host whose decider
 * sits elsewhere, sends the decision out and opens penaltywait. FTXT_penaltymenu_update then runs
 * each frame, counting down the wait and the menu. The outcome texts take down and spot from the
 * message but points, flags, clock and scores from the shared rulings and match state, so those
 * must still describe the same play when the menu opens.
 */
#include "match/penmenu.h"

#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/input/padwords.h"
#include "core/seams/fieldtext_seam.h"
#include "league/seasongame.h"
#include "league/matchteam.h"
#include "league/statstore.h"
#include "match/banners.h"
#include "match/fieldtext.h"
#include "match/ftxtmsg.h"
#include "match/playbyplay.h"
#include "render/2d/presenthelp.h"
#include "net/netgame.h"
#include "net/packetseq.h"
#include "sim/coach.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/penalty.h"
#include "sim/vocab.h"
#include "ui/pointer.h"

PenaltyMenu penaltymenu;
PenaltyWait penaltywait;

namespace {

constexpr int kMenuPointerMode = 9;
constexpr int kMenuLayout = 200;
constexpr int kBarLayout = 208;
// Spots are measured from midfield, so at 16 units a yard each goal line lies 50 yards, or 800
// units, away.
constexpr int kGoal = 800;  // whole units

bool pointerpushed = false;

// The captain word of the side that decides, and whether that side is on
// offense.
bool decideronoffense(int team) { return team == static_cast<int>(offenseteam); }
std::uint16_t decidercaptain(int team) { return coachcaptains[decideronoffense(team) ? 0 : 1]; }
// Either of the top two bits marks a person and the low six give the slot: 0x43 is a person on
// slot 3, 0x03 is the computer. Slots can therefore reach 63, which is why pad reads test for slot
// < 16 first.
bool human(std::uint16_t captain) { return (captain & 0xC0) != 0; }
int controllerslot(std::uint16_t captain) { return captain & 0x3F; }

// Another machine's person decides: bit 7 of the captain word, or in a
// network match a controller slot that belongs to a machine other than
// this one.
NetPlayer* remotedecider(std::uint16_t captain) {
  if (!human(captain) || !NETG_localplayer()) return nullptr;
  NetPlayer* p = NETG_playerbycontroller(controllerslot(captain));
  if (p && !(p->flags & NETP_LOCAL)) return p;
  return nullptr;
}

std::string teamname(int team) {
  // The length is bounded by the array, so a name that fills it without a terminator is still read
  // correctly.
  const auto& n = matchteams[team & 1].info.shortname;
  return std::string(n.data(), strnlen(n.data(), n.size()));
}

int realcoach(bool offense) { return offense ? COACH_askoffense(4) : COACH_askdefense(4); }
PenaltyCoach coachroutine = realcoach;

int askcoach(int team) { return coachroutine(decideronoffense(team)); }

// Down and distance of a ruling: "2ND AND 7 ON RAMBLERS 35".
std::string downanddistance(int dn, int spot, const PlayRuling& r) {
  std::string out = FTXT_ordinal(dn) + " AND ";
  // A new series needs ten yards, 160 units; otherwise the line to gain is fixed point and loses
  // its fraction here. From spot 240 with the line at 352, the 112 units between are 7 yards. A
  // first down at spot 640 gives 800, which reaches the goal line and prints "GL".
  const int line = ((r.flags & RF_FIRSTDOWN) || dn == 1) ? spot + 160 : (linetogain >> 16);
  if (line >= kGoal) out += "GL";
  else {
    const int yards = STAT_yards(spot, line);
    out += yards == 0 ? "IN" : std::to_string(yards < 0 ? -yards : yards);
  }
  out += " ON ";
  // A negative spot is on the offense's own half. Midfield belongs to neither side, so spot 0
  // prints no team name.
  if (spot != 0) out += teamname(spot < 0 ? offenseteam : offenseteam ^ 1) + " ";
  // Yard numbers count from the nearer goal line: spot 240 or -240 leaves 560 units, the 35.
  const int fromgoal = kGoal - (spot < 0 ? -spot : spot);
  out += std::to_string(STAT_yards(0, fromgoal < 0 ? 0 : fromgoal));
  return out;
}

bool notimeleft() { return clockseconds == 0; }

void runanswer(std::uint16_t choice) {
  // The mask strips PENM_CHOSEN, so 0x81 declines and 0x80 accepts. Answers with and without that
  // bit both work.
  if (choice & 0x7F) PEN_decline();
  else PEN_accept();
}

void sendtohost(const std::vector<std::uint8_t>& m) {
  NetPlayer* me = NETG_localplayer();
  NetPlayer* hostplayer = nullptr;
  for (int i = 0; i < NETG_countplayers(); i++) {
    NetPlayer* p = NETG_getplayer(i);
    if (p && p != me && (p->flags & NETP_HOST)) hostplayer = p;
  }
  if (hostplayer) NETG_sendto(hostplayer, m.data(), static_cast<int>(m.size()));
  else errorf("FTXT_penaltymenu - NO HOST FOR THE ANSWER\n");
}

}  // namespace

void FTXT_setpenaltycoach(PenaltyCoach coach) { coachroutine = coach ? coach : realcoach; }

void FTXT_resetpenaltymenu() {
  if (pointerpushed) PTR_popmode(kMenuPointerMode);
  pointerpushed = false;
  penaltymenu = PenaltyMenu{};
  penaltywait = PenaltyWait{};
}

std::int32_t FTXT_packruling(int dn, int spot) {
  // The spot is masked because the sign bits of a negative one would overwrite the down: down 2 at
  // spot -240 packs to 0x0002FF10. Unpacking restores the sign of both halves, so a down of -1
  // survives too.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(dn) << 16 | (static_cast<std::uint32_t>(spot) & 0xFFFFu));
}
int FTXT_rulingdown(std::int32_t packed) { return packed >> 16; }
int FTXT_rulingspot(std::int32_t packed) { return static_cast<std::int16_t>(packed & 0xFFFF); }

void FTXT_penaltyline(int kind, int result) {
  const PenaltyRecord& r = PEN_current();
  FieldTextMessage m;
  m.routine = FieldRoutine::PenaltyLine;
  m.a = kind;
  m.b = r.team * 256 + r.slot;
  m.c = result;
  m.done = 175;
  FTXT_queuemessage(m);
}

void FTXT_decision(int team) {
  (void)team;  // the menu works the deciding side out of the current penalty
  FieldTextMessage m;
  m.routine = FieldRoutine::PenaltyDecision;
  m.a = PEN_current().kind;
  // The enforced ruling travels in b and the declined one in c; FTXT_penaltydecision unpacks them
  // in that order.
  m.b = FTXT_packruling(enforcedruling.nextdown, enforcedruling.spoty >> 16);
  m.c = FTXT_packruling(ruling.nextdown, ruling.spoty >> 16);
  FTXT_queuemessage(m);
}

std::string FTXT_periodendtext() {
  if (period == 2) return "END OF HALF";
  // This test must come before the score test, since here a tied period 5 ends the game instead of
  // leading to more overtime.
  if (period == 5 && SEAS_seasongame() && SEAS_gameweek() <= 16) return "END OF GAME";
  if (period == 4 || period == 5)
    return matchteams[0].score == matchteams[1].score ? "OVERTIME" : "END OF GAME";
  return {};
}

std::string FTXT_acceptoutcome(int dn, int spot) {
  // The order of the tests sets which result wins. Note that dn is the down that would follow,
  // while the global down is that of the play just run.
  const PlayRuling& e = enforcedruling;
  std::string out;
  if (e.points == -2) out = "SAFETY";
  else if (e.flags & RF_TURNOVER) out = "TURNOVER ON DOWNS";
  else if (dn == 0) out = "RETRY EXTRA POINT";
  else if (e.flags & RF_CHANGENOW) out = down <= 0 ? "REVERSE TURNOVER" : "REPEAT " + FTXT_ordinal(down) + " DOWN";
  else out = downanddistance(dn, spot, e);
  const int offender = PEN_current().team;
  // On a kick return the two sides swap roles, so the comparison is inverted.
  const bool offenseoffended = (offender == static_cast<int>(offenseteam)) != (kickreturn != 0);
  // With the clock at zero and the foul on the side that had the ball, the period's end replaces
  // whatever text was chosen above, even a safety.
  if (notimeleft() && offenseoffended) {
    const std::string end = FTXT_periodendtext();
    if (!end.empty()) out = end;
  }
  return out;
}

std::string FTXT_declineoutcome(int dn, int spot) {
  const PlayRuling& d = ruling;
  // Points come first, so a score made as time ran out is shown instead of the end of the period.
  switch (d.points) {
    case 1: return "EP GOOD";
    case 2: return "2 PT GOOD";
    case 3: return "FIELD GOAL";
    case 6: return "TOUCHDOWN";
    case -2: return "SAFETY";
    default: break;
  }
  if (notimeleft()) {
    const std::string end = FTXT_periodendtext();
    if (!end.empty()) return end;
  }
  if (d.flags & RF_TURNOVER) return "TURNOVER ON DOWNS";
  if (dn == -1 || down == 0) return "EP NO GOOD";
  return downanddistance(dn, spot, d);
}

void FTXT_penaltydecision(FieldTextMessage& m) {
  const int team = PEN_current().team ^ 1;
  const std::uint16_t captain = decidercaptain(team);
  if (NETG_ishost(1)) {
    if (NetPlayer* p = remotedecider(captain)) {
      const std::vector<std::uint8_t> bytes = FTXT_eventbytes(11, m.a, m.b, m.c, {});
      NETG_sendto(p, bytes.data(), static_cast<int>(bytes.size()));
      penaltywait = PenaltyWait{true, controllerslot(captain), p->id, 0};
      FieldTextMessage hold;
      hold.routine = FieldRoutine::Pause;
      FTXT_queuemessage(hold);
      m.done = 1;
      return;
    }
  }
  // Result, banner and message are cleared before the menu builds its own boxes, with closing
  // suppressed just for these calls.
  FTXT_suppressclosing(true);
  FTXT_closeresult();
  FTXT_closeeventbanner();
  if (ftxtslots.message >= 0) FTXT_closemessage();
  FTXT_suppressclosing(false);
  FTXT_penaltymenu(m.a, FTXT_rulingdown(m.b), FTXT_rulingspot(m.b), FTXT_rulingdown(m.c), FTXT_rulingspot(m.c));
  FTXT_setcurrent(1);
}

void FTXT_penaltymenu(int kind, int ed, int es, int dd, int ds) {
  if (penaltymenu.open) return;
  const PenaltyRecord& r = PEN_current();
  PenaltyMenu& pm = penaltymenu;
  // Starting from a fresh record leaves choice at 0, which agrees with the highlight on ACCEPT:
  // confirming without moving accepts.
  pm = PenaltyMenu{};
  pm.open = true;
  pm.kind = kind;
  pm.team = (r.team ^ 1) & 1;
  pm.controller = decidercaptain(pm.team);
  PTR_pushmode(0, kMenuPointerMode);
  pointerpushed = true;
  FieldPlayer* p = PLYR_get(r.team, r.slot);
  const bool offense = (r.team == offenseteam) != (kickreturn != 0);
  pm.name = PEN_name(kind);
  pm.offender = "#" + std::to_string(FTXT_playerjersey(p)) + " " + (offense ? "OFFENSE" : "DEFENSE");
  pm.accepttext = FTXT_acceptoutcome(ed, es);
  pm.declinetext = FTXT_declineoutcome(dd, ds);
  const int box = FTXT_textbox(kMenuLayout, pm.team,
                               {pm.name, pm.offender, "ACCEPT", pm.accepttext, "DECLINE", pm.declinetext}, 0);
  ftxtslots.menu1 = static_cast<std::int16_t>(box);
  const int bar = FTXT_textbox(kBarLayout, pm.team, {}, 0);
  ftxtslots.menu2 = static_cast<std::int16_t>(bar);
  pm.highlight = pm.barposition = PENM_ACCEPTPOS;
  if (NETG_ishost(0) || NETG_localplayer()) {
    if (human(pm.controller)) {
      const int slot = controllerslot(pm.controller);
      if (slot < 16) {
        controlledplayers[slot] = nullptr;
        // Buttons already down at opening are recorded, so one that stays held is not taken as a
        // new press.
        pm.lastbuttons = padinput[slot];
      }
    }
  }
  pm.countdown = PENM_STARTTICKS;
}

void FTXT_closepenaltymenu() {
  if (!penaltymenu.open) return;
  if (pointerpushed) PTR_popmode(kMenuPointerMode);
  pointerpushed = false;
  if (ftxtslots.menu1 >= 0) FTXT_cleartext(ftxtslots.menu1);
  if (ftxtslots.menu2 >= 0) FTXT_cleartext(ftxtslots.menu2);
  ftxtslots.menu1 = ftxtslots.menu2 = -1;
  penaltymenu.open = false;
  FTXT_setcurrent(0);
  if (NETG_ishost(1)) FTXT_sendclose(5, 0);
}

void FTXT_penaltymenu_update() {
  if (penaltywait.open) {
    penaltywait.ticks += frameticks;
    NetPlayer* p = NETG_playerbycontroller(penaltywait.controller);
    // The id is compared as well as the slot, because another player may have taken over that
    // controller.
    const bool left = !p || p->id != penaltywait.playerid;
    if (left || penaltywait.ticks > packetlayer_timeout.load()) {
      errorf("FTXT_penaltymenu - %s: THE COACH DECIDES\n", left ? "THE DECIDING PLAYER LEFT" : "NO ANSWER CAME");
      penaltywait.open = false;
      runanswer(askcoach(PEN_current().team ^ 1) == PENM_DECLINEANSWER ? 1 : 0);
      FTXT_setcurrent(0);
    }
  }
  PenaltyMenu& pm = penaltymenu;
  if (!pm.open) return;
  if (!(pm.choice & PENM_CHOSEN)) {
    pm.countdown -= static_cast<int>(frameticks);
    if (pm.countdown < 0) {
      bool confirm = false;
      if (human(pm.controller)) {
        // Holding the count at 0 makes the next tick negative again, so a person's pad is read
        // every frame with no time limit. A computer's count runs on below -120 instead, a little
        // over 150 ticks after opening.
        pm.countdown = 0;
        const int slot = controllerslot(pm.controller);
        const std::uint32_t now = slot < 16 ? padinput[slot] : 0;
        const std::uint32_t presses = now & ~pm.lastbuttons;
        pm.lastbuttons = now;
        const int before = pm.highlight;
        if (presses & PAD_UP) {
          pm.choice = 0;
          pm.highlight = PENM_ACCEPTPOS;
        }
        // Tested after up, so down wins when both are pressed in one frame.
        if (presses & PAD_DOWN) {
          pm.choice = 1;
          pm.highlight = PENM_DECLINEPOS;
        }
        if (pm.highlight != before) GFX_movesound();
        if (slot < 16 && (presses & UCTL_button(slot, 1))) {
          GFX_selectsound();
          confirm = true;
        }
      } else if (pm.countdown < -PENM_COMPUTERTICKS) {
        // Any answer but PENM_DECLINEANSWER leaves choice at 0 and accepts.
        if (askcoach(pm.team) == PENM_DECLINEANSWER) {
          pm.choice = 1;
          pm.highlight = PENM_DECLINEPOS;
        }
        confirm = true;
      }
      if (confirm) {
        pm.countdown = PENM_CLOSETICKS;
        pm.choice |= PENM_CHOSEN;
        // A client reports its choice at once, yet still runs the answer on its own machine when
        // the menu closes.
        if (NETG_localplayer() && !NETG_ishost(1)) sendtohost(FTXT_eventbytes(12, pm.choice, 0, 0, {}));
      }
    }
  } else {
    pm.countdown -= static_cast<int>(frameticks);
    if (pm.countdown < 0) {
      // The choice is copied and the menu closed first, so the penalty code is entered with no
      // menu open; FTXT_penaltymenu does nothing while one is.
      const std::uint16_t choice = pm.choice;
      FTXT_closepenaltymenu();
      runanswer(choice);
      return;
    }
  }
  if (pm.highlight != pm.barposition) pm.barposition = pm.highlight;
}

int FTXT_penaltyanswer(const NetConnection* from, int choice) {
  if (!NETG_ishost(1)) {
    errorf("FTXT_penaltyanswer - DROPPED: ONLY THE HOST TAKES AN ANSWER\n");
    return 0;
  }
  if (!penaltywait.open) {
    errorf("FTXT_penaltyanswer - DROPPED: NO DECISION IS OPEN\n");
    return 0;
  }
  NetPlayer* p = NETG_playerbyconn(from);
  if (!p || p->id != penaltywait.playerid) {
    errorf("FTXT_penaltyanswer - DROPPED: NOT FROM THE DECIDING PLAYER\n");
    return 0;
  }
  // Cleared before the answer runs, so a repeated answer finds no open decision and is dropped.
  penaltywait.open = false;
  runanswer(static_cast<std::uint16_t>(choice));
  FTXT_setcurrent(0);
  return 1;
}
