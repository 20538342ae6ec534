/*
 * Simulates in memory a display with surfaces, page flips and palettes, and hands finished frames
 * to present_frame. Objects sit in one table, named by handles and kept by reference counts; one
 * mutex guards the table and the display state. A caller creates the display, takes exclusive use,
 * sets a mode, creates the primary with its back buffer, draws into the back buffer and flips. A
 * mode change marks surfaces lost, and drawing then fails until they are restored. The test
 * routines plan failures and read the counters the other calls keep.
 */
#include "platform/surfaces.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "platform/present.h"

namespace plat::surf {

namespace {

enum class Kind { Display, Surface, Palette };

struct Object {
  Kind kind = Kind::Surface;
  bool alive = false;
  // Counts the callers' references plus those held by a primary on its back buffer or by a surface
  // on its palette.
  int refs = 0;
  // surfaces
  int width = 0, height = 0, bits = 0, pitch = 0;
  bool x555 = false;  // 16-bit pixels in x1r5g5b5 rather than r5g6b5
  Caps caps;
  Mode madein;        // the mode the surface was made for; restores need it back
  std::vector<std::uint8_t> pixels;
  bool lost = false;
  bool locked = false;
  int pagelocks = 0;
  Handle chain = 0;    // primary: its back buffer; back buffer: its primary
  Handle palette = 0;  // attached palette (a reference of the surface's own)
  // palettes
  std::array<std::uint32_t, 256> colours{};
};

std::vector<Mode> defaultmodes() {
  return {{320, 200, 8, 70, 0},  {320, 240, 8, 60, 0},  {640, 400, 8, 70, 0},
          {640, 480, 8, 60, 0},  {640, 480, 16, 60, 0}, {800, 600, 8, 60, 0},
          {800, 600, 16, 60, 0}, {1024, 768, 8, 60, 0}, {1024, 768, 16, 60, 0}};
}

// Takes PageLock as the last Step: a step added after it would index past the end of State::fail.
constexpr int kSteps = static_cast<int>(Step::PageLock) + 1;

struct State {
  std::mutex m;
  // Growing this vector may move the objects, so no Object pointer or reference may be kept across
  // make.
  std::vector<Object> objects;  // handle = index + 1; handles are never reused
  Handle display = 0;
  bool exclusive = false;
  std::vector<Mode> modes = defaultmodes();
  Mode current;
  bool standardvga = false;
  // set_mode copies this into mode555, so a switch does not affect surfaces made in the present
  // mode.
  bool use555 = false;     // for the next mode set
  bool mode555 = false;    // of the current mode
  bool backvideo = true;
  // Above 0 this is the number of restores still to refuse; each refusal counts it down.
  int failrestore = 0;     // -1: always
  int stilldrawing = 0;
  std::array<bool, kSteps> fail{};
  int extrareleases = 0;
  int orphans = 0;
  int restores = 0;
  std::uint64_t presents = 0;
};

State& S() {
  // Never deleted, so the routines still work while static objects are being destroyed at exit.
  static State* s = new State;
  return *s;
}

// Runs `f` on the state under its lock; returns what `f` returns.
template <typename F>
auto withstate(F f) {
  // The mutex is not recursive, so f must not call a public routine of this module that locks it.
  State& s = S();
  std::lock_guard g(s.m);
  return f(s);
}

// A planned failure works once: asking for it clears it. Callers ask only after checking the
// handles they were given, so a call on a bad handle does not use it up.
bool failstep(State& s, Step step) {
  bool& f = s.fail[static_cast<std::size_t>(step)];
  const bool was = f;
  f = false;
  return was;
}

// Handles start at 1, so 0 never names an object. A dead object or one of another kind gives null,
// just as an unknown handle does.
Object* find(State& s, Handle h, Kind kind) {
  if (h == 0 || h > s.objects.size()) return nullptr;
  Object& o = s.objects[h - 1];
  return o.alive && o.kind == kind ? &o : nullptr;
}

Object* surface(State& s, Handle h) { return find(s, h, Kind::Surface); }

Handle make(State& s, Kind kind) {
  Object o;
  o.kind = kind;
  o.alive = true;
  o.refs = 1;
  s.objects.push_back(std::move(o));
  return static_cast<Handle>(s.objects.size());
}

int releaselocked(State& s, Handle h);

// The object's count reached 0 (or its display went): what it holds goes.
void destroy(State& s, Handle h) {
  Object& o = s.objects[h - 1];
  // The entry stays in the table as dead, so the handle fails from now on instead of naming a
  // newer object.
  o.alive = false;
  o.refs = 0;
  o.pixels.clear();
  o.pixels.shrink_to_fit();
  // Copied and cleared before anything is released, since the releases below can call destroy
  // again for the linked objects.
  const Handle palette = o.palette, chain = o.chain;
  const bool primary = o.caps.primary;
  o.palette = 0;
  o.chain = 0;
  if (palette) releaselocked(s, palette);
  // The primary owns one reference on its back buffer; the back buffer's link to the primary owns
  // none. Unlinking first keeps the back buffer's own destroy from reaching back here. If a caller
  // still holds the back buffer, it lives on without a chain.
  if (primary && chain) {
    s.objects[chain - 1].chain = 0;
    releaselocked(s, chain);  // the reference the chain held on its back buffer
  } else if (chain && chain <= s.objects.size()) {
    // A back buffer that goes before its primary leaves it unchained, after which flip answers
    // kInvalid.
    s.objects[chain - 1].chain = 0;
  }
  if (o.kind == Kind::Display) {
    s.display = 0;
    s.exclusive = false;
    // A display takes the remaining live objects with it whatever their counts, and each is
    // counted as an orphan: releasing it while only a primary and its back buffer live adds 2.
    // Their links need no following, because the loop reaches each entry by itself.
    for (std::size_t i = 0; i < s.objects.size(); i++) {
      Object& other = s.objects[i];
      if (!other.alive) continue;
      s.orphans++;
      other.alive = false;
      other.refs = 0;
      other.pixels.clear();
      other.pixels.shrink_to_fit();
    }
  }
}

// Needs the state lock held. Returns the references left, or -1 for an unknown or dead handle,
// which is also counted.
int releaselocked(State& s, Handle h) {
  if (h == 0 || h > s.objects.size() || !s.objects[h - 1].alive) {
    s.extrareleases++;
    return -1;
  }
  Object& o = s.objects[h - 1];
  if (--o.refs > 0) return o.refs;
  destroy(s, h);
  return 0;
}

int bytesof(int bits) { return bits == 8 ? 1 : 2; }

// Makes a zeroed surface in the depth and layout of the current mode. The pitch is the row rounded
// up to 32 bytes plus 32 more: 640 pixels of 8 bits give (640 + 63) / 32 * 32 = 672.
Result makesurface(State& s, int width, int height, const Caps& caps, Handle* out) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return kInvalid;
  const Handle h = make(s, Kind::Surface);
  Object& o = s.objects[h - 1];
  o.width = width;
  o.height = height;
  o.bits = s.current.bits;
  o.x555 = s.mode555;
  // Rows a little longer than the pixels, so that a caller that takes the
  // width for the pitch is caught.
  o.pitch = (width * bytesof(o.bits) + 63) / 32 * 32;
  o.caps = caps;
  o.madein = s.current;
  o.pixels.assign(static_cast<std::size_t>(o.pitch) * static_cast<std::size_t>(height), 0);
  *out = h;
  return kOk;
}

// What a restored surface holds until it is drawn again: a loud pattern.
void garbage(Object& o) {
  // Fills the padding too, in blocks of 8 bytes by 8 rows: byte 0 of row 0 is 0x1C, byte 8 is
  // 0xE3, and byte 8 of row 8 is 0x1C again.
  for (int y = 0; y < o.height; y++)
    for (int x = 0; x < o.pitch; x++)
      o.pixels[static_cast<std::size_t>(y) * o.pitch + x] = static_cast<std::uint8_t>(((x ^ y) & 8) ? 0xE3 : 0x1C);
}

std::uint16_t to565(std::uint32_t xrgb) {
  // Keeps the top 5, 6 and 5 bits of the channels: 0xFF8000 becomes 0xF800 | 0x0400 = 0xFC00.
  return static_cast<std::uint16_t>(((xrgb >> 8) & 0xF800) | ((xrgb >> 5) & 0x07E0) | ((xrgb >> 3) & 0x001F));
}

// The colours an 8-bit screen shows: the primary's palette, else its own.
std::array<std::uint32_t, 256> screencolours(State& s) {
  // The first live primary with a palette decides; palettes attached to other surfaces have no
  // effect on the screen.
  for (const Object& o : s.objects)
    if (o.alive && o.kind == Kind::Surface && o.caps.primary && o.palette)
      return s.objects[o.palette - 1].colours;
  std::array<std::uint32_t, 256> c{};
  for (int i = 0; i < 256; i++) c[static_cast<std::size_t>(i)] = system_colour(i);
  return c;
}

std::uint16_t pixel16(const Object& o, int x, int y) {
  const std::uint8_t* p = &o.pixels[static_cast<std::size_t>(y) * o.pitch + 2 * static_cast<std::size_t>(x)];
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Turns the front buffer into a tightly packed r5g6b5 frame, dropping the pitch padding. Runs with
// the state lock held, so present_frame must not call back into a locking routine of this module.
void present(State& s, const Object& front) {
  std::vector<std::uint16_t> out(static_cast<std::size_t>(front.width) * front.height);
  if (front.bits == 8) {
    const auto colours = screencolours(s);
    std::array<std::uint16_t, 256> lut{};
    for (std::size_t i = 0; i < 256; i++) lut[i] = to565(colours[i]);
    for (int y = 0; y < front.height; y++)
      for (int x = 0; x < front.width; x++)
        out[static_cast<std::size_t>(y) * front.width + x] = lut[front.pixels[static_cast<std::size_t>(y) * front.pitch + x]];
  } else {
    for (int y = 0; y < front.height; y++)
      for (int x = 0; x < front.width; x++) {
        std::uint16_t p = pixel16(front, x, y);
        if (front.x555) {
          // Red moves up one bit, and green grows from 5 to 6 bits by repeating its top bit at the
          // bottom, so full green 31 becomes 63. The pixel 0x7E00 has green 16 and turns into
          // 0xF800 | 0x0400 | 0x0020 = 0xFC20.
          const unsigned g = (p >> 5) & 31;
          p = static_cast<std::uint16_t>(((p << 1) & 0xF800) | (g << 6) | ((g >> 4) << 5) | (p & 0x1F));
        }
        out[static_cast<std::size_t>(y) * front.width + x] = p;
      }
  }
  s.presents++;
  present_frame(out.data(), front.width, front.height, front.width, PixelLayout::R5G6B5);
}

// Clips a rectangle (null: everything) to a surface; false when empty.
bool cliprect(const Object& o, const Rect* r, Rect* out) {
  Rect c = r ? *r : Rect{0, 0, o.width, o.height};
  // A rectangle at x -10 with width 30 becomes x 0 with width 20. A zero or negative width or
  // height ends as empty.
  const long x0 = std::max<long>(c.x, 0), y0 = std::max<long>(c.y, 0);
  const long x1 = std::min<long>(static_cast<long>(c.x) + c.width, o.width);
  const long y1 = std::min<long>(static_cast<long>(c.y) + c.height, o.height);
  if (x1 <= x0 || y1 <= y0) return false;
  *out = Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  return true;
}

void putpixel(Object& o, int x, int y, std::uint32_t raw) {
  // x and y must already lie inside the surface, which fill and draw_text see to. An 8-bit surface
  // keeps only the low byte of raw.
  std::uint8_t* p = &o.pixels[static_cast<std::size_t>(y) * o.pitch + static_cast<std::size_t>(x) * bytesof(o.bits)];
  p[0] = static_cast<std::uint8_t>(raw);
  if (o.bits != 8) p[1] = static_cast<std::uint8_t>(raw >> 8);
}

// A colour 0x00RRGGBB as a raw pixel of the surface.
std::uint32_t rawcolour(State& s, const Object& o, std::uint32_t xrgb) {
  // An 8-bit surface gets the index of the nearest screen colour, by squared distance over the
  // three channels. The strict comparison keeps the lowest index among equals, and the starting
  // value of -1 lets the first entry in unconditionally.
  if (o.bits == 8) {
    const auto colours = screencolours(s);
    int best = 0;
    long bestd = -1;
    for (int i = 0; i < 256; i++) {
      const std::uint32_t c = colours[static_cast<std::size_t>(i)];
      const long dr = static_cast<long>((c >> 16) & 0xFF) - static_cast<long>((xrgb >> 16) & 0xFF);
      const long dg = static_cast<long>((c >> 8) & 0xFF) - static_cast<long>((xrgb >> 8) & 0xFF);
      const long db = static_cast<long>(c & 0xFF) - static_cast<long>(xrgb & 0xFF);
      const long d = dr * dr + dg * dg + db * db;
      if (bestd < 0 || d < bestd) {
        bestd = d;
        best = i;
      }
    }
    return static_cast<std::uint32_t>(best);
  }
  // For 0xFF8000 this gives 0x7C00 | 0x0200 = 0x7E00.
  if (o.x555) return ((xrgb >> 9) & 0x7C00) | ((xrgb >> 6) & 0x03E0) | ((xrgb >> 3) & 0x001F);
  return to565(xrgb);
}

// The font: rows of five bits (bit 4 the leftmost pixel) for the
// characters from space to underscore.
constexpr std::uint8_t kFont[64][7] = {
    {0x00,0x00,0x00,0x00,0x00,0x00,0x00}, {0x04,0x04,0x04,0x04,0x04,0x00,0x04}, {0x0A,0x0A,0x00,0x00,0x00,0x00,0x00}, {0x0A,0x1F,0x0A,0x0A,0x1F,0x0A,0x00},  // ' ' '!' '"' '#'
    {0x04,0x0F,0x14,0x0E,0x05,0x1E,0x04}, {0x19,0x1A,0x02,0x04,0x08,0x0B,0x13}, {0x0C,0x12,0x14,0x08,0x15,0x12,0x0D}, {0x04,0x04,0x00,0x00,0x00,0x00,0x00},  // '$' '%' '&' "'"
    {0x02,0x04,0x08,0x08,0x08,0x04,0x02}, {0x08,0x04,0x02,0x02,0x02,0x04,0x08}, {0x00,0x04,0x15,0x0E,0x15,0x04,0x00}, {0x00,0x04,0x04,0x1F,0x04,0x04,0x00},  // '(' ')' '*' '+'
    {0x00,0x00,0x00,0x00,0x06,0x04,0x08}, {0x00,0x00,0x00,0x1F,0x00,0x00,0x00}, {0x00,0x00,0x00,0x00,0x00,0x0C,0x0C}, {0x01,0x02,0x02,0x04,0x08,0x08,0x10},  // ',' '-' '.' '/'
    {0x0E,0x11,0x13,0x15,0x19,0x11,0x0E}, {0x04,0x0C,0x04,0x04,0x04,0x04,0x0E}, {0x0E,0x11,0x01,0x02,0x04,0x08,0x1F}, {0x1E,0x01,0x01,0x0E,0x01,0x01,0x1E},  // '0' '1' '2' '3'
    {0x02,0x06,0x0A,0x12,0x1F,0x02,0x02}, {0x1F,0x10,0x1E,0x01,0x01,0x11,0x0E}, {0x06,0x08,0x10,0x1E,0x11,0x11,0x0E}, {0x1F,0x01,0x02,0x04,0x08,0x08,0x08},  // '4' '5' '6' '7'
    {0x0E,0x11,0x11,0x0E,0x11,0x11,0x0E}, {0x0E,0x11,0x11,0x0F,0x01,0x02,0x0C}, {0x00,0x0C,0x0C,0x00,0x0C,0x0C,0x00}, {0x00,0x0C,0x0C,0x00,0x0C,0x04,0x08},  // '8' '9' ':' ';'
    {0x02,0x04,0x08,0x10,0x08,0x04,0x02}, {0x00,0x00,0x1F,0x00,0x1F,0x00,0x00}, {0x08,0x04,0x02,0x01,0x02,0x04,0x08}, {0x0E,0x11,0x01,0x02,0x04,0x00,0x04},  // '<' '=' '>' '?'
    {0x0E,0x11,0x17,0x15,0x17,0x10,0x0E}, {0x0E,0x11,0x11,0x1F,0x11,0x11,0x11}, {0x1E,0x11,0x11,0x1E,0x11,0x11,0x1E}, {0x0E,0x11,0x10,0x10,0x10,0x11,0x0E},  // '@' 'A' 'B' 'C'
    {0x1C,0x12,0x11,0x11,0x11,0x12,0x1C}, {0x1F,0x10,0x10,0x1E,0x10,0x10,0x1F}, {0x1F,0x10,0x10,0x1E,0x10,0x10,0x10}, {0x0E,0x11,0x10,0x17,0x11,0x11,0x0F},  // 'D' 'E' 'F' 'G'
    {0x11,0x11,0x11,0x1F,0x11,0x11,0x11}, {0x0E,0x04,0x04,0x04,0x04,0x04,0x0E}, {0x07,0x02,0x02,0x02,0x02,0x12,0x0C}, {0x11,0x12,0x14,0x18,0x14,0x12,0x11},  // 'H' 'I' 'J' 'K'
    {0x10,0x10,0x10,0x10,0x10,0x10,0x1F}, {0x11,0x1B,0x15,0x15,0x11,0x11,0x11}, {0x11,0x11,0x19,0x15,0x13,0x11,0x11}, {0x0E,0x11,0x11,0x11,0x11,0x11,0x0E},  // 'L' 'M' 'N' 'O'
    {0x1E,0x11,0x11,0x1E,0x10,0x10,0x10}, {0x0E,0x11,0x11,0x11,0x15,0x12,0x0D}, {0x1E,0x11,0x11,0x1E,0x14,0x12,0x11}, {0x0F,0x10,0x10,0x0E,0x01,0x01,0x1E},  // 'P' 'Q' 'R' 'S'
    {0x1F,0x04,0x04,0x04,0x04,0x04,0x04}, {0x11,0x11,0x11,0x11,0x11,0x11,0x0E}, {0x11,0x11,0x11,0x11,0x11,0x0A,0x04}, {0x11,0x11,0x11,0x15,0x15,0x15,0x0A},  // 'T' 'U' 'V' 'W'
    {0x11,0x11,0x0A,0x04,0x0A,0x11,0x11}, {0x11,0x11,0x0A,0x04,0x04,0x04,0x04}, {0x1F,0x01,0x02,0x04,0x08,0x10,0x1F}, {0x0E,0x08,0x08,0x08,0x08,0x08,0x0E},  // 'X' 'Y' 'Z' '['
    {0x10,0x08,0x08,0x04,0x02,0x02,0x01}, {0x0E,0x02,0x02,0x02,0x02,0x02,0x0E}, {0x04,0x0A,0x11,0x00,0x00,0x00,0x00}, {0x00,0x00,0x00,0x00,0x00,0x00,0x1F},  // '\' ']' '^' '_'
};

}  // namespace

const char* result_name(int result) {
  switch (result) {
    case kOk: return "ok";
    case kLost: return "surface lost";
    case kBusy: return "surface busy";
    case kStillDrawing: return "still drawing";
    case kNotLocked: return "not locked";
    case kInvalid: return "invalid call";
    case kNoMode: return "no such mode";
    case kNoMemory: return "out of memory";
    case kWrongMode: return "wrong mode";
    case kFailed: return "failed";
    default: return "unknown result";
  }
}

int enumerate_modes(const std::function<bool(const Mode&)>& fn) {
  std::vector<Mode> copy;
  {
    State& s = S();
    std::lock_guard g(s.m);
    // The list is copied so that fn runs without the lock and may call back into this module, even
    // to change the modes.
    copy = s.modes;
  }
  int n = 0;
  for (const Mode& m : copy) {
    // Counted before the call, so the mode at which fn stops is included: stopping at the third
    // returns 3.
    n++;
    if (!fn(m)) break;
  }
  return n;
}

Result display_create(Handle* out) {
  State& s = S();
  std::lock_guard g(s.m);
  if (!out) return kInvalid;
  *out = 0;
  if (s.display) return kInvalid;  // one display per process
  if (failstep(s, Step::Display)) return kFailed;
  s.display = make(s, Kind::Display);
  s.current = Mode{};
  *out = s.display;
  return kOk;
}

Result set_exclusive(Handle display) {
  State& s = S();
  std::lock_guard g(s.m);
  if (!find(s, display, Kind::Display)) return kInvalid;
  if (failstep(s, Step::Exclusive)) return kFailed;
  s.exclusive = true;
  return kOk;
}

Result set_mode(Handle display, int width, int height, int bits, bool standardvga) {
  State& s = S();
  std::lock_guard g(s.m);
  if (!find(s, display, Kind::Display) || !s.exclusive) return kInvalid;
  if (failstep(s, Step::Mode)) return kFailed;
  // Only width, height and depth are compared, and the depth must be 8 or 16 even if a list set by
  // a test offers another.
  const bool listed = std::any_of(s.modes.begin(), s.modes.end(), [&](const Mode& m) {
    return m.width == width && m.height == height && m.bits == bits;
  });
  if (!listed || (bits != 8 && bits != 16)) return kNoMode;
  s.current = Mode{width, height, bits, 0, 0};
  s.standardvga = standardvga;
  s.mode555 = s.use555;
  // Every live surface is lost, even when the same mode is set again. The pixels stay allocated,
  // and restore succeeds only in a mode with the size and depth noted in madein.
  for (Object& o : s.objects)
    if (o.alive && o.kind == Kind::Surface) o.lost = true;
  return kOk;
}

Mode current_mode() {
  return withstate([](State& s) { return s.current; });
}

bool current_mode_standardvga() {
  return withstate([](State& s) { return s.standardvga; });
}

Result create_primary(Handle display, Handle* out) {
  State& s = S();
  std::lock_guard g(s.m);
  if (!out) return kInvalid;
  *out = 0;
  if (!find(s, display, Kind::Display) || s.current.bits == 0) return kInvalid;
  if (failstep(s, Step::Primary)) return kFailed;
  Caps front;
  front.primary = front.flip = front.videomemory = true;
  Handle primary = 0, back = 0;
  Result r = makesurface(s, s.current.width, s.current.height, front, &primary);
  if (r != kOk) return r;
  Caps backcaps;
  backcaps.backbuffer = backcaps.flip = true;
  backcaps.videomemory = s.backvideo;
  backcaps.systemmemory = !s.backvideo;
  r = makesurface(s, s.current.width, s.current.height, backcaps, &back);
  if (r != kOk) {
    releaselocked(s, primary);
    return r;
  }
  // The back buffer's first reference is not given to the caller: the primary's chain holds it,
  // and destroy gives it back.
  s.objects[primary - 1].chain = back;
  s.objects[back - 1].chain = primary;
  *out = primary;
  return kOk;
}

Result create_plain(Handle display, int width, int height, bool systemmemory, Handle* out) {
  State& s = S();
  std::lock_guard g(s.m);
  if (!out) return kInvalid;
  *out = 0;
  if (!find(s, display, Kind::Display) || s.current.bits == 0) return kInvalid;
  if (failstep(s, Step::Plain)) return kFailed;
  Caps caps;
  caps.offscreen = true;
  caps.systemmemory = systemmemory;
  caps.videomemory = !systemmemory;
  return makesurface(s, width, height, caps, out);
}

Result attached_backbuffer(Handle primary, Handle* out) {
  State& s = S();
  std::lock_guard g(s.m);
  if (!out) return kInvalid;
  *out = 0;
  Object* p = surface(s, primary);
  if (!p || !p->caps.primary || !p->chain) return kInvalid;
  // The caller gets a reference of its own and must release it, besides the one the chain holds.
  s.objects[p->chain - 1].refs++;
  *out = p->chain;
  return kOk;
}

Result get_caps(Handle h, Caps* out) {
  State& s = S();
  std::lock_guard g(s.m);
  const Object* o = surface(s, h);
  if (!o || !out) return kInvalid;
  *out = o->caps;
  return kOk;
}

Result get_format(Handle h, Format* out) {
  State& s = S();
  std::lock_guard g(s.m);
  const Object* o = surface(s, h);
  if (!o || !out) return kInvalid;
  *out = Format{};
  out->bits = o->bits;
  if (o->bits == 8) {
    out->palettised = true;
  } else if (o->x555) {
    out->rmask = 0x7C00;
    out->gmask = 0x03E0;
    out->bmask = 0x001F;
  } else {
    out->rmask = 0xF800;
    out->gmask = 0x07E0;
    out->bmask = 0x001F;
  }
  return kOk;
}

Result lock(Handle h, Locked* out) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* o = surface(s, h);
  if (!o || !out) return kInvalid;
  if (o->lost) return kLost;
  if (o->locked) return kBusy;
  // The caller uses the pointer after the mutex is let go; this flag is what makes fill, copy,
  // flip and draw_text answer kBusy until unlock.
  o->locked = true;
  *out = Locked{o->pixels.data(), o->pitch, o->width, o->height, o->bits};
  return kOk;
}

