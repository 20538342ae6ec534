// Screen descriptors and the screen manager.
//
// Every menu of the game is a screen: a static, writable ScreenDesc naming
// three handlers, a help text and a few flag bytes, usually followed in data
// by its ScreenItem records. A screen run is one activation of the screen
// manager: SCR_begin with a first descriptor, then one SCR_step per frame
// drives a small state machine that enters the current screen, fades it
// in, feeds it events, shows help and leaves it for the next screen, while
// a return stack of up to 10 descriptors remembers where BACK goes. The run
// ends when a switch names no next screen.
//
// Screens change only by push, pop and replace, by requests carried out at
// the start of the next frame (SCR_request, for callbacks that run outside
// the handlers), and by BACK according to the descriptor's flags.
#pragma once

#include <cstdint>

#include "render/2d/prm.h"
#include "ui/control.h"

struct DisplayLayer;
struct DisplayObject;
struct ScreenItem;
struct View;

// Descriptor flags.
inline constexpr std::uint8_t SCRF_BACKENDS = 0x01;   // BACK ends the run
inline constexpr std::uint8_t SCRF_OWNBACK = 0x02;    // BACK is left to the screen (wins over 0x01)
inline constexpr std::uint8_t SCRF2_NOHELP = 0x08;    // the help key raises no pop-up

inline constexpr std::uint8_t SCR_ANYSLOT = 0xFF;
inline constexpr std::uint16_t SCR_NOARGUMENT = 0xFFFF;

using ScreenEnter = void (*)(void* work);
using ScreenProcess = EventCode (*)(void* work, Control* value, EventCode code);
using ScreenExit = void (*)(void* work);

struct ScreenDesc {
  ScreenEnter enter;      // never null
  ScreenProcess process;  // null: the screen takes no events
  ScreenExit exit;        // may be null
  const char* help;       // '@'-separated device variants; null = none
  const char* name;
  std::uint16_t argument; // for the screen's own use
  std::uint8_t inputslot; // read from the run's first descriptor only
  std::uint8_t flags;
  std::uint8_t flags2;
};

// Item flags.
inline constexpr std::uint8_t ITEMF_OPTIONS = 0x01;     // has an option list
inline constexpr std::uint8_t ITEMF_LABELOPTION = 0x02; // with 0x01: the option's label replaces the item's
inline constexpr std::uint8_t ITEMF_STEPRUNS = 0x04;    // left/right run the new option's routine
inline constexpr std::uint8_t ITEMF_STEPCODE = 0x08;    // that routine receives 25
inline constexpr std::uint8_t ITEMF_SOUND = 0x10;       // left/right play the move sound
inline constexpr std::uint8_t ITEMF_SECONDTEXT = 0x20;  // the option label is followed by its second text
inline constexpr std::uint8_t ITEMF_PLAIN = 0x40;       // set by the menu on option items
inline constexpr std::uint8_t ITEMF_POPUP = 0x80;       // select opens the options as a pop-up
// Item flags2.
inline constexpr std::uint8_t ITEMF2_NOROUTINE = 0x01;  // select does not run the option's routine
inline constexpr std::uint8_t ITEMF2_SKIP = 0x02;       // up/down skip the item while disabled
inline constexpr std::uint8_t ITEMF2_STEPS = 0x04;      // left/right report 30/31; pointer arrows
inline constexpr std::uint8_t ITEMF2_STYLE = 0x08;
inline constexpr std::uint8_t ITEMF2_HIDECURSOR = 0x10;
inline constexpr std::uint8_t ITEMF2_NOARROWS = 0x20;

struct OptionEntry {
  const char* label;  // with ITEMF_SECONDTEXT a second text follows its terminating zero
  EventCode (*routine)(EventCode code);
};

struct OptionList {
  std::uint8_t count;
  std::uint8_t current;
  OptionEntry* entries;
};

struct ScreenItem {
  const char* label;
  std::uint8_t flags;
  std::uint8_t flags2;
  OptionList* options;
  EventCode (*action)(ScreenItem* item);
};

struct ScreenManager;
using ScreenAreaHook = void (*)(ScreenManager* manager, ScreenDesc* descriptor);
using ScreenSwitchHook = void (*)(ScreenManager* manager, ScreenDesc* from, ScreenDesc* to);
using ScreenHook = void (*)(ScreenManager* manager);

