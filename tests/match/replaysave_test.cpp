// Saved replays: the image byte for byte, damaged images refused without
// changing anything, saving and loading through the replay store, a
// replay loaded over a running match giving the live match back, and the
// front end's load leaving nothing behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/proc.h"
#include "core/save/bram.h"
#include "league/cteam.h"
#include "core/gamemain.h"
#include "league/matchteam.h"
#include "match/seams/matchstart_seam.h"
#include "core/shelllog.h"
#include "core/seams/simplay_seam.h"
#include "league/depth.h"
#include "league/roster.h"
#include "match/betweenplays.h"
#include "match/game.h"
#include "match/weather.h"
#include "sim/motion.h"
#include "frontend/femain.h"
#include "frontend/pak.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "match/replaysave.h"
#include "match/savedgame.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/input_fixture.h"
#include "tests/support/match_reset.h"
#include "tests/support/sprite_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::uint8_t kSignature[8] = {'T', 'F', '9', '8', 0, 32, 0, 0};

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A match record the saved game takes: second quarter, team 1 on offense.
std::unique_ptr<MatchSnapshot> snapshot() {
  auto s = std::make_unique<MatchSnapshot>();
  s->valid = 1;
  s->teams[0].info.number = 4;
  s->teams[1].info.number = 9;
  s->offense = 1;
  s->defense = 0;
  s->period = 2;
  s->quarterlength = 300;
  s->clockseconds = 120;
  s->down = 2;
  s->controllers.fill(0xFF);
  return s;
}

// A saved replay written from the table: the record, then the buffer with
// clock 0x01020304, offense 1, reversed, oldest 0, next 3, seats 0-21, and
// three frame headers of 2, 15 and 1 ticks (word 1 bits 25-28: byte 7
// bits 1-4).
Bytes fixture() {
  Bytes b(RPLY_IMAGEBYTES, 0);
  const auto s = snapshot();
  SVGM_write(*s, std::span<std::uint8_t, SVGM_BYTES>(b.data(), SVGM_BYTES));
  const std::size_t at = 23098;
  b[at + 0] = 0x04, b[at + 1] = 0x03, b[at + 2] = 0x02, b[at + 3] = 0x01;  // clock
  put16(b, at + 4, 1);                                                    // offense
  put16(b, at + 6, 1);                                                    // reversed
  put16(b, at + 8, 0);                                                    // oldest
  put16(b, at + 10, 3);                                                   // next
  for (std::uint16_t i = 0; i < 22; i++) put16(b, at + 20 + 2 * i, i);
  b[at + 64 + 7] = 2 << 1;
  b[at + 64 + 16 + 7] = 15 << 1;
  b[at + 64 + 32 + 7] = 1 << 1;
  for (std::size_t k = 0; k < 4; k++) put16(b, at + 94784 + 5 * k, 0xFFFF);  // no banks
  return b;
}

// What the front end's load found when it started and ended the match
// around a replay (test routines in place of GAME_start and GAME_end).
struct ReplayLoadMatch {
  int starts = 0, ends = 0;
  std::uint32_t restoring = 0;
  int keptteams = 0, keptclock = 0;
  int numbers[2] = {-1, -1};
  int period = 0;
  bool resumingatend = true;
  bool bufferatend = true;
  int periodatend = 0;
  DisplayLayer* players = nullptr;  // the player layer the started match has
};
ReplayLoadMatch replayloadmatch;

void replayloadstart() {
  ReplayLoadMatch& m = replayloadmatch;
  m.starts++;
  m.restoring = matchrestoring;
  m.keptteams = restoringgame;
  m.keptclock = restoringsave;
  m.numbers[0] = matchteams[0].info.number;
  m.numbers[1] = matchteams[1].info.number;
  m.period = period;
  // As GAME_start installs a restored match: its resuming process.
  PROC_add(GAME_resumeframe, 10, 1);
  if (m.players) playerlayer = m.players;
}

void replayloadend() {
  ReplayLoadMatch& m = replayloadmatch;
  m.ends++;
  m.resumingatend = PROC_find(GAME_resumeframe) != nullptr;
  m.bufferatend = RPLY_recorder().allocated();
  m.periodatend = period;
  appmode.current = FE_main;  // the successor GAME_end names
}

