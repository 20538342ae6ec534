/*
 * Holds the rules behind the substitution screens: position names, the grouping of a playbook's
 * formations by name, and the scaling of two grid columns. The functions keep no state; a group
 * refers to formations by their index in the list passed in.
 */
#include "gamemenus/subs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kSubsPositions[SUBS_POSITIONS] = {"QB",   "HB",   "FB",   "WR",   "TE",  "LT",  "LG", "C",
                                                        "RG",   "RT",   "LE",   "RE",   "DT",  "LOLB", "LILB",
                                                        "RILB", "ROLB", "LCB",  "RCB",  "FS",  "SS",  "K",  "P"};
constexpr const char* kSubsOffense[10] = {"QB", "HB", "FB", "WR", "TE", "LT", "LG", "C", "RG", "RT"};
constexpr const char* kSubsDefense[11] = {"LE", "RE", "DT", "LOLB", "LILB", "RILB", "ROLB", "LCB", "RCB", "FS", "SS"};

bool subssetlist(const std::string& name, int side) {
  return side == 0 || name == "KICK OFF" || name == "SPECIAL";
}

}  // namespace

int IGM_positionindex(const char* name) {
  if (!name) return 255;
  for (int i = 0; i < SUBS_POSITIONS; i++)
    if (std::strcmp(kSubsPositions[i], name) == 0) return i;
  return 255;
}

std::span<const char* const> IGM_globalpositions(int side) {
  if (side == 1) return kSubsDefense;
  return kSubsOffense;
}

std::vector<SubsGroup> IGM_formlistbuild(std::span<const SubsFormation> formations, int side) {
  std::vector<SubsGroup> groups;
  // The empty test keeps the unsigned subtraction from wrapping round.
  const std::size_t n = formations.empty() ? 0 : formations.size() - 1;  // the last one is left out
  for (std::size_t f = 0; f < n; f++) {
    const SubsFormation& form = formations[f];
    if (side == 0 && form.name == "GOAL LINE") continue;
    auto g = std::find_if(groups.begin(), groups.end(), [&](const SubsGroup& x) { return x.name == form.name; });
    if (g == groups.end()) {
      // Skips rather than stops, so later formations can still join a group that exists when the
      // list is full.
      if (static_cast<int>(groups.size()) >= SUBS_MAXGROUPS) continue;
      SubsGroup added;
      added.name = form.name;
      added.first = static_cast<int>(f);
      added.plain = !subssetlist(form.name, side);
      groups.push_back(added);
      // Taken afresh because push_back may move the vector's storage.
      g = groups.end() - 1;
    }
    if (!g->plain && static_cast<int>(g->sets.size()) < SUBS_MAXSETS) g->sets.emplace_back(form.set, static_cast<int>(f));
  }
  return groups;
}

int IGM_fatiguepicture(std::uint8_t fatigue) { return std::min<int>(fatigue, 49) / 5; }

// The product is computed as int, so it cannot overflow the byte: 127 gives 50, and 253 to 255
// give 100.
int IGM_ratingcell(std::uint8_t value) { return value * 100 / 253; }
