// PENALTYlevels: how often twelve kinds of penalty are called, each row a
// slider of nine steps over the simulation's penalty table.
//
// Drawn from the front-end package: the screen panel (item 1408, the row
// labels in its local texts 1-12), the slider column (1416), the row
// cursor (1424) and one slider per row (1432 + 8 x row). A slider item
// draws its knob at the row's own place in the item; the object's offset
// moves it to the row's label line and to its level.
#include "leaguescreens/recscrpen.h"

#include <algorithm>

#include "render/2d/presenthelp.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "sim/penalty.h"
#include "ui/pointer.h"

namespace {

constexpr std::uint16_t kPenPanel = 1408;
constexpr std::uint16_t kPenColumn = 1416;
constexpr std::uint16_t kPenCursor = 1424;
// The slider items draw their knob (sub-object 2) at x 300, y 92 + 26 x
// row, at the start of a track 180 pixels long.
constexpr int kPenKnobRef = 2;
constexpr int kPenKnobY0 = 92;
constexpr int kPenKnobPitch = 26;
// The slider's base x: level 0 puts the knob at the start of the track,
// each level 20 pixels further.
constexpr int kPenSliderBase = 461;
constexpr int kPenLabelX = 52;
constexpr int kPenLabelY0 = 86;
constexpr int kPenLabelPitch = 18;

PenaltyScreen pen{};

DisplayLayer* penlayer() { return SCR_manager() ? SCR_manager()->widgetlayer : nullptr; }

DisplayObject* pencreate(std::uint16_t item, PrmText* texts, std::uint16_t depth) {
  DisplayLayer* layer = penlayer();
  if (!layer) return nullptr;
  PrmCreate c{item, texts, 0, depth};
  return OBJ_create(layer, 1, &c);
}

void pendestroy(DisplayObject*& o) {
  if (o && penlayer()) OBJ_destroy(penlayer(), o);
  o = nullptr;
}

// The label line of a row: the panel writes row r's label at (52, 86 +
// 18 r) of the screen (its texts are drawn in place, not as pictures).
void penrowline(int row, std::int32_t* x, std::int32_t* y) {
  *x = kPenLabelX;
  *y = kPenLabelY0 + kPenLabelPitch * row;
}

// The slider item of a row is moved onto the row's label line; its knob
// (sub-object 2) alone moves with the level.
void penplaceslider(int row) {
  DisplayObject* s = pen.sliders[static_cast<std::size_t>(row)];
  if (!s) return;
  std::int32_t x, y;
  penrowline(row, &x, &y);
  s->y = static_cast<std::int16_t>(y - 14 - (kPenKnobY0 + kPenKnobPitch * row));
  if (PrmInstance* p = prmInstance(s)) {
    const std::uint32_t at = prmSubPrimGetPosition(p, kPenKnobRef);
    const int knobx = RECSCR_sliderx(kPenSliderBase, pen.levels[static_cast<std::size_t>(row)]);
    prmSubPrimSetPosition(p, kPenKnobRef, (at & 0xFFFF0000u) | static_cast<std::uint16_t>(knobx));
  }
}

void penplacecursor() {
  if (!pen.cursor) return;
  std::int32_t x, y;
  penrowline(pen.row, &x, &y);
  pen.cursor->x = static_cast<std::int16_t>(x - 6);
  pen.cursor->y = static_cast<std::int16_t>(y - 19);
}

void penshowcursor(bool shown) {
  if (!pen.cursor) return;
  if (shown) {
    OBJ_show(pen.cursor);
  } else {
    OBJ_hide(pen.cursor);
  }
}

// The pointer's hot spots: each row's label spot on the panel (sub-object
// 21 + row) and the arrows at the ends of the row's slider (41 + row,
// 61 + row, sub-objects of the slider item). Like
// the keys they answer "go on" (1), so the screen's other spots still see
// the press.
std::int32_t penrowpress(std::int32_t subobject, std::int32_t, void*) { return RECSCR_penaltyrow(subobject - 21); }
std::int32_t penarrowpress(std::int32_t subobject, std::int32_t, void*) { return RECSCR_penaltyarrow(subobject); }

void penattachspots() {
  const HotSpotRoutines rowset{nullptr, nullptr, nullptr, penrowpress, nullptr, nullptr, 0, nullptr};
  const HotSpotRoutines arrowset{nullptr, nullptr, nullptr, penarrowpress, nullptr, nullptr, 0, nullptr};
  auto attach = [](DisplayObject* o, int ref, const HotSpotRoutines& set) {
    // An item without the sub-object (older sample data) has no spot.
    PrmInstance* p = o ? prmInstance(o) : nullptr;
    if (!p) return;
    if (PrmRecord* r = prmSubPrimFind(p, ref); r && r != &p->rec) PTR_attach(p, ref, &set);
  };
  for (int r = 0; r < RECSCR_PENALTYROWS; r++) {
    DisplayObject* slider = pen.sliders[static_cast<std::size_t>(r)];
    attach(pen.panel, 21 + r, rowset);
    attach(slider, 41 + r, arrowset);
    attach(slider, 61 + r, arrowset);
  }
}

void penenter(void*) { RECSCR_penaltyenter(); }
EventCode penprocess(void*, Control*, EventCode code) { return RECSCR_penaltyprocess(code); }
void penexit(void*) { RECSCR_penaltyexit(); }

constexpr const char* kPenHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = INCREASE/DECREASE LEVEL.|LEFT/RIGHT SHIFT = ADJUST ALL LEVELS.|ESC = ~9, CANCEL "
    "CHANGES.|SPACEBAR, ENTER = ~9, ACCEPT CHANGES.| |~2 OR ~3.@~4|   LEFT/RIGHT ARROWS = INCREASE/DECREASE PENALTY "
    "LEVEL.|   ~7 ~9, CANCEL CHANGES.|   ~8 ~9, ACCEPT CHANGES.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = "
    "INCREASE/DECREASE LEVEL.|BUT5/BUT6 = ADJUST ALL LEVELS.|BUT3 = ~9, CANCEL CHANGES.|START, BUT2 = ~9, ACCEPT "
    "CHANGES.| |~1 OR ~2.";

}  // namespace

