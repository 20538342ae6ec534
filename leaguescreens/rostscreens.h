// The roster editing screens: the roster editor's front office
// (FRONToffice of ROSTER EDIT), the roster grid ROSTERedit, the custom
// roster screen CUSTOMroster, the add-existing screen ADDexisting and the
// player edit screen EDITplayer. Their rules are leaguescreens/rostrules.h;
// here are the descriptors, their items of the front end's screen package
// and their handlers.
//
// Settled here:
// - The player columns (number, name, position) and the 17 rating columns
//   are one grid whose first three columns stay put while the ratings
//   scroll: the two always show the same rows. The cursor cell marks the
//   rating that ENTER edits.
// - A rating and a player's name are typed in the common text-entry panel.
// - The weight row steps with LEFT and RIGHT and shows the pounds; it has
//   no slider.
// - Back from EDITplayer, the roster editor opens on the player that was
//   edited (not on its first row).
// - Menus, questions and the file screen go through the front office's
//   routine table (FOFF_shell) and REDIT_setfileshell, which the front end
//   fills at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "league/cteam.h"
#include "ui/screen.h"

// Items of the front end's screen package.
inline constexpr std::uint16_t REDIT_FOFFITEM = 7480;      // roster-edit FRONToffice, 4 rows
inline constexpr std::uint16_t REDIT_EDITMENUITEM = 7488;  // ROSTERedit menu, 3 rows
inline constexpr std::uint16_t REDIT_CUSTOMITEM = 7496;    // CUSTOMroster menu, 5 rows
inline constexpr std::uint16_t REDIT_GRIDITEM = 7504;      // the players and ratings, 9 rows of 8 columns
inline constexpr std::uint16_t REDIT_ADDMENUITEM = 7512;   // ADDexisting menu, 4 rows
inline constexpr std::uint16_t REDIT_ADDGRIDITEM = 7520;   // ADDexisting players, 10 rows of 8 columns
inline constexpr std::uint16_t REDIT_PLAYERITEM = 7528;    // EDITplayer menu, 9 rows
inline constexpr std::uint16_t REDIT_EDITORPLAYERITEM = 7536;  // the roster editor's EDITplayer menu, 8 rows
inline constexpr int REDIT_GRIDROWS = 9, REDIT_ADDROWS = 10, REDIT_GRIDCOLUMNS = 8;

// The main menu's ROSTER EDIT: the season's rosters written back, the
// settings store's detached, the league list of 30 teams, the front office
// on team 0 in roster mode, and the roster editor's front office pushed.
EventCode REDIT_frontoffice();

// The file screen SAVE/LOAD opens (the front end's roster files); null:
// SAVE/LOAD does nothing.
void REDIT_setfileshell(EventCode (*openfiles)());

ScreenDesc* REDIT_frontofficescreen();
ScreenDesc* REDIT_rostereditscreen();
ScreenDesc* REDIT_customrosterscreen();
ScreenDesc* REDIT_addexistingscreen();
ScreenDesc* REDIT_editplayerscreen();

// The screens' inputs (none and 255 after the screen ends).
void REDIT_setteam(CustomTeam* team, int index);
void REDIT_setaddteam(CustomTeam* team);
void REDIT_seteditplayer(CustomTeam* team, int index);

// ---- Tests ----
// The cell text of the running grid (row, column 0-19); "" without one.
std::string REDIT_celltext(int row, int column);
// Rows of the running grid's list.
int REDIT_listcount();
