/*
 * Generates a complete sample roster image: invented players and teams, laid out as a header, team
 * records, player records and an info block. One seeded generator feeds the whole run, so the
 * image is the same each time, and adding, removing or moving a draw changes what is generated
 * after it. MKROST_image makes the players of the 30 league clubs first, then the free agents,
 * then the teams, and writes the bytes last. A player's index in the player list is the id that
 * rosters store, so the list must keep its order once ids are handed out. Mistakes in the tables,
 * such as a wrong roster size or an overlong text, end in a logic_error rather than a bad image.
 */
#include "tools/mkdata/formats/rostdata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Position codes of the file.
enum { QB, HB, FB, WR, TE, LT, LG, C, RG, RT, LE, RE, DT, LOLB, LILB, RILB, ROLB, LCB, RCB, FS, SS, K, P };
// Returner bits share the position byte. Positions run from 0 to 22 and fit below 0x40, so a
// kick-returning halfback is stored as 0x81.
constexpr std::uint8_t kPuntReturn = 0x40, kKickReturn = 0x80;

// Rating columns (record byte 15 + column).
enum { WGT, HGT, STR, AGI, SPD, ACC, AWR, CTH, CAR, THP, THA, KPW, KAC, BTK, TAK, IMP, PBK, RBK, INJ, HND, LOOK, SAL, YRS };

