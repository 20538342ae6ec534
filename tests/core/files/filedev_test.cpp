/*
 * Runs file operations through the device thread, both by blocking calls and by queueing. A queued
 * operation is known by its id: it is queued with a priority, waited for or given a completion
 * routine, and then handed back with FILE_completeop, which yields its result. FILE_atomic holds
 * the device back where a test needs several steps done before it acts. The later tests mount
 * archives and open their entries by the same calls as plain files.
 */
#include "core/files/filedev.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "core/files/handles.h"
#include "platform/thread.h"
#include "tests/support/files_fixture.h"

namespace {

class FileDevices : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    Bytes b(20000);
    // The values wrap at 256, so byte n of the file is n mod 256 and a byte read shows where it
    // came from.
    std::iota(b.begin(), b.end(), 0);
    put("data.bin", b);
  }
  std::int32_t opendata() {
    std::int32_t h = 0;
    EXPECT_EQ(FILE_open("data.bin", FILE_OPENREAD, 100, &h), 1);
    return h;
  }
};

struct Order {
  std::vector<int> order;
  std::vector<std::uint64_t> threads;
};

// Runs as the completion routine. FILE_completeop gives the number of bytes read, which names the
// read, and -1 is noted if the operation carries another context.
void record(std::uint32_t id, int result, void* context) {
  auto* o = static_cast<Order*>(context);
  (void)result;
  o->order.push_back(static_cast<int>(FILE_opcontext(id) == context ? FILE_completeop(id) : -1));
  o->threads.push_back(plat::thread_current_id());
}

std::intptr_t queuetwo(int, std::intptr_t value) {
  auto* args = reinterpret_cast<std::pair<std::int32_t, Order*>*>(value);
  // The buffers are static because the reads take place after this function has returned.
  static std::uint8_t a[10], b[20], c[30];
  // Size of each read tells which one completed.
  const std::uint32_t slow = FILE_queueread(args->first, 0, a, 10, 150, args->second);
  const std::uint32_t fast = FILE_queueread(args->first, 0, b, 20, 80, args->second);
  const std::uint32_t same = FILE_queueread(args->first, 0, c, 30, 150, args->second);
  // The routines are attached while the device is still held, so no read can finish before it has
  // one.
  for (std::uint32_t id : {slow, fast, same}) FILE_callbackop(id, record);
  return 1;
}

TEST_F(FileDevices, PrioritiesOrderQueuedOperationsAndCompletionsRunOnTheDeviceThread) {
  const std::int32_t h = opendata();
  Order o;
  std::pair<std::int32_t, Order*> args{h, &o};
  // Held at priority 0 while both are queued, the device then takes them
  // smaller number first, and first queued first within a priority.
  EXPECT_EQ(FILE_atomic(queuetwo, FILE_handledrive(h), 0, reinterpret_cast<std::intptr_t>(&args)), 1);
  while (o.order.size() < 3) plat::sleep_ms(1);
  // The read of 20 has priority 80 and goes first. The reads of 10 and 30 share 150 and keep the
  // order in which they were queued.
  EXPECT_EQ(o.order, (std::vector<int>{20, 10, 30}));
  for (std::uint64_t t : o.threads) {
    EXPECT_NE(t, plat::thread_current_id());
    EXPECT_EQ(t, o.threads[0]);
  }
  FILE_close(h, 100);
}

// A queue call that is refused returns 0, so waiting on that id must not block.
TEST_F(FileDevices, WaitOnNothingReturnsAtOnce) { EXPECT_EQ(FILE_waitop(0), FILE_STATENONE); }

TEST_F(FileDevices, LateCompletionRoutineRunsBeforeAttachReturns) {
  const std::int32_t h = opendata();
  std::uint8_t b[4];
  const std::uint32_t id = FILE_queueread(h, 0, b, 4, 100, nullptr);
  // The operation is finished but not handed back, so its id is still good for attaching a
  // routine.
  EXPECT_EQ(FILE_waitop(id), FILE_STATEDONE);
  Order o;
  // The routine is passed as a plain function and cannot capture, and the read was queued without
  // a context, so it finds the Order through this static pointer.
  static Order* target;
  target = &o;
  FILE_callbackop(id, [](std::uint32_t i, int result, void*) {
    target->order.push_back(result);
    FILE_completeop(i);
  });
  EXPECT_EQ(o.order, (std::vector<int>{1}));
  FILE_close(h, 100);
}

