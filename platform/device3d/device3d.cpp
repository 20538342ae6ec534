/*
 * Keeps one software display in a single state object: front, back and depth pixels, render states
 * and textures. A caller opens the display, sets states and textures, draws between begin_scene
 * and end_scene, then flips or blits, which hands the front pixels to present_frame. Drawing turns
 * the states and the bound texture into the rasterizer's own structures. While pixels are not
 * wanted, fills and drawing just update a small record per surface, which is settled when the
 * pixels are next needed. Nothing here takes a lock, so calls must not overlap across threads.
 */
#include "platform/device3d/device3d.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/device3d/raster.h"
#include "platform/options.h"
#include "platform/script.h"

namespace plat::dev3d {

namespace {

using detail::RasterLevel;
using detail::RasterState;
using detail::RasterTarget;
using detail::RasterTexture;

constexpr std::size_t kDefaultTextureMemory = 8u * 1024u * 1024u;
constexpr int kMaxTextureSide = 4096;

DriverInfo primarydriver() {
  DriverInfo d;
  d.primary = true;
  d.name = "display";
  d.description = "Software 3D display device";
  d.hardware3d = true;
  d.depthbits = kDepthBits16;
  d.modes = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}};
  return d;
}

// One texture slot. The raw bytes are what callers lock and write; argb, keyed and rlevels are a
// sampling copy that refresh derives from them. A change to raw, the palette or the key must set
// stale, or drawing goes on with the old picture.
struct Texture {
  bool used = false;
  int width = 0, height = 0;
  TexFormat format = TexFormat::A1R5G5B5;
  int levels = 1;
  // A system-memory texture takes nothing from the texture memory budget and is not sampled when
  // drawing; it serves as a source for texture_load.
  bool sysmem = false;
  bool lost = false;
  std::size_t bytes = 0;
  std::vector<std::vector<std::uint8_t>> raw;  // per level, rows of width x bytes per texel
  std::array<std::uint32_t, 256> palette{};
  bool haskey = false;
  // A raw texel value, compared before expansion to 32 bits.
  std::uint32_t key = 0;
  bool stale = true;  // the sampling copy must be rebuilt
  std::vector<std::vector<std::uint32_t>> argb;
  std::vector<std::vector<std::uint8_t>> keyed;
  // Points into argb and keyed. Moving a Texture keeps these pointers good, because a moved vector
  // keeps its buffer; copying one would leave them aimed at the source.
  std::vector<RasterLevel> rlevels;
};

// What a surface's pixels are against what they would be had every call
// made its pixels (see set_pixels_wanted).
enum class PxState : std::uint8_t {
  Exact,    // the pixels are right
  Filled,   // one value everywhere, not written yet
  Behind,   // skipped drawing left them out of date
};

struct PxTrack {
  PxState state = PxState::Exact;
  // Has a meaning in the Filled state alone.
  std::uint16_t fill = 0;
};

struct Device {
  std::vector<DriverInfo> drivers{primarydriver()};
  // Taken over by the next open_display; an open display keeps its own layout.
  PixelLayout nextlayout = PixelLayout::R5G6B5;

  bool open = false;
  int width = 0, height = 0;
  PixelLayout layout = PixelLayout::R5G6B5;
  bool flipchain = true;
  bool hasdepth = false;
  std::vector<std::uint16_t> front, back, depth;
  bool lostfront = false, lostback = false, lostdepth = false;
  bool inscene = false;

  std::uint32_t states[kStateCount] = {};

  std::vector<Texture> textures;
  std::size_t texmemory = kDefaultTextureMemory;
  // Sum of the bytes of the used textures that are not in system memory; create and release keep
  // it in step.
  std::size_t texused = 0;

  Result presentfailure = kOk;
  // How many coming presents still have to fail with presentfailure.
  int presentfailures = 0;
  int restorefailures = 0;
  std::uint64_t triangles = 0;
  std::uint64_t presents = 0;

  bool pixelswanted = true;
  PxTrack pxfront, pxback, pxdepth;
  std::uint64_t behindreads = 0;
};

// Made on first use and never freed, so it stays usable while static objects are destroyed at
// exit.
Device& D() {
  static Device* d = new Device;
  return *d;
}

// Run at each open, so that states set on an earlier display do not carry over.
void defaultstates(Device& d) {
  std::uint32_t* s = d.states;
  s[kCullMode] = kCullCCW;
  s[kBlendEnable] = 0;
  s[kSrcBlend] = kBlendOne;
  s[kDstBlend] = kBlendZero;
  s[kAlphaTest] = 0;
  s[kAlphaFunc] = kAlways;
  s[kAlphaRef] = 0;
  s[kMagFilter] = kNearest;
  s[kMinFilter] = kNearest;
  s[kAddressU] = kWrap;
  s[kAddressV] = kWrap;
  s[kColourKey] = 0;
  s[kTexBlend] = kModulate;
  s[kZEnable] = 1;
  s[kZWrite] = 1;
  s[kZFunc] = kLessEqual;
  s[kZBias] = 0;
  s[kDither] = 1;
  s[kPerspective] = 0;
  s[kTexture] = 0;
  s[kShadeMode] = kGouraud;
  s[kAntialias] = 0;
  s[kLodBias] = 0;
  s[kSubpixel] = 1;
}

