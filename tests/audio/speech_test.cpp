// The commentary player on a commentary bank written byte by byte from the
// entry layout: lists joined into one stream over the end-marked blocks,
// the rate of a list, the commentary setting, a busy player, deferred lists
// and the follow-up phrase, the host's message 12 and received lists, and
// the refusals that keep damaged entries and hostile messages out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "audio/aud.h"
#include "audio/sndengine.h"
#include "audio/sndmixer.h"
#include "audio/sndoutput.h"
#include "audio/sndsource.h"
#include "audio/speech.h"
#include "audio/speechadpcm.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "match/cue.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "tests/support/files_fixture.h"
#include "tests/support/sound_fixture.h"

namespace {

// A phrase of the test bank: its blocks (header 0x00: each sample is its
// raw nibble), the last one end-marked unless `unmarked`; `value` is the
// nibble of every sample of block b: value + b (kept to 1-7).
struct Phrase {
  int blocks = 2;
  int value = 1;
  bool unmarked = false;
  int declared = -1;  // the length written in bytes 2-3 when not the true one
  int size = -1;      // the entry size when cut short
  int shift = 0;      // samples are the nibble << shift
};

int nibbleof(const Phrase& p, int b) { return 1 + (p.value + b - 1) % 7; }

Bytes entryof(const Phrase& p) {
  Bytes e = {0xEE, 0xEE};  // bytes 0-1 are not read
  const int length = p.declared >= 0 ? p.declared : 9 * p.blocks;
  e.push_back(static_cast<std::uint8_t>(length & 0xFF));
  e.push_back(static_cast<std::uint8_t>(length >> 8));
  for (int b = 0; b < p.blocks; b++) {
    e.push_back(static_cast<std::uint8_t>((p.shift << 4) | (b + 1 == p.blocks && !p.unmarked ? 1 : 0)));
    const int n = nibbleof(p, b);
    for (int i = 0; i < 8; i++) e.push_back(static_cast<std::uint8_t>((n << 4) | n));
  }
  if (p.size >= 0) e.resize(static_cast<std::size_t>(p.size));
  return e;
}

// The phrases the tests play; every other entry holds a one-block phrase.
const std::map<int, Phrase>& phrases() {
  static const std::map<int, Phrase> p = {
      {5, {3, 1}},    {6, {2, 4}},    {7, {4, 6}},          {100, {3, 2}},        {300, {2, 3}},
      {2000, {5, 5}}, {2227, {2, 7}}, {40, {1, 1, false, 200}}, {41, {2, 1, false, 4}},
      {42, {1, 1, false, -1, 10}},    {43, {70, 3, true}},  {1500, {150, 2, false, -1, -1, 8}},
  };
  return p;
}

// COMNTARY.DAT: 2,228 index entries {offset, size, stored 0}, then the
// entries at 4-byte boundaries.
Bytes speechbank() {
  std::vector<Bytes> entries;
  for (int n = 0; n < SPEECH_PHRASES; n++) {
    const auto it = phrases().find(n);
    entries.push_back(entryof(it != phrases().end() ? it->second : Phrase{1, 1 + n % 7}));
  }
  Bytes b;
  std::uint32_t at = SPEECH_INDEXBYTES;
  for (const Bytes& e : entries) {
    le32(b, at);
    le32(b, static_cast<std::uint32_t>(e.size()));
    le32(b, 0);
    at += (static_cast<std::uint32_t>(e.size()) + 3) & ~3u;
  }
  for (const Bytes& e : entries) {
    b.insert(b.end(), e.begin(), e.end());
    b.resize((b.size() + 3) & ~std::size_t{3}, 0);
  }
  return b;
}

// What the joined stream of a list must decode to: every phrase's blocks,
// less the last block of all but the last phrase.
std::vector<std::int16_t> joined(std::initializer_list<int> list) {
  std::vector<std::int16_t> s;
  const int last = *(list.end() - 1);
  for (int n : list) {
    const Phrase& p = phrases().at(n);
    for (int b = 0; b < p.blocks - (n == last ? 0 : 1); b++)
      s.insert(s.end(), 16, static_cast<std::int16_t>(nibbleof(p, b) << p.shift));
  }
  return s;
}

// The network as these tests see it, in one place: the role this machine
// plays, and the lists it sent as message 12 since the role was taken.
enum Role { ALONE, CLIENT, HOST };
void become(Role role) {
  if (role == ALONE)
    netfake::endgame();
  else
    netfake::pretendgame(role == HOST ? 0x1 : 0x0);
}
struct SentList {
  Bytes bytes;
  std::uint32_t mask;
};
std::vector<SentList> sentlists() {
  std::vector<SentList> out;
  for (const netfake::Sent& m : netfake::broadcasts())
    if (!m.bytes.empty() && m.bytes[0] == SPEECH_MESSAGE) out.push_back({m.bytes, m.mask});
  return out;
}

// Message 12 as its table lays it out.
Bytes message(std::initializer_list<std::int32_t> words, int type = SPEECH_MESSAGE) {
  Bytes m = {static_cast<std::uint8_t>(type)};
  for (std::int32_t w : words) le32(m, static_cast<std::uint32_t>(w));
  return m;
}

class Speech : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    put("COMNTARY.DAT", speechbank());
    startio();
    PACK_init(32);
    soundtest::usefakelib();
    soundtest::openwindow();
    AUD_reset();
    AUD_setquality(2);
    SND_setmixpath(0);  // the integer path, whatever the processor
    ASSERT_EQ(SND_init(0x808, -1), 0);
    commentarysettings = CommentarySettings{};
    loadflags = 0;
    frameticks = 1;
    become(ALONE);
    SPEECH_open("COMNTARY.DAT", SPEECH_INDEXBYTES);
    ASSERT_TRUE(SPEECH_view().bankopen);
  }
  void TearDown() override {
    SPEECH_close();
    EXPECT_EQ(CUE_store(), nullptr);
    soundtest::closeall();
    become(ALONE);
    commentarysettings = CommentarySettings{};
    loadflags = 0;
    PACK_init(0);
    FilesTest::TearDown();
  }
  // Steps the player until its list plays (or it gives up); the loads
  // finish between steps.
  static void load() {
    for (int i = 0; i < 40 && SPEECH_state() != 0 && SPEECH_state() != 4; i++) {
      SPEECH_service();
      PACK_waitloads(0);
    }
  }
  static void play(std::vector<std::int32_t> list) {
    list.push_back(-1);
    SPEECH_playlist(list.data());
  }
  // Every sample the fill hands out until it has no more.
  static std::vector<std::int16_t> drain() {
    std::vector<std::int16_t> out;
    for (int i = 0; i < 1000; i++) {
      const void* piece = nullptr;
      std::int32_t count = 0;
      if (SPEECH_fill(&piece, &count) != 0) break;
      const auto* s = static_cast<const std::uint8_t*>(piece);
      for (std::int32_t k = 0; k < count; k++) out.push_back(static_cast<std::int16_t>(s[2 * k] | (s[2 * k + 1] << 8)));
    }
    return out;
  }
  // Plays a list to its end: loads, drains, and the step that ends it.
  static std::vector<std::int16_t> playthrough(const std::vector<std::int32_t>& list) {
    play(list);
    load();
    EXPECT_EQ(SPEECH_state(), 4);
    std::vector<std::int16_t> s = drain();
    SPEECH_service();
    return s;
  }
  static std::size_t length(int phrase) { return static_cast<std::size_t>(9 * phrases().at(phrase).blocks); }
  static std::size_t rounded(int phrase) { return (4 + length(phrase) + 3) & ~std::size_t{3}; }
};

