// The SDL input source. Every SDL call is made on the window thread: its
// events update the devices' states here, and the game thread takes copies
// under the lock. Force-feedback calls from the game thread are run on the
// window thread (window_call).
//
// Devices: one keyboard and one mouse, and every joystick SDL finds. A
// joystick that SDL knows as a game controller is read through its
// controller mapping, which gives every pad the same layout: the left
// stick is x and y, the direction pad is the hat, and the buttons are, in
// order, the four face buttons (bottom, right, left, top), the left and
// right shoulder buttons, the left and right triggers (down past half way),
// back, start, the two stick buttons and the guide button. Any other
// joystick gives its first two axes, its first hat and its first 32
// buttons as they are. SDL cannot tell a slider from other axes, so no
// sliders are reported.
#include "platform/sdl/input_sdl.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/sdl/keys.h"
#include "platform/window.h"

namespace plat {

namespace {

// Joystick ids count up from 3 (nextid), so these two fixed ids can never collide with one, and
// they are answered without searching the device list.
constexpr std::uint32_t kKeyboard = 1;
constexpr std::uint32_t kMouse = 2;
// Covers bit numbers 0 to 12: eleven come from padbutton, and bits 6 and 7 are set from the
// trigger axes.
constexpr int kPadButtons = 13;

// One slot in a device's effect list. The number the game holds is the slot's index plus one, so a
// slot is emptied for reuse but not erased while the device is open.
struct SdlEffect {
  bool inuse = false;
  int sdlid = -1;
  std::uint32_t duration = 0;  // of one iteration
  bool started = false;
  std::uint32_t startms = 0;
  std::uint32_t iterations = 1;
};

// One joystick or pad. After it is pulled out the entry stays, with attached false and its handles
// null, so that an id the game still holds finds this entry and not another device.
struct SdlDevice {
  std::uint32_t id = 0;
  DeviceType type = DeviceType::Joystick;
  DeviceSubtype subtype = DeviceSubtype::Unspecified;
  std::string name;
  bool attached = true;
  // SDL's own number for the joystick, the one its events carry; id is the number the game sees.
  SDL_JoystickID instance = -1;
  SDL_Joystick* joystick = nullptr;
  // When this is set, joystick is borrowed from it and must not be closed separately.
  SDL_GameController* pad = nullptr;
  SDL_Haptic* haptic = nullptr;
  unsigned int hapticfeatures = 0;
  std::uint32_t slots = 0;
  std::uint32_t axes = 0;
  std::uint32_t buttons = 0;
  std::uint32_t povs = 0;
  InputSource::Raw raw;
  std::vector<SdlEffect> effects;
};

// The lock covers the device list, the keyboard and mouse states and the latches. The window
// thread writes them from events and the game thread copies them out.
struct SdlInput {
  std::mutex m;
  // Adding an entry may move the others in memory, so a pointer from byid or byinstance holds only
  // while the lock is held.
  std::vector<SdlDevice> devices;  // joysticks, also those pulled out
  InputSource::Raw keyboard;
  InputSource::Raw mouse;
  // A tap shorter than the time between two reads is still seen once.
  PressLatch keylatch;
  PressLatch mouselatch;
  // Not reset on close, so an id from before a close and reopen does not come to mean a different
  // joystick.
  std::uint32_t nextid = 3;
  bool joysticks = false;
  bool haptics = false;
  SDL_Window* window = nullptr;
};

// The object is created at first use and never deleted, so no destructor runs at exit while
// another thread might still use the lock.
SdlInput& I() {
  static SdlInput* s = new SdlInput;
  return *s;
}

SdlDevice* byid(SdlInput& s, std::uint32_t id) {
  for (SdlDevice& d : s.devices)
    if (d.id == id) return &d;
  return nullptr;
}

// Entries of pulled-out joysticks keep their old instance number, so only attached ones may match.
SdlDevice* byinstance(SdlInput& s, SDL_JoystickID instance) {
  for (SdlDevice& d : s.devices)
    if (d.attached && d.instance == instance) return &d;
  return nullptr;
}

// Numbers outside 0 to 31 are ignored. Callers rely on it: padbutton gives -1 for a button with no
// place, and a plain joystick may report button 32 or higher.
void setbit(std::uint32_t& word, int bit, bool on) {
  if (bit < 0 || bit >= 32) return;
  word = on ? word | (1u << bit) : word & ~(1u << bit);
}

// Places 6 and 7 are absent because SDL reports the triggers as axes; resync and the axis events
// fill those bits.
int padbutton(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 8;
    case SDL_CONTROLLER_BUTTON_START: return 9;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 10;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 11;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 12;
    default: return -1;
  }
}

// The values equal SDL's own hat bits, so a pad's direction buttons and a plain joystick's hat
// give the same raw.hat. Zero means the button is not part of the direction pad.
std::uint8_t padhat(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 2;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 4;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 8;
    default: return 0;
  }
}

