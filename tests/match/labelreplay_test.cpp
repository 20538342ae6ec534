// The instant replay's player label: what it reads under each player-label
// option, whom it shows over and when it hides, that it draws its text only
// when the text changes, and that it is made once and destroyed again.
#include "match/labelreplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "league/matchteam.h"
#include "match/label.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "sim/fieldplayer.h"
#include "sim/overlay.h"
#include "tests/match/matchfx_fixture.h"
#include "tools/mkdata/formats/smallpictures.h"

namespace {

using matchfx::Bytes;

// Sets up one readable player: team 1's seat 4 leads to roster record 9, so a label's name and
// jersey are found through seat and record, while the position comes from the player himself. The
// team, the option and the label are global, so TearDown puts them back for the next test.
class ReplayLabelTest : public matchfx::MatchFxTest {
 protected:
  void SetUp() override {
    MatchFxTest::SetUp();
    fonta = MKSMALL_labelfont(true);
    fontb = MKSMALL_labelfont(false);
    LABEL_init(fonta, fontb);
    matchteams[1] = MatchTeam{};
    matchteams[1].seat[4] = 9;
    std::snprintf(matchteams[1].records[9].name.data(), 13, "%s", "HARRIS");
    matchteams[1].records[9].jersey = 23;
    player.team = 1;
    player.slot = 4;
    player.position = 17;  // LCB
    player.model = &model;
    model.x = 12 << 16;
    model.y = -40 << 16;
    // Copied once the player is filled in, so both share team and model and differ only in slot.
    // With him carrying the ball the label must still show, so the carrier check cannot go by team
    // or model.
    other = player;
    other.slot = 5;
    overlaytype = 0;
  }
  void TearDown() override {
    RPLY_destroylabel();
    matchteams[1] = MatchTeam{};
    overlaytype = 0;
    MatchFxTest::TearDown();
  }
  bool shown() const { return RPLY_labelobject() && (RPLY_labelobject()->flags & OBJF_VISIBLE) != 0; }
  Bytes fonta, fontb;
  DisplayObject model{};
  FieldPlayer player{}, other{};
};

TEST_F(ReplayLabelTest, ReadsAsThePlayerLabelOptionAsks) {
  struct Case {
    int type;
    const char* text;
  };
  // Type 2 is the option NONE and 9 lies outside the options tested here; both must read as empty.
  const Case cases[] = {{0, "HARRIS"}, {1, "23"}, {3, "LCB"}, {2, ""}, {9, ""}};
  for (const Case& c : cases) EXPECT_EQ(RPLY_labeltext(&player, c.type), c.text) << c.type;
  EXPECT_EQ(RPLY_labeltext(nullptr, 0), "");
  matchteams[1].records[9].jersey = 100;
  EXPECT_EQ(RPLY_labeltext(&player, 1), "") << "no number above 99";
}

TEST_F(ReplayLabelTest, ShowsOverTheFollowedPlayerUnlessHeCarriesTheBall) {
  RPLY_createlabel(layer);
  DisplayObject* o = RPLY_labelobject();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->classid, LABEL_CLASS);
  EXPECT_FALSE(shown()) << "made hidden";
  FieldPlayer seatless = player;
  seatless.slot = 6;
  matchteams[1].seat[6] = ROSTER_SLOTS;
  // His seat and name stay good, so the missing model alone must hide the label.
  FieldPlayer modelless = player;
  modelless.model = nullptr;
  struct Case {
    const char* what;
    int type;
    const FieldPlayer* target;
    const FieldPlayer* carrier;
    bool visible;
  };
  const Case cases[] = {
      {"a player by name", 0, &player, nullptr, true},
      {"a player by number, another carrying", 1, &player, &other, true},
      {"a player by position", 3, &player, nullptr, true},
      {"the option NONE", 2, &player, nullptr, false},
      {"the ball carrier himself", 0, &player, &player, false},
      {"no player (the ball or the cursor)", 0, nullptr, &other, false},
      {"a player without a model", 0, &modelless, nullptr, false},
      {"a player with no roster seat", 0, &seatless, nullptr, false},
  };
  // One label goes through the cases in order. NONE follows a visible case, so it must clear the
  // flag; the hidden cases after it start from a hidden label and show that nothing turns it on
  // again.
  for (const Case& c : cases) {
    overlaytype = static_cast<std::uint8_t>(c.type);
    RPLY_showlabel(c.target, c.carrier);
    EXPECT_EQ(shown(), c.visible) << c.what;
    if (!c.visible) continue;
    const LabelState* s = LABEL_state(o);
    EXPECT_EQ(s->owner, &model) << c.what << ": it follows his model";
    EXPECT_NE(s->flags & LABELF_FONTB, 0) << c.what << ": words in font B";
    ASSERT_NE(s->texture, nullptr) << c.what;
    EXPECT_EQ(s->width, LABEL_layout(RPLY_labeltext(c.target, c.type).c_str(), LABELF_FONTB).width) << c.what;
  }
  // Made once: a second call keeps the label.
  RPLY_createlabel(layer);
  EXPECT_EQ(RPLY_labelobject(), o);
}

