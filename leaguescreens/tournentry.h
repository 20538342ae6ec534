// The common text-entry panel over a grid row, as the tournament's and the
// fantasy draft's set-up screens open it to type a participant's name:
// the panel's text line, the typed buffer and OK / CANCEL.
#pragma once

#include <array>
#include <type_traits>

#include "ui/popup.h"

struct LeagueNameEntry {
  std::remove_pointer_t<decltype(PopupState::desc)> panel{};
  std::array<char, 16> buffer{};
  bool open = false;
};
// Opens the panel over `text` (at most `length` characters, the cursor at
// `cursor`); the routines are OK, CANCEL, -, BACK.
void LEAGUEUI_openentry(LeagueNameEntry& entry, const char* text, int length, int cursor,
                        const PopupRoutine* routines);
