/*
 * Replays the log of one finished play and turns it into player and team statistics, captions, the
 * play summary and drive results. STAT_tallyplay feeds the events in order to a Walk, which
 * remembers who holds the ball, what kind of action is running and where it began. Counts such as
 * attempts are credited as their event comes up. Yardage waits until the action ends, in a fumble,
 * kneel or sack, or in close() with the final spot. Player credits go through the pending queue,
 * team credits straight to the team counters. The functions after the walk turn field players into
 * roster codes and choose the lineman charged with a sack.
 */
#include "league/stattally.h"

#include <algorithm>
#include <cstdlib>

#include "audio/aud.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "match/playbyplay.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "sim/fieldplayer.h"
#include "sim/playlog.h"
#include "sim/vocab.h"

namespace {

// What the ball carrier is doing, which decides the statistics his yards go to. The values are
// only tested for equality here. M_DEAD means the yardage is settled, so close() credits nothing
// more.
enum Mode : int {
  M_NONE = 0, M_HANDED = 1, M_PASS = 5, M_RUSH = 10, M_COMPLETE = 14, M_FUMBLEREC = 28, M_PUNT = 36,
  M_KORET = 41, M_PUNTRET = 44, M_KICK = 47, M_INTRET = 55, M_KICKREC = 57, M_DEAD = 0x7FFF,
};
// Spots run 16 units to the yard from midfield, so the goal line is 50 yards out and the posts 60.
constexpr int kGoal = 800;
constexpr int kPosts = 960;

// A player reference is team * 256 + field slot, so 259 is slot 3 of team 1. Negative means
// nobody.
bool valid(int ref) { return ref >= 0 && (ref >> 8) <= 1 && (ref & 255) < FIELD_PLAYERS; }
int teamof(int ref) { return ref >> 8; }
int slotof(int ref) { return ref & 255; }

struct Walk {
  int holder = -1, passer = -1, tackler = -1, punter = -1, kicker = -1;
  int fumbler = -1;           // who lost the ball in the latest fumble
  bool ownrecovery = false;   // and fell on it again
  int mode = M_NONE;
  // Yardage is measured from actionspot, which moves to the new spot when a return starts or the
  // ball is fumbled. The scrimmage spot stays for judging sacks.
  int actionspot = 0, scrimmage = 0, catchspot = 0, kickspot = 0;
  // The latest change in the play: 0 none, 1 a fumble, 2 an interception, 3 a kickoff taken by the
  // kicking side. It tells later events and close() how the ball got loose or changed hands.
  int counter = 0;
  bool punt = false;

  // A reference to nobody is dropped silently, so events can credit the passer, punter or holder
  // without first checking that there is one.
  void queue(int ref, int id, int value) {
    if (valid(ref)) STAT_queueplayerstat(teamof(ref), slotof(ref), id, value);
  }
  void maximum(int ref, int id, int value) {
    if (valid(ref)) STAT_queuemaximum(teamof(ref), slotof(ref), id, value);
  }
  void team(int ref, int id, int value) {
    if (valid(ref)) STAT_addgameteam(teamof(ref), id, value);
  }
  static FieldPlayer* player(int ref) { return valid(ref) ? PLYR_get(teamof(ref), slotof(ref)) : nullptr; }
  void caption(int kind, int value = STAT_NOVALUE, int a = -1, int b = -1) {
    if (value == STAT_NOVALUE) value = kind == 19 ? (valid(a) ? teamof(a) : offenseteam) : RETURN_DOWNED;
    FTXT_postplayevent(kind, value, player(a), player(b));
  }
  // Replaces the whole summary, so the last call in a play wins. Yards are clamped to fit a signed
  // byte.
  void summary(int kind, int yards, int a, int b) {
    playsummary = PlaySummary{static_cast<std::uint8_t>(kind), static_cast<std::int8_t>(std::clamp(yards, -128, 127)),
                              static_cast<std::uint8_t>(STAT_refcode(a)), static_cast<std::uint8_t>(STAT_refcode(b))};
  }

