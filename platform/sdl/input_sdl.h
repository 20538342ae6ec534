// The SDL input source: the keyboard, the mouse, joysticks and game pads
// and their force feedback, as the window thread sees them in SDL's
// events. The window back end calls these on the window thread.
#pragma once

#include <SDL.h>

namespace plat {

// Starts the joystick, game-controller and haptic services (each may be
// missing: then there are no such devices) and makes SDL the input source.
void sdl_input_open(SDL_Window* window);
// Takes in one event (devices arriving and leaving, keys, motion, buttons,
// axes, the window's focus).
void sdl_input_event(const SDL_Event& e);
// Closes every device and ends the services started by sdl_input_open.
void sdl_input_close();

}  // namespace plat
