// Contracts and the salary cap: every money rule of the franchise.
#include <algorithm>
#include <array>

#include "core/safediv.h"
#include "league/franchise.h"
#include "league/ratings.h"

namespace {

// Percent weight of each position class 0-10; it scales both the weighted rating and the contract
// lengths.
constexpr std::array<int, 11> kClassWeight = {100, 95, 72, 75, 68, 78, 93, 84, 87, 49, 40};

// Gives 0 when there is no franchise record, so the growth loops below leave their starting
// amounts unchanged.
int moneyseasons() {
  const std::uint8_t* r = leaguerec();
  return r ? std::min<int>(r[franrec::SEASONS], franrec::CLASSES) : 0;
}
int growthof(int season) {
  return FRANREC_u8(leaguerec(), franrec::GROWTH + static_cast<std::size_t>(season));
}

// x (8 fractional bits) grown by every completed season's growth.
std::int64_t grownfull(std::int64_t x) {
  // Growth compounds and each step drops its fraction: 1024 after one 10% season becomes 1126,
  // which is still 4 whole units.
  for (int s = 0; s < moneyseasons(); s++) x = x * (growthof(s) + 100) / 100;
  return x;
}

}  // namespace

int FRAN_salarycap() {
  // 396800 is 1550 units with 8 fractional bits. Only 85% of a season's growth counts, rounded
  // down, so 10% growth raises the cap by 8%, to 1674, and it climbs more slowly than salaries.
  std::int64_t x = 396800;
  for (int s = 0; s < moneyseasons(); s++) x = x * (growthof(s) * 85 / 100 + 100) / 100;
  return static_cast<int>(x >> 8);
}
int FRAN_rookiesalary() { return static_cast<int>(grownfull(1024) >> 8); }
int FRAN_minsalary() { return static_cast<int>(grownfull(2304) >> 8); }
int FRAN_growsalary(int units) { return static_cast<int>(grownfull(static_cast<std::int64_t>(units) << 8) >> 8); }

int FRAN_payroll(int team, const PlayerId* ids, const PlayerRecord* records) {
  if (!ids || !records) return 0;
  int sum = 0;
  // Ids are packed, so the first empty one ends the roster. Players without contract years left
  // add nothing.
  for (int s = 0; s < ROSTER_SLOTS && ids[s] != PID_EMPTY; s++)
    if (records[s].contractyears > 0) sum += FRAN_wordsalary(FRAN_contract(team, s));
  return sum & 0xFFFF;
}

int FRAN_classweight(int c) { return c >= 0 && c < 11 ? kClassWeight[static_cast<std::size_t>(c)] : 0; }
// The 50 rounds to nearest: rating 80 in class 4 gives 5490 / 100 = 54. An unknown class has
// weight 0 and gives 0.
int FRAN_weightedrating(int rating, int c) { return (rating * FRAN_classweight(c) + 50) / 100; }

int FRAN_careerstage(const PlayerRecord& rec) {
  int p = 0, q = 0;
  FRAN_careerpeak(rec.careerrow, &p, &q);
  const int y = rec.ratings[COL_YRS];
  // With p 4 and q 3, years 0-4 are stage 0, years 5-7 stage 1 and later years stage 2.
  return y <= p ? 0 : y <= p + q ? 1 : 2;
}