// Null stands for a depth buffer the display was opened without; callers turn it into kInvalid.
std::vector<std::uint16_t>* surface(Device& d, Surf s) {
  switch (s) {
    case Surf::Front: return &d.front;
    case Surf::Back: return &d.back;
    case Surf::Depth: return d.hasdepth ? &d.depth : nullptr;
  }
  return nullptr;
}

bool* lostflag(Device& d, Surf s) {
  switch (s) {
    case Surf::Front: return &d.lostfront;
    case Surf::Back: return &d.lostback;
    case Surf::Depth: return &d.lostdepth;
  }
  return nullptr;
}

PxTrack& track(Device& d, Surf s) {
  switch (s) {
    case Surf::Front: return d.pxfront;
    case Surf::Back: return d.pxback;
    case Surf::Depth: return d.pxdepth;
  }
  return d.pxback;
}

void fill16(std::vector<std::uint16_t>& px, std::uint16_t value);

// Brings a surface's pixels up to date before they are needed: a
// remembered fill is made now; a surface behind is counted (a picture that
// needed a skipped frame) and taken as it is from here on.
void catchup(Device& d, Surf s) {
  PxTrack& t = track(d, s);
  std::vector<std::uint16_t>* px = surface(d, s);
  if (t.state == PxState::Filled && px) fill16(*px, t.fill);
  else if (t.state == PxState::Behind) d.behindreads++;
  // Set for a surface that was behind as well, so that one gap is counted once and not again at
  // the next read.
  t.state = PxState::Exact;
}

// What a restored surface holds until it is drawn again: a loud pattern, so
// that a missed redraw shows.
void garbage(std::vector<std::uint16_t>& px, int width) {
  for (std::size_t i = 0; i < px.size(); i++) {
    const int x = static_cast<int>(i % static_cast<std::size_t>(width));
    const int y = static_cast<int>(i / static_cast<std::size_t>(width));
    // Bit 3 of x ^ y makes a checkerboard of 8 x 8 squares: pixel (0,0) gets 0x07E0, (8,0) gets
    // 0xF81F and (8,8) gets 0x07E0 again.
    px[i] = ((x ^ y) & 8) ? 0xF81F : 0x07E0;
  }
}

// Fills 16-bit pixels; a value of two equal bytes (a cleared depth buffer,
// black, white) goes byte by byte, which is far faster. Any other value
// (the stadium's sky colour, every match frame) is written sixteen bytes at
// a time: a loop of 16-bit stores is not widened by the compiler at the
// build's optimisation level and cost a tenth of a match frame.
void fill16(std::vector<std::uint16_t>& px, std::uint16_t value) {
  if ((value >> 8) == (value & 0xFF)) {
    std::memset(px.data(), value & 0xFF, px.size() * sizeof(std::uint16_t));
    return;
  }
  std::uint16_t* p = px.data();
  std::size_t n = px.size();
#if defined(__SSE2__)
  // Sixteen bytes a store, as memset writes them.
  const __m128i v = _mm_set1_epi16(static_cast<short>(value));
  // Each turn writes 32 pixels in four stores of eight. The stores are the unaligned kind, since
  // the start of a vector's data need not lie on a 16-byte boundary.
  for (; n >= 32; n -= 32, p += 32) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 24), v);
  }
#endif
  // The product repeats the value in four 16-bit lanes: 0x1234 becomes 0x1234123412341234. No lane
  // carries into the next, as the value fits in sixteen bits. After the SSE2 loop at most 31
  // pixels are left, so the loop below then runs once at most.
  const std::uint64_t word = 0x0001000100010001ull * value;
  for (; n >= 16; n -= 16, p += 16) {
    std::memcpy(p, &word, 8);
    std::memcpy(p + 4, &word, 8);
    std::memcpy(p + 8, &word, 8);
    std::memcpy(p + 12, &word, 8);
  }
  for (; n > 0; n--) *p++ = value;
}

void masksof(PixelLayout l, SurfaceDesc* o) {
  if (l == PixelLayout::A1R5G5B5) {
    o->rmask = 0x7C00; o->gmask = 0x03E0; o->bmask = 0x001F; o->amask = 0x8000;
  } else {
    o->rmask = 0xF800; o->gmask = 0x07E0; o->bmask = 0x001F; o->amask = 0;
  }
}

int bytesper(TexFormat f) { return f == TexFormat::P8 ? 1 : 2; }

