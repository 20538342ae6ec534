// For the sound fuzz targets: the null sound device, and the calling
// thread as the window thread of a headless window that hands message
// 0x8200 to the sound layer, so that the output library can start.
#pragma once

#include <cstdint>

#include "audio/sndoutput.h"
#include "core/debug.h"
#include "core/winmain.h"
#include "platform/sound.h"
#include "platform/window.h"

inline void SOUNDFUZZ_window(const char* title) {
  DEBUG_setsink(nullptr);
  plat::sound_use_backend(plat::sound_backend_null());
  plat::window_use_backend(plat::window_backend_headless());
  plat::WindowDesc d;
  d.title = title;
  d.proc = [](unsigned m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
    return m == WINMSG_SOUND ? SND_windowstartstop(m, w, l) : 0;
  };
  plat::window_create(d);
}