// A deterministic generator of its own.
struct Rng {
  // The seed must not be zero: the shifts and xors below would then yield zero for ever.
  std::uint32_t s = 0x70715u;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // Both ends are included, and hi must not be below lo. A range of one value, such as 0 to 0,
  // still uses up a draw.
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

// One slot of a league roster: position and returner bits.
struct Role {
  int position;
  std::uint8_t returner;
};

// Lists a club's 50 slots in position order: quarterbacks 0-2, halfbacks 3-5, fullbacks 6-7,
// receivers 8-13 and so on. Every club uses this list, so slot k means the same role everywhere,
// which the all-star selection relies on.
std::vector<Role> composition() {
  const int counts[23] = {3, 3, 2, 6, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 1, 1};
  std::vector<Role> roles;
  for (int p = 0; p < 23; p++)
    for (int i = 0; i < counts[p]; i++) {
      std::uint8_t r = 0;
      // The bits go to the last men of a position: the third halfback (slot 5) and sixth receiver
      // (slot 13) return kicks, the fifth receiver (slot 12) punts.
      if (p == HB && i == 2) r = kKickReturn;
      if (p == WR && i == 5) r = kKickReturn;
      if (p == WR && i == 4) r = kPuntReturn;
      roles.push_back({p, r});
    }
  // The info block computes its league player count from this constant, so the counts above must
  // add up to it.
  if (roles.size() != MKROST_LEAGUEPLAYERS) throw std::logic_error("league roster composition");
  return roles;
}

// The weighted columns of a position's raw score, and the divisor.
struct Weights {
  std::array<int, 23> w{};
  int divisor = 1;
};

Weights weightsof(int p) {
  Weights x;
  // Each divisor below is the sum of its weights, which makes the score a weighted average on the
  // ratings' own scale: a player with 150 in every weighted column scores 150. Keep the two in
  // step when changing a weight, or scores no longer compare with the limits in bandof.
  auto set = [&](std::initializer_list<std::pair<int, int>> cols, int d) {
    for (auto [c, w] : cols) x.w[static_cast<std::size_t>(c)] = w;
    x.divisor = d;
  };
  switch (p) {
    case QB: set({{STR, 1}, {ACC, 1}, {AGI, 1}, {SPD, 1}, {AWR, 2}, {BTK, 1}, {THP, 2}, {THA, 2}}, 11); break;
    case HB: set({{STR, 1}, {ACC, 1}, {AGI, 1}, {SPD, 1}, {AWR, 1}, {BTK, 1}, {CTH, 1}, {CAR, 1}}, 8); break;
    case FB:
      set({{STR, 1}, {ACC, 1}, {AGI, 1}, {SPD, 1}, {CTH, 1}, {CAR, 1}, {AWR, 2}, {BTK, 1}, {PBK, 2}, {RBK, 2}}, 13);
      break;
    case WR: set({{STR, 1}, {ACC, 1}, {AGI, 1}, {SPD, 1}, {AWR, 1}, {BTK, 1}, {CTH, 2}}, 8); break;
    case TE: set({{STR, 1}, {ACC, 1}, {AGI, 1}, {SPD, 1}, {AWR, 1}, {BTK, 1}, {CTH, 2}, {RBK, 2}}, 10); break;
    case LT: case LG: case C: case RG: case RT:
      set({{ACC, 1}, {AGI, 2}, {SPD, 1}, {AWR, 2}, {STR, 2}, {PBK, 2}, {RBK, 2}}, 12);
      break;
    case LE: case RE: case DT: set({{ACC, 1}, {AGI, 1}, {SPD, 1}, {STR, 2}, {AWR, 2}, {TAK, 2}}, 9); break;
    case LOLB: case LILB: case RILB: case ROLB:
      set({{ACC, 1}, {AGI, 1}, {SPD, 1}, {CTH, 1}, {STR, 2}, {AWR, 2}, {TAK, 2}}, 10);
      break;
    case LCB: case RCB: case FS: case SS: set({{STR, 1}, {ACC, 1}, {AGI, 1}, {SPD, 1}, {CTH, 1}, {AWR, 2}, {TAK, 1}}, 8); break;
    default: set({{KPW, 2}, {KAC, 2}, {AWR, 1}}, 5); break;
  }
  return x;
}

// The band of a position (a returner's is narrowed to the returner band).
std::pair<int, int> bandof(int p, std::uint8_t returner) {
  std::pair<int, int> b;
  switch (p) {
    case QB: b = {128, 224}; break;
    case HB: case WR: b = {144, 224}; break;
    case FB: case TE: b = {128, 196}; break;
    case LT: case LG: case C: case RG: case RT: b = {148, 200}; break;
    case LE: case RE: case DT: b = {132, 212}; break;
    case LOLB: case LILB: case RILB: case ROLB: b = {128, 200}; break;
    case LCB: case RCB: case FS: case SS: b = {132, 208}; break;
    default: b = {168, 224}; break;
  }
  // The roster composition gives returner bits to halfbacks and receivers alone, so in practice
  // {144, 224} becomes {144, 216} and the lower limit stays put.
  if (returner) b = {std::max(b.first, 128), std::min(b.second, 216)};
  return b;
}

int rawscore(const std::array<std::uint8_t, 23>& r, const Weights& w) {
  int sum = 0;
  for (int c = 0; c < 23; c++) sum += w.w[static_cast<std::size_t>(c)] * r[static_cast<std::size_t>(c)];
  // The division drops the remainder: a kicker with KPW 200, KAC 180 and AWR 181 has a sum of 941
  // and scores 188.
  return sum / w.divisor;
}

// Pounds and inches by position.
std::pair<int, int> buildof(int p) {
  switch (p) {
    case QB: return {218, 75};
    case HB: return {212, 71};
    case FB: return {240, 72};
    case WR: return {192, 73};
    case TE: return {252, 76};
    case LT: case LG: case C: case RG: case RT: return {305, 77};
    case LE: case RE: return {272, 76};
    case DT: return {295, 75};
    case LOLB: case LILB: case RILB: case ROLB: return {238, 74};
    case LCB: case RCB: return {190, 71};
    case FS: case SS: return {205, 72};
    default: return {195, 73};
  }
}

// Lists the numbers a position may wear. Pools of different positions overlap, for example 10-19
// for quarterbacks and receivers, so the caller has to keep numbers unique within a club.
std::vector<int> jerseysof(int p) {
  std::vector<std::pair<int, int>> ranges;
  switch (p) {
    case QB: case K: case P: ranges = {{1, 19}}; break;
    case HB: case FB: case LCB: case RCB: case FS: case SS: ranges = {{20, 49}}; break;
    case WR: case TE: ranges = {{80, 89}, {10, 19}}; break;
    case LT: case LG: case RG: case RT: ranges = {{60, 79}}; break;
    case C: ranges = {{60, 79}, {50, 59}}; break;
    case LE: case RE: case DT: ranges = {{90, 99}, {60, 79}}; break;
    default: ranges = {{50, 59}, {90, 99}}; break;
  }
  std::vector<int> n;
  for (auto [lo, hi] : ranges)
    for (int j = lo; j <= hi; j++) n.push_back(j);
  return n;
}

// The comparisons depend on the order of the position enum: positions up to TE have a base of
// their own, while the line, defensive line, linebackers and backs share one per group.
int typebase(int p) {
  if (p <= TE) return p * 10;
  if (p <= RT) return 50;
  if (p <= DT) return 60;
  if (p <= ROLB) return 70;
  if (p <= SS) return 80;
  return p == K ? 90 : 100;
}

// Gives how many consecutive types start at a base. The three defensive line positions have base
// 60 and count 3, so their types are 60-62.
int typecount(int base) {
  const int counts[11] = {3, 3, 3, 3, 1, 1, 3, 1, 1, 1, 1};
  return counts[std::min(base / 10, 10)];
}

struct Player {
  std::string name;
  std::uint8_t jersey = 0;
  std::uint8_t position = 0;
  // Copied in one piece to record bytes 15-37, so the order of the rating enum is the file's
  // order.
  std::array<std::uint8_t, 23> ratings{};
  std::uint8_t contract = 0, age = 0, potential = 0, career = 0, type = 0;
  std::uint16_t portrait = 0, identity = 0;
};

const char* const kOnsets[] = {"B", "BR", "C", "D", "DR", "F", "G", "GR", "H", "K", "KR", "L", "M", "N",
                               "P", "R", "S", "ST", "T", "TR", "V", "W", "Z", "SH", "TH"};
const char* const kVowels[] = {"A", "E", "I", "O", "U", "AE", "OU", "EI"};
const char* const kCodas[] = {"", "N", "R", "L", "S", "ND", "RK", "LD", "X", "TH", "M", "NT"};

std::string syllables(Rng& r, int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    s += kOnsets[r.next() % std::size(kOnsets)];
    s += kVowels[r.next() % std::size(kVowels)];
    // The last syllable gets a coda, which may be the empty one; earlier syllables get one a third
    // of the time. The test for the last syllable comes first and skips the second draw, so
    // swapping the two would alter the sequence of draws.
    if (i == n - 1 || r.next() % 3 == 0) s += kCodas[r.next() % std::size(kCodas)];
  }
  return s;
}

