// One-shot timer events: a routine called once, on the timer service's own
// thread, when a delay has passed on the clock.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

using TimerId = std::uint32_t;  // 0: none

// Arms a one-shot event; 0 when it could not be armed.
TimerId timer_oneshot(std::uint32_t delay_ms, std::function<void()> routine);
// Disarms an event that has not fired; false when it was not pending.
bool timer_kill(TimerId id);
// Timer resolution requests; always granted here (1 millisecond).
bool timer_begin_period(std::uint32_t ms);
void timer_end_period(std::uint32_t ms);

}  // namespace plat
