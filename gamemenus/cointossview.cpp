/*
 * Draws the toss by comparing, each frame, what it reports with a record of what was last drawn,
 * and remaking the objects that differ. The record and the objects live in one V, so a reset of V
 * is a reset of the view. TOSSVIEW_update decides between open and closed; while open it runs the
 * caption, the choices, the coin and the arrow in turn. A layer must be set first, and the objects
 * must be destroyed on the layer they were made on.
 */
#include "gamemenus/cointossview.h"

#include <array>
#include <climits>
#include <string>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/files/paths.h"
#include "gamemenus/cointoss.h"
#include "render/images/flicobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"

namespace {

constexpr const char* kPack = "ctpix.dat";
constexpr std::uint32_t kPackIndex = 1668;
constexpr std::uint32_t kPanel = 0, kRow = 1, kCursor = 2;
constexpr int kChoices = 6;
// Depths: larger lies further back.
constexpr std::int16_t kBack = 8, kMiddle = 6, kFront = 4, kText = 2;

// The null, -1 and empty starting values stand for "nothing drawn yet", so the first update after
// a reset sees a difference wherever the toss has something to show.
struct View {
  DisplayLayer* layer = nullptr;
  int font = 0;
  bool open = false;
  std::uint16_t bank = PACK_NONE, previous = PACK_NONE;
  DisplayObject* panel = nullptr;
  DisplayObject* caption = nullptr;
  std::string captiontext;
  std::array<DisplayObject*, kChoices> rows{};
  std::array<DisplayObject*, kChoices> labels{};
  std::array<std::string, kChoices> labeltexts{};
  int choicesx = -1;
  DisplayObject* cursor = nullptr;
  DisplayObject* coin = nullptr;
  int coinanimation = -1, coinframe = 0;
  DisplayObject* arrow = nullptr;
  int arrowpicture = -1;
};
View V;

// Takes the pointer by reference and nulls it, so dropping twice is harmless and later null tests
// hold.
void drop(DisplayObject*& o) {
  if (o && V.layer) OBJ_destroy(V.layer, o);
  o = nullptr;
}

// A picture object made on the view's layer, placed and shown.
DisplayObject* place(PictureSpec& pic, int x, int y) {
  DisplayObject* o = OBJ_create(V.layer, 0, &pic);
  if (!o) return nullptr;
  o->x = x;
  o->y = y;
  PIC_show(o);
  return o;
}

// Gives null when the pack did not open, so callers must test the result before using it.
DisplayObject* picture(std::uint32_t entry, int x, int y, std::int16_t depth, std::uint32_t flags = 0) {
  if (!V.layer || V.bank == PACK_NONE) return nullptr;
  PictureSpec pic{};
  pic.entry = entry;
  pic.depth = depth;
  pic.flags = flags;
  return place(pic, x, y);
}

// Needs no bank, which is why texts appear without the pack. The spec gets a bare pointer to the
// characters: callers pass strings held in V, and change them after the old object is dropped.
DisplayObject* text(const std::string& s, int x, int y) {
  if (!V.layer || s.empty()) return nullptr;
  PictureSpec pic{};
  pic.flags = PIC_GENERATED | PIC_TEXT;
  pic.text = s.c_str();
  pic.font = static_cast<std::int16_t>(V.font);
  pic.depth = kText;
  return place(pic, x, y);
}

int panely() { return TOSSVIEW_PANELY + PRE_tosspaneloffset(); }

// The row of each shown choice, top to bottom, in the order of their
// numbers; -1 for a hidden one.
std::array<int, kChoices> rowsof() {
  std::array<int, kChoices> r{};
  int n = 0;
  // With choices 1 and 2 shown and the rest hidden this gives -1, 0, 1, -1, -1, -1: the shown ones
  // close up without gaps.
  for (int i = 0; i < kChoices; i++) r[static_cast<std::size_t>(i)] = PRE_tosschoice(i).empty() ? -1 : n++;
  return r;
}

void open() {
  // Read before the pack is opened, so that closing can put this bank back.
  V.previous = PIC_getbank();
  // A missing file would stop the game as a missing data disc: the toss
  // goes on without its pictures instead.
  char path[FILE_MAXPATH + 1];
  V.bank = PACK_findfile(kPack, path) ? PIC_openbank(0, kPack, kPackIndex) : PACK_NONE;
  if (V.bank == PACK_NONE) {
    PIC_setbank(V.previous);
    errorf("TOSSVIEW - NO %s: THE TOSS SHOWS ITS TEXTS ALONE\n", kPack);
  }
  V.panel = picture(kPanel, TOSSVIEW_PANELX, panely(), kBack);
  // Set even when the pack failed, so the search and its diagnostic run once a scene and not every
  // frame.
  V.open = true;
}

void caption() {
  const std::string& t = PRE_tosstext();
  if (t != V.captiontext) {
    drop(V.caption);
    V.captiontext = t;
    V.caption = text(V.captiontext, TOSSVIEW_PANELX + 14, panely() + 14);
  }
  // The heights are set on every update, since the panel slides while its text stays the same. At
  // an offset of 240 the panel's top is 388 + 240 = 628, below the screen.
  if (V.caption) V.caption->y = panely() + 14;
  if (V.panel) V.panel->y = panely();
}

void choices() {
  const int x = PRE_tosschoicesx() - 44;
  const std::array<int, kChoices> rows = rowsof();
  for (int i = 0; i < kChoices; i++) {
    const auto k = static_cast<std::size_t>(i);
    const std::string& label = PRE_tosschoice(i);
    if (label == V.labeltexts[k] && x == V.choicesx) continue;
    drop(V.rows[k]);
    drop(V.labels[k]);
    V.labeltexts[k] = label;
    if (label.empty()) continue;
    const int y = TOSSVIEW_CHOICEY + TOSSVIEW_CHOICESTEP * rows[k];
    V.rows[k] = picture(kRow, x, y, kMiddle);
    V.labels[k] = text(V.labeltexts[k], x + 12, y + 6);
  }
  // Stored after the loop: each choice must be compared with the old x, or only the first would
  // follow a move of the column.
  V.choicesx = x;
  const int h = PRE_tosshighlight();
  // A highlight on a hidden choice counts as none and removes the cursor. With choices 1 and 2
  // shown, highlight 2 is row 1, so the cursor goes to y 136 + 36 = 172.
  const int row = h >= 0 && h < kChoices ? rows[static_cast<std::size_t>(h)] : -1;
  if (row < 0) {
    drop(V.cursor);
    return;
  }
  if (!V.cursor) V.cursor = picture(kCursor, x, 0, kFront);
  if (V.cursor) {
    V.cursor->x = x;
    V.cursor->y = TOSSVIEW_CHOICEY + TOSSVIEW_CHOICESTEP * row;
  }
}

void coin() {
  const int animation = PRE_tosscoinanimation();
  if (animation != V.coinanimation) {
    drop(V.coin);
    V.coinanimation = animation;
    V.coinframe = 0;
    if (animation >= 0) {
      V.coin = picture(static_cast<std::uint32_t>(animation), TOSSVIEW_COINX, TOSSVIEW_COINY, kMiddle, PIC_FLIC);
      if (V.coin) {
        // Stepped here only: the draw routine's countdown never runs out.
        FLIC_showat(V.coin, INT_MAX / 2);
        // The loop below takes no step while the wanted frame is 0, so the first image is uploaded
        // here.
        PictureObject* pic = PIC_instance(V.coin);
        if (pic && pic->flic) FLIC_upload(pic->flic, pic);
      }
    }
  }
  // Catches up one FLIC step at a time: from frame 1 to a wanted 3 it updates twice. It cannot
  // step back; a new throw starts again from 0 through a change of animation.
  for (const int want = PRE_tosscoinframe(); V.coin && V.coinframe < want; V.coinframe++) FLIC_update(V.coin);
}

void arrow() {
  const int p = PRE_tosswindpicture();
  if (p == V.arrowpicture) return;
  drop(V.arrow);
  // Recorded even if no object could be made, so a missing picture is not tried again each frame.
  V.arrowpicture = p;
  if (p >= 0) V.arrow = picture(static_cast<std::uint32_t>(p), PRE_tosschoicesx() + 40, TOSSVIEW_CHOICEY - 44, kMiddle);
}

}  // namespace

