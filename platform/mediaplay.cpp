#include "platform/mediaplay.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace plat {

namespace {

constexpr std::uint32_t kMediaFramePeriod = 33;  // ms of movie time a picture
constexpr int kMediaSearchRate = 4;

std::uint32_t mediaplaylength = 5000;

// A 3 x 5 digit font, one row a byte, bit 2 the left column.
constexpr std::uint8_t kMediaDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

}  // namespace

struct MediaSession {
  MediaTarget target;
  bool found = false;
  bool ended = false;     // the end routine has run
  bool stopped = false;
  int rate = 0;           // movie ms per clock ms: 0 paused or not started
  bool paused = false;
  std::uint32_t anchorclock = 0;  // clock time of the last change of rate
  std::int64_t anchorpos = 0;     // movie position then
  std::int64_t lastframe = -1;    // the picture the last pull returned
  std::uint8_t r = 0, g = 0, b = 0;
  std::vector<std::uint16_t> pixels;
};

namespace {

std::int64_t mediaposition(const MediaSession& s) {
  const std::int64_t elapsed = static_cast<std::uint32_t>(clock_ms() - s.anchorclock);
  return std::clamp<std::int64_t>(s.anchorpos + elapsed * s.rate, 0, mediaplaylength);
}

void mediasetrate(MediaSession& s, int rate) {
  s.anchorpos = mediaposition(s);
  s.anchorclock = clock_ms();
  s.rate = rate;
}

std::uint16_t mediapack(const MediaSession& s, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (s.target.pixels == MediaPixels::A1R5G5B5)
    return static_cast<std::uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
  return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// The test picture of frame n: the file's colour, a white bar moving left
// to right, and the frame number in black at the top left. Rows are stored
// bottom first.
void mediadrawframe(MediaSession& s, std::int64_t n) {
  const int w = s.target.width, h = s.target.height;
  const std::uint16_t ground = mediapack(s, s.r, s.g, s.b), bar = mediapack(s, 255, 255, 255), ink = mediapack(s, 0, 0, 0);
  auto put = [&](int x, int y, std::uint16_t c) {
    if (x >= 0 && x < w && y >= 0 && y < h) s.pixels[static_cast<std::size_t>(h - 1 - y) * w + x] = c;
  };
  std::fill(s.pixels.begin(), s.pixels.end(), ground);
  const int barwidth = std::max(1, w / 10);
  const int barx = static_cast<int>((n * 4) % std::max(1, w));
  for (int y = 0; y < h; y++)
    for (int x = barx; x < barx + barwidth; x++) put(x % w, y, bar);
  const std::string digits = std::to_string(n);
  const int scale = std::max(1, h / 60);
  for (std::size_t d = 0; d < digits.size(); d++)
    for (int row = 0; row < 5; row++)
      for (int col = 0; col < 3; col++)
        if (kMediaDigits[digits[d] - '0'][row] & (4 >> col))
          for (int dy = 0; dy < scale; dy++)
            for (int dx = 0; dx < scale; dx++)
              put(scale * (2 + static_cast<int>(d) * 4 + col) + dx, scale * (2 + row) + dy, ink);
}

}  // namespace

MediaSession* media_open(const std::string& file, const MediaTarget& target) {
  if (target.width == 0 || target.height == 0) return nullptr;
  auto* s = new MediaSession;
  s->target = target;
  s->found = !file.empty() && file_exists(file);
  // The colour from the name (FNV-1a), kept away from black and white so
  // the bar and the counter show.
  std::uint32_t hash = 2166136261u;
  for (char c : file) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  s->r = static_cast<std::uint8_t>(40 + (hash & 0xFF) % 176);
  s->g = static_cast<std::uint8_t>(40 + (hash >> 8 & 0xFF) % 176);
  s->b = static_cast<std::uint8_t>(40 + (hash >> 16 & 0xFF) % 176);
  s->pixels.assign(static_cast<std::size_t>(target.width) * target.height, 0);
  s->anchorclock = clock_ms();
  return s;
}

const std::uint8_t* media_frame(MediaSession* s) {
  if (!s || s->stopped || s->ended) return nullptr;
  if (!s->found || (s->rate != 0 && mediaposition(*s) >= mediaplaylength)) {
    // Ended (or nothing to play): the end routine runs once, here.
    s->ended = true;
    s->rate = 0;
    if (s->target.onend) s->target.onend();
    return nullptr;
  }
  const std::int64_t n = mediaposition(*s) / kMediaFramePeriod;
  if (n == s->lastframe) return nullptr;
  s->lastframe = n;
  mediadrawframe(*s, n);
  return reinterpret_cast<const std::uint8_t*>(s->pixels.data());
}

void media_operation(MediaSession* s, int operation) {
  if (!s || s->stopped) return;
  switch (operation) {
    case MEDIA_NORMAL:
    case MEDIA_PLAY:
      s->paused = false;
      mediasetrate(*s, 1);
      break;
    case MEDIA_PAUSE:
      s->paused = !s->paused;
      mediasetrate(*s, s->paused ? 0 : 1);
      break;
    case MEDIA_BACKWARD:
      s->paused = false;
      mediasetrate(*s, -kMediaSearchRate);
      break;
    case MEDIA_FORWARD:
      s->paused = false;
      mediasetrate(*s, kMediaSearchRate);
      break;
    case MEDIA_STOP:
      mediasetrate(*s, 0);
      s->stopped = true;
      break;
    default:
      break;  // no such operation
  }
}

void media_close(MediaSession* s) { delete s; }

void media_setlength(std::uint32_t ms) { mediaplaylength = ms; }
std::uint32_t media_length() { return mediaplaylength; }

bool media_found(const MediaSession* s) { return s && s->found; }
std::uint32_t media_position(const MediaSession* s) {
  return s ? static_cast<std::uint32_t>(mediaposition(*s)) : 0;
}

}  // namespace plat
