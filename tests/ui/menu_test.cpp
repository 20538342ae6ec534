// The menu control over a frame screen object written byte by byte: cell
// texts and colours, up and down with wrap and skipped items, option
// cycling, select, pop-up requests, simultaneous buttons, scrolling, focus
// and reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/2d/prm_fixture.h"
#include "render/2d/presenthelp.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"
#include "ui/popup.h"

namespace {

std::vector<std::string>* g_heard = nullptr;

EventCode action(ScreenItem* item) {
  g_heard->push_back(std::string("action ") + item->label);
  return EV_NONE;
}
EventCode option(EventCode code) {
  g_heard->push_back("option " + std::to_string(code));
  return EV_NONE;
}

constexpr int kRows = 8;

}  // namespace

class MenuTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    // The frame: label cells 1-8 and option cells 9-16 as local texts.
    std::vector<Bytes> commands;
    for (int i = 0; i < kRows; i++) {
      commands.push_back(textcmd(0, PRMSRC_LOCAL, 0, -1, 100, 100 + 20 * i, Bytes{static_cast<std::uint8_t>(i)}));
      commands.push_back(
          textcmd(0, PRMSRC_LOCAL, 0, -1, 300, 100 + 20 * i, Bytes{static_cast<std::uint8_t>(kRows + i)}));
    }
    // Row lines 21-25 and the arrows of line 1 (42 and 62) as sub-prims of
    // an item with a marker, where the pointer's routines are kept.
    for (int i = 0; i < 5; i++)
      commands.push_back(cat({Bytes{12, 0, static_cast<std::uint8_t>(MENU_ROWLINE + i)}, w16(90), w16(85 + 20 * i)}));
    commands.push_back(cat({Bytes{12, 0, MENU_LEFTARROW + 1}, w16(80), w16(105)}));
    commands.push_back(cat({Bytes{12, 0, MENU_RIGHTARROW + 1}, w16(400), w16(105)}));
    Bytes frame{2, 0, 0, 0};
    for (const Bytes& c : commands) frame.insert(frame.end(), c.begin(), c.end());
    frame.push_back(0xFF);
    const Bytes second = package({headed(list({cat({{0x00}, rgb(200, 0, 0), rect(0, 0, 5, 5)})}), {{5, 0, 0, 5, 5}})});
    // Items 16 and 24: option pop-up panels of three rows (texts 1-3 on
    // sub-prims 21-23).
    std::vector<Bytes> rows;
    for (int i = 0; i < 3; i++) {
      rows.push_back(textcmd(0, PRMSRC_LOCAL, 0, -1, 460, 100 + 20 * i, Bytes{static_cast<std::uint8_t>(i)}));
      rows.push_back(cat({Bytes{12, 0, static_cast<std::uint8_t>(MENU_ROWLINE + i)}, w16(450), w16(85 + 20 * i)}));
    }
    Bytes panel{2, 0, 0, 0};
    for (const Bytes& c : rows) panel.insert(panel.end(), c.begin(), c.end());
    panel.push_back(0xFF);
    use(package({frame, list({}), panel, panel}), second);
    local_[0] = 2 * kRows;
    for (int i = 1; i <= 2 * kRows; i++) local_[i] = 0;
    frame_ = make(0, local_);
    cursor_ = make(8);
    uitest::setupslots();
    CTL_init(20);
    MENU_setstyle(MENUSTYLE_WRAP | MENUSTYLE_JOIN | 0x04);
    g_heard = &heard_;
    team_ = OptionList{3, 0, teams_};
    speed_ = OptionList{2, 0, speeds_};
    items_[0] = ScreenItem{"PLAY", 0, 0, nullptr, action};
    items_[1] = ScreenItem{"TEAM", ITEMF_OPTIONS, 0, &team_, nullptr};
    items_[2] = ScreenItem{"SPEED", ITEMF_OPTIONS | ITEMF_LABELOPTION, 0, &speed_, nullptr};
    items_[3] = ScreenItem{"LOCKED", 0, ITEMF2_SKIP, nullptr, action};
    items_[4] = ScreenItem{"QUIT", 0, 0, nullptr, action};
    desc_ = MenuSpec{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, frame_, 0, 1, kRows + 1, 5, 5, items_, nullptr};
  }
  void TearDown() override {
    CTL_shutdown();
    slotcount = 0;
    g_heard = nullptr;
    MENU_setstyle(0);
    PrmTest::TearDown();
  }

  Control* build() {
    menu_ = CTL_create(CTL_MENU, &desc_);
    MENU_setcursorcallback(menu_, nullptr, cursor_, 0);
    CTL_setfocus(menu_);
    return menu_;
  }

  EventCode frame(std::uint32_t keyboard, std::uint32_t pad = 0) {
    controllerslots[0].buttons = keyboard;
    controllerslots[1].buttons = pad;
    const EventCode code = CTL_getevent(-1, nullptr);
    uitest::clearslots();
    return code;
  }

  std::string cell(int c) const { return local_[c] ? reinterpret_cast<const char*>(local_[c]) : "-"; }
  int colour(int c) const {
    const PrmInstance* p = prmInstance(frame_);
    return (p->localflags[c] & PRMT_OWNROW) ? (p->localflags[c] & 0x0F) : -1;
  }
  int current() { return MENU_currentrow(menu_); }

  PrmText local_[2 * kRows + 1];
  DisplayObject* frame_ = nullptr;
  DisplayObject* cursor_ = nullptr;
  Control* menu_ = nullptr;
  std::vector<std::string> heard_;
  OptionEntry teams_[3] = {{"BEARS", option}, {"HAWKS", option}, {"LIONS", option}};
  OptionEntry speeds_[2] = {{"SLOW", option}, {"FAST", option}};
  OptionList team_{}, speed_{};
  ScreenItem items_[kRows];
  MenuSpec desc_{};
};

