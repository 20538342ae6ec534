// The slider: a 16-bit value between a minimum and a maximum shown as the
// position of a knob between two end marks of a prm screen object (volume
// bars, the scroll bars of grids, sliders on menu rows). The pointer can
// drag the knob or press the track (the first end mark); every change of
// the value calls the owner's change routine.
//
// Positions are those of the sub-objects in the 640 x 480 layout; the
// knob's position at creation is the last end.
#pragma once

#include <cstdint>

struct DisplayObject;
struct Slider;

// Flags.
inline constexpr std::uint16_t SLIDERF_HORIZONTAL = 0x01;
inline constexpr std::uint16_t SLIDERF_VERTICAL = 0x02;
inline constexpr std::uint16_t SLIDERF_DISABLED = 0x04;   // the knob does not react to the pointer
inline constexpr std::uint16_t SLIDERF_SCALED = 0x08;     // the knob's picture stretches from the first end
inline constexpr std::uint16_t SLIDERF_NOPOINTER = 0x10;  // no dragging, track presses ignored
inline constexpr std::uint16_t SLIDERF_JUMP = 0x20;       // a track press moves the knob to the pointer
inline constexpr std::uint16_t SLIDERF_STEP = 0x40;       // the step is the description's (else 1)

using SliderChange = void (*)(Slider* slider, void* data);

struct SliderSpec {
  DisplayObject* sheet;
  std::int16_t firstend;  // sub-object of the first end mark
  std::int16_t knob;      // sub-object of the knob
  std::int32_t step;      // with SLIDERF_STEP
  std::int16_t* value;
  std::int16_t minimum;
  std::int16_t maximum;
  std::uint16_t flags;
  SliderChange change;
  void* data;
};

struct Slider {
  DisplayObject* sheet;
  std::int16_t firstend;
  std::int16_t knob;
  std::int32_t step;
  std::int16_t first[2];  // the first end mark's position
  std::int16_t last[2];   // the knob's position at creation
  std::int16_t* value;
  std::int16_t minimum;
  std::int16_t maximum;
  std::uint16_t flags;
  // With SLIDERF_SCALED: the knob item's first rectangle, its offset in the
  // item and its near edge as created, restored by SLIDER_destroy.
  std::uint16_t knobitem;
  std::int32_t extentat;  // -1: none
  std::int16_t extent;
  SliderChange change;
  void* data;
  std::int16_t dragorigin[2];  // pointer less knob when the drag began
};

// Null when either sub-object is missing or has no picture elements.
Slider* SLIDER_create(const SliderSpec* desc);
void SLIDER_update(Slider* slider);
void SLIDER_destroy(Slider* slider);

// The arithmetic, for the routines above and for tests: the knob's
// position on an axis for a value, and the value for a knob position.
std::int32_t SLIDER_knobfor(std::int32_t value, std::int32_t minimum, std::int32_t maximum, std::int32_t first,
                            std::int32_t last);
std::int32_t SLIDER_valuefor(std::int32_t knob, std::int32_t minimum, std::int32_t maximum, std::int32_t first,
                             std::int32_t last);
