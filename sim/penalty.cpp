/*
 * Turns contact and timing fouls into at most one pending flag, works out the ruling that flag
 * would bring, and applies or drops it. The check routines feed PEN_throwflag, which rolls against
 * the kind's level and fills penalty.record. PEN_announce then has PEN_rule build enforcedruling
 * beside the untouched play ruling, and either accepts at once or asks the other team. PEN_accept
 * and PEN_decline both end in finish, which applies whatever ruling holds by then. Clients get
 * both rulings and the record in a single message. Distances along the field run 16 units to the
 * yard, with the goal lines at plus and minus 800.
 */
#include "core/gamemode.h"
#include "sim/penalty.h"
#include "sim/flow.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/flow_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "league/bytes.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/officials.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"
#include "league/statdrive.h"
#include "league/stattally.h"
#include "league/statstore.h"
#include "sim/carrier.h"
#include "sim/coverage.h"
#include "sim/getopen.h"
#include "sim/presentation.h"

// Yards, enforcement, flags, chance, name, cue, official, default level,
// signal animation.
const PenaltyKind PEN_kinds[PEN_KINDS] = {
    {15, 6, 2, 50, "ROUGHING THE PASSER", 2, 0, 3, 42},
    {15, 6, 2, 100, "ROUGHING THE KICKER", 1, 0, 3, 43},
    {15, 2, 0, 70, "PERSONAL FOUL", 3, 1, 3, 42},
    {5, 3, 0, 50, "5 YARD FACE MASKING", 4, 1, 3, 36},
    {0, 4, 2, 80, "PASS INTERFERENCE", 5, 1, 3, 41},
    {10, 2, 2, 30, "PASS INTERFERENCE", 6, 1, 3, 41},
    {10, 2, 2, 40, "HOLDING", 7, 1, 3, 38},
    {5, 2, 3, 100, "FALSE START", 8, 2, 3, 37},
    {15, 2, 2, 60, "CLIPPING", 9, 0, 3, 34},
    {10, 5, 0, 100, "INTENTIONAL GROUNDING", 10, 0, 3, 39},
    {5, 2, 3, 100, "DELAY OF GAME", 11, 1, 7, 35},
    {5, 2, 2, 100, "OFFSIDES", 12, 3, 7, 40},
    {5, 2, 3, 100, "ENCROACHMENT", 13, 3, 7, 40},
    {15, 4, 0, 50, "15 YARD FACE MASKING", 4, 1, 3, 36},
    {15, 0, 0, 70, "PERSONAL FOUL", 0, 1, 3, 42},
    {5, 2, 2, 100, "RUNNING INTO THE KICKER", 16, 0, 3, 43},
    {15, 0, 4, 100, "FAIR CATCH INTERFERENCE", 18, 1, 3, 42},
    {15, 4, 4, 100, "PUNT RETURN INTERFERENCE", 18, 1, 3, 42},
    {0, 7, 0, 100, "ILLEGAL PROCEDURE", 24, 1, 7, 37},
};

// Holds one foul at a time: while pending is set, PEN_throwflag refuses another, so the first flag
// of a play stands.
PenaltyState penalty;
// Kept apart from ruling so that declining needs no undo of the play's result; PEN_accept copies
// it over.
PlayRuling enforcedruling;

