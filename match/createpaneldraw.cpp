// The create-play panel on the display.
#include "match/createpaneldraw.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/hardware.h"
#include "match/createpanel.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "ui/pointer.h"

namespace {

// Keeps three screen objects in step with two match records, by polling rather than by events.
// PCALL_paneldrawsync compares the records with what was last drawn; it makes, updates or destroys
// objects through make, settext, syncitems and drop. All state sits in D, and the text tables
// handed to the display point into strings held there. PCALL_paneldrawopen must supply a layer
// first, since without one sync does nothing.
constexpr std::uint16_t PANELITEM = 584, CAPTIONITEM = 576, PLAYCAPTIONITEM = 608;
// Depths (larger lies further back): the caption over the panel.
constexpr std::uint16_t PANELDEPTH = 10, CAPTIONDEPTH = 6;
constexpr int CAPTIONTEXTS = 20, PANELITEMS = 8;

struct Made {
  DisplayObject* object = nullptr;
  // The texts the object shows, copied so that their addresses hold while
  // the object draws them.
  std::array<std::string, CAPTIONTEXTS> texts{};
  // Word 0 is the number of entries; the others hold addresses into `texts`, or 0 for no text. The
  // strings therefore have to stay in place while the object exists.
  PrmText table[CAPTIONTEXTS + 1] = {};
};

struct PanelDrawing {
  DisplayLayer* layer = nullptr;
  Made panel, caption, playcaption;
  std::uint8_t items = 0xFF;  // the sub-prims shown, as drawn last
  bool attached = false;
};
PanelDrawing D;

// Halves rounding down for negative values too: -3 gives -((1 + 3) / 2) = -2, where plain division
// would give -1.
int floorhalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

void drop(Made& m) {
  if (m.object && D.layer) {
    if (&m == &D.panel && D.attached) {
      // The hot spots come off before OBJ_destroy, while the instance can still be found from the
      // object.
      if (PrmInstance* p = prmInstance(m.object))
        for (int item = 1; item <= PANELITEMS; item++) PTR_detach(p, item);
      D.attached = false;
    }
    OBJ_destroy(D.layer, m.object);
  }
  // Clearing the strings has to wait until the object is gone, because its table points at them.
  m = Made{};
}

bool make(Made& m, std::uint16_t item, std::uint16_t depth, int texts) {
  if (m.object) return true;
  if (!D.layer) return false;
  // The count must be in place before OBJ_create receives the table. The text words are still 0
  // then, so the object starts without texts.
  m.table[0] = static_cast<PrmText>(texts);
  PrmCreate create{item, texts ? m.table : nullptr, 0, depth};
  m.object = OBJ_create(D.layer, 1, &create);
  if (!m.object) return false;
  // Centres a 640 by 480 layout: a screen 800 wide gives x = 80, and a narrower one gives a
  // negative offset.
  prmSetPosition(m.object, static_cast<std::int16_t>(floorhalf(SYS_screenwidth() - 640)),
                 static_cast<std::int16_t>(floorhalf(SYS_screenheight() - 480)));
  return true;
}

// Text entry k (table word k + 1) follows `now`; a changed text is made
// again.
void settext(Made& m, int k, const std::string& now) {
  std::string& held = m.texts[static_cast<std::size_t>(k)];
  if (m.table[k + 1] != 0 && held == now) return;
  if (m.table[k + 1] == 0 && now.empty()) return;
  // The assignment can move the string's buffer, so the address is taken again and the item
  // released.
  held = now;
  // An empty text is no text: nothing is made for it.
  m.table[k + 1] = held.empty() ? 0 : reinterpret_cast<PrmText>(held.c_str());
  prmItemRelease(m.object, static_cast<std::uint32_t>(k + 1));
}

std::int32_t panelpress(std::int32_t subobject, std::int32_t, void*) {
  PCALL_panelspot(subobject);
  return 0;
}

void attachitems() {
  PrmInstance* p = prmInstance(D.panel.object);
  if (!p) return;
  HotSpotRoutines set{};
  set.press = panelpress;
  for (int item = 1; item <= PANELITEMS; item++) PTR_attach(p, item, &set);
  D.attached = true;
}

// The sub-prims of the panel's items 5-7 follow the record's item bits.
void syncitems() {
  const std::uint8_t want = pcallcreate.items;
  if (want == D.items) return;
  D.items = want;
  PrmInstance* p = prmInstance(D.panel.object);
  if (!p) return;
  for (int item = 5; item <= 7; item++) {
    PrmRecord* r = prmSubPrimFind(p, item);
    if (!r) continue;
    // The bit number is the item number: 0x60 shows items 5 and 6 and hides 7.
    if (want & (1u << item))
      r->flags |= PRMF_VISIBLE;
    else
      r->flags = static_cast<std::uint8_t>(r->flags & ~PRMF_VISIBLE);
  }
}

void syncpanel() {
  const CreatePanel& c = pcallcreate;
  if (!c.open) {
    drop(D.caption);
    drop(D.panel);
    // A panel made later starts with fresh sub-prims, so the remembered bits are forgotten and the
    // record's are applied again.
    D.items = 0xFF;
    return;
  }
  // A failed creation just returns; the object is still null, so the next sync tries again.
  if (!D.panel.object) {
    if (!make(D.panel, PANELITEM, PANELDEPTH, 0)) return;
    attachitems();
    D.items = 0xFF;
  }
  if (!D.caption.object) {
    if (!make(D.caption, CAPTIONITEM, CAPTIONDEPTH, CAPTIONTEXTS)) return;
    prmSetFlags(D.caption.object, PRMF_PICTUREDEPTH);
  }
  syncitems();
  D.caption.object->y = c.captiony;
  settext(D.caption, 0, c.position);
  settext(D.caption, 1, c.jersey);
  settext(D.caption, 2, c.name);
  // Entry 4 is skipped, so like 7 to 19 it keeps its 0 and shows nothing.
  settext(D.caption, 3, c.number);
  settext(D.caption, 5, c.line1);
  settext(D.caption, 6, c.line2);
  // Both objects show once the captions were built.
  for (DisplayObject* o : {D.panel.object, D.caption.object}) {
    if (c.captionsbuilt)
      OBJ_show(o);
    else
      OBJ_hide(o);
  }
}

void syncplaycaption() {
  const PlayCaption& c = pcallplaycaptionrecord;
  if (!c.shown) {
    drop(D.playcaption);
    return;
  }
  if (!make(D.playcaption, PLAYCAPTIONITEM, CAPTIONDEPTH, 2)) return;
  settext(D.playcaption, 0, c.formation);
  settext(D.playcaption, 1, c.play);
}

}  // namespace

void PCALL_paneldrawopen(DisplayLayer* layer) {
  // Closing comes before the new layer is stored, because drop destroys the objects through the
  // old D.layer.
  PCALL_paneldrawclose();
  D.layer = layer;
}

void PCALL_paneldrawsync() {
  if (!D.layer) return;
  syncpanel();
  syncplaycaption();
}

void PCALL_paneldrawclose() {
  drop(D.caption);
  drop(D.panel);
  drop(D.playcaption);
  D = PanelDrawing{};
}

DisplayObject* PCALL_paneldrawobject(int which) {
  switch (which) {
    case 0: return D.panel.object;
    case 1: return D.caption.object;
    case 2: return D.playcaption.object;
    default: return nullptr;
  }
}
