// The behaviour engine: the queue operations as one table over fake
// behaviours, starting and stepping, steering, restarts, lookups, swaps,
// full queues; pad effects once per dispatch on a force-feedback pad.
#include "core/input/padwords.h"
#include "sim/ai.h"

#include "core/input/ctrl.h"
#include "core/input/ffb.h"
#include "sim/pursuit.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/forcepad_fixture.h"

namespace {

using simfake::Row;
using Ids = std::vector<int>;
using Log = std::vector<std::string>;

// The fakes sit in the table rows of these ids, and their log lines open with the number, so "62
// start" is C's start being called.
constexpr int A = 60, B = 61, C = 62, D = 63;

// Stops at the first id 0, so a command left behind the end goes unseen here; endclean looks for
// those.
Ids queueids(const FieldPlayer* p) {
  Ids ids;
  for (const AiCommand& c : p->queue) {
    if (c.id == 0) break;
    ids.push_back(c.id);
  }
  return ids;
}

// Every id behind the end of the queue is 0 too.
bool endclean(const FieldPlayer* p) {
  bool ended = false;
  for (const AiCommand& c : p->queue) {
    if (ended && c.id != 0) return false;
    ended = ended || c.id == 0;
  }
  return true;
}

// Writes the queue directly, so no start runs and nothing is logged. The first command's table row
// is copied into the player, or the idle row when the list is empty, as if that command were
// already running. Rows must therefore be installed before the load, and the ids must fit the ten
// places of the queue.
void load(FieldPlayer* p, const Ids& ids) {
  for (AiCommand& c : p->queue) c = AiCommand{};
  for (std::size_t i = 0; i < ids.size(); i++) p->queue[i].id = static_cast<std::uint8_t>(ids[i]);
  if (!ids.empty()) p->slots = AI_behaviours[ids[0]];
  else p->slots = AI_behaviours[0];
}

class Behaviours : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Row<A>::install();
    Row<B>::install();
    Row<C>::install();
    Row<D>::install();
    // Taking the log also empties it, so whatever the set-up logged cannot show up in a test's
    // expected calls.
    simfake::take();
    p = P(0, 4);
  }
  FieldPlayer* p = nullptr;
};

enum class Op { Set, SetUpdating, Append, Push, Insert, Pop, Clear };

struct QueueCase {
  const char* what;
  Ids before;
  // 0 refuses and 1 lets the command be replaced, the reverse of what the field's name suggests.
  int refuse;      // the running row's interruptible answer
  // 0 keeps C running; 1 means it completes at once and leaves the queue.
  int newstart;    // what C's start answers
  Op op;
  Ids after;
  Log calls;
};

// Each case loads a queue, does one operation with C and compares the ids, the calls and the tail.
// For the insert whose start answers 1: {A, B} becomes {C, A, B}, C starts, completes and is
// popped, and A is started again, which leaves {A, B} and the log "62 start", "60 start".
TEST_F(Behaviours, QueueOperations) {
  const QueueCase cases[] = {
      {"set on the idle player replaces", {}, 1, 0, Op::Set, {C}, {"62 start"}},
      {"set on a replaceable command replaces it", {A, B}, 1, 0, Op::Set, {C, B}, {"60 interruptible", "62 start"}},
      {"set on a refusing command follows it", {A, B}, 0, 0, Op::Set, {A, C, B}, {"60 interruptible"}},
      {"set on the updating player always replaces", {A, B}, 0, 0, Op::SetUpdating, {C, B}, {"62 start"}},
      {"append at the end starts nothing", {A, B}, 1, 0, Op::Append, {A, B, C}, {}},
      {"append on an empty queue starts it", {}, 1, 0, Op::Append, {C}, {"62 start"}},
      {"push goes right behind the running one", {A, B}, 1, 0, Op::Push, {A, C, B}, {}},
      {"push on an empty queue starts it", {}, 1, 0, Op::Push, {C}, {"62 start"}},
      {"insert goes first and starts", {A, B}, 1, 0, Op::Insert, {C, A, B}, {"62 start"}},
      {"an inserted command that completes at once restarts the one it displaced", {A, B}, 1, 1, Op::Insert, {A, B},
       {"62 start", "60 start"}},
      {"pop", {A, B, C}, 1, 0, Op::Pop, {B, C}, {}},
      {"popping an empty queue leaves it empty", {}, 1, 0, Op::Pop, {}, {}},
      {"clear ends in idle", {A, B, C}, 1, 0, Op::Clear, {}, {}},
  };
  const AiCommand c{C, 1, 2, 3};
  for (const QueueCase& k : cases) {
    SCOPED_TRACE(k.what);
    // The five numbers are the answers of start, tick, steer, interruptible and restart, in that
    // order.
    Row<A>::install({0, 0, 0, k.refuse, 0});
    Row<C>::install({k.newstart, 0, 0, 1, 0});
    load(p, k.before);
    simfake::take();
    switch (k.op) {
      case Op::Set: AI_setcommand(p, &c); break;
      case Op::SetUpdating:
        // While p is the updating player the running command is not even asked, so the log lacks
        // "60 interruptible". The pointer is cleared again because the later cases expect the
        // question to be asked.
        updatingplayer = p;
        AI_setcommand(p, &c);
        updatingplayer = nullptr;
        break;
      case Op::Append: AI_appendcommand(p, &c); break;
      case Op::Push: AI_pushcommand(p, &c); break;
      case Op::Insert: AI_insertcommand(p, &c); break;
      case Op::Pop: AI_popcommand(p); break;
      case Op::Clear: AI_clearcommands(p); break;
    }
    EXPECT_EQ(queueids(p), k.after);
    EXPECT_EQ(simfake::take(), k.calls);
    // load zeroed the whole queue, so a nonzero id behind the end could only come from the
    // operation, for example a pop that shifts the commands without clearing the last place.
    EXPECT_TRUE(endclean(p));
    if (!k.after.empty()) {
      EXPECT_EQ(AI_running(p), k.after[0]);
    }
  }
}

