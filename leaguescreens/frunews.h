// The franchise screens that show rather than decide: the league news
// (LEAGUEnews), the franchise team's roster view (VIEWroster) and its count
// by position class (ROSTERbreakdown).
//
// Settled here:
// - The roster filter is a set of roster slots left out of the roster view
//   and the breakdown; a screen that opens the view for players who may
//   leave sets it first, and leaving the view clears it, so the next
//   opening starts unfiltered.
// - The breakdown subtracts the filtered players from their position
//   class's count.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "league/franchiselife.h"
#include "league/records.h"
#include "ui/screen.h"

// ---- League news ------------------------------------------------------------------
// The "VIEW FOR" choices: 0 the whole league ("ZGR"), 1-30 the teams.
inline constexpr int FRUI_NEWSCHOICES = 1 + LEAGUE_TEAMS;
// The news lines of a choice, each with whether it starts a sentence (the
// news marker); one line "NONE" without news.
struct FruiNewsLine {
  std::string text;
  bool first = false;
};
std::vector<FruiNewsLine> FRUI_newslines(const LeagueNews* news, int choice);

// ---- Roster filter and breakdown ---------------------------------------------------
void FRUI_setrosterfilter(const RosterSet55& set);
void FRUI_clearrosterfilter();
const std::optional<RosterSet55>& FRUI_rosterfilter();
// Minus one per filtered player (slots before the first empty id) in his
// position class.
std::array<int, FRAN_CLASSES> FRUI_breakdownadjust(const RosterSet55& set, const PlayerId* ids,
                                                   const PlayerRecord* records);
struct FruiBreakdownRow {
  const char* label;
  int count;
  int minimum;
};
// One row per position class: the count plus its adjustment, the minimum.
std::array<FruiBreakdownRow, FRAN_CLASSES> FRUI_breakdownrows(const std::array<int, FRAN_CLASSES>& counts,
                                                              const std::array<int, FRAN_CLASSES>* adjust);
const char* FRUI_classlabel(int positionclass);

// The roster view's options: position ("ALL", then the 23 position codes)
// and sort code ("OVR", then STR .. INJ).
inline constexpr int FRUI_VIEWPOSITIONS = 24;
inline constexpr int FRUI_VIEWSORTS = 18;
const char* FRUI_viewpositionlabel(int option);
int FRUI_viewpositioncode(int option);  // 255 all
int FRUI_viewsortcode(int option);      // 255 OVR, else 2-18

// ---- Screens ------------------------------------------------------------------------
// The roster view's descriptor is named "VIEWroster" like the fantasy
// season's own roster view; its object has a name of its own.
extern ScreenDesc LEAGUEnews, FRANCHISEroster;
ScreenDesc* FRUI_viewrosterscreen();
ScreenDesc* FRUI_breakdownscreen();

// Tests: back to the start.
void FRUI_resetnewsscreens();