TEST_F(MenuTest, CellsShowLabelsOptionsAndTheirSecondTexts) {
  OptionEntry plays[2] = {{"HURR\0Y UP", option}, {"NO\0HUDDLE", option}};
  OptionList play{2, 0, plays};
  items_[3] = ScreenItem{"HURRY", ITEMF_OPTIONS | ITEMF_LABELOPTION | ITEMF_SECONDTEXT, 0, &play, nullptr};
  build();
  const std::vector<std::string> labels = {cell(1), cell(2), cell(3), cell(4), cell(5)};
  EXPECT_EQ(labels, (std::vector<std::string>{"PLAY", "TEAM", "SLOW", "HURRY UP", "QUIT"}));
  const std::vector<std::string> options = {cell(9), cell(10), cell(11), cell(12), cell(13)};
  EXPECT_EQ(options, (std::vector<std::string>{" ", "BEARS", " ", " ", " "}));
  EXPECT_EQ(cell(6), "-");  // no row behind it
  // Only the plain option item is marked for the highlight style.
  EXPECT_TRUE(items_[1].flags & ITEMF_PLAIN);
  EXPECT_FALSE(items_[2].flags & ITEMF_PLAIN);
  // Any other label gets the blank.
  MENU_setoption(menu_, 3, 1);
  EXPECT_EQ(cell(4), "NO HUDDLE");
  CTL_destroy(menu_);
  // Without the joining style "HURR" gets the blank as well, and the lower
  // case flag sets bit 0x20 of every character.
  MENU_setstyle(MENUSTYLE_WRAP);
  play.current = 0;
  desc_.flags |= MENUF_LOWERCASE;
  build();
  EXPECT_EQ(cell(4), "hurr y up");
  EXPECT_EQ(cell(1), "play");
}

