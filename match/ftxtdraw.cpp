/*
 * Turns the state of the field-text slots into display objects and keeps the two in step.
 * FTXT_drawopen loads the hidden source pictures, FTXT_drawsync compares each slot with what was
 * last built for it, and FTXT_drawclose tears everything down. For a slot that differs, the old
 * objects are destroyed and new ones made from a box design or, without one, from the slot's kind;
 * afterwards the objects of all slots are linked again in painting order. All of this shares the
 * one Drawing, whose open flag makes sync and close do nothing before a successful open.
 */
#include "match/ftxtdraw.h"

#include <array>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/hardware.h"
#include "match/fieldtext.h"
#include "match/ftxtboxes.h"
#include "match/gamestart.h"
#include "match/penmenu.h"
#include "render/images/font.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "sim/vocab.h"

namespace {

constexpr std::uint32_t kPixIndex = 3384;

constexpr std::array<FieldPicture, FTXT_PICTURELIST> makelist() {
  std::array<FieldPicture, FTXT_PICTURELIST> l{};
  // The list index equals the object number, so layout 72 is object 0 from entry 200 and layout
  // 272 is object 25 from entry 225.
  for (int i = 0; i < FTXT_LAYOUTCOUNT; i++)
    l[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(FTXT_FIRSTBOXPICTURE + i)};
  l[FTXT_OBJTIMER] = {FTXT_OBJTIMER, FTXT_TIMERPICTURE};
  for (int i = 0; i < 4; i++)
    l[static_cast<std::size_t>(FTXT_OBJEMBLEMS + i)] = {static_cast<std::uint8_t>(FTXT_OBJEMBLEMS + i),
                                                        static_cast<std::uint16_t>(FTXT_EMBLEMPICTURE + i)};
  l[FTXT_OBJFRAME] = {FTXT_OBJFRAME, FTXT_FRAMEPICTURE};
  l[FTXT_OBJMARKER] = {FTXT_OBJMARKER, FTXT_MARKERPICTURE};
  return l;
}
}  // namespace

// The fixed list of the 33 picture objects and their pix01.dat entries.
const std::array<FieldPicture, FTXT_PICTURELIST> ftxtpictures = makelist();

