/*
 * Turns text into a 4-bit bitmap when a picture is created and draws it later as flat quads.
 * PIC_init copies the text and renders it once, PIC_render just queues PIC_draw, and PIC_draw
 * emits the quads into the current view's table. Position, depth, sub-palette and font colours are
 * read at that last step, so changing them needs no new bitmap. The instance owns its text and
 * bitmap until PIC_free. The texture functions keep a size record and no pixels.
 */
#include "core/seams/pictures_seam.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "core/gmem.h"
#include "render/images/font.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

namespace {

constexpr std::int32_t kOne = 0x10000;
constexpr std::int32_t kZ = 0x02580000;  // 600.0

// Gives null for a null object or another class; callers test for it, so setters then do nothing
// and getters return zeros.
PictureObject* pictureof(DisplayObject* object) {
  return object && object->classid == 0 ? static_cast<PictureObject*>(object->instance) : nullptr;
}

TextBitmap* bitmapof(PictureObject* p) { return static_cast<TextBitmap*>(p->tiles); }

void dropbitmap(PictureObject* p) {
  delete bitmapof(p);
  p->tiles = nullptr;
}

// Draws the text into a new bitmap and takes its size.
void maketext(PictureObject* p) {
  // The old bitmap goes first, so a missing font or a failed allocation leaves `tiles` null and
  // PIC_draw draws nothing.
  dropbitmap(p);
  if (!p->text) return;
  const std::int16_t slot = static_cast<std::int16_t>(p->font);
  if (!FONT_getslot(slot)) return;
  auto* bitmap = new (std::nothrow) TextBitmap(FONT_rendertext(slot, 0, 0, p->text));
  if (!bitmap) return;
  p->tiles = bitmap;
  p->width = p->tilewidth = p->rowpixels = bitmap->width;
  p->height = p->tileheight = bitmap->rows;
}

// Pixels as 16.16, kept inside the range a 16.16 value holds.
std::int32_t fixed(std::int32_t pixels) { return std::clamp(pixels, -32768, 32767) * kOne; }

PrimColour fontcolour(const FontSlot& font, std::uint32_t index) {
  const std::uint16_t t = font.table[index & 0xFF];
  // Widens 5 bits to 8 by repeating the top bits at the bottom, so the full range is reached: 31
  // gives 248 | 7 = 255, 16 gives 128 | 4 = 132.
  auto five = [](unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
  return PrimColour{five((t >> 10) & 31), five((t >> 5) & 31), five(t & 31), 255};
}

}  // namespace

void PIC_init(DisplayObject* object, void* argument) {
  PictureObject* p = pictureof(object);
  if (!p) return;
  // Clears the pointers without freeing them, so a picture that already owns text must go through
  // PIC_free first.
  std::memset(p, 0, sizeof *p);
  object->x = object->y = object->z = 0;
  std::memset(object->classwords, 0, sizeof object->classwords);
  p->palette = -1;
  p->scalex = p->scaley = kOne;
  p->show = 1;
  const auto* spec = static_cast<const PictureSpec*>(argument);
  if (!spec) return;
  p->flags = spec->flags;
  p->entry = spec->entry;
  p->depth = static_cast<std::uint16_t>(spec->depth);
  p->x = spec->x;
  p->y = spec->y;
  if ((spec->flags & PICF_TEXT) && spec->text) {
    const std::size_t n = std::strlen(spec->text);
    p->text = static_cast<char*>(GMEM_alloc(0, n + 1));
    // Failure is marked by GMEM_FAILED, not null. It becomes null here because PIC_free hands any
    // non-null text to GMEM_free.
    if (p->text == GMEM_FAILED) {
      p->text = nullptr;
      return;
    }
    std::memcpy(p->text, spec->text, n + 1);
    // The font must be stored before maketext, which looks up its slot from this field.
    p->font = static_cast<std::uint16_t>(spec->font);
    p->depthbits = 4;
    maketext(p);
  }
}

void PIC_free(DisplayObject* object) {
  PictureObject* p = pictureof(object);
  if (!p) return;
  // The bitmap came from new and the text from GMEM_alloc, so each has its own release. Both
  // pointers end up null, which makes a second call harmless.
  dropbitmap(p);
  if (p->text) GMEM_free(0, p->text);
  p->text = nullptr;
}

std::int32_t PIC_update(DisplayObject*) { return 0; }

// The object pointer itself is queued, so the object must still exist when PIC_draw runs.
void PIC_render(DisplayObject* object, OrderingTable* table) { PRIM_addcallback(table, PIC_draw, object, 2); }

void PIC_draw(void* data) {
  auto* object = static_cast<DisplayObject*>(data);
  PictureObject* p = pictureof(object);
  if (!p || !p->show || !p->tiles || !currentview) return;
  const FontSlot* font = FONT_getslot(static_cast<std::int16_t>(p->font));
  if (!font) return;
  const TextBitmap& b = *bitmapof(p);
  // Two pixels share a byte, so the row stride is half the width; this relies on an even width.
  const std::size_t rowbytes = b.width / 2u;
  const std::int32_t ox = p->x + object->x, oy = p->y + object->y;
  for (std::uint32_t row = 0; row < b.rows; row++) {
    const std::uint8_t* bits = b.bits.data() + row * rowbytes;
    std::uint32_t col = 0;
    while (col < b.width) {
      // The even column sits in the high four bits: byte 0x3A holds pixel 3, then pixel 10.
      auto pixel = [&](std::uint32_t c) { return (bits[c / 2] >> ((c & 1) ? 0 : 4)) & 0xF; };
      const auto v = static_cast<std::uint32_t>(pixel(col));
      std::uint32_t end = col + 1;
      while (end < b.width && static_cast<std::uint32_t>(pixel(end)) == v) end++;
      // Value 0 is transparent, so its runs are skipped without a packet.
      if (v != 0) {
        auto* q = PRIM_as<PktFlatQuad>(PRIM_alloc(currentview->table, 9));
        // When no packet is left, drawing stops and the quads already inserted stay in the table.
        if (!q) return;
        const std::int32_t x0 = fixed(ox + static_cast<std::int32_t>(col));
        // `end` is one past the run, which makes x1 its right edge: pixels 0 0 5 5 5 0 with ox 10
        // give one quad from x 12 to 15.
        const std::int32_t x1 = fixed(ox + static_cast<std::int32_t>(end));
        const std::int32_t y0 = fixed(oy + static_cast<std::int32_t>(row)), y1 = fixed(oy + static_cast<std::int32_t>(row) + 1);
        q->p[0] = {x0, y0, kZ};
        q->p[1] = {x1, y0, kZ};
        q->p[2] = {x1, y1, kZ};
        q->p[3] = {x0, y1, kZ};
        // Each sub-palette spans 16 table entries: sub-palette 2 with pixel 3 reads entry 35.
        // fontcolour wraps the index at 256.
        q->c = fontcolour(*font, p->subpalette * 16u + v);
        PRIM_insert(currentview->table, &q->h, p->depth);
      }
      col = end;
    }
  }
}

DisplayObject* PIC_hide(DisplayObject* object) {
  if (PictureObject* p = pictureof(object)) p->show = 0;
  return object;
}

void PIC_setposition(DisplayObject* object, std::int16_t x, std::int16_t y) {
  if (PictureObject* p = pictureof(object)) {
    p->x = x;
    p->y = y;
  }
}

std::int16_t* PIC_getposition(DisplayObject* object) {
  static std::int16_t pair[2];
  PictureObject* p = pictureof(object);
  pair[0] = p ? p->x : 0;
  pair[1] = p ? p->y : 0;
  return pair;
}

void PIC_setdepth(DisplayObject* object, std::uint16_t depth) {
  if (PictureObject* p = pictureof(object)) p->depth = depth;
}

std::uint16_t PIC_getdepth(DisplayObject* object) {
  PictureObject* p = pictureof(object);
  return p ? p->depth : 0;
}

void PIC_setsubpalette(DisplayObject* object, std::uint16_t n) {
  PIC_setpaletteentry(object, static_cast<std::uint16_t>(n * 16));
}

void PIC_setpaletteentry(DisplayObject* object, std::uint16_t index) {
  // Rounds down to a whole sub-palette: entry 37 selects sub-palette 2, and the remainder 5 is
  // dropped.
  if (PictureObject* p = pictureof(object)) p->subpalette = static_cast<std::uint16_t>(index / 16);
}

TexHandle* TEX_create(std::uint32_t width, std::uint32_t height, std::uint32_t, const PixelFormat*) {
  // Each side must be 1 to 256. Callers must expect null for other sizes as well as for a failed
  // allocation.
  if (width == 0 || height == 0 || width > 256 || height > 256) return nullptr;
  auto* t = new (std::nothrow) TexHandle{};
  if (t) {
    t->width = static_cast<std::uint16_t>(width);
    t->height = static_cast<std::uint16_t>(height);
    t->palette = -1;
  }
  return t;
}

// Reports success for non-null arguments without reading or keeping the pixels.
int TEX_upload(TexHandle* texture, const std::uint8_t* pixels, std::uint32_t, const PixelFormat*) {
  return texture && pixels ? 1 : 0;
}

void TEX_free(TexHandle* texture) { delete texture; }

void PICSEAM_installclass(DisplayConfig* config) {
  if (!config) return;
  // The row number must match the class id that pictureof accepts.
  ObjectClass& row = config->rows[0];
  row.size = sizeof(PictureObject);
  row.init = PIC_init;
  row.free = PIC_free;
  row.update = PIC_update;
  row.render = PIC_render;
}
