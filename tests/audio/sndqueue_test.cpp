// Voice buffer queues over a started engine whose voices go to the
// recording voice output: the ring of pieces (numbers, the spare entry,
// full at capacity - 1), taking and acknowledging pieces as the queue
// source does, removal by number range, stopping, and the stream voice that
// plays a queue (its format word, its set-up from header and request).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/sndqueue.h"
#include "tests/audio/engine_fixture.h"

namespace {

// Drives buffer queues straight through the SND_ calls and checks them from three sides: return
// codes and queue views, the two callback logs, and the calls the recording output keeps. make()
// creates a queue with onrelease and onconsumed, which append to g_released and g_consumed, and
// the tests compare those logs with piece() addresses in the expected order. The callbacks are
// plain functions, so the logs are shared by the whole file and SetUp empties them. A queue needs
// a started engine, and its memory must outlive it, so the fixture holds both.
std::vector<const void*> g_released;
struct Consumed {
  std::int32_t queue;
  std::int32_t frames;
};
std::vector<Consumed> g_consumed;

void onrelease(const void* user) { g_released.push_back(user); }
void onconsumed(std::int32_t queue, std::int32_t frames, SoundBufferQueue* record) {
  EXPECT_NE(record, nullptr);
  g_consumed.push_back({queue, frames});
}

class BufQueue : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    g_released.clear();
    g_consumed.clear();
  }
  void TearDown() override {
    // Queues go before the base class tears the engine down; their memory is a member and outlives
    // this call.
    for (std::int32_t q : made) SND_bufqueuedestroy(q);
    SoundEngineTest::TearDown();
  }
  std::int32_t make(int entries) {
    // Dividing and adding one unit rounds up: with 16-byte units, 100 bytes give 6 + 1 units, 112
    // bytes. The deque leaves earlier blocks where they are when another queue is made.
    memory.emplace_back(static_cast<std::size_t>(SND_bufqueueheadersize(entries)) / sizeof(std::max_align_t) + 1);
    const std::int32_t q = SND_bufqueuecreate(memory.back().data(), SND_bufqueueheadersize(entries), onrelease,
                                              onconsumed);
    // An error code goes back to the test but is not kept, so TearDown destroys real handles and
    // nothing else.
    if (q >= 0) made.push_back(q);
    return q;
  }
  // Pieces point at these bytes.
  const void* piece(int n) const { return &bytes[n]; }
  std::deque<std::vector<std::max_align_t>> memory;
  std::vector<std::int32_t> made;
  // The tests use a piece's address as its identity; the contents play no part in the checks.
  std::uint8_t bytes[64] = {};
};

TEST_F(BufQueue, TheRingKeepsOneEntrySpareAndHandsPiecesOutInOrder) {
  const std::int32_t q = make(4);
  ASSERT_GE(q, 0);
  EXPECT_EQ(SND_bufqueueview(q).capacity, 4);
  EXPECT_EQ(SND_bufqueuefree(q), 3);
  for (int n = 0; n < 3; n++) EXPECT_EQ(SND_bufqueueadd(q, 100 + n, piece(n)), n);
  // The refused piece uses up no number: the next one accepted below gets 3.
  EXPECT_EQ(SND_bufqueueadd(q, 50, piece(3)), -13) << "capacity - 1 pieces fill the queue";
  EXPECT_EQ(SND_bufqueuefree(q), 0);
  // 100 + 101 + 102; the refused 50 frames add nothing.
  EXPECT_EQ(SND_bufqueueframes(q), 303);

  std::int32_t frames = 0;
  EXPECT_EQ(SND_bufqueuenext(q, &frames), piece(0));
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(SND_bufqueuetaken(q), 100);
  EXPECT_EQ(SND_bufqueueframes(q), 303) << "taken frames still count until acknowledged";
  EXPECT_TRUE(g_released.empty()) << "the current piece is still being played";
  // Acknowledging 60 of the 100 taken frames leaves 40 and calls onconsumed once with the 60.
  SND_bufqueueconsumed(q, 60);
  EXPECT_EQ(SND_bufqueuetaken(q), 40);
  ASSERT_EQ(g_consumed.size(), 1u);
  EXPECT_EQ(g_consumed[0].queue, q);
  EXPECT_EQ(g_consumed[0].frames, 60);

  // The ring wraps: a free entry again, the new piece behind the others.
  EXPECT_EQ(SND_bufqueueadd(q, 7, piece(3)), 3);
  EXPECT_EQ(SND_bufqueuenext(q, &frames), piece(1));
  EXPECT_EQ(g_released, (std::vector<const void*>{piece(0)})) << "taking the next piece lets the last go";
  EXPECT_EQ(SND_bufqueuenext(q, &frames), piece(2));
  EXPECT_EQ(SND_bufqueuenext(q, &frames), piece(3));
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(SND_bufqueuenext(q, &frames), nullptr);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(g_released.size(), 4u) << "an empty queue lets its current piece go too";
  EXPECT_EQ(SND_bufqueueview(q).current, -1);
}

