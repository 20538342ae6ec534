// Match team loading: any two teams into the blocks, the all-star variant,
// and message 27 between two machines (a pretended network game whose
// peer answers the barriers) with its hostile forms.
#include "gamemenus/teamload.h"

#include <gtest/gtest.h>

#include "core/buildkind.h"
#include "frontend/lobby.h"
#include "net/netgame.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "tests/league/league_fixture.h"
#include "tests/support/netfake.h"
#include "league/statstore.h"

namespace {

class TeamLoad : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    leaguetest::RosterFile f = leaguetest::smallleague(60);
    // Team 94 (an all-star squad) and team 50 (a further team) take
    // players of teams 0 and 1; 95 one of its own.
    f.rosters.resize(96, leaguetest::roster({}));
    f.rosters[50] = leaguetest::roster({5, 25});
    f.rosters[94] = leaguetest::roster({1, 21, 22});
    f.rosters[95] = leaguetest::roster({2});
    put("rostdata.dat", f.image());
    ROSTER_loadnewest();
  }
  CustomTeam* custom(const char* name) {
    CustomTeam* c = CTEAM_new();
    REC_settext(c->team.info.shortname, name);
    c->look.stadium = 0x25;
    for (int i = 0; i < 22; i++) {
      c->team.roster[static_cast<std::size_t>(i)] = static_cast<PlayerId>(i);
      REC_settext(c->players[static_cast<std::size_t>(i)].name, "C" + std::to_string(i));
      c->players[static_cast<std::size_t>(i)].position = static_cast<std::uint8_t>(i % 23);
    }
    for (int i = 22; i < 55; i++) {
      c->team.roster[static_cast<std::size_t>(i)] = PID_EMPTY;
      c->players[static_cast<std::size_t>(i)].jersey = 255;
      c->players[static_cast<std::size_t>(i)].position = 255;
    }
    return c;
  }
};

TEST_F(TeamLoad, AnyTwoTeamsLoadIntoTheBlocks) {
  struct Pair {
    int home, away;
  };
  CustomTeam* c = custom("MINE");
  const int mine = c->team.info.number;
  for (Pair p : {Pair{0, 1}, Pair{50, 94}, Pair{95, mine}, Pair{mine, 0}, Pair{1, 1}}) {
    SCOPED_TRACE(::testing::Message() << p.home << " v " << p.away);
    matchteams[0].score = 9;
    matchteams[1].timeouts = 0;
    PRE_loadmatchteams(p.home, p.away);
    for (int block = 0; block < 2; block++) {
      const MatchTeam& t = matchteams[block];
      const int team = block == 0 ? p.home : p.away;
      EXPECT_EQ(t.info.number, team);
      EXPECT_EQ(t.score, 0);
      EXPECT_EQ(t.timeouts, 3);
      EXPECT_EQ(t.loaded, 1);
      const TeamRecord* rec = ROSTER_teamrec(team);
      ASSERT_NE(rec, nullptr);
      EXPECT_EQ(REC_text(t.info.shortname), REC_text(rec->info.shortname));
      EXPECT_EQ(t.ids, rec->roster);
      for (int s = 0; s < 55 && t.ids[static_cast<std::size_t>(s)] != PID_EMPTY; s++) {
        if (team == mine)
          EXPECT_EQ(t.records[static_cast<std::size_t>(s)], c->players[static_cast<std::size_t>(s)]);
        else
          EXPECT_EQ(REC_text(t.records[static_cast<std::size_t>(s)].name),
                    REC_text(ROSTER_getplayer(t.ids[static_cast<std::size_t>(s)])->name));
      }
      for (const InjurySlot& i : t.injuries) EXPECT_EQ(i.player, PID_EMPTY);
    }
  }
  EXPECT_EQ(STAT_hasplayermap(), 0);
}

