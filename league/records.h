// The records every league feature shares: the player id, the 54-byte
// player record, the 221-byte team record (its first 111 bytes are the team
// info that match teams and screens copy) and the 24-byte info block of a
// roster data file.
//
// In memory these are plain structures; they leave and enter memory only
// through REC_read... / REC_write..., field by field. Byte order: every
// multi-byte field is little-endian except bytes 44-51 of a player record
// (portrait number, first name sample and record identity), which are
// big-endian. Text fields are kept as their raw bytes, so that a record
// reads back byte for byte; code that shows a text reads it only up to its
// zero byte or the end of the field (REC_text), because records that came
// from a save file or a network peer need not hold the zero.
//
// Team numbers (settled): the roster data file holds 126 teams, 0-125:
// 0-29 the league, 30-93 further teams, 94-108 hidden teams (94 and 95 are
// also the two all-star squads), 108-125 the fantasy teams (108 is both
// hidden and fantasy). Custom teams are numbered from the file's team count
// (126) upward; 255 is an empty slot or the custom team being edited.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

using PlayerId = std::uint16_t;

inline constexpr PlayerId PID_EMPTY = 0xFFFF;     // an empty roster slot
inline constexpr PlayerId PID_DELETED = 7999;     // the "DELETED" placeholder record
inline constexpr PlayerId PID_CREATED = 0x8000;   // bit of a created player: slot = id & 0x7FFF
inline constexpr PlayerId PID_FIRSTPROSPECT = 1650;  // generated draft prospects while a franchise runs
inline constexpr PlayerId PID_LASTPROSPECT = 4519;  // 14 classes of 205 ids

inline constexpr int ROSTER_SLOTS = 55;           // players of a team
inline constexpr int CREATED_SLOTS = 128;         // created-player slots
inline constexpr int ROSTER_MAXPLAYERS = 1650;    // largest player count of a roster data file
inline constexpr int ROSTER_MAXFREEAGENTS = 128;
inline constexpr int ROSTER_FILETEAMS = 126;      // teams of the roster data file the game runs on
inline constexpr int LEAGUE_TEAMS = 30;

inline constexpr std::size_t PLAYERRECORD_BYTES = 54;
inline constexpr std::size_t TEAMINFO_BYTES = 111;
inline constexpr std::size_t TEAMRECORD_BYTES = 221;
inline constexpr std::size_t ROSTERINFO_BYTES = 24;

// Position codes 0-22 are a player's own position; 23 (kick returner) and
// 24 (punt returner) exist only as formation slot codes.
enum PositionCode : std::uint8_t {
  POS_QB, POS_HB, POS_FB, POS_WR, POS_TE, POS_LT, POS_LG, POS_C, POS_RG, POS_RT, POS_LE, POS_RE, POS_DT,
  POS_LOLB, POS_LILB, POS_RILB, POS_ROLB, POS_LCB, POS_RCB, POS_FS, POS_SS, POS_K, POS_P, POS_KR, POS_PR,
};
inline constexpr int POS_COUNT = 25;
inline constexpr int POS_OWNCOUNT = 23;  // codes a player may have
// Bits of the position byte beside the code (bits 0-5).
inline constexpr std::uint8_t POSBIT_PUNTRETURN = 0x40;
inline constexpr std::uint8_t POSBIT_KICKRETURN = 0x80;
inline constexpr std::uint8_t POS_CODEMASK = 0x3F;

// "QB" ... "PR" by position code; "" for other codes.
const char* REC_positionname(int code);

// Rating columns: column n is record byte 15 + n.
enum RatingColumn : std::uint8_t {
  COL_WGT, COL_HGT, COL_STR, COL_AGI, COL_SPD, COL_ACC, COL_AWR, COL_CTH, COL_CAR, COL_THP, COL_THA, COL_KPW,
  COL_KAC, COL_BTK, COL_TAK, COL_IMP, COL_PBK, COL_RBK, COL_INJ, COL_HND, COL_LOOK, COL_SAL, COL_YRS,
};
inline constexpr int RATING_COLUMNS = 23;
inline constexpr int WEIGHT_BASE = 145;  // column 0 holds pounds minus this

struct PlayerRecord {
  std::array<char, 13> name{};     // 0-12: at most 12 characters, zero-terminated
  std::uint8_t jersey = 0;         // 13: 1-99; 255 an unused created-player slot
  std::uint8_t position = 0;       // 14: code in bits 0-5, punt returner bit 6, kick returner bit 7
  std::array<std::uint8_t, RATING_COLUMNS> ratings{};  // 15-37
  std::uint8_t contractyears = 0;  // 38
  std::uint8_t age = 0;            // 39
  std::uint8_t potential = 0;      // 40: percent used by player progression
  std::uint8_t careerrow = 0;      // 41: 0-19
  std::uint8_t typecode = 0;       // 42: position-group base plus type
  std::uint8_t byte43 = 0;         // carried with the record
  std::uint16_t portrait = 0;      // 44-45 big-endian: entry of portrait.dat
  std::uint16_t namesample = 0;    // 46-47 big-endian: first name sample (sample = value + 1335)
  std::uint8_t namesamples = 0;    // 48: number of name samples (0 none)
  std::uint8_t byte49 = 0;         // carried with the record
  std::uint16_t identity = 0;      // 50-51 big-endian: identity in the all-time records
  std::uint8_t byte52 = 0;         // carried with the record
  std::uint8_t callsample = 0;     // 53: play-call sample (sample = value + 863; 0 none)

