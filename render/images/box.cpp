/*
 * Draws rectangle borders as shaded line packets for one display-object class. Rendering only
 * registers a draw routine with the object; that routine later reads the box's description, so
 * position, size and colour setters need do no more than store values. The marching border also
 * moves its pattern offset on each draw, cuts every edge into segments and sends each as its own
 * line. All lines end in one helper, which shifts them from the 640 x 480 frame to the screen and
 * files them by depth in the current view's table.
 */
#include "render/images/box.h"

#include <algorithm>
#include <limits>
#include <cstring>

#include "core/buildkind.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

namespace {

constexpr std::int32_t kOne = 0x10000;
constexpr std::int32_t kZ = 0x02580000;  // 600.0

// Pixels as 16.16, kept inside the range a 16.16 value holds.
std::int32_t fx(std::int32_t pixels) { return std::clamp(pixels, -32768, 32767) * kOne; }

// Gatekeeper for the object routines: null for a missing object or one of another class, which the
// callers then ignore. The class test must precede the cast.
BoxObject* boxof(DisplayObject* object) {
  return object && object->classid == 17 ? static_cast<BoxObject*>(object->instance) : nullptr;
}

// Half the difference between screen and frame, rounded down for small screens as well. A width of
// 800 gives 80; a difference of -3 gives -(4 / 2) = -2, where plain division would give -1.
std::int32_t frameoffset(bool vertical) {
  const std::int32_t extra = vertical ? SYS_screenheight() - 480 : SYS_screenwidth() - 640;
  return extra >= 0 ? extra / 2 : -((1 - extra) / 2);
}

// One line packet from (x0, y0) to (x1, y1) in 16.16 screen pixels of the
// 640 x 480 frame, shaded from c0 to c1.
void line(const BoxObject& box, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
          const std::uint8_t* c0, const std::uint8_t* c1) {
  if (!currentview) return;
  auto* p = PRIM_as<PktLine>(PRIM_alloc(currentview->table, 0));
  if (!p) return;
  const std::int32_t ox = frameoffset(false) * kOne, oy = frameoffset(true) * kOne;
  // Adds in 64 bits and saturates, since a coordinate clamped near 32767 pixels plus the centring
  // offset would overflow 32 bits.
  auto add = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  };
  p->p[0] = PrimPoint{add(x0, ox), add(y0, oy), kZ};
  p->p[1] = PrimPoint{add(x1, ox), add(y1, oy), kZ};
  p->c[0] = PrimColour{c0[0], c0[1], c0[2], 255};
  p->c[1] = PrimColour{c1[0], c1[1], c1[2], 255};
  // A negative depth would turn into a huge unsigned value, so it is raised to 0.
  PRIM_insert(currentview->table, &p->h, static_cast<std::uint32_t>(std::max<std::int32_t>(0, box.desc.depth)));
}

// Each segment runs through the full shade from c0 to c1, so one clipped short at a corner shows
// the same ramp compressed.
void marchh(const BoxObject& box, std::int32_t a, std::int32_t b, std::int32_t y, std::int32_t f,
            const std::uint8_t* c0, const std::uint8_t* c1) {
  for (const BoxSegment& s : BOX_marchsegments(a, b, f, box.desc.period)) line(box, s.start, y, s.end, y, c0, c1);
}

void marchv(const BoxObject& box, std::int32_t a, std::int32_t b, std::int32_t x, std::int32_t f,
            const std::uint8_t* c0, const std::uint8_t* c1) {
  for (const BoxSegment& s : BOX_marchsegments(a, b, f, box.desc.period)) line(box, x, s.start, x, s.end, c0, c1);
}

}  // namespace

void BOX_installclass(DisplayConfig* config) {
  if (!config) return;
  // The row number must equal the class id that boxof tests for.
  ObjectClass& row = config->rows[17];
  row.size = sizeof(BoxObject);
  row.init = BOX_init;
  row.free = BOX_nop;
  row.update = BOX_update;
  row.render = BOX_render;
}

void BOX_init(DisplayObject* object, void* desc) {
  BoxObject* box = boxof(object);
  if (!box) return;
  // The object's own position is zeroed; a box is placed by its description alone.
  object->x = object->y = object->z = 0;
  std::memset(object->classwords, 0, sizeof object->classwords);
  std::memset(box, 0, sizeof *box);
  if (desc)
    box->desc = *static_cast<const BoxSpec*>(desc);
  else
    box->desc.kind = 2;  // nothing to draw
  box->phase = 0;
}

void BOX_nop(DisplayObject*) {}
std::int32_t BOX_update(DisplayObject*) { return 0; }

void BOX_render(DisplayObject* object, OrderingTable* table) {
  BoxObject* box = boxof(object);
  if (!box || !table) return;
  DrawRoutine routine = nullptr;
  if (box->desc.kind == BOX_OUTLINE) routine = BOX_drawoutline;
  if (box->desc.kind == BOX_MARCHING) routine = BOX_drawmarching;
  if (!routine) return;
  // Every program, the software one too, orders the boxes' lines by their
  // depth through the depth buckets of one pass (a pass chosen by depth
  // could be one already drawn when the box is placed).
  PRIM_addcallback(table, routine, object, 3);
}

