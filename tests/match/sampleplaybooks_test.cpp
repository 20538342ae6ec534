// The sample data set's playbooks, coach scripts and assignment catalogue
// pass the game's own checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "match/playbook.h"
#include "match/playpack.h"
#include "sim/coach.h"
#include "sim/flow.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "tools/mkdata/formats/playbookwriter.h"

namespace {

TEST(SamplePlaybooks, EveryBookIsAcceptedAndShapedAsTheMatchExpects) {
  for (std::uint32_t e = MKBOOK_FIRST; e <= MKBOOK_LAST; e++) {
    SCOPED_TRACE("entry " + std::to_string(e));
    const std::vector<std::uint8_t> b = MKBOOK_playbook(e);
    ASSERT_EQ(PBOOK_validate(b), "");
    ASSERT_LE(b.size(), e == 102 || e < 103 ? PBOOK_SIDE0BYTES : PBOOK_SIDE1BYTES);
    const bool offense = e < 103 || (e >= 105 && e <= 136);
    const int side = offense ? 0 : 1;
    PBOOK_install(b, side, 1, 1);
    ASSERT_EQ(PBOOK_state(side), PbookState::Ready);
    EXPECT_EQ(PBOOK_coachtablecount(side), offense ? 30 : 23);
    const int n = PBOOK_formationcount(side);
    EXPECT_EQ(PBOOK_formationname(side, n - 1), "CUSTOM");
    EXPECT_EQ(PBOOK_setname(side, n - 1), "PLAYS");
    const std::uint32_t plays = PBOOK_playcount(side);
    for (std::uint32_t i = plays - 24; i < plays; i++) EXPECT_TRUE(PBOOK_play(side, static_cast<int>(i)).empty());
    for (std::uint32_t i = 0; i + 24 < plays; i++) {
      const auto p = PBOOK_play(side, static_cast<int>(i));
      ASSERT_FALSE(p.empty());
      EXPECT_LE(PBOOK_text(side, p[0] | p[1] << 8).size(), 29u);
      EXPECT_EQ(PBOOK_playart(side, static_cast<int>(i)).size(), PBOOK_ARTBYTES);
    }
    for (int f = 0; f + 1 < n; f++) {
      EXPECT_EQ(PBOOK_formationart(side, f).size(), PBOOK_ARTBYTES);
      EXPECT_LE(PBOOK_formationname(side, f).size() + PBOOK_setname(side, f).size() + 3, 29u);
    }
    // The hidden CUSTOM group shows once list 1's count is raised.
    EXPECT_EQ(PBOOK_iscustom(side), 0);
    PBOOK_view(side)->nodes[1].count++;
    EXPECT_EQ(PBOOK_iscustom(side), 1);
    // Kickoff and safety formations, and default audibles naming plays.
    for (const PbookAudible& a : PBOOK_formationlist(side)) EXPECT_LT(a.play, plays);
    if (offense) {
      EXPECT_EQ(PBOOK_fixedplay(side, 0), 7);
      EXPECT_EQ(PBOOK_fixedplay(side, 2), 7);
      bool punt = false, goal = false;
      for (int f = 0; f < n; f++) {
        punt = punt || PBOOK_formation(side, f)[2] == 0x45;
        goal = goal || PBOOK_formation(side, f)[2] == 0xC5;
      }
      EXPECT_TRUE(punt && goal);
    } else {
      EXPECT_EQ(PBOOK_formation(side, 0)[2], e == 104 || e == 138 ? 0x12 : 0x11);
    }
    PBOOK_customslot(side, 24);
    EXPECT_EQ(PBOOK_text(side, PBOOK_textcount(side) - 1), "PLAY 24");
    PBOOK_free();
  }
  EXPECT_EQ(PBOOK_validatecoach(MKBOOK_coachscripts()), "");
  EXPECT_EQ(MKBOOK_playbook(70).size(), 0u);
}

// The play-calling screen walks every root the same way: group, set, play,
// following targets only. A root whose entries skip the group level sends
// the screen to a list numbered by a play (a kick-off then met an empty
// list, or a wrong one, depending on how many plays the book holds).
TEST(SamplePlaybooks, EveryRootLeadsThroughGroupsAndSetsToPlaysOfTheSet) {
  struct Root {
    int list;
    const char* what;
  };
  const Root roots[] = {{0, "free kick after a safety"}, {1, "scrimmage downs"}, {2, "kick-offs"}};
  for (std::uint32_t e = MKBOOK_FIRST; e <= MKBOOK_LAST; e++) {
    const bool offense = e < 103 || (e >= 105 && e <= 136);
    const int side = offense ? 0 : 1;
    PBOOK_install(MKBOOK_playbook(e), side, 1, 1);
    const std::uint32_t plays = PBOOK_playcount(side) - 24;
    for (const Root& r : roots) {
      SCOPED_TRACE("entry " + std::to_string(e) + ", root " + r.what);
      const auto groups = PBOOK_menulist(side, r.list);
      ASSERT_FALSE(groups.empty());
      for (const PbookMenuEntry& g : groups) {
        const auto sets = PBOOK_menulist(side, g.child);
        ASSERT_FALSE(sets.empty()) << "group label " << int{g.id};
        for (const PbookMenuEntry& set : sets) {
          const auto list = PBOOK_menulist(side, set.child);
          ASSERT_FALSE(list.empty()) << "set of formation " << int{set.id};
          for (const PbookMenuEntry& play : list) {
            EXPECT_LT(play.child, plays);
            EXPECT_EQ(play.id, set.id) << "play " << play.child;
          }
        }
      }
    }
    PBOOK_free();
  }
}

TEST(SamplePlaybooks, TheCatalogueAcceptsAndPacksEveryFormationsDefaultChoices) {
  ASSERT_EQ(PCALL_validatecatalogue(MKBOOK_catalogue()), "");
  const std::vector<std::uint8_t> cat = MKBOOK_catalogue();
  ASSERT_EQ(PCALL_setcatalogue(cat), 1);
  for (int code = 0; code < 8; code++) {
    for (int carrier : {-1, 0, 1}) {
      if (carrier == 1 && code >= 5) continue;  // slot 1 of the kicking sets is no back
      std::array<std::uint8_t, PCALL_PLAYBYTES> r{};
      r[3] = static_cast<std::uint8_t>(carrier);
      r[37] = static_cast<std::uint8_t>(code);
      std::vector<std::uint8_t> buf(PCALL_SCRIPTBYTES, 0);
      ASSERT_EQ(PCALL_packplay(r, buf, 1), 1) << "code " << code << " carrier " << carrier << ": " << PCALL_lastfault();
      EXPECT_GT(PBOOK_scriptlength(buf), PBOOK_SCRIPTHEAD);
      std::array<std::uint8_t, PCALL_ARTBYTES> art{};
      EXPECT_EQ(PCALL_packplayinfo(r, art), 1);
    }
  }
  PCALL_fieldexit();
}

// The kicking plays hand their men the kick behaviours: the kicker, the
// holder (slot 1 of the field-goal set, the slot its snap goes to) and the
// punter in their slots, every other man of the kick-off,
// punt and return sets a lane. Found through the play-script walk the
// field uses, so a wrong argument count shows as a missing command.
TEST(SamplePlaybooks, KickingPlaysGiveTheKickBehaviours) {
  struct Case {
    std::uint32_t entry;
    int side;
    std::uint8_t formationcode;
    std::uint8_t slot0, slot1, others;  // 0: any command
  };
  const Case cases[] = {
      {71, 0, 5, CMD_PUNT, CMD_LANE, CMD_LANE},          // punt
      {71, 0, 6, CMD_PLACEKICK, CMD_HOLDER, 0},          // field goal and try: slot 1 holds
      {71, 0, 7, CMD_LANE, CMD_LANE, CMD_LANE},          // kick-off return
      {103, 1, 25, CMD_KICKOFF, CMD_LANE, CMD_LANE},     // kick-off
      {104, 1, 27, CMD_KICKOFF, CMD_LANE, CMD_LANE},     // free kick after a safety
      {103, 1, 24, CMD_LANE, CMD_LANE, CMD_LANE},        // punt return
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry) + " formation " + std::to_string(c.formationcode));
    const std::vector<std::uint8_t> b = MKBOOK_playbook(c.entry);
    PBOOK_install(b, c.side, 1, 1);
    ASSERT_EQ(PBOOK_state(c.side), PbookState::Ready);
    int found = 0;
    for (int id = 0; id < static_cast<int>(PBOOK_playcount(c.side)); id++) {
      const std::span<const std::uint8_t> play = PBOOK_play(c.side, id);
      if (play.size() < PLAY_HEADERBYTES) continue;
      const std::span<const std::uint8_t> form = PBOOK_formation(c.side, (play[2] | play[3] << 8) & 0x1FFF);
      if (form.size() < 4 || form[3] != c.formationcode) continue;
      found++;
      AI_setplaydata(0, play);
      std::uint8_t cmd[4] = {};
      EXPECT_EQ(AI_getplaycommand(0, 0, c.slot0, 0, cmd), 0);
      EXPECT_EQ(AI_getplaycommand(0, 1, c.slot1, 0, cmd), 0);
      // The snap goes to the slot the set names: the punter or the holder.
      if (c.side == 0 && c.formationcode != 7) {
        EXPECT_EQ(AI_getplaycommand(0, form[4], c.formationcode == 5 ? CMD_PUNT : CMD_HOLDER, 0, cmd), 0)
            << "snap slot " << static_cast<int>(form[4]);
      }
      for (int s = 2; s < 11 && c.others != 0; s++) {
        EXPECT_EQ(AI_getplaycommand(0, s, c.others, 0, cmd), 0) << "slot " << s;
        // A lane has a length to run unless it is a returner's, and a
        // direction of at most a turn.
        EXPECT_LT(cmd[2], 128) << "slot " << s;
      }
      if (c.slot0 == CMD_PUNT) {
        ASSERT_EQ(AI_getplaycommand(0, 0, CMD_PUNT, 0, cmd), 0);
        EXPECT_EQ(cmd[1], 0) << "a plain punt, not a directional one";
      }
    }
    EXPECT_EQ(found, 1);
    AI_setplaydata(0, {});
    PBOOK_free();
  }
}

