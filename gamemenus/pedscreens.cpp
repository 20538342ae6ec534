/*
 * Runs the play editor's menu and its slot chooser, turning key codes and menu items into changes
 * of one shared working play. Opening the menu pulls the practice record into pedwork; an item
 * that returns to the field changes pedwork, practicemode or the request flags and then pushes the
 * record back. Saving and editing share the SAVEplay screen, so an action must set pedslotmode,
 * practicekind and the screen's title and help before pushing it. Stored plays are reached through
 * the pedprofile routines.
 */
#include "gamemenus/pedscreens.h"

#include <algorithm>
#include <cstring>

#include "core/gamemode.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "core/shelllog.h"
#include "gamemenus/igmscreens.h"
#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "match/practiceframe.h"
#include "render/2d/presenthelp.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/tracking.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "match/practicestate.h"

// Both pointers start null, so each use here tests its pointer before calling through it.
PedProfileRoutines pedprofile{};

namespace {

PedWork pedwork;
PedPlay pedsnapshot{};  // the record as the menu left it on the field
// Index into peditems of the item that was current when the menu last closed; PED_menucursor
// decides whether it can be used again.
int pedremembered = PEDI_CREATE;
// Set by the action that pushes SAVEplay and read when that screen opens, draws and handles keys.
int pedslotmode = PED_SAVEMODE;
PedSlots pedslots;
// While true, pedslotsprocess hands every code to the name entry, so neither the slots nor the
// menu actions react there.
bool pednaming = false;
PedNameEdit pedname;
std::string pedsavedname;

// Returns what MSGBOX_show returns. Callers take 0 as the first button, count on from there, and
// treat a negative value as no choice made.
int pedask(const char* l1, const char* l2, const char* l3, const char* b1, const char* b2, const char* b3,
           int preselected) {
  MessageBox box{};
  MSGBOX_clear(&box);
  box.lines[0] = l1;
  box.lines[1] = l2;
  box.lines[2] = l3;
  box.buttons[0] = b1;
  box.buttons[1] = b2;
  box.buttons[2] = b3;
  box.options = static_cast<std::uint8_t>(preselected & MSGBOX_DEFAULT);
  return MSGBOX_show(&box);
}

// The unsaved-play warning; true when the action may go on.
bool pedwarn(bool exiting) {
  // With nothing unsaved no box appears and the action goes on. Otherwise only the first button,
  // result 0, lets it continue; CANCEL and a negative result both stop it.
  if (!PED_needswarning(pedwork)) return true;
  return pedask("WARNING: YOU HAVE NOT SAVED THE",
                exiting ? "CURRENT PLAY. IF YOU EXIT, YOU" : "CURRENT PLAY. IF YOU CONTINUE, YOU",
                "WILL LOSE THE CURRENT PLAY.", exiting ? "EXIT" : "CONTINUE", "CANCEL", nullptr, 1) == 0;
}

// The pointer test comes first, so without an installed routine each slot reads as having no play.
bool pedstored(int group, int slot, PedPlay& out) { return pedprofile.play && pedprofile.play(group, slot, out); }

std::array<bool, PED_SLOTS> pedempties(int group) {
  std::array<bool, PED_SLOTS> e{};
  for (int i = 0; i < PED_SLOTS; i++) {
    PedPlay p{};
    // A slot that cannot be read counts as empty, which keeps it out of the edit list and out of
    // pedstoredcount.
    e[static_cast<std::size_t>(i)] = !pedstored(group, i, p) || PED_isempty(p);
  }
  return e;
}

int pedstoredcount(int group) {
  const auto e = pedempties(group);
  return static_cast<int>(std::count(e.begin(), e.end(), false));
}

// The working play from the practice record: a change made on the field
// is an applied assignment.
void pedpull() {
  PedPlay now{};
  std::memcpy(now.data(), practiceplayrecord, PED_PLAYBYTES);
  // The comparison is with the last push, not the last pull. The flags are only raised here, so a
  // record that has not changed leaves earlier edits marked.
  if (now != pedsnapshot) {
    pedwork.hascontent = 1;
    pedwork.edited = 1;
  }
  pedwork.play = now;
}

// Back to the field: the record, the edited side and kind for the panel.
void pedpush() {
  std::memcpy(practiceplayrecord, pedwork.play.data(), PED_PLAYBYTES);
  // The snapshot is renewed together with the record. Changes made by the menu itself, such as a
  // new play's name, therefore do not look like field edits at the next pedpull.
  pedsnapshot = pedwork.play;
  practicecreateside = pedwork.side;
  practicecreatekind = pedwork.kind;
  // Here 1 is offense and 0 defense, the reverse of the profile's group numbers; pedslotsenter
  // converts between them.
  practicekind = pedwork.side ? 1 : 0;
}

void pedshowsides(bool offense, bool defense) {
  PLYR_showoffense(offense ? 1 : 0);
  PLYR_showdefense(defense ? 1 : 0);
}

void pedtofield() {
  // The record is written before the menu is closed, so what runs afterwards finds the new play,
  // side and kind.
  pedpush();
  IGM_closemenu(1);
}

// ---- PLAYeditor menu ------------------------------------------------------------------------

ScreenItem peditems[PEDI_COUNT] = {
    {"CREATE NEW PLAY", 0, 2, nullptr, PED_createnewplay},
    {"RESUME EDITING", 0, 2, nullptr, PED_resumeediting},
    {"EDIT OLD PLAY", 0, 2, nullptr, PED_editoldplay},
    {"SAVE CURRENT PLAY", 0, 2, nullptr, PED_savecurrentplay},
    {"PRACTICE CURRENT PLAY", 0, 2, nullptr, PED_practicecurrentplay},
    {"RE-SPOT BALL", 0, 2, nullptr, PED_respotball},
    {"CAMERA VIEW", 0, 2, nullptr, [](ScreenItem*) {
       SCR_push(&CAMERAsettings);
       return EV_NONE;
     }},
    {"EXIT PLAY EDITOR", 0, 2, nullptr, PED_exit},
};
IgmMenu pedmenu;

void pedmenuenter(void*) {
  // The pull has to come first, because both the opening item and the items shown depend on the
  // flags it may raise.
  pedpull();
  const int first = PED_menucursor(pedwork, pedremembered);
  if (!IGM_menuopen(pedmenu, peditems, PEDI_COUNT, &peditems[first])) return;
  const bool anystored = pedstoredcount(0) > 0 || pedstoredcount(1) > 0;
  const unsigned shown = PED_menushown(pedwork, anystored, pcallstate, practicemode);
  // Bit i of shown belongs to item i, so hidden items are switched off explicitly as well as
  // visible ones on.
  for (int i = 0; i < PEDI_COUNT; i++) MENU_showitem(pedmenu.menu, &peditems[i], (shown >> i) & 1u);
  if (pcallstate == 4) pcallstate = 5;
  IGM_drawsource([] { return IGM_menulines("PLAY EDITOR", pedmenu.menu, peditems, PEDI_COUNT); });
}

// Back and start are shortcuts to two menu actions. They pass no item, which works because those
// actions ignore their argument.
EventCode pedmenuprocess(void*, Control*, EventCode code) {
  if (code == EV_BACK) return PED_exit(nullptr);
  if (code == EV_START) return PED_createnewplay(nullptr);
  return EV_NONE;
}

void pedmenuexit(void*) {
  if (pedmenu.menu) {
    // The current item must be read before IGM_menuclose. If the menu never opened, the remembered
    // item stays as it was.
    const ScreenItem* item = MENU_currentitem(pedmenu.menu);
    if (item) pedremembered = static_cast<int>(item - peditems);
  }
  IGM_drawsource(nullptr);
  IGM_menuclose(pedmenu);
}

// ---- SAVEplay -----------------------------------------------------------------------------

enum { PEDS_NAME, PEDS_SAVE, PEDS_CANCEL, PEDS_COUNT };
// Serves both item tables and the back key. The profile is not touched.
EventCode pedcancel(ScreenItem*) {
  GFX_selectsound();
  SCR_pop();
  return EV_NONE;
}
EventCode pedstartname(ScreenItem*) {
  // Only save mode offers naming; in edit mode the call does nothing.
  if (pedslotmode != PED_SAVEMODE) return EV_NONE;
  GFX_selectsound();
  // The old name is kept for back to restore. The entry works on pedname, so the play's own name
  // stays unchanged until select or start.
  pedsavedname = PED_name(pedwork.play);
  pedname.text = PED_namestart(pedwork.play);
  pedname.cursor = 0;
  pednaming = true;
  return EV_NONE;
}
ScreenItem pedsaveitems[PEDS_COUNT] = {
    {"NAME OF PLAY", 0, 2, nullptr, pedstartname},
    {"SAVE PLAY", 0, 2, nullptr, PED_saveplay},
    {"CANCEL", 0, 2, nullptr, pedcancel},
};
ScreenItem pededititems[2] = {
    {"EDIT SELECTED PLAY", 0, 2, nullptr, PED_editselectedplay},
    {"CANCEL", 0, 2, nullptr, pedcancel},
};
IgmMenu pedslotmenu;

void pedslotsenter(void*) {
  // The pushing action chose practicekind: 1 gives group 0, offense, and 0 gives group 1, defense.
  const int group = practicekind == 1 ? 0 : 1;
  // The list is built once per opening from the slots' state at that moment.
  pedslots = PED_slotsinit(pedslotmode, group, pedempties(group));
  pednaming = false;
  if (pedslotmode == PED_SAVEMODE)
    IGM_menuopen(pedslotmenu, pedsaveitems, PEDS_COUNT, &pedsaveitems[PEDS_SAVE]);
  else
    IGM_menuopen(pedslotmenu, pededititems, 2, &pededititems[0]);
  // The slots have the cursor; TAB gives it to the menu.
  if (pedslotmenu.menu) CTL_dropfocus();
  IGM_drawsource(PED_slotlines);
}

EventCode pedslotsprocess(void*, Control*, EventCode code) {
  if (pednaming) {
    if (code == EV_SELECT || code == EV_START) {
      // PED_setname filters the entered text and cuts it to nine characters before it reaches the
      // play.
      PED_setname(pedwork.play, pedname.text);
      pednaming = false;
      GFX_selectsound();
    } else if (code == EV_BACK) {
      PED_setname(pedwork.play, pedsavedname);
      pednaming = false;
    } else {
      PED_namekey(pedname, code);
    }
    return EV_NONE;
  }
  const bool menufocus = pedslotmenu.menu && CTL_focused() == pedslotmenu.menu;
  switch (code) {
    case EV_TAB:
      GFX_selectsound();
      if (menufocus)
        CTL_dropfocus();
      else if (pedslotmenu.menu)
        CTL_setfocus(pedslotmenu.menu);
      break;
    case EV_UP:
    case EV_DOWN:
    case EV_LEFT:
    case EV_RIGHT:
      // With the menu focused the arrows must not move the slot cursor too.
      if (menufocus) break;
      // One of dx and dy is zero for each arrow: left gives (-1, 0) and down gives (0, 1).
      PED_movecursor(pedslots, code == EV_LEFT ? -1 : code == EV_RIGHT ? 1 : 0,
                     code == EV_UP ? -1 : code == EV_DOWN ? 1 : 0);
      GFX_movesound();
      break;
    // Start accepts whichever part has the focus, so the slots can be used without tabbing to the
    // menu.
    case EV_START: return pedslotmode == PED_SAVEMODE ? PED_saveplay(nullptr) : PED_editselectedplay(nullptr);
    case EV_BACK: return pedcancel(nullptr);
    default: break;
  }
  return EV_NONE;
}

void pedslotsexit(void*) {
  // A name still being entered is dropped, and the next visit does not begin in the entry.
  pednaming = false;
  // PED_slotlines reads the menu, so it is removed as draw source before the menu is closed.
  IGM_drawsource(nullptr);
  IGM_menuclose(pedslotmenu);
}

constexpr const char* kPedMenuHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR = CREATE NEW PLAY.|ESC = QUIT PLAY EDITOR.| |~2 OR ~3.@~4|   "
    "~5|   ~8 CREATE NEW PLAY.|   ~7 QUIT PLAY EDITOR.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT "
    "OPTION.|START = CREATE NEW PLAY.|BUT3 = QUIT PLAY EDITOR.| |~1 OR ~2.";
constexpr const char* kPedSaveHelp =
    "TAB = TOGGLE MARQUEE.|WHILE WHITE MARQUEE (EDIT):|   ENTER = START/STOP EDITING.|WHILE RED/PURPLE MARQUEE:|   ~G "
    "~I, ~H ~J = SELECT SLOT TO SAVE PLAY IN.|   SPACEBAR = ~9, ACCEPT CHANGES.|ESC = ~9, CANCEL.| |~2 OR ~3.@~4|   ~7 "
    "~9, CANCEL.|   SLOT = SELECT SLOT TO SAVE PLAY IN.|   ~8 ~9, ACCEPT CHANGES.|   ~6| |~1 OR ~3.@BUT1 = TOGGLE "
    "MARQUEE.|WHILE WHITE MARQUEE (EDIT):|   ~G ~I = CHANGE LETTER.|   ~H ~J = MOVE CURSOR.|   BUT2 = START/STOP "
    "EDITING.|WHILE RED/PURPLE MARQUEE:|   ~G ~I, ~H ~J = SELECT SLOT TO SAVE PLAY IN.|   START = ~9, ACCEPT "
    "CHANGES.|BUT3 = ~9, CANCEL.|~1 OR ~2.";
constexpr const char* kPedEditHelp =
    "TAB = TOGGLE MARQUEE.|WHILE WHITE MARQUEE:|   ~G ~I = MOVE CURSOR.|   ENTER = SELECT OPTION.|OTHERWISE:|   ~G "
    "~I, ~H ~J = CHOOSE PLAY TO EDIT.|   SPACEBAR = EDIT PLAY.|ESC = ~9, CANCEL.| |~2 OR ~3.@~4|   ~5|   ~7 ~9.|   "
    "PLAY = SELECT PLAY TO EDIT.|   ~8 EDIT PLAY.|   ~6| |~1 OR ~3.@BUT1 = TOGGLE MARQUEE.|WHILE WHITE MARQUEE:|   "
    "~G ~I = MOVE CURSOR.|   BUT2 = SELECT OPTION.|OTHERWISE:|   ~G ~I, ~H ~J = CHOOSE PLAY TO EDIT.|   START = EDIT "
    "PLAY.|BUT3 = ~9, CANCEL.| |~1 OR ~2.";

}  // namespace

