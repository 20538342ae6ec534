// Playbooks of the match: two sides (0 the offensive book of the team on
// offense, 1 the defensive book of the team on defense), each read from an
// entry of the picture pack into a buffer of its own, and two shared
// blocks of the same pack: the computer coach's scripts (entry 139) and
// the play-art glyphs (entry 140).
//
// Block layout (little-endian; an offset counts from the block's start):
//   header 28 bytes: u32 0, then offsets of the formation menu table,
//   the formation table, the play table, the coach table list, the text
//   table and the fixed formation table.
//   formation menu table: u16 n lists, u16 0, u32 default audible table,
//   n u32 list offsets. A list: u16 count, u16 spare, count entries
//   {u8 kind, u8 reference, u16 target} (0 play, 2 formation set,
//   3 group); list 1 holds one hidden entry past its count, the CUSTOM
//   group. Lists 0, 1 and 2 are the roots of the free kick after a
//   safety, of scrimmage downs and of kickoffs.
//   default audibles: u32 9, nine {u16 play, u8 formation, u8 0}.
//   formations: u16 count, u16 0, count records of 132 bytes (name and
//   set text, class, code, snap slot, kicker, 11 personnel pairs at 6,
//   spots at 28, mirrored spots at 72, slot order at 116, diagram art
//   offset at 128). The last is "CUSTOM" / "PLAYS".
//   plays: u32 count, count {u32 script, u32 art}; the last 24 are the
//   custom plays' places (offsets 0).
//   scripts: u16 name text, u16 play word (bits 0-12 formation, 13-15
//   kind), 5 receiver bytes, then the commands of slots 0-10 (the last
//   command of a slot has bit 7 set).
//   coach tables: u16 count (30 offense, 23 defense), u16 0, u32 offsets;
//   a table is u16 count, u16, count {u16 play id, u8 weight, u8}.
//   texts: u32 count, u32 offsets of zero-terminated strings (the last 24
//   are the custom plays' names).
//   fixed formations: u32 3, three u32 whose low 16 bits are formations.
//
// Nothing is relocated: a block keeps its offsets and is validated once,
// when its read completes and before any access; accessors resolve
// offsets against the validated block and hand out spans and views.
// Everything the playbook once wrote into a block as an address lives in
// the side's own table beside it: the menu lists (which the profile's
// custom playbook filters: that is the menu override), the places of the
// plays (script, art record, name; the custom plays are pointed at
// buffers of their own), and the texts (the 24 custom names).
//
// Validation checks every header offset and every count times record size
// against the block, menu lists 0-2, every list reached from them
// (non-empty, its targets naming existing lists, plays or formations),
// scripts (command ids below 70, argument bytes inside, at most eight
// commands a slot, receiver slots 0-10, formation index in range), texts
// (inside and terminated; the reserved 24 need not be), art records and
// diagrams inside, 30 or 23 coach tables whose plays exist, three fixed
// formations and nine default audibles naming existing records. A refused
// book is reported with its entry and the field at fault; the side then
// serves only the built-in fixed formations, and PBOOK_matchcheck stops a
// match start with the game's error box.
//
// Choices of this module:
// - An entry larger than the side's buffer is refused before the read; a
//   read the pack layer refuses (it would never signal) marks the side
//   failed; a failed read arrives zero-filled and validation refuses it.
//   Waiting for a read waits on the pack layer's pending loads, never
//   without end.
// - Indexes from callers and from data are checked: play ids (& 0x1FFF),
//   formations, texts, coach tables, art tables (above 6 refused) and
//   items (past the count: item 0, an empty table: nothing).
// - The custom placeholders are valid scripts of eleven idle slots (20
//   bytes), so a placeholder called by mistake does nothing. A reserved
//   place that already holds a profile's custom play keeps it (the first
//   access merges them, and PBOOK_customslot makes that access itself).
// - PBOOK_install validates a block built elsewhere too; its "relocated"
//   flag only says whether the profile's custom plays are still merged.
// - The module hands its shared blocks on: the play art gets the glyph
//   block when PBOOK_load reads it (PART_setglyphs); the computer coach gets
//   the lookup of the books' coach tables (PBOOK_coachtable) whenever a
//   book's read completes and is accepted, and the script block
//   (COACH_init) once a load: when PBOOK_load reads it (a continued match
//   calls its first play before the first book arrives), or with the first
//   accepted book when no load read it, so that its play history survives
//   the books read at each change of possession.
//   PBOOK_free takes all three back before it frees the blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int PBOOK_SIDES = 2;
inline constexpr std::size_t PBOOK_HEADERBYTES = 28;
inline constexpr int PBOOK_FORMATIONBYTES = 132;
inline constexpr std::size_t PBOOK_PLAYENTRYBYTES = 8;
inline constexpr std::size_t PBOOK_ARTBYTES = 28;
inline constexpr std::size_t PBOOK_SCRIPTHEAD = 9;
inline constexpr int PBOOK_CUSTOMPLAYS = 24;
inline constexpr int PBOOK_AUDIBLES = 9;
inline constexpr int PBOOK_FIXED = 3;
inline constexpr int PBOOK_OFFENSECOACH = 30, PBOOK_DEFENSECOACH = 23;
inline constexpr int PBOOK_ARTTABLES = 7;
inline constexpr int PBOOK_COACHSCRIPTS = 14;
inline constexpr std::size_t PBOOK_PLACEHOLDERBYTES = PBOOK_SCRIPTHEAD + 11;
inline constexpr std::uint32_t PBOOK_SIDE0BYTES = 74800, PBOOK_SIDE1BYTES = 18000;
inline constexpr std::uint32_t PBOOK_COACHENTRY = 139, PBOOK_ARTENTRY = 140;
inline constexpr std::uint32_t PBOOK_NOENTRY = 0xFFFFFFFFu;

