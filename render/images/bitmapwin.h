// Bitmap windows: off-screen pixel buffers of 1, 4, 8, 15, 16, 24 or 32
// bits per pixel, each with a table of row byte offsets and a table of
// column byte offsets, so that drawing code reaches any pixel with two
// lookups. Both tables are runs carved from one shared row table of 32-bit
// words; windows with equal tables share one run by reference count.
//
// The row table is a sequence of runs {count, refs, count entries}; a run
// with refs 0 is free. A window is one game-heap block: the BitmapWindow
// record, a 16-byte bitmap header {kind code, three zero bytes, u16 width,
// u16 height, eight zero bytes}, then the pixel rows top to bottom.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t WIND_MAGIC = 0x57494E44;  // "WIND"
inline constexpr std::uint32_t ROW_DEFAULTSIZE = 14336;
inline constexpr std::uint32_t ROW_MINSIZE = 204;
inline constexpr std::int32_t WIND_MAXWIDTH = 16384;
inline constexpr std::int32_t WIND_MAXHEIGHT = 8192;
inline constexpr std::uint32_t WIND_BITMAPHEADER = 16;

struct BitmapWindow {
  std::uint32_t magic;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t spare0[2];
  std::uint32_t clipwidth;
  std::uint32_t clipheight;
  std::uint8_t depth;  // as requested (0 taken as 15)
  std::uint8_t kind;   // kind code of the depth
  std::uint8_t spare1[2];
  std::uint8_t* bitmap;  // the bitmap header
  std::uint32_t spare2;
  std::uint32_t stride;      // bytes per row
  std::uint32_t* rows;       // entry r: 16 + r x stride, from the bitmap header
  std::uint32_t* columns;    // entry c: byte offset of column c within a row
  std::uint32_t spare3;
};

// The size of the row table that initrow allocates (words).
extern std::uint32_t rowtablesize;

std::uint32_t* initrow();
std::uint32_t* initrowbuffer(std::uint32_t* buffer, std::uint32_t size);
void removerowtable();
BitmapWindow* createwindow(std::int32_t width, std::int32_t height, std::int32_t depth, std::int32_t ignored,
                           std::int32_t report);
BitmapWindow* createwindowquiet(std::int32_t width, std::int32_t height, std::int32_t depth, std::int32_t ignored);
// A run of count entries holding (base + i x step) >> shift: shared with a
// run in use that holds the same values, else carved from the first free
// run large enough. Null when none fits.
std::uint32_t* allocrows(std::int32_t base, std::int32_t step, std::int32_t shift, std::uint32_t count);
// Releases one reference of a run (the pointer allocrows gave).
void removewindow(std::uint32_t* run);
// For tests: the number of runs and of free runs in the table.
void ROW_census(std::uint32_t* runs, std::uint32_t* freeruns);
