// Stand-in: what the palette objects call of the texture manager.
#pragma once

#include <cstdint>

// Marks every page and palette slot that uses the palette as changed, so
// that it is uploaded again.
void TEX_palettechanged(std::int32_t id);
