/*
 * Turns device state and network input into one button word per slot, and answers questions about
 * slots by number. CTRL_init must run first, since it starts the devices and has them bound to
 * slots. A poll then takes each slot below slotcount through readslot, the word mask, the edge
 * filter and, for menus, the auto-repeat, and leaves the result in the slot's buttons, where
 * CTRL_buttons and CTRL_allbuttons find it. Game-clock stamps in lastread decide whether a slot is
 * due. Network slots are appended behind the local ones and closed up again on removal.
 */
#include "core/input/ctrl.h"

#include <algorithm>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/input/devices.h"
#include "core/netlink.h"
#include "core/input/ptrlink.h"

ControllerSlot controllerslots[CTRL_SLOTS];
std::uint16_t slotcount = 0;
// Bits set here report a press once; bits left clear are reported for as long as they are held.
std::uint32_t edgemask = 0;
std::uint16_t repeatdelay = 16;
// Game-clock units since the slot now being polled was last read; pollslots sets it for autorepeat
// slot by slot.
std::uint32_t repeatelapsed = 0;
std::int32_t keyboarddevice = -1;
std::uint8_t controllersready = 0;

namespace {

// Edge applies the edge filter, Menu adds auto-repeat after it, and Raw applies neither and also
// reads a slot that was already read in this clock unit.
enum class PollMode { Edge, Menu, Raw };

// The words last noted in the diagnostics, so that only changes are told.
std::uint32_t g_told[CTRL_SLOTS];

ControllerSlot* slotat(int slot) { return slot >= 0 && slot < CTRL_SLOTS ? &controllerslots[slot] : nullptr; }

// Whether `now` is later than `then` on the game clock (which may wrap).
bool later(std::uint32_t now, std::uint32_t then) { return static_cast<std::int32_t>(now - then) > 0; }

// Up wins over down and left over right, so ORing several slots cannot yield both directions of an
// axis.
std::uint32_t cancelopposites(std::uint32_t w) {
  if (w & BTN_UP) w &= ~BTN_DOWN;
  if (w & BTN_LEFT) w &= ~BTN_RIGHT;
  return w;
}

std::uint32_t sourcebase(std::int32_t source) {
  switch (source) {
    case BIND_KEY: return STATE_KEYS;
    case BIND_BUTTON: return STATE_BUTTONS;
    case BIND_DIRECTION: return STATE_DIRECTIONS;
    default: return STATE_AXES;
  }
}

std::uint32_t readslot(int index) {
  ControllerSlot& s = controllerslots[index];
  std::uint32_t word;
  // A peer's word comes from the network layer; no local device is consulted.
  if (s.kind == SLOT_PEER || s.kind == SLOT_PEERANNOUNCED) {
    word = NETL_getinput(index, s.player);
  } else if (s.flags & SLOT_BINDINGS) {
    InputState state;
    INPUT_getstate(s.device, &state);
    word = 0;
    if (state.kind != INPUT_NONE) {
      // The index is clamped, so an active value out of range reads the last configuration instead
      // of memory past the array.
      const ControlConfig& config = s.configs[std::min<std::uint32_t>(s.active, CTRL_CONFIGS - 1)];
      for (const ControlBinding& b : config.bindings) {
        if (b.source < BIND_KEY || b.source > BIND_RAW) continue;
        // Flags are ORed, so several keys may drive one button, as the arrow keys and the number
        // pad do.
        if (state.bit(sourcebase(b.source), b.bit)) word |= b.flag;
      }
      // In key entry, a key without a binding still has to show up, so it is reported as
      // BTN_ANYKEY, but only when no bound key is down.
      if (s.kind == INPUT_KEYBOARD && s.active == 2 && word == 0 && INPUT_anykey(s.device, &state))
        word = BTN_ANYKEY;
    }
  } else {
    // A slot without bindings keeps the word already stored in it, for instance by
    // CTRL_setbuttons.
    word = s.buttons;
  }
  // The word is sent before masking and filtering, so the other side gets held buttons as held.
  if (s.flags & SLOT_MIRRORED) NETL_sendinput(word, index, s.player);
  return word;
}

std::uint32_t edgefilter(ControllerSlot& s, std::uint32_t word) {
  const std::uint32_t result = word & ~(edgemask & s.previous & word);
  // The unfiltered word is remembered. With BTN_1 in edgemask and held down, the first poll
  // reports it and later ones do not; if the filtered word were kept instead, the button would
  // fire again on every second poll.
  s.previous = word;
  return result;
}

// Menu auto-repeat of the three pairs; the first member of a pair wins
// when both are down.
std::uint32_t autorepeat(ControllerSlot& s, std::uint32_t word) {
  static const std::uint32_t pairs[3][2] = {
      {BTN_LEFT, BTN_RIGHT}, {BTN_UP, BTN_DOWN}, {BTN_PAIRFIRST, BTN_PAIRSECOND}};
  for (int p = 0; p < 3; p++) {
    for (int m = 0; m < 2; m++) {
      const std::uint32_t bit = pairs[p][m];
      std::uint16_t& counter = s.repeat[static_cast<std::size_t>(2 * p + m)];
      if (!(word & bit)) {
        counter = REPEAT_IDLE;
        continue;
      }
      // Idling the opposite member lets it fire at once when the player changes over to it.
      s.repeat[static_cast<std::size_t>(2 * p + 1 - m)] = REPEAT_IDLE;
      word &= ~pairs[p][1 - m];
      // An idle counter (0xB6B6) is far above the delay, so a fresh press passes at once and the
      // counter drops to 0. While held, it gathers elapsed ticks and the bit is hidden. With a
      // delay of 16, a counter that has reached 18 lets the bit through again and keeps 2 towards
      // the next repeat.
      if (counter >= repeatdelay) {
        counter = static_cast<std::uint16_t>(counter - repeatdelay);
        if (counter >= repeatdelay) counter = 0;
      } else {
        counter = static_cast<std::uint16_t>(std::min<std::uint32_t>(counter + repeatelapsed, 0xFFFF));
        word &= ~bit;
      }
    }
  }
  return word;
}

void pollslots(PollMode mode) {
  // Slot 0 stands for all slots here: the devices are polled only if the clock has moved since it
  // was last read.
  if (later(gameclock, controllerslots[0].lastread)) INPUT_pollall();
  CTRLP_update();
  for (int i = 0; i < slotcount && i < CTRL_SLOTS; i++) {
    ControllerSlot& s = controllerslots[i];
    if (mode == PollMode::Raw || later(gameclock, s.lastread)) {
      // This must come before lastread is stamped below, or the elapsed time would be 0.
      if (mode == PollMode::Menu) repeatelapsed = gameclock - s.lastread;
      std::uint32_t word = readslot(i) & CTRL_WORDMASK;
      if (mode != PollMode::Raw) word = edgefilter(s, word);
      if (mode == PollMode::Menu) word = autorepeat(s, word);
      s.buttons = word;
      s.lastread = gameclock;
    } else {
      // A second edge or menu poll in the same clock unit reports nothing, so one press is not
      // acted on twice.
      s.buttons = 0;
    }
    if (s.buttons != g_told[i]) {
      g_told[i] = s.buttons;
      messagef(0, 0, "CTRL_poll - SLOT %d BUTTONS %08X\n", i, static_cast<unsigned>(s.buttons));
    }
  }
}

std::uint8_t magnitude(std::int32_t v) {
  v = std::clamp(v, -255, 255);
  // Maps -255..255 to 0..32: -255 gives 0, 0 gives 8160 / 510 = 16, and 255 gives 16320 / 510 =
  // 32.
  return static_cast<std::uint8_t>((32 * v + 8160) / 510);
}

void analogof(int index, std::uint8_t* x, std::uint8_t* y) {
  ControllerSlot& s = controllerslots[index];
  if (s.kind == INPUT_MOUSE) {
    int ex = 0, ey = 0;
    CTRLP_edgescroll(&ex, &ey);
    *x = magnitude(ex);
    *y = magnitude(ey);
    return;
  }
  if (s.kind == INPUT_JOYSTICK) {
    InputState state;
    INPUT_getstate(s.device, &state);
    *x = magnitude(state.axis(AXIS_X));
    *y = magnitude(state.axis(AXIS_Y));
    return;
  }
  *x = *y = 16;
  const std::uint32_t w = s.buttons & CTRL_WORDMASK;
  // This counts as a read, so an edge or menu poll later in the same clock unit clears the slot's
  // word.
  s.lastread = gameclock;
  if (w & BTN_UP) *y = 0;
  if (w & BTN_DOWN) *y = 32;
  if (w & BTN_LEFT) *x = 0;
  if (w & BTN_RIGHT) *x = 32;
}

}  // namespace

