/*
 * Shows a movie as textured quads on a display object. DSVID_objinit clears the instance, lets
 * DSVID_setup make the buffers, tiles and quads, and opens the file when the record names one.
 * From then on DSVID_objrender only queues DSVID_draw, which pulls a frame from the session,
 * uploads it into the tiles and inserts the quads into the current view's table. The session
 * pointer and the playing flag together decide whether frames are pulled; the quads are drawn
 * either way.
 */
#include "audio/movietex.h"

#include <cstring>
#include <span>

#include "audio/sndoutput.h"
#include "core/debug.h"
#include "platform/clock.h"
#include "render/objects.h"
#include "render/textures/texman.h"
#include "render/views.h"

namespace {

// One pixel in the 16.16 form of the quad corners: x = 320 is stored as 320 x 65536 = 20971520.
constexpr std::int32_t kMovieOne = 0x10000;
constexpr std::int32_t kMovieQuadZ = 600 * kMovieOne;
constexpr std::uint32_t kMoviePass = 2;
constexpr std::uint32_t kMovieDepth = 1;
// A movie fits the 640 x 480 screen it is shown on.
constexpr std::int32_t kMovieMaxWidth = 640, kMovieMaxHeight = 480;

// Stands in for a missing end routine, so that DSVID_objinit leaves a callable pointer in onend
// for DSVID_playfile to hand on.
void movienoend() {}

const PixelFormat& movieformatof(const MovieTexture& m) {
  return TEX_format(m.pixels == plat::MediaPixels::A1R5G5B5 ? TexFormat::A1R5G5B5 : TexFormat::R5G6B5);
}

// Stops the player before closing it. Clearing the pointer makes a second call do nothing, which
// both DSVID_playfile and DSVID_objfree count on.
void movieclosesession(MovieTexture* m) {
  if (!m->session) return;
  plat::media_operation(m->session, plat::MEDIA_STOP);
  plat::media_close(m->session);
  m->session = nullptr;
}

// The caller's buffer must hold a full frame of width x height x 2 bytes, since only the
// instance's size is used: 320 x 240 reads 153600 bytes in rows of 640.
void movieupload(MovieTexture* m, const std::uint8_t* pixels) {
  if (!m->tiles || !pixels) return;
  const std::size_t bytes = static_cast<std::size_t>(m->width) * m->height * 2;
  TEX_uploadtiled(m->tiles, std::span<const std::uint8_t>(pixels, bytes), m->width * 2u, &movieformatof(*m));
}

}  // namespace

void DSVID_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[DSVID_CLASS];
  row.size = sizeof(MovieTexture);
  row.init = DSVID_objinit;
  row.free = DSVID_objfree;
  row.update = DSVID_objupdate;
  row.render = DSVID_objrender;
}

MovieTexture* DSVID_instance(DisplayObject* object) {
  return object && object->classid == DSVID_CLASS ? static_cast<MovieTexture*>(object->instance) : nullptr;
}

void DSVID_objinit(DisplayObject* object, void* argument) {
  MovieTexture* m = DSVID_instance(object);
  if (!m) return;
  // Must come before anything can fail: DSVID_objfree and DSVID_draw rely on null pointers and a
  // zero quadcount for whatever DSVID_setup did not get to make.
  std::memset(m, 0, sizeof *m);
  const auto* record = static_cast<const MovieRecord*>(argument);
  m->onend = record && record->onend ? record->onend : movienoend;
  // A failed setup leaves the object in being with what it did obtain; DSVID_objfree releases that
  // later, and with no quads nothing is drawn.
  if (!record || !DSVID_setup(m, record)) return;
  if (record->file) {
    DSVID_playfile(record->file, m);
    DSVID_operation(m, plat::MEDIA_PLAY);
  }
}

void DSVID_objfree(DisplayObject* object) {
  MovieTexture* m = DSVID_instance(object);
  if (!m) return;
  // The sound output stays paused: whoever started the movie resumes it.
  movieclosesession(m);
  m->playing = 0;
  if (m->tiles) TEX_freetiled(m->tiles);
  delete[] m->quads;
  delete[] m->frame;
  m->tiles = nullptr;
  m->quads = nullptr;
  m->frame = nullptr;
  m->quadcount = 0;
}

std::int32_t DSVID_objupdate(DisplayObject*) { return 0; }

void DSVID_objrender(DisplayObject* object, OrderingTable* table) {
  if (!DSVID_instance(object) || !table) return;
  // Passes the object, not the instance, because DSVID_draw looks the instance up again and checks
  // the class when it runs.
  PRIM_addcallback(table, DSVID_draw, object, kMoviePass);
}

int DSVID_setup(MovieTexture* m, const MovieRecord* record) {
  if (!m || !record) return 0;
  if (record->width <= 0 || record->height <= 0 || record->width > kMovieMaxWidth || record->height > kMovieMaxHeight) {
    errorf("DSVID_setup - a movie of %d x %d does not fit the screen\n", record->width, record->height);
    return 0;
  }
  m->width = static_cast<std::uint16_t>(record->width);
  m->height = static_cast<std::uint16_t>(record->height);
  m->sizecode = 3;
  m->pixels = plat::MediaPixels::R5G6B5;
  // Room for three frames at two bytes a pixel, 460800 bytes for 320 x 240. The buffer is zeroed
  // because its first frame is uploaded below as the blank picture.
  const std::size_t bytes = static_cast<std::size_t>(m->width) * m->height * 2 * 3;
  m->frame = new (std::nothrow) std::uint8_t[bytes]();
  m->tiles = TEX_createtiled(m->width, m->height, 0, &movieformatof(*m));
  if (!m->frame || !m->tiles) {
    errorf("DSVID_setup - no memory for a %u x %u movie\n", m->width, m->height);
    return 0;
  }
  // Tiles missing from the grid are counted too, so a quad and its tile share the index r x across
  // + c.
  m->quadcount = static_cast<std::uint32_t>(m->tiles->across) * m->tiles->down;
  m->quads = new (std::nothrow) MovieQuad[m->quadcount]();
  if (!m->quads) {
    // Without this DSVID_draw would walk a null quad array.
    m->quadcount = 0;
    return 0;
  }
  movieupload(m, m->frame);
  m->playing = 0;
  DSVID_placequads(m, record->width, record->height, record->x, record->y);
  return 1;
}

