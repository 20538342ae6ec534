/*
 * Turns the text of an input script into a checked list of events. Each line is split into words,
 * an optional frame or time prefix is read, and the verb is looked up in a table that says whether
 * it takes such a prefix and which function checks its arguments. After the last line a second
 * pass compares the events with the devices the script declares. The first fault found ends the
 * parse and is reported with its line. Events are fetched by verb from one shared script object,
 * which has to be filled beforehand.
 */
#include "platform/script.h"

#include <algorithm>
#include <map>

#include "platform/files.h"

namespace plat {

namespace {

// Verbs and their argument checks. Devices that read further verbs from the
// script add them to this table.
struct VerbRule {
  const char* verb;
  bool standing;  // written without a frame or time
  // Sets *why when it returns false. script_parse puts the verb in front, so the reasons are
  // worded to read on from it, as in "key needs a scan code and down or up".
  bool (*check)(const std::vector<std::string>& args, std::string* why);
};

bool no_args(const std::vector<std::string>& a, std::string* why) {
  if (a.empty()) return true;
  *why = "takes no arguments";
  return false;
}

bool key_args(const std::vector<std::string>& a, std::string* why) {
  std::uint64_t code;
  // The code may be decimal or 0x form, up to 0xE0FF. Modifiers follow from the third word on, in
  // any order: 0x1E down shift ctrl.
  if (a.size() < 2 || !script_number(a[0], 0xE0FF, &code) || (a[1] != "down" && a[1] != "up")) {
    *why = "needs a scan code and down or up";
    return false;
  }
  for (std::size_t i = 2; i < a.size(); i++) {
    if (a[i] != "alt" && a[i] != "shift" && a[i] != "ctrl") {
      *why = "unknown modifier '" + a[i] + "'";
      return false;
    }
  }
  return true;
}

bool answer_args(const std::vector<std::string>& a, std::string* why) {
  // An empty title can occur, because "" in a script line makes an empty word.
  if (a.size() != 2 || a[0].empty()) {
    *why = "needs a title and an answer";
    return false;
  }
  for (const char* ok : {"ok", "cancel", "retry", "yes", "no"})
    if (a[1] == ok) return true;
  *why = "unknown answer '" + a[1] + "'";
  return false;
}

// Parses into a scratch device only for the verdict; check_devices parses the same words again for
// their values.
bool device_args(const std::vector<std::string>& a, std::string* why) {
  ScriptDevice d;
  return script_device(a, &d, why);
}

bool without_args(const std::vector<std::string>& a, std::string* why) {
  if (a.size() == 1 && (a[0] == "keyboard" || a[0] == "mouse")) return true;
  *why = "needs keyboard or mouse";
  return false;
}

bool label_args(const std::vector<std::string>& a, std::string* why) {
  if (a.size() == 1 && !a[0].empty()) return true;
  *why = "needs a device label";
  return false;
}

bool updown(const std::string& w) { return w == "down" || w == "up"; }

bool mouse_args(const std::vector<std::string>& a, std::string* why) {
  // Receives the numbers only so that their ranges can be checked. The event keeps the words as
  // text, so its user has to convert them again.
  std::int64_t v;
  if ((a.size() == 2 || a.size() == 3) && script_signed(a[0], -100000, 100000, &v) &&
      script_signed(a[1], -100000, 100000, &v) && (a.size() == 2 || script_signed(a[2], -1000, 1000, &v)))
    return true;
  *why = "needs the motion DX DY and maybe wheel notches";
  return false;
}

bool mousebutton_args(const std::vector<std::string>& a, std::string* why) {
  std::uint64_t b;
  if (a.size() == 2 && script_number(a[0], 3, &b) && updown(a[1])) return true;
  *why = "needs a button 0-3 and down or up";
  return false;
}

bool axis_args(const std::vector<std::string>& a, std::string* why) {
  std::int64_t v;
  if (a.size() == 3 && !a[0].empty() &&
      (a[1] == "x" || a[1] == "y" || a[1] == "slider1" || a[1] == "slider2") &&
      script_signed(a[2], -32768, 32767, &v))
    return true;
  *why = "needs a device label, x, y, slider1 or slider2, and a value -32768..32767";
  return false;
}

bool button_args(const std::vector<std::string>& a, std::string* why) {
  std::uint64_t b;
  // Buttons 0-31 match the largest count a device line may state, 32. check_devices later narrows
  // this to what the labelled device has.
  if (a.size() == 3 && !a[0].empty() && script_number(a[1], 31, &b) && updown(a[2])) return true;
  *why = "needs a device label, a button 0-31 and down or up";
  return false;
}

bool hat_args(const std::vector<std::string>& a, std::string* why) {
  // A label with no direction after it is accepted.
  if (a.empty() || a[0].empty()) {
    *why = "needs a device label";
    return false;
  }
  for (std::size_t i = 1; i < a.size(); i++)
    if (a[i] != "up" && a[i] != "down" && a[i] != "left" && a[i] != "right") {
      *why = "unknown direction '" + a[i] + "'";
      return false;
    }
  return true;
}

bool signal_args(const std::vector<std::string>& a, std::string* why) {
  if (a.size() == 1 && (a[0] == "INT" || a[0] == "TERM" || a[0] == "HUP")) return true;
  *why = "needs INT, TERM or HUP";
  return false;
}

bool size_args(const std::vector<std::string>& a, std::string* why) {
  std::int64_t v;
  if (a.size() == 2 && script_signed(a[0], 1, 100000, &v) && script_signed(a[1], 1, 100000, &v)) return true;
  *why = "needs a width and a height 1-100000";
  return false;
}

bool place_args(const std::vector<std::string>& a, std::string* why) {
  std::int64_t v;
  if (a.size() == 2 && script_signed(a[0], -100000, 100000, &v) && script_signed(a[1], -100000, 100000, &v))
    return true;
  *why = "needs a place X Y in the window";
  return false;
}

bool date_args(const std::vector<std::string>& a, std::string* why) {
  std::uint64_t y, m, d;
  // script_number has only an upper limit, so year, month and day 0 are excluded by separate
  // tests.
  if (a.size() == 3 && script_number(a[0], 9999, &y) && y >= 1 && script_number(a[1], 12, &m) && m >= 1 &&
      script_number(a[2], 31, &d) && d >= 1)
    return true;
  *why = "needs a year, a month 1-12 and a day 1-31";
  return false;
}

// Shared by the verbs that carry one amount in kilobytes; 0 is allowed.
bool freespace_args(const std::vector<std::string>& a, std::string* why) {
  std::uint64_t kb;
  if (a.size() == 1 && script_number(a[0], 4294967295u, &kb)) return true;
  *why = "needs the free kilobytes 0-4294967295";
  return false;
}

// script_parse refuses a verb without a row here. It scans the whole table and keeps the last
// match, so a name should appear once.
const VerbRule kVerbs[] = {
    {"activate", false, no_args},   {"deactivate", false, no_args}, {"minimise", false, no_args},
    {"close", false, no_args},      {"key", false, key_args},       {"answer", true, answer_args},
    // Input devices (platform/input.cpp).
    {"device", true, device_args},  {"without", true, without_args}, {"plug", false, device_args},
    {"unplug", false, label_args},  {"mouse", false, mouse_args},    {"mousebutton", false, mousebutton_args},
    {"axis", false, axis_args},     {"button", false, button_args},  {"hat", false, hat_args},
    // The system pointer over the window, and signals to the program.
    {"window", true, size_args},    {"pointer", false, place_args},  {"signal", false, signal_args},
    // The local date (platform/date.cpp).
    {"date", true, date_args},
    // The free space every volume reports (platform/files.cpp).
    {"freespace", true, freespace_args},
    // The machine's memory and the display's texture memory, in kilobytes
    // (platform/processor.cpp, platform/device3d).
    {"memory", true, freespace_args},
    {"texturememory", true, freespace_args},
};

// Splits a line into words; double quotes group blanks into one word.
bool split(std::string_view line, std::vector<std::string>* words, std::string* why) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A '#' also ends an unquoted word, so a#b gives just a; between quotes it is ordinary text.
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      i++;
      continue;
    }
    std::string w;
    // Quotes count only at the start of a word, and there is no escape for a quote inside. The
    // closing quote ends the word even without a blank: "a b"c gives the two words a b and c.
    if (c == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        *why = "unterminated quote";
        return false;
      }
      w = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        w.push_back(line[i++]);
    }
    words->push_back(std::move(w));
  }
  return true;
}

