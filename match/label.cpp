/*
 * Turns a short text into a small paletted texture once, then draws it each frame as a stretched
 * sprite over a dark box placed from the owner's projected position. LABEL_installclass puts the
 * class routines into the display configuration; LABEL_draw only queues LABEL_render, which does
 * the projection and builds the packets. The two font spans are shared by all labels and are read
 * while a text is rasterised, not while it is drawn, so LABEL_init has to come before
 * LABEL_settext. Text and colours are separate: LABEL_settext replaces the texture, LABEL_setimage
 * and LABEL_copy touch only the palette.
 */
#include "match/label.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/buildkind.h"
#include "softrender/swcallbacks.h"
#include "render/2d/prm.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "render/views.h"

namespace {

constexpr std::int32_t kFourPointEight = 0x4CCCC;
constexpr std::int32_t kNearest = 0xA0000;  // 10.0
// Red, green, blue and alpha bits of a 16-bit colour, in the order PixelFormat and ColourTable
// take them.
constexpr std::uint32_t kLabelMasks[4] = {0x7C00, 0x3E0, 0x1F, 0x8000};

std::span<const std::uint8_t> fonta, fontb;

std::span<const std::uint8_t> fontfor(std::uint8_t flags) { return (flags & LABELF_FONTB) ? fontb : fonta; }
std::uint32_t basefor(std::uint8_t flags) { return (flags & LABELF_FONTB) ? 0 : 9; }

// The width byte of glyph `index`, 0 when the font has no such glyph.
std::int32_t glyphwidth(std::span<const std::uint8_t> font, std::uint32_t index) {
  // The font starts with a 16-bit little-endian glyph count n, then n 16-bit offsets counted from
  // the end of that table; a record's third byte is its width. With n = 2 and offset 0 the record
  // is at byte 6 and the width at byte 8. Each read is checked against the font's size first, so
  // an empty font gives 0.
  if (font.size() < 2) return 0;
  const std::uint32_t n = font[0] | font[1] << 8;
  if (index >= n || font.size() < 2 + 2 * static_cast<std::size_t>(n)) return 0;
  const std::uint32_t off = font[2 + 2 * index] | font[3 + 2 * index] << 8;
  const std::size_t at = 2 + 2 * static_cast<std::size_t>(n) + off;
  if (at + 4 > font.size()) return 0;
  return font[at + 2];
}

// Glyph number before the font's base is added: 'C' is 2, '7' is 33, '-' is 36. Whatever else
// comes in, lower case included, shares 37.
std::uint32_t glyphcode(char ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint32_t>(ch - 'A');
  if (ch >= '0' && ch <= '9') return 26u + static_cast<std::uint32_t>(ch - '0');
  if (ch == '-') return 36;
  return 37;
}

PixelFormat labelformat(std::int32_t palette) {
  return PixelFormat{4, PIXF_PALETTISED, 0, 0, 0, kLabelMasks[0], kLabelMasks[1], kLabelMasks[2], kLabelMasks[3],
                     palette};
}

void freetexture(LabelState* s) {
  if (s->texture) TEX_free(s->texture);
  s->texture = nullptr;
}

}  // namespace

void LABEL_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[LABEL_CLASS];
  row.size = sizeof(LabelState);
  row.init = LABEL_create;
  row.free = LABEL_destroy;
  row.update = LABEL_update;
  row.render = LABEL_draw;
}

// Null unless the object has instance storage and is of the label class, so the routines that
// begin with this call do nothing for other objects.
LabelState* LABEL_state(DisplayObject* object) {
  return object && object->instance && object->classid == LABEL_CLASS ? static_cast<LabelState*>(object->instance)
                                                                      : nullptr;
}

void LABEL_create(DisplayObject* object, void*) {
  if (!object || !object->instance) return;
  // Constructed in place in the object's instance storage, whose size is the row.size set by
  // LABEL_installclass.
  auto* s = new (object->instance) LabelState{};
  s->palette = PIXF_createpalette(16);
  object->x = object->y = object->z = 0;
}

void LABEL_destroy(DisplayObject* object) {
  LabelState* s = LABEL_state(object);
  if (!s) return;
  freetexture(s);
  if (s->palette >= 0) PIXF_releasepalette(s->palette);
  // -1 marks the palette as gone; LABEL_setimage and LABEL_copy test for it.
  s->palette = -1;
}

