// Player and team ratings: the worked values and the edge cases.
#include "league/ratings.h"

#include <gtest/gtest.h>

#include <array>

namespace {

PlayerRecord player(int position, int weighted, int imp = 0) {
  PlayerRecord r;
  r.position = static_cast<std::uint8_t>(position);
  r.ratings.fill(static_cast<std::uint8_t>(weighted));
  r.ratings[COL_IMP] = static_cast<std::uint8_t>(imp);
  return r;
}

TEST(Ratings, ScalingByBand) {
  struct Row {
    int code, raw, scaled;
  };
  const Row rows[] = {
      {POS_QB, 176, 192},  {POS_QB, 128, 128}, {POS_QB, 224, 256 - 1}, {POS_HB, 200, 217},
      {POS_HB, 240, 255},  {POS_HB, 64, 0},    {POS_HB, 144, 128},     {POS_K, 168, 128},
      {POS_LT, 200, 255},  {POS_WR | 0x80, 216, 255}, {POS_WR | 0x40, 172, 192}, {POS_KR, 200, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(RATE_scale(r.code, r.raw), r.scaled) << r.code << " " << r.raw;
}

TEST(Ratings, APlayersPositionScoreAndOverall) {
  PlayerRecord qb[1] = {player(POS_QB, 176, 200)};
  EXPECT_EQ(RATE_rawscore(qb[0]), 176);
  EXPECT_EQ(RATE_positionscore(qb, 0, RATE_OVERALL), 192);
  EXPECT_EQ(RATE_player(qb, 0, RATE_OVERALL), 193);
  EXPECT_EQ(RATE_player(qb, 0, COL_WGT), 176 + 145);
  EXPECT_EQ(RATE_player(qb, 0, COL_STR), 176);
  EXPECT_EQ(RATE_column(qb[0].ratings, COL_WGT), 176);
  EXPECT_EQ(ROSTER_playerpercent(qb[0]), 75);
  // Weights: only the weighted columns count.
  PlayerRecord k = player(POS_K, 10);
  k.ratings[COL_KPW] = 200;
  k.ratings[COL_KAC] = 200;
  k.ratings[COL_AWR] = 150;
  EXPECT_EQ(RATE_rawscore(k), (400 + 400 + 150) / 5);
  // Codes without weights score 0.
  EXPECT_EQ(RATE_rawscore(player(POS_PR, 200)), 0);
  EXPECT_EQ(RATE_positionscore(qb, 0, 40), 0);
}

std::array<PlayerRecord, 55> roster(std::initializer_list<std::pair<int, int>> players) {
  std::array<PlayerRecord, 55> r;
  for (PlayerRecord& p : r) p.position = 255;
  std::size_t i = 0;
  for (auto [pos, v] : players) r[i++] = player(pos, v);
  return r;
}

TEST(Ratings, WeightsByPositionAndCount) {
  EXPECT_EQ(ROSTER_ratingweight(POS_QB, 0), 6);
  EXPECT_EQ(ROSTER_ratingweight(POS_HB, 3), 6);
  EXPECT_EQ(ROSTER_ratingweight(POS_FB, 0), 2);
  EXPECT_EQ(ROSTER_ratingweight(POS_WR, 1), 3);
  EXPECT_EQ(ROSTER_ratingweight(POS_WR, 2), 1);
  EXPECT_EQ(ROSTER_ratingweight(POS_TE, 0), 2);
  EXPECT_EQ(ROSTER_ratingweight(POS_TE, 1), 1);
  EXPECT_EQ(ROSTER_ratingweight(POS_SS, 0), 1);
}

TEST(Ratings, TeamRatings) {
  // Nobody to count rates 0.
  EXPECT_EQ(ROSTER_offenserating(roster({}).data()), 0);
  // Quarterback raw 176 scores 192: 100 x (2 (192 - 166) + 128) / 256 = 70.
  EXPECT_EQ(ROSTER_offenserating(roster({{POS_QB, 176}}).data()), 70);
  // The fourth receiver does not count.
  const auto three = roster({{POS_WR, 224}, {POS_WR, 224}, {POS_WR, 224}});
  const auto four = roster({{POS_WR, 224}, {POS_WR, 224}, {POS_WR, 224}, {POS_WR, 144}});
  EXPECT_EQ(ROSTER_offenserating(three.data()), ROSTER_offenserating(four.data()));
  // The second quarterback does not count either.
  EXPECT_EQ(ROSTER_offenserating(roster({{POS_QB, 176}, {POS_QB, 128}}).data()), 70);
  // Defence: with playbook choice 0 the right inside linebacker is not
  // counted, with another choice the second tackle is not.
  const auto d = roster({{POS_DT, 212}, {POS_DT, 132}, {POS_RILB, 128}});
  const int both = ROSTER_defenserating(d.data(), 0);
  const int one = ROSTER_defenserating(d.data(), 1);
  EXPECT_EQ(both, 100 * (2 * ((255 + 128) - 166 * 2) + 128 * 2) / (256 * 2));
  EXPECT_EQ(one, 100 * (2 * ((255 + 128) - 166 * 2) + 128 * 2) / (256 * 2));
  EXPECT_EQ(ROSTER_defenserating(roster({{POS_DT, 212}}).data(), 0), 100);
  // Special teams: kicker's score, and a returner's returner sum in the
  // returner band.
  auto s = roster({{POS_K, 224}, {POS_WR | 0x80, 216}});
  EXPECT_EQ(ROSTER_specialrating(s.data()), 100);
  EXPECT_EQ(ROSTER_specialrating(roster({{POS_WR, 216}}).data()), 0);
  // Team: (3 o + 3 d + s) / 7, rounded up from a remainder of 4.
  auto t = roster({{POS_QB, 176}, {POS_DT, 212}, {POS_K, 224}});
  const int e = 3 * 70 + 3 * 100 + 100;
  EXPECT_EQ(ROSTER_teamrating(t.data(), 0), e / 7 + (e % 7 >= 4 ? 1 : 0));
}

}  // namespace
