/*
 * Draws an arrow at the edge of the view towards a followed object that lies outside it.
 * GFX_anim2dinit loads one picture shared by the arrows, and POINTER_installclass puts the class
 * callbacks into the display configuration. The GFX_strip functions fill an object's state.
 * POINTER_render only queues POINTER_draw, which projects the followed point, takes edge and
 * direction from POINTER_place and the picture cell from POINTER_cell, and inserts one quad.
 */
#include "match/pointer.h"

#include <algorithm>
#include <memory>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/shelllog.h"
#include "match/pichead.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "render/views.h"

namespace {

constexpr std::int32_t kFourPointEight = 0x4CCCC;
std::unique_ptr<PointerPicture> picture;

}  // namespace

const PointerPicture* GFX_pointerpicture() { return picture.get(); }

// The borders L, R, T and B lie evenly about the view's centre. With view and screen 640 by 480
// and offx 200, L is 120 and R 520. For a picture 64 wide q is 16, and a point at x 60 puts the
// arrow at 120 + min(16, 60 >> 3) = 127: the farther out the point, the further in the arrow, up
// to a quarter picture.
PointerPlace POINTER_place(std::int32_t x, std::int32_t y, std::int32_t z, const PointerFrame& f) {
  const std::int32_t hw = f.viewwidth / 2, hh = f.viewheight / 2;
  // Replaced before the borders are compared, so the point falls in the middle column and gets
  // direction 4 as long as B is less than viewheight + 50.
  if (z < POINTER_BEHIND) {
    x = hw;
    y = f.viewheight + 50;
  }
  const std::int32_t ox = (f.screenwidth - 640) / 2 + f.offx, oy = (f.screenheight - 480) / 2 + f.offy;
  const std::int32_t L = hw - ox, R = hw + ox, T = hh - oy, B = hh + oy;
  const std::int32_t q = f.picturewidth / 4;
  PointerPlace p;
  // A smaller upshift slides the arrow in faster at the top: 40 pixels above T give 10 in the
  // middle column (shift 2) but 2 in the side columns (shift 4).
  auto vertical = [&](int up, int down, int level, int upshift) {
    if (y < T) {
      p.direction = up;
      p.y = T + std::min(q, (T - y) >> upshift);
    } else if (y > B) {
      p.direction = down;
      p.y = B - std::min(q, (y - B) >> 4);
    } else {
      p.direction = level;
      p.y = y;
    }
  };
  if (x < L) {
    p.x = L + std::min(q, (L - x) >> 3);
    vertical(7, 5, 6, 4);
  } else if (x > R) {
    p.x = R - std::min(q, (x - R) >> 3);
    vertical(1, 3, 2, 4);
  } else {
    p.x = x;
    vertical(0, 4, 8, 2);
  }
  return p;
}

PointerCell POINTER_cell(int direction) {
  if (direction >= 0 && direction <= 4) return {direction, false};
  if (direction >= 5 && direction <= 7) return {8 - direction, true};
  return {};
}

void GFX_anim2dinit(std::uint16_t pack, int entry) {
  SHELL_step("GFX_anim2dinit");
  // Made before anything can fail, so after a bad entry the picture exists with a null texture and
  // zero sizes. Users must test the texture as well as the picture.
  picture = std::make_unique<PointerPicture>();
  if (entry < 0) return;
  const auto e = static_cast<std::uint32_t>(entry);
  const void* data = PACK_getentry(pack, e);
  if (!data) {
    errorf("GFX_anim2dinit - NO POINTER PICTURE (ENTRY %d)\n", entry);
    return;
  }
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), PACK_entrysize(pack, e));
  PictureHeader h;
  if (PICH_read(bytes, PICH_DEPTH(8) | PICH_DEPTH(16), true, "GFX_anim2dinit", &h)) {
    std::int32_t palette = -1;
    PixelFormat format = PIXF_format1555();
    if (h.bits == 8) {
      const ColourTable table{0x7C00, 0x3E0, 0x1F, 0x8000, 256, 16, h.palette};
      palette = PIXF_palettefromformat(&table);
      format = PixelFormat{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, palette};
    }
    if (h.bits == 16 || palette >= 0) {
      picture->texture = TEX_create(h.width, h.height, 0, &format);
      if (picture->texture && !TEX_upload(picture->texture, h.pixels, PICH_rowbytes(h.width, h.bits), &format)) {
        TEX_free(picture->texture);
        picture->texture = nullptr;
      }
    }
    // Given back whether or not the upload worked, but only after the texture calls that read it
    // through `format`.
    if (palette >= 0) PIXF_releasepalette(palette);
    if (picture->texture) {
      picture->width = h.width;
      picture->height = h.height;
    }
  }
  // `bytes` is a view into the entry, not a copy, so the entry is held until the upload is over.
  PACK_freeentry(pack, e);
}

void GFX_anim2dexit() {
  SHELL_step("GFX_anim2dexit");
  // PointerPicture holds a bare handle and has no destructor, so the texture must be freed before
  // the reset.
  if (picture && picture->texture) TEX_free(picture->texture);
  picture.reset();
}