Result unlock(Handle h) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* o = surface(s, h);
  if (!o) return kInvalid;
  if (!o->locked) return kNotLocked;
  // A surface lost while it was locked is still unlocked; the result only reports the loss.
  o->locked = false;
  return o->lost ? kLost : kOk;
}

Result fill(Handle h, std::uint32_t raw, const Rect* rect) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* o = surface(s, h);
  if (!o) return kInvalid;
  if (o->lost) return kLost;
  if (o->locked) return kBusy;
  Rect r;
  if (!cliprect(*o, rect, &r)) return kOk;
  for (int y = r.y; y < r.y + r.height; y++)
    for (int x = r.x; x < r.x + r.width; x++) putpixel(*o, x, y, raw);
  return kOk;
}

Result copy(Handle target, int x, int y, Handle source, const Rect* rect) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* t = surface(s, target);
  Object* src = surface(s, source);
  // Refusing the same surface also means that the row copies below never overlap.
  if (!t || !src || t->bits != src->bits || target == source) return kInvalid;
  if (t->lost || src->lost) return kLost;
  if (t->locked || src->locked) return kBusy;
  Rect r;
  if (!cliprect(*src, rect, &r)) return kOk;
  // Clip the placement to the target, moving the source corner along.
  Rect place{x, y, r.width, r.height};
  Rect clipped;
  if (!cliprect(*t, &place, &clipped)) return kOk;
  // With x at -5 and a source corner at 10, the target starts at 0 and the source at 10 + (0 + 5)
  // = 15.
  const int sx = r.x + (clipped.x - x), sy = r.y + (clipped.y - y);
  const std::size_t bytes = static_cast<std::size_t>(clipped.width) * bytesof(t->bits);
  for (int row = 0; row < clipped.height; row++)
    std::copy_n(&src->pixels[static_cast<std::size_t>(sy + row) * src->pitch + static_cast<std::size_t>(sx) * bytesof(src->bits)],
                bytes,
                &t->pixels[static_cast<std::size_t>(clipped.y + row) * t->pitch +
                           static_cast<std::size_t>(clipped.x) * bytesof(t->bits)]);
  return kOk;
}

