/*
 * Keeps one looping output buffer in front of a replaceable back end, and supplies a back end that
 * plays nowhere. The device calls take the state's lock and forward to the back end's function
 * table; a written piece travels from the span given by the lock call through unlock to the back
 * end's write. The null device derives its position from the platform clock and can copy the
 * written bytes into a WAV file. A back end must be chosen before an open can succeed, and the
 * null device's state is guarded by the same lock.
 */
#include "platform/sound.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace plat {

namespace {

// The looping buffer and the back end in use.
struct SoundState {
  // Recursive because sound_open and sound_use_backend call sound_close while they already hold
  // it.
  std::recursive_mutex m;
  const SoundBackend* backend = nullptr;
  bool open = false;
  SoundFormat format;
  std::uint32_t frames = 0;
  std::vector<std::uint8_t> buffer;
};

SoundState& S() {
  static SoundState* s = new SoundState;
  return *s;
}

// The null device: a play position from the clock, and the recording.
struct NullDevice {
  bool open = false;
  bool playing = false;
  SoundFormat format;
  // Clock reading up to which elapsedms has been counted.
  std::uint32_t lastms = 0;
  std::uint64_t elapsedms = 0;  // while playing
  bool frozen = false;
  std::uint64_t frozenat = 0;
  bool lost = false;
  SoundStatus refuse = SoundStatus::Ok;
  bool spatial = false;
  SoundNullStats stats;

  std::string path;
  std::FILE* file = nullptr;
  SoundFormat fileformat;
  std::uint64_t filebytes = 0;
};

NullDevice& N() {
  static NullDevice* n = new NullDevice;
  return *n;
}

void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Writes (or rewrites) the 44-byte header of a PCM WAV file for the data
// written so far, and returns to the end of the file.
void wavheader(NullDevice& n) {
  std::uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The data size stops at 0xFFFFFFD3, so that adding 36 for the rest of the header gives
  // 0xFFFFFFF7 and does not wrap 32 bits.
  const std::uint32_t data = n.filebytes > 0xFFFFFFD3u ? 0xFFFFFFD3u : static_cast<std::uint32_t>(n.filebytes);
  put32(h + 4, 36 + data);
  put32(h + 16, 16);
  put16(h + 20, 1);
  put16(h + 22, n.fileformat.channels);
  put32(h + 24, n.fileformat.rate);
  put32(h + 28, n.fileformat.rate * n.fileformat.frame_bytes());
  put16(h + 32, n.fileformat.frame_bytes());
  put16(h + 34, n.fileformat.bits);
  h[36] = 'd';
  h[37] = 'a';
  h[38] = 't';
  h[39] = 'a';
  put32(h + 40, data);
  std::fseek(n.file, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, n.file);
  // Without this the next nullwrite would overwrite samples; the flush then passes the new header
  // on while recording continues.
  std::fseek(n.file, 0, SEEK_END);
  std::fflush(n.file);
}

// Leaves the path alone: while it is set, the next nullopen begins that file again from nothing.
void closerecording(NullDevice& n) {
  if (!n.file) return;
  wavheader(n);
  std::fclose(n.file);
  n.file = nullptr;
  n.filebytes = 0;
}

// Advances the clock-driven play time.
void nullclock(NullDevice& n) {
  const std::uint32_t now = clock_ms();
  // Unsigned subtraction survives a wrap of the 32-bit clock: from 0xFFFFFFF0 to 0x10 counts 32
  // ms. lastms moves on even when stopped, so pauses are not counted.
  if (n.playing) n.elapsedms += now - n.lastms;
  n.lastms = now;
}

SoundStatus nullprobe(SoundCaps* caps) {
  caps->forms = SOUNDFORM_MONO8 | SOUNDFORM_STEREO8 | SOUNDFORM_MONO16 | SOUNDFORM_STEREO16;
  caps->anyrate = true;
  caps->emulated = false;
  caps->spatial = N().spatial;
  return N().refuse;
}

SoundStatus nullopen(const SoundFormat& format) {
  NullDevice& n = N();
  if (n.refuse != SoundStatus::Ok) return n.refuse;
  n.open = true;
  n.playing = false;
  n.format = format;
  n.elapsedms = 0;
  n.lastms = clock_ms();
  n.lost = false;
  n.stats.opens++;
  n.stats.written = 0;
  if (!n.path.empty()) {
    // The file outlives a close, so an open with the same format appends; another format ends it,
    // and the fopen below truncates the same path.
    if (n.file && !(n.fileformat == format)) closerecording(n);
    if (!n.file) {
      n.file = std::fopen(n.path.c_str(), "w+b");
      n.fileformat = format;
      n.filebytes = 0;
      if (n.file) wavheader(n);
    }
  }
  return SoundStatus::Ok;
}

void nullclose() {
  NullDevice& n = N();
  n.open = false;
  n.playing = false;
  if (n.file) wavheader(n);
}

std::uint64_t nullplayed() {
  NullDevice& n = N();
  nullclock(n);
  // Computed from the total time, so rounding does not add up over calls: 1500 ms at 22050 gives
  // 33075 frames. The clock has advanced even while frozen, which is why a release jumps ahead.
  const std::uint64_t frames = n.elapsedms * n.format.rate / 1000;
  return n.frozen ? n.frozenat : frames;
}

void nullwrite(const std::uint8_t* bytes, std::size_t count) {
  NullDevice& n = N();
  n.stats.written += count / n.format.frame_bytes();
  if (n.file && count) {
    std::fwrite(bytes, 1, count, n.file);
    n.filebytes += count;
  }
}

bool nulllost() { return N().lost; }

bool nullrestore() {
  NullDevice& n = N();
  n.lost = false;
  n.stats.restores++;
  return true;
}

bool nullplay() {
  NullDevice& n = N();
  n.stats.plays++;
  if (n.playing) return true;
  // Moves lastms to now before playing is set; otherwise the idle time would count as played.
  nullclock(n);
  n.playing = true;
  return true;
}

void nullstop() {
  NullDevice& n = N();
  nullclock(n);
  n.playing = false;
}

const SoundBackend kNull = {"null", nullprobe, nullopen, nullclose, nullplayed, nullwrite,
                            nulllost, nullrestore, nullplay,  nullstop};

}  // namespace

