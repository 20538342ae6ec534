/*
 * Fills a name-entry panel with a start text, its buttons and the caller's routines, and opens it
 * as a popup control that edits the entry's own buffer.
 */
#include "leaguescreens/tournentry.h"

#include <algorithm>
#include <cstring>

void LEAGUEUI_openentry(LeagueNameEntry& entry, const char* text, int length, int cursor,
                        const PopupRoutine* routines) {
  // At most 15 characters, so the 16-byte buffer keeps a closing zero; a negative length gives 0.
  const int room = std::clamp(length, 0, static_cast<int>(entry.buffer.size()) - 1);
  // Cleared before the copy, so `text` must not point into this same buffer.
  entry.buffer.fill(0);
  if (text) std::memcpy(entry.buffer.data(), text, strnlen(text, static_cast<std::size_t>(room)));
  entry.panel = {};
  entry.panel.options = POPUP_KINDENTRY;
  entry.panel.entrysize = static_cast<std::uint8_t>(room);
  entry.panel.entryvalue = static_cast<std::uint16_t>(std::max(0, cursor));
  entry.panel.routines = routines;
  entry.panel.text[1] = reinterpret_cast<PrmText>("PLEASE ENTER A NAME");
  entry.panel.text[4] = reinterpret_cast<PrmText>(entry.buffer.data());
  entry.panel.text[5] = reinterpret_cast<PrmText>("OK");
  entry.panel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  entry.open = true;
  // The control gets the panel's address, so `entry` must outlive the popup.
  CTL_create(CTL_POPUP, &entry.panel);
}
