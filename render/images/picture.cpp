/*
 * Turns the bytes of a picture record into what drawing needs: checked pixel and palette spans,
 * tile rectangles, a pixel format and a screen quad for a tile. PIC_readrecord comes first, as the
 * tile-pixel, palette and format functions take the PictureRecord it fills. The spans in that
 * record point into the caller's data or decode buffer, so this memory must outlive the record.
 */
#include "render/images/picture.h"

#include <algorithm>

#include "core/debug.h"
#include "core/random.h"
#include "render/images/palobject.h"

namespace {

std::uint16_t u16at(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

// The order of the tests matters: PIC_FROMMEMORY wins over PIC_ASSTORED, which wins over the two
// flags that allow packing.
bool maydecode(std::uint32_t flags) {
  if (flags & PIC_FROMMEMORY) return true;
  if (flags & PIC_ASSTORED) return false;
  return (flags & (PIC_MAYPACK | PIC_KEEPENTRY)) != 0;
}

int parse(std::span<const std::uint8_t> data, PictureRecord* out) {
  if (data.size() < PIC_HEADERSIZE) {
    errorf("PIC_loadimage - RECORD OF %zu BYTES\n", data.size());
    return 0;
  }
  PictureRecord r{};
  r.width = u16at(data, 4);
  r.height = u16at(data, 6);
  r.depth = u16at(data, 8);
  if (r.depth != 4 && r.depth != 8 && r.depth != 16) {
    errorf("PIC_loadimage - DEPTH %u\n", r.depth);
    return 0;
  }
  // The division drops a half byte: 5 pixels at 4 bits give rows 2 bytes apart. With height 2,
  // `area` is 4, but the last row reads (20 + 7) / 8 = 3 bytes, so `read` is 5 and the last byte
  // read is also the first palette byte.
  r.rowbytes = static_cast<std::uint32_t>(r.width) * r.depth / 8;
  const std::uint64_t area = static_cast<std::uint64_t>(r.height) * r.rowbytes;
  // The bytes a conversion reads: whole rows, the last one up to the byte
  // that holds its last pixel.
  const std::uint64_t read =
      (r.width == 0 || r.height == 0)
          ? 0
          : static_cast<std::uint64_t>(r.height - 1) * r.rowbytes + (static_cast<std::uint64_t>(r.width) * r.depth + 7) / 8;
  const std::size_t palettebytes = r.depth == 4 ? 32 : r.depth == 8 ? 512 : 0;
  const std::uint64_t available = data.size() - PIC_HEADERSIZE;
  if (area + palettebytes > available || read > available) {
    errorf("PIC_loadimage - %ux%u AT %u BITS DOES NOT FIT %zu BYTES\n", r.width, r.height, r.depth, data.size());
    return 0;
  }
  r.pixels = data.subspan(PIC_HEADERSIZE, static_cast<std::size_t>(read));
  r.palette = data.subspan(PIC_HEADERSIZE + static_cast<std::size_t>(area), palettebytes);
  *out = r;
  return 1;
}

}  // namespace

int PIC_readrecord(std::span<const std::uint8_t> data, std::uint32_t flags, std::vector<std::uint8_t>& decoded,
                   PictureRecord* out) {
  if (!out) return 0;
  if (data.size() < PIC_HEADERSIZE) {
    errorf("PIC_loadimage - RECORD OF %zu BYTES\n", data.size());
    return 0;
  }
  // A zero marker counts only when the flags allow decoding; otherwise the record is parsed as it
  // stands and `decoded` is left alone.
  if (u16at(data, 0) != 0 || !maydecode(flags)) return parse(data, out);

  const std::size_t room =
      (flags & PIC_FROMMEMORY) ? PIC_MEMORYDECODE : 2 * ((data.size() + 3) & ~static_cast<std::size_t>(3));
  decoded.assign(room, 0);
  const std::int64_t n = SYS_rledecode(data.subspan(2), decoded);
  if (n < 0) {
    errorf("PIC_loadimage - PACKED RECORD REFUSED\n");
    decoded.clear();
    return 0;
  }
  // Cutting the buffer to the decoded length first makes the checks in parse see the stream's own
  // bytes and not the zero fill.
  decoded.resize(static_cast<std::size_t>(n));
  if (!parse(decoded, out)) {
    decoded.clear();
    return 0;
  }
  out->packed = true;
  return 1;
}

std::vector<TileRect> PIC_tilelayout(std::uint32_t width, std::uint32_t height) {
  std::vector<TileRect> tiles;
  // TileRect holds 16-bit values, hence the limit. An image of 300 x 200 gives tiles of 256 x 200
  // at x 0 and 44 x 200 at x 256; a zero side gives no tiles.
  width = std::min<std::uint32_t>(width, 0xFFFF);
  height = std::min<std::uint32_t>(height, 0xFFFF);
  for (std::uint32_t y = 0; y < height; y += PIC_TILESIZE) {
    const std::uint32_t h = std::min(PIC_TILESIZE, height - y);
    for (std::uint32_t x = 0; x < width; x += PIC_TILESIZE) {
      const std::uint32_t w = std::min(PIC_TILESIZE, width - x);
      tiles.push_back(TileRect{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                               static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)});
    }
  }
  return tiles;
}

