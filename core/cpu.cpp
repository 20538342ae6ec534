/*
 * Identifies the processor and measures its clock. CPU_hostprobe packs the ways of asking into a
 * probe, CPU_decode turns the answers into facts, and CPU_identify copies those into the globals.
 * CPU_clockmhz then takes five samples against the tick timer, with the cycle counter or, without
 * one, a counted loop of divisions, and rounds the result to a speed grade. Until CPU_identify has
 * run, cputsc is 0 and CPU_timestamp just returns its argument.
 */
#include "core/cpu.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/tick.h"
#include "core/systask.h"
#include "platform/clock.h"
#include "platform/processor.h"

char cpuvendor[13] = {};
std::int32_t cpufamily = 0;
std::int32_t cpumodel = 0;
std::int32_t cpustepping = 0;
std::int32_t cpuclass5 = 0;
std::int32_t cpuclass6 = 0;
std::int32_t cpuintel = 0;
std::int32_t cpuamd = 0;
std::int32_t cpucyrix = 0;
std::int32_t cpummx = 0;
std::int32_t cpu3dnow = 0;
std::int32_t cpucmov = 0;
std::int32_t cputsc = 0;
std::int64_t cpuclockhz = 0;

namespace {

// Waits n ticks of the tick timer, or (when the timer does not run) the
// time they would take, so that a measurement never hangs.
void tickwait(std::uint32_t n) {
  const std::int32_t rate = tickrate.load();
  const std::uint32_t ms = static_cast<std::uint32_t>(n * 1000u / static_cast<std::uint32_t>(rate > 0 ? rate : 100));
  const std::uint32_t start = plat::clock_ms();
  // The signed difference below keeps the comparison right when the tick count wraps past 2^32.
  const std::uint32_t target = tickcount.load() + n;
  while (static_cast<std::int32_t>(tickcount.load() - target) < 0) {
    // At 100 ticks a second, n = 20 should take 200 ms, so the wait gives up once more than 500 ms
    // have passed.
    if (plat::clock_ms() - start > 2 * ms + 100) return;
    runsystemtasks(0);
    plat::spin_pause();
  }
}

std::int32_t nearest(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// The lowest cost wins in CPU_speedgrade. At weight 1.0 a grade 3 MHz above the measurement costs
// 3, one 3 MHz below costs 24.
double cost(std::int64_t grade, std::int64_t mhz, double weight) {
  double c = static_cast<double>(grade - mhz) * weight;
  if (c < 0) c *= -8;  // a grade below the measurement costs eight times as much
  return c;
}

}  // namespace

void CPU_decode(const CpuProbe& probe, CpuFacts* f) {
  // Clearing first means that each early exit and skipped branch leaves its facts at 0.
  std::memset(f, 0, sizeof *f);
  if (!probe.hascpuid) {
    f->cyrix = probe.iscyrix ? 1 : 0;
    return;
  }
  auto ask = [&](std::uint32_t leaf) { return probe.cpuid ? probe.cpuid(leaf) : CpuidRecord{0, 0, 0, 0}; };
  const CpuidRecord l0 = ask(0);
  const std::uint32_t words[3] = {l0.ebx, l0.edx, l0.ecx};
  // Each register holds four characters, lowest byte first: ebx 0x756E6547 gives "Genu".
  for (int w = 0; w < 3; w++)
    for (int b = 0; b < 4; b++) f->vendor[w * 4 + b] = static_cast<char>((words[w] >> (8 * b)) & 0xFF);
  f->vendor[12] = 0;
  // As a signed test this skips the vendor flags and feature bits when the highest leaf is 0 or
  // has its top bit set.
  if (static_cast<std::int32_t>(l0.eax) > 0) {
    f->intel = std::memcmp(f->vendor, "GenuineIntel", 12) == 0;
    f->amd = std::memcmp(f->vendor, "AuthenticAMD", 12) == 0;
    f->cyrix = std::memcmp(f->vendor, "CyrixInstead", 12) == 0;
    // The extended leaf is where 3DNow is reported at bit 31. Its bit 25 does not mean SSE, so
    // that flag is taken from leaf 1 below.
    const CpuidRecord feat = ask(f->amd ? 0x80000001u : 1u);
    // Only the four-bit base family and model are read; the extended fields are not added, so
    // neither exceeds 15.
    f->family = static_cast<std::int32_t>((feat.eax >> 8) & 0xF);
    f->model = static_cast<std::int32_t>((feat.eax >> 4) & 0xF);
    f->stepping = static_cast<std::int32_t>(feat.eax & 0xF);
    f->class5 = f->family >= 5;
    f->class6 = f->family >= 6;
    f->amd3dnow = (feat.edx >> 31) & 1;
    f->mmx = (feat.edx >> 23) & 1;
    f->tsc = (feat.edx >> 4) & 1;
    f->cmov = (feat.edx >> 15) & 1;
    f->sse = static_cast<std::int32_t>(((f->amd ? ask(1u) : feat).edx >> 25) & 1);
  }
  // The variable overrides the detected bit in both directions: "0" turns MMX off, and text that
  // is not a number also reads as 0. Without the identification instruction this point is not
  // reached.
  if (probe.ismmx) f->mmx = static_cast<std::int32_t>(std::strtol(probe.ismmx, nullptr, 10));
}

std::uint32_t CPU_hascpuid() { return plat::cpuid_available() ? 0x200000u : 0u; }

void CPU_cpuid(CpuidRecord* record, std::uint32_t leaf) {
  std::uint32_t r[4];
  plat::cpuid(leaf, r);  // eax, ebx, ecx, edx
  *record = CpuidRecord{r[0], r[1], r[3], r[2]};
}

int CPU_iscyrix() { return 0; }

// Only the low 32 bits are returned, so the value wraps within seconds and intervals must be taken
// as unsigned differences.
std::uint32_t CPU_timestamp(std::uint32_t value) {
  return cputsc ? static_cast<std::uint32_t>(plat::cycle_counter()) : value;
}

CpuProbe CPU_hostprobe() {
  CpuProbe probe;
  probe.hascpuid = CPU_hascpuid() != 0;
  probe.iscyrix = !probe.hascpuid && CPU_iscyrix();
  probe.cpuid = [](std::uint32_t leaf) {
    CpuidRecord r;
    CPU_cpuid(&r, leaf);
    return r;
  };
  probe.ismmx = std::getenv("ISMMX");
  return probe;
}

void CPU_identify() {
  const CpuProbe probe = CPU_hostprobe();
  CpuFacts f;
  CPU_decode(probe, &f);
  std::memcpy(cpuvendor, f.vendor, sizeof cpuvendor);
  cpufamily = f.family;
  cpumodel = f.model;
  cpustepping = f.stepping;
  cpuclass5 = f.class5;
  cpuclass6 = f.class6;
  cpuintel = f.intel;
  cpuamd = f.amd;
  cpucyrix = f.cyrix;
  cpummx = f.mmx;
  cpu3dnow = f.amd3dnow;
  cpucmov = f.cmov;
  cputsc = f.tsc;
}

// Zeros are dropped first. For {0, 9, 7, 8} first ends as 7 and second as 8, so 8 is returned; two
// equal smallest values return that value.
std::uint64_t CPU_secondsmallest(const std::uint64_t values[4]) {
  std::uint64_t v[4];
  int n = 0;
  for (int i = 0; i < 4; i++)
    if (values[i]) v[n++] = values[i];
  if (n == 0) return 0;
  // The two smallest.
  std::uint64_t first = v[0], second = UINT64_MAX;
  for (int i = 1; i < n; i++) {
    if (v[i] < first) {
      second = first;
      first = v[i];
    } else if (v[i] < second) {
      second = v[i];
    }
  }
  return n == 1 ? first : second;
}

// Tries the nearest multiples of 33 1/3, 30 and 37.5 MHz. For 448 they are 433, 450 and 450: 433
// costs 120, 450 as a multiple of 30 costs 2.2 and wins, and the last candidate's 2.4 does not
// beat the holder's cost, now 2 at weight 1.0.
std::int64_t CPU_speedgrade(std::int64_t m) {
  const std::int64_t g33 = nearest(nearest(static_cast<double>(m) * 0.03) * 33.333332);
  const std::int64_t g30 = 30 * static_cast<std::int64_t>(nearest(static_cast<double>(m) / 30));
  const std::int64_t g37 = nearest(nearest(static_cast<double>(m) * 0.026666666666666667) * 37.5);
  std::int64_t best = g33;
  if (cost(g30, m, 1.1) < cost(best, m, 1.0)) best = g30;
  if (cost(g37, m, 1.2) < cost(best, m, 1.0)) best = g37;
  return best * 1000000;
}

std::int64_t CPU_clockmhz() {
  // The flag is also 0 before identification, so it is filled in here before a method is chosen.
  if (!cputsc) CPU_identify();
  const std::int32_t rate = tickrate.load() > 0 ? tickrate.load() : 100;
  std::uint64_t counts[5];
  double hz;
  if (cputsc) {
    for (std::uint64_t& c : counts) {
      // Waiting for the next tick first starts each sample near a tick edge, so it spans nearly
      // whole ticks.
      tickwait(1);
      const std::uint64_t a = plat::cycle_counter();
      tickwait(static_cast<std::uint32_t>(rate / 5));
      c = plat::cycle_counter() - a;
    }
    // The first of the five samples is left out. Each covers a fifth of a second, hence the factor
    // 5.
    hz = static_cast<double>(CPU_secondsmallest(counts + 1)) * 5;
  } else {
    for (std::uint64_t& c : counts) {
      tickwait(1);
      const std::uint32_t target = tickcount.load() + static_cast<std::uint32_t>(rate / 4);
      const std::uint32_t start = plat::clock_ms();
      // volatile keeps the compiler from folding the division or dropping the loop's work.
      volatile std::uint32_t divisor = 33;
      volatile std::uint32_t sink = 0;
      c = 0;
      // The one-second limit ends the loop if the tick timer does not run.
      while (static_cast<std::int32_t>(tickcount.load() - target) < 0 && plat::clock_ms() - start < 1000) {
        sink = 0x5555AAAAu / divisor;
        c++;
        plat::spin_pause();
      }
      (void)sink;
    }
    double k;
    if (cpufamily >= 6)
      k = 233.0 * 1.7743360390183594e-07;
    else if (cpufamily == 5)
      k = 90.0 * 6.382602557253541e-07;
    else if (cpucyrix)
      k = 166.0 * 3.451746652841271e-07;
    else
      k = 33.0 * 1.7696985141611276e-06;
    // Four quarter-seconds give loops per second, which k turns into MHz for the processor family
    // and the last factor into Hz.
    hz = static_cast<double>(CPU_secondsmallest(counts + 1)) * 4 * k * 1000000.0;
  }
  const std::int64_t mhz = static_cast<std::int64_t>(hz) / 1000000;
  cpuclockhz = CPU_speedgrade(mhz);
  return cpuclockhz;
}
