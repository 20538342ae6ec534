// The 3D-board library, as a table of routines under names of our own:
// only what the game's board driver calls. No library is ever loaded by
// name. The programs find none (the board is absent); tests install a
// table of their own (a recorder) to drive the driver.
#pragma once

#include <cstdint>

namespace plat::board3d {

// What the board reports about itself: its kind (0: a board whose every
// texture unit reports its memory; 1: a board that reports only its first
// unit; any other number: a later board whose memory the driver does not
// read), memory sizes in MB and the number of texture units.
struct BoardConfig {
  int type = 0;
  int fbmemory = 0;
  int textureunits = 0;
  int unitmemory[2] = {0, 0};
};

enum Combine : int {
  kCombineZero,
  kCombineLocal,
  kCombineLocalAlpha,
  kCombineScaleOther,
  kCombineScaleOtherAddLocal,
  kCombineScaleOtherAddLocalAlpha,
  kCombineScaleOtherMinusLocal,
  kCombineScaleOtherMinusLocalAddLocal,
  kCombineScaleOtherMinusLocalAddLocalAlpha,
  kCombineMinusLocalAddLocal,
  kCombineMinusLocalAddLocalAlpha,
  kCombineBlend,
};
enum Factor : int {
  kFactorZero,  // also "no factor"
  kFactorLocal,
  kFactorOtherAlpha,
  kFactorLocalAlpha,
  kFactorTextureAlpha,
  kFactorOne,
  kFactorOneMinusLocal,
  kFactorOneMinusOtherAlpha,
  kFactorOneMinusLocalAlpha,
  kFactorOneMinusTextureAlpha,
  // Only the later board (board3d3.h) has these.
  kFactorDetail,
  kFactorLodFraction,
  kFactorOneMinusLodFraction,
};
enum Source : int { kSourceIterated, kSourceTexture, kSourceConstant };
enum BlendFactor : int { kBlendZero, kBlendOne, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOneMinusSrcColour };
enum Compare : int { kNever, kLess, kEqual, kLessEqual, kGreater, kNotEqual, kGreaterEqual, kAlways };
enum Clamp : int { kWrap, kClamp };
enum Filter : int { kPoint, kBilinear };
enum Dither : int { kDitherOff, kDither4x4 };
enum DepthMode : int { kDepthOff, kDepthW };
enum Levels : int { kLevelsEven, kLevelsOdd, kLevelsBoth };  // which mip levels a texture unit holds
enum TexFormat : int { kTexArgb1555, kTexAlphaIntensity44, kTexPaletted8 };

// A texture as the board knows it: its level-of-detail range and aspect
// ratio (the board's own codes), format and pixels.
struct TexInfo {
  int smalllod = 0;
  int largelod = 0;
  int aspect = 0;
  TexFormat format = kTexPaletted8;
  const void* data = nullptr;
};

// The board's vertex: position, colour, depths, and per texture unit the
// texture coordinates divided by w with 1/w.
struct Vertex {
  float x, y, z;
  float r, g, b;
  float ooz;
  float a;
  float oow;
  struct Unit {
    float sow, tow, oow;
  } unit[2];
};
static_assert(sizeof(Vertex) == 60);

// The back buffer opened for writing (5-6-5, rows from the top).
struct LfbInfo {
  void* pixels = nullptr;
  int pitch = 0;  // bytes
};

struct Library {
  int (*queryboards)();  // number of boards
  // A setting the library reads when it starts (given before start; the
  // process environment is never changed for it).
  void (*setoption)(const char* name, const char* value);
  void (*start)();
  int (*queryhardware)(BoardConfig* out);  // 1 ok
  void (*shutdown)();
  void (*selectboard)(int board);
  void (*closewindow)();
  void (*depthbuffermode)(DepthMode mode);
  void (*texcombine)(int unit, Combine rgb, Factor rgbfactor, Combine alpha, Factor alphafactor, bool rgbinvert,
                     bool alphainvert);
  void (*texfiltermode)(int unit, Filter minify, Filter magnify);
  void (*texclampmode)(int unit, Clamp s, Clamp t);
  void (*texlodbias)(int unit, float bias);
  void (*texsource)(int unit, std::uint32_t start, Levels levels, const TexInfo* info);
  // Palette entries first..last (0xAARRGGBB) of a texture unit.
  void (*texdownloadtable)(int unit, const std::uint32_t* palette, int first, int last);
  std::uint32_t (*texminaddress)(int unit);
  std::uint32_t (*texmaxaddress)(int unit);
  void (*alphatestfunction)(Compare function);
  void (*alphatestreference)(std::uint8_t reference);
  void (*alphablendfunction)(BlendFactor rgbsource, BlendFactor rgbtarget, BlendFactor alphasource,
                             BlendFactor alphatarget);
  void (*alphacombine)(Combine function, Factor factor, Source local, Source other, bool invert);
  void (*colourcombine)(Combine function, Factor factor, Source local, Source other, bool invert);
  void (*constantcolour)(std::uint32_t argb);
  void (*chromakeymode)(bool on);
  void (*chromakeyvalue)(std::uint32_t key);
  void (*dithermode)(Dither mode);
  void (*depthbiaslevel)(std::int16_t level);
  void (*depthmask)(bool on);
  void (*depthbufferfunction)(Compare function);
  void (*colourmask)(bool rgb, bool alpha);
  void (*bufferclear)(std::uint32_t argb, std::uint8_t alpha, std::uint16_t depth);
  // 0: at once; n: at the n-th vertical retrace.
  void (*bufferswap)(int interval);
  void (*drawtriangle)(const Vertex* a, const Vertex* b, const Vertex* c);
  void (*fogcolour)(std::uint32_t argb);
  int (*fogtablesize)();
  float (*fogtableindextow)(int index);
  void (*foggenerateexp2)(std::uint8_t* table, float density);
  void (*fogtable)(const std::uint8_t* table);
  int (*lfblock)(LfbInfo* out);  // 1 ok
  void (*lfbunlock)();
  void (*clipwindow)(int x0, int y0, int x1, int y1);
};

// Every routine of the table in order, for whoever binds it.
#define BOARD3D_ROUTINES(X)                                                                                       \
  X(queryboards) X(setoption) X(start) X(queryhardware) X(shutdown) X(selectboard) X(closewindow)                \
  X(depthbuffermode) X(texcombine) X(texfiltermode) X(texclampmode) X(texlodbias) X(texsource)                    \
  X(texdownloadtable) X(texminaddress) X(texmaxaddress) X(alphatestfunction) X(alphatestreference)               \
  X(alphablendfunction) X(alphacombine) X(colourcombine) X(constantcolour) X(chromakeymode) X(chromakeyvalue)     \
  X(dithermode) X(depthbiaslevel) X(depthmask) X(depthbufferfunction) X(colourmask) X(bufferclear) X(bufferswap) \
  X(drawtriangle) X(fogcolour) X(fogtablesize) X(fogtableindextow) X(foggenerateexp2) X(fogtable) X(lfblock)     \
  X(lfbunlock) X(clipwindow)

// The library the driver can bind; null when there is none (always, in the
// programs).
const Library* find_library();
// Tests: installs a library (null removes it); returns the previous one.
const Library* install_library(const Library* library);

}  // namespace plat::board3d
