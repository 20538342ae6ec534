// Widget builders: front-end screens describe their menus and grids in
// small static records and build them here in one go (the frame sprite,
// the control, the cursor sprite and the slide-in), free them again, and
// hand the screen manager's codes 13, 14, 15 and 20 to the standard
// reactions of one widget or of the usual combinations. Also helpers for
// text fields, preview pictures that follow the highlighted item, pop-up
// panels of three or five lines and team logos.
//
// Everything lives in the current screen's widget layer and is placed
// relative to the widget origin, so that 640 x 480 layouts serve larger
// screens.
#pragma once

#include <cstdint>

#include "render/2d/prm.h"
#include "render/images/picobject.h"
#include "ui/control.h"
#include "ui/edit.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"

struct DisplayLayer;
struct DisplayObject;

inline constexpr std::uint8_t WID_NOSLIDE = 0;
inline constexpr std::uint8_t WID_SLIDEX = 1;
inline constexpr std::uint8_t WID_SLIDEY = 2;
inline constexpr std::uint16_t WID_FRAMEDEPTH = 7;
inline constexpr std::uint16_t WID_CURSORDEPTH = 6;
inline constexpr int WID_DEFAULTSLOTS = 33;
inline constexpr int WID_SLIDESPEED = 10;

void WID_setorigin(std::int16_t x, std::int16_t y);
std::int16_t WID_originx();
std::int16_t WID_originy();
// The layer widgets go to when no screen run is active (a screen run's
// widget layer wins).
void WID_setlayer(DisplayLayer* layer);
DisplayLayer* WID_layer();

DisplayObject* WID_newsprite(PrmText* texttable, std::uint16_t id, std::uint16_t priority);
void WID_freesprite(DisplayObject* object);
void WID_slide(DisplayObject* object, int offset, int kind, int speed);
void WID_place(DisplayObject* object, int mode, int in);

struct MenuWidget {
  Control* menu;
  Control* second;  // freed with the widget; may be null
  DisplayObject* frame;
  std::uint32_t word1;
  DisplayObject* cursor;
  std::uint32_t word2;
  std::uint8_t slide;
};

struct MenuWidgetSpec {
  MenuWidget widget;
  MenuSpec menu;  // its frame is filled by the builder
  PrmText* text;
  std::uint16_t frameid;
  std::uint16_t cursorid;
  std::uint16_t popupitem;   // the kind-0x80 pop-up panel
  std::uint16_t popupother;
  std::uint8_t slide;
};

void WID_rowy(MenuWidget* widget, int row, Control* menu);
void WID_rowhighlight(Control* menu, ScreenItem* item, int row, DisplayObject* cursor);

Control* WID_buildmenu(MenuWidgetSpec* desc);
Control* WID_buildmenu2(MenuWidgetSpec* desc, MenuWidget* record);
void WID_placemenu(MenuWidget* record);
void WID_freemenu(MenuWidget* record);

struct GridWidget;
// Passed to a widget grid's callbacks as their argument.
struct WidgetLink {
  void* work;  // the screen's work area
  GridWidget* widget;
};

struct GridWidgetSpec {
  PrmText* text;
  std::uint16_t frameid;
  std::uint16_t cursorid;  // 0: no cursor sprite
  std::uint8_t slide;
  std::uint8_t visiblerows;
  std::uint16_t totalrows;
  std::uint8_t visiblecolumns;
  std::uint16_t totalcolumns;  // column scroll data (scroll switch 1)
  std::uint16_t firstscrolled;
  std::uint8_t scrollvisible;
  std::uint8_t cursorcolumn;
  const std::uint8_t* widths;
  const std::uint8_t* firstcells;
  const GridCellRoutine* cellcallbacks;
  GridRowRoutine rowcallback;
  std::uint8_t initialrow;  // 0: the top
  std::uint8_t highlight;
  std::uint8_t framelayout;
  std::uint8_t headingcell;
  const char* const* headings;
  std::uint8_t scrollswitch;
  std::uint8_t flags;
  std::uint8_t flags2;
};