// An id is the slot's index plus one, which leaves 0 free to mean no texture. The pointer holds
// until texture_create, which may grow the vector, or close_display, which empties it.
Texture* findtex(TextureId id) {
  Device& d = D();
  if (id == 0 || id > d.textures.size()) return nullptr;
  Texture& t = d.textures[id - 1];
  return t.used ? &t : nullptr;
}

// Each level halves the side but stops at one: a 64 x 16 texture is 2 x 1 at level 5.
int levelwidth(const Texture& t, int level) { return std::max(1, t.width >> level); }
int levelheight(const Texture& t, int level) { return std::max(1, t.height >> level); }

std::uint32_t expand(const Texture& t, std::uint32_t raw) {
  // Repeats the top bits at the bottom so that the full range is reached: 31 gives 248 | 7 = 255,
  // 16 gives 128 | 4 = 132, and 0 stays 0.
  auto five = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
  switch (t.format) {
    case TexFormat::R5G6B5: {
      const std::uint32_t g = (raw >> 5) & 63;
      return 0xFF000000u | five((raw >> 11) & 31) << 16 | ((g << 2) | (g >> 4)) << 8 | five(raw & 31);
    }
    case TexFormat::A1R5G5B5:
      return ((raw & 0x8000) ? 0xFF000000u : 0) | five((raw >> 10) & 31) << 16 | five((raw >> 5) & 31) << 8 |
             five(raw & 31);
    case TexFormat::A4R4G4B4:
      // Multiplying by 0x11 repeats the four bits, so 0xA becomes 0xAA and 0xF becomes 0xFF.
      return ((raw >> 12) & 15) * 0x11u << 24 | ((raw >> 8) & 15) * 0x11u << 16 | ((raw >> 4) & 15) * 0x11u << 8 |
             (raw & 15) * 0x11u;
    // Palette entries carry no alpha, so a palettised texel comes out opaque.
    case TexFormat::P8: return 0xFF000000u | (t.palette[raw & 0xFF] & 0xFFFFFFu);
  }
  return 0;
}

// Rebuilds the copy the rasterizer samples.
void refresh(Texture& t) {
  if (!t.stale) return;
  t.argb.resize(static_cast<std::size_t>(t.levels));
  t.keyed.resize(static_cast<std::size_t>(t.levels));
  t.rlevels.resize(static_cast<std::size_t>(t.levels));
  for (int l = 0; l < t.levels; l++) {
    const int w = levelwidth(t, l), h = levelheight(t, l);
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    auto& out = t.argb[static_cast<std::size_t>(l)];
    auto& key = t.keyed[static_cast<std::size_t>(l)];
    out.resize(n);
    // Clears flags left by an earlier key. The colours need just a resize, since the loop below
    // writes every one of them.
    key.assign(n, 0);
    const auto& raw = t.raw[static_cast<std::size_t>(l)];
    for (std::size_t i = 0; i < n; i++) {
      // Two-byte texels are stored low byte first, the order texture_fill writes as well.
      const std::uint32_t r = t.format == TexFormat::P8
                                  ? raw[i]
                                  : static_cast<std::uint32_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
      out[i] = expand(t, r);
      // Comparing the raw value and not the colour keeps two palette indices apart even when both
      // hold the same colour.
      if (t.haskey && r == t.key) key[i] = 1;
    }
    t.rlevels[static_cast<std::size_t>(l)] = RasterLevel{out.data(), key.data(), w, h};
  }
  t.stale = false;
}

RasterState rasterstate(const Device& d) {
  const std::uint32_t* s = d.states;
  RasterState r;
  r.cull = s[kCullMode];
  r.blend = s[kBlendEnable] != 0;
  r.srcblend = s[kSrcBlend];
  r.dstblend = s[kDstBlend];
  r.alphatest = s[kAlphaTest] != 0;
  r.alphafunc = s[kAlphaFunc];
  // The reference sits in the upper sixteen bits of the state: 0x00800000 gives 128. Anything
  // above 255 is held at 255, the largest alpha there is.
  r.alpharef = static_cast<int>(std::min<std::uint32_t>(s[kAlphaRef] >> 16, 255));
  r.magfilter = s[kMagFilter];
  r.minfilter = s[kMinFilter];
  r.addressu = s[kAddressU];
  r.addressv = s[kAddressV];
  r.colourkey = s[kColourKey] != 0;
  r.texblend = s[kTexBlend];
  r.zenable = s[kZEnable] != 0;
  r.zwrite = s[kZWrite] != 0;
  r.zfunc = s[kZFunc];
  // The state is capped at 16 and then scaled: 3 gives 48, while 40 is cut to 16 and gives 256.
  r.zbias = static_cast<int>(std::min<std::uint32_t>(s[kZBias], 16)) * 16;
  r.perspective = s[kPerspective] != 0;
  r.shade = s[kShadeMode];
  // This state carries the bits of a float, so they are copied and not converted: 0x3F800000 is
  // read as 1.0, where a cast would give a huge number.
  std::memcpy(&r.lodbias, &s[kLodBias], sizeof(float));
  return r;
}

