/*
 * Carries out the renderer's back-end calls on the plat::dev3d device. One Driver object holds the
 * mode list, the open display and a copy of the device states. D3D_init lists the modes, and
 * D3D_opendisplay opens a display and starts a scene; states, clears and triangles then go to that
 * scene until D3D_present ends it, shows it and begins the next. State, clear, draw and present
 * calls do nothing while no display is open. The last result that went through keep stays in
 * d3dresult.
 */
#include "render/d3d/d3ddriver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/hardware.h"
#include "platform/clock.h"
#include "platform/device3d/device3d.h"
#include "platform/options.h"
#include "render/d3d/snapshot.h"

namespace dev = plat::dev3d;

std::int32_t d3dresult = 0;
std::uint32_t d3dcaps = 0;
// Subtracted from every vertex position before drawing; the probe sets it to 0.5, 0 or -0.5 when a
// display opens.
float d3dpixeloffset = 0.0f;

namespace {

struct Driver {
  std::vector<DriverModeEntry> modelist;  // newest first
  bool listvalid = false;
  bool open = false;
  bool inscene = false;
  bool flipmode = false;
  bool fullscreen = false;
  bool hasdepth = false;
  bool chosenisprimary = true;
  dev::Guid chosen{};
  std::string description;
  PixelFormat backformat{};
  // What the device is taken to hold. A call is skipped when the value is already here, so states
  // must be changed through cached or the two drift apart.
  std::uint32_t statecache[dev::kStateCount] = {};
  float uscale = 1.0f, vscale = 1.0f;
  std::int32_t texturepage = -1;
  std::uint32_t width = 0, height = 0;
  bool snapshotpending = false;
  std::string snapshotname;
  std::uint64_t snapshotframe = ~std::uint64_t{0};  // frame of the last --snapshot-at picture
  std::vector<dev::TLVertex> staging;
};

// Made on first use and never deleted, so it can still be used while static objects are destroyed
// at exit.
Driver& R() {
  static Driver* d = new Driver;
  return *d;
}

bool nopreference(std::string*) { return false; }
D3DPreferenceReader preferencereader = nopreference;

// Keeps the result of a device call for diagnostics and passes it on.
dev::Result keep(dev::Result r) {
  d3dresult = r;
  return r;
}

bool sameletters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// Keeps one entry per width, height and depth. If the mode is already listed, a driver with 3D
// hardware takes the entry over and one without leaves it alone. A primary driver is stored
// without a guid, so opening the mode later names no driver.
void addmode(Driver& d, const dev::DriverInfo& info, const dev::Mode& m) {
  const std::uint32_t hw = info.hardware3d ? 1 : 0;
  const std::uint32_t depth16 = info.depthbits & dev::kDepthBits16;
  for (DriverModeEntry& e : d.modelist) {
    if (e.width == static_cast<std::uint32_t>(m.width) && e.height == static_cast<std::uint32_t>(m.height) &&
        e.depth == static_cast<std::uint32_t>(m.bits)) {
      if (!hw) return;
      e.hasguid = !info.primary;
      std::memcpy(e.guid, info.guid.bytes.data(), 16);
      if (info.primary) std::memset(e.guid, 0, 16);
      e.hardware3d = hw;
      e.depth16 = depth16;
      return;
    }
  }
  DriverModeEntry e{};
  e.width = static_cast<std::uint32_t>(m.width);
  e.height = static_cast<std::uint32_t>(m.height);
  e.depth = static_cast<std::uint32_t>(m.bits);
  e.hardware3d = hw;
  e.depth16 = depth16;
  e.hasguid = !info.primary;
  if (!info.primary) std::memcpy(e.guid, info.guid.bytes.data(), 16);
  d.modelist.insert(d.modelist.begin(), e);
}

// Adds a driver's modes unless a preferred name is given and differs, letter case aside; an empty
// preferred name accepts every driver. The description is recorded only when the reader gives a
// preference, cut to 79 characters.
bool finddevice(Driver& d, const dev::DriverInfo& info) {
  std::string wanted;
  if (preferencereader && preferencereader(&wanted)) {
    if (!wanted.empty() && !sameletters(wanted, info.name)) return true;  // not the preferred one
    d.description = info.description.substr(0, 79);
  }
  for (const dev::Mode& m : info.modes) addmode(d, info, m);
  return true;
}

// Sets one device state through the cache.
void cached(dev::State s, std::uint32_t value) {
  Driver& d = R();
  if (d.statecache[s] == value) return;
  keep(dev::set_state(s, value));
  d.statecache[s] = value;
}

constexpr std::uint32_t kCompare[8] = {dev::kNever, dev::kAlways, dev::kEqual, dev::kNotEqual,
                                       dev::kLess,  dev::kLessEqual, dev::kGreater, dev::kGreaterEqual};

void opendefaults() {
  Driver& d = R();
  // The copy must first match the device. Left from an earlier display, it could make cached skip
  // a value that the new device does not hold.
  for (int s = 0; s < dev::kStateCount; s++) dev::get_state(static_cast<dev::State>(s), &d.statecache[s]);
  cached(dev::kCullMode, dev::kCullNone);
  cached(dev::kBlendEnable, 1);
  cached(dev::kAlphaFunc, dev::kGreater);
  cached(dev::kAlphaRef, 60);
  cached(dev::kMagFilter, dev::kLinear);
  cached(dev::kMinFilter, dev::kLinear);
  cached(dev::kSubpixel, 1);
  cached(dev::kColourKey, 1);
  cached(dev::kSrcBlend, dev::kBlendSrcAlpha);
  cached(dev::kDstBlend, dev::kBlendInvSrcAlpha);
  cached(dev::kTexBlend, dev::kModulateAlpha);
  cached(dev::kAlphaTest, 1);
  cached(dev::kAntialias, 0);
  cached(dev::kAddressU, dev::kWrap);
  cached(dev::kAddressV, dev::kWrap);
  cached(dev::kTexture, 0);
  cached(dev::kShadeMode, dev::kGouraud);
}

// Finds where the device puts pixel centres: three small right triangles at
// three offsets; the first that lights its pixel tells.
void pixeloffsetprobe() {
  // Needs backformat and hasdepth to be set already. It overwrites the back buffer and changes
  // several states, but through cached, so later state calls still compare correctly.
  Driver& d = R();
  d3dpixeloffset = 0.0f;
  // The probe reads back what it drew: its pixels are wanted whatever the
  // frame it falls in.
  const bool wanted = dev::pixels_wanted();
  dev::set_pixels_wanted(true);
  if (!d.inscene && dev::begin_scene() == dev::kOk) d.inscene = true;
  keep(dev::colour_fill(0));
  if (d.hasdepth) keep(dev::depth_fill(0xFFFFFFFFu));
  // Nothing may reject the test pixels: no alpha test, no texture, and a depth test that always
  // passes.
  cached(dev::kAlphaTest, 0);
  cached(dev::kAntialias, 0);
  cached(dev::kTexture, 0);
  cached(dev::kShadeMode, dev::kGouraud);
  cached(dev::kZFunc, dev::kAlways);
  // The triangles have legs of 1.5 and aim at pixels 0, 2 and 4 of the top row. With centres on
  // whole coordinates, pixel 0 lies 0.5 + 0.5 = 1 from the first one's corner, under 1.5, and is
  // lit. With centres at halves the sum is 2, so pixel 0 stays dark and the second triangle lights
  // pixel 2.
  const float origins[3][2] = {{-0.5f, -0.5f}, {2.0f, 0.0f}, {4.5f, 0.5f}};
  for (const auto& o : origins) {
    const dev::TLVertex v[3] = {
        {o[0], o[1], 0.5f, 2.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0},
        {o[0] + 1.5f, o[1], 0.5f, 2.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0},
        {o[0], o[1] + 1.5f, 0.5f, 2.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0},
    };
    keep(dev::draw_triangles(v, 3));
  }
  if (d.inscene) {
    dev::end_scene();
    d.inscene = false;
  }
  dev::SurfaceDesc s;
  if (keep(dev::lock(dev::Surf::Back, &s)) == dev::kOk) {
    if (s.rgb) {
      // Converted to 16 bits so that one test for non-zero serves whatever the back buffer's
      // format; a narrow buffer leaves the remaining pixels 0.
      PixelFormat target{};
      PIXF_fromname(&target, "r5 g6 b5");
      std::uint16_t px[6] = {};
      const auto n = static_cast<std::uint32_t>(std::min(6, s.width));
      PIXF_convertpixels({static_cast<const std::uint8_t*>(s.pixels), n * d.backformat.bits / 8}, &d.backformat,
                         {reinterpret_cast<std::uint8_t*>(px), sizeof px}, &target, n);
      // The order counts: centres on whole coordinates can light pixel 2 as well, so pixel 0 is
      // asked first.
      if (px[0]) d3dpixeloffset = 0.5f;
      else if (px[2]) d3dpixeloffset = 0.0f;
      else if (px[4]) d3dpixeloffset = -0.5f;
    }
    dev::unlock(dev::Surf::Back);
  }
  dev::set_pixels_wanted(wanted);
  if (keep(dev::begin_scene()) == dev::kOk) d.inscene = true;
}

void clearmodelist(Driver& d) {
  d.modelist.clear();
  d.listvalid = false;
}

bool buildmodelist(Driver& d) {
  clearmodelist(d);
  d.description.clear();
  dev::enumerate_drivers([&](const dev::DriverInfo& info) { return finddevice(d, info); });
  d.listvalid = true;
  return true;
}

}  // namespace

