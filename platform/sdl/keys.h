// PC scan codes of SDL's keys (0xE0nn for the extended keys).
#pragma once

namespace plat {

// The PC scan code of an SDL scan code; 0 for keys without one.
unsigned sdl_scancode_to_pc(int sdlscancode);

}  // namespace plat