// The sample coach's offensive call: the try and a fourth down in range go
// to the field-goal group, any other fourth down to the punt group, a
// kick-off to the return group, the other downs to the scrimmage plays.
// Its defensive call answers it: the kick-off group on a kick-off, the punt
// return on every fourth down the offense punts (without it the receivers
// stood in their scrimmage defense, nobody deeper than 12 yards, and every
// punt rolled on after it landed), else the scrimmage defenses.
TEST(SamplePlaybooks, TheCoachKicksOnTheTryAndInFieldGoalRange) {
  struct Case {
    const char* name;
    int down;
    int line;  // whole units; the goal line at 800
    int group;
    int defense;  // the defense's group
  };
  const Case cases[] = {
      {"first down", 1, 0, 0, 0},
      {"third down near the goal", 3, 700, 0, 0},
      {"fourth down in range", 4, 800 - 16 * 30, 4, 0},
      {"fourth down just out of range", 4, 800 - 16 * 31, 3, 4},
      {"fourth down deep in his own half", 4, -480, 3, 4},
      {"the try", 0, 768, 4, 0},
      {"a kick-off", -1, -320, 5, 3},
  };
  const std::vector<std::uint8_t> block = MKBOOK_coachscripts();
  ASSERT_EQ(COACH_init(block), COACH_SCRIPTS);
  const std::uint16_t savedoffense = offenseteam, saveddefense = defenseteam;
  const std::int16_t saveddown = down;
  const std::int32_t savedline = scrimmagey, savedgain = linetogain;
  offenseteam = 0;
  defenseteam = 1;
  for (const Case& c : cases) {
    down = static_cast<std::int16_t>(c.down);
    scrimmagey = c.line * 65536;
    linetogain = std::min(scrimmagey + 160 * 65536, 800 * 65536);
    COACH_fillvector(0, 0);
    EXPECT_EQ(COACH_runscript(0), CR_GROUP) << c.name;
    EXPECT_EQ(coachanswer, c.group) << c.name;
    COACH_fillvector(1, 0);
    EXPECT_EQ(COACH_runscript(5), CR_GROUP) << "defense, " << c.name;
    EXPECT_EQ(coachanswer, c.defense) << "defense, " << c.name;
  }
  offenseteam = savedoffense;
  defenseteam = saveddefense;
  down = saveddown;
  scrimmagey = savedline;
  linetogain = savedgain;
  COACH_shutdown();
}

