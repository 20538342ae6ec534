// The season chunk loaded from any bytes (the first 2944 of the input, the
// size itself taken from the input's length when shorter), then used: the
// queries a loaded season answers, the standings sort, a week's settling
// and advance, and the bytes written back. A refused chunk changes nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/gamemode.h"
#include "fuzz/fuzz_setup.h"
#include "league/season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  SEAS_reset();
  FE_gamemode = size > 0 && (data[0] & 1) ? FEMODE_SEASON : FEMODE_PLAIN;
  const std::span<const std::uint8_t> image(data, size < SEASONRECORD_BYTES ? size : SEASONRECORD_BYTES);
  const auto before = SEAS_image();
  if (!SEAS_loadimage(image)) {
    if (SEAS_image() != before) __builtin_trap();
  } else if (SEAS_inseason()) {
    const int week = seasonrec.week;
    for (int s = 0; s < SEAS_SLOTS; s++) {
      SEAS_gamedate(week, s);
      SEAS_kickofftime(week, s);
      SEAS_gameflag(s, 1, 4);
    }
    for (int t = 0; t < SEAS_TEAMS; t++) SEAS_clinchstatus(t);
    SEAS_rankleague();
    SEAS_markusergames();
    ScheduleGame out;
    SEAS_prepareweek(&out, 0);
    SEAS_simweek();
    SEAS_finishweek();
    SEAS_advanceweek();
    if (seasonrec.week > 21) __builtin_trap();
    const auto again = SEAS_image();
    if (!SEAS_checkimage(again).empty()) __builtin_trap();
  } else {
    SEAS_image();
  }
  SEAS_reset();
  FE_gamemode = FEMODE_PLAIN;
  return 0;
}
