/*
 * Feeds chunks from memory or from files into a stream and checks which tap gets them, in what
 * order, and how requests end. chunk builds the input bytes, make creates a stream with a chosen
 * area, and drain takes chunks from the taps, copies them and releases them until every tap
 * reports the end. The tests compare those copies with what was sent. A chunk has to be released
 * on its stream before its space can be used again, so a test that takes nothing makes the stream
 * stall.
 */
#include "core/files/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/gmem.h"
#include "tests/support/files_fixture.h"

namespace {

// Copies the letters in memory order, so on a little-endian machine the first letter is the low
// byte: "SC01" has 0x4353 in its low 16 bits.
std::uint32_t tag(const char* four) {
  std::uint32_t v;
  std::memcpy(&v, four, 4);
  return v;
}

// A chunk: u32 id, u32 size including the 8-byte header, then the data.
void chunk(Bytes& b, std::uint32_t id, const std::string& data) {
  le32(b, id);
  // No padding is added, so a chunk with one byte of data takes 9 bytes and the next one starts at
  // an odd offset.
  le32(b, static_cast<std::uint32_t>(data.size() + 8));
  b.insert(b.end(), data.begin(), data.end());
}

struct Received {
  int tap;
  std::uint32_t id;
  std::string data;
};

class Streams : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // 2097152 bytes, twice the largest area used here, which leaves room for the stream's header
    // and for the alignment step.
    block.resize(2 << 20);
  }
  StreamTap* make(int requests, int filters, int taps, std::uint32_t area) {
    // area is what remains for chunks after the header, so a test can fix the ring's size whatever
    // its counts are.
    const std::uint32_t size = STREAM_headersize(requests, filters, taps) + area;
    return STREAM_create(requests, filters, taps, aligned(), size);
  }
  void* aligned() {
    auto p = reinterpret_cast<std::uintptr_t>(block.data());
    // Rounds up to a multiple of 16, for example 0x1009 to 0x1010, and so skips at most 15 bytes
    // of block.
    return reinterpret_cast<void*>((p + 15) & ~std::uintptr_t{15});
  }
  // Takes chunks from every tap until the stream has ended.
  std::vector<Received> drain(StreamTap* tap, int taps, int limit = 100000) {
    std::vector<Received> got;
    // The bound on turns makes a stream that never reports its end give a failed comparison
    // instead of a hang.
    for (int turns = 0; turns < limit; turns++) {
      bool any = false;
      for (int t = 1; t <= taps; t++) {
        StreamTap* h = STREAM_taphandle(tap, t);
        // Empties one tap before turning to the next, so within a turn the results are grouped by
        // tap and not in source order.
        while (void* c = STREAM_get(h)) {
          auto* b = static_cast<const std::uint8_t*>(c);
          std::uint32_t id, size;
          std::memcpy(&id, b, 4);
          std::memcpy(&size, b + 4, 4);
          // The data is copied before the release, because the stream may reuse the chunk's memory
          // afterwards.
          got.push_back({t, id, std::string(reinterpret_cast<const char*>(b + 8), size - 8)});
          STREAM_release(h, c);
          any = true;
        }
      }
      bool ended = true;
      for (int t = 1; t <= taps; t++) ended = ended && STREAM_isendofstream(STREAM_taphandle(tap, t));
      if (ended) break;
      // Sleeps only when no tap had anything, which gives a file read time to arrive.
      if (!any) plat::sleep_ms(1);
    }
    return got;
  }
  Bytes block;
};

TEST_F(Streams, CreationChecksItsArguments) {
  EXPECT_NE(STREAM_create(2, 2, 2, aligned(), 1048576), nullptr);
  EXPECT_EQ(make(2, 2, 2, STREAM_MINAREA - 1), nullptr);
  EXPECT_TRUE(said("STREAM_create - stream buffer too small\n"));
  // Each of these four calls departs in one count from the 2, 2, 2 accepted above: 1 and 257
  // requests, 17 filters, 3 taps.
  EXPECT_EQ(make(1, 2, 2, STREAM_MINAREA), nullptr);
  EXPECT_EQ(make(257, 2, 2, STREAM_MINAREA), nullptr);
  EXPECT_EQ(make(2, 17, 2, STREAM_MINAREA), nullptr);
  EXPECT_EQ(make(2, 2, 3, STREAM_MINAREA), nullptr);
  EXPECT_EQ(STREAM_get(nullptr), nullptr);
  EXPECT_TRUE(said("STREAM_get - invalid stream handle\n"));
}