std::int32_t LABEL_update(DisplayObject*) { return 0; }

// Nothing is projected here. The object itself is the callback's data, so it must still exist when
// the callback runs.
void LABEL_draw(DisplayObject* object, OrderingTable* table) {
  // The software program sorts its overlay drawings itself.
  if (buildkind == BuildKind::Software) {
    SWV_framecallback(LABEL_render, object, 0);
    return;
  }
  PRIM_addcallback(table, LABEL_render, object, 4);
}

void LABEL_init(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  fonta = a;
  fontb = b;
}

void LABEL_reset() {
  fonta = {};
  fontb = {};
}

LabelLayout LABEL_layout(const char* text, std::uint8_t flags) {
  LabelLayout l;
  if (!text) return l;
  // A measured width of 33 gives textwidth 35, width 48 and startx (48 - 35) / 2 + 2 = 8. One of
  // 70 is cut to 64 for both and starts at 2.
  l.textwidth = std::min<std::int32_t>(prmTextWidth(text, fontfor(flags), 0, basefor(flags)) + 2, LABEL_MAXWIDTH);
  l.width = static_cast<std::uint16_t>(std::min<std::int32_t>((l.textwidth + 15) & ~15, LABEL_MAXWIDTH));
  l.startx = (l.width - l.textwidth) / 2 + 2;
  return l;
}

std::uint16_t LABEL_rasterise(const char* text, std::uint8_t flags, std::span<std::uint8_t> buffer) {
  if (!text) return 0;
  const LabelLayout l = LABEL_layout(text, flags);
  // Two pixels share a byte, and the width is a multiple of 16, so the division is exact: 48 x 7
  // pixels take 168 bytes.
  const std::size_t bytes = static_cast<std::size_t>(l.width) * LABEL_HEIGHT / 2;
  if (buffer.size() < bytes) return 0;
  // Index 0 is the entry LABEL_setimage makes transparent, so pixels without a glyph let the box
  // behind show.
  std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes), std::uint8_t{0});
  const std::span<const std::uint8_t> font = fontfor(flags);
  const std::uint32_t base = basefor(flags);
  std::int32_t x = l.startx;
  for (const char* c = text; *c && x < l.width; c++) {
    // A space or apostrophe draws nothing and only moves on 2 pixels.
    if (*c == ' ' || *c == '\'') {
      x += 2;
      continue;
    }
    const std::uint32_t glyph = glyphcode(*c) + base;
    // The loop keeps x below the width, at most 64, so the signed 8-bit cast loses nothing.
    prmBlitChar4(static_cast<std::int8_t>(x), 6, static_cast<std::uint8_t>(l.width), LABEL_HEIGHT,
                 buffer.first(bytes), font, glyph);
    x += glyphwidth(font, glyph);
  }
  return l.width;
}

void LABEL_settext(DisplayObject* object, const char* text, std::uint8_t flags) {
  LabelState* s = LABEL_state(object);
  if (!s) return;
  // Flags are only added, and the text is rasterised with the stored set: a label once put in font
  // B keeps it for later texts.
  s->flags |= flags;
  freetexture(s);
  // A null text leaves the label without a texture, and LABEL_render then draws nothing.
  if (!text) return;
  std::vector<std::uint8_t> buffer(LABEL_MAXWIDTH * LABEL_HEIGHT / 2);
  const std::uint16_t w = LABEL_rasterise(text, s->flags, buffer);
  if (w == 0) return;
  s->width = w;
  s->height = LABEL_HEIGHT;
  const PixelFormat format = labelformat(s->palette);
  s->texture = TEX_create(w, LABEL_HEIGHT, TEXO_POW2PAGE, &format);
  // When the upload fails the texture is dropped, so a label never shows pixels that were not
  // filled.
  if (s->texture &&
      !TEX_upload(s->texture, std::span<const std::uint8_t>(buffer).first(w * LABEL_HEIGHT / 2), w / 2, &format))
    freetexture(s);
}

