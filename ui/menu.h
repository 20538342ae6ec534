// The menu control (control type 0): a vertical list of a screen's items,
// one of them current, some carrying a list of options that left and right
// step through or that open as a pop-up list. The menu draws itself
// through an inner grid control of one or two text columns: it supplies the
// cell texts and colours and moves the grid's cursor; the grid scrolls,
// paints and reports cursor moves.
//
// Sub-objects of the frame object: row lines from 21, option arrows from
// 41 and 61, slider ends from 81 and 101; at most 20 visible rows.
#pragma once

#include <cstdint>

#include "ui/control.h"
#include "ui/grid.h"
#include "ui/screen.h"

struct DisplayObject;
struct MemPool;
struct Slider;
struct SliderSpec;

// Menu description flags.
inline constexpr std::uint8_t MENUF_REMEMBER = 0x01;  // record the selected item in the description
inline constexpr std::uint8_t MENUF_TWOCOLUMNS = 0x02;
inline constexpr std::uint8_t MENUF_SOUNDS = 0x08;
inline constexpr std::uint8_t MENUF_LOWERCASE = 0x10;
inline constexpr std::uint8_t MENUF_KEEPHOTSPOTS = 0x80;

// Menu styles (one for all menus).
inline constexpr std::uint16_t MENUSTYLE_WRAP = 0x02;
inline constexpr std::uint16_t MENUSTYLE_JOIN = 0x10;  // "HURR" and "KNOCK" join their second text

inline constexpr int MENU_MAXROWS = 20;
inline constexpr int MENU_CELLWIDTH = 45;
inline constexpr int MENU_ROWLINE = 21;
inline constexpr int MENU_LEFTARROW = 41;
inline constexpr int MENU_RIGHTARROW = 61;
inline constexpr int MENU_SLIDEREND = 81;
inline constexpr int MENU_SLIDERKNOB = 101;

// Colour modes of a row.
inline constexpr std::uint8_t MENU_NORMAL = 0;
inline constexpr std::uint8_t MENU_CURRENT = 1;
inline constexpr std::uint8_t MENU_DISABLED = 3;

struct MenuSpec {
  std::uint8_t flags;
  std::uint8_t spare;
  DisplayObject* frame;  // the prm that holds the row texts and row sub-objects
  std::uint8_t unused;
  std::uint8_t labelcell;
  std::uint8_t optioncell;
  std::uint8_t visible;  // visible rows
  std::uint8_t count;    // items
  ScreenItem* items;
  ScreenItem* selected;
};

struct MenuRow {
  MenuRow* prev;
  MenuRow* next;
  std::uint8_t enabled;
  ScreenItem* item;
  std::uint8_t index;
};

struct MenuState;
using MenuCursorRoutine = void (*)(MenuState* menu, ScreenItem* item, int cursorrow, DisplayObject* cursor);

struct MenuState {
  MenuRow* rows;  // the row pool: row i is rows[i]
  MenuSpec* desc;
  MenuRow* first;
  MenuRow* current;
  MenuRow* saved;
  std::uint8_t capacity;
  std::uint8_t count;
  MenuCursorRoutine cursorcallback;
  GridState grid;
  DisplayObject* cursor;
  std::uint8_t cells[2];
  std::uint8_t widths[2];
  GridCellRoutine cellroutines[2];
  Control* gridcontrol;
  Control* control;
  std::int16_t popupitem;  // kind-0x80 items
  std::int16_t popupother; // other option items
};

void MENU_setstyle(int bits);
int MENU_style();

// Class routines.
void MENU_create(Control* control, void* desc);
void MENU_destroy(Control* control);
EventCode MENU_handler(Control* control, EventCode code);
void MENU_reset(Control* control, void* desc);

void MENU_setpopup(Control* control, int popupitem, int popupother);
void MENU_setcursorcallback(Control* control, MenuCursorRoutine callback, DisplayObject* cursor, int redraw);

int MENU_currentrow(Control* control);
int MENU_cursorrow(Control* control);
ScreenItem* MENU_currentitem(Control* control);
ScreenItem* MENU_itemat(Control* control, int row);
int MENU_optionindex(const ScreenItem* item);
OptionEntry* MENU_currentoption(ScreenItem* item);
int MENU_isitemshown(Control* control, const ScreenItem* item);
DisplayObject* MENU_textobject(Control* control);

void MENU_showitem(Control* control, ScreenItem* item, int enabled);
void MENU_selectitem(Control* control, ScreenItem* item);
void MENU_setoption(Control* control, int row, int index);
void MENU_redrawitem(Control* control, ScreenItem* item);
void MENU_colouritem(Control* control, ScreenItem* item, std::uint8_t colour);
// Makes the row on window line `line` current and gives the menu the
// focus when it may take it.
void MENU_pointeritem(Control* control, int line);

Slider* MENU_attachslider(Control* control, int row, SliderSpec* desc);
void MENU_updateslider(Slider* slider);
void MENU_freeslider(Slider* slider);
