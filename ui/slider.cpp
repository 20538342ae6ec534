/*
 * Keeps a 16-bit value owned by the caller in step with the position of a knob on a prm sheet.
 * SLIDER_create records the two ends from where the sub-objects stand and hooks knob and track to
 * the pointer; a press on the knob starts drag, a press on the track goes through trackpress. Both
 * turn positions into values with SLIDER_valuefor, while SLIDER_update goes the other way with
 * SLIDER_knobfor. The knob is moved only by place, which does the clamping. The hooks carry the
 * Slider block as their data, so it must be given up through SLIDER_destroy, which takes them off
 * a live sheet first.
 */
#include "ui/slider.h"

#include <algorithm>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "ui/pointer.h"
#include "ui/screen.h"

namespace {

// Low byte first: the bytes 0x34 0x12 read as 0x1234. setextent writes in the same order.
std::uint16_t rd16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool shapecommand(std::uint8_t c) {
  // Text commands are ruled out first, because the test below looks only at the low five bits.
  if (c & PRM_TEXT) return false;
  const std::uint32_t kind = c & 0x1F;
  return kind <= 11 || (kind >= 16 && kind <= 26) || kind == 29;
}

// The offset, in the item's bytes, of the coordinates of the first shape of
// the item's list; with `rectangle` only a two-corner shape counts. -1 when
// there is none.
std::int32_t firstshape(std::uint16_t item, bool rectangle) {
  const std::span<const std::uint8_t> list = prmPackageEntry(item);
  const std::span<const std::uint8_t> bytes = prmPackageItem(item);
  if (list.size() < PRM_LEADBYTES || bytes.empty()) return -1;
  // The list must lie within the item's bytes, since its start is found by subtracting the two
  // data pointers.
  const std::size_t base = static_cast<std::size_t>(list.data() - bytes.data());
  for (std::size_t pos = PRM_LEADBYTES; pos < list.size();) {
    const std::span<const std::uint8_t> cmd = list.subspan(pos);
    const std::size_t len = prmCommandLength(cmd);
    // A zero length would hold the loop on the same byte for ever, so it ends the search just as
    // the end command does.
    if (len == 0 || cmd[0] == PRM_END) return -1;
    // The last eight bytes are taken as two corners of two 16-bit numbers, and a length of 9
    // leaves room for the command byte. A 12-byte command at pos 16 of a list that starts at 20
    // gives 20 + 16 + 12 - 8 = 40.
    if (shapecommand(cmd[0]) && (!rectangle || !(cmd[0] & PRM_FOURPOINT)) && len >= 9)
      return static_cast<std::int32_t>(base + pos + len - 8);
    pos += len;
  }
  return -1;
}

PrmInstance* sheetof(const Slider* s) { return s ? prmInstance(s->sheet) : nullptr; }

// Whether the slider's sheet is still a live prm (a slider that outlived its
// sheet must not touch it).
bool sheetalive(const Slider* s) {
  // Only addresses are compared; s->sheet itself is not read, as it may already be gone.
  for (std::int32_t i = 0; i < prmStackDepth(); i++)
    if (PrmInstance* p = prmStackEntry(i); p && p->object == s->sheet) return true;
  return false;
}

// Index into the x, y pairs: 0 for x, 1 for y. A slider with neither direction flag counts as
// vertical here.
int axisof(const Slider* s) { return (s->flags & SLIDERF_HORIZONTAL) ? 0 : 1; }

// Leaves out untouched when the knob is not found, so a caller that ignores the result must fill
// it beforehand.
bool knobat(const Slider* s, std::int32_t out[2]) {
  PrmRecord* r = prmSubPrimFind(sheetof(s), s->knob);
  if (!r) return false;
  out[0] = r->x;
  out[1] = r->y;
  return true;
}

// Rewrites the near corner in the item's own bytes, x at extentat and y two bytes on. The change
// outlasts the slider unless it is put back.
void setextent(const Slider* s, std::int16_t near) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(near), static_cast<std::uint8_t>(near >> 8)};
  prmPatchItem(s->knobitem, static_cast<std::uint32_t>(s->extentat + 2 * axisof(s)), b);
}