namespace {

// Indexed by penalty kind. Level 0 switches a kind off altogether, and that is the state after
// PEN_resetall until PEN_setlevel is called.
std::int8_t levels[PEN_KINDS] = {};

constexpr std::int32_t kGoal = UNITS(800);
// One unit short of the goal line. Yardage is halved against this mark, so a penalty walks the
// ball towards the goal without putting it on the line.
constexpr std::int32_t kMark = UNITS(799);

bool valid(int kind) { return kind >= 0 && kind < PEN_KINDS; }
bool host() { return NETG_ishost(0) != 0; }  // a local game or the host

// Limits a foul spot to the field of play. A foul behind the own goal line comes out to -480 on a
// kick return, which is (800 - 480) / 16 = 20 yards from that goal, and otherwise to the goal line
// itself.
std::int32_t placement(std::int32_t foul, bool kicked) {
  if (foul < -kGoal) return kicked ? -UNITS(480) : -kGoal;
  return std::min(foul, kGoal);
}

// Besides the ruling this moves the global linetogain, ten yards on (160 units) but never past the
// goal. PEN_enforce compares against linetogain afterwards, so this has to run first.
void placeatfoul(PlayRuling& e, std::int32_t foul, bool kicked) {
  e.spoty = placement(foul, kicked);
  linetogain = std::min(e.spoty + UNITS(160), kGoal);
  e.nextdown = 1;
  e.flags |= RF_FIRSTDOWN;
}

// A ruling already marked as a first down is left alone. Otherwise third down becomes fourth,
// while fourth would become 5 and is stored as down 4 with the turnover flag.
void lossofdown(PlayRuling& e) {
  if (e.flags & RF_FIRSTDOWN) return;
  e.nextdown = static_cast<std::int16_t>(down + 1);
  if (e.nextdown > 4) {
    e.flags |= RF_TURNOVER;
    e.nextdown = 4;
  }
}

// A foul in the end zone being attacked goes to 784, one yard out. If the line of scrimmage is
// already past 768, it goes halfway from there to the mark instead: from 780 to 789.5. A foul
// behind the own goal line falls back to the line of scrimmage.
std::int32_t spotfoul(std::int32_t foul, std::int32_t los) {
  if (foul >= kGoal) return los <= UNITS(768) ? UNITS(784) : los + (kMark - los) / 2;
  if (foul <= -kGoal) return los;
  return foul;
}

// Last step of both accepting and declining. FLOW_applyruling must come first, because the marker
// below is copied from the scrimmage spot that belongs to the applied ruling.
void finish() {
  penalty.pending = 0;
  FLOW_applyruling();
  const PenaltyRecord& r = penalty.record;
  // In the last 30 seconds of these periods, a fouling defense that is behind and out of timeouts
  // gets special clock handling, provided the clock was running when PEN_rule looked at it.
  if (clockseconds <= 30 && (period == 2 || period == 4 || period == 5) && !(ruling.flags & RF_TURNOVER)) {
    const int defending = (ruling.flags & RF_CHANGENOW) ? offenseteam : defenseteam;
    const int other = r.team ^ 1;
    if (r.team == defending && matchteams[defenseteam & 1].timeouts == 0 &&
        matchteams[r.team & 1].score < matchteams[other & 1].score && penalty.clockwasrunning) {
      FLOW_startgameclock();    // kind 28, on a down other than 0
      FLOW_stopgameclock(2);    // kind 29, restart code 2
      penaltychange = 0;
    }
  }
  FLOW_setplayclock(25, 2);
  // The official sets the ball down at the marker, which the ruling the
  // penalty replaced had put at the play's end. The applied ruling's line of
  // scrimmage becomes the marker; a ball already down elsewhere is fetched
  // and carried there (left alone, it lay off the line and the snap was
  // never ready).
  markerx = scrimmagex;
  markery = scrimmagey;
  if (ballstate == BS_PLACED && !ballholder && ballobject &&
      (ballobject->x != scrimmagex || ballobject->y != scrimmagey))
    FLOW_sendofficial();
}

// Range check for rulings read from the network: known point values, flag bits 1 to 4, downs -1 to
// 4, and a spot within 25 yards of the middle and 60 yards of midfield, which takes in ten yards
// of end zone.
bool goodruling(const PlayRuling& r) {
  static constexpr int kResults[] = {-2, 0, 1, 2, 3, 6};
  return std::find(std::begin(kResults), std::end(kResults), r.points) != std::end(kResults) &&
         (r.flags & ~0x1Eu) == 0 && r.nextdown >= -1 && r.nextdown <= 4 && std::abs(r.spotx) <= UNITS(400) &&
         std::abs(r.spoty) <= UNITS(960);
}

// Larger axis difference plus half the smaller, between a model and a point.
std::int32_t octto(const DisplayObject* m, std::int32_t x, std::int32_t y) { return FIX_octlength(x - m->x, y - m->y); }

// Reduces an angle difference, at 4096 to the turn, to its size without direction, 0 to 2048. Both
// -100 and 100 give 100, and 3000 gives 1096.
int folded(int a) {
  a &= 4095;
  return a > 2048 ? 4096 - a : a;
}

}  // namespace

// Drops a waiting flag between plays but keeps the levels, unlike PEN_resetall.
void PEN_reset() {
  penalty.pending = 0;
  penalty.flagshown = 0;
}

void PEN_resetall() {
  penalty = PenaltyState{};
  enforcedruling = PlayRuling{};
  for (std::int8_t& l : levels) l = 0;
}

