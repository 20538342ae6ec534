// The address book: a chunk written byte by byte from the entry table
// loads; damaged fields are made sound and a chunk of the wrong size is an
// empty book; blanking per type; the phone field's characters; select,
// edit (BACK restores the entry, SAVE keeps it and reaches the store only
// when the book is written) and clear; the current entry is saved only
// when complete.
#include "frontend/addrbook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "core/save/bram.h"
#include "core/save/storeslots.h"
#include "frontend/pak.h"

namespace {

using AddrBytes = std::vector<std::uint8_t>;

const std::uint8_t kAddrSignature[8] = {'T', 'F', '9', '8', 0, 32, 0, 0};

// Copies the characters without the closing NUL, so the text ends only because the buffer around
// it is already zero; the caller picks an offset where the text fits its field.
void addrput(AddrBytes& b, std::size_t at, const char* text) { std::memcpy(&b[at], text, std::strlen(text)); }

// Gives each test its own heap and an empty settings store, and puts the global slot number back
// afterwards.
class AddrBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before BRAM_create's slot replaces it, so that TearDown can restore it.
    saved_ = storeslots[STORE_SETTINGS];
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    BRAM_init(kAddrSignature);
    storeslots[STORE_SETTINGS] = static_cast<std::uint16_t>(BRAM_create(&storelayout_settings));
    // A fatal failure here makes gtest skip the test body, while TearDown still runs.
    ASSERT_NE(storeslots[STORE_SETTINGS], STORE_NONE);
    LOBBY_currententry() = AddrEntry{};
  }
  void TearDown() override {
    // The slots are closed while the heap is still up; GMEM_shutdown comes last.
    for (int s = 0; s < BRAM_SLOTS; s++) BRAM_close(s);
    storeslots[STORE_SETTINGS] = saved_;
    LOBBY_currententry() = AddrEntry{};
    GMEM_shutdown();
  }
  // Reads the raw chunk without ADDR_read, so a test sees the bytes as stored and not the repaired
  // fields.
  AddrBytes stored() {
    AddrBytes b(ADDR_CHUNKBYTES);
    BRAM_readchunk("ADDR", b.data(), storeslots[STORE_SETTINGS]);
    return b;
  }
  // Only the pointer is passed on, so b must hold ADDR_CHUNKBYTES bytes.
  void store(const AddrBytes& b) { BRAM_writechunk("ADDR", b.data(), storeslots[STORE_SETTINGS]); }

  std::uint16_t saved_ = STORE_NONE;
  HeapDesc heap_{};
};

TEST_F(AddrBookTest, AChunkWrittenFromTheTableLoadsAndWritesBackTheSame) {
  // An entry takes 168 bytes: type at 0, in-use byte at 1, label at 2, then fields of 31 bytes
  // from 13, so they start at 13, 44, 75 and 106.
  AddrBytes b(ADDR_CHUNKBYTES, 0);
  // Entry 0: a modem entry, pulse dialling.
  b[0] = 0;
  b[1] = 170;
  addrput(b, 2, "HOME");
  addrput(b, 13, "ANNA");
  // For a modem entry this field holds an option index, not text; 0 reads back as PULSE.
  b[44] = 0;
  addrput(b, 75, "ATZ");
  addrput(b, 106, "555-0100");
  // Entry 3: an IPX entry. Entry 8: the current TCP/IP entry.
  const std::size_t e3 = 3 * 168, e8 = 8 * 168;
  b[e3] = 2;
  b[e3 + 1] = 170;
  addrput(b, e3 + 2, "OFFICE");
  addrput(b, e3 + 13, "BEN");
  addrput(b, e3 + 44, "PW");
  addrput(b, e3 + 75, "FRIDAY");
  b[e8] = 1;
  b[e8 + 1] = 1;
  addrput(b, e8 + 13, "CARL");
  addrput(b, e8 + 44, "SECRET");
  addrput(b, e8 + 75, "127.0.0.1");
  // A zero type byte would mean a modem entry, so the remaining entries get type 3 explicitly.
  for (int i = 0; i < 9; i++)
    if (i != 0 && i != 3 && i != 8) b[static_cast<std::size_t>(i) * 168] = 3;

  AddrBook book;
  ASSERT_TRUE(ADDR_read(b, book));
  EXPECT_EQ(book[0].type, ADDR_MODEM);
  EXPECT_STREQ(book[0].label, "HOME");
  EXPECT_STREQ(ADDR_fieldtext(book[0], 1), "PULSE");
  EXPECT_STREQ(ADDR_fieldtext(book[0], 3), "555-0100");
  EXPECT_STREQ(book[3].field[2], "FRIDAY");
  EXPECT_EQ(book[8].type, ADDR_TCP);
  EXPECT_STREQ(book[8].field[2], "127.0.0.1");
  AddrBytes back(ADDR_CHUNKBYTES);
  ADDR_write(book, std::span<std::uint8_t, ADDR_CHUNKBYTES>(back.data(), ADDR_CHUNKBYTES));
  // Compares the bytes behind each terminator too, so ADDR_write must leave the unused tail of a
  // field zero.
  EXPECT_EQ(back, b);

  store(b);
  LOBBY_loadentry();
  // LOBBY_loadentry takes the current entry from index 8, the last of the nine.
  EXPECT_EQ(LOBBY_currententry().type, ADDR_TCP);
  EXPECT_STREQ(LOBBY_currententry().field[0], "CARL");
}

