// Programs built without SDL have only the headless window back end (and
// the headless input devices).
#include "platform/input.h"
#include "platform/window.h"

#ifndef TOLVAR_HAVE_SDL
namespace plat {
const WindowBackend* window_backend_sdl() { return nullptr; }
std::span<const KeymapEntry> input_sdl_keymap() { return {}; }
int input_sdl_virtual_attach(bool) { return -1; }
bool input_sdl_virtual_axis(int, int, int) { return false; }
bool input_sdl_virtual_button(int, int, bool) { return false; }
bool input_sdl_virtual_hat(int, int) { return false; }
bool input_sdl_virtual_detach(int) { return false; }
}  // namespace plat
#endif
