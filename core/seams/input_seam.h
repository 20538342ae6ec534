// Stand-in: controller slots and input devices.
#pragma once

#include <cstdint>

void INPUT_shutdown();
extern std::uint32_t controllersready;
