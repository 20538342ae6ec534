// The one source of time for the whole program.
//
// Two forms exist. The real clock is the monotonic system clock. The
// virtual clock only moves when every thread of the program is waiting:
// it then jumps to the earliest time any of them waits for. Under the
// virtual clock the threads of the program also take turns (one runs at a
// time and hands over only when it waits), so that a run with the same
// input gives the same results every time, however fast the machine is.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

// Switch the clock. Call with no other platform thread alive. The calling
// thread becomes the one running thread under the virtual clock.
void clock_use_real();
void clock_use_virtual(std::uint32_t start_ms = 0);
bool clock_is_virtual();
// The same without taking the scheduler's mutex, for fast paths that choose
// between a wait of their own and the platform's. Exact for any thread but
// while the clock is switched, which happens with no other thread alive.
bool clock_is_virtual_fast();

// Millisecond counter; wraps at 2^32 like the system tick count.
std::uint32_t clock_ms();

// Sleep. 0 yields the processor (under the virtual clock: lets other
// threads run, or lets one millisecond pass when nobody else can run).
void sleep_ms(std::uint32_t ms);
void yield();

// One turn of a busy wait that polls a value another thread changes.
// Busy waits must call this (or yield) each turn, so that the other thread
// can run under the virtual clock.
void spin_pause();

// Virtual clock only: lets `ms` milliseconds pass for the caller, running
// every other thread that becomes due meanwhile. Same as sleep_ms under
// the virtual clock; tests use it to drive time by hand.
void clock_advance(std::uint32_t ms);

}  // namespace plat