Result flip(Handle primary) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* p = surface(s, primary);
  if (!p || !p->caps.primary || !p->chain) return kInvalid;
  Object& back = s.objects[p->chain - 1];
  if (p->lost || back.lost) return kLost;
  if (p->locked || back.locked) return kBusy;
  // Only the buffers change places; the handles and their states stay. This works because
  // create_primary makes both surfaces in one mode, with the same size and pitch. The back buffer
  // now holds the previous front image, and a pointer from an earlier lock belongs to the other
  // surface, so lock again after each flip.
  std::swap(p->pixels, back.pixels);
  present(s, *p);
  return kOk;
}

Result flip_status(Handle primary) {
  State& s = S();
  std::lock_guard g(s.m);
  const Object* p = surface(s, primary);
  if (!p || !p->caps.primary) return kInvalid;
  if (p->lost) return kLost;
  // A count of 3 answers kStillDrawing three times and then kOk; asking is what counts it down. A
  // lost surface is reported first and leaves the count alone.
  if (s.stilldrawing > 0) {
    s.stilldrawing--;
    return kStillDrawing;
  }
  return kOk;
}

bool is_lost(Handle h) {
  State& s = S();
  std::lock_guard g(s.m);
  const Object* o = surface(s, h);
  return o && o->lost;
}