namespace {

// What a slot shows, as far as the display is concerned.
struct Look {
  bool up = false;
  int kind = -1, layout = 0, team = -1, picture = 0, x = 0, y = 0;
  int bary = 0, offense = 0, portrait = 0;
  std::vector<std::string> lines;
  // Whatever affects the drawing has to be a field of Look. syncslot rebuilds a slot only when
  // this comparison finds a difference, so a value left out could change without the display
  // following.
  bool operator==(const Look&) const = default;
};

struct Shown {
  Look look;
  std::vector<DisplayObject*> objects;
  std::vector<std::uint8_t> portraitbytes;  // kept while its picture lives
};

struct Drawing {
  bool open = false;
  DisplayLayer* layer = nullptr;
  std::array<DisplayObject*, FTXT_PICTURELIST> pictures{};
  std::array<Shown, FTXT_SLOTCOUNT> slots;
};
Drawing D;

// Gives null when the source picture was not made, for instance because its entry is empty. add()
// skips nulls, so a box without its body can still show its lines.
DisplayObject* copyof(int object, int x, int y) {
  if (object < 0 || object >= FTXT_PICTURELIST || !D.pictures[static_cast<std::size_t>(object)]) return nullptr;
  PictureSpec desc{};
  desc.flags = PIC_COPY;
  desc.source = D.pictures[static_cast<std::size_t>(object)];
  desc.x = static_cast<std::int16_t>(x);
  desc.y = static_cast<std::int16_t>(y);
  DisplayObject* o = OBJ_create(D.layer, 0, &desc);
  if (o) PIC_show(o);
  return o;
}

// Gives null for an empty string or a font that is out of range or not loaded. Cells marked
// FONT_UNDRAWN (255) rely on the range check to stay invisible.
DisplayObject* textof(const std::string& s, int fontindex, int x, int y, BoxAlign align) {
  if (s.empty() || fontindex < 0 || fontindex >= static_cast<int>(matchfonts.size())) return nullptr;
  const std::int16_t font = matchfonts[static_cast<std::size_t>(fontindex)];
  if (font < 0 || !FONT_getslot(font)) return nullptr;
  const int w = FONT_textwidth(font, s);
  // The cell's x is the anchor: a text 51 wide centred on 320 starts at 295, and one aligned right
  // to 320 starts at 269.
  if (align == ALIGN_CENTRE) x -= w / 2;
  else if (align == ALIGN_RIGHT) x -= w;
  PictureSpec desc{};
  desc.flags = PIC_TEXT;
  desc.text = s.c_str();
  desc.font = font;
  desc.x = static_cast<std::int16_t>(x);
  desc.y = static_cast<std::int16_t>(y);
  DisplayObject* o = OBJ_create(D.layer, 0, &desc);
  if (o) PIC_show(o);
  return o;
}

void dropslot(Shown& s) {
  // The objects are destroyed before portraitbytes is cleared, because the portrait picture was
  // created with a pointer into those bytes.
  for (auto it = s.objects.rbegin(); it != s.objects.rend(); ++it)
    if (*it) OBJ_destroy(D.layer, *it);
  s.objects.clear();
  s.portraitbytes.clear();
  // An empty Look equals what lookof gives for an unused slot, so a dropped slot is not touched
  // again until it has something to show.
  s.look = Look{};
}

// The portrait a box shows: its own picture or the buffer's, once loaded.
int portraitof(const BoxDesign& d, const TextSlot& t) {
  const int loaded = FTXT_pictureid();
  if (loaded <= 0) return 0;
  if (d.portrait == PORTRAIT_BUFFER) return loaded;
  // The buffer may since have been loaded with another picture; the number must match, or the box
  // would show the wrong portrait.
  if (d.portrait == PORTRAIT_OWN && t.picture == loaded) return loaded;
  return 0;
}

Look lookof(int slot) {
  Look l;
  const TextSlot* t = FTXT_gettextobj(slot);
  // A hidden layer looks the same as empty slots, so hiding destroys the objects and showing the
  // layer again rebuilds them.
  if (!t || FTXT_layerhidden()) return l;
  l.up = true;
  l.kind = t->kind;
  l.layout = t->layout;
  l.team = t->team;
  l.picture = t->picture;
  l.x = t->x;
  l.y = t->y;
  l.lines = t->lines;
  if (const BoxDesign* d = t->layout ? FTXT_boxdesign(t->layout) : nullptr) l.portrait = portraitof(*d, *t);
  // Filled in for the selection bar alone, so that moving the bar does not rebuild the other
  // boxes.
  if (t->layout == 208) l.bary = penaltymenu.barposition;
  if (t->kind == 152) {
    // Neither value is stored in the slot. Keeping the offense in the Look makes the marker move
    // when only the offense changes.
    l.team = ftxtslots.sidemarker[1] == slot ? 1 : 0;
    l.offense = offenseteam;
  }
  return l;
}

void add(Shown& s, DisplayObject* o) {
  if (o) s.objects.push_back(o);
}

void buildbox(Shown& s, const BoxDesign& d) {
  const Look& l = s.look;
  const int ox = l.x, oy = l.y;
  // The selection bar takes its height from the menu, while every other box takes it from its
  // design.
  const int by = d.layout == 208 ? l.bary : d.y;
  add(s, copyof((d.layout - FTXT_FIRSTLAYOUT) / 8, ox + d.x, oy + by));
  // The emblems of the box's team (both teams on the halftime banner), or
  // of its team when no portrait takes the box's corner.
  auto emblems = [&](int team, int left, int right) {
    if (team < 0 || team > 1) return;
    add(s, copyof(FTXT_OBJEMBLEMS + 2 * team, left, oy + d.y + 4));
    add(s, copyof(FTXT_OBJEMBLEMS + 2 * team + 1, right, oy + d.y + 4));
  };
  // For layout 72 (x 170, width 300) and no slot offset, left is 174 and right is 450. The home
  // pair then stands at 174 and 192, the away pair at 432 and 450.
  const int left = ox + d.x + 4, right = ox + d.x + d.w - 4 - FTXT_EMBLEMSIZE;
  if (d.emblems == EMBLEMS_BOTH) {
    emblems(0, left, left + FTXT_EMBLEMSIZE + 2);
    emblems(1, right - FTXT_EMBLEMSIZE - 2, right);
  } else if (d.emblems == EMBLEMS_TEAM || (l.team >= 0 && d.portrait == PORTRAIT_NONE && d.layout != 208)) {
    emblems(l.team, left, right);
  }
  if (l.portrait) {
    // The bytes are copied into the slot's own record first, since the picture below is given a
    // pointer to them and must not depend on the shared buffer, which can change.
    s.portraitbytes = FTXT_picturebytes();
    add(s, copyof(FTXT_OBJFRAME, ox + d.portraitx - 2, oy + d.portraity - 2));
    if (!s.portraitbytes.empty()) {
      PictureSpec desc{};
      desc.flags = PIC_FROMMEMORY;
      desc.x = static_cast<std::int16_t>(ox + d.portraitx);
      desc.y = static_cast<std::int16_t>(oy + d.portraity);
      desc.data = s.portraitbytes.data();
      desc.datasize = s.portraitbytes.size();
      DisplayObject* o = OBJ_create(D.layer, 0, &desc);
      if (o) PIC_show(o);
      add(s, o);
    }
  }
  for (std::size_t i = 0; i < l.lines.size() && i < d.cellcount; i++) {
    const BoxCell& c = d.cells[i];
    add(s, textof(l.lines[i], c.font, ox + c.x, oy + c.y, c.align));
  }
  for (std::size_t i = 0; i < d.labelcount; i++) {
    const BoxLabel& b = d.labels[i];
    add(s, textof(b.text ? b.text : "", b.at.font, ox + b.at.x, oy + b.at.y, b.at.align));
  }
}

void buildplain(Shown& s) {
  const Look& l = s.look;
  const std::string line = l.lines.empty() ? std::string() : l.lines[0];
  // Places the 640 x 480 frame at the bottom centre of the screen: at 800 x 600 the offsets are 80
  // and 120.
  const int ox = (SYS_screenwidth() - 640) / 2, oy = SYS_screenheight() - 480;
  if (l.kind == FTXT_TIMERPICTURE) {
    add(s, copyof(FTXT_OBJTIMER, l.x, l.y));
    add(s, textof(line, FONT_WHITE, l.x + 24, l.y + 5, ALIGN_CENTRE));
  } else if (l.kind == 152) {
    // A side marker: home on the left, away on the right, shifted toward
    // the offense's side.
    const int x = ox + (l.team == 1 ? 404 : 180) + (l.team == l.offense ? 30 : -30);
    add(s, copyof(FTXT_OBJMARKER, x, oy + 448));
    add(s, textof(line, FONT_WHITE, x + FTXT_MARKERW / 2, oy + 455, ALIGN_CENTRE));
  } else if (l.kind == 0) {
    // The down-and-distance text and other plain sentences.
    add(s, textof(line, FONT_LARGE, ox + 320, oy + 452, ALIGN_CENTRE));
  }
}

// True when the slot's objects were made again.
bool syncslot(int slot) {
  Shown& s = D.slots[static_cast<std::size_t>(slot)];
  Look l = lookof(slot);
  if (l == s.look) return false;
  dropslot(s);
  if (!l.up) return true;
  s.look = std::move(l);
  if (const BoxDesign* d = s.look.layout ? FTXT_boxdesign(s.look.layout) : nullptr) buildbox(s, *d);
  else buildplain(s);
  return true;
}

// The layer draws its newest object first, so the objects are linked in
// the reverse of the painting order: slot by slot, the penalty menu's bar
// over every box, and in each slot the body under what it carries.
void relink() {
  std::vector<DisplayObject*> painting;
  // The first pass collects every slot except the selection bar and the second only the bar, which
  // puts it last in the painting order whatever slot it uses.
  for (int pass = 0; pass < 2; pass++)
    for (const Shown& s : D.slots)
      if ((s.look.layout == 208) == (pass == 1)) painting.insert(painting.end(), s.objects.begin(), s.objects.end());
  for (DisplayObject* o : painting) OBJ_unlink(D.layer, o);
  for (auto it = painting.rbegin(); it != painting.rend(); ++it) OBJ_link(D.layer, *it);
}

}  // namespace

