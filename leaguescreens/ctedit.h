// The custom team editor's rules (the CUSTOMteam and CHOOSEteam screens):
// the menu's texts, the store step that writes the typed texts into the
// edited team, what entering and leaving the editor do to the edited team
// and the custom team list, NEW TEAM, and the choice of a base team.
//
// Settled here:
// - Questions are answered through a routine that returns the button
//   chosen (0 "YES", 1 "NO") or -1 for escape; escape counts as "NO" both
//   when leaving and for NEW TEAM, so that no edit is lost to a stray key.
// - The record read back from the custom team store is checked like any
//   other image; one that fails leaves the edited team as it was.
#pragma once

#include <array>
#include <string>

#include "league/cteam.h"

inline constexpr int CTEDIT_ROWS = 8;
enum CteditRow : int {
  CTEDIT_SAVELOAD, CTEDIT_NEWTEAM, CTEDIT_ROSTER, CTEDIT_NAME, CTEDIT_CITY, CTEDIT_ABBR, CTEDIT_UNIFORM, CTEDIT_STADIUM,
};
extern const std::array<const char*, CTEDIT_ROWS> CTEDIT_labels;
extern const std::array<const char*, 2> CTEDIT_rosteroptions;
extern const char* const CTEDIT_help;
extern const char* const CTEDIT_choosehelp;
extern const char* const CTEDIT_choosefranchisehelp;
inline constexpr int CTEDIT_NAMEMAX = 12;
inline constexpr int CTEDIT_CITYMAX = 12;
inline constexpr int CTEDIT_ABBRMAX = 3;
inline constexpr int CTEDIT_CHOOSEROWS = 109;  // "CUSTOM" and built-in teams 0-107

// The texts the menu shows.
struct CteditTexts {
  std::string name, city, abbreviation;
  std::string stadium, capacity, surface;
};

// The answer routine of the two questions (see above).
using CteditAsk = int (*)(const char* line1, const char* line2);
// The question shown when a modified team would be lost.
extern const char* const CTEDIT_lose1;
extern const char* const CTEDIT_lose2;

// Rows 2-7 show only while there is an edited team.
bool CTEDIT_rowshown(int row, bool edited);
// The store step: the stadium id takes the stadium choice; name to the
// short name, city to the full name and the city, the abbreviation.
void CTEDIT_store(CustomTeam& team, const CteditTexts& texts, int stadiumchoice);
// The name, city and abbreviation texts of a team (empty without one).
CteditTexts CTEDIT_texts(const CustomTeam* team);
// The stadium lines of the texts: name, capacity and "TURF" or "GRASS".
void CTEDIT_stadiumlines(CteditTexts& texts, const char* name, const char* capacity, bool turf);

// Entering the editor, after the league's ROST and CREA were detached:
// the edited team read back from the custom team store when it asked to
// be (flag 0x02), the list rebuilt, a copy of the store's team made the
// edited team when there is none and the device holds custom teams (flags
// 0x01 and 0x02 clear), flag 0x01 cleared when the edited team equals a
// listed one, and a pending stadium choice (flag 0x08) taken.
void CTEDIT_enter(int stadiumchoice);
// BACK or START: true when the screen may be left (no unsaved changes, or
// "YES" to the question).
bool CTEDIT_leave(const CteditTexts& texts, int stadiumchoice, CteditAsk ask);
// Leaving the editor for good: the list renumbered, the edited team freed,
// and the list rebuilt.
void CTEDIT_finish();
// NEW TEAM: the edited team becomes the default team unless it holds
// unsaved changes and the answer is not "YES". True when it was replaced.
bool CTEDIT_newteam(CteditAsk ask);
// CHOOSEteam's choice of row: 0 keeps the team's own palettes (base 106,
// flag 0x04 unchanged); row r takes built-in team r - 1's uniform.
void CTEDIT_choose(CustomTeam& team, int row);
// The team's image written over the custom team store's CTEM chunk, and
// read back (false when there is no such chunk or it fails the checks).
bool CTEDIT_writestore(const CustomTeam& team);
bool CTEDIT_readstore(CustomTeam& team);