TEST_F(FileDevices, CancelledQueuedReadNeverRuns) {
  const std::int32_t h = opendata();
  std::uint8_t buf[8] = {};
  std::uint32_t id = 0;
  struct Args {
    std::int32_t h;
    std::uint8_t* buf;
    std::uint32_t* id;
  } args{h, buf, &id};
  // Queueing and cancelling happen in one held step. Otherwise the device could start the read
  // before the cancel arrived.
  FILE_atomic(
      [](int, std::intptr_t v) -> std::intptr_t {
        auto* a = reinterpret_cast<Args*>(v);
        *a->id = FILE_queueread(a->h, 0, a->buf, 8, 150, nullptr);
        FILE_cancel(*a->id);
        return 0;
      },
      FILE_handledrive(h), 0, reinterpret_cast<std::intptr_t>(&args));
  EXPECT_EQ(FILE_waitop(id), FILE_STATECANCELLED);
  EXPECT_EQ(FILE_completeop(id), 0);
  // Byte 1 of the file is 1, so a 0 here proves that nothing was read. Byte 0 would prove nothing,
  // being 0 in the file as well.
  EXPECT_EQ(buf[1], 0);
  FILE_close(h, 100);
}

TEST_F(FileDevices, QueuedDeleteCannotBeCancelled) {
  put("gone.bin", {1});
  const std::uint32_t id = FILE_queuedelete("gone.bin", 100, nullptr);
  // The refusal does not depend on whether the delete has started, and the operation still has to
  // be waited for and completed.
  FILE_cancel(id);
  EXPECT_TRUE(said("FILE_cancel - MAY NOT CANCEL DELETE OPERATION.\n"));
  EXPECT_EQ(FILE_waitop(id), FILE_STATEDONE);
  EXPECT_EQ(FILE_completeop(id), 1);
  EXPECT_FALSE(std::filesystem::exists(root / "gone.bin"));
}

TEST_F(FileDevices, TransfersMoveInPiecesAndStopShort) {
  const std::int32_t h = opendata();
  Bytes buf(20000);
  EXPECT_EQ(FILE_read(h, 0, buf.data(), 20000, 100), 20000u);
  EXPECT_EQ(buf[19999], static_cast<std::uint8_t>(19999));
  // From 15000 just 5000 bytes remain, and that count is returned. The first of them is 15000 mod
  // 256 = 152.
  EXPECT_EQ(FILE_read(h, 15000, buf.data(), 20000, 100), 5000u);
  EXPECT_EQ(buf[0], static_cast<std::uint8_t>(15000));
  FILE_close(h, 100);
}

TEST_F(FileDevices, WritesCreateAndSizeFiles) {
  std::int32_t h = 0;
  // Creating a file does not create its folder, so this open fails until "out" exists.
  ASSERT_EQ(FILE_open("out\\NEW.BIN", FILE_OPENCREATE | FILE_OPENEMPTY, 100, &h), 0);  // no folder
  std::filesystem::create_directories(root / "out");
  ASSERT_EQ(FILE_open("OUT\\new.bin", FILE_OPENCREATE | FILE_OPENEMPTY, 100, &h), 1);
  const Bytes data(9000, 0x5A);
  EXPECT_EQ(FILE_write(h, 0, data.data(), 9000, 100), 9000u);
  // A position past the end is taken as the end.
  EXPECT_EQ(FILE_write(h, 9500, data.data(), 100, 100), 100u);
  // The second write landed at 9000, not 9500, so the size is 9000 + 100 and there is no gap.
  EXPECT_EQ(FILE_size(h, 100), 9100u);
  FILE_close(h, 100);
  EXPECT_EQ(get("out/new.bin").size(), 9100u);
  EXPECT_EQ(FILE_exists("Out\\New.Bin", 100), 1);
  EXPECT_EQ(FILE_exists("out\\missing.bin", 100), 0);
}