Result restore(Handle h) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* o = surface(s, h);
  if (!o) return kInvalid;
  // Counts every attempt on a live surface, including refused ones and those where nothing was
  // lost.
  s.restores++;
  if (s.failrestore != 0) {
    if (s.failrestore > 0) s.failrestore--;
    return kWrongMode;
  }
  // A surface made for another mode cannot come back in this one.
  if (o->madein.width != s.current.width || o->madein.height != s.current.height || o->madein.bits != s.current.bits)
    return kWrongMode;
  if (o->lost) {
    o->lost = false;
    garbage(*o);
  }
  // Restoring the primary brings its back buffer back in the same call. Both then hold the garbage
  // pattern and must be drawn again.
  if (o->caps.primary && o->chain) {
    Object& back = s.objects[o->chain - 1];
    if (back.lost) {
      back.lost = false;
      garbage(back);
    }
  }
  return kOk;
}

Result page_lock(Handle h) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* o = surface(s, h);
  if (!o) return kInvalid;
  if (failstep(s, Step::PageLock)) return kFailed;
  // Page locks nest and are independent of lock: they do not block drawing or flipping.
  o->pagelocks++;
  return kOk;
}

Result page_unlock(Handle h) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* o = surface(s, h);
  if (!o || o->pagelocks == 0) return kInvalid;
  o->pagelocks--;
  return kOk;
}

