// The field text layer, its queue and formatters, the play-by-play and the
// banners, headless (no display layer).
#include "match/banners.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"
#include "match/statcard.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/gamemode.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/fieldtext_seam.h"
#include "tests/support/season_context.h"
#include "league/season.h"
#include "core/seams/officials_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "match/betweenplays.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/injury.h"
#include "sim/injurycart.h"
#include "core/gmem.h"
#include "match/closeup.h"
#include "sim/vocab.h"
#include "tests/support/cue_heard.h"
#include "tests/support/recording_sound.h"

namespace {

using Lines = std::vector<std::string>;

// Starts the module on a clean match and puts every value it reads back.
class FieldText : public ::testing::Test {
 protected:
  // The snapshot is taken before the first assignment, because Saved copies the globals as they
  // stand when it is built. The state set here is a quiet one: first period, 300 seconds left,
  // first down, no flags, so neither the last-two-minutes rule nor a pending injury timeout
  // touches a test that does not ask for it.
  void SetUp() override {
    saved_ = std::make_unique<Saved>();
    FTXTSEAM_reset();
    SIMSEAM_takecalls();
    matchteams[0] = MatchTeam{};
    matchteams[1] = MatchTeam{};
    name(0, "RAMBLERS");
    name(1, "FALCON");
    period = 1;
    clockseconds = 300;
    down = 1;
    playflags = 0;
    playclock = 25;
    offenseteam = 0;
    kickreturn = 0;
    practicemode = 0;
    injurytimeout = 0;
    ruling = PlayRuling{};
    frameticks = 1;
    INJ_resetscene();
    // A null display layer leaves the module headless: slots, queue and timers still work, and the
    // tests read the text from the slots.
    FTXT_init(nullptr);
  }
  // The close-up record lives in game memory, so the scene is reset before the heap is shut down.
  // The globals are restored last, after the calls that may still write to them.
  void TearDown() override {
    INJ_resetscene();
    if (heapup_) GMEM_shutdown();
    heapup_ = false;
    FTXT_exit();
    FTXTSEAM_reset();
    SIMSEAM_takecalls();
    SEASONCTX_end();
    saved_->restore();
  }

  static void name(int team, const char* n) {
    // Copying at most size - 1 characters leaves the last byte of the cleared record as the
    // terminator.
    std::strncpy(matchteams[team].info.shortname.data(), n, matchteams[team].info.shortname.size() - 1);
  }
  // A field player of team/slot whose roster record carries `n` and `jersey`.
  FieldPlayer* player(int team, int slot, const char* n, int jersey = 10) {
    // Slots run from 0 to 10, eleven to a team, so team 1 slot 4 is element 15. The element lives
    // as long as the fixture. A test whose code looks players up in fieldplayers must also enter
    // him there.
    FieldPlayer& p = players_[team * 11 + slot];
    p.team = static_cast<std::uint8_t>(team);
    p.slot = static_cast<std::uint8_t>(slot);
    // The roster slot lies 20 above the field slot, so code that mixes the two up reads an empty
    // record. Field slot 4, for one, is roster slot 24.
    const int roster = slot + 20;
    matchteams[team].seat[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(roster);
    PlayerRecord& r = matchteams[team].records[static_cast<std::size_t>(roster)];
    std::strncpy(r.name.data(), n, r.name.size() - 1);
    r.jersey = static_cast<std::uint8_t>(jersey);
    return &p;
  }
  // Game memory for a test that starts a real close-up (its record lives
  // there); given back in TearDown.
  void startheap() {
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    heapup_ = true;
  }
  static Lines shown(int slot) {
    // An empty slot gives no lines, and so does the index -1 of a sentence that was not shown, so
    // a test can compare either with an empty list.
    const TextSlot* s = FTXT_gettextobj(slot);
    return s ? s->lines : Lines{};
  }

 private:
  // The member initialisers are the save and restore() is the way back, so a global added to one
  // must be added to the other. matchteams is not saved: it is cleared at the end instead.
  struct Saved {
    std::uint16_t p = period, cs = clockseconds;
    std::int16_t d = down, pc = playclock;
    std::uint32_t pf = playflags, ft = frameticks;
    std::uint16_t off = offenseteam;
    std::uint8_t kr = kickreturn;
    std::uint16_t pm = practicemode;
    std::uint16_t it = injurytimeout;
    PlayRuling r = ruling;
    std::int32_t ltg = linetogain, sy = scrimmagey, mx = markerx, my = markery;
    std::array<std::array<FieldPlayer*, 22>, 2> fp = savefieldplayers();
    static std::array<std::array<FieldPlayer*, 22>, 2> savefieldplayers() {
      std::array<std::array<FieldPlayer*, 22>, 2> out{};
      for (int t = 0; t < 2; t++)
        for (int i = 0; i < 22; i++) out[t][i] = fieldplayers[t][i];
      return out;
    }
    void restore() {
      // The global table must not keep pointers into players_, which goes away with the fixture.
      for (int t = 0; t < 2; t++)
        for (int i = 0; i < 22; i++) fieldplayers[t][i] = fp[t][i];
      period = p;
      clockseconds = cs;
      down = d;
      playclock = pc;
      playflags = pf;
      frameticks = ft;
      offenseteam = off;
      kickreturn = kr;
      practicemode = pm;
      injurytimeout = it;
      ruling = r;
      linetogain = ltg;
      scrimmagey = sy;
      markerx = mx;
      markery = my;
      matchteams[0] = MatchTeam{};
      matchteams[1] = MatchTeam{};
    }
  };
  std::unique_ptr<Saved> saved_;
  FieldPlayer players_[22];
  HeapDesc heap_{};
  bool heapup_ = false;
};

// Leaves the message's done value at its default; a test that checks the ticks sets it itself.
FieldTextMessage msg(FieldRoutine r, int a = 0, int b = 0, int c = 0) {
  FieldTextMessage m;
  m.routine = r;
  m.a = a;
  m.b = b;
  m.c = c;
  return m;
}

// ---- Queue ---------------------------------------------------------------------------

TEST_F(FieldText, QueueRunsInOrderAndWaitsForTheCurrentMessage) {
  // A return of 1 means done and 0 means still busy. The next call shows the sentence and sets the
  // current mark to 1; until FTXT_closemessage clears it, further calls leave the second message
  // in the queue.
  EXPECT_EQ(FTXT_runnextmessage(), 1) << "an empty queue is done";
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::TimeoutLine, 0, 2)));
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::TimeoutLine, 1, 0)));
  FTXT_runnextmessage();
  EXPECT_EQ(FTXT_getcurrent(), 1);
  EXPECT_EQ(shown(ftxtslots.message), (Lines{"RAMBLERS CALL A TIMEOUT. 2 REMAINING."}));
  EXPECT_EQ(FTXT_runnextmessage(), 0) << "nothing runs while a sentence is up";
  EXPECT_EQ(FTXT_queuecount(), 1);
  FTXT_closemessage();
  EXPECT_EQ(FTXT_getcurrent(), 0);
  FTXT_runnextmessage();
  // The verb agrees with the name: RAMBLERS CALL, FALCON CALLS. With no timeouts left the count is
  // spelled NONE.
  EXPECT_EQ(shown(ftxtslots.message), (Lines{"FALCON CALLS A TIMEOUT. NONE REMAINING."}));
  EXPECT_FALSE(FTXT_queuepending());
}

// The injury timeout's line names the injury once; the next timeout of the
// match is the coach's own.
TEST_F(FieldText, AnInjuryTimeoutIsToldOnlyByItsOwnLine) {
  // The flag is used up by the first timeout line, so the second one, queued while it was still
  // set, already reads as an ordinary timeout.
  injurytimeout = 1;
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::TimeoutLine, 0, 2)));
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::TimeoutLine, 0, 1)));
  FTXT_runnextmessage();
  EXPECT_EQ(shown(ftxtslots.message), (Lines{"INJURY TIMEOUT:", "RAMBLERS ASSESSED A TIMEOUT. 2 REMAINING."}));
  FTXT_closemessage();
  FTXT_runnextmessage();
  EXPECT_EQ(shown(ftxtslots.message), (Lines{"RAMBLERS CALL A TIMEOUT. 1 REMAINING."}));
}

