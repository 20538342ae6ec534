/*
 * Plays a FLIC inside a picture object. PIC_initflic loads the data and decodes the first frame,
 * FLIC_update moves on by one frame at each call and FLIC_upload copies the frame buffer into
 * textures, which it makes at its first call. A streamed animation alternates between two buffers:
 * flicbuffer names the one being played while the other holds, or is still receiving, the next
 * part. flicentries remembers which pack entries are attached to the buffers by a background load,
 * and settle must run before such a buffer is read or freed.
 */
#include "render/images/flicobject.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/files/pack.h"
#include "render/images/flic.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/textures/texman.h"

namespace {

std::uint8_t* buffer(PictureObject* pic, int which) { return which == 0 ? pic->flicdata : pic->flicdata2; }

// Empty when there is no buffer or its byte count is 0; restart takes both as nothing to play.
std::span<const std::uint8_t> bytesof(PictureObject* pic, int which) {
  const std::uint8_t* b = buffer(pic, which);
  return b ? std::span<const std::uint8_t>(b, pic->flicbytes[which]) : std::span<const std::uint8_t>();
}

// Reads a pack entry into a buffer of the picture and detaches it from the
// pack again, so that the pack never holds a pointer into the picture.
bool readinto(PictureObject* pic, int which, std::uint16_t bank, std::uint32_t entry) {
  const std::uint32_t size = PACK_entrysize(bank, entry);
  if (size == 0 || size > pic->flicbuffersize) {
    errorf("FLIC_update - ENTRY %u OF %u BYTES DOES NOT FIT A %u-BYTE STREAM BUFFER\n", entry, size,
           pic->flicbuffersize);
    return false;
  }
  if (!PACK_readentry(bank, entry, buffer(pic, which))) return false;
  PACK_freeentry(bank, entry);
  // Set only once the bytes are in, so a failed read never gives the buffer a new size.
  pic->flicbytes[which] = size;
  return true;
}

// Starts the load of the next part into a buffer that nothing reads now.
void streamnext(PictureObject* pic, int which) {
  const std::uint16_t bank = PIC_getbank();
  const std::uint32_t entry = pic->flic->reader.nextentry;
  // Zeroed first, so that a load that cannot start leaves an empty part, and the FLIC finishes
  // when its turn comes.
  pic->flicbytes[which] = 0;
  const std::uint32_t size = PACK_entrysize(bank, entry);
  if (size == 0 || size > pic->flicbuffersize) {
    errorf("FLIC_update - ENTRY %u OF %u BYTES DOES NOT FIT A %u-BYTE STREAM BUFFER\n", entry, size,
           pic->flicbuffersize);
    return;
  }
  if (!PACK_readentryasync(bank, entry, buffer(pic, which))) return;
  // The size is set while the load may still be running. The bytes count as present only after
  // settle, which FLIC_update calls before it plays a part.
  pic->flicbytes[which] = size;
  pic->flicentries[which] = entry;
}

// Waits for the pending loads and detaches the buffers from the pack.
void settle(PictureObject* pic) {
  // The wait comes first: an entry must not be detached from the pack while its load is still
  // writing into the buffer.
  PACK_waitloads(0);
  for (int i = 0; i < 2; i++) {
    if (pic->flicentries[i] != 0xFFFFFFFFu) PACK_freeentry(PIC_getbank(), pic->flicentries[i]);
    pic->flicentries[i] = 0xFFFFFFFFu;
  }
}

void restart(PictureObject* pic, int which) {
  const std::span<const std::uint8_t> part = bytesof(pic, which);
  if (part.empty()) {
    errorf("FLIC_update - NO PART TO PLAY\n");
    pic->flic->frame = FLIC_FINISHED;
    return;
  }
  FLIC_restart(pic->flic, part);
}

}  // namespace