  void rush(int ref, int yards) {
    queue(ref, 9, 1);
    queue(ref, 10, yards);
    maximum(ref, 49, yards);
    // Counter 0 takes rushing, passing and sack yards; counter 10 takes those and kick and punt
    // returns as well. A 6-yard rush and a 20-yard kick return leave 6 and 26, and their
    // difference is the return yardage.
    for (int id : {2, 0, 10}) team(ref, id, yards);
    summary(PSK_RUSH, yards, ref, -1);
  }
  // Adds only the yards and the catch. The attempt was counted at the throw and the completion at
  // the catch event, so counting them here would double them.
  void completion(int from, int to, int yards) {
    queue(from, 5, yards);
    maximum(from, 48, yards);
    queue(to, 13, 1);
    queue(to, 14, yards);
    maximum(to, 50, yards);
    for (int id : {1, 0, 10}) team(to, id, yards);
    summary(PSK_PASS, yards, from, to);
  }
  void puntdistance(int yards) {
    queue(punter, 36, yards);
    maximum(punter, 53, yards);
  }
  void inside20(int spot) {
    // -480 is 20 yards from the goal line at -800. A punt at -640 counts, one at exactly -480 or
    // on the goal line does not.
    if (spot < -480 && spot >= -799) queue(punter, 37, 1);
  }
  void touchback(int spot) {
    if (spot < -kGoal && endzoneflag >= 0) queue(punter, 39, 1);
  }
  void kickreturn(int ref, int yards) {
    queue(ref, 40, 1);
    queue(ref, 41, yards);
    maximum(ref, 52, yards);
    team(ref, 10, yards);
  }
  void puntreturn(int ref, int yards) {
    queue(ref, 43, 1);
    queue(ref, 44, yards);
    maximum(ref, 51, yards);
    team(ref, 10, yards);
  }
  void intreturn(int ref, int yards) {
    queue(ref, 23, 1);
    queue(ref, 24, yards);
    maximum(ref, 26, yards);
  }
  // The current action credited up to `spot` (a fumble).
  void closeat(int spot) {
    const int yards = STAT_yards(actionspot, spot);
    // Modes without a case, such as a snap taker who never handed off, get no yardage from a
    // fumble.
    switch (mode) {
      case M_RUSH: rush(holder, yards); break;
      case M_COMPLETE: completion(passer, holder, yards); break;
      case M_KORET: kickreturn(holder, yards); break;
      case M_PUNTRET: puntreturn(holder, yards); break;
      case M_INTRET: intreturn(holder, yards); break;
      default: break;
    }
  }
  // Ends a kick or punt return that stopped behind its own goal line. Setting M_DEAD keeps close()
  // from crediting a return. A spot of exactly -800 does not qualify.
  bool returnintouchback(int spot) {
    if ((mode != M_PUNTRET && mode != M_KORET) || spot >= -kGoal || endzoneflag < 0) return false;
    caption(mode == M_PUNTRET ? 13 : 14);
    mode = M_DEAD;
    return true;
  }
  // Whether the play's pending credits already hold statistic `id` for
  // the player (the contact's credits come before the tally's).
  static bool credited(int ref, int id) {
    if (!valid(ref)) return false;
    const MatchTeam& m = matchteams[teamof(ref)];
    for (int i = 0; i < std::min<int>(m.pendingcount, STAT_PENDINGMAX); i++) {
      const GameStatEntry& e = m.pending[static_cast<std::size_t>(i)];
      if (e.fieldslot == slotof(ref) && e.statistic == id) return true;
    }
    return false;
  }
  bool isquarterback(int ref) {
    if (!valid(ref)) return false;
    const int slot = matchteams[teamof(ref)].seat[static_cast<std::size_t>(slotof(ref))];
    // The roster slot is checked before it indexes the records, because a seat can hold a value
    // beyond the roster.
    return slot < ROSTER_SLOTS && REC_code(matchteams[teamof(ref)].records[static_cast<std::size_t>(slot)]) == 0;
  }