const RenderBackEnd D3D_backend = {
    D3D_init,      D3D_shutdown, D3D_starttextures, TEX_shutdown,    D3D_modeavailable, D3D_setmode,
    D3D_closemode, D3D_setstate, D3D_clear,         D3D_present,     D3D_snapshotfile,  D3D_drawtriangles,
};

// Returns the reader in force before, so a caller can put it back; null restores the one without a
// preference. A new reader takes effect when the mode list is next built.
D3DPreferenceReader D3D_setpreferencereader(D3DPreferenceReader reader) {
  D3DPreferenceReader old = preferencereader;
  preferencereader = reader ? reader : nopreference;
  return old;
}

int D3D_init() {
  Driver& d = R();
  if (d.listvalid) {
    if (d.open && !D3D_closemode()) return 0;
    clearmodelist(d);
  }
  return buildmodelist(d) ? 1 : 0;
}

int D3D_shutdown() {
  Driver& d = R();
  int ok = 1;
  if (d.open) ok = D3D_closemode();
  clearmodelist(d);
  return ok;
}

int D3D_starttextures() { return TEX_init(0x400000); }

int D3D_modeavailable(int width, int height, int depth) {
  for (const DriverModeEntry& e : R().modelist)
    if (static_cast<int>(e.width) == width && static_cast<int>(e.height) == height &&
        static_cast<int>(e.depth) == depth && e.depth16)
      return 1;
  return 0;
}