const SoundBackend* sound_backend_null() { return &kNull; }

void sound_use_backend(const SoundBackend* backend) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  // The old device must close before the pointer changes, since sound_close works through it.
  if (s.open) sound_close();
  s.backend = backend;
}

const SoundBackend* sound_backend() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  return s.backend;
}

SoundStatus sound_probe(SoundCaps* caps) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  *caps = SoundCaps{};
  if (!s.backend) return SoundStatus::NoDevice;
  return s.backend->probe(caps);
}

SoundStatus sound_open(const SoundFormat& format, std::uint32_t frames) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  if (s.open) sound_close();
  if (!s.backend) return SoundStatus::NoDevice;
  // Refusing other forms and zero sizes here keeps frame_bytes and frames non-zero, which the
  // divisions in nullwrite and sound_position need.
  const bool known = (format.bits == 8 || format.bits == 16) && (format.channels == 1 || format.channels == 2);
  if (!known || format.rate == 0 || frames == 0) return SoundStatus::Failed;
  const SoundStatus r = s.backend->open(format);
  if (r != SoundStatus::Ok) return r;
  s.open = true;
  s.format = format;
  s.frames = frames;
  // Silence: the middle value for unsigned 8-bit samples, 0 for 16-bit.
  s.buffer.assign(static_cast<std::size_t>(frames) * format.frame_bytes(), format.bits == 8 ? 0x80 : 0);
  return SoundStatus::Ok;
}

void sound_close() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  if (!s.open) return;
  // The buffer is freed below, so spans handed out by sound_lock are invalid afterwards.
  s.backend->stop();
  s.backend->close();
  s.open = false;
  s.frames = 0;
  s.buffer.clear();
  s.buffer.shrink_to_fit();
}

bool sound_isopen() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  return s.open;
}

SoundFormat sound_format() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  return s.format;
}

std::uint32_t sound_buffer_frames() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  return s.frames;
}

std::uint32_t sound_position() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  if (!s.open) return 0;
  // With 22050 frames in the buffer, 33075 played frames put the position at 11025.
  return static_cast<std::uint32_t>(s.backend->played() % s.frames);
}

std::span<std::uint8_t> sound_lock(std::uint32_t offset, std::uint32_t frames) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  // The offset is tested first so that the subtraction cannot wrap. With 1000 frames, offset 900
  // accepts 100 frames and refuses 101.
  if (!s.open || offset >= s.frames || frames > s.frames - offset) return {};
  const std::size_t fb = s.format.frame_bytes();
  return std::span<std::uint8_t>(s.buffer).subspan(offset * fb, frames * fb);
}

// sound_lock keeps no record of its span and does not hold the mutex after returning, so the range
// given here alone decides which bytes are sent.
void sound_unlock(std::uint32_t offset, std::uint32_t frames) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  if (!s.open || offset >= s.frames || frames > s.frames - offset || frames == 0) return;
  const std::size_t fb = s.format.frame_bytes();
  s.backend->write(s.buffer.data() + offset * fb, frames * fb);
}

bool sound_lost() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  return s.open && s.backend->lost();
}

bool sound_restore() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  return s.open && s.backend->restore();
}

bool sound_play() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  return s.open && s.backend->play();
}

void sound_stop() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  if (s.open) s.backend->stop();
}

bool sound_null_record(const std::string& path) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  NullDevice& n = N();
  closerecording(n);
  n.path = path;
  if (path.empty()) return true;
  // The file is made now, so that a bad path shows at once; it is begun
  // again with the right format when the device opens.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    n.path.clear();
    return false;
  }
  std::fclose(f);
  // The device is already open, so the file is started here in the device's format instead of
  // waiting for the next nullopen.
  if (n.open) {
    n.file = std::fopen(path.c_str(), "w+b");
    n.fileformat = n.format;
    if (n.file) wavheader(n);
  }
  return true;
}

void sound_null_freeze(bool frozen) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  NullDevice& n = N();
  // Only the change from running to frozen takes a position; freezing again keeps the first one.
  if (frozen && !n.frozen) {
    n.frozen = false;
    n.frozenat = nullplayed();
  }
  n.frozen = frozen;
}

void sound_null_lose() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  N().lost = true;
}

void sound_null_spatial(bool on) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  N().spatial = on;
}

void sound_null_refuse(SoundStatus status) {
  SoundState& s = S();
  std::lock_guard g(s.m);
  N().refuse = status;
}

SoundNullStats sound_null_stats() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  return N().stats;
}

void sound_null_reset() {
  SoundState& s = S();
  std::lock_guard g(s.m);
  NullDevice& n = N();
  // The device itself stays as it is: open, playing and the elapsed time are untouched.
  closerecording(n);
  n.path.clear();
  n.frozen = false;
  n.lost = false;
  n.refuse = SoundStatus::Ok;
  n.spatial = false;
  n.stats = SoundNullStats{};
}

}  // namespace plat
