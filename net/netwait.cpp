/*
 * Turns the platform clock's milliseconds into ticks and builds waits on them, which run the
 * system tasks on the game thread and merely sleep elsewhere.
 */
#include "net/netwait.h"

#include "core/systask.h"
#include "core/tick.h"
#include "core/winmain.h"
#include "platform/clock.h"

std::uint32_t NET_tickrate() {
  const std::int32_t rate = tickrate.load();
  return rate > 0 ? static_cast<std::uint32_t>(rate) : 100u;
}

std::uint32_t NET_ticks() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(plat::clock_ms()) * NET_tickrate() / 1000u);
}

// Reading the difference as signed keeps the order across the 32-bit wrap: at tick 0xFFFFFFFE a
// deadline of 5 gives -7, so it has not passed.
bool NET_passed(std::uint32_t deadline) { return static_cast<std::int32_t>(NET_ticks() - deadline) >= 0; }

std::uint32_t NET_waitticks(std::uint32_t n) {
  const std::uint32_t end = NET_ticks() + n;
  const bool game = winOnGameThread();
  while (!NET_passed(end)) {
    if (game) {
      if (const std::uint32_t r = runsystemtasks(0)) return r;
    }
    plat::sleep_ms(1);
  }
  return 0;
}

std::uint32_t NET_waitround() {
  if (!winOnGameThread()) {
    plat::sleep_ms(1);
    return 0;
  }
  return NET_waitticks(1);
}

std::uint32_t NET_waitpoll() {
  if (winOnGameThread()) return NET_waitticks(1);
  plat::sleep_ms(1000 / NET_tickrate());
  return 0;
}