int PEN_getlevel(int kind) { return valid(kind) ? levels[kind] : 0; }

void PEN_setlevel(int kind, int level) {
  if (!valid(kind)) {
    errorf("PEN_setlevel - no penalty kind %d\n", kind);
    return;
  }
  if (level < 0 || level > PEN_MAXLEVEL) {
    errorf("PEN_setlevel - level %d of kind %d outside 0-%d, clamped\n", level, kind, PEN_MAXLEVEL);
    level = std::clamp(level, 0, PEN_MAXLEVEL);
  }
  levels[kind] = static_cast<std::int8_t>(level);
  // Kinds 1 to 3 share their setting with a sibling kind: 1 also sets 15, 2 sets 14 and 3 sets 13.
  // Setting one of the siblings directly does not carry back.
  if (kind >= 1 && kind <= 3) levels[16 - kind] = static_cast<std::int8_t>(level);
}

int PEN_defaultlevel(int kind) { return valid(kind) ? PEN_kinds[kind].defaultlevel : 0; }
const char* PEN_name(int kind) { return valid(kind) ? PEN_kinds[kind].name : ""; }

// Returns 1 when the flag is recorded, and callers stop the play on that result alone. Zero covers
// a bad kind, a null player, level 0, a failed roll and a flag already pending.
int PEN_throwflag(int kind, FieldPlayer* p, std::int32_t spot, std::int32_t spot2) {
  if (!valid(kind) || !p) return 0;
  const int l = levels[kind];
  if (l == 0) return 0;
  // The factor (8 - l) is on both sides, so the odds come to about chance / (100 - 3 * l). At
  // level 3 with chance 50 the range is 5 * 91 = 455 and draws up to 250 pass, roughly 55 percent.
  // A chance of 100 passes at any working level.
  const std::uint32_t range = static_cast<std::uint32_t>((8 - l) * (100 - 3 * l)) & 0xFFFF;
  const std::uint32_t r = SYS_randrange(range);
  if (r > static_cast<std::uint32_t>(PEN_kinds[kind].chance * (8 - l))) return 0;
  // Tested after the draw, so a random number is used up whether or not a flag is already waiting.
  if (penalty.pending) return 0;
  penalty.record = PenaltyRecord{static_cast<std::uint16_t>(kind), p->team, p->slot, spot, spot2, offenseteam};
  FLOW_penaltyflag(PEN_kinds[kind].signal);
  if (!kickreturn && offenseteam != STAT_drive().team && down != -1) STAT_drivestart();
  penalty.pending = 1;
  penalty.flagshown = 0;
  return 1;
}

int PEN_pending() { return penalty.pending && !FE_inpractice() ? 1 : 0; }
int PEN_flagshown() { return penalty.flagshown; }
const PenaltyRecord& PEN_current() { return penalty.record; }

// Mirrors the record for a field seen from the other side: the team flips and both spots change
// sign, while the recorded offense stays. Once the flag is announced PEN_rule has used the record,
// so it is left as it is.
void PEN_turnaround() {
  if (!penalty.pending || penalty.flagshown) return;
  penalty.record.team ^= 1;
  penalty.record.spot = -penalty.record.spot;
  penalty.record.spot2 = -penalty.record.spot2;
}

void PEN_checkoffside() {
  for (int s = 0; s < 11; s++) {
    FieldPlayer* d = PLYR_get(defenseteam, s);
    if (!d || !d->model) continue;
    // A defender must be at least this far beyond the line, 20 units in animations 0 and 1 and 10
    // in others. Each offender gets his own roll until one flag is pending.
    const std::int32_t margin = (d->animid == 0 || d->animid == 1) ? UNITS(20) : UNITS(10);
    if (scrimmagey + margin > d->model->y) PEN_throwflag(11, d, scrimmagey, scrimmagey);
  }
}

void PEN_checkdelay() {
  if (down == -1) return;
  if (PEN_throwflag(10, PLYR_get(offenseteam, 0), scrimmagey, scrimmagey)) FLOW_stopplay(40, 210);
}

void PEN_falsestart(FieldPlayer* p) {
  if (!p || !p->model) return;
  const std::int8_t kept = levels[7];
  // The level is raised just for this call, so a false start is flagged even when its setting is
  // 0, and put back whatever the result.
  levels[7] = PEN_MAXLEVEL;
  const int thrown = PEN_throwflag(7, p, p->model->y, p->model->y);
  levels[7] = kept;
  if (thrown) FLOW_stopplay(40, 210);
}

