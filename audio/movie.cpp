/*
 * Decodes a stream of coded pictures ahead of time into a fixed pool of frame buffers and shows
 * each one when a clock, corrected by the soundtrack, reaches its due time. MOVIE_play fills the
 * pool, starts sound and clock, then alternates between decoding, presenting and dropping late
 * pictures, and at the end drains the queue and waits for the sound. A buffer goes from the free
 * list to the queue and back once its frame is shown or overtaken. Chunks, sound, time and display
 * are reached through the caller's function table.
 */
#include "audio/movie.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/sndstream.h"
#include "audio/vdec.h"
#include "core/debug.h"

namespace {

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The cast through 16 bits keeps the sign: bytes FF FF read as -1, which MOVIE_checkfirst then
// refuses as too small.
std::int16_t le16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

}  // namespace

int MOVIE_chunkkind(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 4 || std::memcmp(chunk.data(), "TOL", 3) != 0) return 0;
  switch (chunk[3]) {
    case 'k':
      return MOVIE_KEY;
    case 'm':
      return MOVIE_PREDICTED;
    case 'e':
      return MOVIE_DROPPABLE;
    default:
      return 0;
  }
}

bool MOVIE_issoundchunk(std::span<const std::uint8_t> chunk) {
  // Read as little-endian, the bytes 'S' (0x53) and 'C' (0x43) give 0x4353; the other two id bytes
  // may be anything.
  return chunk.size() >= 4 && (le32(chunk.data()) & 0xFFFF) == 0x4353;
}

const char* MOVIE_readheader(std::span<const std::uint8_t> chunk, MovieHeader* header) {
  const int kind = MOVIE_chunkkind(chunk);
  if (kind == 0) return "not a picture chunk";
  if (chunk.size() < MOVIE_HEADERBYTES) return "picture chunk shorter than its header";
  header->kind = kind;
  // The id and size fill bytes 0 to 7, so the period is at 12, the size at 16 and 18 and the
  // quantiser at 21. On failure the header is left untouched.
  header->period = static_cast<std::int32_t>(le32(chunk.data() + 12));
  header->width = le16(chunk.data() + 16);
  header->height = le16(chunk.data() + 18);
  header->quantiser = chunk[21];
  return nullptr;
}

const char* MOVIE_checkfirst(const MovieHeader& h) {
  if (h.width < 16 || h.width > MOVIE_MAXWIDTH || h.width % 16 != 0) return "picture width not a multiple of 16 in 16-320";
  // For example 240 passes, while 200 leaves a remainder of 8 and is refused.
  if (h.height < 16 || h.height > MOVIE_MAXHEIGHT || h.height % 16 != 0) {
    return "picture height not a multiple of 16 in 16-240";
  }
  if (h.period <= 0 || h.period > MOVIE_MAXPERIOD) return "frame period not within 0-1000 milliseconds";
  return nullptr;
}

void MOVIE_advance(std::int32_t& due, std::uint32_t& fraction, std::int32_t period) {
  // With a period of 33.5 ms the due time goes 33, 67, 100, 134: the half is carried instead of
  // being lost at each step. The sum cannot overflow, as the period is at most 1000 << 16.
  fraction += static_cast<std::uint32_t>(period);
  due += static_cast<std::int32_t>(fraction >> 16);
  fraction &= 0xFFFF;
}

std::int32_t MOVIE_clocknow(MovieClock& clock, const MovieIo& io, std::int32_t item) {
  // Unsigned subtraction keeps the difference right when the tick counter wraps.
  std::int32_t now = static_cast<std::int32_t>(io.ticks(io.context) - clock.start);
  if (item < 0) return now;
  SoundStreamStatus status{};
  // A position that has not moved on would count the same measurement twice, so the clock is then
  // returned uncorrected.
  if (io.soundstatus(io.context, item, &status) < 0 || status.played <= clock.lastposition) return now;
  clock.lastposition = status.played;
  // A decaying sum, so one odd reading fades while a steady error settles near eight times its
  // size. Sound steadily 40 ms ahead gives 40, 75, 106 and so on, and passes the limit at the
  // thirteenth reading with 266; the start then moves back by 266 / 8 = 33 ms.
  clock.drift = clock.drift - clock.drift / 8 + (status.played - now);
  if (clock.drift > MOVIE_DRIFTLIMIT || clock.drift < -MOVIE_DRIFTLIMIT) {
    clock.start -= static_cast<std::uint32_t>(clock.drift / 8);
    clock.drift = 0;
    now = static_cast<std::int32_t>(io.ticks(io.context) - clock.start);
  }
  return now;
}