int FRAN_askingsalary(const PlayerRecord& rec, int mode, int value) {
  const int g = FRAN_posgroup(REC_code(rec));
  const int r = RATE_player(&rec, 0, RATE_OVERALL);
  const int floor = FRAN_growsalary(rec.ratings[COL_YRS] > 0 ? 9 : 4);
  if (g < 0) return floor;
  const int avgsal = FRANREC_u8(leaguerec(), franrec::AVGSALARY + static_cast<std::size_t>(g));
  const int avgrat = FRANREC_u8(leaguerec(), franrec::AVGRATING + static_cast<std::size_t>(g));
  // A group nobody played when the franchise was built has no average: its
  // players ask the floor.
  if (avgrat == 0) return floor;
  const std::int64_t x = grownfull(static_cast<std::int64_t>(avgsal) << 8);
  // The group's average salary scaled by his rating against the group's: average 40 at rating 80
  // makes a 100-rated player ask 50.
  std::int64_t a = SAFE_div(static_cast<std::int32_t>((x >> 8) * r), avgrat);
  if ((mode == 0 || mode == 1) && value > 0 && a < value) {
    int p = 0, q = 0;
    FRAN_careerpeak(rec.careerrow, &p, &q);
    const int y = rec.ratings[COL_YRS];
    if (y > p + q && avgrat > r) {
      // Past his peak and below the group's average he takes a cut, but never under 85% of value:
      // with value 100, a base of 70 gives 85 and a base of 90 gives 90.
      const std::int64_t t = std::max<std::int64_t>(SAFE_div(static_cast<std::int32_t>(a * 100), value), 85);
      a = value * t / 100;
    } else {
      a = value + value * growthof(moneyseasons()) / 100;
    }
  }
  // In mode 2 value is a discount step: 0 asks 85% of the base, 3 asks 70%.
  if (mode == 2) a = a * (85 - 5 * value) / 100;
  if (a < floor) return floor;
  return static_cast<int>(std::min<std::int64_t>(a, 870));
}

int FRAN_contractyears(const PlayerRecord& rec, int mode, int* minimum, int* maximum) {
  const int age = rec.age;
  int e, f;
  if (age < 24) e = 3, f = 5;
  else if (age <= 26) e = 3, f = 6;
  else if (age == 27) e = 1, f = 7;
  else if (age <= 31) e = 2, f = 7;
  else if (age <= 35) e = 1, f = 7;
  else if (age <= 37) e = 1, f = 4;
  else e = 1, f = 3;
  const int r = RATE_player(&rec, 0, RATE_OVERALL);
  // 8 fractional bits throughout.
  std::int64_t pref = (static_cast<std::int64_t>(e) << 8) +
                      ((((static_cast<std::int64_t>(f - e) << 8) * 65536 / 253) * r / 65536) & ~std::int64_t{0xFF});
  // The preferred length above was cut to whole years before any scaling: at age 25 and rating 100
  // it is 3 + 1 = 4 years.
  std::int64_t lo = static_cast<std::int64_t>(e) << 8, hi = static_cast<std::int64_t>(f) << 8;
  if (mode == 1 || (mode == 2 && r >= 128)) {
    pref = pref * 75 / 100;
    lo = lo * 75 / 100;
    hi = hi * 75 / 100;
  }
  const int w = FRAN_classweight(FRAN_posclass(REC_code(rec)));
  // Weighs by class and rounds to nearest: 4 years stay 4 at weight 95 but become 2 at weight 40.
  auto weigh = [w](std::int64_t v) { return static_cast<int>((v * w / 100 + 128) >> 8); };
  if (minimum) *minimum = weigh(lo);
  if (maximum) *maximum = weigh(hi);
  return weigh(pref);
}

// Returns 1 for a refusal and 0 for acceptance. Against an ask of 100, an offer of 94 is refused,
// 95 to 124 passes only with years from the preferred length to the maximum, and 125 or more
// passes with any length.
int FRAN_acceptoffer(const PlayerRecord& rec, int salary, int years, int pick) {
  const std::int64_t ask = static_cast<std::int64_t>(FRAN_askingsalary(rec, 2, pick)) * 35000;
  const std::int64_t offer = static_cast<std::int64_t>(salary) * 35000;
  if (offer * 100 < ask * 95) return 1;
  int hi = 0;
  const int pref = FRAN_contractyears(rec, 2, nullptr, &hi);
  if ((years < pref || years > hi) && offer * 100 < ask * 125) return 1;
  return 0;
}