TEST_F(AddrBookTest, DamagedFieldsAreMadeSoundAndAWrongSizeIsAnEmptyBook) {
  AddrBytes b(ADDR_CHUNKBYTES, 'X');  // nothing terminated anywhere
  b[0] = 0;                          // modem: dial index 'X' out of range, phone of letters
  b[168] = 9;                        // a type above 3
  b[2 * 168] = 1;                    // TCP/IP: name 9, password 9, address 30 characters
  AddrBook book;
  ASSERT_TRUE(ADDR_read(b, book));
  // The label has 11 bytes, from 2 to 12, and the last is kept for the NUL.
  EXPECT_EQ(std::strlen(book[0].label), 10u);
  EXPECT_EQ(std::strlen(book[0].field[0]), 9u);
  EXPECT_EQ(book[0].field[1][0], 1) << "the dial option's default";
  EXPECT_EQ(std::strlen(book[0].field[2]), 20u);
  EXPECT_STREQ(book[0].field[3], "") << "the phone keeps only its characters";
  EXPECT_EQ(book[1].type, ADDR_NONE);
  // An entry without a type has no tighter limit, so its field is cut only by its 31 bytes: 30
  // characters and the NUL.
  EXPECT_EQ(std::strlen(book[1].field[4]), 30u);
  EXPECT_EQ(std::strlen(book[2].field[0]), 9u);
  EXPECT_EQ(std::strlen(book[2].field[1]), 9u);
  EXPECT_EQ(std::strlen(book[2].field[2]), 30u);

  // Nothing, one byte less than a single entry, and one byte to either side of the right size.
  for (std::size_t size : {std::size_t{0}, std::size_t{167}, ADDR_CHUNKBYTES - 1, ADDR_CHUNKBYTES + 1}) {
    SCOPED_TRACE(size);
    AddrBytes bad(size, 170);
    EXPECT_FALSE(ADDR_read(bad, book));
    // The book still holds the entries of the read above, so a refused chunk has to blank it
    // rather than leave it alone.
    for (const AddrEntry& e : book) {
      EXPECT_EQ(e.type, ADDR_NONE);
      EXPECT_EQ(e.inuse, 0);
    }
  }
}

TEST_F(AddrBookTest, BlankingAndTextFieldsFollowTheType) {
  AddrEntry e;
  ADDR_blank(e, ADDR_MODEM, ADDR_INUSE);
  EXPECT_STREQ(ADDR_fieldtext(e, 0), " ");
  EXPECT_STREQ(ADDR_fieldtext(e, 1), "TONE");
  EXPECT_STREQ(ADDR_fieldtext(e, 2), "ATZ");
  EXPECT_STREQ(ADDR_fieldtext(e, 3), " ");
  // Two steps lead back to TONE, so the option wraps round.
  ADDR_stepoption(e, 1);
  EXPECT_STREQ(ADDR_fieldtext(e, 1), "PULSE");
  ADDR_stepoption(e, 1);
  EXPECT_STREQ(ADDR_fieldtext(e, 1), "TONE");
  struct Case {
    int field;
    const char* text;
    bool ok;
    const char* after;
  };
  // The cases share one entry and run in order: the refused "555 CALL" must leave the number of
  // the case before it. Typed text with a wrong character is refused whole, whereas too long a
  // name is accepted and cut to 9 characters.
  const Case cases[] = {
      {3, "555-0100,,9", true, "555-0100,,9"}, {3, "555 CALL", false, "555-0100,,9"},
      {0, "ABCDEFGHIJKL", true, "ABCDEFGHI"},  {2, "AT&F&C1", true, "AT&F&C1"},
      {1, "PULSE", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ADDR_settext(e, c.field, c.text), c.ok);
    // The option field has no text to compare, so its case carries a null.
    if (c.after) {
      EXPECT_STREQ(e.field[c.field], c.after);
    }
  }
}

