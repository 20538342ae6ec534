// The match's weather: the temperature and the precipitation drawn at the
// start of a new match, the three weather lines the title board shows
// (temperature, weather word, wind) and the weather message (type 28) that
// takes them to a network client.
//
//   GAME_weather       draws the temperature and the precipitation
//   GAME_weathertext   formats the three lines and asks for the weather
//                      commentary; a client runs it when message 28 comes
//   GAME_weathermessage / GAME_weatherreceive   message 28 built and taken
//
// Settled choices:
// - Message 28 is 10 bytes: {28, the weather scene's float as IEEE-754
//   little-endian, u16 wind speed, u16 wind direction, i8 temperature}, so
//   that speeds above 255 reach the client whole. A message of another
//   length or type is dropped with a diagnostic and changes nothing.
// - The temperature is worked in 8-bit arithmetic as the match stores it:
//   each step's result wraps to a signed byte.
// - A pleasant day (56 to 76 degrees, both counted) gets its commentary cue;
//   the weather word of rain and snow stays as GAME_weather set it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct Precipitation {
  std::uint32_t level = 0;  // rain 0 or 1, snow 0 to 3
  std::uint8_t on = 0;      // the effect is shown
  std::uint8_t colour[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool operator==(const Precipitation&) const = default;
};

inline constexpr int WEATHER_LINECHARS = 32;
enum : int { WEATHERLINE_TEMPERATURE = 0, WEATHERLINE_WORD = 1, WEATHERLINE_WIND = 2 };

extern std::int8_t temperature;   // degrees
extern std::uint16_t timeofday;   // 1: the colder evening variant
extern std::uint16_t domeflag;    // the stadium's roof (its flag 8)
extern Precipitation precipitation;
// The three lines: temperature, weather word, wind.
extern char weatherlines[3][WEATHER_LINECHARS];
// The weather scene's value that travels in message 28 unread.
extern float weathervalue;

void GAME_weather();
void GAME_weathertext();

inline constexpr std::uint8_t NETM_WEATHER = 28;
inline constexpr std::size_t WEATHER_MESSAGEBYTES = 10;
void GAME_weathermessage(std::uint8_t out[WEATHER_MESSAGEBYTES]);
// The client's handler: takes the values, then GAME_weathertext. False
// when the message is dropped.
bool GAME_weatherreceive(std::span<const std::uint8_t> message);

// The wind line of a speed and direction ("CALM", or "NW 12 MPH"), and the
// temperature line of a temperature, into out (WEATHER_LINECHARS bytes).
void GAME_windline(int speed, int direction, char* out);
void GAME_temperatureline(int degrees, char* out);

// Tests and the match start: everything above back to its start.
void GAME_weatherreset();
