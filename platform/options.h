// The options a program was started with (for running and testing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct RunOptions {
  bool headless = false;
  bool window = false;            // a window rather than full screen
  std::string root;               // program folder; empty: the executable's folder
  std::vector<std::string> discs; // folders that may hold the data disc
  std::int64_t frames = -1;       // quit after this many frames; -1: run on
  std::string input;              // input script (headless)
  std::int64_t snapshot_at = -1;  // write a screenshot at this frame; -1: none
  std::string log;                // write diagnostics and start-up steps here
  std::string listen;             // TCP listen address[:port] of this instance; empty: the setting
  std::string wav;                // record the sound output into this WAV file (null sound device)
  bool debug_overlay = false;     // the screens' debug marks (screen-name banners, the menu grid animation)
  bool draw_all = false;          // headless: draw every frame, not only those looked at
  bool real_clock = false;        // headless: timed by the real clock (runs that meet another program)
  bool help = false;
};

// The options of this run (set once at start-up by the program's main).
RunOptions& options();

// Parses the command line into options(). False with a message in *error
// for an unknown option or a missing value.
bool parse_options(int argc, const char* const* argv, std::string* error);
// The text --help prints.
std::string options_help(const char* program);

}  // namespace plat
