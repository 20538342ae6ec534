// Sample streams on any chunk bytes: the bytes are played as one item (or
// two, the second a copy) of a stream over a block of memory; the service
// runs, pieces are taken as the queue source takes them (each checked to
// hold no more frames than its bytes), and the software mixer pulls frames
// through the stream voice. The engine runs on the built-in output library
// and the null sound device, with this thread as the window thread.
//
// Input: byte 0 options (bit 0 a second item, bit 1 the mixer reads the
// queue instead of the fuzzer); the rest the item's chunks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/adpcm.h"
#include "audio/sndengine.h"
#include "audio/sndmixer.h"
#include "audio/sndqueue.h"
#include "audio/sndstream.h"
#include "fuzz/soundwindow.h"

namespace {

void setup() {
  static const bool done = [] {
    SOUNDFUZZ_window("sndstream fuzz");
    SND_init(0x808, -1);
    return true;
  }();
  (void)done;
}

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A piece must lie within its chunk: the 12 bytes before its data are the
// chunk's id, size and frame count.
void checkpiece(const void* user, std::int32_t frames, std::uint32_t format) {
  const auto* data = static_cast<const std::uint8_t*>(user);
  const std::uint32_t size = le32(data - 8) & 0xFFFFFF;
  if (size < 12 || frames <= 0) __builtin_trap();
  const std::int64_t bytes = size - 12;
  const std::int64_t ch = SND_formatchannels(format);
  std::int64_t need = 0;
  switch (SND_formatkind(format)) {
    case SNDFMT_PCM16: need = frames * 2 * ch; break;
    case SNDFMT_PCM8: need = frames * ch; break;
    case SNDFMT_ADPCM: need = 8 + ADPCM_bytes(frames, static_cast<int>(ch)); break;
    default: break;
  }
  if (need > bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  if (size < 1) return 0;
  const std::uint8_t options = data[0];
  const std::vector<std::uint8_t> chunks(data + 1, data + size);
  const std::int32_t bytes = SND_streambuffersize(2, 16) + 65536;
  std::vector<std::max_align_t> memory(static_cast<std::size_t>(bytes) / sizeof(std::max_align_t) + 1);
  PlayRequest r;
  SND_initrequest(&r);
  const std::int32_t s = SND_streamopen(&r, 2, 16, memory.data(), bytes);
  if (s < 0) __builtin_trap();
  const std::int32_t n = static_cast<std::int32_t>(chunks.size());
  if (n > 0) {
    SND_streamqueue(s, 0, chunks.data(), n, 1);
    if (options & 1) SND_streamqueue(s, 20, chunks.data(), n, 1);
  }
  std::uint8_t out[256 * 4];
  for (int turn = 0; turn < 64; turn++) {
    SND_streamservice(0, 0);
    if (options & 2) {
      SND_lock();
      SND_mixfeed(out, 256);
      SND_unlock();
    } else {
      const std::int32_t q = SND_streamview(s).queue;
      std::int32_t frames = 0;
      while (const void* p = SND_bufqueuenext(q, &frames)) {
        checkpiece(p, frames, SND_bufqueueview(q).format);
        SND_bufqueueconsumed(q, frames);
      }
    }
    SoundStreamSummary st{};
    SND_streamstatus(s, &st);
    SoundStreamStatus is{};
    SND_streamitemstatus(st.firstitem, &is);
    if (st.items == 0) break;
  }
  SND_streamclose(s);
  return 0;
}
