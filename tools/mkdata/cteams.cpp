/*
 * Builds two invented custom teams and writes each as a save file of tagged chunks. cteamsteam
 * starts from the default team and overwrites its look, texts and players, with surnames from
 * cteamsname; cteamsfile turns the result into bytes, and writecustomteams stores both. Names,
 * ratings and colours are arithmetic on the arguments and the player's index, with no random
 * numbers.
 */
#include "tools/mkdata/cteams.h"

#include <string>
#include <vector>

#include "league/cteam.h"
#include "tools/mkdata/formats/rostdata.h"
#include "tools/mkdata/formats/savewriters.h"
#include "tools/mkdata/writers.h"

namespace mkdata {
namespace {

// The positions of a squad in roster order: the 22 starters, then backups.
constexpr std::uint8_t kCteamsPositions[30] = {POS_QB, POS_HB, POS_FB, POS_WR, POS_WR, POS_TE, POS_LT, POS_LG,
                                                POS_C, POS_RG, POS_RT, POS_LE, POS_RE, POS_DT, POS_LOLB, POS_LILB,
                                                POS_ROLB, POS_LCB, POS_RCB, POS_FS, POS_SS, POS_K, POS_P, POS_QB,
                                                POS_HB, POS_WR, POS_TE, POS_DT, POS_RILB, POS_SS};

// An invented surname of two syllables, different for every player of a team.
std::string cteamsname(int seed, int n) {
  static const char* const kFirst[8] = {"KOR", "BAL", "MER", "TIV", "DRO", "SAL", "VEN", "HOL"};
  static const char* const kSecond[6] = {"VANE", "DRICK", "OTT", "BERG", "ISON", "LOW"};
  // The first syllable steps with each player and the second after every eight, so 8 x 6 = 48
  // players get different names. With seed 4, player 0 is DROISON and player 8 is DROLOW.
  const int k = n + seed;
  return std::string(kFirst[k % 8]) + kSecond[(n / 8 + seed) % 6];
}

CustomTeam cteamsteam(const char* name, const char* city, const char* abbreviation, int players, int base,
                      std::uint32_t colour) {
  CustomTeam t;
  CTEAM_defaultteam(t);
  t.flags = 0;
  t.look.baseteam = static_cast<std::uint16_t>(base);
  t.look.stadium = 3;
  for (int i = 0; i < CTEAM_COLOURS; i++) {
    const std::uint32_t shade = static_cast<std::uint32_t>(i);
    // The XOR with the index changes the low bits, so the slots differ slightly; away starts from
    // the complement. For 0x8A2B1C, slot 1 is 0xFF8A2B1D at home and 0xFF75D4E2 away.
    t.look.home[static_cast<std::size_t>(i)] = 0xFF000000u | ((colour & 0xFFFFFF) ^ shade);
    t.look.away[static_cast<std::size_t>(i)] = 0xFF000000u | ((~colour & 0xFFFFFF) ^ shade);
  }
  REC_settext(t.team.info.shortname, name);
  REC_settext(t.team.info.fullname, name);
  REC_settext(t.team.info.region, "FL");
  REC_settext(t.team.info.city, city);
  REC_settext(t.team.info.abbreviation, abbreviation);
  t.team.info.stadium = 3;
  for (int s = 0; s < players; s++) {
    // The index s is also the id put in the roster below, so both arrays must have room for
    // `players` entries.
    PlayerRecord& p = t.players[static_cast<std::size_t>(s)];
    p = PlayerRecord{};
    REC_settext(p.name, cteamsname(base, s));
    p.position = kCteamsPositions[s % 30];
    // 7 and 99 share no factor, so up to 99 players get different numbers from 1 to 99.
    p.jersey = static_cast<std::uint8_t>(1 + (s * 7) % 99);
    for (int c = COL_STR; c <= COL_INJ; c++) p.ratings[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(120 + (s * 13 + c * 5) % 110);
    p.ratings[COL_WGT] = static_cast<std::uint8_t>(40 + s % 60);
    p.ratings[COL_HGT] = static_cast<std::uint8_t>(70 + s % 8);
    p.ratings[COL_HND] = 1;
    p.ratings[COL_LOOK] = static_cast<std::uint8_t>(s % 2);
    p.age = static_cast<std::uint8_t>(22 + s % 10);
    t.team.roster[static_cast<std::size_t>(s)] = static_cast<PlayerId>(s);
  }
  return t;
}

std::vector<std::uint8_t> cteamsfile(const CustomTeam& t) {
  std::vector<std::uint8_t> body(CUSTOMTEAM_BYTES);
  CTEAM_writeimage(t, CustomImage(body.data(), CUSTOMTEAM_BYTES));
  std::vector<std::uint8_t> date(4);
  // Low byte first.
  for (int i = 0; i < 4; i++) date[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(MKROST_DATE >> (8 * i));
  return MKSAVE_store({{"CTEM", body}, {"DATE", date}});
}

}  // namespace

bool writecustomteams(const std::filesystem::path& save) {
  bool ok = writefile(save / "ANVILS.TEM0", cteamsfile(cteamsteam("ANVILS", "OSTRAVEL", "ANV", 21, 4, 0x8A2B1C)));
  // writefile stands before `&& ok` so that the second file is still written when the first fails.
  ok = writefile(save / "ZEPHYRS.TEM0", cteamsfile(cteamsteam("ZEPHYRS", "KALMORE", "ZPH", 30, 9, 0x1C4F9A))) && ok;
  return ok;
}

}  // namespace mkdata