// The flow between plays runs one message at a time and holds it for the
// ticks its done value carries (the message timer): the play's sentence,
// the step that closes it, the halftime request and the coin toss.
TEST_F(FieldText, TheFlowsMessagesHoldTheirTicks) {
  FieldPlayer* a = player(0, 1, "ADAMS");
  // The value 64 is four yards at 16 units a yard, as the sentence below shows.
  FTXT_postplayevent(1, 64, a, nullptr);
  FLOW_queuetext(FieldRoutine::PlayResult, 45);
  FLOW_queuetext(FieldRoutine::Pause, 1);
  FLOW_queuetext(FieldRoutine::Halftime, 175);
  FLOW_queuetext(FieldRoutine::WaitForFlow, 175);
  fieldmessagetimer = 0;
  GAME_startfieldmessage();
  // The box may break the sentence over several lines, so they are joined with spaces before the
  // comparison.
  std::string sentence;
  for (const std::string& l : shown(ftxtslots.message)) sentence += (sentence.empty() ? "" : " ") + l;
  EXPECT_EQ(sentence, "ADAMS RUNS FOR A GAIN OF 4 YARDS.");
  EXPECT_EQ(FTXT_getcurrent(), 1);
  EXPECT_EQ(fieldmessagetimer, 45);
  GAME_startfieldmessage();
  EXPECT_EQ(FTXT_queuecount(), 3) << "nothing runs while the sentence is up";
  FTXT_closemessage();
  GAME_startfieldmessage();
  EXPECT_EQ(fieldmessagetimer, 1) << "the step";
  EXPECT_EQ(FTXT_getcurrent(), 1);
  // The pause step leaves the current mark set, so the test clears it by hand to let the next
  // message run.
  FTXT_setcurrent(0);
  playflags = 0;
  GAME_startfieldmessage();
  EXPECT_TRUE(playflags & PF_HALFTIMEMENU) << "the game frame opens the halftime menu";
  EXPECT_EQ(FTXT_getcurrent(), 0) << "it shows nothing";
  GAME_startfieldmessage();
  EXPECT_EQ(FTXT_getcurrent(), 0) << "the situation wait holds only with messages behind it";
  EXPECT_FALSE(FTXT_queuepending());
  playflags = 0;
  // The fixture's snapshot does not cover the message timer, so it is cleared here.
  fieldmessagetimer = 0;
}

TEST_F(FieldText, InjurySceneWaitYieldsToMessagesBehindIt) {
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::InjurySceneWait, 40)));
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::TimeoutLine, 0, 1)));
  // The wait stands first but has another message behind it, so one call passes it over and shows
  // the timeout. The wait is not lost: once it is alone, the next call returns its 40 ticks.
  FTXT_runnextmessage();
  EXPECT_EQ(shown(ftxtslots.message), (Lines{"RAMBLERS CALL A TIMEOUT. 1 REMAINING."}));
  FTXT_closemessage();
  EXPECT_EQ(FTXT_runnextmessage(), 40) << "the wait's done value is the ticks still to wait";
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::InjurySceneWait, 0)));
  EXPECT_EQ(FTXT_runnextmessage(), 1) << "the time is over";
}

TEST_F(FieldText, FullQueueAndFullLayerAreRefused) {
  for (int i = 0; i < FTXT_QUEUECAPACITY; i++) ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::Pause)));
  EXPECT_FALSE(FTXT_queuemessage(msg(FieldRoutine::Pause)));
  EXPECT_EQ(FTXT_queuecount(), FTXT_QUEUECAPACITY);
  // The queue is emptied first, so the refusal below comes from the routine number Count, which
  // names no routine, and not from a full queue.
  FTXT_resetqueue();
  FieldTextMessage bad = msg(FieldRoutine::Count);
  EXPECT_FALSE(FTXT_queuemessage(bad));

  // Slots are given out from the lowest free one, so the i-th text gets slot i. Once all are
  // taken, both a plain text and a box get -1.
  for (int i = 0; i < FTXT_SLOTCOUNT; i++) ASSERT_EQ(FTXT_addtext(0, "X", 0), i);
  EXPECT_EQ(FTXT_addtext(0, "X", 0), -1);
  EXPECT_EQ(FTXT_textbox(136, 0, {"X"}, 0), -1);
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::TimeoutLine, 0, 1)));
  FTXT_runnextmessage();
  EXPECT_EQ(FTXT_getcurrent(), 0) << "a sentence with no slot shows nothing";
  FTXT_cleartext(4);
  EXPECT_EQ(FTXT_addtext(0, "Y", 0), 4) << "a freed slot is found again";
}

// The intro's boards live in slots of their own, found again by their item.
TEST_F(FieldText, BoardsAreShownReplacedAndDropped) {
  // The first argument is the item, which is the key of a board: showing item 600 twice reuses its
  // slot and replaces the lines, while a new item needs a free slot.
  const int slot = FTXT_showboard(600, {"RAMBLERS", "FALCON"}, 16, 8);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(FTXT_boardslot(600), slot);
  EXPECT_EQ(FTXT_showboard(600, {"A", "B"}, 0, 0), slot) << "shown again: the same slot";
  EXPECT_EQ(shown(slot), (Lines{"A", "B"}));
  EXPECT_EQ(FTXT_boardslot(288), -1);
  FTXT_hideboard(600);
  EXPECT_EQ(FTXT_boardslot(600), -1);
  FTXT_dropboard(288);  // not up: nothing happens
  EXPECT_EQ(FTXT_freeslots(), FTXT_SLOTCOUNT);
  for (int i = 0; i < FTXT_SLOTCOUNT; i++) ASSERT_EQ(FTXT_addtext(0, "X", 0), i);
  EXPECT_EQ(FTXT_showboard(288, {" "}, 0, 0), -1) << "a full layer shows no board";
}

TEST_F(FieldText, GameLeadersQueueGameOverWhichEndsTheMatch) {
  // The leaders message queues the game over message, seen in the count of 1, and running that one
  // moves the period to 8.
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::GameLeaders)));
  EXPECT_EQ(FTXT_runnextmessage(), 1);
  EXPECT_EQ(FTXT_queuecount(), 1);
  EXPECT_EQ(FTXT_runnextmessage(), 1);
  EXPECT_EQ(period, 8);
}

TEST_F(FieldText, RecordLineOwnsItsTextAndChecksTheIndex) {
  // The new value, the new holder (the records', which hold him by now),
  // the old value and the old holder the message carries.
  FieldTextMessage m = msg(FieldRoutine::RecordLine, 1 | (1 << 16), 87, 62);
  // The message's first number packs two values, the team in the low 16 bits and the record index
  // in the high 16, so 1 | (1 << 16) is team 1 and record 1, LONGEST RUSH.
  m.text = "J. HOLDER";
  ASSERT_TRUE(FTXT_queuemessage(m));
  m.text = "CHANGED";  // the queued copy keeps its own text
  FTXT_runnextmessage();
  const TextSlot* s = FTXT_gettextobj(ftxtslots.message);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->layout, 176);
  EXPECT_EQ(s->team, 1);
  ASSERT_EQ(s->lines.size(), 5u);
  EXPECT_EQ(s->lines[0], "LONGEST RUSH");
  EXPECT_EQ(s->lines[1], "87");
  EXPECT_EQ(s->lines[3], "62");
  EXPECT_EQ(s->lines[4], "J. HOLDER");
  FTXT_closemessage();
  // Sixteen is the first index past the labels, which run from 0 to 15, so the message is done at
  // once.
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::RecordLine, 16 << 16, 5)));
  EXPECT_EQ(FTXT_runnextmessage(), 1) << "index 16 shows nothing";
  EXPECT_EQ(FTXT_getcurrent(), 0);
}

TEST_F(FieldText, InjuryLineBySeverityWithItsCamera) {
  // Team 1's field slot 4 (roster slot 24) is hurt; his injury slot holds
  // the kind, which is also the severity. A close-up of someone else runs
  // before each report.
  startheap();
  FieldPlayer* hurt = player(1, 4, "OWLMAN");
  FieldPlayer* other = player(0, 2, "BYSTANDER");
  fieldplayers[1][4] = hurt;
  fieldplayers[0][2] = other;
  // The injury is tied to him by this id: the InjurySlot entries below carry the same 2024.
  matchteams[1].ids[24] = 2024;
  // What a report does to a running close-up: leaves it, turns it to the hurt man, or ends it.
  enum Camera { KEPT, ONHIM, ENDED };
  const struct {
    int kind;
    const char* text;  // "" shows nothing
    Camera camera;
  } cases[] = {
      {15, "INJURY REPORT: OWLMAN SEEMS TO BE FAVORING HIS ANKLE.", ONHIM},
      {29, "INJURY REPORT: OWLMAN APPEARED TO CLUTCH HIS ANKLE AS HE WENT DOWN.", ONHIM},
      {30, "INJURY REPORT: OWLMAN WENT DOWN HARD AND MAY HAVE INJURED HIS ARM.", ENDED},
      {80, "", KEPT},
  };
  // At 15 and 29 the camera moves to him, at 30 it is taken away, and kind 80 shows nothing, since
  // it has a sentence template but no body part. A report that is not shown returns 1 instead of
  // the message's 175 ticks, yet injurymarked is set in all four cases.
  for (const auto& c : cases) {
    matchteams[1].injuries[0] = InjurySlot{2024, static_cast<std::uint8_t>(c.kind), 0xE0};
    injurymarked = 0;
    INJ_startscene(other, 1);
    FTXT_resetqueue();
    FieldTextMessage m = msg(FieldRoutine::InjuryLine, 1, 24, 24);
    m.done = 175;
    ASSERT_TRUE(FTXT_queuemessage(m));
    const int done = FTXT_runnextmessage();
    std::string text;
    for (const std::string& l : shown(ftxtslots.message)) text += (text.empty() ? "" : " ") + l;
    EXPECT_EQ(text, c.text) << c.kind;
    EXPECT_EQ(done, *c.text ? 175 : 1) << c.kind;
    switch (c.camera) {
      case ONHIM:
        ASSERT_NE(closeupcamera, nullptr) << c.kind;
        EXPECT_EQ(closeupcamera->player, hurt) << c.kind;
        EXPECT_EQ(INJ_scenephase(), 3) << c.kind;
        break;
      case ENDED: EXPECT_EQ(closeupcamera, nullptr) << c.kind; break;
      case KEPT:
        ASSERT_NE(closeupcamera, nullptr) << c.kind;
        EXPECT_EQ(closeupcamera->player, other) << c.kind;
        break;
    }
    EXPECT_EQ(injurymarked, 1) << c.kind << ": a waiting cart drives on";
    FTXT_closemessage();
  }
  // A scene that already shows him is not started again: its record stays.
  matchteams[1].injuries[0] = InjurySlot{2024, 15, 0xE0};
  // The scene is started in phase 3, the one a report puts him in, so the report finds him already
  // shown that way.
  INJ_startscene(hurt, 3);
  const CloseupCamera* before = closeupcamera;
  FTXT_resetqueue();
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::InjuryLine, 1, 24, 24)));
  FTXT_runnextmessage();
  EXPECT_EQ(closeupcamera, before);
  EXPECT_EQ(FTXT_queuecount(), 0) << "no second close-up wait";
  FTXT_closemessage();
  injurymarked = 0;
}

