// The input layer common to every source (open devices, acquisition by
// focus, axis ranges and dead zones, effect numbers per open device), and
// the headless source that plays the devices of the input script.
#include "platform/input.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/clock.h"
#include "platform/script.h"
#include "platform/window.h"

namespace plat {

// Packs scancodes into one byte: plain codes keep their value, and codes with the 0xE0 prefix go
// to the upper half, so 0x1D stays 0x1D and 0xE01D becomes 0x9D. 0 means no key.
unsigned key_from_scancode(unsigned scancode) {
  if (scancode > 0 && scancode < 0x80) return scancode;
  if ((scancode & 0xFF00) == 0xE000 && (scancode & 0xFF) > 0 && (scancode & 0xFF) < 0x80)
    return 0x80 | (scancode & 0x7F);
  return 0;
}

// The inverse of key_from_scancode: 0x9D gives 0xE01D again. Bits above the low byte are dropped
// first.
unsigned scancode_from_key(unsigned key) {
  key &= 0xFF;
  return key < 0x80 ? key : 0xE000 | (key & 0x7F);
}

namespace {

// ---------------------------------------------------------------------------
// Open devices.

constexpr std::size_t kHandles = 32;

// One slot of the handle table. The default range equals the raw axis range, so an axis without a
// dead zone passes through unchanged until input_set_range is called.
struct Open {
  bool inuse = false;
  std::uint32_t id = 0;
  DeviceType type = DeviceType::Other;
  bool acquired = false;
  std::uint32_t losses = 0;  // focus losses counted when it was acquired
  std::int32_t min = -32768;
  std::int32_t max = 32767;
  std::uint32_t deadzone = 0;
  std::vector<std::uint32_t> effects;  // made through this handle
};

struct Common {
  const InputSource* source = nullptr;
  std::array<Open, kHandles> open;
};

// Allocated once and never freed, so it stays usable while static objects are destroyed at exit.
Common& C() {
  static Common* c = new Common;
  return *c;
}

std::atomic<bool> g_focus{true};
// Focus losses so far: a device acquired before the latest loss has lost
// its input, even when the focus came back before it was read.
std::atomic<std::uint32_t> g_losses{0};

// Handles are slot index plus one, which leaves 0 for "none". With no source every handle resolves
// to null, so callers that got a slot may use C().source without a further check.
Open* handleof(InputHandle h) {
  Common& c = C();
  if (h == 0 || h > kHandles || !c.source) return nullptr;
  Open& o = c.open[h - 1];
  return o.inuse ? &o : nullptr;
}

void refresh() {
  if (const InputSource* s = C().source) s->refresh();
}

// A raw axis reading -32768..32767 in the device's range, after the dead
// zone.
std::int32_t scale(std::int32_t raw, const Open& o) {
  // With a range of -1000..1000, a dead zone of 1000 and raw 16384: zone is 3276, num is 13108 *
  // 1000, den is 29491, and the result is 444.
  const std::int64_t centre = (static_cast<std::int64_t>(o.min) + o.max) / 2;
  // The negative side has one step more; a full size for each side lets -32768 reach min and 32767
  // reach max exactly.
  const std::int64_t full = raw >= 0 ? 32767 : 32768;
  const std::int64_t a = raw >= 0 ? raw : -static_cast<std::int64_t>(raw);
  const std::int64_t zone = static_cast<std::int64_t>(o.deadzone) * full / 10000;
  // The second test covers a dead zone of 10000, where zone equals full and the division below
  // would be by zero.
  if (a <= zone || full == zone) return static_cast<std::int32_t>(centre);
  // The halves can differ by one: a range of 0..255 has centre 127, with 128 steps above it and
  // 127 below.
  const std::int64_t span = raw >= 0 ? o.max - centre : centre - o.min;
  const std::int64_t num = (a - zone) * span;
  const std::int64_t den = full - zone;
  // Adding half the denominator before dividing rounds to the nearest step instead of down.
  const std::int64_t off = (2 * num + den) / (2 * den);
  return static_cast<std::int32_t>(raw >= 0 ? centre + off : centre - off);
}

}  // namespace

bool input_available() { return C().source != nullptr; }

namespace {
void forgetspot();
}

// Keeps a short press visible. If a key goes down and up before the state is taken, the release is
// only noted in upafter, the reader still gets 0x80, and taken() then clears the key.
void PressLatch::key(InputSource::Raw& raw, unsigned k, bool down) {
  if (k >= KEY_COUNT) return;
  if (down) {
    raw.keys[k] = 0x80;
    unseen[k] = 1;
    // A new press cancels a release still waiting; otherwise taken() would clear a key that is
    // held down.
    upafter[k] = 0;
  } else if (unseen[k]) {
    upafter[k] = 1;
  } else {
    raw.keys[k] = 0;
  }
}

// The same scheme as for keys, with one bit per button. The range check also keeps the shift
// within 32 bits.
void PressLatch::button(InputSource::Raw& raw, int b, bool down) {
  if (b < 0 || b >= 32) return;
  const std::uint32_t bit = 1u << b;
  if (down) {
    raw.buttons |= bit;
    buttonsunseen |= bit;
    buttonsupafter &= ~bit;
  } else if (buttonsunseen & bit) {
    buttonsupafter |= bit;
  } else {
    raw.buttons &= ~bit;
  }
}

// Must run after the raw state has been copied out: it carries out the postponed releases, so
// running it earlier would lose the presses they belong to.
void PressLatch::taken(InputSource::Raw& raw) {
  for (unsigned k = 0; k < KEY_COUNT; k++) {
    if (upafter[k]) raw.keys[k] = 0;
    unseen[k] = upafter[k] = 0;
  }
  raw.buttons &= ~buttonsupafter;
  buttonsunseen = buttonsupafter = 0;
}

// Resets every slot, because device ids and effect numbers have meaning only to the source that
// gave them. Handles opened before the call stop resolving. Null leaves the layer without a
// source.
void input_use_source(const InputSource* source) {
  forgetspot();
  Common& c = C();
  for (Open& o : c.open) o = Open{};
  c.source = source;
}

const InputSource* input_source() { return C().source; }

std::vector<InputDeviceInfo> input_enumerate() {
  const InputSource* s = C().source;
  if (!s) return {};
  s->refresh();
  std::vector<InputDeviceInfo> all = s->devices();
  // Keyboards come first, then mice, then the rest; the stable sort keeps the source's own order
  // within each group.
  std::stable_sort(all.begin(), all.end(), [](const InputDeviceInfo& a, const InputDeviceInfo& b) {
    auto rank = [](DeviceType t) { return t == DeviceType::Keyboard ? 0 : t == DeviceType::Mouse ? 1 : 2; };
    return rank(a.type) < rank(b.type);
  });
  return all;
}

// Takes the lowest free slot and returns 0 when there is no source, the device is not attached or
// all slots are in use. One device may be opened more than once, each handle having its own range,
// dead zone and acquisition. A new handle still has to be acquired before it can be read.
InputHandle input_open(std::uint32_t id) {
  Common& c = C();
  if (!c.source) return 0;
  c.source->refresh();
  InputCaps caps;
  if (!c.source->attached(id) || !c.source->caps(id, &caps)) return 0;
  for (std::size_t i = 0; i < kHandles; i++) {
    if (c.open[i].inuse) continue;
    c.open[i] = Open{};
    c.open[i].inuse = true;
    c.open[i].id = id;
    // The type is kept from here on: it decides whether a range or dead zone is accepted and how
    // input_read lays out the reading.
    c.open[i].type = caps.type;
    return static_cast<InputHandle>(i + 1);
  }
  return 0;
}

void input_close(InputHandle h) {
  Open* o = handleof(h);
  if (!o) return;
  // Only effects still on the list are released; input_effect_release takes its entry off first,
  // so none is released twice.
  for (std::uint32_t e : o->effects) C().source->effect_release(o->id, e);
  *o = Open{};
}

bool input_caps(InputHandle h, InputCaps* out) {
  Open* o = handleof(h);
  if (!o || !out) return false;
  refresh();
  InputCaps caps;
  if (!C().source->caps(o->id, &caps)) return false;
  // The attached flag is added by this layer from the source's answer. A handle outlives an
  // unplugging, so the capabilities can be returned without the flag.
  if (C().source->attached(o->id)) caps.flags |= CAPS_ATTACHED;
  *out = caps;
  return true;
}

// Only joysticks have a range, and min must be below max; a refused call leaves the old range in
// force.
bool input_set_range(InputHandle h, std::int32_t min, std::int32_t max) {
  Open* o = handleof(h);
  if (!o || o->type != DeviceType::Joystick || min >= max) return false;
  o->min = min;
  o->max = max;
  return true;
}

// The dead zone is a share of each half of the axis: 2500 ignores the first quarter of the way
// from the centre.
bool input_set_deadzone(InputHandle h, std::uint32_t tenthousandths) {
  Open* o = handleof(h);
  if (!o || o->type != DeviceType::Joystick || tenthousandths > 10000) return false;
  o->deadzone = tenthousandths;
  return true;
}

// Needs both the focus and an attached device. After input_read or input_poll reports Lost, this
// must succeed again before readings resume.
bool input_acquire(InputHandle h) {
  Open* o = handleof(h);
  if (!o) return false;
  refresh();
  if (!g_focus.load() || !C().source->attached(o->id)) {
    o->acquired = false;
    return false;
  }
  if (!o->acquired) {
    // What moved while the device was away is not reported.
    InputSource::Raw drop;
    // Taking the state empties the gathered movement and latched presses. A handle already marked
    // acquired skips this, so repeated calls throw no input away.
    C().source->take(o->id, &drop);
  }
  o->acquired = true;
  // Remembers the loss count of this moment, which stillheld compares with the current one.
  o->losses = g_losses.load();
  return true;
}

void input_unacquire(InputHandle h) {
  if (Open* o = handleof(h)) o->acquired = false;
}

namespace {

// Whether an acquired device still has its input; it is let go when not.
bool stillheld(Open* o) {
  // Comparing the counts catches a focus lost and regained between two reads: acquired at count 3,
  // the handle meets count 4 and is let go although g_focus is true again.
  if (o->acquired && (!g_focus.load() || o->losses != g_losses.load() || !C().source->attached(o->id)))
    o->acquired = false;
  return o->acquired;
}

}  // namespace

bool input_acquired(InputHandle h) {
  Open* o = handleof(h);
  return o && stillheld(o);
}

// Reports whether the handle still has its input, without taking any. The refresh comes first so
// that an unplugging is noticed here.
InputResult input_poll(InputHandle h) {
  Open* o = handleof(h);
  if (!o) return InputResult::Failed;
  refresh();
  return stillheld(o) ? InputResult::Ok : InputResult::Lost;
}

InputResult input_read(InputHandle h, InputReading* out) {
  Open* o = handleof(h);
  if (!o || !out) return InputResult::Failed;
  const InputSource* s = C().source;
  s->refresh();
  InputSource::Raw raw;
  // The order matters: take consumes movement and latched presses, so it must not run for a handle
  // that has lost its input.
  if (!stillheld(o) || !s->take(o->id, &raw)) {
    o->acquired = false;
    return InputResult::Lost;
  }
  // Filled locally and copied at the end, so the caller's reading is untouched on any result but
  // Ok.
  InputReading r;
  switch (o->type) {
    case DeviceType::Keyboard:
      r.keys = raw.keys;
      break;
    case DeviceType::Mouse:
      r.x = raw.dx;
      r.y = raw.dy;
      r.wheel = raw.wheel;
      for (int b = 0; b < 4; b++) r.buttons[b] = (raw.buttons >> b) & 1 ? 0x80 : 0;
      break;
    case DeviceType::Joystick: {
      r.x = scale(raw.axes[0], *o);
      r.y = scale(raw.axes[1], *o);
      r.sliders[0] = scale(raw.axes[2], *o);
      r.sliders[1] = scale(raw.axes[3], *o);
      // Must be the same formula as in scale, since the test below compares its results with this
      // value.
      const std::int32_t centre = static_cast<std::int32_t>((static_cast<std::int64_t>(o->min) + o->max) / 2);
      // The hat replaces the stick only while both axes rest at the centre. Its bits are 1 up, 2
      // right, 4 down and 8 left, so hat 3 in a range of 0..255 gives x 255 and y 0. Right wins
      // over left, and down over up.
      if (raw.hat && r.x == centre && r.y == centre) {
        r.x = raw.hat & 2 ? o->max : raw.hat & 8 ? o->min : centre;
        r.y = raw.hat & 4 ? o->max : raw.hat & 1 ? o->min : centre;
      }
      for (int b = 0; b < 32; b++) r.buttons[static_cast<std::size_t>(b)] = (raw.buttons >> b) & 1 ? 0x80 : 0;
      break;
    }
    case DeviceType::Other:
      break;
  }
  *out = r;
  return InputResult::Ok;
}

namespace {

std::mutex& spotlock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
// The last reported pointer place; it and g_havespot are read and changed only under spotlock().
PointerSpot g_spot;
bool g_havespot = false;

// A new source starts with no pointer (the count of reports goes on).
void forgetspot() {
  std::lock_guard g(spotlock());
  g_havespot = false;
}

}  // namespace

void input_set_pointer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  std::lock_guard g(spotlock());
  g_spot.x = x;
  g_spot.y = y;
  g_spot.width = width;
  g_spot.height = height;
  // Counts every report, even one at the same place, so a reader can tell a new report from an old
  // one.
  g_spot.moves++;
  g_havespot = true;
}

