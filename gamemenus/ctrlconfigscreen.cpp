/*
 * Runs the two screens on which a player changes what keys and pad buttons do. An opener sets the
 * slot or player and pushes a screen; its enter routine copies the stored configuration into
 * cfgkeys or cfgpad, fills the shared item tables and builds the menu. Row routines then change
 * that copy and refresh the labels from it. The exit routine writes the copy back to the slot and
 * stores it. Both screens use the same static items, labels and option lists, so one of them has
 * to be freed before the other is built.
 */
#include "gamemenus/ctrlconfigscreen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/input/devices.h"
#include "core/proc.h"
#include "core/shelllog.h"
#include "core/seams/gamemenus_seam.h"
#include "gamemenus/ctrlconfig.h"
#include "render/2d/presenthelp.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/widget.h"

namespace {

constexpr std::uint16_t kCfgCursorItem = 936;
constexpr std::size_t kCfgText = 24;
// BACK in a menu word (the keyboard's ESCAPE on slot 0).
constexpr std::uint32_t kCfgBackWord = 0x20000000u;

constexpr const char* kCfgKeyHelp =
    "~G ~I = CHANGE KEY TO REMAP.|~H ~J = CHANGE CONTEXT/PLAYER.|ENTER = SELECT KEY TO REMAP.|ESC, SPACE = ~9.| "
    "|ESCAPE AND FUNCTION KEYS ARE RESERVED.| |~2 OR ~3.@~4|   ~5|   ~7 ~8 ~9.|   ~6| |ESCAPE AND FUNCTION KEYS ARE "
    "RESERVED.| |~1 OR ~3.@~G ~I = CHANGE KEY TO REMAP.|~H ~J = CHANGE CONTEXT/PLAYER.|BUT2 = SELECT KEY TO "
    "REMAP.|BUT3 = ~9.| |ESCAPE AND FUNCTION KEYS ARE RESERVED.| |~1 OR ~2.";
constexpr const char* kCfgPadHelp =
    "~G ~I = CHANGE BUTTON TO REMAP.|~H ~J = CHANGE BUTTON EFFECT.|ESC = ~9.| |~2 OR ~3.@~4|   ~5|   ~7 ~9.|   ~6| "
    "|~1 OR ~3.@~G ~I = CHANGE BUTTON TO REMAP.|~H ~J = CHANGE BUTTON EFFECT.|BUT3 = ~9.| |~1 OR ~2.";

constexpr const char* kCfgDirections[4] = {"UP", "LEFT", "RIGHT", "DOWN"};

// ---- What both screens share ----

int cfgslot = 0;    // the slot CONTROLLERconfig edits
int cfgplayer = 0;  // the keyboard player KEYBOARDconfigure shows
// Working copies for both keyboard players. Both are loaded and written back whichever player is
// shown, because binding a key for one player can take it away from the other.
ControlConfig cfgkeys[2]{};
ControlConfig cfgpad{};
int cfgbuttons = 0;  // the device's button count
bool cfgnine = false;
MenuWidgetSpec cfgwidget{};
// The first element is the number of texts and the rest are the texts, two per row. The keyboard
// screen's 15 rows need 30 texts and so fill the array exactly.
PrmText cfgtexts[2 * CTLCFG_KEYITEMS + 1];

OptionEntry cfgcontexts[CTLCFG_CONTEXTS];
OptionList cfgcontextlist{CTLCFG_CONTEXTS, 0, cfgcontexts};
OptionEntry cfgonebutton[2];
OptionList cfgonebuttonlist{2, 0, cfgonebutton};

ScreenItem cfgitems[CTLCFG_KEYITEMS];
// The labels and values have static storage because the items and option entries keep pointers to
// them. Rewriting a buffer therefore changes what the menu has to show, and cfgredraw is needed
// afterwards.
char cfglabels[CTLCFG_KEYITEMS][kCfgText];
char cfgvalues[CTLCFG_KEYITEMS][kCfgText];
OptionEntry cfgvalueentries[CTLCFG_KEYITEMS][9];
OptionList cfgvaluelists[CTLCFG_KEYITEMS];

Control* cfgmenu() { return cfgwidget.widget.menu; }

// Does nothing while no menu is built. Items without a label are passed over, which leaves out the
// unused tail when a screen has fewer than 15 rows; cfgfree clears the items so that no old label
// survives there.
void cfgredraw() {
  if (!cfgmenu()) return;
  for (ScreenItem& i : cfgitems)
    if (i.label) MENU_redrawitem(cfgmenu(), &i);
}

// Expects cfgitems to be filled for the given number of rows. The text table is reset first, since
// the previous screen may have had a different row count.
void cfgbuild(std::uint16_t item, int rows) {
  cfgtexts[0] = static_cast<PrmText>(2 * rows);
  for (int i = 1; i <= 2 * rows; i++) cfgtexts[i] = 0;
  cfgwidget = MenuWidgetSpec{};
  cfgwidget.menu = MenuSpec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, static_cast<std::uint8_t>(rows + 1),
                            static_cast<std::uint8_t>(rows), static_cast<std::uint8_t>(rows), cfgitems, nullptr};
  cfgwidget.text = cfgtexts;
  cfgwidget.frameid = item;
  cfgwidget.cursorid = kCfgCursorItem;
  WID_buildmenu(&cfgwidget);
}

