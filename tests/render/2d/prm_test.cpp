// Screen objects: the prm stack, text tables and their refresh, markers,
// sub-prim positions, the 640 x 480 centring, palette links and the 4-bit
// glyph helpers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "render/images/palobject.h"
#include "tests/render/2d/prm_fixture.h"

using namespace prmtest;

namespace {

const Bytes R1 = rgb(10, 20, 30);
// Packs a position the way the prm calls return it, y in the high half and x in the low. The
// 16-bit casts keep a negative x from spilling into y.
std::uint32_t pack(int x, int y) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
}

}  // namespace

// Gives each test the same two packages to make its prms from. Item numbers are byte offsets into
// the package's table of eight-byte entries, which is why the three items are 0, 8 and 16.
class ScreenObjects : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    // Item 0: a shape; item 8: a right-aligned local text 1 and a centred
    // local text 2 below it; item 16: sub-prims 21 and 22 and markers.
    const Bytes second = package({
        headed(list({cat({{0x00}, R1, rect(0, 0, 5, 5)})}), {{5, 0, 0, 5, 5}, {120, 1, 1, 4, 4}}),
        list({cat({{0x00}, R1, rect(0, 0, 5, 5)})}),
    });
    // In item 16 each sub-prim command holds its code, 12, then the index of an item in the second
    // package, then the reference number that tests look it up by, then its position. Reference 21
    // therefore has markers 5 and 120, and 22 has none.
    const Bytes general = package({
        list({cat({{0x00}, R1, rect(2, 3, 10, 10)})}),
        list({textcmd(2, PRMSRC_LOCAL, 0, -1, 600, 100, Bytes{0}), textcmd(1, PRMSRC_LOCAL, 0, -1, 320, 200, Bytes{1}),
              textcmd(0, PRMSRC_LOCAL, 0, -1, 20, 300, Bytes{2})}),
        headed(list({cat({{12, 0, 21}, w16(30), w16(40)}), cat({{12, 1, 22}, w16(50), w16(60)})}), {{7, 0, 0, 9, 9}}),
    });
    use(general, second);
  }
  // The table word is the address of the string, not a copy, so the string must outlive the
  // table's use.
  static PrmText word(const char* s) { return reinterpret_cast<PrmText>(s); }
};

// The sheets (prm stack indexes) of the pointer's active hot spots, sorted.
std::vector<int> hotsheets() {
  std::vector<int> out;
  for (const ActiveHotSpot* n = PTR_hotspots(); n; n = n->next) out.push_back(n->sheet);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ScreenObjects, FreeingAPrmMovesTheLastSlotIntoItsPlaceAndItsHotSpotsFollow) {
  PTR_init();
  DisplayObject* a = make(16);
  DisplayObject* b = make(16);
  DisplayObject* c = make(16);
  ASSERT_EQ(prmStackDepth(), 3);
  // A hot spot on each sheet's own marker, under the pointer.
  HotSpotRoutines set{};
  set.flags = PTRF_ALWAYS;
  for (DisplayObject* o : {a, b, c}) {
    OBJ_show(o);
    // Reference -1 means the prm itself and not one of its sub-prims, so the spot lies on marker
    // 7, the box from (0, 0) to (9, 9). All three prms stand at the same place, and the one
    // pointer position (2, 2) hits them all.
    ASSERT_TRUE(PTR_attach(prmInstance(o), -1, &set));
  }
  PTR_setflags(PTRS_VISIBLE, 0);
  PTR_setposition(2, 2);
  PTR_testhotspots();
  ASSERT_EQ(hotsheets(), (std::vector<int>{0, 1, 2}));
  // The gap is filled from the end and not by shifting: b stays in slot 1 and c goes from 2 to 0,
  // so the stack no longer follows creation order. Hot spots name their prm by slot number, and
  // c's would point past the new depth if it weren't renumbered.
  OBJ_destroy(layer_, a);
  EXPECT_EQ(prmStackDepth(), 2);
  EXPECT_EQ(prmStackEntry(0), prmInstance(c));
  EXPECT_EQ(prmInstance(c)->stackindex, 0);
  EXPECT_EQ(prmStackEntry(1), prmInstance(b));
  EXPECT_EQ(hotsheets(), (std::vector<int>{0, 1}));  // a's went, c's moved to slot 0
  OBJ_destroy(layer_, b);  // the last slot: nothing moves
  EXPECT_EQ(hotsheets(), (std::vector<int>{0}));
  EXPECT_EQ(prmStackEntry(1), nullptr);
  PTR_shutdown();
}