int D3D_setmode(const DisplayMode& mode) {
  // Flags 5 are 1 and 4 together, which D3D_opendisplay reads as full screen with a depth buffer.
  return D3D_opendisplay(DisplayOpenRequest{5, 2, mode.width, mode.height, mode.bpp});
}

// Closes an open display first. A full-screen request must match a listed mode in size and depth;
// a window skips the list and names no driver. Once opening the device has been tried, a failure
// goes through D3D_closemode to undo what was done, and returns 0.
int D3D_opendisplay(const DisplayOpenRequest& rq) {
  Driver& d = R();
  if (!d.listvalid && !buildmodelist(d)) return 0;
  if (d.open && !D3D_closemode()) return 0;
  const bool fullscreen = rq.flags & 1;
  const bool wantdepth = rq.flags & 4;
  dev::DisplayRequest dr;
  // The request may point to this, so it has to live until open_display returns.
  dev::Guid guid{};
  bool depthallowed = true;
  d.chosenisprimary = true;
  if (fullscreen) {
    const DriverModeEntry* entry = nullptr;
    for (const DriverModeEntry& e : d.modelist)
      if (e.width == rq.width && e.height == rq.height && e.depth == rq.depth) {
        entry = &e;
        break;
      }
    if (!entry) return 0;
    if (entry->hasguid) {
      std::memcpy(guid.bytes.data(), entry->guid, 16);
      dr.driver = &guid;
      d.chosenisprimary = false;
    }
    depthallowed = entry->depth16 != 0;
  }
  if (wantdepth && !depthallowed) return 0;
  dr.width = static_cast<int>(rq.width);
  dr.height = static_cast<int>(rq.height);
  dr.bits = static_cast<int>(rq.depth);
  dr.flipchain = fullscreen;
  dr.depth = wantdepth;
  if (keep(dev::open_display(dr)) != dev::kOk) {
    D3D_closemode();
    return 0;
  }
  d.chosen = guid;
  d.fullscreen = fullscreen;
  d.flipmode = fullscreen;
  d.hasdepth = wantdepth;
  dev::SurfaceDesc s;
  if (keep(dev::describe(dev::Surf::Back, &s)) != dev::kOk || !s.rgb) {
    D3D_closemode();
    return 0;
  }
  d.backformat = SNAP_surfaceformat(s);
  d.texturepage = -1;
  d.uscale = d.vscale = 1.0f;
  opendefaults();
  if (keep(dev::begin_scene()) != dev::kOk) {
    D3D_closemode();
    return 0;
  }
  d.inscene = true;
  // Set only after a scene has begun, because D3D_setstate and D3D_drawtriangles take it as leave
  // to use the device.
  d.open = true;
  d.width = rq.width;
  d.height = rq.height;
  pixeloffsetprobe();
  // The software device needs no power-of-two or square textures.
  d3dcaps = (d3dcaps & D3DCAP_PALETTED8) | D3DCAP_CULLBOTH | D3DCAP_LODBIAS | D3DCAP_INVSRCALPHA |
            D3DCAP_ALPHAGOURAUD | D3DCAP_WRAP;
  return 1;
}

