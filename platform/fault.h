// Processor faults (bad memory accesses, division faults, illegal
// instructions, breakpoints) and aborts, turned into calls of one handler
// of the program, with what is needed to log them and to leave in order.
#pragma once

#include <cstdint>

namespace plat {

enum class FaultKind {
  AccessViolation,
  InPageError,           // the memory behind an address went away (a truncated mapped file)
  Misalignment,
  StackOverflow,
  IntDivideByZero,
  IntOverflow,
  FltDivideByZero,
  FltOverflow,
  FltUnderflow,
  FltInexact,
  FltInvalid,
  FltSubscript,
  IllegalInstruction,
  PrivInstruction,
  Breakpoint,
  SingleStep,
  Abort,                 // the program aborted itself
  Other,
};

struct FaultInfo {
  FaultKind kind = FaultKind::Other;
  int signal = 0;
  std::uintptr_t address = 0;  // of the faulting instruction (else of the data)
  // Returning from the handler runs the faulting instruction again (the
  // processor raised it); false for faults raised by software, after which
  // the process ends when the handler returns.
  bool repeatable = false;
  bool hasregisters = false;
  // rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp
  std::uintptr_t registers[8] = {};
};

// Called on the faulting thread, on its alternate stack when it has one.
// Only async-signal-safe work should be done in it.
using FaultHandler = void (*)(const FaultInfo& info);

void fault_install(FaultHandler handler);
void fault_uninstall();
// Gives the calling thread an alternate stack, so that its stack overflow
// can still be handled. Each thread keeps it until it ends.
void fault_prepare_thread();

// Runs routine; returns false when a fault handler left it with fault_escape.
bool fault_guard(void (*routine)());
// From a fault handler: abandons the innermost fault_guard of this thread.
// Does nothing (returns) when the thread is in none.
void fault_escape();

// Ends the process with `code` once `ms` milliseconds of real time have
// passed, whatever it is doing then. One watchdog at a time; 0 disarms it.
void fault_watchdog(std::uint32_t ms, int code);
// Ends the process at once with `code`, running no destructors.
[[noreturn]] void fault_exit(int code);

// The log of what happened: created anew; every write goes straight to the
// file. Safe to write from a fault handler.
bool fault_log_open(const char* path);
void fault_log_write(const char* text);
void fault_log_close();
bool fault_log_isopen();

}  // namespace plat
