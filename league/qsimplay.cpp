// Quick game simulation: resolution of each play kind, the player pick
// tables, penalties, fumbles, interceptions, kicks and returns.
#include <algorithm>

#include "core/random.h"
#include "core/safediv.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/qsim.h"
#include "league/statstore.h"

namespace {


// Row, position and order are the key ROSTER_findbypos needs to find a man in the depth chart;
// weight is his base share before ratings adjust it.
struct PickEntry {
  std::uint8_t row, position, order, weight;
};
// columns[j] and bases[j] belong together: list j weighs the entries by rating column j, and a man
// rated exactly at the base keeps his plain weight.
struct PickTableDef {
  int side;
  const PickEntry* entries;
  int count;
  std::uint8_t columns[3];
  std::uint8_t bases[3];
};

constexpr PickEntry kTargets[] = {{0, POS_WR, 0, 25}, {0, POS_WR, 1, 25}, {0, POS_TE, 0, 20}, {0, POS_HB, 0, 20},
                                  {0, POS_FB, 0, 10}, {1, POS_WR, 2, 10}, {1, POS_WR, 3, 5},  {4, POS_HB, 1, 5}};
constexpr PickEntry kCarriers[] = {
    {0, POS_HB, 0, 75}, {4, POS_HB, 1, 20}, {0, POS_FB, 0, 20}, {0, POS_QB, 0, 20}, {2, POS_HB, 2, 5}};
// The second tackle's entry is replaced by the right inside linebacker for a
// team whose defensive playbook choice is not 0.
constexpr PickEntry kRunDefenders[] = {{0, POS_LE, 0, 15},   {0, POS_RE, 0, 15},   {0, POS_DT, 0, 15},
                                       {0, POS_DT, 1, 15},   {0, POS_LOLB, 0, 15}, {0, POS_LILB, 0, 16},
                                       {0, POS_ROLB, 0, 15}, {0, POS_SS, 0, 12}};
constexpr PickEntry kRunDefendersAlt = {1, POS_RILB, 0, 15};
// Nine entries fill QT_ENTRIES completely; a tenth would need larger arrays in QsimPickTable.
constexpr PickEntry kPassDefenders[] = {{0, POS_LOLB, 0, 20}, {0, POS_LILB, 0, 20}, {0, POS_ROLB, 0, 20},
                                        {0, POS_LCB, 0, 20},  {0, POS_RCB, 0, 20},  {1, POS_RCB, 1, 10},
                                        {0, POS_FS, 0, 20},   {0, POS_SS, 0, 20},   {3, POS_SS, 1, 5}};

// Indexed by QsimTable, so the rows must keep that enum's order. The count must match the entry
// array, and the order of the columns fixes the L_ list indexes below.
constexpr PickTableDef kTables[4] = {
    {DEPTH_OFFENSE, kTargets, 8, {COL_CTH, COL_SPD, COL_BTK}, {172, 192, 180}},
    {DEPTH_OFFENSE, kCarriers, 5, {COL_BTK, COL_SPD, COL_STR}, {168, 188, 128}},
    {DEPTH_DEFENSE, kRunDefenders, 8, {COL_TAK, COL_SPD, COL_STR}, {192, 180, 216}},
    {DEPTH_DEFENSE, kPassDefenders, 9, {COL_CTH, COL_SPD, COL_TAK}, {164, 192, 200}},
};
// List indexes by modifier.
constexpr int L_CTH = 0, L_SPD = 1, L_BTK = 2;                // pass targets
constexpr int L_CBTK = 0, L_CSTR = 2;                         // ball carriers
constexpr int L_RTAK = 0, L_RSTR = 2;                         // run defenders
constexpr int L_PCTH = 0, L_PSPD = 1, L_PTAK = 2;             // pass defenders

// Both the building of a table and the draw from it go through here, so that entry i means the
// same depth-chart place in both.
PickEntry entryof(int team, int table, int i) {
  const PickTableDef& d = kTables[table];
  if (table == QT_RUNDEF && i == 3 && matchteams[team & 1].info.defplaybook != 0) return kRunDefendersAlt;
  return d.entries[i];
}

// Rating of a slot, 0 for nobody.
int rating(int team, int slot, int column) { return slot >= 0 ? ROSTER_rating(team, slot, column) : 0; }
int position(int team, int slot) { return slot >= 0 ? ROSTER_position(team, slot) & POS_CODEMASK : 255; }
// BTK, halved for a wide receiver.
int breaktackle(int team, int slot) {
  const int b = rating(team, slot, COL_BTK);
  return position(team, slot) == POS_WR ? b / 2 : b;
}

// Callers may pass -1 straight from a failed pick or lookup; a slot outside the roster is dropped
// here, so they need no check of their own.
void post(int team, int slot, int id, int value) {
  if (slot >= 0 && slot < ROSTER_SLOTS) STAT_addplayer(team, slot, id, value);
}

// A random man of a depth-chart row, -1 when nobody stands in the slot.
int randomofrow(int team, int side, int row) {
  // One random number is used whether or not the place is filled; an unset place is not drawn
  // again.
  const int s = ROSTER_depthslot(team, side, row, QSIM_draw(FIELD_PLAYERS));
  return s == SLOT_UNSET ? -1 : s;
}

// A play with such a result did not count: callers skip its attempts and yards, since QSIM_penalty
// moved the ball by the penalty instead of the gain.
bool penalised(int result) { return result == QP_OFFPENALTY || result == QP_DEFPENALTY; }

// A pass rusher: 80 % from the run defenders by STR, else the pass
// defenders by TAK.
int passrusher(QsimContext& ctx) {
  return QSIM_draw(100) < 80 ? QSIM_pickplayer(ctx, QT_RUNDEF, L_RSTR) : QSIM_pickplayer(ctx, QT_PASSDEF, L_PTAK);
}

// Only a touchdown is scored here; the two points of a safety are already booked inside
// QSIM_penalty.
void scoreif(QsimContext& ctx, int result) {
  if (result == QP_TOUCHDOWN) QSIM_touchdown(ctx);
}

// A kick run back by `who`: all the way with chance SPD / tddiv out of
// 256, else QSIM_draw((AGI + ACC) / rangediv) + extra yards through the play's
// application. Posts the yards (statistic yardsid) and a touchdown
// (yardsid + 1); true on a touchdown.
bool runback(QsimContext& ctx, int who, int tddiv, int rangediv, int extra, int yardsid) {
  const int off = ctx.offense & 1;
  // Taken before the ball moves, since a touchdown is credited with exactly this distance: from
  // ball 30 it is 80 yards.
  const int distance = ctx.ball + 50;
  bool touchdown = false;
  int yards;
  // With SPD 240, a kickoff (tddiv 120) goes all the way on 2 draws of 256 and a punt (tddiv 80)
  // on 3.
  if (QSIM_draw(256) < rating(off, who, COL_SPD) / tddiv) {
    yards = distance;
    // The ball is placed directly, without QSIM_penalty, so a run all the way has no tackle,
    // fumble or injury draw.
    ctx.ball = -50;
    touchdown = true;
  } else {
    yards = QSIM_draw((rating(off, who, COL_AGI) + rating(off, who, COL_ACC)) / rangediv) + extra;
    // ctx.state must still be the return state here: it makes QSIM_penalty leave out the penalty
    // draw, take tacklers from the return row and raise the fumble chance.
    if (QSIM_penalty(ctx, yards, who, -1) == QP_TOUCHDOWN) {
      yards = distance;
      touchdown = true;
    }
  }
  if (touchdown) post(off, who, yardsid + 1, 1);
  post(off, who, yardsid, yards);
  ctx.returnyards[static_cast<std::size_t>(off)] += yards;
  QSIM_logyards("Return", yards);
  // This also replaces the QS_FUMBLE of a lost fumble; the turnover itself lives on in ctx.down,
  // which stays 6.
  ctx.state = QS_PASS;
  return touchdown;
}

}  // namespace

