// Stand-in: what the front-end shell (FE_main, MAINmenu, GAMEsetup, the
// loading screen) needs of subsystems not built yet: the match's period and
// the play editor's state, the season, tournament and fantasy
// flows, the custom teams' files, and the screens
// of later work that the front end opens (placeholders that show their
// caption; BACK returns).
//
// The flows only note their calls (FSSEAM_calls) so that tests and the
// --log file see the order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "league/records.h"
#include "ui/screen.h"

// Match values (the match sets them when it ends).
extern std::uint16_t gameperiod;   // 1-4 quarters, 5 overtime, 6 final, 7 abandoned
inline constexpr std::uint16_t PERIOD_ABANDONED = 7;
extern std::uint16_t editorstate;  // the play editor: 1 while a practice play is edited


// Custom teams: read from the current storage device; usable for a match
// (at least 22 players).

// The tournament and fantasy flows (the season's is league/season.h).
void FANT_useteams();
void FANT_resume();
void FANT_allteams();
void FANT_reset();
void TOURN_recordresult();
int TOURN_allplayed();

// A team's season (or tournament) totals for the match loading picture;
// the tournament's come from the tournament screens.
struct LeagueTeamTotals {
  int seasonindex = 0;
  int wins = 0, losses = 0, ties = 0;
  int scored = 0, allowed = 0;
  int averages[4] = {0, 0, 0, 0};
};
LeagueTeamTotals LOADSEAM_tourneytotals(int team);


// Screens of later work, as placeholders.
extern ScreenDesc CHATscreen, FANTASYplayweek, FANTASYmain, TOURNAMENTmenu, DETAILsetting,
    COACHrating, WEEKscreen, FRANCHISEyear, PROFILEoptions, PLAYBOOKselect, CUSTOMseason, FANTASYname,
    ROSTERedit, CREDITSscreen, VIDEOlibrary, CONNECTipx, CONNECTtcp,
    CONNECTserial, CONNECTmodem, PROFILEload, TEAMselect, PLAYOFFtree;

// The trade screen, the contract negotiation (signing in a franchise) and
// the custom team editor that the front office opens.
extern ScreenDesc TRADEplayer, NEGOTIATEcontract, CUSTOMteam;

// Tests: the calls noted since the last reset, and back to the start.
std::vector<std::string> FSSEAM_calls();
void FSSEAM_reset();
