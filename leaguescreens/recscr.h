// The records screens' rules that do not depend on drawing: the all-time
// records' texts, the penalty levels' rows and steps, and the head-to-head
// rows of a user profile's records; with the openers of the records
// screens.
//
// Settled choices:
// - The all-time records are read field by field from AREC every time a
//   value is wanted (the front end's store can change under a screen). A
//   name is read within its 13 bytes; a team byte at or beyond the team
//   count gives a blank team column; a holder code found in no roster
//   record gives a blank player column and portrait 0.
// - A holder code with bit 15 set is a created player ("CREATED PLAYER",
//   blank jersey); codes are compared whole with record bytes 50-51.
// - Levels read from the penalty table are kept within 0-8 before a
//   slider is placed.
// - A profile has four opponent entries; a head-to-head row that would
//   show entry 4 or beyond reads "NO RECORD". Opponent names are read
//   within their 11 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "league/alltime.h"
#include "league/records.h"
#include "ui/screen.h"

// ---- All-time records ----------------------------------------------------------
inline constexpr int RECSCR_YDSRECORDS = 9;  // records 0-8 are distances or yards
extern const std::array<const char*, AREC_RECORDS> RECSCR_alltimelabels;
// The value text: decimal, " YDS" after it for records 0-8.
std::string RECSCR_alltimevaluetext(int record, int value);
// The stored name of a record, read within its 13 bytes.
std::string RECSCR_alltimename(const AllTimeRecords& records, int record);
// Whether a holder code names a created player.
bool RECSCR_createdholder(std::uint16_t code);
// The roster-file player whose identity (bytes 50-51) is the code, or null.
const PlayerRecord* RECSCR_findholder(std::span<const PlayerRecord> players, std::uint16_t code);
// The player column: "CREATED PLAYER", the holder's name, or blank.
std::string RECSCR_alltimeplayer(std::span<const PlayerRecord> players, std::uint16_t code);
// The team column: the abbreviation of the team byte's record, blank at or
// beyond the team count.
std::string RECSCR_alltimeteam(std::span<const TeamRecord> teams, int team);
// The details panel of a row: jersey text, name text and portrait.
struct RecordHolder {
  std::string jersey;
  std::string name;
  std::uint16_t portrait = 0;
};
RecordHolder RECSCR_alltimeholder(std::span<const PlayerRecord> players, std::uint16_t code);
// The records as the screens see them: the front end's store read now, or
// during a match the copy the match keeps. False when there are none.
bool RECSCR_readalltime(AllTimeRecords* out);

// ---- Penalty levels ------------------------------------------------------------
inline constexpr int RECSCR_PENALTYROWS = 12;
inline constexpr int RECSCR_PENALTYKINDS = 19;
inline constexpr int RECSCR_MAXLEVEL = 8;
struct PenaltyRow {
  const char* label;
  std::uint8_t kind;
};
extern const std::array<PenaltyRow, RECSCR_PENALTYROWS> RECSCR_penaltyrows;
int RECSCR_clamplevel(int level);
// One row's level moved by delta, within 0-8.
int RECSCR_steplevel(int level, int delta);
// Every row's level moved by delta (LEFT SHIFT / RIGHT SHIFT); whether any
// changed.
bool RECSCR_shiftlevels(std::span<std::uint8_t, RECSCR_PENALTYROWS> levels, int delta);
// The slider sprite's x for a level: base + 20 x level - 161.
int RECSCR_sliderx(int base, int level);
// The slider sprite id of a row.
inline constexpr int RECSCR_sliderid(int row) { return 1432 + 8 * row; }

// ---- Head-to-head records ------------------------------------------------------
inline constexpr int RECSCR_OPPONENTS = 4;
inline constexpr std::size_t RECSCR_OPPNAMEBYTES = 11;
// The opponent entry shown on a grid row (the own entry skipped): row, or
// row + 1 at and after the shown slot; -1 when that is no entry.
int RECSCR_opponententry(int row, int shownslot);
// "A-B" of two counters.
std::string RECSCR_recordpair(int first, int second);
// The first controller slot whose button word has the select bit, or -1.
int RECSCR_selectedcontroller(std::span<const std::uint32_t> buttons);
inline constexpr std::uint32_t RECSCR_SELECTBIT = 0x40000000u;

// ---- Openers --------------------------------------------------------------------
// Opened-from values of the records screens.
inline constexpr int RECSCR_FROMFRONTEND = 1;
inline constexpr int RECSCR_FROMMATCH = 2;

extern ScreenDesc PENALTYlevels;
extern ScreenDesc ALLTIMErecords;
// Opens the penalty-levels screen; `from` 2 is a match (the settings are
// not touched), any other value the front end. The front end's settings
// bytes are reached through RECSCR_setroutines. 28.
EventCode RECSCR_penaltylevels(int from);
// Opens the all-time records; 1 from a front-end menu, 2 from a match.
EventCode RECSCR_alltimerecords(int from);
int RECSCR_alltimefrom();

// What the records screens need of the front end above them, filled in
// when the front end starts (null entries: not available).
struct RecscrRoutines {
  // The settings block's 19 penalty-level bytes.
  std::uint8_t* (*settingslevels)();
  // The front end's font n (0-3).
  int (*font)(int n);
  // A free picture object of the front end's team and stadium pictures
  // (picture n, shown, drawn at the depth given), or null.
  DisplayObject* (*picture)(int n, int depth);
};
void RECSCR_setroutines(const RecscrRoutines* routines);
const RecscrRoutines* RECSCR_routines();

// Puts team picture `picture` of the front end in node entry `entry` of
// the running screen (whatever was there is let go); nothing without the
// front end's pictures, or for the kept entries of the front end's common
// sprites. RECSCR_droppicture lets it go again.
void RECSCR_putpicture(int entry, int picture);
void RECSCR_droppicture(int entry);
// The same for a kept entry of the front end's common sprites: the sprite
// there is set aside in `kept` (not freed) and our picture put in its
// place; RECSCR_returnentry frees ours and puts the sprite back.
struct RecscrLent {
  int entry = -1;
  DisplayObject* ours = nullptr;
  DisplayObject* kept = nullptr;
};
RecscrLent RECSCR_lendentry(int entry, int picture);
void RECSCR_returnentry(RecscrLent* lent);