// An invented name of `min`-`max` letters that was not made before.
std::string invented(Rng& r, std::set<std::string>& used, std::size_t min, std::size_t max, int parts) {
  // Tries until a name fits, with no limit on attempts. The length is tested before the insertion,
  // so rejected names do not enter the set.
  for (;;) {
    std::string s = syllables(r, parts);
    if (s.size() >= min && s.size() <= max && used.insert(s).second) return s;
  }
}

// Maps 40-255 onto 24-88 without reversing the order of two punters: 200 becomes 24 + 160 * 64 /
// 215 = 71. Anything below 40 counts as 40.
std::uint8_t punterpower(std::uint8_t kpw) { return static_cast<std::uint8_t>(24 + (std::max(kpw, std::uint8_t{40}) - 40) * 64 / 215); }

// `lean` moves the player's level inside his position's band: a team's
// players share one, so the league has strong and weak teams.
Player makeplayer(Rng& r, int id, int position, std::uint8_t returner, std::set<std::string>& names, int lean = 0) {
  Player pl;
  for (;;) {
    const char initial = static_cast<char>('A' + r.next() % 26);
    pl.name = std::string(1, initial) + ". " + syllables(r, 2 + static_cast<int>(r.next() % 2));
    // Twelve characters is the most that fits the 13-byte name field with its closing zero. A
    // rejected name has already used its draws.
    if (pl.name.size() <= 12 && names.insert(pl.name).second) break;
  }
  pl.position = static_cast<std::uint8_t>(position | returner);
  const Weights w = weightsof(position);
  const auto [low, high] = bandof(position, returner);
  // Fills columns STR to RBK with modest values first; the columns that count for the position are
  // overwritten below, so the others stay at 40-110.
  for (int c = 2; c < 18; c++) pl.ratings[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(r.range(40, 110));
  // The target keeps 4 points away from both limits even after the lean. For a quarterback
  // (128-224), a draw of 150 with a lean of -24 gives 126, which is raised to 132.
  const int target = std::clamp(r.range(low + 4, high - 4) + lean, low + 4, high - 4);
  for (int c = 0; c < 23; c++)
    if (w.w[static_cast<std::size_t>(c)])
      pl.ratings[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::clamp(target + r.range(-12, 12), 40, 255));
  // Move the weighted columns one step at a time until the raw score lies
  // inside the band.
  for (int step = 0; step < 4096; step++) {
    const int raw = rawscore(pl.ratings, w);
    if (raw >= low && raw <= high) break;
    const int c = static_cast<int>(r.next() % 23);
    // A draw that hits an unweighted column still uses up one of the 4096 steps. Changing such a
    // column could not move the score.
    if (!w.w[static_cast<std::size_t>(c)]) continue;
    std::uint8_t& v = pl.ratings[static_cast<std::size_t>(c)];
    if (raw < low && v < 255) v++;
    if (raw > high && v > 40) v--;
  }
  const int raw = rawscore(pl.ratings, w);
  if (raw < low || raw > high) throw std::logic_error("a player's score outside its band");
  // A punter's leg is a hang-time leg, not a place kicker's: a computer
  // punt flies 53-58 yards plus a yard for every 16 points of power from
  // where he kicks, about 14 yards behind the line, and one nobody fields
  // rolls on; a power of 24-88 makes the league's punts 35-50 yards from
  // the line (a place kicker's 170-230 would put them near 60). His power is mapped
  // down in the same order and his accuracy and awareness make up his
  // score, without a draw, so every other player of the league stays as he
  // was.
  if (position == P) {
    // Lowering the power drops the score, so accuracy and awareness are raised in turn until it is
    // back at raw or both reach 255. With KPW 200, KAC 196 and AWR 192 the score is 196; power 71
    // cuts it to 145, and both columns at 255 bring it to 181. That is short of 196 but above the
    // band's lower limit of 168, which is what the check below asks for.
    pl.ratings[KPW] = punterpower(pl.ratings[KPW]);
    for (int c = KAC; rawscore(pl.ratings, w) < raw && (pl.ratings[KAC] < 255 || pl.ratings[AWR] < 255);
         c = c == KAC ? AWR : KAC)
      if (pl.ratings[static_cast<std::size_t>(c)] < 255) pl.ratings[static_cast<std::size_t>(c)]++;
    if (rawscore(pl.ratings, w) < low) throw std::logic_error("a punter's score below its band");
  }
  const auto [pounds, inches] = buildof(position);
  // Weight is stored as pounds above 145 to fit a byte: the lightest build, 190 - 12, gives 33 and
  // the heaviest, 305 + 12, gives 172.
  pl.ratings[WGT] = static_cast<std::uint8_t>(pounds + r.range(-12, 12) - 145);
  pl.ratings[HGT] = static_cast<std::uint8_t>(inches + r.range(-2, 2));
  // Replaces the value that the filling loop put in this column, since IMP lies between STR and
  // RBK.
  pl.ratings[IMP] = static_cast<std::uint8_t>(r.range(128, 250));
  pl.ratings[INJ] = static_cast<std::uint8_t>(r.range(60, 200));
  pl.ratings[HND] = static_cast<std::uint8_t>(r.range(0, 1));
  pl.ratings[LOOK] = static_cast<std::uint8_t>(r.range(0, 1));
  // Salaries in units of 35,000 that a franchise can carry: a team's 50
  // players stay under the first year's cap with room for a few signings.
  pl.ratings[SAL] = static_cast<std::uint8_t>(std::clamp((target - 100) / 5 + r.range(4, 10), 4, 60));
  pl.age = static_cast<std::uint8_t>(r.range(21, 36));
  // Needs the age drawn just before: a player of 24 gets 0 to 3 years, one of 21 gets 0.
  pl.ratings[YRS] = static_cast<std::uint8_t>(r.range(0, pl.age - 21));
  pl.contract = static_cast<std::uint8_t>(r.range(1, 5));
  pl.potential = static_cast<std::uint8_t>(r.range(40, 100));
  pl.career = static_cast<std::uint8_t>(r.range(0, 19));
  const int base = typebase(position);
  pl.type = static_cast<std::uint8_t>(base + r.range(0, typecount(base) - 1));
  // Portrait numbers run from 1 to 1881 and then start again, so id 1881 gets portrait 1. The
  // identity is id + 1 and does not repeat.
  pl.portrait = static_cast<std::uint16_t>(id % 1881 + 1);
  pl.identity = static_cast<std::uint16_t>(id + 1);
  return pl;
}

struct Team {
  std::string shortname, fullname, region, city, abbreviation;
  std::uint8_t bytes94to110[17] = {};  // team bytes 94-110
  // Player ids by slot, with 0xFFFF for an empty one. Clubs fill 50 of the 55 slots.
  std::array<std::uint16_t, 55> roster{};
};

const char* const kFantasy[18] = {"BANDITS", "BLUES",   "BRUINS", "BULLDOGS", "COLONIALS", "DODGERS",
                                  "FLYERS",  "GENERALS", "INDIANS", "KINGS",   "PIRATES",   "RANGERS",
                                  "SHARKS",  "STARS",   "TIGERS", "TITANS",   "WILDCATS",  "YELLOW JACKETS"};
const char* const kPrefixes[] = {"GALE", "STONE", "FROST", "EMBER", "THORN", "BRINE", "MOSS",  "SLATE",
                                 "AMBER", "FLINT", "MARSH", "SPRUCE", "DUSK", "QUILL", "RIME", "HAZEL"};
const char* const kSuffixes[] = {"BACKS", "HORNS", "CLAWS", "WINGS", "TAILS", "MANES", "CRESTS", "FINS"};

// The stadium ids 0-29 and 30-39 by the team whose home they are.
constexpr int kStadiumTeams[40] = {5,  12, 24, 2,  20, 0,  1,  9,  3,   17, 19, 8,  15, 7,  10, 29, 21, 26, 14, 16,
                                   22, 11, 28, 23, 6,  13, 27, 4,  18, 25, 95, 48, 42, 106, 30, 58, 105, 10, 80, 53};

// The league's six groups as the season's schedule template pairs its
// clubs (division rivals meet twice, the conference games follow the
// groups): {conference, division} of each club. The schedule generator
// and the standings take a club's group from these two bytes, so the
// sample league must hold the template's groups, five clubs each.
constexpr std::uint8_t kGroups[30][2] = {
    {0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {1, 2}, {1, 2}, {1, 1}, {0, 1},
    {1, 1}, {0, 1}, {0, 2}, {0, 2}, {0, 1}, {1, 0}, {1, 1}, {0, 0}, {1, 0}, {0, 0},
    {0, 2}, {1, 1}, {1, 2}, {0, 2}, {1, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 0}, {0, 0},
};

// The league clubs of a conference, in team order.
std::vector<int> conferenceclubs(int conference) {
  // Gives 15 clubs for either conference, the number of attempts the all-star selection makes per
  // slot.
  std::vector<int> clubs;
  for (int t = 0; t < 30; t++)
    if (kGroups[t][0] == conference) clubs.push_back(t);
  return clubs;
}

int stadiumof(int team) {
  // A league club is looked up among stadiums 0-29 and other teams may match 30-39 as well. Team 0
  // gets stadium 5 and team 95 gets 30; a team that is not in the table, such as 50, falls back to
  // 33.
  for (int s = 0; s < 40; s++)
    if (kStadiumTeams[s] == team && (s < 30 || team >= 30)) return s;
  return 33;
}

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// High byte first, unlike put16: the player record's portrait and identity are stored this way,
// the roster ids are not.
void put16be(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void puttext(Bytes& b, std::size_t at, const std::string& t, std::size_t field) {
  // A text must be shorter than its field, so that at least one zero of the cleared image remains
  // behind it as the terminator.
  if (t.size() >= field) throw std::logic_error("text too long: " + t);
  std::memcpy(&b[at], t.data(), t.size());
}

}  // namespace

std::vector<std::uint8_t> MKROST_image() {
  Rng r;
  const std::vector<Role> roles = composition();
  std::set<std::string> names;
  std::vector<Player> players;
  // League teams: players in role order, jerseys unique within the team.
  std::array<std::array<std::uint16_t, 55>, 30> league{};
  // In the lean below, 17 and 30 share no factor, so the 30 clubs get 30 different steps: club 0
  // gets -24, club 1 gets 17 * 48 / 29 - 24 = 4 and club 7 gets +24.
  for (int t = 0; t < 30; t++) {
    std::set<int> worn;
    league[static_cast<std::size_t>(t)].fill(0xFFFF);
    // The team's level: spread from -24 to +24 over the league in an order
    // that does not follow the team numbers.
    const int lean = (t * 17) % 30 * 48 / 29 - 24;
    for (std::size_t k = 0; k < roles.size(); k++) {
      // Taken before the push_back below, so the id equals the player's index.
      const int id = static_cast<int>(players.size());
      Player pl = makeplayer(r, id, roles[k].position, roles[k].returner, names, lean);
      std::vector<int> numbers = jerseysof(roles[k].position);
      // Starts the pool at a random number and takes the first free one from there, wrapping
      // round. For a tight end starting at 87, the candidates are 87, 88, 89, 10, 11 and so on.
      std::rotate(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(r.next() % numbers.size()), numbers.end());
      const auto free = std::find_if(numbers.begin(), numbers.end(), [&](int n) { return !worn.count(n); });
      if (free == numbers.end()) throw std::logic_error("no jersey left");
      pl.jersey = static_cast<std::uint8_t>(*free);
      worn.insert(*free);
      players.push_back(pl);
      league[static_cast<std::size_t>(t)][k] = static_cast<std::uint16_t>(id);
    }
  }
  // Free agents, on no roster.
  for (int i = 0; i < MKROST_FREEAGENTS; i++) {
    const int id = static_cast<int>(players.size());
    // Free agents go through the positions in turn, with no returner bits and no lean. They share
    // no roster, so their jerseys may repeat.
    const int position = i % 23;
    Player pl = makeplayer(r, id, position, 0, names);
    const std::vector<int> numbers = jerseysof(position);
    pl.jersey = static_cast<std::uint8_t>(numbers[r.next() % numbers.size()]);
    players.push_back(pl);
  }

  // Teams.
  std::set<std::string> words;
  std::vector<std::string> nicknames;
  for (const char* pre : kPrefixes)
    for (const char* suf : kSuffixes) {
      const std::string n = std::string(pre) + suf;
      // Drops names over 11 letters, here just SPRUCECRESTS, which leaves 127 of the 128
      // combinations.
      if (n.size() <= 11) nicknames.push_back(n);
    }
  if (nicknames.size() < 108) throw std::logic_error("too few team names");
  std::set<std::string> abbreviations;
  std::vector<Team> teams(MKROST_TEAMS);
  std::size_t nick = 0;
  for (int t = 0; t < MKROST_TEAMS; t++) {
    Team& tm = teams[static_cast<std::size_t>(t)];
    // Teams 1-107 step through the nicknames by 37. As 127 is prime, no name comes twice: the
    // first is entry 0, GALEBACKS, the next entry 37, THORNMANES. Changing the word lists changes
    // that count, and a count sharing a factor with 37 could bring repeats.
    if (t == 0)
      tm.shortname = "BEARS";
    else if (t >= 108)
      tm.shortname = kFantasy[t - 108];
    else
      tm.shortname = nicknames.at(nick++ * 37 % nicknames.size());
    // City and region draw on the same set of used words, so no region repeats a city's name.
    tm.city = invented(r, words, 4, 8, 2);
    tm.region = invented(r, words, 4, 10, 3);
    const std::string full = tm.city + " " + tm.shortname;
    // The field holds 20 characters. With YELLOW JACKETS a five-letter city just fits, and a
    // longer one leaves the short name alone.
    tm.fullname = full.size() <= 20 ? full : tm.shortname;
    tm.abbreviation.clear();
    // Takes the shortest unused beginning of the city, from three letters up: if BRA is gone, the
    // next such city tries four. A city has at most 8 letters, so even the whole name fits the
    // 9-byte field.
    for (std::size_t n = 3; n <= tm.city.size() && tm.abbreviation.empty(); n++)
      if (abbreviations.insert(tm.city.substr(0, n)).second) tm.abbreviation = tm.city.substr(0, n);
    if (tm.abbreviation.empty()) throw std::logic_error("no abbreviation for " + tm.city);
    // b[i] is byte 94 + i of the team record; entries not set below stay zero.
    std::uint8_t* b = tm.bytes94to110;
    b[0] = static_cast<std::uint8_t>(r.range(4, 44));
    b[1] = static_cast<std::uint8_t>(r.range(4, 44));
    if (t < 30) {
      b[2] = kGroups[t][0];
      b[3] = kGroups[t][1];
    } else {
      // Agrees with the selection below, where team 94 draws from conference 1 and team 95 from
      // conference 0.
      b[2] = t == 94 ? 1 : 0;
    }
    b[4] = static_cast<std::uint8_t>(stadiumof(t));
    b[6] = static_cast<std::uint8_t>(r.range(10, 80));
    b[7] = static_cast<std::uint8_t>(r.range(0, 90));
    b[8] = static_cast<std::uint8_t>(r.range(0, 70));
    b[9] = static_cast<std::uint8_t>(r.range(100, 220));
    b[10] = static_cast<std::uint8_t>(r.range(100, 220));
    b[11] = static_cast<std::uint8_t>(r.range(64, 160));
    b[12] = static_cast<std::uint8_t>(r.range(90, 160));
    b[15] = static_cast<std::uint8_t>(t < 30 ? t : t % 30);
    b[16] = static_cast<std::uint8_t>(r.range(0, 1));
    tm.roster.fill(0xFFFF);
    if (t < 30) {
      tm.roster = league[static_cast<std::size_t>(t)];
    } else if (t == 94 || t == 95) {
      // One player per slot from the conference's teams, the jerseys kept
      // apart.
      const std::vector<int> clubs = conferenceclubs(t == 95 ? 0 : 1);
      std::set<int> worn;
      for (std::size_t k = 0; k < roles.size(); k++) {
        for (int tries = 0; tries < 15; tries++) {
          // Starts at a different club for neighbouring slots, so that one club does not supply
          // the whole team: slot 3 starts at 21 % 15 = 6. Each further attempt moves on by one
          // club, so 15 attempts cover the conference.
          const int from = clubs.at((k * 7 + static_cast<std::size_t>(tries)) % clubs.size());
          const std::uint16_t id = league[static_cast<std::size_t>(from)][k];
          // The insertion fails when the jersey is already worn, and the same slot of the next
          // club is tried instead.
          if (worn.insert(players[id].jersey).second) {
            tm.roster[k] = id;
            break;
          }
        }
        if (tm.roster[k] == 0xFFFF) throw std::logic_error("an all-star slot without a player");
      }
    } else {
      // These teams share the ids of a league club and add no players of their own: team 30 has
      // the roster of club 0.
      tm.roster = league[static_cast<std::size_t>(t % 30)];
    }
  }

  // The image: header, team records, player records, info block.
  const std::uint32_t s0 = MKROST_TEAMS * 221, s1 = static_cast<std::uint32_t>(players.size()) * 54, s2 = 24;
  // The image starts out zeroed, which supplies the text terminators and the record bytes that are
  // not written below.
  Bytes b(36 + s0 + s1 + s2, 0);
  // Three groups of offset, size and zero, one for each section; the nine words make up the 36
  // bytes before the first section.
  const std::uint32_t header[9] = {36, s0, 0, 36 + s0, s1, 0, 36 + s0 + s1, s2, 0};
  for (int i = 0; i < 9; i++) put32(b, static_cast<std::size_t>(4 * i), header[i]);
  for (int t = 0; t < MKROST_TEAMS; t++) {
    const Team& tm = teams[static_cast<std::size_t>(t)];
    const std::size_t at = 36 + static_cast<std::size_t>(t) * 221;
    b[at] = static_cast<std::uint8_t>(t);
    puttext(b, at + 1, tm.shortname, 21);
    puttext(b, at + 22, tm.fullname, 21);
    puttext(b, at + 43, tm.region, 21);
    puttext(b, at + 64, tm.city, 21);
    puttext(b, at + 85, tm.abbreviation, 9);
    std::memcpy(&b[at + 94], tm.bytes94to110, 17);
    // The roster closes the team record: 111 + 55 * 2 = 221 bytes.
    for (int s = 0; s < 55; s++) put16(b, at + 111 + 2 * static_cast<std::size_t>(s), tm.roster[static_cast<std::size_t>(s)]);
  }
  for (std::size_t i = 0; i < players.size(); i++) {
    const Player& pl = players[i];
    const std::size_t at = 36 + s0 + i * 54;
    puttext(b, at, pl.name, 13);
    b[at + 13] = pl.jersey;
    b[at + 14] = pl.position;
    std::memcpy(&b[at + 15], pl.ratings.data(), 23);
    b[at + 38] = pl.contract;
    b[at + 39] = pl.age;
    b[at + 40] = pl.potential;
    b[at + 41] = pl.career;
    b[at + 42] = pl.type;
    put16be(b, at + 44, pl.portrait);
    put16be(b, at + 50, pl.identity);
  }
  const std::size_t info = 36 + s0 + s1;
  // The words at offsets 4 and 20 of the 24-byte block stay zero. The total written at 8 equals
  // the free agents at 12 plus the league players at 16.
  put32(b, info, MKROST_DATE);
  put32(b, info + 8, static_cast<std::uint32_t>(players.size()));
  put32(b, info + 12, MKROST_FREEAGENTS);
  put32(b, info + 16, 30 * MKROST_LEAGUEPLAYERS);
  return b;
}
