/*
 * Creates, draws and frees pictures, which are display objects whose instance holds a list of
 * textured tiles. PIC_init chooses the source by flags: a copy of another picture, text, a FLIC
 * animation, or an image from the open bank or memory. Text and images meet in PIC_maketiles,
 * which makes the palette and uploads one texture per tile. PIC_render merely queues PIC_draw,
 * which later emits the quads and advances animations. The flags also record what a picture owns,
 * and PIC_release goes by them.
 */
#include "render/images/picobject.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "render/images/flic.h"
#include "render/images/flicobject.h"
#include "render/images/font.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "render/views.h"

namespace {

// 1.0 in 16.16, the scale of a picture without PIC_SCALED.
constexpr std::int32_t kOne = 0x10000;
constexpr std::int32_t kQuadDepth = 600 << 16;
constexpr std::uint32_t kPicturePass = 2;

std::uint16_t g_bank = PACK_NONE;
std::int16_t g_position[2] = {0, 0};

// With textures false just the list nodes are deleted, and the texture handles are left to whoever
// else holds them.
void freetiles(PictureObject* pic, bool textures) {
  for (PictureTile* t = pic->tiles; t;) {
    PictureTile* next = t->next;
    if (textures && t->texture) TEX_free(t->texture);
    delete t;
    t = next;
  }
  pic->tiles = nullptr;
}

// The first 16 colours of a palette block from `index`, as little-endian
// words (the layout of a picture record's palette).
std::vector<std::uint8_t> sixteencolours(const std::uint16_t* block, std::uint32_t index) {
  std::vector<std::uint8_t> bytes(32, 0);
  // A block that is absent or too short for 16 colours from index gives 16 zero words, so the
  // caller still gets a full-sized palette.
  if (!block || index + 16 > PIC_PALETTEWORDS) return bytes;
  for (int i = 0; i < 16; i++) {
    bytes[2 * i] = static_cast<std::uint8_t>(block[index + i]);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(block[index + i] >> 8);
  }
  return bytes;
}

// Draws the picture's text with 16 colours of its palette block from
// `index` and makes its tiles.
void drawtext(PictureObject* pic, std::uint32_t index) {
  const std::string_view text = pic->text ? std::string_view(pic->text) : std::string_view();
  const TextBitmap bitmap = FONT_rendertext(pic->font, 0, 0, text);
  pic->depthbits = 4;
  pic->width = pic->tilewidth = pic->rowpixels = bitmap.width;
  pic->height = pic->tileheight = bitmap.rows;
  // Empty text still records its size but gets no tiles or palette, so PIC_draw has no quad to
  // emit.
  if (bitmap.width == 0 || bitmap.rows == 0) return;
  const std::vector<std::uint8_t> colours = sixteencolours(pic->palettedata, index);
  PictureRecord image{};
  image.width = bitmap.width;
  image.height = bitmap.rows;
  image.depth = 4;
  // Two 4-bit pixels share a byte, so a bitmap 64 pixels wide has rows of 32 bytes.
  image.rowbytes = bitmap.width / 2u;
  image.pixels = bitmap.bits;
  image.palette = colours;
  PIC_maketiles(pic, image);
}

}  // namespace

PictureObject* PIC_instance(const DisplayObject* object) {
  // Pictures have class id 0. Objects of other classes give null here, which is how the setters
  // below come to ignore them.
  if (!object || object->classid != 0) return nullptr;
  return static_cast<PictureObject*>(object->instance);
}

std::int32_t PIC_classword(const DisplayObject* object, int which) {
  std::int32_t v = 0;
  // The words lie in a byte array, so they are copied with memcpy and not read through a cast
  // pointer. A slot outside 0..7 reads as 0.
  if (object && which >= 0 && which < 8) std::memcpy(&v, object->classwords + 4 * which, sizeof v);
  return v;
}

void PIC_setclassword(DisplayObject* object, int which, std::int32_t value) {
  if (object && which >= 0 && which < 8) std::memcpy(object->classwords + 4 * which, &value, sizeof value);
}

// ---- class routines ----