// The spec is cleared after the widget is freed, so cfgmenu gives null and a late cfgredraw
// returns at once instead of reaching a freed menu.
void cfgfree() {
  WID_freemenu(&cfgwidget.widget);
  cfgwidget = MenuWidgetSpec{};
  for (ScreenItem& i : cfgitems) i = ScreenItem{};
}

// An item whose value column shows one text (a key name, a button).
void cfgvalueitem(int i, const char* label, EventCode (*routine)(EventCode)) {
  std::snprintf(cfglabels[i], kCfgText, "%s", label);
  cfgvalueentries[i][0] = OptionEntry{cfgvalues[i], routine};
  cfgvaluelists[i] = OptionList{1, 0, cfgvalueentries[i]};
  cfgitems[i] = ScreenItem{cfglabels[i], ITEMF_OPTIONS, ITEMF2_SKIP, &cfgvaluelists[i], nullptr};
}

// Sets up the two option rows common to both screens. The context goes back to QB on each entry,
// while the one-button choice is left to the caller, which reads it from the slot's type byte.
void cfgcommonoptions(EventCode (*contextroutine)(EventCode)) {
  static const char* const names[CTLCFG_CONTEXTS] = {"QB", "RECEIVE", "RUN", "DEFENSE"};
  for (int c = 0; c < CTLCFG_CONTEXTS; c++) cfgcontexts[c] = OptionEntry{names[c], contextroutine};
  cfgcontextlist.current = 0;
  cfgonebutton[0] = OptionEntry{"OFF", nullptr};
  cfgonebutton[1] = OptionEntry{"ON", nullptr};
}

// Answer routine for CTLCFG_checkexit. NO is preselected and button 0 is YES, so a result other
// than 0 counts as a refusal and keeps the player on the screen.
bool cfgask(const CtlCfgQuestion& q) {
  MessageBox box{};
  MSGBOX_clear(&box);
  box.lines[0] = q.lines[0];
  box.lines[1] = q.lines[1];
  box.lines[2] = q.lines[2];
  box.buttons[0] = "YES";
  box.buttons[1] = "NO";
  box.options = 1;  // NO
  return MSGBOX_show(&box) == 0;
}

// ---- KEYBOARDconfigure ----
// Rows: 0 CONTEXT, 1 one-button, 2-13 the keys, 14 DEFAULT.

constexpr int kKeyFirstRow = 2;

// Rewrites the twelve key rows for the current context and player. Rows 0-7 take their names from
// the context; rows 8-11 are the directions, so row 9 reads kCfgDirections[1], "LEFT". The key
// shown depends on the row alone, so a change of context renames rows without changing bindings.
void keylabels() {
  const auto names = CTLCFG_keynames(cfgcontextlist.current);
  for (int r = 0; r < CTLCFG_KEYROWS; r++) {
    std::snprintf(cfglabels[kKeyFirstRow + r], kCfgText, "%s",
                  r < 8 ? names[static_cast<std::size_t>(r)] : kCfgDirections[r - 8]);
    std::snprintf(cfgvalues[kKeyFirstRow + r], kCfgText, "%s", CTLCFG_keylabel(cfgkeys[cfgplayer], r).c_str());
  }
  cfgredraw();
}

