// The front end's common helpers: stepping a team choice through the
// selectable teams, the availability of hidden teams, the busy overlay, the
// warning before a new league mode erases the one in progress, the texts of
// a winning percentage and of a salary, the weather of a match, the 33
// common sprites of every front-end screen run (and the menu grid's
// animation), the pictures of stpix.dat, and a few one-line item actions.
//
// Settled here:
// - FE_formatmoney never writes more than its 9 bytes: the decimals shrink
//   as the whole part grows (three, then two for six-digit amounts, then
//   one for seven digits, which a 16-bit step count can reach: 65535 steps
//   give "$2293.7M").
// - FE_formatpct never writes more than its 6 bytes whatever the record
//   holds: a record worth more than 1.000 (negative losses) shows "1.000",
//   one worth less than nothing ".000".
#pragma once

#include <cstdint>

struct DisplayLayer;
struct DisplayObject;
struct ScreenItem;
#include "ui/control.h"
#include "ui/fesprites.h"

// Set by MAINmenu's EXHIBITION (and message 65 subtype 0), cleared by START
// GAME: custom teams join the team stepping while it is set.
extern std::uint8_t FE_includecustom;

std::uint8_t FE_prevteam(int team, int count, int leagueorder);
std::uint8_t FE_nextteam(int team, int count, int leagueorder);
int FE_teamavailable(int team);

// `record`: wins, losses, ties (signed bytes). The text lives in one static
// 6-byte buffer that the next call overwrites.
const char* FE_formatpct(const std::int8_t* record);
inline constexpr int FE_MONEYBYTES = 9;
void FE_formatmoney(std::uint16_t steps, char out[FE_MONEYBYTES]);

void FE_pickweather(int team, int stadium);
int FE_sharegroup(int weekA, int slotA, int weekB, int slotB);
int FE_ingroup(int week, int slot, int team);
int FE_teamorderindex();

void FE_busyshow();
void FE_busyhide();
// Whether the overlay is up (for tests and the quit panel).
int FE_busyup();
int FE_confirmerase();

// The common sprites (FE_sprites, ui/fesprites.h): created once per stay in
// the front end, destroyed when it is left.
extern DisplayObject* FE_gridanim;
// The screen-name banners and the menu grid animation are debug marks
// here: the sample data draws the grid animation as a plain grid and the
// banners as the screens' internal names, which mean nothing to a player.
// They are made only when the program was started with --debug-overlay;
// without them the alternatives of the grid animation never play either
// (they play only in its place).
bool FE_debugmarks();
void FE_initsprites();
void FE_freesprites();
// Fills every empty node slot 0-32 of the running screen run with its
// common sprite.
void FE_fillslots();

EventCode FE_endscreens(ScreenItem* item = nullptr);
void FE_nothing();
void FE_randommusic();

// stpix.dat: opened once per stay (its pictures are the nested bank of
// entry 0); STPIX_object makes a free picture object of picture n, shown
// at 0,0 with the draw order given (null when the bank is not open).
inline constexpr std::uint32_t STPIX_INDEXBYTES = 12;
void STPIX_open();
void STPIX_close();
DisplayObject* STPIX_object(int picture, int depth);

// Whether the search folders or the data disc hold a data file.
bool FE_datapresent(const char* name);
// A data file the game can go without (the sound bank, the stadium
// pictures): whether it is present; when it is not, standard error says so
// once per run, with what the game goes without, and the log notes it each
// time. The files the game cannot go without are opened straight away, so
// that a missing one ends in the missing-disc box naming it (exit 1).
bool FE_bearablefile(const char* name, const char* without);

// Hands an object to the per-frame layer, which frees it after the frame
// that may still draw it (at once without one); it leaves `from` first.
void FE_retire(DisplayLayer* from, DisplayObject* object);

// A front-end menu of the screen package: the frame item (holding the row
// texts and row markers), the options menus' cursor bar on the cursor's
// row, and the menu control, made in the running screen's widget layer.
struct MenuSpec;
struct Control;
inline constexpr std::uint16_t FE_MENUCURSOR = 936;
struct FeMenu {
  DisplayObject* frame = nullptr;
  DisplayObject* cursor = nullptr;
  Control* menu = nullptr;
};
void FE_buildmenu(FeMenu* out, std::uint16_t item, std::uintptr_t* texts, MenuSpec* desc);
void FE_freemenu(FeMenu* menu);
// A text picture in a layer at x, y in a font slot (null without a layer).
DisplayObject* FE_newtext(DisplayLayer* layer, const char* text, int font, int x, int y, int depth);
