// The match controllers' words as the play simulation reads them: once per
// frame every controller of the match list gets this frame's button word,
// with an analog stick folded into the four direction bits, and the steer
// routines take the presses (bits that went down since they last looked)
// through the logical buttons of the controller's layout.
//
// Settled choices:
// - The words are kept per controller slot (0-15), as `controlledplayers`
//   is; the layout byte likewise.
// - A stick pushed toward y below the centre sets the down bit 0x400000
//   (the heading table then turns that into heading 2048 before the camera
//   term), exactly as the direction bits of the word are laid out; the
//   steering that reads the stick itself is not affected.
#pragma once

#include <cstdint>

// Direction bits of a button word.
inline constexpr std::uint32_t PAD_UP = 0x100000u;
inline constexpr std::uint32_t PAD_RIGHT = 0x200000u;
inline constexpr std::uint32_t PAD_DOWN = 0x400000u;
inline constexpr std::uint32_t PAD_LEFT = 0x800000u;
inline constexpr std::uint32_t PAD_DIRECTIONS = 0xF00000u;
// Receiver buttons while the receiver icons are up (independent of the
// layout), and the throw-away button.
inline constexpr std::uint32_t PAD_RECEIVER[5] = {0x80000000u, 0x40000000u, 0x20000000u, 0x4000000u, 0x8000000u};
inline constexpr std::uint32_t PAD_THROWAWAY = 0x10000000u;
// The single action button of a one-button controller (button 2 of every
// layout).
inline constexpr std::uint32_t PAD_ONEBUTTON = 0x40000000u;

extern std::uint32_t padinput[16];     // this frame's word per controller slot
extern std::uint32_t padprevious[16];  // the word the steer routines last consumed
extern std::uint8_t padlayout[16];     // the button layout chosen in the controller set-up (0-7)

// Heading of the four direction bits, by (word >> 20) & 15 (-1 none), before
// the camera heading is added.
extern const std::int16_t padheadings[16];
// The four layouts: logical buttons 1-8 to word bits.
extern const std::uint32_t buttonlayouts[4][8];

// The word bit of logical button n (1-8) for a slot's layout (0 for n out of
// range or a slot beyond the 16).
std::uint32_t UCTL_button(int slot, int n);
// The bits pressed since the last call for this slot (set now, clear in
// `padprevious`); `padprevious` becomes `padinput`.
std::uint32_t UCTL_takepresses(int slot);
// The heading of a word's direction bits (-1 none).
int UCTL_padheading(std::uint32_t word);

// The stick of a slot, x and y in 0..32 (16 the centre); false (both 16)
// when the slot has no axes.
bool UCTL_readstick(int slot, int* x, int* y);
// Tests: a reader that stands in for the devices' sticks (every slot then
// has axes); null goes back to the devices.
using StickReader = void (*)(int slot, std::uint8_t* x, std::uint8_t* y);
void UCTL_setstickreader(StickReader reader);

// Per frame: refreshes `padinput` of every controller of the match list.
void UCTL_readcontrollers();
// Every word and layout back to 0.
void UCTL_resetpads();
