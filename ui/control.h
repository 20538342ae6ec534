// The control manager: turns controller input into event codes for the
// running screen. It keeps the screen's controls (menus, grids, text
// entries, pop-up panels) in a list, gives one of them the focus, owns a
// bounded queue of event nodes and, once per frame, polls the controllers,
// lets the focused control react and hands the screen the code at the head
// of the queue.
//
// Controls read their input at the head of the queue (CTL_firstevent) and
// report by inserting a result at the head (CTL_postevent); the screen then
// receives that result. One manager exists per screen run.
#pragma once

#include <cstdint>

using EventCode = std::int16_t;

// Event codes.
inline constexpr EventCode EV_UP = 0;
inline constexpr EventCode EV_DOWN = 1;
inline constexpr EventCode EV_LEFT = 2;
inline constexpr EventCode EV_RIGHT = 3;
inline constexpr EventCode EV_PAIRPREVIOUS = 4;  // the auto-repeating button pair
inline constexpr EventCode EV_PAIRNEXT = 5;
inline constexpr EventCode EV_SECONDPAIRA = 6;  // the second button pair
inline constexpr EventCode EV_SECONDPAIRB = 7;
inline constexpr EventCode EV_SELECT = 9;
inline constexpr EventCode EV_FOCUS = 11;
inline constexpr EventCode EV_BLUR = 12;
inline constexpr EventCode EV_LEAVE = 13;
inline constexpr EventCode EV_ENTER = 14;
inline constexpr EventCode EV_SHOWN = 15;
inline constexpr EventCode EV_RESUMED = 16;
inline constexpr EventCode EV_REMOVED = 17;  // BACK removed a control with flag CTLF_BACKREMOVES
inline constexpr EventCode EV_HELP = 18;
inline constexpr EventCode EV_BACK = 19;
inline constexpr EventCode EV_TAB = 20;
inline constexpr EventCode EV_GRIDUP = 21;  // the grid cursor moved
inline constexpr EventCode EV_GRIDDOWN = 22;
inline constexpr EventCode EV_GRIDLEFT = 23;
inline constexpr EventCode EV_GRIDRIGHT = 24;
inline constexpr EventCode EV_OPTIONSTEP = 25;  // given to an option routine in place of left/right
inline constexpr EventCode EV_NOTHANDLED = 26;  // the grid found no event it knows
inline constexpr EventCode EV_NONE = 28;
inline constexpr EventCode EV_OPTION = 29;  // the current item's option changed
inline constexpr EventCode EV_OPTIONDOWN = 30;
inline constexpr EventCode EV_OPTIONUP = 31;
inline constexpr EventCode EV_START = 33;
inline constexpr EventCode EV_BUTTON34 = 34;
inline constexpr EventCode EV_KEY = 35;  // a key was typed
inline constexpr EventCode EV_PAGEUP = 36;
inline constexpr EventCode EV_PAGEDOWN = 37;
inline constexpr EventCode EV_SAVED = 38;  // sent straight to the screen after a save request

// Control types (rows of the class table).
inline constexpr std::uint8_t CTL_MENU = 0;
inline constexpr std::uint8_t CTL_GRID = 1;
inline constexpr std::uint8_t CTL_EDIT = 2;
inline constexpr std::uint8_t CTL_POPUP = 3;
inline constexpr std::uint8_t CTL_INERT = 4;
inline constexpr int CTL_TYPES = 5;

// Control flags.
inline constexpr std::uint8_t CTLF_NOTAB = 0x01;         // skipped by TAB; no focus through the pointer
inline constexpr std::uint8_t CTLF_KEEPFOCUS = 0x02;     // TAB goes to its handler; focus stays
inline constexpr std::uint8_t CTLF_BACKREMOVES = 0x04;   // removed by BACK (code 17)
inline constexpr std::uint8_t CTLF_NOPOINTER = 0x10;     // ignores the pointer

struct Control {
  Control* prev;
  Control* next;
  std::uint8_t type;
  std::uint8_t flags;
  void* state;  // the type's state record, set by its create routine
};

struct ControlClass {
  void (*create)(Control* control, void* desc);
  void (*destroy)(Control* control);
  EventCode (*handler)(Control* control, EventCode code);
  void (*reset)(Control* control, void* desc);  // may be null
};

struct UiEvent {
  UiEvent* prev;
  UiEvent* next;
  std::uint16_t device;  // controller slot; 0 for generated events
  Control* control;      // the control concerned, or null
  std::int32_t code;     // read as the 16-bit EventCode
  std::uint16_t handled; // 1: dies at the next ageing; 0: survives one ageing
  std::uint32_t serial;  // tells a reused node from the one a caller holds
};

inline constexpr int CTL_POOLSIZE = 50;

struct MemPool;

struct ControlManager {
  const ControlClass* classes;
  Control* focus;
  Control* head;  // the control list
  std::uint16_t repeatcode;
  std::uint16_t repeatclock;
  std::uint16_t gapclock;
  MemPool* pool;
  std::uint16_t limit;
  std::uint16_t count;
  UiEvent* first;  // the queue
  UiEvent* last;
};

// The button-to-code table, in the order in which simultaneous buttons are
// queued; ended by {0xFFFFFFFF, -1}.
struct MaskCode {
  std::uint32_t mask;
  EventCode code;
};
inline constexpr int CTL_MASKROWS = 17;
extern const MaskCode CTL_maskmap[CTL_MASKROWS + 1];

// The menu auto-repeat interval that the control manager starts with.
inline constexpr std::uint16_t CTL_REPEATSTART = 8;

// Creates the manager (queue limit `limit`) and makes it current.
void CTL_init(int limit);
void CTL_shutdown();
int CTL_isactive();
int CTL_present();
ControlManager* CTL_manager();

Control* CTL_create(int type, void* desc);
void CTL_destroy(Control* control);
void CTL_setfocus(Control* control);
Control* CTL_dropfocus();
Control* CTL_focused();
int CTL_canfocus(const Control* control);
// operation 0 set, 1 or, 2 exclusive-or, 3 clear; returns the new flags.
std::uint8_t CTL_flags(Control* control, std::uint8_t bits, int operation);
void CTL_raise(Control* control);
EventCode CTL_send(Control* control, EventCode code);
// Whether the control is in the current manager's list.
bool CTL_islisted(const Control* control);
Control* CTL_first();

// The queue. Posting returns null when the queue is full.
UiEvent* CTL_firstevent();
UiEvent* CTL_nextevent(const UiEvent* node);
UiEvent* CTL_pushevent(int device, EventCode code, Control* control);
UiEvent* CTL_postevent(int device, EventCode code, Control* control);
UiEvent* CTL_postfreshevent(int device, EventCode code, Control* control);
UiEvent* CTL_removeevent(UiEvent* node);
// Removes a node the caller inserted earlier, unless it is gone already.
void CTL_removeif(UiEvent* node, std::uint32_t serial);
void CTL_ageevents();
const UiEvent* CTL_lastevent();
int CTL_queuecount();

EventCode CTL_maskcode(std::uint32_t buttons);
// Slot -1 (or 0xFF): every slot.
void CTL_pollinput(int slot);
EventCode CTL_getevent(int slot, Control** value);
