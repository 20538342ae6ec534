#include "core/shellmain.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/framedraw.h"
#include "core/shelllog.h"
#include "core/winmain.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "platform/script.h"
#include "platform/signals.h"
#include "platform/sound.h"
#include "platform/thread.h"
#include "platform/window.h"

int SHELL_main(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "tolvar";
  std::string error;
  if (!plat::parse_options(argc, argv, &error)) {
    std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), plat::options_help(program).c_str());
    return 2;
  }
  const plat::RunOptions& o = plat::options();
  if (o.help) {
    std::fputs(plat::options_help(program).c_str(), stdout);
    return 0;
  }
  if (!o.input.empty() && !plat::script_load(o.input, &plat::input_script(), &error)) {
    std::fprintf(stderr, "%s: input script %s\n", program, error.c_str());
    return 2;
  }
  if (!o.log.empty() && !SHELL_openlog(o.log)) {
    std::fprintf(stderr, "%s: cannot write the log %s\n", program, o.log.c_str());
    return 2;
  }

  // A headless run draws the frames it shows (--draw-all: every frame).
  FDRAW_start(FDRAW_plan(o, plat::input_script()));

  const plat::WindowBackend* backend = plat::window_backend_headless();
  if (!o.headless) {
    if (const plat::WindowBackend* sdl = plat::window_backend_sdl())
      backend = sdl;
    else
      std::fprintf(stderr, "%s: built without SDL; running headless\n", program);
  }
  if (!o.input.empty() && backend != plat::window_backend_headless())
    std::fprintf(stderr, "%s: the input script is played only with --headless\n", program);
  // A headless run is timed by the virtual clock, so that it repeats exactly;
  // one that meets another program over the network keeps the real clock,
  // which the other program's replies follow.
  if (o.headless && !o.real_clock) plat::clock_use_virtual(0);
  plat::window_use_backend(backend);
  // Ctrl-C, kill and a lost terminal end the game in order.
  plat::signals_install(winSignalled);
  // Sound: SDL's device in a window; the null device (following the clock)
  // in a headless run or when the sound is recorded.
  const bool nullsound = o.headless || !o.wav.empty() || !plat::sound_backend_sdl();
  plat::sound_use_backend(nullsound ? plat::sound_backend_null() : plat::sound_backend_sdl());
  if (!o.wav.empty() && !plat::sound_null_record(o.wav)) {
    std::fprintf(stderr, "%s: cannot write the sound recording %s\n", program, o.wav.c_str());
    return 2;
  }

  const int code = WinMain();
  plat::sound_null_record("");  // brings the recording's header up to date

  FDRAW_stop();
  SHELL_logline("exit " + std::to_string(code));
  SHELL_closelog();
  std::fflush(stdout);
  std::fflush(stderr);
  // Threads of the platform (timers) still ending are given a moment; the
  // process must not tear its state down under them.
  if (!plat::thread_wait_all(2000)) std::_Exit(code);
  return code;
}