// Sets up the picture without showing it or making textures. Each early return leaves a picture
// whose FLIC was not opened, and FLIC_update does nothing while pic->flic is null.
void PIC_initflic(PictureObject* pic, const PictureSpec& desc) {
  if (!pic) return;
  pic->show = 0;
  pic->entry = desc.entry;
  pic->flicentries[0] = pic->flicentries[1] = 0xFFFFFFFFu;
  pic->x = desc.x;
  pic->y = desc.y;
  pic->depth = static_cast<std::uint16_t>(desc.depth);
  pic->depthbits = 8;
  pic->width = pic->height = 1;
  pic->flags |= PIC_GENERATED;
  // A caller's colour table is only pointed to. Otherwise the picture allocates its own, and only
  // then is palettebuffer set.
  if ((desc.flags & PIC_CALLERPALETTE) && desc.palettedata && *desc.palettedata) {
    pic->palettedata = *desc.palettedata;
  } else {
    pic->palettebuffer = new std::uint16_t[PIC_PALETTEWORDS]();
    pic->palettedata = pic->palettebuffer;
  }
  std::span<const std::uint8_t> data;
  const std::uint16_t bank = PIC_getbank();
  if (desc.flags & PIC_FROMMEMORY) {
    if (!desc.data) {
      errorf("PIC_initflic - NO FLIC DATA\n");
      return;
    }
    // Not copied: the FLIC reader keeps pointing into this memory, so the caller must keep it for
    // as long as the animation plays.
    data = std::span(desc.data, desc.datasize);
  } else {
    // The picture reads its own copy of the entries: closing or switching
    // the bank never pulls the data away from under the animation.
    const std::uint32_t size = PACK_entrysize(bank, desc.entry);
    if (size == 0) {
      errorf("PIC_initflic - NO ENTRY %u IN THE PICTURE BANK\n", desc.entry);
      return;
    }
    const bool stream = (desc.flags & PIC_FLICSTREAM) != 0;
    // Both stream buffers are sized from the first part, and a later part that is larger is
    // refused. The extra room allows for some growth: a first part of 50001 bytes gives 50004 +
    // 2048 = 52052.
    pic->flicbuffersize = stream ? ((size + 3) & ~3u) + 2048 : size;
    pic->flicdata = new std::uint8_t[pic->flicbuffersize]();
    if (stream) pic->flicdata2 = new std::uint8_t[pic->flicbuffersize]();
    if (!readinto(pic, 0, bank, desc.entry) || (stream && !readinto(pic, 1, bank, desc.entry + 1))) {
      errorf("PIC_initflic - FLIC %u NOT READ\n", desc.entry);
      return;
    }
    data = bytesof(pic, 0);
  }
  pic->flic = new FlicState;
  if (!FLIC_open(data, pic->flic)) {
    errorf("PIC_initflic - FLIC %u REFUSED\n", desc.entry);
    delete pic->flic;
    pic->flic = nullptr;
    return;
  }
  // A stream has already read its first two entries, so the third is the next to load.
  pic->flic->reader.nextentry = desc.entry + ((desc.flags & PIC_FLICSTREAM) ? 2 : 1);
  pic->flicbuffer = 0;
  pic->rowpixels = pic->tilewidth = pic->flic->reader.width;
  pic->tileheight = pic->flic->reader.height;
}

void FLIC_release(PictureObject* pic) {
  if (!pic) return;
  // Pending loads write into the buffers freed below, so they have to finish first. Tiles and
  // palette are not touched here.
  if (pic->flags & PIC_FLICSTREAM) settle(pic);
  delete pic->flic;
  pic->flic = nullptr;
  delete[] pic->flicdata;
  delete[] pic->flicdata2;
  pic->flicdata = pic->flicdata2 = nullptr;
  pic->flicbytes[0] = pic->flicbytes[1] = 0;
}

