// The attribute text of player lists: every code's rule and label in one
// table, read through a player record where the code reads a column.
#include "leaguescreens/statscrattr.h"

#include <gtest/gtest.h>

#include <string>

#include "league/ratings.h"
#include "render/2d/presenthelp.h"

namespace {

// Checks how a player's attributes become text, first from a bare value and a code, then from a
// roster record, and last as column labels. The record tests expect the same formatting as the
// value tests, with the stored weight converted first. Nothing is shared between the tests, so
// they can run in any order.
struct AttrTextCase {
  std::uint16_t code;
  int value;
  const char* text;
};

// Returns a string so that EXPECT_EQ compares the characters, not buffer addresses.
std::string statscrattrvalue(int value, std::uint16_t code) {
  char text[16];
  FOFF_valuetext(value, text, code);
  return text;
}

TEST(AttributeText, ValuesByCode) {
  // Ratings scale as value * 100 / 253, rounded down: 127 gives 50, 100 gives 39, 2 gives 0, and
  // 255 still gives 100. Weight and years print unscaled, any hand value but 0 is R, and unknown
  // codes give empty text.
  const AttrTextCase cases[] = {
      {FOFF_OVERALL, 255, "100"}, {FOFF_OVERALL, 253, "100"}, {FOFF_OVERALL, 127, "50"},
      {FOFF_OVERALL, 2, "0"},     {2, 255, "100"},            {2, 127, "50"},
      {18, 2, "0"},               {FOFF_SAL, 253, "100"},     {FOFF_NORATING, 100, "39"},
      {FOFF_WGT, 200, "200"},     {FOFF_YR, 7, "7"},          {FOFF_YR, 12, "12"},
      {FOFF_HND, 0, "L"},         {FOFF_HND, 1, "R"},         {FOFF_HND, 200, "R"},
      {23, 100, ""},              {254, 100, ""},
  };
  for (const AttrTextCase& c : cases) EXPECT_EQ(statscrattrvalue(c.value, c.code), c.text) << c.code << " " << c.value;
  EXPECT_EQ(statscrattrvalue(74, FOFF_HGT), GFX_heighttext(74));
  // A buffer too small keeps its terminator.
  char small[2];
  FOFF_valuetext(255, small, FOFF_OVERALL);
  EXPECT_EQ(std::string(small), "1");
}

TEST(AttributeText, ReadsTheRecordsColumns) {
  // Most checks read index 1, so a reader that ignored the index would find zeros in record 0.
  PlayerRecord records[2]{};
  // 55 + 145 gives the expected 200.
  records[1].ratings[FOFF_WGT] = 55;  // stored as pounds - 145
  records[1].ratings[FOFF_HGT] = 74;
  records[1].ratings[FOFF_HND] = 0;
  records[1].ratings[FOFF_YR] = 9;
  records[1].ratings[4] = 127;
  records[0].ratings[FOFF_HND] = 3;
  const std::pair<std::uint16_t, std::string> expect[] = {
      {FOFF_WGT, "200"}, {FOFF_HGT, GFX_heighttext(74)}, {FOFF_HND, "L"}, {FOFF_YR, "9"}, {4, "50"},
  };
  char text[16];
  for (const auto& [code, want] : expect) {
    FOFF_attributetext(records, 1, text, code);
    EXPECT_EQ(std::string(text), want) << code;
  }
  FOFF_attributetext(records, 0, text, FOFF_HND);
  EXPECT_EQ(std::string(text), "R");
  FOFF_attributetext(records, 1, text, FOFF_OVERALL);
  // The overall value is not a stored column: RATE_player computes it, and the usual scale
  // applies.
  EXPECT_EQ(std::string(text), std::to_string(RATE_player(records, 1, FOFF_OVERALL) * 100 / 253));
  // A null record array gives empty text.
  FOFF_attributetext(nullptr, 0, text, FOFF_WGT);
  EXPECT_EQ(std::string(text), "");
}

TEST(AttributeText, Labels) {
  // The position is the column code, so the order is fixed. Code 20 has a blank label of three
  // spaces, unlike the empty string for unknown codes.
  const char* labels[] = {"WGT", "HGT", "STR", "AGI", "SPD", "ACC", "AWR", "CTH", "CAR", "THP", "THA", "KPW",
                          "KAC", "BTK", "TAK", "IMP", "PBK", "RBK", "INJ", "HND", "   ", "SAL", "YR "};
  for (int code = 0; code < FOFF_COLUMNS; code++)
    EXPECT_STREQ(FOFF_attributelabel(static_cast<std::uint16_t>(code)), labels[code]) << code;
  EXPECT_STREQ(FOFF_attributelabel(FOFF_OVERALL), "OVR");
  EXPECT_STREQ(FOFF_attributelabel(23), "");
}

}  // namespace
