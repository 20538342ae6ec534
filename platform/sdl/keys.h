// Key numbers of SDL's keys (see platform/input.h), from one table.
#pragma once

namespace plat {

// The key number of an SDL scan code; 0 for keys the table does not hold.
unsigned sdl_scancode_to_key(int sdlscancode);
// The PC scan code of an SDL scan code (0xE0nn for the extended keys); 0
// for keys the table does not hold.
unsigned sdl_scancode_to_pc(int sdlscancode);

}  // namespace plat
