// The audibles screen on the display.
#include "match/audiblesdraw.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/files/pack.h"
#include "core/hardware.h"
#include "league/matchteam.h"
#include "match/audibles.h"
#include "match/pcallbar.h"
#include "render/2d/prm.h"
#include "render/images/flicobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "ui/pointer.h"
#include "ui/screen.h"
#include "ui/slider.h"

namespace {

constexpr int TEXTS = 12;
// Text k is stored at table entry k + 1, since entry 0 holds the count; the name of audible slot 2
// is text 6 and so item 7.
constexpr int TEXTCAPTION = 0, TEXTKEYS = 1, TEXTSLOTS = 4, TEXTPAGE = 7, TEXTTITLE = 10, TEXTFLIP = 11;
// Sub-prims of the panel.
constexpr std::int32_t REFSLOTS = 4, REFPAGE = 7, REFFLIP = 10;
constexpr std::int16_t LISTTRACK = 40, LISTKNOB = 41, PAGETRACK = 42, PAGEKNOB = 43;
// Depths (larger lies further back): the panel behind the boxes, the
// thumbnails in front.
constexpr std::uint16_t PANELDEPTH = 10, BOXDEPTH = 6;
constexpr std::int16_t PICTUREDEPTH = 4;
constexpr int SLOTSY = 177, PAGEY = 329, COLUMNX = 182, COLUMNSTEP = 138;
constexpr int SELECTIONX = 182, SELECTIONY = 200;
constexpr int LOGOX = 48, LOGOSTEP = 64, LOGOY = 72;

// All that one showing of the screen owns. The panel is given D.table and each slider the address
// of its entry in D.values, so these must stay in place until the objects are destroyed.
struct Drawing {
  DisplayLayer* given = nullptr;  // AUDS_drawon's layer
  DisplayLayer* layer = nullptr;  // the layer the objects live in
  DisplayObject* panel = nullptr;
  // These strings own the characters that the entries of table point to; a string may not change
  // without its entry being taken again, as settext does.
  std::array<std::string, TEXTS> texts{};
  PrmText table[TEXTS + 1] = {};
  std::array<DisplayObject*, 3> boxes{};  // selection, slot, page
  std::array<DisplayObject*, AUDS_THUMBS> thumbs{};
  std::array<DisplayObject*, 11> markers{};
  std::array<DisplayObject*, 2> logos{};
  std::array<int, 3> kinds{-1, -1, -1};  // the slot names' colour rows, as set last
  std::array<std::uint32_t, AUDS_THUMBS> draws{};
  std::array<Slider*, AUDS_SLIDERS> sliders{};
  std::array<std::int16_t, AUDS_SLIDERS> values{};
  GrabObject grab{};
  bool attached = false;
};
Drawing D;

// Halves rounding down, where plain division would round a negative towards zero: -3 gives -(4 /
// 2) = -2, and 3 gives 1. A screen smaller than the 640 x 480 frame thus gets a consistent
// negative offset.
int floorhalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
int centrex() { return floorhalf(SYS_screenwidth() - 640); }
int centrey() { return floorhalf(SYS_screenheight() - 480); }

// The layer set through AUDS_drawon wins over the screen manager's; null means there is nowhere to
// draw, and make then builds nothing.
DisplayLayer* wantedlayer() {
  if (D.given) return D.given;
  ScreenManager* m = SCR_manager();
  return m ? m->widgetlayer : nullptr;
}

// ---- The pointer -----------------------------------------------------------------

std::int32_t slotpress(std::int32_t subobject, std::int32_t, void*) {
  AUDS_clickslot(subobject - REFSLOTS);
  return 0;
}
// A page play released over an audible slot.
std::int32_t slotdrop(std::int32_t subobject, std::int32_t, void* object) {
  // The grab record remembers which sub-prim the drag started from: grabbed at 8 and released over
  // 4 means page play 1 goes to slot 0.
  const auto* g = static_cast<const GrabObject*>(object);
  if (g) AUDS_drop(g->grabsubobject - REFPAGE, subobject - REFSLOTS);
  return 0;
}
std::int32_t released(std::int32_t, std::int32_t, void* object) {
  PTR_firegrab(static_cast<GrabObject*>(object));
  return 0;
}
std::int32_t flippress(std::int32_t, std::int32_t, void*) {
  AUDS_flip();
  return 0;
}

// Needs the panel's instance; without one nothing is attached and D.attached stays false, so
// detachspots has nothing to undo. The slots and page plays all share D.grab, which therefore
// describes one drag at a time and must outlive the hot spots.
void attachspots() {
  PrmInstance* p = prmInstance(D.panel);
  if (!p) return;
  D.grab = GrabObject{};
  D.grab.grab = PTR_grabcell;
  D.grab.drag = PTR_dragmove;
  D.grab.drop = released;
  for (int k = 0; k < 3; k++) {
    HotSpotRoutines slot{};
    slot.grabbed = &D.grab;
    slot.press = slotpress;
    slot.drop = slotdrop;
    slot.flags = PTRF_DROPTARGET;
    PTR_attach(p, REFSLOTS + k, &slot);
    HotSpotRoutines play{};
    play.grabbed = &D.grab;
    play.flags = PTRF_GRAB;
    PTR_attach(p, REFPAGE + k, &play);
  }
  HotSpotRoutines flip{};
  flip.press = flippress;
  PTR_attach(p, REFFLIP, &flip);
  D.attached = true;
}

// Must run while the panel still exists, because the instance is looked up through it. The loop
// relies on the slot, page and flip references being one unbroken run, 4 to 10.
void detachspots() {
  if (!D.attached) return;
  if (PrmInstance* p = prmInstance(D.panel)) {
    for (int ref = REFSLOTS; ref <= REFFLIP; ref++) PTR_detach(p, ref);
  }
  // A drag still under way ends with its sheet.
  if (D.grab.flags & 0x01) {
    // The pointer's capture refers to D.grab, so it is let go before the record is wiped below; a
    // capture held by something else is left alone.
    if (PTR_current && PTR_current->capturedata == &D.grab) PTR_setcapture(nullptr, nullptr);
    if (D.grab.copy && D.layer) {
      if (ScreenManager* m = SCR_manager(); m && m->widgetlayer) OBJ_destroy(m->widgetlayer, D.grab.copy);
    }
  }
  D.grab = GrabObject{};
  D.attached = false;
}

// ---- The sliders -------------------------------------------------------------------

void slidermoved(Slider* s, void* data) {
  AUDS_slidermoved(static_cast<int>(reinterpret_cast<std::intptr_t>(data)), *s->value);
}

// A slider that takes no input gets both the disabled and the no-pointer flag on top of its axis,
// and syncsliders has to clear the same two before applying this again.
std::uint16_t sliderflags(int n) {
  const std::uint16_t axis = n == 0 ? SLIDERF_VERTICAL : SLIDERF_HORIZONTAL;
  return AUDS_sliderenabled(n) ? axis : static_cast<std::uint16_t>(axis | SLIDERF_DISABLED | SLIDERF_NOPOINTER);
}

void makesliders() {
  for (int n = 0; n < AUDS_SLIDERS; n++) {
    D.values[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(AUDS_slidervalue(n));
    SliderSpec desc{};
    desc.sheet = D.panel;
    desc.firstend = n == 0 ? LISTTRACK : PAGETRACK;
    desc.knob = n == 0 ? LISTKNOB : PAGEKNOB;
    // The slider works on this entry of D.values directly, so the array is the shared storage
    // between the pointer's movement and syncsliders.
    desc.value = &D.values[static_cast<std::size_t>(n)];
    desc.minimum = 0;
    desc.maximum = static_cast<std::int16_t>(AUDS_slidermax(n));
    desc.flags = static_cast<std::uint16_t>(sliderflags(n) | SLIDERF_JUMP);
    desc.change = slidermoved;
    desc.data = reinterpret_cast<void*>(static_cast<std::intptr_t>(n));
    D.sliders[static_cast<std::size_t>(n)] = SLIDER_create(&desc);
  }
}

// Brings range, flags and value in line with the record before the one SLIDER_update call. Only
// the two disabling flags are cleared first, so SLIDERF_JUMP from the creation survives.
void syncsliders() {
  for (int n = 0; n < AUDS_SLIDERS; n++) {
    Slider* s = D.sliders[static_cast<std::size_t>(n)];
    if (!s) continue;
    s->maximum = static_cast<std::int16_t>(AUDS_slidermax(n));
    s->flags = static_cast<std::uint16_t>((s->flags & ~(SLIDERF_DISABLED | SLIDERF_NOPOINTER)) | sliderflags(n));
    *s->value = static_cast<std::int16_t>(AUDS_slidervalue(n));
    SLIDER_update(s);
  }
}

// ---- The objects -------------------------------------------------------------------

DisplayObject* makeitem(std::uint16_t item, PrmText* texts, std::uint16_t depth) {
  PrmCreate create{item, texts, 0, depth};
  DisplayObject* o = OBJ_create(D.layer, 1, &create);
  if (o) prmSetPosition(o, static_cast<std::int16_t>(centrex()), static_cast<std::int16_t>(centrey()));
  return o;
}

// Changes a panel text only when it differs, so an unchanged caption costs no release. An empty
// text is held as entry 0, and one that was already empty returns early. The pointer is taken
// again after each assignment because the string may have moved its characters.
void settext(int k, const std::string& now) {
  std::string& held = D.texts[static_cast<std::size_t>(k)];
  if (D.table[k + 1] != 0 && held == now) return;
  if (D.table[k + 1] == 0 && now.empty()) return;
  held = now;
  D.table[k + 1] = held.empty() ? 0 : reinterpret_cast<PrmText>(held.c_str());
  prmItemRelease(D.panel, static_cast<std::uint32_t>(k + 1));
}

// The set-up team's two logos: pictures of the entries of its two logo
// words, made from the team pictures for as long as the screen is up. The
// match has closed that pack after building its scene, so it is opened
// for the moment the pictures are read (and left open when someone else
// holds it).
void makelogos() {
  if (audteam > 1) return;
  std::uint16_t pack = PACK_find("igt.dat");
  const bool opened = pack == PACK_NONE;
  if (opened) {
    // A missing file would stop the program at the disc prompt: without
    // the team pictures the screen simply shows no logos.
    char path[261] = {};
    if (!PACK_findfile("igt.dat", path)) return;
    pack = PACK_open("igt.dat", 50100);
  }
  if (pack == PACK_NONE) return;
  // The picture bank is a global setting, so the current one is remembered and put back after both
  // logos are made; otherwise later pictures would be looked up in the logo pack.
  const std::uint16_t previous = PIC_getbank();
  PIC_setbank(pack);
  for (int k = 0; k < 2; k++) {
    PictureSpec desc{};
    desc.entry = static_cast<std::uint32_t>(ROSTER_teamlogoentry(audteam, k));
    desc.depth = PICTUREDEPTH;
    DisplayObject* o = OBJ_create(D.layer, 0, &desc);
    D.logos[static_cast<std::size_t>(k)] = o;
    if (!o) continue;
    PIC_setposition(o, static_cast<std::int16_t>(centrex() + LOGOX + LOGOSTEP * k),
                    static_cast<std::int16_t>(centrey() + LOGOY));
    PIC_show(o);
  }
  PIC_setbank(previous);
  if (opened) PACK_close(pack);
}

void make() {
  D.layer = wantedlayer();
  if (!D.layer) return;
  // The count goes in before the panel is made, as the panel receives this table at its creation.
  D.table[0] = static_cast<PrmText>(TEXTS);
  D.panel = makeitem(AUDS_PANELITEM, D.table, PANELDEPTH);
  D.boxes[0] = makeitem(AUDS_SELECTIONITEM, nullptr, BOXDEPTH);
  D.boxes[1] = makeitem(AUDS_SLOTBOXITEM, nullptr, BOXDEPTH);
  D.boxes[2] = makeitem(AUDS_SLOTBOXITEM, nullptr, BOXDEPTH);
  makelogos();
  for (int t = 0; t < AUDS_THUMBS; t++) {
    PictureSpec desc{};
    desc.entry = static_cast<std::uint32_t>(PCALL_PICTHUMB);
    desc.depth = PICTUREDEPTH;
    DisplayObject* o = OBJ_create(D.layer, 0, &desc);
    D.thumbs[static_cast<std::size_t>(t)] = o;
    // One less than the current count can never equal it, even at 0, where the unsigned value
    // wraps to 4294967295. The next syncthumbs therefore sees a change.
    D.draws[static_cast<std::size_t>(t)] = audthumbs[static_cast<std::size_t>(t)].draws - 1;  // drawn at once
    if (!o) continue;
    // The first three thumbnails form the slot row and the rest the page row: t = 4 gives x = 182
    // + 138 = 320 and y = 329.
    const int x = COLUMNX + COLUMNSTEP * (t % 3), y = t < 3 ? SLOTSY : PAGEY;
    PIC_setposition(o, static_cast<std::int16_t>(centrex() + x), static_cast<std::int16_t>(centrey() + y));
    PIC_show(o);
  }
  // The markers' figure lies at (12-20, 4-12) of their 32 x 32 frame.
  for (DisplayObject*& m : D.markers) {
    PictureSpec desc{};
    // The picture is chosen once, from the side at this moment; markers already made keep it until
    // the screen's objects are closed and made again. They are not shown here, since syncmarkers
    // decides that for each one.
    desc.entry = static_cast<std::uint32_t>(audscreen.side == 1 ? PCALL_PICOFFMARKER : PCALL_PICDEFMARKER);
    desc.depth = PICTUREDEPTH;
    m = OBJ_create(D.layer, 0, &desc);
  }
  if (D.panel) {
    attachspots();
    makesliders();
  }
}

// Takes frame coordinates without centrex and centrey, unlike the pictures; the boxes got their
// centring from prmSetPosition in makeitem. A hidden box is moved as well.
void place(DisplayObject* o, bool shown, int x, int y) {
  if (!o) return;
  o->x = x;
  o->y = y;
  if (shown)
    OBJ_show(o);
  else
    OBJ_hide(o);
}

void synctexts() {
  const AudibleScreen& s = audscreen;
  settext(TEXTCAPTION, AUDS_formationcaption());
  for (int k = 0; k < 3; k++) {
    settext(TEXTKEYS + k, AUDS_slotkey(k));
    settext(TEXTSLOTS + k, AUDS_slotname(k));
    const int kind = AUDS_slotkind(k);
    // The colour row waits until the slot has a name. D.kinds keeps its old value meanwhile, so
    // the row is still applied at the first sync that finds a text.
    if (kind != D.kinds[static_cast<std::size_t>(k)] && !D.texts[static_cast<std::size_t>(TEXTSLOTS + k)].empty()) {
      D.kinds[static_cast<std::size_t>(k)] = kind;
      prmItemSetMode(D.panel, static_cast<std::uint32_t>(TEXTSLOTS + k + 1), static_cast<std::uint8_t>(kind));
    }
    settext(TEXTPAGE + k, AUDS_pagename(k));
  }
  settext(TEXTTITLE, s.side == 1 ? "OFFENSIVE AUDIBLES" : "DEFENSIVE AUDIBLES");
  settext(TEXTFLIP, s.side != 1 ? "" : s.flip ? "FLIPPED" : "NORMAL");
}

// Compares draw counters instead of pixels: a bitmap is copied to its picture only when its count
// has moved since the last copy. A count with no pixels behind it is noted too, and draws nothing.
void syncthumbs() {
  for (int t = 0; t < AUDS_THUMBS; t++) {
    DisplayObject* o = D.thumbs[static_cast<std::size_t>(t)];
    const AudibleThumb& th = audthumbs[static_cast<std::size_t>(t)];
    if (!o || th.draws == D.draws[static_cast<std::size_t>(t)]) continue;
    D.draws[static_cast<std::size_t>(t)] = th.draws;
    if (!th.pixels.empty()) FLIC_drawframe(th.pixels, o, 0);
  }
}

void syncmarkers() {
  for (int k = 0; k < 11; k++) {
    DisplayObject* m = D.markers[static_cast<std::size_t>(k)];
    if (!m) continue;
    int x = 0, y = 0;
    if (!AUDS_markerspot(k, &x, &y)) {
      PIC_hide(m);
      continue;
    }
    // The spot is the figure's middle, which lies at (16, 8) in the picture, so the corner goes up
    // and left by that much: spot (182, 56) puts it at (166, 48) before centring.
    PIC_setposition(m, static_cast<std::int16_t>(centrex() + x - 16), static_cast<std::int16_t>(centrey() + y - 8));
    PIC_show(m);
  }
}

// The selection box and the two slot boxes exclude each other. In the slot mode both slot boxes
// are up, showing the play and its target together; slot cursor 2 stands at 182 + 276 = 458.
void syncboxes() {
  const AudibleScreen& s = audscreen;
  const bool choosing = s.mode == AUDS_GROUP || s.mode == AUDS_SET;
  place(D.boxes[0], choosing, SELECTIONX, SELECTIONY);
  place(D.boxes[1], s.mode == AUDS_SLOT, COLUMNX + COLUMNSTEP * s.slotcursor, SLOTSY);
  place(D.boxes[2], s.mode == AUDS_PAGE || s.mode == AUDS_SLOT, COLUMNX + COLUMNSTEP * s.pagecursor, PAGEY);
}

}  // namespace

// A change of layer closes first, since the objects must be destroyed in the layer they were made
// in. Nothing is drawn here; the next AUDS_drawsync makes them again.
void AUDS_drawon(DisplayLayer* layer) {
  if (layer != D.given) AUDS_drawclose();
  D.given = layer;
}

// Can be called at any time: it closes, remakes after a change of layer, or just updates. The
// objects are made at the first call with the screen open, and without a panel the updating steps
// are skipped.
void AUDS_drawsync() {
  if (!audscreen.open) {
    AUDS_drawclose();
    return;
  }
  if (D.layer && D.layer != wantedlayer()) AUDS_drawclose();
  if (!D.panel) make();
  if (!D.panel) return;
  synctexts();
  syncthumbs();
  syncmarkers();
  syncboxes();
  syncsliders();
}

// The order matters: hot spots and sliders go while their panel is still there, then the objects,
// and last the record whose strings, table and values they used. The layer given by AUDS_drawon
// survives the reset, and with nothing made the object loops find only nulls.
void AUDS_drawclose() {
  DisplayLayer* given = D.given;
  detachspots();
  for (Slider*& s : D.sliders) {
    SLIDER_destroy(s);
    s = nullptr;
  }
  if (D.layer) {
    for (DisplayObject* o : D.thumbs)
      if (o) OBJ_destroy(D.layer, o);
    for (DisplayObject* o : D.markers)
      if (o) OBJ_destroy(D.layer, o);
    for (DisplayObject* o : D.logos)
      if (o) OBJ_destroy(D.layer, o);
    for (DisplayObject* o : D.boxes)
      if (o) OBJ_destroy(D.layer, o);
    if (D.panel) OBJ_destroy(D.layer, D.panel);
  }
  D = Drawing{};
  D.given = given;
}

DisplayObject* AUDS_drawobject(int which) {
  if (which == 0) return D.panel;
  if (which >= 1 && which <= 3) return D.boxes[static_cast<std::size_t>(which - 1)];
  if (which >= 4 && which < 4 + AUDS_THUMBS) return D.thumbs[static_cast<std::size_t>(which - 4)];
  if (which >= 10 && which < 21) return D.markers[static_cast<std::size_t>(which - 10)];
  if (which == 21 || which == 22) return D.logos[static_cast<std::size_t>(which - 21)];
  return nullptr;
}