void BOX_drawoutline(void* data) {
  BoxObject* box = boxof(static_cast<DisplayObject*>(data));
  if (!box) return;
  const BoxSpec& s = box->desc;
  // The sums are formed as int before clamping, so x + w cannot wrap in 16 bits.
  const std::int32_t x = fx(s.x), y = fx(s.y), r = fx(s.x + s.w), b = fx(s.y + s.h);
  // Runs counter-clockwise from the top right corner. Each edge starts again at the first colour,
  // so the two colours meet at every corner.
  line(*box, r, y, x, y, s.colour1, s.colour2);
  line(*box, x, y, x, b, s.colour1, s.colour2);
  line(*box, x, b, r, b, s.colour1, s.colour2);
  line(*box, r, b, r, y, s.colour1, s.colour2);
}

// Computed in 64 bits, multiplying before dividing to keep the fraction: 3 ticks at speed 2 per 4
// ticks give 98304, or 1.5 pixels.
std::int32_t BOX_step(std::uint32_t ticks, std::uint8_t speed, std::uint8_t perticks) {
  if (perticks == 0) return 0;
  return static_cast<std::int32_t>((static_cast<std::int64_t>(ticks) * speed * kOne) / perticks);
}

void BOX_advance(BoxObject* box, std::uint32_t ticks) {
  const std::int32_t period = box->desc.period * kOne;
  // Once per frame is enough while a frame's step is shorter than the
  // period; a longer step would let the phase grow without end.
  if (period == 0) {
    box->phase = 0;  // no pattern to move
    return;
  }
  while (box->phase > period) box->phase -= period;
  box->phase += BOX_step(ticks, box->desc.speed, box->desc.ticks);
}

void BOX_drawmarching(void* data) {
  BoxObject* box = boxof(static_cast<DisplayObject*>(data));
  if (!box) return;
  // The pattern moves on when the box is drawn, so a box that is not drawn stands still.
  BOX_advance(box, frameticks);
  const BoxSpec& s = box->desc;
  const std::int32_t f = box->phase;
  const std::int32_t x = s.x, y = s.y, w = s.w, h = s.h;
  // Top and right take the offset forwards, bottom and left take it negated with the colours
  // swapped. As segments are always listed by rising coordinate, this makes both motion and
  // shading run clockwise round the whole border.
  marchh(*box, fx(x + 1), fx(x + w), fx(y + 1), f, s.colour1, s.colour2);
  marchv(*box, fx(y + 1), fx(y + h), fx(x + w + 1), f, s.colour1, s.colour2);
  marchh(*box, fx(x + 1), fx(x + w), fx(y + h + 1), -f, s.colour2, s.colour1);
  marchv(*box, fx(y + 1), fx(y + h + 1), fx(x + 1), -f, s.colour2, s.colour1);
}

std::vector<BoxSegment> BOX_marchsegments(std::int32_t a, std::int32_t b, std::int32_t f, std::uint16_t period) {
  std::vector<BoxSegment> out;
  if (b <= a) return out;
  const std::int64_t p = static_cast<std::int64_t>(period) * kOne;
  // Without this case the loop below would never advance.
  if (p == 0) {
    out.push_back({a, b});
    return out;
  }
  // Clips to the edge and drops what falls outside, which happens at the start when f is negative.
  auto add = [&](std::int64_t s, std::int64_t e) {
    s = std::max<std::int64_t>(s, a);
    e = std::min<std::int64_t>(e, b);
    if (e > s) out.push_back({static_cast<std::int32_t>(s), static_cast<std::int32_t>(e)});
  };
  if (f > 0) add(a, static_cast<std::int64_t>(a) + f);
  // With a = 0, b = 10, period 4 and f = 1 (in pixels) the pieces are 0-1, 1-5, 5-9 and 9-10; with
  // f = -1 they are 0-3, 3-7 and 7-10. The counter is 64-bit so that stepping past b cannot
  // overflow.
  for (std::int64_t s = static_cast<std::int64_t>(a) + f; s < b; s += p) add(s, s + p);
  return out;
}

void BOX_setposition(DisplayObject* object, std::int16_t x, std::int16_t y) {
  if (BoxObject* b = boxof(object)) {
    b->desc.x = x;
    b->desc.y = y;
  }
}

// Either pointer may be null; an object that is no box reads as 0.
void BOX_getposition(DisplayObject* object, std::int16_t* x, std::int16_t* y) {
  BoxObject* b = boxof(object);
  if (x) *x = b ? b->desc.x : 0;
  if (y) *y = b ? b->desc.y : 0;
}

void BOX_setsize(DisplayObject* object, std::int16_t w, std::int16_t h) {
  if (BoxObject* b = boxof(object)) {
    b->desc.w = w;
    b->desc.h = h;
  }
}

void BOX_getsize(DisplayObject* object, std::int16_t* w, std::int16_t* h) {
  BoxObject* b = boxof(object);
  if (w) *w = b ? b->desc.w : 0;
  if (h) *h = b ? b->desc.h : 0;
}

void BOX_setcolour1(DisplayObject* object, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (BoxObject* box = boxof(object)) {
    box->desc.colour1[0] = r;
    box->desc.colour1[1] = g;
    box->desc.colour1[2] = b;
  }
}

// Sets the second colour, despite the plain name; BOX_setcolour1 sets the first.
void BOX_setcolour(DisplayObject* object, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (BoxObject* box = boxof(object)) {
    box->desc.colour2[0] = r;
    box->desc.colour2[1] = g;
    box->desc.colour2[2] = b;
  }
}