// The devices a script declares, by label: the machine's own keyboard and
// mouse (unless 'without' says otherwise), 'device' lines and 'plug' events.
struct Declared {
  ScriptDevice device;
  int line = 0;  // 0: the machine's own
};

// The kinds that accept axis, button and hat events; keyboard, mouse and other do not.
bool joystickkind(const std::string& kind) {
  return kind == "gamepad" || kind == "joystick" || kind == "wheel" || kind == "flight" || kind == "unspecified";
}

// What a script's events say of its devices, checked against what it
// declares, so that no event is dropped unseen when it is played: an event
// for a label nothing declares, a button or axis the device lacks, a label
// declared twice, a mouse event on a machine without one, a close before
// the game runs. Returns the line at fault (0: none) and why.
int check_devices(const InputScript& s, std::string* why) {
  std::map<std::string, std::vector<Declared>> decl;
  // Each holds the line of the 'without' event, the last one if repeated. Script lines count from
  // 1, so 0 can mean that the device is present.
  int withoutkeyboard = 0, withoutmouse = 0;
  for (const ScriptEvent& e : s.events)
    if (e.verb == "without") (e.args[0] == "keyboard" ? withoutkeyboard : withoutmouse) = e.line;
  // Entered before the script's own devices, so that a 'device' line labelled keyboard or mouse
  // clashes with the built-in one unless 'without' removed it.
  if (!withoutkeyboard) decl["keyboard"].push_back({ScriptDevice{"keyboard", "keyboard", "", -1, 2, 0}, 0});
  if (!withoutmouse) decl["mouse"].push_back({ScriptDevice{"mouse", "mouse", "", -1, 2, 0}, 0});
  for (const ScriptEvent& e : s.events) {
    if (e.verb != "device" && e.verb != "plug") continue;
    ScriptDevice d;
    std::string unused;
    // These words passed the same check while the line was parsed, so the result needs no test.
    script_device(e.args, &d, &unused);
    auto& list = decl[d.label];
    // A device attached from the start cannot share its label; one plugged
    // in later may come back under the label it had.
    if (e.verb == "device" && !list.empty()) {
      const int first = list.front().line;
      *why = "device label '" + d.label + "' is taken already (" +
             (first ? "line " + std::to_string(first) : std::string("the machine's own ") + d.label) + ")";
      return e.line;
    }
    list.push_back({d, e.line});
  }
  // Starts only after all declarations are collected, so an event may stand above the line that
  // declares its label.
  for (const ScriptEvent& e : s.events) {
    if (e.verb == "close" && e.when == ScriptEvent::When::Frame && e.at == 0) {
      *why = "'frame 0 close' comes before the game runs; the earliest close is at frame 1";
      return e.line;
    }
    // Without a 'without mouse' line the entry was put in above, so withoutmouse is a real line
    // number whenever this message is built.
    if ((e.verb == "mouse" || e.verb == "mousebutton") && !decl.count("mouse")) {
      *why = e.verb + ": the machine has no mouse ('without mouse' on line " + std::to_string(withoutmouse) + ")";
      return e.line;
    }
    if (e.verb != "axis" && e.verb != "button" && e.verb != "hat" && e.verb != "unplug") continue;
    const std::string& label = e.args[0];
    auto it = decl.find(label);
    if (it == decl.end()) {
      *why = e.verb + ": no device is labelled '" + label + "' (declare it with 'device' or 'plug')";
      return e.line;
    }
    // Unplugging needs only a known label; the limits below concern axis, button and hat.
    if (e.verb == "unplug") continue;
    // What the label's devices offer, at most.
    int buttons = 0;
    unsigned axes = 0;
    bool stick = false;
    std::string kind;
    for (const Declared& d : it->second) {
      kind = d.device.kind;
      if (!joystickkind(d.device.kind)) continue;
      stick = true;
      // A negative count is taken as 10 buttons. If a label stands for two pads with 4 and 12
      // buttons, the limit is 12, because this pass does not work out which of them is attached at
      // the event's time.
      buttons = std::max(buttons, d.device.buttons >= 0 ? d.device.buttons : 10);
      axes = std::max(axes, d.device.axes);
    }
    if (!stick) {
      *why = e.verb + ": '" + label + "' is a " + kind + ", not a game pad or joystick" +
             (kind == "mouse" && e.verb == "button" ? " (use 'mousebutton')" : "");
      return e.line;
    }
    std::uint64_t b = 0;
    // button_args has accepted this number already; it is converted again here for its value.
    if (e.verb == "button" && script_number(e.args[1], 31, &b) && b >= static_cast<std::uint64_t>(buttons)) {
      *why = "button: '" + label + "' has " + std::to_string(buttons) + " buttons (0 to " +
             std::to_string(buttons - 1) + ")";
      // Replaces the message above, which would give the range as "0 to -1".
      if (buttons == 0) *why = "button: '" + label + "' has no buttons";
      return e.line;
    }
    // The sliders are the third and fourth axes: slider1 has index 2, so a device with 2 axes
    // refuses it and one with 3 takes it. x, y and the other verbs use 0, since script_device
    // turns down a stated count below 2.
    const unsigned axis = e.verb != "axis" ? 0 : e.args[1] == "slider1" ? 2 : e.args[1] == "slider2" ? 3 : 0;
    if (axis >= axes) {
      *why = "axis: '" + label + "' has " + std::to_string(axes) + " axes; " + e.args[1] + " needs axes " +
             std::to_string(axis + 1);
      return e.line;
    }
  }
  return 0;
}

}  // namespace

