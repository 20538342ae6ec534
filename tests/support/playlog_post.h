// A play log posted from a table of events, as a play would leave it for
// the rulings and the tallies to read.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/playlog.h"

namespace playlogpost {

struct Ev {
  std::uint8_t kind;
  int player;  // team x 256 + field slot, -1 none
  int x, y;
  std::uint8_t sub = 0;
  std::uint32_t extra = 0;
};

// Empties the log and posts the events in order. The staging record is
// cleared before each, so no field leaks from one event to the next.
inline void postlog(const std::vector<Ev>& events) {
  EVT_clear();
  for (const Ev& e : events) {
    curlogevent = PlayLogEvent{};
    curlogevent.kind = e.kind;
    curlogevent.player = static_cast<std::int16_t>(e.player);
    curlogevent.x = static_cast<std::int16_t>(e.x);
    curlogevent.y = static_cast<std::int16_t>(e.y);
    curlogevent.sub = e.sub;
    curlogevent.extra = e.extra;
    EVT_post();
  }
}

}  // namespace playlogpost