// The return value says whether a place has been reported since the source was set; out may be
// null when only that is wanted.
bool input_pointer(PointerSpot* out) {
  std::lock_guard g(spotlock());
  if (g_havespot && out) *out = g_spot;
  return g_havespot;
}

// Maps a window place to a frame pixel when the frame is drawn centred with bars. For an 800x600
// window and a 640x360 view the drawn size is 800x450 with 75 rows of bar above, so (400, 300)
// becomes (320, 180).
void pointer_to_view(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     std::int32_t viewwidth, std::int32_t viewheight, std::int32_t* vx, std::int32_t* vy) {
  if (width <= 0 || height <= 0 || viewwidth <= 0 || viewheight <= 0) {
    *vx = *vy = 0;
    return;
  }
  // The frame's drawn size: the whole width or the whole height, whichever
  // keeps the proportions (in 64 bits: sizes multiply).
  std::int64_t dw = width, dh = height;
  // Compares the two proportions by cross multiplication, which avoids rounding. A window wider
  // than the frame gets bars at the sides, any other at top and bottom or none.
  if (std::int64_t{width} * viewheight > std::int64_t{height} * viewwidth)
    dw = std::int64_t{height} * viewwidth / viewheight;
  else
    dh = std::int64_t{width} * viewheight / viewwidth;
  // Extreme proportions can round a drawn size down to 0, which the mapping would then divide by.
  if (dw < 1) dw = 1;
  if (dh < 1) dh = 1;
  const std::int64_t ox = (width - dw) / 2, oy = (height - dh) / 2;
  // The frame pixel whose drawn square holds the place.
  auto map = [](std::int64_t p, std::int64_t origin, std::int64_t drawn, std::int64_t size) {
    const std::int64_t rel = p - origin;
    std::int64_t v = rel < 0 ? -1 : rel * size / drawn;
    // Places on the bars go to the nearest edge pixel, so the result is always a valid index into
    // the frame.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, size - 1));
  };
  *vx = map(x, ox, dw, viewwidth);
  *vy = map(y, oy, dh, viewheight);
}