// Idle answers 0 here, which would make a real command stay. The log shows that it is asked and
// that A starts all the same, since an empty queue has nothing to keep.
TEST_F(Behaviours, AppendOnAnEmptyQueueStartsEvenWhenIdleWouldRefuse) {
  Row<0>::install({0, 0, 0, 0, 0});
  load(p, {});
  AI_dispatch(p);
  simfake::take();
  const AiCommand c{A};
  AI_appendcommand(p, &c);
  EXPECT_EQ(queueids(p), Ids{A});
  EXPECT_EQ(simfake::take(), (Log{"0 interruptible", "60 start"}));
}

TEST_F(Behaviours, AFullQueueRefusesMoreWithADiagnostic) {
  load(p, {A, B, C, D, A, B, C, D, A, B});
  const AiCommand c{C};
  for (auto op : {AI_appendcommand, AI_pushcommand, AI_insertcommand}) {
    // Cleared for each operation, so that the message found below is its own and not the one
    // before's.
    diagnostics.clear();
    op(p, &c);
    EXPECT_EQ(queueids(p), (Ids{A, B, C, D, A, B, C, D, A, B}));
    EXPECT_TRUE(said("is full"));
  }
  // Nine commands take a tenth.
  load(p, {A, B, C, D, A, B, C, D, A});
  AI_appendcommand(p, &c);
  EXPECT_EQ(queueids(p), (Ids{A, B, C, D, A, B, C, D, A, C}));
}

TEST_F(Behaviours, ACommandThatCompletesAtOnceNeverTicks) {
  load(p, {CMD_DONE, A});
  AI_dispatch(p);
  AI_step(p);
  EXPECT_EQ(queueids(p), Ids{A});
  EXPECT_EQ(simfake::take(), (Log{"60 start", "60 tick"}));
  // Nothing never completes by itself.
  load(p, {CMD_NOTHING, A});
  AI_dispatch(p);
  for (int i = 0; i < 5; i++) AI_step(p);
  EXPECT_EQ(queueids(p), (Ids{CMD_NOTHING, A}));
}

// The finished A is popped and B starts, but B's first tick waits for the next step. Contrast the
// steered case below, where the next command starts and ticks within one step.
TEST_F(Behaviours, ATickThatCompletesStartsTheNext) {
  Row<A>::install({0, 1, 0, 1, 0});
  load(p, {A, B});
  AI_dispatch(p);
  simfake::take();
  AI_step(p);
  EXPECT_EQ(queueids(p), Ids{B});
  EXPECT_EQ(simfake::take(), (Log{"60 tick", "61 start"}));
  EXPECT_EQ(p->heldheading, -1);
}

