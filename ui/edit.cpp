/*
 * Edits a line of text in the caller's buffer, one character at a time, and keeps the screen
 * element and caret in step. EDIT_create copies the caller's record, saves the starting text for
 * cancel and points the element at what it is to show. EDIT_handler turns each event into a cursor
 * step and a changed mark, then applies both in one of two ways: through FETXT_edit on a separate
 * copy for in-place fields, or directly with the element showing the buffer. EDIT_destroy points
 * an in-place element away from the copy before freeing it.
 */
#include "ui/edit.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "render/2d/fetext.h"
#include "render/2d/prm.h"
#include "render/images/font.h"
#include "render/objects.h"

namespace {

// Keys that a typed character skips once; a second one ends the search
// with no character (Alt followed by F4 types nothing).
constexpr int kAlt = 56, kRightAlt = 184, kF4 = 62;
constexpr int kCancel = 7, kDelete = 8;

// Null also when EDIT_create failed, so the handler and the destroy routine then do nothing.
TextEntry* stateof(Control* c) { return c && c->type == CTL_EDIT ? static_cast<TextEntry*>(c->state) : nullptr; }

const char* charset(const TextEntry* e) { return e->charset ? e->charset : EDIT_DEFAULTSET; }

std::size_t length(const TextEntry* e) {
  const void* nul = std::memchr(e->edit, 0, e->editsize);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - e->edit) : e->editsize;
}

// Zero is refused first because strchr would find the set's own terminator.
int indexin(const char* set, int c) {
  if (c == 0) return -1;
  const char* at = std::strchr(set, c);
  return at ? static_cast<int>(at - set) : -1;
}

bool inplace(const TextEntry* e) { return (e->flags & EDITF_INPLACE) != 0; }

void placecaret(TextEntry* e, int extra) {
  if (e->cursor) e->cursor->x = e->left + EDIT_textwidth(e->edit, e->font, e->cursorpos, 0) + extra;
}

// The character under the cursor exists: a cursor on the terminating zero
// gets a blank there when the field has room, else it steps back.
void standon(TextEntry* e) {
  const std::size_t n = length(e);
  if (e->cursorpos > n) e->cursorpos = static_cast<std::uint16_t>(n);
  if (e->edit[e->cursorpos] != 0) return;
  // With maxlength 5, "AB" and the cursor at 2 become "AB "; "ABCDE" and the cursor at 5 step back
  // to 4. The new terminator lands at maxlength at most, which EDIT_create keeps inside the
  // buffer.
  if (e->cursorpos < e->maxlength) {
    e->edit[e->cursorpos] = ' ';
    e->edit[e->cursorpos + 1] = 0;
  } else if (e->cursorpos > 0) {
    e->cursorpos--;
  }
}

// A text that is empty or all blanks ends as one blank with either setting, so the field is not
// left empty.
void trimblanks(TextEntry* e, bool keepfirst) {
  std::size_t n = length(e);
  while (n > (keepfirst ? 1u : 0u) && e->edit[n - 1] == ' ') e->edit[--n] = 0;
  if (n == 0) std::strcpy(e->edit, " ");
}

// In-place editing shows the text through the element's own pointer.
void showcopy(TextEntry* e) {
  if (!e->copy || !e->visible) return;
  const std::size_t n = std::min<std::size_t>(length(e), e->copysize - 1u);
  std::memcpy(e->copy, e->edit, n);
  e->copy[n] = 0;
  *e->visible = reinterpret_cast<std::uintptr_t>(e->copy + e->scroll);
}

void tostart(TextEntry* e) {
  e->cursorpos = 0;
  e->scroll = 0;
  if (inplace(e) && e->visible && e->copy) *e->visible = reinterpret_cast<std::uintptr_t>(e->copy);
}

void release(TextEntry* e) {
  if (prmInstance(e->prm)) prmItemRelease(e->prm, e->entry + 1u);
}

// The element shows the buffer itself: it is pointed at the buffer rather
// than given a copy, whose room the field cannot know.
void showbuffer(TextEntry* e) {
  if (e->visible) *e->visible = reinterpret_cast<std::uintptr_t>(e->edit);
  release(e);
}

void cancel(TextEntry* e) {
  GFX_selectsound();
  // Copies the full length, relying on the zeros that EDIT_create put behind the saved text. The
  // cursor may now lie past the end, which standon corrects.
  std::memcpy(e->edit, e->value, e->maxlength);
  e->edit[e->maxlength] = 0;
  if (inplace(e)) tostart(e);
  standon(e);
}