void PIC_init(DisplayObject* object, void* argument) {
  PictureObject* pic = PIC_instance(object);
  if (!pic) {
    errorf("PIC_init - NO PICTURE INSTANCE\n");
    return;
  }
  // Whatever the instance held is overwritten without being freed, so it must be new or already
  // released.
  std::memset(pic, 0, sizeof *pic);
  std::memset(object->classwords, 0, sizeof object->classwords);
  // 0 is a valid palette id, so the cleared value would name someone else's palette.
  pic->palette = -1;
  pic->scalex = pic->scaley = kOne;
  const auto* desc = static_cast<const PictureSpec*>(argument);
  if (!desc) {
    errorf("PIC_init - NO PICTURE RECORD\n");
    return;
  }
  pic->flags = desc->flags;
  if (desc->flags & PIC_SCALED) {
    pic->scalex = desc->scalex;
    pic->scaley = desc->scaley;
  }
  if (desc->flags & PIC_COPY) {
    PictureObject* source = PIC_instance(desc->source);
    // A copy cannot be copied again: its source has to be a picture that owns its textures.
    if (!source || (source->flags & PIC_COPY)) {
      errorf("PIC_init - NO PICTURE TO COPY\n");
      pic->flags = desc->flags;
      return;
    }
    *pic = *source;
    // The source has room for one link, so a further copy replaces the earlier one here.
    source->copylink = reinterpret_cast<std::intptr_t>(pic);
    pic->copylink = -1;
    // The flags come from the record and not the source. PIC_COPY among them is what makes
    // PIC_release pass over this picture.
    pic->flags = desc->flags;
    pic->x = desc->x;
    pic->y = desc->y;
    // The copy shares the source's text and FLIC; it frees neither.
    pic->text = nullptr;
    pic->palettebuffer = nullptr;
    pic->flicdata = pic->flicdata2 = nullptr;
    if ((desc->flags & PIC_CALLERPALETTE) && desc->palettedata) pic->palettedata = *desc->palettedata;
    PictureTile** link = &pic->tiles;
    *link = nullptr;
    for (const PictureTile* t = source->tiles; t; t = t->next) {
      // The nodes and handle blocks are new, but the handles name the source's textures, which
      // must therefore stay as long as the copy is drawn.
      auto* copy = new PictureTile{nullptr, t->x, t->y, t->w, t->h, nullptr};
      if (t->texture) {
        void* mem = GMEM_alloc(0, sizeof(TexHandle));
        // If this allocation fails the tile stays without a texture, and PIC_draw skips it.
        if (mem != GMEM_FAILED) {
          copy->texture = static_cast<TexHandle*>(mem);
          *copy->texture = *t->texture;
        }
      }
      *link = copy;
      link = &copy->next;
    }
    return;
  }
  if (desc->flags & PIC_TEXT) {
    // Has to come before PIC_settext, which falls back to the font's own colours when no block is
    // set.
    if ((desc->flags & PIC_CALLERPALETTE) && desc->palettedata) pic->palettedata = *desc->palettedata;
    PIC_settext(pic, desc->depth, desc->x, desc->y, desc->font, desc->text);
    return;
  }
  if (desc->flags & PIC_FLIC) {
    PIC_setclassword(object, PIC_COUNTDOWN, 1);
    PIC_setclassword(object, PIC_PERIOD, 1);
    PIC_initflic(pic, *desc);
    return;
  }
  PIC_loadimage(pic, *desc);
}

void PIC_free(DisplayObject* object) {
  PictureObject* pic = PIC_instance(object);
  if (!pic) return;
  if (pic->flags & PIC_COPY) {
    // The copy's tiles hold copies of the source's texture handles.
    for (PictureTile* t = pic->tiles; t;) {
      PictureTile* next = t->next;
      // Frees the handle's memory alone. TEX_free here would take the texture away from the
      // source, which still draws with it.
      if (t->texture) GMEM_free(0, t->texture);
      delete t;
      t = next;
    }
    pic->tiles = nullptr;
  }
  delete[] pic->text;
  pic->text = nullptr;
  // Returns at once for a copy, whose tiles were dealt with above.
  PIC_release(pic);
}

std::int32_t PIC_update(DisplayObject*) { return 0; }

void PIC_render(DisplayObject* object, OrderingTable* table) {
  if (!table) return;
  // Every program, the software one too, orders pictures by their depth
  // through the depth buckets of one pass: a pass chosen by depth would put
  // the pictures a screen object places while it is drawn (its texts) on a
  // pass already drawn.
  PRIM_addcallback(table, PIC_draw, object, kPicturePass);
}

