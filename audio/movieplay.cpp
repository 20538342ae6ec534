// The chunked movie player in the game: the file read as a chunk stream,
// the soundtrack through a sample stream over the stream's sound tap, and
// each shown picture converted into a 320 x 240 window, uploaded into a
// tiled 16-bit texture (tiles of at most 256 texels) and drawn as screen
// quads stretched over the 640 x 480 screen.
#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/aud.h"
#include "audio/movie.h"
#include "audio/sndengine.h"
#include "audio/sndstream.h"
#include "audio/vdec.h"
#include "core/appstate.h"
#include "core/debug.h"
#include "core/files/io.h"
#include "core/hardware.h"
#include "core/files/pack.h"
#include "core/files/stream.h"
#include "core/input/ctrl.h"
#include "core/systask.h"
#include "core/buildkind.h"
#include "core/swroutines.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "render/batch.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "ui/pointer.h"

namespace {

constexpr std::uint32_t kChunkBuffer = 1 << 20;
// The memory size and the opening call must use the same count, or the block would not fit the
// stream.
constexpr int kSoundPieces = 30;
constexpr float kScreenW = 640.0f, kScreenH = 480.0f;

std::uint32_t chunkle32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The movie window and its textures.
struct Screen {
  // One 16-bit value per pixel, 153600 bytes in all, reused for each frame of the movie.
  std::vector<std::uint16_t> window = std::vector<std::uint16_t>(MOVIE_MAXWIDTH * MOVIE_MAXHEIGHT);
  TexTiled* tiles = nullptr;

  Screen() { tiles = TEX_createtiled(MOVIE_MAXWIDTH, MOVIE_MAXHEIGHT, 0, &TEX_format(TexFormat::R5G6B5)); }
  ~Screen() {
    if (tiles) TEX_freetiled(tiles);
  }
  // A copy would free the same tiles a second time in its destructor.
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void show(const std::uint8_t* frame, int width, int height) {
    // tolvpcl shows the picture through its video window.
    if (buildkind == BuildKind::Software && swroutines.movieframe) {
      swroutines.movieframe(frame, width, height);
      SYS_waitframe();
      return;
    }
    // The picture starts at the window's top-left corner.
    const VdecTarget target{16, reinterpret_cast<std::uint8_t*>(window.data()), MOVIE_MAXWIDTH * 2, 0, 0,
                            MOVIE_MAXWIDTH, MOVIE_MAXHEIGHT};
    VDEC_settarget(&target);
    VDEC_blitframe(0, 0, frame, width, height, 0);
    // The target points at a local and at this object's window, so it is taken back as soon as the
    // picture is converted.
    VDEC_settarget(nullptr);
    // When the tiled texture could not be made, the movie goes on without drawing and its sound
    // and timing still run.
    if (!tiles) return;
    TEX_uploadtiled(tiles, {reinterpret_cast<const std::uint8_t*>(window.data()), window.size() * 2},
                    MOVIE_MAXWIDTH * 2, &TEX_format(TexFormat::R5G6B5));
    REND_clear(3, 0xFF000000u);
    // Both factors are 2. A row with tiles 256 and 64 texels wide covers x from 0 to 512 and from
    // 512 to 640.
    const float sx = kScreenW / MOVIE_MAXWIDTH, sy = kScreenH / MOVIE_MAXHEIGHT;
    std::uint32_t top = 0;
    for (std::uint32_t r = 0; r < tiles->down; r++) {
      std::uint32_t left = 0;
      std::uint32_t rowheight = 0;
      for (std::uint32_t c = 0; c < tiles->across; c++) {
        const TexHandle* t = tiles->tiles[r * tiles->across + c];
        if (!t) continue;
        REND_setstate(ST_TEXPAGE, t->page);
        const float x0 = static_cast<float>(left) * sx, x1 = static_cast<float>(left + t->width) * sx;
        const float y0 = static_cast<float>(top) * sy, y1 = static_cast<float>(top + t->height) * sy;
        // Texture coordinates are texels counted from the page's corner, because a tile may lie
        // anywhere within its page.
        const float u0 = t->x, u1 = static_cast<float>(t->x + t->width);
        const float v0 = t->y, v1 = static_cast<float>(t->y + t->height);
        Vertex* v = REND_beginbatch(BATCH_QUAD);
        // Without a batch this tile is left out, but the position below still moves on, so its
        // neighbours stay in place.
        if (v) {
          const auto corner = [](float x, float y, float u, float w) {
            Vertex out{};
            out.sx = x;
            out.sy = y;
            out.sz = 0.0f;
            out.rhw = 1.0f;
            out.colour = 0xFFFFFFFFu;
            out.tu = u;
            out.tv = w;
            return out;
          };
          v[0] = corner(x0, y0, u0, v0);
          v[1] = corner(x1, y0, u1, v0);
          v[2] = corner(x1, y1, u1, v1);
          v[3] = corner(x0, y1, u0, v1);
          REND_commitbatch();
        }
        left += t->width;
        // The tallest tile of a row decides where the next row starts.
        rowheight = std::max<std::uint32_t>(rowheight, t->height);
      }
      top += rowheight;
    }
    // One paced frame of the game: presented, counted and timed like any.
    SYS_waitframe();
  }
};

// The movie's chunk stream, soundtrack and screen.
struct Session {
  std::vector<std::uint8_t> chunkbuffer;
  StreamTap* stream = nullptr;
  StreamTap* soundtap = nullptr;
  std::uint32_t request = 0;
  std::vector<std::uint8_t> soundmemory;
  std::int32_t soundslot = -1;
  Screen screen;

