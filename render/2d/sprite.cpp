/*
 * Draws bank-animated sprites (class 6) and their flat ground shadows (class 11), which share one
 * instance type and differ only in their render routine. Rendering just queues a callback; when it
 * runs, SPR_draw or SPR_drawshadow follows the link, places the sprite for the current view, picks
 * a frame by pose and camera direction, and emits one primitive. A sprite that is not linked
 * converts frames to textures on demand, keeping one texture or a small cache, while a linked
 * sprite borrows its source's textures. Palette slots are shared by all sprites and must be filled
 * before a frame is converted.
 */
#include "render/2d/sprite.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/seams/matchscene_seam.h"
#include "render/2d/spritedecode.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "render/views.h"

namespace {

// 4.8 in 16.16 fixed point (0x4CCCC / 65536 is just under 4.8). Ground x and y are multiplied by
// it before projection; SPR_draw passes the height z unscaled.
constexpr std::int32_t kFourPointEight = 0x4CCCC;
// Projected depth, in 16.16, at or below which SPR_draw drops the sprite.
constexpr std::int32_t kNearest = 225 << 16;

int live = 0;
std::uint32_t sequencecounter = 0;
std::uint32_t spritedepth = 16;
std::uint8_t* sharedbuffer = nullptr;
std::vector<std::int32_t> palettes;

SpriteInstance* sprite(DisplayObject* o) { return o && o->instance ? static_cast<SpriteInstance*>(o->instance) : nullptr; }

// Turns GMEM_FAILED into null so callers need one test only, and asks for 4 bytes when given 0.
void* heapblock(std::size_t bytes) {
  void* p = GMEM_alloc(0, bytes ? bytes : 4);
  return p == GMEM_FAILED ? nullptr : p;
}

// The history is a ring of eight: the index wraps with & 7, so after entry 7 the oldest entry, 0,
// is overwritten.
void pushhistory(SpriteInstance* s, std::uint32_t frame) {
  s->newest = (s->newest + 1) & 7;
  s->history[s->newest] = SpriteHistory{frame, gameclock};
}

// Gives -1 both for a slot out of range and for an empty one, so callers test only for a negative
// id.
std::int32_t paletteof(int slot) {
  return slot >= 0 && static_cast<std::size_t>(slot) < palettes.size() ? palettes[static_cast<std::size_t>(slot)] : -1;
}

// Converts the frame's pixels into a texture. False when the frame cannot
// be shown.
bool fill(DisplayObject* o, SpriteInstance* s, const SpriteFrame& f, std::uint16_t word) {
  const SpriteBank* bank = s->player.bank;
  const bool four = (f.flags & 0x40) != 0;
  const std::uint32_t pixels = static_cast<std::uint32_t>(f.width) * f.height;
  // A 4-bit frame packs two pixels in a byte: 64 x 32 pixels have a pitch of 32 and take 1024
  // bytes, against 2048 at 8 bits.
  const std::uint32_t pitch = four ? f.width / 2u : f.width;
  const std::uint32_t bytes = pitch * f.height;
  const std::uint8_t* src = bank->bytes.data() + f.data;
  // Flag bit 0 marks packed pixels. Only 4-bit frames can be unpacked, and only when SPR_init got
  // a decode buffer; it is cleared first so that pixels the decoder does not write are 0.
  if (f.flags & 1) {
    if (!four || !s->decode) return false;
    std::memset(s->decode, 0, bytes);
    if (SPR_decode4(std::span<const std::uint8_t>(src, f.databytes), std::span<std::uint8_t>(s->decode, bytes), pixels) < 0) {
      errorf("SPR_selectframe - frame %u does not decode within %u pixels\n", word & 0x3FFF, pixels);
      return false;
    }
    src = s->decode;
  } else if (f.databytes < bytes) {
    return false;
  }
  JNUM_hook(o, bank->bytes.data() + bank->frames + 4 + SPRB_FRAMEBYTES * (word & 0x3FFF),
            const_cast<std::uint8_t*>(src));
  // The palette is looked up at conversion time, so a sprite whose slot is empty gets no texture.
  const std::int32_t palette = paletteof(s->paletteslot);
  if (palette < 0) return false;
  const PixelFormat srcformat{four ? 4u : 8u, PIXF_PALETTISED | PIXF_KEYED, 0, 0, 0, 0, 0, 0, 0, palette};
  const std::span<const std::uint8_t> image(src, bytes);
  if (s->flags & SPRF_CACHE) {
    if (f.width > s->cachewidth || f.height > s->cacheheight) return false;
    SpriteCacheRecord* r = nullptr;
    // An unused record is taken first; when every record has a texture, the one with the oldest
    // clock is reused. With clocks 50, 20 and 90 the second record is replaced.
    for (std::uint32_t i = 0; i < s->cachecount && !r; i++)
      if (!s->cache[i].texture) r = &s->cache[i];
    if (!r) {
      r = &s->cache[0];
      for (std::uint32_t i = 1; i < s->cachecount; i++)
        if (s->cache[i].clock < r->clock) r = &s->cache[i];
    }
    // Cache textures all have the full cache size, so a record's texture is created once and then
    // refilled for any frame that passed the size test above.
    if (!r->texture) r->texture = TEX_create(s->cachewidth, s->cacheheight, 0, &TEX_format(TexFormat::A1R5G5B5));
    if (!r->texture) return false;
    const std::uint32_t cpitch = four ? (s->cachewidth + 1u) / 2 : s->cachewidth;
    // The frame is copied row by row into the top left of a zeroed image of the full cache size.
    // Uploading that whole image also wipes what a larger earlier frame left in the texture.
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(cpitch) * s->cacheheight, 0);
    for (std::uint32_t y = 0; y < f.height; y++) std::memcpy(padded.data() + y * cpitch, src + y * pitch, pitch);
    r->clock = gameclock;
    r->frame = word;
    s->texture = r->texture;
    return TEX_upload(r->texture, padded, cpitch, &srcformat) != 0;
  }
  // Without a cache the texture has exactly the frame's size, so the old one is freed and a new
  // one made for each frame.
  if (s->texture) TEX_free(s->texture);
  s->texture = nullptr;
  // 4-bit frames, and 8-bit ones with SPRF_FIXED16, are stored as 16-bit colour; other 8-bit
  // frames stay palettised.
  const bool fixed16 = four || (s->flags & SPRF_FIXED16);
  s->texture = TEX_create(f.width, f.height, 0, fixed16 ? &TEX_format(TexFormat::A1R5G5B5) : &srcformat);
  if (!s->texture) return false;
  if (!TEX_upload(s->texture, image, pitch, &srcformat)) {
    TEX_free(s->texture);
    s->texture = nullptr;
    return false;
  }
  return true;
}