bool glyph_pixel(char c, int x, int y) {
  // Outside the 5 by 7 glyph there is only background, so callers may ask over a larger character
  // cell.
  if (x < 0 || x >= 5 || y < 0 || y >= 7) return false;
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Characters outside the table become a question mark. A negative char is caught by the first
  // test, so the index below stays between 0 and 63.
  if (c < ' ' || c > '_') c = '?';
  return (kFont[c - ' '][y] >> (4 - x)) & 1;
}

Result draw_text(Handle h, int x, int y, std::string_view text, std::uint32_t ink, std::uint32_t paper) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* o = surface(s, h);
  if (!o) return kInvalid;
  if (o->lost) return kLost;
  if (o->locked) return kBusy;
  // Converted once per call, since on an 8-bit surface each conversion searches all 256 colours.
  const std::uint32_t rawink = rawcolour(s, *o, ink), rawpaper = rawcolour(s, *o, paper);
  for (std::size_t i = 0; i < text.size(); i++) {
    const long cx = static_cast<long>(x) + static_cast<long>(i) * kGlyphWidth;
    // Later characters lie further right, so nothing more can show; characters left of the surface
    // are skipped pixel by pixel below.
    if (cx >= o->width) break;
    for (int gy = 0; gy < kGlyphHeight; gy++)
      for (int gx = 0; gx < kGlyphWidth; gx++) {
        const long px = cx + gx, py = static_cast<long>(y) + gy;
        if (px < 0 || py < 0 || px >= o->width || py >= o->height) continue;
        putpixel(*o, static_cast<int>(px), static_cast<int>(py), glyph_pixel(text[i], gx, gy) ? rawink : rawpaper);
      }
  }
  return kOk;
}