TEST_F(ReplayLabelTest, DrawsItsTextOnlyWhenItChanges) {
  RPLY_createlabel(layer);
  const LabelState* s = LABEL_state(RPLY_labelobject());
  RPLY_showlabel(&player, nullptr);
  // The handle's address is the sign that no new texture was made.
  const TexHandle* drawn = s->texture;
  ASSERT_NE(drawn, nullptr);
  model.x += 5 << 16;
  RPLY_showlabel(&player, nullptr);
  EXPECT_EQ(s->texture, drawn) << "the same text keeps its texture";
  // Hidden and shown again over the same player: still the same texture.
  RPLY_showlabel(nullptr, nullptr);
  RPLY_showlabel(&player, nullptr);
  EXPECT_EQ(s->texture, drawn);
  overlaytype = 1;
  RPLY_showlabel(&player, nullptr);
  EXPECT_NE(s->texture, nullptr);
  // Width tells the new text from the old, as a new texture could be given the old one's address
  // and comparing handles would prove nothing.
  EXPECT_EQ(s->width, LABEL_layout("23", LABELF_FONTB).width);
}

TEST_F(ReplayLabelTest, TakesTheOverlaysColoursAndGoesAwayWithTheReplay) {
  // No layer: nothing is made and nothing is shown.
  RPLY_createlabel(nullptr);
  EXPECT_EQ(RPLY_labelobject(), nullptr);
  // With no label made, showing and destroying must both simply return.
  RPLY_showlabel(&player, nullptr);
  RPLY_destroylabel();
  // The overlay's first label coloured: the replay's label copies it.
  UCTL_openoverlay(layer, PACK_NONE);
  DisplayObject* first = UCTL_labelobject(0);
  ASSERT_NE(first, nullptr);
  std::array<std::uint16_t, 16> colours{};
  // 0x421 is a one in each of three 5-bit fields, so i gives a grey of level i: 15 gives 0x3DEF,
  // and 0xBDEF with the top bit set.
  for (std::size_t i = 0; i < colours.size(); i++) colours[i] = static_cast<std::uint16_t>(0x8000 | 0x421 * i);
  LABEL_setimage(first, colours);
  RPLY_createlabel(layer);
  DisplayObject* o = RPLY_labelobject();
  ASSERT_NE(o, nullptr);
  std::array<std::uint8_t, 64> want{}, got{};
  ASSERT_EQ(PIXF_getpaletteentries(LABEL_state(first)->palette, 0, 16, want), 1);
  ASSERT_EQ(PIXF_getpaletteentries(LABEL_state(o)->palette, 0, 16, got), 1);
  EXPECT_EQ(got, want);
  // Entry 15 starts at byte 60. Without this check two black palettes would also pass as equal.
  EXPECT_NE(want[4 * 15 + 2], 0) << "the colours are not all black";
  // Destroyed: out of the layer, and forgotten.
  RPLY_destroylabel();
  EXPECT_EQ(RPLY_labelobject(), nullptr);
  // By now o may point at freed memory, so it is only compared, never followed.
  for (const DisplayObject* d = layer->newest; d; d = d->prev) EXPECT_NE(d, o);
  // This test opened the overlay itself, and the fixture's own TearDown does not close it.
  UCTL_overlayshutdown();
}

}  // namespace