  ~Session() {
    if (soundslot >= 0) SND_streamclose(soundslot);
    if (stream) STREAM_destroy(stream);
  }
};

Session* of(void* c) { return static_cast<Session*>(c); }

// Blocks until a picture chunk arrives or the stream ends. The span points at the stream's own
// chunk, not a copy, so it is valid only until it is released.
std::span<const std::uint8_t> nextpicture(void* c) {
  Session* s = of(c);
  for (;;) {
    void* chunk = STREAM_get(s->stream);
    if (chunk != nullptr) {
      const auto* p = static_cast<const std::uint8_t*>(chunk);
      // The chunk's length is the little-endian value in bytes 4 to 7, which includes the 8-byte
      // header.
      const std::span<const std::uint8_t> bytes(p, chunkle32(p + 4));
      if (MOVIE_chunkkind(bytes) != 0) return bytes;
      STREAM_release(s->stream, chunk);
      continue;
    }
    // Tested only when no chunk was ready, so chunks still waiting at the end of the file are
    // handed out first.
    if (STREAM_isendofstream(s->stream)) return {};
    // System tasks keep running during the wait, and the short sleep keeps it from taking a whole
    // processor.
    runsystemtasks(0);
    plat::sleep_ms(1);
  }
}

void release(void* c, std::span<const std::uint8_t> chunk) {
  STREAM_release(of(c)->stream, const_cast<std::uint8_t*>(chunk.data()));
}

int soundwaiting(void* c) { return static_cast<int>(STREAM_gettable(of(c)->soundtap)); }

void discardsound(void* c) {
  Session* s = of(c);
  while (void* chunk = STREAM_get(s->soundtap)) STREAM_release(s->soundtap, chunk);
}

// Opens a sample stream on the sound tap and returns the item whose position steers the movie
// clock. A failure at any step gives -1, and the movie then plays without sound.
std::int32_t opensound(void* c) {
  Session* s = of(c);
  PlayRequest request{};
  SND_initrequest(&request);
  const std::int32_t bytes = SND_streammemsize(1, kSoundPieces);
  if (bytes <= 0) return -1;
  // The sample stream works in this block, so it belongs to the session and must not be resized
  // while the slot is open.
  s->soundmemory.assign(static_cast<std::size_t>(bytes), 0);
  s->soundslot = SND_streamopenext(s->soundtap, &request, 1, kSoundPieces, s->soundmemory.data(), bytes);
  if (s->soundslot < 0) return -1;
  const std::int32_t item = SND_streamqueuehandle(s->soundslot, 0, s->request);
  // The slot stays open on this failure; closesound or the session's destructor closes it.
  return item < 0 ? -1 : item;
}

int soundstatus(void*, std::int32_t item, SoundStreamStatus* status) { return SND_streamitemstatus(item, status); }

void closesound(void* c) {
  Session* s = of(c);
  if (s->soundslot >= 0) SND_streamclose(s->soundslot);
  // Marks the slot as closed, so the destructor does not close it again.
  s->soundslot = -1;
}

std::uint32_t ticks(void*) { return plat::clock_ms(); }
void runtasks(void*) { runsystemtasks(0); }
void idle(void*) { plat::sleep_ms(1); }

int pollstop(void*) {
  // Checked first, so a program that is shutting down stops the movie without polling the
  // controllers.
  if (appstatus.load() != APP_RUNNING) return 1;
  CTRL_pollraw();
  return CTRL_allbuttons() != 0 ? 1 : 0;
}

void show(void* c, const std::uint8_t* frame, int width, int height, std::int32_t) {
  of(c)->screen.show(frame, width, height);
}

// The stop-by-button switch of the movie in play.
int stopbybuttonswitch = 0;

}  // namespace

