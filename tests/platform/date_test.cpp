// The local date: a headless run takes it from its script, or a fixed one.
#include "platform/date.h"

#include <gtest/gtest.h>

#include "platform/options.h"
#include "platform/script.h"

namespace {

// Checks where the platform's local date comes from in headless and windowed runs, and which
// script date lines the parser rejects. The options and input script are process-wide, so the
// fixture saves the options before each test, then restores them and resets script and date.
class LocalDate : public ::testing::Test {
 protected:
  void SetUp() override { saved = plat::options(); }
  void TearDown() override {
    plat::options() = saved;
    plat::input_script() = plat::InputScript{};
    plat::clear_local_date();
  }
  plat::RunOptions saved;
};

TEST_F(LocalDate, AHeadlessRunTakesTheScriptsDateOrAFixedOne) {
  plat::options().headless = true;
  plat::input_script() = plat::InputScript{};
  plat::LocalDate d = plat::local_date();
  EXPECT_EQ(d.year, 1999);
  EXPECT_EQ(d.month, 9);
  EXPECT_EQ(d.day, 1);
  std::string error;
  ASSERT_TRUE(plat::script_parse("date 2003 12 24\n", &plat::input_script(), &error)) << error;
  d = plat::local_date();
  EXPECT_EQ(d.year, 2003);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 24);
  // The script's 2003 date is still loaded here, so reading 2010 shows that an explicitly set date
  // wins.
  plat::set_local_date({2010, 1, 2});
  EXPECT_EQ(plat::local_date().year, 2010);
}

TEST_F(LocalDate, BadDateLinesAreRefused) {
  plat::InputScript s;
  std::string error;
  // In order: month 13, month 0, a missing day, day 32, and a date placed on a frame line.
  for (const char* bad : {"date 2003 13 1\n", "date 2003 0 1\n", "date 2003 1\n", "date 2003 1 32\n",
                          "frame 3 date 2003 1 1\n"}) {
    EXPECT_FALSE(plat::script_parse(bad, &s, &error)) << bad;
  }
}

TEST_F(LocalDate, AWindowedRunAsksTheSystem) {
  plat::options().headless = false;
  const plat::LocalDate d = plat::local_date();
  // The fixed headless year, 1999, would fail this bound.
  EXPECT_GE(d.year, 2020);
  EXPECT_GE(d.month, 1);
  EXPECT_LE(d.month, 12);
  EXPECT_GE(d.day, 1);
  EXPECT_LE(d.day, 31);
}

}  // namespace