TEST_F(BufQueue, RemovalByNumberReleasesThoseAndKeepsTheRestInOrder) {
  const std::int32_t q = make(8);
  for (int n = 0; n < 6; n++) SND_bufqueueadd(q, 10 * (n + 1), piece(n));
  std::int32_t frames = 0;
  SND_bufqueuenext(q, &frames);  // piece 0 is current: removal leaves it
  // Both ends of the range belong to it: 1 to 3 removes three pieces, in number order.
  EXPECT_EQ(SND_bufqueueremove(q, 1, 3), 0);
  EXPECT_EQ(g_released, (std::vector<const void*>{piece(1), piece(2), piece(3)}));
  // The count leaves out the current piece, so pieces 4 and 5 remain, with their 50 and 60 frames.
  EXPECT_EQ(SND_bufqueueview(q).count, 2);
  EXPECT_EQ(SND_bufqueueview(q).queuedframes, 50 + 60);
  EXPECT_EQ(SND_bufqueuenext(q, &frames), piece(4));
  EXPECT_EQ(SND_bufqueuenext(q, &frames), piece(5));
  EXPECT_EQ(SND_bufqueueremove(99, 0, 1), -8);
}

TEST_F(BufQueue, AStreamVoiceIsSetUpFromItsHeaderAndRequestAndPlaysTheQueue) {
  const std::int32_t q = make(8);
  SndStreamHeader h;
  h.volume = 100;
  h.pan = 80;
  h.send = 20;
  h.wheelrange = 3;
  h.priority = 70;
  h.quality = 60;
  PlayRequest r;
  SND_initrequest(&r);
  r.pan = 70;
  r.level2 = 90;
  const std::uint32_t format = SND_formatword(32000, 2, SNDFMT_PCM16);
  const std::int32_t id = SND_bufqueuestart(q, &format, &h, &r);
  ASSERT_GE(id, 0);
  const SoundVoice* v = SND_voiceofid(id);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->bankrow, 255);
  EXPECT_EQ(v->priority, 70);
  // The header's range is stored times 100.
  EXPECT_EQ(v->wheelrange, 300);
  // The request is 6 and the header 16 right of the centre 64, so the voice sits at 86.
  EXPECT_EQ(v->pan, 64 + 70 - 64 + 80 - 64) << "header pan as the base, request pan on it";
  // The divisor is 127 cubed, and the integer division drops the fraction: 70.87 becomes 70.
  EXPECT_EQ(v->outputvolume, 127 * 90 * 100 * 127 / 2048383);
  // The low five bits of the id are the voice's index.
  EXPECT_EQ(SND_bufqueueofvoice(id & 31), q);
  EXPECT_EQ(SND_bufqueueview(q).format, format);
  const auto starts = soundtest::callsof("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].values[7], 0) << "source kind 0: the queue";
  EXPECT_EQ(starts[0].values[6], 1) << "unpositioned";
  EXPECT_EQ(starts[0].values[2], 4096);
  ASSERT_NE(starts[0].sample, nullptr);

  // Stopping lets every piece go, the current one too, and ends the voice.
  for (int n = 0; n < 3; n++) SND_bufqueueadd(q, 10, piece(n));
  std::int32_t frames = 0;
  // One piece is now current and two still wait, so the stop has to release both kinds.
  SND_bufqueuenext(q, &frames);
  EXPECT_EQ(SND_bufqueuestop(q), 0);
  EXPECT_EQ(g_released.size(), 3u);
  EXPECT_EQ(soundtest::callsof("stop").size(), 1u);
  // The old id no longer finds a voice, and the index it held is no longer tied to the queue.
  EXPECT_EQ(SND_voiceofid(id), nullptr);
  EXPECT_EQ(SND_bufqueueofvoice(id & 31), -1);
  EXPECT_EQ(SND_bufqueueframes(q), 0);
}