// Sets up the chunk stream and hands it to MOVIE_play as a function table. The last two arguments
// are ignored. Each early return cleans up through the session's destructor.
int showtol(const char* name, const int* alwaysdrop, int, int) {
  if (appstatus.load() != APP_RUNNING || name == nullptr) return 0;
  Session s;
  // Allocated before the stream is created and not resized afterwards, because the stream keeps
  // its chunks in this memory.
  s.chunkbuffer.assign(kChunkBuffer, 0);
  s.stream = STREAM_create(2, 2, 2, s.chunkbuffer.data(), kChunkBuffer);
  if (s.stream == nullptr) return 0;
  s.soundtap = STREAM_taphandle(s.stream, 2);
  // The same mask and value as in MOVIE_issoundchunk: soundtrack chunks go to tap 2, the one
  // opened just above, and stay out of the picture sequence.
  STREAM_setfilter(s.stream, 1, 0xFFFF, 0x4353, 2);
  s.request = STREAM_queuefile(s.stream, name, 0, 0);
  if (s.request == 0) return 0;
  MovieIo io{};
  io.context = &s;
  io.nextpicture = nextpicture;
  io.release = release;
  io.soundwaiting = soundwaiting;
  io.discardsound = discardsound;
  io.opensound = opensound;
  io.soundstatus = soundstatus;
  io.closesound = closesound;
  io.ticks = ticks;
  io.runtasks = runtasks;
  io.idle = idle;
  io.pollstop = pollstop;
  io.show = show;
  return MOVIE_play(io, MOVIE_BUFFERS, alwaysdrop ? *alwaysdrop : 0, stopbybuttonswitch, nullptr);
}

void MOVIE_entermode() {
  PTR_reset();
  REND_clearscreen();
  // MOVIE_leavemode shuts the sound down under the same condition, so the two must be called as a
  // pair.
  if (AUD_view().present) SND_init(buildkind == BuildKind::Software ? 0x2008 : 0x808, -1);
  PACK_waitloads(0);
}

void MOVIE_leavemode() {
  PTR_popall();
  if (AUD_view().present) SND_shutdown();
}

int MOVIE_playfile(const char* name, int stopbybutton) {
  if (name == nullptr || !plat::file_exists(name)) return 0;
  // Passed through a file-level variable because showtol has no parameter for it, and cleared
  // afterwards so that a direct showtol call cannot be stopped by a button.
  stopbybuttonswitch = stopbybutton;
  // Droppable pictures are decoded when time allows: every processor this
  // program runs on is of the class that can.
  const int alwaysdrop = 0;
  const int result = showtol(name, &alwaysdrop, 3, 0);
  stopbybuttonswitch = 0;
  return result;
}
