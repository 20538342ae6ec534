// The schedule generator: a fresh 17-week regular season for the 30 clubs
// of the league, installed as a new season in seasonrec. Every club plays
// 16 games (8 at home), has one bye in weeks 2-8, meets its division
// rivals home and away, four clubs of a division of the other conference
// and four of its own conference chosen by last season's places. Games are
// placed week by week by a greedy search that steps back on a week it
// cannot fill; then each week's games get their days and kick-off times.
//
// The generator is reseeded with `year` (as a signed byte), so one year
// always gives the same schedule; every draw after that follows from it.
//
// Settled choices:
// - `year` indexes 15-entry tables: a year outside 0-14 is refused, and so
//   is a league whose six groups (conference and division codes of the
//   team records) do not hold five clubs each.
// - The search is bounded: after 50 full restarts (each after eleven failed
//   weeks) the run gives up. A refused or failed run installs nothing and
//   answers false; the season in progress stays as it was.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int GEN_YEARS = 15;
inline constexpr int GEN_MAXRESTARTS = 50;
inline constexpr int GEN_GAMES = 240;

// Builds the schedule for `year` and installs it (with the season's
// stores); false when refused or not found.
bool genschedule(int year);
// The same behind the wait panel, with a year drawn at random; a failure
// keeps the current season and says so in a message box.
bool SEAS_generateschedule();

// One run's schedule without installing it: weeks 0-16 x 15 slots of
// {visitor, host, kind}, empty slots -1. False when refused or not found.
struct GenGame {
  std::int16_t visitor = -1, host = -1, kind = 0;
};
using GenSchedule = std::array<std::array<GenGame, 15>, 17>;
bool GEN_build(int year, GenSchedule& out);

// What the last run did: failed weeks in all and full restarts.
struct GenStats {
  int failures = 0;
  int restarts = 0;
};
GenStats GEN_laststats();
// Tests: a routine that may refuse a week the search has just filled (it
// then counts as failed); null for none.
void GEN_setweekcheck(bool (*refuse)(int week));
