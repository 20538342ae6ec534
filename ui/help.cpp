#include "ui/help.h"
#include "ui/fesprites.h"

#include <cstring>

#include "core/debug.h"
#include "core/input/ctrl.h"
#include "render/2d/presenthelp.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "ui/msgfmt.h"
#include "ui/screen.h"

namespace {

constexpr const char kOneButton[] =
    "IF YOU WANT TO SET A SINGLE CONTROLLER TO ONE BUTTON MODE, ACCESS THE CONTROLLER CONFIG OPTION UNDER "
    "SYSTEM OPTIONS WITH THAT CONTROLLER AND CHOOSE CONFIGURATION E.";

constexpr const char* kPhrases[HELP_PHRASES] = {
    kOneButton,
    "PRESS F1 FOR KEYBOARD HELP",
    "RIGHT CLICK FOR MOUSE HELP",
    "PRESS BUT4 FOR JOYSTICK HELP",
    "LEFT CLICK ON:",
    "BUTTON = SELECT THAT OPTION.",
    "QUIT = RETURN TO LAUNCHER.",
    "LEFT NAVIGATOR =",
    "RIGHT NAVIGATOR =",
    "PREVIOUS SCREEN",
    "RETURN TO MAIN MENU.",
    "DOUBLE CLICK ON:",
    "LEFT/RIGHT TEAM ARROWS = CHANGE TEAMS.",
    "~G ~I SCROLLBAR = SCROLL",
    "~H ~J SCROLLBAR = SCROLL",
};

// "~A".."~L": the help font draws arrows at '[' (up), ']' (down), '\'
// (left) and '^' (right), and buttons at the others.
constexpr const char* kIcons[13] = {nullptr, "a", "_", "`", "b", "L", "R", "[", "\\", "]", "^", "c", "d"};

constexpr int kPhraseDigits = 3;

bool digit(char c) { return c >= '0' && c <= '9'; }

DisplayObject*& slotword(ScreenManager* m, int slot) {
  return *reinterpret_cast<DisplayObject**>(&m->slots[slot + 1]);
}

// The slots the pop-up takes over exist only in a node table that large;
// a smaller one keeps its objects.
bool hasslot(const ScreenManager* m, int slot) { return m->slots && slot < m->slotcount; }

void saveslots(ScreenManager* m) {
  for (int i = 0; i < 4; i++) {
    const int slot = HELP_SLOTS[i];
    m->helpsaved[i] = 0;
    if (!hasslot(m, slot)) continue;
    m->helpsaved[i] = reinterpret_cast<std::uintptr_t>(slotword(m, slot));
    slotword(m, slot) = FE_defaultobject(slot);
  }
}

void restoreslots(ScreenManager* m) {
  for (int i = 0; i < 4; i++) {
    const int slot = HELP_SLOTS[i];
    if (hasslot(m, slot)) slotword(m, slot) = reinterpret_cast<DisplayObject*>(m->helpsaved[i]);
    m->helpsaved[i] = 0;
  }
}

// Takes the pop-up down without a sound: the slots go back, the object to
// the per-frame layer (a frame being drawn may still hold it), the lines
// are freed.
void takedown(ScreenManager* m) {
  restoreslots(m);
  DisplayObject* o = m->helpobject;
  m->helpobject = nullptr;
  if (o) {
    OBJ_unlink(m->screenlayer, o);
    if (framelayer)
      OBJ_link(framelayer, o);
    else
      OBJ_destroyfree(o);
  }
  MSGFMT_free(m->helplines);
  m->helpup = 0;
}

}  // namespace

const char* HELP_phrase(int n) { return n >= 0 && n < HELP_PHRASES ? kPhrases[n] : nullptr; }

std::span<const char* const> HELP_icons() { return kIcons; }

std::size_t HELP_pickvariant(char* target, std::size_t size, const char* text, int variant) {
  if (!target || size == 0) return 0;
  target[0] = 0;
  if (!text) return 0;

  // The start of the variant: past `variant` separators. A text with fewer
  // variants gives its first.
  const char* start = text;
  if (variant < 0) variant = 0;
  for (int i = 0; i < variant; i++) {
    const char* at = std::strchr(start, '@');
    if (!at) {
      errorf("HELP_pickvariant - NO VARIANT %d, VARIANT 0 TAKEN\n", variant);
      start = text;
      break;
    }
    start = at + 1;
  }
  // The end: the next separator, or the end of the text. An empty
  // variant stays empty.
  const char* end = std::strchr(start, '@');
  if (!end) end = start + std::strlen(start);

  std::size_t length = 0;
  bool cut = false;
  auto put = [&](char c) {
    if (length + 1 < size)
      target[length++] = c;
    else
      cut = true;
  };
  const char* p = start;
  while (p < end && !cut) {
    if (p[0] == '~' && p + 1 < end && digit(p[1])) {
      // A phrase token: up to three digits, scanning goes on right after
      // them.
      p++;
      int k = 0;
      for (int d = 0; d < kPhraseDigits && p < end && digit(*p); d++, p++) k = 10 * k + (*p - '0');
      const char* phrase = HELP_phrase(k);
      if (!phrase) {
        errorf("HELP_pickvariant - NO PHRASE %d\n", k);
        continue;
      }
      for (const char* q = phrase; *q && !cut; q++) put(*q);
      continue;
    }
    put(*p++);
  }
  target[length] = 0;
  if (cut) errorf("HELP_pickvariant - HELP TEXT CUT AT %lu BYTES\n", static_cast<unsigned long>(length));
  return length;
}

void HELP_show(ScreenManager* m, const char* text) {
  if (!m || !text) return;
  if (!m->screenlayer) {
    errorf("HELP_show - NO LAYER FOR THE HELP\n");
    return;
  }
  // A pop-up already up gives way to the new one.
  if (m->helpobject) takedown(m);
  GFX_playeffect(HELP_EFFECT, HELP_VOLUME, HELP_PAN);

  MSGFMT_free(m->helplines);
  m->helplines[0] = SCR_HELPLINES;
  for (int i = 1; i <= SCR_HELPLINES; i++) m->helplines[i] = 0;
  MSGFMT_format(text, HELP_icons(), m->helplines, HELP_WIDTH, HELP_FONT);

  PrmCreate create{HELP_ITEM, m->helplines, 0, HELP_PRIORITY};
  DisplayObject* o = OBJ_create(m->screenlayer, 1, &create);
  if (!o) {
    errorf("HELP_show - NO HELP OBJECT\n");
    MSGFMT_free(m->helplines);
    return;
  }
  m->helpobject = o;
  m->helpup = 1;
  saveslots(m);
}

void HELP_showvariant(ScreenManager* m, const char* text, int variant) {
  char buffer[HELP_TEXTSIZE];
  HELP_pickvariant(buffer, sizeof buffer, text, variant);
  HELP_show(m, buffer);
}

void HELP_hide(ScreenManager* m) {
  if (!m) return;
  if (!m->helpobject) {
    m->helpup = 0;
    return;
  }
  takedown(m);
  GFX_playeffect(HELP_EFFECT, HELP_VOLUME, HELP_PAN);
}

EventCode HELP_waitrelease() {
  CTRL_pollraw();
  const std::uint32_t w = CTRL_allbuttons();
  return (w & BTN_4) || CTL_maskcode(w) == EV_HELP ? EV_HELP : EV_BACK;
}