EventCode keycontext(EventCode) {
  keylabels();
  return EV_NONE;
}

// Keeps asking until a key is accepted or the player declines another try. A refused key leaves
// both configurations untouched. The labels are rebuilt after a binding because another row may
// have just lost the same key.
void keychoose(int row) {
  for (;;) {
    MessageBox box{};
    MSGBOX_clear(&box);
    box.lines[0] = "PRESS A NEW KEY FOR THIS FUNCTION.";
    box.options = MSGBOX_RAWKEY;
    const int code = MSGBOX_waitkey(&box);
    if (CTLCFG_keyaccepted(code)) {
      CTLCFG_bindkey(cfgkeys[0], cfgkeys[1], cfgplayer, row, code);
      char line[64];
      std::snprintf(line, sizeof line, "KEYBOARDconfigure row %d key 0x%02X", row, static_cast<unsigned>(code));
      SHELL_step(line);
      keylabels();
      return;
    }
    MessageBox again{};
    MSGBOX_clear(&again);
    again.lines[0] = "YOU SELECTED AN ILLEGAL OR RESERVED KEY.";
    again.lines[1] = "SELECT ANOTHER?";
    again.buttons[0] = "YES";
    again.buttons[1] = "NO";
    again.options = 1;
    // Closing the question with anything but YES ends the loop, and the row keeps its old key.
    if (MSGBOX_show(&again) != 0) return;
  }
}

template <int R>
EventCode keyrow(EventCode) {
  // An option routine is not told which row called it, so the row number is built into the routine
  // as a template argument, with one instance per row in kKeyRows.
  keychoose(R);
  return EV_NONE;
}
template <int... R>
constexpr std::array<EventCode (*)(EventCode), sizeof...(R)> keyrowtable(std::integer_sequence<int, R...>) {
  return {keyrow<R>...};
}
constexpr auto kKeyRows = keyrowtable(std::make_integer_sequence<int, CTLCFG_KEYROWS>{});

// The defaults are written to the slot at once and then copied into the working configuration.
// Without the copy, keyexit would write the old keys back over them. The other player's copy is
// not reloaded.
EventCode keydefault(ScreenItem*) {
  const int slot = cfgplayer;
  CTRL_defaultconfig(slot, 0);
  if (const ControlConfig* c = CTRL_config(slot, 0)) cfgkeys[cfgplayer] = *c;
  keylabels();
  return EV_NONE;
}

void keyenter(void*) {
  for (int s = 0; s < 2; s++)
    if (const ControlConfig* c = CTRL_config(s, 0)) cfgkeys[s] = *c;
  cfgcommonoptions(keycontext);
  // The one-button choice is read from slot 0 for either player, matching keyexit, which stores
  // the type byte under slot 0.
  cfgonebuttonlist.current = slotstyles[0] == CTLCFG_TYPEONEBUTTON ? 1 : 0;
  cfgitems[0] = ScreenItem{"CONTEXT", ITEMF_OPTIONS, ITEMF2_SKIP, &cfgcontextlist, nullptr};
  cfgitems[1] = ScreenItem{"", ITEMF_OPTIONS, ITEMF2_SKIP, &cfgonebuttonlist, nullptr};
  for (int r = 0; r < CTLCFG_KEYROWS; r++) cfgvalueitem(kKeyFirstRow + r, "", kKeyRows[static_cast<std::size_t>(r)]);
  cfgitems[CTLCFG_KEYITEMS - 1] = ScreenItem{"DEFAULT", 0, ITEMF2_SKIP, nullptr, keydefault};
  cfgbuild(CTLCFG_KEYMENU, CTLCFG_KEYITEMS);
  // The key rows were created with empty labels, so they get their text here, once the menu exists
  // and cfgredraw can act on it.
  keylabels();
  SHELL_step(cfgplayer ? "KEYBOARDconfigure player 2" : "KEYBOARDconfigure player 1");
}

