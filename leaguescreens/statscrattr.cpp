/*
 * Turns an attribute code into a column label and a value into cell text. The record lookup hands
 * its value to the shared formatter, so a value the caller already holds and one read from a
 * record look alike.
 */
#include "leaguescreens/statscrattr.h"

#include <array>
#include <cstdio>
#include <string>

#include "league/ratings.h"
#include "render/2d/presenthelp.h"

namespace {

constexpr std::array<const char*, FOFF_COLUMNS> foffattrlabels = {
    "WGT", "HGT", "STR", "AGI", "SPD", "ACC", "AWR", "CTH", "CAR", "THP", "THA", "KPW",
    "KAC", "BTK", "TAK", "IMP", "PBK", "RBK", "INJ", "HND", "   ", "SAL", "YR ",
};

}  // namespace

const char* FOFF_attributelabel(std::uint16_t code) {
  if (code == FOFF_OVERALL) return "OVR";
  return code < FOFF_COLUMNS ? foffattrlabels[code] : "";
}

void FOFF_valuetext(int value, std::span<char> text, std::uint16_t code) {
  if (text.empty()) return;
  text[0] = 0;
  // Unknown codes must stop here, or the default case would scale their value like a rating.
  if (code != FOFF_OVERALL && code >= FOFF_COLUMNS) return;
  switch (code) {
    case FOFF_WGT:
    case FOFF_YR:
      std::snprintf(text.data(), text.size(), "%d", value);
      return;
    case FOFF_HGT:
      std::snprintf(text.data(), text.size(), "%s", GFX_heighttext(value).c_str());
      return;
    case FOFF_HND:
      std::snprintf(text.data(), text.size(), "%s", value == 0 ? "L" : "R");
      return;
    // Integer division drops the fraction: 128 gives 12800 / 253 = 50, 252 gives 99, and 253 to
    // 255 give 100.
    default:
      // Ratings are stored 0-255 and read as 0-100: 253 and above are full.
      std::snprintf(text.data(), text.size(), "%d", value * 100 / 253);
      return;
  }
}

void FOFF_attributetext(const PlayerRecord* records, int index, std::span<char> text, std::uint16_t code) {
  if (text.empty()) return;
  text[0] = 0;
  if (!records || index < 0) return;
  FOFF_valuetext(RATE_player(records, index, code), text, code);
}
