/*
 * Turns ratings, or a human's aim and power, into a kick's landing offset in whole units, adding
 * random error drawn through rnd. The kick routines of sim/kickers.cpp take the KickResult, launch
 * the ball by it, log the kick through KICK_postkick and, after a kick-off or punt, let
 * KICK_mirrorlanes rewrite the receivers' queued lane commands.
 */
#include "sim/kicking.h"

#include <algorithm>
#include <cstdlib>

#include "core/fixed.h"
#include "core/random.h"
#include "sim/ai.h"
#include "sim/fieldplayer.h"
#include "sim/playai.h"
#include "sim/playlog.h"
#include "sim/vocab.h"

namespace {
// A range of zero or less gives 0 without a draw, so error ranges that shrink to nothing are fine.
std::int32_t rnd(std::int32_t n) { return n > 0 ? static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(n))) : 0; }
// Larger side plus half the smaller: 400 and 720 give 920, where the true length is about 824.
std::int32_t octagonal(std::int32_t dx, std::int32_t dy) {
  dx = std::abs(dx);
  dy = std::abs(dy);
  return std::max(dx, dy) + std::min(dx, dy) / 2;
}
}  // namespace

// The mask drops the lock bit that the approach sets in the meter word. Power 48 with kpw 160
// gives 96 * 46 * 1120 / 5760 = 858.
std::int32_t KICK_humankickoffdistance(int power, int kpw) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(power & 0x7FFF) + 48) * (kpw / 16 + 36) * 1120 / 5760);
}

KickResult KICK_humankickoff(int aim, int power, int kpw, int kac) {
  KickResult k;
  k.distance = KICK_humankickoffdistance(power, kpw);
  // With kac 160 the range is 224, so the error runs from -112 to 111 around twice the aim.
  const int range = (24 - kac / 16) * 16;
  k.side = rnd(range) + aim * 2 - range / 2;
  return k;
}

KickResult KICK_cpukickoff(int kpw, int kac, std::int32_t scrimmage, bool safety) {
  KickResult k;
  std::int32_t distance = rnd(kpw) + kpw + 576;
  const std::int32_t s = rnd(382 - kac);
  const std::int32_t cornerx = rnd(2) ? 400 : -400;
  const std::int32_t g = rnd(100);
  std::int32_t spread = s;
  std::int32_t x = 0;
  bool tryshort = false, corner = false;
  if (!safety) {
    if (scrimmage > 0) {
      if (g > 96) tryshort = true;
      else corner = true;
    } else if (scrimmage >= -320) {
      // From -320 to 0, 7 draws in 100 go for a corner and 48 try short; above 0 only 3 in 100 try
      // short.
      if (g >= 45 && g <= 51) corner = true;
      else if (g > 51) tryshort = true;
    }
  }
  // A failed short try leaves a plain deep kick, as corner is not set with it.
  if (tryshort && kac < rnd(300)) {
    distance = distance * 3 / 4;
    spread = s + distance / 5;
    k.kind = 2;
  } else if (corner) {
    // Splits the distance along the line to the corner: scrimmage 80 and distance 840 give x 400
    // and 640 along.
    const std::int32_t dx = cornerx, dy = 720 - scrimmage;
    const std::int32_t len = std::max<std::int32_t>(1, octagonal(dx, dy));
    x = dx * distance / len;
    distance = dy * distance / len;
    spread = s / 2;
    k.kind = 1;
  }
  k.distance = distance;
  k.side = (rnd(2) ? spread : -spread) + x;
  return k;
}

int KICK_kickoffhang(std::int32_t distance, int kpw) {
  return (std::abs(distance - 800) / 32 - kpw / 24 + 45) / 2 + static_cast<int>(distance % 8);
}

KickResult KICK_humanplacekick(int aim, int power, int kpw, int kac) {
  KickResult k;
  k.distance = (power & 0x7FFF) * 13 * kpw / 256 - rnd(48) + 352;
  const std::int32_t d = ((255 - kac) / 2) * (k.distance / 16) / 48;
  k.side = rnd(d) + aim - d / 2;
  return k;
}

