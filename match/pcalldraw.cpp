// The play-call screen on the display.
#include "match/pcalldraw.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/hardware.h"
#include "match/createpaneldraw.h"
#include "match/pcallbar.h"
#include "match/pcallpointer.h"
#include "match/pcalllists.h"
#include "match/pcallscreen.h"
#include "match/playcall.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/images/flicobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "sim/flow.h"
#include "ui/pointer.h"
#include "ui/slider.h"

namespace {

constexpr std::uint32_t FONTENTRY = 69, PALETTEENTRY = 73;
constexpr std::size_t DEFTHUMBPALETTE = 64, OFFTHUMBPALETTE = 32;
// Depths (larger lies further back): panels behind their texts, pictures
// in front of both.
constexpr std::uint16_t PANELDEPTH = 8;
constexpr std::int16_t PICTUREDEPTH = 4;

// The labels' 16 colours: 0 clear, then a ramp up to white.
constexpr std::array<std::uint16_t, 16> LABELCOLOURS = {
    0x0000, 0x0842, 0x1084, 0x18C6, 0x2108, 0x294A, 0x318C, 0x39CE,
    0x4210, 0x4A52, 0x5294, 0x5AD6, 0x6318, 0x6B5A, 0x739C, 0x7FFF};

struct Made {
  DisplayObject* object = nullptr;
  std::int16_t picture = 0;
  std::uint16_t draws = 0;
};

struct Drawing {
  bool open = false;
  DisplayLayer* layer = nullptr;     // the view's layer: the panels
  DisplayLayer* pictures = nullptr;  // drawn only through the panels' items
  std::uint16_t holding = PACK_NONE;
  bool fontlocked = false, paletteslocked = false;
  std::span<const std::uint8_t> palettes;
  std::array<std::array<std::uint16_t, 16>, 2> thumbcolours{};  // defense, offense
  std::array<bool, 2> hasthumbcolours{};
  DisplayObject* palette = nullptr;  // the screen's palette object
  std::array<DisplayObject*, PCALL_PANELS> panels{};
  std::array<std::uint16_t, PCALL_PANELS> items{};
  std::array<std::array<std::uint16_t, PCALL_TEXTS>, PCALL_PANELS> rebuilds{};
  std::array<Made, PCALL_OBJECTS> slots{};
  std::array<std::string, PCALL_TEXTS> texts{};
  std::array<const char*, PCALL_TEXTS> entries{};
  PrmText texttable[PCALL_TEXTS + 1] = {};
  PrmTable picturetable[PCALL_OBJECTS + 1] = {};
  PrmText* previoustext = nullptr;
  PrmTable* previoustarget = nullptr;
  bool targetset = false;
  // The hot spots given to the pointer: the sides served (bit per side)
  // and every (panel, reference) attached, to take back before the panel
  // goes.
  int spotsides = 0;
  std::vector<std::pair<int, std::int32_t>> spots;
  // The four sliders on the panels (null where a panel has none) and the
  // values they read and drag.
  std::array<Slider*, PCALL_SLIDERS> sliders{};
  std::array<std::int16_t, PCALL_SLIDERS> slidervalues{};
};
Drawing D;

// ---- The pointer's hot spots ------------------------------------------------

// A hot spot's record: the word its clicks fill and the side it serves.
struct SpotRecord {
  std::uint32_t* word;
  int side;
};
SpotRecord spotrecords[PCALL_SIDES] = {{&pcallpointerbuttons, 0}, {&pcallpointerbuttons, 1}};

int recordside(void* user) { return user ? static_cast<SpotRecord*>(user)->side : -1; }
// An arrow's kind is its sub-prim reference; an item's number is its
// marker key.
std::int32_t arrowpress(std::int32_t subobject, std::int32_t, void* user) {
  return PCALL_arrowspot(subobject, recordside(user));
}
std::int32_t itempress(std::int32_t, std::int32_t element, void* user) {
  return PCALL_itemspot(element, recordside(user));
}
std::int32_t itementer(std::int32_t, std::int32_t, void*) {
  PCALL_spotenter();
  return 1;
}
std::int32_t itemleave(std::int32_t, std::int32_t, void*) {
  PCALL_spotleave();
  return 1;
}

void attach(int panel, std::int32_t ref, bool arrow, int side) {
  DisplayObject* o = D.panels[static_cast<std::size_t>(panel)];
  PrmInstance* p = o ? prmInstance(o) : nullptr;
  if (!p) return;
  HotSpotRoutines set{};
  set.press = arrow ? arrowpress : itempress;
  if (!arrow) {
    set.enter = itementer;
    set.leave = itemleave;
  }
  set.user = &spotrecords[side];
  if (PTR_attach(p, ref, &set)) D.spots.emplace_back(panel, ref);
}

// The hot spots of side s's windows: the formation panel's arrows and
// items 12 and 18, the play panel's arrows and items 1-9, 14-17, and the
// side's items of the bars (10 the defense's time-out; 13 the offense's
// time-out and 11 the flip on the header).
void sidespots(int s) {
  const int formation = s == PCALL_DEFENSE ? PANEL_DEFFORMATION : PANEL_OFFFORMATION;
  const int plays = s == PCALL_DEFENSE ? PANEL_DEFPLAY : PANEL_OFFPLAY;
  for (std::int32_t ref : {0, 1}) attach(formation, ref, true, s);
  for (std::int32_t item : {12, 18}) attach(formation, item, false, s);
  for (std::int32_t ref : {24, 25, 28, 29}) attach(plays, ref, true, s);
  for (std::int32_t item : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 14}) attach(plays, item, false, s);
  if (s == PCALL_DEFENSE) {
    attach(PANEL_SITUATION, 10, false, s);
  } else {
    attach(PANEL_SITUATION, 13, false, s);
    attach(PANEL_HEADER, 11, false, s);
  }
}