// The direction of the camera around a sprite: 0-7.
std::uint32_t directionof(std::int32_t yaw, std::int32_t facing, bool reversed) {
  // Angles have 4096 units to a turn, so a direction spans 512; adding 256 rounds to the nearest
  // one. Yaw 1024 with facing 0 gives 1280 >> 9 = 2, then -2 & 7 = 6; a reversed view takes off 4
  // more, half a turn, giving 2.
  std::int32_t d = -((yaw - facing + 256) >> 9);
  if (reversed) d -= 4;
  return static_cast<std::uint32_t>(d & 7);
}

// A linked sprite shows its sprite's pose, and (when asked) its facing.
void followlink(DisplayObject* o, SpriteInstance* s, bool facing) {
  // The linked object is read again at every draw, so it has to outlive the sprites linked to it.
  const SpriteInstance* l = (s->flags & SPRF_LINKED) ? sprite(s->linked) : nullptr;
  if (!l) return;
  o->value = s->linked->value;
  if (facing) s->player.facing = l->player.facing;
}

// The drawn position (x and y negated on a reversed view) and the
// direction the camera sees the sprite from.
std::uint32_t placeon(const View* view, const DisplayObject* o, SpriteInstance* s, std::int32_t z) {
  const bool reversed = VIEW_isreversed(view) != 0;
  s->drawn[0] = reversed ? -o->x : o->x;
  s->drawn[1] = reversed ? -o->y : o->y;
  s->drawn[2] = z;
  return directionof(view->angles[2], s->player.facing, reversed);
}

// The texture a sprite draws with and the frame record it belongs to.
struct Shown {
  TexHandle* texture = nullptr;
  std::uint16_t width = 0, height = 0, anchorx = 0, anchory = 0;
  std::uint16_t frame = 0;
};