// Every id handed out before becomes invalid, system-memory textures included.
void releasetextures(Device& d) {
  d.textures.clear();
  d.texused = 0;
}

Result presentfront(Device& d) {
  // Counted before the test below, so a present nobody looks at still counts.
  d.presents++;
  if (!d.pixelswanted) return kOk;
  catchup(d, Surf::Front);
  present_frame(d.front.data(), d.width, d.height, d.width, d.layout);
  return kOk;
}

// Uses up one planned failure per call. With a count of 2, the next two presents that get this far
// fail and the third goes on.
Result injectedpresentfailure(Device& d) {
  if (d.presentfailures <= 0) return kOk;
  d.presentfailures--;
  return d.presentfailure;
}

}  // namespace

const char* result_name(int result) {
  switch (result) {
    case kOk: return "ok";
    case kLost: return "surface lost";
    case kBusy: return "surface busy";
    case kStillDrawing: return "still drawing";
    case kNoMemory: return "out of memory";
    case kInvalid: return "invalid call";
    case kNoMode: return "no such mode";
    case kNotOpen: return "no display open";
    case kNoDepth: return "no depth buffer";
    case kUnsupported: return "unsupported";
    case kFailed: return "failed";
    default: return "unknown result";
  }
}

int enumerate_drivers(const std::function<bool(const DriverInfo&)>& fn) {
  int n = 0;
  const std::vector<DriverInfo> copy = D().drivers;  // the callback may add drivers
  for (const DriverInfo& d : copy) {
    n++;
    if (!fn(d)) break;
  }
  // The count includes the driver at which the callback stopped.
  return n;
}

void set_display_layout(PixelLayout layout) { D().nextlayout = layout; }

// Every check comes before the first change, so a refused request leaves the device as it was. An
// open display has to be closed first.
Result open_display(const DisplayRequest& request) {
  Device& d = D();
  if (d.open) return kInvalid;
  const DriverInfo* driver = nullptr;
  for (const DriverInfo& di : d.drivers) {
    // Without an id the primary driver is taken. With one, just the other drivers are searched, so
    // the primary driver cannot be reached by id.
    if (request.driver ? (!di.primary && di.guid == *request.driver) : di.primary) {
      driver = &di;
      break;
    }
  }
  if (!driver) return kInvalid;
  const bool listed = std::any_of(driver->modes.begin(), driver->modes.end(), [&](const Mode& m) {
    return m.width == request.width && m.height == request.height && m.bits == request.bits;
  });
  // A driver may list modes of other depths, but the surfaces here hold 16-bit pixels, so those
  // are refused too.
  if (!listed || request.bits != 16) return kNoMode;
  if (request.depth && !(driver->depthbits & kDepthBits16)) return kNoDepth;
  const std::size_t n = static_cast<std::size_t>(request.width) * static_cast<std::size_t>(request.height);
  d.width = request.width;
  d.height = request.height;
  d.layout = d.nextlayout;
  d.flipchain = request.flipchain;
  d.hasdepth = request.depth;
  d.front.assign(n, 0);
  d.back.assign(n, 0);
  // 0xFFFF is the largest depth, so the first pixel drawn passes the default less-or-equal test.
  // Without a depth buffer the vector stays empty.
  d.depth.assign(request.depth ? n : 0, 0xFFFF);
  d.lostfront = d.lostback = d.lostdepth = false;
  d.pxfront = d.pxback = d.pxdepth = PxTrack{};
  d.inscene = false;
  defaultstates(d);
  d.open = true;
  return kOk;
}

Result close_display() {
  Device& d = D();
  if (!d.open) return kNotOpen;
  d.open = false;
  d.inscene = false;
  d.front.clear();
  d.back.clear();
  d.depth.clear();
  // clear alone keeps the capacity; this asks for the memory back.
  d.front.shrink_to_fit();
  d.back.shrink_to_fit();
  d.depth.shrink_to_fit();
  releasetextures(d);
  return kOk;
}

bool display_open() { return D().open; }

// Neither looks at the lost flag nor brings the pixels up to date; lock does both before it calls
// this.
Result describe(Surf s, SurfaceDesc* out) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  std::vector<std::uint16_t>* px = surface(d, s);
  if (!px || !out) return kInvalid;
  *out = SurfaceDesc{};
  out->width = d.width;
  out->height = d.height;
  out->bits = 16;
  // In bytes, two per pixel: a width of 640 gives 1280.
  out->pitch = d.width * 2;
  if (s != Surf::Depth) {
    out->rgb = true;
    masksof(d.layout, out);
  }
  // flip swaps the two vectors, so a pointer taken for the back buffer belongs to the front one
  // afterwards and must be fetched anew.
  out->pixels = px->data();
  return kOk;
}