// One report in two draws the crowd's reaction: row 4 up to severity 45,
// row 3 above.
TEST_F(FieldText, TheInjuryReportDrawsTheCrowdsReaction) {
  player(1, 4, "OWLMAN");
  matchteams[1].ids[24] = 2024;
  const struct {
    int kind;
    std::uint32_t draw;  // 0: the crowd reacts
    const char* heard;   // "" none
  } cases[] = {{45, 0, "AUD_playeffect 45 96 16"}, {46, 0, "AUD_playeffect 45 127 16"}, {20, 1, ""}};
  for (const auto& c : cases) {
    // A new recorder for each case keeps the sounds apart. The first scripted draw decides whether
    // the crowd reacts: 0 does, 1 does not. The second, 0, is for the pick of the sound.
    soundrec::RecordingSound sound;
    matchteams[1].injuries[0] = InjurySlot{2024, static_cast<std::uint8_t>(c.kind), 0xE0};
    sound.script({c.draw, 0});
    ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::InjuryLine, 1, 24, 24)));
    FTXT_runnextmessage();
    std::string heard;
    // The report may make other sounds, so just the crowd's effect is kept.
    for (const std::string& t : sound.texts())
      if (t.rfind("AUD_playeffect", 0) == 0) heard = t;
    EXPECT_EQ(heard, c.heard) << c.kind;
    FTXT_closemessage();
    INJ_endscene();
  }
  injurymarked = 0;
}

TEST_F(FieldText, SubstitutionLineNamesTheManInAndTheManOut) {
  player(0, 0, "NEWMAN");  // roster slot 20
  player(0, 1, "HURTMAN"); // roster slot 21
  const struct {
    int in, out;
    const char* text;
  } cases[] = {
      {20, 21, "NEWMAN HAS BEEN SUBSTITUTED FOR HURTMAN."},
      {21, 200, "HURTMAN HAS BEEN SUBSTITUTED FOR ."},  // past the roster: a blank name
  };
  // A roster slot out of range, 200, gives an empty name but the sentence still goes up, whereas a
  // team out of range shows nothing at all.
  for (const auto& c : cases) {
    ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::SubstitutionLine, 0, c.in, c.out)));
    FTXT_runnextmessage();
    std::string text;
    for (const std::string& l : shown(ftxtslots.message)) text += (text.empty() ? "" : " ") + l;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(FTXT_getcurrent(), 1);
    FTXT_closemessage();
  }
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::SubstitutionLine, 2, 20, 21)));
  EXPECT_EQ(FTXT_runnextmessage(), 1) << "no team 2: nothing shown";
  EXPECT_EQ(ftxtslots.message, -1);
}

// ---- Timer and formatters -----------------------------------------------------------

TEST_F(FieldText, TenthsTimer) {
  FTXT_starttimer();
  EXPECT_EQ(FTXT_timertext(), "0.0");
  const struct {
    std::uint32_t ticks;
    const char* text;
  } steps[] = {{4, "0.0"}, {1, "0.1"}, {45, "1.0"}, {565, "12.3"}, {3, "12.3"}};
  // Five ticks make a tenth, and the steps add up: 4 ticks are 0.0, 5 are 0.1, 50 are 1.0, 615 are
  // 12.3, and 618 still read 12.3 because the rest is cut off.
  for (const auto& s : steps) {
    frameticks = s.ticks;
    FTXT_update();
    EXPECT_EQ(FTXT_timertext(), s.text) << s.ticks;
  }
  // Fifty more ticks would be a full second, yet the text holds, both in the timer and in its
  // slot, until the timer is removed.
  FTXT_stoptimer();
  frameticks = 50;
  FTXT_update();
  EXPECT_EQ(FTXT_timerstate(), TIMER_STOPPED);
  EXPECT_EQ(FTXT_timertext(), "12.3") << "stopping keeps the value";
  EXPECT_EQ(shown(ftxtslots.timer), (Lines{"12.3"}));
  FTXT_removetimer();
  EXPECT_EQ(FTXT_timerstate(), TIMER_OFF);
}

TEST(FieldTextFormat, Ordinals) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{1, "1ST"},   {2, "2ND"},   {3, "3RD"},   {4, "4TH"},   {10, "10TH"}, {11, "11TH"}, {12, "12TH"},
               {13, "13TH"}, {19, "19TH"}, {21, "21ST"}, {22, "22ND"}, {23, "23RD"}, {111, "111TH"}, {0, "0TH"}};
  // The last two digits decide before the last one does: 11, 12, 13 and 111 take TH, while 21, 22
  // and 23 take ST, ND and RD.
  for (const auto& c : cases) EXPECT_EQ(FTXT_ordinal(c.n), c.text) << c.n;
}

TEST(FieldTextFormat, DownsClocksAndNumbers) {
  // A distance of -1 stands for goal to go and 0 for less than a yard.
  EXPECT_EQ(FTXT_shortdown(3, 7), "3RD AND 7");
  EXPECT_EQ(FTXT_shortdown(1, -1), "1ST AND GOAL");
  EXPECT_EQ(FTXT_shortdown(4, 0), "4TH AND INCHES");
  const struct {
    int seconds;
    const char* plain;
    const char* blank;
  } clocks[] = {{125, "2:05", "2: 05"}, {5, ":05", ": 05"}, {60, "1:00", "1: 00"}, {0, ":00", ": 00"}, {900, "15:00", "15: 00"}};
  // The minutes are left out when there are none, so 5 seconds read ":05", and the seconds keep
  // two digits. The second form has a blank after the colon.
  for (const auto& c : clocks) {
    EXPECT_EQ(FTXT_clocktext(c.seconds), c.plain);
    EXPECT_EQ(FTXT_clocktextblank(c.seconds), c.blank);
  }
  // The argument is 16.16 fixed point and rounds to the nearest tenth: -26214 / 65536 is about
  // -0.39999, shown as -0.4. A value that rounds to zero loses its minus sign, as -1 does.
  EXPECT_EQ(FTXT_signeddecimal(-26214), "-0.4");
  EXPECT_EQ(FTXT_signeddecimal(3 << 16), "3.0");
  EXPECT_EQ(FTXT_signeddecimal(-1), "0.0");
  EXPECT_EQ(FTXT_percent(45), "45%");
  EXPECT_EQ(FTXT_stub(17), 17);
}

TEST(FieldTextFormat, YardagePhrases) {
  const struct {
    int units;
    const char* text;
  } cases[] = {{1, "A SHORT GAIN"},       {15, "A SHORT GAIN"},      {16, "A GAIN OF 1 YARD"}, {48, "A GAIN OF 3 YARDS"},
               {0, "NO GAIN"},            {-8, "NO GAIN"},           {-9, "A SHORT LOSS"},     {-16, "A SHORT LOSS"},
               {-17, "A LOSS OF 1 YARD"}, {-40, "A LOSS OF 3 YARDS"}};
  // A yard is 16 units. Gains below 16 are short, whereas losses of up to 8 count as no gain and
  // of up to 16 as a short loss. Beyond that the count rounds to the nearest yard: 40 units are
  // 2.5 yards and give 3, while 17 give 1.
  for (const auto& c : cases) EXPECT_EQ(FTXT_yardphrase(c.units), c.text) << c.units;
}

