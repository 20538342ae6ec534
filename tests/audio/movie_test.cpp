// The chunked movie player with a fake clock and no display: its timing,
// dropping and skipping rules, the soundtrack lock, stopping by a button,
// and the checks on the file's headers.
#include "audio/movie.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/sndstream.h"
#include "core/debug.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; i++) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The coded picture of a 16 x 16 movie: six grey intra blocks (key), or
// every block predicted with no motion and no offset.
Bytes body(char kind) {
  // Every kind but k gets the same predicted body, so e and m differ only in the kind letter of
  // the header, which is what marks e as droppable.
  if (kind == 'k') return {0x80, 0x00, 0x08, 0x20, 0x00, 0x02, 0x20, 0x80};
  return {0x00, 0x80, 0x00, 0x00};
}

// The header is 24 bytes and the size field counts it too: a key picture is 24 + 8 = 32, another
// 24 + 4 = 28. The period is in 1/65536 ms, as ms() makes it.
Bytes picture(char kind, std::int32_t period, int width = 16, int height = 16) {
  Bytes c = {'T', 'O', 'L', static_cast<std::uint8_t>(kind)};
  const Bytes b = body(kind);
  put(c, static_cast<std::uint32_t>(24 + b.size()), 4);
  put(c, 0, 4);
  put(c, static_cast<std::uint32_t>(period), 4);
  put(c, static_cast<std::uint32_t>(width), 2);
  put(c, static_cast<std::uint32_t>(height), 2);
  c.insert(c.end(), {0, 1, 0, 0});
  c.insert(c.end(), b.begin(), b.end());
  return c;
}

Bytes sound() { return {'S', 'C', 'D', 'l', 12, 0, 0, 0, 0, 0, 0, 0}; }

// Stands in for the file, sound, clock and screen. Each hook gets the Fake back through context,
// so it must stay in place for as long as the MovieIo is used. Time moves only in runtasks by
// taskstep and in idle by idlestep, which is 1 so that a waiting player gets on. The clock starts
// at 1000, so the time since the start is t - 1000.
struct Fake {
  std::vector<Bytes> chunks;
  std::size_t next = 0;
  int fetched = 0, released = 0;
  int soundheld = 0, discards = 0, opens = 0, closes = 0;
  std::uint32_t t = 1000;
  std::uint32_t taskstep = 0, idlestep = 1;
  int stopat = -1, polls = 0;
  std::function<std::int32_t(std::int32_t)> played;  // by milliseconds since the start
  std::vector<std::int32_t> shown;
  std::vector<std::string> said;

  MovieIo io() {
    MovieIo m{};
    m.context = this;
    // Sound chunks met on the way to the next picture are only counted as held. The span returned
    // views the stored chunk, so chunks must not change during a play; an empty span means the end
    // of the file.
    m.nextpicture = [](void* c) -> std::span<const std::uint8_t> {
      auto* f = static_cast<Fake*>(c);
      while (f->next < f->chunks.size()) {
        const Bytes& b = f->chunks[f->next++];
        if (MOVIE_issoundchunk(b)) {
          f->soundheld++;
          continue;
        }
        f->fetched++;
        return b;
      }
      return {};
    };
    m.release = [](void* c, std::span<const std::uint8_t>) { static_cast<Fake*>(c)->released++; };
    m.soundwaiting = [](void* c) { return static_cast<Fake*>(c)->soundheld; };
    m.discardsound = [](void* c) {
      auto* f = static_cast<Fake*>(c);
      if (f->soundheld) f->discards += f->soundheld;
      f->soundheld = 0;
    };
    m.opensound = [](void* c) -> std::int32_t {
      auto* f = static_cast<Fake*>(c);
      f->opens++;
      return f->played ? 5 : -1;
    };
    m.soundstatus = [](void* c, std::int32_t, SoundStreamStatus* s) {
      auto* f = static_cast<Fake*>(c);
      const std::int32_t p = f->played(static_cast<std::int32_t>(f->t - 1000));
      *s = {p < 0 ? 3 : 2, p < 0 ? 0 : p, 0, 0};
      return 0;
    };
    m.closesound = [](void* c) { static_cast<Fake*>(c)->closes++; };
    m.ticks = [](void* c) { return static_cast<Fake*>(c)->t; };
    m.runtasks = [](void* c) {
      auto* f = static_cast<Fake*>(c);
      f->t += f->taskstep;
    };
    m.idle = [](void* c) {
      auto* f = static_cast<Fake*>(c);
      f->t += f->idlestep;
    };
    m.pollstop = [](void* c) {
      auto* f = static_cast<Fake*>(c);
      // Polls are counted from 1, so stopat = 1 stops at the first one and the default -1 never
      // does.
      return ++f->polls == f->stopat ? 1 : 0;
    };
    m.show = [](void* c, const std::uint8_t*, int, int, std::int32_t due) { static_cast<Fake*>(c)->shown.push_back(due); };
    return m;
  }

