// Input devices: the keyboard by key number, the mouse, joysticks and game
// pads, and force-feedback effects on devices that have them.
//
// Devices are listed as they are attached now (a device plugged in or
// pulled out shows at the next listing) and opened by id; an id is never
// used again in a run, so a device plugged in again is a new device. An
// open device gives its readings only while it is acquired, and it can be
// acquired only while the program's window has the focus and the device is
// attached: losing the focus takes every device away (its reads report
// Lost until it is acquired again), like pulling the device out does.
//
// Keys are numbered 0..255: the PC scan code for the keys of the main
// block, 0x80 | the second byte for the extended keys (0xE0nn).
//
// Joystick axes are scaled into the range set for the device (default
// -32768..32767) after a dead zone around the centre (default none): a
// position inside the dead zone reads as the centre, and the rest of the
// travel is spread over the whole range. A pad's direction pad (or hat)
// moves the stick axes to the ends of the range while the stick rests.
//
// Where the states come from is the source in use: SDL (events pumped on
// the window thread, handed over as snapshots under a lock) or the input
// script of a headless run (see platform/headless.cpp). With no source in
// use there are no devices at all.
//
// All routines but input_set_focus are called on one thread (the game's).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plat {

inline constexpr unsigned KEY_COUNT = 256;

// The key number of a PC scan code (0xE0nn for the extended keys); 0 for
// anything else.
unsigned key_from_scancode(unsigned scancode);
// The PC scan code of a key number (0xE0nn for 0x80 and above).
unsigned scancode_from_key(unsigned key);

enum class DeviceType : std::uint8_t { Keyboard = 1, Mouse = 2, Joystick = 3, Other = 4 };
enum class DeviceSubtype : std::uint8_t { Unspecified = 0, Gamepad, Joystick, Wheel, Flight };

struct InputDeviceInfo {
  std::uint32_t id = 0;
  DeviceType type = DeviceType::Other;
  DeviceSubtype subtype = DeviceSubtype::Unspecified;
  std::string name;
};

// Capability flags.
inline constexpr std::uint32_t CAPS_ATTACHED = 1;
inline constexpr std::uint32_t CAPS_POLLED = 2;  // needs input_poll before each read
inline constexpr std::uint32_t CAPS_FORCEFEEDBACK = 4;

struct InputCaps {
  std::uint32_t flags = 0;
  DeviceType type = DeviceType::Other;
  DeviceSubtype subtype = DeviceSubtype::Unspecified;
  std::uint32_t axes = 0;
  std::uint32_t buttons = 0;  // keys for a keyboard
  std::uint32_t povs = 0;
  std::uint32_t effectslots = 0;  // effects the device can hold at once
};

// One reading.
struct InputReading {
  std::array<std::uint8_t, KEY_COUNT> keys{};  // keyboard: 0x80 while a key is down
  // Mouse: motion since the previous read (the wheel 120 a notch, positive
  // away from the user; y positive downwards). Joystick: the position in
  // the device's range (x positive right, y positive down).
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t wheel = 0;
  std::array<std::int32_t, 2> sliders{};        // joystick: in the device's range
  std::array<std::uint8_t, 32> buttons{};        // 0x80 while down (mouse: left, right, middle, fourth)
};

enum class InputResult { Ok, Lost, Failed };

using InputHandle = std::uint32_t;  // 0: none

// Whether a source of devices is in use.
bool input_available();
// What is attached now, keyboards first, then mice, then the others in the
// order they arrived.
std::vector<InputDeviceInfo> input_enumerate();
// 0 when the device is not attached (or too many are open).
InputHandle input_open(std::uint32_t id);
void input_close(InputHandle h);
bool input_caps(InputHandle h, InputCaps* out);
// Joysticks only (false for other devices, or a handle not open).
bool input_set_range(InputHandle h, std::int32_t min, std::int32_t max);
// In ten-thousandths of the way from the centre to either end (0..10000).
bool input_set_deadzone(InputHandle h, std::uint32_t tenthousandths);
// False while the window has no focus or the device is gone.
bool input_acquire(InputHandle h);
void input_unacquire(InputHandle h);
bool input_acquired(InputHandle h);
InputResult input_poll(InputHandle h);
// Lost (and not acquired any more) when the device was not acquired, the
// focus went or the device was pulled out; the reading is then left alone.
InputResult input_read(InputHandle h, InputReading* out);

// The window back ends report the focus here (any thread).
void input_set_focus(bool focused);
bool input_focused();

// The system pointer over the window, for programs that draw a pointer of
// their own and want it where the user's hand puts the system one: its
// place in window pixels and the size of the window's drawing area (the
// frame is drawn there scaled to fit, with its proportions, centred).
// `moves` counts the reports, so that a reader can tell a new one.
struct PointerSpot {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t moves = 0;
};
// The window back ends report where the system pointer went (any thread).
void input_set_pointer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// False until a back end has reported one since the source was chosen.
bool input_pointer(PointerSpot* out);
// A place in a window of width x height mapped into the pixels of a frame
// of viewwidth x viewheight drawn in it scaled to fit and centred (bars on
// two sides when the proportions differ); places over the bars or outside
// the window are clamped onto the frame's nearest edge.
void pointer_to_view(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     std::int32_t viewwidth, std::int32_t viewheight, std::int32_t* vx, std::int32_t* vy);

