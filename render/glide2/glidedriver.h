// The 3D-board display driver: rows 2 and 3 of the render front's
// back-end table. Its routines call the board library through a table of
// routines bound at run time (GLIDE_load), keep cached presets of the
// board's blend, combine and alpha-test state, build the fog table after
// every swap, and offer a few frame-buffer and texture utilities.
//
// No program selects it: the library is never loaded by name
// (platform/board3d.h finds none in the programs), and tolvd3d starts its
// Direct3D back end whatever GLIDE_load answers. Tests bind it to a
// recording library.
//
// Choices of this driver where the board's own documentation is silent
// or where it was unsafe:
// - the setting the board library reads before it starts is handed to the
//   library (setoption); the process environment is never changed, since
//   other threads run meanwhile;
// - display open resets every preset cache to a value no call can have,
//   the alpha test's function and reference, the constant colour and the
//   chroma-key switch included, so that the first frame sets every state;
// - the render front hands its 32-byte vertices to the drawtriangles slot,
//   which lays them out as board vertices (screen x and y, depth, colour,
//   1/w, texture coordinates) before GLIDE_drawtriangles prepares them;
// - the depth clear value is the farthest depth, 0xFFFF;
// - the chroma key of paletted textures is the colour of palette entry 0,
//   the transparent one.
#pragma once

#include <array>
#include <cstdint>

#include "platform/board3d.h"
#include "render/displaymode.h"
#include "render/rend.h"
#include "render/vertex.h"

extern const RenderBackEnd GLIDE_backend;

inline constexpr std::uint8_t GLIDEF_BILINEAR = 0x02;  // bilinear filtering allowed
inline constexpr std::uint8_t GLIDEF_DITHER = 0x04;    // dithering on

// What GLIDE_init learned of the board.
struct GlideBoard {
  std::uint32_t fbmemory;       // MB of frame-buffer memory
  std::uint32_t fbcount;        // multiplier of the frame-buffer memory; this binding leaves it 0
  std::uint32_t units;          // texture units (at most 2)
  std::uint32_t unitmemory[2];  // MB per unit; unit 0 at most 2
  std::uint32_t texalign;       // 8
  bool up;
  std::uint8_t flags;           // GLIDEF_
};
extern GlideBoard glideboard;

// Fog: mode 0 off, 2 exponential over a range, 3 squared exponential.
struct GlideFog {
  std::uint32_t colour;
  int mode;
  float density;
  float start;
  float end;
  std::array<std::uint8_t, 256> table;
};
extern GlideFog glidefog;

// Texture coordinate scales (state codes 44 and 48).
extern float glideuscale, glidevscale;

// The board texture of a texture page: which unit holds its even and odd
// mip levels, and per entry (0 even, 1 odd) the texture and its start in
// that unit's memory.
struct GlideTexRecord {
  int evenunit;
  int oddunit;
  plat::board3d::TexInfo info[2];
  std::uint32_t start[2];
};
// Where the driver finds a page's record (the texture layer of the board
// keeps them); returns the previous lookup.
using GlideTexLookup = const GlideTexRecord* (*)(std::uint32_t page);
GlideTexLookup GLIDE_settexlookup(GlideTexLookup lookup);
// The page of the last texture-page state (-1 none), and the combine
// selector it left: 1 or 2 for a page on one unit, 4 or 5 for one split
// over two.
extern std::int32_t glidepage;
extern int glidetexselector;

// Binds the board library: 1 when every routine is there.
int GLIDE_load();
// Binds the given routines instead (the later board's layer hands over the
// roles its table shares with this one, so that the state helpers serve
// both); 1 when every routine is there.
int GLIDE_bind(const plat::board3d::Library* lib);
// 1 when the library is bound.
bool GLIDE_bound();
// Unbinds (tests).
void GLIDE_unload();

int GLIDE_init();
int GLIDE_shutdown();
int GLIDE_starttextures();
int GLIDE_modeavailable(int width, int height, int depth);
int GLIDE_setmode(const DisplayMode& mode);
int GLIDE_closemode();
void GLIDE_setstate(std::uint32_t code, std::uint32_t value);
void GLIDE_clear(std::uint32_t colour, std::uint32_t flags);
void GLIDE_present();
// Prepares 3n board vertices in place (RASM_glide2vertices) and draws
// them, three to a triangle.
void GLIDE_drawtriangles(plat::board3d::Vertex* vertices, int n);
// 1 when the size is one the board can show.
int GLIDE_opendisplay(int width, int height);

// Presets; each reaches the board only when it differs from the cached one.
void GLIDE_blendmode(int preset);       // 2-5
void GLIDE_texcombinemode(int preset);  // alpha combine, 2-9
void GLIDE_combinemode(int preset);     // colour combine, 2-11
void GLIDE_statepair(plat::board3d::Compare function, std::uint8_t reference);
void GLIDE_statevalue(std::uint32_t colour);
void GLIDE_fogtable();

// Utilities (no slot calls them).
inline constexpr int GLIDE_TEXSLOTS = 64;
struct GlideTexSlot {
  bool used;
  int type;  // 2 a1r5g5b5, 3 alpha-intensity 4-4, others 8-bit paletted
  plat::board3d::TexInfo info;
  std::uint32_t start;
};
void GLIDE_bilinear(bool on);
// The cached bilinear switch of a unit.
bool GLIDE_bilinearon(int unit);
// Bilinear filtering for a primitive whose flag 0x1000 asks for it while
// state flag 0x02 allows it; unit 1 likewise from 0x2000 and state flag
// 0x01.
void GLIDE_filterfromflags(std::uint32_t primflags);
// Transparency of a primitive (flag 0x02 without 0x10): chroma keying on
// an 8-bit paletted slot, else the alpha test "greater than 160"; opaque:
// no keying, no alpha test.
void GLIDE_keyfromslot(int slot, std::uint32_t primflags);
void GLIDE_sourcefromslot(int slot);
// Entries of the board's palette from 3-byte colours (entry 0 transparent).
void GLIDE_palettewrite(int first, int count, const std::uint8_t* rgb);
void GLIDE_palettedownload(int first, int count, const std::uint8_t* rgb);
void GLIDE_paletteread(int first, int count, std::uint8_t* rgb);
int GLIDE_lfblock(plat::board3d::LfbInfo* out);
void GLIDE_lfbunlock();
void GLIDE_bufferclear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha, std::uint16_t depth);
// immediate 1: at once; otherwise at the next vertical retrace.
void GLIDE_swap(int immediate);
void GLIDE_dither(std::uint8_t flags, bool on);
void GLIDE_clipwindow(int x0, int y0, int x1, int y1);
// Gives a slot its format by type and the next start address of unit 0's
// memory; 1 when it fits.
int GLIDE_textureslot(int slot, int type, const plat::board3d::TexInfo& info, std::uint32_t bytes);
const GlideTexSlot* GLIDE_slot(int slot);
