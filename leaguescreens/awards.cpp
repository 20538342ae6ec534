/*
 * Works out what the award screens offer and show, without drawing. The week byte gives the number
 * of options, that number limits the choice, and the choice picks one element from the season
 * record's parallel weekly arrays.
 */
#include "leaguescreens/awards.h"

#include <algorithm>
#include <cstdio>

#include "league/records.h"

const std::array<const char*, AWARDS_OPTIONS> AWARDS_optiontexts{
    "WEEK 1",  "WEEK 2",  "WEEK 3",  "WEEK 4",  "WEEK 5",  "WEEK 6",  "WEEK 7",  "WEEK 8",  "WEEK 9",
    "WEEK 10", "WEEK 11", "WEEK 12", "WEEK 13", "WEEK 14", "WEEK 15", "WEEK 16", "WEEK 17", "MVP",
};

int AWARDS_optioncount(int week) {
  if (week >= 20) return AWARDS_OPTIONS;
  if (week >= 17) return 17;
  return std::max(week, 0);
}

int AWARDS_shownchoice(std::uint8_t remembered, int count) {
  // A count of 0 is treated as 1, so the result is option 0 and not -1.
  const int last = std::max(count, 1) - 1;
  if (remembered == AWARDS_NOCHOICE) return last;
  return std::min<int>(remembered, last);
}

bool AWARDS_isplayer(std::uint16_t id, std::uint32_t playercount) {
  if (id == PID_DELETED || id == PID_EMPTY) return false;
  if (id & PID_CREATED) return (id & 0x7FFF) < CREATED_SLOTS;
  return id < playercount;
}

void AWARDS_title(int choice, std::span<char> text) {
  if (text.empty()) return;
  std::snprintf(text.data(), text.size(), "WEEK #%d", choice + 1);
}

std::array<WeekAward, 2> AWARDS_week(const SeasonRecord& season, int week) {
  if (week < 0 || week >= 17) return {};
  const auto w = static_cast<std::size_t>(week);
  std::array<WeekAward, 2> out;
  // Element 0 is the offence's award and element 1 the defence's; the screen places them by this
  // order.
  const WeekPlayers* sides[2] = {&season.offense, &season.defense};
  for (std::size_t i = 0; i < 2; i++) {
    out[i].player = sides[i]->player[w];
    out[i].stats = sides[i]->stats[w];
    out[i].team = sides[i]->team[w];
  }
  return out;
}