DeviceSubtype subtypeof(SDL_JoystickType t) {
  switch (t) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER: return DeviceSubtype::Gamepad;
    case SDL_JOYSTICK_TYPE_WHEEL: return DeviceSubtype::Wheel;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
    case SDL_JOYSTICK_TYPE_THROTTLE: return DeviceSubtype::Flight;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK: return DeviceSubtype::Joystick;
    default: return DeviceSubtype::Unspecified;
  }
}

// Goes from the inside out: effects need the open haptic handle, and the haptic handle was opened
// from the joystick. Clearing the handles means a second call, as when sdl_input_close meets a
// device already pulled out, closes nothing again.
void closedevice(SdlDevice& d) {
  if (d.haptic) {
    for (SdlEffect& e : d.effects)
      if (e.inuse) SDL_HapticDestroyEffect(d.haptic, e.sdlid);
    SDL_HapticClose(d.haptic);
  }
  // Closing the controller also gives up the joystick it opened, hence the else.
  if (d.pad) SDL_GameControllerClose(d.pad);
  else if (d.joystick) SDL_JoystickClose(d.joystick);
  d.haptic = nullptr;
  d.pad = nullptr;
  d.joystick = nullptr;
  d.effects.clear();
  d.attached = false;
}

// Reads a device's whole state again.
void resync(SdlDevice& d) {
  // Starts from an empty state and replaces the old one whole, so a button released while no
  // events arrived does not stay down.
  InputSource::Raw r;
  if (d.pad) {
    r.axes[0] = SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTX);
    r.axes[1] = SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTY);
    // Triggers run from 0 to 32767, so a value above 16384 is past half way. The axis events use
    // the same limit; the two must agree or a trigger could flip on a resync.
    setbit(r.buttons, 6, SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 16384);
    setbit(r.buttons, 7, SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 16384);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++) {
      const bool down = SDL_GameControllerGetButton(d.pad, static_cast<SDL_GameControllerButton>(b)) != 0;
      if (const std::uint8_t hat = padhat(b))
        r.hat = static_cast<std::uint8_t>(down ? r.hat | hat : r.hat);
      else
        setbit(r.buttons, padbutton(b), down);
    }
  } else if (d.joystick) {
    // The axis count was held to at most 2 in added, which bounds this index.
    for (int a = 0; a < static_cast<int>(d.axes); a++) r.axes[static_cast<std::size_t>(a)] = SDL_JoystickGetAxis(d.joystick, a);
    if (d.povs) r.hat = static_cast<std::uint8_t>(SDL_JoystickGetHat(d.joystick, 0) & 0x0F);
    for (int b = 0; b < static_cast<int>(d.buttons); b++) setbit(r.buttons, b, SDL_JoystickGetButton(d.joystick, b) != 0);
  }
  d.raw = r;
}

