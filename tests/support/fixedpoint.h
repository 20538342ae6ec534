// 1.0 in the 16.16 fixed point of the scene's matrices, coordinates and sprites,
// for the tests that write their fixtures in it.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kOne = 0x10000;