// ---- Pick tables -------------------------------------------------------------------

void QSIM_buildtable(int team, int table, QsimPickTable& out) {
  const PickTableDef& d = kTables[table];
  out = QsimPickTable{};
  out.count = d.count;
  int sums[3] = {};
  for (int i = 0; i < d.count; i++) {
    const PickEntry e = entryof(team, table, i);
    const int slot = ROSTER_findbypos(team, d.side, e.row, e.position, e.order);
    out.present[static_cast<std::size_t>(i)] = slot >= 0;
    for (int j = 0; j < 3; j++) {
      if (slot >= 0) {
        // Twenty rating points above the base add as many shares as the table has entries. A
        // target of weight 25 with CTH 212 against base 172 gets 25 + 8 * 40 / 20 = 41. The floor
        // of 1 keeps a poorly rated man drawable and the running sums rising.
        const int w = e.weight + d.count * (ROSTER_rating(team, slot, d.columns[j]) - d.bases[j]) / 20;
        sums[j] += std::max(w, 1);
      }
      // An empty slot repeats the sum before it, which leaves it no share of its own.
      out.list[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = sums[j];
    }
  }
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < d.count; i++) {
      // Scales the running sums to 256, so the last filled entry ends at exactly 256: a sum of 41
      // out of 164 becomes 64. SAFE_div covers the table in which no slot is filled and the total
      // is 0.
      int& v = out.list[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
      v = SAFE_div(v * 256, sums[j]);
    }
}

// Both teams get all four tables, offensive and defensive, so QSIM_pickplayer can serve either
// side after a change of possession.
void QSIM_buildtables(QsimContext& ctx) {
  for (int t = 0; t < 2; t++)
    for (int k = 0; k < 4; k++) QSIM_buildtable(t, k, ctx.tables[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)]);
}

// Uses exactly one random number, even when nobody is found. The table keeps shares but no roster
// slots, so the man is looked up in the depth chart again at the draw, while his share dates from
// the build.
int QSIM_pickplayer(QsimContext& ctx, int table, int list) {
  const int side = kTables[table].side;
  const int team = side == DEPTH_OFFENSE ? ctx.offense & 1 : ctx.defense & 1;
  const QsimPickTable& t = ctx.tables[static_cast<std::size_t>(team)][static_cast<std::size_t>(table)];
  const int r = QSIM_draw(256);
  for (int i = 0; i < t.count; i++) {
    // Without this skip, an empty first slot, whose share is 0, would be taken on a draw of 0.
    if (!t.present[static_cast<std::size_t>(i)]) continue;
    if (t.list[static_cast<std::size_t>(list)][static_cast<std::size_t>(i)] >= r) {
      const PickEntry e = entryof(team, table, i);
      return ROSTER_findbypos(team, side, e.row, e.position, e.order);
    }
  }
  return -1;
}