// The index is SDL's position in its present list and can shift when devices come or go. It serves
// only to open the device; afterwards the instance number identifies it.
void added(SdlInput& s, int index) {
  SdlDevice d;
  if (SDL_IsGameController(index)) {
    d.pad = SDL_GameControllerOpen(index);
    if (!d.pad) return;
    d.joystick = SDL_GameControllerGetJoystick(d.pad);
    const char* name = SDL_GameControllerName(d.pad);
    d.name = name && *name ? name : "Game Pad";
    d.subtype = DeviceSubtype::Gamepad;
    d.axes = 2;
    d.buttons = kPadButtons;
    d.povs = 1;
  } else {
    d.joystick = SDL_JoystickOpen(index);
    if (!d.joystick) return;
    const char* name = SDL_JoystickName(d.joystick);
    d.name = name && *name ? name : "Joystick";
    d.subtype = subtypeof(SDL_JoystickGetType(d.joystick));
    // SDL returns a negative count on failure, which the lower bound turns into none.
    d.axes = static_cast<std::uint32_t>(std::clamp(SDL_JoystickNumAxes(d.joystick), 0, 2));
    d.buttons = static_cast<std::uint32_t>(std::clamp(SDL_JoystickNumButtons(d.joystick), 0, 32));
    d.povs = static_cast<std::uint32_t>(std::max(SDL_JoystickNumHats(d.joystick), 0));
  }
  d.instance = SDL_JoystickInstanceID(d.joystick);
  // SDL counts how often a joystick is opened, so closing this second handle leaves the first
  // entry's handle working.
  if (byinstance(s, d.instance)) {  // told twice
    if (d.pad) SDL_GameControllerClose(d.pad);
    else SDL_JoystickClose(d.joystick);
    return;
  }
  if (s.haptics && SDL_JoystickIsHaptic(d.joystick) == SDL_TRUE) {
    d.haptic = SDL_HapticOpenFromJoystick(d.joystick);
    if (d.haptic) {
      d.hapticfeatures = SDL_HapticQuery(d.haptic);
      d.slots = static_cast<std::uint32_t>(std::max(SDL_HapticNumEffects(d.haptic), 0));
      // Device gain goes to full because each effect's own gain is already worked into its level
      // by level16.
      if (d.hapticfeatures & SDL_HAPTIC_GAIN) SDL_HapticSetGain(d.haptic, 100);
      // A device that can hold no effects is treated as having no force feedback: with haptic
      // null, caps leaves the flag out and effect_create fails.
      if (d.slots == 0) {
        SDL_HapticClose(d.haptic);
        d.haptic = nullptr;
      }
    }
  }
  // Numbered only after every early return, so a failed open or a duplicate uses up no id. A
  // joystick plugged in again gets a new id and a new entry.
  d.id = s.nextid++;
  // Picks up sticks and buttons already held at this moment, for which no event would come.
  resync(d);
  s.devices.push_back(std::move(d));
}

// ---------------------------------------------------------------------------
// The source's routines (game thread).

void refresh() {}

std::vector<InputDeviceInfo> devices() {
  SdlInput& s = I();
  std::lock_guard g(s.m);
  std::vector<InputDeviceInfo> r;
  r.push_back({kKeyboard, DeviceType::Keyboard, DeviceSubtype::Unspecified, "Keyboard"});
  r.push_back({kMouse, DeviceType::Mouse, DeviceSubtype::Unspecified, "Mouse"});
  for (const SdlDevice& d : s.devices)
    if (d.attached) r.push_back({d.id, d.type, d.subtype, d.name});
  return r;
}

bool attached(std::uint32_t id) {
  if (id == kKeyboard || id == kMouse) return true;
  SdlInput& s = I();
  std::lock_guard g(s.m);
  const SdlDevice* d = byid(s, id);
  return d && d->attached;
}

// A pulled-out joystick still answers here, unlike in take, but without force feedback because its
// haptic handle is gone. Only an unknown id gives false, and *out is then untouched.
bool caps(std::uint32_t id, InputCaps* out) {
  InputCaps c;
  if (id == kKeyboard) {
    c.type = DeviceType::Keyboard;
    c.buttons = static_cast<std::uint32_t>(input_sdl_keymap().size());
  } else if (id == kMouse) {
    c.type = DeviceType::Mouse;
    // The three axes are dx, dy and wheel; the four buttons are the places 0 to 3 given out in
    // sdl_input_event.
    c.axes = 3;
    c.buttons = 4;
  } else {
    SdlInput& s = I();
    std::lock_guard g(s.m);
    const SdlDevice* d = byid(s, id);
    if (!d) return false;
    c.type = d->type;
    c.subtype = d->subtype;
    c.axes = d->axes;
    c.buttons = d->buttons;
    c.povs = d->povs;
    c.effectslots = d->haptic ? d->slots : 0;
    if (d->haptic) c.flags |= CAPS_FORCEFEEDBACK;
  }
  *out = c;
  return true;
}

// Reading changes the state for the keyboard and mouse: their latches are told after the copy is
// made, and mouse movement starts again from zero. Two readers would therefore each see only part
// of the movement.
bool take(std::uint32_t id, InputSource::Raw* out) {
  SdlInput& s = I();
  std::lock_guard g(s.m);
  if (id == kKeyboard) {
    *out = s.keyboard;
    s.keylatch.taken(s.keyboard);
    return true;
  }
  if (id == kMouse) {
    *out = s.mouse;
    s.mouse.dx = s.mouse.dy = s.mouse.wheel = 0;
    s.mouselatch.taken(s.mouse);
    return true;
  }
  const SdlDevice* d = byid(s, id);
  if (!d || !d->attached) return false;
  *out = d->raw;
  return true;
}