void FLIC_update(DisplayObject* object) {
  PictureObject* pic = PIC_instance(object);
  if (!pic || !pic->flic) return;
  FlicState* s = pic->flic;
  // A FLIC played from memory has no buffers and just advances, whatever the marks in its frames
  // say.
  const bool stream = (pic->flags & PIC_FLICSTREAM) && pic->flicdata && pic->flicdata2;
  // The mark belongs to the frame decoded by the previous call. The other buffer now takes over,
  // and the one just played is filled with the part after that.
  if (stream && (s->flags & FLIC_LOADNEXT)) {
    const int played = pic->flicbuffer;
    pic->flicbuffer ^= 1;
    // Has to come before streamnext: called after it, settle would wait for the new load at once
    // and forget its entry.
    settle(pic);
    streamnext(pic, played);
    // Goes up even when the load did not start, so the next request asks for the entry after it.
    s->reader.nextentry++;
    restart(pic, pic->flicbuffer);
  } else if (stream && (s->flags & FLIC_LOADLAST)) {
    const int played = pic->flicbuffer;
    settle(pic);
    restart(pic, played ^ 1);
    // The last part is now playing and nothing more is loaded. With the old buffer empty, a
    // further mark finds no part and finishes the FLIC.
    pic->flicbytes[played] = 0;
    pic->flicbuffer ^= 1;
  } else {
    FLIC_advance(s);
  }
  if (s->flags & FLIC_PIXELSCHANGED) FLIC_upload(s, pic);
}

// Copies the whole frame buffer, not just the changed lines. The palette object is made once, from
// the colours the state holds at the first upload.
void FLIC_upload(FlicState* s, PictureObject* pic) {
  if (!s || !pic) return;
  const std::uint32_t width = s->reader.width, height = s->reader.height;
  if (s->pixels.size() < static_cast<std::size_t>(width) * height) return;
  const bool first = pic->tiles == nullptr;
  if (first) {
    const std::int32_t id = FLIC_makepalette(s);
    // Returns before a tile exists, so the next upload counts as the first again and retries.
    if (id < 0) {
      errorf("FLIC_upload - NO PALETTE\n");
      return;
    }
    pic->palette = id;
    pic->flags |= PIC_OWNSPALETTE;
  }
  const PixelFormat format{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, pic->palette};
  std::uint32_t options = TEXO_POW2PAGE;
  if (pic->flags & PIC_ALPHAFALLBACK) options |= TEXO_ALPHAFALLBACK;
  if (first) {
    // link always points at the place where the next tile's address belongs, which keeps the list
    // in layout order without a special case for the first tile.
    PictureTile** link = &pic->tiles;
    for (const TileRect& r : PIC_tilelayout(width, height)) {
      auto* tile = new PictureTile{TEX_create(r.w, r.h, options, &format), r.x, r.y, r.w, r.h, nullptr};
      *link = tile;
      link = &tile->next;
    }
  }
  for (const PictureTile* t = pic->tiles; t; t = t->next) {
    if (!t->texture) continue;
    // Each tile reads from its own corner of the frame buffer with the full picture width as
    // pitch. In a picture 320 wide, the tile at x 256, y 0 starts at byte 256 and its second row
    // at 576.
    const std::size_t at = static_cast<std::size_t>(t->y) * width + t->x;
    if (at >= s->pixels.size()) continue;
    TEX_upload(t->texture, std::span<const std::uint8_t>(s->pixels).subspan(at), width, &format);
  }
}

void FLIC_showat(DisplayObject* object, std::int32_t period) {
  PIC_setclassword(object, PIC_COUNTDOWN, period);
  PIC_setclassword(object, PIC_PERIOD, period);
  PIC_show(object);
}

// Works without FLIC state: it needs only a picture whose first tile has a texture. The frame size
// comes from that tile, the pitch from the picture's width; 64 pixels at 4 bits are 32 bytes.
int FLIC_drawframe(std::span<const std::uint8_t> data, DisplayObject* object, std::uint32_t n) {
  PictureObject* pic = PIC_instance(object);
  if (!pic || !pic->tiles || !pic->tiles->texture) return 0;
  const PictureTile& piece = *pic->tiles;
  const std::uint32_t bits = pic->depthbits;
  PixelFormat format{};
  if (bits == 4 || bits == 8) {
    format = PixelFormat{bits, PIXF_PALETTISED | PIXF_KEYED, 0, 0, 0, 0, 0, 0, 0, pic->palette};
  } else {
    errorf("FLIC_drawframe - DEPTH %u\n", bits);
    return 0;
  }
  const std::uint32_t pitch = static_cast<std::uint32_t>(pic->width) * bits / 8;
  const std::span<const std::uint8_t> frame = FLIC_stripframe(data, n, piece.w, piece.h, bits, pitch);
  if (frame.empty()) return 0;
  return TEX_upload(piece.texture, frame, pitch, &format);
}
