// The roster data file: "rostdata.dat" and the user's copies in
// "ROSTERS\". Layout (all numbers little-endian, records as in
// league/records.h):
//
//   0    36   three section descriptors {u32 offset, u32 size, u32 0}, the
//             form of a packed data file's index (0 = stored plain)
//   36   S0   section 0: team records, S0 / 221 of them
//   ...  S1   section 1: player records, player n at n x 54
//   ...  24   section 2: the info block {date, word, player count,
//             free-agent count, first free-agent id, word}
//
// The writer puts the sections in this order right after the header with
// no padding. One validator serves every reader (the date scan, opening a
// file, reading a user file over the rosters, the roster-file listing): a
// file is refused with a diagnostic unless
// - every section lies inside the file behind the header, stored plain;
// - section 2 is 24 bytes; section 0 holds 1-255 whole team records and
//   section 1 at most 1650 whole player records;
// - team n's byte 0 is n, and its five texts hold their zero byte;
// - every roster id is below the player count, a created player
//   (0x8000-0x807F), the placeholder 7999 or empty (0xFFFF);
// - the player count is within section 1 and at most 1650 (higher ids are
//   franchise prospects), the free agents lie within the players and are at
//   most 128;
// - every player's name holds its zero byte and his position code is 0-22.
// A file made the current rosters must also hold exactly 126 teams.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "league/records.h"

inline constexpr std::uint32_t ROSTERFILE_HEADER = 36;
inline constexpr std::uint32_t ROSTERFILE_MAXBYTES = 4u << 20;  // far above any real roster file

// The three sections of a roster data file, decoded.
struct RosterSet {
  std::vector<TeamRecord> teams;
  std::vector<PlayerRecord> players;  // every record of section 1
  RosterFileInfo info;
};

// The section sizes a file's header gives, and whether the header is sound.
struct RosterSections {
  std::uint32_t offset[3] = {};
  std::uint32_t size[3] = {};
};

// Validates a whole file image (see above) and, with `out`, decodes it.
// `current`: also require the 126 teams of the game's rosters. False with
// the reason in *why.
bool ROSTERFILE_parse(std::span<const std::uint8_t> image, bool current, RosterSet* out, RosterSections* sections,
                      std::string* why);
// Validates the three sections alone (what the reader of a user file over
// the open rosters sees after placing them by the open file's sizes).
bool ROSTERFILE_checksections(std::span<const std::uint8_t> s0, std::span<const std::uint8_t> s1,
                              std::span<const std::uint8_t> s2, bool current, RosterSet* out, std::string* why);
// The image of a set: header, team records, player records, info block.
std::vector<std::uint8_t> ROSTERFILE_image(const RosterSet& set);
// Whether an id has one of the forms a roster may hold.
bool ROSTERFILE_idvalid(PlayerId id, std::uint32_t playercount);
