/*
 * Builds the date text from one of three sources, tried in order: a text forced by a test, the
 * headless day at noon, or the system's local time. The two computed cases share one formatter, so
 * their layout agrees. The mutex covers just the forced text and its flag.
 */
#include "platform/datetext.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/date.h"
#include "platform/options.h"

namespace plat {

namespace {
std::mutex datetextlock;
bool datetextset = false;
std::string datetextforced;

constexpr const char* kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string compose(int year, int month, int day, int weekday, int h, int m, int s) {
  char text[64];
  // Adding 11 modulo 12 turns month 1 into index 0 and month 12 into index 11.
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[weekday % 7], kMonths[(month + 11) % 12], day,
                h, m, s, year);
  return text;
}
}  // namespace

std::string local_datetext() {
  {
    std::lock_guard<std::mutex> lock(datetextlock);
    if (datetextset) return datetextforced;
  }
  if (options().headless) {
    const LocalDate d = local_date();
    using namespace std::chrono;
    const year_month_day ymd{year{d.year}, month{static_cast<unsigned>(d.month)}, day{static_cast<unsigned>(d.day)}};
    // Sunday is 0; 1 September 1999 gives 3, "Wed". A day that does not exist, such as 30
    // February, takes 0.
    const unsigned wd = ymd.ok() ? weekday{sys_days{ymd}}.c_encoding() : 0;
    return compose(d.year, d.month, d.day, static_cast<int>(wd), 12, 0, 0);
  }
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return compose(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, t.tm_sec);
}

void set_local_datetext(const std::string& text) {
  std::lock_guard<std::mutex> lock(datetextlock);
  datetextset = true;
  datetextforced = text;
}

void clear_local_datetext() {
  std::lock_guard<std::mutex> lock(datetextlock);
  datetextset = false;
}

}  // namespace plat
