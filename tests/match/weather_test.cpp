// The match's weather: the temperature and precipitation drawn, the three
// weather lines and their commentary cues, and message 28.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "league/season.h"
#include "frontend/femain.h"
#include "match/weather.h"
#include "sim/motion.h"
#include "tests/support/cue_heard.h"

namespace {

using Calls = std::vector<std::string>;

// Checks the match's weather from the random draws to the text and the network-style message. The
// fixture saves the global settings, puts known values in their place and resets the weather and
// the simulation's seam answers; tests then script the random generator or write the globals
// directly. GAME_weather turns settings and draws into temperature and precipitation,
// GAME_weathertext picks the final word and the remarks, and the message pair carries the result
// across. Settings must be written after a reset, and the saved values are restored by position,
// so both lists in the fixture must keep one order.
class MatchWeather : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {FE_gamemode, matchstadium, matchnight, matchweather, windstrength, winddirection};
    savedweek_ = seasonrec.week;
    GAME_weatherreset();
    SIMSEAM_reset();
    FE_gamemode = FEMODE_EXHIBITION;
    matchstadium = 1;  // a climate adjustment of 0
    matchnight = 0;
    matchweather = 0;
    seasonrec.week = 0;
    windstrength = 0;
    winddirection = 0;
  }
  void TearDown() override {
    // An empty script drops draws a test left unused, which would otherwise be handed to the next
    // test.
    SYS_scriptrandrange({});
    FE_gamemode = saved_[0];
    matchstadium = saved_[1];
    matchnight = saved_[2];
    matchweather = saved_[3];
    windstrength = saved_[4];
    winddirection = saved_[5];
    seasonrec.week = savedweek_;
    GAME_weatherreset();
    SIMSEAM_reset();
  }
  std::vector<std::uint16_t> saved_;
  std::uint8_t savedweek_ = 0;
};

// Only 1 and -1 take the singular; 0 is plural. Wind speeds match a whole division by 19: 18 gives
// 0 and reads CALM whatever the direction, 19 gives 1, and 663 gives 34.
TEST(WeatherLines, TemperatureAndWindLines) {
  struct T {
    int degrees;
    const char* line;
  };
  for (const T& t : {T{1, "1 DEGREE"}, T{-1, "-1 DEGREE"}, T{0, "0 DEGREES"}, T{2, "2 DEGREES"}, T{-12, "-12 DEGREES"},
                     T{68, "68 DEGREES"}}) {
    char out[WEATHER_LINECHARS];
    GAME_temperatureline(t.degrees, out);
    EXPECT_STREQ(out, t.line) << t.degrees;
  }
  struct W {
    int speed, direction;
    const char* line;
  };
  // A full turn is 4096, so each of the eight points spans 512 around its centre. The halfway
  // value stays with the lower point: 256 is still N and 257 is NE, while 3840 is NW and 3841
  // wraps round to N.
  const W winds[] = {
      {0, 0, "CALM"},          {18, 1024, "CALM"},      {19, 0, "N 1 MPH"},        {19, 256, "N 1 MPH"},
      {19, 257, "NE 1 MPH"},   {38, 1024, "E 2 MPH"},   {228, 3584, "NW 12 MPH"},  {228, 3840, "NW 12 MPH"},
      {228, 3841, "N 12 MPH"}, {380, 2048, "S 20 MPH"}, {663, 2560, "SW 34 MPH"},
  };
  for (const W& w : winds) {
    char out[WEATHER_LINECHARS];
    GAME_windline(w.speed, w.direction, out);
    EXPECT_STREQ(out, w.line) << w.speed << " " << w.direction;
  }
}