void PIC_draw(void* data) {
  auto* object = static_cast<DisplayObject*>(data);
  PictureObject* pic = PIC_instance(object);
  // A hidden picture returns before the FLIC part too, so its animation stands still until it is
  // shown.
  if (!pic || !pic->show) return;
  // The quads go to the current view's table, not the one PIC_render was given. Without a view no
  // tile is drawn, but an animation still advances.
  OrderingTable* table = currentview ? currentview->table : nullptr;
  for (const PictureTile* t = pic->tiles; table && t; t = t->next) {
    if (!t->texture) continue;
    auto* p = PRIM_as<PktTexQuad>(PRIM_alloc(table, 17));
    // Stops at the first failed allocation but goes on to the FLIC step, so the animation keeps
    // time.
    if (!p) break;
    const TexHandle& tex = *t->texture;
    const TileQuad q = PIC_tilequad(static_cast<std::int16_t>(object->x), static_cast<std::int16_t>(object->y), pic->x,
                                    pic->y, TileRect{t->x, t->y, t->w, t->h}, pic->scalex, pic->scaley, tex.x, tex.y,
                                    (pic->flags & PIC_FLIPPED) != 0);
    p->page = tex.page;
    // All four corners get the same depth, so the tile lies flat; its order among other primitives
    // comes from pic->depth at the insert below.
    for (int i = 0; i < 4; i++) p->t[i] = PrimTexPoint{q.x[i], q.y[i], q.u[i], q.v[i], kQuadDepth};
    p->h.pflags0 |= 2;
    if (pic->flags & PIC_TRANSLUCENT) p->h.pflags |= 0x10;
    PRIM_insert(table, &p->h, pic->depth);
  }
  if (pic->flags & PIC_FLIC) {
    // The period is in 1/60 ticks: a period below 1 would never let the
    // countdown rise above 0.
    const std::int32_t period = std::max<std::int32_t>(1, PIC_classword(object, PIC_PERIOD));
    std::int32_t countdown = PIC_classword(object, PIC_COUNTDOWN) - static_cast<std::int32_t>(frameticks) * 60;
    // Catches up on the time passed, one update per period. With countdown 1, period 4 and one
    // tick, 1 - 60 = -59, and 15 updates bring it back to 1.
    while (countdown <= 0) {
      countdown += period;
      FLIC_update(object);
    }
    PIC_setclassword(object, PIC_COUNTDOWN, countdown);
  }
}

std::intptr_t PIC_nop(std::intptr_t x) { return x; }

// ---- bank ----

std::uint16_t PIC_openbank(int, const char* name, std::uint32_t indexbytes) {
  g_bank = PACK_open(name, indexbytes);
  return g_bank;
}

int PIC_closebank() {
  if (g_bank != PACK_NONE) PACK_close(g_bank);
  // Forgetting the handle makes a second call do nothing and lets PIC_loadimage find no stale
  // bank.
  g_bank = PACK_NONE;
  return 0;
}

std::uint16_t PIC_switchbank(const char* name, std::uint32_t indexbytes) {
  // The old bank is closed first because PIC_openbank overwrites its handle.
  PIC_closebank();
  return PIC_openbank(0, name, indexbytes);
}

std::uint16_t PIC_switchbank2(int, const char* name, std::uint32_t indexbytes) {
  return PIC_switchbank(name, indexbytes);
}

// Nothing is opened or closed here, so a caller can save the handle with PIC_getbank, use another
// bank and put the first one back.
void PIC_setbank(std::uint16_t handle) { g_bank = handle; }
std::uint16_t PIC_getbank() { return g_bank; }

// ---- setters ----

DisplayObject* PIC_show(DisplayObject* object) {
  if (PictureObject* pic = PIC_instance(object)) pic->show = 1;
  return object;
}

DisplayObject* PIC_hide(DisplayObject* object) {
  if (PictureObject* pic = PIC_instance(object)) pic->show = 0;
  return object;
}

void PIC_setposition(DisplayObject* object, std::int16_t x, std::int16_t y) {
  if (PictureObject* pic = PIC_instance(object)) {
    pic->x = x;
    pic->y = y;
  }
}

const std::int16_t* PIC_getposition(const DisplayObject* object) {
  if (const PictureObject* pic = PIC_instance(object)) {
    g_position[0] = pic->x;
    g_position[1] = pic->y;
  }
  // Points to one pair shared by all pictures, which the next call overwrites. For an object that
  // is no picture it still holds the previous answer.
  return g_position;
}

void PIC_setdepth(DisplayObject* object, std::uint16_t depth) {
  if (PictureObject* pic = PIC_instance(object)) pic->depth = depth;
}