TEST_F(Speech, ThreePhrasesPlayAsOneStreamOverTheirEndMarks) {
  play({5, 6, 7});
  EXPECT_EQ(SPEECH_state(), 1);
  EXPECT_EQ(SPEECH_view().buffer, static_cast<std::int64_t>(rounded(5) + rounded(6) + rounded(7)))
      << "the entry sizes rounded up to 4";
  SPEECH_service();
  EXPECT_EQ(SPEECH_state(), 2);
  EXPECT_TRUE(loadflags & backgroundloadflag) << "chained loads hold the shared flag";
  load();
  EXPECT_FALSE(loadflags & backgroundloadflag);
  const SpeechView v = SPEECH_view();
  ASSERT_EQ(v.state, 4);
  EXPECT_TRUE(v.playing);
  EXPECT_EQ(SPEECH_busy(), 1) << "the celebration reads the playing flag";
  EXPECT_EQ(v.stream, static_cast<std::int64_t>(length(5) + length(6) + length(7) - 2 * 9));
  EXPECT_EQ(v.rate, 11025);
  const SoundVoice* voice = SND_voiceofid(v.voice);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->priority, 100);
  const int n = static_cast<int>(voice - SND_voice(0));
  EXPECT_EQ(SND_mixvoiceview(n).slot, 10) << "a fed 16-bit mono voice";
  EXPECT_EQ(SND_mixvoiceview(n).left, 63);
  EXPECT_EQ(SND_mixvoiceview(n).step, static_cast<std::uint32_t>(11025 * 65536 / SND_outputrate()));
  EXPECT_EQ(SND_datarequest(), SPEECH_fill);

  EXPECT_EQ(drain(), joined({5, 6, 7}));
  EXPECT_FALSE(SPEECH_view().playing);
  EXPECT_EQ(SPEECH_busy(), 0);
  SPEECH_service();
  EXPECT_EQ(SPEECH_state(), 0);
  EXPECT_EQ(SND_voiceofid(v.voice), nullptr) << "the voice is let go";
  EXPECT_EQ(SPEECH_view().buffer, 0);
}