Result palette_create(Handle display, const std::uint32_t colours[256], Handle* out) {
  State& s = S();
  std::lock_guard g(s.m);
  if (!out || !colours) return kInvalid;
  *out = 0;
  if (!find(s, display, Kind::Display)) return kInvalid;
  if (failstep(s, Step::Palette)) return kFailed;
  const Handle h = make(s, Kind::Palette);
  std::copy_n(colours, 256, s.objects[h - 1].colours.begin());
  *out = h;
  return kOk;
}

Result palette_set(Handle palette, int first, int count, const std::uint32_t* colours) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* p = find(s, palette, Kind::Palette);
  // A range may end exactly at 256: first 250 with count 6 is accepted, with count 7 it is not.
  if (!p || !colours || first < 0 || count < 0 || first + count > 256) return kInvalid;
  // Drops the top byte. The screen shows the change at the next flip, since nothing is presented
  // here.
  for (int i = 0; i < count; i++) p->colours[static_cast<std::size_t>(first + i)] = colours[i] & 0xFFFFFF;
  return kOk;
}

Result palette_get(Handle palette, int first, int count, std::uint32_t* out) {
  State& s = S();
  std::lock_guard g(s.m);
  const Object* p = find(s, palette, Kind::Palette);
  if (!p || !out || first < 0 || count < 0 || first + count > 256) return kInvalid;
  std::copy_n(p->colours.begin() + first, count, out);
  return kOk;
}