// ---- Strengths and helpers ----------------------------------------------------------

int QSIM_strength(const QsimContext& ctx, bool run) {
  const std::size_t o = static_cast<std::size_t>(ctx.offense & 1), d = static_cast<std::size_t>(ctx.defense & 1);
  const int O = ctx.offence[o], D = ctx.defence[d], A = ctx.defencea[d];
  // Against the run the overall defence counts only a third, and defencea five times; against the
  // pass the full defence value is subtracted.
  const int diff = run ? O - (D / 3 + 5 * A) : O - D;
  // Even ratings and even quarterpoints outside the red zone give 128 / 3 + 64 = 106. An offense 7
  // points behind in quarterpoints gains 4 * 14 = 56, for 162. The red zone takes off 400, which
  // brings an even matchup down to the clamp at 0.
  const int v = (diff / 2 + 128) / 3 + 64 +
                4 * ((ctx.redzone ? -100 : 0) + 2 * ctx.quarterpoints[d] - 2 * ctx.quarterpoints[o]);
  return std::clamp(v, 0, 255);
}

// The length of the gain decides who makes the stop: beyond 10 yards a fast pass defender, from 5
// to 10 either group evenly, and below 5, losses included, a strong run defender 60 % of the time.
int QSIM_tackler(QsimContext& ctx, int gain) {
  if (gain > 10) return QSIM_pickplayer(ctx, QT_PASSDEF, L_PSPD);
  if (gain >= 5)
    return QSIM_draw(100) < 50 ? QSIM_pickplayer(ctx, QT_PASSDEF, L_PTAK) : QSIM_pickplayer(ctx, QT_RUNDEF, L_RTAK);
  return QSIM_draw(100) < 40 ? QSIM_pickplayer(ctx, QT_PASSDEF, L_PTAK) : QSIM_pickplayer(ctx, QT_RUNDEF, L_RSTR);
}

// QSIM_pass gives 20 for a long pass and 5 for a medium one, so only the medium pass can be
// covered by a run defender, 20 % of the time. Short passes do not come here.
int QSIM_coverman(QsimContext& ctx, int depth) {
  if (depth > 10) return QSIM_pickplayer(ctx, QT_PASSDEF, L_PSPD);
  return QSIM_draw(100) < 80 ? QSIM_pickplayer(ctx, QT_PASSDEF, L_PCTH) : QSIM_pickplayer(ctx, QT_RUNDEF, L_RTAK);
}

// With fewer than 4 yards to go the draw favours tackle breakers, 80 to 20 over good hands;
// otherwise hands, speed and tackle breaking share it 60, 20 and 20.
int QSIM_passtarget(QsimContext& ctx) {
  if (ctx.togo < 4) return QSIM_pickplayer(ctx, QT_TARGETS, QSIM_draw(100) < 20 ? L_CTH : L_BTK);
  const int r = QSIM_draw(100);
  return QSIM_pickplayer(ctx, QT_TARGETS, r < 60 ? L_CTH : r < 80 ? L_SPD : L_BTK);
}

int QSIM_blocker(QsimContext& ctx, int defender) {
  // A defender whose position is not listed below leaves the quarterback as the answer, and no
  // random number is used.
  int pos = POS_QB;
  switch (position(ctx.defense, defender)) {
    case POS_LE:
    case POS_LOLB:
    case POS_LILB: {
      const int r = QSIM_draw(100);
      // Defenders on the left meet the right side of the line: 40 % right guard, 20 % right
      // tackle, 40 % center. The next case mirrors this.
      pos = r < 40 ? POS_RG : r >= 60 ? POS_C : POS_RT;
      break;
    }
    case POS_RE:
    case POS_RILB:
    case POS_ROLB: {
      const int r = QSIM_draw(100);
      pos = r < 40 ? POS_LG : r >= 60 ? POS_C : POS_LT;
      break;
    }
    case POS_DT: {
      const int r = QSIM_draw(100);
      // 30 % right guard, 20 % left guard and 50 % center.
      pos = r < 30 ? POS_RG : r >= 50 ? POS_C : POS_LG;
      break;
    }
    case POS_LCB:
    case POS_RCB:
    case POS_FS:
    case POS_SS:
      pos = QSIM_draw(100) < 50 ? POS_LT : POS_RT;
      break;
    default:
      break;
  }
  return ROSTER_findbypos(ctx.offense, DEPTH_OFFENSE, 0, pos, 0);
}

// ---- Penalties and the spot of the ball ------------------------------------------------

int QSIM_penaltyyards(QsimContext& ctx, bool* offensive) {
  // Over all draws, 50 % are 5-yard penalties split evenly between the sides, 15 % are 10 yards on
  // the offense and 35 % fall to the last two branches, on the defense. Those depend on ctx.state,
  // so it must still name the play being run.
  int yards;
  bool off;
  if (QSIM_draw(100) < 50) {
    off = QSIM_draw(100) < 50;
    yards = 5;
  } else if (QSIM_draw(100) < 30) {
    off = true;
    yards = 10;
  } else if (ctx.state == QS_RUN) {
    off = false;
    yards = QSIM_draw(100) < 50 ? 15 : 5;
  } else {
    off = false;
    if (QSIM_draw(100) < 40)
      yards = 5;
    else if (QSIM_draw(100) < 50)
      yards = 15;
    else
      yards = 15 + QSIM_draw(15);
  }
  if (offensive) *offensive = off;
  return yards;
}