void input_set_focus(bool focused) {
  // Only losses are counted; regaining the focus leaves the count raised, so handles acquired
  // earlier stay lost until they are acquired again.
  if (!focused) g_losses.fetch_add(1);
  g_focus.store(focused);
}
bool input_focused() { return g_focus.load(); }

EffectResult input_effect_create(InputHandle h, const EffectParams& params, std::uint32_t* effect) {
  Open* o = handleof(h);
  if (!o || !effect) return EffectResult::Failed;
  refresh();
  const EffectResult r = C().source->effect_create(o->id, params, effect);
  // Recorded only on success, so that closing the handle can release what was made through it.
  if (r == EffectResult::Ok) o->effects.push_back(*effect);
  return r;
}

bool input_effect_update(InputHandle h, std::uint32_t effect, const EffectParams& params) {
  Open* o = handleof(h);
  return o && C().source->effect_update(o->id, effect, params);
}

bool input_effect_start(InputHandle h, std::uint32_t effect, std::uint32_t iterations) {
  Open* o = handleof(h);
  // Starting is the one effect call that demands an acquired device; the others need just an open
  // handle.
  if (!o || !stillheld(o)) return false;
  refresh();
  return C().source->effect_start(o->id, effect, iterations);
}

bool input_effect_playing(InputHandle h, std::uint32_t effect) {
  Open* o = handleof(h);
  return o && C().source->effect_playing(o->id, effect);
}

