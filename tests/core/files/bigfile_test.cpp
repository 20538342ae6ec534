/*
 * Looks up entries in small archives that are built byte by byte in memory, and compares offsets,
 * sizes, names and counts with values worked out by hand. The lookups take the block and its
 * length on each call, so no opening step comes first. Later tests damage one field at a time and
 * expect a null or a zero instead of a read outside the block. Messages go to a sink that a test
 * sets and must take away again.
 */
#include "core/files/bigfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/files_fixture.h"

namespace {

// Form 1 from its table: C0 FB, u16 directory end - 4, u16 count, then
// entries of u24 offset, u24 size and a zero-ended name.
Bytes formone() {
  Bytes b = {0xC0, 0xFB};
  // The header is 6 bytes and the entries take 17 and 12, so the directory ends at 35 and the
  // field stores 31. The data follows directly: "abc" at 35 and "XY" at 38.
  const std::uint32_t dirend = 6 + (6 + 11) + (6 + 6);
  be(b, dirend - 4, 2);
  be(b, 2, 2);
  be(b, dirend, 3), be(b, 3, 3);
  for (char c : std::string("README.TXT")) b.push_back(static_cast<std::uint8_t>(c));
  b.push_back(0);
  be(b, dirend + 3, 3), be(b, 2, 3);
  for (char c : std::string("B.DAT")) b.push_back(static_cast<std::uint8_t>(c));
  b.push_back(0);
  for (char c : std::string("abcXY")) b.push_back(static_cast<std::uint8_t>(c));
  return b;
}

// Form 2: "BIGF", u32 unread, u32 count, u32 directory end, then entries of
// u32 offset, u32 size and a name.
Bytes formtwo(int count = 5) {
  Bytes b = {'B', 'I', 'G', 'F'};
  be(b, 0xDEADBEEF, 4);
  be(b, static_cast<std::uint32_t>(count), 4);
  // An entry is 8 bytes of numbers and a 6-byte name such as "a.dat" with its zero. Five entries
  // end the directory at 16 + 5 * 14 = 86.
  const std::uint32_t dirend = 16 + static_cast<std::uint32_t>(count) * (8 + 6);
  be(b, dirend, 4);
  // Entry i is named by the letter 'a' + i and holds the single digit i, so the byte found tells
  // which entry was taken.
  for (int i = 0; i < count; i++) {
    be(b, dirend + static_cast<std::uint32_t>(i), 4), be(b, 1, 4);
    const std::string n = std::string(1, static_cast<char>('a' + i)) + ".dat";
    for (char c : n) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
  }
  for (int i = 0; i < count; i++) b.push_back(static_cast<std::uint8_t>('0' + i));
  return b;
}

TEST(BigFile, FormOneFromItsTable) {
  const Bytes a = formone();
  EXPECT_EQ(bigfiletype(a.data(), a.size()), 1);
  EXPECT_EQ(bigentrycount(a.data(), a.size()), 2u);
  EXPECT_EQ(bigheadersize(a.data(), a.size()), 35u);
  std::uint32_t off = 0, size = 0;
  // The name is stored in capitals and asked for in small letters, so the match must ignore case.
  ASSERT_NE(findbigentry(a.data(), a.size(), "readme.txt", 0, &off, &size), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data() + off), size), "abc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(locatebigindex(a.data(), a.size(), 1)), 2), "XY");
  char name[32];
  EXPECT_STREQ(bigentryname(a.data(), a.size(), 1, name, sizeof name), "B.DAT");
}

TEST(BigFile, HeaderSizeFieldCountsFromOffsetFour) {
  // The field holds 20 and the size is 20 + 4 = 24, which lies inside the 40-byte block.
  Bytes a = {0xC0, 0xFB, 0, 20, 0, 0};
  a.resize(40);
  EXPECT_EQ(bigheadersize(a.data(), a.size()), 24u);
}

TEST(BigFile, FormTwoLookupsAndMisses) {
  const Bytes a = formtwo();
  EXPECT_EQ(bigfiletype(a.data(), a.size()), 2);
  EXPECT_EQ(bigentrycount(a.data(), a.size()), 5u);
  EXPECT_EQ(*locatebigaddress(a.data(), a.size(), "C.DAT"), '2');
  EXPECT_EQ(locatebigindex(a.data(), a.size(), 5), nullptr);
  // Starting at 9 shows that a miss sets both outputs to 0.
  std::uint32_t off = 9, size = 9;
  EXPECT_EQ(findbigentry(a.data(), a.size(), "z.dat", 0, &off, &size), nullptr);
  EXPECT_EQ(off, 0u);
  EXPECT_EQ(size, 0u);
}

TEST(BigFile, LocatebigsLeavesTheListAsItWas) {
  const Bytes a = formtwo();
  std::string saidtext;
  DEBUG_setsink([&](std::string_view t) { saidtext += t; });
  char list[] = "a.dat,q.dat,c.dat";
  const std::uint8_t* addr[3];
  locatebigs(a.data(), a.size(), list, addr);
  // The sink holds a reference to saidtext, so it must be gone before that string is.
  DEBUG_setsink(nullptr);
  EXPECT_STREQ(list, "a.dat,q.dat,c.dat");
  EXPECT_NE(addr[0], nullptr);
  EXPECT_EQ(addr[1], nullptr);
  EXPECT_EQ(*addr[2], '2');
  EXPECT_EQ(saidtext, "locatebigs - FILE NOT FOUND 'q.dat'\n");
}

TEST(BigFile, OtherBlocksHoldNothing) {
  // Apart from the fourth letter this is a form 2 header with a count of 1, so the 0 entries come
  // from the signature check.
  const Bytes a = {'B', 'I', 'G', 'X', 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 16, 0};
  EXPECT_EQ(bigfiletype(a.data(), a.size()), 0);
  EXPECT_EQ(bigentrycount(a.data(), a.size()), 0u);
  EXPECT_EQ(locatebigindex(a.data(), a.size(), 0), nullptr);
}

TEST(BigFile, DamagedDirectoriesStayInsideTheBlock) {
  DEBUG_setsink([](std::string_view) {});
  Bytes past = formtwo(2);
  // The block is 46 bytes long and the offset changes from 44 to 240. The entry after it must
  // still be found.
  past[16 + 3] = 0xF0;  // first entry's offset far past the end
  EXPECT_EQ(locatebigindex(past.data(), past.size(), 0), nullptr);
  EXPECT_NE(locatebigindex(past.data(), past.size(), 1), nullptr);
  Bytes longdir = formtwo(2);
  // The directory end changes from 44 to 255, yet entry 1 is still reachable.
  longdir[15] = 0xFF;  // directory end past the block
  EXPECT_NE(locatebigindex(longdir.data(), longdir.size(), 1), nullptr);
  Bytes cut = formtwo(1);
  // The 27 bytes left end after "a.d", so a search for the name's zero has to stop at the block's
  // end.
  cut.resize(16 + 8 + 3);  // name without its end
  EXPECT_EQ(locatebigindex(cut.data(), cut.size(), 0), nullptr);
  EXPECT_EQ(bigfiletype(cut.data(), 10), 0);
  DEBUG_setsink(nullptr);
}

}  // namespace