template <std::size_t N>
void replaynames(std::array<char, N>& field, const char* text) {
  field.fill(0);
  std::strncpy(field.data(), text, N - 1);
}

class SavedReplay : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    RPLY_reset();
    RPLY_playreset();
    saved = std::to_array(storeslots);
    savedstatus = appstatus.load();
    BRAM_init(kSignature);
    storeslots[STORE_REPLAY] = static_cast<std::uint16_t>(BRAM_create(&storelayout_replay));
    ASSERT_NE(storeslots[STORE_REPLAY], STORE_NONE);
    resetmatch();
    replayloadmatch = ReplayLoadMatch{};
    RPLY_setmatchroutines(replayloadstart, replayloadend);
    // A match in its second quarter.
    offenseteam = 1;
    defenseteam = 0;
    period = 2;
    down = 1;
    quarterlength = 300;
    clockseconds = 100;
    ball = DisplayObject{};
    ballobject = &ball;
    // Each replay is left at once (a close request of the window).
    RPLY_setframehook([this](int) {
      shown.assign(RPLY_recorder().bytes().begin(), RPLY_recorder().bytes().end());
      appstatus.store(APP_CLOSEREQUESTED);
    });
  }
  void TearDown() override {
    RPLY_setmatchroutines(nullptr, nullptr);
    PROC_removefn(GAME_resumeframe);
    CTEAM_poolclear();
    RPLY_playreset();
    RPLY_reset();
    for (int s = 0; s < BRAM_SLOTS; s++) BRAM_close(s);
    for (std::size_t i = 0; i < saved.size(); i++) storeslots[i] = saved[i];
    appstatus.store(savedstatus);
    appmode.current = nullptr;
    ballobject = nullptr;
    resetmatch();
    InputTest::TearDown();
  }
  static void resetmatch() { matchtest::resetmatch(); }
  void settle() { appstatus.store(savedstatus); }

  // A running match: the live recorder holds `frames` frames of 3 ticks.
  static void recordlive(int frames, std::int16_t x) {
    RPLY_alloc();
    ReplayRecorder& r = RPLY_recorder();
    r.start(ReplayStart{});
    for (int n = 0; n < frames; n++) {
      FieldFrame f;
      f.objects[3].x = static_cast<std::int16_t>(x + n);
      r.record(3, f);
    }
    r.stop(ReplayBanks{});
  }

  std::array<std::uint16_t, 7> saved{};
  std::uint32_t savedstatus = 0;
  DisplayObject ball{};
  Bytes shown;
};

TEST_F(SavedReplay, TheImageFollowsItsTable) {
  const Bytes b = fixture();
  auto s = std::make_unique<MatchSnapshot>();
  Bytes buffer;
  ASSERT_TRUE(RPLY_readimage(b, *s, buffer));
  EXPECT_EQ(s->offense, 1);
  EXPECT_EQ(s->period, 2);
  EXPECT_EQ(s->teams[1].info.number, 9);
  ASSERT_EQ(buffer.size(), RPLY_BUFFERBYTES);
  RPLY_putimage(*s, buffer);
  const ReplayRecorder& r = RPLY_recorder();
  EXPECT_EQ(r.next(), 3);
  EXPECT_EQ(r.oldest(), 0);
  ReplayTrack t;
  t.load(r);
  EXPECT_EQ(t.ticks(0), 2);
  EXPECT_EQ(t.ticks(1), 15);
  EXPECT_EQ(t.ticks(2), 1);
  EXPECT_EQ(t.locate(1 << 20).position, 18 * 256);

  // Taken back from the match, the same bytes.
  Bytes again(RPLY_IMAGEBYTES);
  ASSERT_TRUE(RPLY_takeimage(std::span<std::uint8_t, RPLY_IMAGEBYTES>(again.data(), RPLY_IMAGEBYTES)));
  EXPECT_TRUE(std::equal(b.begin() + 23098, b.end(), again.begin() + 23098));
}

