// Input devices: up to 16 keyboards, mice, joysticks and game pads, opened
// when the controller slots start (INPUT_init), read once per game-clock
// unit (INPUT_pollall), and taken again whenever their input was lost (the
// window lost the focus, the device was pulled out). The force-feedback
// effect project is loaded here too (core/input/ffb.h plays from it).
//
// Devices are addressed by index 0..devicecount-1; any other index answers
// as the empty record (kind 16, no name, no state).
#pragma once

#include <array>
#include <cstdint>

#include "core/lists/list.h"
#include "platform/input.h"

inline constexpr int INPUT_MAXDEVICES = 16;

// Device kinds (bit values).
inline constexpr std::uint8_t INPUT_MOUSE = 1;
inline constexpr std::uint8_t INPUT_KEYBOARD = 2;
inline constexpr std::uint8_t INPUT_JOYSTICK = 4;
inline constexpr std::uint8_t INPUT_PAD = 8;
inline constexpr std::uint8_t INPUT_NONE = 16;

// The state's bytes after its kind field, by offset. Controller
// configurations address them by these offsets (and keep them in the
// settings save), so the layout is fixed: one bit per key (256), one bit
// per button (40; the mouse's four are buttons 32-35), two bytes of
// direction bits, eight 16-bit axes (little-endian, from byte 39), then
// the keys of the read before.
inline constexpr std::uint32_t STATE_KEYS = 0;
inline constexpr std::uint32_t STATE_BUTTONS = 32;
inline constexpr std::uint32_t STATE_DIRECTIONS = 37;
inline constexpr std::uint32_t STATE_AXES = 39;
inline constexpr std::uint32_t STATE_PREVIOUSKEYS = 55;
inline constexpr std::uint32_t STATE_BYTES = 87;

// Direction bits. First byte: stick x and y; second byte (mouse): motion
// and wheel.
inline constexpr std::uint8_t DIR_XPLUS = 0x01;   // right
inline constexpr std::uint8_t DIR_XMINUS = 0x02;  // left
inline constexpr std::uint8_t DIR_YPLUS = 0x04;   // down
inline constexpr std::uint8_t DIR_YMINUS = 0x08;  // up
inline constexpr std::uint8_t DIR_WHEELPLUS = 0x10;
inline constexpr std::uint8_t DIR_WHEELMINUS = 0x20;

// Axes: a stick's x and y in 0 and 1 (-255..255); the mouse's motion in 4
// (x), 5 (y) and 6 (wheel).
inline constexpr int AXIS_X = 0;
inline constexpr int AXIS_Y = 1;
inline constexpr int AXIS_MOUSEX = 4;
inline constexpr int AXIS_MOUSEY = 5;
inline constexpr int AXIS_WHEEL = 6;

// Keys the device layer itself looks at.
inline constexpr unsigned KEY_LEFTSHIFT = 42;
inline constexpr unsigned KEY_RIGHTSHIFT = 54;
inline constexpr unsigned KEY_CAPITAL = 58;

struct InputState {
  std::uint32_t kind = INPUT_NONE;
  std::array<std::uint8_t, STATE_BYTES> data{};

  bool bit(std::uint32_t offset, std::uint32_t bit) const {
    const std::uint32_t byte = offset + bit / 8;
    return byte < STATE_BYTES && (data[byte] >> (bit % 8)) & 1;
  }
  bool key(unsigned k) const { return k < 256 && bit(STATE_KEYS, k); }
  bool previouskey(unsigned k) const { return k < 256 && bit(STATE_PREVIOUSKEYS, k); }
  std::int16_t axis(int i) const;
  void setaxis(int i, std::int32_t value);  // kept within -32768..32767
};

struct InputDevice {
  std::uint32_t acquired;
  plat::InputHandle device;
  plat::InputCaps caps;
  std::uint8_t kind;
  std::uint8_t subtype;
  InputState state;
  std::uint32_t lastactive;  // gameclock of the last poll with a key, button or direction down
  char name[260];
  ListHead effects;          // force-feedback effect records (core/input/ffb.h)
  bool haslist;              // effects has been made
};

// The open devices, then the empty record that answers for every other
// index.
extern InputDevice inputdevices[INPUT_MAXDEVICES + 1];
extern std::uint8_t devicecount;

struct AxisInfo {
  std::uint8_t kind;
  std::uint16_t keys;     // keyboard: its key count
  std::uint16_t buttons;  // others: their button count
  std::uint32_t axes;
};

// Opens every attached device and loads the effect project; 0 when no
// input service exists (then there are no devices), else 1. Devices opened
// by an earlier call are let go first.
int INPUT_init();
void INPUT_shutdown();
// Reads every open device; returns devicecount.
int INPUT_pollall();
// The device's state; kind 16 (and nothing set) when d is not open or not
// usable.
void INPUT_getstate(int d, InputState* out);
int INPUT_isusable(int d);
// 0 beyond the open devices.
int INPUT_kind(int d);
// "NO DEVICE" beyond the open devices; at most len - 1 characters.
void INPUT_name(int d, char* buf, int len);
void INPUT_axisinfo(int d, AxisInfo* out);
// The first open device above `after` of that kind; -1 when none.
int INPUT_findkind(int kind, int after);
// The first key code above `after` (1..255) down in `state` (device d's
// when null) and, with onlynew, up in its previous keys; 0 when none.
int INPUT_nextpressed(int d, int after, const InputState* state, int onlynew);
int INPUT_anykey(int d, const InputState* state);
// 1 when exactly one of {a shift key, the CAPITAL key} is held.
int INPUT_shiftstate(int d);
int INPUT_hasforce(int d);
// Where the system pointer is over the window, in the screen's pixels
// (letterbox and scale of the window taken into account): 1 when it moved
// since the last call, with the place in *x, *y; 0 otherwise (no window
// pointer, as headless without one in the script). The game's own pointer
// follows it, while the mouse device still reports its motion.
int INPUT_pointermoved(int* x, int* y);

struct FfProject;
// The effect project INPUT_init loaded from "holding.dat" entry 85; null
// when there is none.
FfProject* INPUT_project();
