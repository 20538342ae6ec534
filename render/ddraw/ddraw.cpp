/*
 * Runs the full-screen 2D display: it opens the display, builds the surfaces for a mode, lends out
 * the drawing surface and shows finished frames. The order is winDDrawStart, winSetMode, then
 * winLock, drawing, winUnlock and winFlip for each frame, with winDDrawStop at the end. Handles,
 * palette entries and the dropped-frame mark live in one Module, while the win* globals expose the
 * locked pixels and the screen's channel layout. A lost surface sends the call through recover,
 * and a failed recovery marks the frame so that winFlip skips it. The pixel converters depend on
 * the masks last given to usemasks.
 */
#include "render/ddraw/ddraw.h"

#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <string>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/fatal.h"
#include "core/hardware.h"
#include "core/shelllog.h"
#include "platform/clock.h"
#include "platform/present.h"
#include "platform/surfaces.h"
#include "platform/window.h"
#include "render/d3d/snapshot.h"
#include "render/images/palette.h"

namespace surf = plat::surf;

DDrawModeEntry winmodes[WIN_MAXMODES] = {};
int winmodecount = 0;
// The 8-bit modes whose width and height also exist at 16 bits.
DDrawModeEntry winselectable[WIN_MAXMODES] = {};
int winselectablecount = 0;
// Non-null while the drawing surface is locked through winLock; winReleaseSurfaces relies on this
// to know whether it must unlock.
std::uint8_t* winsurface = nullptr;
std::int32_t winpitch = 0;
std::int32_t winwidth = 0, winheight = 0;
// A 5-6-5 screen until a mode says otherwise.
std::uint32_t winredmask = 0xF800, wingreenmask = 0x07E0, winbluemask = 0x001F;
// Bit numbers of each channel's highest bit. These starting values must agree with the masks
// above, as usemasks would compute them.
std::int32_t winredtop = 15, wingreentop = 10, winbluetop = 4;
// Shift and mask per channel, from the highest channel to the lowest, for placing an 8-bit value:
// for green 0x07E0 the shift is 10 - 7 = 3 and the mask 0x07E0 >> 3 = 0xFC. A negative shift goes
// right.
std::int32_t winordershift[3] = {8, 3, -3};
std::uint32_t winordermask[3] = {0xF8, 0xFC, 0xF8};