TEST_F(Speech, TheFirstPhraseChoosesTheRate) {
  const struct {
    std::int32_t first, second;
    std::int32_t rate;
  } kCases[] = {{300, 5, 22050}, {2000, 2227, 22050}, {100, 300, 11025}, {2227, 300, 11025}, {5, 2000, 11025}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first);
    play({c.first, c.second});
    load();
    EXPECT_EQ(SPEECH_view().rate, c.rate);
    SPEECH_stop();
  }
}

TEST_F(Speech, WithCommentaryOffTheOptionalBlockIsDropped) {
  commentarysettings.on = 0;
  play({300, 5});
  EXPECT_EQ(SPEECH_state(), 0);
  SPEECH_play(2000);
  EXPECT_EQ(SPEECH_state(), 0);
  play({100, 300});
  EXPECT_EQ(SPEECH_state(), 1);
  SPEECH_stop();
  SPEECH_listdefer(1);
  SPEECH_queuenext(5);
  EXPECT_EQ(SPEECH_nodeferred(), 1) << "nothing is deferred or queued with commentary off";
  EXPECT_EQ(SPEECH_view().followup, 0);
}

TEST_F(Speech, ABusyPlayerIgnoresAListThatIsDeferredInstead) {
  play({5});
  play({6});
  SPEECH_play(7);
  SPEECH_listclear();
  SPEECH_listadd(6);
  SPEECH_listadd(7);
  SPEECH_listend();
  SPEECH_listplay();  // busy: ignored
  SPEECH_listdefer(5);
  EXPECT_EQ(SPEECH_nodeferred(), 0);
  load();
  EXPECT_EQ(SPEECH_view().firstdelay, 5) << "the delay does not run while the player is busy";
  EXPECT_EQ(drain(), joined({5})) << "only the first list";
  SPEECH_service();
  EXPECT_EQ(SPEECH_state(), 0);
  EXPECT_EQ(SPEECH_view().firstdelay, 4) << "the step that ends the list is the first idle one";
  for (int i = 0; i < 4; i++) SPEECH_service();
  EXPECT_EQ(SPEECH_view().firstdelay, 0);
  EXPECT_EQ(SPEECH_state(), 0);
  SPEECH_service();
  EXPECT_EQ(SPEECH_state(), 1) << "5 ticks after the player became idle";
  EXPECT_EQ(SPEECH_nodeferred(), 1);
  load();
  EXPECT_EQ(drain(), joined({6, 7}));
}

