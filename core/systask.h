// System tasks (sixteen periodic routines run from busy waits and once per
// rendered frame) and waits measured in ticks of the tick timer.
#pragma once

#include <cstdint>

// routine(value, ticks late) -> result ORed into runsystemtasks' result.
using SystemTaskRoutine = std::uint32_t (*)(std::uint32_t value, std::uint32_t late);

inline constexpr int SYSTASK_COUNT = 16;

struct SystemTask {
  SystemTaskRoutine routine;
  std::uint32_t period;
  std::uint32_t due;
  std::uint32_t running;
};

void addsystemtask(SystemTaskRoutine routine, std::uint32_t period, std::uint32_t delay);
void removesystemtask(SystemTaskRoutine routine);
std::uint32_t runsystemtasks(std::uint32_t value);
std::uint32_t waitticks(std::uint32_t n);
// The table (for tests).
const SystemTask* SYSTASK_table();
void SYSTASK_clear();

std::uint32_t TICK_count();
std::uint32_t TICK_since(std::uint32_t t);
std::uint32_t TICK_sincelast();
void TICK_reset();
void TICK_setdeadline(std::uint32_t n);
int TICK_deadlinepassed();
void TICK_waitdeadline();
void TICK_wait(std::uint32_t n);
