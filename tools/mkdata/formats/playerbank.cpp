#include "tools/mkdata/formats/playerbank.h"

#include <algorithm>
#include <utility>

#include "tools/mkdata/formats/contactbank.h"

namespace {

// The skeleton: depth and pivot (whole units) of each part.
constexpr struct {
  std::int16_t depth;
  std::int16_t x, y, z;
} kSkeleton[MK_PARTS] = {
    {0, 0, 0, 0},    {1, 9, -4, 0},   {2, 0, -40, 0}, {3, 0, -40, 0},  {1, -9, -4, 0},  {2, 0, -40, 0},
    {3, 0, -40, 0},  {1, 0, 10, 0},   {2, 0, 22, 0},  {3, 16, 22, 0},  {4, 0, -26, 0},  {5, 0, -24, 0},
    {3, -16, 22, 0}, {4, 0, -26, 0},  {5, 0, -22, 0}, {6, 0, -4, 0},   {3, 0, 26, 0},   {4, 0, 8, 0},
};

using Pose = MkFigurePose;
constexpr Pose STAND = MKPOSE_STAND, RUNA = MKPOSE_RUNA, RUNB = MKPOSE_RUNB, WAVE = MKPOSE_WAVE, WAVE2 = MKPOSE_WAVE2,
               CROUCH = MKPOSE_CROUCH, CHEER = MKPOSE_CHEER, LOOK = MKPOSE_LOOK;

MkPose pose(Pose p) {
  MkPose k;
  k.root[1] = 92;
  auto a = [&](int part, int x, int y, int z) {
    k.angles[part][0] = static_cast<std::int16_t>(x);
    k.angles[part][1] = static_cast<std::int16_t>(y);
    k.angles[part][2] = static_cast<std::int16_t>(z);
  };
  a(9, 0, 0, 120);
  a(12, 0, 0, -120);
  switch (p) {
    case STAND: break;
    case RUNA:
    case RUNB: {
      const int s = p == RUNA ? 1 : -1;
      a(1, 520 * s, 0, 0);
      a(2, s > 0 ? -300 : -700, 0, 0);
      a(4, -520 * s, 0, 0);
      a(5, s > 0 ? -700 : -300, 0, 0);
      a(9, -420 * s, 0, 120);
      a(10, -500, 0, 0);
      a(12, 420 * s, 0, -120);
      a(13, -500, 0, 0);
      a(7, -160, 0, 0);
      k.root[1] = 88;
      break;
    }
    case WAVE:
    case WAVE2:
      a(12, 0, 0, -1600);
      a(13, 0, 0, p == WAVE ? -420 : 260);
      a(17, 0, 240, 0);
      break;
    case CROUCH:
      a(1, 760, 0, 0);
      a(4, 760, 0, 0);
      a(2, -1350, 0, 0);
      a(5, -1350, 0, 0);
      a(3, 600, 0, 0);
      a(6, 600, 0, 0);
      a(7, -520, 0, 0);
      k.root[1] = 64;
      break;
    case CHEER:
      a(9, 0, 0, 1800);
      a(12, 0, 0, -1800);
      a(10, 0, 0, 200);
      a(13, 0, 0, -200);
      k.root[1] = 104;
      break;
    case LOOK:
      a(17, 0, 640, 0);
      a(8, 0, 280, 0);
      break;
    default: break;
  }
  return k;
}

// The same pose with the figure's sides swapped (legs 1-3 and 4-6, arms
// 9-11 and 12-14) and the turns about the body's axis reversed.
MkPose mirrored(const MkPose& p) {
  constexpr std::pair<int, int> kSides[] = {{1, 4}, {2, 5}, {3, 6}, {9, 12}, {10, 13}, {11, 14}};
  MkPose m = p;
  for (auto [a, b] : kSides)
    for (int k = 0; k < 3; k++) std::swap(m.angles[a][k], m.angles[b][k]);
  for (auto& part : m.angles)
    for (int k = 1; k < 3; k++) part[k] = static_cast<std::int16_t>(-part[k]);
  return m;
}

// Sequences that loop: the stances and rests, the engaged stance, and the
// runs, back-pedals and cuts.
constexpr std::uint16_t kStances[] = {0, 1, 3, 7, 8, 46, 54};
constexpr std::uint16_t kRuns[] = {28, 37, 40, 45, 47, 50, 51, 52, 56, 60};
// One-shots that put the body on the ground: they also set the mark that
// lets a ball carrier be ruled down. The hit reactions (17-24) are among
// them: every one ends with the player lying down, and a carrier tackled
// into one must be ruled down where he lands.
constexpr std::uint16_t kFalls[] = {10, 12, 17, 18, 19, 20, 21, 22, 23, 24, 26};

template <std::size_t N>
bool among(const std::uint16_t (&list)[N], std::uint16_t id) {
  return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

std::int16_t header(int kind) { return static_cast<std::int16_t>(kind << 8 | 16); }  // one tick a pose

// The pose words of a sequence: loops cycle through their poses, four
// ticks each; one-shots go through theirs once over their length.
std::vector<std::int16_t> words(const MkPlayerSequence& s, int offset) {
  std::vector<std::int16_t> w;
  const bool stance = among(kStances, s.id);
  if (s.ticks == 0) {
    // A looping kind of its own (never 0), so that a second start of the
    // same sequence keeps its phase.
    w.push_back(header(s.id + 1));
    const int a = stance ? (s.id == 3 ? CROUCH : STAND) : RUNA;
    const int b = stance ? (s.id == 3 ? CROUCH : LOOK) : RUNB;
    for (int t = 0; t < 8; t++) w.push_back(static_cast<std::int16_t>(offset + (t < 4 ? a : b)));
    w.push_back(MKANIM_op(0x81, 0));
    return w;
  }
  w.push_back(header(0));
  constexpr Pose kShot[] = {CROUCH, CHEER, WAVE, WAVE2, STAND};
  for (int t = 0; t <= s.ticks; t++) {
    for (int m = 0; m < 5; m++)
      if (s.marks[m] == t) w.push_back(m < 4 ? MKANIM_op(0x82, m) : MKANIM_op(0x8C, 0));
    if (t == s.ticks) break;
    w.push_back(static_cast<std::int16_t>(offset + kShot[(t * 5) / s.ticks]));
  }
  if (s.unlocks) w.push_back(MKANIM_op(0xBE, 0));
  w.push_back(MKANIM_op(0xBF, 0));
  return w;
}

}  // namespace

void MKANIM_boxfigure(MkAnimBank* b) {
  for (int i = 0; i < MK_PARTS; i++) {
    b->parts[static_cast<std::size_t>(i)].depth = kSkeleton[i].depth;
    b->parts[static_cast<std::size_t>(i)].pivot[0] = kSkeleton[i].x * 65536;
    b->parts[static_cast<std::size_t>(i)].pivot[1] = kSkeleton[i].y * 65536;
    b->parts[static_cast<std::size_t>(i)].pivot[2] = kSkeleton[i].z * 65536;
  }
  b->poses.clear();
  for (int p = 0; p < MKPOSE_COUNT; p++) b->poses.push_back(pose(static_cast<Pose>(p)));
}

std::vector<MkPlayerSequence> MKANIM_playersequences() {
  std::vector<MkPlayerSequence> list;
  auto add = [&](std::uint16_t id) {
    MkPlayerSequence s;
    s.id = id;
    if (among(kStances, id) || among(kRuns, id)) {
      s.ticks = 0;
      s.unlocks = false;
    } else {
      s.marks[0] = 8;
      s.marks[1] = 12;
      s.marks[2] = 16;
      s.marks[3] = 20;
      if (among(kFalls, id)) s.marks[4] = 16;
      if (MKANIM_iscontact(id)) s.contacts = MKANIM_CONTACTWAYS;
    }
    list.push_back(s);
  };
  add(54);
  for (std::uint16_t id = 0; id < MKANIM_PLAYERKEYS; id++)
    if (id != 54) add(id);
  return list;
}

MkAnimBank MKANIM_playerbank(const std::vector<MkPlayerSequence>& sequences) {
  MkAnimBank b;
  b.family = 0;
  MKANIM_boxfigure(&b);
  const int plain = 0, mirror = static_cast<int>(b.poses.size());
  for (int p = 0; p < mirror; p++) b.poses.push_back(mirrored(b.poses[static_cast<std::size_t>(p)]));
  for (const MkPlayerSequence& s : sequences) {
    if (MKANIM_iscontact(s.id) && s.contacts > 0) {
      MKANIM_addcontact(&b, s.id, s.contacts);
      continue;
    }
    const auto first = static_cast<std::uint16_t>(b.sequences.size());
    b.sequences.push_back(words(s, plain));
    b.sequences.push_back(words(s, mirror));
    b.keys.push_back(MkKey{s.id, {first, static_cast<std::uint16_t>(first + 1), first}});
  }
  return b;
}
