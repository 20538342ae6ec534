// The pointer: the mouse on screen. A cursor picture follows the pointing
// device, and screens react to it through hot spots: the elements (marker
// boxes) of prm screen objects whose marker states carry a routine set.
// During a match the same device stands in for a game pad: each pointer
// mode has a motion routine that turns the pointer's movement and buttons
// into the button word of the controller slot that drives it.
//
// Modes sit on a stack of pointer states, so that a window or a pop-up can
// take the pointer over and give it back. The pointer is advanced once per
// frame from the controllers' poll (PTR_update), and its hot spots are
// tested from the control manager's poll (PTR_testhotspots).
#pragma once

#include <cstdint>

struct DisplayObject;
struct PrmInstance;

// A hot spot's routine: (sub-object number, element id, user data) ->
// 0 handled, 1 not handled (go on), 2 stop.
using HotSpotRoutine = std::int32_t (*)(std::int32_t subobject, std::int32_t element, void* user);

struct PointerState;
// A capture routine (a drag): called on every hot-spot test while set, with
// the last-press record's sub-object number and element id (zeros without
// a record), the capture data and the state. Only a result of 1 lets a
// press be offered to the hot spots.
using PointerCapture = std::int32_t (*)(std::int32_t subobject, std::int32_t element, void* data,
                                        PointerState* state);

// Routine-set flags.
inline constexpr std::uint32_t PTRF_ACTIVE = 0x01;     // the element is marked active
inline constexpr std::uint32_t PTRF_REENTER = 0x02;    // enter again every frame while the pointer stays
inline constexpr std::uint32_t PTRF_ALWAYS = 0x04;     // active even when not marked active
inline constexpr std::uint32_t PTRF_BUTTON2 = 0x08;    // answers button 2 instead of button 1
inline constexpr std::uint32_t PTRF_GRAB = 0x10;       // grabs its grabbed-object record on a press
inline constexpr std::uint32_t PTRF_DROPTARGET = 0x20; // a drop target for that record

// A hot spot's routine set, kept in the eight words of the marker states
// of the sub-object (or sheet) it belongs to.
struct HotSpotRoutines {
  void* grabbed;  // GrabObject of a draggable element, or null
  HotSpotRoutine enter;
  HotSpotRoutine leave;
  HotSpotRoutine press;
  HotSpotRoutine doublepress;
  HotSpotRoutine drop;  // a dragged object was dropped here
  std::uint32_t flags;
  void* user;
};

// A draggable object, owned by its screen or grid.
struct GrabObject {
  HotSpotRoutine grab;   // called with (sub-object, element, this object); PTR_grabcell
  PointerCapture drag;   // the capture routine while dragged; PTR_dragmove
  HotSpotRoutine drop;   // called with (0, 0, this object) when it is released
  HotSpotRoutines grabbedby;  // the set that grabbed it
  HotSpotRoutines droptarget; // the set it was dropped on
  std::int32_t grabsubobject; // sub-object number and element id of the grab
  std::int32_t grabelement;
  DisplayObject* copy;   // the floating copy on the widget layer
  std::int16_t offset[2];
  std::int32_t sheet;    // prm stack index of the sheet that grabbed it
  std::uint8_t flags;    // 0x01 grabbed
};

// State flags.
inline constexpr std::uint8_t PTRS_VISIBLE = 0x04;
inline constexpr std::uint8_t PTRS_READ = 0x08;     // read the pointing device
inline constexpr std::uint8_t PTRS_DORMANT = 0x10;  // shown on the first press or movement
inline constexpr std::uint8_t PTRS_LIMITED = 0x20;  // hot spots only on the sheet in the capture data
// Button bits.
inline constexpr std::uint8_t PTRB_1 = 0x01;
inline constexpr std::uint8_t PTRB_2 = 0x02;
inline constexpr std::uint8_t PTRB_1CHANGED = 0x04;
inline constexpr std::uint8_t PTRB_2CHANGED = 0x08;
inline constexpr std::uint8_t PTRB_LEFTEDGE = 0x10;
inline constexpr std::uint8_t PTRB_RIGHTEDGE = 0x20;
inline constexpr std::uint8_t PTRB_TOPEDGE = 0x40;
inline constexpr std::uint8_t PTRB_BOTTOMEDGE = 0x80;

// Modes.
inline constexpr std::uint8_t PTRM_IDLE = 0;
inline constexpr std::uint8_t PTRM_MENU = 1;
inline constexpr std::uint8_t PTRM_SELECTION = 2;
inline constexpr std::uint8_t PTRM_COINTOSS = 3;
inline constexpr std::uint8_t PTRM_PLAYCALL = 4;
inline constexpr std::uint8_t PTRM_MATCH = 6;
inline constexpr std::uint8_t PTRM_PLAYSTART = 8;
inline constexpr std::uint8_t PTRM_PENALTY = 9;
inline constexpr std::uint8_t PTRM_POPUPLIST = 10;
inline constexpr std::uint8_t PTRM_PRESNAP = 11;
inline constexpr std::uint8_t PTRM_EDITOR = 12;
inline constexpr std::uint8_t PTRM_REPLAY = 13;
inline constexpr std::uint8_t PTRM_ANY = 15;  // PTR_popmode: whatever is current
inline constexpr int PTR_MODES = 16;