TEST_F(Speech, ThreeListsWaitAtMostAndTicksRunThemDown) {
  SPEECH_listclear();
  SPEECH_listadd(5);
  SPEECH_listend();
  for (int i = 0; i < 4; i++) SPEECH_listdefer(10 + i);
  EXPECT_EQ(SPEECH_view().deferred, 3) << "a fourth is not stored";
  frameticks = 15;
  SPEECH_service();
  EXPECT_EQ(SPEECH_view().firstdelay, 0) << "ticks beyond the delay stop at 0";
  SPEECH_cleardeferred();
  EXPECT_EQ(SPEECH_nodeferred(), 1);
  SPEECH_listdefer(-3);
  EXPECT_EQ(SPEECH_view().firstdelay, 0);
  SPEECH_service();
  EXPECT_EQ(SPEECH_state(), 1);
  SPEECH_stop();
  EXPECT_EQ(SPEECH_nodeferred(), 1);
}

TEST_F(Speech, TheFollowUpPhrasePlaysWhenTheListEnds) {
  SPEECH_queuenext(100);
  EXPECT_EQ(playthrough({5, 6}), joined({5, 6}));
  EXPECT_EQ(SPEECH_state(), 1) << "the follow-up starts as the list ends";
  EXPECT_EQ(SPEECH_view().followup, 0);
  load();
  EXPECT_EQ(drain(), joined({100}));
  SPEECH_service();
  EXPECT_EQ(SPEECH_state(), 0) << "once only";
  // While busy nothing is stored; a stop drops what was.
  play({5});
  SPEECH_queuenext(6);
  EXPECT_EQ(SPEECH_view().followup, 0);
  SPEECH_stop();
  SPEECH_queuenext(100);
  SPEECH_stop();
  EXPECT_EQ(playthrough({5}), joined({5}));
  EXPECT_EQ(SPEECH_state(), 0);
}

TEST_F(Speech, TheHostSendsEachListItStartsToThePlayersThatTakeCommentary) {
  become(HOST);
  play({5, 2227, 6});
  ASSERT_EQ(sentlists().size(), 1u);
  EXPECT_EQ(sentlists()[0].bytes, message({5, 2227, 6, -1}));
  EXPECT_EQ(sentlists()[0].mask, 0x100002u);
  SPEECH_stop();
  // A list refused is not sent; a client sends nothing.
  commentarysettings.on = 0;
  play({300});
  play({5, 2228});
  commentarysettings.on = 1;
  EXPECT_EQ(sentlists().size(), 1u);
  become(CLIENT);
  play({5});
  EXPECT_TRUE(sentlists().empty());
}

TEST_F(Speech, AReceivedListStopsTheLocalOneAndIsNotSentOn) {
  for (Role role : {CLIENT, HOST}) {
    SCOPED_TRACE(role);
    SPEECH_queuenext(6);
    play({5});
    load();
    become(role);
    const Bytes m = message({100, 7, -1});
    SPEECH_receive(m.data(), static_cast<std::uint32_t>(m.size()));
    EXPECT_TRUE(sentlists().empty());
    EXPECT_EQ(SPEECH_view().followup, 0);
    load();
    EXPECT_EQ(drain(), joined({100, 7}));
    SPEECH_service();
    EXPECT_EQ(SPEECH_state(), 0) << "no follow-up after the host's list";
  }
}

