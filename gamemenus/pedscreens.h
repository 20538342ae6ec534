// The play editor's screens: "PLAYeditor menu", the root of the in-game
// menu run of the play editor (kind 4), and "SAVEplay", the slot chooser
// that saves the working play into the profile or, retitled, chooses a
// stored play to edit. The rules are gamemenus/pedrules.h's.
//
// Settled here:
// - The working play is the practice play record the field panel fills
//   (practiceplayrecord, with practicecreateside and practicecreatekind
//   beside it); the menu takes it when it opens and puts it back when an
//   item returns to the field. The field panel "applied an assignment"
//   when the record changed while the field was up: that sets the
//   has-content and edited flags.
// - The profile sits above the in-game menus: the front end installs the
//   routines that read and write its plays (pedprofile) before it starts
//   the editor. Without them no play is stored and SAVE says so.
// - The menus draw as the in-game menus do (gamemenus/pausedraw.h): the
//   slot chooser's lines are its six cells, the cursor's marked "> "
//   while the menu has no focus, then the menu's items.
// - The play name is edited in the slot chooser with up and down through
//   the name characters and left and right along the name (the pad's way
//   of the text entry), select keeps it and back restores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamemenus/pedrules.h"
#include "ui/screen.h"

extern ScreenDesc PLAYeditor, SAVEplay;

struct PedProfileRoutines {
  // Copies stored play `slot` of a group (0 offense, 1 defense); false
  // when there is none to read.
  bool (*play)(int group, int slot, PedPlay& out);
  void (*setplay)(int group, int slot, const PedPlay& play);
};
extern PedProfileRoutines pedprofile;

// The editor's work (the menu's flags beside the play).
PedWork& PED_work();
// CREATE PLAY starts the editor: editing, offense practised, the record
// saved, its last byte 0.
void PED_begin();
// Registers the menu as the play editor's in-game menu root.
void PED_install();

// Menu actions.
EventCode PED_createnewplay(ScreenItem* item);
EventCode PED_resumeediting(ScreenItem* item);
EventCode PED_editoldplay(ScreenItem* item);
EventCode PED_savecurrentplay(ScreenItem* item);
EventCode PED_practicecurrentplay(ScreenItem* item);
EventCode PED_respotball(ScreenItem* item);
EventCode PED_exit(ScreenItem* item);
// Slot chooser actions.
EventCode PED_saveplay(ScreenItem* item);
EventCode PED_editselectedplay(ScreenItem* item);

// The slot chooser's state and lines (tests).
const PedSlots& PED_slots();
std::vector<std::string> PED_slotlines();

// The name being edited: the text and its cursor; the pad's keys.
struct PedNameEdit {
  std::string text;
  int cursor = 0;
};
void PED_namekey(PedNameEdit& e, EventCode code);
