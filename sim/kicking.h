// The kicking game's computations: how far and to which side a kick-off, a
// place kick and a punt go, from a human's kick meter (aim and power) or
// from the kicker's ratings (KPW power, KAC accuracy), and the mirroring of
// the return team's lanes after a kick.
//
// Distances and sides are whole field units (16 to the yard); the kicking
// side attacks toward +y. Each draw of the generator is made in the order
// the routines list them, so a seeded match repeats.
//
// Each kick posts its play-log kind as the vocabulary settles them
// (sim/vocab.h): kick-off EVK_KICKOFFKICKED (13), punt EVK_PUNTKICKED (9),
// place kick EVK_PLACEKICK (15); KICK_eventkind names them.
//
// During a kick-off the kicking team is `offenseteam` until the ball's
// possession change in the air (ball state 5); the receivers are the
// defense. A safety free kick is kicked from y -480 (the kicking team's 20).
//
// Settled choices:
// - A CPU kick-off's short kick is tried with KAC < random(300); when the
//   draw says no, the kick goes straight with the spread s.
// - The corner kick's vector toward (+-400, 720) is scaled to the kick's
//   distance with the octagonal distance (no square root is asked for).
// - The place kick's wind push is (strength x 256 x (848 - line of
//   scrimmage in whole units) / 8) turned by the wind's direction (sine,
//   16.16), taken as 16.16 field units and rounded down to whole units.
#pragma once

#include <cstdint>

struct FieldPlayer;

struct KickResult {
  std::int32_t distance = 0;  // whole units along the field (a punt: the landing offset)
  std::int32_t side = 0;      // whole units across
  int kind = 0;               // kick-off: 0 straight, 1 toward a corner, 2 short; punt: 1 low flight
};

// Kick-off, human: ((power & 0x7FFF) + 48) x (KPW / 16 + 36) x 1120 / 5760.
std::int32_t KICK_humankickoffdistance(int power, int kpw);
KickResult KICK_humankickoff(int aim, int power, int kpw, int kac);
// Kick-off, computer, from the line of scrimmage (whole units).
KickResult KICK_cpukickoff(int kpw, int kac, std::int32_t scrimmage, bool safety);
// Place kick, human and computer. The computer's `side` is the x offset
// from the ball (at ballx, whole units) to its aim at y 1040, the wind's
// push taken off; `distance` is the kick's length.
KickResult KICK_humanplacekick(int aim, int power, int kpw, int kac);
KickResult KICK_cpuplacekick(int kpw, int kac, std::int32_t ballx, std::int32_t scrimmage, std::uint16_t winddirection,
                             std::uint16_t windstrength, bool viewreversed);
// The computer's place kick flies its `distance` toward its aim point
// (side across, along the field from the ball), not to the aim point
// itself: the aim beyond the posts only sets the direction. A kick landing
// at the aim point would reach its height for a long kick only, and a short
// one (a try) would still be climbing too low to clear the bar. Scaled with
// the octagonal distance, as the corner kick-off; a zero aim kicks straight.
KickResult KICK_placekickaim(std::int32_t side, std::int32_t along, std::int32_t distance);
// Punt, human and computer (arg1 of the punter's command: 0 straight, 255
// directional to the left, any other directional to the right).
KickResult KICK_humanpunt(int aim, int power, int kpw);
KickResult KICK_cpupunt(int arg1, int kpw);
// The hang value of a kick-off's flight.
int KICK_kickoffhang(std::int32_t distance, int kpw);

// The return lanes after a kick, for the receiving team: the play word of
// its play (kind bits 0x6000 mark a kicking formation), where the ball
// lands (whole units across) and whether it was a free kick. Sets the play
// reading's kick state (1 mirrored, 2 not) and returns it.
int KICK_mirrorlanes(int team, std::uint16_t playword, std::int32_t landingx, bool freekick);

// The play-log kind a kick behaviour posts (32, 33, 35), 0 for others.
std::uint8_t KICK_eventkind(int behaviour);
// Posts the kick of behaviour 32, 33 or 35 with the kicker and the ball's
// spot (16.16); returns the kind posted (0: not a kick, nothing posted).
std::uint8_t KICK_postkick(int behaviour, const FieldPlayer* kicker, std::int32_t x, std::int32_t y);