// A side's menu lists and play places as the profile module changes them:
// node n is menu list n (a count and room for `capacity` entries); node 1
// holds the hidden CUSTOM group just past its count. The 132-byte
// formation records lie in the side's buffer; places are one per play
// (the last 24 the custom plays').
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
// A play's script (scriptbytes long), its 28-byte art record (or null) and
// its name (or null: the name is the script's text).
struct PbookPlace {
  const char* name;
  const std::uint8_t* script;
  const std::uint8_t* art;
  std::size_t scriptbytes = 0;
};
struct PbookView {
  PbookMenuNode* nodes;
  int nodecount;
  std::uint8_t* formations;
  int formationcount;
  PbookPlace* places;
  int placecount;
};

// State of a side.
enum class PbookState : std::uint8_t { Empty, Requested, Failed, Refused, Ready };

// Module.
void PBOOK_load(std::uint32_t size0, std::uint32_t size1, std::uint16_t pack, std::uint32_t coachentry,
                std::uint32_t artentry);
void PBOOK_free();
int PBOOK_isloaded();
// Requests a playbook for a side; the override is kept as given (the menu
// lists a custom playbook shows are the side's own, see above).
void PBOOK_loadside0(std::uint32_t entry, std::uint32_t menuoverride, int team);
void PBOOK_loadside1(std::uint32_t entry, std::uint32_t menuoverride, int team);
// Puts a block built elsewhere in place and validates it; returns the
// previous buffer (empty when freeold is set).
std::vector<std::uint8_t> PBOOK_install(std::vector<std::uint8_t> block, int side, int freeold, int relocated);
PbookState PBOOK_state(int side);
// The side's block when ready (validated), else empty.
std::span<const std::uint8_t> PBOOK_get(int side);
std::span<const std::uint8_t> PBOOK_block(int side);
std::uint32_t PBOOK_entry(int side);
int PBOOK_variant(int side);
std::uint32_t PBOOK_menuoverride(int side);
// The side's menu lists and places (null when the side is not ready).
PbookView* PBOOK_view(int side);

// Formations (a record is 132 bytes; empty span when out of range).
int PBOOK_formationcount(int side);
std::span<std::uint8_t> PBOOK_formation(int side, int i);
std::span<std::uint8_t> PBOOK_teamformation(int team, int i);
std::span<const std::uint8_t> PBOOK_formationslots(int side, int i);
std::string_view PBOOK_formationname(int side, int i);
std::string_view PBOOK_setname(int side, int i);
std::span<const std::uint8_t> PBOOK_formationart(int side, int i);

// Plays (id & 0x1FFF is the play index; the top bits are the caller's).
std::uint32_t PBOOK_playcount(int side);
std::span<const std::uint8_t> PBOOK_play(int side, int id);
std::span<const std::uint8_t> PBOOK_playart(int side, int id);
std::uint32_t PBOOK_findplay(int side, int formation);

// Menu lists: list i of the side's table (its entries up to its count, or
// to the hidden entry with `hidden`), and the list count.
int PBOOK_menucount(int side);
std::span<const PbookMenuEntry> PBOOK_menulist(int side, int list, bool hidden = false);
// The default audibles (nine {play, formation} pairs).
struct PbookAudible {
  std::uint16_t play;
  std::uint8_t formation;
};
std::span<const PbookAudible> PBOOK_formationlist(int side);
std::string_view PBOOK_text(int side, int i);
int PBOOK_textcount(int side);
std::span<const std::uint8_t> PBOOK_coachtable(int side, int i);
int PBOOK_coachtablecount(int side);
int PBOOK_fixedplay(int side, int n);
void PBOOK_applyaudibles(int team, int side);
void PBOOK_customslot(int side, int count);
int PBOOK_iscustom(int side);
std::span<const std::uint8_t> PBOOK_sharedentry(int table, int item);
std::span<const std::uint8_t> PBOOK_coachblock();
void PBOOK_nop();

// The match start: 1 when neither side holds a refused or failed book;
// otherwise the game's error box names the entry and the fault.
int PBOOK_matchcheck();

// The length of the script that starts the bytes (its head and the
// commands of the 11 slots), 0 when it is damaged: a command id of 70 or
// more, a ninth command in a slot, a receiver slot above 10, or bytes
// missing.
std::size_t PBOOK_scriptlength(std::span<const std::uint8_t> bytes);

// Validation (exposed for the tests and fuzzing): an empty string when the
// block is sound, else the field at fault.
std::string PBOOK_validate(std::span<const std::uint8_t> block);
std::string PBOOK_validateart(std::span<const std::uint8_t> block);
std::string PBOOK_validatecoach(std::span<const std::uint8_t> block);
// The fault of a side's last refused book ("" when none).
std::string PBOOK_fault(int side);
