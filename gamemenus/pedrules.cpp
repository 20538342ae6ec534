/*
 * Makes the play editor's decisions as plain functions over bytes and small structs: it builds and
 * names the created play, chooses what the menu offers and runs the slot chooser's cursor. Menu
 * actions change a PedWork and set or clear bits in the caller's request byte. The chooser
 * functions share one PedSlots, which PED_slotsinit must fill first; moves, clicks and scrolls
 * then keep its cursor, top row and window row in step, and the labels and marquee places are read
 * from it.
 */
#include "gamemenus/pedrules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void pedputname(PedPlay& play, std::string_view text) {
  // All 11 bytes are zeroed and at most 10 copied, so a terminator remains and a shorter name
  // leaves nothing of the old one behind.
  std::fill(play.begin() + PED_NAMEAT, play.begin() + PED_NAMEAT + PED_NAMEBYTES, std::uint8_t{0});
  const std::size_t n = std::min<std::size_t>(text.size(), PED_NAMEBYTES - 1);
  std::memcpy(play.data() + PED_NAMEAT, text.data(), n);
}

bool pedusable(const PedSlots& s, int p) { return p >= 0 && p <= s.last; }

// The window after a cursor move: the cursor's row in the upper or lower
// window row, the window following it.
void pedwindow(PedSlots& s, int dy) {
  const int row = s.cursor / 3;
  // k is 1 or 2 when the row is already in the window and 3 when it lies just below, so the window
  // slides by one. Otherwise the row becomes the top: from top 0 to row 6, k is 7 and top becomes
  // 6.
  const int k = row - s.top + 1;
  if (k == 1) {
    if (dy != 0) s.winrow = 0;
  } else if (k == 2) {
    s.winrow = 1;
  } else if (k == 3) {
    s.top = row - 1;
    s.winrow = 1;
  } else {
    s.top = row;
    s.winrow = 0;
  }
}

}  // namespace

// ---- The play ----------------------------------------------------------------------------

PedPlay PED_newplay(const PedPlay& from, int kind) {
  // Starting from a copy carries over the formation bytes and the personnel row at byte 37; the
  // fill below ends at byte 36.
  PedPlay p = from;
  // 0xA005 becomes 0x2005: the applied bit goes, the other bits stay as they were in the source
  // play.
  const std::uint16_t word = static_cast<std::uint16_t>(PED_word(p) & ~PED_APPLIEDBIT);
  p[0] = static_cast<std::uint8_t>(word);
  p[1] = static_cast<std::uint8_t>(word >> 8);
  // The name's bytes and the groups and choices after it start clear.
  std::fill(p.begin() + PED_NAMEAT, p.begin() + PED_CHOICEAT + 11, std::uint8_t{0});
  if (kind == PEDK_RUN) {
    p[PED_QBAT] = 0;
    pedputname(p, "RUN");
    std::fill(p.begin() + PED_CHOICEAT, p.begin() + PED_CHOICEAT + 11, std::uint8_t{1});
  } else {
    p[PED_QBAT] = 255;
    pedputname(p, kind == PEDK_DEFENSE ? "DEFENSE" : "PASS");
  }
  return p;
}

std::uint16_t PED_word(const PedPlay& play) { return static_cast<std::uint16_t>(play[0] | play[1] << 8); }

std::string PED_name(const PedPlay& play) {
  const char* at = reinterpret_cast<const char*>(play.data() + PED_NAMEAT);
  const void* end = std::memchr(at, 0, PED_NAMEBYTES);
  if (!end) return {};
  return std::string(at, static_cast<const char*>(end));
}

bool PED_isempty(const PedPlay& play) { return PED_name(play) == "EMPTY"; }

std::string PED_namestart(const PedPlay& play) {
  const std::string n = PED_name(play);
  if (n == "RUN" || n == "PASS" || n == "DEFENSE") return " ";
  return n;
}

void PED_setname(PedPlay& play, std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (kept.size() >= static_cast<std::size_t>(PED_NAMEMAX)) break;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // strchr also matches the set's own terminator, so a zero character is excluded first. The
    // limit counts kept characters: "go-long 12!" gives "GOLONG 12".
    if (c != '\0' && std::strchr(PED_NAMECHARS, c)) kept += c;
  }
  pedputname(play, kept);
}

// ---- The menu ----------------------------------------------------------------------------