// ---- The sliders ---------------------------------------------------------------

// Sub-prims of the sliders: the list slider's track and knob on the
// formation panels, the page slider's on the play panels.
constexpr std::int16_t LISTTRACK = 40, LISTKNOB = 41, PAGETRACK = 42, PAGEKNOB = 43;

void slidermoved(Slider* s, void* data) {
  PCALL_setslider(static_cast<int>(reinterpret_cast<std::intptr_t>(data)), *s->value);
}

std::int16_t slidermax(int n) {
  const PcallSlider& s = n < 2 ? pcalllistslider[n] : pcallpageslider[n - 2];
  return static_cast<std::int16_t>(std::min<int>(s.max, 0x7FFF));
}
std::int16_t slidervalue(int n) {
  const PcallSlider& s = n < 2 ? pcalllistslider[n] : pcallpageslider[n - 2];
  return static_cast<std::int16_t>(std::min<int>(s.value, 0x7FFF));
}
// A disabled slider shows its value and takes no pointer.
std::uint16_t sliderflags(int n) {
  const std::uint16_t axis = n < 2 ? SLIDERF_VERTICAL : SLIDERF_HORIZONTAL;
  return PCALL_sliderenabled(n) ? axis : static_cast<std::uint16_t>(axis | SLIDERF_DISABLED | SLIDERF_NOPOINTER);
}

void makesliders() {
  for (int n = 0; n < PCALL_SLIDERS; n++) {
    const int side = n % 2 == 0 ? PCALL_DEFENSE : PCALL_OFFENSE;
    const int panel = n < 2 ? (side == PCALL_DEFENSE ? PANEL_DEFFORMATION : PANEL_OFFFORMATION)
                            : (side == PCALL_DEFENSE ? PANEL_DEFPLAY : PANEL_OFFPLAY);
    D.slidervalues[static_cast<std::size_t>(n)] = slidervalue(n);
    SliderSpec desc{};
    desc.sheet = D.panels[static_cast<std::size_t>(panel)];
    desc.firstend = n < 2 ? LISTTRACK : PAGETRACK;
    desc.knob = n < 2 ? LISTKNOB : PAGEKNOB;
    desc.value = &D.slidervalues[static_cast<std::size_t>(n)];
    desc.minimum = 0;
    desc.maximum = slidermax(n);
    desc.flags = static_cast<std::uint16_t>(sliderflags(n) | SLIDERF_JUMP);
    desc.change = slidermoved;
    desc.data = reinterpret_cast<void*>(static_cast<std::intptr_t>(n));
    D.sliders[static_cast<std::size_t>(n)] = desc.sheet ? SLIDER_create(&desc) : nullptr;
  }
}