ScreenDesc PENALTYlevels{penenter, penprocess, penexit, kPenHelp, "PENALTYlevels", SCR_NOARGUMENT, SCR_ANYSLOT,
                         SCRF_OWNBACK, 0};

EventCode RECSCR_penaltylevels(int from) {
  pen.from = from == RECSCR_FROMMATCH ? RECSCR_FROMMATCH : RECSCR_FROMFRONTEND;
  SCR_push(&PENALTYlevels);
  return EV_NONE;
}

const PenaltyScreen& RECSCR_penaltyscreen() { return pen; }

namespace {
std::uint8_t* pensettings() {
  const RecscrRoutines* r = RECSCR_routines();
  return r && r->settingslevels ? r->settingslevels() : nullptr;
}
}  // namespace

void RECSCR_penaltyenter() {
  const int from = pen.from;
  pen = PenaltyScreen{};
  pen.from = from;
  // From the front end the settings' levels become the table's first: the
  // screen then shows and changes what the settings keep.
  if (pen.from != RECSCR_FROMMATCH) {
    if (const std::uint8_t* bytes = pensettings())
      for (int k = 0; k < RECSCR_PENALTYKINDS; k++) PEN_setlevel(k, RECSCR_clamplevel(bytes[k]));
  }
  pen.texts[0] = RECSCR_PENALTYROWS;
  for (int r = 0; r < RECSCR_PENALTYROWS; r++) {
    const auto u = static_cast<std::size_t>(r);
    pen.labels[u] = RECSCR_penaltyrows[u].label;
    pen.texts[u + 1] = reinterpret_cast<PrmText>(pen.labels[u].c_str());
    pen.levels[u] = static_cast<std::uint8_t>(RECSCR_clamplevel(PEN_getlevel(RECSCR_penaltyrows[u].kind)));
  }
  pen.panel = pencreate(kPenPanel, pen.texts.data(), 7);
  pen.column = pencreate(kPenColumn, nullptr, 6);
  pen.cursor = pencreate(kPenCursor, nullptr, 6);
  for (int r = 0; r < RECSCR_PENALTYROWS; r++) {
    pen.sliders[static_cast<std::size_t>(r)] = pencreate(static_cast<std::uint16_t>(RECSCR_sliderid(r)), nullptr, 3);
    penplaceslider(r);
  }
  penattachspots();
  pen.row = 0;
  penplacecursor();
}

