// Picture objects: display-object class 0, the most used drawable of the
// game (menu backgrounds, logos, icons, portraits, button faces and most
// text on the screen). A picture is made from an entry of the current
// picture bank, from picture data in memory, from a text drawn with a font,
// or from a FLIC animation. Its image is uploaded into textures once, cut
// into tiles of at most 256 x 256 pixels; drawing then costs one textured
// quad per tile on pass 2 of the view's ordering table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "render/images/picture.h"

struct DisplayObject;
struct OrderingTable;
struct FlicState;
struct TexHandle;

// Creation flags (PictureSpec::flags; picture.h has the reader's own).
inline constexpr std::uint32_t PIC_GENERATED = 0x00000002;     // text and FLIC pictures
inline constexpr std::uint32_t PIC_TEXT = 0x00000004;          // `text` drawn with `font`
inline constexpr std::uint32_t PIC_CALLERPALETTE = 0x00000008;   // `palettedata` is the caller's
inline constexpr std::uint32_t PIC_COPY = 0x00000020;          // a copy of `source`'s picture
inline constexpr std::uint32_t PIC_KEEPTEXTURES = 0x00000080;  // the release keeps the textures
inline constexpr std::uint32_t PIC_FLIC = 0x00000100;
inline constexpr std::uint32_t PIC_FLICSTREAM = 0x00000200;    // streamed through two buffers
inline constexpr std::uint32_t PIC_TRANSLUCENT = 0x00001000;
// The release leaves `palettedata` alone (as with PIC_CALLERPALETTE); the
// 512-byte block a FLIC picture makes for itself is freed with the picture
// whatever its flags, so neither flag can leak it.
inline constexpr std::uint32_t PIC_KEEPPALETTEDATA = 0x00004000;
inline constexpr std::uint32_t PIC_OWNSPALETTE = 0x00040000;
inline constexpr std::uint32_t PIC_ALPHAFALLBACK = 0x00080000;  // textures with option 0x10
inline constexpr std::uint32_t PIC_SCALED = 0x00100000;         // `scalex`, `scaley` given

// Colours of a caller's palette block (and of a FLIC picture's own): 256
// words of "a1 r5 g5 b5".
inline constexpr std::size_t PIC_PALETTEWORDS = 256;

// The creation record of a picture object.
struct PictureSpec {
  std::uint32_t entry;  // bank entry
  std::int16_t depth;   // ordering-table depth
  std::int16_t x;
  std::int16_t y;
  std::uint32_t flags;
  std::uint32_t unused;
  DisplayObject* source;              // PIC_COPY
  const std::uint16_t* const* palettedata;  // PIC_CALLERPALETTE: where the caller's block is
  const char* text;                   // PIC_TEXT
  std::int16_t font;                  // PIC_TEXT
  std::uint32_t handedon;
  std::int32_t scalex;  // 16.16, PIC_SCALED
  std::int32_t scaley;
  // Picture data in memory (PIC_FROMMEMORY): the record and its size.
  const std::uint8_t* data;
  std::size_t datasize;
};

struct PictureTile {
  TexHandle* texture;  // null when no texture was made
  std::uint16_t x, y;  // offset inside the image
  std::uint16_t w, h;
  PictureTile* next;
};

// The class 0 instance.
struct PictureObject {
  const std::uint16_t* palettedata;  // colours the sub-palette setters read
  PictureTile* tiles;
  std::uint16_t depthbits;
  std::uint16_t width, height;
  std::uint16_t tilewidth, tileheight;
  std::int16_t x, y;
  std::uint16_t rowpixels;
  std::uint8_t* flicdata;   // FLIC data owned by the picture
  std::uint8_t* flicdata2;  // the second stream buffer
  FlicState* flic;
  std::uint32_t entry;
  std::uint32_t flags;
  std::intptr_t copylink;  // 0; in a copied picture its copy; -1 in a copy
  std::uint16_t show;
  std::uint16_t depth;
  std::uint16_t subpalette;
  std::uint16_t flicbuffer;  // which stream buffer plays
  std::int32_t palette;      // PaletteObject, -1 none
  char* text;
  std::uint16_t font;
  std::int32_t scalex, scaley;
  // Own additions: the palette block the picture made, the size of each
  // FLIC buffer, the bytes held in each and the entry each was read from.
  std::uint16_t* palettebuffer;
  std::uint32_t flicbuffersize;
  std::uint32_t flicbytes[2];
  std::uint32_t flicentries[2];
};

// Class words of a picture's display object: the FLIC countdown and period
// (1/60 ticks).
inline constexpr int PIC_COUNTDOWN = 0;
inline constexpr int PIC_PERIOD = 1;
std::int32_t PIC_classword(const DisplayObject* object, int which);
void PIC_setclassword(DisplayObject* object, int which, std::int32_t value);

// Class 0 routines.
void PIC_init(DisplayObject* object, void* desc);
void PIC_free(DisplayObject* object);
std::int32_t PIC_update(DisplayObject* object);
void PIC_render(DisplayObject* object, OrderingTable* table);
// The pass-2 callback: one textured quad per tile, then the FLIC steps.
void PIC_draw(void* object);
std::intptr_t PIC_nop(std::intptr_t x);

// The current picture bank (a pack handle; PACK_NONE when none is open).
std::uint16_t PIC_openbank(int ignored, const char* name, std::uint32_t indexbytes);
int PIC_closebank();
std::uint16_t PIC_switchbank(const char* name, std::uint32_t indexbytes);
std::uint16_t PIC_switchbank2(int ignored, const char* name, std::uint32_t indexbytes);
void PIC_setbank(std::uint16_t handle);
std::uint16_t PIC_getbank();

// Setters.
DisplayObject* PIC_show(DisplayObject* object);
DisplayObject* PIC_hide(DisplayObject* object);
void PIC_setposition(DisplayObject* object, std::int16_t x, std::int16_t y);
// A static pair {x, y}, overwritten by the next call.
const std::int16_t* PIC_getposition(const DisplayObject* object);
void PIC_setdepth(DisplayObject* object, std::uint16_t depth);
std::uint16_t PIC_getdepth(const DisplayObject* object);
void PIC_setflip(DisplayObject* object);
void PIC_clearflip(DisplayObject* object);
void PIC_setsubpalette(DisplayObject* object, std::uint16_t n);
// Palette entries 0-15 of the picture's palette = 16 colours of its
// palette block from `index`; a text picture is drawn again with them.
void PIC_setpaletteentry(DisplayObject* object, std::uint16_t index);
void PIC_setflicmode(DisplayObject* object, std::uint8_t mode);
std::intptr_t PIC_stub(std::intptr_t x);

// Creation steps (PIC_init) and the release.
void PIC_loadimage(PictureObject* picture, const PictureSpec& desc);
void PIC_settext(PictureObject* picture, std::int16_t depth, std::int16_t x, std::int16_t y, std::int16_t font,
                 const char* text);
void PIC_initflic(PictureObject* picture, const PictureSpec& desc);
// Cuts an image into tiles and uploads each into a texture of its own; a
// 4- or 8-bit image brings its palette (the record's 16 or 256
// little-endian "a1 r5 g5 b5" words), of which the picture makes its own
// PaletteObject. A tile whose texture cannot be made stays without one.
void PIC_maketiles(PictureObject* picture, const PictureRecord& image);
void PIC_release(PictureObject* picture);

// The picture instance of a class 0 object (null for any other).
PictureObject* PIC_instance(const DisplayObject* object);