void FTXT_drawopen(DisplayLayer* layer) {
  if (D.open) FTXT_drawclose();
  D = Drawing{};
  if (!layer) return;
  // Set before the bank is looked for: if pix01.dat cannot be opened, the box pictures are missing
  // but the text lines can still be made.
  D.open = true;
  D.layer = layer;
  std::uint16_t pack = PACK_find("pix01.dat");
  // Remembers whether the bank was opened here, so that one already in use elsewhere is not closed
  // at the end.
  const bool opened = pack == PACK_NONE;
  if (opened) pack = PACK_open("pix01.dat", kPixIndex);
  if (pack == PACK_NONE) {
    errorf("FTXT_drawopen - NO pix01.dat: THE FIELD TEXT'S BOXES ARE NOT DRAWN\n");
    return;
  }
  const std::uint16_t previous = PIC_getbank();
  PIC_setbank(pack);
  for (const FieldPicture& p : ftxtpictures) {
    if (PACK_entrysize(pack, p.entry) == 0) continue;
    PictureSpec desc{};
    desc.entry = p.entry;
    DisplayObject* o = OBJ_create(layer, 0, &desc);
    if (o) PIC_hide(o);
    D.pictures[p.object] = o;
  }
  PIC_setbank(previous);
  if (opened) PACK_close(pack);
}

void FTXT_drawsync() {
  if (!D.open) return;
  bool changed = false;
  // syncslot stands on the left of the || so that it runs for every slot; the other way round, the
  // first change would skip the rest.
  for (int i = 0; i < FTXT_SLOTCOUNT; i++) changed = syncslot(i) || changed;
  if (changed) relink();
}

void FTXT_drawclose() {
  if (!D.open) return;
  // The slots' copies go before the pictures they were made from.
  for (Shown& s : D.slots) dropslot(s);
  for (DisplayObject*& o : D.pictures) {
    if (o) OBJ_destroy(D.layer, o);
    o = nullptr;
  }
  D = Drawing{};
}

DisplayObject* FTXT_pictureobject(int n) {
  return n >= 0 && n < FTXT_PICTURELIST ? D.pictures[static_cast<std::size_t>(n)] : nullptr;
}

int FTXT_drawnobjects(int slot) {
  return slot >= 0 && slot < FTXT_SLOTCOUNT ? static_cast<int>(D.slots[static_cast<std::size_t>(slot)].objects.size()) : 0;
}
