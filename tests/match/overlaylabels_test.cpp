// The on-field overlay's display objects: the 14 text labels behind the
// overlay's records and the 8 edge pointers behind the controller markers,
// made in a group object of the given layer from a holding archive with
// the two label fonts and the label image, following the records and the
// markers, and gone again at the match's end.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/debug.h"
#include "core/files/pack.h"
#include "match/label.h"
#include "match/pointer.h"
#include "render/objects.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/overlay.h"
#include "tests/match/matchfx_fixture.h"
#include "tests/support/tga.h"
#include "tools/mkdata/formats/smallpictures.h"

namespace {

using matchfx::Bytes;

class OverlayObjects : public matchfx::MatchFxTest {
 protected:
  void SetUp() override {
    MatchFxTest::SetUp();
    oldsink = DEBUG_setsink([this](std::string_view t) { diagnostics += t; });
    prmInkColour = 0;
  }
  void TearDown() override {
    UCTL_overlayshutdown();
    for (int i = 0; i < UCTL_POINTERS; i++) {
      markercompanions[static_cast<std::size_t>(i)] = ControlSprite{};
      markers[static_cast<std::size_t>(i)] = ControlSprite{};
      markerplayer[i] = 255;
    }
    fieldplayers[1][4] = fieldplayers[1][7] = nullptr;
    if (pack != PACK_NONE) PACK_close(pack);
    DEBUG_setsink(oldsink);
    MatchFxTest::TearDown();
  }
  // A holding archive of 74 entries: fonts B and A at 69 and 70 and the
  // label image at 73 (palette 0 a grey ramp in 15-bit colours), unless
  // left out; every other entry one byte.
  void openholding(bool fonts = true, std::size_t imagebytes = 16 * 32) {
    std::vector<Bytes> entries(74, Bytes{0});
    if (fonts) {
      entries[69] = MKSMALL_labelfont(false);
      entries[70] = MKSMALL_labelfont(true);
    }
    Bytes image;
    for (std::size_t i = 0; i < imagebytes / 2; i++) {
      const auto c = static_cast<std::uint16_t>((i % 16) * 2 * 0x421);  // grey, bit 15 clear
      image.push_back(static_cast<std::uint8_t>(c));
      image.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    entries[73] = image;
    putpack("holding.dat", entries);
    pack = PACK_open("holding.dat", 74 * 12);
    ASSERT_NE(pack, PACK_NONE);
  }
  bool locked(std::uint32_t entry) { return (PACK_entrystate(pack, entry) & PACK_LOCKED) != 0; }
  std::uint16_t pack = PACK_NONE;
  std::string diagnostics;
  DebugSink oldsink;
};

TEST_F(OverlayObjects, OpeningMakesHiddenLabelsAndPointersAndLocksTheEntries) {
  openholding();
  UCTL_openoverlay(layer, pack);
  EXPECT_EQ(diagnostics, "");
  for (std::uint32_t e : {69u, 70u, 73u}) EXPECT_TRUE(locked(e)) << e;
  for (int i = 0; i < UCTL_LABELS; i++) {
    DisplayObject* o = UCTL_labelobject(i);
    ASSERT_NE(o, nullptr) << i;
    EXPECT_EQ(o->classid, LABEL_CLASS);
    EXPECT_EQ(o->flags & OBJF_VISIBLE, 0u) << "label " << i << " starts hidden";
    EXPECT_EQ(LABEL_state(o)->owner, o) << "a label stands at its own point";
    EXPECT_EQ(LABEL_state(o)->texture, nullptr);
  }
  EXPECT_NE(LABEL_state(UCTL_labelobject(0))->flags & LABELF_COLOURED, 0) << "the first takes the image's colours";
  for (int i = 0; i < UCTL_POINTERS; i++) {
    DisplayObject* o = UCTL_pointerobject(i);
    ASSERT_NE(o, nullptr) << i;
    EXPECT_EQ(o->classid, POINTER_CLASS);
    EXPECT_EQ(o->flags & OBJF_VISIBLE, 0u) << "pointer " << i << " starts hidden";
    const EdgePointerState* s = GFX_pointerstate(o);
    EXPECT_EQ(s->offx, 2 * (136 - 3 * i)) << i;
    EXPECT_EQ(s->offy, 2 * (96 - 2 * i)) << i;
    ASSERT_NE(s->source, nullptr);
    EXPECT_EQ(*s->source, 0);
  }
  EXPECT_EQ(UCTL_labelobject(UCTL_LABELS), nullptr);
  EXPECT_EQ(UCTL_pointerobject(-1), nullptr);

  // The end destroys them all (the layer is empty again) and unlocks the
  // entries; the labels' fonts are forgotten.
  UCTL_closeoverlay();
  EXPECT_EQ(layer->newest, nullptr);
  for (std::uint32_t e : {69u, 70u, 73u}) EXPECT_FALSE(locked(e)) << e;
  EXPECT_EQ(UCTL_labelobject(0), nullptr);
  EXPECT_EQ(LABEL_layout("QB", LABELF_FONTB).textwidth, 2) << "no font: only the margin";
}

TEST_F(OverlayObjects, MissingEntriesLeaveTheLabelsWithoutThemAndSaySo) {
  struct Case {
    const char* what;
    bool fonts;
    std::size_t imagebytes;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"no fonts", false, 512, ""},
      {"an image shorter than a palette", true, 30, "label image of 30 bytes"},
      {"no image", true, 0, ""},
  };
  for (const Case& c : cases) {
    openholding(c.fonts, c.imagebytes);
    diagnostics.clear();
    UCTL_openoverlay(layer, pack);
    EXPECT_NE(diagnostics.find(c.diagnostic), std::string::npos) << c.what << ": " << diagnostics;
    ASSERT_NE(UCTL_labelobject(0), nullptr) << c.what;
    EXPECT_EQ(LABEL_state(UCTL_labelobject(0))->flags & LABELF_COLOURED, c.imagebytes >= 32 ? LABELF_COLOURED : 0)
        << c.what;
    UCTL_closeoverlay();
    PACK_close(pack);
    pack = PACK_NONE;
  }
  // No archive at all: the objects are still made, and every entry is
  // named missing.
  diagnostics.clear();
  UCTL_openoverlay(layer, PACK_NONE);
  EXPECT_NE(diagnostics.find("no entry 69"), std::string::npos) << diagnostics;
  EXPECT_NE(diagnostics.find("no entry 73"), std::string::npos) << diagnostics;
  EXPECT_NE(UCTL_pointerobject(7), nullptr);
  // Without a layer nothing is made.
  UCTL_closeoverlay();
  UCTL_openoverlay(nullptr, PACK_NONE);
  EXPECT_EQ(UCTL_labelobject(0), nullptr);
  UCTL_syncoverlay();  // nothing to follow
}

TEST_F(OverlayObjects, LabelsFollowTheirRecordsAndDrawATextOnlyWhenItChanges) {
  openholding();
  UCTL_openoverlay(layer, pack);
  OverlayLabel& record = overlaylabels[2];
  record.slot = 5;
  record.shown = true;
  record.x = 12 << 16;
  record.y = -30 << 16;
  record.text = "QB";
  UCTL_syncoverlay();
  DisplayObject* o = UCTL_labelobject(2);
  EXPECT_NE(o->flags & OBJF_VISIBLE, 0u);
  EXPECT_EQ(o->x, 12 << 16);
  EXPECT_EQ(o->y, -30 << 16);
  EXPECT_EQ(o->z, 0);
  const LabelState* s = LABEL_state(o);
  ASSERT_NE(s->texture, nullptr);
  EXPECT_NE(s->flags & LABELF_FONTB, 0) << "words are written in font B";
  EXPECT_EQ(s->width, 16);
  for (int i : {0, 1, 3, 13}) EXPECT_EQ(UCTL_labelobject(i)->flags & OBJF_VISIBLE, 0u) << i;
  // Moving keeps the texture; a new text makes a new one of its width.
  const TexHandle* drawn = s->texture;
  record.x = 40 << 16;
  UCTL_syncoverlay();
  EXPECT_EQ(s->texture, drawn);
  EXPECT_EQ(o->x, 40 << 16);
  record.text = "JOHNSTONE";
  UCTL_syncoverlay();
  EXPECT_EQ(s->width, LABEL_layout("JOHNSTONE", LABELF_FONTB).width);
  EXPECT_GT(s->width, 16);
  // A hidden record, or a shown one without a text, hides its label; a
  // reset hides them all.
  record.shown = false;
  UCTL_syncoverlay();
  EXPECT_EQ(o->flags & OBJF_VISIBLE, 0u);
  record.shown = true;
  UCTL_syncoverlay();
  EXPECT_NE(o->flags & OBJF_VISIBLE, 0u);
  UCTL_resetoverlay();
  EXPECT_EQ(o->flags & OBJF_VISIBLE, 0u);
  EXPECT_EQ(record.slot, -1);
}

TEST_F(OverlayObjects, PointersFollowTheMarkedPlayerInTheMarkersColourWhileTheCompanionShows) {
  openholding();
  UCTL_openoverlay(layer, pack);
  DisplayObject model{};
  FieldPlayer player{};
  player.team = 1;
  player.slot = 4;
  player.model = &model;
  fieldplayers[1][4] = &player;
  fieldplayers[1][7] = nullptr;
  struct Case {
    const char* what;
    std::uint8_t marked;
    bool companion;
    bool wanted;
  };
  const Case cases[] = {
      {"a marked player with his companion shown", 11 + 4, true, true},
      {"the companion hidden", 11 + 4, false, false},
      {"no marked player", 255, true, false},
      {"a marked player without a field record", 11 + 7, true, false},
  };
  for (const Case& c : cases) {
    markerplayer[3] = c.marked;
    markercompanions[3].shown = c.companion;
    markers[3].colour = {240, 10, 10};
    UCTL_syncoverlay();
    DisplayObject* o = UCTL_pointerobject(3);
    const EdgePointerState* s = GFX_pointerstate(o);
    EXPECT_EQ(*s->source, c.wanted ? 1 : 0) << c.what;
    EXPECT_EQ((o->flags & OBJF_VISIBLE) != 0, c.wanted) << c.what;
    EXPECT_EQ(s->followed, c.marked == 15 ? &model : nullptr) << c.what;
    EXPECT_EQ(s->red, 240) << c.what;
    EXPECT_EQ(s->green, 10) << c.what;
    EXPECT_EQ(s->blue, 10) << c.what;
    EXPECT_EQ(*GFX_pointerstate(UCTL_pointerobject(2))->source, 0) << c.what << ": the others stay off";
  }
}

}  // namespace
