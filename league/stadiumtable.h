// The 40 stadiums: name, flags, roof and a line of description. The front
// end's set-up screens show and choose them; the coin toss and the match
// read a stadium's flags, so the table lives at the league's level.
//
// All names and numbers here are the project's own.
#pragma once

#include <cstdint>

inline constexpr int FE_STADIUMS = 40;
inline constexpr int FE_ALLSTARSTADIUM = 30;  // the all-star venue
inline constexpr int FE_TITLESTADIUM = 37;    // the championship venue
inline constexpr int FE_CUSTOMSTADIUM = 33;   // week 20 of a custom season or a later franchise year
inline constexpr int FE_NIGHTSTADIUM = 36;    // always played at night in fair weather

// Stadium flags.
inline constexpr std::uint8_t STADF_TURF = 0x02;
inline constexpr std::uint8_t STADF_NOWIND = 0x04;
inline constexpr std::uint8_t STADF_NOWEATHER = 0x08;

struct StadiumEntry {
  const char* name;   // at most 20 characters
  std::uint8_t flags;
  std::uint8_t roof;  // 1: a dome
  const char* text;   // one line of description, at most 28 characters
};

extern const StadiumEntry FE_stadiums[FE_STADIUMS];
// The entry of a stadium id; ids outside 0-39 (a peer's or a damaged
// value) read as the all-star venue.
const StadiumEntry& FE_stadium(int id);
