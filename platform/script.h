// The input script of a headless run: what a user would have done, by frame
// number or by time. The headless window back end plays the window's part
// of it (focus, close button, keys, answers to message boxes); the input
// devices read their own verbs from the same script. The format is
// described at the top of platform/headless.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ScriptEvent {
  enum class When { Standing, Frame, Time };
  When when = When::Standing;
  std::uint64_t at = 0;  // frame number or milliseconds after the window opened
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
};

struct InputScript {
  std::vector<ScriptEvent> events;  // in the order written
};

// Largest script accepted, and longest line.
inline constexpr std::size_t kScriptMaxBytes = 1 << 20;
inline constexpr std::size_t kScriptMaxLine = 4096;

// Parses a script. False with "line N: what is wrong" in *error when a line
// is not understood; *out is then left empty.
bool script_parse(std::string_view text, InputScript* out, std::string* error);
bool script_load(const std::string& path, InputScript* out, std::string* error);

// The script of this run (empty unless the program loaded one).
InputScript& input_script();

// The events of one verb, in script order.
std::vector<const ScriptEvent*> script_events(std::string_view verb);

// Number words: decimal, or hexadecimal with 0x. False unless the whole word
// is a number not above `max`.
bool script_number(std::string_view word, std::uint64_t max, std::uint64_t* out);
// A decimal number with an optional minus sign, within min..max.
bool script_signed(std::string_view word, std::int64_t min, std::int64_t max, std::int64_t* out);

// An input device of the script ('device' and 'plug'): LABEL KIND ["NAME"]
// [buttons N] [axes N] [force N].
struct ScriptDevice {
  std::string label;
  std::string kind;  // keyboard, mouse, gamepad, joystick, wheel, flight, unspecified, other
  std::string name;  // empty: a name of the kind's own
  int buttons = -1;      // -1: the kind's usual count
  unsigned axes = 2;
  unsigned force = 0;    // effects the device holds at once; 0: no force feedback
};
bool script_device(const std::vector<std::string>& args, ScriptDevice* out, std::string* why);

}  // namespace plat