// Chooses and prepares the frame for (pose, direction); see SPR_draw.
Shown choose(DisplayObject* o, SpriteInstance* s, std::uint32_t dir) {
  Shown out;
  const auto pose = static_cast<std::uint32_t>(o->value & 0xFFFF);
  SpriteInstance* l = (s->flags & SPRF_LINKED) ? sprite(s->linked) : nullptr;
  // A delayed sprite trails its source: it walks the source's history back from the newest entry
  // to the first that is at least s->user clock units old, settling for the oldest of the eight if
  // none is.
  if (l && (s->flags & SPRF_DELAYED)) {
    int found = -1;
    for (int step = 0; step < 8; step++) {
      const SpriteHistory& h = l->history[(l->newest - static_cast<std::uint32_t>(step)) & 7];
      if (gameclock - h.clock >= s->user || step == 7) {
        found = step;
        break;
      }
    }
    // The source's cache may have reused that frame's texture, so the search moves on to newer
    // entries until one is still cached. If none is, the empty result makes the caller draw
    // nothing.
    for (int step = found; step >= 0; step--) {
      const SpriteHistory& h = l->history[(l->newest - static_cast<std::uint32_t>(step)) & 7];
      for (std::uint32_t i = 0; i < l->cachecount; i++)
        if (l->cache[i].texture && (l->cache[i].frame & 0x3FFF) == (h.frame & 0x3FFF)) {
          const SpriteFrame f = SPRB_frame(l->player.bank, h.frame & 0x3FFF);
          out = Shown{l->cache[i].texture, f.width, f.height, f.anchorx, f.anchory, static_cast<std::uint16_t>(h.frame)};
          return out;
        }
    }
    return out;
  }
  const std::uint16_t word = SPRB_direction(s->player.bank, pose, dir);
  // Nothing is converted for a linked sprite: it shows the texture its source holds at this
  // moment, and is skipped while the source has none.
  if (l) {
    const SpriteFrame f = SPRB_frame(l->player.bank, word & 0x3FFF);
    s->frame = word;
    out = Shown{l->texture, f.width, f.height, f.anchorx, f.anchory, word};
    return out;
  }
  // Only the low 14 bits number the frame. When just the upper bits differ, such as mirror bit
  // 0x4000, the texture stays and only the word is replaced.
  if (!s->hasframe || (word & 0x3FFF) != (s->frame & 0x3FFF)) {
    SPR_selectframe(o, word);
    if (s->flags & SPRF_HISTORY) pushhistory(s, word);
  } else {
    s->frame = word;
  }
  out = Shown{s->texture, s->texwidth, s->texheight, s->anchorx, s->anchory, s->frame};
  return out;
}

// Limits a scale to 0-32767. The negated test also sends NaN to 0, which a plain v <= 0 would let
// through to the cast.
std::int32_t clamp15(double v) {
  if (!(v > 0.0)) return 0;
  return v > 32767.0 ? 0x7FFF : static_cast<std::int32_t>(v);
}

}  // namespace

void SPR_installclass(DisplayConfig* config) {
  if (!config) return;
  for (int row : {6, 11}) {
    ObjectClass& r = config->rows[row];
    r.size = sizeof(SpriteInstance);
    r.init = SPR_init;
    r.free = SPR_free;
    r.update = SPR_update;
    r.render = row == 6 ? SPR_render : SPR_rendershadow;
  }
}

