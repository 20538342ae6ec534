// The running steps every behaviour uses to move a player toward a heading,
// and the velocity law behind them. Speeds are 16.16 units per tick; the
// law loops once per tick of the frame, everything else runs once per
// frame scaled by the tick count.
#pragma once

#include <cstdint>

struct FieldPlayer;

// One running step toward `heading` (0-4095) with `extra` added to the
// thrust; returns the angle between the player's facing and his direction
// of motion (0-4095). A defender held by blockers only notes the heading.
int PLYR_run(FieldPlayer* player, int heading, std::int32_t extra);
// A running step whose change of direction is limited by agility (routes,
// pursuit, walking to a spot), turning the body to `facing` (the heading
// itself to face the run); `speedscale` (16.16) scales the top speed.
// Returns 0 while turning round (animation 2), -1 for a turn to the left
// (animation 51 mirrored), else the angle between facing and motion.
int PLYR_runturn(FieldPlayer* player, int heading, int facing, std::int32_t speedscale);
// The velocity law: once per tick, the velocity loses accel x r^2 along
// itself (r its share of vmax, at most 2.0) and gains the thrust, unless
// that would take it above vmax. Returns the ticks stepped.
int PLYR_accelerate(FieldPlayer* player, const std::int32_t thrust[2], std::int32_t accel, std::int32_t vmax);
// An instant push of strength + 5957 (6144 more for a player nearly
// still) toward the heading; the body turns to face its new motion.
void PLYR_impulse(FieldPlayer* player, int heading, std::int32_t strength);
// A vertical impulse of lift + 2.0 units per tick; the body rises by it at
// once.
void PLYR_jump(FieldPlayer* player, std::int32_t lift);