TEST_F(MatchWeather, TemperatureAndPrecipitationDraws) {
  struct C {
    const char* what;
    std::uint16_t mode, kind, stadium, evening;
    std::uint8_t week;
    int stadiumflags;
    std::vector<std::uint32_t> draws;  // scripted SYS_randrange results in order
    int temperature;
    Precipitation precipitation;
    const char* word;
  };
  // The first draw is added to a base: 60 + 8 = 68 for fair exhibition weather, 52 + 8 = 60 for
  // rain, 12 + 10 = 22 for snow. A climate adjustment of 4 adds 4 * 4, hence 76 from a draw of 0.
  // In the daytime rain and snow rows a second draw of 0 or 69 brings an effect and 99 does not.
  // The evening row takes a third draw and ends at 54, where the same first draw gives 60 by day.
  const C cases[] = {
      {"exhibition, fair, no effect", FEMODE_EXHIBITION, 0, 1, 0, 0, 0, {8, 70}, 68, {}, "WARM"},
      {"exhibition, climate +4 counts four times", FEMODE_EXHIBITION, 0, 0, 0, 0, 0, {0, 99}, 76, {}, "WARM"},
      {"exhibition evening: colder, never an effect", FEMODE_EXHIBITION, 1, 1, 1, 0, 0, {8, 3, 0}, 54, {}, "RAINY"},
      {"exhibition rain, warm: level 0", FEMODE_EXHIBITION, 1, 1, 0, 0, 0, {16, 0}, 68, {0, 1, {112, 112, 128, 255}},
       "RAINY"},
      {"exhibition rain, cool: level 1", FEMODE_EXHIBITION, 1, 1, 0, 0, 0, {8, 69}, 60, {1, 1, {112, 112, 128, 255}},
       "RAINY"},
      // Snow plays in the stadium's snow variant, which has no climate
      // adjustment of its own.
      {"exhibition snow in the snow variant", FEMODE_EXHIBITION, 3, 0, 0, 0, 0, {16, 99}, 28, {}, "SNOWY"},
      {"exhibition snow, 12 degrees: level 3", FEMODE_EXHIBITION, 3, 1, 0, 0, 0, {0, 0}, 12,
       {3, 1, {255, 255, 255, 255}}, "SNOWY"},
      {"exhibition snow, 22 degrees: level 1", FEMODE_EXHIBITION, 3, 1, 0, 0, 0, {10, 0}, 22,
       {1, 1, {255, 255, 255, 255}}, "SNOWY"},
      {"season, early week", FEMODE_SEASON, 0, 0, 0, 3, 0, {7, 99}, 80, {}, "WARM"},
      {"season, middle week", FEMODE_SEASON, 0, 0, 0, 10, 0, {7, 99}, 76, {}, "WARM"},
      {"season, late week", FEMODE_SEASON, 0, 8, 0, 15, 0, {0, 99}, 28, {}, "WARM"},
      {"season rain never below 33", FEMODE_SEASON, 1, 8, 0, 15, 0, {0, 99}, 33, {}, "RAINY"},
      {"season snow never above 32", FEMODE_SEASON, 3, 0, 0, 0, 0, {14, 99}, 32, {}, "SNOWY"},
      {"dome: fair at 68 whatever the setting", FEMODE_EXHIBITION, 3, 1, 0, 0, 8, {0, 0}, 68, {}, "SNOWY"},
      {"dome in rain: no effect", FEMODE_SEASON, 1, 1, 0, 0, 8, {0, 0}, 68, {}, "RAINY"},
  };
  for (const C& c : cases) {
    // The reset comes before the row's settings so that it cannot undo them, and nothing carries
    // over from the row before.
    GAME_weatherreset();
    FE_gamemode = c.mode;
    matchweather = c.kind;
    matchstadium = c.stadium;
    timeofday = c.evening;
    seasonrec.week = c.week;
    SIMSEAM_answers().stadiumflags = c.stadiumflags;
    SYS_scriptrandrange(c.draws);
    GAME_weather();
    // Every scripted draw must be used. The dome rows list two as well, although their temperature
    // is fixed at 68.
    EXPECT_EQ(SYS_scriptedleft(), 0u) << c.what;
    EXPECT_EQ(temperature, c.temperature) << c.what;
    EXPECT_EQ(precipitation, c.precipitation) << c.what;
    EXPECT_STREQ(weatherlines[WEATHERLINE_WORD], c.word) << c.what;
    EXPECT_EQ(domeflag, c.stadiumflags ? 1 : 0) << c.what;
    if (c.stadiumflags) {
      // Under a dome the setting itself goes back to fair, yet the word line still names the
      // weather that was chosen.
      EXPECT_EQ(matchweather, 0) << c.what;
    }
  }
}