TEST(FieldTextFormat, DownText) {
  EXPECT_EQ(FTXT_downtext(-1, 0, 0, false), "");
  EXPECT_EQ(FTXT_downtext(0, 0, 0, false), "EXTRA POINT");
  // The distance is the difference of the two positions: 212 - 100 = 112 units, or 7 yards; 5
  // units are less than a yard and read INCHES. The goal flag goes before the distance. Down 0 is
  // the try, and down -1 gives no text.
  EXPECT_EQ(FTXT_downtext(2, UNITS(100), UNITS(212), false), "2ND AND 7");
  EXPECT_EQ(FTXT_downtext(1, UNITS(700), UNITS(800), true), "1ST AND GOAL");
  EXPECT_EQ(FTXT_downtext(4, UNITS(100), UNITS(105), false), "4TH AND INCHES");
}

TEST(FieldTextFormat, TimeoutSentences) {
  EXPECT_EQ(FTXT_timeoutsentence("RAMBLERS", 2, false), "RAMBLERS CALL A TIMEOUT. 2 REMAINING.");
  EXPECT_EQ(FTXT_timeoutsentence("FALCON", 1, false), "FALCON CALLS A TIMEOUT. 1 REMAINING.");
  EXPECT_EQ(FTXT_timeoutsentence("FALCON", 0, false), "FALCON CALLS A TIMEOUT. NONE REMAINING.");
  EXPECT_EQ(FTXT_timeoutsentence("RAMBLERS", 0, true), "INJURY TIMEOUT:|RAMBLERS ASSESSED A TIMEOUT. NONE REMAINING.");
  // The bar in the sentence is a forced line break, which FTXT_fill turns into a separate line.
  EXPECT_EQ(FTXT_fill(FTXT_timeoutsentence("RAMBLERS", 1, true), {}),
            (Lines{"INJURY TIMEOUT:", "RAMBLERS ASSESSED A TIMEOUT. 1 REMAINING."}));
}

TEST(FieldTextFormat, InjuryTemplatesAtEachBoundary) {
  const struct {
    int severity;
    const char* start;
  } cases[] = {{0, "~C~A SEEMS"},       {15, "~C~A SEEMS"},       {16, "~C~A APPEARED"}, {29, "~C~A APPEARED"},
               {30, "~C~A WENT DOWN"},  {45, "~C~A WENT DOWN"},   {46, "~C~A MAY HAVE AGG"}, {60, "~C~A MAY HAVE AGG"},
               {61, "~C~A MAY HAVE SER"}, {72, "~C~A MAY HAVE SER"}, {73, "~C~A APPEARS"},  {80, "~C~A APPEARS"}};
  // The start of each template is compared, at both ends of its range: 0-15, 16-29, 30-45, 46-60,
  // 61-72 and 73-80. On either side of 0 to 80 there is no template.
  for (const auto& c : cases) EXPECT_EQ(FTXT_injurytemplate(c.severity).rfind(c.start, 0), 0u) << c.severity;
  EXPECT_EQ(FTXT_injurytemplate(-1), "");
  EXPECT_EQ(FTXT_injurytemplate(81), "");
  // The body part is the injury table's, whatever the kind's name says.
  const struct {
    int kind;
    const char* part;
  } parts[] = {{66, "KNEE"},  // KNEECAP DISLOCATION
               {37, "RIBS"},  // RIB SPRAIN
               {11, "RIBS"},  // WIND KNOCKED OUT
               {21, "KNEE"},  // MCL SPRAIN
               {9, "LEG"},    // CALF STRAIN
               {0, "ACHILLES TENDON STRAIN"}, {60, "ACHILLES TENDON STRAIN"},
               {79, "KNEE"},  // ACL TEAR
               {80, ""},      {-1, ""}};
  for (const auto& p : parts) EXPECT_EQ(FTXT_bodypart(p.kind), p.part) << p.kind;
  EXPECT_EQ(FTXT_recordlabel(0), "LONGEST PASS");
  EXPECT_EQ(FTXT_recordlabel(12), "MOST TACKLES");
  EXPECT_EQ(FTXT_recordlabel(15), "HIGHEST QB RTG");
  EXPECT_EQ(FTXT_recordlabel(16), "");
}

// ---- Play events ---------------------------------------------------------------------

TEST_F(FieldText, PlayEventMergeRules) {
  FieldPlayer* a = player(0, 1, "A");
  FieldPlayer* b = player(1, 2, "B");
  FieldPlayer* c = player(1, 3, "C");
  struct Ev {
    int kind, value;
    FieldPlayer *first, *second;
  };
  const struct {
    const char* what;
    std::vector<Ev> events;
    int kind, value;
    FieldPlayer* second;
    int ret;
  } cases[] = {
      {"a later event replaces", {{1, 40, a, nullptr}, {2, 80, a, b}}, 2, 80, b, RETURN_UNKNOWN},
      {"a run after a sack only moves the value", {{3, -20, b, a}, {1, 30, a, nullptr}}, 3, 30, a, RETURN_UNKNOWN},
      {"a run after a fumble only moves the value", {{18, 0, a, b}, {1, 5, a, nullptr}}, 18, 5, b, RETURN_UNKNOWN},
      {"an incompletion after a break-up is ignored", {{10, 0, b, a}, {9, 0, a, nullptr}}, 10, 0, a, RETURN_UNKNOWN},
      {"a missed try after a block is ignored", {{19, 1, nullptr, nullptr}, {6, 0, nullptr, nullptr}}, 19, 1, nullptr, RETURN_UNKNOWN},
      {"try events after a good try are ignored",
       {{5, 0, nullptr, nullptr}, {6, 0, nullptr, nullptr}, {11, 0, nullptr, nullptr}, {19, 0, nullptr, nullptr}},
       5, 0, nullptr, RETURN_UNKNOWN},
      {"a second punt event sets the returner and return", {{13, 40, a, nullptr}, {13, 70, b, c}}, 13, 40, c, 70},
      {"a first punt event starts unknown", {{1, 4, a, nullptr}, {13, 40, a, nullptr}}, 13, 40, nullptr, RETURN_UNKNOWN},
      {"a kickoff after a punt replaces", {{13, 40, a, b}, {14, 60, a, nullptr}}, 14, 60, nullptr, RETURN_UNKNOWN},
  };
  // Each case starts from an empty event and feeds its events in order. For a returned punt the
  // first event's distance of 40 stays, while the second event's 70 goes to returnvalue and its
  // second player becomes the returner. After a sack a run keeps the kind and the players but
  // replaces the value, -20 by 30.
  for (const auto& k : cases) {
    FTXT_resetplayevent();
    for (const auto& e : k.events) FTXT_playevent(e.kind, e.value, e.first, e.second);
    EXPECT_EQ(playevent.kind, k.kind) << k.what;
    EXPECT_EQ(playevent.value, k.value) << k.what;
    EXPECT_EQ(playevent.second, k.second) << k.what;
    EXPECT_EQ(playevent.returnvalue, k.ret) << k.what;
  }
}

TEST_F(FieldText, CaptionsClearedByTheirEvents) {
  // A penalty, kind 15, clears the touchdown caption but leaves FIRST DOWN alone, as kind 5 does;
  // kind 0 clears that one too.
  FTXT_sendcaption("TOUCHDOWN! ");
  FTXT_playevent(15, 0, nullptr, nullptr);
  EXPECT_EQ(ftxtcaption, "") << "an accepted penalty takes back the touchdown";
  FTXT_sendcaption("FIRST DOWN! ");
  FTXT_playevent(15, 0, nullptr, nullptr);
  EXPECT_EQ(ftxtcaption, "FIRST DOWN! ");
  FTXT_playevent(5, 0, nullptr, nullptr);
  EXPECT_EQ(ftxtcaption, "FIRST DOWN! ");
  FTXT_playevent(0, 0, nullptr, nullptr);
  EXPECT_EQ(ftxtcaption, "");
}

