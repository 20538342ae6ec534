// Stand-in: the playbooks of the match (not built yet). Until they are, no
// playbook is loaded and depth charts use their default rows; tests can
// pretend loaded formations. Also the user profile's substitution tables,
// which the depth-chart mode change applies.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

int PBOOK_isloaded();
// Loads a team's offensive (side 0) or defensive (side 1) playbook.
void PBOOK_loadside0(std::uint32_t number, std::uint32_t argument, int team);
void PBOOK_loadside1(std::uint32_t number, std::uint32_t argument, int team);
int PBOOK_formationcount(int side);
// The 11 slot pairs {position code, order} of a formation of the side's
// loaded playbook, or null.
const std::uint8_t* PBOOK_formationlabel(int side, int formation);
// The formation's diagram slot pairs, or null.
const std::uint8_t* PBOOK_formationart(int side, int formation);
// The formation entry of the book the team uses now, or null.
const std::uint8_t* PBOOK_teamformation(int team, int formation);
// Fixed formation n (0-2) of a side; before a playbook is loaded 7, 0, 7
// for side 0 and 5, 0, 5 for side 1.
int PBOOK_fixedplay(int side, int n);
void PBOOK_applypersonnel(int team, int side);
int PBOOK_iscustom(int side);

// The user profile's substitutions (front end: unpacked into the block;
// in a match: applied).
void PROF_unpacksubs(int team);
void PROF_applysubs(int team, int profileslot);

// Tests: formations of a side as 11 {position, order} pairs each (none:
// nothing loaded), the loads and personnel copies made, the profile calls.
void PBOOKSEAM_set(int side, const std::vector<std::array<std::uint8_t, 22>>& formations);
void PBOOKSEAM_reset();
struct PbookLoad {
  int side;
  std::uint32_t number, argument;
  int team;
};
const std::vector<PbookLoad>& PBOOKSEAM_loads();
int PBOOKSEAM_personnel();
int PBOOKSEAM_profilecalls();
