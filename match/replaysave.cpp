#include "match/replaysave.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/save/bram.h"
#include "frontend/femain.h"
#include "frontend/pak.h"
#include "match/replayplay.h"

namespace {

std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

int storeslot() {
  const std::uint16_t s = storeslots[STORE_REPLAY];
  return s == STORE_NONE ? -1 : s;
}

}  // namespace

bool RPLY_checkbuffer(std::span<const std::uint8_t> b, const char** why) {
  const auto fail = [&](const char* w) {
    if (why) *why = w;
    return false;
  };
  if (b.size() != RPLY_BUFFERBYTES) return fail("the buffer is not 94,804 bytes");
  const int oldest = get16(b, RPLY_OLDESTAT), next = get16(b, RPLY_NEXTAT);
  if (oldest >= RPLY_FRAMES || next >= RPLY_FRAMES) return fail("a frame index lies outside the ring");
  if (oldest % 8 != 0) return fail("the oldest frame is not on a group of 8");
  for (int i = oldest, guard = 0; i != next && guard < RPLY_FRAMES; guard++) {
    const std::size_t at = RPLY_HEADERSAT + FF_HEADERBYTES * static_cast<std::size_t>(i);
    const int ticks = b[at + 7] >> 1 & 15;
    if (ticks < 1) return fail("a recorded frame stands for no ticks");
    i = i + 1 == RPLY_FRAMES ? 0 : i + 1;
  }
  for (std::size_t s = 0; s < 22; s++)
    if (get16(b, RPLY_SEATSAT + 2 * s) >= ROSTER_SLOTS) return fail("a player entry lies outside its team block");
  // Bank entries: 0xFFFF none, any other an archive entry (the animation
  // cache refuses one its archive does not hold when it is loaded).
  return true;
}

bool RPLY_readimage(std::span<const std::uint8_t> image, MatchSnapshot& snapshot, std::vector<std::uint8_t>& buffer) {
  if (image.size() != RPLY_IMAGEBYTES) {
    errorf("RPLY_readimage - a saved replay of %zu bytes is refused\n", image.size());
    return false;
  }
  const std::span<const std::uint8_t> b = image.subspan(RPLY_IMAGEBUFFERAT, RPLY_BUFFERBYTES);
  const char* why = nullptr;
  if (!RPLY_checkbuffer(b, &why)) {
    errorf("RPLY_readimage - saved replay refused: %s\n", why);
    return false;
  }
  auto s = std::make_unique<MatchSnapshot>();
  if (!SVGM_readimage(image.first(SVGM_BYTES), *s)) {
    errorf("RPLY_readimage - saved replay refused: its match record\n");
    return false;
  }
  snapshot = *s;
  buffer.assign(b.begin(), b.end());
  return true;
}

bool RPLY_takeimage(std::span<std::uint8_t, RPLY_IMAGEBYTES> image) {
  const ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) return false;
  auto s = std::make_unique<MatchSnapshot>();
  SVGM_take(*s);
  SVGM_write(*s, image.first<SVGM_BYTES>());
  std::copy(r.bytes().begin(), r.bytes().end(), image.begin() + RPLY_IMAGEBUFFERAT);
  return true;
}

void RPLY_putimage(const MatchSnapshot& snapshot, std::span<const std::uint8_t> buffer) {
  SVGM_restore(snapshot);
  ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) r.alloc();
  if (buffer.size() == RPLY_BUFFERBYTES) std::copy(buffer.begin(), buffer.end(), r.bytes().begin());
}

int RPLY_save() {
  std::vector<std::uint8_t> image(RPLY_IMAGEBYTES);
  if (!RPLY_takeimage(std::span<std::uint8_t, RPLY_IMAGEBYTES>(image.data(), RPLY_IMAGEBYTES))) return 0;
  const int slot = storeslot();
  if (slot < 0 || BRAM_chunksize(RPLY_CHUNK, slot) != RPLY_IMAGEBYTES) return 0;
  return BRAM_writechunk(RPLY_CHUNK, image.data(), slot) == BRAM_FOUND ? 1 : 0;
}

void RPLY_load() {
  const bool infrontend = !RPLY_recorder().allocated();
  const auto leave = [&] {
    if (infrontend) appmode.current = FE_main;
  };
  const int slot = storeslot();
  if (slot < 0 || BRAM_chunksize(RPLY_CHUNK, slot) != RPLY_IMAGEBYTES) {
    errorf("RPLY_load - no saved replay of %zu bytes in the replay store\n", RPLY_IMAGEBYTES);
    leave();
    return;
  }
  std::vector<std::uint8_t> image(RPLY_IMAGEBYTES);
  if (BRAM_readchunk(RPLY_CHUNK, image.data(), slot) != BRAM_FOUND) {
    leave();
    return;
  }
  auto loaded = std::make_unique<MatchSnapshot>();
  std::vector<std::uint8_t> buffer;
  if (!RPLY_readimage(image, *loaded, buffer)) {
    leave();
    return;
  }
  RPLY_setkeeplive(false);
  if (!infrontend) {
    // The running match aside, as an image of its own, and its field.
    std::vector<std::uint8_t> kept(RPLY_IMAGEBYTES);
    RPLY_takeimage(std::span<std::uint8_t, RPLY_IMAGEBYTES>(kept.data(), RPLY_IMAGEBYTES));
    auto keptsnapshot = std::make_unique<MatchSnapshot>();
    SVGM_take(*keptsnapshot);
    RPLY_saveplayers();
    RPLY_putimage(*loaded, buffer);
    RPLY_play();
    RPLY_putimage(*keptsnapshot, std::span<const std::uint8_t>(kept).subspan(RPLY_IMAGEBUFFERAT));
    RPLY_restoreplayers();
  } else {
    RPLY_putimage(*loaded, buffer);
    RPLY_recorder().available = 1;
    replaywatched = 0;
    RPLY_play();
    RPLY_free();
    leave();
  }
  RPLY_setkeeplive(true);
}