TEST_F(FieldText, ResultSentenceOfEveryKind) {
  FieldPlayer* a = player(0, 1, "ADAMS");
  FieldPlayer* d = player(1, 2, "DOYLE");
  PlayContext ctx;
  const struct {
    PlayEvent event;
    bool faircatch;
    Lines lines;
  } cases[] = {
      {{1, 40, a, nullptr}, false, {"ADAMS RUNS FOR A GAIN OF 3 YARDS."}},
      {{1, 0, a, d}, false, {"ADAMS IS STOPPED BY DOYLE FOR NO GAIN."}},
      {{1, -20, a, nullptr}, false, {"ADAMS RUNS FOR A LOSS OF 1 YARD."}},
      {{2, 160, a, d}, false, {"ADAMS PASSES TO DOYLE FOR A GAIN OF 10 YARDS."}},
      {{3, -30, d, a}, false, {"ADAMS IS SACKED BY DOYLE FOR A LOSS OF 2 YARDS."}},
      {{4, 0, d, nullptr}, false, {"INTERCEPTION BY DOYLE."}},
      {{5, 0, nullptr, nullptr}, false, {"THE EXTRA POINT IS GOOD!"}},
      {{6, 0, nullptr, nullptr}, false, {"THE EXTRA POINT IS NO GOOD!"}},
      {{7, 42, a, nullptr}, false, {"A FIELD GOAL ATTEMPT OF 42 YARDS BY ADAMS IS GOOD!"}},
      {{8, 51, a, nullptr}, false, {"A FIELD GOAL ATTEMPT OF 51 YARDS BY ADAMS IS NO GOOD!"}},
      {{9, 0, a, nullptr}, false, {"INCOMPLETE PASS BY ADAMS."}},
      {{9, 0, a, d}, false, {"PASS BY ADAMS INTENDED FOR DOYLE IS INCOMPLETE."}},
      {{10, 0, d, a}, false, {"PASS INCOMPLETE! PLAY BROKEN UP BY DOYLE."}},
      {{11, 0, nullptr, nullptr}, false, {"THE TWO POINT CONVERSION IS GOOD!"}},
      {{12, 1, nullptr, nullptr}, false, {"THE TWO POINT CONVERSION IS NO GOOD!"}},
      {{13, 45, a, d, 80}, false, {"A PUNT OF 45 YARDS BY ADAMS, RETURNED BY DOYLE FOR A GAIN OF 5 YARDS."}},
      {{13, 45, a, nullptr, RETURN_DOWNED}, true, {"A PUNT OF 45 YARDS BY ADAMS. FAIR CATCH."}},
      {{13, 45, a, nullptr, RETURN_DOWNED}, false, {"A PUNT OF 45 YARDS BY ADAMS. DOWNED."}},
      {{13, 45, a, nullptr, RETURN_UNKNOWN}, false, {"A PUNT OF 45 YARDS BY ADAMS. OUT OF BOUNDS."}},
      {{14, 60, a, d, 320}, false, {"KICKOFF RETURNED BY DOYLE FOR A GAIN OF 20 YARDS."}},
      {{14, 60, a, nullptr, RETURN_DOWNED}, false, {"KICKOFF BY ADAMS. DOWNED."}},
      {{15, 0, nullptr, nullptr}, false, {"THE PENALTY WAS ACCEPTED NULLIFYING THE RESULT OF THE PLAY."}},
      {{17, 0, a, nullptr}, false, {"ADAMS DOWNS THE BALL."}},
      {{18, 0, a, d}, false, {"FUMBLE BY ADAMS RECOVERED BY DOYLE."}},
      {{18, 0, a, nullptr}, false, {"FUMBLE BY ADAMS. OUT OF BOUNDS."}},
      {{19, 0, nullptr, nullptr}, false, {"THE EXTRA POINT IS BLOCKED!"}},
      {{20, 0, d, nullptr}, false, {"ONSIDE KICK RECOVERED BY DOYLE."}},
      {{21, 0, d, nullptr}, false, {"FREE KICK RECOVERED BY DOYLE."}},
      {{22, 0, d, nullptr}, false, {"PUNT BLOCKED! RECOVERED BY DOYLE."}},
      {{22, 0, nullptr, nullptr}, false, {"PUNT BLOCKED!"}},
      {{23, 0, d, nullptr}, false, {"FIELD GOAL BLOCKED! RECOVERED BY DOYLE."}},
      {{23, 0, nullptr, nullptr}, false, {"FIELD GOAL BLOCKED!"}},
  };
  // Runs, passes and returns count 16 units to a yard, so a return of 320 is 20 yards. Kick
  // distances are whole yards already: 45 and 42 print as they are.
  for (const auto& k : cases) {
    // The context is shared by the cases, so faircatch is set anew each time; on a downed punt it
    // changes DOWNED to FAIR CATCH.
    ctx.faircatch = k.faircatch;
    const ResultSentence r = FTXT_resultsentence(k.event, ctx);
    ASSERT_TRUE(r.shown) << k.event.kind;
    EXPECT_EQ(FTXT_fill(r.templ, Lines(r.args.begin(), r.args.end())), k.lines) << k.event.kind;
  }
  EXPECT_FALSE(FTXT_resultsentence({16, 0, a, nullptr}, ctx).shown);
  EXPECT_FALSE(FTXT_resultsentence({0, 0, nullptr, nullptr}, ctx).shown);
  // Boxes in another team's colours.
  EXPECT_EQ(FTXT_resultsentence({18, 0, a, d}, ctx).team, 1);
  // The box takes the team of the man who ends up with the ball, here DOYLE's team 1 for the
  // recovered fumble and the returned kickoff. A failed conversion has no players, and the event's
  // value, 1, gives the team.
  EXPECT_EQ(FTXT_resultsentence({14, 60, a, d, 320}, ctx).team, 1);
  EXPECT_EQ(FTXT_resultsentence({12, 1, nullptr, nullptr}, ctx).team, 1);
  // The caption goes in front, except in practice.
  FTXT_sendcaption("TOUCHDOWN! ");
  const ResultSentence td = FTXT_resultsentence({1, 40, a, nullptr}, ctx);
  EXPECT_EQ(FTXT_fill(td.templ, Lines(td.args.begin(), td.args.end())), (Lines{"TOUCHDOWN! ADAMS RUNS FOR A GAIN OF 3 YARDS."}));
  ctx.practice = true;
  const ResultSentence pr = FTXT_resultsentence({1, 40, a, nullptr}, ctx);
  EXPECT_EQ(FTXT_fill(pr.templ, Lines(pr.args.begin(), pr.args.end())), (Lines{"ADAMS RUNS FOR A GAIN OF 3 YARDS."}));
}

TEST_F(FieldText, RunCuesThroughThePlayResult) {
  FieldPlayer* a = player(0, 1, "ADAMS");
  const struct {
    int units;
    bool firstdown;
    std::vector<std::string> cues;
  } cases[] = {
      {48, false, {"next 1192", "play 512"}},  // the short-run remark
      {49, false, {}},
      {159, false, {}},
      {160, false, {"next 1098", "play 444"}},  // the long-run remark
      {160, true, {}},
      {20, true, {}},
      {0, false, {}},
  };
  // 48 units are 3 yards and bring the short remark, 160 are 10 yards and bring the long one. The
  // lengths between, 49 and 159, stay silent, and so do a first down and a run for no gain.
  for (const auto& k : cases) {
    // Every draw 1: the first pick of a group is its member 1.
    cueheard::CueHeard announcer;
    SYS_scriptrandrange(std::vector<std::uint32_t>(16, 1));
    ruling.flags = k.firstdown ? RF_FIRSTDOWN : 0;
    FTXT_postplayevent(1, k.units, a, nullptr);
    FTXT_playresult();
    SYS_scriptrandrange({});
    EXPECT_EQ(announcer.take(), k.cues) << k.units << (k.firstdown ? " first down" : "");
    EXPECT_EQ(FTXT_getcurrent(), 1);
    EXPECT_EQ(playevent.kind, 0) << "the event is reset";
    FTXT_closemessage();
  }
}

TEST_F(FieldText, PassPortraitAlternates) {
  FieldPlayer* a = player(0, 1, "ADAMS");
  FieldPlayer* d = player(0, 2, "DOYLE");
  PlayContext ctx;
  // A pass has two men to show; secondpass turns the portrait from the passer to the receiver.
  EXPECT_EQ(FTXT_resultsentence({2, 40, a, d}, ctx).portrait, a);
  ctx.secondpass = true;
  EXPECT_EQ(FTXT_resultsentence({2, 40, a, d}, ctx).portrait, d);
}

// ---- Banners ---------------------------------------------------------------------

TEST_F(FieldText, ClockBannerTextsAndTheLastTwoMinutes) {
  const struct {
    int period;
    const char* text;
  } texts[] = {{1, "1ST QTR"}, {2, "2ND QTR"}, {3, "3RD QTR"}, {4, "4TH QTR"}, {5, "OVERTIME"}, {6, "FINAL"}, {8, "FINAL"}};
  for (const auto& t : texts) EXPECT_EQ(FTXT_clockbannertext(t.period), t.text);

  const struct {
    int period, seconds;
    bool kept;
  } cases[] = {{2, 120, true}, {2, 121, false}, {4, 5, true}, {1, 60, false}, {3, 100, false}, {5, 30, false}};
  // FTXT_closeclockbanner leaves the banner up in the last 120 seconds of periods 2 and 4, 120
  // included, but not in overtime. FTXT_dropclockbanner takes it down regardless, so the next case
  // starts without it.
  for (const auto& k : cases) {
    period = static_cast<std::uint16_t>(k.period);
    clockseconds = static_cast<std::uint16_t>(k.seconds);
    FTXT_clockbanner();
    ASSERT_TRUE(FTXT_clockbannershown());
    FTXT_closeclockbanner();
    EXPECT_EQ(FTXT_clockbannershown(), k.kept) << k.period << " " << k.seconds;
    FTXT_dropclockbanner();
  }
}