// Manager states.
inline constexpr std::uint8_t SCRS_SWITCH = 0;
inline constexpr std::uint8_t SCRS_ENTER = 1;
inline constexpr std::uint8_t SCRS_FADEIN = 2;
inline constexpr std::uint8_t SCRS_RUN = 3;
inline constexpr std::uint8_t SCRS_LEAVE = 4;
inline constexpr std::uint8_t SCRS_HELP = 5;
inline constexpr std::uint8_t SCRS_FINISHED = 7;
inline constexpr std::uint8_t SCRS_PAUSED = 8;

inline constexpr int SCR_STACKSIZE = 10;
inline constexpr int SCR_HELPLINES = 11;

struct ScreenManager {
  ScreenDesc** stack;  // SCR_STACKSIZE entries
  ScreenDesc* current;
  ScreenDesc* next;    // the switch target; null ends the run
  std::uint8_t* work;
  ControlManager* controls;
  std::uint8_t state;
  std::uint8_t previous;
  std::int8_t depth;   // index of the top entry; -1 = empty
  std::uint8_t inputslot;
  // Help pop-up state, kept for the help bar: the line array (count and
  // slots), the help object, whether a pop-up is up, whether the pointer
  // raised it, and the node-table values saved while it is up.
  PrmText helplines[SCR_HELPLINES + 1];
  DisplayObject* helpobject;
  std::uint8_t helpup;
  std::uint8_t helpbypointer;
  std::uintptr_t helpsaved[4];
  std::uint8_t slotcount;  // node-table size: 16 + extra
  std::uint8_t keptslots;
  PrmTable* slots;         // (slotcount + 2) words: word 0 = slotcount + 1, slot i = word i + 1
  PrmTable* previoustarget;
  View* view;
  DisplayLayer* widgetlayer;
  DisplayLayer* screenlayer;
  ScreenAreaHook enterarea;
  ScreenSwitchHook switchhook;
  ScreenHook beforeenter;
  ScreenHook afterleave;
  ScreenHook requesthook;
  ScreenHook endhook;
  std::uint16_t worksize;
};

// Request modes.
inline constexpr std::uint8_t SCRREQ_NONE = 0;
inline constexpr std::uint8_t SCRREQ_PUSH = 1;
inline constexpr std::uint8_t SCRREQ_ROOT = 2;

// Set by hot-spot enter routines of screens that let a click raise the
// help while the pointer has no capture routine; cleared by their leave
// routines and by the slider's pointer routines.
extern std::uint8_t SCR_pointerhelp;

ScreenManager* SCR_begin(View* view, DisplayLayer* widgetlayer, ScreenDesc* first, int extraslots, int worksize,
                         int queuelimit);
void SCR_run();
int SCR_step();
void SCR_end();
ScreenManager* SCR_manager();

void SCR_push(ScreenDesc* descriptor);
void SCR_pop();
void SCR_replace(ScreenDesc* descriptor);
void SCR_request(ScreenDesc* descriptor, int mode);
void SCR_stackpush(ScreenDesc* descriptor);
void SCR_stackdrop();
void SCR_stackremove(ScreenDesc* descriptor);
int SCR_stackdepth();  // index of the top entry, -1 when empty or without a manager
ScreenDesc* SCR_stackentry(int n);

ScreenDesc* SCR_current();
void* SCR_workarea();
PrmTable* SCR_slots();
DisplayObject* SCR_slot(int slot);
void SCR_setresult(int slot);
int SCR_result();
void SCR_pause();
int SCR_state();

// A picture of the current bank in a node slot, in no layer, shown; flags'
// low nibble is its depth. With flag 0x80 it is a FLIC picture set to loop
// and shown with a period of 120 (FLIC_showat). The second form makes the
// picture with kind word 16.
DisplayObject* SCR_newsprite(std::uint32_t id, int slot, std::uint8_t flags);
DisplayObject* SCR_newsprite2(std::uint32_t id, int slot, std::uint8_t flags);
void SCR_freeslot(int slot);

void SCR_setinithooks(ScreenAreaHook enterarea, ScreenSwitchHook switchhook);
void SCR_sethooks(ScreenHook beforeenter, ScreenHook afterleave, ScreenHook request, ScreenHook end);
void SCR_keepslots(int n);
