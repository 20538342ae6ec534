// Clean-up routines for the hard shutdown after a crash.
//
// Subsystems that hold system resources register a routine under a small
// key while they run and remove it when they shut down normally; after a
// crash the routines run newest first.
#pragma once

#include <cstdint>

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

void addcleanup(std::uint32_t key, CleanupRoutine routine);
void removecleanup(std::uint32_t key);
// The name logged for a key ("unknown" outside 1..8).
const char* cleanupname(std::uint32_t key);
// Runs every registered routine newest first and empties the list (the
// hard shutdown's clean-up step). Returns how many ran.
int runcleanups();
// Keys in the list, newest first (for tests and the crash log).
int listcleanups(std::uint32_t* keys, int max);