// Settles a play in a fixed order: penalty, ball movement, touchdown, safety, red zone entry,
// tackle and injuries, fumble. An accepted penalty returns before the gain is applied. A negative
// carrier means nobody runs with the ball, and a negative tackler lets this method draw one.
int QSIM_penalty(QsimContext& ctx, int gain, int carrier, int tackler) {
  const bool returning = ctx.state >= QS_INTRETURN && ctx.state <= QS_PUNTRETURN;
  const int off = ctx.offense & 1, def = ctx.defense & 1;
  // The test for a return comes first, so returns use no random number here; other plays draw a
  // penalty 12 % of the time.
  if (!returning && QSIM_draw(100) < 12) {
    bool offensive = false;
    int yards = QSIM_penaltyyards(ctx, &offensive);
    if (offensive) {
      // At most half the distance to the offense's own goal line: at ball 40, ten yards away, a
      // 10-yard penalty costs 5.
      yards = std::min(yards, (50 - ctx.ball) / 2);
      QSIM_logyards("Offensive penalty", yards);
      // The defense accepts when the play made the first down, on first or second down unless the
      // loss was at least as costly as the penalty, and for 5 yards in 70 % of the cases.
      if ((yards == 5 && QSIM_draw(100) < 70) || (-yards < gain && ctx.down < 3) || gain >= ctx.togo) {
        ctx.ball += yards;
        ctx.togo += yards;
        STAT_addteam(off, 8, 1);
        STAT_addteam(off, 9, yards);
        ctx.state = QS_OFFPENALTY;
        return QP_OFFPENALTY;
      }
    } else {
      // The same half-distance limit toward the other goal: at ball -40 a 15-yard penalty gives 5,
      // and then also counts as a 5-yard one in the first down test below.
      yards = std::min(yards, (ctx.ball + 50) / 2);
      QSIM_logyards("Defensive penalty", yards);
      // Declined only when the play made the first down and gained more than the penalty. A gain
      // of 7 with 10 to go is given up even for 5 yards.
      if (yards >= gain || gain < ctx.togo) {
        ctx.togo -= yards;
        ctx.ball -= yards;
        if (yards > 5 || QSIM_draw(100) < 20) QSIM_firstdown(ctx);
        STAT_addteam(def, 8, 1);
        STAT_addteam(def, 9, yards);
        ctx.state = QS_DEFPENALTY;
        return QP_DEFPENALTY;
      }
    }
    QSIM_logtext("Declined. ");
  }
  ctx.ball -= gain;
  ctx.togo -= gain;
  // Incomplete passes, throwaways and the flight of an interception stop here: the ball has moved,
  // but there is no score, tackle or fumble to settle.
  if (carrier < 0) return QP_PLAYED;
  // The goal line is at -50, so reaching it is enough. This comes before the red zone test, so a
  // score from farther out in one play is not counted as a red zone trip.
  if (ctx.ball < -49) {
    if (ctx.redzone) {
      STAT_addteam(off, 16, 1);
      STAT_addteam(def, 19, 1);
    }
    return QP_TOUCHDOWN;
  }
  // The offense was stopped on or behind its own goal line. The sides are not swapped here: the
  // state is set for the same offense to kick from ball 30.
  if (ctx.ball >= 50) {
    ctx.quarterpoints[static_cast<std::size_t>(def)] += 2;
    ctx.state = QS_KICK;
    ctx.ball = 30;
    ctx.down = 1;
    ctx.redzone = 0;
    QSIM_logtext("Safety! ");
    return QP_SAFETY;
  }
  // Ball -31 is 19 yards from the goal. The flag makes the entry count once until it is cleared.
  if (ctx.ball < -30 && !ctx.redzone) {
    ctx.redzone = 1;
    STAT_addteam(off, 15, 1);
    STAT_addteam(def, 18, 1);
  }
  // Draws afresh on each call, so the man who recovers a fumble below can differ from the tackler.
  auto pick = [&]() {
    if (returning) return randomofrow(def, DEPTH_DEFENSE, 5);
    return QSIM_tackler(ctx, gain);
  };
  // A sack names its rusher here, which gives him the tackle as well.
  const int tackle = tackler >= 0 ? tackler : pick();
  if (QSIM_draw(256) < 12) QSIM_tryinjury(ctx, def, tackle);
  const int blocker = QSIM_blocker(ctx, tackle);
  if (QSIM_draw(256) < 10) QSIM_tryinjury(ctx, off, blocker);
  post(def, tackle, 19, 1);
  // A long loss makes a fumble likelier; the chance never wraps round.
  const int chance = std::clamp(9 + (returning ? 48 : 0) + (gain < 0 ? -11 * gain : 0), 0, 255);
  // The chance is 9 in 256 on an ordinary gain and 57 on a return; a loss of 5 yards gives 9 + 55
  // = 64.
  if (QSIM_draw(256) < chance) {
    int hands = rating(off, carrier, COL_CAR);
    if (position(off, carrier) == POS_QB) hands /= 2;
    // The second hurdle is the carrier's grip: with CAR 200 he drops the ball on 56 draws of 256,
    // but a quarterback, whose rating is halved, on 156.
    if (QSIM_draw(256) >= hands) {
      post(off, carrier, 12, 1);
      if (QSIM_draw(100) < 65) post(def, tackle, 27, 1);
      if (QSIM_draw(100) < 55) {
        post(def, pick(), 28, 1);
        // Marks a turnover; QSIM_kickreturn keeps this value instead of starting a new set of
        // downs.
        ctx.down = 6;
        STAT_addteam(off, 3, 1);
        ctx.state = QS_FUMBLE;
        QSIM_logtext("Fumble lost! ");
        return QP_FUMBLELOST;
      }
      // The offense keeps the ball, so the play still ends as QP_PLAYED and its gain stands.
      post(off, randomofrow(off, DEPTH_OFFENSE, 0), 28, 1);
      QSIM_logtext("Fumble. ");
    }
  }
  return QP_PLAYED;
}

