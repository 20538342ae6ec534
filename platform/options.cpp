/*
 * Turns the command line into the one set of run options that options() hands to the whole
 * program. parse_options() fills a local copy and stores it only when every argument was good, so
 * a failed parse leaves the earlier options in force. Code that reads the options must run after
 * it, or it sees the defaults.
 */
#include "platform/options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace plat {

RunOptions& options() {
  static RunOptions* o = new RunOptions;
  return *o;
}

namespace {

// Frame numbers of the options, as those of the input script: 0 to 2^32 - 1.
constexpr std::int64_t kMaxFrame = 0xFFFFFFFFll;

// Testing the first character refuses what strtoll would let through, such as leading blanks, "+5"
// and "-1", and also an empty text. The end test refuses "12x". errno is cleared first because
// strtoll sets it on overflow but does not reset it on success.
bool number(const char* text, std::int64_t* out) {
  if (!text || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || v < 0 || v > kMaxFrame) return false;
  *out = v;
  return true;
}

}  // namespace

// Returns false at the first bad argument, with the reason in `error` unless that is null. A
// repeated option keeps its last value, except for --disc, which adds a folder each time.
bool parse_options(int argc, const char* const* argv, std::string* error) {
  RunOptions o;
  for (int i = 1; i < argc; i++) {
    const std::string_view a = argv[i];
    // Moves the loop's index on, so the value is not read as an option itself. The next argument
    // is taken whatever it looks like: "--root --window" sets the root to "--window".
    auto value = [&](const char** out) {
      if (i + 1 >= argc) {
        if (error) *error = std::string("missing value after ") + std::string(a);
        return false;
      }
      *out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--debug-overlay") {
      o.debug_overlay = true;
    } else if (a == "--draw-all") {
      o.draw_all = true;
    } else if (a == "--real-clock") {
      o.real_clock = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--root") {
      if (!value(&v)) return false;
      o.root = v;
    } else if (a == "--disc") {
      if (!value(&v)) return false;
      o.discs.push_back(v);
    } else if (a == "--input") {
      if (!value(&v)) return false;
      o.input = v;
    } else if (a == "--log") {
      if (!value(&v)) return false;
      o.log = v;
    } else if (a == "--listen") {
      if (!value(&v)) return false;
      o.listen = v;
    } else if (a == "--wav") {
      if (!value(&v)) return false;
      o.wav = v;
    } else if (a == "--frames" || a == "--snapshot-at") {
      if (!value(&v)) return false;
      std::int64_t n;
      if (!number(v, &n)) {
        if (error) *error = std::string("bad number after ") + std::string(a) + ": " + v + " (0 to 4294967295)";
        return false;
      }
      (a == "--frames" ? o.frames : o.snapshot_at) = n;
    } else {
      if (error) *error = std::string("unknown option ") + std::string(a);
      return false;
    }
  }
  // Replaces all the options at once, so nothing from an earlier parse carries over.
  options() = o;
  return true;
}

// The program name must not be null. The text is written by hand apart from parse_options(), so a
// new or changed option has to be entered in both.
std::string options_help(const char* program) {
  return std::string("usage: ") + program +
         " [options]\n"
         "  --headless        no window, a silent sound device; input from --input, virtual clock\n"
         "  --window          a window instead of full screen\n"
         "  --root DIR        the program folder (where the data files are)\n"
         "  --disc DIR        a folder that may hold the data disc (may be repeated)\n"
         "  --frames N        quit after N frames\n"
         "  --input FILE      a script of input events and answers\n"
         "  --snapshot-at N   write a screenshot at frame N, as Alt+C does: SNAPSHOT/tolvNNNN.tga\n"
         "                    (the first free number) under the program folder (--root)\n"
         "  --draw-all        headless: draw every frame (without it a headless run draws only\n"
         "                    the frames it shows: --snapshot-at, Alt+C shots and the last frame)\n"
         "  --real-clock      headless: keep the real clock (a run that talks to another\n"
         "                    program over the network; the virtual clock would outrun it)\n"
         "  --log FILE        write the start-up and shutdown steps and the diagnostics to FILE\n"
         "  --listen ADDR[:PORT]  the address (and port) network games are hosted on; also this\n"
         "                    machine's own address in them (default: any address, port 4000)\n"
         "  --wav FILE        play the sound on the null device and record it into FILE\n"
         "  --debug-overlay   show the debug marks: each screen's name and the menu grid animation\n"
         "  --help            this text\n"
         "exit status: 0 after a normal end (also after Ctrl-C, SIGTERM or SIGHUP: the game\n"
         "ends in order; a second signal ends it at once with 128 + the signal), 1 after a\n"
         "fatal error or when no window can be shown, 2 for bad options or input script\n";
}

}  // namespace plat