TEST_F(SavedReplay, DamagedImagesAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    std::size_t at;  // inside the buffer, or the record when `record`
    std::uint16_t value;
    bool record = false;
  };
  const Case cases[] = {
      {"next past the ring", 10, 592},
      {"oldest past the ring", 8, 600},
      {"oldest off a group", 8, 3},
      {"a recorded frame of no ticks", 64 + 16 + 6, 0},  // bytes 6-7 of frame 1's header
      {"a player entry beyond the roster", 20 + 2 * 13, 55},
      {"a record not taken in a match", 0, 0, true},
      {"a record in period 9", 23023, 9, true},
  };
  auto s = snapshot();
  s->period = 4;
  const MatchSnapshot before = *s;
  Bytes buffer = {1, 2, 3};
  for (const Case& c : cases) {
    Bytes b = fixture();
    const std::size_t at = c.record ? c.at : 23098 + c.at;
    if (c.record && c.at == 0)
      b[at] = 0;
    else
      put16(b, at, c.value);
    diagnostics.clear();
    EXPECT_FALSE(RPLY_readimage(b, *s, buffer)) << c.what;
    EXPECT_EQ(s->period, before.period) << c.what;
    EXPECT_EQ(buffer, (Bytes{1, 2, 3})) << c.what;
  }
  for (std::size_t size : {RPLY_IMAGEBYTES - 1, RPLY_IMAGEBYTES + 1, std::size_t{0}}) {
    Bytes b = fixture();
    b.resize(size);
    EXPECT_FALSE(RPLY_readimage(b, *s, buffer)) << size;
  }
  EXPECT_FALSE(diagnostics.empty());
}

TEST_F(SavedReplay, SavedOverARunningMatchAndLoadedBack) {
  recordlive(5, 100);
  ASSERT_EQ(RPLY_save(), 1);
  const Bytes saved(RPLY_recorder().bytes().begin(), RPLY_recorder().bytes().end());
  Bytes chunk(RPLY_IMAGEBYTES);
  ASSERT_EQ(BRAM_readchunk(RPLY_CHUNK, chunk.data(), storeslots[STORE_REPLAY]), BRAM_FOUND);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), chunk.begin() + 23098));

  // The match goes on: another play is recorded and the ball is elsewhere.
  recordlive(9, -300);
  const Bytes live(RPLY_recorder().bytes().begin(), RPLY_recorder().bytes().end());
  ball.x = 42 * 65536;
  ball.flags = OBJF_VISIBLE;
  clockseconds = 200;
  const std::uint16_t mode = FE_gamemode;
  FE_gamemode = FEMODE_SEASON;

  SHELL_recordsteps(true);
  RPLY_load();
  std::vector<std::string> steps = SHELL_steps();
  SHELL_recordsteps(false);
  std::erase_if(steps, [](const std::string& s) { return s.rfind("SIDE_", 0) != 0 && s != "RPLY_reloadscene"; });
  EXPECT_EQ(steps, (std::vector<std::string>{"RPLY_reloadscene", "SIDE_hide", "RPLY_reloadscene", "SIDE_show"}))
      << "the field-side props are hidden while the loaded replay shows";
  EXPECT_EQ(FE_gamemode, FEMODE_SEASON) << "a season match goes on as one";
  FE_gamemode = mode;
  EXPECT_EQ(shown, saved) << "the saved play is shown";
  settle();
  const Bytes after(RPLY_recorder().bytes().begin(), RPLY_recorder().bytes().end());
  EXPECT_EQ(after, live) << "the running match's play is back";
  EXPECT_EQ(ball.x, 42 * 65536);
  EXPECT_EQ(ball.flags, OBJF_VISIBLE);
  EXPECT_EQ(clockseconds, 200) << "the running match's clock is back";
  EXPECT_EQ(RPLY_moved(), 0);
  EXPECT_EQ(appmode.current, nullptr) << "a running match stays";
}