struct GridWidget {
  Control* grid;
  DisplayObject* frame;
  DisplayObject* cursor;
  std::uint32_t firstcell;
  WidgetLink* link;
  std::uint8_t slide;
};

Control* WID_buildgrid(GridWidgetSpec* desc, GridWidget* record);
void WID_gridsize(GridWidget* record, int rows, int columns);
void WID_placegrid(GridWidget* record);
void WID_freegrid(GridWidget* record);
void WID_gridscrollto(GridWidget* record, int column);
GridState* WID_gridstate(GridWidget* record);
// Puts a list's cursor bar on the row marker (sub-primitive 21 + row) of
// the list's frame; nothing when the frame has no such marker.
void WID_gridcursorat(GridWidget* list, DisplayObject* cursor, int row);
// A grid row routine for lists whose argument is their WidgetLink: moves
// the cursor bar with WID_gridcursorat.
void WID_gridrowcursor(DisplayObject* cursor, int row, std::uintptr_t argument);

void WID_fillslots(int n);

struct TextFieldResult {
  char* text;
  DisplayObject* field;
  std::uint16_t value;
  Control* control;
};
struct TextFieldSpec {
  TextFieldResult* result;
  DisplayObject* textobject;
  std::int16_t frameid;
  std::uint16_t value;
  char* text;
  std::uint16_t length;
  std::uint16_t flags;
  std::uint8_t colour;
  std::uint16_t cell;  // the text element of the text object (element + 1)
  std::uint16_t row;
};
Control* WID_newtextfield(TextFieldSpec* desc);
void WID_freetextfield(TextFieldResult* record);
// A text-entry control on a cell of the text object of `entrydesc`: the
// cell's text element edits `text` from character `value`, with the caret
// base at the cell's place in the 640 x 480 layout centred on the screen.
Control* WID_centrepanel(TextEntry* entrydesc, int cell, char* text, int value);

struct PreviewPicture {
  std::int16_t entry;  // shown or loading; -1 none
  std::uint16_t pack;
  PictureSpec create;
  DisplayObject* object;
  std::uint16_t slot;
  std::uint8_t loaded;
};
PreviewPicture* WID_newpreview(std::uint16_t pack, int firstentry, int slot);
int WID_itemobject(PreviewPicture* record, int entry);
void WID_freeitemobject(PreviewPicture* record);

Control* WID_panel3(const char* line1, const char* line2, const char* line3, const PopupRoutine* routines,
                    std::uint16_t options);
Control* WID_panel5(const char* line1, const char* line2, const char* line3, const char* button1,
                    const char* button2, const PopupRoutine* routines, std::uint16_t value, std::uint16_t options,
                    std::int8_t cursor);
// Shows the team's logo object in the slot (made on first use).
void WID_teamlogo(int team, int slot);

// What the team logo widget asks of the league above the toolkit: the
// logo object of a team (null: none). The front end fills the table when
// it starts; without one no logo is shown.
struct WidgetTeamRoutines {
  DisplayObject* (*teamlogo)(int team);
};
// The table in use (null: none). The table must outlive its use.
void WID_setteamroutines(const WidgetTeamRoutines* routines);

EventCode WID_menuevent(MenuWidget* record, EventCode code);
EventCode WID_gridevent(GridWidget* record, EventCode code);
EventCode WID_menugridevent(MenuWidget* menu, GridWidget* grid, EventCode code);
EventCode WID_gridpairevent(GridWidget* grid1, GridWidget* grid2, EventCode code);
EventCode WID_tripleevent(MenuWidget* menu, GridWidget* grid1, GridWidget* grid2, EventCode code);
EventCode WID_quadevent(MenuWidget* menu, GridWidget* grid, MenuWidget* menu2, EventCode code);
