/*
 * Tests the playbook module from the pack read up to the plays a coach calls. The fixture writes a
 * small pack in which the same book lies plain, compressed and damaged, and the tests request
 * entries for side 0 or side 1 and then read them back through the accessors. PBOOK_load comes
 * before the side requests, and the first lookup after a request is what brings the read to its
 * end. The validation tests skip the pack and hand bytes straight to PBOOK_validate or
 * PBOOK_install. Book, coach and team state is global, so the tests free or restore what they
 * changed.
 */
#include "match/playbook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/appstate.h"
#include "core/files/lz.h"
#include "core/files/pack.h"
#include "league/matchteam.h"
#include "match/playart.h"
#include "sim/coach.h"
#include "tools/mkdata/formats/playbookwriter.h"
#include "sim/vocab.h"
#include "tests/support/files_fixture.h"
#include "tests/support/playbook_fixture.h"

namespace {

using pbookfix::Book;

// A pack with the books at 71 (plain), 72 (compressed) and 73 (damaged),
// the coach scripts at 139 and the play-art glyphs at 140.
struct Sec {
  Bytes stored;
  // size is the length after unpacking. flag is 0 for a plain entry; for a compressed one it holds
  // the top bit plus the stored length.
  std::uint32_t size, flag;
};
Sec plain(const Bytes& b) { return {b, static_cast<std::uint32_t>(b.size()), 0}; }
// The buffer must have its worst-case length before the call, because the compressor writes into
// it; the returned length then cuts it to what was really used.
Sec squeezed(const Bytes& b) {
  Bytes s(LZ_worstcase(b.size(), LZ_BITBLOCKS, 4096));
  s.resize(LZ_compressto(b, s, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
  return {s, static_cast<std::uint32_t>(b.size()), 0x80000000u | static_cast<std::uint32_t>(s.size())};
}
// Offsets count from the start of the pack, so the first entry's data begins right after the
// 12-byte records: 141 entries give 141 * 12 = 1692. An empty entry adds nothing to the offset and
// shares it with the entry that follows.
Bytes packof(const std::vector<Sec>& secs) {
  Bytes b;
  std::uint32_t at = 12 * static_cast<std::uint32_t>(secs.size());
  for (const Sec& s : secs) {
    le32(b, at);
    le32(b, s.size);
    le32(b, s.flag);
    at += static_cast<std::uint32_t>(s.stored.size());
  }
  for (const Sec& s : secs) b.insert(b.end(), s.stored.begin(), s.stored.end());
  return b;
}

// The shared play-art block: u32 0, seven table offsets; table t holds t
// glyphs {x, y, width, height, rows} (table 0 none).
Bytes artblock() {
  Bytes b(32, 0);
  for (int t = 0; t < 7; t++) {
    const std::size_t at = b.size();
    // The table's offset is patched into the header only now, because it depends on the length of
    // the tables before it.
    putbytes::put32(b, 4 + 4 * static_cast<std::size_t>(t), static_cast<std::uint32_t>(at));
    putbytes::put32(b, at, static_cast<std::uint32_t>(t));
    std::vector<std::size_t> slots;
    // Room for the whole offset list is reserved before any glyph is added, so the glyphs land
    // behind it. Table 2 starts at byte 52: its count is there, its offsets at 56 and 60, its
    // glyphs at 64 and 72.
    for (int i = 0; i < t; i++) slots.push_back(b.size() + 0), b.resize(b.size() + 4);
    for (int i = 0; i < t; i++) {
      putbytes::put32(b, at + 4 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(b.size()));
      // The x byte holds the glyph's index, so a test can tell which one it got. A width of 9
      // needs two bytes a row, so two rows take four bytes and the glyph eight in all.
      const std::uint8_t glyph[] = {static_cast<std::uint8_t>(i), 0xFF, 9, 2, 0xAA, 0x80, 0x55, 0x00};
      b.insert(b.end(), glyph, glyph + sizeof glyph);
    }
  }
  return b;
}

Bytes coachblock() {
  Bytes b;
  // Fourteen offsets of four bytes take 56 bytes, so all of them point at the single byte that
  // follows the list.
  for (int i = 0; i < 14; i++) le32(b, 56);
  b.push_back(0x30);  // answer 0
  return b;
}

class Playbooks : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(8);
    good = pbookfix::smallbook().bytes();
    Book bad = pbookfix::smallbook();
    // The small book has two formations, 0 and 1, so 9 names none of them. Nothing else is
    // damaged, which lets a test expect this exact fault.
    bad.fixed[1] = 9;
    // The highest entry used is 140, so the list needs 141. The entries not filled below stay
    // empty.
    std::vector<Sec> secs(141, plain({}));
    secs[71] = plain(good);
    secs[72] = squeezed(good);
    secs[73] = plain(bad.bytes());
    secs[139] = plain(coachblock());
    secs[140] = plain(artblock());
    put("ig.dat", packof(secs));
    pack = PACK_open("ig.dat", 141 * 12);
    ASSERT_NE(pack, PACK_NONE);
  }
  void TearDown() override {
    // The module's state outlives the fixture object, so the books are given back here, while the
    // pack layer is still set up.
    PBOOK_free();
    appmode.current = nullptr;
    PACK_init(0);
    FilesTest::TearDown();
  }
  Bytes good;
  std::uint16_t pack = PACK_NONE;
};

// No PBOOK_load is made here, so the six fixed plays can't come from a book. The other lookups
// have to answer with zero or an empty span.
TEST_F(Playbooks, BeforeAnyLoadTheFixedFormationsAreBuiltIn) {
  EXPECT_EQ(PBOOK_isloaded(), 0);
  EXPECT_EQ(PBOOK_fixedplay(0, 0), 7);
  EXPECT_EQ(PBOOK_fixedplay(0, 1), 0);
  EXPECT_EQ(PBOOK_fixedplay(0, 2), 7);
  EXPECT_EQ(PBOOK_fixedplay(1, 0), 5);
  EXPECT_EQ(PBOOK_fixedplay(1, 1), 0);
  EXPECT_EQ(PBOOK_fixedplay(1, 2), 5);
  EXPECT_EQ(PBOOK_formationcount(0), 0);
  EXPECT_TRUE(PBOOK_play(0, 0).empty());
}

TEST_F(Playbooks, ALookupRightAfterARequestWaitsAndEveryAccessorAnswers) {
  PBOOK_load(PBOOK_SIDE0BYTES, PBOOK_SIDE1BYTES, pack, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  ASSERT_EQ(PBOOK_isloaded(), 1);
  PBOOK_loadside0(72, 0, 1);  // the compressed copy
  // This lookup has to stand before the state check: it follows the request directly, with no
  // explicit wait, and must finish the read by itself.
  EXPECT_EQ(PBOOK_formationcount(0), 2);
  EXPECT_EQ(PBOOK_state(0), PbookState::Ready);
  EXPECT_EQ(PBOOK_entry(0), 72u);
  EXPECT_EQ(PBOOK_variant(0), 1);
  ASSERT_EQ(PBOOK_get(0).size(), good.size());
  // The stored entry was compressed, so equal bytes show that it was unpacked to its full length.
  EXPECT_EQ(std::memcmp(PBOOK_get(0).data(), good.data(), good.size()), 0);

  const auto f = PBOOK_formation(0, 0);
  ASSERT_EQ(f.size(), 132u);
  EXPECT_EQ(f[3], 21);
  // The book has formations 0 and 1, so 2 is the first index past the end; a negative index must
  // be caught as well.
  EXPECT_TRUE(PBOOK_formation(0, 2).empty());
  EXPECT_TRUE(PBOOK_formation(0, -1).empty());
  EXPECT_EQ(PBOOK_formationslots(0, 0).size(), 22u);
  EXPECT_EQ(PBOOK_formationname(0, 0), "I FORM");
  EXPECT_EQ(PBOOK_setname(0, 0), "NORMAL");
  EXPECT_EQ(PBOOK_formationname(0, 1), "CUSTOM");
  EXPECT_EQ(PBOOK_setname(0, 1), "PLAYS");
  ASSERT_EQ(PBOOK_formationart(0, 0).size(), 28u);
  EXPECT_EQ(PBOOK_formationart(0, 0)[5], 0x11);
  EXPECT_TRUE(PBOOK_formationart(0, 1).empty());
  // The team on offense is served from side 0. With team 1 on offense, its formation must
  // therefore be the very same memory as side 0's, not a copy.
  offenseteam = 1;
  EXPECT_EQ(PBOOK_teamformation(1, 0).data(), f.data());
  offenseteam = 0;

  // Places 0 to 2 belong to the book's own plays and 3 to 26 are the 24 reserved ones, which makes
  // 27.
  EXPECT_EQ(PBOOK_playcount(0), 27u);
  ASSERT_FALSE(PBOOK_play(0, 1).empty());
  EXPECT_EQ(PBOOK_play(0, 1)[2], 0x00);
  EXPECT_EQ(PBOOK_play(0, 1)[3], 0xA0);
  // 0x2001 is bit 13 plus play 1; the lookup has to mask the upper bits off before it compares the
  // id with the play count.
  EXPECT_EQ(PBOOK_play(0, 0x2001).data(), PBOOK_play(0, 1).data()) << "bits 13-15 of an id are the caller's";
  EXPECT_EQ(PBOOK_play(0, 1).size(), 9u + 10 + 4) << "eleven slots, one of them a four-byte command";
  EXPECT_TRUE(PBOOK_play(0, 3).empty()) << "a reserved place";
  EXPECT_TRUE(PBOOK_play(0, 27).empty());
  EXPECT_EQ(PBOOK_playart(0, 1)[0], 0x33);
  EXPECT_TRUE(PBOOK_playart(0, 2).empty());
  EXPECT_EQ(PBOOK_findplay(0, 0), 0u);
  EXPECT_EQ(PBOOK_findplay(0, 1), 27u) << "no play of the formation: the play count";

  EXPECT_EQ(PBOOK_menucount(0), 6);
  ASSERT_EQ(PBOOK_menulist(0, 5).size(), 3u);
  EXPECT_EQ(PBOOK_menulist(0, 5)[2].child, 2);
  // List 1 stores two entries but shows one. The third argument asks for the hidden one too, which
  // is the group for custom plays.
  ASSERT_EQ(PBOOK_menulist(0, 1).size(), 1u);
  ASSERT_EQ(PBOOK_menulist(0, 1, true).size(), 2u);
  EXPECT_EQ(PBOOK_text(0, PBOOK_menulist(0, 1, true)[1].id), "CUSTOM");
  ASSERT_EQ(PBOOK_formationlist(0).size(), 9u);
  EXPECT_EQ(PBOOK_formationlist(0)[8].play, 0xFFFF);
  EXPECT_EQ(PBOOK_text(0, 3), "SLANT");
  EXPECT_EQ(PBOOK_text(0, 99), "");
  EXPECT_EQ(PBOOK_coachtablecount(0), 23);
  // A coach table is a four-byte head followed by four bytes an entry: two entries make 4 + 2 * 4
  // = 12, and the second begins at byte 8.
  ASSERT_EQ(PBOOK_coachtable(0, 22).size(), 12u);
  EXPECT_EQ(PBOOK_coachtable(0, 22)[8], 1) << "the second entry's play";
  EXPECT_TRUE(PBOOK_coachtable(0, 23).empty());
  EXPECT_EQ(PBOOK_fixedplay(0, 1), 0);

  // The shared blocks.
  EXPECT_EQ(PBOOK_coachblock().size(), 57u);
  EXPECT_EQ(PBOOK_sharedentry(3, 2)[0], 2);
  // Table 3 has items 0 to 2. An index past them falls back to item 0, whose first byte is 0, and
  // doesn't give an empty span.
  EXPECT_EQ(PBOOK_sharedentry(3, 3)[0], 0) << "past the count: item 0";
  EXPECT_EQ(PBOOK_sharedentry(3, 2).size(), 8u);
  EXPECT_TRUE(PBOOK_sharedentry(0, 0).empty()) << "an empty table has no item 0";
  EXPECT_TRUE(PBOOK_sharedentry(7, 0).empty()) << "a table above 6";
}

TEST_F(Playbooks, ASecondRequestForTheSameEntryAndTeamKeepsTheBlock) {
  PBOOK_load(PBOOK_SIDE0BYTES, PBOOK_SIDE1BYTES, pack, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside1(71, 0, 0);
  PbookView* v = PBOOK_view(1);
  ASSERT_NE(v, nullptr);
  // The edit is made in the live view and serves as a marker: a rebuild would set the count back
  // to 1.
  v->nodes[1].count = 2;  // what a profile's custom plays do
  PBOOK_loadside1(71, 0, 0);
  EXPECT_EQ(PACK_entrystate(pack, 71) & PACK_PENDING, 0u) << "no second read";
  EXPECT_EQ(PBOOK_view(1), v);
  EXPECT_EQ(PBOOK_menulist(1, 1).size(), 2u) << "not validated and rebuilt again";
  EXPECT_EQ(PBOOK_iscustom(1), 1);
  // Another team's request reads it again.
  PBOOK_loadside1(71, 0, 1);
  // Only the last argument differs from the request before, yet that is enough to drop the kept
  // block. The count is 1 again, so the edit made in the view is gone.
  EXPECT_EQ(PBOOK_menulist(1, 1).size(), 1u);
  EXPECT_EQ(PBOOK_iscustom(1), 0);
}

TEST_F(Playbooks, RefusedAndFailedBooksServeOnlyTheBuiltInFormations) {
  // Side 1 gets only 64 bytes, less than the book needs. Side 0 keeps its full size, so the later
  // refusals on that side have other causes.
  PBOOK_load(PBOOK_SIDE0BYTES, 64, pack, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside1(71, 0, 0);
  EXPECT_EQ(PBOOK_state(1), PbookState::Refused) << "larger than the side's buffer";
  EXPECT_TRUE(said("larger than the side's buffer"));
  EXPECT_EQ(PBOOK_fixedplay(1, 0), 5);
  PBOOK_loadside0(73, 0, 0);
  // The damage is found only once the bytes are there and checked, so a lookup is made before the
  // state is read.
  EXPECT_EQ(PBOOK_formationcount(0), 0);
  EXPECT_EQ(PBOOK_state(0), PbookState::Refused);
  EXPECT_EQ(PBOOK_fault(0), "fixed formation 1");
  EXPECT_TRUE(said("PLAYBOOK ENTRY 73 OF SIDE 0 REFUSED: fixed formation 1"));
  EXPECT_EQ(PBOOK_fixedplay(0, 0), 7);
  // With neither side holding a usable book, the check made before a match stops the program and
  // doesn't return a failure code.
  EXPECT_THROW(PBOOK_matchcheck(), FatalStop);
  // Entries run from 0 to 140, so 141 is the first index past the pack's directory.
  PBOOK_loadside0(141, 0, 0);  // no such entry
  EXPECT_EQ(PBOOK_state(0), PbookState::Refused);
  PBOOK_loadside0(71, 0, 0);
  PBOOK_loadside1(72, 0, 0);
  // The free comes straight after the requests, with no lookup between them. The load that follows
  // must work as if they had never been made, now with full room for side 1.
  PBOOK_free();
  PBOOK_load(PBOOK_SIDE0BYTES, PBOOK_SIDE1BYTES, pack, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside0(71, 0, 0);
  PBOOK_loadside1(72, 0, 0);
  EXPECT_EQ(PBOOK_matchcheck(), 1);
}

TEST_F(Playbooks, CustomSlotsArePreparedOnceAsIdleScripts) {
  PBOOK_load(PBOOK_SIDE0BYTES, PBOOK_SIDE1BYTES, pack, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside0(71, 0, 0);
  // The reserved places 3 to 26 get scripts named by texts 8 to 31, so place 3 + i goes with text
  // 8 + i.
  PBOOK_customslot(0, 24);
  for (int i = 0; i < 24; i++) {
    EXPECT_EQ(PBOOK_text(0, 8 + i), "PLAY " + std::to_string(i + 1));
    const auto s = PBOOK_play(0, 3 + i);
    ASSERT_EQ(s.size(), PBOOK_PLACEHOLDERBYTES);
    EXPECT_EQ(s[0] | s[1] << 8, 8 + i) << "the name's text";
    EXPECT_EQ(PBOOK_scriptlength(s), PBOOK_PLACEHOLDERBYTES) << "a whole script";
    // The nine bytes before these are the script's head. In a command byte the top bit marks the
    // last command of a slot and the low bits are the command, so 0x80 is command 0 and ends its
    // slot at once.
    for (std::size_t k = 9; k < s.size(); k++) EXPECT_EQ(s[k], 0x80) << "idle, last of its slot";
    EXPECT_TRUE(PBOOK_playart(0, 3 + i).empty());
  }
  // Clearing one place by hand shows whether the second call does any work: it would fill the
  // place again if it did.
  PBOOK_view(0)->places[5].script = nullptr;
  PBOOK_customslot(0, 24);
  EXPECT_TRUE(PBOOK_play(0, 5).empty()) << "the second call prepares nothing";
}

TEST_F(Playbooks, DefaultAudiblesGoToTheSidesHalf) {
  PBOOK_load(PBOOK_SIDE0BYTES, PBOOK_SIDE1BYTES, pack, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside0(71, 0, 0);
  // The filler makes untouched bytes visible; with zeros, a half that was skipped couldn't be told
  // from one written as 0.
  matchteams[1].matcharea.fill(0xEE);
  PBOOK_applyaudibles(1, 0);
  const auto& a = matchteams[1].matcharea;
  EXPECT_EQ(a[2], 1);  // pair 0, offense half: play 1
  EXPECT_EQ(a[3], 0);
  EXPECT_EQ(a[0], 0xEE) << "the defense half stays";
  // A pair takes four bytes with the offense half in the upper two, so pair 8 sits at 8 * 4 + 2 =
  // 34.
  EXPECT_EQ(a[8 * 4 + 2], 0) << "0xFFFF is stored as 0";
  EXPECT_EQ(a[8 * 4 + 3], 0);
  EXPECT_EQ(a[40 + 2], 0) << "the formation";
  // matchteams is global, so the filler must not stay behind for other tests.
  matchteams[1].matcharea.fill(0);
}

// One damaged book per validation check; each is refused with its field.
struct Damage {
  const char* name;
  // An edit here changes the book before it is written out, so the writer still lays out a
  // consistent file around the wrong value. Either function may be null.
  std::function<void(Book&)> book;
  // An edit here changes the finished bytes, for damage such as a bad offset or count. It finds
  // its field through the positions held in the Book, such as playtable.
  std::function<void(Book&, Bytes&)> bytes;
  const char* fault;
};

TEST(PlaybookValidation, EveryDamagedBookIsRefused) {
  using putbytes::put16;
  using putbytes::put32;
  // Many values are the first one out of range: play 27 of 27, formation 2 of 2, slot 11 where 0
  // to 10 exist. The huge ones aim at 32-bit overflow: 0xFFFFFFF0 + 16 wraps to 0, and 0x40000000
  // places of eight bytes also come to 0, so a check that multiplies or adds first would accept
  // them.
  const std::vector<Damage> rows = {
      {"short header", nullptr, [](Book&, Bytes& b) { b.resize(20); }, "header"},
      {"menu table past the end", nullptr, [](Book&, Bytes& b) { put32(b, 4, static_cast<std::uint32_t>(b.size())); },
       "formation menu table"},
      {"two menu lists", [](Book& k) { k.lists.resize(2); }, nullptr, "formation menu lists 0-2"},
      {"menu list count past the end", nullptr,
       [](Book& k, Bytes& b) { put16(b, k.listat[5], 0xFFFF); }, "menu list 5"},
      {"menu list offset past the end", nullptr,
       [](Book& k, Bytes& b) { put32(b, k.menu + 8 + 4 * 2, 0xFFFFFFF0u); }, "menu list 2"},
      {"empty reached list", [](Book& k) { k.lists[5].clear(); }, nullptr, "empty menu list 5"},
      {"target list missing", [](Book& k) { k.lists[0][0].target = 6; }, nullptr, "menu target list in list 0"},
      {"menu play missing", [](Book& k) { k.lists[5][0].target = 27; }, nullptr, "menu play in list 5"},
      {"menu play formation", [](Book& k) { k.lists[5][0].ref = 2; }, nullptr, "menu play formation in list 5"},
      {"set formation", [](Book& k) { k.lists[0][0].ref = 2; }, nullptr, "menu set formation in list 0"},
      {"group label", [](Book& k) { k.lists[1][0].ref = 40; }, nullptr, "menu group label in list 1"},
      {"menu kind", [](Book& k) { k.lists[2][0].kind = 1; }, nullptr, "menu entry kind in list 2"},
      {"menu names an empty play", [](Book& k) { k.plays[2].script.clear(); }, nullptr,
       "menu names an empty play in list 2"},
      {"audible count", nullptr, [](Book& k, Bytes& b) { put32(b, k.audibletable, 8); }, "default audibles"},
      {"audible play", [](Book& k) { k.audibles[4] = {27, 0}; }, nullptr, "default audible 4"},
      {"audible formation", [](Book& k) { k.audibles[5] = {0, 2}; }, nullptr, "default audible 5"},
      {"formation count", nullptr, [](Book& k, Bytes& b) { put16(b, k.formationtable, 0x7FFF); },
       "formation table count"},
      {"no formation", nullptr, [](Book& k, Bytes& b) { put16(b, k.formationtable, 0); }, "formation table count"},
      {"formation name", [](Book& k) { k.formations[1][0] = 32; }, nullptr, "formation name text 1"},
      {"formation snap slot", [](Book& k) { k.formations[0][4] = 11; }, nullptr, "formation snap or kicking slot 0"},
      {"formation slot order", [](Book& k) { k.formations[0][120] = 11; }, nullptr, "formation slot order 0"},
      {"formation diagram", nullptr,
       [](Book& k, Bytes& b) { put32(b, k.formationtable + 4 + 128, static_cast<std::uint32_t>(b.size() - 10)); },
       "formation diagram art 0"},
      {"play count", nullptr, [](Book& k, Bytes& b) { put32(b, k.playtable, 0x40000000u); }, "play table count"},
      {"script offset", nullptr, [](Book& k, Bytes& b) { put32(b, k.playtable + 4, 0xFFFFFF00u); }, "play script 0"},
      {"command id 70", [](Book& k) { k.plays[0].script[9] = 0x80 | 70; }, nullptr, "play script 0"},
      {"script past the end", nullptr,
       [](Book& k, Bytes& b) { put32(b, k.playtable + 4, static_cast<std::uint32_t>(b.size() - 12)); }, "play script 0"},
      {"nine commands in a slot",
       [](Book& k) { k.plays[2].script = pbookfix::script(6, 0xC000, {}, {{19, 19, 19, 19, 19, 19, 19, 19, 0x80}}); }, nullptr,
       "play script 2"},
      {"receiver slot 11", [](Book& k) { k.plays[1].script[5] = 0xFB; }, nullptr, "play script 1"},
      {"play formation", [](Book& k) { k.plays[1].script[2] = 2; }, nullptr, "play formation 1"},
      {"play art past the end", nullptr,
       [](Book& k, Bytes& b) { put32(b, k.playtable + 8, static_cast<std::uint32_t>(b.size() - 4)); }, "play art record 0"},
      {"text past the end", nullptr, [](Book& k, Bytes& b) { put32(b, k.texttable + 4 + 4 * 3, 0x10000); }, "text 3"},
      {"text unterminated", nullptr,
       [](Book& k, Bytes& b) {
         // The added byte is the last of the book and not a zero, so text 2, pointed at it, starts
         // inside the book but meets no terminator before the end.
         b.push_back('X');
         put32(b, k.texttable + 4 + 4 * 2, static_cast<std::uint32_t>(b.size() - 1));
       },
       "text 2"},
      {"text table count", nullptr, [](Book& k, Bytes& b) { put32(b, k.texttable, 0x1000000); }, "text table count"},
      {"coach table count", [](Book& k) { k.coach.resize(24); }, nullptr, "coach table count"},
      {"coach table past the end", nullptr,
       [](Book& k, Bytes& b) { put32(b, k.coachlist + 4 + 4 * 7, static_cast<std::uint32_t>(b.size() - 2)); },
       "coach table 7"},
      {"coach play", [](Book& k) { k.coach[3][1][0] = 27; }, nullptr, "coach table play 3"},
      {"fixed count", nullptr, [](Book& k, Bytes& b) { put32(b, k.fixedtable, 2); }, "fixed formation table"},
      {"fixed formation", [](Book& k) { k.fixed[2] = 2; }, nullptr, "fixed formation 2"},
  };
  const Bytes sound = pbookfix::smallbook().bytes();
  // The undamaged book has to pass first, or the refusals below might come from the fixture and
  // not from the damage.
  ASSERT_EQ(PBOOK_validate(sound), "");
  for (const Damage& d : rows) {
    // A fresh book for each row keeps the damage from adding up. The whole fault text is compared,
    // so being refused for some other reason counts as a failure.
    Book k = pbookfix::smallbook();
    if (d.book) d.book(k);
    Bytes b = k.bytes();
    if (d.bytes) d.bytes(k, b);
    EXPECT_EQ(PBOOK_validate(b), d.fault) << d.name;
  }
  // Also refused as a whole when installed.
  Book k = pbookfix::smallbook();
  k.fixed[0] = 5;
  PBOOK_install(k.bytes(), 0, 1, 1);
  EXPECT_EQ(PBOOK_state(0), PbookState::Refused);
  EXPECT_TRUE(PBOOK_play(0, 0).empty());
  PBOOK_free();
}

TEST(PlaybookValidation, AnEmptyPlayTableFindsNothing) {
  Book k = pbookfix::smallbook();
  k.plays.clear();
  // Coach tables, audibles and menus name plays by number, and with no plays left any such number
  // would get the book refused. They are emptied, set to 0xFFFF or replaced by entries that name
  // no play. Three menu lists remain because a book with fewer is refused.
  for (auto& t : k.coach) t.clear();
  for (auto& a : k.audibles) a = {0xFFFF, 0};
  k.lists = {{{2, 0, 0}}, {{2, 0, 0}, {2, 0, 0}}, {{2, 0, 0}}};
  PBOOK_install(k.bytes(), 0, 1, 1);
  ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
  // The answer for "not found" is the play count, which is 0 here. A caller must compare the
  // result with the count before taking 0 for the first play.
  EXPECT_EQ(PBOOK_findplay(0, 0), 0u);
  EXPECT_EQ(PBOOK_playcount(0), 0u);
  PBOOK_customslot(0, 24);  // no reserved places: nothing to prepare
  EXPECT_TRUE(PBOOK_play(0, 0).empty());
  PBOOK_free();
}

// The sample books mkdata writes: the coach, handed the script block with
// the load and the books' coach tables when the reads complete, calls plays of the
// books loaded; the play art draws from the glyph block while the module
// holds it; PBOOK_free takes both back.
TEST_F(Playbooks, TheCoachAndThePlayArtWorkOnTheLoadedBooks) {
  std::vector<Sec> secs(141, plain({}));
  secs[71] = plain(MKBOOK_playbook(71));
  secs[103] = plain(MKBOOK_playbook(103));
  secs[139] = plain(MKBOOK_coachscripts());
  secs[140] = plain(artblock());
  put("books.dat", packof(secs));
  const std::uint16_t books = PACK_open("books.dat", 141 * 12);
  ASSERT_NE(books, PACK_NONE);
  // The coach's state is global too, so he starts without scripts from an earlier test; down is
  // saved for the same reason and put back at the end.
  COACH_shutdown();
  const std::int16_t saveddown = down;
  PBOOK_load(PBOOK_SIDE0BYTES, PBOOK_SIDE1BYTES, books, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  EXPECT_FALSE(PART_glyph(1, 0).empty()) << "the glyphs are handed over with the load";
  // The scripts come with the load (a continued match asks for its first
  // play before any book arrives); with no book read yet they find no play.
  EXPECT_EQ(COACH_askoffense(0), -1) << "no book read yet: no play";
  EXPECT_FALSE(said("is missing")) << "the coach has his scripts before the first book arrives";
  PBOOK_loadside0(71, 0, 0);
  PBOOK_loadside1(103, 0, 1);
  // These lookups finish both reads, so the coach tables are in place before he is asked again.
  ASSERT_GT(PBOOK_formationcount(0), 0);
  ASSERT_GT(PBOOK_formationcount(1), 0);
  // Whether a play id is an entry of a coach table of the side's book.
  auto intable = [](int side, int table, int play) {
    const auto t = PBOOK_coachtable(side, table);
    if (t.size() < 4) return false;
    // The count is the low 16 bits of the head, and entries start at byte 4 with the play id in
    // their first two bytes: entry 1 has its id in bytes 8 and 9.
    const int n = t[0] | t[1] << 8;
    for (int i = 0; i < n; i++)
      if ((t[4 + 4 * i] | t[5 + 4 * i] << 8) == play) return true;
    return false;
  };
  // The offense's script calls group 3 (the punts) on fourth down, else
  // group 0; the defense's calls its group 0.
  for (const int d : {1, 4}) {
    SCOPED_TRACE(d);
    down = static_cast<std::int16_t>(d);
    // The choice within a group isn't fixed by the test, so it asks repeatedly and checks only
    // that each answer is a real play from the right table.
    for (int tries = 0; tries < 20; tries++) {
      const int play = COACH_askoffense(0);
      ASSERT_GE(play, 0);
      EXPECT_FALSE(PBOOK_play(0, play).empty());
      EXPECT_TRUE(intable(0, d == 4 ? 3 : 0, play)) << play;
    }
  }
  down = 1;
  const int defense = COACH_askdefense(0);
  ASSERT_GE(defense, 0);
  // The defense's play is looked up in side 1's book, whereas the offense's came from side 0.
  EXPECT_FALSE(PBOOK_play(1, defense).empty());
  EXPECT_TRUE(intable(1, 0, defense));
  // A change of possession reads other books; the coach keeps its block.
  PBOOK_loadside0(103, 0, 1);
  ASSERT_GT(PBOOK_formationcount(0), 0);
  EXPECT_GE(COACH_askdefense(0), 0);
  PBOOK_free();
  // After the free, the play art must no longer reach the glyph block, nor the coach his scripts,
  // since the module that held them has let them go.
  EXPECT_TRUE(PART_glyph(1, 0).empty());
  EXPECT_EQ(COACH_askoffense(0), -1);
  down = saveddown;
  COACH_shutdown();
}

}  // namespace
