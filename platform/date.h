// The local calendar date, for what the game stamps with today's date (a
// saved roster file). A headless run takes it from the input script's
// standing line "date YEAR MONTH DAY", or, without one, from a fixed date,
// so that its output repeats; a run with a window asks the system.
#pragma once

namespace plat {

struct LocalDate {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

// The fixed date of a headless run whose script names none.
inline constexpr LocalDate kHeadlessDate{1999, 9, 1};

LocalDate local_date();

// Tests: a date every call returns until cleared.
void set_local_date(const LocalDate& date);
void clear_local_date();

}  // namespace plat