std::uint16_t PIC_getdepth(const DisplayObject* object) {
  const PictureObject* pic = PIC_instance(object);
  return pic ? pic->depth : 0;
}

void PIC_setflip(DisplayObject* object) {
  if (PictureObject* pic = PIC_instance(object)) pic->flags |= PIC_FLIPPED;
}

void PIC_clearflip(DisplayObject* object) {
  if (PictureObject* pic = PIC_instance(object)) pic->flags &= ~PIC_FLIPPED;
}

void PIC_setsubpalette(DisplayObject* object, std::uint16_t n) {
  // Sub-palettes are runs of 16 colours, so n = 3 starts at colour 48.
  PIC_setpaletteentry(object, static_cast<std::uint16_t>(n * 16));
}

void PIC_setpaletteentry(DisplayObject* object, std::uint16_t index) {
  PictureObject* pic = PIC_instance(object);
  if (!pic) return;
  if (!pic->palettedata || index + 16u > PIC_PALETTEWORDS) {
    errorf("PIC_setpaletteentry - NO COLOURS %u-%u\n", index, index + 15u);
    return;
  }
  // Rounded down: an index of 40 is recorded as sub-palette 2, although the colours are taken from
  // 40 onward.
  pic->subpalette = static_cast<std::uint16_t>(index / 16);
  const std::vector<std::uint8_t> colours = sixteencolours(pic->palettedata, index);
  if (pic->palette >= 0) {
    const ColourTable table{0x7C00, 0x03E0, 0x001F, 0x8000, 16, 16, colours};
    // The picture's palette object is rewritten in place, so its tiles keep their textures and
    // PIXF_setpaletteentries passes the change on.
    PIXF_setpaletteentries(pic->palette, 0, 16, &table);
  }
  // Text is drawn anew with the chosen colours. PIC_release drops the old tiles and palette but
  // leaves the string, which drawtext needs, and without it the new tiles would be added behind
  // the old ones.
  if ((pic->flags & PIC_TEXT) && pic->text && buildkind != BuildKind::Glide3) {
    PIC_release(pic);
    drawtext(pic, index);
  }
}

void PIC_setflicmode(DisplayObject* object, std::uint8_t mode) {
  PictureObject* pic = PIC_instance(object);
  if (!pic || !pic->flic) return;
  // Only the FLIC_LOOP bit is taken from mode; the animation's other flags stay as they are.
  pic->flic->flags = static_cast<std::uint8_t>((pic->flic->flags & ~FLIC_LOOP) | (mode & FLIC_LOOP));
}

std::intptr_t PIC_stub(std::intptr_t x) { return x; }

// ---- creation ----

void PIC_loadimage(PictureObject* pic, const PictureSpec& desc) {
  if (!pic) return;
  // An image starts hidden, and PIC_show has to be called before it is drawn.
  pic->show = 0;
  pic->subpalette = 0;
  pic->entry = desc.entry;
  pic->depth = static_cast<std::uint16_t>(desc.depth);
  const bool memory = (desc.flags & PIC_FROMMEMORY) != 0;
  std::span<const std::uint8_t> data;
  if (memory) {
    if (!desc.data) {
      errorf("PIC_loadimage - NO PICTURE DATA\n");
      return;
    }
    data = std::span(desc.data, desc.datasize);
  } else {
    const void* e = PACK_getentry(g_bank, desc.entry);
    if (!e) {
      errorf("PIC_loadimage - NO ENTRY %u IN THE PICTURE BANK\n", desc.entry);
      return;
    }
    data = std::span(static_cast<const std::uint8_t*>(e), PACK_entrysize(g_bank, desc.entry));
  }
  // Declared outside the test so that a record whose pixels lie in this buffer stays valid until
  // PIC_maketiles has uploaded them.
  std::vector<std::uint8_t> decoded;
  PictureRecord record{};
  if (PIC_readrecord(data, desc.flags, decoded, &record)) {
    pic->width = pic->tilewidth = record.width;
    pic->height = pic->tileheight = record.height;
    pic->depthbits = record.depth;
    pic->x = desc.x;
    pic->y = desc.y;
    PIC_maketiles(pic, record);
  } else {
    errorf("PIC_loadimage - PICTURE %u REFUSED\n", desc.entry);
  }
  // Done after the upload because the record may point into the entry's data, and done for a
  // refused picture as well. Data from memory belongs to the caller and is left alone.
  if (!memory && !(desc.flags & PIC_KEEPENTRY)) PACK_freeentry(g_bank, desc.entry);
}

