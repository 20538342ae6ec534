// Substitution rules: the position names of the global screen, the
// formation list's groups built from a side's playbook, and the scaling of
// the substitution grids' columns.
//
// Settled here:
// - The fatigue column's picture is the fatigue byte, held to 49, / 5.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int SUBS_MAXGROUPS = 12;
inline constexpr int SUBS_MAXSETS = 15;
inline constexpr int SUBS_POSITIONS = 23;

// Index of a position name among the 23 ("QB" .. "P"); 255 when unknown.
int IGM_positionindex(const char* name);
// The global screen's position options of a side (0 offense 10, 1 defense 11).
std::span<const char* const> IGM_globalpositions(int side);

// One formation of a side's playbook: its name and its set name.
struct SubsFormation {
  std::string name;
  std::string set;
};
// A group of the formation list: the formation name, the formation number
// it stands for when it has no option list, and its option entries
// (set name and formation number) when it has one.
struct SubsGroup {
  std::string name;
  int first = 0;
  std::vector<std::pair<std::string, int>> sets;
  bool plain = false;  // a plain item (defensive groups other than KICK OFF and SPECIAL)
};
// The groups, in playbook order, of every formation but the last; the
// offense leaves out "GOAL LINE".
std::vector<SubsGroup> IGM_formlistbuild(std::span<const SubsFormation> formations, int side);

// The fatigue picture (0-9) of a fatigue byte, and a rating byte scaled
// to 0-100 for the grid.
int IGM_fatiguepicture(std::uint8_t fatigue);
int IGM_ratingcell(std::uint8_t value);