// Takes the offensive player who was hit, but the flag goes against his partner in the contact.
// The team > 1 test leaves out bodies that belong to neither side.
void PEN_checkencroachment(FieldPlayer* p) {
  if (!p || !p->model) return;
  if ((playflags & PF_LIVE) || FLOW_pausedorreplay() || !presnapcheck) return;
  if (!(p->flags & PL_OFFENSE) || p->tickcontacts == 0 || p->impact <= 0) return;
  FieldPlayer* o = p->partner;
  if (!o || o->team == p->team || o->team > 1) return;
  if (PEN_throwflag(12, o, p->model->y, ballobject ? ballobject->y : p->model->y)) FLOW_stopplay(40, 210);
}

void PEN_resetinterference() { penalty.contacttimer = 0; }

void PEN_checkgrounding(FieldPlayer* passer) {
  if (!passer || !passer->model || down == 0) return;
  // Lets the passer off once in level + 7 throws, so at level 3 one in ten goes unpunished before
  // the other tests are made.
  if (SYS_randrange(static_cast<std::uint32_t>(levels[9] + 7)) == 0) return;
  if (passer->flags2 & 0x08) return;
  if (AI_pressuresum(passer) >= -8) return;
  for (int s = 1; s <= 5; s++) {
    const FieldPlayer* m = PLYR_get(passer->team, s);
    // A teammate in slots 1 to 5 within 96 units, six yards, of the landing spot makes it a
    // genuine pass.
    if (m && m->model && octto(m->model, landingspot.x, landingspot.y) < UNITS(96)) return;
  }
  PEN_throwflag(9, passer, passer->model->y, ballobject ? ballobject->y : passer->model->y);
}

// Judges contact between the intended receiver and his matched defender while a pass is in the
// air, more than five yards past the line. Kind 4 is charged to the defender and kind 5 to the
// receiver.
void PEN_checkinterference(FieldPlayer* rec) {
  if (!rec || rec != passreceiver || !rec->model || !ballobject) return;
  if (!(playflags & PF_LIVE) || playover || FLOW_pausedorreplay()) return;
  if (rec->model->y <= scrimmagey + UNITS(80) || ballstate != BS_PASS || kickreturn || ballcarrier) return;
  if (landingspot.x == LANDING_NONE || AI_catchcounter(rec) == 0) return;
  const FieldPlayer* qb = PLYR_get(offenseteam, 0);
  if (qb && (qb->position & 63) == 22) return;
  FieldPlayer* d = AI_matcheddefender(rec);
  if (!d || !d->model) return;
  // Contact time adds up over calls, and PEN_resetinterference must clear it or one pass would
  // inherit the contact of the last.
  penalty.contacttimer = static_cast<std::uint16_t>(penalty.contacttimer + frameticks);
  const std::int32_t dr = octto(rec->model, landingspot.x, landingspot.y);
  const std::int32_t dd = octto(d->model, landingspot.x, landingspot.y);
  const int ar = FIX_headingto(rec->model->x, rec->model->y, landingspot.x, landingspot.y);
  // Radius around the landing spot inside which both may play the ball. It shrinks as the levels
  // rise: with both at 3 it is 10 * 4 + 16 = 56 units, three and a half yards.
  const std::int32_t t = UNITS((16 - levels[4] - levels[5]) * 4 + 16);
  const int dbeh = AI_running(d);
  if (dr < t) {
    if (ballobject->y >= rec->model->y) return;
    if (dbeh == CMD_BURST) {
      PEN_throwflag(4, d, d->model->y, ballobject->y);
      if (rec->impact > 0) {
        const AiCommand hit{CMD_HIT, 0, 0, 0};
        AI_setcommand(rec, &hit);
      }
    } else if (dbeh == CMD_DIVE) {
      if (flighttime > 3) PEN_throwflag(4, d, d->model->y, ballobject->y);
    } else if (AI_running(rec) == CMD_DIVE && dd < dr && flighttime > 12) {
      PEN_throwflag(5, rec, rec->model->y, ballobject->y);
    }
    return;
  }
  // Away from the landing spot a burst or dive by the defender is tried for a flag at once,
  // without waiting for the contact timer.
  if (dbeh == CMD_BURST || dbeh == CMD_DIVE) {
    PEN_throwflag(4, d, d->model->y, ballobject->y);
    return;
  }
  // Ordinary contact has to last longer at low levels: 5 ticks at level 3, 4 at level 6.
  if (penalty.contacttimer < 6 - levels[4] / 3) return;
  const int fr = folded(PLYR_getfacing(rec) - ar);
  const bool human = (rec->controller & CTL_HUMAN) != 0;
  // How far a man may face away from the landing spot. A human receiver is allowed 398, about 35
  // degrees, against 910, about 80, for others; the defender covering a human gets no allowance at
  // all. In either case the man charged must also compare wrongly on distance: the receiver
  // farther off, or the defender nearer.
  const int a = human ? 398 : 910, b = human ? 0 : 796;
  if (fr > a) {
    if (dd > dr) PEN_throwflag(5, rec, rec->model->y, ballobject->y);
  } else if (folded(PLYR_getfacing(d) - ar) > b && dd < dr) {
    PEN_throwflag(4, d, d->model->y, ballobject->y);
  }
}