void TOSSVIEW_setlayer(DisplayLayer* layer, int font) {
  // Must come before the new layer is stored, because drop destroys objects on V.layer. A new font
  // on the same layer applies to texts made from then on.
  if (layer != V.layer) TOSSVIEW_close();
  V.layer = layer;
  V.font = font;
}

void TOSSVIEW_update() {
  const int follower = PRE_tossfollowerstate();
  const bool scene = PRE_tossrunning() && follower >= 1 && follower < 17;
  if (!scene || !V.layer) {
    TOSSVIEW_close();
    return;
  }
  if (!V.open) open();
  caption();
  choices();
  coin();
  arrow();
}

void TOSSVIEW_close() {
  if (!V.open) return;
  drop(V.panel);
  drop(V.caption);
  for (DisplayObject*& o : V.rows) drop(o);
  for (DisplayObject*& o : V.labels) drop(o);
  drop(V.cursor);
  drop(V.coin);
  drop(V.arrow);
  // The objects are gone by now, so none outlives the bank it was made from. Without an opened
  // pack there is nothing to close, and open has already restored the earlier bank.
  if (V.bank != PACK_NONE) {
    PIC_closebank();
    PIC_setbank(V.previous);
  }
  DisplayLayer* layer = V.layer;
  const int font = V.font;
  // Clears the record but keeps layer and font, so the next scene can open without another
  // TOSSVIEW_setlayer.
  V = View{};
  V.layer = layer;
  V.font = font;
}

int TOSSVIEW_isopen() { return V.open ? 1 : 0; }

int TOSSVIEW_pictures() {
  int n = 0;
  for (const DisplayObject* o : {V.panel, V.cursor, V.coin, V.arrow}) n += o ? 1 : 0;
  for (const DisplayObject* o : V.rows) n += o ? 1 : 0;
  return n;
}