// ---- Runs ---------------------------------------------------------------------------

int QSIM_run(QsimContext& ctx, int carrier, int* result) {
  const int off = ctx.offense & 1;
  // Read before QSIM_penalty moves the ball, because a touchdown run is credited with this
  // distance and not with the drawn gain.
  const int distance = ctx.ball + 50;
  int gain;
  // With all ratings 0 the run gets going on 160 draws of 256; STR and AWR adding up to 384 make
  // it certain. Otherwise it loses 0 to 2 yards.
  if (QSIM_draw(256) < (rating(off, carrier, COL_STR) + rating(off, carrier, COL_AWR) + 640) / 4) {
    const int g = QSIM_strength(ctx, true);
    const int b = breaktackle(off, carrier), agi = rating(off, carrier, COL_AGI);
    const int spd = rating(off, carrier, COL_SPD);
    // With strength 106, BTK 180 and AGI 200 the draw runs to 933, which gives 0 to 7 yards.
    const int base = QSIM_draw(g + b + agi + 448) >> 7;
    // The same runner breaks loose on (180 + 200 + 192) / 36 = 15 draws of 256.
    if (QSIM_draw(256) < (b + agi + 192) / 36) {
      QSIM_logtext("Break. ");
      // AWR 200 turns a break into a long one on 49 draws of 256. With SPD 200 and strength 106 a
      // long break adds 16 to 60 yards, a short one 8 to 19.
      if (QSIM_draw(256) < (rating(off, carrier, COL_AWR) + 192) >> 3)
        gain = base + (QSIM_draw(g + 3 * spd) >> 4) + 16;
      else
        gain = base + (QSIM_draw(g + 3 * spd) >> 6) + 8;
    } else {
      gain = base;
    }
  } else {
    gain = -QSIM_draw(3);
  }
  const int r = QSIM_penalty(ctx, gain, carrier, -1);
  if (r == QP_TOUCHDOWN) {
    post(off, carrier, 11, 1);
    gain = distance;
  }
  if (QSIM_draw(256) < 5) QSIM_tryinjury(ctx, off, carrier);
  if (result) *result = r;
  return gain;
}

namespace {
// A run by `who` with its statistics and any score; a scrambling
// quarterback's run also credits a pass rusher with a hurry.
void carry(QsimContext& ctx, int who, bool scramble) {
  const int off = ctx.offense & 1;
  QSIM_logcall(QS_RUN, off, who, -1);
  int r = QP_PLAYED;
  const int gain = QSIM_run(ctx, who, &r);
  if (!penalised(r)) {
    STAT_addteam(off, 21, 1);
    post(off, who, 9, 1);
    post(off, who, 10, gain);
    ctx.rushyards[static_cast<std::size_t>(off)] += gain;
    if (scramble) post(ctx.defense & 1, passrusher(ctx), 21, 1);
    QSIM_logyards("Run", gain);
  }
  scoreif(ctx, r);
}
}  // namespace

void QSIM_rushplay(QsimContext& ctx) {
  int carrier;
  // One run in 50 goes to a pass target picked by speed instead of a regular ball carrier.
  if (QSIM_draw(50) == 49) {
    carrier = QSIM_pickplayer(ctx, QT_TARGETS, L_SPD);
  } else {
    // Compares the yards needed with the downs left, not counting the fourth. First and 10 gives
    // 80 / 3 = 26 and a tackle breaker; second and 5 gives exactly 20 and a strong runner.
    const int downs = ctx.down >= 4 ? 1 : 4 - ctx.down;
    carrier = QSIM_pickplayer(ctx, QT_CARRIERS, SAFE_div(8 * ctx.togo, downs) > 20 ? L_CBTK : L_CSTR);
  }
  carry(ctx, carrier, false);
  QSIM_nextdown(ctx);
  ctx.seconds = 31;
}

// ---- Passes ---------------------------------------------------------------------------