struct PointerState {
  PointerState* previous;
  std::uint8_t mode;
  std::int16_t motion[2];
  std::int16_t position[2];
  std::int16_t centre[2];
  std::int16_t bounds[4];  // minimum x, minimum y, maximum x, maximum y
  std::int16_t speed[2];   // 128 = one half
  DisplayObject* cursor;
  PointerCapture capture;
  void* capturedata;       // under PTRS_LIMITED the sheet (prm object) hot spots are limited to
  std::uint32_t presstime; // game clock of the push; later the end of the double-press window
  std::uint8_t flags;
  std::uint8_t spare;
  std::uint8_t buttons;
  std::uint8_t activity;   // 0x01 the position changed in this frame
};

// A node of the active hot-spot list, sorted by key: nearer sheets first.
struct ActiveHotSpot {
  ActiveHotSpot* next;
  HotSpotRoutines set;
  std::int32_t sheet;        // prm stack index
  std::int32_t subindex;     // the sub-object's place in the sheet, -1 the sheet itself
  std::int32_t subnumber;    // the sub-object's reference
  std::int32_t elementindex; // its marker
  std::int32_t elementid;    // the marker's key
  std::int32_t key;
};

// A free-standing hot-spot record (PTR_newhotspot): a routine set and an id.
struct HotSpot {
  HotSpotRoutines set;
  std::int32_t id;
};

// The double-press window in game-clock ticks.
inline constexpr std::uint32_t PTR_DOUBLEPRESS = 20;
// The cursor picture is drawn this far up and left of the position.
inline constexpr int PTR_CURSOROFFSET = 6;
inline constexpr int PTR_DEADZONE = 10;
inline constexpr int PTR_STICKBOX = 30;

extern PointerState* PTR_current;
// Both buttons at the line of scrimmage open the pre-snap pop-up of the
// in-game menus, which sit above this layer: they fill this routine at
// start-up (with the driving slot + 0x40); until then nothing opens.
extern void (*PTR_presnaproutine)(int code);
// What button 2 opens in the play editor's practice (the practice items of
// the pause pop-up, match/createpanel.h: PCALL_practicemenu). Play calling
// fills the table when its module starts; an empty entry opens nothing.
struct PointerMatchRoutines {
  void (*practicemenu)();
};
extern PointerMatchRoutines pointermatchroutines;

void PTR_init();
void PTR_shutdown();
void PTR_reset();
void PTR_popall();
void PTR_pushmode(int copy, int mode);
void PTR_popmode(int mode);
int PTR_mode();  // -1 without a pointer

void PTR_update();
std::uint32_t PTR_position();  // x in the low, y in the high 16 bits
void PTR_setposition(std::int16_t x, std::int16_t y);
void PTR_setimage(int n);
int PTR_image();
void PTR_setslot(int slot);
int PTR_slot();
int PTR_isfreemode();
void PTR_edgescroll(int* x, int* y);
std::uint8_t PTR_buttons();
std::uint8_t PTR_flags();
// Sets and clears bits of the current state's flags.
void PTR_setflags(std::uint8_t set, std::uint8_t clear);
// Limits hot spots to one sheet (a prm object; null lifts the limit).
void PTR_limit(DisplayObject* sheet);
int PTR_captured();
void PTR_setcapture(PointerCapture capture, void* data);

// Hot spots.
void PTR_testhotspots();
void PTR_clearhotspots();
void PTR_removehotspot(std::int32_t sheet, std::int32_t newsheet);
void PTR_deletehotspot(ActiveHotSpot* previous, ActiveHotSpot* node);
int PTR_hitcell(std::int32_t sheet, std::int32_t subindex, std::int32_t element, std::uint32_t flags);
HotSpot* PTR_newhotspot(const HotSpotRoutines* set, std::int32_t id);
void PTR_freehotspot(HotSpot* record);
// The active list, head first (for the screens that walk it and for tests).
ActiveHotSpot* PTR_hotspots();

// Routine sets in the marker states of a sheet's sub-object (ref -1: the
// sheet itself). Attaching marks the elements active.
bool PTR_attach(PrmInstance* sheet, std::int32_t ref, const HotSpotRoutines* set);
bool PTR_routinesof(PrmInstance* sheet, std::int32_t ref, HotSpotRoutines* out);
void PTR_setactive(PrmInstance* sheet, std::int32_t ref, bool active);
// Clears the routine set of a sub-object and drops its active hot spots
// (running their leave routines): for owners that go before their sheet.
void PTR_detach(PrmInstance* sheet, std::int32_t ref);

// Drag and drop.
std::int32_t PTR_grabcell(std::int32_t subobject, std::int32_t element, void* object);
std::int32_t PTR_dragmove(std::int32_t subobject, std::int32_t element, void* data, PointerState* state);
void PTR_firegrab(GrabObject* object);
ActiveHotSpot* PTR_findgrab(GrabObject* object);

// The pointer position in the 640 x 480 layout of the screen objects.
void PTR_layoutposition(int* x, int* y);
