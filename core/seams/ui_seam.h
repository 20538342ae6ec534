// Stand-in: the parts of the UI toolkit not built yet - the pointer and its
// hot spots, the message box, the pop-up panel control and option pop-ups,
// the slider and the help pop-up. The screen manager, the control manager,
// the menu, grid and text entry controls and the message formatter are
// real (ui/).
#pragma once

#include <cstdint>

#include "ui/control.h"

struct DisplayObject;
struct OptionList;
struct PrmInstance;
struct ScreenManager;

// ---- Message box ------------------------------------------------------

// The toolkit's message-box record.
struct MessageBox {
  const char* lines[3];
  const char* buttons[3];
  std::uint8_t defaultbutton;
  std::uint8_t flags;
};

void MSGBOX_clear(MessageBox* box);
// The 0-based index of the button chosen, or -1.
int MSGBOX_show(MessageBox* box);

// ---- Pointer ------------------------------------------------------------

// The mouse pointer. One step, called by every controller poll: reads the
// mouse, moves the pointer and clears the word of the slot that drives it.
void PTR_update();
// The controller slot that drives the pointer; -1 detaches it.
void PTR_setslot(int slot);
int PTR_slot();
// How far the pointer lies beyond the screen's scroll margins (signed, in
// the units of the mouse axes).
void PTR_edgescroll(int* x, int* y);
// The pointer module's hot spots on screen objects: for every hot spot of
// prm stack index `index`, newindex -1 removes it (calling its release
// routine), any other value renumbers it to newindex.
void PTR_removehotspot(std::int32_t index, std::int32_t newindex);
// Runs every hot spot's leave routine and empties the list.
void PTR_clearhotspots();
// The control manager's poll: the hot spots under the pointer.
void PTR_testhotspots();
// Nonzero while a capture routine (a drag) has the pointer's input.
int PTR_captured();
// The pointer's button byte: 0x01 button 1 down, 0x02 button 2 down, 0x04
// and 0x08 the buttons changed in this frame.
std::uint8_t PTR_buttons();
// x in the low, y in the high 16 bits.
std::uint32_t PTR_position();
// Cursor pictures: 0 normal, 1 over an active item, 2 over a disabled
// item, 3 dragging.
void PTR_setimage(int n);
// Sets and clears bits of the current pointer state's flags (0x04 cursor
// visible, 0x10 dormant until the next movement or press).
void PTR_setflags(std::uint8_t set, std::uint8_t clear);

// A hot spot's routine set as the pointer keeps it in the marker states of
// a sheet's sub-object: routines get (sub-object number, element id, user
// data) and return 0 handled, 1 not handled (go on), 2 stop.
using HotSpotRoutine = std::int32_t (*)(std::int32_t subobject, std::int32_t element, void* user);
struct HotSpotRoutines {
  void* grabbed;
  HotSpotRoutine enter;
  HotSpotRoutine leave;
  HotSpotRoutine press;
  HotSpotRoutine doublepress;
  HotSpotRoutine drop;
  std::uint32_t flags;  // 0x02 enter every frame, 0x04 always active, 0x08 button 2, 0x10 grab, 0x20 drop target
  void* user;
};
// Stores the set in every marker state of sub-object `ref` of the sheet
// (-1 the sheet itself). False when the sheet has no such sub-object or
// it has no markers.
bool PTR_attach(PrmInstance* sheet, std::int32_t ref, const HotSpotRoutines* set);
// Reads the set of the sub-object's first marker back.
bool PTR_routinesof(PrmInstance* sheet, std::int32_t ref, HotSpotRoutines* out);

// The stand-in keeps the calls, oldest first, for tests.
struct PtrSeamCall {
  std::int32_t index, newindex;
};
const PtrSeamCall* PTRSEAM_calls(int* count);
void PTRSEAM_reset();
int PTRSEAM_clears();
int PTRSEAM_image();
std::uint8_t PTRSEAM_flags();
void PTRSEAM_setbuttons(std::uint8_t buttons);
void PTRSEAM_setposition(std::int16_t x, std::int16_t y);

// ---- Slider -------------------------------------------------------------

struct Slider;
struct SliderSpec {
  DisplayObject* sheet;
  std::int16_t firstend;  // sub-object of the first end mark
  std::int16_t knob;      // sub-object of the knob
  std::int32_t step;
  std::int16_t* value;
  std::int16_t minimum;
  std::int16_t maximum;
  std::uint16_t flags;    // 0x01 horizontal, 0x02 vertical, 0x04 disabled, 0x10 no pointer
  void (*change)(Slider* slider, void* data);
  void* data;
};
struct Slider {
  SliderSpec spec;
};
inline constexpr std::uint16_t SLIDERF_NOPOINTER = 0x10;
// The stand-in makes no slider (null): grids then have no scroll bars.
Slider* SLIDER_create(const SliderSpec* spec);
void SLIDER_update(Slider* slider);
void SLIDER_destroy(Slider* slider);