TEST_F(FieldText, EventBannerClosesAfterItsTicks) {
  FTXT_eventbanner(9, 0);
  EXPECT_EQ(shown(ftxtslots.eventbanner), (Lines{"TWO MINUTE WARNING"}));
  FTXT_eventbanner(1, 30);
  EXPECT_EQ(shown(ftxtslots.eventbanner), (Lines{"FUMBLE"}));
  EXPECT_EQ(FTXT_freeslots(), FTXT_SLOTCOUNT - 1) << "the earlier banner was closed";
  // The 30 ticks are counted down by frameticks: after 29 the banner is still up, and one more
  // closes it.
  frameticks = 29;
  FTXT_update();
  EXPECT_GE(ftxtslots.eventbanner, 0);
  frameticks = 1;
  FTXT_update();
  EXPECT_EQ(ftxtslots.eventbanner, -1);
  FTXT_eventbanner(4, 0);
  EXPECT_EQ(FTXT_gettextobj(ftxtslots.eventbanner)->layout, 72);
  FTXT_eventbanner(12, 0);
  EXPECT_EQ(shown(ftxtslots.eventbanner), (Lines{"HALFTIME", FTXT_teamscore(0), FTXT_teamscore(1)}))
      << "an unknown banner changes nothing";
}

TEST_F(FieldText, EndOfPeriodBanner) {
  const struct {
    int ended, home, away;
    const char* banner;
  } cases[] = {{1, 0, 0, "END OF 1ST QUARTER"}, {2, 7, 0, "HALFTIME"},    {3, 0, 0, "END OF 3RD QUARTER"},
               {4, 7, 7, "END OF 4TH QUARTER"}, {4, 10, 7, "END OF GAME"}, {5, 3, 0, "END OF GAME"},
               {5, 3, 3, "END OF OT PERIOD"}};
  // An exhibition: one overtime period ends the game whatever the score.
  const std::uint16_t savedmode = FE_gamemode;
  // The game mode is outside the fixture's snapshot, so the test saves it and puts it back at the
  // end.
  FE_gamemode = FEMODE_EXHIBITION;
  for (const auto& k : cases) {
    matchteams[0].score = static_cast<std::uint16_t>(k.home);
    matchteams[1].score = static_cast<std::uint16_t>(k.away);
    period = static_cast<std::uint16_t>(k.ended);
    FTXT_resetqueue();
    // The ended period goes in as the message's value. The global is set to it for each case as
    // well, because running the message moves period on.
    ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::EndOfPeriod, k.ended)));
    FTXT_runnextmessage();
    // The board carries the score at the end of the period.
    const Lines board{k.banner, FTXT_teamscore(0), FTXT_teamscore(1)};
    EXPECT_EQ(shown(ftxtslots.eventbanner), board) << k.ended << " " << k.home << "-" << k.away;
    EXPECT_EQ(board[1].substr(board[1].rfind(' ') + 1), std::to_string(k.home));
    EXPECT_EQ(board[2].substr(board[2].rfind(' ') + 1), std::to_string(k.away));
    EXPECT_EQ(FTXT_gettextobj(ftxtslots.eventbanner)->layout, k.ended == 2 ? 72 : 264);
    // The period's end moves the match on; the end of the game queues the
    // final whistle's sequence (the scoring summary, then the leaders).
    const int after = period;
    EXPECT_GT(after, k.ended);
    // Period 6 means the game is over. A lead after the fourth period ends it, and so does
    // overtime here, even at 3-3.
    if (after == 6) {
      ASSERT_EQ(FTXT_queuecount(), 2);
      EXPECT_EQ(FTXT_queuedmessage(0)->routine, FieldRoutine::ScoringSummary);
      EXPECT_EQ(FTXT_queuedmessage(1)->routine, FieldRoutine::GameLeaders);
    }
    FTXT_closeeventbanner();
    FTXT_setcurrent(0);
  }
  FE_gamemode = savedmode;
}

TEST_F(FieldText, ScoreboardCellsRedrawOnlyOnChange) {
  const struct {
    CellValues v;
    std::array<const char*, FTXT_CELLS> texts;
  } cases[] = {
      {{7, 3, 1, 125, 25, 1, 10, false, 35}, {"7", "3", "1", "2:05", ": 25", "1", "10", "35"}},
      {{7, 3, 5, 45, 5, 4, 0, false, 2}, {"7", "3", "OT", "0:45", ": 05", "4", "1", "2"}},
      {{0, 0, 2, 0, 90, 3, 4, true, 4}, {"0", "0", "2", "0:00", "1: 30", "3", "GL", "4"}},
      {{0, 0, 2, 0, 90, -1, 4, false, 35}, {"0", "0", "2", "0:00", "-", "-", "-", "35"}},
      {{0, 0, 2, 0, 90, 0, 4, false, 2}, {"0", "0", "2", "0:00", "1: 30", "-", "-", "2"}},
  };
  // With down -1 the play clock, down and distance all show a dash; with down 0 the play clock
  // stays. A distance of 0 is shown as 1, and the goal flag gives GL. A game clock of 45 reads
  // 0:45 here, whereas FTXT_clocktext leaves the zero out.
  for (const auto& k : cases) {
    const auto t = FTXT_celltexts(k.v);
    for (int i = 0; i < FTXT_CELLS; i++) EXPECT_EQ(t[static_cast<std::size_t>(i)], k.texts[static_cast<std::size_t>(i)]) << i;
  }
  // After the reset the first set draws all the cells. The same values again draw none, and a
  // change of the clock and the home score draws just those two.
  FTXT_resetcells();
  const int before = FTXT_cellredraws();
  FTXT_setcells(cases[0].v);
  EXPECT_EQ(FTXT_cellredraws() - before, FTXT_CELLS) << "every cell is drawn once";
  FTXT_setcells(cases[0].v);
  EXPECT_EQ(FTXT_cellredraws() - before, FTXT_CELLS) << "nothing changed";
  CellValues v = cases[0].v;
  v.seconds = 124;
  v.home = 14;
  FTXT_setcells(v);
  EXPECT_EQ(FTXT_cellredraws() - before, FTXT_CELLS + 2);
  EXPECT_EQ(FTXT_cell(0), "14");
  EXPECT_EQ(FTXT_cell(3), "2:04");
}

TEST_F(FieldText, ScoresTicker) {
  SEASONCTX_start(3);
  auto& games = *SEAS_weekgames();
  // Fifteen games: in progress or not, flagged, close or not (told apart
  // by the home score, which is the slot).
  for (int i = 0; i < 15; i++) {
    // Games 0, 5 and 10 get state 0, games 7 and 14 state 8, and the rest 1 to 6. Every third game
    // is tied and the others are 7 apart, so period 3 meets both sorts.
    ScheduleGame& g = games[static_cast<std::size_t>(i)];
    g.home = static_cast<std::uint8_t>(i);
    g.away = static_cast<std::uint8_t>(i + 15);
    g.setstate((i % 5 == 0) ? 0 : (i % 7 == 0 ? 8 : 1 + i % 6));
    g.homescore = static_cast<std::uint8_t>(i);
    g.awayscore = static_cast<std::uint8_t>((i % 3 == 0) ? i : i + 7);
  }
  weekscores[4][0][0] = 1;  // game 4: nothing to reveal
  // Works out the answer apart from the module. Period 2 keeps games 1, 2, 3, 6, 8, 9, 11, 12 and
  // 13; period 3 also asks for a margin of 3 or less, which leaves 3, 6, 9 and 12.
  const auto expected = [&](int per) {
    std::vector<std::string> out;
    for (int i = 0; i < 15; i++) {
      const ScheduleGame& g = games[static_cast<std::size_t>(i)];
      if (g.state() == 0 || g.state() >= 7 || i == 4) continue;
      if (per == 3 && std::abs(g.homescore - g.awayscore) > 3) continue;
      out.push_back(std::to_string(i));
    }
    return out;
  };
  for (int per : {2, 3}) {
    period = static_cast<std::uint16_t>(per);
    clockseconds = 100;
    down = 1;
    bannerchoice.state = 3;
    std::vector<std::string> seen;
    // Twenty stops are more than the nine games there are to tell, so the spare ones show that no
    // game comes round twice and that the ticker ends in state 2.
    for (int stop = 0; stop < 20; stop++) {
      FTXT_periodbanner();
      if (FTXT_bannerstate() == BANNER_SCORES) {
        const Lines l = shown(ftxtslots.betweenbanner);
        ASSERT_EQ(l.size(), 5u);
        seen.push_back(l[1]);
      }
      FTXT_closeresult();
      FTXT_closemessage();
      FTXT_dropclockbanner();
    }
    EXPECT_EQ(seen, expected(per)) << "period " << per;
    EXPECT_EQ(FTXT_tickerstate(), 2);
  }
  // Not in the first period, nor above 120 seconds.
  period = 1;
  FTXT_periodbanner();
  EXPECT_NE(FTXT_bannerstate(), BANNER_SCORES);
  EXPECT_EQ(std::string(TICKER_PERIODS[1]), TICKER_PERIODS[2]);
}

