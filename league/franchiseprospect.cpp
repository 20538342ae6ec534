// Draft prospects: a prospect's record is never stored; it is made from
// his id and his draft class's generator word whenever it is asked for.
//
// The generator's tables are the game's own invention: 32 initials, 256
// surnames built from two syllables each (at most 12 letters), and 512
// templates. Template t plays position kProspectCycle[t % 23 ...]; its
// rating columns STR..RBK sit around one value inside the rating band of
// its position, so its overall rating lands in that band, and its jersey
// number is one the position allows.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "league/franchise.h"
#include "league/jersey.h"

namespace {

constexpr char kProspectLetters[33] = "ABCDEFGHIJKLMNOPRSTVWABCDEGHJKLM";

constexpr const char* kProspectFront[16] = {"BRAK", "DUL", "FEN",  "GOR", "HAV",  "JEL", "KOR", "LUM",
                                            "MOR",  "NEV", "PAL",  "QUO", "ROV",  "SKE", "TAV", "VOR"};
constexpr const char* kProspectBack[16] = {"ANDT",  "BEK", "DOVIN", "ESK",  "IMAR",   "ULLO", "OTHEN", "AXIS",
                                           "ERVIK", "UND", "ISTRA", "OMBE", "ARNOTH", "ELD",  "YMUS",  "OSK"};

struct ProspectTemplate {
  std::uint8_t jersey, position, potential;
  std::array<std::uint8_t, 19> ratings;  // WGT .. INJ
};

// The positions templates cycle through: every class several times, the
// lines and backs most.
constexpr std::array<std::uint8_t, 32> kProspectCycle = {
    POS_QB, POS_HB, POS_WR, POS_LT, POS_LE, POS_LOLB, POS_LCB, POS_TE,  POS_LG, POS_DT, POS_LILB,
    POS_FS, POS_FB, POS_WR, POS_C,  POS_RE, POS_ROLB, POS_RCB, POS_RT,  POS_K,  POS_HB, POS_RG,
    POS_DT, POS_SS, POS_WR, POS_QB, POS_LE, POS_RILB, POS_LCB, POS_LT,  POS_P,  POS_TE};

// Rating band (low, high) by position code, as the overall rating scales it.
std::array<int, 2> prospectband(int code) {
  switch (code) {
    case POS_QB: return {128, 224};
    case POS_HB: case POS_WR: return {144, 224};
    case POS_FB: case POS_TE: return {128, 196};
    case POS_LT: case POS_LG: case POS_C: case POS_RG: case POS_RT: return {148, 200};
    case POS_LE: case POS_RE: case POS_DT: return {132, 212};
    case POS_K: case POS_P: return {168, 224};
    case POS_LOLB: case POS_LILB: case POS_RILB: case POS_ROLB: return {128, 200};
    default: return {132, 208};
  }
}

// Weight above 145 pounds and height in inches by position.
std::array<int, 2> prospectbuild(int code) {
  switch (code) {
    case POS_QB: return {70, 75};
    case POS_HB: case POS_WR: case POS_LCB: case POS_RCB: case POS_FS: case POS_SS: return {50, 72};
    case POS_FB: case POS_TE: return {95, 75};
    case POS_LT: case POS_LG: case POS_C: case POS_RG: case POS_RT: return {155, 77};
    case POS_LE: case POS_RE: case POS_DT: return {130, 76};
    case POS_K: case POS_P: return {45, 72};
    default: return {95, 74};
  }
}

const std::array<ProspectTemplate, 512>& prospecttemplates() {
  static const std::array<ProspectTemplate, 512> table = [] {
    std::array<ProspectTemplate, 512> t{};
    for (int i = 0; i < 512; i++) {
      ProspectTemplate& p = t[static_cast<std::size_t>(i)];
      const int code = kProspectCycle[static_cast<std::size_t>((i + i / 32) % 32)];
      p.position = static_cast<std::uint8_t>(code);
      const auto band = prospectband(code);
      // A value a few points inside the band, spread over it.
      const int span = band[1] - band[0] - 12;
      const int v = band[0] + 6 + (i * 37) % span;
      for (int c = COL_STR; c <= COL_RBK; c++) {
        const int noise = ((i * 7 + c * 13) % 7) - 3;
        p.ratings[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::clamp(v + noise, 0, 255));
      }
      const auto build = prospectbuild(code);
      p.ratings[COL_WGT] = static_cast<std::uint8_t>(build[0] + (i % 11) - 5);
      p.ratings[COL_HGT] = static_cast<std::uint8_t>(build[1] + (i % 5) - 2);
      p.ratings[COL_INJ] = static_cast<std::uint8_t>(150 + (i * 11) % 90);
      p.potential = static_cast<std::uint8_t>(60 + (i * 13) % 41);
      p.jersey = static_cast<std::uint8_t>(ROSTER_stepjersey(code, 1 + (i * 17) % 99, 1));
    }
    return t;
  }();
  return table;
}

}  // namespace

void genplayer(PlayerRecord* record, PlayerId id) {
  if (!record) return;
  *record = PlayerRecord{};
  if (id < PID_FIRSTPROSPECT || id > PID_LASTPROSPECT) return;
  const int k = (id - PID_FIRSTPROSPECT) / 205;
  const std::uint32_t w = FRANREC_le32(leaguerec(), franrec::CLASSWORDS + 4 * static_cast<std::size_t>(k));
  const char initial = kProspectLetters[(w & 31) ^ (id % 32u)];
  const unsigned sn = ((w >> 5) & 255) ^ (id % 256u);
  const std::string surname = std::string(kProspectFront[sn >> 4]) + kProspectBack[sn & 15];
  const ProspectTemplate& t = prospecttemplates()[((w >> 13) & 511) ^ (id % 512u)];
  std::string name;
  if (surname.size() + 3 < 12)
    name = std::string(1, initial) + ". " + surname.substr(0, 9);
  else
    name = surname.substr(0, 12);
  std::memcpy(record->name.data(), name.data(), std::min<std::size_t>(name.size(), 12));
  record->jersey = t.jersey;
  record->position = t.position;
  record->potential = t.potential;
  // The quality adjustment: a signed 5-bit value.
  int v = static_cast<int>((w >> 22) & 31);
  if (v >= 16) v -= 32;
  for (int c = 0; c < 19; c++) {
    int x = t.ratings[static_cast<std::size_t>(c)];
    // Weight and height are what they are.
    if (c >= COL_STR) x = std::clamp(x * (100 + v) / 100, 0, 255);
    record->ratings[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(x);
  }
  record->ratings[COL_HND] = id % 4 == 0 ? 0 : 1;
  record->ratings[COL_LOOK] = static_cast<std::uint8_t>(id % 2);
  record->ratings[COL_SAL] = static_cast<std::uint8_t>(std::min(FRAN_rookiesalary(), 255));
  record->age = static_cast<std::uint8_t>(20 + id % 3);
  const int base = ROSTER_typebase(t.position);
  const int count = ROSTER_typecount(base);
  record->typecode = static_cast<std::uint8_t>(base + (count > 1 ? id % count : 0));
  record->careerrow = static_cast<std::uint8_t>(id % 20);
}