int QSIM_passyards(QsimContext& ctx, int target, int qb, int kind, int* result) {
  const int off = ctx.offense & 1;
  const int distance = ctx.ball + 50;
  const int e = QSIM_strength(ctx, false);
  const int awr = rating(off, target, COL_AWR), agi = rating(off, target, COL_AGI), spd = rating(off, target, COL_SPD);
  int gain = 0, after = 0;
  // Kind 0 is medium, 1 long and 2 short, as QSIM_pass sets them. With strength 106 and AWR and
  // AGI 200, a medium pass gains 6 to 13 yards before any broken tackles.
  if (kind == 0) {
    gain = QSIM_draw(e + awr + agi + 512) / 140 + 6;
  } else if (kind == 1) {
    gain = QSIM_draw(e + awr + spd + 384) / 96 + 14;
    // AWR 200 and THP 220 give a bomb on 23 draws of 256, which adds at least 16 yards.
    if (QSIM_draw(256) < (awr + rating(off, qb, COL_THP) + 512) / 40) {
      QSIM_logtext("Bomb. ");
      gain += QSIM_draw(spd / 8) + 16;
    }
  } else {
    const int r = QSIM_draw(e + awr + rating(off, qb, COL_THA) + 512) / 120 + 1;
    // A back takes a short pass behind or at the line, so his whole gain counts as yards after the
    // catch.
    const int pos = position(off, target);
    if (pos == POS_HB || pos == POS_FB)
      after = r;
    else
      gain = r;
  }
  // Broken tackles go on until a draw fails: BTK 180 and AGI 200 give 95 in 256 for each further 1
  // to 9 yards. The loop ends because the chance stays below 256.
  const int b = breaktackle(off, target);
  while (QSIM_draw(256) < (b + agi) / 4) after += 1 + QSIM_draw(9);
  int total = gain + after;
  const int r = QSIM_penalty(ctx, total, target, -1);
  if (r == QP_TOUCHDOWN) {
    post(off, target, 15, 1);
    post(off, qb, 6, 1);
    total = distance;
  }
  if (QSIM_draw(256) < 10) QSIM_tryinjury(ctx, off, target);
  if (!penalised(r)) {
    post(off, target, 13, 1);
    post(off, target, 14, total);
    post(off, target, 16, after);
    ctx.passyards[static_cast<std::size_t>(off)] += total;
  }
  if (result) *result = r;
  return total;
}

void QSIM_pass(QsimContext& ctx) {
  const int off = ctx.offense & 1, def = ctx.defense & 1;
  const int qb = ROSTER_findbypos(off, DEPTH_OFFENSE, 0, POS_QB, 0);
  const int qawr = rating(off, qb, COL_AWR), qtha = rating(off, qb, COL_THA);
  // Decides whether the quarterback gets the throw off at all. Defence 160 against AWR 200 gives
  // 220 + 5 = 225 in 256; otherwise the rush reaches him, in the last branch.
  if (QSIM_draw(256) < 220 - (ctx.defence[static_cast<std::size_t>(def)] - qawr) / 7) {
    const int target = QSIM_passtarget(ctx);
    // The base completion percentage: THA, CTH and AWR of 200 against defenceb 40 give 540 / 27 +
    // 28 = 48, to which the pass length adds its own correction.
    const int t = (2 * qtha + rating(off, target, COL_CTH) + qawr / 2 - 4 * ctx.defenceb[static_cast<std::size_t>(def)]) / 27 + 28;
    // longchance applies only to passes that were not short. A wide receiver therefore gets 10 %
    // short, 36 % long and 54 % medium; a back gets 70, 3 and 27.
    int shortchance = 70, longchance = 10;
    if (position(off, target) == POS_WR) {
      shortchance = 10;
      longchance = 40;
    } else if (position(off, target) == POS_TE) {
      shortchance = 20;
      longchance = 15;
    }
    int percent, kind, defender = -1;
    if (QSIM_draw(100) < shortchance) {
      QSIM_logtext("Short ");
      percent = t + 15;
      kind = 2;
    } else if (QSIM_draw(100) < longchance) {
      QSIM_logtext("Long ");
      defender = QSIM_coverman(ctx, 20);
      // Good coverage cancels the bonus: a defender with AWR 192 takes off 12 here, but only 8 on
      // a medium pass.
      percent = t - rating(def, defender, COL_AWR) / 16 + 12;
      kind = 1;
    } else {
      QSIM_logtext("Medium ");
      defender = QSIM_coverman(ctx, 5);
      percent = t - rating(def, defender, COL_AWR) / 24 + 11;
      kind = 0;
    }
    QSIM_logcall(QS_PASS, off, qb, target);
    if (QSIM_draw(100) < percent) {
      int r = QP_PLAYED;
      const int gain = QSIM_passyards(ctx, target, qb, kind, &r);
      if (!penalised(r)) {
        STAT_addteam(off, 22, 1);
        post(off, qb, 3, 1);
        post(off, qb, 4, 1);
        post(off, qb, 5, gain);
        QSIM_logyards("Complete Pass", gain);
      }
      scoreif(ctx, r);
      const int rusher = passrusher(ctx);
      // Of 20 outcomes, 4 credit the rusher with a hurry and 3 with statistic 22, which also risks
      // an injury to the quarterback; the rest credit nobody.
      const int d = QSIM_draw(20);
      if (d < 4) {
        post(def, rusher, 21, 1);
      } else if (d >= 10 && d <= 12) {
        if (QSIM_draw(256) < 10) QSIM_tryinjury(ctx, off, qb);
        post(def, rusher, 22, 1);
      }
      ctx.seconds = 32;
    } else {
      bool intercepted = false;
      // A short pass has no defender and cannot be intercepted. Equal rating sums leave 35 in 256,
      // and each 48 points in the passer's favour take off one.
      if (kind != 2 && defender >= 0 &&
          QSIM_draw(256) < 35 - (qawr + qtha - rating(def, defender, COL_AWR) - rating(def, defender, COL_CTH)) / 48) {
        intercepted = true;
        const int c = QSIM_draw(25);
        // Moves the ball 5 to 29 yards downfield to the spot of the catch. A penalty can still
        // cancel the interception, and then nothing below is posted.
        const int r = QSIM_penalty(ctx, c + 5, -1, -1);
        if (!penalised(r)) {
          STAT_addteam(off, 22, 1);
          post(off, qb, 3, 1);
          post(off, qb, 7, 1);
          post(def, defender, 23, 1);
          STAT_addteam(off, 3, 1);
          QSIM_logyards("Interception", c + 5);
          // Hands over to QSIM_kickreturn, which reads the state and the interceptor's slot for
          // the runback.
          ctx.state = QS_INTRETURN;
          ctx.down = 6;
          ctx.interceptor = defender;
        }
        ctx.seconds = 15;
      }
      if (!intercepted) {
        const int r = QSIM_penalty(ctx, 0, -1, -1);
        if (!penalised(r)) {
          STAT_addteam(off, 22, 1);
          post(off, qb, 3, 1);
          QSIM_logyards("Incomplete pass", 0);
          if (QSIM_draw(100) < 50 && QSIM_draw(256) >= rating(off, target, COL_CTH)) {
            QSIM_logtext("Dropped. ");
            post(off, target, 17, 1);
          }
        }
        ctx.seconds = 10;
      }
    }
  } else {
    const int rusher = passrusher(ctx);
    const int blocker = QSIM_blocker(ctx, rusher);
    // Quarterback and blocker against the rusher: even sums leave 80 in 256 to escape the sack, or
    // 144 within 10 yards of the own goal line.
    const int escape = (rating(off, qb, COL_SPD) + rating(off, blocker, COL_PBK) + rating(off, blocker, COL_STR) -
                        rating(def, rusher, COL_AWR) - rating(def, rusher, COL_TAK) - rating(def, rusher, COL_STR)) /
                           8 +
                       (ctx.ball >= 40 ? 144 : 80);
    if (QSIM_draw(256) < escape) {
      if (QSIM_draw(256) < (breaktackle(off, qb) + rating(off, qb, COL_AGI)) / 3) {
        QSIM_logtext("Scramble ");
        carry(ctx, qb, true);
        ctx.seconds = 33;
      } else {
        const int r = QSIM_penalty(ctx, 0, -1, -1);
        if (!penalised(r)) {
          QSIM_logtext("Thrown Away ");
          QSIM_logcall(QS_PASS, off, qb, -1);
          STAT_addteam(off, 22, 1);
          post(off, qb, 3, 1);
        }
        ctx.seconds = 10;
      }
    } else {
      QSIM_logtext("Attempted ");
      QSIM_logcall(QS_PASS, off, qb, -1);
      // A loss of 3 to 11 yards. Passed as a negative gain, it raises the fumble chance and can
      // end in a safety.
      const int loss = 3 + QSIM_draw(9);
      const int r = QSIM_penalty(ctx, -loss, qb, rusher);
      if (QSIM_draw(256) < 10) QSIM_tryinjury(ctx, off, qb);
      if (!penalised(r)) {
        STAT_addteam(off, 22, 1);
        post(off, qb, 8, 1);
        ctx.passyards[static_cast<std::size_t>(off)] -= loss;
        post(def, rusher, 20, 1);
        post(off, blocker, 18, 1);
        QSIM_logyards("Sack", -loss);
      }
      ctx.seconds = 33;
    }
  }
  QSIM_nextdown(ctx);
}

