#include "ui/popup.h"

#include "ui/screen.h"

namespace {
bool popupallowed = false;
int lastpanel = -1;
OptionPopup popup{};
OptionPopup* active = nullptr;
}  // namespace

// The pop-up panel control: makes no panel; it takes no events.
void POPUP_create(Control* control, void*) {
  if (control) control->state = nullptr;
}
void POPUP_destroy(Control*) {}
EventCode POPUP_handler(Control*, EventCode) { return EV_NONE; }

OptionPopup* POPUP_openoptions(int panelitem, OptionList* options, std::uint32_t, Control* owner, int) {
  lastpanel = panelitem;
  if (!popupallowed || !options || options->count < 2) return nullptr;
  popup = OptionPopup{owner, options};
  active = &popup;
  return active;
}

void POPUP_closeoptions(OptionPopup* p) {
  if (p && p == active) active = nullptr;
}

OptionPopup* POPUP_active() { return active; }
void POPUPSEAM_allow(bool open) {
  popupallowed = open;
  if (!open) {
    lastpanel = -1;
    active = nullptr;
  }
}
int POPUPSEAM_lastpanel() { return lastpanel; }


OptionPopup* POPUP_openlist(int, int) { return nullptr; }
void POPUP_addentry(OptionPopup*, const char*, EventCode (*)(EventCode)) {}
EventCode POPUP_input() { return EV_NONE; }
void POPUP_closelist(OptionPopup* record) {
  if (record && record == active) active = nullptr;
}