// Knob placement: clamped to the box of the two ends; a scaled knob's
// picture reaches back to the first end; the knob is active for the
// pointer unless the slider is disabled.
void place(Slider* s, std::int32_t x, std::int32_t y) {
  PrmInstance* p = sheetof(s);
  PrmRecord* r = prmSubPrimFind(p, s->knob);
  if (!r) return;
  // The ends may lie in either order, and std::clamp needs a low bound that is not above the high
  // one.
  x = std::clamp<std::int32_t>(x, std::min(s->first[0], s->last[0]), std::max(s->first[0], s->last[0]));
  y = std::clamp<std::int32_t>(y, std::min(s->first[1], s->last[1]), std::max(s->first[1], s->last[1]));
  if ((s->flags & SLIDERF_SCALED) && s->extentat >= 0) {
    const std::int32_t at = axisof(s) == 0 ? x : y;
    // With the first end at 100, the knob at 140 and a created edge of 0, the edge becomes 100 -
    // 140 + 0 = -40: 40 before the knob, which is the first end.
    setextent(s, static_cast<std::int16_t>(s->first[axisof(s)] - at + s->extent));
  }
  const bool disabled = (s->flags & SLIDERF_DISABLED) && !(s->flags & SLIDERF_SCALED);
  PTR_setactive(p, s->knob, !disabled);
  r->x = static_cast<std::int16_t>(x);
  r->y = static_cast<std::int16_t>(y);
}

// The pointer in the sheet's own coordinates (those of its sub-objects).
void pointerin(const Slider* s, std::int32_t* x, std::int32_t* y) {
  int px = 0, py = 0;
  PTR_layoutposition(&px, &py);
  const DisplayObject* o = s->sheet;
  *x = px - (o ? o->x : 0);
  *y = py - (o ? o->y : 0);
}

void changed(Slider* s) {
  if (s->change) s->change(s, s->data);
}

// The value for the knob where it stands now.
std::int32_t valuenow(const Slider* s) {
  std::int32_t k[2];
  if (!knobat(s, k)) return *s->value;
  const int a = axisof(s);
  return SLIDER_valuefor(k[a], s->minimum, s->maximum, s->first[a], s->last[a]);
}

std::int32_t drag(std::int32_t, std::int32_t, void* data, PointerState* state) {
  auto* s = static_cast<Slider*>(data);
  SCR_pointerhelp = 0;
  if (!s || !state) return 1;
  // The flag is tested on each call, so setting it during a drag ends that drag at the next one.
  if (s->flags & SLIDERF_NOPOINTER) {
    state->capture = nullptr;
    state->capturedata = nullptr;
    return 1;
  }
  if (state->buttons & PTRB_1) {
    std::int32_t x, y, k[2] = {s->last[0], s->last[1]};
    pointerin(s, &x, &y);
    knobat(s, k);
    // Along the slider's axis only.
    if (axisof(s) == 0)
      k[0] = x - s->dragorigin[0];
    else
      k[1] = y - s->dragorigin[1];
    place(s, k[0], k[1]);
    const std::int32_t v = valuenow(s);
    // The owner is called only when the value changes, not at each pointer move. The knob stays
    // where the pointer put it and is not pulled to the value's exact place.
    if (v != *s->value) {
      *s->value = static_cast<std::int16_t>(v);
      changed(s);
    }
    return 0;
  }
  // With an empty range the knob can be pulled along, but it goes back to the first end on
  // release.
  if (s->minimum == s->maximum) place(s, s->first[0], s->first[1]);
  state->capture = nullptr;
  state->capturedata = nullptr;
  return (state->buttons & PTRB_1CHANGED) ? 1 : 0;
}

std::int32_t knobenter(std::int32_t, std::int32_t, void* user) {
  auto* s = static_cast<Slider*>(user);
  PTR_setimage(s && s->minimum == s->maximum ? 2 : 1);
  return 0;
}