namespace {
void penmoved(bool sound) {
  if (sound) GFX_movesound();
  penplacecursor();
}

void penstore() {
  for (int r = 0; r < RECSCR_PENALTYROWS; r++)
    PEN_setlevel(RECSCR_penaltyrows[static_cast<std::size_t>(r)].kind, pen.levels[static_cast<std::size_t>(r)]);
}

bool pensetlevel(int row, int level) {
  auto& l = pen.levels[static_cast<std::size_t>(row)];
  const int next = RECSCR_clamplevel(level);
  if (next == l) return false;
  l = static_cast<std::uint8_t>(next);
  penplaceslider(row);
  return true;
}
}  // namespace

EventCode RECSCR_penaltyprocess(EventCode code) {
  switch (code) {
    case EV_UP:
    case EV_DOWN: {
      const int next = std::clamp(pen.row + (code == EV_UP ? -1 : 1), 0, RECSCR_PENALTYROWS - 1);
      if (next != pen.row) {
        pen.row = next;
        penmoved(true);
      }
      break;
    }
    case EV_LEFT:
    case EV_RIGHT:
      if (pensetlevel(pen.row, pen.levels[static_cast<std::size_t>(pen.row)] + (code == EV_LEFT ? -1 : 1)))
        penmoved(true);
      break;
    case EV_PAIRPREVIOUS:
    case EV_PAIRNEXT:
      if (RECSCR_shiftlevels(pen.levels, code == EV_PAIRPREVIOUS ? -1 : 1)) {
        for (int r = 0; r < RECSCR_PENALTYROWS; r++) penplaceslider(r);
        penmoved(true);
      }
      break;
    case EV_SELECT:
    case EV_START:
      penstore();
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_BACK:
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_LEAVE: penshowcursor(false); break;
    case EV_SHOWN:
      penplacecursor();
      penshowcursor(true);
      break;
    default: break;
  }
  return EV_NONE;
}

int RECSCR_penaltyarrow(int subprimitive) {
  int row = -1, delta = 0;
  if (subprimitive >= 41 && subprimitive <= 52) row = subprimitive - 41, delta = -1;
  if (subprimitive >= 61 && subprimitive <= 72) row = subprimitive - 61, delta = 1;
  if (row < 0) return 1;
  pen.row = row;
  if (pensetlevel(row, pen.levels[static_cast<std::size_t>(row)] + delta)) GFX_movesound();
  penplacecursor();
  return 1;
}

int RECSCR_penaltyrow(int subprimitive) {
  if (subprimitive < 0 || subprimitive >= RECSCR_PENALTYROWS) return 1;
  GFX_movesound();
  pen.row = subprimitive;
  penplacecursor();
  return 1;
}

void RECSCR_penaltyexit() {
  // From the front end the table goes back into the settings whether the
  // changes were accepted or not, so that the settings always hold what
  // the table does.
  if (pen.from != RECSCR_FROMMATCH) {
    if (std::uint8_t* bytes = pensettings())
      for (int k = 0; k < RECSCR_PENALTYKINDS; k++)
        bytes[k] = static_cast<std::uint8_t>(RECSCR_clamplevel(PEN_getlevel(k)));
  }
  for (DisplayObject*& s : pen.sliders) pendestroy(s);
  pendestroy(pen.cursor);
  pendestroy(pen.column);
  pendestroy(pen.panel);
}