void input_effect_stop(InputHandle h, std::uint32_t effect) {
  if (Open* o = handleof(h)) C().source->effect_stop(o->id, effect);
}

void input_effect_release(InputHandle h, std::uint32_t effect) {
  Open* o = handleof(h);
  if (!o) return;
  // Looks only among the effects made through this handle, so a number belonging to another handle
  // or already released is ignored.
  auto it = std::find(o->effects.begin(), o->effects.end(), effect);
  if (it == o->effects.end()) return;
  o->effects.erase(it);
  C().source->effect_release(o->id, effect);
}

// ---------------------------------------------------------------------------
// The headless source: devices declared by the input script, their states
// changed by its events once they fall due (by the frames the game has
// paced, or the time since the window opened), checked whenever the game
// looks at its devices.

namespace {

// One effect slot. Its number is its index plus one, so slots are reset in place and never erased,
// which would renumber the others.
struct HEffect {
  bool inuse = false;
  EffectParams params;
  bool started = false;
  std::uint32_t startms = 0;
  std::uint32_t iterations = 1;
};

struct HDevice {
  std::string label;
  std::uint32_t id = 0;
  DeviceType type = DeviceType::Other;
  DeviceSubtype subtype = DeviceSubtype::Unspecified;
  std::string name;
  // An unplugged device stays in the list with this cleared; its id still resolves and is not
  // given to another device.
  bool attached = true;
  std::uint32_t axes = 0;
  std::uint32_t buttons = 0;
  std::uint32_t slots = 0;
  InputSource::Raw raw;
  PressLatch latch;
  std::vector<HEffect> effects;
};

struct Headless {
  // Taken by the source functions, the reset and the log reader. The helpers loadscript, apply,
  // bylabel and byid run with it already held and must not lock it again, as it is not recursive.
  std::mutex m;
  bool loaded = false;
  std::uint32_t nextid = 1;
  std::vector<HDevice> devices;
  // Timed events not yet applied, in script order.
  std::vector<ScriptEvent> pending;
  std::vector<std::string> effectlog;
  // The window that 'pointer' places are given in, and the system
  // pointer's place in it (at the centre until the script moves it).
  std::int32_t winwidth = 640, winheight = 480;
  std::int32_t px = 320, py = 240;
};

Headless& HS() {
  static Headless* h = new Headless;
  return *h;
}

HDevice makedevice(Headless& h, const ScriptDevice& d) {
  struct Kind {
    const char* word;
    DeviceType type;
    DeviceSubtype subtype;
    const char* name;
    std::uint32_t buttons;
  };
  static const Kind kinds[] = {
      {"keyboard", DeviceType::Keyboard, DeviceSubtype::Unspecified, "Keyboard", KEY_COUNT},
      {"mouse", DeviceType::Mouse, DeviceSubtype::Unspecified, "Mouse", 4},
      {"gamepad", DeviceType::Joystick, DeviceSubtype::Gamepad, "Game Pad", 10},
      {"joystick", DeviceType::Joystick, DeviceSubtype::Joystick, "Joystick", 10},
      {"wheel", DeviceType::Joystick, DeviceSubtype::Wheel, "Wheel", 10},
      {"flight", DeviceType::Joystick, DeviceSubtype::Flight, "Flight Stick", 10},
      {"unspecified", DeviceType::Joystick, DeviceSubtype::Unspecified, "Controller", 10},
      {"other", DeviceType::Other, DeviceSubtype::Unspecified, "Device", 0},
  };
  HDevice dev;
  dev.label = d.label;
  dev.id = h.nextid++;
  // A kind not in the table leaves the device as Other, with no name and no buttons.
  for (const Kind& k : kinds) {
    if (d.kind != k.word) continue;
    dev.type = k.type;
    dev.subtype = k.subtype;
    dev.name = d.name.empty() ? k.name : d.name;
    // A negative count means the script gave none, so the kind's usual number is used.
    dev.buttons = d.buttons >= 0 ? static_cast<std::uint32_t>(d.buttons) : k.buttons;
  }
  // A keyboard has the full key count whatever the script says.
  if (dev.type == DeviceType::Keyboard) dev.buttons = KEY_COUNT;
  dev.axes = dev.type == DeviceType::Joystick ? d.axes : dev.type == DeviceType::Mouse ? 3 : 0;
  dev.slots = dev.type == DeviceType::Joystick ? d.force : 0;
  return dev;
}

void loadscript(Headless& h) {
  // Set first, so the script is read once until input_headless_reset clears it.
  h.loaded = true;
  bool keyboard = true, mouse = true;
  for (const ScriptEvent* e : script_events("without")) {
    if (e->args[0] == "keyboard") keyboard = false;
    if (e->args[0] == "mouse") mouse = false;
  }
  // A keyboard and a mouse exist by default, labelled with their own kind; "without" lines remove
  // them.
  if (keyboard) h.devices.push_back(makedevice(h, ScriptDevice{"keyboard", "keyboard", "", -1, 2, 0}));
  if (mouse) h.devices.push_back(makedevice(h, ScriptDevice{"mouse", "mouse", "", -1, 2, 0}));
  for (const ScriptEvent* e : script_events("window")) {
    std::int64_t w = 0, ht = 0;
    if (script_signed(e->args[0], 1, 100000, &w) && script_signed(e->args[1], 1, 100000, &ht)) {
      h.winwidth = static_cast<std::int32_t>(w);
      h.winheight = static_cast<std::int32_t>(ht);
    }
  }
  // Has to follow the window lines: the starting place is the centre of the final size.
  h.px = h.winwidth / 2;
  h.py = h.winheight / 2;
  for (const ScriptEvent& e : input_script().events) {
    ScriptDevice d;
    std::string why;
    if (e.verb == "device" && script_device(e.args, &d, &why)) h.devices.push_back(makedevice(h, d));
    static const char* const timed[] = {"key",    "mouse", "mousebutton", "axis",   "button",
                                        "hat",    "plug",  "unplug",      "pointer"};
    // Keeps the events that apply() handles later. Standing events have no moment to fall due, so
    // they are not queued.
    for (const char* v : timed)
      if (e.verb == v && e.when != ScriptEvent::When::Standing) h.pending.push_back(e);
  }
}

// The attached device of a label (the newest when it was plugged in again).
HDevice* bylabel(Headless& h, const std::string& label) {
  for (auto it = h.devices.rbegin(); it != h.devices.rend(); ++it)
    if (it->attached && it->label == label) return &*it;
  return nullptr;
}

// Finds unplugged devices too, so callers that need a present one must check attached. The pointer
// holds only until a device is added, since the vector may move its contents.
HDevice* byid(Headless& h, std::uint32_t id) {
  for (HDevice& d : h.devices)
    if (d.id == id) return &d;
  return nullptr;
}

std::int64_t signedword(const std::string& w) {
  std::int64_t v = 0;
  script_signed(w, INT32_MIN, INT32_MAX, &v);
  return v;
}

void apply(Headless& h, const ScriptEvent& e) {
  const auto& a = e.args;
  if (e.verb == "key") {
    std::uint64_t code = 0;
    script_number(a[0], 0xE0FF, &code);
    const unsigned key = key_from_scancode(static_cast<unsigned>(code));
    HDevice* kb = bylabel(h, "keyboard");
    // Passing through the latch keeps a press visible even when its down and up events fall due in
    // the same refresh.
    if (key && kb) kb->latch.key(kb->raw, key, a[1] == "down");
  } else if (e.verb == "mouse") {
    if (HDevice* m = bylabel(h, "mouse")) {
      // Movement adds up over events until h_take hands it out and zeroes it.
      m->raw.dx += static_cast<std::int32_t>(signedword(a[0]));
      m->raw.dy += static_cast<std::int32_t>(signedword(a[1]));
      if (a.size() > 2) m->raw.wheel += static_cast<std::int32_t>(signedword(a[2]) * 120);
    }
  } else if (e.verb == "pointer") {
    // The system pointer goes there; the mouse reports the way it went.
    const auto x = static_cast<std::int32_t>(signedword(a[0])), y = static_cast<std::int32_t>(signedword(a[1]));
    if (HDevice* m = bylabel(h, "mouse")) {
      // From the starting place (320, 240), a move to (330, 200) adds 10 to dx and -40 to dy.
      m->raw.dx += x - h.px;
      m->raw.dy += y - h.py;
    }
    h.px = x;
    h.py = y;
    // Called with h.m held and takes the pointer lock inside it, so code holding the pointer lock
    // must not call into this source.
    input_set_pointer(x, y, h.winwidth, h.winheight);
  } else if (e.verb == "mousebutton") {
    if (HDevice* m = bylabel(h, "mouse")) m->latch.button(m->raw, static_cast<int>(signedword(a[0])), a[1] == "down");
  } else if (e.verb == "axis") {
    if (HDevice* d = bylabel(h, a[0])) {
      const std::size_t i = a[1] == "x" ? 0 : a[1] == "y" ? 1 : a[1] == "slider1" ? 2 : 3;
      // Settings for an axis the device does not have are ignored.
      if (i < d->axes) d->raw.axes[i] = static_cast<std::int32_t>(signedword(a[2]));
    }
  } else if (e.verb == "button") {
    if (HDevice* d = bylabel(h, a[0])) {
      const std::int64_t b = signedword(a[1]);
      // Numbers past the device's button count are dropped here; negative ones are refused by
      // PressLatch::button.
      if (b < static_cast<std::int64_t>(d->buttons)) d->latch.button(d->raw, static_cast<int>(b), a[2] == "down");
    }
  } else if (e.verb == "hat") {
    if (HDevice* d = bylabel(h, a[0])) {
      // Each event states the whole hat position: "up right" gives 1 | 2 = 3, and no direction
      // words centre it.
      d->raw.hat = 0;
      for (std::size_t i = 1; i < a.size(); i++)
        d->raw.hat |= a[i] == "up" ? 1 : a[i] == "right" ? 2 : a[i] == "down" ? 4 : 8;
    }
  } else if (e.verb == "plug") {
    ScriptDevice d;
    std::string why;
    if (script_device(a, &d, &why)) {
      // A label can name one attached device at a time. Plugging in after an unplug makes a new
      // device with a new id, so handles to the old one stay lost.
      if (bylabel(h, d.label))
        std::fprintf(stderr, "input script line %d: '%s' is plugged in already\n", e.line, d.label.c_str());
      else
        h.devices.push_back(makedevice(h, d));
    }
  } else if (e.verb == "unplug") {
    if (HDevice* d = bylabel(h, a[0])) {
      d->attached = false;
      // Frees the effect slots, so numbers handed out before the unplugging no longer resolve.
      for (HEffect& x : d->effects) x = HEffect{};
    }
  }
}

// Loads the script on first use, then applies every event now due. Several events due at once run
// in script order, so a late refresh catches up in a single call.
void h_refresh() {
  Headless& h = HS();
  std::lock_guard g(h.m);
  if (!h.loaded) loadscript(h);
  const std::uint64_t frames = window_frames_paced();
  const std::uint64_t now = clock_ms() - window_start_ms();
  for (auto it = h.pending.begin(); it != h.pending.end();) {
    // An event fires at its moment or at the first refresh after it: one set for frame 10 still
    // runs if the next look comes at frame 12.
    const bool due = it->when == ScriptEvent::When::Frame ? frames >= it->at : now >= it->at;
    if (!due) {
      ++it;
      continue;
    }
    apply(h, *it);
    it = h.pending.erase(it);
  }
}

std::vector<InputDeviceInfo> h_devices() {
  Headless& h = HS();
  std::lock_guard g(h.m);
  std::vector<InputDeviceInfo> r;
  for (const HDevice& d : h.devices)
    if (d.attached) r.push_back(InputDeviceInfo{d.id, d.type, d.subtype, d.name});
  return r;
}

bool h_attached(std::uint32_t id) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  const HDevice* d = byid(h, id);
  return d && d->attached;
}