namespace {

// The key colour: the 1-5-5-5 colour 0xD417 (red 21, green 0, blue 23) in
// the screen format.
constexpr std::uint16_t kKeySource = 0xD417;
constexpr std::uint8_t kExplicit = 0x02;  // palette entry flag: red and green name a screen colour
constexpr std::uint32_t kOverlayPaper = 0x0000FF;  // blue
constexpr std::uint32_t kOverlayInk = 0xFFFF00;    // yellow

struct Module {
  // Each handle is one reference the module holds; the second handle of a
  // pair is the second reference taken on the same object.
  surf::Handle display = 0, display2 = 0;
  surf::Handle primary = 0, primary2 = 0, back = 0;
  surf::Handle frame = 0, frame2 = 0;
  surf::Handle palette = 0;
  // Set only after page_lock succeeded, so that the release does not unlock pages that were not
  // locked.
  bool pagelocked = false;
  bool backvideo = false;
  int depth = 0;
  // Red 21 << 11 is 0xA800 and blue 23 is 0x17, together 0xA817.
  std::uint16_t key = 0xA817;  // of the 5-6-5 screen
  // Kept apart from the palette object, so the colours outlive a mode change and may be set before
  // any mode exists.
  std::array<std::uint8_t, 1024> entries{};  // 256 x {red, green, blue, flags}
  // This frame must not be shown. winFlip and winSetMode clear it.
  bool dropped = false;
  // All ones means no requested frame was handled yet; 0 would hide a request for frame 0.
  std::uint64_t snapshotframe = ~std::uint64_t{0};
};

// An Alt+C screenshot asked for on the window thread, written by the game
// thread after the next frame shown.
std::mutex snapshotlock;
std::string snapshotpending;

// Allocated once and not deleted, so it stays usable while static objects are being destroyed at
// exit.
Module& M() {
  static Module* m = new Module;
  return *m;
}

int topbit(std::uint32_t mask) { return mask ? 31 - std::countl_zero(mask) : -1; }

// Shifts left for positive n and right for negative n. Counts of 32 or more give 0 here because
// the language leaves them undefined.
std::uint32_t shiftby(std::uint32_t v, int n) {
  if (n >= 0) return n >= 32 ? 0 : v << n;
  return -n >= 32 ? 0 : v >> -n;
}

// Derives everything that depends on the channel layout. The tops must be set before the key is
// converted, since winPixelFrom1555 reads them.
void usemasks(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  winredmask = r;
  wingreenmask = g;
  winbluemask = b;
  winredtop = topbit(r);
  wingreentop = topbit(g);
  winbluetop = topbit(b);
  // The channels from the highest to the lowest.
  std::array<std::pair<int, std::uint32_t>, 3> order = {{{winredtop, r}, {wingreentop, g}, {winbluetop, b}}};
  for (int i = 0; i < 3; i++)
    for (int j = i + 1; j < 3; j++)
      if (order[static_cast<std::size_t>(j)].first > order[static_cast<std::size_t>(i)].first)
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  for (std::size_t i = 0; i < 3; i++) {
    winordershift[i] = order[i].first - 7;
    winordermask[i] = shiftby(order[i].second, -winordershift[i]) & 0xFF;
  }
  M().key = 0;
  // The source has bit 15 set, so it is converted as a colour and does not return the old key. On
  // a 5-5-5 screen the result is 21 << 10 | 23 = 0x5417.
  M().key = winPixelFrom1555(kKeySource);
}

std::uint32_t entrycolour(const std::uint8_t* e) {
  // An explicit entry is an index into the system colours, taken from the first byte, and not a
  // colour itself.
  if (e[3] & kExplicit) return surf::system_colour(e[0]);
  return static_cast<std::uint32_t>(e[0]) << 16 | static_cast<std::uint32_t>(e[1]) << 8 | e[2];
}

std::array<std::uint32_t, 256> entrycolours() {
  std::array<std::uint32_t, 256> c{};
  for (std::size_t i = 0; i < 256; i++) c[i] = entrycolour(&M().entries[4 * i]);
  return c;
}

int fatal(const char* text) {
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  winFatal("%s", text);
  return 0;
}

bool software() { return buildkind == BuildKind::Software; }

// Software drawing always goes into system memory: the frame buffer when
// the back buffer lives in video memory (it is copied across at the flip),
// else the back buffer itself.
surf::Handle drawsurface() { return M().backvideo ? M().frame : M().back; }

// Drops one reference and clears the handle, so a second call on it does nothing. Paired handles
// each need their own call.
void letgo(surf::Handle& h) {
  if (h) surf::release(h);
  h = 0;
}

// Brings lost surfaces back. When they do not come back the frame is
// dropped; while the window is inactive (the screen belongs to someone
// else) the game thread waits for it to return, as at its other check
// points (tolvpcl's window thread marks the status; the other programs'
// holds the window lock), and tries once more. No thread is suspended.
bool recover() {
  if (winRestoreSurfaces()) return true;
  // The mark remains when the second try below merely restores the surfaces: the interrupted frame
  // is still skipped, while the caller may carry on.
  M().dropped = true;
  if (appstatus.load() == APP_INACTIVE) {
    SYS_waitactive(!software());
    return winRestoreSurfaces() != 0;
  }
  return false;
}

// --snapshot-at: the picture on the screen, as it was shown.
int writeshown(const char* name) {
  plat::Frame f;
  if (!plat::last_frame(&f)) return 0;
  PixelFormat format{};
  // The last shown frame is read as packed 5-6-5 rows, independent of the current screen masks.
  PIXF_fromname(&format, "r5 g6 b5");
  const ImageDesc image{static_cast<std::uint32_t>(f.width), static_cast<std::uint32_t>(f.height),
                        static_cast<std::uint32_t>(f.width) * 2, &format,
                        {reinterpret_cast<std::uint8_t*>(f.pixels.data()), f.pixels.size() * 2}};
  return winSnapshotTga(&image, name);
}

// Converts 16-bit pixels in place. A rectangle that does not fit is left wholly untouched, not
// clipped.
template <typename Convert>
void convertrect(std::span<std::uint8_t> pixels, int x, int y, int width, int height, int pitch, Convert convert) {
  if (pixels.empty() || width <= 0 || height <= 0 || x < 0 || y < 0 || pitch <= 0) return;
  const std::size_t rowstart = static_cast<std::size_t>(x) * 2;
  // Keeps a row from running into the next one: x 600 and width 100 need 1400 bytes, too many for
  // a pitch of 1280.
  if (rowstart + 2u * static_cast<std::size_t>(width) > static_cast<std::size_t>(pitch)) return;
  // The last row needs bytes only up to its last pixel: 4 x 3 pixels at pitch 16 need 2 * 16 + 8 =
  // 40 bytes, not 48.
  if (static_cast<std::size_t>(y + height - 1) * pitch + rowstart + 2u * width > pixels.size()) return;
  for (int row = y; row < y + height; row++) {
    std::uint8_t* p = pixels.data() + static_cast<std::size_t>(row) * pitch + rowstart;
    for (int i = 0; i < width; i++, p += 2) {
      const std::uint16_t v = convert(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
    }
  }
}

}  // namespace

// Forgets the handles without releasing them, so an open display must go through winDDrawStop
// first. The palette entries are zeroed as well.
void winResetDisplayState() {
  Module& m = M();
  m = Module{};
  winsurface = nullptr;
  winpitch = 0;
  winwidth = winheight = 0;
  winmodecount = winselectablecount = 0;
  usemasks(0xF800, 0x07E0, 0x001F);
}

int winDDrawStart() {
  SHELL_step("winDDrawStart");
  Module& m = M();
  // A second start keeps the open display and its mode lists.
  if (m.display) return 1;
  if (surf::display_create(&m.display) != surf::kOk) return fatal("FATAL ERROR!\n\nUnable to Create DirectDraw Object.\n");
  if (surf::set_exclusive(m.display) != surf::kOk)
    return fatal(
        "FATAL ERROR!\n\nUnable to SetCooperativeLevel:\n\nDDSCL_EXCLUSIVE\nDDSCL_FULLSCREEN\nDDSCL_ALLOWMODEX\n");
  if (surf::add_ref(m.display) < 0) return fatal("Unable to Open DirectDraw3 Interface.\n");
  m.display2 = m.display;
  winmodecount = 0;
  surf::enumerate_modes([](const surf::Mode& mode) {
    winmodes[winmodecount++] = DDrawModeEntry{static_cast<std::uint16_t>(mode.width),
                                              static_cast<std::uint16_t>(mode.height),
                                              static_cast<std::uint16_t>(mode.bits),
                                              static_cast<std::uint16_t>(mode.refresh), mode.caps};
    // Returning false ends the enumeration once the table is full, before another entry could be
    // stored past its end.
    return winmodecount < WIN_MAXMODES;
  });
  winselectablecount = 0;
  for (int i = 0; i < winmodecount; i++) {
    if (winmodes[i].depth != 8) continue;
    for (int j = 0; j < winmodecount; j++)
      if (winmodes[j].depth == 16 && winmodes[j].width == winmodes[i].width &&
          winmodes[j].height == winmodes[i].height) {
        winselectable[winselectablecount++] = winmodes[i];
        // One match is enough; without this, several 16-bit refresh rates would list the same
        // 8-bit mode repeatedly.
        break;
      }
  }
  return 1;
}

void winDDrawStop() {
  SHELL_step("winDDrawStop");
  PAL_releasesystem();
  // Surfaces go before the display, because winReleaseSurfaces returns early once the display
  // handle is 0.
  winReleaseSurfaces();
  Module& m = M();
  letgo(m.display2);
  letgo(m.display);
  // The mode lists belong to the display just let go: a later start
  // enumerates them again, and nothing asks a stopped display for modes.
  winmodecount = winselectablecount = 0;
  plat::window_set_cursor(true);
}

// Builds the whole surface set anew and returns 1, or 0 after a fatal message. Whatever was
// created before a failure stays in the Module, where winReleaseSurfaces can find it.
int winSetMode(int width, int height, int depth) {
  SHELL_step("winSetMode");
  Module& m = M();
  winReleaseSurfaces();
  winwidth = width;
  winheight = height;
  m.depth = depth;
  if (surf::set_mode(m.display, width, height, depth, width == 320) != surf::kOk)
    return fatal("Unable to change display.\n\nIDirectDraw2_SetDisplayMode:  Failed\n");
  if (surf::create_primary(m.display, &m.primary) != surf::kOk) {
    winFatal("Unable to Create Primary Display Surface.\n\nIDirectDraw2_CreateSurface:  Failed\n%s", "");
    return 0;
  }
  if (surf::add_ref(m.primary) < 0) return fatal("Unable to open DirectDraw2 Interface with Primary Surface.\n");
  m.primary2 = m.primary;
  // An 8-bit screen is palettised, so the previous masks stay in force for the 16-bit converters.
  if (depth > 8) {
    surf::Format f;
    if (surf::get_format(m.primary, &f) != surf::kOk) return fatal("Unable to check the pixel format\n");
    usemasks(f.rmask, f.gmask, f.bmask);
  }
  surf::Caps caps;
  if (surf::get_caps(m.primary, &caps) != surf::kOk) return fatal("Unable to get capabilities of primary surface.\n");
  if (surf::attached_backbuffer(m.primary, &m.back) != surf::kOk)
    return fatal("Unable to get Backbuffer.\n\nIDirectDrawSurface_GetAttachedSurface:  Failed\n");
  // This overwrites the primary's capabilities, which were queried only as a check. The back
  // buffer's location decides which surface drawsurface returns.
  if (surf::get_caps(m.back, &caps) != surf::kOk) return fatal("Unable to get capabilities of backbuffer.\n");
  m.backvideo = caps.videomemory;
  if (surf::create_plain(m.display, width, height, true, &m.frame) != surf::kOk)
    return fatal("Unable to Create Frame Buffer.\n\nIDirectDraw2_CreateSurface:  Failed\n");
  if (surf::add_ref(m.frame) < 0) return fatal("Unable to open DirectDraw2 Interface with Render Surface.\n");
  m.frame2 = m.frame;
  if (surf::page_lock(m.frame) != surf::kOk)
    return fatal("Unable to keep Virtual Memory from paging Frame Buffer.\n\nIDirectDrawSurface2_PageLock:  Failed\n");
  m.pagelocked = true;
  // The palette starts from the stored entries, so colours set before this mode carry over. It is
  // created at any depth but attached only at 8 bits.
  const auto colours = entrycolours();
  if (surf::palette_create(m.display, colours.data(), &m.palette) != surf::kOk)
    return fatal("Unable to Create Display Palette.\n\nIDirectDraw2_CreatePalette:  Failed\n");
  if (depth == 8) {
    if (surf::attach_palette(m.primary, m.palette) != surf::kOk)
      return fatal(software() ? "Unable to Attach Palette to Display.\n\nIDirectDrawSurface3_SetPalette:  Failed\n"
                              : "Unable to Attach Palette to Display.\n\nIDirectDrawSurface2_SetPalette:  Failed\n");
    surf::palette_set(m.palette, 0, 256, colours.data());
  }
  m.dropped = false;
  return 1;
}

// Unlocking comes first, while drawsurface can still find the locked surface, and the page lock is
// undone before the frame buffer's references go.
void winReleaseSurfaces() {
  Module& m = M();
  if (!m.display) return;
  if (winsurface) {
    surf::unlock(drawsurface());
    winsurface = nullptr;
    winpitch = 0;
  }
  letgo(m.palette);
  if (m.frame && m.pagelocked) surf::page_unlock(m.frame);
  m.pagelocked = false;
  letgo(m.frame2);
  letgo(m.frame);
  letgo(m.back);
  letgo(m.primary2);
  letgo(m.primary);
}

int winRestoreSurfaces() {
  Module& m = M();
  if (software()) {
    for (int round = 0; round < WIN_RESTORETRIES; round++) {
      // Primary and back buffer form one flip chain, so restoring the primary covers the loss of
      // either.
      if ((surf::is_lost(m.primary) || surf::is_lost(m.back)) && surf::restore(m.primary) != surf::kOk) continue;
      if (surf::is_lost(m.frame) && surf::restore(m.frame) != surf::kOk) continue;
      return 1;
    }
    errorf("winRestoreSurfaces - SURFACES NOT BACK AFTER %d TRIES\n", WIN_RESTORETRIES);
    return 0;
  }
  // The copy of the other two programs: the primary, the frame buffer and
  // the back buffer in turn; after more than one failed restore the mode is
  // set again (a mode that cannot be set is a fatal stop).
  int failures = 0;
  for (int round = 0; round < WIN_RESTORETRIES; round++) {
    bool back = true;
    for (surf::Handle h : {m.primary, m.frame, m.back})
      if (surf::is_lost(h) && surf::restore(h) != surf::kOk) {
        failures++;
        back = false;
        break;
      }
    if (back) return 1;
    // One failure is retried; the second, in whichever round it comes, rebuilds everything.
    // winSetMode replaces the handles, so handles read before this call may no longer be valid.
    if (failures > 1) return winSetMode(screenwidth, screenheight, screendepth);
  }
  return 0;
}

// On success winsurface and winpitch describe the drawing surface until winUnlock. Rows must be
// stepped by winpitch, which can exceed the visible width.
int winLock() {
  const surf::Handle ds = drawsurface();
  if (!ds) return 0;
  for (int attempt = 0; attempt < WIN_FLIPTRIES; attempt++) {
    surf::Locked l;
    const surf::Result r = surf::lock(ds, &l);
    if (r == surf::kOk) {
      winsurface = l.pixels;
      winpitch = l.pitch;
      return 1;
    }
    // Only a lost surface that came back is worth another attempt; other errors would repeat.
    if (r != surf::kLost || !recover()) return 0;
  }
  return 0;
}

int winUnlock() {
  const surf::Handle ds = drawsurface();
  // Cleared before the unlock is tried, so no result leaves a stale pointer behind.
  winsurface = nullptr;
  winpitch = 0;
  if (!ds) return 1;
  const surf::Result r = surf::unlock(ds);
  if (r == surf::kOk || r == surf::kNotLocked) return 1;
  if (r == surf::kLost) {
    errorf("winUnlock - LOCKED SURFACE LOST: FRAME DROPPED\n");
    recover();
    // Set even when recover succeeded, because the picture drawn under this lock went with the
    // surface.
    M().dropped = true;
  }
  return 0;
}

int winFill(std::uint32_t colour) {
  const surf::Handle ds = drawsurface();
  if (!ds) return 0;
  const surf::Rect all{0, 0, winwidth, winheight};
  const surf::Result r = surf::fill(ds, colour, &all);
  if (r == surf::kOk) return 1;
  // The fill is not repeated after a recovery; the result 0 tells the caller that the surface was
  // not filled.
  if (r == surf::kLost) recover();
  return 0;
}

// Shows the frame and returns 0, or returns the surface error. With frameflag off it also returns
// 0, without showing anything or clearing the dropped mark.
int winFlip() {
  Module& m = M();
  if (!frameflag) return 0;
  int result = surf::kInvalid;
  bool shown = false;
  if (m.primary && !m.dropped) {
    if (software()) {
      // The previous flip first (bounded: a display that never finishes
      // costs a frame, not the game).
      for (int wait = 0; wait < WIN_FLIPWAITS && surf::flip_status(m.primary) == surf::kStillDrawing; wait++)
        plat::yield();
    }
    const int tries = software() ? WIN_FLIPTRIES : 1;
    for (int attempt = 0; attempt < tries; attempt++) {
      // The copy belongs inside the loop: a restored back buffer no longer holds the picture, so
      // it must be filled again before each flip.
      result = m.backvideo ? surf::copy(m.back, 0, 0, m.frame, nullptr) : surf::kOk;
      if (result == surf::kOk) result = surf::flip(m.primary);
      if (result == surf::kOk) {
        shown = true;
        break;
      }
      // With a single attempt recover still runs, which readies the surfaces for the next frame.
      if (result != surf::kLost || !recover()) break;
    }
  } else if (m.dropped) {
    result = surf::kLost;
  }
  // Frames not shown while the window is inactive are expected and would flood the log.
  if (!shown && m.primary && appstatus.load() != APP_INACTIVE)
    errorf("winFlip - FRAME NOT SHOWN: %s\n", surf::result_name(result));
  m.dropped = false;
  if (software()) {
    SNAP_runoption(shown, writeshown, &m.snapshotframe);
    std::string name;
    {
      const std::lock_guard<std::mutex> hold(snapshotlock);
      // A request stays pending until a frame is really shown. Swapping it out under the lock lets
      // the file be written after the lock is released, so the requesting thread does not wait for
      // the disk.
      if (shown) name.swap(snapshotpending);
    }
    if (!name.empty() && !writeshown(name.c_str())) errorf("winFlip - SCREENSHOT NOT WRITTEN: %s\n", name.c_str());
  }
  return shown ? 0 : result;
}

bool winFrameDropped() { return M().dropped; }

void winRequestSnapshot(const char* name) {
  const std::lock_guard<std::mutex> hold(snapshotlock);
  // The name is copied, since the caller's buffer may change. A newer request replaces one still
  // waiting, and null cancels it.
  snapshotpending = name ? name : "";
}

int winDrawText(const char* text, int x, int y) {
  const surf::Handle ds = drawsurface();
  if (!ds || !text) return surf::kInvalid;
  return surf::draw_text(ds, x, y, text, kOverlayInk, kOverlayPaper);
}

// Replaces a run of stored entries and, when a palette exists, its colours. The run must end by
// entry 256: first 250 allows a count of 6, not 7.
int winSetPaletteEntries(int first, int count, const std::uint8_t* entries) {
  if (!entries || first < 0 || count < 0 || first + count > 256) return surf::kInvalid;
  Module& m = M();
  std::memcpy(&m.entries[static_cast<std::size_t>(first) * 4], entries, static_cast<std::size_t>(count) * 4);
  // Without a palette the entries are only stored, and the next winSetMode builds its palette from
  // them.
  if (!m.palette) return 0;
  std::array<std::uint32_t, 256> colours{};
  // The colours are packed from index 0; palette_set receives first separately and places them.
  for (int i = 0; i < count; i++) colours[static_cast<std::size_t>(i)] = entrycolour(entries + 4 * i);
  return surf::palette_set(m.palette, first, count, colours.data());
}

void winRestorePalette() {
  Module& m = M();
  if (m.depth == 8 && m.primary && m.palette) surf::attach_palette(m.primary, m.palette);
}

// A clear bit 15 means transparent and gives the key colour. Otherwise each 5-bit channel is
// aligned to the top of its field, so 6-bit green keeps a zero low bit: 0xFFFF becomes 0xFFDF on a
// 5-6-5 screen. An opaque 0xD417 also becomes the key.
std::uint16_t winPixelFrom1555(std::uint16_t c) {
  if (!(c & 0x8000)) return M().key;
  const std::uint32_t r = (c >> 10) & 0x1F, g = (c >> 5) & 0x1F, b = c & 0x1F;
  return static_cast<std::uint16_t>(shiftby(r, winredtop - 4) | shiftby(g, wingreentop - 4) | shiftby(b, winbluetop - 4));
}

// The reverse conversion. The key keeps its colour bits but loses bit 15, so 0xA817 becomes 0x5417
// and converts back to the key. The lowest bit of 6-bit green is lost.
std::uint16_t winPixelTo1555(std::uint16_t p) {
  const std::uint32_t r = shiftby(p & winredmask, 4 - winredtop) & 0x1F;
  const std::uint32_t g = shiftby(p & wingreenmask, 4 - wingreentop) & 0x1F;
  const std::uint32_t b = shiftby(p & winbluemask, 4 - winbluetop) & 0x1F;
  return static_cast<std::uint16_t>((p == M().key ? 0 : 0x8000) | r << 10 | g << 5 | b);
}

// Red is in the low byte here, the opposite of the colours entrycolour builds. Each channel is cut
// to its field: 0x00FF00 gives 0xFF << 3 = 0x07F8, masked to 0x07E0.
std::uint16_t winPixelFromRgb(std::uint32_t rgb) {
  const std::uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  return static_cast<std::uint16_t>((shiftby(r, winredtop - 7) & winredmask) | (shiftby(g, wingreentop - 7) & wingreenmask) |
                                    (shiftby(b, winbluetop - 7) & winbluemask));
}

// Works in place, so it must run once per picture: a second pass would read screen pixels as
// 1-5-5-5.
void winConvert1555Rect(std::uint8_t* pixels, std::size_t bytes, int width, int height, int pitch) {
  if (!pixels) return;
  convertrect({pixels, bytes}, 0, 0, width, height, pitch, winPixelFrom1555);
}

void winConvert1555Rect(std::span<std::uint8_t> pixels, const WinRect16& r, int pitch) {
  convertrect(pixels, r.x, r.y, r.width, r.height, pitch, winPixelFrom1555);
}

void winConvertTo1555Rect(std::span<std::uint8_t> pixels, int width, int height, int pitch) {
  convertrect(pixels, 0, 0, width, height, pitch, winPixelTo1555);
}

void winConvertTo1555Rect(std::span<std::uint8_t> pixels, const WinRect16& r, int pitch) {
  convertrect(pixels, r.x, r.y, r.width, r.height, pitch, winPixelTo1555);
}

void winGetPixelFormat(std::uint32_t* red, std::uint32_t* green, std::uint32_t* blue, std::uint32_t* alpha) {
  surf::Format f;
  // Without a primary, a readable format or direct colour, the masks in use are reported, with no
  // alpha.
  if (!M().primary || surf::get_format(M().primary, &f) != surf::kOk || f.palettised) {
    f.rmask = winredmask;
    f.gmask = wingreenmask;
    f.bmask = winbluemask;
    f.amask = 0;
  }
  if (red) *red = f.rmask;
  if (green) *green = f.gmask;
  if (blue) *blue = f.bmask;
  if (alpha) *alpha = f.amask;
}

// Depends on the screen masks, so a value kept by the caller must be read again after a mode
// change.
std::uint16_t winKeyColour() { return M().key; }