TEST_F(TeamLoad, TheAllStarGameRestoresTheLeagueList) {
  // A season's table with a change of its own, and the front end's chunks
  // attached; a fantasy league list in force.
  ROSTER_attachrost(season(), 1);
  ROSTER_attachchunks(1, season());
  ROSTER_rosttable()->ids[0][19] = 45;
  ROSTER_attachchunks(0, season());
  ROSTER_attachchunks(1, settings());
  leagueteams.count = 4;
  for (int i = 0; i < 4; i++) leagueteams.teams[i] = static_cast<std::uint16_t>(108 + i);
  const LeagueTeams before = leagueteams;

  PRE_loadallstarteams(95, 0);
  EXPECT_EQ(matchteams[0].ids[0], 2);
  EXPECT_EQ(matchteams[0].ids[1], PID_EMPTY);
  EXPECT_EQ(matchteams[1].ids[1], 1);
  EXPECT_EQ(matchteams[1].ids[19], 45);
  EXPECT_EQ(leagueteams.count, before.count);
  EXPECT_EQ(leagueteams.teams, before.teams);
  // The front end's chunks are attached again.
  EXPECT_EQ(ROSTER_attachedslot(), settings());
  // Both all-star squads: no chunk attached meanwhile.
  PRE_loadallstarteams(94, 95);
  EXPECT_EQ(matchteams[0].ids[2], 22);
  EXPECT_EQ(leagueteams.teams[0], 108);
}

TEST_F(TeamLoad, TheHostsBlockReachesTheClient) {
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  PRE_loadmatchteams(1, 0);
  EXPECT_EQ(netfake::barriers(), 1);
  auto sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, 2);  // in fragments
  const std::vector<std::uint8_t> m = sent[0].bytes;
  ASSERT_EQ(m.size(), 5278u);
  EXPECT_EQ(m[0], 27);
  EXPECT_EQ(m[1], 0x2F);
  EXPECT_EQ(m[5], 1);
  EXPECT_EQ(m[2071], 1);
  EXPECT_EQ(m[2182], 20);  // first player id
  // The client's block 1 was not loaded here, but starts the match.
  EXPECT_EQ(matchteams[1].timeouts, 3);
  const MatchTeam host = matchteams[0];

  // The client takes it into block 0.
  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  matchteams[0] = MatchTeam{};
  EXPECT_TRUE(LOBBY_receiveteam(m.data(), 5278));
  EXPECT_EQ(matchteams[0].info, host.info);
  EXPECT_EQ(matchteams[0].ids, host.ids);
  EXPECT_EQ(matchteams[0].records, host.records);
  EXPECT_EQ(matchteams[0].injuries, host.injuries);
  // Through the lobby's dispatch a client also enters mode 12.
  FE_gamemode = 0;
  LOBBY_dispatch(netfake::peer()->conn, m.data(), 5278, 0);
  EXPECT_EQ(FE_gamemode, 12);
  FE_gamemode = 0;
}

TEST_F(TeamLoad, ACustomTeamGetsANewNumberOnTheOtherMachine) {
  CustomTeam* c = custom("ROAMERS");
  const int mine = c->team.info.number;
  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  PRE_loadmatchteams(0, mine);
  auto sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<std::uint8_t> m = sent[0].bytes;
  EXPECT_EQ(m[1], 0x4F | 0x10);
  EXPECT_EQ(m[7 + 8], 0x25);  // the team's look
  for (int i = 11; i < 15; i++) EXPECT_EQ(m[static_cast<std::size_t>(i)], 0);  // no link

  // The host: a new custom team after its own.
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  custom("HOSTS");
  const int before = CTEAM_count();
  EXPECT_TRUE(LOBBY_receiveteam(m.data(), 5278));
  ASSERT_EQ(CTEAM_count(), before + 1);
  const int fresh = 126 + before;
  EXPECT_EQ(matchteams[1].info.number, fresh);
  EXPECT_EQ(gameteams[0], fresh);
  CustomTeam* got = CTEAM_get(fresh);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->team.info.number, fresh);
  EXPECT_EQ(REC_text(got->team.info.shortname), "ROAMERS");
  EXPECT_TRUE(got->flags & CTEAM_FROMPEER);
  EXPECT_EQ(got->look, c->look);
  EXPECT_EQ(got->players[3], c->players[3]);
  EXPECT_EQ(matchteams[1].ids, c->team.roster);
}

