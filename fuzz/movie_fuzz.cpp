// The chunked movie player over hostile files: chunks of any id and size,
// picture headers of any values, coded pictures of any bits. Each chunk is
// handed over in a block of exactly its size, so a read past a chunk is
// caught; the clock is a counter, the display takes the frames unseen.
//
// Input: a movie file (chunks {id, u32 size including the header, data});
// a size that leaves the input ends the walk.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "audio/movie.h"
#include "audio/sndstream.h"

namespace {

struct Walk {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  int soundheld = 0;
  std::uint32_t t = 0;
  std::unique_ptr<std::uint8_t[]> held;  // the chunk handed out, exactly its size
  std::size_t heldsize = 0;
  int pictures = 0;
};

std::span<const std::uint8_t> next(void* c) {
  auto* w = static_cast<Walk*>(c);
  while (w->at + 8 <= w->size && w->pictures < 64) {
    const std::uint8_t* p = w->data + w->at;
    const std::uint32_t n = static_cast<std::uint32_t>(p[4] | p[5] << 8 | p[6] << 16) | static_cast<std::uint32_t>(p[7]) << 24;
    if (n < 8 || n > w->size - w->at) return {};
    w->at += n;
    const std::span<const std::uint8_t> chunk(p, n);
    if (MOVIE_issoundchunk(chunk)) {
      w->soundheld++;
      continue;
    }
    if (MOVIE_chunkkind(chunk) == 0) continue;
    w->held = std::make_unique<std::uint8_t[]>(n);
    std::memcpy(w->held.get(), p, n);
    w->heldsize = n;
    w->pictures++;
    return {w->held.get(), n};
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 18)) return 0;
  Walk w;
  w.data = data;
  w.size = size;
  MovieIo io{};
  io.context = &w;
  io.nextpicture = next;
  io.release = [](void* c, std::span<const std::uint8_t>) {
    auto* w = static_cast<Walk*>(c);
    w->held.reset();
  };
  io.soundwaiting = [](void* c) { return static_cast<Walk*>(c)->soundheld; };
  io.discardsound = [](void* c) { static_cast<Walk*>(c)->soundheld = 0; };
  io.opensound = [](void*) -> std::int32_t { return 1; };
  io.soundstatus = [](void* c, std::int32_t, SoundStreamStatus* s) {
    const std::uint32_t t = static_cast<Walk*>(c)->t;
    *s = {t > 3000 ? 3 : 2, static_cast<std::int32_t>(t * 2), 0, 0};
    return 0;
  };
  io.closesound = [](void*) {};
  io.ticks = [](void* c) { return static_cast<Walk*>(c)->t; };
  io.runtasks = [](void* c) { static_cast<Walk*>(c)->t += 7; };
  io.idle = [](void* c) { static_cast<Walk*>(c)->t += 5; };
  io.pollstop = [](void*) { return 0; };
  io.show = [](void*, const std::uint8_t* frame, int width, int height, std::int32_t) {
    volatile std::uint8_t sink = frame[static_cast<std::size_t>(width) * height * 2 - 1];
    (void)sink;
  };
  MovieStats stats{};
  MOVIE_play(io, MOVIE_BUFFERS, 0, 0, &stats);
  return 0;
}