TEST_F(MenuTest, UpAndDownSkipDisabledItemsAndWrapAtBothEnds) {
  build();
  MENU_showitem(menu_, &items_[3], 0);
  EXPECT_EQ(colour(4), MENU_DISABLED);
  EXPECT_EQ(colour(1), MENU_CURRENT);
  struct Step {
    std::uint32_t word;
    EventCode screen;
    int row;
  };
  const Step steps[] = {
      {0x00400000, EV_GRIDDOWN, 1}, {0x00400000, EV_GRIDDOWN, 2}, {0x00400000, EV_GRIDDOWN, 4},  // over LOCKED
      {0x00400000, EV_NONE, 0},                                                                  // wraps
      {0x00100000, EV_NONE, 4},                                                                  // wraps back
      {0x00100000, EV_GRIDUP, 2},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.row);
    const int sounds = GFX_movesounds();
    EXPECT_EQ(frame(k.word), k.screen);
    EXPECT_EQ(current(), k.row);
    EXPECT_EQ(MENU_cursorrow(menu_), k.row);
    EXPECT_EQ(GFX_movesounds() - sounds, 1);
    EXPECT_EQ(colour(k.row + 1), MENU_CURRENT);
  }
  EXPECT_EQ(colour(4), MENU_DISABLED);
  EXPECT_EQ(colour(1), MENU_NORMAL);

  // Without the skip flag a disabled item is landed on, and select there
  // does nothing.
  items_[3].flags2 = 0;
  EXPECT_EQ(frame(0x00400000), EV_GRIDDOWN);
  EXPECT_EQ(current(), 3);
  EXPECT_EQ(frame(0x40000000), EV_SELECT);
  EXPECT_TRUE(heard_.empty());
}

TEST_F(MenuTest, LeftAndRightCycleOptionsAndReportTheStep) {
  build();
  frame(0x00400000);  // TEAM
  EXPECT_EQ(frame(0x00800000), EV_OPTION);
  EXPECT_EQ(team_.current, 2);
  EXPECT_EQ(cell(10), "LIONS");
  EXPECT_EQ(frame(0x00200000), EV_OPTION);
  EXPECT_EQ(team_.current, 0);
  EXPECT_TRUE(heard_.empty());
  // Items with flags2 0x04 report the direction; 0x04 runs the new
  // option's routine, with 25 under 0x08.
  items_[1].flags2 |= ITEMF2_STEPS;
  items_[1].flags |= ITEMF_STEPRUNS;
  EXPECT_EQ(frame(0x00800000), EV_OPTIONDOWN);
  EXPECT_EQ(frame(0x00200000), EV_OPTIONUP);
  items_[1].flags |= ITEMF_STEPCODE;
  frame(0x00200000);
  EXPECT_EQ(heard_, (std::vector<std::string>{"option 2", "option 3", "option 25"}));
  // On an item without options the raw code reaches the screen.
  frame(0x00100000);
  EXPECT_EQ(frame(0x00200000), EV_RIGHT);
  // A disabled option item only plays its own move sound.
  items_[1].flags |= ITEMF_SOUND;
  frame(0x00400000);
  MENU_showitem(menu_, &items_[1], 0);
  MENU_selectitem(menu_, &items_[1]);
  const int sounds = GFX_movesounds();
  EXPECT_EQ(frame(0x00800000), EV_LEFT);
  EXPECT_EQ(team_.current, 1);
  EXPECT_EQ(GFX_movesounds() - sounds, 1);
}