namespace {

struct MovieQueued {
  std::int32_t due;
  int buffer;
};

// State of one playing movie. A buffer index is in the free list or in the queue, and in neither
// only while its picture is being decoded.
struct Player {
  const MovieIo& io;
  MovieStats& stats;
  int width = 0, height = 0;
  std::int32_t period = 0;
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<MovieQueued> queue;  // sorted by due time
  std::vector<int> freebuffers;
  int reference = -1;
  std::int32_t due = 0;
  std::uint32_t fraction = 0;
  MovieClock clock{};
  std::int32_t item = -1;
  bool stop = false;
  bool presentedthis = false;
  bool reportedbroken = false;

  Player(const MovieIo& i, MovieStats& s) : io(i), stats(s) {}

  std::int32_t now() { return MOVIE_clocknow(clock, io, item); }

  void advance() { MOVIE_advance(due, fraction, period); }

  void enqueue(int buffer, std::int32_t at) {
    auto pos = std::lower_bound(queue.begin(), queue.end(), at,
                                [](const MovieQueued& q, std::int32_t t) { return q.due < t; });
    queue.insert(pos, {at, buffer});
  }

  // Shows just the newest frame that is due and frees the older ones unseen. With frames due at
  // 100, 133 and 167 and t = 140, the one for 133 is shown, unseen grows by 1, late by 7, and two
  // buffers become free.
  int present(std::int32_t t) {
    if (queue.empty() || queue.front().due > t) return 0;
    std::size_t n = 0;
    while (n < queue.size() && queue[n].due <= t) n++;
    const MovieQueued shown = queue[n - 1];
    io.show(io.context, frames[static_cast<std::size_t>(shown.buffer)].data(), width, height, shown.due);
    stats.shown++;
    stats.unseen += static_cast<int>(n - 1);
    stats.late += t - shown.due;
    for (std::size_t i = 0; i < n; i++) freebuffers.push_back(queue[i].buffer);
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
    return 1;
  }

  // Whether a picture chunk can be decoded into this movie's frames.
  bool usable(std::span<const std::uint8_t> chunk, MovieHeader& h) {
    const char* why = MOVIE_readheader(chunk, &h);
    // The frame buffers were sized from the first picture, so a picture of another size cannot be
    // decoded into them.
    if (why == nullptr && (h.width != width || h.height != height)) why = "picture of another size";
    if (why == nullptr) return true;
    errorf("showtol - %s, skipped\n", why);
    return false;
  }

  // The decoder calls this between rows so that a slow picture does not hold up a frame already
  // due. At most one frame is shown per decoded picture.
  static void afterrow(void* context) {
    auto* p = static_cast<Player*>(context);
    if (p->presentedthis) return;
    if (p->present(p->now())) p->presentedthis = true;
  }

  // Decodes the chunk into a free buffer and queues it at the due time.
  void decode(std::span<const std::uint8_t> chunk, const MovieHeader& h, bool presentrows) {
    // The caller must make sure a buffer is free; both loops in MOVIE_play do so before they call.
    const int buffer = freebuffers.back();
    freebuffers.pop_back();
    const std::uint8_t* ref = reference >= 0 ? frames[static_cast<std::size_t>(reference)].data() : nullptr;
    presentedthis = false;
    const int result = VDEC_decodepicture(chunk.subspan(MOVIE_HEADERBYTES), h.kind != MOVIE_KEY, h.quantiser, ref,
                                          frames[static_cast<std::size_t>(buffer)].data(), width, height,
                                          presentrows ? afterrow : nullptr, this);
    stats.pictures++;
    if (result != 0) {
      stats.broken++;
      if (!reportedbroken) errorf("showtol - damaged picture data\n");
      reportedbroken = true;
    }
    // A droppable picture never becomes the reference, which is why leaving one out harms no later
    // picture.
    if (h.kind != MOVIE_DROPPABLE) reference = buffer;
    enqueue(buffer, due);
  }

  void pollstop(int stopbybutton) {
    if (stopbybutton && io.pollstop(io.context)) stop = true;
  }
};

}  // namespace