TEST_F(ScreenObjects, TheStackHoldsThirtyTwoPrms) {
  std::vector<DisplayObject*> objects;
  // One more than the stack holds. The extra object is still created, but with stack index -1.
  for (int i = 0; i < PRM_STACKSIZE + 1; i++) objects.push_back(make(0));
  EXPECT_EQ(prmStackDepth(), PRM_STACKSIZE);
  EXPECT_TRUE(said("prm stack is full"));
  EXPECT_EQ(prmInstance(objects.back())->stackindex, -1);
  // Freeing a prm that has no slot must leave the stack alone; the depth and the last entry are
  // checked to show that no other prm was removed or moved for it.
  OBJ_destroy(layer_, objects.back());
  EXPECT_EQ(prmStackDepth(), PRM_STACKSIZE);
  EXPECT_EQ(prmStackEntry(PRM_STACKSIZE - 1), prmInstance(objects[PRM_STACKSIZE - 1]));
}

TEST_F(ScreenObjects, ASavedStackComesBackWithItsTextAndPictureTables) {
  PrmText global[] = {1, word("G")};
  PrmTable pictures[] = {1};
  prmResetText(global);
  prmSetTargetLayer(pictures);
  DisplayObject* a = make(0);
  DisplayObject* b = make(0);
  DisplayObject* gone = make(0);
  // Saving also empties the live stack and clears the global text and target layer, so the menu
  // made next starts at slot 0 as if nothing else were on screen. The saved objects themselves
  // live on.
  PrmSavedStack* saved = prmSaveStack();
  EXPECT_EQ(prmStackDepth(), 0);
  EXPECT_EQ(prmGlobalText(), nullptr);
  EXPECT_EQ(prmTargetLayer(), nullptr);
  DisplayObject* menu = make(8);
  EXPECT_EQ(prmInstance(menu)->stackindex, 0);
  OBJ_destroy(layer_, menu);
  // This prm is in the saved copy and not on the live stack. Freeing it must take it out of that
  // copy too, or the restored stack would hold a dead pointer; hence a depth of 2 and not 3 below.
  OBJ_destroy(layer_, gone);  // freed while its stack is saved
  prmRestoreStack(saved);
  EXPECT_EQ(prmStackDepth(), 2);
  EXPECT_EQ(prmStackEntry(0), prmInstance(a));
  EXPECT_EQ(prmStackEntry(1), prmInstance(b));
  EXPECT_EQ(prmGlobalText(), global);
  EXPECT_EQ(prmTargetLayer(), pictures);
  // The table is a local array, so the target is cleared before the array goes out of scope.
  prmSetTargetLayer(nullptr);
}

TEST_F(ScreenObjects, AReleasedTextIsMadeAgainFromTheTableAndAlignedAnew) {
  char first[16] = "AB";
  // Word 0 is the count and text n sits at index n. Text 2 is zero and text 3 lies past the count,
  // so item 8 makes just one picture here.
  PrmText local[] = {2, word(first), 0};
  DisplayObject* o = make(8, local);
  draw(o);
  std::vector<PictureObject*> pics = pictures(o);
  ASSERT_EQ(pics.size(), 1u);
  const int before = pics[0]->width;
  EXPECT_EQ(pics[0]->x, 600 - before);
  std::strcpy(first, "ABCDEFGHIJ");
  draw(o);
  EXPECT_STREQ(pictures(o)[0]->text, "AB") << "a changed string shows only after a release";
  // The release takes the picture off the prm at once, and the next draw builds a new one from the
  // same table word. The right edge stays at 600, so the longer string starts further left.
  prmItemRelease(o, 1);
  EXPECT_TRUE(pictures(o).empty());
  EXPECT_NE(framelayer->newest, nullptr) << "the old picture waits for the end of the frame";
  draw(o);
  pics = pictures(o);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_STREQ(pics[0]->text, "ABCDEFGHIJ");
  EXPECT_GT(pics[0]->width, before);
  EXPECT_EQ(pics[0]->x, 600 - pics[0]->width);
}