// Force-feedback effects. Levels are -10000..10000, gains 0..10000;
// directions are polar, in hundredths of a degree clockwise from straight
// ahead (9000: to the right).
enum class EffectType : std::uint8_t { Constant = 1, Square, Sine, Triangle, Spring, Damper, Inertia };
inline constexpr std::uint32_t EFFECT_FOREVER = 0xFFFFFFFFu;

struct EffectParams {
  EffectType type = EffectType::Constant;
  std::uint32_t duration_ms = 0;  // EFFECT_FOREVER: until stopped
  std::uint32_t gain = 10000;
  std::int32_t direction = 0;
  std::int32_t level = 0;         // force, periodic magnitude, or condition coefficient
  std::uint32_t period_ms = 0;    // periodic effects
  std::int32_t offset = 0;        // periodic offset, or a condition's centre
  std::uint32_t deadband = 0;     // condition effects, 0..10000
  std::uint32_t attack_ms = 0;    // envelope
  std::uint32_t fade_ms = 0;
};

enum class EffectResult { Ok, Full, Failed };

// Effect numbers are 1 and up, per open device. Full: the device holds as
// many effects as it can.
EffectResult input_effect_create(InputHandle h, const EffectParams& params, std::uint32_t* effect);
bool input_effect_update(InputHandle h, std::uint32_t effect, const EffectParams& params);
// Needs the device acquired.
bool input_effect_start(InputHandle h, std::uint32_t effect, std::uint32_t iterations);
bool input_effect_playing(InputHandle h, std::uint32_t effect);
void input_effect_stop(InputHandle h, std::uint32_t effect);
void input_effect_release(InputHandle h, std::uint32_t effect);

// A source of devices: a table of routines. Ids are the source's own.
struct InputSource {
  const char* name;
  // Brings the source's states up to date (called before every listing,
  // acquisition and read).
  void (*refresh)();
  std::vector<InputDeviceInfo> (*devices)();
  bool (*attached)(std::uint32_t id);
  // Counts of axes (x and y, then sliders), buttons, hats and effect slots.
  bool (*caps)(std::uint32_t id, InputCaps* out);
  // The device's raw state: keys, mouse motion (taken: the next call starts
  // from 0), raw axes -32768..32767 (x, y, slider, slider), buttons, and
  // the hat's direction bits (1 up, 2 right, 4 down, 8 left). False when
  // the device is gone.
  struct Raw {
    std::array<std::uint8_t, KEY_COUNT> keys{};
    std::int32_t dx = 0, dy = 0, wheel = 0;
    std::array<std::int32_t, 4> axes{};
    std::uint32_t buttons = 0;
    std::uint8_t hat = 0;
  };
  bool (*take)(std::uint32_t id, Raw* out);
  EffectResult (*effect_create)(std::uint32_t id, const EffectParams& params, std::uint32_t* effect);
  bool (*effect_update)(std::uint32_t id, std::uint32_t effect, const EffectParams& params);
  bool (*effect_start)(std::uint32_t id, std::uint32_t effect, std::uint32_t iterations);
  bool (*effect_playing)(std::uint32_t id, std::uint32_t effect);
  void (*effect_stop)(std::uint32_t id, std::uint32_t effect);
  void (*effect_release)(std::uint32_t id, std::uint32_t effect);
};

// Presses shorter than the time between two reads of a source (a tap while
// the game draws a slow frame, or a key pressed and let go in one frame of
// a script): a key or mouse button that went down reads as down at the
// next take even when it was let go meanwhile, and as up at the one after.
// Without it such a press would never be seen.
struct PressLatch {
  std::array<std::uint8_t, KEY_COUNT> unseen{};  // down, not taken yet
  std::array<std::uint8_t, KEY_COUNT> upafter{}; // let go before it was taken
  std::uint32_t buttonsunseen = 0;
  std::uint32_t buttonsupafter = 0;
  void key(InputSource::Raw& raw, unsigned key, bool down);
  void button(InputSource::Raw& raw, int button, bool down);
  // Call after each copy of `raw` is handed out.
  void taken(InputSource::Raw& raw);
  void clear() { *this = PressLatch{}; }
};

// Chooses the source (null: none). Open handles are forgotten.
void input_use_source(const InputSource* source);
const InputSource* input_source();
// The headless source (the input script's devices).
const InputSource* input_source_headless();

// Headless source: forgets the states played so far; the script is read
// again at the next use. The window's open does it.
void input_headless_reset();
// Headless source: what was done with effects, one line each ("create 3
// sine", "start 3 x1", "stop 3", "release 3", "update 3", "full"), for
// tests. Taking clears it.
std::vector<std::string> input_headless_take_effectlog();

// SDL source, for tests on SDL's dummy drivers: one of SDL's virtual
// joysticks (a game controller when `pad`; else 2 axes, 12 buttons, a hat),
// attached, moved and pulled out from the window thread. Attach returns a
// number for the others, -1 without SDL or its joystick service.
int input_sdl_virtual_attach(bool pad);
bool input_sdl_virtual_axis(int joystick, int axis, int value);
bool input_sdl_virtual_button(int joystick, int button, bool down);
bool input_sdl_virtual_hat(int joystick, int bits);
bool input_sdl_virtual_detach(int joystick);

// SDL scan codes and the key numbers they give, one line per key (empty in
// a build without SDL).
struct KeymapEntry {
  int sdlscancode;
  unsigned key;
};
std::span<const KeymapEntry> input_sdl_keymap();

}  // namespace plat