int MOVIE_play(const MovieIo& io, int buffers, int alwaysdrop, int stopbybutton, MovieStats* out) {
  MovieStats stats{};
  Player p(io, stats);
  std::span<const std::uint8_t> chunk = io.nextpicture(io.context);
  if (chunk.empty()) {
    errorf("showtol - no TOL chunks found\n");
    if (out) *out = stats;
    return 0;
  }
  MovieHeader h{};
  const char* why = MOVIE_readheader(chunk, &h);
  if (why == nullptr) why = MOVIE_checkfirst(h);
  if (why == nullptr && buffers > MOVIE_MAXBUFFERS) {
    errorf("initrender - too many frame buffers specified\n");
    why = "too many frame buffers";
  }
  if (why == nullptr && buffers < 1) why = "no frame buffers";
  if (why != nullptr) {
    errorf("showtol - %s\n", why);
    io.release(io.context, chunk);
    if (out) *out = stats;
    return 0;
  }
  p.width = h.width;
  p.height = h.height;
  p.period = h.period;
  p.frames.assign(static_cast<std::size_t>(buffers),
                  std::vector<std::uint8_t>(static_cast<std::size_t>(h.width) * h.height * 2, 64));
  for (int i = buffers - 1; i >= 0; i--) p.freebuffers.push_back(i);

  // Each chunk taken must be released exactly once: here, on the refusal path above, or after the
  // main loop.
  const auto next = [&]() {
    io.release(io.context, chunk);
    chunk = io.nextpicture(io.context);
  };

  // Pre-roll.
  while (!p.freebuffers.empty() && !chunk.empty()) {
    if (p.usable(chunk, h)) {
      // Rows present nothing yet, because the clock has not been started.
      p.decode(chunk, h, false);
    } else {
      stats.skipped++;
    }
    p.advance();
    next();
  }

  p.item = io.soundwaiting(io.context) > 0 ? io.opensound(io.context) : -1;
  if (p.item < 0) p.item = -1;
  // Started only after the pre-roll and the opening of the sound, so the time spent on them does
  // not make the first pictures late.
  p.clock = {io.ticks(io.context), 0, 0};

  while (!chunk.empty() && !p.stop) {
    io.runtasks(io.context);
    std::int32_t now = p.now();
    const int kind = MOVIE_chunkkind(chunk);
    // For example, a droppable picture due at 500 is left out when the clock reads 400, as 100 is
    // below the margin of 133.
    if (kind == MOVIE_DROPPABLE && (alwaysdrop || p.due - now < MOVIE_DROPMARGIN)) {
      stats.dropped++;
      p.advance();
      next();
      if (chunk.empty()) break;
    }
    if (p.due - now < MOVIE_SKIPMARGIN) {
      // Behind: everything up to the next key picture goes.
      do {
        if (MOVIE_chunkkind(chunk) == MOVIE_DROPPABLE) {
          stats.dropped++;
        } else {
          stats.skipped++;
        }
        // Skipped pictures still use up their time, which keeps the rest in step with the sound.
        // The picture in hand goes even if it is a key; the key found next is decoded however late
        // it is, so the loop makes progress.
        p.advance();
        next();
      } while (!chunk.empty() && MOVIE_chunkkind(chunk) != MOVIE_KEY);
      if (chunk.empty()) break;
    }
    while (p.freebuffers.empty()) {
      // With no buffer free they are all queued, so one comes free as soon as the clock reaches
      // the earliest due time.
      p.present(p.now());
      if (p.freebuffers.empty()) io.idle(io.context);
    }
    if (p.usable(chunk, h)) {
      p.decode(chunk, h, true);
    } else {
      stats.skipped++;
    }
    // Without a sound item nothing else takes the soundtrack chunks, and they would pile up in the
    // stream.
    if (p.item < 0) io.discardsound(io.context);
    p.advance();
    next();
    p.pollstop(stopbybutton);
  }
  if (!chunk.empty()) io.release(io.context, chunk);

  // Drain: the queued frames are shown until one period after the last.
  for (std::int32_t now = p.now(); now < p.due; now = p.now()) {
    p.present(now);
    io.runtasks(io.context);
    io.idle(io.context);
  }
  if (p.item >= 0) {
    while (!p.stop) {
      SoundStreamStatus status{};
      // A failed status query ends the wait too, so a lost sound item cannot hold the player here.
      if (io.soundstatus(io.context, p.item, &status) < 0 || status.state == 3) break;
      io.runtasks(io.context);
      io.idle(io.context);
      p.pollstop(stopbybutton);
    }
  }
  io.closesound(io.context);
  if (out) *out = stats;
  return 1;
}