  MovieStats play(int buffers, int alwaysdrop = 0, int stopbybutton = 0, int* result = nullptr) {
    const DebugSink old = DEBUG_setsink([this](std::string_view s) { said.emplace_back(s); });
    MovieStats st{};
    const MovieIo m = io();
    const int r = MOVIE_play(m, buffers, alwaysdrop, stopbybutton, &st);
    DEBUG_setsink(old);
    if (result) *result = r;
    return st;
  }
  bool heard(const std::string& s) const {
    for (const std::string& x : said) {
      if (x == s) return true;
    }
    return false;
  }
};

constexpr std::int32_t ms(int n) { return n << 16; }

// 0x00215555 is 33 ms and 0x5555 of 0x10000. Three fractions add up to 0xFFFF, just short of a
// whole, so the third due time is 99; the fourth makes 0x15554 and carries one, giving 4 * 33 + 1
// = 133.
TEST(MoviePlayer, DueTimesCarryThePeriodsFraction) {
  std::int32_t due = 0;
  std::uint32_t fraction = 0;
  std::vector<std::int32_t> got = {due};
  for (int i = 0; i < 6; i++) {
    MOVIE_advance(due, fraction, 0x00215555);
    got.push_back(due);
  }
  EXPECT_EQ(got, (std::vector<std::int32_t>{0, 33, 66, 99, 133, 166, 199}));
}