Result attach_palette(Handle h, Handle palette) {
  State& s = S();
  std::lock_guard g(s.m);
  Object* o = surface(s, h);
  if (!o || (palette && !find(s, palette, Kind::Palette))) return kInvalid;
  if (failstep(s, Step::Attach)) return kFailed;
  // A surface holds one reference on its palette, so attaching the same one again adds none.
  if (o->palette == palette) return kOk;
  const Handle old = o->palette;
  // This reference keeps the palette alive after its creator releases it. Handle 0 takes none and
  // just detaches the old palette.
  if (palette) s.objects[palette - 1].refs++;
  o->palette = palette;
  if (old) releaselocked(s, old);
  return kOk;
}

std::uint32_t system_colour(int index) {
  const auto i = static_cast<std::uint32_t>(index & 0xFF);
  // The index is read as 3 bits of red, 3 of green and 2 of blue, each stretched to 0..255: 0x4A
  // has 2, 2 and 2 and gives 72, 72 and 170, or 0x4848AA.
  const std::uint32_t r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
  return ((r * 255 / 7) << 16) | ((g * 255 / 7) << 8) | (b * 255 / 3);
}

int add_ref(Handle h) {
  State& s = S();
  std::lock_guard g(s.m);
  if (h == 0 || h > s.objects.size() || !s.objects[h - 1].alive) return -1;
  return ++s.objects[h - 1].refs;
}

