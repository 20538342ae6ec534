// Programs built without SDL have only the headless window back end.
#include "platform/window.h"

#ifndef TOLVAR_HAVE_SDL
namespace plat {
const WindowBackend* window_backend_sdl() { return nullptr; }
}  // namespace plat
#endif