// Also cleans up after a failed open, so it asks the device whether a display is open and does not
// rely on d.open. The fields are reset even when the device fails to close, which is returned as
// 0. The mode list is kept.
int D3D_closemode() {
  Driver& d = R();
  if (d.inscene) dev::end_scene();
  d.inscene = false;
  int ok = 1;
  if (dev::display_open() && keep(dev::close_display()) != dev::kOk) ok = 0;
  d.description.clear();
  d.fullscreen = false;
  d.open = false;
  d.flipmode = false;
  d.width = d.height = 0;
  d.hasdepth = false;
  d.chosenisprimary = true;
  d.chosen = dev::Guid{};
  d.texturepage = -1;
  return ok;
}

// Maps a render state code to device states. Where a state has a table or range of values, one
// outside it is ignored and the old setting stays.
void D3D_setstate(std::uint32_t code, std::uint32_t value) {
  Driver& d = R();
  if (!d.open) return;
  switch (code) {
    case 0:
    case 4: {
      static constexpr std::uint32_t kAddress[3] = {dev::kClamp, dev::kWrap, dev::kMirror};
      if (value < 3) cached(code == 0 ? dev::kAddressU : dev::kAddressV, kAddress[value]);
      break;
    }
    case 8: cached(dev::kAntialias, 0); break;
    case 12:
      if (value < 8) {
        // Value 1 means always pass in kCompare, so the test is switched off altogether.
        cached(dev::kAlphaTest, value != 1 ? 1 : 0);
        cached(dev::kAlphaFunc, kCompare[value]);
      }
      break;
    case 16: cached(dev::kAlphaRef, value << 16); break;
    case 24: cached(dev::kLodBias, value); break;
    case 28: cached(dev::kPerspective, value != 0 ? 1 : 0); break;
    case 32:
      if (value == 0) {
        cached(dev::kMinFilter, dev::kNearest);
        cached(dev::kMagFilter, dev::kNearest);
      } else if (value == 1) {
        cached(dev::kMinFilter, dev::kLinear);
        cached(dev::kMagFilter, dev::kLinear);
      } else if (value == 2) {
        cached(dev::kMinFilter, dev::kLinearMipLinear);
        cached(dev::kMagFilter, dev::kLinear);
      }
      break;
    case 36:
      d.texturepage = static_cast<std::int32_t>(value);
      if (value == 0xFFFFFFFFu) {
        cached(dev::kTexture, 0);
      } else {
        TEX_bindpage(value);
        cached(dev::kTexture, TEX_d3dhandle(value));
      }
      break;
    // The value carries the bits of a float: 0x3F800000 is a scale of 1.0. The scales are applied
    // to the vertices at drawing, not by the device.
    case 44: std::memcpy(&d.uscale, &value, sizeof(float)); break;
    case 48: std::memcpy(&d.vscale, &value, sizeof(float)); break;
    case 54: cached(dev::kDither, value != 0 ? 1 : 0); break;
    case 55: {
      static constexpr std::uint32_t kCull[3] = {dev::kCullNone, dev::kCullCW, dev::kCullCCW};
      if (value < 3) cached(dev::kCullMode, kCull[value]);
      break;
    }
    case 56: cached(dev::kZBias, value); break;
    case 57: cached(dev::kZWrite, value != 0 ? 1 : 0); break;
    case 58:
      if (value < 8) cached(dev::kZFunc, kCompare[value]);
      break;
    default: break;
  }
}