std::int32_t knobleave(std::int32_t, std::int32_t, void*) {
  PTR_setimage(0);
  return 0;
}

std::int32_t knobpress(std::int32_t, std::int32_t, void* user) {
  auto* s = static_cast<Slider*>(user);
  if (s && !PTR_captured() && PTR_current) {
    std::int32_t x, y, k[2] = {0, 0};
    pointerin(s, &x, &y);
    knobat(s, k);
    // Remembers where the knob was gripped: a press at 153 on a knob at 150 stores 3, which drag
    // subtracts again, so the knob does not leap to the pointer.
    s->dragorigin[0] = static_cast<std::int16_t>(x - k[0]);
    s->dragorigin[1] = static_cast<std::int16_t>(y - k[1]);
    PTR_setcapture(drag, s);
    drag(0, 0, s, PTR_current);
  }
  SCR_pointerhelp = 0;
  return 0;
}

std::int32_t trackpress(std::int32_t, std::int32_t, void* user) {
  auto* s = static_cast<Slider*>(user);
  if (!s || (s->flags & SLIDERF_NOPOINTER)) return 1;
  if (s->minimum == s->maximum) {
    place(s, s->first[0], s->first[1]);
    return 0;
  }
  std::int32_t x, y, k[2] = {0, 0};
  pointerin(s, &x, &y);
  knobat(s, k);
  const int a = axisof(s);
  if (s->flags & SLIDERF_JUMP) {
    const std::int32_t old = *s->value;
    const std::int32_t toward = (a == 0 ? x : y) > k[a] ? 1 : -1;
    k[a] = a == 0 ? x : y;
    place(s, k[0], k[1]);
    // With range 0 to 10, ends 100 and 200 and value 5, a press at 153 gives 53 * 256 / 100 = 135
    // and 135 * 10 >> 8 = 5, the old value, so it becomes 6. SLIDER_update then moves the knob
    // from the pointer to the place for 6, which is 159.
    std::int32_t v = valuenow(s);
    // A press too close to move a whole step still moves by one. The value
    // stays within the slider's own range.
    if (v == old) v = std::clamp<std::int32_t>(old + toward, s->minimum, s->maximum);
    *s->value = static_cast<std::int16_t>(v);
    SLIDER_update(s);
    changed(s);
    return 0;
  }
  if (!(s->flags & (SLIDERF_HORIZONTAL | SLIDERF_VERTICAL))) return 0;
  const std::int32_t step = (s->flags & SLIDERF_STEP) ? s->step : 1;
  const bool beyond = (s->flags & SLIDERF_VERTICAL) ? y > k[1] : x > k[0];
  // The step is clamped to the range, and the change routine is called even if the value was
  // already at its end.
  const std::int32_t v = *s->value + (beyond ? step : -step);
  *s->value = static_cast<std::int16_t>(std::clamp<std::int32_t>(v, s->minimum, s->maximum));
  SLIDER_update(s);
  changed(s);
  return 0;
}

}  // namespace

std::int32_t SLIDER_knobfor(std::int32_t value, std::int32_t minimum, std::int32_t maximum, std::int32_t first,
                            std::int32_t last) {
  // Works in 256ths of the range: value 5 of 0 to 10 between 100 and 200 gives 5 * 256 / 10 = 128,
  // then 100 + (100 * 128 >> 8) = 150. An empty or reversed range gives the first end.
  const std::int32_t range = maximum - minimum;
  const std::int32_t fraction = range > 0 ? ((value - minimum) * 256) / range : 0;
  return first + (((last - first) * fraction) >> 8);
}

std::int32_t SLIDER_valuefor(std::int32_t knob, std::int32_t minimum, std::int32_t maximum, std::int32_t first,
                             std::int32_t last) {
  // The same arithmetic backwards: knob 150 between 100 and 200 gives 50 * 256 / 100 = 128, then
  // 128 * 10 >> 8 = 5 for a range of 0 to 10. Ends that coincide would divide by zero, so they
  // give the minimum.
  const std::int32_t span = last - first;
  if (span == 0) return minimum;
  const std::int32_t fraction = ((knob - first) * 256) / span;
  return minimum + ((fraction * (maximum - minimum)) >> 8);
}