  void event(const PlayLogEvent& e) {
    const int p = e.player;
    const int y = e.y;
    switch (e.kind) {
      case EVK_SNAP:
        actionspot = scrimmage = y;
        holder = -1;
        mode = M_NONE;
        break;
      case EVK_SNAPTAKEN:
        holder = p;
        mode = M_HANDED;
        break;
      case EVK_PASS:
        queue(p, 3, 1);
        passer = holder = p;
        mode = M_PASS;
        break;
      case EVK_CAUGHT:
        queue(passer, 4, 1);
        holder = p;
        mode = M_COMPLETE;
        catchspot = y;
        break;
      case EVK_HANDOFF:
        holder = p;
        // Only a handoff by the snap taker starts a rush. In other modes just the holder changes,
        // and the yards are credited in the running mode to whoever has the ball last.
        if (mode == M_HANDED) mode = M_RUSH;
        break;
      case EVK_PUNTKICKED:
        punter = p;
        queue(p, 35, 1);
        if (down != -1) summary(PSK_PUNT, 0, p, -1);
        mode = M_PUNT;
        punt = true;
        break;
      case EVK_PUNTFIELDED: {
        // The distance must be taken before actionspot moves to the catch, where the return
        // starts. From 320 to -400 is 720 units, a 45-yard punt; abs drops the direction.
        const int d = std::abs(STAT_yards(actionspot, y));
        puntdistance(d);
        inside20(y);
        caption(13, d, valid(punter) ? punter : kicker, p);  // a free kick's kicker
        holder = p;
        mode = M_PUNTRET;
        actionspot = y;
        break;
      }
      case EVK_PUNTDEAD:
      case EVK_FAIRCATCH:
        // After an interception only the caption is posted and the mode stays, so close() still
        // credits the return. A recovered fumble is skipped altogether, since the dead ball is
        // then no longer the punt's.
        if (counter == 2 && mode == M_INTRET) {
          caption(4);
        } else if (!(mode == M_FUMBLEREC && counter == 1)) {
          // With nobody on the ball, the punt's distance is credited here. With a player it is
          // not, and M_DEAD rules out a return.
          if (p < 0) {
            const int d = std::abs(STAT_yards(actionspot, y));
            if (valid(punter)) puntdistance(d);
            caption(13, d, punter);
            caption(13);
            inside20(y);
            touchback(y);
            mode = M_NONE;
          } else {
            caption(13);
            touchback(y);
            mode = M_DEAD;
          }
        }
        break;
      case EVK_KICKOFFDEAD:
        caption(14, p < 0 ? std::abs(STAT_yards(actionspot, y)) : STAT_NOVALUE);
        mode = M_DEAD;
        break;
      case EVK_KICKOFFKICKED:
        holder = kicker = p;
        actionspot = y;
        mode = M_NONE;
        break;
      case EVK_KICKOFFFIELDED: {
        const int kickingside = valid(kicker) ? teamof(kicker) : valid(punter) ? teamof(punter) : offenseteam;
        const int d = std::abs(STAT_yards(actionspot, y));
        // A punt can also arrive through this event, and then the punter needs his distance here.
        if (mode == M_PUNT) {
          puntdistance(d);
          inside20(y);
        }
        holder = p;
        // The kicking side got its own kick. M_KICKREC earns no return yards, but a touchdown
        // still gets a drive result.
        if (valid(p) && teamof(p) == kickingside) {
          caption(y <= scrimmage - 320 ? 21 : 20);
          mode = M_KICKREC;
          counter = 3;
        } else {
          caption(14, d, kicker, p);
          mode = M_KORET;
          actionspot = y;
        }
        break;
      }
      case EVK_PLACEKICK:
        // Down 0 is the extra point, which has its own statistics; on other downs the kick is a
        // field goal.
        queue(p, down != 0 ? 29 : 32, 1);
        holder = kicker = p;
        kickspot = y;
        mode = M_KICK;
        break;
      case EVK_KICKGOOD:
        if (down != 0) {
          // Measured to the posts: a kick from 400 is (960 - 400) / 16 = 35 yards.
          const int d = STAT_yards(kickspot, kPosts);
          queue(kicker, 30, 1);
          maximum(kicker, 47, d);
          caption(7, d, kicker);
          STAT_driveresult(STAT_refcode(kicker), 255, DRK_FIELDGOAL, d);
          summary(PSK_FIELDGOAL, d, kicker, -1);
          // Must follow summary(), which would overwrite it. Here code2 holds 1 for good and 0 for
          // missed instead of a player code.
          playsummary.code2 = 1;
        } else {
          queue(kicker, 33, 1);
          caption(5, STAT_NOVALUE, kicker);
        }
        break;
      case EVK_KICKNOGOOD:
        if (down != 0) {
          const int d = STAT_yards(kickspot, kPosts);
          caption(8, d, kicker);
          summary(PSK_FIELDGOAL, d, kicker, -1);
          playsummary.code2 = 0;
        } else {
          caption(6, STAT_NOVALUE, kicker);
        }
        break;
      case EVK_KICKBLOCKED:
        if (down != 0) {
          queue(kicker, 31, 1);
          AUD_musicjump(offenseteam == 1 ? 1 : 5);
        } else {
          queue(kicker, 34, 1);
          caption(19, STAT_NOVALUE, kicker);
        }
        // Without a holder, a later recovery takes the branch that works out the losing side from
        // statflags.
        holder = -1;
        mode = M_NONE;
        break;
      case EVK_FUMBLE:
        // Comes first, while mode and holder still describe the action being cut short. A rush
        // from 0 fumbled at 80 is credited with 5 yards. The holder is then kept, so that the
        // recovery knows who lost the ball.
        closeat(y);
        queue(holder, 12, 1);
        fumbler = holder;
        actionspot = y;
        summary(PSK_FUMBLE, 0, -1, -1);
        mode = M_DEAD;
        counter = 1;
        break;
      case EVK_RECOVERED: {
        int loser = holder;
        if (valid(holder)) {
          // A turnover is charged only when the other team recovers.
          if (valid(p) && teamof(p) != teamof(holder)) team(holder, 3, 1);
        } else {
          if (statflags & 1) STAT_addgameteam(defenseteam, 3, 1);
          // No one held the ball, so the losing side's field slot 0 stands in for the caption.
          loser = ((statflags & 1) ? defenseteam : offenseteam) * 256;
        }
        caption(18, STAT_NOVALUE, loser, p);
        queue(p, 28, 1);
        ownrecovery = valid(p) && p == fumbler;
        holder = p;
        mode = M_FUMBLEREC;
        break;
      }
      case EVK_INTERCEPTED:
        queue(passer, 7, 1);
        team(passer, 3, 1);
        holder = p;
        caption(4, STAT_NOVALUE, p, passer);
        actionspot = y;
        summary(PSK_INTERCEPTION, 0, -1, -1);
        mode = M_INTRET;
        counter = 2;
        break;
      case EVK_INCOMPLETE:
        caption(9, STAT_NOVALUE, passer, p);
        summary(PSK_PASS, 0, passer, -1);
        break;
      case EVK_OUTOFBOUNDS:
        if (mode == M_PASS && p < 0) {
          caption(9, STAT_NOVALUE, passer);
          summary(PSK_PASS, 0, passer, -1);
        } else if (mode == M_PUNT && p < 0) {
          const int d = std::abs(STAT_yards(actionspot, y));
          puntdistance(d);
          caption(13, d, punter);
          caption(13, 32766);
          inside20(y);
          touchback(y);
        } else if ((mode == M_DEAD || mode == M_FUMBLEREC) && counter == 1 && p < 0) {
          caption(18);
        } else {
          returnintouchback(y);
        }
        break;
      case EVK_TACKLE:
        if (p < 0) {
          if (e.sub == 3) caption(10);
          break;
        }
        // A runner who fell on his own fumble is down by the hit that
        // knocked it loose: its tackler has his tackle from the contact.
        if (!(ownrecovery && holder == fumbler && credited(p, 27))) queue(p, 19, 1);
        tackler = p;
        // A sack needs a called pass play, the ball neither thrown nor handed off, a holder whose
        // record code is 0, and a spot behind scrimmage. From scrimmage 0 to -112 the team's
        // passing and total yards lose 7.
        if (down != -1 && mode == M_HANDED && (playflags & PF_PASSPLAY) && y < scrimmage && isquarterback(holder)) {
          const int yards = STAT_yards(scrimmage, y);
          queue(p, 20, 1);
          queue(holder, 8, 1);
          caption(3, STAT_NOVALUE, p, holder);  // the sentence names the sacker first
          for (int id : {1, 0, 10}) team(holder, id, yards);
          caption(1, y - scrimmage, holder, p);
          summary(PSK_PASS, yards, holder, p);
          STAT_chargelineman(p, e.x);
          // Without this, close() would see a snap taker on a pass play and credit the same loss
          // again as a rush.
          mode = M_DEAD;
        } else {
          returnintouchback(y);
        }
        break;
      case EVK_DEFLECTED:
        if (mode == M_PASS) {
          queue(p, 46, 1);
          caption(10, STAT_NOVALUE, p, passer);
        } else if (mode == M_PUNT) {
          queue(punter, 38, 1);
          // The punt flag stays set, so close() can still report a touchdown from this loose ball
          // as a blocked punt.
          holder = -1;
          mode = M_NONE;
        }
        break;
      case EVK_ENDSCHANGED:
        // Spots are relative to the side with the ball, which advances toward +800. When the
        // direction turns, the stored starting spots must turn too, or the yardage would mix two
        // directions.
        actionspot = -actionspot;
        scrimmage = -scrimmage;
        break;
      case EVK_KNEEL:
        caption(17, STAT_NOVALUE, holder);
        // Credited at once, because close() gives no rush to a snap taker on a play that is not a
        // pass play.
        rush(holder, STAT_yards(actionspot, y));
        break;
      default:
        break;
    }
  }

