// The later 3D-board library (the one tolv3dfx draws through), as a table of
// routines under names of our own. It keeps every role of the older board's
// table (board3d.h) for the state helpers that both drivers share, and adds
// what only the later library has: queries by number, window contexts,
// vertex layouts, vertex arrays, mip-map modes, partial downloads and
// palette ranges.
//
// No library is ever loaded by name: the programs find whatever facade was
// installed (none unless a program or a test installs one), and the probe
// for a second, older library always reports it absent.
#pragma once

#include <cstdint>

#include "platform/board3d.h"

namespace plat::board3d {

// What the board answers to `get`. Memory sizes are in bytes.
enum Query : int {
  kQueryBoards,       // number of boards
  kQueryFbMemory,     // frame-buffer memory
  kQueryFbCount,      // number of frame buffers
  kQueryUnits,        // texture units
  kQueryTexAlign,     // texture alignment in bytes
  kQueryFogEntries,   // fog-table entries
  kQueryWDepthRange,  // two values: the smallest and the largest W-buffer depth
  kQueryUnitMemory,   // memory of a texture unit
};

// Vertex parameters the board reads from the caller's vertices.
enum Param : int { kParamXY, kParamQ, kParamPackedArgb, kParamST0, kParamST1 };
// The later board's texture formats, by the board's own numbers.
enum Format3 : int { kFmtRgb332 = 0, kFmtP8 = 5, kFmtRgb565 = 10, kFmtArgb1555 = 11, kFmtArgb4444 = 12 };
enum MipMap : int { kMipMapNone, kMipMapNearest };
enum FogMode : int { kFogOff, kFogTableOnQ };
enum Primitive : int { kTriangles };

// A texture as the later board knows it (level-of-detail codes are log2 of
// a side; the aspect is log2 of width / height).
struct TexInfo3 {
  int smalllod = 0;
  int largelod = 0;
  int aspect = 0;
  Format3 format = kFmtP8;
  const void* data = nullptr;
};

struct Library3 {
  // The roles both boards share (the state helpers call these).
  Library common;
  // Values of a query into out (count entries at most); the number of
  // values given, 0 when the board does not know it. kQueryUnitMemory takes
  // the unit in out[0].
  int (*get)(Query what, std::uint32_t* out, int count);
  // A display context, 0 on failure.
  std::uint32_t (*winopen)(int resolution, int refresh, int colourformat, int origin, int colourbuffers,
                           int auxbuffers);
  void (*winclose)(std::uint32_t context);
  void (*windowcoords)();  // positions are window pixels
  void (*vertexlayout)(Param param, int offset, bool on);
  void (*gamma)(float red, float green, float blue);
  void (*fogmode)(FogMode mode);
  void (*texmipmapmode)(int unit, MipMap mode, bool blend);
  void (*texdetailcontrol)(int unit, int lodbias, int detailscale, float detailmax);
  std::uint32_t (*texmemrequired)(Levels levels, const TexInfo3* info);
  void (*texsource3)(int unit, std::uint32_t start, Levels levels, const TexInfo3* info);
  // Rows first..last of one level (the pixels start at row first).
  void (*texdownloadpartial)(int unit, std::uint32_t start, int lod, int largelod, int aspect, Format3 format,
                             Levels levels, const void* pixels, int first, int last);
  // Palette entries first..last (0xAARRGGBB), for every unit.
  void (*texdownloadtablepartial)(const std::uint32_t* palette, int first, int last);
  void (*drawvertexarray)(Primitive mode, int count, const void* const* vertices);
  void (*drawvertexarraycontiguous)(Primitive mode, int count, const void* vertices, int stride);
};

// The routines the later library adds, in table order.
#define BOARD3D3_ROUTINES(X)                                                                                \
  X(get) X(winopen) X(winclose) X(windowcoords) X(vertexlayout) X(gamma) X(fogmode) X(texmipmapmode)      \
  X(texdetailcontrol) X(texmemrequired) X(texsource3) X(texdownloadpartial) X(texdownloadtablepartial)    \
  X(drawvertexarray) X(drawvertexarraycontiguous)

// The installed facade, or null.
const Library3* find_library3();
// Installs a facade (null removes it); returns the previous one.
const Library3* install_library3(const Library3* library);
// The older library's status routine: never found (nothing is loaded by
// name), so always false.
bool probe_older_library();

}  // namespace plat::board3d
