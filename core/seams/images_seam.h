// Stand-in: palettes and pictures.
#pragma once

#include <cstdint>

struct DisplayObject;

void PIXF_initpalettes();
void PIXF_freepalettes();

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