TEST_F(MenuTest, SelectRunsActionsAndOptionRoutinesOrAsksForAPopUp) {
  build();
  const int sounds = GFX_selectsounds();
  EXPECT_EQ(frame(0x40000000), EV_SELECT);
  EXPECT_EQ(desc_.selected, &items_[0]);
  frame(0x00400000);
  frame(0x40000000);  // TEAM, no pop-up panels: its option's routine
  items_[2].flags2 = ITEMF2_NOROUTINE;
  frame(0x00400000);
  frame(0x40000000);  // SPEED: no routine
  EXPECT_EQ(heard_, (std::vector<std::string>{"action PLAY", "option 9"}));
  EXPECT_EQ(desc_.selected, &items_[2]);
  EXPECT_EQ(GFX_selectsounds() - sounds, 3);
  heard_.clear();

  // A pop-up list opens for an item of two options or more; the event is
  // taken, so the screen hears nothing; back then closes it.
  MENU_setpopup(menu_, 24, 16);
  team_.current = 2;
  MENU_selectitem(menu_, &items_[1]);
  EXPECT_EQ(frame(0x40000000), EV_NONE);
  ASSERT_NE(POPUP_active(), nullptr);
  EXPECT_EQ(prmInstance(POPUP_active()->panel)->rec.item, 16);
  EXPECT_EQ(POPUP_active()->owner, menu_);
  EXPECT_EQ(CTL_focused(), POPUP_active()->menu);
  EXPECT_EQ(frame(0x00080000), EV_NONE);  // start goes to the pop-up
  EXPECT_EQ(frame(0x20000000), EV_NONE);
  EXPECT_EQ(POPUP_active(), nullptr);
  EXPECT_TRUE(CTL_islisted(menu_));
  EXPECT_EQ(CTL_focused(), menu_);
  EXPECT_EQ(team_.current, 2);
  // The first kind resets the option and records the item; with one
  // option the routine runs in its place.
  items_[1].flags |= ITEMF_POPUP;
  frame(0x40000000);
  ASSERT_NE(POPUP_active(), nullptr);
  EXPECT_EQ(prmInstance(POPUP_active()->panel)->rec.item, 24);
  EXPECT_EQ(team_.current, 0);
  POPUP_closeoptions(POPUP_active());
  team_.count = 1;
  frame(0x40000000);
  EXPECT_EQ(heard_, std::vector<std::string>{"option 9"});
  // A pop-up that does not open (its panel has no rows) leaves nothing
  // else done.
  heard_.clear();
  team_.count = 3;
  items_[1].flags = static_cast<std::uint8_t>(items_[1].flags & ~ITEMF_POPUP);
  MENU_setpopup(menu_, 24, 8);
  EXPECT_EQ(frame(0x40000000), EV_SELECT);
  EXPECT_EQ(POPUP_active(), nullptr);
  EXPECT_TRUE(heard_.empty());
}

TEST_F(MenuTest, UpAndSelectTogetherMoveThenSelectTheNewItem) {
  build();
  MENU_selectitem(menu_, &items_[4]);
  items_[3].flags2 = 0;
  items_[3].action = action;
  EXPECT_EQ(frame(0x40000000 | 0x00100000), EV_GRIDUP);
  EXPECT_EQ(current(), 3);
  EXPECT_EQ(heard_, std::vector<std::string>{"action LOCKED"});
}

TEST_F(MenuTest, AWindowOfFewerRowsScrollsThroughTheItems) {
  for (int i = 5; i < kRows; i++) items_[i] = ScreenItem{"MORE", 0, 0, nullptr, action};
  desc_.count = kRows;
  desc_.visible = 3;
  desc_.selected = &items_[6];
  build();
  // The selected item is current from the start.
  EXPECT_EQ(current(), 6);
  EXPECT_EQ(cell(3), "MORE");
  MENU_selectitem(menu_, &items_[0]);
  for (int i = 0; i < 3; i++) frame(0x00400000);
  EXPECT_EQ(current(), 3);  // LOCKED is enabled: it is not skipped
  EXPECT_EQ(MENU_cursorrow(menu_), 2);
  EXPECT_EQ((std::vector<std::string>{cell(1), cell(2), cell(3)}), (std::vector<std::string>{"TEAM", "SLOW", "LOCKED"}));
  EXPECT_EQ(colour(3), MENU_CURRENT);
  EXPECT_EQ(colour(1), MENU_NORMAL);
  // Down at the end wraps to the first row and refills the window.
  for (int i = 0; i < 4; i++) frame(0x00400000);
  EXPECT_EQ(current(), 7);
  frame(0x00400000);
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(cell(1), "PLAY");
}