// Flag 1 clears colour and flag 2 clears depth, if there is a depth buffer. The colour comes as
// ARGB and is converted to the back buffer's format; opaque red, 0xFFFF0000, becomes 0xF800 in a
// 5-6-5 buffer.
void D3D_clear(std::uint32_t colour, std::uint32_t flags) {
  Driver& d = R();
  if (!d.open) return;
  if ((flags & 2) && d.hasdepth) keep(dev::depth_fill(0xFFFFFFFFu));
  if (flags & 1) {
    PixelFormat argb{};
    PIXF_fromname(&argb, "a8 r8 g8 b8");
    std::uint32_t raw = 0;
    PIXF_convertpixels({reinterpret_cast<const std::uint8_t*>(&colour), 4}, &argb, {reinterpret_cast<std::uint8_t*>(&raw), 4},
                       &d.backformat, 1);
    keep(dev::colour_fill(raw));
  }
}

// Here n counts triangles, not vertices. The vertices are scaled and shifted in place, so the same
// ones must not be passed twice; drawpage in the batch code empties its page right after the call.
void D3D_drawtriangles(Vertex* v, int n) {
  Driver& d = R();
  if (!d.open || n <= 0 || !v) return;
  const int count = 3 * n;
  for (int i = 0; i < count; i++) {
    v[i].tu *= d.uscale;
    v[i].tv *= d.vscale;
    v[i].specular = 0;
    v[i].sx -= d3dpixeloffset;
    v[i].sy -= d3dpixeloffset;
  }
  if (d.texturepage != -1) {
    TEX_bindpage(static_cast<std::uint32_t>(d.texturepage));
    // Binding may have made the page's texture anew.
    cached(dev::kTexture, TEX_d3dhandle(static_cast<std::uint32_t>(d.texturepage)));
  }
  d.staging.resize(static_cast<std::size_t>(count));
  // A plain byte copy, which needs Vertex and TLVertex to have the same size and layout.
  std::memcpy(d.staging.data(), v, sizeof(Vertex) * static_cast<std::size_t>(count));
  keep(dev::draw_triangles(d.staging.data(), count));
}

// Restores lost surfaces, front first, and stops at the first failure. In flip mode the back
// buffer belongs to the flip chain and is not restored by itself.
int D3D_restoresurfaces() {
  Driver& d = R();
  bool ok = true;
  for (dev::Surf s : {dev::Surf::Front, dev::Surf::Back, dev::Surf::Depth}) {
    if (s == dev::Surf::Back && d.flipmode) continue;
    if (s == dev::Surf::Depth && !d.hasdepth) continue;
    if (ok && dev::is_lost(s)) ok = keep(dev::restore(s)) == dev::kOk;
  }
  return ok ? 1 : 0;
}

