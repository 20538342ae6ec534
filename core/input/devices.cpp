/*
 * Keeps a packed table of open input devices and, at each poll, turns platform readings into the
 * fixed byte layout of InputState that the queries answer from. INPUT_init has to run first: it
 * gives the records their effect lists, opens devices in enumeration order and loads the effect
 * project. INPUT_pollall then refreshes the open records and tries to take back a device whose
 * input was lost. The extra record at the end of the table stands in for an index that is not
 * open. Letting go frees effects while their device handles are still open.
 */
#include "core/input/devices.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/input/ffb.h"
#include "core/input/ffproject.h"

InputDevice inputdevices[INPUT_MAXDEVICES + 1];
std::uint8_t devicecount = 0;

namespace {

constexpr const char* kEffectPack = "holding.dat";
constexpr std::uint32_t kEffectPackIndex = 1068;
constexpr std::uint32_t kEffectEntry = 85;

constexpr std::int32_t kAxisMin = -255;
constexpr std::int32_t kAxisMax = 255;
constexpr std::uint32_t kDeadZone = 2000;  // 20 % of the travel

FfProject* g_project = nullptr;
// Holds the project's bytes for as long as g_project is loaded, and is freed only after the
// project is released.
void* g_projectbuffer = nullptr;

bool isopen(int d) { return d >= 0 && d < devicecount; }

InputDevice& recordof(int d) { return isopen(d) ? inputdevices[d] : inputdevices[INPUT_MAXDEVICES]; }

void setname(InputDevice& r, const char* name) {
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.name[sizeof r.name - 1] = 0;
}

void resetrecord(InputDevice& r) {
  // INPUT_init may run again, so a list from the earlier run goes before a new one is made.
  // haslist stays false when LIST_create fails, and the effect code then loads nothing for that
  // record.
  if (r.haslist) LIST_destroy(&r.effects);
  r.acquired = 0;
  r.device = 0;
  r.caps = plat::InputCaps{};
  r.kind = INPUT_NONE;
  r.subtype = 0;
  r.state = InputState{};
  r.lastactive = 0;
  setname(r, "NOT DEFINED");
  r.haslist = LIST_create(&r.effects) != nullptr;
}

// Lets go of every open device and the effect project.
void releaseall() {
  for (int d = 0; d < devicecount; d++) {
    InputDevice& r = inputdevices[d];
    // Freeing effects stops and releases them through r.device, so it has to come before
    // input_close.
    if (r.haslist) FFB_freeall(d);
    if (r.acquired) plat::input_unacquire(r.device);
    plat::input_close(r.device);
    r.device = 0;
    r.acquired = 0;
  }
  devicecount = 0;
  FFP_releaseproject(g_project);
  g_project = nullptr;
  if (g_projectbuffer) GMEM_free(0, g_projectbuffer);
  g_projectbuffer = nullptr;
}

std::uint8_t kindof(const plat::InputDeviceInfo& info) {
  switch (info.type) {
    case plat::DeviceType::Mouse:
      return INPUT_MOUSE;
    case plat::DeviceType::Keyboard:
      return INPUT_KEYBOARD;
    case plat::DeviceType::Joystick:
      return info.subtype == plat::DeviceSubtype::Gamepad || info.subtype == plat::DeviceSubtype::Unspecified
                 ? INPUT_PAD
                 : INPUT_JOYSTICK;
    case plat::DeviceType::Other:
      break;
  }
  return INPUT_NONE;
}

// The effect project: "holding.dat" when it is open already, else opened
// for the moment when the file is there. Nothing is reported when it is
// missing or unusable; there are then no effects.
void loadproject() {
  std::uint16_t pack = PACK_find(kEffectPack);
  bool opened = false;
  if (pack == PACK_NONE) {
    char path[261];
    if (!PACK_findfile(kEffectPack, path)) return;
    pack = PACK_open(kEffectPack, kEffectPackIndex);
    if (pack == PACK_NONE) return;
    opened = true;
  }
  const std::uint32_t size = PACK_entrycount(pack) > kEffectEntry ? PACK_entrysize(pack, kEffectEntry) : 0;
  if (size > 0) {
    // The allocation is rounded up to a multiple of 4, so 10 bytes take 12, while the loader is
    // still given the true size.
    void* buffer = GMEM_alloc(0, (std::size_t{size} + 3) & ~std::size_t{3});
    if (buffer != GMEM_FAILED) {
      if (PACK_readentry(pack, kEffectEntry, buffer)) {
        g_project = FFP_loadproject(std::span(static_cast<const std::uint8_t*>(buffer), size));
      }
      if (g_project)
        g_projectbuffer = buffer;
      else
        GMEM_free(0, buffer);
    }
  }
  if (opened) PACK_close(pack);
}

// Opens one device into the next free record. Returns false when a
// property or capability could not be set or read, which ends the
// enumeration.
bool opendevice(const plat::InputDeviceInfo& info) {
  const std::uint8_t kind = kindof(info);
  if (kind == INPUT_NONE) return true;
  const plat::InputHandle h = plat::input_open(info.id);
  if (!h) return true;  // gone already
  // The record is claimed only by devicecount++ at the end, so an earlier return leaves it free
  // for the next device.
  InputDevice& r = inputdevices[devicecount];
  if (kind == INPUT_JOYSTICK || kind == INPUT_PAD) {
    if (!plat::input_set_range(h, kAxisMin, kAxisMax) || !plat::input_set_deadzone(h, kDeadZone)) {
      plat::input_close(h);
      return false;
    }
  }
  plat::InputCaps caps;
  if (!plat::input_caps(h, &caps)) {
    plat::input_close(h);
    return false;
  }
  r.device = h;
  r.caps = caps;
  r.kind = kind;
  r.subtype = static_cast<std::uint8_t>(info.subtype);
  setname(r, info.name.c_str());
  r.state = InputState{};
  r.state.kind = kind;
  r.lastactive = 0;
  // A mouse or keyboard that cannot be acquired now still gets its record; pollone tries again at
  // each poll.
  r.acquired = plat::input_acquire(h) ? 1 : 0;
  if (!r.acquired && (kind == INPUT_JOYSTICK || kind == INPUT_PAD)) {
    // A stick that cannot be had now is not counted; the record is used
    // for the next device.
    plat::input_close(h);
    r.device = 0;
    r.kind = INPUT_NONE;
    setname(r, "NOT DEFINED");
    return true;
  }
  devicecount++;
  return true;
}

bool anyset(const InputState& s, std::uint32_t from, std::uint32_t to) {
  for (std::uint32_t i = from; i < to; i++)
    if (s.data[i]) return true;
  return false;
}

void pollone(InputDevice& r) {
  plat::InputReading in;
  // Starting as Lost sends a device that is not acquired down the retry branch below. There its
  // state is cleared, so no key stays held, and fresh input arrives with the next poll at the
  // earliest.
  plat::InputResult result = plat::InputResult::Lost;
  if (r.acquired) {
    if (r.caps.flags & plat::CAPS_POLLED) plat::input_poll(r.device);
    result = plat::input_read(r.device, &in);
  }
  if (result == plat::InputResult::Lost) {
    r.state = InputState{};
    r.state.kind = r.kind;
    r.acquired = plat::input_acquire(r.device) ? 1 : 0;
    return;
  }
  // Other failures keep the last state unchanged, previous keys included.
  if (result != plat::InputResult::Ok) return;
  InputState& s = r.state;
  switch (r.kind) {
    case INPUT_KEYBOARD:
      // The copy must precede the loop, which overwrites the keys; INPUT_nextpressed compares the
      // two sets to find new presses.
      std::copy_n(s.data.begin() + STATE_KEYS, 32, s.data.begin() + STATE_PREVIOUSKEYS);
      for (unsigned k = 0; k < 256; k++) {
        std::uint8_t& byte = s.data[STATE_KEYS + k / 8];
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (k % 8));
        // Bit 0x80 of a key's reading means down. Key 42 lands in byte 5, bit 2.
        byte = in.keys[k] & 0x80 ? byte | bit : byte & ~bit;
      }
      break;
    case INPUT_MOUSE: {
      std::uint8_t buttons = 0;
      for (int b = 0; b < 4; b++)
        if (in.buttons[static_cast<std::size_t>(b)] & 0x80) buttons |= static_cast<std::uint8_t>(1u << b);
      s.data[STATE_BUTTONS + 4] = buttons;
      // Motion is spread over the clock units since the mouse last did
      // anything, up to a second.
      const std::int32_t d = static_cast<std::int32_t>(std::clamp<std::uint32_t>((gameclock - r.lastactive) / 60, 1, 60));
      s.setaxis(AXIS_MOUSEX, in.x / d);
      s.setaxis(AXIS_MOUSEY, in.y / d);
      s.setaxis(AXIS_WHEEL, in.wheel / d);
      // Directions come from the undivided motion, so a move of 5 with d at 10 still sets its bit
      // though the axis rounds to 0.
      std::uint8_t dir = 0;
      if (in.x > 0) dir |= DIR_XPLUS;
      if (in.x < 0) dir |= DIR_XMINUS;
      if (in.y > 0) dir |= DIR_YPLUS;
      if (in.y < 0) dir |= DIR_YMINUS;
      if (in.wheel > 0) dir |= DIR_WHEELPLUS;
      if (in.wheel < 0) dir |= DIR_WHEELMINUS;
      s.data[STATE_DIRECTIONS + 1] = dir;
      break;
    }
    case INPUT_JOYSTICK:
    case INPUT_PAD: {
      for (int b = 0; b < 32; b++) {
        std::uint8_t& byte = s.data[STATE_BUTTONS + static_cast<std::uint32_t>(b) / 8];
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (b % 8));
        byte = in.buttons[static_cast<std::size_t>(b)] & 0x80 ? byte | bit : byte & ~bit;
      }
      std::int32_t x = in.x, y = in.y;
      // Some sticks report on their sliders instead.
      if (x == 0 && y == 0 && (in.sliders[0] != 0 || in.sliders[1] != 0)) {
        // Both sliders are taken together and negated: slider values 100 and 0 become x -100 and y
        // 0.
        x = -in.sliders[0];
        y = -in.sliders[1];
      }
      s.setaxis(AXIS_X, x);
      s.setaxis(AXIS_Y, y);
      std::uint8_t dir = 0;
      if (x > 0) dir |= DIR_XPLUS;
      if (x < 0) dir |= DIR_XMINUS;
      if (y > 0) dir |= DIR_YPLUS;
      if (y < 0) dir |= DIR_YMINUS;
      s.data[STATE_DIRECTIONS] = dir;
      break;
    }
    default:
      break;
  }
  // Bytes 32 to 38 cover the buttons and both direction bytes, but not the axis values. lastactive
  // is updated after the mouse branch has used its old value.
  const bool active = r.kind == INPUT_KEYBOARD ? anyset(s, STATE_KEYS, STATE_KEYS + 32)
                                               : anyset(s, STATE_BUTTONS, STATE_AXES);
  if (active) r.lastactive = gameclock;
}

}  // namespace

