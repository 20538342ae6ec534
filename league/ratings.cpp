/*
 * Turns a player's rating bytes into a 0-255 score and a whole roster into 0-100 strengths. For a
 * player, RATE_rawscore takes a weighted mean chosen by position code, and RATE_scale stretches it
 * over the band that RATE_band picks from the full position byte. The team functions walk the
 * roster in slot order, sum such scores and hand total and weight to teamscore; ROSTER_teamrating
 * blends the three results. Nothing is kept between calls, and the records are only read.
 */
#include "league/ratings.h"

#include <algorithm>

#include "core/safediv.h"

namespace {

// Does no range check, so callers must pass a column from 0 to 22.
int col(const PlayerRecord& r, int c) { return r.ratings[static_cast<std::size_t>(c)]; }

// 100 x (2 (T - 166 W) + 128 W) / (256 W), clamped to 0-100; 0 for W = 0.
int teamscore(std::int64_t total, std::int64_t weight) {
  if (weight == 0) return 0;
  // With an average a = T / W this is 100 x (2a - 204) / 256: 102 or less gives 0, 166 gives 50,
  // 200 gives 76, and 230 or more gives 100.
  const std::int64_t v = 100 * (2 * (total - 166 * weight) + 128 * weight) / (256 * weight);
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, 100));
}

int score(const PlayerRecord& r) { return RATE_scale(r.position, RATE_rawscore(r)); }

}  // namespace

bool RATE_band(int code, int* low, int* high) {
  int l = 0, h = 0;
  // Returner bits win over the code, so a halfback who returns punts is measured against 128-216,
  // not 144-224.
  if (code & (POSBIT_PUNTRETURN | POSBIT_KICKRETURN)) {
    l = 128, h = 216;
  } else {
    switch (code & POS_CODEMASK) {
      case POS_QB: l = 128, h = 224; break;
      case POS_HB:
      case POS_WR: l = 144, h = 224; break;
      case POS_FB:
      case POS_TE: l = 128, h = 196; break;
      case POS_LT: case POS_LG: case POS_C: case POS_RG: case POS_RT: l = 148, h = 200; break;
      case POS_LE: case POS_RE: case POS_DT: l = 132, h = 212; break;
      case POS_LOLB: case POS_LILB: case POS_RILB: case POS_ROLB: l = 128, h = 200; break;
      case POS_LCB: case POS_RCB: case POS_FS: case POS_SS: l = 132, h = 208; break;
      case POS_K:
      case POS_P: l = 168, h = 224; break;
      default: return false;
    }
  }
  if (low) *low = l;
  if (high) *high = h;
  return true;
}

int RATE_scale(int code, int raw) {
  int low, high;
  // low and high stay unset when there is no band, so this return must come before the arithmetic.
  if (!RATE_band(code, &low, &high)) return 0;
  // Raw scores run 0-255, so the product lies between -21504 and 16256 and fits 16 bits.
  const auto d = static_cast<std::int16_t>((raw - low) * 128);
  // The low end of a band maps to 128, the high end to 256, cut to 255. A quarterback with raw 176
  // gets 48 x 128 / 96 + 128 = 192.
  return std::clamp(SAFE_div(d, high - low) + 128, 0, 255);
}

int RATE_rawscore(const PlayerRecord& r) {
  const int STR = col(r, COL_STR), AGI = col(r, COL_AGI), SPD = col(r, COL_SPD), ACC = col(r, COL_ACC),
            AWR = col(r, COL_AWR), CTH = col(r, COL_CTH), CAR = col(r, COL_CAR), THP = col(r, COL_THP),
            THA = col(r, COL_THA), KPW = col(r, COL_KPW), KAC = col(r, COL_KAC), BTK = col(r, COL_BTK),
            TAK = col(r, COL_TAK), PBK = col(r, COL_PBK), RBK = col(r, COL_RBK);
  int sum, divisor;
  switch (REC_code(r)) {
    case POS_QB: sum = STR + ACC + AGI + SPD + 2 * AWR + BTK + 2 * THP + 2 * THA, divisor = 11; break;
    case POS_HB: sum = STR + ACC + AGI + SPD + AWR + BTK + CTH + CAR, divisor = 8; break;
    case POS_FB: sum = STR + ACC + AGI + SPD + CTH + CAR + 2 * AWR + BTK + 2 * PBK + 2 * RBK, divisor = 13; break;
    case POS_WR: sum = STR + ACC + AGI + SPD + AWR + BTK + 2 * CTH, divisor = 8; break;
    case POS_TE: sum = STR + ACC + AGI + SPD + AWR + BTK + 2 * CTH + 2 * RBK, divisor = 10; break;
    case POS_LT: case POS_LG: case POS_C: case POS_RG: case POS_RT:
      sum = ACC + 2 * AGI + SPD + 2 * AWR + 2 * STR + 2 * PBK + 2 * RBK, divisor = 12;
      break;
    case POS_LE: case POS_RE: case POS_DT: sum = ACC + AGI + SPD + 2 * STR + 2 * AWR + 2 * TAK, divisor = 9; break;
    case POS_LOLB: case POS_LILB: case POS_RILB: case POS_ROLB:
      sum = ACC + AGI + SPD + CTH + 2 * STR + 2 * AWR + 2 * TAK, divisor = 10;
      break;
    case POS_LCB: case POS_RCB: case POS_FS: case POS_SS:
      sum = STR + ACC + AGI + SPD + CTH + 2 * AWR + TAK, divisor = 8;
      break;
    case POS_K:
    case POS_P: sum = 2 * KPW + 2 * KAC + AWR, divisor = 5; break;
    default: return 0;
  }
  // Each divisor equals the sum of its weights, which keeps the mean within 0-255. Change a weight
  // and its divisor together.
  return static_cast<std::int16_t>(sum) / divisor;
}