// Builds enforcedruling from the play's ruling and returns 1 if the other team may choose, 0 if
// the penalty simply applies. Points and the turnover, first down and kick-off flags are cleared
// first, so each branch sets again what still holds.
int PEN_rule(const PenaltyRecord& rec) {
  PlayRuling& e = enforcedruling;
  e = ruling;
  e.points = 0;
  e.flags &= static_cast<std::uint16_t>(~(RF_TURNOVER | RF_FIRSTDOWN | RF_KICKOFF));
  std::int32_t los = scrimmagey;
  int choice = 1;
  const std::int32_t foul = rec.spot;
  if (rec.kind == 18) {
    if (foul > los - UNITS(320)) {
      // Looks at whether the line lies on an odd or even multiple of five yards. From -480
      // (multiple -6, even) the spot moves up to -400 with down -1; from -400 (multiple -5, odd)
      // it becomes a first down at the ruling's own spot.
      if ((los / UNITS(80)) & 1) {
        e.flags |= RF_FIRSTDOWN;
        e.nextdown = 1;
      } else {
        e.spoty = los + UNITS(80);
        e.nextdown = -1;
      }
      choice = 0;
    } else {
      e.spoty = los - UNITS(480);
      e.flags |= RF_FIRSTDOWN;
      e.nextdown = 1;
    }
  } else {
    // The offense stored with the flag shows whether the ball changed hands after the foul. If it
    // did, spots are negated, since the field is then seen from the other side.
    if (offenseteam == rec.offense) {
      if (kickreturn) {
        placeatfoul(e, foul, true);
      } else if (rec.team == rec.offense) {
        if (down == -1) placeatfoul(e, foul, false);
        if (foul < -kGoal) {
          e.points = -2;
          e.flags |= RF_KICKOFF;
        } else {
          const std::int32_t end = ruling.spoty;
          // Picks the spot worst for the fouling offense: the foul itself if the play had got past
          // it, otherwise the line of scrimmage or the play's end. A result on or behind the own
          // goal line is a safety, scored as -2.
          if (foul > los && foul <= end) e.spoty = foul;
          else if (foul <= los) e.spoty = los;
          else e.spoty = std::max(end, los);
          if (e.spoty <= -kGoal) {
            e.points = -2;
            e.flags |= RF_KICKOFF;
          }
        }
      } else {
        if (down == -1) {
          if (ruling.points > 0) e.points = ruling.points;
          else e.flags |= RF_FIRSTDOWN;
          los = foul;
          e.nextdown = 1;
        }
        penaltychange = 1;
      }
    } else if (rec.team != offenseteam) {
      e.flags |= RF_CHANGENOW;
    } else {
      const std::int32_t poss = lossy;
      if (foul < -los) e.spoty = los;
      else if (foul > poss) e.spoty = (-los > poss) ? los : -poss;
      else e.spoty = -foul;
      e.flags |= RF_CHANGENOW;
      penaltychange = 1;
      choice = 0;
    }
    PEN_enforce(rec, e, los);
  }
  FLOW_setplayclock(25, 2);
  // Must be read before the clock is stopped below; finish relies on it later.
  penalty.clockwasrunning = (playflags & PF_GAMECLOCK) ? 1 : 0;
  const bool late = (period == 2 && clockseconds < 120) || (period >= 4 && clockseconds < 300) || rec.kind == 10;
  FLOW_stopgameclock(late ? 3 : 2);
  FLOW_setplayclock(25, 2);
  return choice;
}