int CTRL_init() {
  slotcount = 0;
  // The mask survives a repeated CTRL_init; only the first one, or one after SYS_inithardware,
  // clears it.
  if (!controllersready) edgemask = 0;
  controllersready = 1;
  for (ControllerSlot& s : controllerslots) {
    for (int i = 0; i < 4; i++) s.repeat[static_cast<std::size_t>(i)] = 0;
    s.player = nullptr;
    // One unit in the past makes the slot due at once, even at clock 0, where the stamp wraps to
    // 0xFFFFFFFF and the difference is still 1.
    s.lastread = gameclock - 1;
  }
  repeatdelay = 16;
  INPUT_init();
  // This has to precede the binding, which sets the pointer's slot again when it meets a mouse.
  CTRLP_setslot(-1);
  CTRL_binddevices();
  return slotcount;
}

void CTRL_poll() { pollslots(PollMode::Edge); }
void CTRL_pollmenu() { pollslots(PollMode::Menu); }
void CTRL_pollraw() { pollslots(PollMode::Raw); }

std::uint32_t CTRL_buttons(int slot) {
  if (slot < 0) return CTRL_allbuttons();
  const ControllerSlot* s = slotat(slot);
  return s ? s->buttons : 0;
}

void CTRL_setbuttons(int slot, std::uint32_t word) {
  if (ControllerSlot* s = slotat(slot)) s->buttons = word;
}

