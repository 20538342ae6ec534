// Four small services on the field players: the ball carrier's forward
// progress (the spot a tackled carrier is given), the hand-over of a new
// carrier to the offense's human controller, the searches that pick a
// player for a job, and the switches that show, hide or take off whole
// teams (the play editor and practice mode).
//
// Settled choices:
// - `fielder` is the designated fielder of a kicked ball (null none).
// - A search given a team other than 0 or 1, or slots outside 0-21, finds
//   nobody.
#pragma once

#include <cstdint>

#include "core/fixed.h"

struct FieldPlayer;

inline constexpr std::int32_t TRACK_NONE = static_cast<std::int32_t>(0x80000000u);

extern FieldPlayer* trackedcarrier;
extern std::int32_t currenty;
extern std::int32_t progressy;
extern std::int32_t progressanim;
extern std::int32_t progressfacing;
extern std::int16_t contactticks;
extern std::uint8_t offensehidden;
// 1 while the defense is hidden or, in practice, off the field (its
// behaviours are not run then).
extern std::uint8_t defensehidden;
extern FieldPlayer* fielder;

void PLYR_resetcarriertrack();
void PLYR_trackcarrier();
void PLYR_carriercontact(FieldPlayer* carrier);
void PLYR_carrierbackwards();
void PLYR_takeballcarrier(FieldPlayer* player);
void PLYR_sendfielder(int team);
FieldPlayer* PLYR_nearestincone(const Vector& position, int team, int firstslot, int endslot, int direction,
                                int halfwidth);
void PLYR_practicedefense(int remove);
void PLYR_showoffense(int show);
void PLYR_showdefense(int show);
// Tests: everything back to its start.
void TRACK_reset();