void D3D_present() {
  Driver& d = R();
  if (!d.open) return;
  if (d.inscene) {
    keep(dev::end_scene());
    d.inscene = false;
  }
  // A requested picture is taken once, after the scene has ended and before the new frame is
  // shown; the request is dropped even if the picture fails.
  if (d.snapshotpending) {
    D3D_snapshotfile(d.snapshotname.c_str());
    d.snapshotpending = false;
  }
  bool shown = false;
  // The tries are bounded, so a device that stays busy or lost costs a frame and does not hang the
  // loop. While the program is inactive, a lost surface ends them at once and no error is logged.
  for (int attempt = 0; attempt < D3D_PRESENTTRIES; attempt++) {
    const dev::Result r = keep(d.flipmode ? dev::flip() : dev::blit_to_front());
    if (r == dev::kOk) {
      shown = true;
      break;
    }
    if (r == dev::kLost) {
      D3D_restoresurfaces();
      if (appstatus.load() == APP_INACTIVE) break;
      continue;
    }
    // Busy, still drawing, or anything else: give the device a moment.
    plat::sleep_ms(0);
  }
  if (!shown && appstatus.load() != APP_INACTIVE) errorf("D3D_present - frame dropped: %s\n", D3D_resultname(d3dresult));
  // A run asked for a picture of frame N takes it once that frame is shown.
  SNAP_runoption(shown, D3D_snapshotfile, &d.snapshotframe);
  if (keep(dev::begin_scene()) == dev::kOk) d.inscene = true;
}

int D3D_snapshotfile(const char* name) {
  if (!R().open || !name) return 0;
  int locked = dev::kOk;
  const int result = SNAP_writefront(name, &locked);
  keep(static_cast<dev::Result>(locked));
  return result;
}

// Copies the top left w by h pixels of the front surface as 1-5-5-5 pixels with no gap between
// rows, so out must hold w * h values. A surface smaller than asked gives 0.
int D3D_readscreen(std::uint16_t* out, int w, int h) {
  if (!R().open || !out || w <= 0 || h <= 0) return 0;
  dev::SurfaceDesc s;
  // The screen of a frame that was not drawn (a headless run) is read as it
  // stands: what is made from it is a picture too, and one nobody looks at
  // unless it is drawn again; the reading itself goes on as ever.
  if (!dev::pixels_wanted() && dev::is_behind(dev::Surf::Front)) {
    if (dev::is_lost(dev::Surf::Front) || keep(dev::describe(dev::Surf::Front, &s)) != dev::kOk) return 0;
  } else if (keep(dev::lock(dev::Surf::Front, &s)) != dev::kOk) {
    return 0;
  }
  int result = 0;
  if (s.rgb && s.width >= w && s.height >= h) {
    const PixelFormat f = SNAP_surfaceformat(s);
    const ImageDesc src{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                        static_cast<std::uint32_t>(s.pitch), &f,
                        {static_cast<std::uint8_t*>(s.pixels), static_cast<std::size_t>(s.pitch) * s.height}};
    PixelFormat target{};
    PIXF_fromname(&target, "a1 r5 g5 b5");
    const ImageDesc dst{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(w) * 2,
                        &target,
                        {reinterpret_cast<std::uint8_t*>(out), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 2}};
    result = PIXF_convertimage(&src, &dst) ? 1 : 0;
  }
  dev::unlock(dev::Surf::Front);
  return result;
}

std::uint32_t D3D_texturememory() {
  return static_cast<std::uint32_t>(std::min<std::size_t>(dev::texture_memory_total(), 0xFFFFFFFFu));
}

// A later texture could get the same handle number, and cached would then skip setting it;
// forgetting the released handle prevents that.
void D3D_texturereleased(std::uint32_t handle) {
  Driver& d = R();
  if (handle && d.statecache[dev::kTexture] == handle) d.statecache[dev::kTexture] = 0;
}

bool D3D_chosendevice(std::uint8_t out[16]) {
  const Driver& d = R();
  std::memset(out, 0, 16);
  if (!d.open || d.chosenisprimary) return false;
  std::memcpy(out, d.chosen.bytes.data(), 16);
  return true;
}

// The picture is taken at the next present; a null or empty name cancels a waiting request.
void D3D_requestsnapshot(const char* name) {
  Driver& d = R();
  d.snapshotname = name ? name : "";
  d.snapshotpending = !d.snapshotname.empty();
}

const std::vector<DriverModeEntry>& D3D_modelist() { return R().modelist; }
const char* D3D_devicedescription() { return R().description.c_str(); }
const PixelFormat& D3D_backbufferformat() { return R().backformat; }
const char* D3D_resultname(std::int32_t code) { return dev::result_name(code); }