std::uint32_t CTRL_allbuttons() {
  std::uint32_t w = 0;
  for (int i = 0; i < slotcount && i < CTRL_SLOTS; i++) w |= controllerslots[i].buttons;
  return cancelopposites(w);
}

std::uint32_t CTRL_anybuttons(std::uint32_t* out) {
  const std::uint32_t w = CTRL_allbuttons();
  if (out) *out = w;
  return w;
}

int CTRL_slotvalid(int slot) {
  return slot >= 0 && slot < slotcount && slot < CTRL_SLOTS && INPUT_isusable(controllerslots[slot].device) ? 1 : 0;
}

int CTRL_devicekind(int slot) {
  const ControllerSlot* s = slotat(slot);
  return s ? s->kind : 0;
}

int CTRL_hasaxes(int slot) {
  const int k = CTRL_devicekind(slot);
  return k == INPUT_MOUSE || k == INPUT_JOYSTICK ? 1 : 0;
}

int CTRL_isremote(int slot) { return CTRL_devicekind(slot) > 252 ? 1 : 0; }

void CTRL_analog(int slot, std::uint8_t* x, std::uint8_t* y) {
  if (!x || !y) return;
  if (slot >= 0) {
    if (slot >= CTRL_SLOTS) {
      *x = *y = 16;
      return;
    }
    analogof(slot, x, y);
    return;
  }
  std::uint8_t sx = 0, sy = 0;
  for (int i = std::min<int>(slotcount, CTRL_SLOTS) - 1; i >= 0; i--) {
    std::uint8_t vx, vy;
    analogof(i, &vx, &vy);
    sx = static_cast<std::uint8_t>(sx + vx);
    sy = static_cast<std::uint8_t>(sy + vy);
  }
  auto clampbyte = [](std::uint8_t v) -> std::uint8_t {
    if (static_cast<std::int8_t>(v) < 0) return 0;
    return v > 32 ? 32 : v;
  };
  *x = clampbyte(sx);
  *y = clampbyte(sy);
}

