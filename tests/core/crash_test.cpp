// Crash handling, in child processes that really crash.
#include "core/crash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fault.h"

namespace {

// A page mapped with PROT_NONE refuses both loads and stores, so a write to it raises SIGSEGV. If
// the mapping fails the result is null, and a store through that normally faults too.
void* noaccesspage() {
  void* p = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// The volatile store keeps the compiler from dropping a write whose value nothing reads.
void touch(void* p) { *static_cast<volatile int*>(p) = 1; }

void cleanmemory() { plat::fault_log_write("memory routine ran\r\n"); }
void cleantask() { plat::fault_log_write("task routine ran\r\n"); }
void cleanfiles() { plat::fault_log_write("file routine ran\r\n"); }
// The first message proves the routine was entered. The last one must not show up in the log,
// because a routine that faults is not resumed.
void crashingroutine() {
  plat::fault_log_write("file routine starts\r\n");
  touch(noaccesspage());
  plat::fault_log_write("file routine went on\r\n");
}
// pause() returns once a signal handler has returned, so the loop is what keeps this routine from
// ending.
void hangingroutine() {
  for (;;) pause();
}

#if defined(__x86_64__)
// A 32-bit division by zero as the processor does it.
void rawdividebyzero() {
  unsigned q, r;
  // divl divides the 64-bit value edx:eax, here 0:5, by its operand, here 0, and the processor
  // raises a divide error. In C++ a division by zero is undefined and the compiler could remove
  // it, hence the assembler.
  asm volatile("divl %2" : "=a"(q), "=d"(r) : "r"(0u), "a"(5u), "d"(0u));
  (void)q;
  (void)r;
}
#endif

// Parent and child are separate processes that share nothing but the log file. The child writes it
// while crashing, and the parent reads it back after EXPECT_EXIT has seen the child end.
class Crash : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test again from the start in a new process: it
    // finds the log's name in the environment the parent set.
    if (const char* e = std::getenv("TOLVAR_CRASHTEST_LOG")) {
      // Creating a second file here would leave the parent reading an empty one. The variable
      // stays set, so later tests in the same process also take this branch and reuse the name,
      // whose file TearDown has removed by then.
      log = e;
      return;
    }
    char pattern[] = "/tmp/tolvar-crash-XXXXXX";
    // mkstemp creates the file and writes the chosen name over the X's, so the pattern has to be a
    // writable array. Just the name is needed, so the descriptor is closed.
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    log = pattern;
    setenv("TOLVAR_CRASHTEST_LOG", pattern, 1);
  }
  // The child ends inside its EXPECT_EXIT statement and does not get here, so the log is still
  // there for the parent.
  void TearDown() override { std::remove(log.c_str()); }
  // Starts the crash handling of the child as window start-up does, with
  // the clean-ups registered in start-up order.
  void prepare(void (*fio)() = cleanfiles) {
    // The path comes first, so that the log started by the next call is the one the parent reads.
    CRASH_setlogpath(log);
    initcrashlog();
    addcleanup(CLEANUP_MEMORY, cleanmemory);
    addcleanup(CLEANUP_TASK, cleantask);
    addcleanup(CLEANUP_FIO, fio);
  }
  // Splits the log at "\r\n" and keeps blank lines: "a\r\n\r\nb" gives "a", "" and "b". A last
  // line without an ending is kept, and a final "\r\n" adds no empty entry.
  std::vector<std::string> lines() {
    std::ifstream f(log, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> r;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      r.push_back(text.substr(pos, end - pos));
      pos = end + 2;
    }
    return r;
  }
  // The lines without the register dump and the fault's address.
  std::vector<std::string> events() {
    std::vector<std::string> r;
    for (std::string l : lines()) {
      // Register lines begin with "  r", as in "  rax=", and their values differ from run to run.
      // The cut at " at " below turns "ACCESS VIOLATION at <address>" into the bare name, and it
      // would shorten a clean-up's message holding " at " as well.
      if (l.rfind("  r", 0) == 0) continue;
      const std::size_t at = l.find(" at ");
      if (at != std::string::npos) l = l.substr(0, at);
      r.push_back(l);
    }
    return r;
  }
  std::string log;
};

