/*
 * Runs the PED_ functions on hand-built plays, work states and slot lists, and compares the bytes
 * and fields they leave with worked values. One part covers the play record: its flag word, name
 * and eleven-byte tables. Another covers the work state, where the edited and hascontent flags
 * decide the menu's items and starting cursor, and actions change a byte of request bits. The rest
 * covers the slot chooser, a grid three columns wide seen through a window two rows high, where
 * cursor, top and winrow must agree after each move.
 */
#include "gamemenus/pedrules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The 0xAB filler makes an untouched byte recognisable and shows up a write outside the name. The
// name field is zeroed first, so a shorter name ends in zeros. The copy is not bounded by the
// field, so name must be no longer than PED_NAMEBYTES.
PedPlay pedtestplay(const char* name) {
  PedPlay p{};
  p.fill(0xAB);
  std::memset(p.data() + PED_NAMEAT, 0, PED_NAMEBYTES);
  std::memcpy(p.data() + PED_NAMEAT, name, std::strlen(name));
  return p;
}

// Takes the slots that hold a play and marks the others empty, so {} means that no play is stored.
// The numbers are used unchecked as indices and must lie in 0 to PED_SLOTS - 1.
std::array<bool, PED_SLOTS> pedtestempties(std::initializer_list<int> stored) {
  std::array<bool, PED_SLOTS> e{};
  e.fill(true);
  for (int s : stored) e[static_cast<std::size_t>(s)] = false;
  return e;
}

}  // namespace

