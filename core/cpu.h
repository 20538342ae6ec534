// Processor identification (vendor, family, MMX, the cycle counter) and a
// measurement of its clock, for the sound mixer and the network latency
// filter.
//
// The identification is split in two: a decoder that turns the answers of
// the identification instruction into the facts below (tested with
// recorded answers of real processors), and a thin probe that asks the
// processor the program runs on.
#pragma once

#include <cstdint>
#include <functional>

// One answer of the identification instruction, in this order so that
// bytes 4..15 hold the vendor string of leaf 0.
struct CpuidRecord {
  std::uint32_t eax;
  std::uint32_t ebx;
  std::uint32_t edx;
  std::uint32_t ecx;
};

// Processor facts; all 0 until CPU_identify runs.
extern char cpuvendor[13];
extern std::int32_t cpufamily;
extern std::int32_t cpumodel;
extern std::int32_t cpustepping;
extern std::int32_t cpuclass5;
extern std::int32_t cpuclass6;
extern std::int32_t cpuintel;
extern std::int32_t cpuamd;
extern std::int32_t cpucyrix;
extern std::int32_t cpummx;
extern std::int32_t cpu3dnow;
extern std::int32_t cpucmov;
extern std::int32_t cputsc;
// The clock last measured, in Hz (a multiple of 1,000,000). 64 bits: the
// processors of today run faster than 2^31 Hz.
extern std::int64_t cpuclockhz;

std::uint32_t CPU_hascpuid();
void CPU_cpuid(CpuidRecord* record, std::uint32_t leaf);
// The flags test of processors without the identification instruction;
// every processor this program runs on has the instruction, so 0.
int CPU_iscyrix();
std::uint32_t CPU_timestamp(std::uint32_t value);
void CPU_identify();
std::int64_t CPU_clockmhz();

// What the decoder is given.
struct CpuProbe {
  bool hascpuid = false;
  bool iscyrix = false;
  std::function<CpuidRecord(std::uint32_t leaf)> cpuid;  // null: zeros
  const char* ismmx = nullptr;                           // the ISMMX variable, or null
};

struct CpuFacts {
  char vendor[13];
  std::int32_t family, model, stepping, class5, class6, intel, amd, cyrix, mmx, amd3dnow, cmov, tsc;
  std::int32_t sse;  // leaf 1, EDX bit 25 (always leaf 1, whatever the vendor)
};

void CPU_decode(const CpuProbe& probe, CpuFacts* facts);
// The probe of the processor the program runs on (the ISMMX variable
// included), as CPU_identify uses it.
CpuProbe CPU_hostprobe();

// The speed grade of a measured clock of `mhz` whole MHz, in Hz.
std::int64_t CPU_speedgrade(std::int64_t mhz);
// Of four measurements, the second smallest of those that are not 0 (the
// only one when one is not 0; 0 when all are).
std::uint64_t CPU_secondsmallest(const std::uint64_t values[4]);