std::span<const std::uint8_t> PIC_tilepixels(const PictureRecord& record, const TileRect& tile) {
  // Tiles from PIC_tilelayout start at multiples of 256, so the division is exact even at 4 bits:
  // x 256 lies 128 bytes into the row.
  const std::size_t at = static_cast<std::size_t>(tile.y) * record.rowbytes +
                         static_cast<std::size_t>(tile.x) * record.depth / 8;
  if (at >= record.pixels.size()) return {};
  return record.pixels.subspan(at);
}

ColourTable PIC_palettetable(const PictureRecord& record) {
  const std::uint32_t count = static_cast<std::uint32_t>(record.palette.size() / 2);
  return ColourTable{0x7C00, 0x03E0, 0x001F, 0x8000, count, 16, record.palette};
}

std::int32_t PIC_makepalette(const PictureRecord& record) {
  if (record.palette.empty()) return -1;
  const ColourTable table = PIC_palettetable(record);
  return PIXF_palettefromformat(&table);
}

int PIC_format(const PictureRecord& record, std::int32_t palette, PixelFormat* out) {
  if (!out) return 0;
  switch (record.depth) {
    case 4:
    case 8:
      *out = PixelFormat{record.depth, PIXF_PALETTISED | PIXF_KEYED, 0, 0, 0, 0, 0, 0, 0, palette};
      return 1;
    case 16:
      *out = PIXF_format1555();
      return 1;
    default:
      return 0;
  }
}

TileQuad PIC_tilequad(std::int16_t objx, std::int16_t objy, std::int16_t picx, std::int16_t picy,
                      const TileRect& tile, std::int32_t scalex, std::int32_t scaley, std::uint16_t tu,
                      std::uint16_t tv, bool flipped) {
  // With objx 10, picx 5, tile x 256 and a scale of 0x8000 (one half), x0 is 15 + 128 = 143 in
  // 16.16, and a width of 256 puts x1 at 271. The next tile starts from the same sum, so
  // neighbours meet without a gap.
  const std::int64_t x0 = (static_cast<std::int64_t>(picx) + objx) * 65536 + static_cast<std::int64_t>(tile.x) * scalex;
  const std::int64_t y0 = (static_cast<std::int64_t>(picy) + objy) * 65536 + static_cast<std::int64_t>(tile.y) * scaley;
  const std::int64_t x1 = x0 + static_cast<std::int64_t>(tile.w) * scalex;
  const std::int64_t y1 = y0 + static_cast<std::int64_t>(tile.h) * scaley;
  TileQuad q{};
  const auto fx = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
  q.x[0] = fx(x0), q.y[0] = fx(y0);
  q.x[1] = fx(x1), q.y[1] = fx(y0);
  q.x[2] = fx(x1), q.y[2] = fx(y1);
  q.x[3] = fx(x0), q.y[3] = fx(y1);
  tv = static_cast<std::uint16_t>(tv % 256);
  // The far edges are not wrapped like `tv`: a tile 256 high at v 0 ends at 256, which needs more
  // than a byte.
  const auto top = tv, bottom = static_cast<std::uint16_t>(tv + tile.h);
  const auto right = static_cast<std::uint16_t>(tu + tile.w);
  q.u[0] = tu, q.u[1] = right, q.u[2] = right, q.u[3] = tu;
  q.v[0] = flipped ? bottom : top;
  q.v[1] = flipped ? bottom : top;
  q.v[2] = flipped ? top : bottom;
  q.v[3] = flipped ? top : bottom;
  return q;
}
