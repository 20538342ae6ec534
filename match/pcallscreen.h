// The play-call screen itself: opening it over the frozen field, each
// window's input from controller words (or the computer's browsing
// presses), moving through a side's formation menu (formation mode, set
// mode, play mode), choosing a play, and closing a window. The life cycle
// around it (start, slides, close, pause) is match/playcall.h; the
// selection records and the defense countdown match/playselect.h.
//
// Headless, the screen makes the same state changes and the same random
// draws as in a window: the drawing (panels, names, lineups, thumbnails)
// is asked for through request bits and never decides anything.
//
// Choices of this module:
// - The closing sound of a side that is chosen is played once both sides
//   are chosen (it is the both-chosen sound of the selection state).
// - A side that meets an empty menu list (a list it moves into, or a root
//   list that practice shortens to nothing) closes with no play (0xFFFF,
//   with a diagnostic) and never runs the cursor or page arithmetic; a
//   play button over an empty slot of the visible table does the same.
// - Choosing from the set list in create-play practice plays the select
//   sound once.
// - No pointer side and no sliders yet: the list and page slider values
//   are kept as numbers (maximum and value) for the sliders to show.
#pragma once

#include <cstdint>

#include "match/playselect.h"

// Button bits the screen reads.
inline constexpr std::uint32_t PCB_UP = 0x00100000u;
inline constexpr std::uint32_t PCB_DOWN = 0x00400000u;
inline constexpr std::uint32_t PCB_PLAY1 = 0x80000000u;
inline constexpr std::uint32_t PCB_PLAY2 = 0x40000000u;  // also Select in formation and set mode
inline constexpr std::uint32_t PCB_PLAY3 = 0x20000000u;
inline constexpr std::uint32_t PCB_BACK = 0x10000000u;
inline constexpr std::uint32_t PCB_FLIP = 0x08000000u;
inline constexpr std::uint32_t PCB_ROWUP = 0x04000000u;
inline constexpr std::uint32_t PCB_ROWDOWN = 0x01000000u;

// The controller byte the practice play call reads for both windows (a
// controller number + 64, set by the flow between plays).
extern std::uint16_t pcallpracticecontroller;
// Which of the two flip-indicator pictures is shown (0 or 1).
extern std::uint8_t pcallflipshown;

// A slider's range and value (the list slider shows the formation or set
// cursor, the page slider the page number).
struct PcallSlider {
  std::uint16_t max = 0, value = 0;
};
extern PcallSlider pcalllistslider[PCALL_SIDES];
extern PcallSlider pcallpageslider[PCALL_SIDES];

// Resting position of each panel in the 640 x 480 frame: x of the
// situation and header panels, y of the others.
std::int16_t PCALL_restingposition(int panel);

void PCALL_open();
void PCALL_stowpanels();
// Reads and applies both windows' input for one frame.
void PCALL_input();
void PCALL_flip();
void PCALL_applyrequests();

// Closes a side with no play (an empty menu list), with a diagnostic.
void PCALL_closenoplay(int side);
// Back to the values of a new match.
void PCALL_resetscreen();