TEST_F(Streams, FiltersRouteChunksToTaps) {
  StreamTap* s = make(2, 2, 2, 1 << 20);
  ASSERT_NE(s, nullptr);
  // Filter 2 is the last of the two. It stays as created, and the chunks that filter 1 does not
  // match arrive on tap 1.
  EXPECT_EQ(STREAM_setfilter(s, 2, 1, 0, 1), nullptr);
  EXPECT_TRUE(said("STREAM_setfilter - last filter must be null\n"));
  // Compares only the low 16 bits of the id, the letters "SC", so "SC01" and "SCxx" both go to tap
  // 2.
  ASSERT_NE(STREAM_setfilter(s, 1, 0xFFFF, 0x4353, 2), nullptr);
  Bytes data;
  chunk(data, tag("SC01"), "sound one");
  chunk(data, tag("TOLk"), "picture");
  chunk(data, tag("SCxx"), "sound two");
  chunk(data, tag("TOLe"), "end");
  ASSERT_NE(STREAM_queuemem(s, data.data(), static_cast<std::uint32_t>(data.size()), tag("TOLe")), 0u);
  // "sound one" is first in the data but third here, since drain empties tap 1 first. This order
  // counts on all four chunks being ready in the first turn.
  const auto got = drain(s, 2);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].tap, 1);
  EXPECT_EQ(got[0].data, "picture");
  EXPECT_EQ(got[1].data, "end");
  EXPECT_EQ(got[2].tap, 2);
  EXPECT_EQ(got[2].data, "sound one");
  EXPECT_EQ(got[3].data, "sound two");
  EXPECT_EQ(STREAM_bufferusage(s), 0);
  STREAM_destroy(s);
}

TEST_F(Streams, ReleasingTwiceIsReported) {
  StreamTap* s = make(2, 1, 1, 1 << 16);
  Bytes data;
  chunk(data, tag("ABCD"), "x");
  STREAM_queuemem(s, data.data(), static_cast<std::uint32_t>(data.size()), 0);
  void* c = STREAM_get(s);
  ASSERT_NE(c, nullptr);
  STREAM_release(s, c);
  STREAM_release(s, c);
  EXPECT_TRUE(said("STREAM_release - chunk has already been released\n"));
  int outside = 0;
  STREAM_release(s, &outside);
  EXPECT_TRUE(said("STREAM_release - chunk does not belong to specified stream\n"));
  STREAM_destroy(s);
}

TEST_F(Streams, AMemorySourceStopsAtTheEndChunkAndNeedsItsLength) {
  StreamTap* s = make(2, 1, 1, 1 << 16);
  Bytes data;
  chunk(data, tag("AAAA"), "1");
  chunk(data, tag("SCEl"), "2");
  chunk(data, tag("BBBB"), "3");
  // Without a length the end could only be found by walking as far as the
  // bytes say: refused, nothing is queued.
  EXPECT_EQ(STREAM_queuemem(s, data.data(), 0, tag("SCEl")), 0u);
  EXPECT_TRUE(said("STREAM_queuemem - a memory source needs its length\n"));
  EXPECT_EQ(STREAM_state(s), STREAM_IDLE);
  // The length covers all three chunks of 9 bytes, yet the request ends with the end chunk, which
  // is itself delivered; "BBBB" is not.
  const std::uint32_t id = STREAM_queuemem(s, data.data(), static_cast<std::uint32_t>(data.size()), tag("SCEl"));
  ASSERT_NE(id, 0u);
  const auto got = drain(s, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].data, "2");
  EXPECT_EQ(STREAM_requeststate(s, id), STREAM_REQDONE);
  STREAM_destroy(s);
}

TEST_F(Streams, FileSourcesReadToTheEndAcrossTheRing) {
  // 400 chunks of 100..1100 bytes through a ring of 32 KB: the ring wraps
  // many times, moving incomplete chunks to its start.
  Bytes data;
  std::vector<std::string> sent;
  for (int i = 0; i < 400; i++) {
    // Lengths vary so that chunks meet the ring's end at different places. The appended number
    // makes each text unique, so a lost or swapped chunk shows.
    std::string d(100 + (i * 37) % 1000, static_cast<char>('a' + i % 26));
    d += std::to_string(i);
    sent.push_back(d);
    chunk(data, tag("DATA"), d);
  }
  put("movie.wve", data);
  StreamTap* s = make(2, 1, 1, 32768);
  ASSERT_NE(s, nullptr);
  // The file was written as movie.wve, so this lookup must ignore case, unlike PACK_find.
  const std::uint32_t id = STREAM_queuefile(s, "MOVIE.WVE", 0, 0);
  ASSERT_NE(id, 0u);
  const auto got = drain(s, 1);
  ASSERT_EQ(got.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); i++) ASSERT_EQ(got[i].data, sent[i]) << i;
  EXPECT_EQ(STREAM_requeststate(s, id), STREAM_REQDONE);
  STREAM_destroy(s);
}