bool h_caps(std::uint32_t id, InputCaps* out) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  const HDevice* d = byid(h, id);
  // Answers for an unplugged device as well; only an unknown id fails.
  if (!d) return false;
  InputCaps c;
  c.type = d->type;
  c.subtype = d->subtype;
  c.axes = d->axes;
  c.buttons = d->buttons;
  c.effectslots = d->slots;
  if (d->slots) c.flags |= CAPS_FORCEFEEDBACK;
  *out = c;
  return true;
}

bool h_take(std::uint32_t id, InputSource::Raw* out) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  HDevice* d = byid(h, id);
  if (!d || !d->attached) return false;
  *out = d->raw;
  // Cleared after the copy, so movement is reported once, while axes, hat and held keys persist
  // between readings.
  d->raw.dx = d->raw.dy = d->raw.wheel = 0;
  d->latch.taken(d->raw);
  return true;
}

const char* typeword(EffectType t) {
  switch (t) {
    case EffectType::Constant: return "constant";
    case EffectType::Square: return "square";
    case EffectType::Sine: return "sine";
    case EffectType::Triangle: return "triangle";
    case EffectType::Spring: return "spring";
    case EffectType::Damper: return "damper";
    case EffectType::Inertia: return "inertia";
  }
  return "?";
}

// Gives log text such as "1 constant gain 5000 dir 0".
std::string describe(std::uint32_t n, const EffectParams& p) {
  return std::to_string(n) + " " + typeword(p.type) + " gain " + std::to_string(p.gain) + " dir " +
         std::to_string(p.direction);
}

