#include "tools/mkdata/spritesdat.h"

#include <array>
#include <cstdint>
#include <vector>

#include "tools/mkdata/formats/modelwriters.h"
#include "tools/mkdata/formats/playerbank.h"
#include "tools/mkdata/controlpix.h"

namespace mkdata {

namespace {

// ---- Animation banks ----

// Loaded by the match at its start (dynamic slots), requested into the
// fixed slots by the coming play (6, 7 by mask 1; 11-14 by mask 8; 23-27
// by mask 4, 28 by mask 2 and the players' celebrations 44-46 and 48-52 by
// mask 16: the 4000-byte slot), and loaded for the scorer's celebrations
// (53-62, 64).
constexpr std::uint32_t kMatchBanks[] = {0, 4, 5, 8, 9, 15, 16, 17, 18, 19, 20, 21, 22};
constexpr std::uint32_t kRequestedBanks[] = {6, 7, 11, 12, 13, 14, 23, 24, 25, 26, 27, 28,
                                             44, 45, 46, 48, 49, 50, 51, 52};
// The players' celebration banks also hold the celebration sequences (key 6).
constexpr std::uint32_t kPlayerCelebrationBanks[] = {44, 45, 46, 48, 49, 50, 51, 52};
constexpr std::uint32_t kCelebrationBanks[] = {53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64};
// The play banks that also hold the choice lists (keys 0, 4, 25, 27, 47, 54).
constexpr std::uint32_t kChoiceBanks[] = {6, 7, 11, 12, 13, 14};
// The field players' bank: every sequence id they start (playerbank.h).
constexpr std::uint32_t kPlayerBank = 0;
// Family 1 (officials): the last three of the match's banks.
constexpr std::uint32_t kOfficialBanks[] = {20, 21, 22};

// ---- Sprite banks ----
constexpr std::uint32_t kBenchBank = 3;  // rows 768-774
constexpr std::uint32_t kResidentBanks[3] = {1, 2, 10};  // resident banks 0, 1, 2
// Resident bank 2 (rows 512-767) is also the chain crew's and the down
// marker's and penalty flag's bank: the officials show the chain men in
// poses 519 (standing) and 520 (walking), rows of the same numbers, and the
// marker and the flag in pose 0.
constexpr int kChainStand = 519, kChainWalk = 520;

constexpr std::int16_t STAND = MKPOSE_STAND, RUNA = MKPOSE_RUNA, RUNB = MKPOSE_RUNB, WAVE = MKPOSE_WAVE,
                       WAVE2 = MKPOSE_WAVE2, CROUCH = MKPOSE_CROUCH, CHEER = MKPOSE_CHEER, LOOK = MKPOSE_LOOK;

using W = std::vector<std::int16_t>;
std::int16_t hdr(int kind, int duration) { return static_cast<std::int16_t>(kind << 8 | duration); }
std::int16_t op(int o, int a = 0) { return MKANIM_op(o, a); }

MkAnimBank animbank(std::uint32_t entry) {
  MkAnimBank b;
  bool official = false;
  for (std::uint32_t e : kOfficialBanks) official = official || e == entry;
  b.family = official ? 1 : 0;
  MKANIM_boxfigure(&b);
  b.sequences = {
      // 0 rest: a marked part repeated twice more, a random wait, restart.
      W{hdr(1, 24), op(0x8A, 0), STAND, LOOK, op(0x89, 0x02), op(0x88, 8), STAND, op(0x81)},
      // 1, 2 run, two phases of one kind (a switch keeps the phase).
      W{hdr(2, 12), RUNA, RUNB, op(0x81)},
      W{hdr(2, 16), RUNB, RUNA, op(0x81)},
      // 3 turn: a cut that turns by 512, then a cut without turning.
      W{hdr(0, 20), STAND, op(0xB9, 32), STAND, op(0xBA), STAND, op(0x81)},
      // 4 wave: flags, an event, a cue, a slow pose, a hold, then stop.
      W{hdr(0, 16), STAND, op(0x82, 1), op(0x86, 5), op(0x87, 7), WAVE, op(0xBD), WAVE2, WAVE, WAVE2, op(0x8C),
        op(0xBE), op(0xBC), STAND, op(0xBF)},
      // 5 step: the family's size, a move forward, two idle words, stop.
      W{hdr(0, 16), op(0xBB), RUNA, op(0x83, 0), 0x0001, RUNB, op(0x84), op(0x85), STAND, op(0xBF)},
      // 6 celebrate.
      W{hdr(3, 14), CROUCH, CHEER, CROUCH, CHEER, STAND, op(0xBF)},
  };
  // Keys: the rest key 54 (family 0) or 0 (family 1), and five more. In
  // family 0 the five stay above the ids the field players start (0-62,
  // playerbank.h), except in entry 5, whose keys 1-5 the scene program
  // plays: a player's sequence is chosen among every loaded bank of his
  // family that holds its key, and one of these (a loop, a wave, a
  // celebration of a kind of its own) standing in for a hit or a fall
  // would end at once without the mark that lets a carrier be ruled down,
  // or never end.
  const std::uint16_t base = official ? 1
                             : entry == 5 ? 1
                                          : static_cast<std::uint16_t>(MKANIM_PLAYERKEYS + (entry * 7) % 44);
  b.keys = {{static_cast<std::uint16_t>(official ? 0 : 54), {0}},
            {base, {1, 2}},
            {static_cast<std::uint16_t>(base + 1), {3}},
            {static_cast<std::uint16_t>(base + 2), {4}},
            {static_cast<std::uint16_t>(base + 3), {5}},
            {static_cast<std::uint16_t>(base + 4), {6}}};
  // The banks each play asks for also hold choice lists for the keys with
  // callbacks of their own: bytes 4-7 of each direction record are the
  // criteria the choice scores (and the bytes it copies).
  bool requested = false;
  for (std::uint32_t e : kChoiceBanks) requested = requested || e == entry;
  if (requested) {
    using C = std::array<std::uint8_t, 4>;
    // Key 54, the rest: fresh, live-ball and tired variants.
    b.keys[0] = {54, {0, 0, 0}, {C{0, 0, 0, 0}, C{0, 1, 1, 1}, C{1, 2, 3, 2}}};
    // Ahead of the other keys: a key found twice is read at its first.
    const std::vector<MkKey> choices = {
        {0, {1, 2}, {C{0, 0, 0, 0}, C{1, 0, 0, 0}}},  // behind, ahead of the ball
        {4, {4, 4, 4, 4, 4, 4},                        // {height, reach, sector}
         {C{0, 0, 0, 0}, C{0, 0, 4, 0}, C{1, 1, 2, 0}, C{0, 2, 6, 0}, C{3, 2, 0, 0}, C{2, 3, 4, 0}}},
        {25, {5, 0}, {C{0, 0, 0, 0}, C{1, 0, 0, 0}}},  // the hold, its end
        {27, {3, 6, 0}, {C{0, 0, 0, 0}, C{1, 1, 0, 0}, C{2, 2, 0, 0}}},
        {47, {1, 2}, {C{0, 0, 0, 0}, C{1, 0, 0, 0}}},  // a runner, the focus runner
    };
    b.keys.insert(b.keys.begin() + 1, choices.begin(), choices.end());
  }
  // A celebration bank's key 6 lists the celebration sequences, each with
  // its class byte, partner pattern, facing mode and one more byte: class 1
  // (after a play) pairs with a team-mate facing 0; class 0 celebrates
  // alone in his own facing.
  bool celebration = false;
  for (std::uint32_t e : kPlayerCelebrationBanks) celebration = celebration || e == entry;
  if (celebration) {
    using C = std::array<std::uint8_t, 4>;
    b.keys.insert(b.keys.begin() + 1, MkKey{6, {6, 6}, {C{1, 1, 0, 0}, C{0, 2, 1, 0}}});
  }
  return b;
}

// ---- Sprite frames ----

// Colour indexes of the figures: 1 skin, 2 jersey, 3 pants, 4 shoes,
// 5 helmet, 6 number, 7 outline.
constexpr int kFigW = 16, kFigH = 32;

// A figure seen from direction 0 (front) to 4 (back); poses 0 arms down,
// 1 arms up, 2 hands together.
std::vector<std::uint8_t> figure(int pose, int dir) {
  std::vector<std::uint8_t> px(kFigW * kFigH, 0);
  auto fill = [&](int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++)
        if (x >= 0 && x < kFigW && y >= 0 && y < kFigH) px[static_cast<std::size_t>(y * kFigW + x)] = c;
  };
  const int half = dir == 2 ? 2 : (dir == 1 || dir == 3 ? 3 : 4);  // half width of the torso
  const int shift = dir == 1 ? 1 : (dir == 3 ? -1 : 0);
  fill(8 - half, 9, 7 + half, 18, 2);
  if (dir == 4) fill(6, 11, 9, 15, 6);
  fill(6 + shift, 2, 9 + shift, 8, 5);
  if (dir <= 2) fill(6 + shift + (dir == 2 ? 2 : 0), 4, 9 + shift, 7, 1);
  fill(5, 19, 7, 28, 3);
  fill(8, 19, 10, 28, 3);
  fill(5, 29, 7, 30, 4);
  fill(8, 29, 10, 30, 4);
  const int l = 8 - half - 2, r = 8 + half;
  switch (pose) {
    case 0:
      fill(l, 9, l + 1, 18, 2);
      fill(r, 9, r + 1, 18, 2);
      fill(l, 19, l + 1, 20, 1);
      fill(r, 19, r + 1, 20, 1);
      break;
    case 1:
      fill(l, 1, l + 1, 10, 2);
      fill(r, 1, r + 1, 10, 2);
      fill(l, 0, l + 1, 0, 1);
      fill(r, 0, r + 1, 0, 1);
      break;
    default:
      fill(l, 9, l + 1, 12, 2);
      fill(r, 9, r + 1, 12, 2);
      fill(l + 2, 12, r - 1, 13, 1);
      break;
  }
  // An outline on the left edge of every inked run, for the eye.
  for (int y = 0; y < kFigH; y++)
    for (int x = 1; x < kFigW; x++)
      if (px[static_cast<std::size_t>(y * kFigW + x)] && !px[static_cast<std::size_t>(y * kFigW + x - 1)] && x > 1)
        px[static_cast<std::size_t>(y * kFigW + x - 1)] = 7;
  return px;
}

enum class Coding { Plain8, Coded4, Plain4 };

MkSpriteBank spritebank(std::uint32_t bank, const Coding (&codings)[3]) {
  MkSpriteBank b;
  for (int p = 0; p < 3; p++)
    for (int d = 0; d <= 4; d++) {
      MkSpriteFrame f;
      f.anchorx = kFigW / 2;
      f.anchory = kFigH - 1;
      f.width = kFigW;
      f.height = kFigH;
      f.fourbit = codings[p] != Coding::Plain8;
      f.coded = codings[p] == Coding::Coded4;
      f.pixels = figure(p, d);
      b.frames.push_back(f);
    }
  const auto pose = [&](int p) {
    for (int d = 0; d < 8; d++)
      b.directions.push_back(d <= 4 ? static_cast<std::uint16_t>(p * 5 + d) : static_cast<std::uint16_t>(0x4000 | (p * 5 + 8 - d)));
  };
  for (int p = 0; p < 3; p++) pose(p);
  if (bank == 2) {
    // The chain crew's poses 519 (standing: the first figure) and 520
    // (walking: the second); the poses between show frame 0.
    b.directions.resize(static_cast<std::size_t>(kChainStand) * 8, 0);
    pose(0);
    pose(1);
  }
  const auto row = [&](int index, std::uint8_t set, std::uint8_t duration, std::uint8_t sync, std::vector<std::uint16_t> words) {
    b.rows.push_back(MkSpriteRow{static_cast<std::uint16_t>(bank << 8 | index), set, duration, sync, std::move(words)});
  };
  if (bank == 3) {
    row(0, 0, 20, 0, {0x0000, 0x8100});                                          // 768 stand
    row(1, 0, 8, 0, {0xC00C, 0x0000, 0xC006, 0x0002, 0x0000, 0x0002, 0x8101});   // 769 clap
    row(2, 0, 10, 0, {0x0000, 0x0001, 0x8201, 0x8405, 0x0000, 0x0001, 0x8100});  // 770 cheer
    row(3, 0, 12, 0, {0x8600, 0x0000, 0x8602, 0x0000, 0x8604, 0x0000, 0x8606, 0x0000, 0x8100});  // 771 turn
    row(4, 0, 10, 1, {0x0000, 0x0002, 0x0000, 0x0002, 0x8100});                  // 772 sync group 1
    row(5, 0, 6, 1, {0x0001, 0x0002, 0x0001, 0x0002, 0x8100});                   // 773 sync group 1
    row(6, 0, 9, 0, {0x8802, 0x0000, 0x88FE, 0x0000, 0x8902, 0x0002, 0x89FE, 0x0002, 0x9200, 0x8100});  // 774
  } else if (bank != 1) {
    // Bank 1's rows 256-271 are the human control's (below).
    row(0, 1, 20, 0, {0x0000, 0x8100});
    row(1, 1, 16, 0, {0x8501, 0x0000, 0x8701, 0x0000, 0xBF00});
    row(2, 2, 10, 0, {0x0001, 0x0000, 0x0001, 0x0000, 0xBE00});
    row(3, 2, 8, 0, {0x0001, 0x0002, 0x8100});
    if (bank == 2) {
      // Rows 519 and 520 hold the chain crew's two poses.
      row(kChainStand & 0xFF, 0, 20, 0, {static_cast<std::uint16_t>(kChainStand), 0x8100});
      row(kChainWalk & 0xFF, 0, 20, 0, {static_cast<std::uint16_t>(kChainWalk), 0x8100});
    }
  }
  // Bank 1 also holds the human control's icons, markers and cursor.
  if (bank == 1) MKCTL_addcontrolrows(&b);
  return b;
}

}  // namespace