// Sets up a sprite either as a link to an existing one or from a bank. The instance memory must
// already be attached to the object; a null instance or record leaves everything untouched.
void SPR_init(DisplayObject* o, void* create) {
  SpriteInstance* s = sprite(o);
  const auto* c = static_cast<const SpriteCreate*>(create);
  if (!s || !c) return;
  live++;
  std::memset(s, 0, sizeof *s);
  s->player.list = -1;
  if (c->linked && sprite(c->linked)) {
    const SpriteInstance* l = sprite(c->linked);
    *s = *l;
    // A link to a cached sprite becomes delayed, because its frames are then looked up in the
    // source's cache. History and cache flags are dropped, since a link keeps neither.
    s->flags = static_cast<std::uint16_t>((s->flags | SPRF_LINKED | ((l->flags & SPRF_CACHE) ? SPRF_DELAYED : 0)) &
                                          ~(SPRF_HISTORY | SPRF_CACHE));
    s->linked = c->linked;
    s->size = c->size;
    // The copy above also took the source's pointers. They are cleared here because the source
    // alone owns and frees those blocks and textures.
    s->cache = nullptr;
    s->cachecount = 0;
    s->texture = nullptr;
    s->decode = nullptr;
    s->player.list = -1;
    o->x = c->x;
    o->y = c->y;
    o->z = c->z;
    o->value = c->linked->value;
  } else {
    s->player.bank = c->bank;
    s->cachewidth = c->cachewidth;
    s->cacheheight = c->cacheheight;
    o->value = c->pose;
    s->frame = c->pose;
    s->paletteslot = c->paletteslot;
    s->size = c->size;
    s->player.facing = c->facing;
    s->scalex = s->scaley = 256;
    s->red = s->green = s->blue = s->level = 255;
    o->x = c->x;
    o->y = c->y;
    o->z = c->z;
    // One buffer of the bank's largest size serves every packed frame. It has to exist before
    // SPR_selectframe below, or a packed first frame could not be converted.
    if (c->bank && c->bank->largest) s->decode = static_cast<std::uint8_t*>(heapblock(c->bank->largest));
    if (c->options & 1) s->flags |= SPRF_FIXED16;
    if (c->bank) {
      SPRB_play(o, static_cast<std::uint16_t>(c->row));
      SPRB_advance(o, 1);
      s->frame = SPRB_direction(c->bank, static_cast<std::uint32_t>(o->value & 0xFFFF), (s->player.facing >> 9) & 7u);
    }
    if (c->cachecount) {
      s->flags |= SPRF_HISTORY | SPRF_CACHE;
      // All eight entries start as the first frame, so a delayed link that looks back before eight
      // changes have happened still finds a real frame.
      for (SpriteHistory& h : s->history) h = SpriteHistory{s->frame, gameclock};
      s->cache = static_cast<SpriteCacheRecord*>(heapblock(sizeof(SpriteCacheRecord) * c->cachecount));
      if (s->cache) {
        std::memset(s->cache, 0, sizeof(SpriteCacheRecord) * c->cachecount);
        s->cachecount = c->cachecount;
      } else {
        // If the cache cannot be allocated, the sprite falls back to a single texture; the history
        // goes on being recorded.
        s->flags = static_cast<std::uint16_t>(s->flags & ~SPRF_CACHE);
      }
    }
    SPR_selectframe(o, s->frame);
    if (s->flags & SPRF_HISTORY) pushhistory(s, s->frame);
  }
  s->word2048 = 2048;
  // Shadows are numbered in order of creation; SPR_drawshadow turns the number into a depth step.
  if (o->classid == 11) s->sequence = sequencecounter++;
}

void SPR_free(DisplayObject* o) {
  SpriteInstance* s = sprite(o);
  if (!s) return;
  live--;
  // A link owns no texture or memory, so it only leaves the live count.
  if (s->flags & SPRF_LINKED) return;
  // With a cache, s->texture points at one of the cache's textures, so it is freed in the loop and
  // must not be freed again on its own.
  if (s->cache) {
    for (std::uint32_t i = 0; i < s->cachecount; i++)
      if (s->cache[i].texture) TEX_free(s->cache[i].texture);
    GMEM_free(0, s->cache);
    s->cache = nullptr;
  } else if (s->texture) {
    TEX_free(s->texture);
  }
  s->texture = nullptr;
  if (s->decode) GMEM_free(0, s->decode);
  s->decode = nullptr;
}

std::int32_t SPR_update(DisplayObject*) { return 0; }
// Drawing happens later, when the callback runs, so the object must still exist then.
void SPR_render(DisplayObject* o, OrderingTable* table) { PRIM_addcallback(table, SPR_draw, o, 7); }
void SPR_rendershadow(DisplayObject* o, OrderingTable* table) { PRIM_addcallback(table, SPR_drawshadow, o, 5); }

