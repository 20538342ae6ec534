#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/crc.h"

namespace {

// Answers of the identification instruction as real processors give them
// (leaf 0 carries the vendor in ebx, edx, ecx).
struct Recorded {
  const char* name;
  std::map<std::uint32_t, CpuidRecord> leaves;
  // Expected facts.
  const char* vendor;
  int family, model, stepping, intel, amd, cyrix, mmx, amd3dnow, cmov, tsc;
};

const std::vector<Recorded>& recorded() {
  static const std::vector<Recorded> r = {
      {"Pentium MMX",
       {{0, {1, 0x756E6547, 0x49656E69, 0x6C65746E}}, {1, {0x543, 0, 0x008001BF, 0}}},
       "GenuineIntel", 5, 4, 3, 1, 0, 0, 1, 0, 0, 1},
      {"Pentium II",
       {{0, {2, 0x756E6547, 0x49656E69, 0x6C65746E}}, {1, {0x633, 0, 0x0080FBFF, 0}}},
       "GenuineIntel", 6, 3, 3, 1, 0, 0, 1, 0, 1, 1},
      // AMD's features come from the extended leaf, where bit 31 is 3DNow!.
      {"K6-2",
       {{0, {1, 0x68747541, 0x69746E65, 0x444D4163}},
        {1, {0x58C, 0, 0x008001BF, 0}},
        {0x80000001u, {0x58C, 0, 0x808009BF, 0}}},
       "AuthenticAMD", 5, 8, 12, 0, 1, 0, 1, 1, 0, 1},
      {"6x86MX",
       {{0, {1, 0x69727943, 0x736E4978, 0x64616574}}, {1, {0x600, 0, 0x0080A135, 0}}},
       "CyrixInstead", 6, 0, 0, 0, 0, 1, 1, 0, 1, 1},
      {"Core i7",
       {{0, {0x16, 0x756E6547, 0x49656E69, 0x6C65746E}}, {1, {0x000906EA, 0x00100800, 0xBFEBFBFF, 0x7FFAFBBF}}},
       "GenuineIntel", 6, 14, 10, 1, 0, 0, 1, 1, 1, 1},
      // A highest leaf of 0: only the vendor is known.
      {"leaf 0 only", {{0, {0, 0x756E6547, 0x49656E69, 0x6C65746E}}}, "GenuineIntel", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  return r;
}

CpuProbe probefor(const Recorded& r, const char* ismmx = nullptr) {
  CpuProbe p;
  p.hascpuid = true;
  p.cpuid = [&r](std::uint32_t leaf) {
    auto it = r.leaves.find(leaf);
    return it == r.leaves.end() ? CpuidRecord{0, 0, 0, 0} : it->second;
  };
  p.ismmx = ismmx;
  return p;
}

TEST(Processor, DecodesRecordedAnswers) {
  for (const Recorded& r : recorded()) {
    SCOPED_TRACE(r.name);
    CpuFacts f;
    CPU_decode(probefor(r), &f);
    EXPECT_STREQ(f.vendor, r.vendor);
    EXPECT_EQ(f.family, r.family);
    EXPECT_EQ(f.model, r.model);
    EXPECT_EQ(f.stepping, r.stepping);
    EXPECT_EQ(f.class5, r.family >= 5);
    EXPECT_EQ(f.class6, r.family >= 6);
    EXPECT_EQ(f.intel, r.intel);
    EXPECT_EQ(f.amd, r.amd);
    EXPECT_EQ(f.cyrix, r.cyrix);
    EXPECT_EQ(f.mmx, r.mmx);
    EXPECT_EQ(f.amd3dnow, r.amd3dnow);
    EXPECT_EQ(f.cmov, r.cmov);
    EXPECT_EQ(f.tsc, r.tsc);
  }
}

TEST(Processor, TheMmxVariableOverridesTheDetectedFlag) {
  const Recorded& pentium = recorded()[0];
  struct Case {
    const char* value;
    int mmx;
  };
  for (const Case& c : std::vector<Case>{{"0", 0}, {"1", 1}, {"7", 7}, {"junk", 0}, {nullptr, 1}}) {
    CpuFacts f;
    CPU_decode(probefor(pentium, c.value), &f);
    EXPECT_EQ(f.mmx, c.mmx) << (c.value ? c.value : "(unset)");
  }
}

TEST(Processor, WithoutTheInstructionOnlyTheCyrixTestCounts) {
  CpuProbe p;
  p.hascpuid = false;
  p.iscyrix = true;
  p.ismmx = "1";
  CpuFacts f;
  CPU_decode(p, &f);
  EXPECT_EQ(f.cyrix, 1);
  EXPECT_EQ(f.mmx, 0);
  EXPECT_STREQ(f.vendor, "");
}

TEST(Processor, LiveProbeAgreesWithItself) {
  // Whatever the machine is, the live facts come from the same decoder.
  CPU_identify();
  CpuidRecord r;
  CPU_cpuid(&r, 0);
  char vendor[13];
  std::memcpy(vendor, &r.ebx, 4);
  std::memcpy(vendor + 4, &r.edx, 4);
  std::memcpy(vendor + 8, &r.ecx, 4);
  vendor[12] = 0;
  if (CPU_hascpuid()) {
    EXPECT_STREQ(cpuvendor, vendor);
  }
  if (cputsc) {
    EXPECT_NE(CPU_timestamp(7), 7u);
  }
}

TEST(Processor, SpeedGrades) {
  struct Case {
    std::int64_t measured, grade;
  };
  // 199: 200 is above (g30 210 and g37 188 cost more); 166: 167; 112: g30
  // (120) beats g33 (100, below), but g37 rounds 112.5 to even, 112, at no
  // cost.
  for (const Case& c : std::vector<Case>{{199, 200}, {166, 167}, {112, 112}, {1000, 1000}, {450, 450}, {0, 0}})
    EXPECT_EQ(CPU_speedgrade(c.measured), c.grade * 1000000) << c.measured;
}

TEST(Processor, SecondSmallestMeasurement) {
  struct Case {
    std::uint64_t v[4];
    std::uint64_t pick;
  };
  const std::vector<Case> cases = {
      {{40, 10, 30, 20}, 20}, {{0, 0, 9, 0}, 9}, {{0, 0, 0, 0}, 0}, {{5, 5, 7, 0}, 5}, {{0, 8, 3, 0}, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(CPU_secondsmallest(c.v), c.pick);
}

TEST(Crc16, CheckValues) {
  EXPECT_EQ(crc16("abc", 3), 0x535A);
  EXPECT_EQ(crc16("", 0), 0xFBEA);
  EXPECT_EQ(crc16("123456789", 9), 0x28C4);
  // The table is the published CRC-16/ARC one: started at 0 instead of the
  // game's 0xFBEA it gives the standard's check value for "123456789".
  const std::uint16_t* t = crc16table();
  std::uint16_t crc = 0;
  for (char ch : std::string("123456789")) crc = static_cast<std::uint16_t>(t[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8));
  EXPECT_EQ(crc, 0xBB3D);
  EXPECT_EQ(t[1], 0xC0C1);
  EXPECT_EQ(t[128], 0xA001);
  EXPECT_EQ(t[255], 0x4040);
}

TEST(ByteOrder, BigEndianLoadsAndStores) {
  std::uint8_t buf[6] = {0, 0, 0, 0, 0xEE, 0xEE};
  EXPECT_EQ(putbigendian(buf, 0x11223344, 3), buf + 3);
  EXPECT_EQ(buf[0], 0x22);
  EXPECT_EQ(buf[1], 0x33);
  EXPECT_EQ(buf[2], 0x44);
  EXPECT_EQ(buf[3], 0);
  EXPECT_EQ(getbigendian(buf, 3), 0x223344u);
  EXPECT_EQ(putbigendian(buf, 0xAABBCCDD, 0), buf);
  EXPECT_EQ(buf[0], 0x22) << "n below 1 stores nothing";
  EXPECT_EQ(putbigendian(buf, 0xAABBCCDD, 4), buf + 4);
  EXPECT_EQ(getbigendian(buf, 4), 0xAABBCCDDu);
  EXPECT_EQ(getbigendian(buf, 1), 0xAAu);
  EXPECT_EQ(getbigendian(buf, 0), 0u);
  EXPECT_EQ(buf[4], 0xEE) << "nothing past the n bytes is touched";
  // Only n bytes are read: one byte at the very end of a buffer is fine.
  EXPECT_EQ(getbigendian(buf + 5, 1), 0xEEu);
}

}  // namespace
