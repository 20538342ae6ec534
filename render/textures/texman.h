// The texture manager: packs the game's many small textures (pictures,
// sprite frames, text, model skins, movie frames) into texture pages of at
// most 256 x 256 texels, keeps every page's pixels in a backing store of its
// own that survives the loss of the display, and makes a page resident in
// the display device only when a draw binds it.
//
// - A page holds one pixel format; its textures are rectangles allocated by
//   a guillotine tree (best fit by area). Paletted pages share one
//   256-entry page palette among up to 16 texture palettes, placed by the
//   range allocator.
// - Device textures are caches: a display mode change, a lost window or a
//   lack of video memory throws them away, and the next bind rebuilds them
//   from the backing store.
// - A budget limits the bytes of backing store counted as resident; the
//   least recently bound pages are flushed first, and the least recently
//   bound device textures are evicted first when the device is full.
//
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/lists/list.h"
#include "render/images/pixformat.h"
#include "render/textures/range.h"

inline constexpr std::uint32_t TEX_PAGESIDE = 256;
inline constexpr std::uint32_t TEX_FIRSTSLOTS = 64;
inline constexpr std::uint32_t TEX_SLOTSTEP = 16;
inline constexpr std::uint32_t TEX_MAXSLOTS = 1024;
inline constexpr int TEX_PALETTESLOTS = 16;
inline constexpr std::uint16_t TEX_NOPAGE = 0xFFFE;
inline constexpr std::uint32_t TEX_BUDGET = 0x400000;  // what both drivers give

// TEX_create options.
enum TexOptions : std::uint32_t {
  TEXO_OWNPAGE = 0x01,       // a page of its own of exactly the texture's size
  TEXO_OWNPAGE2 = 0x02,      // the same
  TEXO_POW2PAGE = 0x04,      // a page of its own, sides rounded up to powers of two
  TEXO_MIPMAP = 0x08,        // dropped below 4 MB of texture memory
  TEXO_ALPHAFALLBACK = 0x10, // a paletted texture may go into a 16-bit page with alpha
  TEXO_BORDERS = 0x20,       // tiled textures only: neighbouring tiles overlap
  TEXO_MARK40 = 0x40,        // 0x40-0x200: recorded in the page flags only
  TEXO_MARK80 = 0x80,
  TEXO_MARK100 = 0x100,
  TEXO_MARK200 = 0x200,
};

// Page flags.
enum TexPageFlags : std::uint8_t {
  TEXP_UPLOAD = 0x01,      // the device texture must be loaded again
  TEXP_PALETTE = 0x02,     // the page palette changed
  TEXP_RESIDENT = 0x04,    // counted in the resident bytes
  TEXP_HARDWARE = 0x08,    // a device texture exists
  TEXP_BOUND = 0x10,       // bound since the last release
  TEXP_MIPMAPPED = 0x20,
  TEXP_MARK40 = 0x40,
  TEXP_MARK80 = 0x80,
};
enum TexPageFlags2 : std::uint8_t {
  TEXP2_MARK100 = 0x01,
  TEXP2_MARK200 = 0x02,
  TEXP2_CONVERTED = 0x04,  // the device texture has another format; converted at each load
};

// A texture: a rectangle of one page.
struct TexHandle {
  std::uint16_t x, y;           // position in the page
  std::uint16_t width, height;  // the size asked for (own pages: after the aspect clamp)
  std::int32_t palette;         // the requested format's palette, -1 for none
  std::uint16_t page;           // page slot
};

// A node of a page's rectangle tree.
struct TexRect {
  TexRect* parent;
  TexRect* right;  // the piece beside it (same rows)
  TexRect* below;  // the piece under it (same columns)
  std::uint16_t width, height;
  std::uint16_t x, y;  // cell position in the page
  std::uint8_t flags;  // TEXR_FREE
  std::int32_t paletteslot;  // -1 none
};
inline constexpr std::uint8_t TEXR_FREE = 0x01;

// A texture palette placed in the page palette.
struct TexPaletteSlot {
  std::uint8_t flags;  // TEXS_USED, TEXS_CHANGED
  std::int32_t palette;
  std::int32_t first;
  std::int32_t count;
  std::int32_t refs;
};
inline constexpr std::uint8_t TEXS_USED = 0x01;
inline constexpr std::uint8_t TEXS_CHANGED = 0x02;

// The device texture of a page.
struct TexHardware {
  std::uint32_t id;         // device texture, 0 none
  std::uint32_t devformat;  // the device's format number
  PixelFormat format;       // the device format's layout
  bool palettised;
};

struct TexPage {
  ListNode link;  // page list: least recently bound first
  std::uint8_t flags;
  std::uint8_t flags2;
  std::uint32_t width, height;
  float invwidth, invheight;
  std::uint32_t miplevels;    // 0 unless mip-mapped
  std::uint32_t backingsize;  // bytes of all levels
  std::uint8_t* pixels;       // the backing store: level 0 rows, then each further level
  PixelFormat format;
  std::uint32_t dirty[TEX_PAGESIDE / 32];  // rows changed since the last load
  TexRect* tree;
  // The room left: freewidth[h] is the widest free rectangle at least h
  // rows high (0 when none), so that a page that cannot take a texture is
  // passed over without walking its tree.
  std::uint16_t freewidth[TEX_PAGESIDE + 1];
  TexHardware hw;
  RangeSet paletteranges;
  TexPaletteSlot paletteslots[TEX_PALETTESLOTS];
  std::uint16_t slot;
};