TEST_F(MenuTest, TheFocusRemembersTheRowAcrossALossAndOtherwiseFindsTheSelection) {
  build();
  desc_.selected = &items_[4];
  MENU_selectitem(menu_, &items_[2]);
  CTL_setfocus(nullptr);
  EXPECT_FALSE(cursor_->flags & OBJF_VISIBLE);
  EXPECT_EQ(colour(3), MENU_NORMAL);
  CTL_setfocus(menu_);
  EXPECT_EQ(current(), 2);  // the saved row
  EXPECT_TRUE(cursor_->flags & OBJF_VISIBLE);
  EXPECT_EQ(colour(3), MENU_CURRENT);
  // Without a saved row the selected item is looked for from the current
  // row on.
  CTL_destroy(menu_);
  build();
  EXPECT_EQ(current(), 4);
}

TEST_F(MenuTest, DisablingTheCurrentRowMovesItAndResetReadsNewItems) {
  build();
  MENU_showitem(menu_, &items_[0], 0);
  EXPECT_EQ(current(), 0);  // not skippable: still the first that may be current
  items_[0].flags2 = ITEMF2_SKIP;
  MENU_showitem(menu_, &items_[0], 0);
  EXPECT_EQ(current(), 1);
  EXPECT_EQ(MENU_isitemshown(menu_, &items_[0]), 0);
  // A description with more items than the menu was built for.
  for (int i = 5; i < kRows; i++) items_[i] = ScreenItem{"MORE", 0, 0, nullptr, action};
  MenuSpec more = desc_;
  more.count = kRows;
  more.visible = 5;
  more.selected = &items_[7];
  MENU_reset(menu_, &more);
  EXPECT_EQ(current(), 7);
  EXPECT_EQ(MENU_itemat(menu_, 7), &items_[7]);
  EXPECT_EQ(MENU_isitemshown(menu_, &items_[0]), 1);
  EXPECT_EQ(cell(5), "MORE");
  EXPECT_EQ(MENU_itemat(menu_, 8), nullptr);
}

TEST_F(MenuTest, ThePointerHoversAndClicksOnRowLinesAndArrows) {
  items_[1].flags2 = ITEMF2_STEPS;
  PTR_init();
  build();
  EXPECT_EQ(PTR_hotspots(), nullptr);
  EXPECT_EQ(PTR_flags() & 0x14, 0x10);  // dormant until the pointer moves
  PrmInstance* f = prmInstance(frame_);
  HotSpotRoutines line{}, arrow{}, none{};
  ASSERT_TRUE(PTR_routinesof(f, MENU_ROWLINE + 2, &line));
  ASSERT_TRUE(PTR_routinesof(f, MENU_RIGHTARROW + 1, &arrow));
  EXPECT_EQ(line.user, menu_);
  const int sounds = GFX_movesounds();
  EXPECT_EQ(line.enter(MENU_ROWLINE + 2, 0, line.user), 0);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(PTR_image(), 1);
  EXPECT_EQ(GFX_movesounds() - sounds, 1);
  // A disabled row under the pointer shows picture 2 and stays as it is.
  MENU_showitem(menu_, &items_[3], 0);
  line.enter(MENU_ROWLINE + 3, 0, line.user);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(PTR_image(), 2);
  // A click selects the row under the pointer; an arrow steps its option.
  CTL_ageevents();
  line.press(MENU_ROWLINE + 0, 0, line.user);
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(uitest::queuecodes(), std::vector<int>{EV_SELECT});
  arrow.press(MENU_RIGHTARROW + 1, 0, arrow.user);
  EXPECT_EQ(current(), 1);
  EXPECT_EQ(uitest::queuecodes(), (std::vector<int>{EV_SELECT, EV_OPTIONUP}));
  EXPECT_FALSE(PTR_routinesof(f, MENU_LEFTARROW + 0, &none));  // row 0 has no arrows
  // Without the focus hovering does nothing, while a click takes it.
  CTL_setfocus(nullptr);
  EXPECT_EQ(line.enter(MENU_ROWLINE + 4, 0, line.user), 1);
  EXPECT_EQ(current(), 1);
  line.press(MENU_ROWLINE + 4, 0, line.user);
  EXPECT_EQ(CTL_focused(), menu_);
  EXPECT_EQ(current(), 4);
}