Result lock(Surf s, SurfaceDesc* out) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (*lostflag(d, s)) return kLost;
  if (!surface(d, s)) return kInvalid;
  // Whoever locks touches the pixels: a remembered fill is made. A back or
  // depth buffer behind stays so while no pixels are wanted (what is
  // written into it makes a picture nobody looks at); the front is only
  // ever read, by someone who wants its picture.
  if (d.pixelswanted || s == Surf::Front || track(d, s).state == PxState::Filled) catchup(d, s);
  return describe(s, out);
}

// There is nothing to write back, since lock gives out the surface's own memory. The result just
// tells the caller whether the surface was lost in the meantime.
Result unlock(Surf s) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (!surface(d, s)) return kInvalid;
  return *lostflag(d, s) ? kLost : kOk;
}

// The value is a raw pixel in the display's layout, cut to its low sixteen bits.
Result colour_fill(std::uint32_t raw) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (d.lostback) return kLost;
  if (d.pixelswanted) {
    fill16(d.back, static_cast<std::uint16_t>(raw));
    d.pxback = PxTrack{};
  } else {
    // Replaces a Behind mark as well: a fill covers every pixel, so whatever drawing was skipped
    // before no longer matters.
    d.pxback = PxTrack{PxState::Filled, static_cast<std::uint16_t>(raw)};
  }
  return kOk;
}

Result depth_fill(std::uint32_t value) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (!d.hasdepth) return kInvalid;
  if (d.lostdepth) return kLost;
  if (d.pixelswanted) {
    fill16(d.depth, static_cast<std::uint16_t>(value));
    d.pxdepth = PxTrack{};
  } else {
    d.pxdepth = PxTrack{PxState::Filled, static_cast<std::uint16_t>(value)};
  }
  return kOk;
}

Result flip() {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (!d.flipchain) return kInvalid;
  // Planned failures come before the test for lost surfaces, so a test sees its own code even when
  // the surfaces are lost.
  if (const Result r = injectedpresentfailure(d); r != kOk) return r;
  if (d.lostfront || d.lostback) return kLost;
  std::swap(d.front, d.back);
  // The records travel with their pixels. Left unswapped, a remembered fill would later be written
  // over the wrong picture.
  std::swap(d.pxfront, d.pxback);
  return presentfront(d);
}

Result blit_to_front() {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (const Result r = injectedpresentfailure(d); r != kOk) return r;
  if (d.lostfront || d.lostback) return kLost;
  if (d.pixelswanted) {
    catchup(d, Surf::Back);
    // A copy, unlike flip: the back buffer keeps its picture and can be drawn on further.
    d.front = d.back;
    d.pxfront = PxTrack{};
  } else {
    // The copy is not made: the front keeps a remembered fill, or falls
    // behind.
    d.pxfront = d.pxback.state == PxState::Filled ? d.pxback : PxTrack{PxState::Behind, 0};
  }
  return presentfront(d);
}

// False as well when no display is open or the surface does not exist.
bool is_lost(Surf s) {
  Device& d = D();
  return d.open && surface(d, s) && *lostflag(d, s);
}

Result restore(Surf s) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  std::vector<std::uint16_t>* px = surface(d, s);
  if (!px) return kInvalid;
  // A surface that was not lost keeps its pixels and uses up no planned failure.
  if (!*lostflag(d, s)) return kOk;
  if (d.restorefailures > 0) {
    d.restorefailures--;
    return kFailed;
  }
  garbage(*px, d.width);
  // The pattern is really in the pixels now, so an older remembered fill has to be dropped, or
  // catchup would write it over them.
  track(d, s) = PxTrack{};
  *lostflag(d, s) = false;
  // The back buffer of a flip chain belongs to the front surface.
  if (s == Surf::Front && d.flipchain && d.lostback) {
    garbage(d.back, d.width);
    d.pxback = PxTrack{};
    d.lostback = false;
  }
  return kOk;
}

// The value is stored as given; it is interpreted when triangles are drawn. A texture id is not
// checked here either: one that names no texture draws untextured.
Result set_state(State state, std::uint32_t value) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (state < 0 || state >= kStateCount) return kInvalid;
  d.states[state] = value;
  return kOk;
}

Result get_state(State state, std::uint32_t* value) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (state < 0 || state >= kStateCount || !value) return kInvalid;
  *value = d.states[state];
  return kOk;
}

// Scenes do not nest: a second begin without an end between them is refused, and so is drawing
// outside a scene.
Result begin_scene() {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (d.inscene) return kInvalid;
  d.inscene = true;
  return kOk;
}

Result end_scene() {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (!d.inscene) return kInvalid;
  d.inscene = false;
  return kOk;
}

bool in_scene() { return D().inscene; }