// Adds down and yardage to a ruling PEN_rule has placed. A ruling that carries points is left
// alone, so a safety or a score that stands is not moved.
void PEN_enforce(const PenaltyRecord& rec, PlayRuling& e, std::int32_t los) {
  if (e.points != 0 || !valid(rec.kind)) return;
  const PenaltyKind& k = PEN_kinds[rec.kind];
  const bool reversed = (e.flags & RF_CHANGENOW) != 0;
  if (down >= 1 && down <= 4) {
    switch (k.enforcement) {
      case 0:
        e.nextdown = 1;
        e.spotx = 0;
        e.flags |= RF_FIRSTDOWN;
        break;
      case 1: e.nextdown = down; break;
      case 2:
        e.nextdown = down;
        e.spoty = los;
        break;
      case 3: lossofdown(e); break;
      case 4: {
        const std::int32_t s = spotfoul(rec.spot, los);
        e.spoty = reversed ? -s : s;
        e.nextdown = 1;
        e.spotx = 0;
        e.flags |= RF_FIRSTDOWN;
        break;
      }
      case 5:
        e.spoty = los;
        lossofdown(e);
        break;
      case 6:
        e.spoty = los;
        e.nextdown = 1;
        e.spotx = 0;
        e.flags |= RF_FIRSTDOWN;
        break;
      default: break;
    }
  } else if (down == 0) {
    e.spoty = k.enforcement == 4 ? spotfoul(rec.spot, los) : los;
  }
  // Yardage: toward the opponent's goal when exactly one of "the foul was
  // the defense's" and "reversed" holds.
  const bool forward = (rec.team != rec.offense) != reversed;
  const std::int32_t y = UNITS(k.yards * 16);
  // Half the distance to the mark caps the walk-off. Fifteen yards is 240 units, but from 500
  // going forward half is 149.5, so the ball stops at 649.5. What remains equals what was moved,
  // which is why the yards can be taken from the new spot: 149.5 / 16 gives 9.
  const std::int32_t h = forward ? (kMark - e.spoty) / 2 : (e.spoty + kMark) / 2;
  if (y < h) {
    e.spoty += forward ? y : -y;
    penalty.yards = k.yards;
  } else {
    e.spoty += forward ? h : -h;
    penalty.yards = static_cast<std::int16_t>((forward ? kMark - e.spoty : e.spoty + kMark) / UNITS(16));
  }
  if (k.yards == 0) penalty.yards = static_cast<std::int16_t>((e.spoty - los) / UNITS(16));
  const bool gained = reversed ? linetogain >= e.spoty : linetogain <= e.spoty;
  if (gained || down == -1) {
    e.flags |= RF_FIRSTDOWN;
    e.flags &= static_cast<std::uint16_t>(~RF_TURNOVER);
    e.nextdown = 1;
  }
  // Has to follow the first down test, which could otherwise leave a down 0 play marked as down 1.
  if (down == 0) {
    e.nextdown = 0;
    e.flags &= static_cast<std::uint16_t>(~RF_FIRSTDOWN);
  }
}

int PEN_announce() {
  if (FE_inpractice()) penalty.pending = 0;
  if (!penalty.pending || penalty.flagshown) return 0;
  penalty.flagshown = 1;
  const PenaltyRecord& r = penalty.record;
  const int choice = PEN_rule(r);
  if (!choice || (PEN_kinds[r.kind].flags & PK_DEADBALL)) {
    pres::FTXT_penaltyline(r.kind, 2);
    // Packed before PEN_accept, which overwrites ruling with enforcedruling; afterwards the
    // message would no longer hold the play's own result.
    std::vector<std::uint8_t> m = PEN_netmessage();
    PEN_accept();
    if (NETG_ishost(1)) NETG_broadcast(m.data(), static_cast<int>(m.size()), NETG_ALLCLIENTS);
    return 1;
  }
  pres::FTXT_penaltyline(r.kind, 3);
  pres::FTXT_decision(r.team ^ 1);
  if (NETG_ishost(1)) {
    const std::vector<std::uint8_t> m = PEN_netmessage();
    NETG_broadcast(m.data(), static_cast<int>(m.size()), NETG_ALLCLIENTS);
  }
  return 1;
}

