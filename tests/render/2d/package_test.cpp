// Screen packages and display lists, from packages written byte by byte
// from the format's table.
#include <cstring>
#include <string>

#include "render/rend.h"
#include "tests/render/2d/prm_fixture.h"

using namespace prmtest;

namespace {

// Builds screen packages as raw bytes, makes display objects from their items, draws them and
// compares the packets and pictures that result. The helpers below read a quad's colours and
// corners according to its packet type, so that one table can cover the different shapes. Other
// tests feed in damaged packages, look up items by id, patch item bytes and place existing
// pictures. Colours persist from one draw to the next, so the order of commands and of draws is
// part of what some tests check.
const Bytes R1 = rgb(10, 20, 30), R2 = rgb(40, 50, 60), R3 = rgb(70, 80, 90), R4 = rgb(100, 110, 120);

// With half set each channel is shifted down by one but alpha is taken as given: R1 with alpha 128
// becomes 5,10,15/128.
PrimColour col(const Bytes& c, int alpha, bool half = false) {
  const int s = half ? 1 : 0;
  return PrimColour{static_cast<std::uint8_t>(c[0] >> s), static_cast<std::uint8_t>(c[1] >> s),
                    static_cast<std::uint8_t>(c[2] >> s), static_cast<std::uint8_t>(alpha)};
}
bool same(PrimColour a, PrimColour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
std::string show(PrimColour c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "/" + std::to_string(c.a);
}

// The colour slots of a quad packet, in slot order.
std::vector<PrimColour> slots(PrimPacket* p) {
  // Flat quads carry one colour and four-colour quads carry four. Any other type is read as a
  // two-colour gradient, so callers must pass quads only.
  switch (p->ptype) {
    case 9: case 13: return {PRIM_as<PktFlatQuad>(p)->c};
    case 10: case 14: {
      auto* q = PRIM_as<PktGouraudQuad>(p);
      return {q->c[0], q->c[1], q->c[2], q->c[3]};
    }
    default: {
      auto* q = PRIM_as<PktGradientQuad>(p);
      return {q->c[0], q->c[1]};
    }
  }
}
// The result points into the packet itself and has four corners for each quad type the tests use.
const PrimPoint* points(PrimPacket* p) {
  switch (p->ptype) {
    case 9: case 13: return PRIM_as<PktFlatQuad>(p)->p;
    case 10: case 14: return PRIM_as<PktGouraudQuad>(p)->p;
    default: return PRIM_as<PktGradientQuad>(p)->p;
  }
}
// One whole unit in 16.16 fixed point, the form in which packets hold coordinates: 30 becomes 30 *
// 0x10000.
constexpr std::int32_t F = 0x10000;

}  // namespace

class Packages : public PrmTest {};

TEST_F(Packages, EveryShapeKindEmitsItsPacketTypeWithItsColourSlots) {
  struct Case {
    Bytes command;
    int type;
    std::vector<PrimColour> colours;
  };
  // Slot order is not always operand order. Command 0x04 puts the clear second colour in slot 0
  // and the opaque first one in slot 1, 0x03 makes the second colour the opaque one, and 0x0B
  // swaps its last two colours where 0x0A keeps them. The commands 0x05 and 0x0B halve the
  // channels and use alpha 128.
  const Case cases[] = {
      {cat({{0x00}, R1}), 9, {col(R1, 255)}},
      {cat({{0x01}, R1, R2}), 15, {col(R1, 255), col(R2, 0)}},
      {cat({{0x02}, R1, R2}), 16, {col(R1, 255), col(R2, 0)}},
      {cat({{0x03}, R1, R2}), 16, {col(R2, 255), col(R1, 0)}},
      {cat({{0x04}, R1, R2}), 15, {col(R2, 0), col(R1, 255)}},
      {cat({{0x05}, R1}), 13, {col(R1, 128, true)}},
      {cat({{0x06}, R1, R2}), 11, {col(R1, 255), col(R2, 255)}},
      {cat({{0x09}, R1, R2}), 11, {col(R1, 255), col(R2, 255)}},
      {cat({{0x07}, R1, R2}), 12, {col(R1, 255), col(R2, 255)}},
      {cat({{0x08}, R1, R2}), 12, {col(R1, 255), col(R2, 255)}},
      {cat({{0x0A}, R1, R2, R3, R4}), 10, {col(R1, 255), col(R2, 255), col(R3, 255), col(R4, 255)}},
      {cat({{0x0B}, R1, R2, R3, R4}), 14,
       {col(R1, 128, true), col(R2, 128, true), col(R4, 128, true), col(R3, 128, true)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command[0]));
    use(package({list({cat({c.command, rect(1, 2, 30, 40)})})}));
    DisplayObject* o = make(0);
    draw(o);
    const std::vector<PrimPacket*> p = packets();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]->ptype, c.type);
    const std::vector<PrimColour> got = slots(p[0]);
    for (std::size_t i = 0; i < c.colours.size(); i++)
      EXPECT_TRUE(same(got[i], c.colours[i])) << "slot " << i << ": " << show(got[i]) << " wanted " << show(c.colours[i]);
    const PrimPoint* v = points(p[0]);
    // The rectangle's two corners expand to four, running from top left to top right, bottom right
    // and bottom left.
    const std::int32_t want[4][2] = {{1, 2}, {30, 2}, {30, 40}, {1, 40}};
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(v[i].x, want[i][0] * F);
      EXPECT_EQ(v[i].y, want[i][1] * F);
      EXPECT_EQ(v[i].z, 0x02580000);
    }
    // The object is destroyed before the next case replaces the package it was made from.
    OBJ_destroy(layer_, o);
  }
}

