// Sample streams over chunk streams of files and blocks of memory, the
// chunks written byte by byte from the table of the stream format (id, size
// with the header, payload; header tags big-endian after a flags byte), the
// engine's voices going to the recording output. The test plays the queue
// as the queue source does (take a piece, acknowledge its frames).
// Covered: the start delay (buffered milliseconds, a full buffer, an item
// shorter than its delay), gapless items of one format and a restart for
// another, item states and times, an item without a length, damaged pieces
// and headers, the queue's limit, closing and the engine's shutdown, and
// the background music looping through the game sound manager.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "audio/aud.h"
#include "audio/sndbank.h"
#include "audio/sndqueue.h"
#include "audio/sndstream.h"
#include "core/files/stream.h"
#include "core/systask.h"
#include "platform/clock.h"
#include "tests/support/files_fixture.h"
#include "tests/support/sound_fixture.h"

namespace {

void push32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes chunk(const char* id, const Bytes& payload) {
  Bytes b(id, id + 4);
  push32(b, static_cast<std::uint32_t>(payload.size() + 8));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// "SCHl": flags byte at payload offset 3 (bit 1: tags from offset 8), then
// {tag, length, value big-endian} and 255.
Bytes header(const std::vector<std::pair<int, std::int32_t>>& tags, bool offset8 = false) {
  Bytes p = {0, 0, 0, static_cast<std::uint8_t>(offset8 ? 2 : 0)};
  if (offset8) p.insert(p.end(), {0xEE, 0xEE, 0xEE, 0xEE});
  for (auto [t, v] : tags) {
    p.push_back(static_cast<std::uint8_t>(t));
    p.push_back(4);
    for (int i = 3; i >= 0; i--) p.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  p.push_back(255);
  return chunk("SCHl", p);
}

// "SCDl": i32 frame count, then the data (16-bit mono samples, frame i of
// piece n holding n * 1000 + i, unless bytes are given).
Bytes piece(std::int32_t count, int n, int frames = -1) {
  Bytes p;
  push32(p, static_cast<std::uint32_t>(count));
  const int have = frames < 0 ? count : frames;
  for (int i = 0; i < have; i++) {
    const int v = n * 1000 + i;
    p.push_back(static_cast<std::uint8_t>(v & 0xFF));
    p.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return chunk("SCDl", p);
}

Bytes value(std::int32_t v) {
  Bytes p;
  push32(p, static_cast<std::uint32_t>(v));
  return chunk("SCCl", p);
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A 22050 Hz 16-bit mono item of `pieces` pieces of `frames` frames.
Bytes item(int pieces, int frames, int rate = 22050, bool lengthtag = true) {
  std::vector<std::pair<int, std::int32_t>> tags = {{129, 16}, {130, 1}, {132, rate}};
  if (lengthtag) tags.push_back({133, pieces * frames});
  Bytes b = header(tags);
  for (int n = 0; n < pieces; n++) {
    const Bytes p = piece(frames, n);
    b.insert(b.end(), p.begin(), p.end());
  }
  const Bytes e = chunk("SCEl", {});
  b.insert(b.end(), e.begin(), e.end());
  return b;
}

class SampleStreams : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(soundtest::startengine(), 0);
  }
  void TearDown() override {
    soundtest::closeall();
    FilesTest::TearDown();
  }
  std::int32_t open(int items, int pieces, std::uint32_t area = 65536) {
    const std::int32_t bytes = SND_streambuffersize(items, pieces) + static_cast<std::int32_t>(area);
    memory.emplace_back(static_cast<std::size_t>(bytes) / sizeof(std::max_align_t) + 1);
    PlayRequest r;
    SND_initrequest(&r);
    return SND_streamopen(&r, items, pieces, memory.back().data(), bytes);
  }
  std::int32_t queuemem(std::int32_t slot, const Bytes& b, int delay = 0) {
    blocks.push_back(b);
    return SND_streamqueue(slot, delay, blocks.back().data(), static_cast<std::int32_t>(b.size()), 1);
  }
  static void service(int times = 1) {
    for (int i = 0; i < times; i++) SND_streamservice(0, 0);
  }
  // Plays the next queued piece whole, as the queue source would; the
  // piece's first sample, or -1 when the queue had none.
  static int playpiece(std::int32_t slot) {
    const std::int32_t q = SND_streamview(slot).queue;
    std::int32_t frames = 0;
    const void* p = SND_bufqueuenext(q, &frames);
    if (!p) return -1;
    const auto* b = static_cast<const std::uint8_t*>(p);
    SND_bufqueueconsumed(q, frames);
    return b[0] | (b[1] << 8);
  }
  static int queued(std::int32_t slot) { return SND_bufqueueview(SND_streamview(slot).queue).count; }
  static SoundStreamStatus status(std::int32_t item) {
    SoundStreamStatus s{};
    SND_streamitemstatus(item, &s);
    return s;
  }
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  std::deque<std::vector<std::max_align_t>> memory;
  std::deque<Bytes> blocks;
};

TEST_F(SampleStreams, AnItemStartsItsVoiceAtTheHeaderPlaysItsPiecesAndIsThenGone) {
  const std::int32_t s = open(2, 16);
  ASSERT_GE(s, 0);
  const Bytes data = cat({header({{129, 16}, {130, 1}, {132, 22050}, {133, 300}, {6, 40}}, true), value(77),
                          piece(100, 0), piece(100, 1), piece(100, 2), chunk("XTRA", {1, 2, 3}), chunk("SCEl", {})});
  const std::int32_t id = queuemem(s, data);
  ASSERT_GE(id, 0);
  EXPECT_EQ(id & 0xFF, s);
  EXPECT_EQ(status(id).state, 0) << "nothing queued yet";

  service();  // the header: the voice starts, and nothing more is taken
  ASSERT_EQ(soundtest::callsof("start").size(), 1u);
  EXPECT_EQ(soundtest::callsof("start")[0].values[7], 0) << "a queue-fed voice";
  EXPECT_EQ(SND_streamview(s).state, 1);
  EXPECT_EQ(SND_streamview(s).format, SND_formatword(22050, 1, SNDFMT_PCM16));
  EXPECT_EQ(SND_voiceofid(SND_streamview(s).voice)->priority, 40);
  EXPECT_EQ(queued(s), 0);

  service();
  EXPECT_EQ(queued(s), 3);
  EXPECT_EQ(SND_streamview(s).readitem, 1) << "the end chunk was read";
  SoundStreamStatus st = status(id);
  EXPECT_EQ(st.state, 2);
  EXPECT_EQ(st.queued, 300 * 1000 / 22050);
  EXPECT_EQ(st.remaining, 300 * 1000 / 22050);
  SoundStreamSummary sum{};
  EXPECT_EQ(SND_streamstatus(s, &sum), 0);
  EXPECT_EQ(sum.items, 1);
  EXPECT_EQ(sum.firstitem, id);
  EXPECT_EQ(sum.buffered, 300 * 1000 / 22050);

  EXPECT_EQ(playpiece(s), 0);
  EXPECT_EQ(playpiece(s), 1000);
  st = status(id);
  EXPECT_EQ(st.played, 200 * 1000 / 22050);
  EXPECT_EQ(st.remaining, 100 * 1000 / 22050);
  EXPECT_EQ(playpiece(s), 2000);
  EXPECT_EQ(status(id).state, 3) << "played to its end: gone from the list";
  EXPECT_EQ(playpiece(s), -1);
  EXPECT_EQ(STREAM_bufferusage(SND_streamview(s).stream), 0) << "every chunk went back to the chunk stream";
}

TEST_F(SampleStreams, TheStartDelayWaitsForBufferedDataAFullBufferOrTheItemsEnd) {
  // Negative: waits for good.
  const std::int32_t s = open(2, 64);
  queuemem(s, item(4, 100), -1);
  service(5);
  EXPECT_EQ(soundtest::callsof("start").size(), 1u) << "the header is read at once";
  EXPECT_EQ(queued(s), 0);
  SND_streamreset(s);

  // 50 ms of data already buffered: a delay of 40 ms has passed.
  queuemem(s, item(10, 110), 40);
  service(2);
  EXPECT_EQ(queued(s), 10);
  SND_streamreset(s);

  // An item shorter than its delay: all its data is in, so it plays.
  queuemem(s, item(2, 100), 500);
  service(2);
  EXPECT_EQ(queued(s), 2);
  SND_streamreset(s);

  // A delay of 30 s with a file larger than the chunk stream's buffer: it
  // starts once the buffer is full.
  put("long.asf", item(200, 2205));
  const std::int32_t id = SND_streamqueuefile(s, 30000, "LONG.ASF", 0);
  ASSERT_GE(id, 0);
  StreamTap* tap = SND_streamview(s).stream;
  int turns = 0;
  while (queued(s) == 0 && turns++ < 2000) {
    service();
    plat::sleep_ms(1);
  }
  EXPECT_GT(queued(s), 0);
  EXPECT_EQ(STREAM_state(tap), STREAM_STALLED) << "the buffer is full";
}

TEST_F(SampleStreams, AnItemWaitsForItsDelayWhileItsDataIsStillBeingRead) {
  // A chunk stream of the test's own: the item is a file request, and the
  // header with 20 ms of data comes in first from a block of memory.
  std::vector<std::max_align_t> area((STREAM_headersize(3, 1, 1) + 65536) / sizeof(std::max_align_t) + 1);
  StreamTap* tap = STREAM_create(3, 1, 1, area.data(), STREAM_headersize(3, 1, 1) + 65536);
  ASSERT_NE(tap, nullptr);
  const std::int32_t bytes = SND_streammemsize(1, 32);
  memory.emplace_back(static_cast<std::size_t>(bytes) / sizeof(std::max_align_t) + 1);
  PlayRequest r;
  SND_initrequest(&r);
  const std::int32_t s = SND_streamopenext(tap, &r, 1, 32, memory.back().data(), bytes);
  ASSERT_GE(s, 0);
  const Bytes first = cat({header({{132, 22050}}), piece(441, 0)});  // 20 ms at 44100 bytes a second
  ASSERT_NE(STREAM_queuemem(tap, first.data(), static_cast<std::uint32_t>(first.size()), 0), 0u);
  put("rest.asf", cat({piece(2205, 1), piece(2205, 2), chunk("SCEl", {})}));
  const std::uint32_t request = STREAM_queuefile(tap, "rest.asf", 0, 0x6C454353);
  ASSERT_NE(request, 0u);
  const std::int32_t id = SND_streamqueuehandle(s, 75, request);
  ASSERT_GE(id, 0);
  service(3);
  EXPECT_EQ(soundtest::callsof("start").size(), 1u) << "the header";
  EXPECT_EQ(queued(s), 0) << "20 ms buffered, the file still to come: it waits";
  for (int turns = 0; turns < 200 && STREAM_requeststate(tap, request) != STREAM_REQDONE; turns++) plat::sleep_ms(1);
  ASSERT_GE(STREAM_bufferusage(tap) * 1000 / 44100, 75);
  service(2);
  EXPECT_EQ(queued(s), 3);
  EXPECT_EQ(status(id).queued, (441 + 2 * 2205) * 1000 / 22050);
  SND_streamclose(s);
  STREAM_destroy(tap);
}

TEST_F(SampleStreams, ASecondItemOfTheSameFormatPlaysOnWithoutAGap) {
  const std::int32_t s = open(2, 16);
  const std::int32_t first = queuemem(s, item(2, 100));
  const std::int32_t second = queuemem(s, item(2, 100));
  service(4);
  EXPECT_EQ(queued(s), 4) << "both items' pieces wait in the queue";
  EXPECT_EQ(status(first).state, 2);
  EXPECT_EQ(status(second).state, 1);
  for (int n = 0; n < 4; n++) EXPECT_EQ(playpiece(s), (n % 2) * 1000);
  EXPECT_EQ(soundtest::callsof("start").size(), 1u) << "one voice for both";
  EXPECT_EQ(status(first).state, 3);
  EXPECT_EQ(status(second).state, 3);
}

TEST_F(SampleStreams, AnItemOfAnotherFormatWaitsForTheQueueToDrainThenRestartsTheVoice) {
  const std::int32_t s = open(2, 16);
  queuemem(s, item(2, 100));
  const std::int32_t second = queuemem(s, item(2, 100, 11025));
  service(4);
  EXPECT_EQ(SND_streamview(s).state, 2) << "the new header waits";
  EXPECT_EQ(queued(s), 2) << "only the first item's pieces";
  EXPECT_EQ(status(second).state, 0);
  EXPECT_EQ(playpiece(s), 0);
  service();
  EXPECT_EQ(soundtest::callsof("start").size(), 1u) << "frames are still queued";
  EXPECT_EQ(playpiece(s), 1000);
  service();
  const auto starts = soundtest::callsof("start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].sample->rate, 11025);
  EXPECT_EQ(soundtest::callsof("stop").size(), 1u) << "the old voice stopped first";
  EXPECT_EQ(SND_streamview(s).state, 1);
  service();
  EXPECT_EQ(queued(s), 2);
  EXPECT_EQ(status(second).state, 2);
  EXPECT_EQ(status(second).queued, 200 * 1000 / 11025) << "times from the new format";
}

TEST_F(SampleStreams, AnItemWithoutALengthLeavesAtItsFirstAcknowledgement) {
  const std::int32_t s = open(2, 16);
  const std::int32_t id = queuemem(s, item(3, 100, 22050, false));
  service(2);
  EXPECT_EQ(status(id).state, 2);
  EXPECT_EQ(status(id).remaining, 0);
  playpiece(s);
  EXPECT_EQ(status(id).state, 3);
}

TEST_F(SampleStreams, PiecesHoldNoMoreFramesThanTheirBytes) {
  const std::int32_t s = open(2, 16);
  const Bytes data = cat({header({{132, 22050}}), piece(1000, 0, 50), chunk("SCDl", {1, 0}), piece(-5, 1, 4),
                          piece(0, 2, 0), piece(20, 3), chunk("SCEl", {})});
  const std::int32_t id = queuemem(s, data);
  service(2);
  EXPECT_EQ(queued(s), 2) << "a piece without its count, with a negative one or none are let go";
  EXPECT_EQ(SND_bufqueueview(SND_streamview(s).queue).queuedframes, 50 + 20) << "1000 frames are cut to the 50 there";
  EXPECT_EQ(status(id).queued, 70 * 1000 / 22050);
  EXPECT_EQ(STREAM_bufferusage(SND_streamview(s).stream),
            static_cast<std::int32_t>(piece(1000, 0, 50).size() + piece(20, 3).size()));

  // ADPCM: 8 bytes of history, then 15-byte blocks of 28 frames.
  SND_streamreset(s);
  Bytes p;
  push32(p, 100);
  p.resize(4 + 8 + 2 * 15 + 7, 0);
  queuemem(s, cat({header({{131, 7}, {132, 22050}}), chunk("SCDl", p), chunk("SCEl", {})}));
  service(2);
  EXPECT_EQ(SND_bufqueueview(SND_streamview(s).queue).queuedframes, 56);

  // A codec nothing here plays: its pieces are let go whatever count they
  // claim, so two of them near the int limit cannot overflow the queue's total.
  for (const int codec : {5, 3}) {
    SND_streamreset(s);
    queuemem(s, cat({header({{131, codec}, {132, 22050}}), piece(0x6A000000, 0, 8), piece(0x55000000, 1, 8),
                     chunk("SCEl", {})}));
    service(2);
    EXPECT_EQ(queued(s), 0) << "codec " << codec;
    EXPECT_EQ(SND_bufqueueview(SND_streamview(s).queue).queuedframes, 0) << "codec " << codec;
  }
}

TEST_F(SampleStreams, DamagedHeadersAreRefusedAndTheirPiecesGoUnplayed) {
  const Bytes bad[] = {
      header({{132, 0}}),                              // rate 0
      header({{132, 70000}}),                          // beyond the format word
      chunk("SCHl", {0, 0}),                           // no flags byte
      chunk("SCHl", {0, 0, 0, 2, 0}),                  // tags from offset 8, past the chunk
      chunk("SCHl", {0, 0, 0, 0, 132, 4, 0, 0}),       // a value past the chunk
      chunk("SCHl", {0, 0, 0, 0, 129, 1, 16}),         // no end byte
  };
  const std::int32_t s = open(2, 16);
  for (const Bytes& h : bad) {
    SCOPED_TRACE(h.size());
    diagnostics.clear();
    SND_streamreset(s);
    soundtest::outputcalls().clear();
    const std::int32_t id = queuemem(s, cat({h, piece(10, 0), piece(10, 1), chunk("SCEl", {})}));
    service(4);
    EXPECT_FALSE(diagnostics.empty());
    EXPECT_TRUE(soundtest::callsof("start").empty());
    EXPECT_EQ(queued(s), 0);
    EXPECT_EQ(status(id).state, 0) << "the item stays, with nothing to play";
    EXPECT_EQ(STREAM_bufferusage(SND_streamview(s).stream), 0) << "its chunks went back";
  }
  // Pieces before any header go too.
  SND_streamreset(s);
  queuemem(s, cat({piece(10, 0), header({{132, 22050}}), piece(10, 1), chunk("SCEl", {})}));
  service(4);
  EXPECT_EQ(queued(s), 1);
  EXPECT_EQ(playpiece(s), 1000);
}

TEST_F(SampleStreams, TheQueueLimitsThePiecesTakenAndTheListItsItems) {
  const std::int32_t s = open(2, 4);
  const std::int32_t id = queuemem(s, item(8, 10));
  service(3);
  EXPECT_EQ(queued(s), 3) << "capacity - 1";
  playpiece(s);
  playpiece(s);
  service();
  EXPECT_EQ(queued(s), 3);
  for (int i = 0; i < 8; i++) {
    playpiece(s);
    service();
  }
  EXPECT_EQ(status(id).state, 3);
  EXPECT_EQ(SND_streamqueue(s, 0, blocks.back().data(), 0, 1), -1) << "a block needs its length";
  queuemem(s, item(1, 10));
  queuemem(s, item(1, 10));
  EXPECT_EQ(queuemem(s, item(1, 10)), -13);
  EXPECT_EQ(SND_streamqueuefile(77, 0, "x", 0), -8);
}

TEST_F(SampleStreams, AFileWithoutItsEndChunkEndsItsItemAtTheEndOfItsData) {
  put("cut.asf", cat({header({{132, 22050}, {133, 5000}}), piece(100, 0), piece(100, 1)}));
  const std::int32_t s = open(2, 16);
  const std::int32_t id = SND_streamqueuefile(s, 0, "cut.asf", 0);
  for (int turns = 0; turns < 200 && SND_streamview(s).readitem == 0; turns++) {
    service();
    plat::sleep_ms(1);
  }
  EXPECT_EQ(SND_streamview(s).readitem, 1);
  EXPECT_EQ(status(id).remaining, 200 * 1000 / 22050) << "its length is what its pieces gave";
  playpiece(s);
  playpiece(s);
  EXPECT_EQ(status(id).state, 3);
}

TEST_F(SampleStreams, ClosingAndTheEngineShutdownLetEverythingGo) {
  const std::int32_t a = open(1, 8);
  const std::int32_t b = open(1, 8);
  ASSERT_GE(b, 0);
  bool listed = false;
  for (int i = 0; i < SYSTASK_COUNT; i++) listed |= SYSTASK_table()[i].routine == SND_streamservice;
  EXPECT_TRUE(listed) << "the service is a system task";
  queuemem(a, item(3, 10));
  service(2);
  EXPECT_EQ(SND_streamclose(a), 0);
  EXPECT_EQ(SND_streamclose(a), -8);
  EXPECT_FALSE(SND_streamview(a).open);
  queuemem(b, item(3, 10));
  service(2);
  EXPECT_EQ(SND_shutdown(), 0);
  EXPECT_FALSE(SND_streamview(b).open) << "the engine's shutdown closes every stream";
  listed = false;
  for (int i = 0; i < SYSTASK_COUNT; i++) listed |= SYSTASK_table()[i].routine == SND_streamservice;
  EXPECT_FALSE(listed);
  PlayRequest r;
  SND_initrequest(&r);
  EXPECT_EQ(SND_streamopen(&r, 1, 8, memory.front().data(), 1 << 20), -10);
}

TEST_F(SampleStreams, TheBackgroundMusicLoopsThroughTheSoundManager) {
  put("pcbgm.asf", item(6, 200));
  startio();
  AUD_reset();
  ASSERT_GT(AUD_detect(), 0);
  AUD_setquality(2);
  AUD_setmusiclevel(90);
  SND_init(0x808, -1);
  AUD_startmusic(0);
  ASSERT_GE(musicstream, 0);
  const std::int32_t s = musicstream;
  int passes = 0;
  for (int turns = 0; turns < 400 && passes < 2; turns++) {
    service();
    AUD_servicemusic();
    int first = -1;
    while ((first = playpiece(s)) >= 0) passes += first == 0;
    plat::sleep_ms(1);
  }
  EXPECT_EQ(passes, 2) << "the file plays again after its end";
  EXPECT_EQ(soundtest::callsof("start").size(), 1u) << "on the same voice";
  EXPECT_EQ(SND_voiceofid(SND_streamview(s).voice)->fadelevel, 90 << 16) << "at the music level";
  AUD_stopmusic();
  EXPECT_EQ(musicstream, -1);
}

}  // namespace