// An image larger than a page, made of page-sized tiles.
struct TexTiled {
  std::uint16_t across, down;
  std::uint32_t options;
  std::uint16_t count;
  TexHandle** tiles;  // row by row
  std::uint32_t width, height;  // the image
};

// The built-in formats (TEX_initformats): "a1 r5 g5 b5", "r5 g6 b5",
// "a4 r4 g4 b4", 8-bit paletted (no palette yet), 32-bit a8 r8 g8 b8, and
// the default texture format.
enum class TexFormat { A1R5G5B5, R5G6B5, A4R4G4B4, P8, ARGB, Default };
const PixelFormat& TEX_format(TexFormat which);
void TEX_initformats();

// 1 ok, 0 when the slot table cannot be had. The budget bounds the bytes of
// backing store counted as resident.
int TEX_init(std::uint32_t budget);
// Releases the device side, then frees every page and the slot table.
void TEX_shutdown();
// Brings the device side up (the device's texture formats); 1 ok.
int TEX_restore();
// Takes the device side down: every device texture released, every backing
// store flushed; 1.
int TEX_release();
// Releases every device texture and flushes every backing store; the next
// bind of each page rebuilds it.
void TEX_syncpages();

// A new texture, or null (no slot, no memory, no device format, a side of 0
// or above 256 texels).
TexHandle* TEX_create(std::uint32_t width, std::uint32_t height, std::uint32_t options, const PixelFormat* format);
// Converts width x height pixels (rows `pitch` bytes apart) into the
// texture. 1 ok, 0 when the handle's page is gone or the image does not
// fit its bytes.
int TEX_upload(const TexHandle* handle, std::span<const std::uint8_t> pixels, std::uint32_t pitch,
               const PixelFormat* format);
// Frees the rectangle (and the page when it is left empty) and the handle;
// 1 ok, 0 when the page or the rectangle is not found (nothing is freed).
int TEX_free(TexHandle* handle);
// 1 when the page is resident and loaded into its device texture.
int TEX_bindpage(std::uint32_t slot);
std::uint32_t TEX_memoryavailable();
// The page's backing pixels (level 0 first), empty when there is no page.
std::span<std::uint8_t> TEX_pagepixels(std::uint32_t slot);
int TEX_pagesize(std::uint32_t slot, std::uint32_t* width, std::uint32_t* height);
int TEX_pageusespalette(std::uint32_t slot, std::int32_t palette);
// Marks every page and palette slot using the palette as changed.
void TEX_palettechanged(std::int32_t palette);
// The device texture of a page slot (0: none); read by the Direct3D driver.
std::uint32_t TEX_d3dhandle(std::uint32_t slot);

// A display layer that keeps pages in a board's own texture memory (the
// later 3D board's layer of tolv3dfx) installs these routines; pages are
// then placed, loaded and dropped through them and never become device
// textures. Loads carry only the rows changed since the last one; the page
// palette goes to the board at every bind of a paletted page (the board has
// one palette for every texture, so the layer sends it on only when it
// differs from the one the board holds).
struct TexBoardPage {
  std::uint32_t slot;
  std::uint32_t width, height;
  std::uint32_t levels;  // 1 unless mip-mapped
  const PixelFormat* format;
  const std::uint8_t* pixels;  // level 0 rows, then each further level
  std::size_t bytes;
};
struct TexBoardRoutines {
  int (*place)(const TexBoardPage& page);  // 1 when the page now has board memory
  void (*drop)(std::uint32_t slot);
  void (*load)(const TexBoardPage& page, int first, int count);  // rows of the largest level
  void (*palette)(const std::uint8_t* rgb, int count);  // count red, green, blue triples from entry 0
  std::uint32_t (*memory)();  // bytes of texture memory
};
// Null goes back to device textures; returns the previous routines.
const TexBoardRoutines* TEX_setboardroutines(const TexBoardRoutines* routines);

TexTiled* TEX_createtiled(std::uint32_t width, std::uint32_t height, std::uint32_t options, const PixelFormat* format);
int TEX_uploadtiled(const TexTiled* tiled, std::span<const std::uint8_t> pixels, std::uint32_t pitch,
                    const PixelFormat* format);
void TEX_freetiled(TexTiled* tiled);

// Bit maps of rows (the dirty-row maps).
void TEX_setbit(std::uint32_t* map, std::uint32_t n);
int TEX_testbit(const std::uint32_t* map, std::uint32_t n);

// Sizes: the smaller side doubled until 8 times it reaches the larger.
void TEX_clampaspect(std::uint32_t* width, std::uint32_t* height);
std::uint32_t TEX_pow2(std::uint32_t value);
// Tiles needed for a length (with the border growth of TEXO_BORDERS).
std::uint32_t TEX_tilecount(std::uint32_t length, std::uint32_t options);

// The format a request gets in its page (by renderer kind); false when none.
bool TEX_chooseformat(const PixelFormat* request, PixelFormat* out);

// Diagnostics and test controls.
const TexPage* TEX_page(std::uint32_t slot);
int TEX_pagecount();
std::uint32_t TEX_slotcount();
std::uint32_t TEX_residentbytes();
std::uint32_t TEX_peakresident();
bool TEX_deviceup();
// The next `count` TEX_restore calls fail.
void TEX_failrestore(int count);
