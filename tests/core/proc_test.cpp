#include "core/proc.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gameclock.h"
#include "core/gmem.h"

namespace {

std::vector<int> g_ran;

template <int N>
void rec(Process*) {
  g_ran.push_back(N);
}

class ProcessList : public ::testing::Test {
 protected:
  void SetUp() override {
    desc_ = gmemheap0;
    GMEM_init(&desc_);
    PROC_init(16);
    g_ran.clear();
    frameticks = 1;
  }
  void TearDown() override {
    PROC_shutdown();
    GMEM_shutdown();
  }
  std::vector<ProcessRoutine> order() {
    std::vector<ProcessRoutine> r;
    for (Process* p = PROC_first(); p; p = p->next) r.push_back(p->routine);
    return r;
  }
  HeapDesc desc_{};
};

TEST_F(ProcessList, InsertionFollowsTheWalkRule) {
  PROC_add(rec<1>, 5, 0);  // empty list: after the sentinel whatever the priority
  PROC_add(rec<2>, 5, 0);  // not greater than 5: straight after the first 5
  PROC_add(rec<3>, 5, 0);  // between the two 5s, after the first
  PROC_add(rec<4>, 0, 0);  // priority 0 always goes first
  PROC_add(rec<5>, 9, 0);  // greater than all: last
  EXPECT_EQ(order(), (std::vector<ProcessRoutine>{rec<4>, rec<1>, rec<3>, rec<2>, rec<5>}));
}

TEST_F(ProcessList, PeriodCountsDownThenOwesRuns) {
  Process* p = PROC_add(rec<1>, 1, 2);
  frameticks = 5;  // two ticks count down, three owe runs
  PROC_tick();
  EXPECT_EQ(p->countdown, 0);
  EXPECT_EQ(p->pending, 3);
  PROC_run();
  EXPECT_EQ(g_ran.size(), 3u);
  EXPECT_EQ(p->countdown, 2) << "reloaded by the run";
  EXPECT_EQ(p->pending, 0);
  g_ran.clear();
  frameticks = 1;
  PROC_tick();
  PROC_run();
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(ProcessList, RunsAreCutAtThirty) {
  Process* p = PROC_add(rec<1>, 1, 0);
  p->pending = 40;
  PROC_run();
  EXPECT_EQ(g_ran.size(), 30u);
  EXPECT_EQ(p->pending, 0);
}

void removeself(Process* p) {
  g_ran.push_back(7);
  PROC_remove(p);
}

void removeother(Process*) {
  g_ran.push_back(8);
  PROC_removefn(rec<9>);
}

TEST_F(ProcessList, RemovalsInsideARunEndTheRepeats) {
  Process* a = PROC_add(removeself, 1, 0);
  a->pending = 5;
  Process* b = PROC_add(removeother, 2, 0);
  b->pending = 5;
  Process* c = PROC_add(rec<9>, 3, 0);
  c->pending = 1;
  Process* d = PROC_add(rec<1>, 4, 0);
  d->pending = 1;
  PROC_run();
  // The self-remover ran once; the other remover ended its own repeats and
  // the removed process did not run; the pass went on to the last.
  EXPECT_EQ(g_ran, (std::vector<int>{7, 8, 1}));
  EXPECT_EQ(order(), (std::vector<ProcessRoutine>{removeother, rec<1>}));
}

TEST_F(ProcessList, UserWordsAndLookups) {
  Process* p = PROC_add(rec<1>, 1, 0);
  PROC_setuser(rec<1>, 42, 2);
  EXPECT_EQ(PROC_user(p, 2), 42u);
  EXPECT_EQ(PROC_getuser(rec<1>, 2), 42u);
  EXPECT_EQ(PROC_getuser(rec<2>, 0), 0u);
  PROC_setuser(rec<2>, 5, 0);  // not in the list: nothing
  EXPECT_EQ(PROC_find(rec<2>), nullptr);
  PROC_setroutine(p, rec<3>);
  EXPECT_EQ(PROC_find(rec<3>), p);
}

TEST_F(ProcessList, AFullListRefusesMore) {
  for (int i = 0; i < 15; i++) ASSERT_NE(PROC_add(rec<1>, 1, 0), nullptr);
  EXPECT_EQ(PROC_add(rec<2>, 1, 0), nullptr);
  PROC_removeall();
  EXPECT_EQ(PROC_first(), nullptr);
  EXPECT_NE(PROC_add(rec<2>, 1, 0), nullptr);
}

}  // namespace
