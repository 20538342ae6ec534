// The message formatter: placeholders (missing and out of the table),
// forced and greedy line breaks, indented and blank lines, words split
// when wider than the line, the array's capacity, empty and over-long
// texts. A fixed-width font makes widths count characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/images/font.h"
#include "tests/render/images/image_fixture.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "ui/msgfmt.h"

class MsgFmtTest : public GameHeapTest {
 protected:
  void SetUp() override {
    GameHeapTest::SetUp();
    FONT_resetslots();
    FontStyle style;
    style.proportional = false;
    font_ = MKIMG_font(style);
    slot_ = static_cast<std::int16_t>(FONT_loaddata(font_, 0));
    ASSERT_GE(slot_, 0);
    cell_ = FONT_textwidth(slot_, "A");
    ASSERT_GT(cell_, 0);
    ASSERT_EQ(FONT_textwidth(slot_, "A B"), 3 * cell_);
  }
  void TearDown() override {
    FONT_freeall();
    GameHeapTest::TearDown();
  }

  // Formats into n slots `chars` characters wide; returns the lines (an
  // empty slot as "<none>").
  std::vector<std::string> format(const char* text, int chars, int n = 11, std::vector<const char*> args = {}) {
    std::vector<PrmText> lines(static_cast<std::size_t>(n) + 1, 0);
    lines[0] = static_cast<PrmText>(n);
    args.insert(args.begin(), nullptr);
    MSGFMT_format(text, args, lines.data(), static_cast<std::int16_t>(chars * cell_), slot_);
    std::vector<std::string> out;
    for (int i = 1; i <= n; i++)
      if (lines[i]) out.emplace_back(reinterpret_cast<const char*>(lines[i]));
    for (int i = 1; i <= n; i++)
      if (!lines[i] && i <= static_cast<int>(out.size())) out.emplace_back("<none>");
    MSGFMT_free(lines.data());
    for (int i = 1; i <= n; i++) EXPECT_EQ(lines[i], 0u);
    return out;
  }

  std::vector<std::uint8_t> font_;
  std::int16_t slot_ = -1;
  int cell_ = 0;
};

using Lines = std::vector<std::string>;

TEST_F(MsgFmtTest, PlaceholdersTakeTheirArgumentsAndMissingOnesGiveNothing) {
  EXPECT_EQ(format("DELETE ~A?", 40, 11, {"PLAY 3"}), Lines{"DELETE PLAY 3?"});
  EXPECT_EQ(format("~A HAS BEEN SUBSTITUTED FOR ~B.", 60, 11, {"SMITH", nullptr}),
            Lines{"SMITH HAS BEEN SUBSTITUTED FOR ."});
  // A letter past the end of the table is a missing argument too.
  EXPECT_EQ(format("TRADE ~A FOR ~Z?", 40, 11, {"JONES"}), Lines{"TRADE JONES FOR ?"});
  // Arguments are not scanned again, but their breaks do break the line.
  EXPECT_EQ(format("~A!", 40, 11, {"~B|X"}), (Lines{"~B", "X!"}));
  // A tilde before anything but a capital letter is kept as it stands.
  EXPECT_EQ(format("A ~1 B ~", 40), Lines{"A ~1 B ~"});
}

TEST_F(MsgFmtTest, BreaksMakeLinesButTwoInARowMakeNoBlankOne) {
  EXPECT_EQ(format("ONE|TWO", 40), (Lines{"ONE", "TWO"}));
  EXPECT_EQ(format("ONE||TWO", 40), (Lines{"ONE", "TWO"}));
  EXPECT_EQ(format("ONE| |TWO", 40), (Lines{"ONE", " ", "TWO"}));
  EXPECT_EQ(format("|   ENTER = SELECT OPTION.", 40), Lines{"   ENTER = SELECT OPTION."});
}

TEST_F(MsgFmtTest, LinesBreakAtTheLastBlankThatFits) {
  EXPECT_EQ(format("THE QUICK BROWN FOX JUMPS", 10), (Lines{"THE QUICK", "BROWN FOX", "JUMPS"}));
  EXPECT_EQ(format("THE QUICK BROWN FOX JUMPS", 9), (Lines{"THE QUICK", "BROWN FOX", "JUMPS"}));
  EXPECT_EQ(format("THE QUICK BROWN FOX JUMPS", 8), (Lines{"THE", "QUICK", "BROWN", "FOX", "JUMPS"}));
  // A word wider than the line is split where it stops fitting.
  EXPECT_EQ(format("AN ABCDEFGHIJKL WORD", 5), (Lines{"AN", "ABCDE", "FGHIJ", "KL", "WORD"}));
  EXPECT_EQ(format("ABCDEFGHIJ", 4), (Lines{"ABCD", "EFGH", "IJ"}));
}

TEST_F(MsgFmtTest, TheArrayHoldsWhatFitsAndTheRestIsDropped) {
  std::string twelve;
  for (int i = 1; i <= 12; i++) twelve += (i > 1 ? "|LINE " : "LINE ") + std::to_string(i);
  const Lines eleven = format(twelve.c_str(), 40, 11);
  ASSERT_EQ(eleven.size(), 11u);
  EXPECT_EQ(eleven.back(), "LINE 11");
  EXPECT_EQ(format("A B C D", 1, 2), (Lines{"A", "B"}));
  // A width below one character gives empty lines until the array is full.
  EXPECT_EQ(format("ABC", 0, 3), (Lines{"", "", ""}));
}

TEST_F(MsgFmtTest, EmptyAndOverLongTextsAreHandledWithinTheirBuffers) {
  EXPECT_TRUE(format("", 40).empty());
  EXPECT_TRUE(format("|| |", 40).size() == 1);
  // Nothing at all: no template, or an array of no slots.
  PrmText none[1] = {0};
  MSGFMT_format("TEXT", {}, none, 100, slot_);
  MSGFMT_format(nullptr, {}, none, 100, slot_);
  // A text that grows past 65535 bytes is cut there.
  const std::string big(40000, 'X');
  const std::vector<const char*> args = {nullptr, big.c_str()};
  PrmText lines[3] = {2, 0, 0};
  MSGFMT_format("~A ~A", args, lines, 32767, slot_);
  ASSERT_NE(lines[1], 0u);
  ASSERT_NE(lines[2], 0u);
  const std::size_t total = std::strlen(reinterpret_cast<const char*>(lines[1])) +
                            std::strlen(reinterpret_cast<const char*>(lines[2]));
  EXPECT_LE(total, MSGFMT_MAXTEXT);
  EXPECT_TRUE(said("CUT TO 65535"));
  MSGFMT_free(lines);
}