// May be called again after DSVID_setup to move or scale the picture, as it touches nothing but
// the quads. For a 320-pixel movie shown 640 wide, a 256-texel tile becomes 256 x 640 / 320 = 512
// pixels, and a 64-texel one beside it 128.
void DSVID_placequads(MovieTexture* m, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y) {
  if (!m || !m->tiles || !m->quads || m->width == 0 || m->height == 0) return;
  const TexTiled& t = *m->tiles;
  // Frames are bottom row first: tile row 0 holds the picture's bottom, so
  // the rows are laid from the rectangle's bottom edge upward.
  std::int64_t bottom = (static_cast<std::int64_t>(y) + height) * kMovieOne;
  for (std::uint32_t r = 0; r < t.down; r++) {
    std::int64_t left = static_cast<std::int64_t>(x) * kMovieOne;
    std::int64_t rowheight = 0;
    for (std::uint32_t c = 0; c < t.across; c++) {
      const std::uint32_t i = r * t.across + c;
      const TexHandle* tile = t.tiles[i];
      MovieQuad& q = m->quads[i];
      if (!tile) {
        // Equal corners are the mark by which DSVID_draw skips this slot. The left edge does not
        // advance either.
        q = MovieQuad{};
        continue;
      }
      // Multiplies before dividing to keep the fraction, which needs 64 bits: 256 x 640 x 65536 is
      // already beyond 32.
      const std::int64_t w = static_cast<std::int64_t>(tile->width) * width * kMovieOne / m->width;
      const std::int64_t h = static_cast<std::int64_t>(tile->height) * height * kMovieOne / m->height;
      // The last tile present in the row sets how far the next row moves up, so the tiles of a row
      // are taken to be equally high.
      rowheight = h;
      const auto sx = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
      const std::int32_t x0 = sx(left), x1 = sx(left + w), y0 = sx(bottom - h), y1 = sx(bottom);
      const std::uint16_t u0 = tile->x, u1 = static_cast<std::uint16_t>(tile->x + tile->width);
      const std::uint16_t v0 = tile->y, v1 = static_cast<std::uint16_t>(tile->y + tile->height);
      q.page = tile->page;
      q.corner[0] = PrimTexPoint{x0, y0, u0, v1, kMovieQuadZ};
      q.corner[1] = PrimTexPoint{x1, y0, u1, v1, kMovieQuadZ};
      q.corner[2] = PrimTexPoint{x1, y1, u1, v0, kMovieQuadZ};
      q.corner[3] = PrimTexPoint{x0, y1, u0, v0, kMovieQuadZ};
      left += w;
    }
    bottom -= rowheight;
  }
}

// DSVID_setup must have run, because the target's size and pixel format come from the instance.
// The old session is closed first, as its pointer is overwritten at the end.
void DSVID_playfile(const char* file, MovieTexture* m) {
  if (!m || !file) return;
  movieclosesession(m);
  m->playing = 1;
  SND_pauseoutput();
  plat::MediaTarget target;
  target.width = m->width;
  target.height = m->height;
  target.pixels = m->pixels;
  target.onend = m->onend;
  m->session = plat::media_open(file, target);
}

// Only stops or resumes the pulling of frames in DSVID_draw. The session is not told, and the last
// uploaded picture stays on screen.
void DSVID_setplaying(MovieTexture* m, std::int32_t value) {
  if (m) m->playing = value;
}

void DSVID_operation(MovieTexture* m, int operation) {
  if (m && m->session) plat::media_operation(m->session, operation);
}

void DSVID_draw(void* data) {
  MovieTexture* m = DSVID_instance(static_cast<DisplayObject*>(data));
  if (!m) return;
  if (m->playing && m->session) {
    // The end routine may run inside the pull; it must not destroy the
    // object (the cinema and the video library only note the end).
    const std::uint8_t* frame = plat::media_frame(m->session);
    // With no frame to upload the tiles simply keep their last picture, and the quads below are
    // still queued.
    if (frame)
      movieupload(m, frame);
    else
      plat::yield();
  }
  OrderingTable* table = currentview ? currentview->table : nullptr;
  if (!table) return;
  for (std::uint32_t i = 0; i < m->quadcount; i++) {
    const MovieQuad& q = m->quads[i];
    if (q.corner[1].x == q.corner[0].x) continue;  // no tile here
    auto* p = PRIM_as<PktTexQuad>(PRIM_alloc(table, 17));
    // When the table has no room the remaining tiles are left out of this draw; those already
    // inserted stay.
    if (!p) break;
    p->page = q.page;
    for (int c = 0; c < 4; c++) p->t[c] = q.corner[c];
    PRIM_insert(table, &p->h, kMovieDepth);
  }
}