EventCode keyprocess(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

// The configurations must go into the slots before CTLCFG_store, which takes the slot's
// configuration 0 and not the working copy. The option row is read before cfgfree clears the menu.
void keyexit(void*) {
  CTRL_setconfig(0, &cfgkeys[0], 0);
  CTRL_setconfig(1, &cfgkeys[1], 0);
  CTLCFG_store(0, cfgonebuttonlist.current ? CTLCFG_TYPEONEBUTTON : 0);
  cfgfree();
  SHELL_step("KEYBOARDconfigure stored");
}

// ---- CONTROLLERconfig ----
// Button-effect layout: 0 one-button, 1 CONTEXT, 2-9 BUTTON 1-8, then
// LOAD DEFAULTS. Nine-button layout: 0 CONTEXT, 1 one-button, 2-10 the
// nine effects (START last), 11 DEFAULT.

constexpr int kPadFirstRow = 2;

// The button-effect layout has one row per button of the device, at most eight: a pad with 4
// buttons gives 4 rows, one with 10 gives 8.
int padrows() { return cfgnine ? 9 : std::min(cfgbuttons, CTLCFG_EFFECTS); }

// Rows 0-7 stand for effects 1-8, and row 8 is START, which has a flag of its own outside the
// effect numbering.
std::uint32_t nineflag(int row) { return row < 8 ? CTLCFG_effectflag(row + 1) : CTLCFG_START; }

// Brings the rows into line with cfgpad. In the nine-button layout a row is an effect and its
// value a button; in the other a row is a button and its list holds the effects. There, list
// position is effect minus one: effect 3 selects entry 2, and a button without an effect selects
// the last entry, 8 of 9.
void padlabels() {
  const int context = cfgcontextlist.current;
  if (cfgnine) {
    const auto names = CTLCFG_rownames(context);
    for (int r = 0; r < 9; r++) {
      std::snprintf(cfglabels[kPadFirstRow + r], kCfgText, "%s", names[static_cast<std::size_t>(r)]);
      std::snprintf(cfgvalues[kPadFirstRow + r], kCfgText, "%s",
                    CTLCFG_buttonlabel(cfgpad, nineflag(r), cfgbuttons).c_str());
    }
  } else {
    const auto names = CTLCFG_padnames(context);
    const int count = static_cast<int>(names.size());
    for (int r = 0; r < padrows(); r++) {
      OptionEntry* e = cfgvalueentries[kPadFirstRow + r];
      for (int k = 0; k < count; k++) e[k].label = names[static_cast<std::size_t>(k)];
      cfgvaluelists[kPadFirstRow + r].count = static_cast<std::uint8_t>(count);
      const int effect = CTLCFG_effectofbutton(cfgpad, r);
      // "-" is the list's last entry.
      cfgvaluelists[kPadFirstRow + r].current =
          static_cast<std::uint8_t>(effect >= 1 && effect <= count - 1 ? effect - 1 : count - 1);
    }
  }
  cfgredraw();
}

EventCode padcontext(EventCode) {
  padlabels();
  return EV_NONE;
}

// An effect chosen for BUTTON n + 1 (button-effect layout).
EventCode padpickeffect(EventCode) {
  Control* m = cfgmenu();
  if (!m) return EV_NONE;
  for (int r = 0; r < padrows(); r++) {
    const OptionList& l = cfgvaluelists[kPadFirstRow + r];
    // Turns a list position back into an effect number, the reverse of padlabels: with 9 entries,
    // position 2 gives effect 3 and position 8, the "-" entry, gives 0.
    const int chosen = l.current + 1 >= l.count ? 0 : l.current + 1;
    if (chosen != CTLCFG_effectofbutton(cfgpad, r)) {
      CTLCFG_seteffect(cfgpad, r, chosen);
      break;
    }
  }
  // Setting an effect can also change the flag of another button that held it, so the rows are all
  // refreshed and not just the chosen one.
  padlabels();
  return EV_NONE;
}

// The nine-button capture: while the wait panel is up, each frame reads
// the device's raw state; the first of buttons 1-9 found down takes the
// effect, BACK on the keyboard's slot aborts. The button that chose the
// row is let go of first.
int capturerow = -1;
bool capturereleased = false;

// Runs as a process while the wait panel is up, with capturerow at -1 meaning that no capture is
// active. The lowest pressed button wins if several are down.
void captureframe(Process*) {
  if (capturerow < 0) return;
  InputState st{};
  INPUT_getstate(controllerslots[cfgslot].device, &st);
  int found = 0;
  for (int b = 0; b < 9 && !found; b++)
    if (st.bit(STATE_BUTTONS, static_cast<std::uint32_t>(b))) found = b + 1;
  // The button that opened the capture may still be held and would otherwise be bound at once.
  // Until a frame shows buttons 1-9 all up, presses and BACK are both ignored.
  if (!capturereleased) {
    capturereleased = found == 0;
    return;
  }
  if (found)
    CTLCFG_assignbutton(cfgpad, nineflag(capturerow), found);
  else if (!(CTRL_buttons(0) & kCfgBackWord))
    return;
  if (Process* p = PROC_find(captureframe)) PROC_remove(p);
  capturerow = -1;
  MSGBOX_closewait();
  padlabels();
}

// Opens the panel and returns; captureframe finishes the work in later frames. The row and the
// release flag are set before the process is added, since it reads them.
void ninecapture(int row) {
  MessageBox box{};
  MSGBOX_clear(&box);
  box.lines[0] = "ASSIGN A NEW BUTTON FOR THE SELECTED";
  box.lines[1] = "EFFECT OR PRESS ESCAPE TO ABORT.";
  box.lines[2] = "(BUTTONS 1-9 ARE ACCEPTED)";
  capturerow = row;
  capturereleased = false;
  MSGBOX_openwait(&box);
  // If no process can be started, nothing would ever close the panel, so it is closed again and
  // the capture is cancelled.
  if (!PROC_find(captureframe) && !PROC_add(captureframe, 1, 1)) {
    capturerow = -1;
    MSGBOX_closewait();
  }
}

template <int R>
EventCode ninerow(EventCode) {
  ninecapture(R);
  return EV_NONE;
}
template <int... R>
constexpr std::array<EventCode (*)(EventCode), sizeof...(R)> ninerowtable(std::integer_sequence<int, R...>) {
  return {ninerow<R>...};
}
constexpr auto kNineRows = ninerowtable(std::make_integer_sequence<int, 9>{});

// Works like keydefault: the slot takes the defaults at once and cfgpad is reloaded from it, so
// that padexit does not write the earlier configuration back.
EventCode paddefault(ScreenItem*) {
  CTRL_defaultconfig(cfgslot, 0);
  if (const ControlConfig* c = CTRL_config(cfgslot, 0)) cfgpad = *c;
  padlabels();
  return EV_NONE;
}

void padenter(void*) {
  if (const ControlConfig* c = CTRL_config(cfgslot, 0)) cfgpad = *c;
  AxisInfo info{};
  INPUT_axisinfo(controllerslots[cfgslot].device, &info);
  // The button count and the pad model are needed before any row is made: padrows, the layout and
  // the position of the defaults row depend on them.
  cfgbuttons = info.buttons;
  cfgnine = CTRL_padmodel(cfgslot) == PAD_OTHER;
  cfgcommonoptions(padcontext);
  cfgonebuttonlist.current = slotstyles[cfgslot] == CTLCFG_TYPEONEBUTTON ? 1 : 0;
  int rows = 0;
  if (cfgnine) {
    cfgitems[0] = ScreenItem{"CONTEXT", ITEMF_OPTIONS, ITEMF2_SKIP, &cfgcontextlist, nullptr};
    cfgitems[1] = ScreenItem{"", ITEMF_OPTIONS, ITEMF2_SKIP, &cfgonebuttonlist, nullptr};
    for (int r = 0; r < 9; r++) cfgvalueitem(kPadFirstRow + r, "", kNineRows[static_cast<std::size_t>(r)]);
    cfgitems[kPadFirstRow + 9] = ScreenItem{"DEFAULT", 0, ITEMF2_SKIP, nullptr, paddefault};
    rows = CTLCFG_PADITEMS;
  } else {
    cfgitems[0] = ScreenItem{"", ITEMF_OPTIONS, ITEMF2_SKIP, &cfgonebuttonlist, nullptr};
    cfgitems[1] = ScreenItem{"CONTEXT", ITEMF_OPTIONS, ITEMF2_SKIP, &cfgcontextlist, nullptr};
    for (int r = 0; r < padrows(); r++) {
      std::snprintf(cfglabels[kPadFirstRow + r], kCfgText, "BUTTON %d", r + 1);
      for (OptionEntry& e : cfgvalueentries[kPadFirstRow + r]) e = OptionEntry{"", padpickeffect};
      cfgvaluelists[kPadFirstRow + r] = OptionList{9, 0, cfgvalueentries[kPadFirstRow + r]};
      cfgitems[kPadFirstRow + r] =
          ScreenItem{cfglabels[kPadFirstRow + r], ITEMF_OPTIONS | ITEMF_STEPRUNS, ITEMF2_SKIP,
                     &cfgvaluelists[kPadFirstRow + r], nullptr};
    }
    cfgitems[kPadFirstRow + padrows()] = ScreenItem{"LOAD DEFAULTS", 0, ITEMF2_SKIP, nullptr, paddefault};
    // Two option rows, the button rows and the defaults row: a pad with 4 buttons gives 2 + 4 + 1
    // = 7 rows.
    rows = kPadFirstRow + padrows() + 1;
  }
  cfgbuild(CTLCFG_PADMENU, rows);
  padlabels();
  // The START row goes when START sits on binding 17 (the pad's own key).
  if (cfgnine && (cfgpad.bindings[17].flag & CTLCFG_START) && cfgmenu())
    MENU_showitem(cfgmenu(), &cfgitems[kPadFirstRow + 8], 0);
}

// START and BACK both go through the exit questions, which is why the screen's descriptor has
// SCRF_OWNBACK. A refused question leaves the screen up with the edits intact.
EventCode padprocess(void*, Control*, EventCode code) {
  if (code == EV_START || code == EV_BACK) {
    if (CTLCFG_checkexit(cfgpad, cfgnine, cfgbuttons, cfgask)) {
      GFX_selectsound();
      SCR_pop();
    }
  }
  return EV_NONE;
}

// A capture still running is stopped first, so captureframe cannot go on changing cfgpad or
// refreshing rows after the menu is freed. The configuration is then set in the slot before it is
// stored, as in keyexit.
void padexit(void*) {
  if (Process* p = PROC_find(captureframe)) PROC_remove(p);
  if (capturerow >= 0) MSGBOX_closewait();
  capturerow = -1;
  const std::uint8_t type = cfgonebuttonlist.current ? CTLCFG_TYPEONEBUTTON : 0;
  CTRL_setconfig(cfgslot, &cfgpad, 0);
  CTLCFG_store(cfgslot, type);
  cfgfree();
  SHELL_step("CONTROLLERconfig stored");
}

template <int S>
EventCode openslot(EventCode) {
  CTLCFG_open(S);
  return EV_NONE;
}
template <int P>
EventCode openplayer(EventCode) {
  CTLCFG_keyopen(P);
  return EV_NONE;
}

}  // namespace