TEST_F(AddrBookTest, SelectEditAndClearOnTheScreen) {
  AddrBookScreen s;
  s.type = ADDR_TCP;
  ADDR_blank(s.book[0], ADDR_IPX, ADDR_INUSE);
  ADDR_blank(s.book[1], ADDR_TCP, ADDR_INUSE);
  ADDR_settext(s.book[1], 0, "DANA");
  // Row 0 is in use but IPX, while the screen is for TCP/IP; row 2 was never filled.
  EXPECT_EQ(ADDR_selectrow(s, 0), ADDR_WRONGTYPE);
  EXPECT_EQ(ADDR_selectrow(s, 2), ADDR_UNUSED);
  EXPECT_EQ(ADDR_beginedit(s, 0), ADDR_WRONGTYPE);
  EXPECT_EQ(ADDR_selectrow(s, 1), ADDR_OK);
  EXPECT_STREQ(LOBBY_currententry().field[0], "DANA");

  // Editing then BACK restores the entry.
  const AddrEntry before = s.book[1];
  ASSERT_EQ(ADDR_beginedit(s, 1), ADDR_OK);
  ADDR_settext(s.book[1], 0, "EVE");
  ADDR_canceledit(s);
  // Compares whole entries: "EVE" written over "DANA" could leave an old letter behind the
  // terminator, which a string comparison would miss.
  EXPECT_EQ(std::memcmp(&s.book[1], &before, sizeof before), 0);
  // An unused entry is blanked for the type; BACK leaves it unused.
  ASSERT_EQ(ADDR_beginedit(s, 5), ADDR_OK);
  EXPECT_EQ(s.book[5].type, ADDR_TCP);
  EXPECT_EQ(s.book[5].inuse, ADDR_INUSE);
  ADDR_canceledit(s);
  EXPECT_EQ(s.book[5].inuse, 0);
  // SAVE keeps the edit; it reaches the store only when written.
  ASSERT_EQ(ADDR_beginedit(s, 1), ADDR_OK);
  ADDR_settext(s.book[1], 0, "EVE");
  ADDR_endedit(s);
  EXPECT_STREQ(s.book[1].field[0], "EVE");
  // ADDR_endedit changes only the screen's book, so the stored chunk is still all zeros until
  // ADDR_store.
  EXPECT_EQ(stored(), AddrBytes(ADDR_CHUNKBYTES, 0));
  ADDR_store(s.book);
  EXPECT_STREQ(ADDR_load()[1].field[0], "EVE");

  EXPECT_EQ(ADDR_askclear(s, 3), ADDR_UNUSED);
  // Asking changes nothing yet; ADDR_clearrow does the clearing.
  EXPECT_EQ(ADDR_askclear(s, 1), ADDR_ASK);
  ADDR_clearrow(s, 1);
  EXPECT_EQ(s.book[1].inuse, 0);
  EXPECT_EQ(ADDR_selectrow(s, 1), ADDR_UNUSED);
}

TEST_F(AddrBookTest, OnlyACompleteEntryIsSavedAsTheCurrentEntry) {
  struct Case {
    std::uint8_t type;
    const char* f0;
    const char* f1;
    const char* f2;
    const char* f3;
    bool saved;
  };
  // A field of spaces counts as empty, be it one space or three, and ADDR_NONE is refused even
  // with its fields filled.
  const Case cases[] = {
      {ADDR_TCP, "ANNA", "PW", "10.0.0.2", nullptr, true},
      {ADDR_TCP, "ANNA", " ", "10.0.0.2", nullptr, false},  // no password
      {ADDR_IPX, "ANNA", "PW", "   ", nullptr, false},
      {ADDR_IPX, "ANNA", "PW", "GAME", nullptr, true},
      {ADDR_MODEM, "ANNA", nullptr, "ATZ", "5550100", true},
      {ADDR_MODEM, "ANNA", nullptr, "ATZ", " ", false},
      {ADDR_NONE, "ANNA", "PW", "X", nullptr, false},
  };
  for (const Case& c : cases) {
    // The cast makes the type print as a number; a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.f2);
    // Wipes the entry saved by an earlier case, which would otherwise make a refused save look
    // like a kept one.
    store(AddrBytes(ADDR_CHUNKBYTES, 0));
    AddrEntry e;
    ADDR_blank(e, c.type, 0);
    ADDR_settext(e, 0, c.f0);
    // Modem cases pass null here, since field 1 is then the dial option, which ADDR_settext
    // refuses.
    if (c.f1) ADDR_settext(e, 1, c.f1);
    ADDR_settext(e, 2, c.f2);
    if (c.f3) ADDR_settext(e, 3, c.f3);
    EXPECT_EQ(LOBBY_saveentry(e), c.saved);
    const AddrBook book = ADDR_load();
    // The entry was blanked with an in-use byte of 0, so the 1 comes from LOBBY_saveentry.
    EXPECT_EQ(book[8].inuse, c.saved ? 1 : 0);
    LOBBY_loadentry();
    // After a refused save the stored type byte is 0, the modem type, yet the unused entry must
    // load as ADDR_NONE.
    EXPECT_EQ(LOBBY_currententry().type, c.saved ? c.type : ADDR_NONE);
  }
}

}  // namespace