  void close(int spot) {
    const int result = STAT_yards(actionspot, spot);
    const int units = spot - actionspot;  // the result sentence's yardage
    const bool td = spot >= kGoal;
    // A snap taker who keeps the ball on a pass play and was not sacked counts as a rusher.
    if (mode == M_RUSH || (mode == M_HANDED && (playflags & PF_PASSPLAY))) {
      rush(holder, result);
      if (td) {
        queue(holder, 11, 1);
        STAT_driveresult(STAT_refcode(holder), 255, counter == 1 ? DRK_FUMBLETD : counter == 2 ? DRK_INTTD : DRK_RUSHTD, result);
      }
      caption(1, units, holder, tackler);
    } else if (mode == M_COMPLETE) {
      completion(passer, holder, result);
      // The catch spot is capped at the goal line, so depth in the end zone is not air yardage.
      // From 0, a catch at 160 and an end at 320 give 20 yards, 10 of them after the catch.
      const int air = STAT_yards(actionspot, std::min(catchspot, kGoal));
      queue(holder, 16, result - air);
      caption(2, units, passer, holder);
      if (td) {
        queue(holder, 15, 1);
        queue(passer, 6, 1);
        STAT_driveresult(STAT_refcode(holder), STAT_refcode(passer), DRK_PASSTD, result);
      }
    } else if (mode == M_FUMBLEREC) {
      // Counter 0 means the ball came loose without a fumble, as after a blocked kick.
      if (counter == 0) caption(punt ? 22 : 23);
      if (td)
        STAT_driveresult(STAT_refcode(holder), 255,
                         counter ? DRK_FUMBLETD : punt ? DRK_BLOCKEDPUNTTD : DRK_LOOSEBALLTD, result);
    } else if (mode == M_KORET) {
      kickreturn(holder, result);
      caption(14, units, -1, holder);  // the returner: the merge keeps the kicker
      if (td) {
        queue(holder, 42, 1);
        STAT_driveresult(STAT_refcode(holder), 255, DRK_KICKRETTD, result);
      }
    } else if (mode == M_PUNTRET) {
      puntreturn(holder, result);
      caption(13, units, -1, holder);
      if (td) {
        queue(holder, 45, 1);
        STAT_driveresult(STAT_refcode(holder), 255, DRK_PUNTRETTD, result);
      }
    } else if (mode == M_INTRET) {
      intreturn(holder, result);
      if (td) {
        queue(holder, 25, 1);
        STAT_driveresult(STAT_refcode(holder), 255, DRK_INTTD, result);
      }
      caption(1, units, holder, tackler);
    } else if (mode == M_KICKREC) {
      if (td) STAT_driveresult(STAT_refcode(holder), 255, DRK_KICKRECTD, result);
    } else if (mode == M_HANDED && valid(holder)) {
      // The snap's taker kept the ball on a run play and was brought down
      // with it (no credit): the field still tells the play.
      caption(1, units, holder, tackler);
    }
  }
};

}  // namespace