TEST_F(Packages, OmittedOperandsKeepTheColoursOfTheLastCommandAlsoOfAnotherList) {
  // Bit 6 keeps the first colour and bit 5 the second: 0x40 is shape 0x00 without its colour, 0x66
  // is shape 0x06 without either, and 0x26 gives only the first.
  use(package({list({cat({{0x06}, R1, R2, rect(0, 0, 4, 4)})}),
               list({cat({{0x40}, rect(0, 0, 4, 4)}), cat({{0x66}, rect(0, 0, 4, 4)}), cat({{0x26}, R3, rect(0, 0, 4, 4)})})}));
  DisplayObject* a = make(0);
  DisplayObject* b = make(8);
  // This draw is here to load the colours. The three packets checked below are those of b, one for
  // each of its commands.
  draw(a);
  draw(b);
  const std::vector<PrimPacket*> p = packets();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_TRUE(same(slots(p[0])[0], col(R1, 255)));  // r1 from the other prm's list
  EXPECT_TRUE(same(slots(p[1])[0], col(R1, 255)));
  EXPECT_TRUE(same(slots(p[1])[1], col(R2, 255)));
  EXPECT_TRUE(same(slots(p[2])[0], col(R3, 255)));  // bit 5 alone keeps r2 only
  EXPECT_TRUE(same(slots(p[2])[1], col(R2, 255)));
}

TEST_F(Packages, TheFourPointFormReadsSixteenBytesOfCorners) {
  // Bit 4 in 0x10 selects this form: four x, y pairs of 16 bits each, taken in the order given, so
  // the corners need not form a rectangle.
  const Bytes corners = cat({w16(5), w16(6), w16(50), w16(8), w16(45), w16(60), w16(3), w16(55)});
  use(package({list({cat({{0x10}, R1, corners}), cat({{0x40}, rect(7, 7, 9, 9)})})}));
  DisplayObject* o = make(0);
  draw(o);
  const std::vector<PrimPacket*> p = packets();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0]->ptype, 9);
  const std::int32_t want[4][2] = {{5, 6}, {50, 8}, {45, 60}, {3, 55}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(points(p[0])[i].x, want[i][0] * F);
    EXPECT_EQ(points(p[0])[i].y, want[i][1] * F);
  }
  EXPECT_EQ(points(p[1])[0].x, 7 * F);  // the next command was found after the 16 bytes
  EXPECT_TRUE(same(slots(p[1])[0], col(R1, 255)));
}

TEST_F(Packages, CommandsThatDrawNothingAreSkippedByTheirLengthInBothWalks) {
  const Bytes second = package({list({cat({{0x00}, R2, rect(0, 0, 2, 2)})})});
  // Each command here has its own length, from a single byte up to the nine operand bytes after
  // 30. A wrong length would make the walk take operand bytes for a command, and the sub-prim and
  // shape at the end would not be found.
  const Bytes item = list({Bytes{13}, Bytes{14}, Bytes{27}, Bytes{28}, Bytes{31},
                           cat({{30}, w16(1), w16(2), {0x99}, w16(3), w16(4)}),
                           textcmd(0, PRMSRC_NONE, 0, 3, 10, 10, {}), textcmd(0, PRMSRC_NONE, 0, -1, 10, 10, {}),
                           cat({{12, 0, 7}, w16(100), w16(50)}), cat({{0x00}, R1, rect(1, 1, 3, 3)})});
  use(package({item}), second);
  DisplayObject* o = make(0);
  PrmInstance* p = prmInstance(o);
  // The sub-prim is counted when the object is made, which is the first walk; drawing is the
  // second.
  ASSERT_EQ(p->subprimcount, 1u);
  EXPECT_EQ(p->subprims[0].reference, 7);
  draw(o);
  const std::vector<PrimPacket*> got = packets();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(points(got[0])[0].x, 100 * F);  // the sub-prim at its offset
  EXPECT_TRUE(same(slots(got[1])[0], col(R1, 255)));
  EXPECT_TRUE(pictures(o).empty());  // a text without source shows nothing
}

