// Force-feedback effects: named effects of the effect project made on a
// device, given a strength and a direction, started, kept within the
// device's effect memory, and freed once they have finished. The play
// simulation plays hits and directional effects; FFB_select sets the
// device's standing condition effects (springs, dampers, inertia).
//
// Every operation does nothing on a device without force feedback.
// Directions are angles in radians; strengths are fractions of the full
// magnitude (1.0 = 10000).
#pragma once

#include <cstdint>

#include "core/lists/list.h"
#include "core/input/ffproject.h"

// Record flags.
inline constexpr std::uint32_t FFB_FREEWHENDONE = 1;

// Keys of the effects (1 for every one-shot effect).
inline constexpr std::uint32_t FFB_KEYONESHOT = 1;
inline constexpr std::uint32_t FFB_KEYJUMP = 2;
inline constexpr std::uint32_t FFB_KEYSPIN1 = 5;
inline constexpr std::uint32_t FFB_KEYSPIN2 = 6;
inline constexpr std::uint32_t FFB_KEYBURST = 7;
inline constexpr std::uint32_t FFB_KEYCENTERING = 8;
inline constexpr std::uint32_t FFB_KEYDAMPERLR = 9;
inline constexpr std::uint32_t FFB_KEYDAMPERFB = 10;
inline constexpr std::uint32_t FFB_KEYINERTIA = 11;
inline constexpr std::uint32_t FFB_KEYINSTABILITY = 12;

inline constexpr int FFB_NOSET = 7;

struct FfbComponent {
  plat::EffectType type;
  plat::EffectParams* params;  // inside the record's structures
  std::uint32_t effect;        // the device's effect; 0 until made
};

// One loaded effect, from game heap 0, on its device's effect list.
struct FfbEffect {
  ListNode node;
  std::uint32_t key;
  std::uint8_t device;
  std::uint32_t flags;
  std::uint32_t count;
  FfbComponent* components;
  FfEffectStructs* structs;
};

void FFB_play(int device, float direction, float strength, int mode);
void FFB_smack(int device, float direction, float strength);
void FFB_wham(int device, float direction, float strength);
void FFB_step(int device, float direction, float strength);
void FFB_select(int device, int set);

// The polar direction of an angle, in hundredths of a degree (angle 0
// gives 9000).
std::int32_t FFB_direction(float angle);

FfbEffect* INPUT_loadeffect(int device, const char* name);
void INPUT_starteffect(FfbEffect* record, std::uint32_t flags);
void INPUT_updateeffect(FfbEffect* record);
void INPUT_freeeffect(FfbEffect* record);
FfbEffect* INPUT_findeffect(int device, std::uint32_t key);

// Frees every record of a device and forgets its condition set (the
// device layer, when it lets the device go).
void FFB_freeall(int device);
