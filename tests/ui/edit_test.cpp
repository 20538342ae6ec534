// The text entry control: the text as created, the pad's character
// cycling, keys typed on the scripted keyboard (delete, the field's limit,
// Alt and F4), select and back, the typing mode while it has the focus,
// and in-place editing that hands the final text to the element's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/render/2d/prm_fixture.h"
#include "render/2d/presenthelp.h"
#include "tests/support/input_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/edit.h"

namespace {

// Scan codes.
constexpr int kA = 0x1E, kB = 0x30, kC = 0x2E, kD = 0x20, kKeyOne = 0x02, kMinus = 0x0C, kBackspace = 0x0E,
              kSpace = 0x39, kAlt = 0x38, kF4 = 0x3E;

std::string hex(int code) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", code);
  return b;
}

}  // namespace

class EditTest : public InputTest {
 protected:
  void TearDown() override {
    CTL_shutdown();
    InputTest::TearDown();
  }

  // The keyboard presses the keys of `keys` one after another, each group
  // (keys pressed together) on its own frame.
  void start(const std::vector<std::vector<int>>& keys) {
    std::string script;
    int frame = 2;
    for (const auto& group : keys) {
      for (int k : group) script += "frame " + std::to_string(frame) + " key " + hex(k) + " down\n";
      for (int k : group) script += "frame " + std::to_string(frame + 1) + " key " + hex(k) + " up\n";
      frame += 2;
    }
    startslots(script);
    CTL_init(20);
    poll();
  }

  Control* field(const char* text, int maxlength, std::uint16_t flags = 0, int cursor = 0) {
    std::memset(buffer_, 0, sizeof buffer_);
    std::strcpy(buffer_, text);
    TextEntry desc{};
    desc.edit = buffer_;
    desc.editsize = sizeof buffer_;
    desc.maxlength = static_cast<std::uint16_t>(maxlength);
    desc.cursorpos = static_cast<std::uint16_t>(cursor);
    desc.flags = flags;
    edit_ = CTL_create(CTL_EDIT, &desc);
    return edit_;
  }
  TextEntry* state() const { return static_cast<TextEntry*>(edit_->state); }

  // An event from a slot (0 the keyboard, 1 a pad) at the head of the queue.
  EventCode send(EventCode code, int device = 1) {
    CTL_ageevents();
    CTL_ageevents();
    CTL_pushevent(device, code, nullptr);
    return CTL_send(edit_, code);
  }
  // The next group of keys goes down, and the field hears of a typed key.
  void type() {
    poll();
    send(EV_KEY, 0);
    poll();
  }

  char buffer_[32] = {};
  Control* edit_ = nullptr;
};

TEST_F(EditTest, TheCreatedFieldCutsTrailingBlanksAndStandsOnACharacter) {
  start({});
  field("AB   ", 8, 0, 2);
  EXPECT_STREQ(buffer_, "AB ");  // the cursor on the end gets a blank
  EXPECT_STREQ(state()->value, "AB");
  EXPECT_STREQ(state()->charset, EDIT_DEFAULTSET);
  CTL_destroy(edit_);
  field("ABC", 3, 0, 3);  // a cursor past a full field steps back
  EXPECT_EQ(state()->cursorpos, 2);
  CTL_destroy(edit_);
  field("   ", 8);  // never the first character
  EXPECT_STREQ(buffer_, " ");
}

TEST_F(EditTest, APadCyclesTheCharacterThroughTheSetAndMovesWithinTheField) {
  start({});
  field("", 4);
  send(EV_UP);
  EXPECT_STREQ(buffer_, "A");
  send(EV_DOWN);
  send(EV_DOWN);
  EXPECT_STREQ(buffer_, ".");  // the blank, then round to the end
  send(EV_UP);
  EXPECT_STREQ(buffer_, " ");
  send(EV_UP, 0);  // the keyboard does not cycle characters
  EXPECT_STREQ(buffer_, " ");
  for (int i = 0; i < 6; i++) send(EV_RIGHT);
  EXPECT_EQ(state()->cursorpos, 3);
  EXPECT_STREQ(buffer_, "    ");
  for (int i = 0; i < 6; i++) send(EV_LEFT);
  EXPECT_EQ(state()->cursorpos, 0);
  // A character from outside the set goes to the set's ends.
  CTL_destroy(edit_);
  field("a", 4);
  send(EV_DOWN);
  EXPECT_STREQ(buffer_, ".");
}

TEST_F(EditTest, TypedKeysWriteDeleteAndStopAtTheLimit) {
  start({{kA}, {kB}, {kC}, {kD}, {kBackspace}, {kBackspace}, {kKeyOne}, {kMinus}, {kSpace}});
  field("", 3);
  type();
  type();
  EXPECT_STREQ(buffer_, "AB ");
  EXPECT_EQ(state()->cursorpos, 2);
  type();
  type();  // the full field: the last character is written again
  EXPECT_STREQ(buffer_, "ABD");
  EXPECT_EQ(state()->cursorpos, 2);
  type();  // delete: the character under the cursor goes
  EXPECT_STREQ(buffer_, "AB");
  EXPECT_EQ(state()->cursorpos, 1);
  type();
  EXPECT_STREQ(buffer_, "A");
  EXPECT_EQ(state()->cursorpos, 0);
  type();  // '1' replaces the character under the cursor
  EXPECT_STREQ(buffer_, "1 ");
  EXPECT_EQ(state()->cursorpos, 1);
  type();  // '-' is not in the set
  EXPECT_STREQ(buffer_, "1 ");
  EXPECT_EQ(state()->cursorpos, 1);
  type();
  EXPECT_STREQ(buffer_, "1  ");
  EXPECT_EQ(state()->cursorpos, 2);
}