TEST_F(Behaviours, ASteeredPlayerMovesOnByOneCommandAStep) {
  Row<A>::install({0, 0, 1, 1, 0});
  Row<B>::install({0, 1, 0, 1, 0});
  load(p, {A, B, C});
  p->controller = CTL_HUMAN | 3;
  p->flags |= PL_STEERED;
  AI_step(p);
  EXPECT_EQ(queueids(p), (Ids{B, C})) << "B's tick answered 1 in the step it started";
  EXPECT_EQ(simfake::take(), (Log{"60 steer", "61 start", "61 tick"}));
  // Not treated as human: no steering.
  p->controller = CTL_HUMAN | CTL_NOTHUMAN | 3;
  // B would now complete if it were steered, so the lone "61 tick" shows that steer was not
  // called.
  Row<B>::install({0, 0, 1, 1, 0});
  AI_step(p);
  EXPECT_EQ(simfake::take(), (Log{"61 tick"}));
}

TEST_F(Behaviours, AnUntouchedHumanIsNotSteeredAndATouchSteersHim) {
  load(p, {A});
  AI_dispatch(p);
  p->controller = CTL_HUMAN | 3;
  simfake::take();
  AI_step(p);
  EXPECT_EQ(simfake::take(), (Log{"60 tick"}));
  // The index is the pad number held in the low bits of the controller, 3 here.
  padinput[3] = PAD_UP;  // a held direction is a touch
  AI_step(p);
  EXPECT_EQ(simfake::take(), (Log{"60 steer", "60 tick"}));
}

TEST_F(Behaviours, RestartsSkipThePlayersOutOfPlay) {
  Row<A>::install({0, 0, 0, 1, 1});
  FieldPlayer* q = P(1, 2);
  // The test cuts the world's own player list short to choose who is restarted, so the true link
  // is kept and put back at the end.
  FieldPlayer* const follows = p->next;
  load(p, {A, B});
  load(q, {A, B});
  q->flags |= PL_INACTIVE;
  p->flags &= ~PL_DISPATCHED;
  p->next = nullptr;  // a list of p alone, then of p and q
  AI_restartall(p);
  EXPECT_EQ(queueids(p), Ids{B});
  EXPECT_EQ(simfake::take(), (Log{"60 restart", "61 start"}));
  // A restart answering 1 after a dispatch in the same step pops nothing.
  load(p, {A, B});
  p->flags |= PL_DISPATCHED;
  p->next = q;
  AI_restartall(p);
  EXPECT_EQ(queueids(p), (Ids{A, B}));
  EXPECT_EQ(queueids(q), (Ids{A, B}));
  EXPECT_EQ(simfake::take(), (Log{"60 restart"}));
  p->next = follows;
}

// The fourth argument counts matches from 0: in {A, B, A}, match 1 of A skips B and gives the
// command whose arg1 is 9, and match 2 gives -1.
TEST_F(Behaviours, FindingCommands) {
  load(p, {A, B, A});
  p->queue[0].arg1 = 7;
  p->queue[2].arg1 = 9;
  AiCommand out{};
  EXPECT_EQ(AI_findcommand(0, 4, 0, 0, &out), 0) << "the end marker matches id 0";
  EXPECT_EQ(AI_findcommand(0, 4, A, 0, &out), 1);
  EXPECT_EQ(out.arg1, 7);
  EXPECT_EQ(AI_findcommand(0, 4, A, 1, &out), 1);
  EXPECT_EQ(out.arg1, 9);
  EXPECT_EQ(AI_findcommand(0, 4, A, 2, nullptr), -1);
  EXPECT_EQ(AI_findcommand(0, 4, C, 0, nullptr), -1);
  EXPECT_EQ(AI_findcommand(0, 40, A, 0, nullptr), -1) << "nobody at that slot";
}

// A player out of play keeps his first command and trades only what follows it. With p out and q
// in play, {A, B} and {C, D} become {A, C, D} and {B}: q's whole queue goes behind A, where nine
// places are left, and q receives p's tail.
TEST_F(Behaviours, SwappingQueues) {
  struct Case {
    const char* what;
    bool aout, bout;
    Ids a, b, aafter, bafter;
  };
  const Case cases[] = {
      {"both in play: everything changes places", false, false, {A, B}, {C, D, C}, {C, D, C}, {A, B}},
      {"both out of play keep their running commands", true, true, {A, B}, {C, D, C}, {A, D, C}, {C, B}},
      {"out of play with in play: the common nine", true, false, {A, B}, {C, D}, {A, C, D}, {B}},
  };
  FieldPlayer* q = P(1, 2);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    load(p, k.a);
    load(q, k.b);
    p->flags = static_cast<std::uint8_t>(k.aout ? PL_INACTIVE : 0);
    q->flags = static_cast<std::uint8_t>(k.bout ? PL_INACTIVE : 0);
    AI_swapqueues(p, q);
    EXPECT_EQ(queueids(p), k.aafter);
    EXPECT_EQ(queueids(q), k.bafter);
  }
  // With ten commands on the in-play side, its tenth is left empty.
  load(p, {A});
  // The nine Bs fill the places behind A, so C has nowhere to go and is dropped; p has no tail to
  // give, so q ends empty.
  load(q, {B, B, B, B, B, B, B, B, B, C});
  p->flags = PL_INACTIVE;
  q->flags = 0;
  AI_swapqueues(p, q);
  EXPECT_EQ(queueids(p), (Ids{A, B, B, B, B, B, B, B, B, B}));
  EXPECT_EQ(queueids(q), Ids{});
  EXPECT_EQ(q->queue[9].id, 0);
}