void LABEL_setimage(DisplayObject* object, std::span<const std::uint16_t> colours) {
  LabelState* s = LABEL_state(object);
  if (!s || colours.size() < 16 || s->palette < 0) return;
  std::uint8_t bytes[32];
  for (int i = 0; i < 16; i++) {
    // Low byte first: 0x7C1F is stored as 1F 7C.
    bytes[2 * i] = static_cast<std::uint8_t>(colours[i]);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(colours[i] >> 8);
  }
  bytes[0] = bytes[1] = 0;  // entry 0: nothing at all, not even alpha
  const ColourTable table{kLabelMasks[0], kLabelMasks[1], kLabelMasks[2], kLabelMasks[3], 16, 16, bytes};
  PIXF_setpaletteentries(s->palette, 0, 16, &table);
  s->flags |= LABELF_COLOURED;
}

void LABEL_copy(DisplayObject* to, const DisplayObject* from) {
  LabelState* t = LABEL_state(to);
  const LabelState* f = LABEL_state(const_cast<DisplayObject*>(from));
  if (!t || !f || t->palette < 0 || f->palette < 0) return;
  if (PIXF_copypaletteentries(f->palette, t->palette, 0, 0, 16)) TEX_palettechanged(t->palette);
}

void LABEL_setobject(DisplayObject* object, DisplayObject* owner) {
  if (LabelState* s = LABEL_state(object)) s->owner = owner;
}

std::array<char, 11> LABEL_glyphs(int n) {
  std::array<char, 11> out{};
  n = std::clamp(n, 0, 10);
  // n = 3 gives "ABCNOPQRST". The eleventh character stays zero and ends the string.
  for (int p = 0; p < 10; p++) out[static_cast<std::size_t>(p)] = static_cast<char>(p < n ? 'A' + p : 'K' + p);
  return out;
}

bool LABEL_place(const ProjPoint4& point, std::uint16_t width, std::uint8_t flags, std::int32_t* x, std::int32_t* y) {
  // On false, x and y are left unwritten. The sprite is drawn 2 * width wide, so taking off one
  // width centres it: a point at 320 with width 48 starts at 272.
  if (point.z <= (buildkind == BuildKind::Software ? 0 : kNearest)) return false;
  *x = (point.x >> 16) - width;
  *y = (point.y >> 16) + ((flags & LABELF_LOWER) ? 30 : 14);
  return true;
}

void LABEL_render(void* data) {
  auto* object = static_cast<DisplayObject*>(data);
  const LabelState* s = LABEL_state(object);
  if (!s || !s->texture || !s->owner || !currentview) return;
  const std::int32_t scale = buildkind == BuildKind::Software ? 4 << 16 : kFourPointEight;
  std::int32_t wx = MAT_mul(s->owner->x, scale), wy = MAT_mul(s->owner->y, scale);
  // A reversed view looks from the other end, so both ground axes change sign to keep the label
  // with its owner.
  if (VIEW_isreversed(currentview)) {
    wx = -wx;
    wy = -wy;
  }
  const ProjPoint4 in[1] = {{wx, wy, static_cast<std::int32_t>(s->owner->z & ~0xFFFF), 0}};  // whole units of height
  ProjPoint4 out[1] = {};
  PROJ_points(in, out);
  std::int32_t x = 0, y = 0;
  if (!LABEL_place(out[0], s->width, s->flags, &x, &y)) return;
  OrderingTable* table = currentview->table;
  const std::int32_t z = out[0].z;
  if (auto* box = PRIM_as<PktFlatQuad>(PRIM_alloc(table, 13))) {
    // The box is as wide as the doubled sprite, which is drawn one texel short: width 48 gives 94,
    // or 2 * 47.
    const std::int32_t x1 = x + 2 * s->width - 2, y1 = y + 2 * s->height;
    const std::int32_t xs[4] = {x, x1, x1, x}, ys[4] = {y, y, y1, y1};
    // The box lies 5.0 deeper than the sprite, which keeps the text in front of it.
    for (int i = 0; i < 4; i++) box->p[i] = PrimPoint{xs[i] << 16, ys[i] << 16, z + 0x50000};
    box->c = PrimColour{0, 0, 0, 140};
    PRIM_insert(table, &box->h, 0);
  }
  if (auto* sp = PRIM_as<PktScaledSprite>(PRIM_alloc(table, 24))) {
    sp->page = s->texture->page;
    sp->x = x << 16;
    sp->y = y << 16;
    sp->u = s->texture->x;
    sp->v = s->texture->y;
    sp->z = z;
    sp->width = s->width - 1;
    sp->height = s->height - 1;
    sp->scalex = sp->scaley = 512;
    PRIM_insert(table, &sp->h, 0);
  }
}
