// Programs built without SDL have only the headless window back end (and
// the headless input devices).
#include "platform/input.h"
#include "platform/window.h"

#ifndef TOLVAR_HAVE_SDL
namespace plat {
const WindowBackend* window_backend_sdl() { return nullptr; }
std::span<const KeymapEntry> input_sdl_keymap() { return {}; }
}  // namespace plat
#endif