unsigned PED_menushown(const PedWork& w, bool anystored, int stage, int state) {
  // Bit positions are the PedItem values: with no edits, content or stored plays the result is
  // 0xC1, items 0, 6 and 7.
  unsigned shown = 1u << PEDI_CREATE | 1u << PEDI_CAMERA | 1u << PEDI_EXIT;
  if (w.edited) shown |= 1u << PEDI_RESUME;
  if (anystored) shown |= 1u << PEDI_EDITOLD;
  if (w.hascontent) shown |= 1u << PEDI_SAVE | 1u << PEDI_PRACTICE;
  if (w.edited && stage == 0 && state == 2) shown |= 1u << PEDI_RESPOT;
  return shown;
}

int PED_menucursor(const PedWork& w, int remembered) {
  if (remembered < 0 || remembered >= PEDI_COUNT || remembered == PEDI_EXIT) return PEDI_CREATE;
  // The remembered item may have been hidden since, so it is tested against the flags
  // PED_menushown uses.
  if ((remembered == PEDI_SAVE || remembered == PEDI_PRACTICE) && !w.hascontent) return PEDI_CREATE;
  if (remembered == PEDI_RESUME && !w.edited) return PEDI_CREATE;
  // RE-SPOT BALL comes and goes with the play's state; never open on a
  // hidden item.
  if (remembered == PEDI_RESPOT) return PEDI_CREATE;
  return remembered;
}

bool PED_needswarning(const PedWork& w) { return w.edited && !w.saved; }

// ---- Actions -----------------------------------------------------------------------------

void PED_applynewplay(PedWork& w, std::uint8_t& requests, int kind) {
  w.play = PED_newplay(w.play, kind);
  w.kind = static_cast<std::uint8_t>(kind == PEDK_RUN ? PEDK_RUN : kind == PEDK_DEFENSE ? PEDK_DEFENSE : PEDK_PASS);
  w.side = kind == PEDK_DEFENSE ? 0 : 1;
  w.hascontent = 0;
  w.saved = 0;
  // With edited cleared, PED_needswarning stays quiet about the new play until it is changed, even
  // though it is unsaved.
  w.edited = 0;
  requests = static_cast<std::uint8_t>((requests & ~PED_REQ_HOLD) | PED_REQ_RESTART);
}

void PED_applyresume(std::uint8_t& requests) { requests |= PED_REQ_REPACK; }

void PED_applypractice(std::uint8_t& requests) {
  requests = static_cast<std::uint8_t>((requests & ~(PED_REQ_HOLD | PED_REQ_RESTART)) | PED_REQ_RESTART);
}

void PED_applyrespot(std::uint8_t& requests) { requests |= PED_REQ_RESPOT; }

void PED_applyeditselected(PedWork& w, std::uint8_t& requests, int group, const PedPlay& stored) {
  if (group == 0) {
    w.side = 1;
    w.kind = (PED_word(stored) & PED_PASSBIT) ? PEDK_PASS : PEDK_RUN;
  } else {
    w.side = 0;
    w.kind = PEDK_DEFENSE;
  }
  requests |= PED_REQ_REPACK;
  // An empty stored play leaves the working play in place, while side, kind and requests still
  // change.
  if (!PED_isempty(stored)) w.play = stored;
  w.saved = 0;
  // With the repack bit set above, a request byte of 0 leaves here as 0xA1.
  requests |= PED_REQ_SETUP | PED_REQ_HOLD;
}

void PED_applysaved(PedWork& w) { w.saved = 1; }

// ---- The slot chooser ----------------------------------------------------------------------

