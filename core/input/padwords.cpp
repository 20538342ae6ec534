/*
 * Builds one button word per controller slot each frame and answers questions about buttons,
 * presses and headings from it. UCTL_readcontrollers fills padinput, and UCTL_takepresses compares
 * it with padprevious, which only the taking of presses and the reset change.
 */
#include "core/input/padwords.h"

#include "core/input/ctrl.h"
#include "core/input/ctrlteam.h"
#include "core/input/ptrlink.h"

std::uint32_t padinput[16] = {};
std::uint32_t padprevious[16] = {};
std::uint8_t padlayout[16] = {};

// A full turn is 4096, so right is 1024 and up with right is 512. Where opposite bits are both
// set, up wins over down and right over left: index 15 gives 512.
const std::int16_t padheadings[16] = {-1, 0, 1024, 512, 2048, 0, 1536, 512, 3072, 3584, 1024, 512, 2560, 3584, 1536, 512};

const std::uint32_t buttonlayouts[4][8] = {
    {0x80000000u, 0x40000000u, 0x10000000u, 0x20000000u, 0x4000000u, 0x8000000u, 0x2000000u, 0x1000000u},
    {0x20000000u, 0x40000000u, 0x10000000u, 0x80000000u, 0x4000000u, 0x8000000u, 0x1000000u, 0x2000000u},
    {0x20000000u, 0x40000000u, 0x10000000u, 0x80000000u, 0x4000000u, 0x8000000u, 0x2000000u, 0x1000000u},
    {0x80000000u, 0x40000000u, 0x10000000u, 0x20000000u, 0x4000000u, 0x8000000u, 0x1000000u, 0x2000000u},
};

namespace {
StickReader stickreader = nullptr;
// The set-up offers eight layout choices over the four layouts.
constexpr std::uint8_t kLayoutOf[8] = {0, 1, 2, 3, 0, 0, 1, 2};
}  // namespace

std::uint32_t UCTL_button(int slot, int n) {
  if (slot < 0 || slot >= 16 || n < 1 || n > 8) return 0;
  return buttonlayouts[kLayoutOf[padlayout[slot] & 7]][n - 1];
}

std::uint32_t UCTL_takepresses(int slot) {
  if (slot < 0 || slot >= 16) return 0;
  // With 0x80100000 now and 0x00100000 before, only 0x80000000 is new. A second call in the same
  // frame returns 0.
  const std::uint32_t presses = padinput[slot] & ~padprevious[slot];
  padprevious[slot] = padinput[slot];
  return presses;
}

int UCTL_padheading(std::uint32_t word) { return padheadings[(word >> 20) & 15]; }

bool UCTL_readstick(int slot, int* x, int* y) {
  *x = *y = 16;
  if (slot < 0 || slot >= 16) return false;
  // Starting at the centre means a reader that writes nothing reports a stick at rest.
  std::uint8_t ax = 16, ay = 16;
  if (stickreader) stickreader(slot, &ax, &ay);
  else if (CTRL_hasaxes(slot)) CTRL_analog(slot, &ax, &ay);
  else return false;
  *x = ax;
  *y = ay;
  return true;
}

void UCTL_setstickreader(StickReader reader) { stickreader = reader; }

void UCTL_readcontrollers() {
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const int slot = matchcontrollers[i];
    if (slot >= 16) continue;
    std::uint32_t word = CTRL_buttons(slot);
    int x = 16, y = 16;
    if (UCTL_readstick(slot, &x, &y)) {
      if (x != 16 || y != 16) {
        // Only a stick off centre replaces the pad's own direction bits. For example, x 20 and y
        // 10 set right and down, which is heading 1536.
        word &= 0xFF0FFFFFu;
        if (x < 16) word |= PAD_LEFT;
        if (x > 16) word |= PAD_RIGHT;
        if (y < 16) word |= PAD_DOWN;
        if (y > 16) word |= PAD_UP;
      }
    }
    // The controller that moves the pointer does not play meanwhile.
    if (CTRLP_mode() >= 0 && CTRLP_slot() == slot) word = 0;
    padinput[slot] = word;
  }
}

void UCTL_resetpads() {
  for (int i = 0; i < 16; i++) {
    padinput[i] = padprevious[i] = 0;

    padlayout[i] = 0;
  }
  stickreader = nullptr;
}
