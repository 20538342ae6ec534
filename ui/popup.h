// The pop-up panels: the pop-up panel control (control type 3), the option
// pop-up of a menu or grid row and the free-standing pop-up list.
//
// For now a stand-in that opens nothing unless a test allows it.
#pragma once

#include <cstdint>

#include "ui/control.h"

struct OptionList;

// An open option pop-up (at most one).
struct OptionPopup {
  Control* owner;
  OptionList* options;
};
// Control class row 3.
void POPUP_create(Control* control, void* spec);
void POPUP_destroy(Control* control);
EventCode POPUP_handler(Control* control, EventCode code);
// Null when the list has fewer than 2 entries (the stand-in opens nothing
// unless a test allows it). position: y in the high, x in the low 16 bits.
OptionPopup* POPUP_openoptions(int panelitem, OptionList* options, std::uint32_t position, Control* owner, int flag);
void POPUP_closeoptions(OptionPopup* popup);
OptionPopup* POPUP_active();

// The free-standing pop-up list, driven from the controller slot of the
// pointer (the stand-in opens none).
OptionPopup* POPUP_openlist(int panelitem, int cursoritem);
void POPUP_addentry(OptionPopup* record, const char* label, EventCode (*routine)(EventCode));
EventCode POPUP_input();
void POPUP_closelist(OptionPopup* record);
// Tests: let the next POPUP_openoptions calls open a pop-up; the panel
// items asked for, newest last.
void POPUPSEAM_allow(bool open);
int POPUPSEAM_lastpanel();

