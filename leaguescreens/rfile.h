// Roster data files of the user, in the folder "ROSTERS\" under the program
// folder (format: league/rosterfile.h): saving the rosters in memory as a
// new file, reading one back over them, making one the current roster
// file, and the check that tells a roster file from any other file.
//
// A name or extension that could leave "ROSTERS\" (a separator, a drive
// colon, a control character, "." or "..") is refused like a file that
// cannot be opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The three section sizes of a roster data file, each rounded up to a
// multiple of 4, summed; 0 when the file is not one (it fails the
// validator, or its first team's short name is not exactly "BEARS").
std::uint32_t RFILE_check(const char* path);
// Writes the rosters in memory as ROSTERS\<name><extension>, which must not
// exist yet: 0 written; 0 without touching any file when name or extension
// is shorter than 2 characters; a negative file-layer code when it cannot
// be written (nothing is left behind: the file is written under a
// temporary name and renamed when whole). With any name but "TEMP" (in any
// letter case) the file's date is today's local date; the rosters in
// memory keep theirs.
int RFILE_save(const char* name, const char* extension);
// Reads ROSTERS\<name><extension> over the rosters in memory and makes its
// date the current date: 0 read; a negative file-layer code when it is
// missing, refused by the validator, or not of the open rosters' section
// sizes (the rosters are then unchanged).
int RFILE_load(const char* name, const char* extension);
// Makes <name><extension> (found in the data search folders, which include
// "rosters\") the current roster file: 1, or 0 when it cannot be opened or
// is refused (the open rosters stay). A file made current frees the roster
// editor's work record.
int RFILE_open(const char* name, const char* extension);

// The listing of the user's roster files: every file of "ROSTERS\*.DAT"
// (letter case ignored) that RFILE_check accepts, in the order the folder
// lists them (names compared without regard to case). Each call lists
// afresh. Names of any length are kept whole.
int RFILE_count();
// For the n-th listed file (0-based): its name upper-cased and cut at the
// first '.' into `name` (at most namesize bytes with the terminator, cut to
// fit), and the full name it is opened under, upper-cased, into `path` (empty
// when it cannot be found again). Either output may be null; nothing is
// written when there is no n-th file. 1 when there was one, else 0.
int RFILE_name(char* name, std::size_t namesize, char* path, std::size_t pathsize, int n);
// The RFILE_check value of the n-th listed file, 0 when there is none.
std::uint32_t RFILE_size(int n);
// The full name under which the data search folders find `path` (empty when
// it is not found).
std::string RFILE_fullname(const char* path);
// Ends the text at its first '.'.
void RFILE_cutext(char* text);