// Draws into the back buffer, and the depth buffer if there is one, with the states as they are at
// this moment. Later state changes do not affect what has been drawn.
Result draw_triangles(const TLVertex* v, int vertexcount) {
  Device& d = D();
  if (!d.open) return kNotOpen;
  if (!d.inscene || vertexcount < 0 || (vertexcount > 0 && !v)) return kInvalid;
  if (d.lostback || (d.hasdepth && d.lostdepth)) return kLost;
  if (!d.pixelswanted) {
    // Fewer than three vertices make no triangle, so the surfaces stay as they are. Otherwise
    // depth is marked along with colour, whatever the depth states say. Skipped triangles are not
    // added to the count.
    if (vertexcount >= 3) {
      d.pxback = PxTrack{PxState::Behind, 0};
      if (d.hasdepth) d.pxdepth = PxTrack{PxState::Behind, 0};
    }
    return kOk;
  }
  // A remembered fill must be in the pixels before triangles go on top; made later, it would wipe
  // them out.
  catchup(d, Surf::Back);
  if (d.hasdepth) catchup(d, Surf::Depth);
  RasterTarget target;
  target.colour = d.back.data();
  target.cpitch = d.width;
  target.depth = d.hasdepth ? d.depth.data() : nullptr;
  target.dpitch = d.width;
  target.width = d.width;
  target.height = d.height;
  target.a1r5g5b5 = d.layout == PixelLayout::A1R5G5B5;
  const RasterState state = rasterstate(d);
  RasterTexture tex;
  // Stays null, for drawing without a texture, when none is bound or the bound one is lost or in
  // system memory.
  const RasterTexture* texp = nullptr;
  if (Texture* t = findtex(d.states[kTexture]); t && !t->sysmem && !t->lost) {
    // The sampling copy is made at this point and not at each unlock, so several changes between
    // two draws cost one rebuild.
    refresh(*t);
    tex.levels = t->rlevels.data();
    tex.count = t->levels;
    tex.haskey = t->haskey;
    texp = &tex;
  }
  d.triangles += static_cast<std::uint64_t>(detail::draw_triangles(target, state, texp, v, vertexcount));
  return kOk;
}

int enumerate_texture_formats(const std::function<bool(const TexFormatInfo&)>& fn) {
  int n = 0;
  // Callers see the formats in this order, so one that stops at the first fit may depend on it.
  for (TexFormat f : {TexFormat::A1R5G5B5, TexFormat::R5G6B5, TexFormat::A4R4G4B4, TexFormat::P8}) {
    n++;
    if (!fn(texture_format_info(f))) break;
  }
  return n;
}

TexFormatInfo texture_format_info(TexFormat f) {
  switch (f) {
    case TexFormat::R5G6B5: return {f, 16, false, 0xF800, 0x07E0, 0x001F, 0};
    case TexFormat::A1R5G5B5: return {f, 16, false, 0x7C00, 0x03E0, 0x001F, 0x8000};
    case TexFormat::A4R4G4B4: return {f, 16, false, 0x0F00, 0x00F0, 0x000F, 0xF000};
    // No masks, since the texel is a palette index and the colours stand in the palette.
    case TexFormat::P8: return {f, 8, true, 0, 0, 0, 0};
  }
  return {f, 0, false, 0, 0, 0, 0};
}

void set_texture_memory(std::size_t bytes) { D().texmemory = bytes; }
std::size_t texture_memory_total() {
  // A headless run's script may fix the figure ("texturememory KB").
  if (options().headless)
    if (const auto lines = script_events("texturememory"); !lines.empty() && lines.front()->args.size() == 1) {
      std::uint64_t kb = 0;
      // 8192 KB gives 8388608 bytes. A number that does not parse falls through to the device's
      // own figure.
      if (script_number(lines.front()->args[0], 4294967295u, &kb)) return static_cast<std::size_t>(kb * 1024u);
    }
  return D().texmemory;
}
std::size_t texture_memory_free() {
  const Device& d = D();
  // The comparison guards the unsigned subtraction, which would wrap to a huge number once the
  // budget is set below what is in use.
  return d.texused >= d.texmemory ? 0 : d.texmemory - d.texused;
}

