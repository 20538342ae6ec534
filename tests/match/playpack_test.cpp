/*
 * Checks the packing of a chosen play record into script bytes and art bytes, with an assignment
 * catalogue supplying the commands. The catalogue has to be set first; a record is then packed
 * into a buffer, after which the receiver order in bytes 4 to 8 can be replaced by that of a pass
 * play from an installed playbook. Art bytes are filled from the record and completed from the
 * packed script. Catalogue, playbooks and last fault are process-wide, so the fixture sets and
 * clears them around its tests. The rest feeds in bad records and damaged catalogues, which must
 * be refused with a named fault.
 */
#include "match/playpack.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "match/playbook.h"
#include "tests/support/catalogue_fixture.h"
#include "tests/support/playbook_fixture.h"

namespace {

using Record = std::array<std::uint8_t, PCALL_PLAYBYTES>;
using Bytes = std::vector<std::uint8_t>;

// A choice record: play word, carrier, categories and variants of slots
// 0-10, formation code.
Record record(std::uint16_t word, int carrier, std::array<std::uint8_t, 11> categories,
              std::array<std::uint8_t, 11> variants, std::uint8_t code) {
  // Little-endian word in bytes 0 and 1, carrier in 3, name from 4, categories from 15, variants
  // from 26 and the formation code in 37. Byte 2 stays 0.
  Record r{};
  r[0] = static_cast<std::uint8_t>(word);
  r[1] = static_cast<std::uint8_t>(word >> 8);
  // A carrier of -1, meaning none, is stored as 0xFF; the byte is read back as signed.
  r[3] = static_cast<std::uint8_t>(carrier);
  const char name[] = "MINE";
  for (std::size_t i = 0; i < sizeof name; i++) r[4 + i] = static_cast<std::uint8_t>(name[i]);
  for (std::size_t i = 0; i < 11; i++) {
    r[15 + i] = categories[i];
    r[26 + i] = variants[i];
  }
  r[37] = code;
  return r;
}

// Code 0: QB, five linemen, receivers 6-8 (6 slant, 7 blocks, 8 go), backs
// 9 (the carrier: dive) and 10 (block).
Record runplay(int carrier = 9) {
  // Category 1 makes blockers of slots 7 and 10, and variant 1 gives slot 8 the go instead of the
  // slant.
  return record(3, carrier, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 0);
}
// Code 1: QB drops back, receivers 6-10 run go, slant, go, slant, slant.
Record passplay(std::uint16_t formation = 0) {
  // The formation number sits in the low bits of the play word, under the pass bit 0x2000. Slot 10
  // has no variant in the list and so gets 0, the slant.
  return record(static_cast<std::uint16_t>(0x2000 | formation), -1, {}, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, 1);
}

class Packing : public ::testing::Test {
 protected:
  // Installs the small catalogue afresh for every test, so one that swaps in its own does not
  // affect the next. If this assertion fails, the test body is not run.
  void SetUp() override { ASSERT_EQ(PCALL_setcatalogue(catfix::small().bytes()), 1); }
  void TearDown() override {
    PCALL_fieldexit();
    PBOOK_free();
  }
};

TEST_F(Packing, ARunPlayPacksToTheseBytes) {
  // Filled with 0xCC so that bytes the packer does not write stand out from zeros it does write.
  Bytes buf(PCALL_SCRIPTBYTES, 0xCC);
  buf[0] = 0x12;
  buf[1] = 0x34;
  ASSERT_EQ(PCALL_packplay(runplay(), buf, 1), 1) << PCALL_lastfault();
  // Slots 6 and 8 run routes and would be listed as 0xF6 and 0xF8; slot 7 blocks and is left out.
  // For a run the first entry is cleared, which leaves 0xF8 in byte 5.
  const Bytes want = {0x12, 0x34, 0x03, 0xC0,                  // caller's bytes, run word | packed
                      0x00, 0xF8, 0x00, 0x00, 0x00,            // byte 4 cleared for a run
                      0x8B, 4, 0,                              // slot 0: the hand-off through slot 9
                      0x91, 0x91, 0x91, 0x91, 0x91,            // the line
                      0x8A, 1, 2, 3, 0x91, 0x8A, 0, 9, 0,      // receivers
                      0x89, 0x91};                             // the carrier, the blocking back
  for (std::size_t i = 0; i < want.size(); i++) EXPECT_EQ(buf[i], want[i]) << "byte " << i;
  // The rest of the buffer must be zeroed, so no bytes of an earlier, longer play remain behind
  // the script.
  for (std::size_t i = want.size(); i < buf.size(); i++) ASSERT_EQ(buf[i], 0) << "byte " << i;
  EXPECT_EQ(PBOOK_scriptlength(buf), want.size());

  std::array<std::uint8_t, PCALL_ARTBYTES> art{};
  art.fill(0xCC);
  ASSERT_EQ(PCALL_packplayinfo(runplay(), art), 1);
  // Byte 11 is the carrier with bit 7 set, 0x80 | 9. Byte 0 is 0xFF because the quarterback gives
  // the ball away. Bytes after 11 come out as 0.
  const std::array<std::uint8_t, PCALL_ARTBYTES> wantart = {0xFF, 3, 3, 3, 3, 3, 4, 3, 5, 6, 7, 0x89};
  EXPECT_EQ(art, wantart);
}

TEST_F(Packing, TheQuarterbackWhoKeepsTheBallKeepsHisOwnBlock) {
  Bytes buf(PCALL_SCRIPTBYTES, 0);
  // With slot 0 as carrier there is no hand-off, so his commands come from his own row and not
  // from the carrier's partner row.
  ASSERT_EQ(PCALL_packplay(runplay(0), buf, 1), 1);
  EXPECT_EQ(buf[9], 0x93) << "the quarterback's drop";
  std::array<std::uint8_t, PCALL_ARTBYTES> art{};
  ASSERT_EQ(PCALL_packplayinfo(runplay(0), art), 1);
  EXPECT_EQ(art[0], 1) << "his own art code";
  EXPECT_EQ(art[11], 0x80);
  // Defensive records keep their word's kind bits, with bit 15 set.
  Record d = runplay(0);
  d[1] = 0x00;
  // The last argument, 0, packs the record as a defensive play: the run bit 0x40 is not added and
  // the receiver order is not touched.
  ASSERT_EQ(PCALL_packplay(d, buf, 0), 1);
  EXPECT_EQ(buf[3], 0x80);
  EXPECT_EQ(buf[4], 0xF6) << "a defensive play keeps its first route";
}

TEST_F(Packing, APassPlayTakesAShippedPlaysReceiverOrderAndAnnouncesFive) {
  pbookfix::install(0, std::vector<std::array<std::uint8_t, 132>>{pbookfix::formation(0, 1, 0, 21),
                                                                   pbookfix::formation(4, 5, 0, 99)});
  Bytes buf(PCALL_SCRIPTBYTES, 0);
  ASSERT_EQ(PCALL_packplay(passplay(), buf, 1), 1);
  EXPECT_EQ(buf[3], 0xA0);
  // Until a book play is matched, the order is simply the route runners by slot number, 0xF0 |
  // slot for 6 to 10.
  EXPECT_EQ((Bytes{buf.begin() + 4, buf.begin() + 9}), (Bytes{0xF6, 0xF7, 0xF8, 0xF9, 0xFA}));
  // The book's pass play 1 (formation 0) lists slots 4 and 9.
  ASSERT_EQ(PCALL_matchformation(passplay(), buf), 1);
  EXPECT_EQ((Bytes{buf.begin() + 4, buf.begin() + 9}), (Bytes{0x04, 0x39, 0x00, 0x00, 0x00}));

  std::array<std::uint8_t, PCALL_ARTBYTES> art{};
  ASSERT_EQ(PCALL_packplayinfo(passplay(), art), 1);
  // Must follow PCALL_packplayinfo, which rewrites the whole array and leaves the bytes from 12 on
  // at 0; this call fills eleven of them. Byte 11 holds the five receivers here, where a run has
  // its carrier.
  PCALL_packslots(buf, art);
  const std::array<std::uint8_t, PCALL_ARTBYTES> want = {0xFF, 3,    3,    3,    3,    3,    5,    4,    5, 4,
                                                         4,    5,    0x1F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x9F, 0xFF,
                                                         0x7F, 0xFF, 0x7F, 0,    0,    0,    0,    0};
  EXPECT_EQ(art, want);
}

// The search first looks for a pass play of the same formation and then falls back to the first
// pass play in the book.
TEST_F(Packing, TheReceiverOrderComesFromTheFormationOrTheFirstPassPlay) {
  pbookfix::Book k = pbookfix::smallbook();
  // Play 0 becomes a pass play of formation 1 listing slots 2 and 3; play 1
  // (formation 0) lists 4 and 9.
  k.plays[0].script = pbookfix::script(2, 0xA001, {0xF2, 0xF3, 0, 0, 0}, {});
  PBOOK_install(k.bytes(), 0, 1, 1);
  ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
  Bytes buf(PCALL_SCRIPTBYTES, 0);
  ASSERT_EQ(PCALL_packplay(passplay(0), buf, 1), 1);
  // The record passed is empty, so the formation can only come from the play word already in the
  // buffer; packing has to come first.
  ASSERT_EQ(PCALL_matchformation({}, buf), 1);
  EXPECT_EQ(buf[4], 0x04) << "formation 0's own pass play";
  ASSERT_EQ(PCALL_packplay(passplay(1), buf, 1), 1);
  ASSERT_EQ(PCALL_matchformation({}, buf), 1);
  EXPECT_EQ(buf[4], 0x02) << "formation 1's";
  ASSERT_EQ(PCALL_packplay(passplay(7), buf, 1), 1);
  ASSERT_EQ(PCALL_matchformation({}, buf), 1);
  EXPECT_EQ(buf[4], 0x02) << "no pass play of formation 7: the book's first";

  // Both plays become runs, which leaves nothing to match: the call returns 0 and keeps the order
  // as packed.
  k.plays[0].script = pbookfix::script(2, 0xC000, {}, {});
  k.plays[1].script = pbookfix::script(3, 0xC000, {}, {});
  PBOOK_install(k.bytes(), 0, 1, 1);
  ASSERT_EQ(PCALL_packplay(passplay(0), buf, 1), 1);
  EXPECT_EQ(PCALL_matchformation({}, buf), 0) << "a book without pass plays";
  EXPECT_EQ(buf[4], 0xF6) << "the packed order stays";
}

TEST_F(Packing, PackCurrentUsesTheSharedBuffer) {
  pbookfix::install(0, std::vector<std::array<std::uint8_t, 132>>{pbookfix::formation(0, 1, 0, 21),
                                                                   pbookfix::formation(4, 5, 0, 99)});
  const auto s = PCALL_packcurrent(passplay(), 0);
  ASSERT_EQ(s.size(), static_cast<std::size_t>(PCALL_SCRIPTBYTES));
  // The span is a view of the shared buffer and not a copy.
  EXPECT_EQ(s.data(), PCALL_customscript(0, 1, 0));
  EXPECT_EQ(s[5], 0x39) << "matched to the book's pass play";
  EXPECT_TRUE(PCALL_packcurrent(record(0, 11, {}, {}, 0), 0).empty());
}

// Records and catalogues that cannot be packed are refused whole.
struct Hostile {
  const char* name;
  std::function<void(Record&)> record;
  std::function<void(catfix::Catalogue&)> catalogue;
  const char* fault;
};

TEST_F(Packing, HostileRecordsAreRefusedNeverHalfPacked) {
  const std::vector<Hostile> rows = {
      {"formation code past the table", [](Record& r) { r[37] = 200; }, nullptr, "formation code 200"},
      {"category past the list", [](Record& r) { r[15 + 4] = 1; }, nullptr, "category of slot 4"},
      {"variant past the row", [](Record& r) { r[26 + 6] = 2; }, nullptr, "variant of slot 6"},
      {"carrier 11", [](Record& r) { r[3] = 11; }, nullptr, "carrier 11"},
      {"carrier -2", [](Record& r) { r[3] = 0xFE; }, nullptr, "carrier -2"},
      {"carrier's variant past the hand-off row", [](Record& r) { r[26 + 9] = 2; }, nullptr, "variant of slot 9"},
      {"hand-off row missing", nullptr, [](catfix::Catalogue& c) { c.lists[3][0].partner = 99; },
       "hand-off row of slot 9"},
      {"position code past the lists", nullptr, [](catfix::Catalogue& c) { c.formations[0][10] = 9; },
       "position code of slot 10"},
      {"six pass routes", [](Record& r) {
         // Formation code 2 is the one appended below, with receivers in slots 5 to 10. Setting
         // the categories of 7 and 10 to 0 turns those blockers into route runners, which makes
         // six for five order bytes.
         r[37] = 2;
         r[3] = 0xFF;
         r[15 + 7] = r[15 + 10] = 0;
       },
       
       [](catfix::Catalogue& c) { c.formations.push_back({0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 0}); },
       "more than five pass routes"},
  };
  for (const Hostile& h : rows) {
    catfix::Catalogue c = catfix::small();
    if (h.catalogue) h.catalogue(c);
    // Even the altered catalogues must be accepted here, because these faults show only when a
    // record is packed against them.
    ASSERT_EQ(PCALL_setcatalogue(c.bytes()), 1) << h.name;
    Record r = runplay();
    if (h.record) h.record(r);
    Bytes buf(PCALL_SCRIPTBYTES, 0xCC);
    EXPECT_EQ(PCALL_packplay(r, buf, 1), 0) << h.name;
    EXPECT_EQ(PCALL_lastfault(), h.fault) << h.name;
    // A refusal must leave the buffer as it was, so the checks have to be complete before the
    // first byte is written.
    EXPECT_EQ(buf, Bytes(PCALL_SCRIPTBYTES, 0xCC)) << h.name << ": the buffer is untouched";
    std::array<std::uint8_t, PCALL_ARTBYTES> art{};
    art.fill(0xCC);
    // The limit of five belongs to the order bytes of the script, so nothing is asked of the art
    // bytes in that case.
    if (std::string(h.fault) != "more than five pass routes") {
      EXPECT_EQ(PCALL_packplayinfo(r, art), 0) << h.name;
      EXPECT_EQ(art[0], 0xCC) << h.name;
    }
  }
  // An empty catalogue takes the current one away; packing must then fail with its own message.
  PCALL_setcatalogue({});
  Bytes buf(PCALL_SCRIPTBYTES, 0);
  EXPECT_EQ(PCALL_packplay(runplay(), buf, 1), 0);
  EXPECT_EQ(PCALL_lastfault(), "no assignment catalogue");
}

TEST_F(Packing, TheLongestPlayFillsTheBufferExactly) {
  // Eight four-byte commands a slot: 9 + 11 x 32 = 361 bytes.
  catfix::Catalogue c = catfix::small();
  std::vector<std::uint8_t> longest;
  for (int i = 0; i < 8; i++) longest.insert(longest.end(), {static_cast<std::uint8_t>(i == 7 ? 0x8A : 0x0A), 1, 2, 3});
  // All blocks are replaced, so every slot, the quarterback's hand-off included, comes to 8 x 4 =
  // 32 bytes.
  for (auto& b : c.blocks) b.commands = longest;
  ASSERT_EQ(PCALL_setcatalogue(c.bytes()), 1);
  Bytes buf(PCALL_SCRIPTBYTES, 0);
  ASSERT_EQ(PCALL_packplay(runplay(), buf, 1), 1);
  EXPECT_EQ(PBOOK_scriptlength(buf), static_cast<std::size_t>(PCALL_SCRIPTBYTES));
}

TEST(PackingCatalogue, DamagedCataloguesAreRefused) {
  using putbytes::put16;
  using putbytes::put32;
  // Two points of damage: c changes the catalogue before it is turned into bytes, b changes the
  // finished bytes, which is how offsets and lengths are broken.
  struct Row {
    const char* name;
    std::function<void(catfix::Catalogue&)> c;
    std::function<void(Bytes&)> b;
    const char* fault;
  };
  // Header words at 8, 12, 16, 20 and 24 locate the block, row, list, formation and text tables.
  // An offset of 0xFFFFFFF0 plus a table's size can wrap round 32 bits to a small number, so a
  // plain sum is not enough to test it. Offsets 2 or 4 bytes before the end start inside the data
  // but leave no room for the table.
  const std::vector<Row> rows = {
      {"short", nullptr, [](Bytes& b) { b.resize(20); }, "catalogue header"},
      {"block table past the end", nullptr, [](Bytes& b) { put32(b, 8, 0xFFFFFFF0u); }, "command block table"},
      {"row table past the end", nullptr, [](Bytes& b) { put32(b, 12, static_cast<std::uint32_t>(b.size())); },
       "variant row table"},
      {"list table past the end", nullptr, [](Bytes& b) { put32(b, 16, static_cast<std::uint32_t>(b.size() - 2)); },
       "position list table"},
      {"formation table past the end", nullptr, [](Bytes& b) { put32(b, 20, static_cast<std::uint32_t>(b.size() - 4)); },
       "formation table"},
      {"text unterminated", nullptr,
       [](Bytes& b) {
         // The appended letter is the very last byte and no zero follows it. Pointing text 0 there
         // makes the string run off the end of the data.
         b.push_back('Z');
         const std::uint32_t tt = b[24] | b[25] << 8 | b[26] << 16 | static_cast<std::uint32_t>(b[27]) << 24;
         put32(b, tt + 4, static_cast<std::uint32_t>(b.size() - 1));
       },
       "text 0"},
      {"command id 70", [](catfix::Catalogue& c) { c.blocks[3].commands = {0x80 | 70}; }, nullptr, "commands of block 3"},
      {"command without its last mark", [](catfix::Catalogue& c) { c.blocks[2].commands = {0x11}; }, nullptr,
       "commands of block 2"},
      {"arguments past the block", [](catfix::Catalogue& c) { c.blocks[4].commands = {0x8A, 1}; }, nullptr,
       "commands of block 4"},
      {"bytes after the last command", [](catfix::Catalogue& c) { c.blocks[5].commands = {0x89, 0x89}; }, nullptr,
       "commands of block 5"},
      {"row names a missing block", [](catfix::Catalogue& c) { c.rows[3].blocks[1] = 8; }, nullptr, "variant row 3"},
      {"list names a missing row", [](catfix::Catalogue& c) { c.lists[2][1].row = 6; }, nullptr, "position list 2"},
  };
  // The undamaged catalogue has no fault, so each fault below comes from its row's change.
  EXPECT_EQ(PCALL_validatecatalogue(catfix::small().bytes()), "");
  for (const Row& r : rows) {
    catfix::Catalogue c = catfix::small();
    if (r.c) r.c(c);
    Bytes b = c.bytes();
    if (r.b) r.b(b);
    EXPECT_EQ(PCALL_validatecatalogue(b), r.fault) << r.name;
    // Installing has to refuse the same bytes that validation faults, so a damaged catalogue
    // cannot become the current one.
    EXPECT_EQ(PCALL_setcatalogue(b), 0) << r.name;
  }
}

}  // namespace
