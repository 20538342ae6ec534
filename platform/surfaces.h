// The plain display of the software-drawing program: display modes in 8
// and 16 bits, a primary surface with a flip chain, plain surfaces in
// system or video memory, 256-entry palettes (applied when an 8-bit surface
// is presented), colour fills, fast copies, the flip status, simulated loss
// and restore, counted references, and a text overlay with a small built-in
// font. Finished frames leave through plat::present_frame, always as
// r5g6b5 pixels.
//
// Objects are addressed by handles. Every object carries a reference count:
// creating one gives the caller one reference, add_ref another, release
// drops one and the object goes when the count reaches 0. A release of a
// handle that is already gone is refused and counted (test_extra_releases),
// so that a caller dropping references others hold is seen. Releasing the
// display takes every surface and palette made from it along; one still
// referenced at that moment is counted too (test_orphans).
//
// One display per process. The calls are safe from any thread (one lock);
// the game calls them from the game thread and, for the mode set, from the
// window thread while the game thread waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace plat::surf {

// Results; 0 is success, failures are negative.
enum Result : int {
  kOk = 0,
  kLost = -1,          // the surface was lost (a mode change, a test); restore it
  kBusy = -2,          // the surface is locked
  kStillDrawing = -3,  // the previous flip is still on its way to the screen
  kNotLocked = -4,     // unlock of a surface that is not locked
  kInvalid = -5,       // a bad handle or argument, or a call out of order
  kNoMode = -6,        // the display offers no such mode
  kNoMemory = -7,      // the object cannot be made
  kWrongMode = -8,     // a restore refused (the screen belongs to someone else)
  kFailed = -10,       // any other failure
};
const char* result_name(int result);

using Handle = std::uint32_t;  // 0: none

struct Mode {
  int width = 0;
  int height = 0;
  int bits = 0;      // 8 (paletted) or 16
  int refresh = 0;   // Hz, 0 when unknown
  std::uint32_t caps = 0;
};

// The modes the display offers, in order: fn returns false to stop.
// Returns the number visited.
int enumerate_modes(const std::function<bool(const Mode&)>& fn);

// ---- the display ----

// Makes the display object (one reference).
Result display_create(Handle* out);
// The program takes the whole screen for itself.
Result set_exclusive(Handle display);
// Switches the screen to a listed mode; `standardvga` asks for the plain
// VGA timing of the low-resolution modes. Every surface is lost.
Result set_mode(Handle display, int width, int height, int bits, bool standardvga);
// The mode set last (bits 0 when none) and whether it asked for VGA timing.
Mode current_mode();
bool current_mode_standardvga();

// ---- surfaces ----

struct Caps {
  bool primary = false;
  bool backbuffer = false;
  bool flip = false;         // part of a flip chain
  bool videomemory = false;
  bool systemmemory = false;
  bool offscreen = false;    // a plain surface
};

struct Format {
  int bits = 0;
  bool palettised = false;
  std::uint32_t rmask = 0, gmask = 0, bmask = 0, amask = 0;
};

// The screen's surface with one back buffer attached (a flip chain), in the
// current mode. The back buffer lives in video memory unless a test says
// otherwise (test_backbuffer_in_video_memory).
Result create_primary(Handle display, Handle* out);
// A plain surface in the current mode's format.
Result create_plain(Handle display, int width, int height, bool systemmemory, Handle* out);
// The back buffer of a flip chain; gives the caller a reference of its own.
Result attached_backbuffer(Handle primary, Handle* out);
Result get_caps(Handle surface, Caps* out);
Result get_format(Handle surface, Format* out);

struct Locked {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes per row
  int width = 0;
  int height = 0;
  int bits = 0;
};
// The pixels until unlock. A locked surface refuses a second lock, fills,
// copies and text (kBusy).
Result lock(Handle surface, Locked* out);
Result unlock(Handle surface);

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};
// Fills a rectangle (null: the whole surface) with a raw pixel value.
Result fill(Handle surface, std::uint32_t raw, const Rect* rect);
// Copies a rectangle of `source` (null: all of it) to (x, y) of `target`,
// clipped to the target; both in the same format.
Result copy(Handle target, int x, int y, Handle source, const Rect* rect);
// Shows the back buffer: front and back change places and the new front
// is presented (through the attached palette in 8-bit modes).
Result flip(Handle primary);
// kOk when the last flip has reached the screen, else kStillDrawing.
Result flip_status(Handle primary);
bool is_lost(Handle surface);
// Brings a lost surface back (the primary brings its back buffer along);
// its pixels are garbage until drawn again.
Result restore(Handle surface);
// Keeps a system-memory surface in memory (counted; unlock once per lock).
Result page_lock(Handle surface);
Result page_unlock(Handle surface);

// The text overlay: draws `text` with its top left corner at (x, y) in the
// built-in font (cells of kGlyphWidth x kGlyphHeight, lower case shown as
// upper case, unknown characters as '?'), ink on paper, clipped to the
// surface. Colours are 0x00RRGGBB; 8-bit surfaces take the nearest entry
// of the screen's palette. Refused on a locked surface (kBusy).
inline constexpr int kGlyphWidth = 6;
inline constexpr int kGlyphHeight = 8;
Result draw_text(Handle surface, int x, int y, std::string_view text, std::uint32_t ink, std::uint32_t paper);
// Whether the built-in font inks pixel (x, y) of a character's cell.
bool glyph_pixel(char c, int x, int y);

// ---- palettes ----

// A palette of 256 colours 0x00RRGGBB.
Result palette_create(Handle display, const std::uint32_t colours[256], Handle* out);
Result palette_set(Handle palette, int first, int count, const std::uint32_t* colours);
Result palette_get(Handle palette, int first, int count, std::uint32_t* out);
// Attaches a palette to a surface (0 detaches); the surface holds a
// reference to it while attached.
Result attach_palette(Handle surface, Handle palette);
// The screen's own colours (a palette of 3 bits of red, 3 of green and 2 of
// blue): what an 8-bit screen shows without an attached palette, and what
// an entry naming a screen colour stands for.
std::uint32_t system_colour(int index);

// ---- references ----

// The new count, or -1 for a handle that is gone.
int add_ref(Handle object);
int release(Handle object);

// ---- test hooks ----

// Back to the start: no display, the default mode list, 16-bit modes in
// r5g6b5, back buffers in video memory, no pending failures, counters 0.
void test_reset();
// Replaces the mode list (an empty list puts the default back).
void test_set_modes(const std::vector<Mode>& modes);
// 16-bit modes in x1r5g5b5 (true) or r5g6b5 (false) from the next mode set.
void test_use_555(bool on);
void test_backbuffer_in_video_memory(bool on);
// Every surface is lost.
void test_lose_surfaces();
// The next `count` restores fail with kWrongMode; -1: every one until reset.
void test_fail_restore(int count);
// The next `count` flip-status queries report kStillDrawing.
void test_still_drawing(int count);
enum class Step { Display, Exclusive, Mode, Primary, Plain, Palette, Attach, PageLock };
// The next call of that kind fails with kFailed.
void test_fail(Step step);
// Objects alive, releases of gone handles, objects taken along by the
// display's end while still referenced, frames presented.
int test_live_objects();
int test_extra_releases();
int test_orphans();
std::uint64_t test_presents();
// Restores asked for since the reset.
int test_restores();
// The reference count of an object (0 when gone).
int test_refcount(Handle object);

}  // namespace plat::surf