TEST_F(FieldText, PeriodBannerChoosesWithItsDraws) {
  bannerchoice = {BANNER_STATCARD, 3, 0, 1, 0, 0};
  STAT_cleargame();
  for (int i = 0; i < 5; i++) STAT_countup(0, 0);
  // The draw is one of four: 3 turns the passing card into the team line, and the 2 scripted
  // further down leaves it alone.
  SYS_scriptrandrange({3});
  FTXT_periodbanner();
  EXPECT_EQ(FTXT_bannerstate(), BANNER_TEAMLINE) << "one time in four a passing card becomes the team line";
  EXPECT_EQ(FTXT_gettextobj(ftxtslots.betweenbanner)->layout, 184);
  FTXT_closeresult();
  SYS_scriptrandrange({2});
  FTXT_periodbanner();
  EXPECT_EQ(FTXT_bannerstate(), BANNER_STATCARD);
  EXPECT_EQ(FTXT_gettextobj(ftxtslots.betweenbanner)->lines.back(), "PASSING") << "the template's game card";
  FTXT_closeresult();
  period = 2;
  // Template 1 in period 2 takes a draw as well, and here 1 gives the match-up.
  bannerchoice.templ = 1;
  SYS_scriptrandrange({1});
  FTXT_periodbanner();
  EXPECT_EQ(FTXT_bannerstate(), BANNER_MATCHUP) << "a quarterback's card may become the match-up";
  EXPECT_EQ(FTXT_gettextobj(ftxtslots.betweenbanner)->layout, FTXT_MATCHUPLAYOUT);
  FTXT_closeresult();
  playclock = 10;
  FTXT_periodbanner();
  EXPECT_EQ(FTXT_bannerstate(), BANNER_NONE) << "no card with 10 seconds on the play clock";
  EXPECT_EQ(SYS_scriptedleft(), 0u);
  STAT_cleargame();
}

TEST_F(FieldText, TheTallysCardBecomesTheBetweenPlaysChoice) {
  player(1, 2, "KORVEN", 31);  // field slot 2 seats roster slot 22
  matchteams[1].records[22].position = POS_WR;
  struct Case {
    StatCard card;
    BannerChoice want;
  };
  const Case cases[] = {
      {{1, 14, 2}, {BANNER_STATCARD, 14, 1, 22, POS_WR, 0}},
      {{-1, 14, 2}, {}},
      {{2, 14, 2}, {}},
      {{1, 14, 11}, {}},
  };
  // The tally gives a field slot and the choice needs a roster slot: field slot 2 is looked up in
  // seat and becomes 22, with the position from his record. A team of -1 or 2, or a field slot of
  // 11, gives no choice, and then the other fields are not compared.
  for (const Case& c : cases) {
    const BannerChoice got = FTXT_cardchoice(c.card);
    EXPECT_EQ(got.state, c.want.state) << c.card.team << "/" << c.card.fieldslot;
    if (c.want.state == BANNER_NONE) continue;
    EXPECT_EQ(got.templ, c.want.templ);
    EXPECT_EQ(got.team, c.want.team);
    EXPECT_EQ(got.slot, c.want.slot);
    EXPECT_EQ(got.position, c.want.position);
  }
  // Through the tally: an interception weighs 200, so the card always shows.
  STAT_resetdrives();
  statcardoption = 1;
  matchteams[1].ids[22] = 77;
  matchteams[1].pending[0] = GameStatEntry{2, 23, 1};
  matchteams[1].pendingcount = 1;
  down = 0;
  // The draw of 150 lies below the weight of 200, so the card is taken.
  SYS_scriptrandrange({150});
  STAT_scorepending(0);
  ASSERT_EQ(STAT_card().team, 1);
  FTXT_periodbanner();
  EXPECT_EQ(FTXT_bannerstate(), BANNER_STATCARD);
  const Lines lines = shown(ftxtslots.betweenbanner);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "KORVEN");
  EXPECT_EQ(lines.back(), "DEFENSE");
  STAT_resetdrives();
}

TEST_F(FieldText, NoCardAfterTheBallChangedHands) {
  // The possession flag alone decides: the other bits of the word leave the
  // card alone.
  bannerchoice = {BANNER_SEASONCARD, 0, 0, 1, 0, 0};
  SEASONCTX_start(3);
  // Inverting the flag sets each of the other bits at once, so a check on a wrong bit would hide
  // the card here.
  playflags = ~PF_POSSCHANGED;
  FTXT_periodbanner();
  EXPECT_EQ(FTXT_bannerstate(), BANNER_SEASONCARD);
  FTXT_closeresult();
  playflags = PF_POSSCHANGED;
  FTXT_periodbanner();
  EXPECT_EQ(FTXT_bannerstate(), BANNER_NONE);
}

// ---- The celebration's messages: the key player's camera and his state ------------

TEST_F(FieldText, PlayerStateMarksOnlyACelebrationShown) {
  FieldPlayer* p = player(0, 3, "CELLA");
  // A message carries a player as a number made by PLYR_ref, and the table must hold him for that
  // number to lead back to him.
  fieldplayers[0][3] = p;
  const struct {
    std::uint8_t command;  // his running command
    bool marked;
  } cases[] = {
      {CMD_CELEBRATE, true},  // '3': behaviour 51
      {3, false},             // the number 3 is another behaviour
      {59, false},
      {0, false},
  };
  // His first queued command decides. For a celebration scratch[5] goes from 1 to 2, the message
  // stays current and returns 0, not done. For the others nothing is touched and it returns 1, so
  // the queue can move on. scratch[5] and the current mark are reset because a celebration changes
  // them.
  for (const auto& c : cases) {
    p->queue[0].id = c.command;
    p->scratch[5] = 1;
    FTXT_setcurrent(0);
    FTXT_resetqueue();
    ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::PlayerState, PLYR_ref(p))));
    const int done = FTXT_runnextmessage();
    EXPECT_EQ(p->scratch[5], c.marked ? 2 : 1) << int(c.command);
    EXPECT_EQ(FTXT_getcurrent(), c.marked ? 1 : 0) << int(c.command) << ": held until the celebration ends";
    EXPECT_EQ(done, c.marked ? 0 : 1) << int(c.command);
  }
  // Nobody named: nothing changes and the message is done.
  FTXT_setcurrent(0);
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::PlayerState, -1)));
  EXPECT_EQ(FTXT_runnextmessage(), 1);
  EXPECT_EQ(FTXT_getcurrent(), 0);
}

TEST_F(FieldText, KeyPlayerOfThePlayEvent) {
  FieldPlayer* a = player(0, 1, "ADAMS");
  FieldPlayer* d = player(1, 2, "DOYLE");
  enum Who { FIRST, SECOND, NOBODY };
  const struct {
    PlayEvent event;
    bool secondpass;
    Who who;
  } cases[] = {
      {{1, 40, a, d}, false, FIRST},                    // a gain: the runner
      {{1, 0, a, d}, false, SECOND},                    // no gain: the tackler
      {{1, -20, a, d}, false, SECOND},
      {{1, 0, a, nullptr}, false, FIRST},               // no tackler to show
      {{2, 80, a, d}, false, FIRST},                    // the passer ...
      {{2, 80, a, d}, true, SECOND},                    // ... and every second pass the receiver
      {{3, -30, a, d}, false, FIRST},
      {{5, 0, a, nullptr}, false, NOBODY},
      {{7, 40, a, nullptr}, false, NOBODY},
      {{11, 1, a, nullptr}, false, NOBODY},
      {{9, 0, a, d}, false, SECOND},
      {{18, 0, a, d}, false, SECOND},
      {{13, 40, a, d, 96}, false, SECOND},              // a returned punt: the returner
      {{13, 40, a, d, RETURN_DOWNED}, false, FIRST},
      {{13, 40, a, nullptr, RETURN_UNKNOWN}, false, FIRST},
      {{14, 60, a, d, 0}, false, SECOND},
      {{14, 60, a, d, RETURN_UNKNOWN}, false, FIRST},
      {{17, 0, a, nullptr}, false, FIRST},
  };
  // A return of 0 units is still a return and shows the returner, while RETURN_UNKNOWN and
  // RETURN_DOWNED show the kicker even where a second player is named. The good tries and the
  // field goal give nobody.
  for (const auto& c : cases) {
    PlayContext ctx;
    ctx.secondpass = c.secondpass;
    const FieldPlayer* want = c.who == FIRST ? a : c.who == SECOND ? d : nullptr;
    EXPECT_EQ(FTXT_keyplayer(c.event, ctx), want) << c.event.kind << " " << c.event.value;
  }
}