int release(Handle h) {
  State& s = S();
  std::lock_guard g(s.m);
  return releaselocked(s, h);
}

void test_reset() {
  State& s = S();
  std::lock_guard g(s.m);
  // Empties the table without going through release, so no orphans or extra releases are counted.
  // Handle numbers start at 1 again, so handles from before the reset must not be used.
  s.objects.clear();
  s.objects.shrink_to_fit();
  s.display = 0;
  s.exclusive = false;
  s.modes = defaultmodes();
  s.current = Mode{};
  s.standardvga = false;
  s.use555 = s.mode555 = false;
  s.backvideo = true;
  s.failrestore = 0;
  s.stilldrawing = 0;
  s.fail.fill(false);
  s.extrareleases = s.orphans = s.restores = 0;
  s.presents = 0;
}

void test_set_modes(const std::vector<Mode>& modes) {
  withstate([&](State& s) { s.modes = modes.empty() ? defaultmodes() : modes; });
}
void test_use_555(bool on) {
  withstate([&](State& s) { s.use555 = on; });
}
void test_backbuffer_in_video_memory(bool on) {
  withstate([&](State& s) { s.backvideo = on; });
}
void test_lose_surfaces() {
  withstate([](State& s) {
    for (Object& o : s.objects)
      if (o.alive && o.kind == Kind::Surface) o.lost = true;
  });
}
void test_fail_restore(int count) {
  withstate([&](State& s) { s.failrestore = count; });
}
void test_still_drawing(int count) {
  withstate([&](State& s) { s.stilldrawing = count; });
}
void test_fail(Step step) {
  withstate([&](State& s) { s.fail[static_cast<std::size_t>(step)] = true; });
}
int test_live_objects() {
  return withstate([](State& s) {
    return static_cast<int>(std::count_if(s.objects.begin(), s.objects.end(), [](const Object& o) { return o.alive; }));
  });
}
int test_extra_releases() {
  return withstate([](State& s) { return s.extrareleases; });
}
int test_orphans() {
  return withstate([](State& s) { return s.orphans; });
}
std::uint64_t test_presents() {
  return withstate([](State& s) { return s.presents; });
}
int test_restores() {
  return withstate([](State& s) { return s.restores; });
}
int test_refcount(Handle h) {
  return withstate([&](State& s) {
    // 0 stands for a handle that is unknown or dead; a live object has at least 1.
    return h == 0 || h > s.objects.size() || !s.objects[h - 1].alive ? 0 : s.objects[h - 1].refs;
  });
}

}  // namespace plat::surf
