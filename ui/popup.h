// The pop-ups: the pop-up panel control (control type 3), a small modal
// panel of a few text lines with up to three buttons or a text field with
// two; the option pop-up that lists a menu or grid row's options next to
// the row and writes the choice back; and the free-standing pop-up list,
// opened anywhere and driven straight from the controller.
//
// At most one option pop-up or free-standing list is open at a time.
#pragma once

#include <cstdint>
#include <type_traits>

#include "render/2d/prm.h"
#include "ui/control.h"

struct DisplayLayer;
struct DisplayObject;
struct MenuSpec;
struct OptionList;
struct ScreenItem;
struct View;

// Pop-up panel options.
inline constexpr std::uint16_t POPUPF_KIND = 0x03;       // 0 nothing inside, 1 text entry, 2 buttons
inline constexpr std::uint16_t POPUPF_DISPLAY = 0x04;    // select and back are ignored
inline constexpr std::uint16_t POPUPF_ENTRYMODE = 0x08;  // the text field has the input
inline constexpr std::uint16_t POPUPF_CLOSEOTHERS = 0x10;
inline constexpr std::uint16_t POPUP_KINDENTRY = 1;
inline constexpr std::uint16_t POPUP_KINDBUTTONS = 2;

// Package items of the panels.
inline constexpr std::uint16_t POPUP_CURSORITEM = 888;
inline constexpr std::uint16_t POPUP_ENTRYPANEL = 1624;
inline constexpr std::uint16_t POPUP_ENTRYBACKING = 1632;
inline constexpr std::uint16_t POPUP_FIELDFRAME = 1904;
inline constexpr int POPUP_FIRSTBUTTON = 21;  // sub-prim of button 0
inline constexpr int POPUP_WIDELINE = 30;     // a line this long takes the wide panel
inline constexpr int POPUP_OPTIONSLOTS = 12;  // text slots of an option pop-up

// A button's routine: (the pop-up control, 0).
using PopupRoutine = EventCode (*)(Control* control, int zero);

struct PopupSpec {
  std::uint16_t options;
  std::uint8_t buttons;    // 0-3; the text-entry kind sets 2
  std::uint8_t entrysize;  // text-entry kind: the field's maximum length
  const PopupRoutine* routines;  // one per button; [3] is called on back
  std::uint32_t callerdata[2];
  std::uint16_t entryvalue;  // text-entry kind: the field's first cursor position
  std::uint16_t unread;
  std::uint32_t callerdata2;
  // {count, line 1-3, button 1-3}; the text-entry kind keeps its buffer in
  // the button 1 slot and its two buttons in slots 2 and 3.
  PrmText text[7];
  std::int8_t cursor;  // initial button
};

// The pop-up panel control's state.
struct PopupState {
  std::int16_t current;
  DisplayObject* backing;
  DisplayObject* panel;
  DisplayObject* cursor;
  DisplayObject* fieldframe;
  Control* secondary;  // the text-entry control, or the pop-up itself
  PopupSpec* desc;
  View* view;
  DisplayLayer* layer;
};

// The panel and backing items of a button panel for a description (by the button
// count and whether a line is wide).
std::uint16_t POPUP_panelitem(const PopupSpec* desc);
std::uint16_t POPUP_backingitem(const PopupSpec* desc);

// Control class row 3.
void POPUP_create(Control* control, void* desc);
void POPUP_destroy(Control* control);
EventCode POPUP_handler(Control* control, EventCode code);

// An entry of a free-standing list.
struct PopupEntry {
  const char* label;
  EventCode (*routine)(EventCode code);
};

// An open option pop-up or free-standing list.
struct OptionPopup {
  DisplayObject* panel;
  DisplayObject* cursor;
  std::uint8_t rows;   // rows the panel offers (option pop-up: the rows shown)
  std::uint8_t first;  // first visible option
  OptionList* options;
  PrmText text[POPUP_OPTIONSLOTS + 1];
  MenuSpec* menudesc;
  ScreenItem* items;
  Control* menu;
  Control* owner;
  View* view;
  DisplayLayer* layer;
  std::int16_t dx, dy;  // how far the panel was moved
  // The free-standing list.
  bool islist;
  std::uint8_t count;
  std::uint8_t listcursor;
  PopupEntry* entries;
};

// Plain names for the menu and panel layouts that screens hand the toolkit.
using MenuLayout = std::remove_pointer_t<decltype(OptionPopup::menudesc)>;
using PanelLayout = std::remove_pointer_t<decltype(PopupState::desc)>;

// Null when the list has fewer than 2 entries. position: y in the high, x in
// the low 16 bits (the owner row's place). flag: the kind-0x80 pop-up.
OptionPopup* POPUP_openoptions(int panelitem, OptionList* options, std::uint32_t position, Control* owner, int flag);
void POPUP_closeoptions(OptionPopup* popup);
OptionPopup* POPUP_active();
// The first visible option of an option pop-up of `rows` rows over `count`
// options with the owner's current option `current`.
int POPUP_firstoption(int current, int count, int rows);

// The free-standing pop-up list, driven from the controller slot of the
// pointer.
OptionPopup* POPUP_openlist(int panelitem, int cursoritem);
void POPUP_addentry(OptionPopup* record, const char* label, EventCode (*routine)(EventCode));
EventCode POPUP_input();
void POPUP_closelist(OptionPopup* record);
