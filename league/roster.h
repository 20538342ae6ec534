// The current roster data file: the one roster file open at any time, from
// which team and player records are fetched by number, and the fetches that
// merge in the save store's roster table, created players and generated
// draft prospects.
//
// Of the roster files in the search folders ("rost*.dat": the shipped
// "rostdata.dat" and the user's copies in "ROSTERS\") the newest by date is
// opened at start-up; a save store whose roster date differs reopens the
// file of its date (ROSTER_matchdate) or has its roster table rebuilt
// (league/rosttable.h). Every file read goes through the one validator of
// league/rosterfile.h: a damaged file is refused with a diagnostic and
// skipped by the date scan, and a file made current must hold the 126
// teams of the game's numbering (league/records.h). The rosters are held
// decoded; a refused file leaves the open rosters as they were.
//
// Dates: the date table holds seven dates, entries 0-5 for the six
// save-store slots and entry 6 for the newest file found; the current date
// is one of them, or the info block of the open rosters after a user roster
// file was read over them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "league/records.h"
#include "league/rosterfile.h"

struct DisplayObject;

inline constexpr int ROSTER_NAMESIZE = 240;
inline constexpr int ROSTER_NEWESTSLOT = 6;  // date table entry of the newest file

// Roster file.
// Chooses and opens the newest valid roster file and reconciles the
// settings store's roster table with it. With no valid file it shows the
// file layer's Retry or Cancel box until one opens; Cancel ends the
// program. Returns 1.
int ROSTER_loadnewest();
// The newest date among the valid files matching "rost*.dat" (0: none).
std::uint32_t ROSTER_newestdate();
// 1 with the name of the last listed valid file of that date copied into
// `namebuffer` (240 bytes), else 0 and the buffer unchanged.
int ROSTER_findbydate(std::uint32_t date, char* namebuffer);
// The name under which the start-up search ("rost*.dat" in the search
// folders, the shipped file among them) lists a file called `name`, letter
// case aside; false when it lists none. The name is not checked here.
bool ROSTER_listedname(const char* name, std::string* listed);
// Opens a roster file by name (found in the data search folders) as the
// current rosters: 1, or 0 with a diagnostic when it cannot be read or is
// refused (the open rosters then stay). The current date is not changed.
int ROSTER_openfile(const char* name);
// Closes the current rosters. Returns 1.
int ROSTER_closefile();
// 1 when the store's roster date (slot 6: the newest file's) differs from
// the current date and, unless checkonly, the file of that date was opened;
// 0 when they agree or the store has no date (or date 0).
int ROSTER_matchdate(int storeslot, int checkonly);
// Whether the store has a DATE chunk: with fromstore 0 the current date is
// written into it; with 1 it is read into date table entry storeslot (and
// written back unchanged).
int ROSTER_savedate(int storeslot, int fromstore);
// Closes the file, points the current date at entry 0, and detaches the
// roster table and created players into the store slot.
void ROSTER_unload(int storeslot);
// The open roster file's team count; kept after the file closes (custom team
// numbers start there, in the match too), 0 before any file opened.
std::uint16_t ROSTER_teamcount();
TeamRecord* ROSTER_teamrecords();
PlayerRecord* ROSTER_playerrecords();
// Records in section 1 of the open file (0: none open).
std::uint32_t ROSTER_recordcount();
// The open rosters (null when none): RFILE_save writes them and RFILE_load
// reads a user file over them.
RosterSet* ROSTER_rosters();
// The name the open file was opened under ("" when none).
const char* ROSTER_filename();
// The date that identifies the open rosters.
std::uint32_t ROSTER_currentdate();
// Makes the open rosters' own info block the current date (after a user
// roster file was read over them).
void ROSTER_usefiledate();
// Entry n (0-6) of the date table, 0 for another n.
std::uint32_t ROSTER_tabledate(int n);

// Teams.
// The team record: a file team's, else a custom team's (null when there is
// none of that number).
const TeamRecord* ROSTER_teamrec(int team);
// Bytes 0-110 of it; a number with no record gives an empty info carrying
// the number.
void ROSTER_getteaminfo(int team, TeamInfo* out);
// The team's 55 ids: from the roster table's row of its league slot while
// the table is attached and the team is in the current league list (not a
// custom team), else from its team record.
void ROSTER_getteamplayers(int team, PlayerId* out);
DisplayObject* ROSTER_teamlogo(int team);
// The helmet object of every roster-file team (126), alive for one stay in
// the front end (which makes and frees them); ROSTER_teamlogo reads them.
extern DisplayObject** FE_teamlogos;
extern int FE_teamlogocount;
// 1 for team numbers 9, 41, 51, 81 and 86 (the home side then wears the
// second uniform set).
int ROSTER_specialteamid(int team);

// Players.
// The record of an id, in one shared buffer valid until the next call:
// 7999 the "DELETED" placeholder (200 pounds, 72 inches, all else 0); a
// roster-file player; while the roster table is attached also a created
// player (bit 15) and, with a franchise active, a generated prospect
// (1650-4519); then the position override of the table. An id that names
// no record gives an empty record (and a diagnostic).
const PlayerRecord* ROSTER_getplayer(PlayerId id);
// The same into the caller's record; 0xFFFF sets only the jersey and the
// position byte to 255.
void ROSTER_copyplayer(PlayerId id, PlayerRecord* out);
// 55 records for a 55-id list, with franchise contracts, and the jersey
// numbers made unique (a later wearer of a number takes the next free one
// his position allows).
void ROSTER_loadteamplayers(int team, const PlayerId* ids, PlayerRecord* out);
// Overwrites *position with the table's position byte for the player while
// the roster table is attached and ready.
void ROSTER_rostposition(PlayerId id, std::uint8_t* position);
std::uint16_t ROSTER_portraitofid(PlayerId id);
// Index 0-54 of id in a 55-id list, or 0xFFFF.
std::uint16_t ROSTER_findinlist(const PlayerId* list, PlayerId id);

// Reads a whole file found in the data search folders (the program folder,
// its "rosters\" folder, the data disc). False with the reason when it is
// missing, unreadable or larger than any roster file.
bool ROSTER_readimage(const char* name, std::vector<std::uint8_t>* out, std::string* why);

// Tests: every state of the module back to program start (nothing open,
// the name buffer "rostdata.dat", dates 0, the roster table detached).
void ROSTER_shutdown();
