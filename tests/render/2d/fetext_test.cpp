// Position easing, the slide list and the text-entry display.
#include <cstring>
#include <string>

#include "core/gameclock.h"
#include "render/2d/presenthelp.h"
#include "render/2d/fetext.h"
#include "ui/edit.h"
#include "tests/render/2d/prm_fixture.h"

using namespace prmtest;

// Checks the easing arithmetic, the slide list built on it, and the text-entry display that
// scrolls a field around its cursor. The first fixture sets the global tick count to one, so that
// a run moves a slide by a single step, and its teardown frees the list and restores the count.
// The text-entry tests share one record that points at the fixture's own buffers: a test changes
// the edit text, calls the display routine, then reads back cursor, scroll and visible text.
class Easing : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    frameticks = 1;
  }
  void TearDown() override {
    FELIST_free();
    frameticks = 1;
    PrmTest::TearDown();
  }
  // The steps that take a coordinate from `from` to `to`, one tick each.
  static std::vector<int> steps(int from, int to) {
    std::vector<int> out;
    // The limit of 2000 steps ends the loop if a step function never lands on the target.
    for (int p = from; p != to && out.size() < 2000;) {
      const int next = HOLD_easestep(p, to);
      out.push_back(next - p);
      p = next;
    }
    return out;
  }
};

TEST_F(Easing, EachTickMovesAFifthOfTheWayAtMostSixtyFourAtLeastOne) {
  std::vector<int> s = steps(0, 100);
  ASSERT_GE(s.size(), 5u);
  // Integer division drops the fraction: 100 / 5 = 20, 80 / 5 = 16, 64 / 5 = 12, 52 / 5 = 10, 42 /
  // 5 = 8.
  EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 5), (std::vector<int>{20, 16, 12, 10, 8}));
  int sum = 0;
  for (int d : s) sum += d;
  EXPECT_EQ(sum, 100) << "arrives exactly";
  EXPECT_EQ(steps(0, 10), (std::vector<int>{2, 1, 1, 1, 1, 1, 1, 1, 1}));
  s = steps(0, 1000);
  int at = 0;
  for (int d : s) {
    // The cap holds while 320 or more is left, as 320 / 5 = 64. At 704 the 296 left give 59, and
    // under 5 left the fifth is 0, so the step becomes 1.
    EXPECT_EQ(d, 1000 - at >= 320 ? 64 : (1000 - at) / 5 ? (1000 - at) / 5 : 1) << "at " << at;
    at += d;
  }
  s = steps(100, 0);
  EXPECT_EQ(s[0], -20);
  EXPECT_EQ(s.back(), -1);
}

TEST_F(Easing, AnEaseStepsOncePerTickOfTheFrameOnItsAxis) {
  DisplayObject* o = make(0);
  o->x = 0;
  o->y = 0;
  frameticks = 3;
  // The third value picks the axis: 0 and 1 move x, 3 moves y, and 4 moves nothing and reports
  // done at once.
  EaseRecord x{o, 100, 1};
  EXPECT_EQ(HOLD_ease(&x), 0);
  EXPECT_EQ(o->x, 48);  // 20, 16, 12
  EaseRecord y{o, -10, 3};
  EXPECT_EQ(HOLD_ease(&y), 0);
  EXPECT_EQ(o->y, -4);  // -2, -1, -1
  EaseRecord none{o, 500, 4};
  EXPECT_EQ(HOLD_ease(&none), 1);
  EXPECT_EQ(o->x, 48);
  frameticks = 15;
  EaseRecord close{o, 52, 0};
  // From 48 to 52 takes four steps of 1, so eleven of the fifteen ticks remain and must not carry
  // x past 52.
  EXPECT_EQ(HOLD_ease(&close), 1) << "stops at the target within the frame";
  EXPECT_EQ(o->x, 52);
}

