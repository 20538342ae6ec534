/*
 * Binds the devices found to controller slots and holds the tables that turn keys, buttons and
 * directions into button-word flags. CTRL_binddevices hands out slot numbers, and CTRL_bindslot
 * records the device and its kind before CTRL_defaultconfig picks a table by them.
 * CTRL_configfrombytes only unpacks a stored configuration; CTRL_setconfig is the step that checks
 * one before it goes live. Around a match, CTRL_saveconfigs, CTRL_cleanconfigs and
 * CTRL_restoreconfigs belong in that order and act only while the keep flag is set. The remaining
 * functions turn scan codes into names and characters.
 */
#include "core/input/ctrlconfig.h"

#include <cctype>
#include <cstring>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/input/ctrlteam.h"
#include "core/playstate.h"
#include "core/input/ptrlink.h"

namespace {

// Scan codes of the keys the default configurations use.
enum Key : std::uint32_t {
  K_ESCAPE = 1, K_BACKSPACE = 14, K_TAB = 15, K_W = 17, K_E = 18, K_R = 19, K_T = 20, K_Y = 21, K_U = 22,
  K_I = 23, K_O = 24, K_P = 25, K_RETURN = 28, K_LEFTCTRL = 29, K_A = 30, K_S = 31, K_D = 32, K_F = 33,
  K_J = 36, K_K = 37, K_L = 38, K_LEFTSHIFT = 42, K_V = 47, K_RIGHTSHIFT = 54, K_SPACE = 57, K_F1 = 59,
  K_NUMPAD8 = 72, K_NUMPAD4 = 75, K_NUMPAD6 = 77, K_NUMPAD2 = 80, K_NUMENTER = 156, K_RIGHTCTRL = 157,
  K_UP = 200, K_PGUP = 201, K_LEFT = 203, K_RIGHT = 205, K_DOWN = 208, K_PGDN = 209,
};

// Also used as a placeholder inside the tables, so that the bindings after it keep their
// positions.
constexpr ControlBinding kEmpty{BIND_NONE, 255, 0};

constexpr ControlBinding key(std::uint32_t code, std::uint32_t flag) { return {BIND_KEY, code, flag}; }
constexpr ControlBinding button(std::uint32_t b, std::uint32_t flag) { return {BIND_BUTTON, b, flag}; }
constexpr ControlBinding direction(std::uint32_t bit, std::uint32_t flag) { return {BIND_DIRECTION, bit, flag}; }

// A configuration from its first bindings; the rest are empty.
constexpr ControlConfig config(std::initializer_list<ControlBinding> first) {
  // The tables are constexpr, so a list with more entries than bindings fails to compile instead
  // of writing past the array.
  ControlConfig c{};
  for (ControlBinding& b : c.bindings) b = kEmpty;
  std::size_t i = 0;
  for (const ControlBinding& b : first) c.bindings[i++] = b;
  return c;
}

// Keyboard, first row (slot 0, and any slot from 2 up): match, menus, key
// entry.
constexpr ControlConfig kKeyboard0[3] = {
    config({key(K_NUMPAD4, BTN_LEFT), key(K_NUMPAD6, BTN_RIGHT), key(K_NUMPAD8, BTN_UP), key(K_NUMPAD2, BTN_DOWN),
            key(K_LEFT, BTN_LEFT), key(K_RIGHT, BTN_RIGHT), key(K_UP, BTN_UP), key(K_DOWN, BTN_DOWN),
            key(K_S, BTN_1), key(K_D, BTN_2), key(K_F, BTN_3), key(K_E, BTN_4), key(K_W, BTN_PAIRFIRST),
            key(K_R, BTN_PAIRSECOND), key(K_LEFTSHIFT, BTN_6), key(K_V, BTN_5), key(K_ESCAPE, BTN_ONE),
            key(K_T, BTN_TWO), key(K_RETURN, BTN_2), key(K_SPACE, BTN_ONE)}),
    config({key(K_LEFT, BTN_LEFT), key(K_RIGHT, BTN_RIGHT), key(K_UP, BTN_UP), key(K_DOWN, BTN_DOWN),
            key(K_NUMPAD4, BTN_LEFT), key(K_NUMPAD6, BTN_RIGHT), key(K_NUMPAD8, BTN_UP), key(K_NUMPAD2, BTN_DOWN),
            key(K_RETURN, BTN_2), key(K_TAB, BTN_1), key(K_ESCAPE, BTN_3), key(K_F1, BTN_4),
            key(K_RIGHTSHIFT, BTN_PAIRSECOND), key(K_LEFTSHIFT, BTN_PAIRFIRST), key(K_RIGHTCTRL, BTN_5),
            key(K_LEFTCTRL, BTN_6), key(K_SPACE, BTN_ONE), kEmpty, key(K_NUMENTER, BTN_2),
            key(K_BACKSPACE, BTN_3), key(K_PGUP, BTN_PAGEUP), key(K_PGDN, BTN_PAGEDOWN)}),
    config({key(K_LEFT, BTN_LEFT), key(K_RIGHT, BTN_RIGHT), key(K_UP, BTN_UP), key(K_DOWN, BTN_DOWN), kEmpty,
            kEmpty, kEmpty, kEmpty, key(K_RETURN, BTN_2), key(K_TAB, BTN_1), key(K_ESCAPE, BTN_3),
            key(K_F1, BTN_4), kEmpty, kEmpty, key(K_RIGHTCTRL, BTN_5), key(K_LEFTCTRL, BTN_6),
            key(K_NUMENTER, BTN_2)}),
};

// Keyboard, second row (slot 1): a second player on the left of the same
// keyboard; nothing in menus or key entry.
constexpr ControlConfig kKeyboard1[3] = {
    config({key(K_A, BTN_LEFT), key(K_D, BTN_RIGHT), key(K_W, BTN_UP), key(K_S, BTN_DOWN), kEmpty, kEmpty, kEmpty,
            kEmpty, key(K_K, BTN_2), key(K_J, BTN_1), key(K_L, BTN_3), key(K_I, BTN_4), key(K_O, BTN_PAIRSECOND),
            key(K_U, BTN_PAIRFIRST), key(K_P, BTN_5), key(K_Y, BTN_6), kEmpty, kEmpty, key(K_SPACE, BTN_ONE),
            key(K_RETURN, BTN_TWO)}),
    config({}),
    config({}),
};

// Pads and joysticks: the same table fills all three configurations.
constexpr ControlConfig stick(const std::uint32_t (&buttons)[10], std::uint32_t flag8, std::uint32_t flag9) {
  // Positions matter: directions take bindings 0 to 3, placeholders 4 to 7, and the ten buttons 8
  // to 17. CTRL_defaultconfig relies on the n-th button standing at binding n + 7.
  return config({direction(1, BTN_LEFT), direction(0, BTN_RIGHT), direction(3, BTN_UP), direction(2, BTN_DOWN),
                 kEmpty, kEmpty, kEmpty, kEmpty, button(buttons[0], BTN_1), button(buttons[1], BTN_2),
                 button(buttons[2], BTN_3), button(buttons[3], BTN_4), button(buttons[4], BTN_PAIRFIRST),
                 button(buttons[5], BTN_PAIRSECOND), button(buttons[6], BTN_6), button(buttons[7], BTN_5),
                 button(buttons[8], flag8), button(buttons[9], flag9)});
}

constexpr std::uint32_t kInOrder[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// Each entry is the device's button number for that role: entry 0 is 3, so button 3 gives BTN_1,
// where kInOrder uses button 0.
constexpr std::uint32_t kSidewinder[10] = {3, 0, 1, 4, 6, 7, 5, 2, 9, 8};

constexpr ControlConfig kPad = stick(kInOrder, BTN_ONE, BTN_TWO);
constexpr ControlConfig kJoystick = stick(kInOrder, BTN_TWO, BTN_ONE);
// Both the last two entries of kSidewinder and the two flags are swapped, so button 8 still gives
// BTN_ONE and button 9 BTN_TWO, as in kPad. kJoystick has them the other way round.
constexpr ControlConfig kSidewinderPad = stick(kSidewinder, BTN_TWO, BTN_ONE);

std::uint8_t g_keepconfigs = 0;
// Indexed by slot number, not by position in the match list, and holding only configuration 0.
ControlConfig g_saved[CTRL_SLOTS];

ControllerSlot* slotat(int slot) { return slot >= 0 && slot < CTRL_SLOTS ? &controllerslots[slot] : nullptr; }

// The slots of the match controller list (at most 16, each checked).
template <typename F>
void eachmatchslot(F&& f) {
  // 0xFF ends the list, while other values from 16 up are skipped and the walk goes on: 0, 40, 2,
  // 0xFF visits slots 0 and 2. The index is tested first, so a full list needs no end mark.
  for (int i = 0; i < CTRL_SLOTS && matchcontrollers[i] != 0xFF; i++)
    if (matchcontrollers[i] < CTRL_SLOTS) f(matchcontrollers[i]);
}

const char* const kNamesFrom12[] = {"MINUS", "EQUALS", "BACKSPACE", "TAB"};
const char* const kNamesFrom26[] = {"L BRACKET", "R BRACKET", "RETURN", "LEFT CTRL"};
const char* const kNamesFrom39[] = {"SEMICOLON", "APOSTROPHE", "GRAVE", "LEFT SHFT", "BACKSLASH"};
const char* const kNamesFrom51[] = {"COMMA", "PERIOD", "SLASH", "RIGHT SHFT", "MULTIPLY", "LEFT ALT", "SPACE",
                                    "CAPITAL", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                                    "NUMLOCK", "SCROLL", "NUMPAD 7", "NUMPAD 8", "NUMPAD 9", "SUBTRACT",
                                    "NUMPAD 4", "NUMPAD 5", "NUMPAD 6", "ADD", "NUMPAD 1", "NUMPAD 2",
                                    "NUMPAD 3", "NUMPAD 0", "DECIMAL"};
const char* const kNamesFrom199[] = {"HOME", "UP", "PGUP", "", "LEFT", "", "RIGHT", "", "END", "DOWN", "PGDN",
                                     "INSERT", "DELETE"};

// Names for keys other than digits and letters, which CTRL_keyname handles before it gets here.
// Each array starts at the code in its name, and its length must match the range tested below. A
// code without a name gives an empty string, not null.
const char* tablename(int code) {
  if (code == 1) return "ESCAPE";
  if (code >= 12 && code <= 15) return kNamesFrom12[code - 12];
  if (code >= 26 && code <= 29) return kNamesFrom26[code - 26];
  if (code >= 39 && code <= 43) return kNamesFrom39[code - 39];
  if (code >= 51 && code <= 83) return kNamesFrom51[code - 51];
  switch (code) {
    case 87: return "F11";
    case 88: return "F12";
    case 100: return "F13";
    case 101: return "F14";
    case 102: return "F15";
    case 146: return "COLON";
    case 147: return "UNDERLINE";
    case 151: return "UNLABELED";
    case 156: return "NUM ENTER";
    case 157: return "RIGHT CTRL";
    case 179: return "NUMPAD COMMA";
    case 181: return "DIVIDE";
    case 183: return "SYSRQ";
    case 184: return "RIGHT ALT";
    case 219: return "LEFT WIN";
    case 220: return "RIGHT WIN";
    case 221: return "APPMENU";
    case 255: return "NONE";
    default: break;
  }
  // Empty entries fill the gaps in this range, so that code 203 lands on index 4, LEFT.
  if (code >= 199 && code <= 211) return kNamesFrom199[code - 199];
  return "";
}

// The letter of a letter key, or 0.
char letterof(int code) {
  static const char row1[] = "QWERTYUIOP";
  static const char row2[] = "ASDFGHJKL";
  static const char row3[] = "ZXCVBNM";
  // Scan codes follow the rows of the keyboard, not the alphabet: code 17 is index 1 of the first
  // row, W.
  if (code >= 16 && code <= 25) return row1[code - 16];
  if (code >= 30 && code <= 38) return row2[code - 30];
  if (code >= 44 && code <= 50) return row3[code - 44];
  return 0;
}

}  // namespace

void CTRL_binddevices() {
  int bound = 0;
  keyboarddevice = INPUT_findkind(INPUT_KEYBOARD, -1);
  // The keyboard is bound first, so when there is one it gets slot 0 and the full first-row
  // tables. The mouse follows, then pads, then joysticks.
  if (keyboarddevice >= 0) CTRL_bindslot(bound++, keyboarddevice);
  const int mouse = INPUT_findkind(INPUT_MOUSE, -1);
  if (mouse >= 0) CTRL_bindslot(bound++, mouse);
  // The search resumes after the device just bound. The slot limit is tested here because the
  // number of pads is open, while keyboard and mouse take two slots at most.
  for (int d = INPUT_findkind(INPUT_PAD, mouse); d >= 0 && bound < CTRL_SLOTS; d = INPUT_findkind(INPUT_PAD, d))
    CTRL_bindslot(bound++, d);
  for (int d = INPUT_findkind(INPUT_JOYSTICK, -1); d >= 0 && bound < CTRL_SLOTS; d = INPUT_findkind(INPUT_JOYSTICK, d))
    CTRL_bindslot(bound++, d);
  // Published last, once the slots below it are filled in.
  slotcount = static_cast<std::uint16_t>(bound);
}

int CTRL_bindslot(int slot, int device) {
  ControllerSlot* s = slotat(slot);
  if (!s) return 0;
  // Device and kind must be stored before CTRL_defaultconfig runs, since it chooses the table and
  // asks for the button count from them.
  s->device = static_cast<std::uint16_t>(device);
  s->kind = static_cast<std::uint8_t>(INPUT_kind(device));
  s->flags = SLOT_LOCAL;
  s->spare = 0;
  // A newly bound slot starts with the menu configuration.
  s->active = 1;
  switch (s->kind) {
    case INPUT_MOUSE:
      CTRLP_setslot(slot);
      break;
    case INPUT_KEYBOARD:
      s->flags = SLOT_LOCAL | SLOT_BINDINGS;
      CTRL_defaultconfig(slot, CTRL_CONFIGALL);
      break;
    case INPUT_JOYSTICK:
    case INPUT_PAD:
      s->flags = SLOT_LOCAL | SLOT_BINDINGS;
      CTRL_defaultconfig(slot, CTRL_CONFIGALL);
      s->flags |= SLOT_STICK;
      break;
    default:
      break;
  }
  // One unit in the past makes the slot due at the next poll, even within this clock unit.
  s->lastread = gameclock - 1;
  return 1;
}

void CTRL_defaultconfig(int slot, int i) {
  ControllerSlot* s = slotat(slot);
  if (!s || i < 0 || i > CTRL_CONFIGALL) return;
  // CTRL_CONFIGALL widens the range to the whole set; another accepted value loads just that one
  // configuration.
  const int first = i == CTRL_CONFIGALL ? 0 : i;
  const int last = i == CTRL_CONFIGALL ? CTRL_CONFIGS - 1 : i;
  if (s->kind == INPUT_KEYBOARD) {
    // A second keyboard beyond slot 1 plays like the first.
    const ControlConfig* row = slot == 1 ? kKeyboard1 : kKeyboard0;
    for (int c = first; c <= last; c++) s->configs[c] = row[c];
    return;
  }
  // Other kinds, such as the mouse, have no default table and keep their configurations as they
  // are.
  if (s->kind != INPUT_PAD && s->kind != INPUT_JOYSTICK) return;
  const int model = CTRL_padmodel(slot);
  const ControlConfig& table = model == PAD_SIDEWINDER                       ? kSidewinderPad
                               : model == PAD_GRAVIS || s->kind == INPUT_JOYSTICK ? kJoystick
                                                                              : kPad;
  AxisInfo info;
  INPUT_axisinfo(s->device, &info);
  // A device with fewer buttons than the table keeps the 0x80000 button
  // on its last one.
  const std::uint32_t fewer = s->kind == INPUT_PAD ? 9 : 10;
  for (int c = first; c <= last; c++) {
    s->configs[c] = table;
    // The last button the device has takes over BTN_ONE and loses its own role. With 6 buttons
    // that is binding 13, which otherwise gives BTN_PAIRSECOND. With 0 buttons it is binding 7, a
    // placeholder that no input drives.
    if (info.buttons < fewer) s->configs[c].bindings[info.buttons + 7].flag = BTN_ONE;
  }
}

int CTRL_padmodel(int slot) {
  const ControllerSlot* s = slotat(slot);
  if (!s) return PAD_OTHER;
  char name[128];
  INPUT_name(s->device, name, sizeof name);
  // Upper-casing makes the comparison below independent of case. The cast matters because toupper
  // is undefined for negative char values.
  for (char* p = name; *p; p++) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (std::strcmp(name, "GRAVIS GAMEPAD PRO") == 0) return PAD_GRAVIS;
  if (std::strcmp(name, "MICROSOFT SIDEWINDER GAME PAD") == 0) return PAD_SIDEWINDER;
  return PAD_OTHER;
}

ControlConfig* CTRL_config(int slot, int i) {
  ControllerSlot* s = slotat(slot);
  // The pointer leads into the live slot, so a change through it takes effect at the next read of
  // that configuration.
  return s && i >= 0 && i < CTRL_CONFIGS ? &s->configs[i] : nullptr;
}

// Checks that every binding has a known source and a bit number within the range allowed for that
// source, since readslot looks the bit up relative to the start of that source's area. Flags are
// not checked; the poll masks the finished word with CTRL_WORDMASK.
bool CTRL_configvalid(const ControlConfig& config) {
  for (const ControlBinding& b : config.bindings) {
    switch (b.source) {
      case BIND_NONE:
        break;
      case BIND_KEY:
        if (b.bit > 255) return false;
        break;
      case BIND_BUTTON:
        if (b.bit > 39) return false;
        break;
      case BIND_DIRECTION:
        if (b.bit > 15) return false;
        break;
      case BIND_RAW:
        // Raw bits are counted from the start of the axes, so the limit is the number of bits from
        // there to the end of the state.
        if (b.bit >= (STATE_BYTES - STATE_AXES) * 8) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

int CTRL_setconfig(int slot, const ControlConfig* config, int i) {
  ControlConfig* target = CTRL_config(slot, i);
  // A bad slot, a bad index or a null configuration changes nothing, whereas invalid contents
  // replace the target with its default. Both return 0.
  if (!target || !config) return 0;
  if (!CTRL_configvalid(*config)) {
    errorf("CTRL_setconfig - BAD CONFIGURATION %d FOR SLOT %d, DEFAULT LOADED\n", i, slot);
    CTRL_defaultconfig(slot, i);
    return 0;
  }
  *target = *config;
  return 1;
}

bool CTRL_configfrombytes(std::span<const std::uint8_t> bytes, ControlConfig* out) {
  // Only an exact length is accepted, and *out is untouched on failure. The contents are not
  // judged here, so an unpacked configuration may still be refused by CTRL_setconfig.
  if (bytes.size() != CTRL_CONFIGBYTES || !out) return false;
  auto field = [&](std::size_t at) {
    // Reads four bytes, lowest first: 00 00 80 00 gives 0x800000, which is BTN_LEFT. The top byte
    // is widened to unsigned before its shift, because shifting it as an int could reach the sign
    // bit.
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  };
  for (int b = 0; b < CTRL_BINDINGS; b++) {
    // A binding takes 12 bytes: source, bit and flag, four each.
    const std::size_t at = static_cast<std::size_t>(b) * 12;
    out->bindings[static_cast<std::size_t>(b)] =
        ControlBinding{static_cast<std::int32_t>(field(at)), field(at + 4), field(at + 8)};
  }
  return true;
}

void CTRL_configtobytes(const ControlConfig& config, std::span<std::uint8_t, CTRL_CONFIGBYTES> out) {
  auto put = [&](std::size_t at, std::uint32_t v) {
    // Writes the lowest byte first, the order CTRL_configfrombytes reads, so a configuration
    // survives the round trip unchanged.
    for (int k = 0; k < 4; k++) out[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  for (int b = 0; b < CTRL_BINDINGS; b++) {
    const ControlBinding& x = config.bindings[static_cast<std::size_t>(b)];
    const std::size_t at = static_cast<std::size_t>(b) * 12;
    put(at, static_cast<std::uint32_t>(x.source));
    put(at + 4, x.bit);
    put(at + 8, x.flag);
  }
}

// Writes the name of a key and returns the code unchanged. The buffer needs at least 13 bytes, for
// NUMPAD COMMA and its terminator. An unknown code leaves an empty string, and 255, the bit of an
// empty binding, reads NONE.
int CTRL_keyname(int code, char* out) {
  if (!out) return code;
  out[0] = 0;
  if (code >= 2 && code <= 11) {
    // Digit names go through CTRL_keychar, so they follow the shift state: code 2 is named 1, or !
    // while shift is down.
    out[0] = static_cast<char>(CTRL_keychar(code) & 0xFF);
    out[1] = 0;
  } else if (const char letter = letterof(code)) {
    out[0] = letter;
    out[1] = 0;
  } else {
    std::strcpy(out, tablename(code));
  }
  return code;
}

// Turns a scan code into a character for text entry, using the current shift state. Letters come
// back in upper case with or without shift. Editing keys give control codes: 8 for backspace and
// delete, 9 for tab, 13 for either enter key and 7 for escape. A code with no character gives
// 0xFF, while code 0 gives 0.
int CTRL_keychar(int code) {
  static const char shifteddigits[] = "!@#$%^&*()";
  const bool shift = INPUT_shiftstate(keyboarddevice & 0xFF) != 0;
  // Codes 2 to 10 are the digits 1 to 9: code 4 gives 3, or # from index 2 with shift. The 0 key
  // follows them as code 11 and is handled on its own.
  if (code >= 2 && code <= 10) return shift ? shifteddigits[code - 2] : '1' + (code - 2);
  if (code == 11) return shift ? ')' : '0';
  if (const char letter = letterof(code)) return letter;
  switch (code) {
    case 0: return 0;
    case 1: return 7;
    case 12:
    case 74: return '-';
    case 13: return '=';
    case 14:
    case 211: return 8;
    case 15: return 9;
    case 26: return shift ? '{' : '[';
    case 27: return shift ? '}' : ']';
    case 28:
    case 156: return 13;
    case 40: return shift ? '"' : '\'';
    case 51: return shift ? '<' : ',';
    case 52: return shift ? '>' : '.';
    case 53: return shift ? '?' : '/';
    case 55: return '*';
    case 57: return ' ';
    case 71: return '7';
    case 72: return '8';
    case 73: return '9';
    case 75: return '4';
    case 76: return '5';
    case 77: return '6';
    case 79: return '1';
    case 80: return '2';
    case 81: return '3';
    case 82: return '0';
    case 78: return '+';
    case 83: return '.';
    case 147: return '_';
    default: return 0xFF;
  }
}

int CTRL_nextkey(int code) { return INPUT_nextpressed(keyboarddevice & 0xFF, code, nullptr, 1); }

std::uint8_t CTRL_keepconfigs() { return g_keepconfigs; }
// Set the flag before CTRL_saveconfigs and keep it until CTRL_restoreconfigs has run, since each
// of the three steps does nothing without it.
void CTRL_setkeepconfigs(std::uint8_t flag) { g_keepconfigs = flag; }

void CTRL_saveconfigs() {
  if (!g_keepconfigs) return;
  // Must run before CTRL_cleanconfigs, which alters the same configuration in place.
  eachmatchslot([](int s) { g_saved[s] = controllerslots[s].configs[0]; });
}

void CTRL_cleanconfigs() {
  if (!g_keepconfigs) return;
  eachmatchslot([](int s) {
    // The test is on the flag, not the key, so several bindings may survive: in the first keyboard
    // row, escape and space keep BTN_ONE and T keeps BTN_TWO. Only the source is cleared on the
    // others, which is enough for readslot to pass them over.
    for (ControlBinding& b : controllerslots[s].configs[0].bindings)
      if (b.flag != BTN_ONE && b.flag != BTN_TWO) b.source = BIND_NONE;
  });
  playflags &= ~(PF_HUMANOFFENSE | PF_HUMANDEFENSE);
}

void CTRL_restoreconfigs() {
  if (!g_keepconfigs) return;
  // The match list must still name the same slots as at the save; a slot added since then would
  // receive an entry that was not saved for it.
  eachmatchslot([](int s) { controllerslots[s].configs[0] = g_saved[s]; });
  UCTL_sethumansides();
}

// Returns 1 when at least one slot in the match list is assigned to the team, otherwise 0. The
// walk cannot stop early, so it visits the whole list even after a hit.
int CTRL_inmatchlist(int team) {
  int found = 0;
  eachmatchslot([&](int s) {
    if (controllerteam[s] == team) found = 1;
  });
  return found;
}