// Scales a level of -10000 to 10000 by a gain of 0 to 10000 into SDL's 16-bit range. Level 5000 at
// gain 5000 gives 2500, then 2500 * 32767 / 10000 = 8191. The 64-bit first factor keeps a negative
// level negative when multiplied by the unsigned gain.
Sint16 level16(std::int32_t level, std::uint32_t gain) {
  const std::int64_t v = std::int64_t{std::clamp(level, -10000, 10000)} * std::min(gain, 10000u) / 10000;
  return static_cast<Sint16>(v * 32767 / 10000);
}

// Long times stop at the largest 16-bit value: 70000 becomes 65535, where a bare cast would wrap
// round to 4464.
Uint16 ms16(std::uint32_t ms) { return static_cast<Uint16>(std::min<std::uint32_t>(ms, 0xFFFF)); }

// The SDL form of an effect; false when the device cannot play its kind.
bool sdleffect(const SdlDevice& d, const EffectParams& p, SDL_HapticEffect* out) {
  SDL_HapticEffect e;
  // The effect is a union of the different kinds, so it is zeroed whole; fields not set below,
  // such as the third axis of a condition, stay zero.
  SDL_memset(&e, 0, sizeof e);
  const Uint32 length = p.duration_ms == EFFECT_FOREVER ? SDL_HAPTIC_INFINITY : p.duration_ms;
  SDL_HapticDirection dir;
  SDL_memset(&dir, 0, sizeof dir);
  dir.type = SDL_HAPTIC_POLAR;
  // Brings the angle, in hundredths of a degree, into 0 to 35999: 45000 becomes 9000. The added
  // 36000 lifts a negative remainder, since % keeps the sign.
  dir.dir[0] = ((p.direction % 36000) + 36000) % 36000;
  // Stays 0 for a kind the switch does not handle, and the test at the end then refuses the
  // effect.
  unsigned int need = 0;
  switch (p.type) {
    case EffectType::Constant:
      need = SDL_HAPTIC_CONSTANT;
      e.type = SDL_HAPTIC_CONSTANT;
      e.constant.direction = dir;
      e.constant.length = length;
      e.constant.level = level16(p.level, p.gain);
      e.constant.attack_length = ms16(p.attack_ms);
      e.constant.fade_length = ms16(p.fade_ms);
      break;
    case EffectType::Square:  // SDL has no square wave: the sine stands in
    case EffectType::Sine:
    case EffectType::Triangle:
      need = p.type == EffectType::Triangle ? SDL_HAPTIC_TRIANGLE : SDL_HAPTIC_SINE;
      e.type = static_cast<Uint16>(need);
      e.periodic.direction = dir;
      e.periodic.length = length;
      // A period of zero is raised to one millisecond.
      e.periodic.period = ms16(std::max<std::uint32_t>(p.period_ms, 1));
      e.periodic.magnitude = level16(p.level, p.gain);
      e.periodic.offset = level16(p.offset, 10000);
      e.periodic.attack_length = ms16(p.attack_ms);
      e.periodic.fade_length = ms16(p.fade_ms);
      break;
    case EffectType::Spring:
    case EffectType::Damper:
    case EffectType::Inertia: {
      need = p.type == EffectType::Spring ? SDL_HAPTIC_SPRING
             : p.type == EffectType::Damper ? SDL_HAPTIC_DAMPER
                                             : SDL_HAPTIC_INERTIA;
      e.type = static_cast<Uint16>(need);
      e.condition.direction = dir;
      e.condition.length = length;
      const Sint16 coeff = level16(p.level, p.gain);
      // Limiting the dead band to 10000 before multiplying keeps the product within 32 bits. A
      // value of 2500 gives 2500 * 65535 / 10000 = 16383.
      const Uint16 band = static_cast<Uint16>(std::min<std::uint32_t>(p.deadband, 10000) * 65535 / 10000);
      for (int axis = 0; axis < 2; axis++) {
        e.condition.right_sat[axis] = 0xFFFF;
        e.condition.left_sat[axis] = 0xFFFF;
        e.condition.right_coeff[axis] = coeff;
        e.condition.left_coeff[axis] = coeff;
        e.condition.deadband[axis] = band;
        e.condition.center[axis] = level16(p.offset, 10000);
      }
      break;
    }
  }
  if (!(d.hapticfeatures & need)) return false;
  *out = e;
  return true;
}

