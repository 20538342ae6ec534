// A compact software 3D device: display drivers and their modes, a front
// and a back 16-bit surface with a 16-bit depth buffer, textures in video
// or system memory, render states and triangle lists of pre-transformed
// vertices. Finished frames leave the device only through
// plat::present_frame.
//
// One device per process, driven by one thread at a time (the game thread);
// the test hooks are for the tests of the display driver above it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/present.h"

namespace plat::dev3d {

// Results of every call; 0 is success, failures are negative.
enum Result : int {
  kOk = 0,
  kLost = -1,          // the surface was lost; restore it before using it
  kBusy = -2,          // the surface is in use; try again
  kStillDrawing = -3,  // the previous operation has not finished; try again
  kNoMemory = -4,      // no room (video memory for textures)
  kInvalid = -5,       // a bad argument, or a call out of order
  kNoMode = -6,        // the driver has no such display mode
  kNotOpen = -7,       // no display is open
  kNoDepth = -8,       // the driver offers no 16-bit depth buffer
  kUnsupported = -9,   // a format or feature the device does not have
  kFailed = -10,       // any other failure
};
const char* result_name(int result);

struct Guid {
  std::array<std::uint8_t, 16> bytes{};
  bool operator==(const Guid&) const = default;
};

struct Mode {
  int width = 0;
  int height = 0;
  int bits = 0;
};

inline constexpr std::uint32_t kDepthBits16 = 0x400;  // DriverInfo::depthbits

struct DriverInfo {
  Guid guid;
  bool primary = false;      // the display's own driver (addressed by a null guid)
  std::string name;          // short driver name
  std::string description;   // human-readable description
  bool hardware3d = false;   // draws triangles itself
  std::uint32_t depthbits = 0;  // kDepthBits16 when a 16-bit depth buffer exists
  std::vector<Mode> modes;
};

// Calls `fn` for every driver in order (the primary one first) until it
// returns false. Returns the number of drivers visited.
int enumerate_drivers(const std::function<bool(const DriverInfo&)>& fn);

// ---- display ----

// Pixel layout of the surfaces of the next display opened (r5g6b5 unless
// changed).
void set_display_layout(PixelLayout layout);

struct DisplayRequest {
  const Guid* driver = nullptr;  // null: the primary driver
  int width = 0;
  int height = 0;
  int bits = 16;
  bool flipchain = true;  // the back buffer is attached to the front (flip), else blit
  bool depth = true;      // create the 16-bit depth buffer
};

Result open_display(const DisplayRequest& request);
Result close_display();
bool display_open();

enum class Surf { Front, Back, Depth };

struct SurfaceDesc {
  int width = 0;
  int height = 0;
  int bits = 0;
  int pitch = 0;  // bytes per row
  bool rgb = false;
  bool palettised = false;
  std::uint32_t rmask = 0, gmask = 0, bmask = 0, amask = 0;
  void* pixels = nullptr;
};

// Lock gives the pixels until unlock; a locked surface can still be read by
// the device (a lock is a promise of the caller, not a fence).
Result lock(Surf surface, SurfaceDesc* out);
Result unlock(Surf surface);
// Describes a surface without locking it.
Result describe(Surf surface, SurfaceDesc* out);
// Fills the whole back buffer with a raw pixel value / the depth buffer with
// a depth value (only the low 16 bits count).
Result colour_fill(std::uint32_t raw);
Result depth_fill(std::uint32_t value);
// Flip chain: swaps front and back and presents the new front. Without a
// flip chain: copies the back buffer to the front and presents it.
Result flip();
Result blit_to_front();
bool is_lost(Surf surface);
// Brings a lost surface back; its contents are garbage until redrawn.
Result restore(Surf surface);

// ---- frames no one looks at ----
//
// A headless run draws only the frames someone will look at. While pixels
// are not wanted the device does every call's work except making pixels:
// results, render states, lost surfaces, flips and the present count stay
// as they would be, but a fill is only remembered (and made when the
// surface is next needed), triangles are not rasterized, the back buffer
// is not copied to the front and no frame reaches the presenter. A surface
// whose pixels would have come from such skipped work is "behind". Frames
// that begin with a full fill (every match and front-end frame) never
// need one; when a behind surface is needed with pixels wanted (drawn on,
// presented, read through a lock), the device counts it and carries on
// with what the surface holds, so that a rule that skipped a frame some
// later picture needed shows up in behind_reads() instead of as a wrong
// picture no one notices. Pixels are wanted until set otherwise (and after
// test_reset).
void set_pixels_wanted(bool on);
bool pixels_wanted();
// Whether a surface's pixels are out of date through skipped work.
bool is_behind(Surf surface);
std::uint64_t behind_reads();

// ---- render states ----

enum State : int {
  kCullMode,      // Cull
  kBlendEnable,   // 0 / 1
  kSrcBlend,      // Blend
  kDstBlend,      // Blend
  kAlphaTest,     // 0 / 1
  kAlphaFunc,     // Compare
  kAlphaRef,      // 16.16 fixed point alpha 0..255
  kMagFilter,     // Filter
  kMinFilter,     // Filter
  kAddressU,      // Address
  kAddressV,      // Address
  kColourKey,     // 0 / 1: discard texels equal to the texture's key
  kTexBlend,      // TexBlend
  kZEnable,       // 0 / 1
  kZWrite,        // 0 / 1
  kZFunc,         // Compare
  kZBias,         // 0..16, pulls depth towards the viewer
  kDither,        // accepted; the device never dithers
  kPerspective,   // 0 / 1: perspective-correct texturing
  kTexture,       // TextureId, 0 none
  kShadeMode,     // Shade
  kAntialias,     // accepted, no effect
  kLodBias,       // float bits, added to the mip level choice
  kSubpixel,      // accepted; the device always works below the pixel
  kStateCount,
};

enum Cull : std::uint32_t { kCullNone = 1, kCullCW = 2, kCullCCW = 3 };
enum Compare : std::uint32_t {
  kNever = 1, kLess, kEqual, kLessEqual, kGreater, kNotEqual, kGreaterEqual, kAlways,
};
enum Blend : std::uint32_t { kBlendZero = 1, kBlendOne, kBlendSrcAlpha, kBlendInvSrcAlpha };
enum Filter : std::uint32_t {
  kNearest = 1, kLinear, kMipNearest, kMipLinear, kLinearMipNearest, kLinearMipLinear,
};
enum Address : std::uint32_t { kWrap = 1, kMirror, kClamp };
enum TexBlend : std::uint32_t { kDecal = 1, kModulate, kModulateAlpha };
enum Shade : std::uint32_t { kFlat = 1, kGouraud };

Result set_state(State state, std::uint32_t value);
Result get_state(State state, std::uint32_t* value);

// ---- drawing ----

// The pre-transformed vertex: screen position (pixel centres at +0.5),
// depth 0..1, 1/w, ARGB colour, specular (ignored), texture coordinates
// (0..1 across the texture).
struct TLVertex {
  float sx, sy, sz, rhw;
  std::uint32_t colour, specular;
  float tu, tv;
};
static_assert(sizeof(TLVertex) == 32);

Result begin_scene();
Result end_scene();
bool in_scene();
// Draws `vertexcount` / 3 triangles into the back buffer (inside a scene).
Result draw_triangles(const TLVertex* vertices, int vertexcount);

// ---- textures ----

using TextureId = std::uint32_t;  // 0: none

enum class TexFormat { R5G6B5, A1R5G5B5, A4R4G4B4, P8 };

struct TexFormatInfo {
  TexFormat format;
  int bits;
  bool palettised;
  std::uint32_t rmask, gmask, bmask, amask;
};
// The texture formats the device can sample, in order.
int enumerate_texture_formats(const std::function<bool(const TexFormatInfo&)>& fn);
TexFormatInfo texture_format_info(TexFormat format);

// Total video memory for textures (bytes); creating a video-memory texture
// beyond it fails with kNoMemory.
void set_texture_memory(std::size_t bytes);
std::size_t texture_memory_total();
std::size_t texture_memory_free();

struct TextureRequest {
  int width = 0;
  int height = 0;
  TexFormat format = TexFormat::A1R5G5B5;
  int levels = 1;         // mip levels, each half the previous (at least 1 texel)
  bool sysmem = false;    // system memory: not counted, cannot be drawn with
};
Result texture_create(const TextureRequest& request, TextureId* out);
Result texture_release(TextureId id);
Result texture_lock(TextureId id, int level, SurfaceDesc* out);
Result texture_unlock(TextureId id, int level);
Result texture_describe(TextureId id, int level, SurfaceDesc* out);
// Palette entries of a P8 texture, each 0x00RRGGBB.
Result texture_set_palette(TextureId id, int first, int count, const std::uint32_t* xrgb);
// The raw texel value that the colour key discards (off when !enable).
Result texture_set_colourkey(TextureId id, bool enable, std::uint32_t key);
// Copies every level of `src` into `dst` (same size, format and level count;
// the palette and key go along).
Result texture_load(TextureId dst, TextureId src);
// Copies one level from memory rows of `pitch` bytes, in the texture's format.
Result texture_load_memory(TextureId dst, int level, const void* pixels, int pitch);
Result texture_fill(TextureId id, std::uint32_t raw);
bool texture_is_lost(TextureId id);
Result texture_restore(TextureId id);
int texture_count();

// ---- test hooks ----

// Back to the start-up state: only the primary driver, no display, no
// textures, default memory and layout, no pending failures.
void test_reset();
// Adds a driver after the existing ones.
void test_add_driver(const DriverInfo& driver);
// Every surface and every video-memory texture is lost.
void test_lose_surfaces();
// The next `count` flips or blits answer `code` (kBusy, kLost, kFailed...).
void test_fail_present(Result code, int count);
// The next `count` restores fail with kFailed.
void test_fail_restore(int count);
// Every triangle through the general spans (on) or through the fastest
// kernel for its state (off, the default): the general spans are the
// reference every other kernel matches pixel for pixel.
void test_general_spans_only(bool on);
// Number of triangles drawn and flips made since the last reset.
std::uint64_t test_triangles_drawn();
std::uint64_t test_presents();

}  // namespace plat::dev3d
