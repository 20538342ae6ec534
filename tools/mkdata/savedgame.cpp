/*
 * Builds one fixed match state in memory and serialises it into a store image, so the snapshot and
 * the file describe the same game.
 */
#include "tools/mkdata/savedgame.h"

#include <span>

#include "league/records.h"
#include "tools/mkdata/formats/savewriters.h"

namespace mkdata {

MatchSnapshot savedgamesnapshot() {
  MatchSnapshot s;
  s.valid = 1;
  s.teams[0].info.number = 4;
  s.teams[1].info.number = 9;
  REC_settext(s.teams[0].info.shortname, "HOME");
  REC_settext(s.teams[1].info.shortname, "AWAY");
  s.teams[0].score = 14;
  s.teams[1].score = 3;
  s.teams[0].timeouts = 2;
  s.teams[1].timeouts = 3;
  s.depthmode = {1, 1};
  s.offense = 1;
  s.defense = 0;
  s.weather.winddirection = 0x0400;
  s.weather.windspeed = 120;
  s.weather.temperature = 12;
  s.period = 2;
  s.clockseconds = 250;
  s.clocktick = 0;
  s.quarterlength = 300;
  s.down = 3;
  // Field positions are whole units times 65536, so this line lies 24 units from the scrimmage
  // line at -20.
  s.linetogain = 4 * 65536;
  s.scrimmagex = 0;
  s.scrimmagey = -20 * 65536;
  // The fill must come first, since slot 0 is then overwritten alone.
  s.controllers.fill(0xFF);
  s.controllers[0] = 0;
  s.controllerteam[0] = 0;
  return s;
}

std::vector<std::uint8_t> savedgamefile() {
  // Sized up front because the fixed-extent span below requires exactly SVGM_BYTES bytes.
  std::vector<std::uint8_t> body(SVGM_BYTES);
  SVGM_write(savedgamesnapshot(), std::span<std::uint8_t, SVGM_BYTES>(body.data(), SVGM_BYTES));
  // The roster date beside it: none recorded (0), as a fresh league has.
  return MKSAVE_store({{"SVGM", body}, {"DATE", std::vector<std::uint8_t>(4, 0)}});
}

}  // namespace mkdata