TEST_F(Easing, TheSlideListRunsItsSlidesUntilAllHaveArrived) {
  DisplayObject* a = make(0);
  DisplayObject* b = make(0);
  a->x = 0;
  b->y = 0;
  FELIST_init();
  EXPECT_EQ(FELIST_run(), 0) << "not started";
  SlideRequest ra{a, 10, 0, 0}, rb{b, 3, 2, 0};
  ASSERT_EQ(FELIST_add(&ra), 1);
  ASSERT_EQ(FELIST_add(&rb), 1);
  FELIST_start();
  std::vector<int> counts;
  int runs = 0;
  while (FELIST_run() && runs < 100) {
    // The count is read after the run, so a slide that arrives in a run is already gone from it:
    // b's third step leaves 1.
    counts.push_back(FELIST_count());
    runs++;
  }
  EXPECT_EQ(a->x, 10);
  EXPECT_EQ(b->y, 3);
  // b arrives after 3 steps (1, 1, 1), a after 9; the run after the last
  // arrival finds the list empty and stops.
  ASSERT_EQ(counts.size(), 9u);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[2], 1);
  EXPECT_EQ(counts[8], 0);
}

TEST_F(Easing, TheSlidePoolHoldsTwentyFiveSlides) {
  DisplayObject* a = make(0);
  FELIST_init();
  SlideRequest r{a, 10, 0, 0};
  // The same request fills the pool, so the limit counts slides and not distinct objects.
  for (int i = 0; i < FELIST_POOLSIZE; i++) ASSERT_EQ(FELIST_add(&r), 1);
  EXPECT_EQ(FELIST_add(&r), 0);
  EXPECT_TRUE(said("all 25 slides are in use"));
  FELIST_start();
  while (FELIST_run()) {
  }
  EXPECT_EQ(FELIST_add(&r), 1) << "arrived slides go back to the pool";
}

class TextEntryDisplay : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    fixed_ = MKIMG_font(FontStyle{1, false});
    slot_ = FONT_loaddata(fixed_, 1);
    ASSERT_GE(slot_, 0);
    digit_ = FONT_textwidth(slot_, "0");
    // Cursor positions below are worked out as multiples of digit_, which needs a font whose
    // digits add up without extra spacing.
    ASSERT_EQ(FONT_textwidth(slot_, "0123"), 4 * digit_);
    // Item 0: the field's text, local entry 1.
    use(package({list({textcmd(0, PRMSRC_LOCAL, 0, -1, 100, 100, Bytes{0})})}));
    prmSetFonts(static_cast<std::int16_t>(slot_), 0, 0, 0);
    field_ = make(0, local_);
    cursor_ = make(0);
    e_.prm = field_;
    e_.cursor = cursor_;
    e_.entry = 0;
    // The item's text command reads this same table entry, so what the display code stores here is
    // what the prm draws.
    e_.visible = &local_[1];
    e_.edit = edit_;
    e_.editsize = sizeof edit_;
    e_.value = value_;
    e_.maxlength = 20;
    // Four digits fit, so the fifth typed character is the first to scroll.
    e_.width = static_cast<std::uint16_t>(4 * digit_);
    e_.font = static_cast<std::uint8_t>(slot_);
    e_.left = 100;
    e_.flags = FETXT_SCROLLS;
    e_.copy = copy_;
    e_.copysize = sizeof copy_;
    FETXT_clear(&e_);
  }
  // The control's part of typing: the character goes in at the cursor.
  void type(char c) {
    const std::size_t n = std::strlen(edit_);
    // Moves the tail with its terminating zero, hence the + 1. With the cursor at 0 in a lone
    // blank, two bytes move and the blank stays last. The buffer needs a spare byte.
    std::memmove(edit_ + e_.cursorpos + 1, edit_ + e_.cursorpos, n - e_.cursorpos + 1);
    edit_[e_.cursorpos] = c;
    FETXT_edit(&e_, 1, 1);
  }
  std::string visible() const { return reinterpret_cast<const char*>(local_[1]); }

  std::vector<std::uint8_t> fixed_;
  int slot_ = -1;
  int digit_ = 0;
  PrmText local_[2] = {1, 0};
  char edit_[32] = {};
  char copy_[32] = {};
  char value_[32] = "";
  TextEntry e_{};
  DisplayObject* field_ = nullptr;
  DisplayObject* cursor_ = nullptr;
};

