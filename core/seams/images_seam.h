// Stand-in: pixel formats, image conversion and the texture manager.
// Direct-colour conversion is real (the display driver's clears, probe and
// screenshots need it); the texture manager holds no textures: a page slot
// names no texture (handle 0) unless a test describes one.
#pragma once

#include <cstdint>

struct PixelFormat {
  std::uint32_t bits;
  std::uint32_t flags;  // 0x01 direct colour, 0x02 palettised, 0x04 colour key
  std::uint32_t key;
  std::uint32_t rangefirst;
  std::uint32_t rangecount;
  std::uint32_t redmask, greenmask, bluemask, alphamask;
  std::int32_t palette;
};

struct ImageDesc {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t pitch;  // bytes
  const PixelFormat* format;
  void* pixels;
};

// "a1 r5 g5 b5", "r5 g6 b5", "a8 r8 g8 b8": channels from the top bits down.
int PIXF_fromname(PixelFormat* format, const char* name);
// Direct colour of 16 or 32 bits only in this stand-in; 0 otherwise.
int PIXF_convertimage(const ImageDesc* src, ImageDesc* dst);
int PIXF_convertpixels(const void* src, const PixelFormat* srcformat, void* dst, const PixelFormat* dstformat,
                       std::uint32_t count);

int TEX_init(std::uint32_t budget);
void TEX_shutdown();
int TEX_restore();
int TEX_release();
void TEX_syncpages();
int TEX_bindpage(std::uint32_t slot);
int TEX_pagesize(std::uint32_t slot, std::uint32_t* width, std::uint32_t* height);
// The display driver's texture handle of a page slot (0: none).
std::uint32_t TEX_d3dhandle(std::uint32_t slot);

// Controls of the stand-in, for tests until the texture manager exists:
// describe a page slot, make the next `n` TEX_restore calls fail, count calls.
void TEXSEAM_setpage(std::uint32_t slot, std::uint32_t width, std::uint32_t height, std::uint32_t handle);
void TEXSEAM_reset();
void TEXSEAM_failrestore(int n);
struct TexSeamCalls {
  int init, shutdown, restore, release, syncpages, bindpage;
};
const TexSeamCalls& TEXSEAM_calls();
