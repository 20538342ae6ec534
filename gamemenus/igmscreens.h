// The information and settings screens of the in-game menus, pushed from
// the pause, halftime and post-game menus over the frozen field: STATS
// (individual statistics by category), GAMEstats (team statistics side by
// side), SCOREBOARD (the week's other games of a season), CAMERAsettings
// (the play camera, applied live) and GAMEsettings (the game options that
// may change during a match), with SET AUDIBLES.
//
// Settled here:
// - A team statistic's value is the match team's total of its counter
//   (league/statdrive.h ids 0-22); 32 is the score and 33 the special
//   teams' yards (all yards with returns less the offense's). A
//   percentage of nothing attempted reads "0%".
// - "After-play statistics check" is the match's statistics-card option
//   (`statcardoption`); "camera on user's player" is the player camera
//   option (`playercamera`).
// - The camera-on-user's-player item is offered whenever exactly one
//   controller plays the match: the match keeps no separate "field
//   cleared for the next play" flag for it to wait on.
// - The week's other games come from the season's week games and the
//   week's quarter scores (league/season.h); the first team of a row is
//   the home team.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamemenus/igmstats.h"
#include "ui/screen.h"

extern ScreenDesc GAMEstats, SCOREBOARD, CAMERAsettings, GAMEsettings;

// ---- GAMEstats --------------------------------------------------------------------------
struct TeamStatRow {
  std::uint8_t format;  // 0 count, 3 time, 1 and 6 percentage of a over b; 255 ends the table
  std::uint8_t a, b;
  const char* label;
};
inline constexpr int TEAMSTAT_ROWS = 27;
extern const TeamStatRow teamstatrows[TEAMSTAT_ROWS + 1];
// The value of statistic `id` for a match team.
int IGM_teamstat(int team, int id);
// A row's text for a team.
std::string IGM_teamstatvalue(const TeamStatRow& row, int team);

// ---- SCOREBOARD -------------------------------------------------------------------------
struct ScoreboardGame {
  std::array<std::string, 2> names;
  std::array<std::array<int, 5>, 2> periods{};  // quarters 1-4 and overtime; 1 = no score to reveal
  std::array<int, 2> totals{};
  int state = 0;  // the game's state byte
};
// Whether period q (0-4) of a game is shown.
bool IGM_scoreboardshown(const ScoreboardGame& game, int q);
// Cell (row, column) of the 22 columns; no games: one row reading "NO
// SCORES YET." in its first cell.
std::string IGM_scoreboardcell(const std::vector<ScoreboardGame>& games, int row, int column);
// The week's games of the season whose state is not 0 and whose first
// team is set, at most 15 (none outside a season).
std::vector<ScoreboardGame> IGM_scoreboardweek();
// The board's rows as the menus' box shows them: each game's shown cells
// in column order.
std::vector<std::string> IGM_scoreboardrows(const std::vector<ScoreboardGame>& games);
// SCORE BOARD is offered in season games before week 20.
bool IGM_scoreboardoffered();

// ---- CAMERAsettings ---------------------------------------------------------------------
inline constexpr int IGM_CAMERAROWS = 9;
inline constexpr int IGM_HELMETCAM = 5;
extern const char* const IGM_cameralabels[IGM_CAMERAROWS];
// The preset the screen starts on and whether HELMET CAM is offered: two
// or more controllers in the match take the helmet camera away (a helmet
// preset falls back to 0), and so does practice while a play is edited or
// practised.
int IGM_camerastart(int preset, int controllers, bool editing, bool* helmetoffered);

// ---- GAMEsettings -----------------------------------------------------------------------
enum SettingsItem {
  SI_SKILL, SI_PASSMODE, SI_INJURIES, SI_COMMENTARY, SI_FATIGUE, SI_LABELS, SI_STATCHECK, SI_USERCAMERA,
  SI_PLAYERLOCK, SI_CAMERAVIEW, SI_PENALTIES, SI_AUDIBLES, SI_DETAIL, SI_COUNT
};
extern ScreenItem IGM_settingsitems[SI_COUNT];
// Which items GAMEsettings shows.
std::array<bool, SI_COUNT> IGM_settingsshown(int controllers, bool cleared, int style, bool network, bool client);
// PLAYER LABELS: rows BY NAME, BY NUM, BY POS, NONE are overlay types 0,
// 1, 3, 2, and back.
int IGM_overlaytypeofrow(int row);
int IGM_overlayrowoftype(int type);
// Applies an option change of GAMEsettings at once.
void IGM_applysetting(int item, int index);

// ---- Item actions -----------------------------------------------------------------------
EventCode IGM_gamestats(ScreenItem* item);
EventCode IGM_teamstatsitem(ScreenItem* item);
EventCode IGM_playerstats(ScreenItem* item);
EventCode IGM_statistics(ScreenItem* item);
EventCode IGM_scoreboard(ScreenItem* item);
EventCode IGM_settings(ScreenItem* item);
EventCode IGM_cameraview(ScreenItem* item);
EventCode IGM_setaudibles(ScreenItem* item);
EventCode IGM_controllerselect(ScreenItem* item);
EventCode IGM_injuryreport(ScreenItem* item);
EventCode IGM_replayfiles(ScreenItem* item);
EventCode IGM_penaltylevels(ScreenItem* item);
