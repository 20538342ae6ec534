// The texture pages of the software program: the texture manager started
// afresh for the frame buffer's depth. The front end draws from 16-bit
// pages (kind 1), the match from 8-bit ones (any other kind); the budget is
// that of 32 whole pages of the kind (4 MB or 2 MB), beyond which the least
// recently used pages stop counting as resident (their pixels are kept).
#pragma once

#include <cstdint>

inline constexpr std::uint32_t SWR_TEXTUREPAGES = 32;
// The budget of a kind in bytes.
std::uint32_t SWR_texturebudget(int kind);
// Shuts the texture manager down (every texture of the previous depth is
// gone) and starts it again. 1 ok, 0 with a diagnostic.
int SWR_starttextures(int kind);
// Gives every page up (the display's shutdown, before the game heap goes).
void SWR_closetextures();