Slider* SLIDER_create(const SliderSpec* desc) {
  if (!desc || !desc->value) return nullptr;
  PrmInstance* p = prmInstance(desc->sheet);
  PrmRecord* first = prmSubPrimFind(p, desc->firstend);
  PrmRecord* knob = prmSubPrimFind(p, desc->knob);
  // The sheet's own record does not count as a sub-object. These checks come before the
  // allocation, so a refusal has nothing to free.
  if (!first || !knob || first == &p->rec || knob == &p->rec) return nullptr;
  if (firstshape(first->item, false) < 0 || firstshape(knob->item, false) < 0) return nullptr;
  void* block = GMEM_alloc(0, sizeof(Slider));
  if (block == GMEM_FAILED) {
    errorf("SLIDER_create - NO MEMORY\n");
    return nullptr;
  }
  auto* s = static_cast<Slider*>(block);
  *s = Slider{};
  s->sheet = desc->sheet;
  s->firstend = desc->firstend;
  s->knob = desc->knob;
  s->step = desc->step;
  s->value = desc->value;
  s->minimum = desc->minimum;
  s->maximum = desc->maximum;
  s->flags = desc->flags;
  s->change = desc->change;
  s->data = desc->data;
  s->first[0] = first->x;
  s->first[1] = first->y;
  // The knob must stand at its far end when the slider is created; the update at the end of this
  // routine moves it away from there.
  s->last[0] = knob->x;
  s->last[1] = knob->y;
  s->knobitem = knob->item;
  s->extentat = -1;
  if (s->flags & SLIDERF_SCALED) {
    // Stays -1 when the knob has no two-corner shape, and place and SLIDER_destroy then leave the
    // item's bytes alone.
    s->extentat = firstshape(knob->item, true);
    const std::span<const std::uint8_t> bytes = prmPackageItem(knob->item);
    if (s->extentat >= 0)
      s->extent = static_cast<std::int16_t>(rd16(&bytes[static_cast<std::size_t>(s->extentat) + 2 * axisof(s)]));
  }
  if (!(s->flags & SLIDERF_NOPOINTER)) {
    const HotSpotRoutines k{nullptr, knobenter, knobleave, knobpress, nullptr, nullptr, 0, s};
    const HotSpotRoutines t{nullptr, nullptr, nullptr, trackpress, nullptr, nullptr, 0, s};
    PTR_attach(p, s->knob, &k);
    PTR_attach(p, s->firstend, &t);
  }
  SLIDER_update(s);
  return s;
}

void SLIDER_update(Slider* s) {
  if (!s || !s->value) return;
  // The value is written back clamped without calling the change routine. The inner max keeps the
  // bounds in order when the maximum is below the minimum.
  const std::int32_t v = std::clamp<std::int32_t>(*s->value, s->minimum, std::max(s->minimum, s->maximum));
  *s->value = static_cast<std::int16_t>(v);
  std::int32_t k[2] = {s->last[0], s->last[1]};
  knobat(s, k);
  const int a = axisof(s);
  k[a] = SLIDER_knobfor(v, s->minimum, s->maximum, s->first[a], s->last[a]);
  place(s, k[0], k[1]);
}

void SLIDER_destroy(Slider* s) {
  if (!s) return;
  if ((s->flags & SLIDERF_SCALED) && s->extentat >= 0) setextent(s, s->extent);
  // A drag in progress holds this block as its data, so the capture must go before the block is
  // freed.
  if (PTR_current && PTR_current->capturedata == s) PTR_setcapture(nullptr, nullptr);
  if (sheetalive(s)) {
    PrmInstance* p = sheetof(s);
    PTR_detach(p, s->knob);
    PTR_detach(p, s->firstend);
  }
  GMEM_free(0, s);
}
