// The match intro's outside bytes: the weather message (type 28) as a
// client takes it, and a fly-by path's camera script as the intro checks it
// (the first byte chooses). A taken weather message is exactly 10 bytes of
// type 28 and leaves three weather lines that end within their room; a
// dropped one changes nothing. A script's length is -1 or within what its
// steps can name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/seams/simplay_seam.h"
#include "fuzz/fuzz_setup.h"
#include "match/intro.h"
#include "match/weather.h"
#include "sim/motion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap();
  if (size < 1) return 0;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  if (data[0] & 1) {
    const int n = GAME_flightlength(body);
    const long steps = body.size() >= CAMSCRIPT_HEAD ? static_cast<long>((body.size() - CAMSCRIPT_HEAD) / 4) : 0;
    if (n < -1 || n > 255 + steps * 32767L * 256L) __builtin_trap();
    if (body.size() < CAMSCRIPT_HEAD && n != -1) __builtin_trap();
    return 0;
  }
  GAME_weatherreset();
  SIMSEAM_reset();
  windstrength = 7;
  winddirection = 9;
  temperature = 50;
  const bool taken = GAME_weatherreceive(body);
  if (taken != (body.size() == WEATHER_MESSAGEBYTES && body[0] == NETM_WEATHER)) __builtin_trap();
  if (!taken && (windstrength != 7 || winddirection != 9 || temperature != 50)) __builtin_trap();
  if (taken)
    for (const char* line : weatherlines)
      if (std::memchr(line, 0, WEATHER_LINECHARS) == nullptr) __builtin_trap();
  SIMSEAM_reset();
  return 0;
}