TEST_F(Behaviours, ClearAllLeavesEveryPlayerIdle) {
  load(p, {A, B});
  AI_clearall(playerlist);
  EXPECT_EQ(queueids(p), Ids{});
  // The copied row must return to idle along with the queue, or A's routines would still answer
  // for an empty queue.
  EXPECT_EQ(p->slots.interruptible, AI_behaviours[0].interruptible);
}

TEST_F(Behaviours, TheTableAsTheGameStarts) {
  // Puts the game's own rows back over the fakes installed by the set-up.
  AI_resettable();
  EXPECT_EQ(AI_behaviours[CMD_IDLE].interruptible, AI_done);
  EXPECT_EQ(AI_behaviours[CMD_GOTOSPOT].interruptible, AI_allowcollide);
  EXPECT_EQ(AI_behaviours[CMD_SETANIM].interruptible, AI_nothing);
  EXPECT_EQ(AI_behaviours[CMD_HIT].interruptible, AI_nothing);
  EXPECT_EQ(AI_behaviours[CMD_JUKE].interruptible, AI_nothing);
  EXPECT_EQ(AI_behaviours[CMD_PURSUE].interruptible, AI_done);
  EXPECT_EQ(AI_behaviours[CMD_PURSUE].start, PURSUE_start);
  EXPECT_EQ(AI_behaviours[CMD_PURSUE].restart, PURSUE_start) << "a restart plans afresh";
  EXPECT_EQ(AI_argcounts[CMD_ROUTE], 3);
  EXPECT_EQ(AI_assignmode(), 1);
  // The collide routine gives the model its collides flag back.
  p->model->flags &= ~DF_COLLIDES;
  // Being asked has a side effect: the flag is set before the answer 1 allows the replacement.
  EXPECT_EQ(AI_allowcollide(p), 1);
  EXPECT_TRUE(p->model->flags & DF_COLLIDES);
}

// ---- Pad effects ---------------------------------------------------------

class PadEffects : public ForcePadTest {
 protected:
  void SetUp() override {
    ForcePadTest::SetUp();
    start(ffpfixture::gameproject());
    ASSERT_TRUE(world.start(false));
    // Slot 5 matches the CTL_HUMAN | 5 given to the player below. The slots are global, so the old
    // one is restored in the tear-down.
    savedslot = controllerslots[5];
    controllerslots[5].device = kPad;
  }
  void TearDown() override {
    controllerslots[5] = savedslot;
    world.stop();
    ForcePadTest::TearDown();
  }
  // Reading the log also empties it, so each call counts only the starts since the last; the 2 *
  // one below relies on that.
  static int starts() { return count(log(), "start"); }
  SimWorld world;
  ControllerSlot savedslot{};
};

TEST_F(PadEffects, TheRunningCommandsEffectPlaysOncePerDispatch) {
  FieldPlayer* p = PLYR_get(0, 1);
  p->controller = CTL_HUMAN | 5;
  FFB_select(kPad, 1);
  starts();
  // A leg (22) plays the burst of its row.
  load(p, {CMD_LEG});
  AI_dispatch(p);
  // The burst may start more than one effect, so its count is measured here and the later check is
  // relative to it.
  const int one = starts();
  EXPECT_GT(one, 0);
  // A command that completes at once before it: two dispatches, the leg's
  // effect twice.
  load(p, {CMD_DONE, CMD_LEG});
  AI_dispatch(p);
  EXPECT_EQ(starts(), 2 * one);
  // A computer player plays none.
  p->controller = 0;
  load(p, {CMD_LEG});
  AI_dispatch(p);
  EXPECT_EQ(starts(), 0);
}

}  // namespace
