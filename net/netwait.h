// Time and waits of the network layers. Network time is counted in ticks
// of the tick rate (100 a second), read from the platform clock, so that
// time-outs run whether or not the tick timer is going.
#pragma once

#include <cstdint>

// Ticks per second (the tick timer's rate, 100 when it has none).
std::uint32_t NET_tickrate();
// The network tick count.
std::uint32_t NET_ticks();
// Whether `deadline` (a tick count) has passed.
bool NET_passed(std::uint32_t deadline);
// Waits n ticks: on the game thread running the system tasks meanwhile and
// stopping early when one reports something (whose result is returned),
// elsewhere sleeping. 0 when the whole wait passed.
std::uint32_t NET_waitticks(std::uint32_t n);
// One round of a wait for another thread: on the game thread a tick with
// the system tasks running, elsewhere a sleep of 1000 / tick rate
// milliseconds. Nonzero when a system task reported something.
std::uint32_t NET_waitpoll();
// One round of a polling wait: on the game thread a tick with the system
// tasks running, elsewhere a sleep of one millisecond. Nonzero when a
// system task reported something.
std::uint32_t NET_waitround();