// ---- Kicks -------------------------------------------------------------------------------

void QSIM_punt(QsimContext& ctx) {
  const int off = ctx.offense & 1;
  const int punter = ROSTER_findbypos(off, DEPTH_OFFENSE, 5, POS_P, 0);
  post(off, punter, 35, 1);
  // A blocked punt leaves the ball where it was and sets QS_PASS, so no return follows.
  if (QSIM_draw(256) < 2) {
    post(off, punter, 38, 1);
    QSIM_logtext("Punt Blocked! ");
    ctx.state = QS_PASS;
    return;
  }
  // KPW 200 gives 35 to 55 yards.
  const int distance = 35 + QSIM_draw(rating(off, punter, COL_KPW) / 16 + 9);
  ctx.ball -= distance;
  QSIM_logyards("Punt", distance);
  // A punt that reaches the goal line is a touchback, and so is half of those that come down
  // inside the last 10 yards.
  if (ctx.ball < -49 || (ctx.ball < -40 && QSIM_draw(100) < 50)) {
    // The punter is credited only up to the goal line: 52 yards from midfield put the ball at -52,
    // and the net is 50.
    const int net = distance + ctx.ball + 50;
    post(off, punter, 36, net);
    ctx.ball = -30;
    QSIM_logtext("Touchback. ");
    ctx.state = QS_PASS;
    return;
  }
  post(off, punter, 36, distance);
  if (ctx.ball < -30) {
    post(off, punter, 37, 1);
    // A well-placed punt may go without a return: KAC 200 does it on 50 draws of 256. Otherwise
    // the state is left as it was.
    if (QSIM_draw(256) < rating(off, punter, COL_KAC) / 4) ctx.state = QS_PASS;
  }
}

