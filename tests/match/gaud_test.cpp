// In-game sound: the crowd level, the function-key phrases and their
// message, the contact sounds, the ambient sounds, the crowd loops, the
// roars, the crowd track's start and practice's silence, heard through the
// recording sound layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/aud.h"
#include "core/appstate.h"
#include "core/gameclock.h"
#include "core/gamemode.h"
#include "core/gmem.h"
#include "core/input/devices.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/gamemain.h"
#include "core/seams/simplay_seam.h"
#include "league/season.h"
#include "frontend/femain.h"
#include "league/matchteam.h"
#include "match/camera.h"
#include "match/gaud.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/recording_sound.h"

namespace {

using soundrec::SoundCall;
using Texts = std::vector<std::string>;

// Plays the in-game sound code against a recorder and compares the calls it captured, as text or
// as argument lists. The fixture puts the globals the sound code reads into a plain match state; a
// test then changes those its cases need, moves the recorder's clock, calls into GAUD and reads
// the record. Reading through take() empties the record, while of() and count() leave it, so the
// order of reads in a test matters. State that lasts between calls, such as the guard on keys or
// the turn of a phrase, is cleared with GAUD_reset before a new case.
class Gaud : public ::testing::Test {
 protected:
  // The heap comes up before the processes, and the sound state is reset after both. TearDown goes
  // the other way: sound state, processes, heap.
  void SetUp() override {
    GMEM_init(&gmemheap0);
    PROC_init(8);
    GAUD_reset();
    FE_gamemode = FEMODE_EXHIBITION;
    seasonrec.week = 0;
    // The first period opens with a quiet stretch for the crowd loops, so the default is the
    // second, where a test need not think of it.
    period = 2;
    // The quiet stretch is measured against this length: 7/10 of 300 is the 210 seconds that the
    // crowd loop rows probe from both sides.
    quarterlength = 300;
    clockseconds = 200;
    down = 1;
    offenseteam = 0;
    scrimmagey = 0;
    playflags = 0;
    pcallstate = 0;
    matchweather = 0;
    matchteams[0].score = matchteams[1].score = 0;
    // With no human controller here the ball carrier becomes the listener, and with no carrier
    // either there is none. The contact tests rely on both cases.
    matchcontrollers[0] = 0xFF;
    ballcarrier = nullptr;
    // The camera is a global shared with other tests, so its mode is kept here and put back in
    // TearDown.
    savedmode = matchcamera.mode;
    matchcamera.mode = 0;
    appmode.current = nullptr;
    // The ambient test counts from this 1000: it expects its first sound at 1050.
    sound.setclock(1000, 1);
    // A fixed seed makes the random picks the same from run to run.
    sound.seed(7);
  }
  // The network is shut down here, not in the one test that opens it, so an ASSERT that leaves
  // that test early still leaves no session behind.
  void TearDown() override {
    GAUD_reset();
    NETG_shutdown();
    PROC_shutdown();
    matchcamera.mode = savedmode;
    ballcarrier = nullptr;
    playflags = 0;
    down = 1;
    FE_gamemode = 0;
    GMEM_shutdown();
  }
  // A frame of `ticks` game-clock units.
  void frame(std::uint32_t ticks = 1) {
    // The clock moves first, so GAUD_frame sees the new time. With the default of 1, a count of
    // frames is also a count of clock units.
    sound.advance(ticks);
    GAUD_frame();
  }
  soundrec::RecordingSound sound;
  std::int16_t savedmode = 0;
};

// ---- Levels ----------------------------------------------------------------------------------

TEST_F(Gaud, ScaleVolumeFollowsTheCrowdLevel) {
  // The expected values fit level x v / 128 with the fraction dropped: 127 x 64 / 128 is 63.5 and
  // gives 63, and 64 x 100 / 128 gives 50. A negative volume is held at 0, where the plain sum for
  // -10 would give -9.
  struct Row {
    int level, v, expect;
  } rows[] = {
      {127, 0, 0},     {127, 64, 63},  {127, 127, 126}, {127, 128, 127},
      {127, 129, 127},  // 128 reads as 127
      {64, 100, 50},   {127, -10, 0},  {0, 127, 0},
  };
  for (const Row& r : rows) {
    GAUD_setcrowdvolume(r.level);
    EXPECT_EQ(GAUD_scalevolume(r.v), r.expect) << r.level << " " << r.v;
  }
}

// ---- Function keys -------------------------------------------------------------------------

InputState keys(std::initializer_list<unsigned> down) {
  // The keyboard state is a bit map: key k is bit k % 8 of byte k / 8. F5 (63) is bit 7 of byte 7,
  // and F12 (88) is bit 0 of byte 11.
  InputState s;
  s.kind = INPUT_KEYBOARD;
  for (unsigned k : down) s.data[k / 8] = static_cast<std::uint8_t>(s.data[k / 8] | (1u << (k % 8)));
  return s;
}

// The values are PC keyboard scan codes and serve directly as bit positions in keys().
constexpr unsigned F5 = 63, F11 = 87, F12 = 88, SPACE = 57;

// The phrases played, in order.
std::vector<std::int32_t> phrases(soundrec::RecordingSound& sound) {
  // take() empties the record, so a second call sees just what came after the first. Matching on
  // the name leaves out the SPEECH_stop that comes before a phrase.
  std::vector<std::int32_t> out;
  for (const SoundCall& c : sound.take())
    if (c.name == "SPEECH_play") out.push_back(c.args[0]);
  return out;
}

TEST_F(Gaud, FunctionKeysPlayTheirPhrasesWithTheGuard) {
  struct Press {
    unsigned key;
    std::uint32_t wait;  // clock units before the press
    std::vector<std::int32_t> heard;
  };
  // In the guard row F5 plays, F11 is silent 29 units later, and one more unit makes the 30 that
  // let it play. It then gives 1160, the first of its two phrases, so a silent press neither
  // restarts the guard nor uses up a turn.
  struct Row {
    const char* name;
    std::vector<Press> presses;
  } rows[] = {
      {"F5", {{F5, 30, {1169}}}},
      {"F11 alternates", {{F11, 30, {1160}}, {F11, 30, {1159}}, {F11, 30, {1160}}}},
      {"F12 alternates", {{F12, 30, {1162}}, {F12, 40, {1161}}}},
      {"within the guard", {{F5, 30, {1169}}, {F11, 29, {}}, {F11, 1, {1160}}}},
      {"other keys", {{SPACE, 30, {}}}},
  };
  for (const Row& r : rows) {
    // Without the reset the turns would carry over: the F11 row ends on 1160, so a later row would
    // hear 1159 first.
    GAUD_reset();
    sound.clear();
    for (const Press& p : r.presses) {
      sound.advance(p.wait);
      const InputState s = keys({p.key});
      GAUD_functionkeys(&s);
      EXPECT_EQ(phrases(sound), p.heard) << r.name << " key " << p.key;
    }
  }
}

TEST_F(Gaud, KeysWaitForTheFlowAndStopTheCommentaryFirst) {
  GAUD_matchstart();
  // Drops the calls made by the match start itself, so that the record holds the key's effect
  // alone.
  sound.clear();
  const InputState s = keys({F5});
  // 100 units is well past the 30-unit guard, so the block is the one thing that can silence this
  // press.
  sound.advance(100);
  GAUD_functionkeys(&s);
  EXPECT_TRUE(sound.texts().empty()) << "blocked from the match start";
  // The clock does not move before the second press. That it plays shows that a blocked press does
  // not start the guard.
  gaudkeysblocked = 0;
  GAUD_functionkeys(&s);
  EXPECT_EQ(sound.texts(), (Texts{"SPEECH_stop", "SPEECH_play 1169"}));
}

// Held outside the test because the send hook is a plain function and cannot capture a local.
std::vector<std::vector<std::uint8_t>> sent;
// Copies the n bytes, so the checks do not depend on the sender's buffer after the hook returns.
void capture(int, const NetPlayer*, const std::uint8_t* m, int n) { sent.emplace_back(m, m + n); }

TEST_F(Gaud, OnANetworkTheKeySendsItsPhraseAndPlaysNothing) {
  NETG_init();
  static const NetId app{};
  const NetSettings settings{&app, nullptr, nullptr, nullptr, NETG_loopback, {}};
  NetGameSession* session = NETG_newsession(NETG_TCP, &settings);
  ASSERT_NE(session, nullptr);
  // The session is marked open by hand instead of going through a connection.
  session->state = NETS_OPEN;
  NetPlayer* me = NETG_addplayer(NETG_TCP, 1, NETP_LOCAL, "ME", 0);
  ASSERT_NE(me, nullptr);
  sent.clear();
  const NetSendHook old = NETG_setsendhook(capture);
  const InputState s = keys({F11});
  sound.advance(30);
  GAUD_functionkeys(&s);
  // 10 units is under the guard of 30, which covers sending as it covers playing.
  sound.advance(10);
  GAUD_functionkeys(&s);  // held: within the guard
  // The old hook goes back before the checks, since the ASSERT below may leave the test.
  NETG_setsendhook(old);
  EXPECT_TRUE(phrases(sound).empty());
  ASSERT_EQ(sent.size(), 1u) << "a held key does not flood the host";
  // One type byte, then two 32-bit words with the low byte first: 0x88, 0x04 is 0x0488, which is
  // 1160.
  const std::vector<std::uint8_t> expect = {67, 0x88, 0x04, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};  // 1160, -1
  EXPECT_EQ(sent[0], expect);
}

TEST_F(Gaud, PhraseMessagesAreCheckedBeforeTheyPlay) {
  // Written byte by byte: type 67, phrase 1169 (0x491), -1.
  const std::vector<std::uint8_t> good = {67, 0x91, 0x04, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  std::uint8_t made[GAUD_PHRASEBYTES];
  GAUD_phrasemessage(made, 1169);
  EXPECT_EQ(std::vector<std::uint8_t>(made, made + GAUD_PHRASEBYTES), good);
  // A received phrase goes out through SPEECH_playlist, unlike a local key press, which uses
  // SPEECH_play. The return value 1 means that the message was accepted.
  EXPECT_EQ(GAUD_receivephrase(good), 1);
  EXPECT_EQ(sound.texts(), (Texts{"SPEECH_stop", "SPEECH_playlist 1169"}));

  // A row departs from the good message in one respect, so a refusal points at one check. The
  // lengths 8 and 10 stand on either side of the exact 9.
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } hostile[] = {
      {"short", {67, 0x91, 0x04, 0, 0, 0xFF, 0xFF, 0xFF}},
      {"long", {67, 0x91, 0x04, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"empty", {}},
      {"wrong type", {68, 0x91, 0x04, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"negative phrase", {67, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"past the bank", {67, 0xB4, 0x08, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},  // 2228
      {"second word not -1", {67, 0x91, 0x04, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : hostile) {
    // Both the return value and the silence are checked: a refused message must not even stop the
    // speech that is playing.
    sound.clear();
    EXPECT_EQ(GAUD_receivephrase(r.bytes), 0) << r.name;
    EXPECT_TRUE(sound.texts().empty()) << r.name;
  }
}

// ---- Contact sounds -------------------------------------------------------------------------

// The hit effects of the calls heard.
std::vector<int> effects(soundrec::RecordingSound& sound) {
  // A hit goes out as a plain effect or as a placed one, depending on the listener. Both carry the
  // effect number as the first argument, so they can be collected together.
  std::vector<int> out;
  for (const SoundCall& c : sound.take())
    if (c.name == "AUD_playeffect" || c.name == "AUD_playeffectat") out.push_back(c.args[0]);
  return out;
}

TEST_F(Gaud, TheFirstFiveContactsUseTheOpeningGroupThenTheKindsBases) {
  playflags = PF_LIVE;
  DisplayObject hit{};
  struct Row {
    // The first five contacts draw from 6 to 10 whatever the kind. After that, kind 0 draws from
    // 10 to 14 and kind 1 from 18 to 22. With no listener, strength 46 gives the same range as 20.
    int kind, strength;
    int low, high;  // the effects of contacts six and seven
  } rows[] = {{0, 20, 10, 14}, {0, 46, 10, 14}, {1, 20, 18, 22}};  // nobody listens: the low base
  for (const Row& r : rows) {
    GAUD_reset();
    sound.clear();
    std::vector<int> heard;
    for (int i = 0; i < 7; i++) {
      // 15 units is the shortest gap at which an ordinary contact sounds again; a shorter one
      // would trip the ASSERT below.
      sound.advance(15);
      GAUD_hitsound(&hit, r.strength, r.kind, 0);
      const std::vector<int> e = effects(sound);
      ASSERT_EQ(e.size(), 1u) << r.kind << " contact " << i;
      heard.push_back(e[0]);
    }
    std::vector<int> first(heard.begin(), heard.begin() + 5);
    // The order within the group is random, so the five are sorted before they are compared.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{6, 7, 8, 9, 10})) << "all five before a repeat";
    for (int i = 5; i < 7; i++) {
      EXPECT_GE(heard[i], r.low) << r.kind << " " << r.strength;
      EXPECT_LE(heard[i], r.high);
    }
  }
}

TEST_F(Gaud, ABigHitAlwaysSoundsAfterTheCrowdsGasp) {
  playflags = PF_LIVE;
  DisplayObject hit{};
  sound.advance(15);
  GAUD_hitsound(&hit, 20, 0, 0);
  sound.clear();
  sound.advance(5);
  GAUD_hitsound(&hit, 20, 0, 0);
  EXPECT_TRUE(sound.texts().empty()) << "within 15 units";
  // The same moment, but with the big hit flag: it gets past the 15-unit gap. Two calls come out,
  // effect 26 at volume 100 and then the hit at 127.
  GAUD_hitsound(&hit, 20, 0, 1);
  const std::vector<SoundCall> calls = sound.take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[0], 26);
  EXPECT_EQ(calls[0].args[1], 100);
  EXPECT_EQ(calls[1].args[1], 127);
  EXPECT_EQ(calls[1].args[2], calls[0].args[2]) << "the same pan";
  // Outside a live play, or of a silent kind, nothing.
  sound.advance(50);
  // 50 units rule out the gap as the reason for silence, which leaves the kind. The second call, a
  // big hit, is silenced by the missing PF_LIVE.
  GAUD_hitsound(&hit, 20, 2, 0);
  playflags = 0;
  sound.advance(50);
  GAUD_hitsound(&hit, 20, 0, 1);
  EXPECT_TRUE(sound.texts().empty());
}

TEST_F(Gaud, HitsArePlacedAroundTheListener) {
  playflags = PF_LIVE;
  FieldPlayer carrier{};
  // The listener stands at the origin, so a hit's x and y are also its offsets from the listener.
  DisplayObject ear{};
  carrier.model = &ear;
  ballcarrier = &carrier;  // no human plays: the carrier listens
  // The volume falls by 2 a yard, at 16 units a yard: UNITS(160) is 10 yards and gives 127 - 20 =
  // 107, and UNITS(32) is 2 yards and gives 123. At UNITS(2000), 125 yards, the loss of 250 is
  // held at silence.
  struct Row {
    const char* name;
    std::int32_t x, y;
    int flags;
    std::string heard;
  } rows[] = {
      {"ahead", 0, UNITS(160), 0, "107 0 0"},  // 10 yards: 20 down
      {"right", UNITS(80), 0, 0, "117 8192 0"},
      {"left", -UNITS(80), 0, 0, "117 40960 0"},
      {"behind", 0, -UNITS(32), 0, "123 32768 0"},
      {"far", 0, UNITS(2000), 0, "0 0 0"},
      {"a big hit is heard at full volume ahead", UNITS(80), 0, 1, "127 0 0"},
  };
  for (const Row& r : rows) {
    GAUD_reset();
    DisplayObject hit{};
    hit.x = r.x;
    hit.y = r.y;
    sound.clear();
    sound.advance(15);
    GAUD_hitsound(&hit, 20, 0, r.flags);
    const std::vector<SoundCall> at = sound.of("AUD_playeffectat");
    ASSERT_EQ(at.size(), 1u) << r.name;
    const std::string text = at[0].text();
    // The effect number is random and is cut off. "AUD_playeffectat" has 16 letters, so a search
    // from 17 finds the space after the number, and "AUD_playeffectat 7 107 0 0" leaves "107 0 0".
    EXPECT_EQ(text.substr(text.find(' ', 17) + 1), r.heard) << r.name;
    // The one plain effect of a big hit is the crowd's gasp, which is not placed on the field.
    EXPECT_EQ(sound.count("AUD_playeffect"), r.flags ? 1 : 0) << r.name;
  }
  // The listener's own contact is heard from the centre.
  sound.clear();
  sound.advance(15);
  GAUD_hitsound(&ear, 20, 0, 0);
  const std::vector<SoundCall> own = sound.of("AUD_playeffect");
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].args[1], 120);
  EXPECT_EQ(own[0].args[2], 16);
}

TEST_F(Gaud, AtMostThreeRoarsWaitAndEachJumpsTheCrowdTrack) {
  playflags = PF_LIVE;
  DisplayObject hit{};
  // The clock need not move between these, since big hits are free of the contact gap. The last
  // two find three roars waiting and add none.
  for (int i = 0; i < 5; i++) GAUD_hitsound(&hit, 60, 0, 1);
  EXPECT_EQ(GAUD_view().roars, 3);
  sound.clear();
  // Roars come out as the processes run. The 40 rounds are enough for the three to finish and
  // bring the count back to 0.
  for (int t = 0; t < 40; t++) {
    PROC_tick();
    PROC_run();
  }
  EXPECT_EQ(sound.texts(), (Texts{"AUD_musicjump 11", "AUD_musicjump 11", "AUD_musicjump 11"}));
  EXPECT_EQ(GAUD_view().roars, 0);
}

// ---- Ambient sounds -----------------------------------------------------------------------

TEST_F(Gaud, AmbientSoundsNeverRepeatNorComeFromAhead) {
  GAUD_setcrowdvolume(100);
  GAUD_init();
  down = 0;  // between plays the crowd loops are quiet
  std::vector<SoundCall> heard;
  // Gaps run to 479 units at most, so 20000 frames hold at least 42 sounds, enough for the check
  // for more than 40 below.
  for (int f = 0; f < 20000; f++) {
    frame();
    for (SoundCall& c : sound.take())
      if (c.name == "AUD_playeffectat") heard.push_back(c);
  }
  ASSERT_GT(heard.size(), 40u);
  EXPECT_EQ(heard[0].clock, 1000u + 50u) << "the first after 50 ticks";
  for (std::size_t i = 0; i < heard.size(); i++) {
    const SoundCall& c = heard[i];
    EXPECT_GE(c.args[0], 47);
    EXPECT_LE(c.args[0], 56);
    // At level 100 this is 100 x 127 / 128, so 99.
    EXPECT_EQ(c.args[1], GAUD_scalevolume(127));
    // A full turn is 0x10000, so 0x1000 on either side of 0 keeps a sound at least 22.5 degrees
    // from straight ahead.
    EXPECT_GE(c.args[2], 0x1000) << "not within 0x1000 of straight ahead";
    EXPECT_LE(c.args[2], 0x10000 - 0x1000);
    EXPECT_GE(c.args[3], 0);
    EXPECT_LT(c.args[3], 8192);
    if (i == 0) continue;
    EXPECT_NE(c.args[0], heard[i - 1].args[0]) << "never the same twice";
    const std::uint32_t gap = c.clock - heard[i - 1].clock;
    EXPECT_GE(gap, 360u);
    EXPECT_LE(gap, 479u);
  }
}

// ---- Crowd loops ---------------------------------------------------------------------------

TEST_F(Gaud, CrowdLoopsByDownSideFieldAndScore) {
  // Set before the strings below are built, because GAUD_scalevolume reads the level. The cheer is
  // expected at 127 x 95 / 128 = 94, so a level of 128 counts as 127; 128 would give 95.
  GAUD_setcrowdvolume(128);
  const std::string chant = "AUD_playeffect 59 " + std::to_string(GAUD_scalevolume(105)) + " 16";
  const Texts cheer = {"AUD_playeffect 62 " + std::to_string(127 * 95 / 128) + " 16", "AUD_musicjump 12"};
  struct Row {
    const char* name;
    // Despite its name, yards holds sixteenths of a yard: 400 is exactly 25 yards, which is not
    // deep yet, and 401 is.
    int down, offense, yards, home, away;
    // In period 1 the quiet lasts while the clock is above 300 x 7 / 10 = 210, so 211 is silent
    // and 210 is not. Season week 17 lifts it. The stage goes into gaudcallphase, where 0 keeps
    // the loops silent.
    int period, clock, mode, week, stage;
    bool chant, cheer;
  } rows[] = {
      {"third down, away offense", 3, 1, 0, 0, 0, 2, 200, FEMODE_EXHIBITION, 0, 1, true, false},
      {"third down, home offense", 3, 0, 0, 0, 0, 2, 200, FEMODE_EXHIBITION, 0, 1, false, true},
      {"deep, away offense, close score", 1, 1, 401, 7, 3, 2, 200, FEMODE_EXHIBITION, 0, 2, true, true},
      {"deep, away offense, far apart", 1, 1, 401, 21, 3, 2, 200, FEMODE_EXHIBITION, 0, 1, false, false},
      {"deep, home offense", 1, 0, 401, 0, 30, 2, 200, FEMODE_EXHIBITION, 0, 1, false, true},
      {"not past 25 yards", 1, 0, 400, 0, 0, 2, 200, FEMODE_EXHIBITION, 0, 1, false, false},
      {"early quiet", 3, 1, 0, 0, 0, 1, 211, FEMODE_EXHIBITION, 0, 1, false, false},
      {"quiet ends at 7/10", 3, 1, 0, 0, 0, 1, 210, FEMODE_EXHIBITION, 0, 1, true, false},
      {"regular season is quiet early", 3, 1, 0, 0, 0, 1, 211, FEMODE_SEASON, 16, 1, false, false},
      {"playoffs are not", 3, 1, 0, 0, 0, 1, 211, FEMODE_SEASON, 17, 1, true, false},
      {"conversion try", 0, 1, 0, 0, 0, 2, 200, FEMODE_EXHIBITION, 0, 1, false, false},
      {"before the play call", 3, 1, 0, 0, 0, 2, 200, FEMODE_EXHIBITION, 0, 0, false, false},
  };
  for (const Row& r : rows) {
    GAUD_reset();
    GAUD_setcrowdvolume(128);
    GAUD_init();
    down = static_cast<std::int16_t>(r.down);
    offenseteam = static_cast<std::uint16_t>(r.offense);
    scrimmagey = UNITS(r.yards);
    matchteams[0].score = static_cast<std::uint16_t>(r.home);
    matchteams[1].score = static_cast<std::uint16_t>(r.away);
    period = static_cast<std::uint16_t>(r.period);
    clockseconds = static_cast<std::uint16_t>(r.clock);
    FE_gamemode = static_cast<std::uint16_t>(r.mode);
    seasonrec.week = static_cast<std::uint8_t>(r.week);
    gaudcallphase = static_cast<std::uint16_t>(r.stage);
    sound.script({0, 0});
    sound.clear();
    frame();
    // When both loops start in one frame, the chant is expected ahead of the cheer.
    Texts expect;
    if (r.chant) expect.push_back(chant);
    if (r.cheer) expect.insert(expect.end(), cheer.begin(), cheer.end());
    EXPECT_EQ(sound.texts(), expect) << r.name;
    EXPECT_EQ(GAUD_view().chant, r.chant) << r.name;
    // The next quiet frame stops what runs.
    down = 0;
    sound.clear();
    frame();
    // The effects are stopped, but no second jump of the crowd track is expected.
    Texts stops;
    if (r.chant) stops.push_back("AUD_stopeffect 59");
    if (r.cheer) stops.push_back("AUD_stopeffect 62");
    EXPECT_EQ(sound.texts(), stops) << r.name;
  }
}

// ---- Match start, reactions, practice ---------------------------------------------------

TEST_F(Gaud, TheCrowdTrackStartsAtTheWeeksSection) {
  struct Row {
    // The exhibition row has week 19 and still gets section 1, so the week counts in a season
    // alone.
    int mode, week, section;
  } rows[] = {{FEMODE_EXHIBITION, 19, 1}, {FEMODE_SEASON, 16, 1}, {FEMODE_SEASON, 17, 2},
              {FEMODE_SEASON, 18, 2},     {FEMODE_SEASON, 19, 3}, {FEMODE_SEASON, 20, 4}};
  GAUD_setcrowdvolume(80);
  for (const Row& r : rows) {
    FE_gamemode = static_cast<std::uint16_t>(r.mode);
    seasonrec.week = static_cast<std::uint8_t>(r.week);
    sound.clear();
    GAUD_matchstart();
    EXPECT_EQ(sound.texts(), (Texts{"AUD_musicstart 80", "SND_setmusicvolume 80",
                                    "AUD_musicjump " + std::to_string(r.section)}))
        << r.mode << " " << r.week;
  }
  matchweather = 1;
  sound.clear();
  GAUD_matchstart();
  // The volume 70 is not scaled by the crowd level: at 80 it would come out as 43.
  EXPECT_EQ(sound.texts().back(), "AUD_playeffect 33 70 16") << "the rain";
}

TEST_F(Gaud, ReactionsPlayAnEntryOfTheirRow) {
  struct Row {
    // Rows 3, 13 and -1 have no entry and must stay silent, which covers numbers on both sides of
    // the table.
    int row;
    std::vector<std::string> entries;
  } rows[] = {{0, {"45 127", "46 127"}},          {7, {"0 127", "1 127"}},
              {10, {"42 126", "43 126"}},         {11, {"40 126", "41 126", "44 126"}},
              {12, {"27 90"}},                    {3, {}},
              {13, {}},                           {-1, {}}};
  for (const Row& r : rows) {
    // The pick within a row is random, so several tries are made and a member of the row is
    // accepted in any order.
    for (int i = 0; i < 6; i++) {
      sound.clear();
      GAUD_reaction(r.row);
      const Texts t = sound.texts();
      if (r.entries.empty()) {
        EXPECT_TRUE(t.empty()) << r.row;
        continue;
      }
      ASSERT_EQ(t.size(), 1u) << r.row;
      const bool inrow = std::any_of(r.entries.begin(), r.entries.end(),
                                     [&](const std::string& e) { return t[0] == "AUD_playeffect " + e + " 16"; });
      EXPECT_TRUE(inrow) << t[0];
    }
  }
}

TEST_F(Gaud, AnInjuryReportDrawsTheCrowdsReaction) {
  // Cue 3 draws from the same pair as reaction row 0, while cue 4 has a single quieter entry. Cues
  // 0 and 5, on either side, are silent.
  const struct {
    int cue;
    std::vector<std::string> entries;
  } rows[] = {{3, {"45 127", "46 127"}}, {4, {"45 96"}}, {0, {}}, {5, {}}};
  for (const auto& r : rows)
    for (int i = 0; i < 4; i++) {
      sound.clear();
      GAUD_injuryreaction(r.cue);
      const Texts t = sound.texts();
      if (r.entries.empty()) {
        EXPECT_TRUE(t.empty()) << r.cue;
        continue;
      }
      ASSERT_EQ(t.size(), 1u) << r.cue;
      EXPECT_TRUE(std::any_of(r.entries.begin(), r.entries.end(),
                              [&](const std::string& e) { return t[0] == "AUD_playeffect " + e + " 16"; }))
          << t[0];
    }
}

TEST_F(Gaud, NothingSoundsInPractice) {
  FE_gamemode = FEMODE_PRACTICE;
  // The state asks for sound: a live ball, and third down with the away team on offense, which
  // starts the chant in an exhibition. The silence must then come from the mode.
  playflags = PF_LIVE;
  gaudcallphase = 1;
  down = 3;
  offenseteam = 1;
  DisplayObject hit{};
  GAUD_init();
  GAUD_matchstart();
  gaudkeysblocked = 0;
  // Long enough to pass the 50 units before a first ambient sound and the longest gap of 479 after
  // it.
  for (int f = 0; f < 600; f++) frame();
  GAUD_reaction(0);
  GAUD_injuryreaction(3);
  GAUD_hitsound(&hit, 60, 0, 1);
  GAUD_startsweep();
  GAUD_crowdbed(1);
  GAUD_sideleft();
  GAUD_sideright();
  GAUD_stoploop();
  GAUD_afterplay();
  GAUD_matchstop();
  EXPECT_TRUE(sound.texts().empty());
  EXPECT_EQ(GAUD_view().roars, 0);
}

TEST_F(Gaud, TheSweepPassesOncePerMatch) {
  sound.script({3});
  GAUD_startsweep();
  EXPECT_EQ(sound.texts(), (Texts{"AUD_playeffectat 65 " + std::to_string(GAUD_scalevolume(90)) + " 49152 2048"}));
  sound.clear();
  // Keeps the crowd loops out of this frame. The angle then goes from 49152, three quarters of a
  // turn, to 49464, a step of 312 for one clock unit.
  down = 0;
  frame();
  EXPECT_EQ(sound.of("AUD_moveeffect").at(0).text(), "AUD_moveeffect 65 49464 2048");
  GAUD_afterplay();
  // The second start finds the sweep already used. The record was cleared after the first, so a
  // new placed effect would show in the count.
  GAUD_startsweep();
  EXPECT_EQ(sound.count("AUD_stopeffect"), 1);
  EXPECT_EQ(sound.count("AUD_playeffectat"), 0) << "once per match";
}

TEST_F(Gaud, TheCrowdBedFollowsTheOffense) {
  GAUD_crowdbed(0);
  EXPECT_TRUE(sound.texts().empty()) << "bed 0 is in the slot";
  GAUD_crowdbed(1);
  // Asking again for the bed that is in the slot does nothing, so a single slot change is expected
  // from the two calls.
  GAUD_crowdbed(1);
  EXPECT_EQ(sound.texts(), (Texts{"AUD_setslotsample 2 " + std::to_string(GAUD_view().beds[1])}));
}

}  // namespace