// Reads an unsigned number in decimal or 0x form, without sign or blanks. *out is written only on
// success.
bool script_number(std::string_view word, std::uint64_t max, std::uint64_t* out) {
  if (word.empty()) return false;
  unsigned base = 10;
  // The prefix needs at least one digit after it; a bare 0x stays decimal and fails at the x.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  std::uint64_t v = 0;
  for (char c : word) {
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    // Tests v * base + d against max without computing it, so nothing can overflow. With max 31,
    // "32" reaches v = 3 and d = 2, and 3 > (31 - 2) / 10 = 2 refuses it; "31" passes because (31
    // - 1) / 10 = 3. The test of d comes first so that max - d cannot wrap.
    if (d > max || v > (max - d) / base) return false;
    v = v * base + d;
  }
  *out = v;
  return true;
}

bool script_signed(std::string_view word, std::int64_t min, std::int64_t max, std::int64_t* out) {
  bool negative = false;
  if (!word.empty() && word[0] == '-') {
    negative = true;
    word.remove_prefix(1);
  }
  // Eighteen digits stay below 10^18, so v cannot overflow 64 bits. Leading zeros count towards
  // the limit.
  if (word.empty() || word.size() > 18) return false;
  std::int64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

// Reads a label, a kind, an optional name and then pairs of option and number, as in: pad1 gamepad
// "My Pad" buttons 12 axes 4. *out is written only when all of it is valid.
bool script_device(const std::vector<std::string>& a, ScriptDevice* out, std::string* why) {
  static const char* const kinds[] = {"keyboard", "mouse",  "gamepad",     "joystick",
                                      "wheel",    "flight", "unspecified", "other"};
  if (a.size() < 2 || a[0].empty()) {
    *why = "needs a label and a kind";
    return false;
  }
  bool known = false;
  for (const char* k : kinds) known = known || a[1] == k;
  if (!known) {
    *why = "unknown device kind '" + a[1] + "'";
    return false;
  }
  ScriptDevice d;
  d.label = a[0];
  d.kind = a[1];
  std::size_t i = 2;
  // The third word is the name unless it equals an option word. Quoting does not change that,
  // because split has removed the quotes by now.
  if (i < a.size() && a[i] != "buttons" && a[i] != "axes" && a[i] != "force") d.name = a[i++];
  if (d.name.size() > 200) {
    *why = "device name too long";
    return false;
  }
  for (; i < a.size(); i += 2) {
    std::uint64_t n;
    // The limit doubles as the test for a known option: 0 marks an unknown word.
    const std::uint64_t max = a[i] == "buttons" ? 32 : a[i] == "axes" ? 4 : a[i] == "force" ? 64 : 0;
    if (max == 0) {
      *why = "unknown device option '" + a[i] + "'";
      return false;
    }
    // Refuses an option at the end of the line without its number, and fewer than 2 axes. If an
    // option is repeated, the last value holds.
    if (i + 1 >= a.size() || !script_number(a[i + 1], max, &n) || (a[i] == "axes" && n < 2)) {
      *why = a[i] + " needs a number up to " + std::to_string(max);
      return false;
    }
    if (a[i] == "buttons") d.buttons = static_cast<int>(n);
    if (a[i] == "axes") d.axes = static_cast<unsigned>(n);
    if (a[i] == "force") d.force = static_cast<unsigned>(n);
  }
  *out = d;
  return true;
}

bool script_parse(std::string_view text, InputScript* out, std::string* error) {
  InputScript s;
  auto fail = [&](int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    if (out) out->events.clear();
    return false;
  };
  if (text.size() > kScriptMaxBytes) return fail(0, "script too large");
  int lineno = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    lineno++;
    if (line.size() > kScriptMaxLine) return fail(lineno, "line too long");
    std::vector<std::string> words;
    std::string why;
    if (!split(line, &words, &why)) return fail(lineno, why);
    if (words.empty()) continue;

    ScriptEvent ev;
    ev.line = lineno;
    std::size_t first = 0;
    if (words[0] == "frame" || words[0] == "at") {
      // Three words are required so that words[2], the verb, exists.
      if (words.size() < 3) return fail(lineno, "'" + words[0] + "' needs a number and a verb");
      if (!script_number(words[1], UINT32_MAX, &ev.at))
        return fail(lineno, "bad number '" + words[1] + "'");
      ev.when = words[0] == "frame" ? ScriptEvent::When::Frame : ScriptEvent::When::Time;
      first = 2;
    }
    // For "frame 120 key 0x1E down" first is 2, the verb is key and the arguments are 0x1E and
    // down; without a prefix first is 0.
    ev.verb = words[first];
    ev.args.assign(words.begin() + static_cast<std::ptrdiff_t>(first) + 1, words.end());
    const VerbRule* rule = nullptr;
    for (const VerbRule& r : kVerbs)
      if (ev.verb == r.verb) rule = &r;
    if (!rule) return fail(lineno, "unknown event '" + ev.verb + "'");
    // One comparison catches both mismatches: a standing verb with a prefix and a timed verb
    // without one.
    if (rule->standing != (ev.when == ScriptEvent::When::Standing))
      return fail(lineno, rule->standing ? "'" + ev.verb + "' takes no frame or time"
                                         : "'" + ev.verb + "' needs 'frame N' or 'at MS' before it");
    if (!rule->check(ev.args, &why)) return fail(lineno, ev.verb + " " + why);
    s.events.push_back(std::move(ev));
  }
  std::string why;
  if (const int line = check_devices(s, &why)) return fail(line, why);
  // Handed over only now, after the device check, so the caller never receives a partly checked
  // script.
  if (out) *out = std::move(s);
  return true;
}

bool script_load(const std::string& path, InputScript* out, std::string* error) {
  // A folder or a device is refused; a pipe (a script written by another
  // program) is read to its end.
  std::string text, why;
  if (!read_host_file(path, kScriptMaxBytes, &text, &why, true)) {
    // Falls back to a general message when the reader gives no reason.
    if (error) *error = why.empty() ? "cannot open " + path : why;
    return false;
  }
  if (!script_parse(text, out, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

InputScript& input_script() {
  static InputScript* s = new InputScript;
  return *s;
}

// Returns the events in script order as pointers into the shared script; they hold only until its
// event list is changed or replaced.
std::vector<const ScriptEvent*> script_events(std::string_view verb) {
  std::vector<const ScriptEvent*> r;
  for (const ScriptEvent& e : input_script().events)
    if (e.verb == verb) r.push_back(&e);
  return r;
}

}  // namespace plat
