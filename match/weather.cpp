/*
 * Draws a match's temperature and precipitation, then turns them into text lines, commentary cues
 * and a network message. GAME_weather fills the globals and GAME_weathertext formats them, so the
 * text has to come second. On a client GAME_weatherreceive stores the sent values and runs
 * GAME_weathertext itself; the message carries neither matchweather nor the stadium, so the text
 * there depends on the client's own.
 */
#include "core/gamemode.h"
#include "match/weather.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "core/debug.h"
#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "match/cue.h"
#include "league/season.h"
#include "league/stadium.h"
#include "sim/motion.h"

std::int8_t temperature = 0;
std::uint16_t timeofday = 0;
std::uint16_t domeflag = 0;
Precipitation precipitation{};
char weatherlines[3][WEATHER_LINECHARS] = {};
float weathervalue = 0.0f;

namespace {

constexpr int kDomeFlag = 8;

void setline(int line, const char* text) { std::snprintf(weatherlines[line], WEATHER_LINECHARS, "%s", text); }

// Keeps the low eight bits and reads them as signed, so 130 becomes -126 rather than stopping at
// 127.
std::int8_t wrap(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v & 0xFF)); }

// The evening is colder by 3 to 6 degrees.
int evening(int t) { return timeofday == 1 ? t - (3 + static_cast<int>(SYS_randrange(4))) : t; }

}  // namespace

void GAME_temperatureline(int degrees, char* out) {
  std::snprintf(out, WEATHER_LINECHARS, "%d DEGREES", degrees);
  // "1 DEGREE", "-1 DEGREE".
  if (degrees == 1 || degrees == -1) out[std::strlen(out) - 1] = '\0';
}

void GAME_windline(int speed, int direction, char* out) {
  static constexpr const char* kPoints[8] = {"N ", "NE ", "E ", "SE ", "S ", "SW ", "W ", "NW "};
  // Nineteen units make one MPH, rounded down: 18 is calm and 228 reads 12 MPH.
  const int m = speed / 19;
  if (m == 0) {
    std::snprintf(out, WEATHER_LINECHARS, "CALM");
    return;
  }
  // Adding 255 puts each point near the middle of its 512-unit sector: 3841 to 4095 and 0 to 256
  // give N, 257 gives NE. The mask keeps the index in the table when a negative direction yields a
  // negative quotient.
  const int point = ((direction + 255) % 4096) / 512;
  std::snprintf(out, WEATHER_LINECHARS, "%s%d MPH", kPoints[point & 7], m);
}

void GAME_weather() {
  temperature = 0;
  setline(WEATHERLINE_WORD, "WARM");
  const int stadium = STAD_current();
  const int c = PRE_climateadjust(stadium);
  int t;
  if (FE_gamemode == FEMODE_SEASON) {
    const int week = seasonrec.week;
    // Later weeks start colder and let c weigh more: with c at 2 the base is 74 in week 5, 68 in
    // week 9 and 60 in week 14.
    t = week < 8 ? 3 * c + 68 : week < 12 ? 4 * (c - 1) + 64 : 5 * (c - 2) + 60;
    t = wrap(t + static_cast<int>(SYS_randrange(15)) - 7);
    t = wrap(evening(t));
    if (matchweather == 1) {
      t = wrap(t - 5);
      if (t < 33) t = 33;
    } else if (matchweather == 3) {
      t = wrap(t - 20);
    }
  } else {
    static constexpr int kBase[4] = {68, 60, 68, 20};
    t = matchweather < 4 ? kBase[matchweather] : 68;
    t = wrap(t + static_cast<int>(SYS_randrange(17)) - 8);
    t = wrap(evening(t));
    t = wrap(t + 4 * c);
  }
  if (matchweather == 1) setline(WEATHERLINE_WORD, "RAINY");
  if (matchweather == 3) {
    setline(WEATHERLINE_WORD, "SNOWY");
    if (t > 32) t = 32;
  }
  temperature = static_cast<std::int8_t>(t);
  domeflag = (STAD_currentflags() & kDomeFlag) ? 1 : 0;
  // A roof overrides the drawn weather. Clearing matchweather keeps the precipitation blank below
  // and lets GAME_weathertext replace a RAINY or SNOWY word, with WARM for 68 degrees.
  if (domeflag) {
    matchweather = 0;
    temperature = 68;
  }
  // The draw is made whatever the kind, so that the generator's stream does
  // not depend on the stadium.
  const bool off = SYS_randrange(100) >= 70 || timeofday == 1;
  precipitation = Precipitation{};
  if (off) return;
  if (matchweather == 1) {
    precipitation = Precipitation{temperature > 60 ? 0u : 1u, 1, {112, 112, 128, 255}};
  } else if (matchweather == 3) {
    // With snow capped at 32, 26 to 32 gives level 0, 21 to 25 level 1, 16 to 20 level 2 and
    // anything colder level 3.
    const std::uint32_t level = temperature > 25 ? 0 : temperature > 20 ? 1 : temperature > 15 ? 2 : 3;
    precipitation = Precipitation{level, 1, {255, 255, 255, 255}};
  }
}

