// Stand-in: the texture manager and pictures.
// Direct-colour conversion is real (the display driver's clears, probe and
// screenshots need it); the texture manager holds no textures: a page slot
// names no texture (handle 0) unless a test describes one.
#pragma once

#include <cstdint>

#include "render/images/pixformat.h"

// Marks the pages using a palette as changed.
void TEX_palettechanged(std::int32_t id);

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

// Pictures.
struct DisplayObject;

// The creation record of a picture object (class 0).
struct PictureSpec {
  std::uint32_t entry;      // bank entry
  std::int16_t depth;
  std::int16_t x;
  std::int16_t y;
  std::uint32_t flags;
  std::uint32_t unused;
  void* source;
  void* palettedata;
  const char* text;
  std::int16_t font;
  std::uint32_t handedon;
  std::int32_t scalex;
  std::int32_t scaley;
};

int PIC_openbank(int ignored, const char* name, int mode);
int PIC_closebank();
DisplayObject* PIC_show(DisplayObject* object);