// Turns the game's effect number back into a slot. Zero, a number past the list, an emptied slot
// and a device without an open haptic handle all give null, so a result that is not null also
// proves that d is not null.
SdlEffect* effectof(SdlDevice* d, std::uint32_t n) {
  if (!d || !d->haptic || n == 0 || n > d->effects.size() || !d->effects[n - 1].inuse) return nullptr;
  return &d->effects[n - 1];
}

// The lambda writes to locals by reference, so window_call has to have run it before returning.
// The lock is taken inside the lambda, not around the call: the window thread needs the same lock
// for its events, and holding it here while waiting would block both.
EffectResult effect_create(std::uint32_t id, const EffectParams& p, std::uint32_t* effect) {
  EffectResult r = EffectResult::Failed;
  window_call([&] {
    SdlInput& s = I();
    std::lock_guard g(s.m);
    SdlDevice* d = byid(s, id);
    if (!d || !d->attached || !d->haptic) return;
    // Counted afresh because the list keeps emptied slots, so its size is not the number in use.
    std::uint32_t used = 0;
    for (const SdlEffect& x : d->effects) used += x.inuse;
    if (used >= d->slots) {
      r = EffectResult::Full;
      return;
    }
    SDL_HapticEffect e;
    if (!sdleffect(*d, p, &e)) return;
    const int sdlid = SDL_HapticNewEffect(d->haptic, &e);
    if (sdlid < 0) return;
    // The first empty slot is used again. With effects 1, 2 and 3 made and 2 released, the next
    // one is number 2, so a caller must forget a number once it is released.
    std::size_t i = 0;
    while (i < d->effects.size() && d->effects[i].inuse) i++;
    if (i == d->effects.size()) d->effects.emplace_back();
    d->effects[i] = SdlEffect{};
    d->effects[i].inuse = true;
    d->effects[i].sdlid = sdlid;
    d->effects[i].duration = p.duration_ms;
    *effect = static_cast<std::uint32_t>(i + 1);
    r = EffectResult::Ok;
  });
  return r;
}

bool effect_update(std::uint32_t id, std::uint32_t n, const EffectParams& p) {
  bool ok = false;
  window_call([&] {
    SdlInput& s = I();
    std::lock_guard g(s.m);
    SdlDevice* d = byid(s, id);
    SdlEffect* x = effectof(d, n);
    SDL_HapticEffect e;
    if (x && sdleffect(*d, p, &e)) ok = SDL_HapticUpdateEffect(d->haptic, x->sdlid, &e) == 0;
    // Recorded only when SDL took the change, since effect_playing may measure by this length. The
    // start time is left as it was.
    if (ok) x->duration = p.duration_ms;
  });
  return ok;
}

bool effect_start(std::uint32_t id, std::uint32_t n, std::uint32_t iterations) {
  bool ok = false;
  window_call([&] {
    SdlInput& s = I();
    std::lock_guard g(s.m);
    SdlDevice* d = byid(s, id);
    SdlEffect* x = effectof(d, n);
    if (!x || SDL_HapticRunEffect(d->haptic, x->sdlid, iterations) != 0) return;
    x->started = true;
    // The start time and iteration count let effect_playing work out the end for devices that
    // report no status.
    x->startms = clock_ms();
    x->iterations = iterations;
    ok = true;
  });
  return ok;
}

bool effect_playing(std::uint32_t id, std::uint32_t n) {
  bool playing = false;
  window_call([&] {
    SdlInput& s = I();
    std::lock_guard g(s.m);
    SdlDevice* d = byid(s, id);
    SdlEffect* x = effectof(d, n);
    if (!x || !x->started) return;
    // Without a status the end is computed: 500 ms played 3 times counts as playing until 1500 ms
    // after the start. The 64-bit product keeps a large iteration count from wrapping.
    if (d->hapticfeatures & SDL_HAPTIC_STATUS)
      playing = SDL_HapticGetEffectStatus(d->haptic, x->sdlid) == 1;
    else  // no status from the device: its length since the start counts
      playing = x->duration == EFFECT_FOREVER ||
                clock_ms() - x->startms < std::uint64_t{x->duration} * x->iterations;
  });
  return playing;
}

