#include "core/seams/images_seam.h"

#include <cctype>
#include <cstring>
#include <map>

namespace {

struct Page {
  std::uint32_t width, height, handle;
};

struct Seam {
  std::map<std::uint32_t, Page> pages;
  int failrestore = 0;
  TexSeamCalls calls{};
};

Seam& S() {
  static Seam* s = new Seam;
  return *s;
}

int topbit(std::uint32_t mask) {
  int t = -1;
  for (int i = 0; i < 32; i++)
    if (mask & (1u << i)) t = i;
  return t;
}

std::uint32_t readchannel(std::uint32_t v, std::uint32_t mask) {
  const int top = topbit(mask);
  if (top < 0) return 0;
  const std::uint32_t c = v & mask;
  return (top >= 7 ? c >> (top - 7) : c << (7 - top)) & 0xFF;
}

std::uint32_t writechannel(std::uint32_t c, std::uint32_t mask) {
  const int top = topbit(mask);
  if (top < 0) return 0;
  return (top >= 7 ? c << (top - 7) : c >> (7 - top)) & mask;
}

std::uint32_t readpixel(const std::uint8_t* p, std::uint32_t bits) {
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < bits / 8; i++) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}

void writepixel(std::uint8_t* p, std::uint32_t bits, std::uint32_t v) {
  for (std::uint32_t i = 0; i < bits / 8; i++) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool usable(const PixelFormat* f) {
  return f && (f->flags & 0x01) && !(f->flags & 0x02) && (f->bits == 16 || f->bits == 32 || f->bits == 24);
}

std::uint32_t convertvalue(std::uint32_t v, const PixelFormat& s, const PixelFormat& d) {
  const std::uint32_t a = s.alphamask ? readchannel(v, s.alphamask) : 255;
  return writechannel(readchannel(v, s.redmask), d.redmask) | writechannel(readchannel(v, s.greenmask), d.greenmask) |
         writechannel(readchannel(v, s.bluemask), d.bluemask) | writechannel(a, d.alphamask);
}

}  // namespace

int PIXF_fromname(PixelFormat* f, const char* name) {
  if (!f || !name) return 0;
  int count[4] = {}, top[4] = {};
  const char* p = name;
  while (*p == ' ') p++;
  while (*p) {
    int ch;
    switch (std::toupper(static_cast<unsigned char>(*p))) {
      case 'A': ch = 3; break;
      case 'R': ch = 0; break;
      case 'G': ch = 1; break;
      case 'B': ch = 2; break;
      default: return 0;
    }
    p++;
    while (*p == ' ') p++;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) n = n * 10 + (*p++ - '0');
    if (n > 32) return 0;
    count[ch] = 0;
    top[ch] = 0;
    count[ch] = n;
    for (int i = 0; i < 4; i++)
      if (count[i]) top[i] += n;
    top[ch] -= 1;
    while (*p == ' ') p++;
  }
  std::uint32_t masks[4] = {};
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; i++) {
    bits += static_cast<std::uint32_t>(count[i]);
    if (count[i] && top[i] < 32)
      masks[i] = static_cast<std::uint32_t>(((1ull << count[i]) - 1) << (top[i] - count[i] + 1));
  }
  f->bits = bits;
  f->flags = 0x01;
  f->redmask = masks[0];
  f->greenmask = masks[1];
  f->bluemask = masks[2];
  f->alphamask = masks[3];
  f->palette = -1;
  return 1;
}

int PIXF_convertpixels(const void* src, const PixelFormat* sf, void* dst, const PixelFormat* df,
                       std::uint32_t count) {
  if (!src || !dst || !usable(sf) || !usable(df)) return 0;
  const auto* s = static_cast<const std::uint8_t*>(src);
  auto* d = static_cast<std::uint8_t*>(dst);
  for (std::uint32_t i = 0; i < count; i++)
    writepixel(d + i * (df->bits / 8), df->bits, convertvalue(readpixel(s + i * (sf->bits / 8), sf->bits), *sf, *df));
  return 1;
}

int PIXF_convertimage(const ImageDesc* src, ImageDesc* dst) {
  if (!src || !dst || !src->pixels || !dst->pixels || !usable(src->format) || !usable(dst->format)) return 0;
  const std::uint32_t w = src->width < dst->width ? src->width : dst->width;
  const std::uint32_t h = src->height < dst->height ? src->height : dst->height;
  for (std::uint32_t y = 0; y < h; y++) {
    const auto* s = static_cast<const std::uint8_t*>(src->pixels) + static_cast<std::size_t>(y) * src->pitch;
    auto* d = static_cast<std::uint8_t*>(dst->pixels) + static_cast<std::size_t>(y) * dst->pitch;
    PIXF_convertpixels(s, src->format, d, dst->format, w);
  }
  return 1;
}

int TEX_init(std::uint32_t) {
  S().calls.init++;
  return 1;
}
void TEX_shutdown() { S().calls.shutdown++; }
int TEX_restore() {
  Seam& s = S();
  s.calls.restore++;
  if (s.failrestore > 0) {
    s.failrestore--;
    return 0;
  }
  return 1;
}
int TEX_release() {
  S().calls.release++;
  return 1;
}
void TEX_syncpages() { S().calls.syncpages++; }
int TEX_bindpage(std::uint32_t slot) {
  Seam& s = S();
  s.calls.bindpage++;
  return s.pages.count(slot) ? 1 : 0;
}
int TEX_pagesize(std::uint32_t slot, std::uint32_t* width, std::uint32_t* height) {
  auto it = S().pages.find(slot);
  if (it == S().pages.end()) return 0;
  if (width) *width = it->second.width;
  if (height) *height = it->second.height;
  return 1;
}
std::uint32_t TEX_d3dhandle(std::uint32_t slot) {
  auto it = S().pages.find(slot);
  return it == S().pages.end() ? 0 : it->second.handle;
}

void TEXSEAM_setpage(std::uint32_t slot, std::uint32_t width, std::uint32_t height, std::uint32_t handle) {
  S().pages[slot] = Page{width, height, handle};
}
void TEXSEAM_reset() { *&S() = Seam{}; }
void TEXSEAM_failrestore(int n) { S().failrestore = n; }
const TexSeamCalls& TEXSEAM_calls() { return S().calls; }