void PEN_accept() {
  if (!host()) return;
  const PenaltyRecord& r = penalty.record;
  const PenaltyKind& k = PEN_kinds[valid(r.kind) ? r.kind : 0];
  ruling = enforcedruling;
  // The drive's yards: minus when the drive's own team fouled.
  const int driveyards = r.team == STAT_drive().team ? -penalty.yards : penalty.yards;
  if (k.flags & PK_VOID) {
    STAT_clearpending();
    pres::FTXT_postplayevent(0, 0, nullptr, nullptr);
  } else {
    if (k.flags & PK_KICKRETURN) STAT_cancelreturns(offenseteam);
    // The play's summary, not yet in the drive, goes in first, marked as
    // the play the penalty followed.
    if (playsummary.kind != PSK_NONE) {
      playsummary.kind |= PSK_ACCEPTED;
      STAT_driveflags();
    }
  }
  // The drive log's fourth byte of a penalty is its kind: the drive
  // summary names the foul by it.
  STAT_sendpenalty((k.flags & PK_VOID) ? 0 : 1, driveyards, STAT_refcode(r.team * 256 + r.slot),
                   valid(r.kind) ? r.kind : STAT_NOBODY);
  STAT_addgameteam(r.team, 8, 1);
  // An accepted penalty counts at least one yard in the team totals, even when the halved distance
  // rounds to 0.
  STAT_addgameteam(r.team, 9, std::max(1, std::abs(static_cast<int>(penalty.yards))));
  finish();
}

// Leaves ruling as the play made it, so finish applies the play's result.
void PEN_decline() {
  if (!host()) return;
  pres::CUE_dispatch(1, 17);
  penaltychange = 0;
  finish();
}

// The field order and widths must match PEN_netreceive exactly, and the total must be PEN_MSGSIZE,
// since the receiver drops any other length.
std::vector<std::uint8_t> PEN_netmessage() {
  std::vector<std::uint8_t> m(PEN_MSGSIZE);
  ByteWriter w(m);
  w.u8(NETM_PENALTY);
  FLOW_writeruling(w, ruling);
  FLOW_writeruling(w, enforcedruling);
  const PenaltyRecord& r = penalty.record;
  w.le16(r.kind);
  w.u8(r.team);
  w.u8(r.slot);
  w.le32(static_cast<std::uint32_t>(r.spot));
  w.le32(static_cast<std::uint32_t>(r.spot2));
  w.le16(r.offense);
  w.le32(static_cast<std::uint32_t>(static_cast<std::int32_t>(penalty.yards)));
  return m;
}

int PEN_netreceive(std::span<const std::uint8_t> message) {
  if (NETG_ishost(1)) {
    errorf("PEN_netreceive - message 51 is the host's own, dropped\n");
    return 0;
  }
  if (message.size() != PEN_MSGSIZE || message[0] != NETM_PENALTY) {
    errorf("PEN_netreceive - message 51 of %zu bytes, dropped\n", message.size());
    return 0;
  }
  ByteReader rd(message, 1);
  const PlayRuling declined = FLOW_readruling(rd);
  const PlayRuling enforced = FLOW_readruling(rd);
  PenaltyRecord r;
  r.kind = rd.le16();
  r.team = rd.u8();
  r.slot = rd.u8();
  r.spot = static_cast<std::int32_t>(rd.le32());
  r.spot2 = static_cast<std::int32_t>(rd.le32());
  r.offense = rd.le16();
  const std::int32_t yards = static_cast<std::int32_t>(rd.le32());
  // Everything is read into locals and checked before a global is touched, so a rejected message
  // leaves the current penalty and ruling as they were.
  const bool good = rd.ok() && goodruling(declined) && goodruling(enforced) && valid(r.kind) && r.team <= 1 &&
                    r.slot <= 10 && r.offense <= 1 && std::abs(r.spot) <= UNITS(960) &&
                    std::abs(r.spot2) <= UNITS(960) && yards >= -200 && yards <= 200;
  if (!good) {
    errorf("PEN_netreceive - message 51 holds a value out of range, dropped\n");
    return 0;
  }
  ruling = declined;
  enforcedruling = enforced;
  penalty.record = r;
  penalty.yards = static_cast<std::int16_t>(yards);
  penalty.pending = 1;
  // Marks the flag as already shown, so PEN_announce on a client returns early and does not rule
  // on it a second time.
  penalty.flagshown = 1;
  return 1;
}