TEST_F(Speech, HostileListMessagesAreIgnored) {
  become(CLIENT);
  play({5});
  load();
  const std::int32_t voice = SPEECH_view().voice;
  Bytes nine = message({1, 2, 3, 4, 5, 6, 7, 8, 9, -1});
  Bytes ten = message({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1});
  Bytes shortone = message({5, -1});
  shortone.pop_back();
  Bytes longone = message({5, -1});
  longone.push_back(0);
  const struct {
    Bytes bytes;
    const char* what;
  } kCases[] = {
      {message({5, -1}, 11), "another type"},
      {shortone, "a length that is not 4n + 5"},
      {longone, "bytes after the list"},
      {ten, "ten phrases"},
      {message({5, 6}), "no terminator"},
      {message({5, -2}), "a wrong terminator"},
      {message({-5, -1}), "a negative phrase"},
      {message({2228, -1}), "a phrase past the bank"},
      {message({5, -1, 6, -1}), "a terminator inside"},
      {Bytes{}, "nothing"},
      {Bytes{12}, "the type alone"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SPEECH_receive(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    EXPECT_EQ(SPEECH_state(), 4);
    EXPECT_EQ(SPEECH_view().voice, voice);
  }
  SPEECH_receive(nullptr, 9);
  EXPECT_EQ(SPEECH_view().voice, voice);
  // Nine phrases are the most a list holds: accepted.
  SPEECH_receive(nine.data(), static_cast<std::uint32_t>(nine.size()));
  EXPECT_EQ(SPEECH_state(), 1);
}

TEST_F(Speech, ListStoresHoldNinePhrasesAndTheEnd) {
  SPEECH_listclear();
  for (int i = 0; i < 10; i++) SPEECH_listadd(5);
  EXPECT_EQ(SPEECH_view().pending, 9) << "a 10th phrase is refused";
  SPEECH_listend();
  SPEECH_listend();
  EXPECT_EQ(SPEECH_view().pending, 10);
  const std::int32_t ten[11] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, -1};
  SPEECH_playlist(ten);
  EXPECT_EQ(SPEECH_state(), 0) << "a list of ten is refused";
  SPEECH_listplay();
  EXPECT_EQ(SPEECH_state(), 1);
  load();
  EXPECT_EQ(SPEECH_view().stream, static_cast<std::int64_t>(9 * length(5) - 8 * 9));
}

TEST_F(Speech, DamagedEntriesDropTheirList) {
  const struct {
    std::vector<std::int32_t> list;
    const char* why;
  } kCases[] = {
      {{5, 40}, "damaged phrase"},      // L above the entry's size - 4
      {{41}, "damaged phrase"},         // L below 9
      {{42, 5}, "holds no data"},       // a 10-byte entry
      {{5, 2228}, "not in the bank"},
      {{-7}, "not in the bank"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    diagnostics.clear();
    play(c.list);
    load();
    EXPECT_EQ(SPEECH_state(), 0);
    EXPECT_TRUE(said(c.why));
    EXPECT_EQ(SPEECH_view().buffer, 0);
    EXPECT_FALSE(loadflags & backgroundloadflag);
  }
  // The player goes on with the next list.
  EXPECT_EQ(playthrough({6}), joined({6}));
}

TEST_F(Speech, TheFillStopsAtTheEndOfWhatWasLoaded) {
  // 70 blocks without an end mark: 64 in the first call, then the last 6,
  // and nothing past them.
  play({43});
  load();
  const void* piece = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(SPEECH_fill(&piece, &count), 0);
  EXPECT_EQ(count, 1024);
  EXPECT_TRUE(SPEECH_view().playing);
  ASSERT_EQ(SPEECH_fill(&piece, &count), 0);
  EXPECT_EQ(count, 6 * 16);
  EXPECT_FALSE(SPEECH_view().playing);
  EXPECT_EQ(SPEECH_view().readpos, 70 * 9);
  EXPECT_EQ(SPEECH_fill(&piece, &count), 1);
}

TEST_F(Speech, TheVoicePlaysTheStreamWithoutGaps) {
  // 150 blocks at 22050 Hz into 22050 Hz output: the mixer asks the fill
  // for more in the middle of its 256-frame pieces, and every sample comes
  // out in order at the voice's level (63: the integer path adds
  // floor(s x 63 / 256) at half scale and doubles it on output).
  play({1500});
  load();
  const int n = static_cast<int>(SND_voiceofid(SPEECH_view().voice) - SND_voice(0));
  ASSERT_EQ(SND_outputrate(), 22050u);
  ASSERT_FALSE(SND_mixfloatpath());
  const std::vector<std::int16_t> want = joined({1500});
  std::vector<std::int16_t> out(2 * 3000);
  SND_mixfeed(out.data(), 3000);
  for (std::size_t f = 0; f < 3000; f++) {
    const int expect = f < want.size() ? 2 * (want[f] * 63 / 256) : 0;
    ASSERT_EQ(out[2 * f], expect) << "frame " << f;
    ASSERT_EQ(out[2 * f + 1], expect) << "frame " << f;
  }
  EXPECT_FALSE(SPEECH_view().playing);
  SPEECH_service();
  EXPECT_FALSE(SND_mixvoiceview(n).active);
  EXPECT_EQ(SPEECH_state(), 0);
}

TEST_F(Speech, TheSharedLoadFlagKeepsTheLoadsWaiting) {
  loadflags = backgroundloadflag;
  play({5});
  for (int i = 0; i < 3; i++) SPEECH_service();
  EXPECT_EQ(SPEECH_state(), 1);
  loadflags = 0;
  SPEECH_service();
  EXPECT_EQ(SPEECH_state(), 2);
  SPEECH_stop();
  EXPECT_EQ(SPEECH_state(), 0);
  EXPECT_FALSE(loadflags & backgroundloadflag) << "a stop while loading lets the flag go";
}

TEST_F(Speech, AStopInEveryStateLetsEverythingGo) {
  for (int state : {1, 2, 3, 4}) {
    SCOPED_TRACE(state);
    play({5, 6});
    while (SPEECH_state() != state) {
      SPEECH_service();
      if (state != 2) PACK_waitloads(0);
    }
    const std::int32_t voice = SPEECH_view().voice;
    SPEECH_stop();
    EXPECT_EQ(SPEECH_state(), 0);
    EXPECT_EQ(SPEECH_view().buffer, 0);
    EXPECT_FALSE(SPEECH_view().playing);
    if (voice >= 0) {
      EXPECT_EQ(SND_voiceofid(voice), nullptr);
    }
    EXPECT_FALSE(loadflags & backgroundloadflag);
  }
}

TEST_F(Speech, AVoiceStoppedFromOutsideEndsTheList) {
  play({1500});  // long enough that the stop's fade does not reach its end
  load();
  SND_stopall();
  EXPECT_TRUE(SPEECH_view().playing);
  SPEECH_clipservice();
  EXPECT_EQ(SPEECH_state(), 0);
  EXPECT_EQ(SPEECH_view().buffer, 0);
}

TEST_F(Speech, NoSoundOrNoBankPlaysNothing) {
  AUD_setquality(0);
  play({5});
  SPEECH_play(5);
  EXPECT_EQ(SPEECH_state(), 0);
  AUD_setquality(2);
  SPEECH_close();
  EXPECT_FALSE(SPEECH_view().bankopen);
  play({5});
  EXPECT_EQ(SPEECH_state(), 0);
  SPEECH_open("COMNTARY.DAT", SPEECH_INDEXBYTES);
  EXPECT_NE(CUE_store(), nullptr);
  SPEECH_play(5);
  EXPECT_EQ(SPEECH_state(), 1);
}

}  // namespace