TEST_F(ScreenObjects, AColourRowSetBeforeThePictureIsUsedWhenItIsMade) {
  PrmText local[] = {2, word("ROW"), word("CENTRED")};
  DisplayObject* o = make(8, local);
  // No picture exists yet, so the row has to be remembered until the draw makes one.
  prmItemSetMode(o, 1, 3);
  draw(o);
  std::vector<PictureObject*> pics = pictures(o);
  ASSERT_EQ(pics.size(), 2u);
  EXPECT_EQ(pics[0]->subpalette, 3);
  EXPECT_EQ(pics[1]->subpalette, 0);
  prmItemSetMode(o, 2, 1);
  EXPECT_EQ(pics[1]->subpalette, 1) << "a picture that exists takes the row at once";
  EXPECT_EQ(pics[1]->x, 320 - pics[1]->width / 2);
}

TEST_F(ScreenObjects, StringMovesCarryPicturesAndTableWords) {
  PrmText local[] = {3, word("ONE"), word("TWO"), word("THREE")};
  DisplayObject* o = make(8, local);
  draw(o);
  ASSERT_EQ(pictures(o).size(), 3u);
  PrmInstance* p = prmInstance(o);
  DisplayObject* one = p->localpictures[1];
  // The move hands over the existing picture object and doesn't build a new one. It replaces entry
  // 3's own text and picture, which is why two pictures remain of three. The moved flag makes the
  // next draw place the picture at entry 3's position and then clears.
  prmLStringMove(o, 1, 3);
  EXPECT_EQ(local[3], word("ONE"));
  EXPECT_EQ(local[1], 0u);
  EXPECT_EQ(p->localpictures[3], one);
  EXPECT_EQ(p->localflags[3] & (PRMT_PICTURE | PRMT_MOVED), PRMT_PICTURE | PRMT_MOVED);
  EXPECT_EQ(p->localflags[1] & PRMT_PICTURE, 0);
  draw(o);
  EXPECT_EQ(pictures(o).size(), 2u);
  const auto* moved = static_cast<PictureObject*>(one->instance);
  EXPECT_EQ(moved->x, 20) << "placed again where entry 3 is shown";
  // The y of a text command is the bottom edge of the text, so the picture's top is 300 less its
  // height.
  EXPECT_EQ(moved->y, 300 - moved->height);
  EXPECT_EQ(p->localflags[3] & PRMT_MOVED, 0);
  // A run moved up by one (first entries named, moves upward): 2 -> 1, 3 -> 2.
  prmLStringMoveRun(o, 2, 1, 2);
  // A move overwrites its target, so the order within a run matters. From empty, TWO, ONE, the
  // step 2 to 1 comes first and frees entry 2 for ONE.
  EXPECT_EQ(local[1], word("TWO"));
  EXPECT_EQ(local[2], word("ONE"));
  EXPECT_EQ(local[3], 0u);
  // And back down (last entries named, moves downward): 2 -> 3, 1 -> 2.
  prmLStringMoveRun(o, 2, 3, 2);
  // Here ONE goes from 2 to 3 before TWO goes from 1 to 2; the other order would overwrite ONE.
  EXPECT_EQ(local[1], 0u);
  EXPECT_EQ(local[2], word("TWO"));
  EXPECT_EQ(local[3], word("ONE"));
}

