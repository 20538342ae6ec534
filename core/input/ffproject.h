// Force-feedback effect projects: named effects, each a few components
// (a constant force, a wave, a condition) with their parameters, shipped
// as entry 85 of "holding.dat" and written by mkdata.
//
// Format (all numbers little-endian):
//
//   offset  size  field
//   0       4     magic "TFFP"
//   4       2     version, 1
//   6       2     effect count N, 1..64
//   8             N effect records, each 20 + 28 x C bytes:
//     0     16    name, ASCII letters, digits and blanks, NUL-padded (a
//                 name of 16 characters has no NUL); unique in the project
//     16    1     component count C, 1..4
//     17    3     zero
//     20          C components of 28 bytes:
//       0   1     type: 1 constant force, 2 square, 3 sine, 4 triangle,
//                 5 spring, 6 damper, 7 inertia
//       1   1     zero
//       2   2     attack time, milliseconds
//       4   4     duration, milliseconds (0xFFFFFFFF: until stopped)
//       8   4     gain, 0..10000
//       12  4     direction, hundredths of a degree clockwise from straight
//                 ahead, 0..35999
//       16  4     level (signed), -10000..10000: the force, the wave's
//                 magnitude, or the condition's coefficient
//       20  4     waves: the period in milliseconds (1..65535);
//                 conditions: the dead band, 0..10000; constant force: 0
//       24  2     offset (signed), -10000..10000: the wave's offset or the
//                 condition's centre; constant force: 0
//       26  2     fade time, milliseconds
//   The project ends with the last record: nothing may follow it.
//
// A project that breaks any of these rules is refused whole.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/input.h"

inline constexpr std::uint32_t FFP_VERSION = 1;
inline constexpr std::uint32_t FFP_MAXEFFECTS = 64;
inline constexpr std::uint32_t FFP_MAXCOMPONENTS = 4;
inline constexpr std::uint32_t FFP_NAMEBYTES = 16;
inline constexpr std::uint32_t FFP_HEADERBYTES = 8;
inline constexpr std::uint32_t FFP_RECORDBYTES = 20;
inline constexpr std::uint32_t FFP_COMPONENTBYTES = 28;

struct FfProject;

// The parameters of one effect's components, made for one use.
struct FfEffectStructs {
  std::uint32_t count;
  std::array<plat::EffectParams, FFP_MAXCOMPONENTS> params;
};

// Reads a project (the bytes are copied); null, with a diagnostic, when it
// is not a valid project.
FfProject* FFP_loadproject(std::span<const std::uint8_t> bytes);
void FFP_releaseproject(FfProject* project);
int FFP_effectcount(const FfProject* project);
// The components of the named effect; null when there is no project or no
// such effect.
FfEffectStructs* FFP_createeffects(const FfProject* project, const char* name);
void FFP_releaseeffects(FfEffectStructs* structs);