KickResult KICK_cpuplacekick(int kpw, int kac, std::int32_t ballx, std::int32_t scrimmage, std::uint16_t winddirection,
                             std::uint16_t windstrength, bool viewreversed) {
  KickResult k;
  k.distance = kpw * 2 + rnd(176) + 320;
  std::int32_t e = ((255 - kac) / 8 + 16) * (k.distance / 8) / 24;
  // A miss of this check triples the error, which even kac 255 can suffer.
  if (kac < rnd(315)) e *= 3;
  const std::int32_t jitter = rnd(e) - e / 2;
  const int dir = (winddirection + (viewreversed ? 2048 : 0)) & 4095;
  const std::int64_t w = static_cast<std::int64_t>(windstrength) * 256 * (848 - scrimmage) / 8;
  const std::int32_t push = static_cast<std::int32_t>((w * FIXED_sin(dir)) >> 16) >> 16;
  // Cancels the ball's own x and leans against the wind's push.
  k.side = -ballx + jitter - push;
  return k;
}

KickResult KICK_placekickaim(std::int32_t side, std::int32_t along, std::int32_t distance) {
  KickResult k;
  const std::int32_t len = octagonal(side, along);
  // Only a zero offset gets here; the return avoids dividing by zero.
  if (len <= 0) {
    k.distance = distance;
    return k;
  }
  k.side = static_cast<std::int32_t>(static_cast<std::int64_t>(side) * distance / len);
  k.distance = static_cast<std::int32_t>(static_cast<std::int64_t>(along) * distance / len);
  return k;
}

KickResult KICK_humanpunt(int aim, int power, int kpw) {
  KickResult k;
  // Power 24 gives -320 and still counts as low (kind 1); 25 gives -340 and gets the full punt.
  const std::int32_t d = std::min<std::int32_t>(160 - 20 * (power & 0x7FFF), -224);
  if (d < -320) {
    k.distance = d - rnd(128) - 48 - kpw;
  } else {
    k.kind = 1;
    k.distance = d - rnd(128);
  }
  k.side = aim * 3 / 2;
  return k;
}

KickResult KICK_cpupunt(int arg1, int kpw) {
  KickResult k;
  if (arg1 != 0) {
    k.distance = rnd(64) - 192;
    const std::int32_t s = rnd(100) + 120;
    k.side = arg1 == 255 ? -s : s;
  } else {
    k.distance = rnd(160) - kpw - 928;
    k.side = rnd(133) - 66;
  }
  return k;
}

int KICK_mirrorlanes(int team, std::uint16_t playword, std::int32_t landingx, bool freekick) {
  const bool kickform = (playword & 0x6000) == 0x6000;
  const bool opposite = freekick ? landingx > 0 : landingx < 1;
  // Either value is nonzero, which releases lanes waiting in KICK_lanetick.
  playai.kickstate = kickform && opposite ? 1 : 2;
  if (playai.kickstate != 1) return playai.kickstate;
  auto lane = [](FieldPlayer* p) -> AiCommand* {
    if (!p) return nullptr;
    for (AiCommand& c : p->queue) {
      if (c.id == 0) return nullptr;
      if (c.id == CMD_LANE) return &c;
    }
    return nullptr;
  };
  for (int slot = 0; slot < 10; slot += 2) {
    AiCommand* a = lane(PLYR_get(team, slot));
    AiCommand* b = lane(PLYR_get(team, slot + 1));
    if (a && b) {
      std::swap(a->arg1, b->arg1);
      std::swap(a->arg2, b->arg2);
      std::swap(a->arg3, b->arg3);
    }
    // Reflects the heading, 128 steps to a turn: 32 becomes 96, and the mask keeps 0 at 0. A lane
    // without a partner is reflected too, though not swapped.
    for (AiCommand* c : {a, b})
      if (c) c->arg2 = static_cast<std::uint8_t>((128 - c->arg2) & 127);
  }
  return playai.kickstate;
}

std::uint8_t KICK_eventkind(int behaviour) {
  switch (behaviour) {
    case CMD_KICKOFF: return EVK_KICKOFFKICKED;
    case CMD_PLACEKICK: return EVK_PLACEKICK;
    case CMD_PUNT: return EVK_PUNTKICKED;
    default: return 0;
  }
}

std::uint8_t KICK_postkick(int behaviour, const FieldPlayer* kicker, std::int32_t x, std::int32_t y) {
  const std::uint8_t kind = KICK_eventkind(behaviour);
  // Behaviours that are not kicks leave the log event untouched.
  if (kind == 0) return 0;
  curlogevent.kind = kind;
  curlogevent.player = PLYR_ref(kicker);
  curlogevent.x = static_cast<std::int16_t>(x >> 16);
  curlogevent.y = static_cast<std::int16_t>(y >> 16);
  EVT_post();
  return kind;
}
