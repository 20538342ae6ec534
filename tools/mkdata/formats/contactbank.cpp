#include "tools/mkdata/formats/contactbank.h"

#include <cmath>

#include "tools/mkdata/formats/playerbank.h"

// Two players touch when their collision boxes do (8 units of radius
// each): a tackle meets at about 16 units, so the ways start near there
// (a sequence fits within half its distance either side).
const MkContactWay MKANIM_contactways[MKANIM_CONTACTWAYS] = {
    {18, 0, 2048, 0},  // head on
    {16, 0, 0, 1},     // from behind
    {17, 0, 1024, 0},  // from his left side
    {15, 400, 3072, 1},
};

namespace {

constexpr double kRender = 4.8;     // render units to a field unit
constexpr double kHandRight = -25;  // the standing figure's ball hand: this far to its right (render units)
constexpr int kTicks = 24;
constexpr int kDownAt = 16;  // the tick the pair is on the ground

// A standing pose moved so that its ball hand lies `distance` field units
// away at `angle`.
MkPose placed(const MkPose& stand, double distance, int angle) {
  const double a = angle * 2.0 * 3.14159265358979323846 / 4096.0;
  MkPose p = stand;
  p.root[0] = static_cast<std::int16_t>(std::lround(distance * std::sin(a) * kRender - kHandRight));
  p.root[2] = static_cast<std::int16_t>(std::lround(distance * std::cos(a) * kRender));
  return p;
}

std::vector<std::int16_t> sequence(int kind, int first, int second, int ground) {
  std::vector<std::int16_t> w;
  w.push_back(static_cast<std::int16_t>(kind << 8 | 16));
  for (int t = 0; t < kTicks; t++) {
    // The event marks of the figure's one-shots: marks 1-4 at ticks 8, 12,
    // 16 and 20; on the ground at 16.
    if (t >= 8 && t % 4 == 0) w.push_back(MKANIM_op(0x82, (t - 8) / 4));
    if (t == kDownAt) w.push_back(MKANIM_op(0x8C, 0));
    w.push_back(static_cast<std::int16_t>(t == 0 ? first : t == 1 ? second : ground));
  }
  w.push_back(MKANIM_op(0xBE, 0));
  w.push_back(MKANIM_op(0xBF, 0));
  return w;
}

}  // namespace

bool MKANIM_iscontact(std::uint16_t id) { return id == 61 || id == 62; }

void MKANIM_addcontact(MkAnimBank* b, std::uint16_t id, int count) {
  if (count <= 0) count = MKANIM_CONTACTWAYS;
  const MkPose stand = b->poses[MKPOSE_STAND];
  MkKey key{id, {}};
  for (int i = 0; i < count; i++) {
    const MkContactWay& way = MKANIM_contactways[i % MKANIM_CONTACTWAYS];
    int first = MKPOSE_CROUCH, second = MKPOSE_CROUCH;
    if (id == 61) {
      first = static_cast<int>(b->poses.size());
      b->poses.push_back(placed(stand, way.distance, way.angle));
      second = static_cast<int>(b->poses.size());
      b->poses.push_back(placed(stand, way.distance / 3.0, way.angle2));
    }
    key.directions.push_back(static_cast<std::uint16_t>(b->sequences.size()));
    b->sequences.push_back(sequence(way.kind, first, second, MKPOSE_CROUCH));
  }
  b->keys.push_back(key);
}
