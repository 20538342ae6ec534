// The words a scoring celebration (match/celeb.h) shares with the scorer's
// behaviour (sim/acts.h): which variant the next celebration plays, which
// the behaviour may force, and the bits of the scorer's display flags that
// hold him to it. The behaviour reads and sets them on the field; the
// celebration runs the animation.
#pragma once

#include <cstdint>

inline constexpr int CELEB_VARIANTS = 11;      // cycled 0-10
inline constexpr int CELEB_FORCEDVARIANT = 11;  // chosen by the scorer's behaviour only

// The scorer's model flags (bits of his display flags).
inline constexpr std::uint32_t CELEB_HOLD = 0x10000;
inline constexpr std::uint32_t CELEB_RUNNING = 0x20000;
inline constexpr std::uint32_t CELEB_TOSPOT = 0x100000;
inline constexpr std::uint32_t CELEB_KEEP = 0xC00000;
inline constexpr std::uint32_t CELEB_MODELBYTE = 0xFF0000;
inline constexpr std::uint32_t CELEB_GRAVITY = 0x10;

// The next celebration's variant (0-10 cycled, 11 forced).
extern std::uint16_t celebvariant;
