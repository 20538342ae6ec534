// What the lobby's screens share: a two-column menu of the screen package
// (labels, values, a title and the options' cursor bar), the text-entry
// pop-up that edits one field, and the panel without buttons that is up
// while a connect blocks.
#pragma once

#include <cstdint>
#include <string>

#include "render/2d/prm.h"
#include "ui/screen.h"

struct Control;
struct DisplayObject;
struct MenuSpec;

inline constexpr int LOBBY_MAXMENUROWS = 12;
// The narrow cursor bar of the half-width panels (item of the screen package).
inline constexpr std::uint16_t LOBBY_NARROWCURSOR = 4504;

struct LobbyMenu {
  DisplayObject* frame = nullptr;
  DisplayObject* cursor = nullptr;
  Control* menu = nullptr;
  PrmText texts[2 * LOBBY_MAXMENUROWS + 2] = {};
};
// A menu of `rows` items over item `item` (labels and values; the title
// text after them when given), focused when `focus`; its cursor bar is
// item `cursoritem` (the option menus' bar by default).
void LOBBY_buildmenu(LobbyMenu& m, MenuSpec& items, std::uint16_t item, int rows, const char* title, bool focus,
                     std::uint16_t cursoritem = 0);
void LOBBY_freemenu(LobbyMenu& m);
// On a screen of several menus only the focused one shows its bar.
void LOBBY_showcursors(LobbyMenu* const* menus, int count);

// Edits `target` (at most `chars` characters) in the text-entry pop-up
// titled `title`. On accept the text is checked by `accept` (null: any)
// and `done` runs; a refused text leaves the field as it was. CANCEL (or
// back) runs `cancelled`.
void LOBBY_editfield(const char* title, std::string* target, int chars, bool (*accept)(const std::string& text),
                     void (*done)(), const char* okbutton = "OK", void (*cancelled)() = nullptr);

// Once the entry pop-up has closed, the focus goes back to the control
// that had it when the pop-up opened (the toolkit gives it to the first
// control of the screen, which on a screen of two menus is the wrong one).
// Screens of several menus call it each frame.
void LOBBY_editrefocus();

// The panel of up to three lines that a refusal or failure shows (the
// front end's message box with one button).
void LOBBY_tell(const std::string lines[3]);

// A panel without buttons, up while `work` runs (one frame is shown first).
bool LOBBY_whileshowing(const char* text, bool (*work)(void* data), void* data);
