// Stand-in: picture objects (class 0), text pictures and the texture
// manager's texture creation, for the screen objects until the picture
// module and the texture manager exist.
//
// The stand-in picture keeps the fields of the real instance that screen
// objects read (size, position, depth, sub-palette, palette). A text
// picture is measured and drawn with the real fonts into a 4-bit bitmap
// and drawn as flat quads, one per run of equal pixels in a row, in the
// colours of the font's table at the picture's sub-palette; any other
// picture has no image and draws nothing. Pictures are shown from their
// creation, because PIC_show of the images stand-in does nothing.
#pragma once

#include <cstdint>

#include "core/seams/images_seam.h"

struct DisplayConfig;
struct DisplayObject;
struct OrderingTable;
struct PixelFormat;

// Picture flags the stand-in reads.
inline constexpr std::uint32_t PICF_TEXT = 0x00000004;

// The instance of class 0.
struct PictureObject {
  void* palettedata;
  void* tiles;
  std::uint16_t depthbits;
  std::uint16_t width, height;
  std::uint16_t tilewidth, tileheight;
  std::int16_t x, y;
  std::uint16_t rowpixels;
  void* flicdata;
  void* flicdata2;
  void* flic;
  std::uint32_t entry;
  std::uint32_t flags;
  std::int32_t copylink;
  std::uint16_t show;
  std::uint16_t depth;
  std::uint16_t subpalette;
  std::uint16_t flicbuffer;
  std::int32_t palette;
  char* text;
  std::uint16_t font;
  std::int32_t scalex, scaley;
};

void PIC_init(DisplayObject* object, void* spec);
void PIC_free(DisplayObject* object);
std::int32_t PIC_update(DisplayObject* object);
void PIC_render(DisplayObject* object, OrderingTable* table);
// The draw callback: emits the picture into the current view's table.
void PIC_draw(void* object);
DisplayObject* PIC_hide(DisplayObject* object);
void PIC_setposition(DisplayObject* object, std::int16_t x, std::int16_t y);
// A static pair {x, y}, overwritten by the next call.
std::int16_t* PIC_getposition(DisplayObject* object);
void PIC_setdepth(DisplayObject* object, std::uint16_t depth);
std::uint16_t PIC_getdepth(DisplayObject* object);
void PIC_setsubpalette(DisplayObject* object, std::uint16_t n);
void PIC_setpaletteentry(DisplayObject* object, std::uint16_t index);

// A texture rectangle in a texture page.
struct TexHandle {
  std::uint16_t x, y, width, height;
  std::int32_t palette;
  std::uint16_t page;
};
TexHandle* TEX_create(std::uint32_t width, std::uint32_t height, std::uint32_t flags, const PixelFormat* format);
int TEX_upload(TexHandle* texture, const std::uint8_t* pixels, std::uint32_t rowbytes, const PixelFormat* format);
void TEX_free(TexHandle* texture);

// Fills row 0 of a display configuration with the stand-in picture class.
void PICSEAM_installclass(DisplayConfig* config);