void POINTER_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[POINTER_CLASS];
  row.size = sizeof(EdgePointerState);
  row.init = POINTER_create;
  row.free = POINTER_free;
  row.update = POINTER_update;
  row.render = POINTER_render;
}

EdgePointerState* GFX_pointerstate(DisplayObject* object) {
  // The class test guards the cast. For an object of another class the result is null and the
  // GFX_strip setters do nothing.
  return object && object->instance && object->classid == POINTER_CLASS ? static_cast<EdgePointerState*>(object->instance)
                                                                        : nullptr;
}

void POINTER_create(DisplayObject* object, void*) {
  if (!object || !object->instance) return;
  new (object->instance) EdgePointerState{};
  object->x = object->y = object->z = 0;
}
void POINTER_free(DisplayObject*) {}
std::int32_t POINTER_update(DisplayObject*) { return 0; }
void POINTER_render(DisplayObject* object, OrderingTable* table) { PRIM_addcallback(table, POINTER_draw, object, 4); }

void GFX_strippicture(DisplayObject* object, DisplayObject* followed) {
  // Only the pointer is kept and each draw reads through it, so set null here before the followed
  // object goes away.
  if (EdgePointerState* s = GFX_pointerstate(object)) s->followed = followed;
}
void GFX_stripsource(DisplayObject* object, const std::uint8_t* source) {
  if (EdgePointerState* s = GFX_pointerstate(object)) s->source = source;
}
void GFX_strippos(DisplayObject* object, std::int16_t x, std::int16_t y) {
  if (EdgePointerState* s = GFX_pointerstate(object)) {
    s->offx = static_cast<std::int16_t>(2 * x);
    s->offy = static_cast<std::int16_t>(2 * y);
  }
}
void GFX_stripcolour(DisplayObject* object, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (EdgePointerState* s = GFX_pointerstate(object)) {
    s->red = red;
    s->green = green;
    s->blue = blue;
  }
}

void POINTER_draw(void* data) {
  auto* object = static_cast<DisplayObject*>(data);
  EdgePointerState* s = GFX_pointerstate(object);
  if (!s || !s->followed || !s->source || *s->source == 0 || !currentview) return;
  // Both factors are 16.16: a field x of 10.0 becomes 40 in the software program and just under 48
  // otherwise.
  const std::int32_t scale = buildkind == BuildKind::Software ? 4 << 16 : kFourPointEight;
  std::int32_t wx = MAT_mul(s->followed->x, scale), wy = MAT_mul(s->followed->y, scale);
  // A reversed view looks from the other end, so both axes change sign, a half turn about the
  // field's centre.
  if (VIEW_isreversed(currentview)) {
    wx = -wx;
    wy = -wy;
  }
  const ProjPoint4 in[1] = {{wx, wy, 0, 0}};
  ProjPoint4 out[1] = {};
  PROJ_points(in, out);
  const PointerPicture* pic = picture.get();
  PointerFrame f;
  f.viewwidth = currentview->width;
  f.viewheight = currentview->height;
  f.screenwidth = viewright;
  f.screenheight = viewbottom;
  f.offx = s->offx;
  f.offy = s->offy;
  f.picturewidth = pic ? pic->width : 0;
  const PointerPlace p = POINTER_place(out[0].x >> 16, out[0].y >> 16, out[0].z, f);
  // Stored before the early return below, so the last position also moves on while the point is on
  // screen or the texture is missing.
  s->lastx = static_cast<std::int16_t>(p.x);
  s->lasty = static_cast<std::int16_t>(p.y);
  const PointerCell cell = POINTER_cell(p.direction);
  if (cell.cell < 0 || !pic || !pic->texture) return;
  const std::int32_t cw = pic->width / 2, ch = pic->height / 3;
  const std::int32_t u0 = pic->texture->x + (cell.cell & 1) * cw, v0 = pic->texture->y + (cell.cell / 2) * ch;
  OrderingTable* table = currentview->table;
  auto* pk = PRIM_as<PktTexGouraudQuad>(PRIM_alloc(table, 20));
  if (!pk) return;
  pk->page = pic->texture->page;
  const std::int32_t x0 = p.x - cw / 2, y0 = p.y - ch / 2;
  // Corners around the cell (the batch draws (0, 1, 2) and (3, 0, 2)).
  for (int i = 0; i < 4; i++) {
    const bool right = i == 1 || i == 2, low = i >= 2;
    // Mirroring swaps only the texture columns. The screen corners keep their order, so the split
    // into triangles stays the same.
    const bool uright = right != cell.mirrored;
    pk->t[i] = PrimTexPoint{(x0 + (right ? cw : 0)) << 16, (y0 + (low ? ch : 0)) << 16,
                            static_cast<std::uint16_t>(u0 + (uright ? cw : 0)),
                            static_cast<std::uint16_t>(v0 + (low ? ch : 0)), 256 << 16};
    pk->c[i] = PrimColour{s->red, s->green, s->blue, POINTER_ALPHA};
  }
  PRIM_insert(table, &pk->h, static_cast<std::uint32_t>(pic->order));
}