EntryMap spriteentries(const std::string& pack) {
  EntryMap e;
  if (pack != "sprites.dat") return e;
  for (std::uint32_t n : kMatchBanks)
    e[n] = Section{MKANIM_bank(n == kPlayerBank ? MKANIM_playerbank(MKANIM_playersequences()) : animbank(n)), n % 4 == 3};
  for (std::uint32_t n : kRequestedBanks) e[n] = Section{MKANIM_bank(animbank(n)), false};
  for (std::uint32_t n : kCelebrationBanks) e[n] = Section{MKANIM_bank(animbank(n)), false};
  e[kBenchBank] = Section{MKSPR_bank(spritebank(3, {Coding::Plain8, Coding::Coded4, Coding::Plain4})), false};
  e[kResidentBanks[0]] = Section{MKSPR_bank(spritebank(0, {Coding::Plain8, Coding::Plain8, Coding::Plain8})), false};
  e[kResidentBanks[1]] = Section{MKSPR_bank(spritebank(1, {Coding::Coded4, Coding::Coded4, Coding::Coded4})), true};
  e[kResidentBanks[2]] = Section{MKSPR_bank(spritebank(2, {Coding::Plain4, Coding::Coded4, Coding::Plain8})), false};
  return e;
}

}  // namespace mkdata