void CTRL_setedgemask(std::uint32_t mask) {
  edgemask = mask;
  // Forgetting the previous words makes a button that is already down count as a new press at the
  // next poll.
  for (ControllerSlot& s : controllerslots) s.previous = 0;
}

void CTRL_setslotmode(int slot, int i) {
  ControllerSlot* s = slotat(slot);
  if (s && i >= 0 && i < CTRL_CONFIGS) s->active = static_cast<std::uint32_t>(i);
}

int CTRL_slotmode(int slot) {
  const ControllerSlot* s = slotat(slot);
  return s ? static_cast<int>(s->active) : 0;
}

void CTRL_setmode(int i) {
  if (i < 0 || i >= CTRL_CONFIGS) return;
  if (i == 2 && controllerslots[0].active != 2) {
    // Bit 0 is BTN_ANYKEY; taking it out of the mask lets a held key keep showing in key entry.
    edgemask &= ~1u;
    INPUT_nextpressed(keyboarddevice & 0xFF, 0, nullptr, 1);
  }
  for (ControllerSlot& s : controllerslots) s.active = static_cast<std::uint32_t>(i);
}

int CTRL_firstkeyboard() {
  for (int i = 0; i < slotcount && i < CTRL_SLOTS; i++)
    if (controllerslots[i].kind == INPUT_KEYBOARD) return i;
  return 255;
}

void CTRL_bindnetwork(NetPlayer* player) {
  for (int i = 0; i < slotcount && i < CTRL_SLOTS; i++) {
    controllerslots[i].player = player;
    controllerslots[i].flags |= SLOT_MIRRORED;
  }
}

int CTRL_addremote(NetPlayer* player, int n, int* first, std::uint8_t kind) {
  // A player who already has a slot gets no more, and *first is left untouched.
  for (int i = 0; i < slotcount && i < CTRL_SLOTS; i++)
    if (controllerslots[i].player == player) return slotcount;
  if (first) *first = slotcount;
  if (n < 0) n = 0;
  const int room = CTRL_SLOTS - std::min<int>(slotcount, CTRL_SLOTS);
  if (n > room) {
    errorf("CTRL_addremote - %d CONTROLLERS, ROOM FOR %d\n", n, room);
    n = room;
  }
  for (int k = 0; k < n; k++) {
    ControllerSlot& s = controllerslots[slotcount];
    s.kind = kind;
    s.player = player;
    s.buttons = 0;
    s.flags = 0;
    s.previous = 0;
    slotcount++;
  }
  return slotcount;
}

void CTRL_setremoteconn(NetPlayer* player, int start, int n) {
  // Comparing n with the room left avoids adding start and n in the test: start 14 with n 3 fails,
  // as only 2 slots remain.
  if (start < 0 || n < 0 || start > CTRL_SLOTS || n > CTRL_SLOTS - start) {
    errorf("CTRL_setremoteconn - SLOTS %d TO %d ARE NOT ALL THERE\n", start, start + n - 1);
    return;
  }
  for (int i = start; i < start + n; i++) controllerslots[i].player = player;
}

int CTRL_removeremote(NetPlayer* player) {
  int removed = 0;
  int i = 0;
  while (i < slotcount && i < CTRL_SLOTS) {
    ControllerSlot& s = controllerslots[i];
    if (player && s.player != player) {
      i++;
      continue;
    }
    if (s.kind >= SLOT_PEERANNOUNCED) {
      // Later slots move down by one to keep the list dense. With 5 slots, removing number 2 moves
      // 3 and 4 to 2 and 3, and record 4 is reset. Slot numbers held elsewhere may therefore
      // change.
      std::copy(controllerslots + i + 1, controllerslots + slotcount, controllerslots + i);
      slotcount--;
      controllerslots[slotcount] = ControllerSlot{};
      removed++;
      continue;  // the slot moved into this place is looked at next
    }
    // A local slot stops being mirrored; it keeps no pointer to the
    // player, which may be gone soon.
    s.flags &= ~SLOT_MIRRORED;
    s.player = nullptr;
    i++;
  }
  return removed;
}