TEST_F(Packages, SubPrimsComeFromTheSecondPackageAndDrawAtTheirOffsets) {
  // Item 0 has a header with two markers and item 1 is a bare list, so the marker counts below
  // differ.
  const Bytes second = package({
      headed(list({cat({{0x00}, R1, rect(0, 0, 10, 10)})}), {{5, 0, 0, 10, 10}, {120, 2, 2, 8, 8}}),
      list({cat({{0x00}, R2, rect(0, 0, 10, 10)})}),
      // A sub-prim list that names a sub-prim of its own is drawn once.
      list({cat({{12, 2, 1}, w16(0), w16(0)}), cat({{0x00}, R3, rect(0, 0, 10, 10)})}),
  });
  const Bytes general = package({list({cat({{12, 0, 21}, w16(100), w16(50)}), cat({{12, 1, 22}, w16(200), w16(60)}),
                                       cat({{12, 2, 23}, w16(300), w16(70)})})});
  use(general, second);
  // Centring a 640 by 480 screen in 800 by 600 gives offsets of (800 - 640) / 2 = 80 and (600 -
  // 480) / 2 = 60.
  screenwidth = 800;
  screenheight = 600;
  DisplayObject* o = make(0);
  PrmInstance* p = prmInstance(o);
  ASSERT_EQ(p->subprimcount, 3u);
  // Bit 15 selects the second package and the rest is the item index times 8, so index 1 becomes
  // 0x8008.
  EXPECT_EQ(p->subprims[0].item, 0x8000);
  EXPECT_EQ(p->subprims[1].item, 0x8008);
  EXPECT_EQ(p->subprims[0].markercount, 2);
  EXPECT_EQ(p->subprims[1].markercount, 0);
  EXPECT_EQ(p->subprims[0].depth, p->rec.depth);
  o->x = 3;
  draw(o);
  std::vector<PrimPacket*> got = packets();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(points(got[0])[0].x, (80 + 3 + 100) * F);  // centring offset + object + sub-prim offset
  EXPECT_EQ(points(got[0])[0].y, (60 + 50) * F);
  EXPECT_EQ(points(got[1])[0].x, (80 + 3 + 200) * F);
  // The third sub-prim's own sub-prim command is not followed, so it adds just its R3 shape and
  // the total stays at three packets.
  EXPECT_TRUE(same(slots(got[2])[0], col(R3, 255)));

  // Clearing the flags of one sub-prim hides that one alone; the other two still draw.
  p->subprims[1].flags = 0;
  draw(o);
  EXPECT_EQ(packets().size(), 2u);
  p->rec.flags &= static_cast<std::uint8_t>(~PRMF_VISIBLE);
  draw(o);
  EXPECT_TRUE(packets().empty()) << "an invisible prm draws none of its sub-prims";
}

TEST_F(Packages, ATranslucentShadeInTheScreenCornerWaitsForTheRenderFront) {
  ASSERT_EQ(renderstate, RS_NONE);
  // The two shades differ only in their left edge, 0 against 1. With no render front running, the
  // one that starts exactly at the corner is held back and the other is drawn.
  use(package({list({cat({{0x05}, R1, rect(0, 0, 640, 480)}), cat({{0x45}, rect(1, 0, 640, 480)})})}));
  DisplayObject* o = make(0);
  draw(o);
  ASSERT_EQ(packets().size(), 1u);
  EXPECT_EQ(points(packets()[0])[0].x, 1 * F);
}