// Every man of a run play ends up with the ball or blocking for it: the
// carrier runs with it (9), the others block for him (17) or downfield (47).
// A man whose script is only a leg stands idle behind the line once the leg
// is run, and the linebacker he should meet tackles the carrier.
TEST(SamplePlaybooks, EveryManOfARunPlayBlocksOrCarries) {
  int runs = 0;
  for (std::uint32_t e = MKBOOK_FIRST; e <= MKBOOK_LAST; e++) {
    const bool offense = e < 103 || (e >= 105 && e <= 136);
    if (!offense) continue;
    PBOOK_install(MKBOOK_playbook(e), 0, 1, 1);
    ASSERT_EQ(PBOOK_state(0), PbookState::Ready);
    for (int id = 0; id < static_cast<int>(PBOOK_playcount(0)); id++) {
      const std::span<const std::uint8_t> play = PBOOK_play(0, id);
      if (play.size() < PLAY_HEADERBYTES) continue;
      AI_setplaydata(0, play);
      std::uint8_t cmd[4] = {};
      if (AI_getplaycommand(0, 0, CMD_HANDOFF, 0, cmd) != 0) continue;
      runs++;
      for (int s = 1; s < 11; s++) {
        const bool ends = AI_getplaycommand(0, s, CMD_CARRIER, 0, cmd) == 0 ||
                          AI_getplaycommand(0, s, CMD_BLOCKCARRIER, 0, cmd) == 0 ||
                          AI_getplaycommand(0, s, CMD_DOWNFIELD, 0, cmd) == 0;
        EXPECT_TRUE(ends) << "entry " << e << ", play " << id << ", slot " << s;
      }
    }
    AI_setplaydata(0, {});
    PBOOK_free();
  }
  EXPECT_GT(runs, 0);
}

