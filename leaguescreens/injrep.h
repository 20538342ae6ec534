// The injury report's texts and steps, apart from drawing: the duration of
// an injury, the examination text of one not yet diagnosed, the number of
// listed injuries of a team and the team steps of LEFT and RIGHT.
//
// Settled choices:
// - A body part or severity class outside the injury module's tables gives
//   no examination text (the injury column is then blank).
// - Position names use the codes 0-22 only; any other code is blank.
// - A duration unit other than 1 (quarters), 2 (weeks), 3 (season) and 7
//   (to be announced) is blank.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int INJREP_ROWS = 4;                 // injuries listed per team
inline constexpr std::uint8_t INJREP_TBA = 224;       // duration bytes from here: not yet diagnosed

// "1 WEEK", "2 QUARTERS", "SEASON", "TBA" or blank.
std::string INJREP_durationtext(std::uint8_t duration);
// "LOOKING AT HIS " (class 0), "EXAMINING HIS " (1-3), "X-RAYING HIS "
// (4-5) and the body part's name; blank for an unknown class or part.
std::string INJREP_examtext(int severity, int bodypart);
// The injury column: the examination text while the duration is to be
// announced, else the injury's own name.
std::string INJREP_injurytext(std::uint8_t duration, int severity, int bodypart, const char* name);
// The position column of a position byte.
std::string INJREP_positiontext(std::uint8_t position);
// How many of a team's four injury slots answer (INJ_collect's body part is
// not INJ_NONE); `collect` is INJ_collect's shape.
int INJREP_injuredcount(int team, int (*collect)(int team, int n, int what));
// The grid's row count: the injured count, at least 1.
inline constexpr int INJREP_rowcount(int injured) { return injured < 1 ? 1 : injured; }
// LEFT (-1) / RIGHT (+1) over the league slots 0..count-1, wrapping.
int INJREP_stepslot(int slot, int direction, int count);
