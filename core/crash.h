// Crash handling: clean-up routines for the hard shutdown after a crash, and
// the crash log.
//
// Subsystems that hold system resources register a routine under a small
// key while they run and remove it when they shut down normally. When a
// processor fault repeats at the same place (the first occurrence is let
// through: the faulting instruction runs once more), or the program aborts,
// the crash handler writes the fault and the registers to the crash log and
// runs the hard shutdown: every routine, newest first, each guarded so that
// a routine that crashes is abandoned and the next one runs, all under a
// watchdog that ends the process if the shutdown hangs. The process then
// ends with exit code 255.
#pragma once

#include <cstdint>
#include <string>

namespace plat {
struct FaultInfo;
}

enum CleanupKey : std::uint32_t {
  CLEANUP_MEMORY = 1,  // "mempc"
  CLEANUP_TASK = 2,    // "task"
  CLEANUP_HARDMGR = 3,
  CLEANUP_FIO = 4,
  CLEANUP_RESOURCE = 5,
  CLEANUP_BRAM = 6,
  CLEANUP_JOY = 7,
  CLEANUP_DEBUG = 8,
};

using CleanupRoutine = void (*)();

// At most CLEANUP_MAX routines are registered at once; more are refused
// with a diagnostic.
inline constexpr int CLEANUP_MAX = 32;

void addcleanup(std::uint32_t key, CleanupRoutine routine);
void removecleanup(std::uint32_t key);
// The name logged for a key ("unknown" outside 1..8).
const char* cleanupname(std::uint32_t key);
// Runs every registered routine newest first, each guarded, and empties
// the list (the hard shutdown's clean-up step). Returns how many ran to
// their end.
int runcleanups();
// Keys in the list, newest first (for tests and the crash log).
int listcleanups(std::uint32_t* keys, int max);

// Creates the crash log anew with its first line and installs the crash
// handler (window start-up).
void initcrashlog();
// Closes the crash log and removes the handler (window destruction).
void closecrashlog();

// The crash log: "tolvar-cleanup.log" in the user's runtime folder unless
// set otherwise (tests).
std::string crashlogpath();
void CRASH_setlogpath(std::string path);
// How long the hard shutdown may take before the watchdog ends the process
// (10 seconds; tests shorten it).
void CRASH_setwatchdog(std::uint32_t ms);

// The handler of processor faults.
void crashhandler(const plat::FaultInfo& info);
// The name logged for a fault.
const char* exceptionname(const plat::FaultInfo& info);