HEffect* effectof(HDevice* d, std::uint32_t n) {
  if (!d || n == 0 || n > d->effects.size() || !d->effects[n - 1].inuse) return nullptr;
  return &d->effects[n - 1];
}

EffectResult h_create(std::uint32_t id, const EffectParams& p, std::uint32_t* effect) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  HDevice* d = byid(h, id);
  if (!d || !d->attached || d->slots == 0) return EffectResult::Failed;
  std::size_t used = 0;
  // Each slot in use adds one, as a true bool counts as 1.
  for (const HEffect& x : d->effects) used += x.inuse;
  if (used >= d->slots) {
    h.effectlog.push_back("full");
    return EffectResult::Full;
  }
  // The lowest free number is used again. With fewer effects in use than slots, the vector never
  // grows beyond the device's slot count.
  std::size_t i = 0;
  while (i < d->effects.size() && d->effects[i].inuse) i++;
  if (i == d->effects.size()) d->effects.emplace_back();
  d->effects[i] = HEffect{};
  d->effects[i].inuse = true;
  d->effects[i].params = p;
  *effect = static_cast<std::uint32_t>(i + 1);
  h.effectlog.push_back("create " + describe(*effect, p));
  return EffectResult::Ok;
}

bool h_update(std::uint32_t id, std::uint32_t n, const EffectParams& p) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  HEffect* x = effectof(byid(h, id), n);
  if (!x) return false;
  x->params = p;
  h.effectlog.push_back("update " + describe(n, p));
  return true;
}