TEST_F(TeamLoad, HostileTeamMessagesAreDropped) {
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  PRE_loadmatchteams(1, 0);
  const std::vector<std::uint8_t> good = netfake::takesends().at(0).bytes;
  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  const MatchTeam before = matchteams[0];
  // A byte to change, or a text to fill without its zero (at -1: the
  // team info's short name, at -2: the first player's name).
  struct Bad {
    const char* what;
    long at;
    int value;
  };
  const Bad bad[] = {
      {"flags from both sides", 1, 0x3F},
      {"flags from neither", 1, 0x0F},
      {"flags bit 7", 1, 0xAF},
      {"from the client to a client", 1, 0x1F},
      {"team number 126 without an image", 5, 126},
      {"team info number 200", 2071, 200},
      {"an unterminated short name", -1, 0},
      {"a player id at the player count", 2182, 60},
      {"a created id past slot 127", 2183, 0x81},
      {"a position code 23", 2292 + 14, 23},
      {"an unterminated player name", -2, 0},
      {"an injured player's id", 5262, 61},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    std::vector<std::uint8_t> m = good;
    if (b.at == -1) {
      for (std::size_t i = 2072; i < 2093; i++) m[i] = 'X';
    } else if (b.at == -2) {
      for (std::size_t i = 2292; i < 2305; i++) m[i] = 'X';
    } else {
      m[static_cast<std::size_t>(b.at)] = static_cast<std::uint8_t>(b.value);
      if (b.at == 5262) m[5263] = 0;
    }
    EXPECT_FALSE(LOBBY_receiveteam(m.data(), 5278));
  }
  EXPECT_FALSE(LOBBY_receiveteam(good.data(), 5277));
  EXPECT_FALSE(LOBBY_receiveteam(nullptr, 5278));
  // The host's own block never comes from the peer.
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  EXPECT_FALSE(LOBBY_receiveteam(good.data(), 5278));
  // Without a network game nothing is taken.
  netfake::endgame();
  EXPECT_FALSE(LOBBY_receiveteam(good.data(), 5278));
  EXPECT_EQ(matchteams[0].ids, before.ids);
  EXPECT_EQ(matchteams[0].info, before.info);
  EXPECT_EQ(CTEAM_count(), 0);
}

TEST_F(TeamLoad, AMatchStartsFromTheLoadedBlocks) {
  PRE_loadmatchteams(0, 1);
  ROSTER_setdepthmodes();
  ROSTER_initplaybooks();
  matchrunning = 1;
  for (int team = 0; team < 2; team++) {
    ROSTER_builddepth(team);
    ROSTER_fieldlineup(team);
  }
  for (int team = 0; team < 2; team++) {
    SCOPED_TRACE(team);
    const MatchTeam& t = matchteams[team];
    EXPECT_EQ(t.offplaybook, 72u + t.info.offplaybook);
    EXPECT_EQ(t.offrows, 8);
    EXPECT_EQ(t.defrows, 6);
    // Every slot of every row holds one of the team's players.
    for (const DepthChartRow& r : t.offdepth)
      for (std::uint8_t s : r.slots) EXPECT_TRUE(s == SLOT_UNSET || t.ids[s] != PID_EMPTY);
    for (int r = 0; r < t.offrows; r++)
      for (std::uint8_t s : t.offdepth[static_cast<std::size_t>(r)].slots) EXPECT_NE(s, SLOT_UNSET);
    // The side's current row is seated: offence for team 0, defence for 1.
    const DepthChartRow& row = team == 0 ? t.offdepth[0] : t.defdepth[0];
    for (int i = 0; i < 11; i++) {
      EXPECT_EQ(t.seat[static_cast<std::size_t>(i)], row.slots[static_cast<std::size_t>(i)]);
      const FieldPlayer* f = PLYR_get(team, i);
      EXPECT_EQ(f->formpos, row.codes[static_cast<std::size_t>(i)] & 0x1F);
      EXPECT_EQ(f->position, t.records[row.slots[static_cast<std::size_t>(i)]].position);
      EXPECT_EQ(f->strength, LINEUP_situationrating(team, row.slots[static_cast<std::size_t>(i)], COL_STR, f));
    }
  }
}