void dropsliders() {
  for (Slider*& s : D.sliders) {
    SLIDER_destroy(s);
    s = nullptr;
  }
}

// The knobs follow the screen's values and ranges.
void syncsliders() {
  for (int n = 0; n < PCALL_SLIDERS; n++) {
    Slider* s = D.sliders[static_cast<std::size_t>(n)];
    if (!s) continue;
    s->maximum = slidermax(n);
    s->flags = static_cast<std::uint16_t>((s->flags & ~(SLIDERF_DISABLED | SLIDERF_NOPOINTER)) | sliderflags(n));
    *s->value = slidervalue(n);
    SLIDER_update(s);
  }
}

void dropspots() {
  for (const auto& [panel, ref] : D.spots) {
    DisplayObject* o = D.panels[static_cast<std::size_t>(panel)];
    if (PrmInstance* p = o ? prmInstance(o) : nullptr) PTR_detach(p, ref);
  }
  D.spots.clear();
  D.spotsides = 0;
}

// The sides the pointer serves: its side, and in practice both.
int servedsides() {
  if (pcallpointerside != PCALL_DEFENSE && pcallpointerside != PCALL_OFFENSE) return 0;
  return PCALL_inpractice() ? 3 : 1 << pcallpointerside;
}

void syncspots() {
  const int want = D.panels[0] ? servedsides() : 0;
  if (want == D.spotsides) return;
  dropspots();
  for (int s = 0; s < PCALL_SIDES; s++)
    if (want & (1 << s)) sidespots(s);
  D.spotsides = want;
}

int floorhalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

std::span<const std::uint8_t> lockentry(std::uint16_t pack, std::uint32_t entry, bool* locked) {
  *locked = false;
  if (pack == PACK_NONE || entry >= PACK_entrycount(pack)) return {};
  const void* p = PACK_lockentry(pack, entry);
  if (!p) return {};
  *locked = true;
  return {static_cast<const std::uint8_t*>(p), PACK_entrysize(pack, entry)};
}

// 16 colours of a palette table from byte `at`; false when it is short.
bool coloursat(std::span<const std::uint8_t> table, std::size_t at, std::array<std::uint16_t, 16>* out) {
  if (table.size() < at + 32) return false;
  for (std::size_t i = 0; i < 16; i++)
    (*out)[i] = static_cast<std::uint16_t>(table[at + 2 * i] | table[at + 2 * i + 1] << 8);
  return true;
}

// Loads 16 colours into a picture's palette through the screen's palette
// object.
void loadpalette(DisplayObject* picture, const std::uint16_t* colours) {
  if (!D.palette || !picture) return;
  auto* link = static_cast<PaletteLink*>(D.palette->instance);
  if (!link) return;
  link->picture = picture;
  link->colours = colours;
  palLinkRender(D.palette, nullptr);
  link->picture = nullptr;
}

bool isthumb(int slot, int* side) {
  if (slot >= PCO_DEFTHUMBS && slot < PCO_DEFTHUMBS + 3) {
    *side = 0;
    return true;
  }
  if (slot >= PCO_OFFTHUMBS && slot < PCO_OFFTHUMBS + 3) {
    *side = 1;
    return true;
  }
  return false;
}

void dropslot(Made& m) {
  if (m.object && D.pictures) OBJ_destroy(D.pictures, m.object);
  m = Made{};
}