int RATE_returnerraw(const PlayerRecord& r) {
  const int sum = col(r, COL_AGI) + col(r, COL_ACC) + col(r, COL_CTH) + col(r, COL_AWR) + col(r, COL_BTK) +
                  2 * col(r, COL_CAR) + 2 * col(r, COL_SPD);
  return sum / 9;
}

std::uint16_t RATE_positionscore(const PlayerRecord* records, int index, int column) {
  if (!records || index < 0) return 0;
  const PlayerRecord& r = records[index];
  // Weight byte 55 comes back as 200 pounds; RATE_column returns the bare byte instead.
  if (column >= 0 && column < RATING_COLUMNS)
    return static_cast<std::uint16_t>(col(r, column) + (column == COL_WGT ? WEIGHT_BASE : 0));
  return column == RATE_OVERALL ? static_cast<std::uint16_t>(score(r)) : 0;
}

int RATE_column(const std::array<std::uint8_t, RATING_COLUMNS>& ratings, int column) {
  return column >= 0 && column < RATING_COLUMNS ? ratings[static_cast<std::size_t>(column)] : 0;
}

int RATE_player(const PlayerRecord* records, int index, int column) {
  if (!records || index < 0) return 0;
  if (column != RATE_OVERALL) return RATE_positionscore(records, index, column);
  // Score 200 with IMP 100 gives 1500 / 8 = 187.
  return (score(records[index]) * 7 + col(records[index], COL_IMP)) / 8;
}

int ROSTER_ratingweight(int position, int counted) {
  switch (position) {
    case POS_QB:
    case POS_HB: return 6;
    case POS_FB: return 2;
    case POS_WR: return counted < 2 ? 3 : 1;
    case POS_TE: return counted < 1 ? 2 : 1;
    default: return 1;
  }
}

// The top score of 255 gives 99, since the division is by 256.
int ROSTER_playerpercent(const PlayerRecord& record) { return std::clamp(score(record) * 100 / 256, 0, 100); }

int ROSTER_offenserating(const PlayerRecord* records) {
  if (!records) return 0;
  int quota[POS_RT + 1] = {1, 1, 1, 3, 1, 1, 1, 1, 1, 1};
  int counted[POS_RT + 1] = {};
  std::int64_t total = 0, weight = 0;
  for (int i = 0; i < ROSTER_SLOTS; i++) {
    const int p = REC_code(records[i]);
    // The range test must come first: quota ends at POS_RT, while a code can be as high as 63.
    if (p > POS_RT || quota[p] == 0) continue;
    // The count before this player is passed, so receivers weigh 3, 3 and 1. Players are taken in
    // slot order, not by score.
    const int w = ROSTER_ratingweight(p, counted[p]++);
    quota[p]--;
    total += static_cast<std::int64_t>(score(records[i])) * w;
    weight += w;
  }
  return teamscore(total, weight);
}

int ROSTER_defenserating(const PlayerRecord* records, int defplaybook) {
  if (!records) return 0;
  int quota[POS_COUNT] = {};
  for (int p = POS_LE; p <= POS_SS; p++) quota[p] = 1;
  quota[POS_DT] = 2;
  // Either choice fills eleven places: one tackle and four linebackers, or two tackles and three
  // linebackers.
  if (defplaybook)
    quota[POS_DT] = 1;
  else
    quota[POS_RILB] = 0;
  std::int64_t total = 0, weight = 0;
  for (int i = 0; i < ROSTER_SLOTS; i++) {
    const int p = REC_code(records[i]);
    if (p < POS_LE || p > POS_SS || quota[p] == 0) continue;
    quota[p]--;
    total += score(records[i]);
    weight++;
  }
  return teamscore(total, weight);
}

int ROSTER_specialrating(const PlayerRecord* records) {
  if (!records) return 0;
  std::int64_t total = 0, count = 0;
  for (int i = 0; i < ROSTER_SLOTS; i++) {
    const PlayerRecord& r = records[i];
    const int p = REC_code(r);
    // No quota applies here: each kicker, punter or returner in the roster counts once, even with
    // both returner bits set.
    if (p == POS_K || p == POS_P) {
      total += score(r);
    } else if (p < POS_OWNCOUNT && (r.position & (POSBIT_PUNTRETURN | POSBIT_KICKRETURN))) {
      total += RATE_scale(r.position & (POSBIT_PUNTRETURN | POSBIT_KICKRETURN), RATE_returnerraw(r));
    } else {
      continue;
    }
    count++;
  }
  return teamscore(total, count);
}

int ROSTER_teamrating(const PlayerRecord* records, int defplaybook) {
  const int e = 3 * ROSTER_offenserating(records) + 3 * ROSTER_defenserating(records, defplaybook) +
                ROSTER_specialrating(records);
  // Rounds to nearest: parts 80, 75 and 64 give 529, which is 75 remainder 4, so 76.
  return e / 7 + (e % 7 >= 4 ? 1 : 0);
}