TEST(MoviePlayer, DroppableAndSkipMargins) {
  struct Case {
    const char* name;
    std::vector<char> kinds;
    std::int32_t period;
    int pictures, dropped, skipped;
  };
  // The rows come in pairs 1 ms apart, one on each side of a margin. In the 66 ms row the first m
  // starts the skip: both m's count as skipped, the e between them as dropped, and both k's are
  // decoded, which accounts for all five pictures.
  const std::vector<Case> cases = {
      {"a droppable picture due in 132 ms goes", {'k', 'e', 'k'}, ms(132), 2, 1, 0},
      {"one due in 133 ms is decoded", {'k', 'e', 'k'}, ms(133), 3, 0, 0},
      {"a picture due in 66 ms skips to the next key", {'k', 'm', 'e', 'm', 'k'}, ms(66), 2, 1, 2},
      {"one due in 67 ms is decoded", {'k', 'm', 'e', 'm', 'k'}, ms(67), 5, 0, 0},
      {"a skip that meets the end ends the movie", {'k', 'm', 'm'}, ms(66), 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fake f;
    for (char k : c.kinds) f.chunks.push_back(picture(k, c.period));
    const MovieStats st = f.play(1);
    EXPECT_EQ(st.pictures, c.pictures);
    EXPECT_EQ(st.dropped, c.dropped);
    EXPECT_EQ(st.skipped, c.skipped);
    EXPECT_EQ(f.released, f.fetched);
    EXPECT_EQ(st.shown + st.unseen, st.pictures);
  }
}

TEST(MoviePlayer, TheAlwaysDropPolicyDropsEveryDroppablePicture) {
  Fake f;
  // At 500 ms apart the pictures are far outside the 132 ms margin, so only the policy can drop
  // the two e's.
  for (char k : {'k', 'm', 'e', 'm', 'e', 'm'}) f.chunks.push_back(picture(k, ms(500)));
  const MovieStats st = f.play(1, 1);
  EXPECT_EQ(st.dropped, 2);
  EXPECT_EQ(st.pictures, 4);
}

TEST(MoviePlayer, SoundtrackDriftMovesTheClockPastItsLimit) {
  // Each row is position, now, drift, with the tick clock at 0. A soundtrack 264 ms ahead is only
  // noted as drift; at 265 the clock itself moves by 33 ms and the drift goes back to 0. Because
  // the clock was moved, the 33 stays when it is then read without a soundtrack.
  for (const auto& [position, now, drift] : std::vector<std::array<std::int32_t, 3>>{{264, 0, 264}, {265, 33, 0}}) {
    Fake f;
    f.played = [p = position](std::int32_t) { return p; };
    const MovieIo m = f.io();
    MovieClock clock{1000, 0, 0};
    EXPECT_EQ(MOVIE_clocknow(clock, m, 5), now) << position;
    EXPECT_EQ(clock.drift, drift);
    EXPECT_EQ(clock.lastposition, position);
    // The same position again changes nothing.
    EXPECT_EQ(MOVIE_clocknow(clock, m, 5), now);
    // Without a soundtrack the clock is the plain tick difference.
    EXPECT_EQ(MOVIE_clocknow(clock, m, -1), now);
  }
}

TEST(MoviePlayer, OnlyTheNewestOfSeveralOverdueFramesIsShown) {
  Fake f;
  for (char k : {'k', 'm', 'm', 'm'}) f.chunks.push_back(picture(k, ms(100)));
  // The tasks cost 250 ms each time, so the pictures due at 0, 100 and 200 are overdue together:
  // only the one for 200 is shown, two are unseen, and the fourth is skipped.
  f.taskstep = 250;
  const MovieStats st = f.play(3);
  EXPECT_EQ(f.shown, (std::vector<std::int32_t>{200}));
  EXPECT_EQ(st.unseen, 2);
  EXPECT_EQ(st.skipped, 1);
}

TEST(MoviePlayer, ALateSoundtrackIsDiscardedAndThePicturesRunOnTheTickClock) {
  Fake f;
  f.chunks.push_back(picture('k', ms(100)));
  for (int i = 0; i < 4; i++) {
    f.chunks.push_back(picture('m', ms(100)));
    f.chunks.push_back(sound());
  }
  const MovieStats st = f.play(1);
  EXPECT_EQ(f.opens, 0);
  // Each is let go in the loop after it arrives; the last one, after the
  // last picture, goes with the stream.
  EXPECT_EQ(f.discards, 3);
  EXPECT_EQ(st.pictures, 5);
  EXPECT_EQ(f.shown, (std::vector<std::int32_t>{0, 100, 200, 300, 400}));
}

TEST(MoviePlayer, WithASoundtrackThePlayerWaitsForItsEnd) {
  Fake f;
  f.chunks.push_back(sound());
  for (char k : {'k', 'm', 'm'}) f.chunks.push_back(picture(k, ms(100)));
  // The soundtrack plays on the clock and ends at 400 ms.
  f.played = [](std::int32_t t) { return t < 400 ? t : -1; };
  f.play(1);
  EXPECT_EQ(f.opens, 1);
  EXPECT_EQ(f.closes, 1);
  // The last picture is due at 200 ms, so reaching 400 shows the wait for the soundtrack.
  EXPECT_GE(f.t - 1000, 400u);
}

TEST(MoviePlayer, AButtonStopsTheLoopAndTheQueueIsStillShown) {
  Fake f;
  for (int i = 0; i < 10; i++) f.chunks.push_back(picture(i ? 'm' : 'k', ms(100)));
  f.stopat = 1;
  const MovieStats st = f.play(3, 0, 1);
  // With three buffers, four pictures have been decoded when the first poll stops the loop; the
  // other six never are, yet all four are shown at their due times.
  EXPECT_EQ(st.pictures, 4);
  EXPECT_EQ(f.shown, (std::vector<std::int32_t>{0, 100, 200, 300}));
  EXPECT_EQ(f.released, f.fetched);
  // Without the switch the button is not looked at.
  Fake g;
  for (int i = 0; i < 10; i++) g.chunks.push_back(picture(i ? 'm' : 'k', ms(100)));
  g.stopat = 1;
  EXPECT_EQ(g.play(3, 0, 0).pictures, 10);
  EXPECT_EQ(g.polls, 0);
}

TEST(MoviePlayer, BadFilesAreRefusedWithAClearMessage) {
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;
    int buffers;
    const char* message;
  };
  Bytes shortchunk = picture('k', ms(33));
  shortchunk.resize(20);
  // The bad values each break one rule: 336 is a multiple of 16 but over 320, 40 is under 240 but
  // no multiple of 16, and ms(1000) + 1 is over by 1/65536 ms. The chunk cut to 20 bytes lacks the
  // last 4 of its header.
  const std::vector<Case> cases = {
      {"no picture", {sound()}, 6, "showtol - no TOL chunks found\n"},
      {"too wide", {picture('k', ms(33), 336, 16)}, 6, "showtol - picture width not a multiple of 16 in 16-320\n"},
      {"odd height", {picture('k', ms(33), 16, 40)}, 6, "showtol - picture height not a multiple of 16 in 16-240\n"},
      {"no period", {picture('k', 0)}, 6, "showtol - frame period not within 0-1000 milliseconds\n"},
      {"period over a second", {picture('k', ms(1000) + 1)}, 6,
       "showtol - frame period not within 0-1000 milliseconds\n"},
      {"header cut short", {shortchunk}, 6, "showtol - picture chunk shorter than its header\n"},
      {"seventeen buffers", {picture('k', ms(33))}, 17, "initrender - too many frame buffers specified\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fake f;
    f.chunks = c.chunks;
    int result = -1;
    const MovieStats st = f.play(c.buffers, 0, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(f.heard(c.message));
    EXPECT_EQ(st.shown, 0);
    EXPECT_EQ(f.released, f.fetched);
  }
}

// Faults that refuse a movie in its first picture only cost a later one its place: the 32 x 32
// picture due at 100 and the one due at 200, cut to 23 bytes, one short of a header, are skipped.
TEST(MoviePlayer, LaterPicturesOfAnotherSizeOrCutShortAreSkipped) {
  Fake f;
  Bytes cut = picture('m', ms(100));
  cut.resize(23);
  f.chunks = {picture('k', ms(100)), picture('m', ms(100), 32, 32), cut, picture('m', ms(100))};
  const MovieStats st = f.play(1);
  EXPECT_EQ(st.pictures, 2);
  EXPECT_EQ(st.skipped, 2);
  EXPECT_TRUE(f.heard("showtol - picture of another size, skipped\n"));
  EXPECT_TRUE(f.heard("showtol - picture chunk shorter than its header, skipped\n"));
  // The skipped pictures' periods still pass.
  EXPECT_EQ(f.shown, (std::vector<std::int32_t>{0, 300}));
}

}  // namespace