// One slot of the object table: a picture of the match's picture bank
// when the state holds one.
void syncslot(int slot) {
  const PcallObject& o = pcallobjects[slot];
  Made& m = D.slots[static_cast<std::size_t>(slot)];
  if (o.kind != PcallObjectKind::BankPicture) {
    dropslot(m);
    D.picturetable[slot + 1] = 0;
    return;
  }
  if (m.object && m.picture != o.picture) dropslot(m);
  if (!m.object) {
    PictureSpec desc{};
    desc.entry = static_cast<std::uint32_t>(o.picture);
    desc.depth = PICTUREDEPTH;
    m.object = D.pictures ? OBJ_create(D.pictures, 0, &desc) : nullptr;
    m.picture = o.picture;
    m.draws = 0;
    int side = 0;
    if (m.object && o.palette) loadpalette(m.object, LABELCOLOURS.data());
    if (m.object && isthumb(slot, &side) && D.hasthumbcolours[static_cast<std::size_t>(side)])
      loadpalette(m.object, D.thumbcolours[static_cast<std::size_t>(side)].data());
  }
  D.picturetable[slot + 1] = reinterpret_cast<PrmTable>(m.object);
  if (!m.object) return;
  if (o.mirrored)
    PIC_setflip(m.object);
  else
    PIC_clearflip(m.object);
  // Markers attached to a group's first one show with it.
  const bool leadershown = o.leader >= 0 && o.leader < PCALL_OBJECTS && pcallobjects[o.leader].shown;
  if (o.shown || leadershown)
    PIC_show(m.object);
  else
    PIC_hide(m.object);
  PIC_setposition(m.object, o.x, o.y);
  if (o.draws != m.draws && !o.pixels.empty()) {
    FLIC_drawframe(o.pixels, m.object, 0);
    m.draws = o.draws;
  }
}

void droppanels() {
  dropspots();
  dropsliders();
  for (DisplayObject*& p : D.panels) {
    if (p && D.layer) OBJ_destroy(D.layer, p);
    p = nullptr;
  }
  if (D.targetset) prmSetTargetLayer(D.previoustarget);
  D.targetset = false;
}

void makepanels() {
  if (!D.targetset) {
    D.previoustarget = prmSetTargetLayer(D.picturetable);
    D.targetset = true;
  }
  for (int p = 0; p < PCALL_PANELS; p++) {
    PrmCreate create{pcallpanelitem[p], nullptr, 0, PANELDEPTH};
    D.panels[static_cast<std::size_t>(p)] = D.layer ? OBJ_create(D.layer, 1, &create) : nullptr;
    D.items[static_cast<std::size_t>(p)] = pcallpanelitem[p];
    D.rebuilds[static_cast<std::size_t>(p)].fill(0);
    if (DisplayObject* o = D.panels[static_cast<std::size_t>(p)]) prmSetFlags(o, PRMF_PICTUREOFFSET);
  }
  makesliders();
  // Every text is made from its entry at the first drawing.
  for (int p = 0; p < PCALL_PANELS; p++)
    for (int i = 0; i < PCALL_TEXTS; i++)
      D.rebuilds[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] = pcallitems[p][i].rebuilds;
}

void syncpanels() {
  const bool up = PCALL_screenup() && pcallstate != 0;
  if (!up) {
    droppanels();
    return;
  }
  for (int p = 0; p < PCALL_PANELS; p++)
    if (D.panels[static_cast<std::size_t>(p)] && D.items[static_cast<std::size_t>(p)] != pcallpanelitem[p]) {
      droppanels();
      break;
    }
  if (!D.panels[0]) makepanels();
  const int cx = floorhalf(SYS_screenwidth() - 640), cy = floorhalf(SYS_screenheight() - 480);
  for (int p = 0; p < PCALL_PANELS; p++) {
    DisplayObject* o = D.panels[static_cast<std::size_t>(p)];
    if (!o) continue;
    const PcallPanel& panel = pcallpanels[p];
    const bool across = p == PANEL_SITUATION || p == PANEL_HEADER;
    const int rest = PCALL_restingposition(p);
    const int dx = across ? panel.x - rest : panel.x;
    const int dy = across ? panel.y : panel.y - rest;
    // The slide moves the object, which moves the texts it made with it;
    // its layout offset stays the screen's centring.
    prmSetPosition(o, static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy));
    o->x = dx;
    o->y = dy;
    if (panel.visible)
      OBJ_show(o);
    else
      OBJ_hide(o);
    for (int i = 0; i < PCALL_TEXTS; i++) {
      const PcallItem& item = pcallitems[p][i];
      std::uint16_t& seen = D.rebuilds[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)];
      if (item.rebuilds == seen) continue;
      seen = item.rebuilds;
      prmGStringRelease(o, static_cast<std::uint32_t>(i + 1));
      if (item.mode) prmGStringSetMode(o, static_cast<std::uint32_t>(i + 1), item.mode);
    }
  }
}

