/*
 * Builds small pack files in memory, writes them to the test folder and checks how they open,
 * load, nest, signal and fail. Each section pairs stored bytes with the two fields the table says
 * about them, and pack lays the table and sections out as one file. The fixture writes test.dat
 * before each test with five entries: plain text, plain text with the top bit set in stored,
 * compressed noise, an inner pack stored plain and the same inner pack compressed. Tests name
 * these by index 0 to 4, so their order in SetUp matters.
 */
#include "core/files/pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core/files/lz.h"
#include "tests/support/files_fixture.h"

namespace {

// The fields are set independently of the bytes, so a test can make them disagree;
// DamagedFilesAreRefused lowers stored to cut a stream short.
struct Section {
  Bytes bytes;  // as stored in the file
  std::uint32_t size;
  std::uint32_t stored;
};

Section plain(const Bytes& b) { return {b, static_cast<std::uint32_t>(b.size()), 0}; }
// Sets the top bit although the bytes are not compressed: the stored length equals size, so 12
// bytes give 0x8000000C. Such an entry must load unchanged, so the bit alone does not mean a
// stream.
Section marked(const Bytes& b) {
  return {b, static_cast<std::uint32_t>(b.size()), 0x80000000u | static_cast<std::uint32_t>(b.size())};
}
// size keeps the length before compression, while the low bits of stored hold the length after it.
Section packed(const Bytes& b) {
  Bytes s(LZ_worstcase(b.size(), LZ_BITBLOCKS, 4096));
  s.resize(LZ_compressto(b, s, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
  return {s, static_cast<std::uint32_t>(b.size()), 0x80000000u | static_cast<std::uint32_t>(s.size())};
}

// A pack from its table: n entries of {u32 offset, u32 size, u32 stored},
// then the sections one after the other.
Bytes pack(const std::vector<Section>& sections) {
  Bytes b;
  // Offsets count from the start of the pack, so the first section lies right behind the table: at
  // 24 with two entries.
  std::uint32_t at = 12 * static_cast<std::uint32_t>(sections.size());
  for (const Section& s : sections) {
    le32(b, at);
    le32(b, s.size);
    le32(b, s.stored);
    at += static_cast<std::uint32_t>(s.bytes.size());
  }
  for (const Section& s : sections) b.insert(b.end(), s.bytes.begin(), s.bytes.end());
  return b;
}

Bytes text(const std::string& t) { return Bytes(t.begin(), t.end()); }

Bytes noise(std::size_t n, unsigned seed) {
  Bytes b(n);
  std::mt19937 g(seed);
  // Every third byte is fully random and the other two take only 7 values, so the data shrinks but
  // still fills more than one 4096-byte block.
  for (std::size_t i = 0; i < n; i++) b[i] = static_cast<std::uint8_t>(i % 3 ? g() % 7 : g());
  return b;
}

class Packs : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    big = noise(10000, 3);
    const Section z = packed(big);
    // The stream must hold at least one full 4096-byte block and end in a partial one, so that
    // loading meets both.
    ASSERT_NE(z.bytes.size() % 4096, 0u);
    ASSERT_GT(z.bytes.size(), 4096u);
    // A whole pack in itself, 24 bytes of table plus 6 and 9 of text. Its offsets count from its
    // own start, not from that of test.dat.
    nested = pack({plain(text("inner0")), plain(text("inner-one"))});
    // Five entries make a table of 60 bytes, the second argument given to PACK_open for this file.
    put("test.dat", pack({plain(text("hello")), marked(text("marked plain")), z, plain(nested), packed(nested)}));
  }
  void TearDown() override {
    PACK_init(0);  // closes every pack and lets go of the reserve pool before the heap goes
    FilesTest::TearDown();
  }
  static std::string str(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

  Bytes big;
  Bytes nested;
};

TEST_F(Packs, PlainMarkedAndCompressedEntriesLoad) {
  const std::uint16_t h = PACK_open("test.dat", 60);
  ASSERT_EQ(h, 0);
  EXPECT_EQ(str(PACK_getentry(h, 0), 5), "hello");
  EXPECT_EQ(str(PACK_getentry(h, 1), 12), "marked plain");
  ASSERT_EQ(PACK_entrysize(h, 2), big.size());
  const void* e2 = PACK_getentry(h, 2);
  ASSERT_NE(e2, nullptr);
  EXPECT_EQ(std::memcmp(e2, big.data(), big.size()), 0);
  // A loaded entry is handed out again at the same address, not loaded a second time into new
  // memory.
  EXPECT_EQ(PACK_getentry(h, 2), e2);
  EXPECT_EQ(PACK_entrystate(h, 2), PACK_LOADED);
  PACK_close(h);
}

TEST_F(Packs, NestedPacksReadInPlace) {
  const std::uint16_t h = PACK_open("test.dat", 60);
  for (std::uint32_t entry : {3u, 4u}) {
    SCOPED_TRACE(entry);
    const std::uint16_t n = PACK_opennested(h, entry);
    // The parent holds slot 0, so the nested pack gets slot 1 plus the PACK_NESTED bit. The second
    // turn expects slot 1 again, so the close below has to free it.
    ASSERT_EQ(n, 1 | PACK_NESTED);
    EXPECT_EQ(PACK_entrycount(n), 2u);
    EXPECT_EQ(str(PACK_getentry(n, 1), 9), "inner-one");
    // The nested pack reads from the parent's entry, which stays locked meanwhile. Closing the
    // nested pack also unloads that entry, so its state returns to 0.
    EXPECT_EQ(PACK_entrystate(h, entry) & (PACK_NESTEDOPEN | PACK_LOCKED), PACK_NESTEDOPEN | PACK_LOCKED);
    PACK_close(n);
    EXPECT_EQ(PACK_entrystate(h, entry), 0u);
  }
  // Closing the parent closes a nested pack still open on it.
  const std::uint16_t n = PACK_opennested(h, 3);
  PACK_close(h);
  EXPECT_EQ(PACK_getentry(n, 0), nullptr);
  EXPECT_TRUE(said("INVALID PACK HANDLE"));
}

TEST_F(Packs, AsynchronousLoadsSignalTheirCompletion) {
  const std::uint16_t h = PACK_open("test.dat", 60);
  std::int32_t counter = 0;
  PACK_setloadsignal(PACK_SIGNALCOUNT, &counter);
  void* a = PACK_getentryasync(h, 2);
  void* b = PACK_getentryasync(h, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PACK_entrystate(h, 2) & PACK_PENDING, PACK_PENDING);
  // Two loads were started and the call with 1 reports 2. The checks further down rely on the call
  // with 0 not returning before both loads are complete.
  EXPECT_EQ(PACK_waitloads(1), 2);
  EXPECT_EQ(PACK_waitloads(0), 0);
  EXPECT_EQ(PACK_entrystate(h, 2), PACK_LOADED);
  EXPECT_EQ(PACK_entrystate(h, 0), PACK_LOADED);
  // Two loads have finished but the counter stands at 1: one PACK_setloadsignal call does not give
  // one count per load.
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(std::memcmp(a, big.data(), big.size()), 0);
  EXPECT_EQ(str(b, 5), "hello");
  Bytes mine(12);
  // The counter is still 1 here, so the 0 found after the load shows that the clear signal was
  // delivered.
  PACK_setloadsignal(PACK_SIGNALCLEAR, &counter);
  ASSERT_EQ(PACK_readentryasync(h, 1, mine.data()), 1);
  PACK_waitloads(0);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(str(mine.data(), 12), "marked plain");
  EXPECT_EQ(PACK_entrystate(h, 1), PACK_LOADED | PACK_LOCKED | PACK_CALLERMEMORY);
  PACK_close(h);
}

TEST_F(Packs, CallerMemoryIsOnlyForgotten) {
  const std::uint16_t h = PACK_open("test.dat", 60);
  char mine[16] = {};
  ASSERT_EQ(PACK_readentry(h, 0, mine), 1);
  // An entry read into the caller's buffer counts as loaded, so asking for it returns that same
  // buffer.
  EXPECT_EQ(PACK_getentry(h, 0), mine);
  // The buffer is a stack array and must not be given to the heap: the text stays intact and no
  // GMEM message may appear.
  PACK_freeentry(h, 0);
  EXPECT_EQ(std::string(mine), "hello");
  EXPECT_FALSE(said("GMEM"));
  EXPECT_EQ(PACK_entrystate(h, 0), 0u);
  PACK_close(h);
}

TEST_F(Packs, FindMatchesNamesExactly) {
  // PACK_findbyptr gets the very address given to PACK_open, while PACK_find gets a separate
  // literal with equal text.
  static const char name[] = "test.dat";
  const std::uint16_t h = PACK_open(name, 60);
  EXPECT_EQ(PACK_find("test.dat"), h);
  EXPECT_EQ(PACK_find("TEST.DAT"), PACK_NONE);
  EXPECT_EQ(PACK_findbyptr(name), h);
  PACK_close(h);
}

TEST_F(Packs, SearchOrderIsProgramFolderRostersThenDisc) {
  put("order.dat", pack({plain(text("main"))}));
  put("rosters/order.dat", pack({plain(text("rost"))}));
  put("TOLVAR99/tolvar99/misc/order.dat", pack({plain(text("disc"))}));
  for (const char* expect : {"main", "rost", "disc"}) {
    const std::uint16_t h = PACK_open("order.dat", 12);
    ASSERT_NE(h, PACK_NONE);
    EXPECT_EQ(str(PACK_getentry(h, 0), 4), expect);
    PACK_close(h);
    // Deleting the copy just found lets the next turn's open fall through to the next folder.
    if (std::string(expect) == "main") std::filesystem::remove(root / "order.dat");
    if (std::string(expect) == "rost") std::filesystem::remove(root / "rosters/order.dat");
  }
}

TEST_F(Packs, SlotsAndLoadRequestsAreLimited) {
  std::vector<std::uint16_t> open;
  for (int i = 0; i < PACK_SLOTS; i++) open.push_back(PACK_open("test.dat", 60));
  // Slots are handed out upwards from 0, so the last handle is PACK_SLOTS - 1 and one more open
  // has no slot left.
  EXPECT_EQ(open.back(), PACK_SLOTS - 1);
  EXPECT_EQ(PACK_open("test.dat", 60), PACK_NONE);
  EXPECT_TRUE(said("PACK_open - NO FREE PACK SLOT"));
  for (std::uint16_t h : open) PACK_close(h);

  Bytes many;
  std::vector<Section> s;
  for (int i = 0; i < 20; i++) s.push_back(plain(text("entry")));
  put("many.dat", pack(s));
  const std::uint16_t h = PACK_open("many.dat", 240);
  int started = 0;
  for (std::uint32_t i = 0; i < 20; i++) started += PACK_getentryasync(h, i) != nullptr;
  EXPECT_EQ(started, PACK_REQUESTS);
  EXPECT_TRUE(said("NO FREE LOAD REQUEST"));
  PACK_waitloads(0);
  // Entry 16 is untouched only while PACK_REQUESTS is at most 16; a larger limit would have
  // started its load. The refusal is not lasting, as the direct load that follows shows.
  EXPECT_EQ(PACK_entrystate(h, 16), 0u);
  EXPECT_EQ(str(PACK_getentry(h, 16), 5), "entry");
  PACK_close(h);
}

TEST_F(Packs, DamagedFilesAreRefused) {
  Bytes shortindex = pack({plain(text("x"))});
  put("short.dat", shortindex);
  // The file has 12 bytes of table and 1 of text, 13 in all, so an index of 120 bytes cannot be
  // read.
  EXPECT_EQ(PACK_open("short.dat", 120), PACK_NONE);
  EXPECT_TRUE(said("IS SHORTER"));

  Bytes past = pack({plain(text("abcd")), plain(text("efgh"))});
  // Changes the low byte, turning offset 28 into 240 in a file of 32 bytes. The pack still opens
  // and entry 0 still loads, because the damage concerns one entry only.
  past[12] = 0xF0;  // second entry's offset
  put("past.dat", past);
  const std::uint16_t h = PACK_open("past.dat", 24);
  ASSERT_NE(h, PACK_NONE);
  EXPECT_EQ(str(PACK_getentry(h, 0), 4), "abcd");
  EXPECT_EQ(PACK_getentry(h, 1), nullptr);
  EXPECT_EQ(PACK_getentryasync(h, 1), nullptr);
  EXPECT_TRUE(said("LIES PAST THE END OF THE FILE"));
  EXPECT_EQ(PACK_getentry(h, 2), nullptr);
  PACK_close(h);

  Section z = packed(big);
  // Copied before z's first byte is changed, so the only thing wrong with cut is its length.
  Section cut = z;
  cut.stored = 0x80000000u | 4096;  // the stream ends before the output is whole
  z.bytes[0] = 9;                   // not a stream form
  put("bad.dat", pack({z, plain(text("not a pack")), cut}));
  const std::uint16_t b = PACK_open("bad.dat", 36);
  EXPECT_EQ(PACK_getentry(b, 0), nullptr);
  EXPECT_EQ(PACK_getentry(b, 2), nullptr);
  EXPECT_TRUE(said("IS DAMAGED"));
  // The ten bytes of this entry are fewer than a single 12-byte table entry.
  EXPECT_EQ(PACK_opennested(b, 1), PACK_NONE);
  EXPECT_TRUE(said("IS NOT A PACK"));
  PACK_close(b);
}

// The user hears of a damaged entry on standard error, once however often
// it is asked for, and again after a new start.
TEST_F(Packs, ADamagedEntryIsNamedOnceOnStandardError) {
  Bytes past = pack({plain(text("abcd")), plain(text("efgh"))});
  past[12] = 0xF0;  // second entry's offset
  put("past.dat", past);
  const auto damagedlines = [](const std::string& err) {
    int n = 0;
    // The step after each hit moves the search past its start; without it find would return the
    // same place for ever.
    for (std::size_t at = 0; (at = err.find("entry 1 of the data file 'past.dat' is damaged", at)) != std::string::npos;
         at++)
      n++;
    return n;
  };
  testing::internal::CaptureStderr();
  std::uint16_t h = PACK_open("past.dat", 24);
  EXPECT_EQ(PACK_getentry(h, 1), nullptr);
  EXPECT_EQ(PACK_getentry(h, 1), nullptr);
  EXPECT_EQ(str(PACK_getentry(h, 0), 4), "abcd");
  PACK_close(h);
  EXPECT_EQ(damagedlines(testing::internal::GetCapturedStderr()), 1);

  testing::internal::CaptureStderr();
  PACK_init(32);
  h = PACK_open("past.dat", 24);
  EXPECT_EQ(PACK_getentry(h, 1), nullptr);
  PACK_close(h);
  const std::string again = testing::internal::GetCapturedStderr();
  EXPECT_EQ(damagedlines(again), 1) << again;
  EXPECT_EQ(again.find("entry 0"), std::string::npos) << again;
}

TEST_F(Packs, MissingFileAsksUntilCancelled) {
  // The answers are used in order: Retry makes PACK_open look again and ask a second time, Cancel
  // then ends it, which gives two boxes.
  answers = {plat::MsgAnswer::Retry, plat::MsgAnswer::Cancel};
  EXPECT_THROW(PACK_open("nowhere.dat", 12), FatalStop);
  ASSERT_EQ(boxes.size(), 2u);
  // The prompt's text, then the file that was not found on a line of its own.
  EXPECT_EQ(boxes[0].rfind("Tolvar Football Error: Unable To Access The Tolvar Football CD!\nMissing: nowhere.dat in ", 0),
            0u)
      << boxes[0];
}

TEST(PackHelpers, RelocateMovesOffsetsNotPointers) {
  std::uint32_t table[6] = {1, 100, 2, 200, 3, 300};
  // Three values, 8 bytes apart, starting at byte 4: these are table[1], table[3] and table[5],
  // and each grows by 1000. The even elements must stay as they are.
  relocatepointers(table, 1000, 8, 3, 4);
  EXPECT_EQ(table[1], 1100u);
  EXPECT_EQ(table[5], 1300u);
  EXPECT_EQ(table[0], 1u);
}

}  // namespace