ScreenDesc KEYBOARDconfigure{keyenter, keyprocess, keyexit, kCfgKeyHelp, "KEYBOARDconfigure", SCR_NOARGUMENT,
                             SCR_ANYSLOT, 0, 0};
ScreenDesc CONTROLLERconfig{padenter, padprocess, padexit, kCfgPadHelp, "CONTROLLERconfig", SCR_NOARGUMENT,
                            SCR_ANYSLOT, SCRF_OWNBACK, 0};

EventCode (*const CTLCFG_openers[CTLCFG_OPENERS])(EventCode) = {openslot<0>, openslot<1>, openslot<2>, openslot<3>,
                                                                 openslot<4>, openslot<5>, openslot<6>, openslot<7>};
EventCode (*const CTLCFG_keyopeners[2])(EventCode) = {openplayer<0>, openplayer<1>};

// Slots outside 0-7 are ignored. The slot has to be set before the push, because padenter reads
// everything from cfgslot.
void CTLCFG_open(int slot) {
  if (slot < 0 || slot >= CTLCFG_OPENERS) return;
  cfgslot = slot;
  SCR_push(&CONTROLLERconfig);
}

// Any value other than 1 shows player 1's keys, so cfgplayer stays a valid index into cfgkeys.
void CTLCFG_keyopen(int player) {
  cfgplayer = player == 1 ? 1 : 0;
  SCR_push(&KEYBOARDconfigure);
}

int CTLCFG_editedslot() { return cfgslot; }
int CTLCFG_shownplayer() { return cfgplayer; }
const char* CTLCFG_rowtext(int row) { return row >= 0 && row < CTLCFG_KEYITEMS ? cfgvalues[row] : ""; }