TEST_F(SavedReplay, LoadedFromTheFrontEndPlaysInsideAMatchOfItsOwn) {
  Bytes b = fixture();
  // Team block 0 is a custom team saved as number 4 and kept since as
  // number 1 (looked up by its names); block 1's custom team is gone.
  {
    auto s = snapshot();
    replaynames(s->teams[0].info.fullname, "Harbor Gulls");
    replaynames(s->teams[0].info.city, "Harbor");
    replaynames(s->teams[0].info.abbreviation, "HBG");
    replaynames(s->teams[1].info.fullname, "Gone Away");
    SVGM_write(*s, std::span<std::uint8_t, SVGM_BYTES>(b.data(), SVGM_BYTES));
  }
  ASSERT_EQ(ROSTER_teamcount(), 0) << "every team number counts as a custom team here";
  CustomTeam* other = CTEAM_new();
  CustomTeam* kept = CTEAM_new();
  ASSERT_TRUE(other && kept);
  replaynames(other->team.info.fullname, "Harbor Gulls");  // same name, another city
  replaynames(other->team.info.city, "Inland");
  replaynames(kept->team.info.fullname, "Harbor Gulls");
  replaynames(kept->team.info.city, "Harbor");
  replaynames(kept->team.info.abbreviation, "HBG");
  ASSERT_EQ(BRAM_writechunk(RPLY_CHUNK, b.data(), storeslots[STORE_REPLAY]), BRAM_FOUND);
  diagnostics.clear();

  RPLY_load();
  settle();
  const ReplayLoadMatch& m = replayloadmatch;
  EXPECT_EQ(m.starts, 1);
  EXPECT_EQ(m.restoring, 1u) << "the match starts as a restored one";
  EXPECT_EQ(m.keptteams, 1) << "keeping the team blocks' restored state";
  EXPECT_EQ(m.keptclock, 1) << "and the saved clock";
  EXPECT_EQ(m.numbers[0], 1) << "the custom team is found by its names";
  EXPECT_EQ(m.numbers[1], 106) << "a custom team that is gone plays as team 106";
  EXPECT_FALSE(diagnostics.empty());
  EXPECT_EQ(m.period, 2) << "the replay's match record is in place when the match starts";
  EXPECT_EQ(matchrestoring, 0u);
  EXPECT_EQ(restoringgame, 0);
  ASSERT_EQ(shown.size(), RPLY_BUFFERBYTES);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), b.begin() + 23098)) << "the saved frames are shown";
  EXPECT_EQ(m.ends, 1) << "the match ends after the replay";
  EXPECT_FALSE(m.resumingatend) << "the match never resumed play";
  EXPECT_FALSE(m.bufferatend) << "the replay's buffers go before the match ends";
  EXPECT_EQ(m.periodatend, 7) << "ended as an abandoned match: no winner's movie";
  EXPECT_FALSE(RPLY_recorder().allocated());
  EXPECT_EQ(appmode.current, FE_main);
}

TEST_F(SavedReplay, TheFrontEndsWayRestartsTheMatchsSpriteAnimations) {
  Bytes b = fixture();
  ASSERT_EQ(BRAM_writechunk(RPLY_CHUNK, b.data(), storeslots[STORE_REPLAY]), BRAM_FOUND);
  // The started match has a sprite part-way through its row's second pose.
  spritetest::StubSprite sprite;
  ASSERT_TRUE(sprite.valid);
  sprite.run(7);
  ASSERT_EQ(sprite.object.value, 2);
  DisplayLayer layer{};
  layer.newest = &sprite.object;
  replayloadmatch.players = &layer;
  std::int32_t shown = -1;
  RPLY_setframehook([&](int) {
    shown = sprite.object.value;
    appstatus.store(APP_CLOSEREQUESTED);
  });
  RPLY_load();
  settle();
  playerlayer = nullptr;
  EXPECT_EQ(replayloadmatch.starts, 1);
  EXPECT_EQ(shown, 1) << "the replay starts with the row from its first pose";
}

TEST_F(SavedReplay, AReplayRefusedInTheFrontEndStartsNoMatch) {
  Bytes broken = fixture();
  put16(broken, 23098 + 8, 5);  // the oldest frame off a group of 8
  ASSERT_EQ(BRAM_writechunk(RPLY_CHUNK, broken.data(), storeslots[STORE_REPLAY]), BRAM_FOUND);
  RPLY_load();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(replayloadmatch.starts, 0);
  EXPECT_EQ(replayloadmatch.ends, 0);
  EXPECT_FALSE(RPLY_recorder().allocated());
  EXPECT_EQ(appmode.current, FE_main);
}

}  // namespace
