/*
 * Picks the date in a fixed order: a date forced by a test, then, headless, the script's line or
 * the constant, and last the system clock. The mutex guards the forced date and its flag, and is
 * released before the script or the clock is read.
 */
#include "platform/date.h"

#include <ctime>
#include <mutex>

#include "platform/options.h"
#include "platform/script.h"

namespace plat {

namespace {
std::mutex m;
bool overridden = false;
LocalDate forced;

// The script's "date" line, when it has one.
bool scriptdate(LocalDate* out) {
  const auto lines = script_events("date");
  if (lines.empty() || lines.front()->args.size() != 3) return false;
  std::uint64_t y, mo, d;
  const auto& a = lines.front()->args;
  if (!script_number(a[0], 9999, &y) || !script_number(a[1], 12, &mo) || !script_number(a[2], 31, &d)) return false;
  *out = LocalDate{static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d)};
  return true;
}
}  // namespace

LocalDate local_date() {
  {
    std::lock_guard<std::mutex> lock(m);
    if (overridden) return forced;
  }
  if (options().headless) {
    LocalDate d;
    return scriptdate(&d) ? d : kHeadlessDate;
  }
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // The C library counts years from 1900 and months from 0, so 99 and 8 become September 1999.
  return LocalDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

void set_local_date(const LocalDate& date) {
  std::lock_guard<std::mutex> lock(m);
  overridden = true;
  forced = date;
}

void clear_local_date() {
  std::lock_guard<std::mutex> lock(m);
  overridden = false;
}

}  // namespace plat
