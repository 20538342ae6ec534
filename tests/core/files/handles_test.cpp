/*
 * Reads, writes, seeks and cancels through file handles over disk files, mapped files and plain
 * memory. A handle keeps its position between 0 and its size, and a transfer reports how many
 * bytes it really moved. The fixture's file holds the value n at byte n, so the first byte of a
 * read shows the position it started from.
 */
#include "core/files/handles.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/threads.h"
#include "tests/support/files_fixture.h"

namespace {

class Handles : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    Bytes b(100);
    std::iota(b.begin(), b.end(), 0);
    put("hundred.bin", b);
  }
  std::int32_t openhundred(std::uint32_t flags = FH_READ) {
    std::int32_t h = 0;
    EXPECT_EQ(FH_open("hundred.bin", flags, 0, &h), 1);
    return h;
  }
};

TEST_F(Handles, ReadsAreCutAtTheEndOfTheFile) {
  for (std::uint32_t flags : {FH_READ, FH_READ | FH_MAPPED}) {
    SCOPED_TRACE(flags);
    const std::int32_t h = openhundred(flags);
    std::uint8_t buf[100] = {};
    FH_seek(h, 90);
    // From position 90 there are 10 bytes left of the 100 asked for, and the position stops at
    // 100. Both kinds of handle must agree.
    EXPECT_EQ(FH_read(h, buf, 100), 10u);
    EXPECT_EQ(buf[0], 90);
    EXPECT_EQ(FH_tell(h), 100u);
    FH_seek(h, 100);
    EXPECT_EQ(FH_read(h, buf, 10), 0u);
    FH_close(h);
  }
}

TEST_F(Handles, SeeksAreKeptInsideTheFile) {
  const std::int32_t h = openhundred();
  FH_seek(h, -5);
  EXPECT_EQ(FH_tell(h), 0u);
  FH_seek(h, 105);
  EXPECT_EQ(FH_tell(h), 100u);
  FH_close(h);
}

TEST_F(Handles, MemoryHandlesNeverGrow) {
  std::uint8_t block[16] = {};
  std::int32_t h = 0;
  ASSERT_EQ(FH_openmemory(block, 10, 3, 0, &h), 1);
  const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  FH_seek(h, 6);
  // The handle covers 10 of the block's 16 bytes, so from position 6 just 4 of the 8 bytes fit.
  // Byte 9 gets the value 4, and byte 10, outside the handle, stays 0.
  EXPECT_EQ(FH_write(h, data, 8), 4u);
  EXPECT_EQ(block[9], 4);
  EXPECT_EQ(block[10], 0);
  std::uint32_t size = 0;
  FH_info(h, nullptr, nullptr, &size);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(FH_drive(h), 3);
  FH_close(h);
}

TEST_F(Handles, BadHandlesAreRefused) {
  const std::int32_t h = openhundred();
  FH_close(h);
  std::uint8_t b[4];
  // The closed handle h is in the list because a number that was once good must be refused too.
  for (std::int32_t bad : {0, 5, h, -1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(FH_read(bad, b, 4), 0u);
    EXPECT_EQ(FH_seek(bad, 0), 0);
    EXPECT_EQ(FH_close(bad), 0);
    EXPECT_EQ(FH_info(bad, nullptr, nullptr, nullptr), 0);
  }
}

TEST_F(Handles, PiecesAreWholeSectors) {
  // 3000 is rounded up to two sectors of 2048. A request of 0 gives 16384, and with a sector size
  // of 0 the 4096 is kept.
  EXPECT_EQ(FH_piecesize(3000, 2048), 4096u);
  EXPECT_EQ(FH_piecesize(1000, 2048), 2048u);
  EXPECT_EQ(FH_piecesize(0, 2048), 16384u);
  EXPECT_EQ(FH_piecesize(4096, 0), 4096u);
}

TEST_F(Handles, CreateFlagsFollowTheTable) {
  std::int32_t h = 0;
  // Create alone demands a new file and truncate alone an existing one, which it empties. Both
  // together, used further down, make the file when it is missing.
  EXPECT_EQ(FH_open("hundred.bin", FH_READ | FH_WRITE | FH_CREATE, 0, &h), 0);  // create new: exists
  ASSERT_EQ(FH_open("hundred.bin", FH_READ | FH_WRITE | FH_TRUNCATE, 0, &h), 1);
  std::uint32_t size = 1;
  FH_info(h, nullptr, nullptr, &size);
  EXPECT_EQ(size, 0u);
  FH_close(h);
  EXPECT_EQ(FH_open("NEW.BIN", FH_READ, 0, &h), 0);  // must exist
  ASSERT_EQ(FH_open("NEW.BIN", FH_READ | FH_WRITE | FH_CREATE | FH_TRUNCATE, 0, &h), 1);
  FH_close(h);
  EXPECT_TRUE(std::filesystem::exists(root / "NEW.BIN"));
}

// Shared with the reading thread through a pointer, so it must outlive that thread.
struct Cancelled {
  std::int32_t handle;
  std::uint8_t* buffer;
  std::uint32_t got;
};

void bigread(void* arg) {
  auto* c = static_cast<Cancelled*>(arg);
  c->got = FH_read(c->handle, c->buffer, 100000);
}

TEST_F(Handles, CancellingStopsAReadAfterItsCurrentPiece) {
  std::vector<std::uint8_t> source(100000, 7), dest(100000);
  std::int32_t h = 0;
  ASSERT_EQ(FH_openmemory(source.data(), 100000, 0, 16384, &h), 1);
  Cancelled c{h, dest.data(), 0};
  ThreadRecord rec;
  ASSERT_EQ(THREAD_createarg(bigread, &c, 0, 0, &rec), 1);
  // The reader yields after each piece of a memory handle.
  EXPECT_EQ(FH_cancel(h), 1);
  // Joining first makes c.got final and ends the thread's use of dest. Of the 100000 bytes one
  // piece of 16384 was read.
  rec.handle->join();
  EXPECT_EQ(c.got, 16384u);
  FH_close(h);
}

}  // namespace