// Makes the frame in the low 14 bits of word current, reusing a texture that already holds it and
// otherwise converting it through fill.
void SPR_selectframe(DisplayObject* o, std::uint16_t word) {
  SpriteInstance* s = sprite(o);
  if (!s) return;
  const std::uint32_t n = word & 0x3FFF;
  const SpriteFrame f = SPRB_frame(s->player.bank, n);
  if (s->flags & SPRF_CACHE) {
    for (std::uint32_t i = 0; i < s->cachecount; i++)
      if (s->cache[i].texture && (s->cache[i].frame & 0x3FFF) == n) {
        s->texture = s->cache[i].texture;
        // A hit renews the clock, which keeps frames in use from being picked for replacement.
        s->cache[i].clock = gameclock;
        s->anchorx = f.anchorx;
        s->anchory = f.anchory;
        s->texwidth = f.width;
        s->texheight = f.height;
        s->frame = word;
        s->hasframe = 1;
        return;
      }
  } else if (s->texture && s->hasframe && n == (s->frame & 0x3FFF)) {
    s->frame = word;
    return;
  }
  if (s->flags & SPRF_LINKED) return;
  s->frame = word;
  // Set even if the conversion below fails: choose then sees the frame as selected and does not
  // retry it at every draw, only after the frame changes.
  s->hasframe = 1;
  if (!f.valid || !fill(o, s, f, word)) {
    // fill can fail before it frees the previous texture, so that is done here. A cached texture
    // belongs to its record and is only let go of.
    if (!(s->flags & SPRF_CACHE) && s->texture) TEX_free(s->texture);
    s->texture = nullptr;
    return;
  }
  s->anchorx = f.anchorx;
  s->anchory = f.anchory;
  s->texwidth = f.width;
  s->texheight = f.height;
}

void SPR_refreshframe(DisplayObject* o) {
  SpriteInstance* s = sprite(o);
  if (!s) return;
  // Always takes direction 0, whatever the facing or the camera; the next SPR_draw chooses by the
  // view again.
  SPR_selectframe(o, SPRB_direction(s->player.bank, static_cast<std::uint32_t>(o->value & 0xFFFF), 0));
}

void SPR_draw(void* data) {
  auto* o = static_cast<DisplayObject*>(data);
  SpriteInstance* s = sprite(o);
  const View* view = currentview;
  if (!s || !view) return;
  followlink(o, s, true);
  const std::uint32_t dir = placeon(view, o, s, o->z);
  const std::int32_t x = s->drawn[0], y = s->drawn[1];
  const ProjPoint4 in[1] = {{MAT_mul(x, kFourPointEight), MAT_mul(y, kFourPointEight), o->z, 0}};
  ProjPoint4 p[1];
  PROJ_points(in, p);
  // Tested before choose, so a sprite too near or behind the view costs no conversion or cache
  // record.
  if (p[0].z <= kNearest) return;
  const Shown shown = choose(o, s, dir);
  if (!shown.texture) return;
  const std::int32_t z = p[0].z >> 16;
  // Size factor in 16.16, falling with distance. At z = 1000: 33767 / 1001 / 3885 * 65536 gives
  // 569. With size 256, scalex 256 and a view scale of 1 the packet's scale is also 569, about 2.2
  // times the texture's size, as 256 is full size.
  const auto f = static_cast<std::int64_t>(std::trunc((static_cast<double>(z) + 32767.0) / (z + 1.0) / 3885.0 * 65536.0));
  const std::int64_t base = (static_cast<std::int64_t>(s->size) * f) >> 8;
  const std::int32_t width =
      clamp15(std::trunc(static_cast<double>(base) * s->scalex * static_cast<double>(view->scalex)) / 256.0);
  const std::int32_t height =
      clamp15(std::trunc(static_cast<double>(base) * s->scaley * static_cast<double>(view->scaley)) / 256.0);
  auto* pk = PRIM_as<PktScaledSprite>(PRIM_alloc(view->table, 24));
  if (!pk) return;
  pk->page = shown.texture->page;
  pk->u = shown.texture->x;
  pk->v = shown.texture->y;
  pk->width = shown.width;
  pk->height = shown.height;
  pk->hotx = -static_cast<std::int32_t>(shown.anchorx);
  pk->hoty = -static_cast<std::int32_t>(shown.anchory);
  pk->scalex = width;
  pk->scaley = height;
  pk->x = p[0].x;
  pk->y = p[0].y;
  pk->z = p[0].z;
  // The frame's own mirror bit and the sprite's flag do not cancel out: either or both mirror
  // once. The hot spot changes sign and x moves left by the drawn width plus 2 pixels; a scale of
  // 512 and a width of 40 move it 80 + 2 = 82.
  if ((shown.frame & 0x4000) || (s->flags & SPRF_MIRRORED)) {
    pk->h.pflags |= 1;
    pk->hotx = shown.anchorx;
    pk->x = MAT_add(pk->x, -((width * shown.width / 256 + 2) * 65536));
  }
  REND_setstate(ST_ALPHAREF, 0);
  REND_setstate(ST_ALPHAFUNC, 6);
  PRIM_insert(view->table, &pk->h, spritedepth);
}

