// The later 3D board's layer of tolv3dfx: binds the board facade
// (platform/board3d3.h), starts and stops the board, opens and closes its
// display, clears, turns the render front's state codes into board calls,
// keeps texture pages in the texture units' memory and draws the render
// front's batches with vertex arrays. It fills back end 3 of the render
// front's table; the older board driver's state helpers (combine, blend,
// alpha test, constant colour, fog table) serve it unchanged through the
// roles the two boards' tables share.
//
// Choices of this layer:
// - binding checks every routine of the facade before anything is kept: a
//   facade missing one fails GLIDE3_load and nothing is ever called through
//   a half-filled table;
// - the fog-table buffer is taken from the game heap at start; without it
//   (or with a board whose table does not fit the helpers' table) fog stays
//   off whatever the render front asks;
// - memory sizes the board reports in bytes are kept in megabytes (the
//   users multiply them by 2^20);
// - a page without a texture record is never read through: selecting or
//   downloading it does nothing;
// - a draw always declares the second coordinate pair to match the size of
//   the vertices it passes (after a detail-textured draw, a plain draw goes
//   back to the 28-byte layout of its page);
// - a range taken on one unit is given back when the other unit's range
//   cannot be had;
// - palette ranges reaching past entry 255 are not downloaded.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "platform/board3d3.h"
#include "render/images/pixformat.h"
#include "render/rend.h"
#include "render/textures/range.h"

// The 28-byte vertex of the render front's batches in this build.
struct Glide3Vertex {
  float x, y;         // window pixels
  float q;            // 1/w
  std::uint32_t argb;
  float s, t;
  float q2;           // equal to q
};
static_assert(sizeof(Glide3Vertex) == 28);

// A vertex with the second unit's coordinates (40 bytes).
struct Glide3DualVertex {
  Glide3Vertex v;
  float s1, t1;
  float q3;
};
static_assert(sizeof(Glide3DualVertex) == 40);

inline constexpr int GLIDE3_DUALVERTICES = 1024;
inline constexpr int GLIDE3_RECORDS = 1024;

// Which units hold a page and how its texture units are combined.
enum Glide3TexLayout : int {
  G3L_NONE = 0,
  G3L_UNIT0 = 1,     // page on unit 0 only
  G3L_UNIT1 = 2,     // page on unit 1 only
  G3L_DETAIL = 3,    // unit 1's texture added to unit 0's
  G3L_SPLIT0 = 4,    // levels split, even levels on unit 0
  G3L_SPLIT1 = 5,    // levels split, even levels on unit 1
};

// Page flags the layer reads.
inline constexpr std::uint32_t G3P_MIPCHAIN = 0x20;   // a full chain of mip levels
inline constexpr std::uint32_t G3P_ONEUNIT = 0x40;    // keep on unit 0 even when mip-mapped
inline constexpr std::uint32_t G3P_UNIT1 = 0x380;     // any of them: keep on unit 1

// A texture page as the layer sees it.
struct Glide3Page {
  std::uint32_t slot = 0;   // below GLIDE3_RECORDS
  std::uint32_t width = 0, height = 0;  // powers of two, 1..256
  std::uint32_t flags = 0;  // G3P_
  std::uint32_t levels = 1; // mip levels held in the pixels
  int bits = 16;            // 8 or 16
  plat::board3d::Format3 format = plat::board3d::kFmtArgb1555;
  const std::uint8_t* pixels = nullptr;  // level 0 rows, then each further level
  std::size_t bytes = 0;    // of pixels
};

// A resident page's place in texture memory.
struct Glide3TexRecord {
  std::uint32_t evenunit;
  std::uint32_t oddunit;
  plat::board3d::TexInfo3 info[2];  // by unit
  std::uint32_t start[2];           // by unit
};

// What GLIDE3_init learned of the board, and the layer's state.
struct Glide3Layer {
  bool started;
  std::uint32_t context;
  std::uint32_t fbmemory;     // MB
  std::uint32_t fbcount;
  std::uint32_t units;        // 0..2
  std::uint32_t texalign;
  std::uint32_t fogentries;
  std::uint32_t wdepthmax;
  std::uint32_t unitmemory[2];  // MB
  const StateSet* statelist;
  std::uint8_t* fogbuffer;    // fogentries bytes from the game heap, or null
  bool depthwrites;
  std::uint8_t options;       // 2 bilinear allowed, 4 dithering on
  float sscale, tscale;
  std::int32_t page;          // -1 none
  int layout;                 // Glide3TexLayout
  int pagelayout;             // the layout the last selection gave
  int clip[4];
  std::int32_t fixedclip[2];  // right, bottom in 16.16
  bool olderprobe;            // the older library's status routine was found
  int chromakey;              // -1 unknown
};
extern Glide3Layer glide3;

extern const RenderBackEnd GLIDE3_backend;

// 1 when a facade is installed and has every routine; the older board's
// helpers are then bound to its shared roles.
int GLIDE3_load();
// Forgets the binding and every record (tests; programs end with shutdown).
void GLIDE3_unload();
int GLIDE3_init();
int GLIDE3_shutdown();
int GLIDE3_opendisplay(int width, int height);
int GLIDE3_setmode(const DisplayMode& mode);
int GLIDE3_closedisplay();
void GLIDE3_setstate(std::uint32_t code, std::uint32_t value);
void GLIDE3_clear(std::uint32_t colour, std::uint32_t flags);
int GLIDE3_chromakeymode(int mode);
// Shows the back buffer and computes the fog table again.
void GLIDE3_present();
// The bound facade, or null.
const plat::board3d::Library3* GLIDE3_facade();

// Texture units' memory: set up from the board's facts (GLIDE3_init does
// it); null for a unit that is absent.
RangeSet* GLIDE3_unitranges(int unit);
// 1 when the page now has a record and texture memory.
int GLIDE3_texturememory(const Glide3Page& page);
// Gives back the page's ranges and record.
void GLIDE3_releasetexture(std::uint32_t slot);
const Glide3TexRecord* GLIDE3_record(std::uint32_t slot);
// The board format of a page's pixel format.
plat::board3d::Format3 GLIDE3_format(const PixelFormat& format);
// Rows first .. first + count - 1 of the largest level, and the matching
// rows of every smaller level.
void GLIDE3_downloadtexture(const Glide3Page& page, int first, int count);
void GLIDE3_downloadpalette(int first, int count, const std::uint8_t* rgb);
const std::uint32_t* GLIDE3_palette();
void GLIDE3_selectpage(std::uint32_t code, std::int32_t id);
void GLIDE3_setlayout(int layout);
Glide3DualVertex* GLIDE3_expandvertices(const Glide3Vertex* vertices, int count, float a, float b, float c, float d);
void GLIDE3_draw(Vertex* vertices, int triangles);
void GLIDE3_drawvertices(Glide3Vertex* vertices, int triangles);
