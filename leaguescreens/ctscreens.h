// The custom team editor's screens: CUSTOMteam (the editor's menu),
// CHOOSEteam (the built-in team whose uniform a custom team starts from),
// the custom team's own REORDERroster and TEAMuniform. Their rules are
// leaguescreens/ctedit.h, reorder.h and uniform.h; here are the
// descriptors, their items of the front end's screen package and their
// handlers.
//
// Settled here:
// - Menus, text lines and questions go through the front office's routine
//   table (FOFF_shell); what only the front end has (the file manager, the
//   stadium screen and table) comes through CtShell, filled at start-up.
// - NAME, CITY and ABBR are typed in the common text-entry panel.
// - The custom REORDERroster is its own descriptor (CT_reorderscreen); the
//   front office's depth chart keeps the other one of the same name.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "league/cteam.h"
#include "leaguescreens/ctedit.h"
#include "ui/screen.h"
#include "ui/widget.h"

// Items of the front end's screen package.
inline constexpr std::uint16_t CT_MENUITEM = 7400;      // CUSTOMteam, 8 rows
inline constexpr std::uint16_t CT_CHOOSEITEM = 7408;    // CHOOSEteam, 12 rows of 1 column
inline constexpr std::uint16_t CT_FILTERITEM = 7416;    // REORDERroster's filter, 1 row
inline constexpr std::uint16_t CT_LISTITEM = 7424;      // REORDERroster's list, 12 rows of 8 columns
inline constexpr std::uint16_t CT_UNIFORMITEM = 7432;   // TEAMuniform, 8 rows
// Pictures of the front-end bank and of the current picture pack.
inline constexpr int CT_DECORATION1 = 267;
inline constexpr int CT_DECORATION2 = 268;
inline constexpr int CT_COLOURBAR = 270;

struct DisplayObject;

// The grid widget's layout type under a name of its own, for the editor's
// lists.
template <typename F>
struct CtFirstArgument;
template <typename R, typename A, typename... B>
struct CtFirstArgument<R (*)(A, B...)> {
  using type = std::remove_pointer_t<A>;
};
using CtGridLayout = CtFirstArgument<decltype(&WID_buildgrid)>::type;

// What the editor needs of the front end.
struct CtShell {
  // The file manager for custom team files.
  EventCode (*openfiles)();
  // The stadium choice screen.
  ScreenDesc* stadiumscreen;
  // A stadium's name, capacity line and whether it has turf.
  void (*stadium)(int id, std::string* name, std::string* capacity, bool* turf);
  // The colour bar picture as 0x00RRGGBB pixels, rows top down; false
  // when there is none.
  bool (*colourbar)(std::vector<std::uint32_t>* pixels, int* width, int* height);
  // A picture of the front-end bank placed at (x, y), and given back.
  DisplayObject* (*sprite)(int picture, int x, int y);
  void (*freesprite)(DisplayObject* object);
};
// Returns the previous table; null: none (the actions then do nothing).
const CtShell* CT_setshell(const CtShell* shell);
const CtShell* CT_shell();

extern ScreenDesc CUSTOMteam;
ScreenDesc* CT_editorscreen();
ScreenDesc* CT_choosescreen();
ScreenDesc* CT_reorderscreen();
ScreenDesc* CT_uniformscreen();

// The screens' inputs (none after the screen ends).
void REDIT_setreorderteam(CustomTeam* team);
void REDIT_setuniformteam(CustomTeam* team);
// The style of TEAMuniform's work area (0 REGULAR, 1 CUSTOM); 0 when the
// screen is not running.
int REDIT_uniformside();

// ---- Tests ----
// The texts CUSTOMteam shows now.
const CteditTexts& CT_texts();
// CHOOSEteam's cell text of a row.
std::string CT_chooserow(int row);