PedSlots PED_slotsinit(int mode, int group, const std::array<bool, PED_SLOTS>& empty) {
  PedSlots s;
  s.mode = mode == PED_EDITMODE ? PED_EDITMODE : PED_SAVEMODE;
  s.group = group ? 1 : 0;
  s.list.fill(PED_NOSLOT);
  if (s.mode == PED_SAVEMODE) {
    // Position equals slot in save mode. Edit mode packs the list instead: stored slots 2, 5 and 9
    // take positions 0 to 2, and last is 2.
    for (int i = 0; i < PED_SLOTS; i++) s.list[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    s.last = PED_SLOTS - 1;
    s.cursor = 0;
    // The first empty slot is offered; when none is empty the cursor stays on 0.
    for (int i = 0; i < PED_SLOTS; i++)
      if (empty[static_cast<std::size_t>(i)]) {
        s.cursor = i;
        break;
      }
  } else {
    int n = 0;
    for (int i = 0; i < PED_SLOTS; i++)
      if (!empty[static_cast<std::size_t>(i)]) s.list[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(i);
    // With no stored play the last usable position is -1: the cursor stays
    // on 0, which shows "NOT AVAILABLE" and selects nothing.
    s.last = n - 1;
    s.cursor = 0;
  }
  // If slot 7 is the first empty one, its row is 2, so the window opens with top 1 and the cursor
  // in the lower row.
  const int row = s.cursor / 3;
  if (row != 0) {
    s.top = row - 1;
    s.winrow = 1;
  } else {
    s.top = 0;
    s.winrow = 0;
  }
  return s;
}

// The window shows two rows, so the largest top is one less than the last row: last 23 gives 6, 10
// gives 2, and -1 gives 0.
int PED_slidermax(const PedSlots& s) { return std::max(s.last / 3 - 1, 0); }

void PED_movecursor(PedSlots& s, int dx, int dy) {
  int row = s.cursor / 3 + dy;
  int column = s.cursor % 3 + dx;
  if (column < 0) column = 2;
  if (column >= 3) column = 0;
  if (row < 0) row = PED_slidermax(s);
  if (row >= 8) row = 0;
  const int to = row * 3 + column;
  // A short last row pulls the cursor back: with last 10, down from 8 aims at 11 and lands on 10.
  // With last -1 the result is 0.
  s.cursor = to > s.last ? std::max(s.last, 0) : to;
  pedwindow(s, dy);
}

// For cells 0-5 and a top of 0 or more the modulo keeps the result a valid index into the list.
int PED_cellposition(const PedSlots& s, int cell) { return (cell + 3 * s.top) % PED_SLOTS; }

bool PED_clickcell(PedSlots& s, int cell) {
  if (cell < 0 || cell >= 6) return false;
  const int p = PED_cellposition(s, cell);
  if (!pedusable(s, p)) return false;
  s.cursor = p;
  s.winrow = cell / 3;
  return true;
}

void PED_scroll(PedSlots& s, int step) {
  const int top = std::clamp(s.top + step, 0, PED_slidermax(s));
  const int moved = top - s.top;
  if (moved == 0) return;
  s.top = top;
  const int to = s.cursor + 3 * moved;
  // With last 10, top 1 and cursor 8, a step of 1 aims at 11, which is unusable; the cursor stays
  // on 8, now in the upper window row.
  if (pedusable(s, to)) s.cursor = to;
  // The cursor keeps to the window: a cursor the window left goes to the
  // window's nearer row.
  const int k = s.cursor / 3 - s.top;
  // With last 10, top 0 and cursor 5, a step of 2 leaves the cursor at row 1 above top 2, so it
  // moves to 8, keeping its column.
  if (k < 0 || k > 1) s.cursor = std::min((k < 0 ? s.top : s.top + 1) * 3 + s.cursor % 3, std::max(s.last, 0));
  s.winrow = s.cursor / 3 - s.top == 1 ? 1 : 0;
}

int PED_cursorslot(const PedSlots& s) {
  if (!pedusable(s, s.cursor)) return PED_NOSLOT;
  return s.list[static_cast<std::size_t>(s.cursor)];
}

std::string PED_slotlabel(const PedSlots& s, int p, bool emptyslot, std::string_view name) {
  char text[40];
  if (s.mode == PED_SAVEMODE && p == s.cursor) {
    std::snprintf(text, sizeof text, "%d. NEW PLAY", p + 1);
    return text;
  }
  const bool none = p < 0 || p >= PED_SLOTS || s.list[static_cast<std::size_t>(p)] == PED_NOSLOT || emptyslot;
  if (none) {
    if (s.mode == PED_EDITMODE) return "NOT AVAILABLE";
    std::snprintf(text, sizeof text, "%d. AVAILABLE", p + 1);
    return text;
  }
  // The name is a view that need not be zero-terminated, hence the explicit length. In edit mode
  // the number is the place in the packed list, not the stored slot.
  std::snprintf(text, sizeof text, "%d. %.*s", p + 1, static_cast<int>(std::min<std::size_t>(name.size(), 10)),
                name.data());
  return text;
}

std::uint32_t PED_marqueecolour(bool menufocus, bool occupied) {
  if (menufocus) return 0xFFFFFF;
  return occupied ? 0xFF00FF : 0xFF0000;
}

int PED_marqueex(const PedSlots& s) {
  constexpr int kX[3] = {143, 281, 419};
  return kX[s.cursor % 3];
}

int PED_marqueey(const PedSlots& s) { return s.winrow ? 333 : 226; }