TEST_F(TeamLoad, TeamPicturesOfFileAndCustomTeams) {
  CustomTeam* c = custom("PICS");
  c->look.baseteam = 17;
  PRE_loadmatchteams(12, c->team.info.number);
  EXPECT_EQ(ROSTER_teambankindex(0, 0), 12);
  EXPECT_EQ(ROSTER_teambankindex(0, 1), 12 + 139);
  EXPECT_EQ(ROSTER_teambankindex(1, 0), 126);  // custom teams share the picture after the file's
  buildkind = BuildKind::Software;
  EXPECT_EQ(ROSTER_teambankindex(1, 1), 17 + 139);  // tolvpcl: the base team's
  EXPECT_EQ(ROSTER_teamlogoentry(1, 1), 17);
  buildkind = BuildKind::Direct3D;
  // The entries of the two logo words (objects 1 and 2 below).
  EXPECT_EQ(ROSTER_teamlogoentry(0, 0), 12 + 258);
  EXPECT_EQ(ROSTER_teamlogoentry(0, 1), 12);
  EXPECT_EQ(ROSTER_teamlogoentry(1, 0), 126 + 258);
  EXPECT_EQ(ROSTER_teamlogoentry(1, 1), 126);
  EXPECT_EQ(ROSTER_teamlogoentry(2, 0), 0) << "only match teams 0 and 1";
  // Without the display objects' pools no object is made, and nothing
  // breaks.
  ROSTER_createteamnodes();
  ROSTER_freeteamnodes();
  for (const MatchTeam& t : matchteams)
    for (DisplayObject* o : t.nodes) EXPECT_EQ(o, nullptr);

  // With them: four shown pictures a team, of the team's picture entries
  // (the last one the front end's or the match's), all freed again.
  PIXF_initpalettes();
  ASSERT_EQ(OBJ_init(&frontendconfig), 1);
  const int free = OBJ_freeobjects();
  matchrunning = 1;
  ROSTER_createteamnodes();
  EXPECT_EQ(OBJ_freeobjects(), free - 8);
  const std::uint32_t entries[2][4] = {{12 + 129, 12 + 258, 12, 12 + 387}, {126 + 129, 126 + 258, 126, 126 + 387}};
  for (int team = 0; team < 2; team++)
    for (int k = 0; k < 4; k++) {
      DisplayObject* o = matchteams[team].nodes[static_cast<std::size_t>(k)];
      ASSERT_NE(o, nullptr);
      EXPECT_TRUE(o->flags & OBJF_VISIBLE);
      EXPECT_EQ(PIC_instance(o)->entry, entries[team][k]) << team << " " << k;
    }
  ROSTER_freeteamnodes();
  EXPECT_EQ(OBJ_freeobjects(), free);
  OBJ_shutdown();
  PIXF_freepalettes();
}

TEST(SetupHelpers, OffenceAndKickersAndTheClimateTable) {
  leaguetest::resetleague();
  for (int p = 0; p < 64; p++) {
    matchteams[0].records[0].position = static_cast<std::uint8_t>(p | 0x80);
    EXPECT_EQ(PRE_isoffenseorkicker(0, 0), p <= 9 || p == 21 || p == 22 ? 1 : 0) << p;
  }
  EXPECT_EQ(PRE_isoffenseorkicker(0, 60), 0);
  EXPECT_EQ(PRE_climateadjust(0), 4);
  EXPECT_EQ(PRE_climateadjust(8), -3);
  EXPECT_EQ(PRE_climateadjust(39), 2);
  EXPECT_EQ(PRE_climateadjust(40), 0);
  EXPECT_EQ(PRE_climateadjust(-1), 0);
  leaguetest::resetleague();
}

}  // namespace
