#include "render/2d/fetext.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "core/debug.h"
#include "render/2d/prm.h"
#include "render/images/font.h"
#include "render/images/holding.h"
#include "render/objects.h"
#include "render/2d/textentry.h"

namespace {

std::size_t length(const char* s, std::size_t size) {
  const void* nul = std::memchr(s, 0, size);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : size;
}

// Width of copy[from, to) in the field's font.
std::int32_t widthof(const TextEntry* e, std::size_t from, std::size_t to) {
  const std::size_t n = length(e->copy, e->copysize);
  to = std::min(to, n);
  if (from >= to) return 0;
  return FONT_textwidth(e->font, std::string_view(e->copy + from, to - from));
}

void setvisible(TextEntry* e) {
  if (e->visible) *e->visible = reinterpret_cast<std::uintptr_t>(e->copy + e->scroll);
}

void setcursorx(TextEntry* e, std::int32_t w) {
  if (e->cursor) e->cursor->x = e->left + w + 1;
}

bool usable(const TextEntry* e) { return e && e->edit && e->copy && e->editsize >= 2 && e->copysize >= 2; }

struct SlideList {
  SlideNode* first;
  SlideNode* last;
  SlideNode* spare;  // free nodes, linked by next
  SlideNode pool[FELIST_POOLSIZE];
  std::uint8_t running;
  void* callbacks[2];  // left empty
};

SlideList* slides = nullptr;

void unlink(SlideNode* n) {
  if (n->prev) n->prev->next = n->next;
  else slides->first = n->next;
  if (n->next) n->next->prev = n->prev;
  else slides->last = n->prev;
  n->prev = nullptr;
  n->next = slides->spare;
  slides->spare = n;
}

}  // namespace

void FETXT_copyentry(TextEntry* e) {
  if (!e || !e->edit || e->editsize == 0) return;
  std::size_t n = e->value ? length(e->value, e->maxlength) : 0;
  n = std::min<std::size_t>(n, static_cast<std::size_t>(e->editsize - 1));
  if (n) std::memcpy(e->edit, e->value, n);
  e->edit[n] = 0;
}

void FETXT_clear(TextEntry* e) {
  if (!usable(e)) return;
  std::strcpy(e->edit, " ");
  e->cursorpos = 0;
  e->scroll = 0;
  std::strcpy(e->copy, " ");
  setvisible(e);
  setcursorx(e, -1);
  prmItemRelease(e->prm, e->entry + 1u);
}

void FETXT_edit(TextEntry* e, std::int32_t move, std::int32_t changed) {
  if (!usable(e) || (move == 0 && changed == 0)) return;
  // 1. The copy shows the edit buffer again from the scroll position.
  const std::size_t editlength = length(e->edit, e->editsize);
  const std::size_t n = std::min<std::size_t>(editlength, e->copysize - 1u);
  std::memcpy(e->copy, e->edit, n);
  e->copy[n] = 0;
  // 2. The cursor moves within the text; at its end it stands on a blank.
  std::int32_t cursor = std::clamp<std::int32_t>(e->cursorpos + move, 0, static_cast<std::int32_t>(editlength));
  if (static_cast<std::size_t>(cursor) == editlength) {
    if (static_cast<std::size_t>(cursor) + 2 <= e->editsize) {
      e->edit[cursor] = ' ';
      e->edit[cursor + 1] = 0;
    } else if (cursor > 0) {
      cursor--;  // a full buffer: the cursor stays on the last character
    }
  }
  e->cursorpos = static_cast<std::uint16_t>(cursor);
  if (e->scroll > e->cursorpos) e->scroll = e->cursorpos;
  // 3. Scroll until the text before the cursor fits the field.
  std::int32_t w = widthof(e, e->scroll, e->cursorpos);
  while (w > e->width && e->scroll < e->cursorpos) {
    e->scroll++;
    w = widthof(e, e->scroll, e->cursorpos);
  }
  // 4. A cursor at the first visible character shows one more before it.
  if (e->scroll > 0 && e->scroll == e->cursorpos) {
    e->scroll--;
    w = widthof(e, e->scroll, e->cursorpos);
  }
  setvisible(e);
  // 5. Cut what does not fit from the end of the visible text.
  char* visible = e->copy + e->scroll;
  std::size_t shown = length(visible, e->copysize - e->scroll);
  while (shown > 0 && FONT_textwidth(e->font, std::string_view(visible, shown - 1)) > e->width) visible[--shown] = 0;
  // 6. The cursor object follows the text before the cursor.
  setcursorx(e, w);
  // 7. A table entry of its own receives the visible text (it holds copysize bytes).
  if (PrmText* word = prmTextEntry(e->prm, e->entry + 1u); word && *word && *word != reinterpret_cast<std::uintptr_t>(visible)) {
    char* target = reinterpret_cast<char*>(*word);
    std::memmove(target, visible, shown);
    target[shown] = 0;
  }
  // 8. The sound, and the text is made again at the next frame.
  GFX_movesound();
  prmItemRelease(e->prm, e->entry + 1u);
}

int FETXT_fitwidth(char* string, std::int32_t width, std::int32_t font) {
  if (!string) return 0;
  std::size_t n = std::strlen(string);
  if (FONT_textwidth(font, std::string_view(string, n)) <= width) return 0;
  while (n > 0 && FONT_textwidth(font, std::string_view(string, n)) > width) string[--n] = 0;
  return 1;
}

void FELIST_init() {
  FELIST_free();
  slides = new (std::nothrow) SlideList{};
  if (!slides) {
    errorf("FELIST_init - no memory\n");
    return;
  }
  for (int i = 0; i < FELIST_POOLSIZE; i++) slides->pool[i].next = i + 1 < FELIST_POOLSIZE ? &slides->pool[i + 1] : nullptr;
  slides->spare = &slides->pool[0];
}

int FELIST_add(const SlideRequest* request) {
  if (!slides || !request) {
    errorf("FELIST_add - no slide list\n");
    return 0;
  }
  SlideNode* n = slides->spare;
  if (!n) {
    errorf("FELIST_add - all %d slides are in use\n", FELIST_POOLSIZE);
    return 0;
  }
  slides->spare = n->next;
  *n = SlideNode{slides->last, nullptr, request->object, request->target, -1, request->axis, request->kept};
  if (slides->last) slides->last->next = n;
  else slides->first = n;
  slides->last = n;
  return 1;
}

void FELIST_start() {
  if (slides && slides->first) slides->running = 1;
}

int FELIST_run() {
  if (!slides) return 0;
  if (!slides->first) slides->running = 0;
  for (SlideNode* n = slides->first; n;) {
    SlideNode* next = n->next;
    EaseRecord r{n->object, static_cast<std::int16_t>(n->target), n->axis};
    if (HOLD_ease(&r)) unlink(n);
    n = next;
  }
  return slides->running;
}

void FELIST_free() {
  delete slides;
  slides = nullptr;
}

int FELIST_count() {
  int c = 0;
  for (SlideNode* n = slides ? slides->first : nullptr; n; n = n->next) c++;
  return c;
}