void effect_stop(std::uint32_t id, std::uint32_t n) {
  window_call([&] {
    SdlInput& s = I();
    std::lock_guard g(s.m);
    SdlDevice* d = byid(s, id);
    if (SdlEffect* x = effectof(d, n)) {
      SDL_HapticStopEffect(d->haptic, x->sdlid);
      x->started = false;
    }
  });
}

// The slot is blanked and not erased, because erasing would shift the numbers of the effects after
// it.
void effect_release(std::uint32_t id, std::uint32_t n) {
  window_call([&] {
    SdlInput& s = I();
    std::lock_guard g(s.m);
    SdlDevice* d = byid(s, id);
    if (SdlEffect* x = effectof(d, n)) {
      SDL_HapticDestroyEffect(d->haptic, x->sdlid);
      *x = SdlEffect{};
    }
  });
}

// The entries are matched to InputSource by position, so their order must follow that struct.
// refresh has nothing to do because events keep the states current.
const InputSource kSdlSource = {"sdl",        refresh,       devices,      attached,       caps,        take,
                                effect_create, effect_update, effect_start, effect_playing, effect_stop, effect_release};

}  // namespace

// Joysticks already plugged in are not searched for here: SDL announces them with added events
// once the subsystem starts, and they take the same path as later ones.
void sdl_input_open(SDL_Window* window) {
  SdlInput& s = I();
  s.window = window;
  // Both results are remembered so that closing shuts down only what was started. Without
  // joysticks, the keyboard and mouse still work.
  s.joysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
  s.haptics = s.joysticks && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  // A window that already has the focus may send no further event for it, so the present state is
  // read once.
  input_set_focus((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0);
  input_use_source(&kSdlSource);
}

// The source is unhooked first, then the devices are closed, and the subsystems end last because
// the handles belong to them.
void sdl_input_close() {
  input_use_source(nullptr);
  SdlInput& s = I();
  {
    std::lock_guard g(s.m);
    for (SdlDevice& d : s.devices) closedevice(d);
    s.devices.clear();
    s.keyboard = InputSource::Raw{};
    s.mouse = InputSource::Raw{};
  }
  if (s.haptics) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  if (s.joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  s.haptics = s.joysticks = false;
  s.window = nullptr;
}

// The lock is held throughout, and std::mutex cannot be taken twice by one thread, so nothing
// called from here may come back into a source routine that locks.
void sdl_input_event(const SDL_Event& e) {
  SdlInput& s = I();
  std::lock_guard g(s.m);
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // Joystick events stop while the window has no focus.
        for (SdlDevice& d : s.devices)
          if (d.attached) resync(d);
        input_set_focus(true);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input_set_focus(false);
        // A key or button let go while another window has the focus may send no release here, so
        // everything held is dropped now.
        s.keyboard.keys = {};
        s.mouse.buttons = 0;
        s.keylatch.clear();
        s.mouselatch.clear();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (const unsigned key = sdl_scancode_to_key(e.key.keysym.scancode))
        s.keylatch.key(s.keyboard, key, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      // Movement adds up over events until take hands it out and clears it.
      s.mouse.dx += e.motion.xrel;
      s.mouse.dy += e.motion.yrel;
      // The system pointer's place in window units (the event's own was
      // turned into the frame's by the renderer; the game maps it itself).
      int x = 0, y = 0, w = 0, h = 0;
      SDL_GetMouseState(&x, &y);
      if (s.window) SDL_GetWindowSize(s.window, &w, &h);
      // The size stays 0 by 0 when there is no window, and no position is passed on then.
      if (w > 0 && h > 0) input_set_pointer(x, y, w, h);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign, so it is turned back. Each notch counts 120:
      // two notches give 240.
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      s.mouse.wheel += notches * 120;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // These places must stay within the button count that caps reports for the mouse.
      const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                    : e.button.button == SDL_BUTTON_X1     ? 3
                                                           : -1;
      s.mouselatch.button(s.mouse, b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_JOYDEVICEADDED:
      // For an added event, which is a device index; for a removed event it is the instance
      // number, hence the different lookups.
      added(s, e.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      if (SdlDevice* d = byinstance(s, e.jdevice.which)) closedevice(*d);
      break;
    case SDL_JOYAXISMOTION:
      // SDL also sends plain joystick events for a pad. They are skipped because their raw
      // numbering would overwrite the state built from the controller mapping.
      if (SdlDevice* d = byinstance(s, e.jaxis.which); d && !d->pad && e.jaxis.axis < 2)
        d->raw.axes[e.jaxis.axis] = e.jaxis.value;
      break;
    case SDL_JOYHATMOTION:
      if (SdlDevice* d = byinstance(s, e.jhat.which); d && !d->pad && e.jhat.hat == 0)
        d->raw.hat = static_cast<std::uint8_t>(e.jhat.value & 0x0F);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (SdlDevice* d = byinstance(s, e.jbutton.which); d && !d->pad)
        setbit(d->raw.buttons, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (SdlDevice* d = byinstance(s, e.caxis.which); d && d->pad) {
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) d->raw.axes[0] = e.caxis.value;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) d->raw.axes[1] = e.caxis.value;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) setbit(d->raw.buttons, 6, e.caxis.value > 16384);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) setbit(d->raw.buttons, 7, e.caxis.value > 16384);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (SdlDevice* d = byinstance(s, e.cbutton.which); d && d->pad) {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Each direction sets or clears only its own bit: up and right together give 3, and
        // letting go of up leaves 2.
        if (const std::uint8_t hat = padhat(e.cbutton.button))
          d->raw.hat = static_cast<std::uint8_t>(down ? d->raw.hat | hat : d->raw.hat & ~hat);
        else
          setbit(d->raw.buttons, padbutton(e.cbutton.button), down);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// SDL's virtual joysticks, for tests. The number handed out is the
// joystick's instance id.

namespace {

// SDL keeps no device index for an instance; it is looked up.
int indexof(int joystick) {
  // Searched on every call, since an index kept from earlier may by now belong to another
  // joystick.
  for (int i = 0; i < SDL_NumJoysticks(); i++)
    if (SDL_JoystickGetDeviceInstanceID(i) == joystick) return i;
  return -1;
}

// SDL finds only opened joysticks by instance, so this gives null until the added event has been
// handled and added() has opened the device. A real joystick also gives null, so the tests cannot
// drive one.
SDL_Joystick* virtualof(int joystick) {
  SDL_Joystick* j = SDL_JoystickFromInstanceID(joystick);
  const int index = indexof(joystick);
  return j && index >= 0 && SDL_JoystickIsVirtual(index) ? j : nullptr;
}

}  // namespace

// The pad form has 6 axes, 15 buttons and no hat; the other has 2 axes, 12 buttons and one hat.
// The result is -1 when joysticks could not be started or SDL refuses.
int input_sdl_virtual_attach(bool pad) {
  int instance = -1;
  window_call([&] {
    if (!I().joysticks) return;
    const int index = pad ? SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0)
                          : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1);
    if (index >= 0) instance = SDL_JoystickGetDeviceInstanceID(index);
  });
  return instance;
}

// Axis numbers here are the joystick's raw ones, before any controller mapping. The value only
// enters SDL's virtual device; it reaches the game's state through the event SDL makes at its next
// joystick update.
bool input_sdl_virtual_axis(int joystick, int axis, int value) {
  bool ok = false;
  window_call([&] {
    if (SDL_Joystick* j = virtualof(joystick))
      ok = SDL_JoystickSetVirtualAxis(j, axis, static_cast<Sint16>(std::clamp(value, -32768, 32767))) == 0;
  });
  return ok;
}

bool input_sdl_virtual_button(int joystick, int button, bool down) {
  bool ok = false;
  window_call([&] {
    if (SDL_Joystick* j = virtualof(joystick)) ok = SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0) == 0;
  });
  return ok;
}

// Sets the first hat only. The pad form was attached with no hat, so this returns false for it.
bool input_sdl_virtual_hat(int joystick, int bits) {
  bool ok = false;
  window_call([&] {
    if (SDL_Joystick* j = virtualof(joystick)) ok = SDL_JoystickSetVirtualHat(j, 0, static_cast<Uint8>(bits)) == 0;
  });
  return ok;
}

// Our entry is not touched here: the removed event that follows closes its handles and marks it
// detached.
bool input_sdl_virtual_detach(int joystick) {
  bool ok = false;
  window_call([&] {
    const int index = indexof(joystick);
    ok = index >= 0 && SDL_JoystickDetachVirtual(index) == 0;
  });
  return ok;
}

}  // namespace plat
