// Stand-in: controller slots and input devices.
#pragma once

#include <cstdint>

int CTRL_init();
void CTRL_setedgemask(std::uint32_t mask);
void CTRL_poll();
void INPUT_shutdown();
extern std::uint32_t controllersready;