bool h_start(std::uint32_t id, std::uint32_t n, std::uint32_t iterations) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  HEffect* x = effectof(byid(h, id), n);
  if (!x) return false;
  x->started = true;
  // Starting an effect that already plays begins its time anew.
  x->startms = clock_ms();
  x->iterations = iterations;
  h.effectlog.push_back("start " + std::to_string(n) + " x" + std::to_string(iterations));
  return true;
}

bool h_playing(std::uint32_t id, std::uint32_t n) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  const HEffect* x = effectof(byid(h, id), n);
  if (!x || !x->started) return false;
  if (x->params.duration_ms == EFFECT_FOREVER) return true;
  // Widened to 64 bits so the product cannot overflow: 500 ms played 3 times lasts 1500 ms. Zero
  // iterations give length 0, which never counts as playing.
  const std::uint64_t length = std::uint64_t{x->params.duration_ms} * x->iterations;
  return clock_ms() - x->startms < length;
}

void h_stop(std::uint32_t id, std::uint32_t n) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  if (HEffect* x = effectof(byid(h, id), n)) {
    x->started = false;
    h.effectlog.push_back("stop " + std::to_string(n));
  }
}

void h_release(std::uint32_t id, std::uint32_t n) {
  Headless& h = HS();
  std::lock_guard g(h.m);
  if (HEffect* x = effectof(byid(h, id), n)) {
    *x = HEffect{};
    h.effectlog.push_back("release " + std::to_string(n));
  }
}

// Filled by position, so the order must match the members of InputSource.
const InputSource kHeadlessSource = {"headless", h_refresh,  h_devices, h_attached, h_caps,    h_take,
                                     h_create,   h_update,   h_start,   h_playing,  h_stop,    h_release};

}  // namespace

const InputSource* input_source_headless() { return &kHeadlessSource; }

// Only clears the state; the next refresh reads the script again and gives ids from 1. The window
// size is put back because a script without a window line leaves it alone, whereas the pointer
// place is always set on loading.
void input_headless_reset() {
  Headless& h = HS();
  std::lock_guard g(h.m);
  h.loaded = false;
  h.nextid = 1;
  h.devices.clear();
  h.pending.clear();
  h.effectlog.clear();
  h.winwidth = 640;
  h.winheight = 480;
}

std::vector<std::string> input_headless_take_effectlog() {
  Headless& h = HS();
  std::lock_guard g(h.m);
  std::vector<std::string> r;
  // Swapping with an empty vector empties the log, so each entry is handed out once.
  r.swap(h.effectlog);
  return r;
}

}  // namespace plat