TEST_F(Packages, BadPackagesAreRefusedNamingTheItem) {
  const Bytes good = list({cat({{0x00}, R1, rect(0, 0, 1, 1)})});
  struct Case {
    const char* what;
    Bytes bytes;
    std::string says;
  };
  // A full header takes 12 bytes: the tag and two offsets. This one ends after the first offset.
  Bytes shortheader = package({good, cat({Bytes{'P', 'C', 'G', 'P'}, w32(12)})});
  // The first offset leads to the display list and the second to the markers; 400 lies beyond the
  // item.
  Bytes listpast = package({good, cat({Bytes{'P', 'C', 'G', 'P'}, w32(400), w32(12), Bytes{'M', 'B', 'O', 'X', 0, 0}, good})});
  // Three markers of ten bytes each need 30 bytes after the count, more than the item has left.
  Bytes markers = package({good, cat({Bytes{'P', 'C', 'G', 'P'}, w32(18), w32(12), Bytes{'M', 'B', 'O', 'X'}, w16(3), good})});
  Bytes outside = package({good, good});
  // A table entry is an offset and a size of four bytes each, so byte 12 is the low byte of item
  // 1's size. A size of 64 reaches past the package's end.
  outside[12] = 0x40;  // item 1's size
  const Case cases[] = {
      {"too short", Bytes{1, 2, 3}, "no offset table"},
      {"table past the end", cat({w32(64), w32(0)}), "offset table"},
      {"table not in entries", cat({w32(12), w32(0), w32(0)}), "offset table"},
      {"item outside", outside, "item 1 (id 8)"},
      {"header cut short", shortheader, "item 1 (id 8): header cut short"},
      {"list offset outside", listpast, "item 1 (id 8): display list offset"},
      {"markers past the item", markers, "item 1 (id 8): 3 markers"},
      {"inline text past the item", package({good, list({textcmd(0, 0, 0, -1, 0, 0, Bytes{200, 'A'})})}),
       "item 1 (id 8): display list runs past"},
      {"no end byte", package({good, Bytes{2, 0, 0, 0, 13, 13}}), "item 1 (id 8): display list runs past"},
      {"shape cut short", package({good, Bytes{2, 0, 0, 0, 0x00, 1, 2, 3, 0, 0, 0xFF}}),
       "item 1 (id 8): display list runs past"},
      {"lead bytes only", package({Bytes{2, 0}}), "item 0 (id 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Old messages are dropped so that a match can come only from this case.
    diagnostics_.clear();
    Bytes copy = c.bytes;
    EXPECT_FALSE(prmCheckPackage(copy, "prmLoadPackage"));
    EXPECT_EQ(prmUsePackage(false, copy), 0);
    EXPECT_TRUE(said(c.says)) << (diagnostics_.empty() ? "no diagnostic" : diagnostics_.back());
  }
  // A refused package must not count as loaded, even in part.
  EXPECT_EQ(prmPackageLoaded(), 0);
  // An undamaged package passes the same check, which ties the refusals above to the damage.
  EXPECT_TRUE(prmCheckPackage(package({good, good}), "x"));
}

TEST_F(Packages, ASubPrimNamingAnItemPastTheSecondPackageIsLeftOut) {
  use(package({list({cat({{12, 9, 21}, w16(0), w16(0)}), cat({{12, 0, 22}, w16(0), w16(0)})})}),
      package({list({cat({{0x00}, R1, rect(0, 0, 1, 1)})})}));
  DisplayObject* o = make(0);
  PrmInstance* p = prmInstance(o);
  EXPECT_TRUE(said("item 0: sub-prim 0 names item 9 past the second package"));
  // The refused sub-prim keeps its place with the visible flag off, so the one after it keeps
  // index 1.
  ASSERT_EQ(p->subprimcount, 2u);
  EXPECT_EQ(p->subprims[0].flags & PRMF_VISIBLE, 0);
  EXPECT_EQ(p->subprims[1].flags & PRMF_VISIBLE, PRMF_VISIBLE);
  draw(o);
  EXPECT_EQ(packets().size(), 1u);
}

TEST_F(Packages, IdsSelectEntriesOfTheOffsetTableInTheirPackage) {
  const Bytes bare = list({cat({{0x00}, R1, rect(0, 0, 1, 1)})});
  const Bytes withmarkers = headed(bare, {{7, -1, -2, 30, 40}, {101, 0, 0, 5, 5}});
  use(package({bare, withmarkers}), package({bare, withmarkers}));
  // Two table entries of 8 bytes put the first item at byte 16.
  EXPECT_EQ(prmPackageItemAddress(0), general_.data() + 16);
  // The display list follows the 12-byte header, 6 bytes of marker tag and count, and two markers
  // of 10 bytes.
  EXPECT_EQ(prmPackageEntry(8).data(), prmPackageItemAddress(8) + 12 + 6 + 20);
  EXPECT_EQ(prmPackageEntry(0x8008).data(), second_.data() + 16 + bare.size() + 12 + 6 + 20);
  EXPECT_EQ(prmPackageItemAddress(4), nullptr) << "an id with bit 2 would read a size word";
  EXPECT_EQ(prmPackageItemAddress(16), nullptr) << "past the offset table";
  EXPECT_EQ(prmPackageMarkers(0).count, 0) << "a bare list has no markers";
  const MarkerTable m = prmPackageMarkers(8);
  ASSERT_EQ(m.count, 2);
  EXPECT_EQ(m.at(0).key, 7);
  EXPECT_EQ(m.at(0).left, -1);
  EXPECT_EQ(m.at(0).bottom, 40);
  EXPECT_EQ(m.at(1).key, 101);
  EXPECT_EQ(prmPackageFirstMarker(8).top, -2);
  prmUnloadPackages();
  EXPECT_EQ(prmPackageItemAddress(0), nullptr);
  EXPECT_EQ(prmPackageLoaded(), 0);
}

TEST_F(Packages, EachTextSourceMakesItsPictureAndThePackageStaysUntouched) {
  startdisplay();
  // The first argument aligns the text on its point: 0 starts there, 1 is centred and 2 ends
  // there.
  const Bytes item = list({textcmd(0, PRMSRC_INLINE, 0, 1, 10, 50, inlinetext("HELLO")),
                           textcmd(1, PRMSRC_GLOBAL, 0, -1, 320, 100, Bytes{1}),
                           textcmd(2, PRMSRC_LOCAL, 0, -1, 600, 150, Bytes{0}),
                           textcmd(2, PRMSRC_LOCAL, 0, -1, 600, 150, Bytes{5})});  // past the table: nothing
  use(package({item}));
  const Bytes before = general_;
  static char g1[] = "G1", g2[] = "GLOBAL", l1[] = "LOCAL";
  // The first element holds the number of texts, so index 1 in the command picks the element after
  // "G1".
  PrmText global[] = {2, reinterpret_cast<PrmText>(g1), reinterpret_cast<PrmText>(g2)};
  PrmText local[] = {1, reinterpret_cast<PrmText>(l1)};
  prmResetText(global);
  DisplayObject* o = make(0, local, 5);
  draw(o);
  const std::vector<PictureObject*> pics = pictures(o);
  ASSERT_EQ(pics.size(), 3u);
  EXPECT_STREQ(pics[0]->text, "HELLO");
  EXPECT_EQ(pics[0]->x, 10);
  EXPECT_EQ(pics[0]->y, 50 - pics[0]->height) << "the point is the text's bottom edge";
  EXPECT_EQ(pics[0]->subpalette, 1);
  EXPECT_EQ(pics[0]->depth, 5);  // the prm's depth (base + 2) less 2
  EXPECT_STREQ(pics[1]->text, "GLOBAL");
  EXPECT_EQ(pics[1]->x, 320 - pics[1]->width / 2);
  EXPECT_STREQ(pics[2]->text, "LOCAL");
  EXPECT_EQ(pics[2]->x, 600 - pics[2]->width);
  EXPECT_GT(pics[2]->width, 0);
  draw(o);
  EXPECT_EQ(pictures(o).size(), 3u) << "texts are made once";
  EXPECT_FALSE(packets().empty()) << "the text pictures draw with the prm";
  // Comparing against the copy taken before the draws shows that making the pictures wrote nothing
  // into the package.
  EXPECT_EQ(general_, before);
}

TEST_F(Packages, PatchesOfAnItemStayInsideItsBytes) {
  const Bytes item = list({textcmd(0, PRMSRC_INLINE, 0, -1, 0, 0, inlinetext("ABCD")), cat({{0x00}, R1, rect(0, 0, 1, 1)})});
  use(package({item, list({})}));
  // The field holds four characters, so only "WXYZ" is stored, yet the call still reports success.
  EXPECT_EQ(prmSetInlineText(0, 0, "WXYZ12"), 1);
  const std::size_t at = 16 + 4 + 6;  // table, lead bytes, command byte and position, length
  EXPECT_EQ(std::string(general_.begin() + at, general_.begin() + at + 4), "WXYZ");
  EXPECT_EQ(general_[at + 4], 0x00) << "the next command is untouched";
  EXPECT_EQ(prmSetInlineText(0, 0, "Q"), 1);
  // A shorter text is filled up with blanks, so the field keeps its length and no old characters
  // show.
  EXPECT_EQ(std::string(general_.begin() + at, general_.begin() + at + 4), "Q   ");
  // The list has a single inline text, so index 1 finds nothing to patch.
  EXPECT_EQ(prmSetInlineText(0, 1, "Q"), 0);
  const Bytes two{1, 2};
  // Two bytes from the last byte would end one past the item and are refused; starting one byte
  // earlier they end exactly at its edge.
  EXPECT_EQ(prmPatchItem(0, static_cast<std::uint32_t>(item.size() - 1), two), 0);
  EXPECT_EQ(prmPatchItem(0, static_cast<std::uint32_t>(item.size() - 2), two), 1);
}

TEST_F(Packages, PicturesOfThePictureTableArePlacedAtTheCommandPosition) {
  startdisplay();
  // Index 0 names the picture; index 1 a null entry and index 7 one past
  // the table: both are skipped.
  use(package({list({cat({{15}, w16(100), w16(200), {0}}), cat({{15}, w16(1), w16(1), {7}}),
                      cat({{15}, w16(50), w16(50), {1}})})}));
  static char text[] = "P";
  PictureSpec desc{};
  desc.flags = PIC_TEXT;
  desc.text = text;
  desc.font = fontslot_;
  // This own position differs from the command's point, so the checks below can tell whether it
  // was replaced or added.
  desc.x = 5;
  desc.y = 6;
  desc.depth = 30;
  DisplayObject* picture = PIC_show(OBJ_create(layer_, 0, &desc));
  const PictureObject* pic = PIC_instance(picture);
  ASSERT_NE(pic, nullptr);
  ASSERT_NE(pic->tiles, nullptr);
  ASSERT_NE(pic->tiles->texture, nullptr);
  PrmTable table[] = {3, reinterpret_cast<PrmTable>(picture), 0};
  prmSetTargetLayer(table);
  DisplayObject* o = make(0);
  o->x = 3;
  o->y = 4;
  // A one-tile picture draws one textured quad whose first vertex is its
  // top-left corner, at the picture's depth.
  const auto quad = [&](std::uint32_t depth) {
    const std::vector<PrimPacket*> p = packets();
    EXPECT_EQ(p.size(), 1u);
    if (p.size() != 1 || p[0]->ptype != 17) {
      // A fatal assertion cannot be used in a function that returns a value, so the failure is
      // recorded and an empty point returned.
      ADD_FAILURE() << "not one textured quad";
      return PrimTexPoint{};
    }
    EXPECT_EQ(table_->buckets[depth], p[0]) << "in the bucket of depth " << depth;
    const PrimTexPoint* t = PRIM_as<PktTexQuad>(p[0])->t;
    // Vertex 2 is the corner opposite vertex 0, so the differences give the picture's full width
    // and height.
    EXPECT_EQ(t[2].x - t[0].x, pic->width * F);
    EXPECT_EQ(t[2].y - t[0].y, pic->height * F);
    return t[0];
  };
  draw(o);
  // Without flags the command's point replaces the picture's own position, giving 103, 204, and
  // the picture keeps its depth of 30.
  PrimTexPoint at = quad(30);
  EXPECT_EQ(at.x, (100 + 3) * F) << "at the command's point plus the prm's position";
  EXPECT_EQ(at.y, (200 + 4) * F);
  const std::int16_t* back = PIC_getposition(picture);
  EXPECT_EQ(back[0], 5) << "the picture's own position is put back";
  EXPECT_EQ(back[1], 6);
  EXPECT_EQ(PIC_getdepth(picture), 30);

  // With both flags the positions add up, 5 + 100 + 3 = 108 across and 6 + 200 + 4 = 210 down, and
  // the prm's depth replaces the picture's.
  prmSetFlags(o, PRMF_PICTUREOFFSET | PRMF_PICTUREDEPTH);
  draw(o);
  at = quad(prmInstance(o)->rec.depth);
  EXPECT_EQ(at.x, (5 + 100 + 3) * F) << "its own position offset by the command's point";
  EXPECT_EQ(at.y, (6 + 200 + 4) * F);
  // Unlike the position, the depth is not put back after the draw.
  EXPECT_EQ(PIC_getdepth(picture), prmInstance(o)->rec.depth);
  back = PIC_getposition(picture);
  EXPECT_EQ(back[0], 5);
  EXPECT_EQ(back[1], 6);
  // The table is a local array, so the target is cleared before it goes out of scope.
  prmSetTargetLayer(nullptr);
}