TEST_F(BufQueue, TheFormatWordChoosesTheSamplesAndRefusesWhatCannotPlay) {
  struct Case {
    std::uint32_t format;
    // Zero stands for any id from 0 up; a negative value must match exactly, and bits and
    // compression are then not looked at.
    int result;  // 0: a voice
    int bits, compression;
  };
  const Case cases[] = {
      {SND_formatword(22050, 2, SNDFMT_PCM16), 0, 16, 0},  {SND_formatword(11025, 1, SNDFMT_PCM8), 0, 8, 0},
      {SND_formatword(22050, 1, SNDFMT_ADPCM), 0, 16, 7},  {SND_formatword(22050, 1, SNDFMT_PREDICTIVE), 0, 16, 9},
      {SND_formatword(22050, 1, SNDFMT_COMP5), -15, 0, 0}, {SND_formatword(22050, 2, 4), -15, 0, 0},
      {SND_formatword(22050, 0, SNDFMT_PCM16), -7, 0, 0},  {SND_formatword(22050, 3, SNDFMT_PCM8), -7, 0, 0},
  };
  const std::int32_t q = make(4);
  SndStreamHeader h;
  PlayRequest r;
  SND_initrequest(&r);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Starts from the previous case would otherwise break the counts below.
    soundtest::outputcalls().clear();
    const std::int32_t id = SND_bufqueuestart(q, &c.format, &h, &r);
    if (c.result < 0) {
      EXPECT_EQ(id, c.result);
      EXPECT_EQ(playing(), 0) << "the voice is freed again";
      EXPECT_TRUE(soundtest::callsof("start").empty());
      continue;
    }
    ASSERT_GE(id, 0);
    const auto s = soundtest::callsof("start");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].sample->bits, c.bits);
    EXPECT_EQ(s[0].sample->compression, c.compression);
    EXPECT_EQ(s[0].sample->rate, static_cast<std::int32_t>(SND_formatrate(c.format)));
    EXPECT_EQ(s[0].sample->channels, SND_formatchannels(c.format));
    // The queue is shared by the cases, so the voice must end here: a later refused case expects
    // none playing.
    SND_bufqueuestop(q);
  }
  // 22050 frames x 2 channels x 2 bytes.
  EXPECT_EQ(SND_formatdatarate(SND_formatword(22050, 2, SNDFMT_PCM16)), 88200);
  // The division drops the fraction, giving 11714.
  EXPECT_EQ(SND_formatdatarate(SND_formatword(22050, 1, SNDFMT_ADPCM)), 22050 * 136 / 256);
  EXPECT_EQ(SND_formatdatarate(SND_formatword(22050, 1, SNDFMT_COMP5)), 0);
}

TEST_F(BufQueue, SlotsRunOutAndTheEngineMustRun) {
  for (int i = 0; i < SND_BUFQUEUES; i++) ASSERT_GE(make(2), 0);
  // The memory is large enough, so -9 comes from the slots having run out.
  EXPECT_EQ(make(2), -9);
  std::vector<std::max_align_t> small(1);
  // The slots are still full, yet the answer is -8 and not -9: the size is checked before a slot
  // is looked for.
  EXPECT_EQ(SND_bufqueuecreate(small.data(), SND_bufqueueheadersize(1), nullptr, nullptr), -8) << "no room for a piece";
  SND_shutdown();
  EXPECT_EQ(SND_bufqueuecreate(memory.front().data(), SND_bufqueueheadersize(2), nullptr, nullptr), -10);
}

}  // namespace