ScreenDesc PLAYeditor{pedmenuenter, pedmenuprocess, pedmenuexit, kPedMenuHelp, "PLAYeditor menu",
                      SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
// The title and help given here are those for saving. PED_editoldplay replaces them, and
// PED_savecurrentplay puts them back.
ScreenDesc SAVEplay{pedslotsenter, pedslotsprocess, pedslotsexit, kPedSaveHelp, "SAVEplay",
                    SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

// This is a live reference to the shared work, not a copy; changes to the play reach the field
// record only through pedpush.
PedWork& PED_work() { return pedwork; }

void PED_begin() {
  pedwork = PedWork{};
  pedwork.saved = 1;
  pedwork.play[PED_PLAYBYTES - 1] = 0;
  // Only the first 37 bytes are taken from the record, so the last byte keeps the zero set above.
  std::memcpy(pedwork.play.data(), practiceplayrecord, PED_PLAYBYTES - 1);
  pedsnapshot = pedwork.play;
  pedremembered = PEDI_CREATE;
  practicemode = 1;
  practicekind = 1;
  // Writes the zeroed last byte back to the record and renews the snapshot, so the first pedpull
  // does not mistake it for an edit.
  pedpush();
}

void PED_install() { igmscreens[IGMS_PLAYEDITOR] = &PLAYeditor; }

// Both questions come before any change, so cancelling either one leaves the work, the flags and
// the field as they were.
EventCode PED_createnewplay(ScreenItem*) {
  if (!pedwarn(false)) return EV_NONE;
  const int answer =
      pedask("TYPE OF NEW PLAY TO", "CREATE.", nullptr, "OFFENSE RUN", "OFFENSE PASS", "DEFENSE", 0);
  if (answer < 0) return EV_NONE;
  // Answers follow the button order, not the kind values: 0 is run (2), 1 is pass (1) and 2 is
  // defense (0).
  const int kind = answer == 0 ? PEDK_RUN : answer == 1 ? PEDK_PASS : PEDK_DEFENSE;
  PED_applynewplay(pedwork, practiceflags, kind);
  UCTL_hideplayermarkers();
  pedshowsides(kind != PEDK_DEFENSE, kind == PEDK_DEFENSE);
  practicemode = 1;
  SHELL_step("PED_createnewplay");
  pedtofield();
  return EV_NONE;
}

// Asks nothing, because the working play is kept; only the repack request is added before the
// return to the field.
EventCode PED_resumeediting(ScreenItem*) {
  practicemode = 1;
  pedshowsides(pedwork.side == 1, pedwork.side == 0);
  PED_applyresume(practiceflags);
  pedtofield();
  return EV_NONE;
}

EventCode PED_editoldplay(ScreenItem*) {
  if (!pedwarn(false)) return EV_NONE;
  const int offense = pedstoredcount(0), defense = pedstoredcount(1);
  if (offense == 0 && defense == 0) return EV_NONE;
  // With plays in just one group that group is taken without a question. When asked, the button
  // index is itself the group number.
  int group = offense > 0 ? 0 : 1;
  if (offense > 0 && defense > 0) {
    const int answer = pedask(nullptr, "EDIT:", nullptr, "OFFENSE", "DEFENSE", nullptr, 0);
    if (answer < 0) return EV_NONE;
    group = answer;
  }
  pedwork.saved = 0;
  pedslotmode = PED_EDITMODE;
  // Must be set before the push: group 1 is stored as 0 here, and pedslotsenter turns it back into
  // group 1.
  practicekind = group == 0 ? 1 : 0;
  SAVEplay.name = group == 0 ? "EDIToffense play" : "EDITdefense play";
  SAVEplay.help = kPedEditHelp;
  practicemode = 1;
  SCR_push(&SAVEplay);
  return EV_NONE;
}

EventCode PED_savecurrentplay(ScreenItem*) {
  pedslotmode = PED_SAVEMODE;
  // The play is saved into the group of the side being edited, whichever group was last browsed
  // for editing.
  practicekind = pedwork.side ? 1 : 0;
  SAVEplay.name = "SAVEplay";
  SAVEplay.help = kPedSaveHelp;
  SCR_push(&SAVEplay);
  return EV_NONE;
}

EventCode PED_practicecurrentplay(ScreenItem*) {
  // Mode 2 is also what PED_menushown requires before it offers RE-SPOT BALL.
  practicemode = 2;
  UCTL_sethumansides();
  pedshowsides(true, true);
  PED_applypractice(practiceflags);
  pedtofield();
  return EV_NONE;
}

EventCode PED_respotball(ScreenItem*) {
  PED_applyrespot(practiceflags);
  pedpush();
  IGM_resume(nullptr);
  return EV_NONE;
}

EventCode PED_exit(ScreenItem*) {
  // Just one question is asked: the unsaved-play warning when it applies, otherwise the plain
  // confirmation. Anything but the first button stays in the editor.
  if (PED_needswarning(pedwork)) {
    if (!pedwarn(true)) return EV_NONE;
  } else if (pedask("ARE YOU SURE YOU", "WANT TO QUIT?", nullptr, "YES", "NO", nullptr, 1) != 0) {
    return EV_NONE;
  }
  // Still editing: the front end goes back to the profile's options.
  practicemode = 1;
  SHELL_step("PED_exit");
  IGM_quitnosave();
  return EV_NONE;
}

EventCode PED_saveplay(ScreenItem*) {
  const int slot = PED_cursorslot(pedslots);
  if (slot == PED_NOSLOT) return EV_NONE;
  // Checked before the overwrite question, so nobody confirms a copy that has nowhere to go.
  if (!pedprofile.setplay) {
    pedask("NO PROFILE TO SAVE THE PLAY IN.", nullptr, nullptr, "CONTINUE", nullptr, nullptr, 0);
    return EV_NONE;
  }
  PedPlay there{};
  if (pedstored(pedslots.group, slot, there) && !PED_isempty(there)) {
    // The local string keeps the text alive while the message box uses its pointer.
    const std::string name = PED_name(there);
    if (pedask("COPY OVER THE FOLLOWING PLAY:", name.c_str(), "ARE YOU SURE?", "YES", "CANCEL", nullptr, 1) != 0)
      return EV_NONE;
  }
  pedprofile.setplay(pedslots.group, slot, pedwork.play);
  // Marked saved only after the profile routine was called; each refusal above returns with the
  // play still unsaved.
  PED_applysaved(pedwork);
  SHELL_step("PED_saveplay");
  SCR_pop();
  return EV_NONE;
}

EventCode PED_editselectedplay(ScreenItem*) {
  const int slot = PED_cursorslot(pedslots);
  PedPlay stored{};
  if (slot == PED_NOSLOT || !pedstored(pedslots.group, slot, stored)) return EV_NONE;
  // Sets pedwork.side from the group, so it has to run before the sides are shown and the record
  // is pushed.
  PED_applyeditselected(pedwork, practiceflags, pedslots.group, stored);
  pedshowsides(pedwork.side == 1, pedwork.side == 0);
  practicemode = 1;
  GFX_selectsound();
  pedtofield();
  return EV_NONE;
}

const PedSlots& PED_slots() { return pedslots; }

std::vector<std::string> PED_slotlines() {
  // Three heading lines come first: the title, the name being entered or a blank, and a blank. The
  // six cells and the menu items follow.
  std::vector<std::string> lines{SAVEplay.name ? SAVEplay.name : "", "", ""};
  if (pednaming) lines[1] = "NAME: " + pedname.text;
  const bool menufocus = pedslotmenu.menu && CTL_focused() == pedslotmenu.menu;
  for (int cell = 0; cell < 6; cell++) {
    const int p = PED_cellposition(pedslots, cell);
    const int slot = pedslots.list[static_cast<std::size_t>(p)];
    PedPlay stored{};
    // An unused position holds 255, and the first test stops it from being passed to the profile
    // as a slot number.
    const bool has = slot != PED_NOSLOT && pedstored(pedslots.group, slot, stored) && !PED_isempty(stored);
    const std::string label = PED_slotlabel(pedslots, p, !has, PED_name(stored));
    lines.push_back((p == pedslots.cursor && !menufocus ? "> " : "  ") + label);
  }
  if (pedslotmenu.menu) {
    const auto menu = IGM_menulines("", pedslotmenu.menu, pedslotmode == PED_SAVEMODE ? pedsaveitems : pededititems,
                                    pedslotmode == PED_SAVEMODE ? PEDS_COUNT : 2);
    // The menu's first three lines are skipped, as this list has its own heading. Without focus
    // the two leading characters, where the marker stands, become blanks; substr(2) needs lines of
    // at least two characters.
    for (std::size_t i = 3; i < menu.size(); i++) lines.push_back(menufocus ? menu[i] : "  " + menu[i].substr(2));
  }
  return lines;
}

void PED_namekey(PedNameEdit& e, EventCode code) {
  const std::string set = PED_NAMECHARS;
  // An empty text becomes one space, so the clamp has a valid range and the cursor always has a
  // character to change.
  if (e.text.empty()) e.text = " ";
  e.cursor = std::clamp(e.cursor, 0, static_cast<int>(e.text.size()) - 1);
  char& c = e.text[static_cast<std::size_t>(e.cursor)];
  std::size_t at = set.find(c);
  // A character outside the set is treated as the space at index 0, so up turns it into A.
  if (at == std::string::npos) at = 0;
  switch (code) {
    case EV_UP: c = set[(at + 1) % set.size()]; break;
    // Adding size - 1 steps back without going below zero in unsigned arithmetic: from the space
    // at 0, (0 + 37) % 38 is 37, the full stop.
    case EV_DOWN: c = set[(at + set.size() - 1) % set.size()]; break;
    case EV_LEFT:
      if (e.cursor > 0) e.cursor--;
      break;
    case EV_RIGHT:
      if (e.cursor + 1 < PED_NAMEMAX) {
        e.cursor++;
        // Moving right past the end grows the text by one space, up to nine characters. The append
        // may reallocate the string, so the reference c must not be used after it.
        if (e.cursor >= static_cast<int>(e.text.size())) e.text += ' ';
      }
      break;
    default: break;
  }
}
