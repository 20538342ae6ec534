// User profiles ("PLAYBOOK PROFILE"): a player's name, favourite team and
// playbook, substitution tables, audibles, up to 24 offensive and 24
// defensive custom plays, a custom playbook and a head-to-head record.
// Four profiles are held at once, a fifth slot holds the network peer's.
// Each is saved alone as a save file of kind 5 whose store holds one chunk,
// USPR, the 3972-byte record below.
//
// USPR (little-endian):
//   0     11   name: up to 9 characters (space, A-Z, 0-9), zero-terminated
//   11    u8   custom playbook used: 0 or 1
//   12    u16  playbook: 0-29 the league teams' books, 30 the general one
//   14    u8   not used
//   15    u8   saved flag: 0 after a change, 1 after loading or saving
//   16    4    not used
//   20    u8   team 0-29
//   21    u8   depth-chart mode: 0 manual, 1 automatic (new profiles)
//   22    u8   custom playbook base: tree node of the first stored node
//   23    u8   custom playbook node count (0-49)
//   24    36   offensive audibles: 9 x {u16 play, u16 formation}
//   60    36   defensive audibles, the same
//   96    414  offensive substitution table, packed (550 values)
//   510   207  defensive substitution table, packed (275 values)
//   717   42   player order table, packed (55 values)
//   759   3    not used
//   762   24 x 38 offensive custom plays; 1674 24 x 38 defensive ones (the
//              play editor's record; name at byte 4, "EMPTY" = unused)
//   2586  49 x {u8 entry count, u8 first entry}: custom playbook nodes
//   2684  588 x {u8 id, u8 child node + base}: custom playbook entries
//   3860  112  head to head: u16 wins, losses, ties, spare; biggest win
//              (own, other), worst loss (own, other) as u16; four opponent
//              entries of 24 bytes: name (11), used (u8), u16 wins, losses,
//              ties, spare, points scored, points allowed
//
// Packing: 6-bit values, four in three bytes: values 1-3 in the low six
// bits of bytes 1-3, value 4 split over their top two bits (its bits 5-4
// in byte 1, 3-2 in byte 2, 1-0 in byte 3); a last, incomplete group
// repeats in its unused places the values of the group before. Offensive
// table: the roster slots of the offensive depth chart's rows 0-49, row by
// row; defensive: rows 24 down to 0, slots 10 down to 0; order: the 55
// order bytes in 14 groups, the 13th holding bytes 48-51 and the 14th bytes
// 51-54 (byte 51 twice; a 63 there unpacks as 255).
//
// Settled here:
// - An unset depth-chart slot (255) packs as 63; any depth-chart value
//   above 54 unpacks as 255, so no row names a roster slot that does not
//   exist.
// - The match team block's audible table is its 80 bytes of match flow at
//   block offset 11342 (MatchTeam::matcharea): 10 pairs of u16 plays
//   {defence, offence}, then 10 pairs of u16 formations. A profile's
//   offensive audible n is {offence play n, offence formation n}; the
//   defensive one takes the defence values; pairs 0-8.
// - Records from files or the network peer are checked before use (name
//   characters, team, playbook, depth-chart mode, flags, terminated texts,
//   the custom playbook's node count; a node's entries always lie inside
//   the entry table); a record that fails is refused, and the slot keeps
//   what it held. PROF_filtertree also keeps to the playbook tree's nodes
//   and their room.
// - PROF_save reports its result and marks the profile saved only when the
//   file was written. PROF_load of a file that cannot be read (or fails the
//   checks) leaves the slot and the count as they were and reports it.
// - PROF_new refuses a fifth profile (-1). PROF_setname keeps only the
//   characters a name may hold, letters in upper case, at most nine: a
//   profile's file always passes the checks when it is loaded again.
// - An offensive custom play with its pass bit (bit 13 of its first word)
//   has its receiver order and slot list added when it is placed in a
//   playbook. The entry just past the scrimmage root's count leads to the
//   reserved custom group; the first entry of that group's node names the
//   formation record (by index) that takes the kept formation and the node
//   of the play list that is rebuilt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/seams/playbook_seam.h"

struct SaveDevice;

inline constexpr std::size_t USERPROFILE_BYTES = 3972;
inline constexpr int PROF_SLOTS = 4;
inline constexpr int PROF_IMPORTSLOT = 4;
inline constexpr std::size_t PROF_NAMEBYTES = 11;
inline constexpr int PROF_NAMEMAX = 9;
inline constexpr int PROF_PLAYS = 24;
inline constexpr int PROF_NODES = 49;
inline constexpr int PROF_ENTRIES = 588;
inline constexpr int PROF_AUDIBLES = 9;
inline constexpr int PROF_OPPONENTS = 4;
inline constexpr std::uint8_t PROF_NOCONTROLLER = 255;
inline constexpr int PROF_OFFVALUES = 550, PROF_DEFVALUES = 275, PROF_ORDERVALUES = 55;
inline constexpr int PROF_PLAYBOOKS = 31;  // 0-29 the teams', 30 the general one

using CustomPlayRecord = std::array<std::uint8_t, PCALL_PLAYBYTES>;

struct ProfileOpponent {
  std::array<char, PROF_NAMEBYTES> name;
  std::uint8_t used;
  std::uint16_t wins, losses, ties, spare, pointsfor, pointsagainst;
  bool operator==(const ProfileOpponent&) const = default;
};