TEST_F(Streams, ChunksTooLargeForTheStreamEndTheirRequest) {
  Bytes data;
  chunk(data, tag("OKAY"), "fine");
  // With its header this chunk takes 40008 bytes, more than the whole area of 32768, so no release
  // could ever make room. The request ends there and "LOST" is not read.
  chunk(data, tag("HUGE"), std::string(40000, 'h'));
  chunk(data, tag("LOST"), "after");
  put("big.wve", data);
  StreamTap* s = make(2, 1, 1, 32768);
  STREAM_queuefile(s, "big.wve", 0, 0);
  const auto got = drain(s, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, "fine");
  EXPECT_TRUE(said("does not fit the stream"));
  Bytes bad;
  chunk(bad, tag("OKAY"), "fine");
  le32(bad, tag("BAD!"));
  // Stepping on by 3 would land inside this same header, so the request ends after "OKAY". The
  // stream itself still accepts further requests.
  le32(bad, 3);  // smaller than its own header
  STREAM_queuemem(s, bad.data(), static_cast<std::uint32_t>(bad.size()), 0);
  EXPECT_EQ(drain(s, 1).size(), 1u);
  Bytes reserved;
  // The size is sound and only the id is refused; the request ends there, so the good chunk behind
  // it is not delivered either.
  chunk(reserved, 0xFFFFFFFFu, "looks like a wrap mark");
  chunk(reserved, tag("LOST"), "after");
  STREAM_queuemem(s, reserved.data(), static_cast<std::uint32_t>(reserved.size()), 0);
  EXPECT_TRUE(drain(s, 1).empty());
  EXPECT_TRUE(said("reserved chunk id"));
  STREAM_destroy(s);
}

TEST_F(Streams, MissingFileEndsItsRequest) {
  StreamTap* s = make(2, 1, 1, 1 << 16);
  STREAM_queuefile(s, "nothere.wve", 0, 0);
  // A request whose file cannot be opened still ends, otherwise drain would run through all its
  // turns.
  EXPECT_TRUE(drain(s, 1).empty());
  EXPECT_TRUE(said("STREAM - unable to open file 'nothere.wve'\n"));
  EXPECT_EQ(STREAM_state(s), STREAM_IDLE);
  STREAM_destroy(s);
}

TEST_F(Streams, KillDropsEverythingAndCancelledRequestsStop) {
  Bytes data;
  // 50 chunks of 1008 bytes make 50400, more than the area of 32768, so the first request cannot
  // finish while nothing is released.
  for (int i = 0; i < 50; i++) chunk(data, tag("DATA"), std::string(1000, 'k'));
  StreamTap* s = make(4, 1, 1, 32768);
  const std::uint32_t first = STREAM_queuemem(s, data.data(), static_cast<std::uint32_t>(data.size()), 0);
  const std::uint32_t second = STREAM_queuemem(s, data.data(), 1008, 0);
  EXPECT_EQ(STREAM_state(s), STREAM_STALLED);
  EXPECT_GT(STREAM_gettable(s), 0);
  EXPECT_EQ(STREAM_taprequestid(s), first);
  // The second request is still waiting behind the stalled first one. Once cancelled, its id has
  // no state left and gives 0.
  STREAM_cancelrequest(s, second);
  EXPECT_EQ(STREAM_requeststate(s, second), 0);
  // Nothing was taken or released before this, so the kill alone must empty the buffer and bring
  // the stream back to idle.
  STREAM_kill(s);
  EXPECT_EQ(STREAM_gettable(s), 0);
  EXPECT_EQ(STREAM_bufferusage(s), 0);
  EXPECT_EQ(STREAM_get(s), nullptr);
  EXPECT_EQ(STREAM_state(s), STREAM_IDLE);
  // The stream takes new work after a kill.
  Bytes one;
  chunk(one, tag("NEXT"), "again");
  STREAM_queuemem(s, one.data(), static_cast<std::uint32_t>(one.size()), 0);
  const auto got = drain(s, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, "again");
  STREAM_destroy(s);
}

}  // namespace