TEST_F(MatchWeather, WeatherWordsAndCommentary) {
  // What the announcer says, with every draw 1: each remark is a pair of
  // deferred phrases, member 1 of each group; rain is not remarked on.
  struct C {
    std::uint16_t kind;
    int degrees;
    std::uint16_t wind;
    int stadiumflags;
    const char* word;  // before: what GAME_weather left
    const char* expect;
    Calls said;
  };
  const Calls hot = {"later 15 616", "later 15 1307"}, mild = {"later 15 619", "later 15 1310"};
  const Calls windy = {"later 15 622", "later 15 1313"}, snow = {"later 15 629", "later 15 1323"};
  // The rows sit on both sides of the limits: 78 is hot, 77 earns no remark, 76 and 56 are mild
  // and 55 is silent again. Wind of 380, 20 MPH by the division by 19, turns any word into WINDY
  // and adds its remark after the others; 379 does neither.
  const C cases[] = {
      {0, 78, 0, 0, "WARM", "HOT", hot},
      {0, 77, 0, 0, "WARM", "WARM", {}},
      {0, 76, 0, 0, "WARM", "WARM", mild},
      {2, 68, 0, 8, "WARM", "WARM", {"later 15 636", "later 15 1330"}},  // a covered stadium
      {0, 56, 0, 0, "WARM", "COOL", mild},
      {0, 55, 0, 0, "WARM", "COOL", {}},
      {0, 40, 0, 0, "WARM", "COLD", {}},
      {1, 50, 0, 0, "RAINY", "RAINY", {}},
      {3, 20, 0, 0, "SNOWY", "SNOWY", snow},
      {0, 90, 380, 0, "WARM", "WINDY", {hot[0], hot[1], windy[0], windy[1]}},
      {3, 10, 500, 0, "SNOWY", "WINDY", {snow[0], snow[1], windy[0], windy[1]}},
      {0, 30, 379, 0, "WARM", "COLD", {}},
  };
  for (const C& c : cases) {
    cueheard::CueHeard announcer;
    SYS_scriptrandrange(std::vector<std::uint32_t>(16, 1));
    GAME_weatherreset();
    SIMSEAM_reset();
    matchweather = c.kind;
    // GAME_weathertext runs here without GAME_weather, so the temperature, wind and starting word
    // it reads are written by hand after the resets.
    temperature = static_cast<std::int8_t>(c.degrees);
    windstrength = c.wind;
    SIMSEAM_answers().stadiumflags = c.stadiumflags;
    std::snprintf(weatherlines[WEATHERLINE_WORD], WEATHER_LINECHARS, "%s", c.word);
    GAME_weathertext();
    EXPECT_STREQ(weatherlines[WEATHERLINE_WORD], c.expect) << c.kind << " " << c.degrees;
    EXPECT_EQ(announcer.take(), c.said) << c.kind << " " << c.degrees;
  }
}

TEST_F(MatchWeather, MessageCarriesWholeSpeedsAndIsCheckedOnArrival) {
  weathervalue = 1.5f;
  windstrength = 600;  // above one byte
  winddirection = 3584;
  temperature = -7;
  std::uint8_t m[WEATHER_MESSAGEBYTES];
  GAME_weathermessage(m);
  // Byte by byte from the message's table.
  const std::uint8_t expected[WEATHER_MESSAGEBYTES] = {28, 0x00, 0x00, 0xC0, 0x3F, 0x58, 0x02, 0x00, 0x0E, 0xF9};
  EXPECT_EQ(std::vector<std::uint8_t>(m, m + 10), std::vector<std::uint8_t>(expected, expected + 10));

  GAME_weatherreset();
  // Clears the sender's wind so that the values checked below must come from the message.
  // Receiving also rebuilds the lines: 600 / 19 gives 31 MPH, strong enough for WINDY.
  windstrength = winddirection = 0;
  ASSERT_TRUE(GAME_weatherreceive(expected));
  EXPECT_EQ(windstrength, 600);
  EXPECT_EQ(winddirection, 3584);
  EXPECT_EQ(temperature, -7);
  EXPECT_FLOAT_EQ(weathervalue, 1.5f);
  EXPECT_STREQ(weatherlines[WEATHERLINE_TEMPERATURE], "-7 DEGREES");
  EXPECT_STREQ(weatherlines[WEATHERLINE_WIND], "NW 31 MPH");
  EXPECT_STREQ(weatherlines[WEATHERLINE_WORD], "WINDY");

  // Short, long or of another type: dropped, nothing changed.
  const std::uint8_t other[WEATHER_MESSAGEBYTES] = {29, 0, 0, 0, 0, 1, 0, 0, 0, 5};
  // The second message has the right length and differs in type; its wind of 1 and temperature of
  // 5 would show if any of it were applied.
  for (std::span<const std::uint8_t> bad : {std::span<const std::uint8_t>(expected, 9), std::span<const std::uint8_t>(other)}) {
    EXPECT_FALSE(GAME_weatherreceive(bad));
    EXPECT_EQ(windstrength, 600);
    EXPECT_EQ(temperature, -7);
  }
  const std::vector<std::uint8_t> longer(expected, expected + 10);
  // The first ten bytes are a valid message, so only the extra byte can cause the refusal.
  std::vector<std::uint8_t> eleven = longer;
  eleven.push_back(0);
  EXPECT_FALSE(GAME_weatherreceive(eleven));
}

}  // namespace
