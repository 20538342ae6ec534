// The current roster file: choosing the newest valid file, reconciling the
// settings store, and the player and team fetches with their special ids.
#include "league/roster.h"

#include <gtest/gtest.h>

#include "league/cteam.h"
#include "league/jersey.h"
#include "league/rosttable.h"
#include "tests/league/league_fixture.h"

namespace {

using leaguetest::RosterFile;

class Roster : public LeagueFilesTest {
 protected:
  // The path is relative to the test's root folder. The tests put files both there and in
  // rosters/, while the roster calls take and return the bare file name.
  void write(const std::string& where, RosterFile f) { put(where, f.image()); }
};

TEST_F(Roster, TheNewestValidFileOpensAndADamagedNewerOneIsSkipped) {
  RosterFile old = leaguetest::smallleague();
  old.date = 0x07CF0101;
  write("rostdata.dat", old);
  RosterFile newer = leaguetest::smallleague();
  newer.date = 0x07CF0202;
  newer.players[0].name = "NEWER";
  write("rosters/ROST2.DAT", newer);
  RosterFile broken = leaguetest::smallleague();
  broken.date = 0x07D00101;
  // The smallleague file has 60 players, so id 999 makes the parser refuse it. It also carries the
  // highest date of the three, so a choice by date alone would pick it.
  broken.rosters[0][0] = 999;  // no such player
  write("rosters/ROSTBAD.DAT", broken);

  // Asked before anything is loaded, so the search for the newest date has to validate the files
  // itself and pass over the damaged one.
  EXPECT_EQ(ROSTER_newestdate(), 0x07CF0202u);
  EXPECT_EQ(ROSTER_loadnewest(), 1);
  EXPECT_EQ(std::string(ROSTER_filename()), "ROST2.DAT");
  EXPECT_EQ(ROSTER_currentdate(), 0x07CF0202u);
  EXPECT_EQ(ROSTER_tabledate(ROSTER_NEWESTSLOT), 0x07CF0202u);
  EXPECT_EQ(REC_text(ROSTER_getplayer(0)->name), "NEWER");
  // Skipping a damaged file leaves a diagnostic with its name but raises no box, as long as a
  // valid file remains.
  EXPECT_TRUE(said("ROSTBAD.DAT"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Roster, OfTwoFilesWithTheNewestDateTheLastListedOpens) {
  RosterFile a = leaguetest::smallleague();
  a.date = 0x07CF0505;
  a.players[0].name = "FIRST";
  write("rostdata.dat", a);
  // The copy keeps the date and changes only the first player's name, so that name tells which of
  // the two was opened.
  RosterFile b = a;
  b.players[0].name = "SECOND";
  write("rosters/rostzzz.dat", b);
  ROSTER_loadnewest();
  EXPECT_EQ(std::string(ROSTER_filename()), "rostzzz.dat");
  EXPECT_EQ(REC_text(ROSTER_getplayer(0)->name), "SECOND");
}

TEST_F(Roster, WithoutAValidFileOneBoxSaysWhatIsWrongAndEnds) {
  struct Case {
    const char* what;
    bool present;
    const char* said;
  };
  const Case cases[] = {
      {"damaged", true, "The roster data file rostdata.dat is damaged ("},
      {"missing", false, "The roster data file rostdata.dat is missing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    if (c.present) {
      RosterFile bad = leaguetest::smallleague();
      bad.teams = 30;  // cannot be the game's rosters
      write("rostdata.dat", bad);
    } else {
      // Both cases share one folder, so the damaged file of the first case must go before the
      // second can find it missing.
      std::filesystem::remove(root / "rostdata.dat");
    }
    // The fatal end arrives here as an exception. Should ROSTER_loadnewest return normally, the
    // text stays empty and the search below fails, so a missing stop is caught as well.
    std::string text;
    try {
      ROSTER_loadnewest();
    } catch (const FatalStop& e) {
      text = e.what();
    }
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    EXPECT_TRUE(boxes.empty()) << "no box of the file layer before it";
    // The team count is still 0 after the stop, so nothing of the refused file was taken over.
    EXPECT_EQ(ROSTER_teamcount(), 0);
  }
}

TEST_F(Roster, ARefusedFileLeavesTheOpenRostersAsTheyWere) {
  write("rostdata.dat", leaguetest::smallleague());
  ASSERT_EQ(ROSTER_openfile("rostdata.dat"), 1);
  RosterFile bad = leaguetest::smallleague();
  bad.players[1].position = 30;
  write("rosters/bad.dat", bad);
  // The file is found in rosters/ by its bare name and then refused for position code 30. A
  // missing file gives the same 0, so the result does not tell the two apart.
  EXPECT_EQ(ROSTER_openfile("bad.dat"), 0);
  EXPECT_EQ(ROSTER_openfile("missing.dat"), 0);
  EXPECT_EQ(std::string(ROSTER_filename()), "rostdata.dat");
  EXPECT_EQ(ROSTER_teamcount(), 126);
}

TEST_F(Roster, AStoreOfAnotherDateIsRebuiltFromTheFileAtStartUp) {
  RosterFile f = leaguetest::smallleague();
  f.freeagents = 5;
  f.firstfreeagent = 40;
  write("rostdata.dat", f);
  // The settings store gets a date that no file carries before the load. Loading must notice the
  // difference and replace the store's date along with its rosters and free agents.
  putdate(settings(), 0x07000101);
  ROSTER_loadnewest();
  EXPECT_EQ(storedate(settings()), f.date);
  ROSTER_attachchunks(1, settings());
  EXPECT_EQ(ROSTER_rostid(0, 3), 3);
  // Team 1 holds players 20 to 39, so its slot 19 is 39 and slot 20 is the first empty one. Free
  // agents count from the file's first one: index 4 is 40 + 4 = 44.
  EXPECT_EQ(ROSTER_rostid(1, 19), 39);
  EXPECT_EQ(ROSTER_rostid(1, 20), PID_EMPTY);
  EXPECT_EQ(ROSTER_freeagentcount(), 5);
  EXPECT_EQ(ROSTER_freeagent(4), 44);
  EXPECT_EQ(ROSTER_createdcount(), 0);
}

TEST_F(Roster, MatchDateOpensTheFileOfTheStoresDate) {
  RosterFile a = leaguetest::smallleague();
  a.date = 0x07CF0101;
  write("rostdata.dat", a);
  RosterFile b = leaguetest::smallleague();
  b.date = 0x07CF0909;
  b.players[0].name = "LATER";
  write("rosters/rostb.dat", b);
  ROSTER_loadnewest();
  ASSERT_EQ(ROSTER_currentdate(), 0x07CF0909u);

  // No date and an equal date need nothing.
  putdate(season(), 0);
  EXPECT_EQ(ROSTER_matchdate(season(), 0), 0);
  putdate(season(), 0x07CF0909);
  EXPECT_EQ(ROSTER_matchdate(season(), 0), 0);
  putdate(season(), 0x07CF0101);
  // The second argument of 1 only asks whether the dates differ; 0 also opens the matching file.
  // The result is 1 for a difference in either mode, even when no file has the date, so it does
  // not prove that a file was opened.
  EXPECT_EQ(ROSTER_matchdate(season(), 1), 1);
  EXPECT_EQ(std::string(ROSTER_filename()), "rostb.dat");  // only checked
  EXPECT_EQ(ROSTER_matchdate(season(), 0), 1);
  EXPECT_EQ(std::string(ROSTER_filename()), "rostdata.dat");
  EXPECT_EQ(ROSTER_currentdate(), 0x07CF0101u);
  EXPECT_EQ(ROSTER_tabledate(season()), 0x07CF0101u);
  // A date no file has: the open rosters stay under their own date.
  putdate(season(), 0x07D00303);
  EXPECT_EQ(ROSTER_matchdate(season(), 0), 1);
  EXPECT_EQ(ROSTER_currentdate(), 0x07CF0101u);
}

TEST_F(Roster, SaveDateWritesTheCurrentDateOrLoadsTheStores) {
  write("rostdata.dat", leaguetest::smallleague());
  ROSTER_loadnewest();
  EXPECT_EQ(ROSTER_savedate(season(), 0), 1);
  EXPECT_EQ(storedate(season()), 0x07CF0101u);
  // Only the store is changed, so the slot's date can become 0x01020304 only by being read from
  // it. With 0 the copy goes the other way, from the open file's date into the store.
  putdate(season(), 0x01020304);
  EXPECT_EQ(ROSTER_savedate(season(), 1), 1);
  EXPECT_EQ(ROSTER_tabledate(season()), 0x01020304u);
  EXPECT_EQ(ROSTER_savedate(5, 0), 0);  // no store in that slot
}

TEST_F(Roster, PlayersByEveryFormOfId) {
  RosterFile f = leaguetest::smallleague();
  f.players[7].position = 4;
  write("rostdata.dat", f);
  ROSTER_loadnewest();

  const PlayerRecord* del = ROSTER_getplayer(PID_DELETED);
  EXPECT_EQ(REC_text(del->name), "DELETED");
  // Weight is kept less WEIGHT_BASE and needs it added back, while height is stored as it is.
  EXPECT_EQ(del->ratings[COL_WGT] + WEIGHT_BASE, 200);
  EXPECT_EQ(del->ratings[COL_HGT], 72);
  EXPECT_EQ(del->jersey, 0);
  EXPECT_EQ(del->position, 0);
  EXPECT_EQ(del->ratings[COL_STR], 0);

  EXPECT_EQ(REC_text(ROSTER_getplayer(7)->name), "P7");
  EXPECT_EQ(ROSTER_portraitofid(7), 8);
  // Beyond the players: an empty record and a diagnostic.
  EXPECT_EQ(REC_text(ROSTER_getplayer(60)->name), "");
  EXPECT_TRUE(said("NO PLAYER WITH THE ID 60"));
  // Created players and prospects only while the chunks are attached.
  EXPECT_EQ(REC_text(ROSTER_getplayer(0x8002)->name), "");
  ROSTER_attachchunks(1, settings());
  PlayerRecord made{};
  REC_settext(made.name, "MADE");
  made.jersey = 12;
  // A created player's id is 0x8000 plus its slot, handed out in order from slot 0.
  EXPECT_EQ(ROSTER_addcreated(made), 0x8000);
  EXPECT_EQ(ROSTER_addcreated(made), 0x8001);
  EXPECT_EQ(REC_text(ROSTER_getplayer(0x8001)->name), "MADE");
  // Attached chunks alone do not bring prospects: id 1700 stays empty until FRANTEST_use switches
  // them on.
  EXPECT_EQ(REC_text(ROSTER_getplayer(1700)->name), "");
  FRANTEST_use(true);
  // Prospects are 1650-4519; 4520 would read past the class words.
  for (PlayerId id : {PlayerId{1650}, PlayerId{1700}, PlayerId{4519}}) {
    PlayerRecord made_prospect{};
    // The prospect is generated here apart from the fetch, and the names have to agree, so the
    // same id must give the same player each time. 1650 and 4519 are the two ends of the range.
    genplayer(&made_prospect, id);
    EXPECT_FALSE(REC_text(made_prospect.name).empty());
    EXPECT_EQ(REC_text(ROSTER_getplayer(id)->name), REC_text(made_prospect.name)) << id;
  }
  EXPECT_EQ(REC_text(ROSTER_getplayer(4520)->name), "");
  // The table's position override.
  ROSTER_attachchunks(0, settings());
  // The chunks attached earlier are released first. The table is then chosen before they are
  // attached again, the same order the other tests with a table use.
  ROSTER_attachrost(settings(), 1);
  ROSTER_attachchunks(1, settings());
  // Team 0 has player 7 in slot 7, so slot and id agree here. The override reaches both the fetch
  // by id and the copy, while the file's record keeps position 4, which returns once the map flag
  // is cleared.
  ROSTER_setrostposition(0, 7, 0x80 | POS_WR);
  EXPECT_EQ(ROSTER_getplayer(7)->position, 0x80 | POS_WR);
  PlayerRecord copy;
  ROSTER_copyplayer(7, &copy);
  EXPECT_EQ(copy.position, 0x80 | POS_WR);
  ROSTER_setmapflag(0);
  EXPECT_EQ(ROSTER_getplayer(7)->position, 4);
  // An empty id sets only the jersey and the position.
  PlayerRecord keep = made;
  // A caller that reuses a record keeps the previous player's name and ratings after an empty id.
  // Jersey and position 255 are what mark the slot as empty.
  ROSTER_copyplayer(PID_EMPTY, &keep);
  EXPECT_EQ(keep.jersey, 255);
  EXPECT_EQ(keep.position, 255);
  EXPECT_EQ(REC_text(keep.name), "MADE");
}

TEST_F(Roster, TeamRecordsComeFromTheFileTheTableOrTheCustomTeams) {
  write("rostdata.dat", leaguetest::smallleague());
  ROSTER_loadnewest();
  TeamInfo info;
  ROSTER_getteaminfo(1, &info);
  EXPECT_EQ(REC_text(info.shortname), "TEAM1");
  PlayerId ids[55];
  ROSTER_getteamplayers(1, ids);
  EXPECT_EQ(ids[0], 20);

  // A custom team from the team count on.
  CustomTeam* c = CTEAM_new();
  ASSERT_NE(c, nullptr);
  // File teams are numbered 0 to 125, so the first custom team gets 126, the team count.
  EXPECT_EQ(c->team.info.number, 126);
  REC_settext(c->team.info.shortname, "MINE");
  c->team.roster = leaguetest::roster({0, 1});
  // The fetch returns the custom team's own record and not a copy, so changes made through c are
  // seen at once.
  EXPECT_EQ(ROSTER_teamrec(126), &c->team);
  ROSTER_getteamplayers(126, ids);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ROSTER_teamrec(127), nullptr);
  // A number without a team has no record, yet the info is still filled in with the number asked
  // for.
  ROSTER_getteaminfo(127, &info);
  EXPECT_EQ(info.number, 127);

  // With the table attached a league team's roster is its row; a team that
  // is not in the league list keeps its own record.
  ROSTER_attachrost(settings(), 1);
  ROSTER_attachchunks(1, settings());
  // Only the table's row changes. The file's record for team 1 still starts with player 20, so
  // reading 55 proves that the row was used.
  ROSTER_rosttable()->ids[1][0] = 55;
  ROSTER_getteamplayers(1, ids);
  EXPECT_EQ(ids[0], 55);
  ROSTER_getteamplayers(50, ids);
  EXPECT_EQ(ids[0], PID_EMPTY);
  // The sum is 5 when each of the five ids answers 1; id 10 below is the counterexample.
  EXPECT_EQ(ROSTER_specialteamid(9) + ROSTER_specialteamid(41) + ROSTER_specialteamid(51) + ROSTER_specialteamid(81) +
                ROSTER_specialteamid(86),
            5);
  EXPECT_EQ(ROSTER_specialteamid(10), 0);
}

TEST_F(Roster, LoadingATeamMakesItsJerseysUnique) {
  RosterFile f = leaguetest::smallleague();
  // Three quarterbacks share number 12. Players 0 and 23 come from different teams and 46 from
  // neither of these two, so the clash first arises in the list loaded below.
  for (int i : {0, 23}) {
    f.players[static_cast<std::size_t>(i)].position = POS_QB;
    f.players[static_cast<std::size_t>(i)].jersey = 12;
  }
  f.players[46].position = POS_QB;
  f.players[46].jersey = 12;
  write("rostdata.dat", f);
  ROSTER_loadnewest();
  // The initialiser fills the entries after 0xFFFF with zero, and zero is the id of player 0, not
  // an empty slot.
  const PlayerId ids[55] = {0, 23, 46, 1, 0xFFFF};
  PlayerRecord recs[55];
  ROSTER_loadteamplayers(0, ids, recs);
  // The first holder in list order keeps 12 and the later ones move up to the next free number, 13
  // and then 14. Player 1 wears 2, which nobody shares, and is left alone; the empty slot reads
  // 255.
  EXPECT_EQ(recs[0].jersey, 12);
  EXPECT_EQ(recs[1].jersey, 13);
  EXPECT_EQ(recs[2].jersey, 14);
  EXPECT_EQ(recs[3].jersey, 2);
  EXPECT_EQ(recs[4].jersey, 255);
}

TEST_F(Roster, UnloadDetachesIntoTheStoreAndClosesTheFile) {
  write("rostdata.dat", leaguetest::smallleague());
  ROSTER_loadnewest();
  ROSTER_attachrost(season(), 1);
  ROSTER_attachchunks(1, season());
  PlayerRecord made{};
  made.jersey = 9;
  ROSTER_addcreated(made);
  // Taken before the unload, since the checks below compare the count that remains with this one.
  const std::uint16_t teams = ROSTER_teamcount();
  ROSTER_unload(season());
  // The records go with the file; the count stays, so custom team numbers
  // still start where they did (a match runs with the file closed).
  EXPECT_EQ(ROSTER_teamrecords(), nullptr);
  EXPECT_EQ(ROSTER_teamcount(), teams);
  EXPECT_GT(teams, 0);
  EXPECT_EQ(CTEAM_iscustom(0), 0);
  EXPECT_EQ(CTEAM_iscustom(teams), 1);
  EXPECT_EQ(ROSTER_rosttable(), nullptr);
  EXPECT_EQ(ROSTER_currentdate(), ROSTER_tabledate(0));
  // The created player was added only to the attached chunks. Finding one after attaching again
  // shows that ROSTER_unload wrote it back to the season store before letting go.
  ROSTER_attachcreated(1, season());
  EXPECT_EQ(ROSTER_createdcount(), 1);
}

}  // namespace