// The quick passes throw short: every receiver of a slant play is weighted
// above the default and breaks off a stem of at most four yards; a screen's
// back is the read's favourite and runs his first step back behind the
// line, the decoys the least weighted.
TEST(SamplePlaybooks, QuickPassesAndScreensThrowShort) {
  int quick = 0, screens = 0;
  for (std::uint32_t e = MKBOOK_FIRST; e <= MKBOOK_LAST; e++) {
    const bool offense = e < 103 || (e >= 105 && e <= 136);
    if (!offense) continue;
    PBOOK_install(MKBOOK_playbook(e), 0, 1, 1);
    ASSERT_EQ(PBOOK_state(0), PbookState::Ready);
    for (int id = 0; id < static_cast<int>(PBOOK_playcount(0)); id++) {
      const std::span<const std::uint8_t> play = PBOOK_play(0, id);
      if (play.size() < PLAY_HEADERBYTES) continue;
      const std::string name(PBOOK_text(0, play[0] | play[1] << 8));
      const bool slants = name.ends_with("SLANTS"), screen = name.ends_with("SCREEN");
      if (!slants && !screen) continue;
      SCOPED_TRACE("entry " + std::to_string(e) + " " + name);
      AI_setplaydata(0, play);
      int favourite = -1, best = 0;
      for (int k = 0; k < 5; k++) {
        const int weight = play[4 + static_cast<std::size_t>(k)] >> 4, slot = play[4 + static_cast<std::size_t>(k)] & 15;
        if (weight == 0) continue;
        if (weight > best) best = weight, favourite = slot;
        std::uint8_t cmd[4] = {};
        ASSERT_EQ(AI_getplaycommand(0, slot, CMD_ROUTE, 0, cmd), 0) << "slot " << slot;
        if (slants) {
          EXPECT_EQ(weight, 4) << "slot " << slot;
          // A stem straight upfield, or the back's way out to the flat.
          if (cmd[2] == 0) {
            EXPECT_LE(cmd[1], 16) << "slot " << slot;
          }
        }
      }
      if (screen) {
        std::uint8_t cmd[4] = {};
        ASSERT_GE(favourite, 0);
        ASSERT_EQ(AI_getplaycommand(0, favourite, CMD_ROUTE, 0, cmd), 0);
        EXPECT_EQ(cmd[2], 64) << "the screen's favourite steps back first";
        EXPECT_GE(best, 6);
        screens++;
      } else {
        quick++;
      }
    }
    AI_setplaydata(0, {});
    PBOOK_free();
  }
  EXPECT_GT(quick, 0);
  EXPECT_GT(screens, 0);
}

// The base defenses play two deep: each COVER call sends exactly two men
// into the deep halves (zone 0 left, zone 1 right), so that a receiver
// caught underneath still meets a safety; the blitzes keep man coverage
// and put nobody in a zone.
TEST(SamplePlaybooks, BaseDefensesKeepTwoSafetiesDeep) {
  int covers = 0;
  for (std::uint32_t e = MKBOOK_FIRST; e <= MKBOOK_LAST; e++) {
    const bool offense = e < 103 || (e >= 105 && e <= 136);
    if (offense) continue;
    PBOOK_install(MKBOOK_playbook(e), 1, 1, 1);
    ASSERT_EQ(PBOOK_state(1), PbookState::Ready);
    for (int id = 0; id < static_cast<int>(PBOOK_playcount(1)); id++) {
      const std::span<const std::uint8_t> play = PBOOK_play(1, id);
      if (play.size() < PLAY_HEADERBYTES) continue;
      const std::string name(PBOOK_text(1, play[0] | play[1] << 8));
      const bool cover = name.ends_with(" COVER"), blitz = name.ends_with(" BLITZ");
      if (!cover && !blitz) continue;
      SCOPED_TRACE("entry " + std::to_string(e) + " " + name);
      AI_setplaydata(1, play);
      std::array<int, 2> halves{};
      int zones = 0;
      for (int s = 0; s < 11; s++) {
        std::uint8_t cmd[4] = {};
        if (AI_getplaycommand(1, s, CMD_ZONE, 0, cmd) != 0) continue;
        zones++;
        if (cmd[2] < 2) halves[cmd[2]]++;
      }
      if (cover) {
        EXPECT_EQ(zones, 2);
        EXPECT_EQ(halves, (std::array<int, 2>{1, 1}));
        covers++;
      } else {
        EXPECT_EQ(zones, 0);
      }
    }
    AI_setplaydata(1, {});
    PBOOK_free();
  }
  EXPECT_GT(covers, 0);
}

}  // namespace
