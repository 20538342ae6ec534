// The message formatter: placeholders (missing and out of the table),
// forced and greedy line breaks, indented and blank lines, words split
// when wider than the line, the array's capacity, empty and over-long
// texts. A fixed-width font makes widths count characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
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

namespace {

// The line breaking rule measured the plain way: every candidate line
// measured whole (in pieces of 256 characters) at every boundary.
std::vector<std::string> plainbreaks(const std::string& work, std::int16_t width, std::int16_t font, std::size_t n) {
  auto measure = [&](std::size_t from, std::size_t to) {
    std::int32_t total = 0;
    for (std::size_t at = from; at < to; at += 256) {
      const std::int32_t w = FONT_textwidth(font, std::string_view(work).substr(at, std::min<std::size_t>(256, to - at)));
      total += w >= 32767 ? 32768 : w;
    }
    return total;
  };
  auto boundary = [&](std::size_t i) { return i >= work.size() || work[i] == ' ' || work[i] == '|'; };
  std::vector<std::string> out;
  std::size_t s = 0, b = 0, p = 0;
  const std::size_t length = work.size();
  while (out.size() < n && s <= length) {
    while (!boundary(p)) p++;
    if (p == s) {
      if (p < length && work[p] == ' ') {
        p++;
        continue;
      }
      if (p == length) break;
      s = b = p = p + 1;
      continue;
    }
    if (measure(s, p) <= width) {
      if (p < length && work[p] == ' ') {
        b = p++;
        continue;
      }
      out.push_back(work.substr(s, p - s));
      if (p == length) break;
      s = b = p = p + 1;
      continue;
    }
    if (b == s) {
      std::size_t lo = s, hi = p;
      while (hi - lo > 16) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (measure(s, mid) <= width) lo = mid;
        else hi = mid;
      }
      std::size_t k = hi;
      while (k > s && measure(s, k) > width) k--;
      out.push_back(work.substr(s, k - s));
      s = b = p = k;
      continue;
    }
    out.push_back(work.substr(s, b - s));
    s = p = b + 1;
    b = s;
  }
  return out;
}

}  // namespace

// Random texts of words, blanks, breaks and over-long words in a
// proportional, kerned font: the formatter breaks them exactly where
// measuring every candidate whole does.
TEST_F(MsgFmtTest, BreaksMatchMeasuringEveryCandidateWhole) {
  FontStyle style;
  const std::vector<std::uint8_t> kerned = MKIMG_font(style);
  const auto font = static_cast<std::int16_t>(FONT_loaddata(kerned, 1));
  ASSERT_GE(font, 0);
  std::mt19937 rng(31);
  const char* words[] = {"A", "TO", "THE", "WAVE", "QUARTER", "1999", "AVA", "LT.", "WW", "FIRST-DOWN"};
  for (int t = 0; t < 200; t++) {
    std::string text;
    const int count = 1 + static_cast<int>(rng() % 40);
    for (int w = 0; w < count; w++) {
      const std::uint32_t r = rng() % 20;
      if (r == 0) text += "|";
      else if (r == 1) text += std::string(40 + rng() % 300, 'M');  // wider than the line
      else text += words[rng() % 10];
      text += rng() % 5 ? " " : (rng() % 2 ? "  " : "| |");
    }
    for (const int width : {7, 60, 150, 400}) {
      std::vector<PrmText> lines(13, 0);
      lines[0] = 12;
      const char* none[] = {nullptr};
      MSGFMT_format(text.c_str(), none, lines.data(), static_cast<std::int16_t>(width), font);
      std::vector<std::string> got;
      for (int i = 1; i <= 12 && lines[i]; i++) got.emplace_back(reinterpret_cast<const char*>(lines[i]));
      MSGFMT_free(lines.data());
      ASSERT_EQ(got, plainbreaks(text, static_cast<std::int16_t>(width), font, 12)) << text << " at " << width;
    }
  }
}