TEST_F(ScreenObjects, MarkersOfKeyHundredOrMoreCountOnlyWhenEnabled) {
  screenwidth = 800;
  screenheight = 600;
  DisplayObject* o = make(16);
  PrmInstance* p = prmInstance(o);
  o->x = 10;
  o->y = 20;
  // Positions come from the last draw, so the prm must be drawn before they are asked for.
  draw(o);
  // Marker corner (0, 0), plus the prm's (10, 20), plus the centring offset (80, 60) of an 800 x
  // 600 screen. Sub-prim 21 adds its own (30, 40) to that and gives (120, 120).
  EXPECT_EQ(prmMarkerGetPosition(p, -1, 7), pack(90, 80));
  EXPECT_EQ(prmMarkerGetPosition(p, 21, 5), pack(120, 120));
  EXPECT_EQ(prmMarkerGetPosition(p, 21, 120), 0u);
  EXPECT_EQ(prmMarkerGetPosition(p, 22, 5), 0u) << "sub-prim 22 has no markers";
  MarkerState state;
  prmClearSubPrimState(&state);
  // Word 6 is what enables the marker. The position then expected is the sub-prim's own, without
  // the corner (1, 1) of the marker's table entry.
  state.words[6] = 1;
  prmSetSubPrimStateByRef(prmSubPrimFind(p, 21), 120, &state);
  EXPECT_EQ(prmMarkerGetPosition(p, 21, 120), pack(120, 120));
  MarkerEntry e{};
  // The entry still reads as it was written in the package: the state is kept apart from it.
  ASSERT_TRUE(prmMarkerOf(prmSubPrimFind(p, 21)->markers[1], &e));
  EXPECT_EQ(e.key, 120);
  EXPECT_EQ(e.right, 4);
}