Result texture_create(const TextureRequest& rq, TextureId* out) {
  Device& d = D();
  // The id is cleared ahead of the other checks, so after any failure below it reads 0, no
  // texture.
  if (!out) return kInvalid;
  *out = 0;
  if (!d.open) return kNotOpen;
  // The largest side is 4096, 2 to the 12th, so halving it down to 1 gives 13 levels.
  if (rq.width < 1 || rq.height < 1 || rq.width > kMaxTextureSide || rq.height > kMaxTextureSide ||
      rq.levels < 1 || rq.levels > 13)
    return kInvalid;
  Texture t;
  t.used = true;
  t.width = rq.width;
  t.height = rq.height;
  t.format = rq.format;
  t.levels = rq.levels;
  t.sysmem = rq.sysmem;
  t.raw.resize(static_cast<std::size_t>(rq.levels));
  for (int l = 0; l < rq.levels; l++) {
    const std::size_t n = static_cast<std::size_t>(levelwidth(t, l)) * static_cast<std::size_t>(levelheight(t, l)) *
                          static_cast<std::size_t>(bytesper(rq.format));
    t.raw[static_cast<std::size_t>(l)].assign(n, 0);
    // For a 16-bit 8 x 8 texture with three levels this adds 128 + 32 + 8 = 168 bytes.
    t.bytes += n;
  }
  if (!t.sysmem) {
    // The texture is still a local object here, so a refusal changes nothing in the device.
    if (t.bytes > texture_memory_free()) return kNoMemory;
    d.texused += t.bytes;
  }
  // The first free slot is used again, which keeps the ids of live textures unchanged. It also
  // means that an id kept after its release may later name a different texture.
  for (std::size_t i = 0; i < d.textures.size(); i++) {
    if (!d.textures[i].used) {
      d.textures[i] = std::move(t);
      *out = static_cast<TextureId>(i + 1);
      return kOk;
    }
  }
  d.textures.push_back(std::move(t));
  *out = static_cast<TextureId>(d.textures.size());
  return kOk;
}

Result texture_release(TextureId id) {
  Device& d = D();
  Texture* t = findtex(id);
  if (!t) return kInvalid;
  // Must come before the slot is reset, which sets its byte count to zero.
  if (!t->sysmem) d.texused -= t->bytes;
  *t = Texture{};
  // Unbinds the texture; otherwise the next one created in this slot would be drawn without having
  // been set.
  if (d.states[kTexture] == id) d.states[kTexture] = 0;
  return kOk;
}

// Answers for a lost texture too, where texture_lock refuses. Needs no open display of its own, as
// closing removes all textures.
Result texture_describe(TextureId id, int level, SurfaceDesc* out) {
  Texture* t = findtex(id);
  if (!t || !out || level < 0 || level >= t->levels) return kInvalid;
  const TexFormatInfo fi = texture_format_info(t->format);
  *out = SurfaceDesc{};
  out->width = levelwidth(*t, level);
  out->height = levelheight(*t, level);
  out->bits = fi.bits;
  out->pitch = out->width * bytesper(t->format);
  out->rgb = !fi.palettised;
  out->palettised = fi.palettised;
  out->rmask = fi.rmask;
  out->gmask = fi.gmask;
  out->bmask = fi.bmask;
  out->amask = fi.amask;
  out->pixels = t->raw[static_cast<std::size_t>(level)].data();
  return kOk;
}

Result texture_lock(TextureId id, int level, SurfaceDesc* out) {
  Texture* t = findtex(id);
  if (!t) return kInvalid;
  if (t->lost) return kLost;
  return texture_describe(id, level, out);
}

Result texture_unlock(TextureId id, int level) {
  Texture* t = findtex(id);
  if (!t || level < 0 || level >= t->levels) return kInvalid;
  // Writes through the locked pointer cannot be seen from here, so each unlock counts as a change.
  t->stale = true;
  return t->lost ? kLost : kOk;
}

Result texture_set_palette(TextureId id, int first, int count, const std::uint32_t* xrgb) {
  Texture* t = findtex(id);
  // A range may end exactly at the last entry: first 16 with count 240 makes 256 and passes. A
  // count of 0 is accepted even with a null pointer.
  if (!t || t->format != TexFormat::P8 || first < 0 || count < 0 || first + count > 256 || (count && !xrgb))
    return kInvalid;
  for (int i = 0; i < count; i++) t->palette[static_cast<std::size_t>(first + i)] = xrgb[i] & 0xFFFFFFu;
  t->stale = true;
  return kOk;
}

Result texture_set_colourkey(TextureId id, bool enable, std::uint32_t key) {
  Texture* t = findtex(id);
  if (!t) return kInvalid;
  t->haskey = enable;
  // Cut to the size of a texel, since refresh compares the two whole: a key with higher bits set
  // would match nothing.
  t->key = key & (t->format == TexFormat::P8 ? 0xFFu : 0xFFFFu);
  t->stale = true;
  return kOk;
}

Result texture_load(TextureId dstid, TextureId srcid) {
  Texture* dst = findtex(dstid);
  Texture* src = findtex(srcid);
  if (!dst || !src || dst == src) return kInvalid;
  if (dst->lost || src->lost) return kLost;
  // Nothing is scaled or converted, so both textures must agree in size, format and number of
  // levels.
  if (dst->width != src->width || dst->height != src->height || dst->format != src->format ||
      dst->levels != src->levels)
    return kInvalid;
  // Pixels, palette and key are taken over; the destination keeps its own memory kind and its
  // share of the budget, which fits because the sizes are equal.
  dst->raw = src->raw;
  dst->palette = src->palette;
  dst->haskey = src->haskey;
  dst->key = src->key;
  dst->stale = true;
  return kOk;
}