void GAME_weathertext() {
  GAME_temperatureline(temperature, weatherlines[WEATHERLINE_TEMPERATURE]);
  if (matchweather == 0 || matchweather == 2) {
    if (temperature > 77) {
      setline(WEATHERLINE_WORD, "HOT");
      CUE_dispatch(2, 42, 0);
    } else if (temperature > 67) {
      setline(WEATHERLINE_WORD, "WARM");
    } else if (temperature > 40) {
      setline(WEATHERLINE_WORD, "COOL");
    } else {
      setline(WEATHERLINE_WORD, "COLD");
    }
    if (temperature >= 56 && temperature <= 76) CUE_dispatch(2, 42, (STAD_currentflags() & kDomeFlag) ? 5 : 1);
  } else if (matchweather == 1) {
    CUE_dispatch(2, 42, 2);
  } else if (matchweather == 3) {
    CUE_dispatch(2, 42, 3);
  }
  GAME_windline(windstrength, winddirection, weatherlines[WEATHERLINE_WIND]);
  // True from 380 units, which is 20 MPH. The test comes last so that WINDY replaces whatever word
  // stood before, rain and snow included.
  if (windstrength / 19 > 19) {
    setline(WEATHERLINE_WORD, "WINDY");
    CUE_dispatch(2, 42, 4);
  }
}

void GAME_weathermessage(std::uint8_t out[WEATHER_MESSAGEBYTES]) {
  const std::uint32_t f = std::bit_cast<std::uint32_t>(weathervalue);
  out[0] = NETM_WEATHER;
  for (int i = 0; i < 4; i++) out[1 + i] = static_cast<std::uint8_t>(f >> (8 * i));
  out[5] = static_cast<std::uint8_t>(windstrength);
  out[6] = static_cast<std::uint8_t>(windstrength >> 8);
  out[7] = static_cast<std::uint8_t>(winddirection);
  out[8] = static_cast<std::uint8_t>(winddirection >> 8);
  out[9] = static_cast<std::uint8_t>(temperature);
}

bool GAME_weatherreceive(std::span<const std::uint8_t> m) {
  if (m.size() != WEATHER_MESSAGEBYTES || m[0] != NETM_WEATHER) {
    errorf("GAME_weatherreceive - WEATHER MESSAGE OF %zu BYTES DROPPED\n", m.size());
    return false;
  }
  std::uint32_t f = 0;
  for (int i = 0; i < 4; i++) f |= static_cast<std::uint32_t>(m[1 + i]) << (8 * i);
  weathervalue = std::bit_cast<float>(f);
  windstrength = static_cast<std::uint16_t>(m[5] | m[6] << 8);
  winddirection = static_cast<std::uint16_t>(m[7] | m[8] << 8);
  temperature = static_cast<std::int8_t>(m[9]);
  GAME_weathertext();
  return true;
}

// Leaves the wind and matchweather alone. An evening match has to set timeofday after this call
// and before GAME_weather.
void GAME_weatherreset() {
  temperature = 0;
  timeofday = 0;
  domeflag = 0;
  precipitation = Precipitation{};
  std::memset(weatherlines, 0, sizeof weatherlines);
  weathervalue = 0.0f;
}
