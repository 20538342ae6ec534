// Stand-in: the playbooks of the match (not built yet). Until they are, no
// playbook is loaded and depth charts use their default rows; tests can
// pretend loaded formations. Also the shapes through which the user
// profiles put custom plays into a playbook side, and the created-play
// packer with its buffers.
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

// A playbook side as the profile module changes it: the formation menu
// tree (node n is menu list n: a count, room for `capacity` entries of
// {kind, id, child}; node 1 is the scrimmage root, whose entry just past
// its count leads to the reserved custom-play group), the 132-byte
// formation records, and one place per play (name, script, art record;
// the last 24 places belong to the custom plays).
struct PbookMenuEntry {
  std::uint8_t kind;
  std::uint8_t id;
  std::uint16_t child;
};
struct PbookMenuNode {
  std::uint16_t count;
  std::uint16_t capacity;
  PbookMenuEntry* entries;
};
struct PbookPlace {
  const char* name;
  const std::uint8_t* script;
  const std::uint8_t* art;
};
inline constexpr int PBOOK_FORMATIONBYTES = 132;
struct PbookView {
  PbookMenuNode* nodes;
  int nodecount;
  std::uint8_t* formations;
  int formationcount;
  PbookPlace* places;
  int placecount;
};

// The created-play packer: a 38-byte custom play into a 361-byte play
// script and a 28-byte art record; a pass play's receiver order and slot
// list. The buffers hold per team 24 offensive and 24 defensive plays.
inline constexpr int PCALL_PLAYBYTES = 38;
inline constexpr int PCALL_SCRIPTBYTES = 361;
inline constexpr int PCALL_ARTBYTES = 28;
inline constexpr int PCALL_CUSTOMPLAYS = 24;
void PCALL_packplay(const std::uint8_t* record, std::uint8_t* script, int offensive);
void PCALL_packplayinfo(const std::uint8_t* record, std::uint8_t* art);
void PCALL_matchformation(const std::uint8_t* record, std::uint8_t* script);
void PCALL_packslots(const std::uint8_t* record, std::uint8_t* script);
// Null outside team 0-1, side 0 (defence) or 1 (offence), play 0-23.
std::uint8_t* PCALL_customscript(int team, int offensive, int play);
std::uint8_t* PCALL_customart(int team, int offensive, int play);

// Tests: formations of a side as 11 {position, order} pairs each (none:
// nothing loaded), the loads and the personnel copies made.
void PBOOKSEAM_set(int side, const std::vector<std::array<std::uint8_t, 22>>& formations);
void PBOOKSEAM_reset();
// Tests: the formation entry PBOOK_teamformation answers with once a
// playbook is loaded (head bytes, then the slots' spot words from byte 28).
std::array<std::uint8_t, 120>& PBOOKSEAM_entry();
struct PbookLoad {
  int side;
  std::uint32_t number, argument;
  int team;
};
const std::vector<PbookLoad>& PBOOKSEAM_loads();
int PBOOKSEAM_personnel();
// Tests: the packer's calls since the reset (plays packed, art records,
// formations matched, slot lists).
struct PcallCalls {
  int packplay, packplayinfo, matchformation, packslots;
};
PcallCalls PCALLSEAM_calls();