Result texture_load_memory(TextureId id, int level, const void* pixels, int pitch) {
  Texture* t = findtex(id);
  if (!t || !pixels || level < 0 || level >= t->levels) return kInvalid;
  if (t->lost) return kLost;
  const int w = levelwidth(*t, level), h = levelheight(*t, level);
  const std::size_t row = static_cast<std::size_t>(w) * static_cast<std::size_t>(bytesper(t->format));
  // The source may have padding after each row, but a pitch shorter than a row would make the rows
  // overlap.
  if (pitch < 0 || static_cast<std::size_t>(pitch) < row) return kInvalid;
  auto& raw = t->raw[static_cast<std::size_t>(level)];
  const auto* src = static_cast<const std::uint8_t*>(pixels);
  // Row by row, because rows are packed without gaps in the texture. An 8-texel row of 16-bit
  // texels with a pitch of 32 copies 16 bytes and skips 16.
  for (int y = 0; y < h; y++)
    std::memcpy(raw.data() + static_cast<std::size_t>(y) * row, src + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch), row);
  t->stale = true;
  return kOk;
}

Result texture_fill(TextureId id, std::uint32_t value) {
  Texture* t = findtex(id);
  if (!t) return kInvalid;
  if (t->lost) return kLost;
  // Every level is filled with the same raw texel, not a colour to be converted: one byte for a
  // palettised texture, two bytes, low one first, for the others.
  for (auto& level : t->raw) {
    if (t->format == TexFormat::P8) {
      std::fill(level.begin(), level.end(), static_cast<std::uint8_t>(value));
    } else {
      for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
        level[i] = static_cast<std::uint8_t>(value);
        level[i + 1] = static_cast<std::uint8_t>(value >> 8);
      }
    }
  }
  t->stale = true;
  return kOk;
}

bool texture_is_lost(TextureId id) {
  const Texture* t = findtex(id);
  return t && t->lost;
}

Result texture_restore(TextureId id) {
  Device& d = D();
  Texture* t = findtex(id);
  if (!t) return kInvalid;
  if (!t->lost) return kOk;
  // The same counter serves restore for surfaces, so planned failures are used up by whichever is
  // called first.
  if (d.restorefailures > 0) {
    d.restorefailures--;
    return kFailed;
  }
  // The old picture is not brought back. Each level gets a running byte pattern (11, 48, 85 and so
  // on, modulo 256), so the caller has to load the texture again; palette and key are kept.
  for (auto& level : t->raw)
    for (std::size_t i = 0; i < level.size(); i++) level[i] = static_cast<std::uint8_t>(i * 37 + 11);
  t->lost = false;
  t->stale = true;
  return kOk;
}

// System-memory textures count too; released slots do not.
int texture_count() {
  const Device& d = D();
  return static_cast<int>(std::count_if(d.textures.begin(), d.textures.end(), [](const Texture& t) { return t.used; }));
}

void test_reset() {
  // This switch belongs to the rasterizer and not to Device, so replacing the device below would
  // not reset it.
  detail::set_general_only(false);
  Device& d = D();
  d = Device{};
}

void test_add_driver(const DriverInfo& driver) {
  DriverInfo copy = driver;
  // Keeps the built-in driver the single primary one, so an added driver is opened by its id
  // alone.
  copy.primary = false;
  D().drivers.push_back(std::move(copy));
}

void test_lose_surfaces() {
  Device& d = D();
  if (!d.open) return;
  d.lostfront = d.lostback = true;
  // A display without a depth buffer must not report one as lost, or lock would answer kLost where
  // kInvalid is due.
  d.lostdepth = d.hasdepth;
  for (Texture& t : d.textures)
    if (t.used && !t.sysmem) t.lost = true;
}

// The count replaces whatever was left of an earlier one; 0 ends the failures.
void test_fail_present(Result code, int count) {
  Device& d = D();
  d.presentfailure = code;
  d.presentfailures = count;
}

void test_fail_restore(int count) { D().restorefailures = count; }
void test_general_spans_only(bool on) { detail::set_general_only(on); }

// Switching on writes no pixels by itself. Remembered fills and surfaces left behind are settled
// by catchup at their next use.
void set_pixels_wanted(bool on) { D().pixelswanted = on; }
bool pixels_wanted() { return D().pixelswanted; }
// A remembered fill is not behind, since its pixels can still be made exactly.
bool is_behind(Surf s) {
  Device& d = D();
  return d.open && track(d, s).state == PxState::Behind;
}
std::uint64_t behind_reads() { return D().behindreads; }

std::uint64_t test_triangles_drawn() { return D().triangles; }
std::uint64_t test_presents() { return D().presents; }

}  // namespace plat::dev3d
