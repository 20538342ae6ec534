// The tick timer (100 ticks a second, independent of the frame rate), its
// second thread for the sound layer, and the secondary timer that polls the
// network connections.
//
// The timer is a chain of one-shot events re-armed at a period kept in
// 16.16 milliseconds, so that the average rate is exact although single
// events take whole milliseconds.
#pragma once

#include <atomic>
#include <cstdint>

// Ticks per second: 100 before any start, the rate while running, 0 after
// a failed start or a stop.
extern std::atomic<std::int32_t> tickrate;
// Ticks since the start or the last TICK_reset; written by the tick thread.
extern std::atomic<std::uint32_t> tickcount;
// Counted with tickcount but never reset: system tasks and network
// time-outs run on it.
extern std::atomic<std::uint32_t> tasktickcount;

using TickCallback = void (*)();

void TICK_start(int rate);
void TICK_stop();
// One event of the timer chain (armed by the timer itself).
void TICK_timerproc();
void TICK_setthreadcallback(TickCallback routine);
void TICK_addcallback(TickCallback routine);
void TICK_removecallback(TickCallback routine);
int TICK_countcallbacks();
void TICK_clearcallbacks();
void TICK_hold();
void TICK_release();

// The 16.16 schedule, for tests: the period, the due time in milliseconds
// and its fraction.
std::uint32_t TICK_period();
std::uint32_t TICK_duetime();
std::uint32_t TICK_duefraction();

void wininittimer();
void addtimercallback(TickCallback routine);
void removetimercallback(TickCallback routine);
// Whether the secondary timer runs, and its routine count (for tests).
int TIMER_countcallbacks();

// The system millisecond counter.
std::uint32_t getmilliseconds();
