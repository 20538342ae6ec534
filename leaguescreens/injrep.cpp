/*
 * Turns raw injury data into the report's column texts, counts a team's injuries and steps through
 * league slots, keeping no state and answering blank for values outside its tables.
 */
#include "leaguescreens/injrep.h"

#include <cstdio>

#include "core/safediv.h"
#include "league/records.h"
#include "sim/injury.h"

// The top three bits are the unit and the low five the count: 66 is 2 * 32 + 2, so "2 WEEKS".
std::string INJREP_durationtext(std::uint8_t duration) {
  const int count = duration & 0x1F;
  char text[20];
  switch (duration >> 5) {
    case 1: std::snprintf(text, sizeof text, count == 1 ? "%d QUARTER" : "%d QUARTERS", count); return text;
    case 2: std::snprintf(text, sizeof text, count == 1 ? "%d WEEK" : "%d WEEKS", count); return text;
    case 3: return "SEASON";
    case 7: return "TBA";
    default: return {};
  }
}

std::string INJREP_examtext(int severity, int bodypart) {
  if (severity < 0 || severity >= INJ_CLASSES || bodypart < 0 ||
      bodypart >= static_cast<int>(std::size(injurybodyparts)))
    return {};
  const char* look = severity == 0 ? "LOOKING AT HIS " : severity <= 3 ? "EXAMINING HIS " : "X-RAYING HIS ";
  return std::string(look) + injurybodyparts[bodypart];
}

std::string INJREP_injurytext(std::uint8_t duration, int severity, int bodypart, const char* name) {
  // INJREP_TBA is 7 * 32, the lowest byte of unit 7, so this test agrees with the "TBA" case
  // above.
  if (duration >= INJREP_TBA) return INJREP_examtext(severity, bodypart);
  return name ? name : "";
}

std::string INJREP_positiontext(std::uint8_t position) {
  const int code = position & POS_CODEMASK;
  return code < POS_OWNCOUNT ? REC_positionname(code) : "";
}

int INJREP_injuredcount(int team, int (*collect)(int, int, int)) {
  if (!collect) return 0;
  int count = 0;
  for (int n = 0; n < INJREP_ROWS; n++)
    if (collect(team, n, 0) != INJ_NONE) count++;
  return count;
}

int INJREP_stepslot(int slot, int direction, int count) {
  if (count <= 0) return 0;
  // Brings any slot into range first: slot -1 of 30 becomes 29. Direction 0 does only that.
  const int s = SAFE_mod(SAFE_mod(slot, count) + count, count);
  if (direction < 0) return s == 0 ? count - 1 : s - 1;
  if (direction > 0) return s == count - 1 ? 0 : s + 1;
  return s;
}