TEST_F(TextEntryDisplay, TypingPastTheRightEdgeScrollsOneCharacterAtATime) {
  EXPECT_EQ(visible(), " ");
  EXPECT_EQ(cursor_->x, 100);
  const int sounds = GFX_movesounds();
  for (int n = 1; n <= 8; n++) {
    type(static_cast<char>('0' + n - 1));
    SCOPED_TRACE(n);
    // At n = 5 the scroll is 1, the text shows as "1234 " and the cursor stands four digits from
    // the left edge.
    const int scroll = n > 4 ? n - 4 : 0;
    EXPECT_EQ(e_.cursorpos, n);
    EXPECT_EQ(e_.scroll, scroll);
    EXPECT_EQ(visible(), std::string("01234567").substr(static_cast<std::size_t>(scroll), static_cast<std::size_t>(n - scroll)) + " ");
    EXPECT_EQ(cursor_->x, 100 + (n - scroll) * digit_ + 1);
  }
  EXPECT_EQ(GFX_movesounds(), sounds + 8);
  // The prm shows the visible text after its release.
  draw(field_);
  ASSERT_EQ(pictures(field_).size(), 1u);
  EXPECT_STREQ(pictures(field_)[0]->text, "4567 ");
}

TEST_F(TextEntryDisplay, MovingBackToTheLeftEdgeScrollsBackAndStopsAtTheStart) {
  for (char c : std::string("01234567")) type(c);
  struct Step {
    int cursor, scroll;
    const char* shown;
  };
  // The scroll changes only when the cursor reaches the first visible character: at 4 it drops
  // from 4 to 3, which keeps one character in view to the left. At 0 there is none left to show.
  const Step want[] = {{7, 4, "4567 "}, {6, 4, "4567 "}, {5, 4, "4567 "}, {4, 3, "34567"},
                       {3, 2, "23456"}, {2, 1, "12345"}, {1, 0, "01234"}, {0, 0, "01234"}};
  for (const Step& s : want) {
    SCOPED_TRACE(s.cursor);
    FETXT_edit(&e_, -1, 0);
    EXPECT_EQ(e_.cursorpos, s.cursor);
    EXPECT_EQ(e_.scroll, s.scroll);
    EXPECT_EQ(visible(), s.shown);
    EXPECT_EQ(cursor_->x, 100 + (s.cursor - s.scroll) * digit_ + 1);
  }
  FETXT_edit(&e_, -1, 0);
  EXPECT_EQ(e_.cursorpos, 0) << "no move before the first character";
  // One call may move several characters: from 0 the cursor lands on the blank after the eighth,
  // and the scroll goes straight to 4.
  FETXT_edit(&e_, 8, 0);
  EXPECT_EQ(e_.scroll, 4);
  EXPECT_EQ(visible(), "4567 ");
  FETXT_clear(&e_);
  EXPECT_EQ(e_.scroll, 0);
  EXPECT_EQ(visible(), " ");
  EXPECT_STREQ(edit_, " ");
}

TEST_F(TextEntryDisplay, AFullEditBufferIsNeverWrittenPast) {
  char edit[4] = " ";
  e_.edit = edit;
  e_.editsize = sizeof edit;
  for (char c : std::string("01")) type(c);
  // Three characters and the zero fill all four bytes. Stepping past the last character would need
  // a blank at index 3 and the zero at index 4, outside the buffer.
  std::strcpy(edit, "012");
  e_.cursorpos = 2;
  FETXT_edit(&e_, 1, 1);
  EXPECT_EQ(e_.cursorpos, 2) << "no room for the blank: the cursor stays on the last character";
  EXPECT_EQ(edit[3], 0);
}

TEST_F(TextEntryDisplay, FitWidthAndCopyEntryKeepToTheirLimits) {
  char fits[] = "01";
  EXPECT_EQ(FETXT_fitwidth(fits, 4 * digit_, slot_), 0);
  EXPECT_STREQ(fits, "01");
  char longer[] = "0123456";
  EXPECT_EQ(FETXT_fitwidth(longer, 4 * digit_, slot_), 1);
  EXPECT_STREQ(longer, "0123");
  std::strcpy(value_, "ABCDEFG");
  e_.maxlength = 4;
  FETXT_copyentry(&e_);
  EXPECT_STREQ(edit_, "ABCD");
  // Raising the length limit leaves the buffer size as the only bound: three bytes hold two
  // characters and the zero.
  e_.maxlength = 20;
  char small[3];
  e_.edit = small;
  e_.editsize = sizeof small;
  FETXT_copyentry(&e_);
  EXPECT_STREQ(small, "AB");
}