struct ProfileRecords {
  std::uint16_t wins, losses, ties, spare;
  std::uint16_t bigwinown, bigwinother, worstlossown, worstlossother;
  std::array<ProfileOpponent, PROF_OPPONENTS> opponents;
  bool operator==(const ProfileRecords&) const = default;
};

struct ProfileNode {
  std::uint8_t count, first;
  bool operator==(const ProfileNode&) const = default;
};
struct ProfileEntry {
  std::uint8_t id, child;
  bool operator==(const ProfileEntry&) const = default;
};

struct UserProfile {
  std::array<char, PROF_NAMEBYTES> name;
  std::uint8_t custombook;
  std::uint16_t playbook;
  std::uint8_t byte14;
  std::uint8_t saved;
  std::array<std::uint8_t, 4> bytes16;
  std::uint8_t team, depthmode, bookbase, bookcount;
  std::array<std::array<std::uint16_t, 2>, PROF_AUDIBLES> offaudibles, defaudibles;
  std::array<std::uint8_t, 414> offsubs;
  std::array<std::uint8_t, 207> defsubs;
  std::array<std::uint8_t, 42> order;
  std::array<std::uint8_t, 3> bytes759;
  std::array<CustomPlayRecord, PROF_PLAYS> offplays, defplays;
  std::array<ProfileNode, PROF_NODES> nodes;
  std::array<ProfileEntry, PROF_ENTRIES> entries;
  ProfileRecords records;
  bool operator==(const UserProfile&) const = default;
};

struct ProfileBlock {
  std::uint8_t count;
  std::array<std::uint8_t, PROF_SLOTS> controllers;
  std::uint8_t spare;
  std::array<UserProfile, PROF_SLOTS + 1> profiles;
};

using ProfileBytes = std::span<std::uint8_t, USERPROFILE_BYTES>;
using ConstProfileBytes = std::span<const std::uint8_t, USERPROFILE_BYTES>;
void PROF_readprofile(ConstProfileBytes in, UserProfile& out);
void PROF_writeprofile(const UserProfile& in, ProfileBytes out);
// Whether a record from outside may be used; why not (for the log).
bool PROF_checkprofile(const UserProfile& profile, std::string* why);
// The name up to its zero byte.
std::string PROF_name(const UserProfile& profile);
// Whether a custom play entry is unused (its name is "EMPTY").
bool PROF_isemptyplay(const CustomPlayRecord& play);

// Packing of 6-bit values (exposed for tests): `count` values into
// (count + 3) / 4 groups of three bytes, and back.
void PROF_packvalues(const std::uint8_t* values, int count, std::uint8_t* out);
void PROF_unpackvalues(const std::uint8_t* in, int count, std::uint8_t* values);

// The block, allocated by PROF_loadall from the game heap.
extern ProfileBlock* PROF_block;

// Block and slots.
void PROF_loadall();
void PROF_shutdown();
int PROF_count();
int PROF_list(UserProfile** out);
UserProfile* PROF_slot(int n);
void PROF_setslotid(int controller, int n);
void PROF_clearslots();
void PROF_select(int n);
void PROF_clearcurrent();
int PROF_hascurrent();
UserProfile* PROF_current();
// The slot of the new profile, or -1 when four are held.
int PROF_new();
void PROF_delete(int n);
// 1 when the record passed the checks and was copied into the import slot.
int PROF_importslot(ConstProfileBytes record);
int PROF_isunsaved(int n);
int PROF_anyunsaved();

// Fields of the current profile; each setter clears the saved flag.
void PROF_setname(const char* text);
void PROF_setteam(int team);
int PROF_team();
void PROF_setplaybook(int n);
int PROF_playbook();
void PROF_setcustombook(int flag);
int PROF_custombook();
void PROF_setbookbase(int n);
void PROF_setformationcount(int n);
int PROF_formationcount();
ProfileNode* PROF_bookformations();
ProfileEntry* PROF_booksets();
int PROF_playbookof(int n);
void PROF_setplay(int group, int slot, const CustomPlayRecord& entry);
CustomPlayRecord* PROF_play(int group, int slot);
int PROF_playempty(int group, int slot);
void PROF_emptyplays();

// Files. Results as PAK_save and PAK_load: 0 done, 2 not done, 4 failed,
// 6 not enough room.
int PROF_save(SaveDevice* device, int n, std::uint32_t selector);
int PROF_load(SaveDevice* device, int n, int k);
void PROF_reloadall();

// Match.
void PROF_recordgame();
void PROF_unpacksubs(int team);
void PROF_packsubs(int team);
void PROF_applysubs(int team, int n);
void PROF_copyentries(int team, int n);
// The depth-chart mode of the profile bound to match team 0 or 1; -1 when
// none is bound.
int PROF_teamflag(int team);
void PROF_teamplays(int team, int offence, PbookView* playbook);
void PROF_filtertree(PbookView* tree, const UserProfile& profile, int node, int index, int depth);
void PROF_loadplays();
ProfileRecords* PROF_records(int controller);
UserProfile* PROF_byid(int controller);
int PROF_countbound();
ProfileOpponent* PROF_opprecord(ProfileRecords* area, int n);
