// Controller slots: up to 16 records, each binding one input device (or a
// network player's controller) to a 32-bit button word. Game code reads
// button words, analog magnitudes and device kinds by slot number and
// never looks at devices. The main loop polls every slot once per pass
// (CTRL_poll); menus poll with auto-repeat (CTRL_pollmenu); a few loops
// poll without the edge filter (CTRL_pollraw).
//
// Slot numbers from outside (a network peer, saved settings) are checked
// against the 16 slots before use; a number at or above slotcount but
// within the 16 reads that slot's record as it stands.
#pragma once

#include <array>
#include <cstdint>

#include "core/input/ctrlconfig.h"

struct NetPlayer;

inline constexpr int CTRL_SLOTS = 16;

// Button-word bits.
inline constexpr std::uint32_t BTN_1 = 0x80000000u;
inline constexpr std::uint32_t BTN_2 = 0x40000000u;
inline constexpr std::uint32_t BTN_3 = 0x20000000u;
inline constexpr std::uint32_t BTN_4 = 0x10000000u;
inline constexpr std::uint32_t BTN_PAIRFIRST = 0x4000000u;   // auto-repeated as a pair in menus
inline constexpr std::uint32_t BTN_PAIRSECOND = 0x8000000u;
inline constexpr std::uint32_t BTN_5 = 0x2000000u;
inline constexpr std::uint32_t BTN_6 = 0x1000000u;
inline constexpr std::uint32_t BTN_LEFT = 0x800000u;
inline constexpr std::uint32_t BTN_DOWN = 0x400000u;
inline constexpr std::uint32_t BTN_RIGHT = 0x200000u;
inline constexpr std::uint32_t BTN_UP = 0x100000u;
inline constexpr std::uint32_t BTN_ONE = 0x80000u;   // kept by the One Button style
inline constexpr std::uint32_t BTN_TWO = 0x10000u;   // kept by the One Button style
inline constexpr std::uint32_t BTN_PAGEUP = 0x8000u;
inline constexpr std::uint32_t BTN_PAGEDOWN = 0x4000u;
inline constexpr std::uint32_t BTN_ANYKEY = 0x1u;    // key entry: some key is down
// Only these bits survive a poll.
inline constexpr std::uint32_t CTRL_WORDMASK = 0xFFFFC003u;

// Slot flags.
inline constexpr std::uint32_t SLOT_BINDINGS = 0x01;  // read through the active configuration
inline constexpr std::uint32_t SLOT_STICK = 0x04;     // joystick or game pad
inline constexpr std::uint32_t SLOT_LOCAL = 0x08;     // bound to a local device
inline constexpr std::uint32_t SLOT_MIRRORED = 0x20;  // sent to a network player

// Network slot kinds.
inline constexpr std::uint8_t SLOT_PEERANNOUNCED = 253;
inline constexpr std::uint8_t SLOT_OTHERPLAYER = 254;
inline constexpr std::uint8_t SLOT_PEER = 255;

inline constexpr std::uint16_t REPEAT_IDLE = 0xB6B6;

struct ControllerSlot {
  std::uint16_t device;
  std::uint8_t spare;
  std::uint8_t kind;
  std::uint32_t buttons;
  std::uint32_t lastread;  // gameclock of the last read
  std::uint32_t flags;
  ControlConfig configs[CTRL_CONFIGS];
  std::uint32_t active;    // 0 match play, 1 menus, 2 key entry
  NetPlayer* player;
  std::uint32_t previous;  // raw word of the previous read (edge filter)
  // Auto-repeat counters: left, right, up, down, then the pair
  // BTN_PAIRFIRST, BTN_PAIRSECOND.
  std::array<std::uint16_t, 6> repeat;
};

extern ControllerSlot controllerslots[CTRL_SLOTS];
extern std::uint16_t slotcount;
extern std::uint32_t edgemask;
extern std::uint16_t repeatdelay;
extern std::uint32_t repeatelapsed;
// The keyboard's device index, -1 when there is none (readers use the low
// byte).
extern std::int32_t keyboarddevice;
// 0 until the first CTRL_init; SYS_inithardware clears it again.
extern std::uint8_t controllersready;

// Resets the slots, starts the devices and binds them; returns slotcount.
int CTRL_init();
void CTRL_poll();
void CTRL_pollmenu();
void CTRL_pollraw();
// Slot -1 (any negative number): every slot's word ORed, opposite
// directions cancelled.
std::uint32_t CTRL_buttons(int slot);
void CTRL_setbuttons(int slot, std::uint32_t word);
std::uint32_t CTRL_allbuttons();
std::uint32_t CTRL_anybuttons(std::uint32_t* out);
int CTRL_slotvalid(int slot);
int CTRL_devicekind(int slot);
int CTRL_hasaxes(int slot);
int CTRL_isremote(int slot);
// Analog magnitudes 0..32 (16 the centre); a negative slot sums them all.
void CTRL_analog(int slot, std::uint8_t* x, std::uint8_t* y);
void CTRL_setedgemask(std::uint32_t mask);
void CTRL_setslotmode(int slot, int i);
int CTRL_slotmode(int slot);
void CTRL_setmode(int i);
// The first slot of a keyboard, or 255.
int CTRL_firstkeyboard();

// Network slots.
void CTRL_bindnetwork(NetPlayer* player);
// Appends up to n slots of kind `kind` for the player (as many as fit in
// the 16) unless the player has slots already; *first gets the first new
// slot. Returns slotcount.
int CTRL_addremote(NetPlayer* player, int n, int* first, std::uint8_t kind);
void CTRL_setremoteconn(NetPlayer* player, int start, int n);
// Null: every player. Returns the number of slots removed.
int CTRL_removeremote(NetPlayer* player);
