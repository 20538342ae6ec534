// What the processor and the machine offer: the identification instruction,
// the cycle counter and the amount of memory.
#pragma once

#include <cstdint>

namespace plat {

// Whether the processor answers the identification instruction.
bool cpuid_available();
// Runs it for a leaf; out = {eax, ebx, ecx, edx}. Zeros when unavailable.
void cpuid(std::uint32_t leaf, std::uint32_t out[4]);

// The processor's cycle counter. Under the virtual clock it follows the
// clock as a 1 GHz counter, so that runs repeat exactly.
std::uint64_t cycle_counter();

// Bytes of physical memory; 0 when it cannot be told. A headless run's
// script may fix it ("memory KB"), and tests may (set_physical_memory;
// 0 puts the machine's own figure back), so that what depends on it
// repeats on every machine.
std::uint64_t physical_memory();
void set_physical_memory(std::uint64_t bytes);

}  // namespace plat