void SPR_drawshadow(void* data) {
  auto* o = static_cast<DisplayObject*>(data);
  SpriteInstance* s = sprite(o);
  const View* view = currentview;
  if (!s || !view) return;
  // The shadow takes its source's facing only when it turns with the view; otherwise it keeps its
  // own.
  followlink(o, s, (s->flags & SPRF_TURNWITHVIEW) != 0);
  const std::uint32_t dir = placeon(view, o, s, 0);
  const std::int32_t x = s->drawn[0], y = s->drawn[1];
  const Shown shown = choose(o, s, dir);
  if (!shown.texture) return;
  // Half sizes in 16.16, so the corners lie around zero: scale 256 and width 64 give 256 * 64 *
  // 128 = 32 << 16.
  const std::int32_t hw = s->scalex * shown.width * 128, hh = s->scaley * shown.height * 128;
  const std::int32_t cx[4] = {-hw, hw, hw, -hw}, cy[4] = {hh, hh, -hh, -hh};
  ProjPoint4 in[4], p[4];
  for (int i = 0; i < 4; i++) in[i] = ProjPoint4{MAT_mul(cx[i], kFourPointEight), MAT_mul(cy[i], kFourPointEight), 0, 0};
  // Translation and rotation must affect this quad alone, so the pop has to follow on every path
  // after a successful push; a failed push leaves before it.
  if (!MAT_push()) return;
  const std::int32_t at[3] = {MAT_mul(x, kFourPointEight), MAT_mul(y, kFourPointEight), 0};
  MAT_translate(at);
  MAT_rotatez(static_cast<std::int16_t>((s->flags & SPRF_TURNWITHVIEW) ? -view->angles[2] : s->player.facing));
  PROJ_points(in, p);
  MAT_pop();
  bool inside = false;
  std::int64_t sum = 0;
  for (const ProjPoint4& c : p) {
    const std::int32_t px = c.x >> 16, py = c.y >> 16;
    // One corner strictly inside the view is enough to draw the shadow; with none inside it is
    // dropped.
    if (px > 0 && py > 0 && px < view->width && py < view->height) inside = true;
    sum += c.z;
  }
  if (!inside || sum / 4 == 0) return;
  auto* pk = PRIM_as<PktTexGouraudQuad>(PRIM_alloc(view->table, 20));
  if (!pk) return;
  pk->page = shown.texture->page;
  const auto u0 = shown.texture->x, v0 = shown.texture->y;
  // The last texel is included: a texture at x 10 and 64 wide runs from 10 to 73.
  const auto u1 = static_cast<std::uint16_t>(u0 + shown.width - 1), v1 = static_cast<std::uint16_t>(v0 + shown.height - 1);
  const std::uint16_t us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; i++) {
    // Each sequence number moves the depth by 0x100000, 16 in 16.16, before doubling, so
    // overlapping shadows at equal height get distinct depths: number 3 adds 96. The sum is
    // unsigned so that it wraps instead of overflowing.
    const std::uint32_t z = 2u * (static_cast<std::uint32_t>(p[i].z) + s->sequence * 0x100000u);
    pk->t[i] = PrimTexPoint{p[i].x, p[i].y, us[i], vs[i], static_cast<std::int32_t>(z)};
    pk->c[i] = PrimColour{s->red, s->green, s->blue, s->level};
  }
  PRIM_insert(view->table, &pk->h, 2047);
}

// Resets the counters only; sprites, palettes and the shared buffer are not freed.
void SPR_reset() {
  sequencecounter = 0;
  live = 0;
  spritedepth = 16;
}

// Palettes are not released here; SPR_freepalettes does that.
void SPR_shutdown() {
  SPRB_closebanks();
  if (sharedbuffer) GMEM_free(0, sharedbuffer);
  sharedbuffer = nullptr;
}

// The old buffer goes first, so its contents are lost and a failed allocation leaves none.
int SPR_allocbuffer(std::uint32_t pixels) {
  if (sharedbuffer) GMEM_free(0, sharedbuffer);
  sharedbuffer = static_cast<std::uint8_t*>(heapblock(pixels * 2u));
  return sharedbuffer ? 1 : 0;
}