TEST_F(EditTest, DeleteAtTheStartKeepsTheCursorAndAnEmptiedTextIsABlank) {
  start({{kBackspace}, {kBackspace}});
  field("X", 5);
  type();
  EXPECT_STREQ(buffer_, " ");
  EXPECT_EQ(state()->cursorpos, 0);
  type();
  EXPECT_STREQ(buffer_, " ");
}

TEST_F(EditTest, AltAndF4TypeNothingButAnAltAloneIsPassedOver) {
  start({{kAlt, kF4}, {kAlt, kB}});
  field("", 6);
  type();
  EXPECT_STREQ(buffer_, " ");
  type();
  EXPECT_STREQ(buffer_, "B ");
}

TEST_F(EditTest, ABlankOutsideTheSetTypesTheSetsFirstCharacter) {
  start({{kSpace}, {kA}});
  static const char set[] = "XYZA";
  std::strcpy(buffer_, "");
  TextEntry desc{};
  desc.edit = buffer_;
  desc.editsize = sizeof buffer_;
  desc.maxlength = 4;
  desc.charset = set;
  edit_ = CTL_create(CTL_EDIT, &desc);
  type();
  type();
  EXPECT_STREQ(buffer_, "XA ");
}

TEST_F(EditTest, SelectTrimsAndBackRestoresTheCreationText) {
  start({{kA}, {kB}});
  field("OLD", 8, 0, 3);
  type();
  type();
  EXPECT_STREQ(buffer_, "OLDAB ");
  const int sounds = GFX_selectsounds();
  EXPECT_EQ(send(EV_SELECT), EV_SELECT);
  EXPECT_STREQ(buffer_, "OLDAB");
  EXPECT_EQ(send(EV_BACK), EV_BACK);
  EXPECT_STREQ(buffer_, "OLD ");
  EXPECT_EQ(GFX_selectsounds() - sounds, 2);
  CTL_destroy(edit_);
  field("   ", 8);
  send(EV_SELECT);
  EXPECT_STREQ(buffer_, " ");
}

TEST_F(EditTest, AClosingFieldGoesOnSelectAndTheFocusSwitchesTypingMode) {
  start({});
  field("NAME", 8, EDITF_CLOSES);
  CTL_setfocus(edit_);
  EXPECT_EQ(CTRL_slotmode(0), 2);
  const int sounds = GFX_selectsounds();
  EXPECT_EQ(send(EV_SELECT), EV_SELECT);
  EXPECT_FALSE(CTL_islisted(edit_));
  EXPECT_EQ(GFX_selectsounds() - sounds, 2);
  EXPECT_EQ(CTRL_slotmode(0), 1);
  EXPECT_STREQ(buffer_, "NAME");
  // One that closes on losing the focus.
  field("TEAM", 8, EDITF_BLURCLOSES);
  CTL_setfocus(edit_);
  CTL_setfocus(nullptr);
  EXPECT_FALSE(CTL_islisted(edit_));
  EXPECT_EQ(CTRL_slotmode(0), 1);
}

// In-place editing over a screen object's text element.
class EditInPlaceTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    use(package({list({textcmd(0, PRMSRC_LOCAL, 0, -1, 100, 100, Bytes{0})}), list({})}));
    local_[0] = 1;
    local_[1] = reinterpret_cast<PrmText>(shown_);
    text_ = make(0, local_);
    caret_ = make(8);
    uitest::setupslots();
    CTL_init(20);
  }
  void TearDown() override {
    CTL_shutdown();
    slotcount = 0;
    PrmTest::TearDown();
  }
  EventCode send(Control* c, EventCode code) {
    CTL_ageevents();
    CTL_ageevents();
    CTL_pushevent(1, code, nullptr);
    return CTL_send(c, code);
  }

  PrmText local_[2] = {};
  char shown_[16] = "OLD NAME";
  DisplayObject* text_ = nullptr;
  DisplayObject* caret_ = nullptr;
};

TEST_F(EditInPlaceTest, TheFinalTextGoesToTheElementsOwnTextAtTheEnd) {
  char buffer[16] = "CAT";
  TextEntry desc{};
  desc.prm = text_;
  desc.cursor = caret_;
  desc.entry = 0;
  desc.edit = buffer;
  desc.editsize = sizeof buffer;
  desc.maxlength = 8;
  desc.width = 400;
  desc.left = 100;
  desc.font = static_cast<std::uint8_t>(fontslot_);
  desc.flags = EDITF_INPLACE | EDITF_KEEPTEXT;
  Control* c = CTL_create(CTL_EDIT, &desc);
  auto* e = static_cast<TextEntry*>(c->state);
  // The element shows the field's copy while it is edited.
  EXPECT_STREQ(reinterpret_cast<const char*>(local_[1]), "CAT");
  send(c, EV_RIGHT);
  send(c, EV_UP);  // 'A' becomes 'B'
  EXPECT_STREQ(buffer, "CBT");
  EXPECT_EQ(e->cursorpos, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(local_[1]), "CBT");
  EXPECT_EQ(caret_->x, 100 + FONT_textwidth(fontslot_, "C") + 1);
  send(c, EV_SELECT);
  EXPECT_EQ(e->cursorpos, 0);
  CTL_destroy(c);
  // The element points at its own text again, which holds the result.
  EXPECT_EQ(local_[1], reinterpret_cast<PrmText>(shown_));
  EXPECT_STREQ(shown_, "CBT");
  EXPECT_FALSE(caret_->flags & OBJF_VISIBLE);
}