TEST_F(ScreenObjects, ALayoutIsCentredOnTheScreen) {
  struct Case {
    int w, h, x, y;
  };
  // The offset is half the difference from 640 x 480, rounded down and not towards zero: 641 gives
  // 0, but 639 gives -1.
  for (const Case c : {Case{640, 480, 0, 0}, Case{800, 600, 80, 60}, Case{1024, 768, 192, 144},
                       Case{512, 384, -64, -48}, Case{641, 481, 0, 0}, Case{639, 479, -1, -1}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    screenwidth = c.w;
    screenheight = c.h;
    DisplayObject* o = make(0);
    std::int16_t x = 0, y = 0;
    prmGetPosition(o, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    draw(o);
    ASSERT_EQ(packets().size(), 1u);
    // Packet points are 16.16 fixed point. The shape's corner is (2, 3), so at 800 x 600 its x is
    // (2 + 80) * 65536.
    EXPECT_EQ(PRIM_as<PktFlatQuad>(packets()[0])->p[0].x, (2 + c.x) * 0x10000);
    EXPECT_EQ(PRIM_as<PktFlatQuad>(packets()[0])->p[0].y, (3 + c.y) * 0x10000);
    OBJ_destroy(layer_, o);
  }
}

TEST_F(ScreenObjects, SubPrimPositionsAreScreenPositionsOfTheLastDraw) {
  DisplayObject* o = make(16);
  PrmInstance* p = prmInstance(o);
  o->x = 10;
  o->y = 20;
  draw(o);
  EXPECT_EQ(prmSubPrimGetPosition(p, 21), pack(40, 60));
  // The call takes a screen position but the record keeps one relative to the prm, hence 300 - 10
  // = 290 below.
  prmSubPrimSetPosition(p, 22, pack(300, 200));
  EXPECT_EQ(prmSubPrimGetPosition(p, 22), pack(300, 200));
  EXPECT_EQ(p->subprims[1].x, 290);
  EXPECT_EQ(prmSubPrimGetPosition(p, 99), pack(10, 20)) << "an unknown reference gives the prm";
  prmSubPrimSetPosition(p, 99, 0);
  EXPECT_TRUE(said("Sub-Prim with reference 99 does not exist"));
  EXPECT_EQ(prmSubPrimFind(p, 255), &p->rec) << "the prm's own reference is 255, -1 as a signed byte";
  // This lookup goes by index, unlike the find by reference: index 1 is the sub-prim with
  // reference 22.
  EXPECT_EQ(prmGetItem(p, 1), &p->subprims[1]);
  EXPECT_EQ(prmGetItem(p, 2), nullptr);
}

TEST_F(ScreenObjects, ForEachSubPrimRunsFromTheLastAndStopsAtZero) {
  DisplayObject* o = make(16);
  std::vector<int> seen;
  auto visit = [](std::int32_t, std::int32_t n, void* user) -> std::int32_t {
    static_cast<std::vector<int>*>(user)->push_back(n);
    return 1;
  };
  // The two sub-prims come as indexes 1 and 0, and the prm itself comes last as -1.
  EXPECT_EQ(prmForEachSubPrim(prmInstance(o), visit, &seen), 1);
  EXPECT_EQ(seen, (std::vector<int>{1, 0, -1}));
  seen.clear();
  auto stop = [](std::int32_t, std::int32_t n, void* user) -> std::int32_t {
    static_cast<std::vector<int>*>(user)->push_back(n);
    return 0;
  };
  EXPECT_EQ(prmForEachSubPrim(prmInstance(o), stop, &seen), 0);
  EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST_F(ScreenObjects, APaletteLinkLoadsSixteenColoursIntoItsPicture) {
  // A 4-bit picture from memory makes a palette of its own.
  PictureImage image;
  image.width = 8;
  image.height = 2;
  image.depth = 4;
  // Eight bytes hold the 8 x 2 pixels, two to a byte.
  image.pixels.assign(8, 0x1F);
  image.palette.assign(16, 0xFFFF);
  const Bytes record = MKIMG_picture(image);
  ASSERT_FALSE(record.empty());
  PictureSpec desc{};
  desc.flags = PIC_FROMMEMORY;
  desc.data = record.data();
  desc.datasize = record.size();
  DisplayObject* picture = OBJ_create(layer_, 0, &desc);
  const PictureObject* instance = PIC_instance(picture);
  ASSERT_NE(instance, nullptr);
  ASSERT_GE(instance->palette, 0);
  std::uint16_t colours[16] = {};
  colours[0] = 0x001F;  // red in bits 0-4
  colours[15] = 0x7C00;  // blue in bits 10-14
  PaletteLink link{picture, colours};
  DisplayObject* o = OBJ_create(layer_, 2, &link);
  OBJ_draw(o, table_);
  std::uint8_t entries[16 * 4] = {};
  ASSERT_EQ(PIXF_getpaletteentries(instance->palette, 0, 16, entries), 1);
  EXPECT_EQ(entries[2], 248);  // entry 0: blue, green, red, alpha; 31 of 5 bits
  EXPECT_EQ(entries[0], 0);
  EXPECT_EQ(entries[15 * 4], 248);
  EXPECT_EQ(entries[15 * 4 + 2], 0);
}

// ---- 4-bit glyph helpers --------------------------------------------

namespace {

// A 4-bit font of three glyphs: 0 is 2 x 2 of value 1, 1 is 3 x 1 of
// values 1, 2, 3, 2 is 1 x 1 with an x offset of 1.
Bytes font4() {
  const Bytes g0{0, 0, 2, 2, 1, 1, 1, 1};
  const Bytes g1{0, 0, 3, 1, 1, 2, 3};
  const Bytes g2{1, 0, 1, 1, 5};
  // A font is a 16-bit glyph count, one 16-bit offset per glyph and then the glyphs. Offsets count
  // from the first glyph, here 0, 8 and 15. Each glyph starts with x offset, y offset, width and
  // height, followed by one byte per pixel.
  return cat({w16(3), w16(0), w16(static_cast<int>(g0.size())), w16(static_cast<int>(g0.size() + g1.size())), g0, g1, g2});
}
// Two pixels share a byte with the left one in the high half. With a width of 8, pixel (5, 2) is
// the low half of byte 2 * 4 + 2 = 10.
int nibble(const Bytes& buf, int width, int x, int y) {
  const std::uint8_t b = buf[static_cast<std::size_t>(y * (width / 2) + x / 2)];
  return (x & 1) ? (b & 0xF) : (b >> 4);
}

}  // namespace

TEST_F(ScreenObjects, ACharacterIsBlittedOnlyWhenItFitsWhole) {
  const Bytes font = font4();
  struct Case {
    int x, y;
    std::int32_t drawn;
  };
  // The far edge must stay below the buffer size: 5 + 2 = 7 is drawn, while 6 + 2 = 8 is refused
  // although its last pixel would be column 7.
  for (const Case c : {Case{0, 0, 2}, Case{5, 5, 2}, Case{6, 0, 0}, Case{0, 6, 0}, Case{-1, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Bytes buf(4 * 8, 0);  // 8 x 8 pixels
    prmInkColour = 2;
    EXPECT_EQ(prmBlitChar4(static_cast<std::int8_t>(c.x), static_cast<std::int8_t>(c.y), 8, 8, buf, font, 0), c.drawn);
    int set = 0;
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) set += nibble(buf, 8, x, y) != 0;
    EXPECT_EQ(set, c.drawn ? 4 : 0);
    if (c.drawn) {
      EXPECT_EQ(nibble(buf, 8, c.x, c.y), 3) << "value 1 plus ink 2";
    }
  }
  Bytes buf(4 * 8, 0);
  prmInkColour = 0;
  // The mirrored call runs leftwards from x, so values 1, 2 and 3 land in columns 5, 4 and 3. Ink
  // 0 leaves the values as they are.
  EXPECT_EQ(prmBlitChar4Mirrored(5, 2, 8, 8, buf, font, 1), 1);
  EXPECT_EQ(nibble(buf, 8, 5, 2), 1);
  EXPECT_EQ(nibble(buf, 8, 4, 2), 2);
  EXPECT_EQ(nibble(buf, 8, 3, 2), 3);
  EXPECT_EQ(prmBlitChar4(0, 0, 8, 8, buf, font, 3), 0) << "no glyph 3";
  // These two bytes claim nine glyphs but hold no offsets, so the call must give up before reading
  // past the end.
  EXPECT_EQ(prmBlitChar4(0, 0, 8, 8, buf, Bytes{9, 0}, 0), 0) << "a font shorter than its count";
}

TEST_F(ScreenObjects, BitGlyphsClipPixelByPixelAndKeepOffTheLastFourRows) {
  // A 3 x 3 glyph with every bit set, at (-1, 2) with offsets (0, 1).
  const Bytes glyph{0, 1, 3, 3, 0xE0, 0xE0, 0xE0};
  Bytes buf(4 * 8, 0);
  prmInkColour = 4;
  // The glyph covers columns -1 to 1 and, with its y offset, rows 3 to 5. Only columns 0 and 1 of
  // row 3 survive the clipping. A set bit counts as value 1, so ink 4 writes 5.
  prmBlitGlyphs4(-1, 2, 8, 8, buf, glyph);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      const bool inside = x >= 0 && x <= 1 && y == 3;  // rows 4 and 5 are in the last four
      EXPECT_EQ(nibble(buf, 8, x, y), inside ? 5 : 0) << x << "," << y;
    }
  Bytes mirrored(4 * 8, 0);
  prmBlitGlyphs4b(3, 0, 8, 8, mirrored, Bytes{1, 0, 2, 1, 0x80});
  EXPECT_EQ(nibble(mirrored, 8, 2, 0), 5) << "the first column lands at x - x offset";
  EXPECT_EQ(nibble(mirrored, 8, 1, 0), 0);
}

TEST_F(ScreenObjects, TextWidthAddsGlyphWidthsOfBasePlusCode) {
  // Glyphs 0..39 of width i + 1 (no pixels).
  Bytes table = w16(40), records;
  for (int i = 0; i < 40; i++) {
    table = cat({table, w16(static_cast<int>(records.size()))});
    // Every record is four header bytes with height 0, so glyph i starts at offset 4 * i.
    records = cat({records, Bytes{0, 0, static_cast<std::uint8_t>(i + 1), 0}});
  }
  const Bytes font = cat({table, records});
  // A is code 0, B is code 1 and the dash is code 36, each one less than the width of its glyph.
  // Base 1 shifts every code by one glyph, which adds 3 to the total.
  EXPECT_EQ(prmTextWidth("A-B", font, 0, 0), 1 + 37 + 2);
  EXPECT_EQ(prmTextWidth("A-B", font, 0, 1), 2 + 38 + 3);
  EXPECT_EQ(prmTextWidth("9 '", font, 3, 0), 36 + 5 + 5);
  EXPECT_EQ(prmTextWidth("a", font, 0, 0), 38) << "any other character is code 37";
  // Base 10 plus code 37 is 47, beyond the last glyph, 39.
  EXPECT_EQ(prmTextWidth("a", font, 0, 10), 0) << "a glyph past the font adds nothing";
}