void PIC_settext(PictureObject* pic, std::int16_t depth, std::int16_t x, std::int16_t y, std::int16_t font,
                 const char* text) {
  if (!pic) return;
  const FontSlot* slot = FONT_getslot(font);
  pic->x = x;
  pic->y = y;
  pic->depth = static_cast<std::uint16_t>(depth);
  pic->font = static_cast<std::uint16_t>(font);
  pic->flags |= PIC_GENERATED;
  if (!slot) {
    errorf("PIC_settext - FONT %d NOT LOADED\n", font);
    return;
  }
  // The block belongs to the font slot and is not copied, so the font has to stay loaded while the
  // picture may still change its colours.
  if (!(pic->flags & PIC_CALLERPALETTE) || !pic->palettedata) pic->palettedata = slot->table.data();
  const std::string_view s = text ? std::string_view(text) : std::string_view();
  delete[] pic->text;
  pic->text = new char[s.size() + 1];
  std::memcpy(pic->text, s.data(), s.size());
  pic->text[s.size()] = 0;
  drawtext(pic, 0);
}

void PIC_maketiles(PictureObject* pic, const PictureRecord& image) {
  if (!pic) return;
  std::uint32_t texflags = 0;
  if (pic->flags & PIC_ALPHAFALLBACK) texflags |= TEXO_ALPHAFALLBACK;
  PixelFormat format{};
  switch (image.depth) {
    case 4:
    case 8: {
      const std::int32_t id = PIC_makepalette(image);
      if (id < 0) {
        errorf("PIC_maketiles - NO PALETTE\n");
        return;
      }
      PIC_format(image, id, &format);
      pic->palette = id;
      // Makes PIC_release drop the reference that the new palette was created with.
      pic->flags |= PIC_OWNSPALETTE;
      if (image.depth == 8) texflags |= TEXO_POW2PAGE;
      break;
    }
    case 16: PIC_format(image, -1, &format); break;
    default:
      // Nothing can be uploaded in an unknown layout.
      errorf("PIC_maketiles - DEPTH %u\n", image.depth);
      return;
  }
  // New tiles go to the end of the list and existing ones stay, so whoever redraws a picture must
  // release it first.
  PictureTile** link = &pic->tiles;
  while (*link) link = &(*link)->next;
  for (const TileRect& r : PIC_tilelayout(image.width, image.height)) {
    auto* tile = new PictureTile{nullptr, r.x, r.y, r.w, r.h, nullptr};
    tile->texture = TEX_create(r.w, r.h, texflags, &format);
    // The tile's pixels start inside the whole image, so the row step is the image's and not the
    // tile's width.
    if (tile->texture && !TEX_upload(tile->texture, PIC_tilepixels(image, r), image.rowbytes, &format))
      errorf("PIC_maketiles - TILE AT %u,%u NOT UPLOADED\n", r.x, r.y);
    *link = tile;
    link = &tile->next;
  }
}

void PIC_release(PictureObject* pic) {
  if (!pic || (pic->flags & PIC_COPY)) return;
  // Comes before the tiles and the palette block are freed, while the picture is still whole.
  if (pic->flags & PIC_FLIC) FLIC_release(pic);
  if (!(pic->flags & PIC_KEEPTEXTURES)) freetiles(pic, true);
  // The block the picture made for itself (a FLIC picture without a
  // caller's block) goes with it whatever its flags: flags 0x08 and 0x4000
  // only protect colours that belong to someone else.
  if (pic->palettebuffer) {
    // palettedata may point to the block about to be deleted or to someone else's; it is cleared
    // in the first case alone.
    if (pic->palettedata == pic->palettebuffer) pic->palettedata = nullptr;
    delete[] pic->palettebuffer;
    pic->palettebuffer = nullptr;
  }
  // Matters when PIC_KEEPTEXTURES left the list standing: the nodes go and the textures stay.
  // Otherwise the list is already empty.
  if (!(pic->flags & (PIC_TEXT | PIC_CALLERPALETTE | PIC_KEEPPALETTEDATA))) freetiles(pic, false);
  if (pic->flags & PIC_OWNSPALETTE) {
    PIXF_releasepalette(pic->palette);
    // The flag stays set, so a second release comes here again; with -1 it finds no palette and
    // drops no one else's reference.
    pic->palette = -1;
  }
}
