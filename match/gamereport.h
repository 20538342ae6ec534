// The game text report written at the end of a network match: the game's
// settings and both rosters with their ratings, so that the players can
// compare the two machines' set-ups. It goes to "rosters\remote.txt" in the
// program folder, replacing any earlier report.
//
// Settled choices:
// - Lines end in a single line feed (the text form of this platform).
// - A position code outside the 25 known ones prints "-"; names and the
//   version text are read only within their fields.
// - When the file cannot be created or written the report is dropped with
//   a diagnostic; the match ends as usual.
#pragma once

#include <string>

#include "league/records.h"

inline constexpr const char* GAME_REPORTFILE = "rosters\\remote.txt";

// The three parts of the report, appended to `out`.
void GAME_reportheader(std::string& out);
void GAME_reportteam(std::string& out, int team);
void GAME_reportplayer(std::string& out, const PlayerRecord& record);
// The whole report.
std::string GAME_remotereport();
// Writes the report file; afterwards the controller map's one-button flag
// is cleared (written or not). 1 when the file was written.
int GAME_writeremote();
