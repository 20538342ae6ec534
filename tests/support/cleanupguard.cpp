// Every test ends what it started: a clean-up routine a test leaves
// registered (a heap, the process list or the file layer it began and did
// not end) is found by whatever test runs after it in the same process,
// and which test that is depends on how the test files were compiled
// together. So the unit binary names the test that left one and fails,
// wherever it runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/crash.h"

namespace {

class CleanupGuard : public testing::EmptyTestEventListener {
  int before_ = 0;
  int offenders_ = 0;

  static int registered() {
    std::uint32_t keys[CLEANUP_MAX];
    return listcleanups(keys, CLEANUP_MAX);
  }
  void OnTestStart(const testing::TestInfo&) override { before_ = registered(); }
  void OnTestEnd(const testing::TestInfo& test) override {
    const int after = registered();
    if (after <= before_) return;
    offenders_++;
    std::fprintf(stderr, "%s.%s left %d clean-up routine(s) registered: end what the test started in its TearDown\n",
                 test.test_suite_name(), test.name(), after - before_);
  }
  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (offenders_ == 0) return;
    std::fprintf(stderr, "%d test(s) left clean-up routines registered (see above)\n", offenders_);
    std::fflush(nullptr);
    std::_Exit(1);
  }
};

const bool cleanupguardinstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CleanupGuard);
  return true;
}();

}  // namespace