TEST(PedRules, NewPlaysHaveTheirBytes) {
  struct Case {
    int kind;
    const char* name;
    std::uint8_t qb, choice;
  } cases[] = {{PEDK_RUN, "RUN", 0, 1}, {PEDK_PASS, "PASS", 255, 0}, {PEDK_DEFENSE, "DEFENSE", 255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PedPlay from = pedtestplay("OLDPLAY");
    from[0] = 0x05;
    from[1] = 0xA0;  // formation 5, pass and applied bits
    const PedPlay p = PED_newplay(from, c.kind);
    // The word is read low byte first: 05 A0 is 0xA005, and clearing 0x8000 leaves 0x2005.
    EXPECT_EQ(PED_word(p), 0x2005) << "the applied bit goes, the formation and pass bit stay";
    EXPECT_EQ(p[2], 0xAB);
    EXPECT_EQ(p[PED_QBAT], c.qb);
    EXPECT_EQ(PED_name(p), c.name);
    // Starts just behind the new name: RUN written over OLDPLAY must also clear the old letters at
    // 3 to 6.
    for (int i = static_cast<int>(std::strlen(c.name)); i < PED_NAMEBYTES; i++) EXPECT_EQ(p[PED_NAMEAT + i], 0) << i;
    for (int i = 0; i < 11; i++) {
      EXPECT_EQ(p[PED_GROUPAT + i], 0) << i;
      EXPECT_EQ(p[PED_CHOICEAT + i], c.choice) << i;
    }
    EXPECT_EQ(p[37], 0xAB) << "the personnel row stays";
  }
}

TEST(PedRules, NameRule) {
  struct Case {
    const char* stored;
    // The names a new play gets start the entry as a single space. RUNS shows that the whole name
    // is compared, not its beginning.
    const char* start;
  } starts[] = {{"RUN", " "}, {"PASS", " "}, {"DEFENSE", " "}, {"BLITZ 2", "BLITZ 2"}, {"RUNS", "RUNS"}};
  for (const Case& c : starts) EXPECT_EQ(PED_namestart(pedtestplay(c.stored)), c.start) << c.stored;

  struct Set {
    const char* typed;
    // Letters become capitals, the twelve typed ones are cut to nine, and the dash and underscore
    // drop out while the period stays.
    const char* kept;
  } sets[] = {{"hb dive", "HB DIVE"}, {"ABCDEFGHIJKL", "ABCDEFGHI"}, {"A-B_C.1", "ABC.1"}, {"", ""}};
  for (const Set& c : sets) {
    PedPlay p = pedtestplay("LONGNAME12");
    PED_setname(p, c.typed);
    EXPECT_EQ(PED_name(p), c.kept) << c.typed;
    EXPECT_EQ(p[PED_NAMEAT + PED_NAMEBYTES - 1], 0);
    EXPECT_EQ(p[PED_GROUPAT], 0xAB) << "the name never runs into the groups";
  }
}

TEST(PedRules, UnterminatedStoredNameReadsEmpty) {
  PedPlay p{};
  // Fills the field to its last byte without a terminator, so a reader that looked for a zero
  // would run on into the groups.
  std::memset(p.data() + PED_NAMEAT, 'A', PED_NAMEBYTES);
  EXPECT_EQ(PED_name(p), "");
  EXPECT_FALSE(PED_isempty(p));
  // The name alone marks an empty entry here; the other bytes still hold the 0xAB filler.
  EXPECT_TRUE(PED_isempty(pedtestplay("EMPTY")));
}

TEST(PedRules, MenuItemsAndCursor) {
  PedWork w;
  // The shown items come back as a mask with one bit for each PEDI_ number.
  const unsigned base = 1u << PEDI_CREATE | 1u << PEDI_CAMERA | 1u << PEDI_EXIT;
  EXPECT_EQ(PED_menushown(w, false, 0, 1), base);
  EXPECT_EQ(PED_menushown(w, true, 0, 1), base | 1u << PEDI_EDITOLD);
  w.edited = 1;
  w.hascontent = 1;
  const unsigned all = base | 1u << PEDI_RESUME | 1u << PEDI_SAVE | 1u << PEDI_PRACTICE;
  EXPECT_EQ(PED_menushown(w, false, 0, 1), all);
  // Changing the last argument from 1 to 2 adds re-spot; a third argument of 4 takes it away
  // again.
  EXPECT_EQ(PED_menushown(w, false, 0, 2), all | 1u << PEDI_RESPOT);
  EXPECT_EQ(PED_menushown(w, false, 4, 2), all) << "no re-spot while a play call is up";

  // EXIT is shown but is not kept as the starting item. SAVE and PRACTICE are kept while
  // hascontent is set, RESUME while edited is set; otherwise the cursor falls back to CREATE.
  EXPECT_EQ(PED_menucursor(w, PEDI_EXIT), PEDI_CREATE);
  EXPECT_EQ(PED_menucursor(w, PEDI_SAVE), PEDI_SAVE);
  w.hascontent = 0;
  EXPECT_EQ(PED_menucursor(w, PEDI_SAVE), PEDI_CREATE);
  EXPECT_EQ(PED_menucursor(w, PEDI_PRACTICE), PEDI_CREATE);
  EXPECT_EQ(PED_menucursor(w, PEDI_RESUME), PEDI_RESUME);
  w.edited = 0;
  EXPECT_EQ(PED_menucursor(w, PEDI_RESUME), PEDI_CREATE);
  EXPECT_EQ(PED_menucursor(w, PEDI_CAMERA), PEDI_CAMERA);
}

TEST(PedRules, RequestsPerAction) {
  struct Case {
    const char* what;
    std::uint8_t before, after;
    // Request bits are changed in place: resume sets 0x80 and re-spot sets 0x10, while practise
    // sets 0x40 and clears 0x01, so 0x55 becomes 0x54.
    void (*apply)(std::uint8_t&);
  } cases[] = {
      {"resume", 0x05, 0x85, PED_applyresume},
      {"practise", 0x55, 0x54, PED_applypractice},
      {"practise, nothing asked", 0x00, 0x40, PED_applypractice},
      {"re-spot", 0x01, 0x11, PED_applyrespot},
  };
  for (const Case& c : cases) {
    std::uint8_t r = c.before;
    c.apply(r);
    EXPECT_EQ(r, c.after) << c.what;
  }
  PedWork w;
  w.edited = w.hascontent = 1;
  w.saved = 1;
  std::uint8_t r = 0x25;
  PED_applynewplay(w, r, PEDK_DEFENSE);
  // 0x25 loses 0x01 and gains 0x40, while 0x20 and 0x04 stay: 0x64.
  EXPECT_EQ(r, 0x64);
  EXPECT_EQ(w.side, 0);
  EXPECT_EQ(w.kind, PEDK_DEFENSE);
  EXPECT_EQ(w.saved + w.edited + w.hascontent, 0);
  EXPECT_EQ(PED_name(w.play), "DEFENSE");
}

TEST(PedRules, EditSelectedTakesTheStoredPlay) {
  PedWork w;
  w.play = pedtestplay("WORK");
  w.saved = 1;
  std::uint8_t r = 0;
  PedPlay pass = pedtestplay("SLANT");
  pass[1] = 0x20;
  // Group 0 is the offense and gives side 1, group 1 gives side 0. Within group 0, bit 0x20 of
  // byte 1 chooses pass or run.
  PED_applyeditselected(w, r, 0, pass);
  EXPECT_EQ(r, 0xA1);
  EXPECT_EQ(w.side, 1);
  EXPECT_EQ(w.kind, PEDK_PASS);
  EXPECT_EQ(w.saved, 0);
  EXPECT_EQ(w.play, pass);

  PedPlay run = pedtestplay("DIVE");
  run[1] = 0x00;
  PED_applyeditselected(w, r, 0, run);
  EXPECT_EQ(w.kind, PEDK_RUN);

  const PedPlay before = w.play;
  // Side and kind still follow the chosen group; the work play is what an EMPTY entry leaves
  // alone.
  PED_applyeditselected(w, r, 1, pedtestplay("EMPTY"));
  EXPECT_EQ(w.side, 0);
  EXPECT_EQ(w.kind, PEDK_DEFENSE);
  EXPECT_EQ(w.play, before) << "an EMPTY entry never replaces the work";
}

TEST(PedRules, SlotChooserStarts) {
  PedSlots s = PED_slotsinit(PED_SAVEMODE, 0, pedtestempties({0, 1, 2, 3, 4, 5, 6, 8}));
  EXPECT_EQ(s.cursor, 7) << "the lowest empty slot";
  EXPECT_EQ(s.last, 23);
  // Position 7 lies in row 7 / 3 = 2. With top at row 1 it stands in the window's second row,
  // winrow 1.
  EXPECT_EQ(s.top, 1);
  EXPECT_EQ(s.winrow, 1);
  s = PED_slotsinit(PED_SAVEMODE, 0, pedtestempties({}));
  EXPECT_EQ(s.cursor, 0);
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(s.winrow, 0);
  std::array<bool, PED_SLOTS> full{};
  s = PED_slotsinit(PED_SAVEMODE, 0, full);
  EXPECT_EQ(s.cursor, 0) << "no empty slot: the first";

  // Edit mode lists the stored slots alone, so a position is not a slot number: position 0 is slot
  // 3. Unused list entries hold PED_NOSLOT.
  s = PED_slotsinit(PED_EDITMODE, 1, pedtestempties({3, 9, 20}));
  EXPECT_EQ(s.group, 1);
  EXPECT_EQ(s.last, 2);
  EXPECT_EQ(s.list[0], 3);
  EXPECT_EQ(s.list[1], 9);
  EXPECT_EQ(s.list[2], 20);
  EXPECT_EQ(s.list[3], PED_NOSLOT);
  EXPECT_EQ(PED_cursorslot(s), 3);
  s = PED_slotsinit(PED_EDITMODE, 0, pedtestempties({}));
  EXPECT_EQ(PED_cursorslot(s), PED_NOSLOT);
}

TEST(PedRules, CursorTable) {
  struct Case {
    // Worked case: last 7, cursor 4, step 1,1 aims at row 2, column 2, which is 8, and is held to
    // 7.
    int last, cursor, top, dx, dy;
    int tocursor, totop, towinrow;
  } cases[] = {
      {23, 0, 0, 0, -1, 18, 6, 0},   // up from row 0: row max(23 / 3 - 1, 0) = 6
      {23, 21, 6, 0, 1, 0, 0, 0},    // down from row 7: row 0
      {23, 5, 0, 1, 0, 3, 0, 1},     // right from column 2: column 0
      {23, 3, 0, -1, 0, 5, 0, 1},    // left from column 0: column 2
      {23, 4, 0, 0, 1, 7, 1, 1},     // down past the window: it follows
      {23, 7, 1, 0, -1, 4, 1, 0},    // up into the window's top row
      {7, 6, 1, 1, 0, 7, 1, 1},
      {7, 7, 1, 1, 0, 7, 1, 1},      // column 2 of row 2 is past the last: the last
      {7, 4, 0, 1, 1, 7, 1, 1},      // row 2 column 2 is past the last: the last
      {1, 0, 0, 0, 1, 1, 0, 0},      // few plays: down past the last goes to the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "last " << c.last << " cursor " << c.cursor << " by " << c.dx << "," << c.dy);
    PedSlots s;
    s.last = c.last;
    s.cursor = c.cursor;
    s.top = c.top;
    // Keeps the starting state consistent, as the window row is the cursor's row less top: 21 / 3
    // - 6 = 1.
    s.winrow = c.cursor / 3 - c.top;
    PED_movecursor(s, c.dx, c.dy);
    EXPECT_EQ(s.cursor, c.tocursor);
    EXPECT_EQ(s.top, c.totop);
    EXPECT_EQ(s.winrow, c.towinrow);
    EXPECT_LE(s.cursor, std::max(s.last, 0));
  }
}

TEST(PedRules, ClicksScrollsAndLabels) {
  PedSlots s = PED_slotsinit(PED_EDITMODE, 0, pedtestempties({0, 1, 2, 3}));
  EXPECT_FALSE(PED_clickcell(s, 4)) << "position 4 is past the last";
  EXPECT_TRUE(PED_clickcell(s, 3));
  EXPECT_EQ(s.cursor, 3);
  EXPECT_EQ(s.winrow, 1);
  EXPECT_EQ(PED_slidermax(s), 0);
  PED_scroll(s, 1);
  EXPECT_EQ(s.top, 0);

  s = PED_slotsinit(PED_SAVEMODE, 0, pedtestempties({}));
  // The cursor moves with the window and keeps its window row, so one row down takes it from 0 to
  // 3.
  PED_scroll(s, 1);
  EXPECT_EQ(s.top, 1);
  EXPECT_EQ(s.cursor, 3);
  PED_scroll(s, 1);
  EXPECT_EQ(s.top, 2);
  EXPECT_EQ(s.cursor, 6);
  // Cells count from the window's first: 2 * 3 + 5 = 11.
  EXPECT_EQ(PED_cellposition(s, 5), 11);
  PED_scroll(s, 10);
  EXPECT_EQ(s.top, PED_slidermax(s)) << "within the slider's range";
  EXPECT_EQ(s.cursor / 3 - s.top, s.winrow) << "the cursor stays in the window";
  s.cursor = 3;

  // Numbers are the position plus one. In save mode an empty slot reads NEW PLAY under the cursor,
  // here 3, and AVAILABLE elsewhere.
  EXPECT_EQ(PED_slotlabel(s, 3, true, ""), "4. NEW PLAY");
  EXPECT_EQ(PED_slotlabel(s, 4, true, ""), "5. AVAILABLE");
  EXPECT_EQ(PED_slotlabel(s, 4, false, "SLANT"), "5. SLANT");
  PedSlots e = PED_slotsinit(PED_EDITMODE, 0, pedtestempties({2}));
  // Slot 2 holds the one stored play, but it stands at position 0 and is therefore numbered 1.
  EXPECT_EQ(PED_slotlabel(e, 0, false, "DIVE"), "1. DIVE");
  EXPECT_EQ(PED_slotlabel(e, 1, false, ""), "NOT AVAILABLE");

  EXPECT_EQ(PED_marqueecolour(true, true), 0xFFFFFFu);
  EXPECT_EQ(PED_marqueecolour(false, false), 0xFF0000u);
  EXPECT_EQ(PED_marqueecolour(false, true), 0xFF00FFu);
  s.cursor = 5;
  // Assigning cursor does not update winrow, so both are set by hand: position 5 is column 2 of
  // row 1.
  s.winrow = 1;
  EXPECT_EQ(PED_marqueex(s), 419);
  EXPECT_EQ(PED_marqueey(s), 333);
}