// Wraps at both ends. The default set has 38 characters: up from the full stop at 37 gives (37 +
// 1) % 38 = 0, the blank, and down from the blank gives (0 + 37) % 38 = 37. Adding n - 1 avoids a
// negative remainder.
void cycle(TextEntry* e, bool up) {
  const char* set = charset(e);
  const int n = static_cast<int>(std::strlen(set));
  if (n == 0) return;
  const int at = indexin(set, static_cast<unsigned char>(e->edit[e->cursorpos]));
  int to;
  if (at < 0)
    to = up ? 0 : n - 1;  // a blank outside the set, or a character from elsewhere
  else
    to = up ? (at + 1) % n : (at + n - 1) % n;
  e->edit[e->cursorpos] = set[to];
}

// The character of the next key pressed, 0 when none gives one.
int typedchar() {
  int alts = 0;
  for (int k = CTRL_nextkey(0); k != 0; k = CTRL_nextkey(k)) {
    if (k == kAlt || k == kRightAlt || k == kF4) {
      if (++alts >= 2) return 0;
      continue;
    }
    const int c = CTRL_keychar(k);
    if (c != 0xFF) return c;
  }
  return 0;
}

}  // namespace

int EDIT_strlen(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

int EDIT_textwidth(const char* text, int font, int n, int) {
  if (!text || n <= 0) return 0;
  const std::size_t len = std::strlen(text);
  return FONT_textwidth(font, std::string_view(text, std::min<std::size_t>(len, static_cast<std::size_t>(n))));
}

void EDIT_create(Control* control, void* descptr) {
  if (!control) return;
  control->state = nullptr;
  const auto* desc = static_cast<const TextEntry*>(descptr);
  if (!desc || !desc->edit) {
    errorf("EDIT_create - NO TEXT TO EDIT\n");
    return;
  }
  auto* e = static_cast<TextEntry*>(GMEM_heapalloc(sizeof(TextEntry)));
  if (!e) {
    errorf("EDIT_create - NO MEMORY\n");
    return;
  }
  *e = *desc;
  if (e->editsize == 0) e->editsize = static_cast<std::uint16_t>(e->maxlength + 1);
  if (e->maxlength > EDIT_MAXLENGTH || e->maxlength + 1 > e->editsize) {
    errorf("EDIT_create - LENGTH %u DOES NOT FIT (BUFFER %u, AT MOST %d)\n", e->maxlength, e->editsize,
           EDIT_MAXLENGTH);
    // A maxlength of 20 with a buffer of 16 becomes 15, leaving room for the terminator; 200 with
    // a buffer of 256 becomes 127.
    e->maxlength = static_cast<std::uint16_t>(std::min<int>(EDIT_MAXLENGTH, e->editsize - 1));
  }
  e->edit[e->editsize - 1] = 0;
  e->charset = charset(e);
  e->value = static_cast<char*>(GMEM_heapalloc(e->maxlength + 1u));
  e->copysize = static_cast<std::uint16_t>(e->maxlength + 2);
  e->copy = inplace(e) ? static_cast<char*>(GMEM_heapalloc(e->copysize)) : nullptr;
  if (!e->value || (inplace(e) && !e->copy)) {
    errorf("EDIT_create - NO MEMORY\n");
    GMEM_heapfree(e->value);
    GMEM_heapfree(e->copy);
    GMEM_heapfree(e);
    return;
  }
  control->state = e;
  trimblanks(e, true);
  e->scroll = 0;
  e->visible = prmInstance(e->prm) ? prmTextEntry(e->prm, e->entry + 1u) : nullptr;
  e->saved = 0;
  // Must be read before showcopy redirects the element, as EDIT_destroy writes the final text to
  // this address.
  if (inplace(e) && (e->flags & EDITF_KEEPTEXT) && e->visible) e->saved = *e->visible;
  std::memset(e->value, 0, e->maxlength + 1u);
  // Saved after the trimming but before standon, so a blank added for the cursor is not part of
  // what cancel restores.
  std::memcpy(e->value, e->edit, std::min<std::size_t>(length(e), e->maxlength));
  standon(e);
  if (inplace(e)) {
    showcopy(e);
    release(e);
  } else {
    showbuffer(e);
  }
  placecaret(e, 0);
  if (e->cursor) OBJ_show(e->cursor);
  if (e->label) OBJ_hide(e->label);
}

void EDIT_destroy(Control* control) {
  TextEntry* e = stateof(control);
  if (!e) return;
  if (inplace(e) && e->visible) {
    // The element must not keep pointing into the copy that goes now.
    if ((e->flags & EDITF_KEEPTEXT) && e->saved) {
      char* saved = reinterpret_cast<char*>(e->saved);
      const std::size_t n = std::min<std::size_t>(length(e), e->maxlength);
      std::memcpy(saved, e->edit, n);
      saved[n] = 0;
      *e->visible = e->saved;
    } else {
      *e->visible = reinterpret_cast<std::uintptr_t>(e->edit);
    }
    release(e);
  }
  if (e->cursor) OBJ_hide(e->cursor);
  if (e->label) OBJ_show(e->label);
  GMEM_heapfree(e->value);
  GMEM_heapfree(e->copy);
  GMEM_heapfree(e);
  control->state = nullptr;
  // CTL_destroy sends no EV_BLUR, so the mode set on EV_FOCUS is put back here too.
  CTRL_setmode(1);
}

EventCode EDIT_handler(Control* control, EventCode code) {
  TextEntry* e = stateof(control);
  if (!e) return EV_NONE;
  const UiEvent* ev = CTL_firstevent();
  // The queue's head overrides the argument, which counts only when the queue is empty.
  if (ev) code = static_cast<EventCode>(ev->code);
  const int device = ev ? ev->device : 0;
  EventCode result = code == EV_SELECT || code == EV_BLUR || code == EV_BACK ? code : EV_NONE;
  int move = 0;
  bool changed = false, quiet = false;
  switch (code) {
    case EV_LEFT:
      if (e->cursorpos > 0) move = -1;
      break;
    case EV_RIGHT:
      // Keeps the cursor at maxlength - 1 or below, where a character can still be replaced.
      if (e->cursorpos + 1 < e->maxlength) move = 1;
      break;
    case EV_UP:
    case EV_DOWN:
      if (CTRL_devicekind(device) == INPUT_KEYBOARD || e->cursorpos >= e->maxlength) break;
      GFX_movesound();
      cycle(e, code == EV_UP);
      changed = quiet = true;
      break;
    case EV_KEY: {
      int c = typedchar();
      if (c == kCancel) {
        cancel(e);
        // The code stays EV_KEY, so it is this result that lets a field with EDITF_CLOSES close.
        result = EV_BACK;
        changed = quiet = true;
        break;
      }
      if (c == kDelete) {
        const std::size_t n = length(e);
        // The count takes in the terminator: in "ABCD" with the cursor at 1, three bytes move down
        // and leave "ACD". The cursor then steps back to 0.
        if (e->cursorpos < n) std::memmove(e->edit + e->cursorpos, e->edit + e->cursorpos + 1, n - e->cursorpos);
        if (e->cursorpos > 0) move = -1;
        if (e->edit[0] == 0) std::strcpy(e->edit, " ");
        changed = true;
        break;
      }
      if (c == ' ' && indexin(charset(e), ' ') < 0) c = static_cast<unsigned char>(charset(e)[0]);
      if (c == 0 || indexin(charset(e), c) < 0 || e->cursorpos >= e->maxlength) break;
      // Typing replaces the character under the cursor; only at the end of the text does the
      // terminator have to move on.
      const bool atend = e->edit[e->cursorpos] == 0;
      e->edit[e->cursorpos] = static_cast<char>(c);
      if (atend) e->edit[e->cursorpos + 1] = 0;
      changed = true;
      if (e->cursorpos + 1 < e->maxlength) move = 1;
      break;
    }
    case EV_SELECT:
      trimblanks(e, false);
      GFX_selectsound();
      if (inplace(e)) tostart(e);
      changed = quiet = true;
      break;
    case EV_BACK:
      cancel(e);
      changed = quiet = true;
      break;
    case EV_FOCUS:
      CTRL_setmode(2);
      if (e->cursor) OBJ_show(e->cursor);
      break;
    case EV_BLUR:
      CTRL_setmode(1);
      if (e->cursor) OBJ_hide(e->cursor);
      if (e->flags & (EDITF_INPLACE | EDITF_BLURCLOSES)) tostart(e);
      break;
    default:
      break;
  }

  if (inplace(e)) {
    FETXT_edit(e, move, changed ? 1 : 0);
  } else {
    if (move) {
      GFX_movesound();
      e->cursorpos = static_cast<std::uint16_t>(e->cursorpos + move);
      if (e->cursorpos == 0) e->scroll = 0;
      standon(e);
      placecaret(e, 1);
    }
    if (changed) {
      if (!move && !quiet) GFX_movesound();
      showbuffer(e);
    }
  }
  // Done before the field can close, since control->next is gone once it is destroyed.
  if ((e->flags & EDITF_FORWARD) && control->next) CTL_send(control->next, code);
  if (((e->flags & EDITF_CLOSES) && (result == EV_SELECT || result == EV_BACK)) ||
      ((e->flags & EDITF_BLURCLOSES) && result == EV_BLUR)) {
    GFX_selectsound();
    // Frees both the state and the control, so only the local result may be used after it.
    CTL_destroy(control);
  }
  return result;
}