  bool operator==(const PlayerRecord&) const = default;
};

// Bytes 0-110 of a team record.
struct TeamInfo {
  std::uint8_t number = 0;              // 0
  std::array<char, 21> shortname{};     // 1-21 (box scores, team choice)
  std::array<char, 21> fullname{};      // 22-42 (match introduction)
  std::array<char, 21> region{};        // 43-63
  std::array<char, 21> city{};          // 64-84 (the match header shows city, ", ", region)
  std::array<char, 9> abbreviation{};   // 85-93
  std::uint8_t defencea = 0;            // 94: defence values A and B
  std::uint8_t defenceb = 0;            // 95
  std::uint8_t conference = 0;          // 96: 0 or 1 for league teams
  std::uint8_t division = 0;            // 97: 0-2 for league teams
  std::uint8_t stadium = 0;             // 98: home stadium
  std::uint8_t byte99 = 0;
  std::uint8_t windchance = 0;          // 100-102: out of 255
  std::uint8_t rainchance = 0;
  std::uint8_t snowchance = 0;
  std::uint8_t defencequality = 0;      // 103
  std::uint8_t offencequality = 0;      // 104
  std::uint8_t fourthdown = 0;          // 105: fourth-down aggressiveness
  std::uint8_t runtendency = 0;         // 106: base run weight out of 256
  std::uint8_t byte107 = 0;
  std::uint8_t byte108 = 0;
  std::uint8_t offplaybook = 0;         // 109: offensive playbook choice (0-based)
  std::uint8_t defplaybook = 0;         // 110: defensive playbook choice

  bool operator==(const TeamInfo&) const = default;
};

struct TeamRecord {
  TeamInfo info;
  std::array<PlayerId, ROSTER_SLOTS> roster{};  // 111-220, 0xFFFF empty

  bool operator==(const TeamRecord&) const = default;
};

struct RosterFileInfo {
  std::uint32_t date = 0;          // year << 16 | month << 8 | day
  std::uint32_t word4 = 0;         // kept, not read
  std::uint32_t playercount = 0;   // records of section 1 that are players
  std::uint32_t freeagents = 0;    // number of free agents
  std::uint32_t firstfreeagent = 0;
  std::uint32_t word20 = 0;        // kept, not read

  bool operator==(const RosterFileInfo&) const = default;
};

using PlayerBytes = std::span<std::uint8_t, PLAYERRECORD_BYTES>;
using ConstPlayerBytes = std::span<const std::uint8_t, PLAYERRECORD_BYTES>;

void REC_readplayer(ConstPlayerBytes in, PlayerRecord& out);
void REC_writeplayer(const PlayerRecord& in, PlayerBytes out);
void REC_readteaminfo(std::span<const std::uint8_t, TEAMINFO_BYTES> in, TeamInfo& out);
void REC_writeteaminfo(const TeamInfo& in, std::span<std::uint8_t, TEAMINFO_BYTES> out);
void REC_readteam(std::span<const std::uint8_t, TEAMRECORD_BYTES> in, TeamRecord& out);
void REC_writeteam(const TeamRecord& in, std::span<std::uint8_t, TEAMRECORD_BYTES> out);
void REC_readinfo(std::span<const std::uint8_t, ROSTERINFO_BYTES> in, RosterFileInfo& out);
void REC_writeinfo(const RosterFileInfo& in, std::span<std::uint8_t, ROSTERINFO_BYTES> out);

// A text field up to its zero byte, or the whole field when it has none.
template <std::size_t N>
std::string_view REC_text(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n]) n++;
  return std::string_view(field.data(), n);
}
// Whether a text field holds its zero byte.
template <std::size_t N>
bool REC_terminated(const std::array<char, N>& field) {
  for (char c : field)
    if (!c) return true;
  return false;
}
// Sets a text field: at most N - 1 characters, the rest zero.
template <std::size_t N>
void REC_settext(std::array<char, N>& field, std::string_view text) {
  field.fill(0);
  for (std::size_t i = 0; i < text.size() && i + 1 < N; i++) field[i] = text[i];
}
// Whether every text of the team info holds its zero byte.
bool REC_teamtextsok(const TeamInfo& info);

inline int REC_code(const PlayerRecord& r) { return r.position & POS_CODEMASK; }

// A roster date from its parts, and back.
constexpr std::uint32_t REC_date(int year, int month, int day) {
  return static_cast<std::uint32_t>(year) << 16 | static_cast<std::uint32_t>(month) << 8 |
         static_cast<std::uint32_t>(day);
}