// An archive of form 2 holding A.BIN and B.BIN.
Bytes archive(const std::string& second) {
  Bytes b = {'B', 'I', 'G', 'F'};
  be(b, 0, 4);
  be(b, 2, 4);
  // With a five-letter second name the directory ends at 16 + 14 + 14 = 44. "AAA" then lies at 44
  // and "BB" at 47.
  const std::uint32_t dirend = 16 + 8 + 6 + 8 + static_cast<std::uint32_t>(second.size()) + 1;
  be(b, dirend, 4);
  be(b, dirend, 4), be(b, 3, 4);
  for (char c : std::string("A.BIN")) b.push_back(static_cast<std::uint8_t>(c));
  b.push_back(0);
  be(b, dirend + 3, 4), be(b, 2, 4);
  for (char c : second) b.push_back(static_cast<std::uint8_t>(c));
  b.push_back(0);
  for (char c : std::string("AAABB")) b.push_back(static_cast<std::uint8_t>(c));
  return b;
}

TEST_F(FileDevices, MountedArchiveEntriesOpenLikeFiles) {
  put("one.big", archive("B.BIN"));
  put("two.big", archive("C.BIN"));
  std::int32_t m1 = 0, m2 = 0;
  ASSERT_EQ(FILE_mount("one.big", 0, 100, &m1), 1);
  ASSERT_EQ(FILE_mount("two.big", 0, 100, &m2), 1);
  // Mounts are numbered downwards from -1, apart from the handles of opened files.
  EXPECT_EQ(m1, -1);
  EXPECT_EQ(m2, -2);
  std::int32_t h = 0;
  ASSERT_EQ(FILE_open("A.BIN", FILE_OPENREAD, 100, &h), 1);
  EXPECT_NE(FILE_handleaddress(h), nullptr);
  std::uint8_t buf[8] = {};
  // The read is cut at the entry's 3 bytes, although the archive goes on with the next entry's
  // data.
  EXPECT_EQ(FILE_read(h, 0, buf, 8, 100), 3u);
  EXPECT_EQ(buf[2], 'A');
  FILE_close(h, 100);
  // Entries serve read-only opens only: opening to empty finds no file, and
  // creating makes a plain file.
  EXPECT_EQ(FILE_open("A.BIN", FILE_OPENEMPTY, 100, &h), 0);
  ASSERT_EQ(FILE_open("A.BIN", FILE_OPENCREATE, 100, &h), 1);
  // A null address tells the new plain file from the mounted entry of the same name, which had
  // one.
  EXPECT_EQ(FILE_handleaddress(h), nullptr);
  FILE_close(h, 100);
  // A named archive that lacks the entry does not pass it on to others.
  EXPECT_EQ(FILE_open("two.big|B.BIN", FILE_OPENREAD, 100, &h), 0);
  ASSERT_EQ(FILE_open("two.big|C.BIN", FILE_OPENREAD, 100, &h), 1);
  EXPECT_EQ(FILE_read(h, 0, buf, 8, 100), 2u);
  EXPECT_EQ(buf[0], 'B');
  FILE_close(h, 100);
  EXPECT_EQ(FILE_exists("one.big|B.BIN", 100), 1);
  EXPECT_EQ(FILE_unmount(m1, 100), 1);
  // With the archive unmounted its entries can no longer be found, and unmounting it a second time
  // gives 0.
  EXPECT_EQ(FILE_exists("one.big|B.BIN", 100), 0);
  EXPECT_EQ(FILE_unmount(m1, 100), 0);
}

TEST_F(FileDevices, RunningOutOfOperationsIsRefused) {
  FILE_shutdown();
  // The devices are started anew with room for two operations, which the two reads below use up.
  FILE_init(0, 2);
  std::uint8_t b[1];
  const std::int32_t h = opendata();
  const std::uint32_t a = FILE_queueread(h, 0, b, 1, 100, nullptr);
  const std::uint32_t c = FILE_queueread(h, 0, b, 1, 100, nullptr);
  // A finished read keeps its place until FILE_completeop, so this call is refused however quick
  // the device is.
  EXPECT_EQ(FILE_queueread(h, 0, b, 1, 100, nullptr), 0u);
  EXPECT_TRUE(said("FILE_allocateop - NO FREE OPS LEFT TO ALLOCATE.\n"));
  for (std::uint32_t id : {a, c}) {
    FILE_waitop(id);
    FILE_completeop(id);
  }
  FILE_close(h, 100);
}

}  // namespace