// Joins two bytes, low one first, and lets the cast restore the sign: 0x01 and 0xFF give -255. An
// index outside 0 to 7 reads as 0.
std::int16_t InputState::axis(int i) const {
  if (i < 0 || i >= 8) return 0;
  const std::uint32_t at = STATE_AXES + 2 * static_cast<std::uint32_t>(i);
  return static_cast<std::int16_t>(data[at] | data[at + 1] << 8);
}

void InputState::setaxis(int i, std::int32_t value) {
  if (i < 0 || i >= 8) return;
  const auto v = static_cast<std::uint16_t>(std::clamp(value, -32768, 32767));
  const std::uint32_t at = STATE_AXES + 2 * static_cast<std::uint32_t>(i);
  data[at] = static_cast<std::uint8_t>(v);
  data[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

namespace {
std::uint32_t g_pointermoves = 0;
}

// Movement is found by comparing the platform's move counter with the one kept from the last
// reported move, so a move is reported once. Either pointer may be null; the move still counts as
// seen.
int INPUT_pointermoved(int* x, int* y) {
  plat::PointerSpot spot;
  if (!plat::input_pointer(&spot) || spot.moves == g_pointermoves) return 0;
  g_pointermoves = spot.moves;
  std::int32_t vx = 0, vy = 0;
  plat::pointer_to_view(spot.x, spot.y, spot.width, spot.height, SYS_screenwidth(), SYS_screenheight(), &vx, &vy);
  if (x) *x = vx;
  if (y) *y = vy;
  return 1;
}

int INPUT_init() {
  // Effects have to be freed before resetrecord destroys the lists they hang on.
  releaseall();
  for (InputDevice& r : inputdevices) resetrecord(r);
  devicecount = 0;
  if (!plat::input_available()) return 0;
  for (const plat::InputDeviceInfo& info : plat::input_enumerate()) {
    if (devicecount >= INPUT_MAXDEVICES) break;
    // A failure ends the search, but devices opened so far stay and the call still returns 1.
    if (!opendevice(info)) break;
  }
  loadproject();
  return 1;
}

void INPUT_shutdown() {
  releaseall();
  for (InputDevice& r : inputdevices) {
    if (r.haslist) LIST_destroy(&r.effects);
    r.haslist = false;
  }
}

int INPUT_pollall() {
  for (int d = 0; d < devicecount; d++) pollone(inputdevices[d]);
  return devicecount;
}

void INPUT_getstate(int d, InputState* out) {
  if (!out) return;
  if (!INPUT_isusable(d)) {
    *out = InputState{};
    out->kind = INPUT_NONE;
    return;
  }
  *out = inputdevices[d].state;
  out->kind = inputdevices[d].kind;
}

int INPUT_isusable(int d) {
  if (!isopen(d)) return 0;
  const InputDevice& r = inputdevices[d];
  return r.acquired && (r.kind == INPUT_MOUSE || r.kind == INPUT_KEYBOARD || r.kind == INPUT_JOYSTICK ||
                        r.kind == INPUT_PAD);
}

int INPUT_kind(int d) { return isopen(d) ? inputdevices[d].kind : 0; }

// len counts the terminator: with len 5, a closed index gives "NO D".
void INPUT_name(int d, char* buf, int len) {
  if (!buf || len <= 0) return;
  const char* name = isopen(d) ? inputdevices[d].name : "NO DEVICE";
  const std::size_t n = std::min(std::strlen(name), static_cast<std::size_t>(len - 1));
  std::memcpy(buf, name, n);
  buf[n] = 0;
}

void INPUT_axisinfo(int d, AxisInfo* out) {
  if (!out) return;
  const InputDevice& r = recordof(d);
  out->kind = r.kind;
  const auto count = static_cast<std::uint16_t>(std::min<std::uint32_t>(r.caps.buttons, 0xFFFF));
  out->keys = r.kind == INPUT_KEYBOARD ? count : 0;
  out->buttons = r.kind == INPUT_KEYBOARD ? 0 : count;
  out->axes = r.caps.axes;
}

// Pass -1 to start and then the last result to go on to the next device of that kind.
int INPUT_findkind(int kind, int after) {
  for (int d = std::max(after + 1, 0); d < devicecount; d++)
    if (inputdevices[d].kind == kind) return d;
  return -1;
}

int INPUT_nextpressed(int d, int after, const InputState* state, int onlynew) {
  const InputState& s = state ? *state : recordof(d).state;
  // Key code 0 is never looked at, which leaves 0 free to mean none.
  for (int k = std::max(after + 1, 1); k <= 255; k++) {
    const auto key = static_cast<unsigned>(k);
    if (s.key(key) && (!onlynew || !s.previouskey(key))) return k;
  }
  return 0;
}

int INPUT_anykey(int d, const InputState* state) {
  const InputState& s = state ? *state : recordof(d).state;
  return anyset(s, STATE_KEYS, STATE_KEYS + 32) ? 1 : 0;
}

int INPUT_shiftstate(int d) {
  const InputState& s = recordof(d).state;
  const bool shift = s.key(KEY_LEFTSHIFT) || s.key(KEY_RIGHTSHIFT);
  return shift != s.key(KEY_CAPITAL) ? 1 : 0;
}

// Checks the index as well, so the effect code uses it as its gate before touching a record.
int INPUT_hasforce(int d) { return isopen(d) && (inputdevices[d].caps.flags & plat::CAPS_FORCEFEEDBACK) ? 1 : 0; }

FfProject* INPUT_project() { return g_project; }