TEST_F(Crash, ARepeatedFaultRunsTheCleanUpsNewestFirst) {
  EXPECT_EXIT(
      {
        prepare();
        touch(noaccesspage());  // faults, runs again, faults at the same place
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_EQ(events(), (std::vector<std::string>{"Cleanup log:", "", "ACCESS VIOLATION", "", "Starting hard shutdown",
                                                "Cleaning up fio...", "file routine ran", "Cleaning up task...",
                                                "task routine ran", "Cleaning up mempc...", "memory routine ran"}));
  const std::vector<std::string> all = lines();
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(all[2].size(), std::string("ACCESS VIOLATION at ").size() + 16);
  EXPECT_EQ(all[3].rfind("  rax=", 0), 0u) << all[3];
  EXPECT_EQ(all[4].rfind("  rsi=", 0), 0u) << all[4];
}

TEST_F(Crash, ACleanUpThatCrashesIsAbandonedAndTheOthersRun) {
  EXPECT_EXIT(
      {
        prepare(crashingroutine);
        touch(noaccesspage());
      },
      ::testing::ExitedWithCode(255), "");
  // The second fault adds its own line but no second "Starting hard shutdown": the shutdown under
  // way goes on with the task routine.
  EXPECT_EQ(events(),
            (std::vector<std::string>{"Cleanup log:", "", "ACCESS VIOLATION", "", "Starting hard shutdown",
                                      "Cleaning up fio...", "file routine starts", "ACCESS VIOLATION",
                                      "Cleaning up task...", "task routine ran", "Cleaning up mempc...",
                                      "memory routine ran"}));
}

// A single SIGABRT is enough to start the shutdown, and the child ends with exit code 255 instead
// of dying from the signal.
TEST_F(Crash, AnAbortShutsDownAtOnce) {
  EXPECT_EXIT(
      {
        prepare();
        std::abort();
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_EQ(events(), (std::vector<std::string>{"Cleanup log:", "", "UNKNOWN EXCEPTION", "", "Starting hard shutdown",
                                                "Cleaning up fio...", "file routine ran", "Cleaning up task...",
                                                "task routine ran", "Cleaning up mempc...", "memory routine ran"}));
}

TEST_F(Crash, AHangingCleanUpIsEndedByTheWatchdog) {
  EXPECT_EXIT(
      {
        CRASH_setwatchdog(200);
        prepare(hangingroutine);
        touch(noaccesspage());
      },
      ::testing::ExitedWithCode(255), "");
  const std::vector<std::string> e = events();
  ASSERT_FALSE(e.empty());
  // The hanging routine writes nothing, so the last line is its announcement. Had the shutdown
  // gone on to the task routine, more lines would follow.
  EXPECT_EQ(e.back(), "Cleaning up fio...");
}

#if defined(__x86_64__)
TEST_F(Crash, AnIntegerDivisionByZeroIsACrash) {
  // Division that may meet a zero goes through the saturating helpers; a
  // raw one is a fault like any other.
  EXPECT_EXIT(
      {
        prepare();
        rawdividebyzero();
      },
      ::testing::ExitedWithCode(255), "");
  const std::vector<std::string> e = events();
  ASSERT_GE(e.size(), 3u);
  // Entries 0 and 1 are the log's heading and a blank line, so the name of the fault is entry 2.
  EXPECT_EQ(e[2], "INT DIVIDE BY ZERO");
}

// After int3 the processor has already moved past the instruction, so execution can go on to
// _Exit(3). That exit code and a log with just its heading show that no shutdown was started.
TEST_F(Crash, ABreakpointIsLeftAlone) {
  EXPECT_EXIT(
      {
        prepare();
        asm volatile("int3");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(events(), (std::vector<std::string>{"Cleanup log:", ""}));
}
#endif

// Death by SIGSEGV, not exit code 255, shows that the fault no longer reaches the crash handling.
TEST_F(Crash, AfterTheLogIsClosedFaultsAreTheSystemsAgain) {
  EXPECT_EXIT(
      {
        prepare();
        closecrashlog();
        touch(noaccesspage());
      },
      ::testing::KilledBySignal(SIGSEGV), "");
}

TEST(CleanupList, NamesAndOrder) {
  EXPECT_STREQ(cleanupname(1), "mempc");
  EXPECT_STREQ(cleanupname(4), "fio");
  EXPECT_STREQ(cleanupname(8), "debug");
  EXPECT_STREQ(cleanupname(0), "unknown");
  EXPECT_STREQ(cleanupname(9), "unknown");
  std::uint32_t before[CLEANUP_MAX];
  // Entries that are already registered are counted first, so the checks hold whatever is on the
  // list beforehand.
  const int base = listcleanups(before, CLEANUP_MAX);
  addcleanup(100, nullptr);
  addcleanup(101, nullptr);
  addcleanup(100, nullptr);
  // Newest first the list starts 100, 101, 100. Removing the newest 100 leaves 101, 100, which is
  // the order checked below.
  removecleanup(100);  // the newest with that key
  std::uint32_t keys[CLEANUP_MAX];
  ASSERT_EQ(listcleanups(keys, CLEANUP_MAX), base + 2);
  EXPECT_EQ(keys[0], 101u);
  EXPECT_EQ(keys[1], 100u);
  removecleanup(100);
  removecleanup(101);
  EXPECT_EQ(listcleanups(keys, CLEANUP_MAX), base);
}

}  // namespace