// The text table follows the entries; a text whose words changed is made
// again on every panel.
void synctexts() {
  for (int k = 0; k < PCALL_TEXTS; k++) {
    const char* t = pcalltexts[k];
    D.texttable[k + 1] = reinterpret_cast<PrmText>(t);
    const std::string now = t ? t : "";
    if (t == D.entries[static_cast<std::size_t>(k)] && now == D.texts[static_cast<std::size_t>(k)]) continue;
    D.entries[static_cast<std::size_t>(k)] = t;
    D.texts[static_cast<std::size_t>(k)] = now;
    prmGStringReleaseAll(static_cast<std::uint32_t>(k + 1));
  }
}

}  // namespace

void PCALL_drawopen(DisplayLayer* layer, std::uint16_t holdingpack) {
  if (D.open) PCALL_drawclose();
  D = Drawing{};
  D.open = true;
  D.layer = layer;
  D.holding = holdingpack;
  D.pictures = layer ? OBJ_createlayer(0, 0, nullptr) : nullptr;
  bool locked = false;
  const auto font = lockentry(holdingpack, FONTENTRY, &locked);
  D.fontlocked = locked;
  if (font.empty())
    errorf("PCALL_drawopen - no play-call font (holding entry %u): labels stay blank\n", FONTENTRY);
  PCALL_setfont(font);
  D.palettes = lockentry(holdingpack, PALETTEENTRY, &locked);
  D.paletteslocked = locked;
  D.hasthumbcolours[0] = coloursat(D.palettes, DEFTHUMBPALETTE, &D.thumbcolours[0]);
  D.hasthumbcolours[1] = coloursat(D.palettes, OFFTHUMBPALETTE, &D.thumbcolours[1]);
  if (D.pictures) {
    PaletteLink link{nullptr, nullptr};
    D.palette = OBJ_create(D.pictures, 2, &link);
  }
  D.texttable[0] = PCALL_TEXTS;
  D.picturetable[0] = PCALL_OBJECTS + 1;
  D.previoustext = prmGlobalText();
  prmResetText(D.texttable);
  PCALL_paneldrawopen(layer);
}

void PCALL_drawsync() {
  if (!D.open) return;
  synctexts();
  for (int s = 0; s < PCALL_OBJECTS; s++) syncslot(s);
  syncpanels();
  syncspots();
  syncsliders();
  PCALL_paneldrawsync();
}

void PCALL_drawclose() {
  if (!D.open) return;
  PCALL_paneldrawclose();
  droppanels();
  for (Made& m : D.slots) dropslot(m);
  if (D.palette && D.pictures) OBJ_destroy(D.pictures, D.palette);
  if (D.pictures) OBJ_destroylayer(D.pictures);
  if (prmGlobalText() == D.texttable) prmResetText(D.previoustext);
  PCALL_setfont({});
  if (D.fontlocked) PACK_unlock(D.holding, FONTENTRY);
  if (D.paletteslocked) PACK_unlock(D.holding, PALETTEENTRY);
  D = Drawing{};
}

bool PCALL_drawpanelsup() { return D.panels[0] != nullptr; }
