// After the whistle, idling and celebrations: behaviour 0 (idle; it turns
// into 59 once the play is over), behaviour 59 (after the whistle: stop,
// drift toward the team's huddle spot or stay, wait for the next line-up)
// and behaviour 51 (a celebration, perhaps paired with a team-mate), with
// AI_celebrate, which the match flow calls after a play.
//
// Settled choices:
// - The celebration's parameters (sequence class, partner pattern, facing
//   mode, one more byte) are module-wide, as the celebration module chose
//   them; CELEB_reset clears them.
// - The crowd map around a player counts field players of both teams in
//   slots 0-10 only.
#pragma once

#include <array>
#include <cstdint>

struct FieldPlayer;

// Huddle offsets per side (0 offense, 1 defense) and formation slot, whole
// units.
struct HuddleOffset {
  std::int16_t x, y;
};
extern const HuddleOffset AI_huddleoffsets[2][11];
// Celebration animations by kind 0-7.
extern const std::uint8_t AI_celebrationanims[8];

struct CelebrationParams {
  std::int32_t sequenceclass = 0;
  std::int32_t pattern = 2;
  std::int32_t facingmode = 0;
  std::int32_t extra = 0;
};
extern CelebrationParams celebration;

// The heading to (tx, ty) free of other players within `radius` units, or
// -1 when there is none (target within a yard, the player hit, or all six
// tried sectors taken: then his velocity is halved).
int AI_freeheading(FieldPlayer* player, std::int32_t tx, std::int32_t ty, std::int32_t radius);
// The 16-sector crowd map: bit n set when sector n is taken.
std::uint32_t AI_crowdsectors(const FieldPlayer* player, std::int32_t radius);

int AI_celebrate(FieldPlayer* player, int kind);

// Rows 0, 59 and 51 of the behaviour table.
void AFTER_install();
void CELEB_reset();
