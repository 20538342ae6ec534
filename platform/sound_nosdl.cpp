// Programs built without SDL have only the null sound device.
#include "platform/sound.h"

#ifndef TOLVAR_HAVE_SDL
namespace plat {
const SoundBackend* sound_backend_sdl() { return nullptr; }
}  // namespace plat
#endif
