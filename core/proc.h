// The process list: small routines run every few game-clock ticks while a
// screen or a mode is active, kept in priority order.
#pragma once

#include <cstdint>

struct Process;
using ProcessRoutine = void (*)(Process* process);

struct Process {
  std::uint16_t countdown;  // ticks left before the process becomes due
  std::uint16_t priority;
  ProcessRoutine routine;
  std::uintptr_t user[3];
  std::int16_t pending;     // runs owed from past ticks
  std::uint16_t period;
  Process* next;
};

inline constexpr int PROC_MAXRUNS = 30;

void PROC_init(int n);
void PROC_shutdown();
// Null (with a diagnostic) when the list is full or not set up.
Process* PROC_add(ProcessRoutine routine, std::uint16_t priority, std::uint16_t period);
void PROC_remove(Process* process);
void PROC_removefn(ProcessRoutine routine);
void PROC_removeall();
void PROC_tick();
void PROC_run();
Process* PROC_find(ProcessRoutine routine);
std::uintptr_t PROC_user(Process* process, int i);
void PROC_setuser(ProcessRoutine routine, std::uintptr_t value, int i);
std::uintptr_t PROC_getuser(ProcessRoutine routine, int i);
void PROC_setroutine(Process* process, ProcessRoutine routine);
// The first process in list order (after the sentinel), for walks and tests.
Process* PROC_first();