TEST_F(FieldText, KeyPlayerCameraPicksWhomToShow) {
  startheap();
  FieldPlayer* named = player(0, 1, "NAMED");
  FieldPlayer* celebrating = player(1, 5, "PARTY");
  FieldPlayer* key = player(0, 4, "KEYMAN");
  FieldPlayer* other = player(1, 7, "OTHER");
  fieldplayers[0][1] = named;
  fieldplayers[1][5] = celebrating;
  fieldplayers[0][4] = key;
  fieldplayers[1][7] = other;
  const struct {
    int ref, kind;        // the message's player and kind
    bool celebrates;      // PARTY runs behaviour 51
    int running;          // a close-up of OTHER with this kind runs first (0 none)
    FieldPlayer* shown;   // whom the close-up shows after the message
    int phase;
  } cases[] = {
      {PLYR_ref(named), 4, true, 0, named, 4},       // a named player comes first
      {-1, 0, true, 0, celebrating, 1},              // then a celebrating one
      {-1, 0, false, 0, key, 5},                     // else the play's key player
      {-1, 0, true, 2, other, 2},                    // a scene in its phase is left alone
      {PLYR_ref(named), 4, false, 3, other, 3},
  };
  // The choice goes down a list: the named player, then one who celebrates, then the key player of
  // the event, here a gain and so its first player. A running scene in phase 2 or 3 goes before
  // all of them.
  for (const auto& c : cases) {
    INJ_resetscene();
    if (c.running) INJ_startscene(other, c.running);
    celebrating->queue[0].id = c.celebrates ? CMD_CELEBRATE : 59;
    playevent = PlayEvent{1, 40, key, nullptr};
    FTXT_setcurrent(0);
    FTXT_resetqueue();
    ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::KeyPlayerCamera, c.ref, c.kind)));
    EXPECT_EQ(FTXT_runnextmessage(), 1) << c.ref << " " << c.celebrates;
    ASSERT_NE(closeupcamera, nullptr);
    EXPECT_EQ(closeupcamera->player, c.shown) << c.ref << " " << c.celebrates << " " << c.running;
    EXPECT_EQ(INJ_scenephase(), c.phase) << c.ref << " " << c.celebrates << " " << c.running;
  }
  // Nobody to show (the kick after a touchdown): no close-up.
  INJ_resetscene();
  celebrating->queue[0].id = 59;
  // The event names KEYMAN, but kind 5 has no key player, so no scene starts.
  playevent = PlayEvent{5, 0, key, nullptr};
  FTXT_resetqueue();
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::KeyPlayerCamera, -1)));
  EXPECT_EQ(FTXT_runnextmessage(), 1);
  EXPECT_EQ(closeupcamera, nullptr);
  FTXT_resetplayevent();
}

TEST_F(FieldText, KeyPlayerIsNamedOnceFourTimesInTen) {
  startheap();
  FieldPlayer* p = player(0, 1, "NAMED");
  fieldplayers[0][1] = p;
  // Field slot 1 is roster slot 21, and both his record and his match state are kept under it.
  PlayerRecord& r = matchteams[0].records[21];
  GameState& g = matchteams[0].state[21];
  const struct {
    int samples;        // name samples on his record
    int named;          // already named this match
    std::uint32_t draw; // the chance's draw (of 100)
    std::vector<std::string> heard;
  } cases[] = {
      {3, 0, 39, {"play 1437"}},  // sample 100 + the second pick (1) + 1335
      {3, 0, 40, {}},
      {3, 1, 0, {}},
      {0, 0, 0, {}},
  };
  // A draw below 40 names him, so 39 speaks and 40 does not. The second draw picks among his
  // samples: namesample 101 plus 1 is 102, and 102 + 1335 is cue 1437. Having been named already,
  // or having no samples, keeps him silent. namecalled turns to 1 when something was heard.
  for (const auto& c : cases) {
    cueheard::CueHeard announcer;
    r.namesample = 101;
    r.namesamples = static_cast<std::uint8_t>(c.samples);
    g.namecalled = static_cast<std::uint8_t>(c.named);
    SYS_scriptrandrange({c.draw, 1});
    FTXT_namecue(p);
    SYS_scriptrandrange({});
    EXPECT_EQ(announcer.take(), c.heard) << c.samples << " " << c.named << " " << c.draw;
    EXPECT_EQ(g.namecalled, c.heard.empty() ? c.named : 1) << c.samples << " " << c.named << " " << c.draw;
  }
  // The camera names the player it shows (every draw 1, the scene's too).
  cueheard::CueHeard announcer;
  // namecalled is cleared on the next line, or the camera would find him already named and say
  // nothing.
  r.namesamples = 3;
  g.namecalled = 0;
  SYS_scriptrandrange(std::vector<std::uint32_t>(16, 1));
  ASSERT_TRUE(FTXT_queuemessage(msg(FieldRoutine::KeyPlayerCamera, PLYR_ref(p), 4)));
  FTXT_runnextmessage();
  SYS_scriptrandrange({});
  EXPECT_EQ(announcer.take(), (std::vector<std::string>{"play 1437"}));
  EXPECT_EQ(g.namecalled, 1);
}

// A season does not repeat a player's name sample: in a season game the
// pick is among the samples not said yet this season, and the one said is
// recorded; the record lasts from match to match and a new season empties
// it. Outside a season game the record is neither read nor written.
TEST_F(FieldText, SeasonGamesSkipNameSamplesSaidThisSeason) {
  FieldPlayer* p = player(0, 1, "NAMED");
  PlayerRecord& r = matchteams[0].records[21];
  GameState& g = matchteams[0].state[21];
  r.namesample = 101;  // values 101-103 (samples 1436-1438)
  r.namesamples = 3;
  const struct {
    bool season;
    std::vector<int> said;               // already said this season
    std::vector<std::uint32_t> draws;    // the chance (of 100), then the pick
    std::vector<std::string> heard;
    std::vector<int> saidafter;
  } cases[] = {
      {false, {102}, {0, 1}, {"play 1437"}, {102}},           // outside a season: any sample, none recorded
      {true, {}, {0, 1}, {"play 1437"}, {102}},               // second of three
      {true, {102}, {0, 1}, {"play 1438"}, {102, 103}},       // second of the two left
      {true, {101, 102}, {0, 0}, {"play 1438"}, {101, 102, 103}},
      {true, {103}, {0, 0}, {"play 1436"}, {101, 103}},
      {true, {101, 102, 103}, {0, 0}, {}, {101, 102, 103}},  // all said: not named
      {true, {}, {40, 0}, {}, {}},                            // the chance fails: nothing said
  };
  // The pick counts just the samples not yet said. With 102 said, 101 and 103 are left and pick 1
  // is 103, cue 1438; with 101 and 102 said, pick 0 is 103 as well. With all three said he is not
  // named and namecalled stays 0.
  for (const auto& c : cases) {
    if (c.season)
      SEASONCTX_start(3);
    else
      SEASONCTX_end();
    // A season case needs an empty record to start from: with 103 marked here and 101 picked, just
    // 101 and 103 may be found afterwards, nothing from the cases before.
    for (int v : c.said) SEAS_marknamesaid(v);
    g.namecalled = 0;
    cueheard::CueHeard announcer;
    SYS_scriptrandrange(c.draws);
    FTXT_namecue(p);
    SYS_scriptrandrange({});
    EXPECT_EQ(announcer.take(), c.heard) << c.season << " " << c.said.size();
    EXPECT_EQ(g.namecalled, c.heard.empty() ? 0 : 1) << c.season << " " << c.said.size();
    std::vector<int> after;
    // The range goes one past his samples on each side, so a mark on a neighbouring number would
    // show.
    for (int v = 100; v <= 104; v++)
      if (SEAS_namesaid(v)) after.push_back(v);
    EXPECT_EQ(after, c.saidafter) << c.season << " " << c.said.size();
  }
  // The record outlives the match; a new season empties it.
  SEASONCTX_start(3);
  SEAS_marknamesaid(101);
  SEAS_marknamesaid(102);
  // Ending and starting the module stands for the next match. namecalled belongs to the match and
  // is cleared by hand; 101 and 102 are still said, so pick 0 is 103.
  FTXT_exit();
  FTXT_init(nullptr);
  g.namecalled = 0;
  {
    cueheard::CueHeard announcer;
    SYS_scriptrandrange({0, 0});
    FTXT_namecue(p);
    SYS_scriptrandrange({});
    EXPECT_EQ(announcer.take(), (std::vector<std::string>{"play 1438"})) << "the next match of the season";
  }
  // With the record empty, pick 0 is 101 again, and 101 + 1335 is cue 1436.
  SEAS_newseason();
  for (int v = 101; v <= 103; v++) EXPECT_FALSE(SEAS_namesaid(v)) << v;
  g.namecalled = 0;
  cueheard::CueHeard announcer;
  SYS_scriptrandrange({0, 0});
  FTXT_namecue(p);
  SYS_scriptrandrange({});
  EXPECT_EQ(announcer.take(), (std::vector<std::string>{"play 1436"})) << "a new season";
}

TEST_F(FieldText, CelebrationQueuesTheCameraThenHisState) {
  FieldPlayer* p = player(1, 5, "PARTY");
  fieldplayers[1][5] = p;
  // The camera has to come first: the state message holds the queue until the celebration ends, so
  // behind it the camera would come too late. The camera message names nobody, -1, while the state
  // message carries his own reference.
  FTXT_celebrationmessage(p);
  ASSERT_EQ(FTXT_queuecount(), 2);
  EXPECT_EQ(FTXT_queuedmessage(0)->routine, FieldRoutine::KeyPlayerCamera);
  EXPECT_EQ(FTXT_queuedmessage(0)->a, -1) << "whoever celebrates when it runs";
  EXPECT_EQ(FTXT_queuedmessage(1)->routine, FieldRoutine::PlayerState);
  EXPECT_EQ(FTXT_queuedmessage(1)->a, PLYR_ref(p));
}

}  // namespace