void QSIM_fieldgoal(QsimContext& ctx) {
  const int off = ctx.offense & 1, def = ctx.defense & 1;
  const int kicker = ROSTER_findbypos(off, DEPTH_OFFENSE, 6, POS_K, 0);
  post(off, kicker, 29, 1);
  // The kick is 17 yards longer than the distance to the goal line: ball -20 is a 47-yard try.
  const int distance = ctx.ball + 67;
  const int blocked = QSIM_draw(ctx.defence[static_cast<std::size_t>(def)]) / 32 + 1;
  if (QSIM_draw(256) < blocked) {
    QSIM_logtext("FG Blocked!");
    post(off, kicker, 31, 1);
    // A failed try uses up a down, so on fourth down it reaches 5, the mark for a change of
    // possession.
    ctx.down++;
    return;
  }
  // Power sets the range. With KPW and KAC 200, a 41-yard try gets the bonus and 220 in 256; at 47
  // yards c is -40, which leaves 200 - 120 = 80. The clamp keeps any kick from being certain
  // either way.
  const int c = rating(off, kicker, COL_KPW) + 136 - 8 * distance;
  const int p = std::clamp(rating(off, kicker, COL_KAC) + (c <= 0 ? 3 * c : 20), 3, 253);
  if (QSIM_draw(256) < p) {
    post(off, kicker, 30, 1);
    if (ctx.redzone) {
      STAT_addteam(off, 17, 1);
      STAT_addteam(def, 20, 1);
    }
    ctx.quarterpoints[static_cast<std::size_t>(off)] += 3;
    QSIM_logyards("Made FG", distance);
    QSIM_kickoffsetup(ctx);
  } else {
    ctx.down++;
    QSIM_logyards("Missed FG", distance);
  }
}

void QSIM_extrapoint(QsimContext& ctx) {
  const int off = ctx.offense & 1;
  const int kicker = ROSTER_findbypos(off, DEPTH_OFFENSE, 6, POS_K, 0);
  post(off, kicker, 32, 1);
  // The second draw is made only when the first passes, so about 97 % of the kicks are good.
  if (QSIM_draw(100) < 1) {
    post(off, kicker, 34, 1);
  } else if (QSIM_draw(100) < 2) {
    QSIM_logtext("Missed extra point. ");
  } else {
    ctx.quarterpoints[static_cast<std::size_t>(off)] += 1;
    post(off, kicker, 33, 1);
    QSIM_logtext("Made extra point. ");
  }
}

void QSIM_twopoint(QsimContext& ctx) {
  const int off = ctx.offense & 1;
  STAT_addteam(off, 13, 1);
  if (QSIM_draw(100) < 45) {
    ctx.quarterpoints[static_cast<std::size_t>(off)] += 2;
    STAT_addteam(off, 14, 1);
    QSIM_logtext("Made 2pt conversion. ");
  } else {
    QSIM_logtext("Failed 2pt conversion. ");
  }
}

// ---- Returns ---------------------------------------------------------------------------

void QSIM_kickreturn(QsimContext& ctx) {
  const int off = ctx.offense & 1;
  const std::size_t o = static_cast<std::size_t>(off);
  const int distance = ctx.ball + 50;
  bool touchdown = false;
  if (ctx.state == QS_INTRETURN) {
    if (QSIM_draw(100) >= 70) return;  // tried again at the next step
    // The slot belongs to the team now on offense, so possession must have changed before the
    // return is run.
    const int who = ctx.interceptor;
    QSIM_logcall(QS_INTRETURN, off, who, -1);
    // Set before QSIM_penalty, which therefore treats this as an ordinary play: a penalty can
    // cancel it, the usual tacklers are drawn and the higher fumble chance of returns does not
    // apply.
    ctx.state = QS_PASS;
    if (ctx.ball >= 50) {
      QSIM_logtext("Touchback. ");
      ctx.ball = 30;
    } else {
      const int d = QSIM_draw((rating(off, who, COL_SPD) + rating(off, who, COL_AGI)) / 10);
      int yards = d;
      const int r = QSIM_penalty(ctx, d, who, -1);
      if (r == QP_TOUCHDOWN) {
        post(off, who, 25, 1);
        yards = distance;
        touchdown = true;
      }
      if (!penalised(r)) {
        post(off, who, 24, yards);
        ctx.returnyards[o] += yards;
      }
      QSIM_logyards("Return", yards);
    }
  } else if (ctx.state == QS_KICKRETURN) {
    int kr = ROSTER_findbypos(off, DEPTH_OFFENSE, 7, POS_KR, 0);
    // The first returner keeps the kick on 206 draws of 256 with SPD 220; otherwise the second man
    // in the chart takes it.
    if (QSIM_draw(256) >= (rating(off, kr, COL_SPD) + 192) / 2) kr = ROSTER_findbypos(off, DEPTH_OFFENSE, 7, POS_KR, 1);
    QSIM_logcall(QS_KICKRETURN, off, kr, -1);
    post(off, kr, 40, 1);
    touchdown = runback(ctx, kr, 120, 24, 15, 41);
  } else {
    const int pr = ROSTER_findbypos(off, DEPTH_DEFENSE, 4, POS_PR, 0);
    QSIM_logcall(QS_PUNTRETURN, off, pr, -1);
    // AWR 180 gives 160 draws in 256 to run the punt back; the rest are fair catches, which post
    // no return.
    if (QSIM_draw(256) >= rating(off, pr, COL_AWR) / 2 + 70) {
      QSIM_logtext("Fair Catch. ");
      ctx.state = QS_PASS;
    } else {
      post(off, pr, 43, 1);
      touchdown = runback(ctx, pr, 80, 20, 0, 44);
    }
  }
  if (touchdown) QSIM_touchdown(ctx);
  // A new set of downs starts unless a conversion try is due or the ball was lost on the return;
  // resetting down 6 would erase that turnover.
  if (ctx.state != QS_XPT && ctx.down != 6) {
    ctx.down = 1;
    ctx.togo = 10;
  }
}