// Bits are only added; no flag can be cleared through this call.
void SPR_setflags(DisplayObject* o, std::uint16_t bits) {
  if (SpriteInstance* s = sprite(o)) s->flags |= bits;
}
std::uint16_t SPR_getflags(DisplayObject* o) {
  SpriteInstance* s = sprite(o);
  return s ? s->flags : 0;
}
void SPR_setscalex(DisplayObject* o, std::int32_t v) {
  // v is the change from normal size in 16.16: 0 gives 256 (full size), 65536 gives 512 (double)
  // and -32768 gives 128 (half).
  if (SpriteInstance* s = sprite(o)) s->scalex = static_cast<std::uint16_t>(256 + v / 256);
}
void SPR_setscaley(DisplayObject* o, std::int32_t v) {
  if (SpriteInstance* s = sprite(o)) s->scaley = static_cast<std::uint16_t>(256 + v / 256);
}
// Colour and level reach the screen through SPR_drawshadow only; SPR_draw does not read them.
void SPR_setcolour(DisplayObject* o, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (SpriteInstance* s = sprite(o)) {
    s->red = r;
    s->green = g;
    s->blue = b;
  }
}
void SPR_setlevel(DisplayObject* o, std::uint8_t level) {
  if (SpriteInstance* s = sprite(o)) s->level = level;
}
void SPR_setpaletteindex(DisplayObject* o, std::uint8_t slot) {
  // The slot is read when a frame is converted, so textures already made are not rebuilt by this
  // call.
  if (SpriteInstance* s = sprite(o)) s->paletteslot = slot;
}
// For a delayed link this word is the lag behind its source, in gameclock units.
void SPR_setuser(DisplayObject* o, std::uint32_t word) {
  if (SpriteInstance* s = sprite(o)) s->user = word;
}
std::uint32_t SPR_getuser(DisplayObject* o) {
  SpriteInstance* s = sprite(o);
  return s ? s->user : 0;
}

// Releases any earlier palettes even when n is not positive, in which case no slots remain and 0
// is returned.
int SPR_initpalettes(int n) {
  SPR_freepalettes();
  if (n <= 0) return 0;
  palettes.assign(static_cast<std::size_t>(n), -1);
  return 1;
}

// Puts a table of 2-byte colours in the first free slot and returns the slot number, not the
// palette id, or -1 on failure. A slot is never overwritten, so a full set must be released first.
std::int32_t SPR_setpalette(std::uint32_t count, std::span<const std::uint8_t> colours) {
  if (count == 0 || count > 256 || colours.size() < 2ull * count) {
    errorf("SPR_setpalette - %u colours in %zu bytes\n", count, colours.size());
    return -1;
  }
  std::size_t slot = 0;
  while (slot < palettes.size() && palettes[slot] >= 0) slot++;
  if (slot == palettes.size()) {
    errorf("SPR_setpalette - no free sprite palette slot\n");
    return -1;
  }
  // Full 256-colour tables have the first and third channel masks the other way round from smaller
  // ones.
  const ColourTable table = count == 256
                                ? ColourTable{0x7C00, 0x03E0, 0x001F, 0, count, 16, colours.first(2ull * count)}
                                : ColourTable{0x001F, 0x03E0, 0x7C00, 0, count, 16, colours.first(2ull * count)};
  const std::int32_t id = PIXF_palettefromformat(&table);
  if (id < 0) return -1;
  palettes[slot] = id;
  return static_cast<std::int32_t>(slot);
}

int SPR_scalepalette(int slot, std::uint32_t entries, float factor) {
  const std::int32_t id = paletteof(slot);
  if (id < 0) return 0;
  return PIXF_scalepalette(id, 0, entries, factor);
}

// Slot numbers held by sprites stay as they are but find no palette, so new frames fail to convert
// until the slots are filled again.
void SPR_freepalettes() {
  for (std::int32_t id : palettes)
    if (id >= 0) PIXF_releasepalette(id);
  palettes.clear();
}

std::int32_t SPR_paletteid(int slot) { return paletteof(slot); }
std::intptr_t SPR_stub(std::intptr_t value) { return value; }
std::intptr_t SPR_stub2(std::intptr_t value, std::intptr_t) { return value; }
// Linked sprites and shadows are counted too.
int SPR_livecount() { return live; }
SpriteInstance* SPR_instance(DisplayObject* o) { return sprite(o); }
