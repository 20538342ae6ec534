/*
 * Reports processor identification, a cycle count and the memory size, with substitutes that let
 * runs repeat. The virtual clock takes the place of the hardware counter, and a forced figure,
 * then a headless script's line, goes before what sysconf reports.
 */
#include "platform/processor.h"

#include <unistd.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/options.h"
#include "platform/script.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define TOLVAR_X86 1
#endif

namespace plat {

bool cpuid_available() {
#ifdef TOLVAR_X86
  return true;  // every 64-bit x86 processor has it
#else
  return false;
#endif
}

void cpuid(std::uint32_t leaf, std::uint32_t out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
#ifdef TOLVAR_X86
  unsigned a, b, c, d;
  __cpuid(leaf, a, b, c, d);
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
#else
  (void)leaf;
#endif
}

std::uint64_t cycle_counter() {
  // One millisecond counts as 1,000,000 cycles, so 5 ms reads as 5,000,000. The cast comes first
  // because a 32-bit product would wrap after 4294 ms.
  if (clock_is_virtual()) return static_cast<std::uint64_t>(clock_ms()) * 1000000u;
#ifdef TOLVAR_X86
  return __rdtsc();
#else
  return static_cast<std::uint64_t>(clock_ms()) * 1000000u;
#endif
}

namespace {
std::atomic<std::uint64_t> g_physicalmemory{0};
}  // namespace

void set_physical_memory(std::uint64_t bytes) { g_physicalmemory.store(bytes); }

std::uint64_t physical_memory() {
  if (const std::uint64_t forced = g_physicalmemory.load(); forced != 0) return forced;
  if (options().headless)
    if (const auto lines = script_events("memory"); !lines.empty() && lines.front()->args.size() == 1) {
      std::uint64_t kb = 0;
      // The limit of 4294967295 KB keeps the product below 2^42, well inside 64 bits.
      if (script_number(lines.front()->args[0], 4294967295u, &kb)) return kb * 1024u;
    }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

}  // namespace plat