// Packs roster slot and team into one byte, with bit 7 set for team 1: slot 12 of team 1 gives
// 140. 255 means no player or an unfilled seat.
int STAT_refcode(int ref) {
  if (!valid(ref)) return 255;
  const int slot = matchteams[teamof(ref)].seat[static_cast<std::size_t>(slotof(ref))];
  if (slot >= ROSTER_SLOTS) return 255;
  return slot | (teamof(ref) ? 0x80 : 0);
}

int STAT_fieldplayerslot(const FieldPlayer* player) {
  if (!player || player->team > 1) return 255;
  return STAT_refcode(player->team * 256 + player->slot);
}

void STAT_queueplayerstat(FieldPlayer* player, int statistic) {
  if (player && player->team <= 1) STAT_queueplayerstat(player->team, player->slot, statistic, 1);
}

// Returns the field slot of the first player lined up at the position, or 255 when there is none.
int STAT_linemanat(int team, int position) {
  for (int s = 0; s < FIELD_PLAYERS; s++) {
    const FieldPlayer* p = PLYR_get(team, s);
    if (p && p->formpos == position) return s;
  }
  return 255;
}

void STAT_chargelineman(int tackler, int ballx) {
  if (!valid(tackler)) return;
  const FieldPlayer* t = PLYR_get(teamof(tackler), slotof(tackler));
  if (!t) return;
  // Whoever is engaged with the tackler takes the blame first. Only when there is nobody is a
  // lineman picked by where the tackler stands.
  const FieldPlayer* blocker = t->blockedby ? t->blockedby : t->blocking;
  if (blocker && blocker->team <= 1) {
    STAT_queueplayerstat(blocker->team, blocker->slot, 18, 1);
    return;
  }
  const int offence = teamof(tackler) ^ 1;
  // The model position is 16.16 fixed point, reduced to whole units. Without a model the offset is
  // 0, which picks the middle position.
  const int tx = t->model ? (t->model->x >> 16) : ballx;
  const int d = tx - ballx;  // across the field, whole units; left is negative
  int position;
  // The offset picks position 5 to 9 from left to right. A tackler at 140 with the ball at 100 is
  // 40 to the right, giving position 8; beyond 64 it would be 9.
  if (std::abs(d) <= 16)
    position = 7;
  else if (d < 0)
    position = d >= -64 ? 6 : 5;
  else
    position = d <= 64 ? 8 : 9;
  const int slot = STAT_linemanat(offence, position);
  if (slot != 255) STAT_queueplayerstat(offence, slot, 18, 1);
}

void STAT_tallyplay(int last, int finalspot) {
  // The host sends the unclamped index and the final spot before tallying its own copy.
  if (NETG_ishost(1)) EVT_netsend(last, finalspot);
  Walk w;
  // Keeps the walk within the logged events. An empty log or a negative index gives a negative
  // count, and then nothing is credited, not even by close().
  const int count = std::min<int>(last, EVT_count() - 1);
  for (int i = 0; i <= count; i++) {
    const PlayLogEvent* e = EVT_get(i);
    // A closing event ends the walk early, but close() still settles the action that was running.
    if (!e || e->kind == EVK_CLOSED) break;
    w.event(*e);
  }
  if (count >= 0) w.close(finalspot);
}

