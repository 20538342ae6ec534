// User profiles: the 6-bit packing against bytes worked out by hand, a
// profile file written from the record's table, a round trip through a
// match team, recording results, loading and saving files, refusing bad
// records, the custom playbook's tree filter and the custom plays placed
// in a playbook.
#include <gtest/gtest.h>

#include <cstring>

#include "core/appstate.h"
#include "frontend/femain.h"
#include "tests/support/playbook_fixture.h"
#include "tests/support/catalogue_fixture.h"
#include "core/seams/frontend_seam.h"
#include "sim/seams/sim_seam.h"
#include "sim/control.h"
#include "tests/frontend/frontend_fixture.h"
#include "tools/mkdata/formats/savewriters.h"

namespace {

Bytes packed(std::initializer_list<std::uint8_t> values) {
  std::vector<std::uint8_t> v(values);
  Bytes out((v.size() + 3) / 4 * 3, 0xEE);
  PROF_packvalues(v.data(), static_cast<int>(v.size()), out.data());
  return out;
}

// A USPR record from the table, byte by byte.
Bytes usprfixture() {
  Bytes p(3972, 0);
  std::memcpy(&p[0], "ANNA 7", 6);
  p[11] = 1;       // custom playbook
  p[12] = 30;      // the general playbook
  p[15] = 0;       // saved flag as stored
  p[20] = 5;       // team
  p[21] = 0;       // manual depth charts
  p[22] = 2;       // base
  p[23] = 3;       // node count
  for (int n = 0; n < 9; n++) {
    p[24 + 4 * static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(10 + n);  // offensive play n
    p[26 + 4 * static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(n);       // its formation
    p[60 + 4 * static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(40 + n);  // defensive play n
  }
  for (std::size_t i = 96; i < 759; i++) p[i] = static_cast<std::uint8_t>(i);
  for (std::size_t play = 0; play < 48; play++) std::memcpy(&p[762 + 38 * play + 4], "EMPTY", 5);
  std::memcpy(&p[762 + 38 * 2 + 4], "SLANT", 5);
  p[762 + 38 * 2] = 0x07;
  p[762 + 38 * 2 + 1] = 0x20;  // a pass play from formation 7
  p[2586] = 2;                 // node 0: two entries from 0
  p[2588] = 1;                 // node 1: one entry from 2
  p[2589] = 2;
  p[2684] = 11;                // entry 0: id 11, child 3 (node 1 + base 2)
  p[2685] = 3;
  p[3860] = 4;                 // wins
  p[3862] = 2;                 // losses
  p[3868] = 35;                // biggest win 35-7
  p[3870] = 7;
  std::memcpy(&p[3876], "BOB", 3);  // opponent 0
  p[3887] = 1;
  p[3888] = 3;                 // wins against him
  p[3896] = 0x2C;              // points scored 300
  p[3897] = 0x01;
  return p;
}

UserProfile profileof(const Bytes& uspr) {
  UserProfile p{};
  PROF_readprofile(ConstProfileBytes(uspr.data(), USERPROFILE_BYTES), p);
  return p;
}

Bytes bytesof(const UserProfile& p) {
  Bytes b(USERPROFILE_BYTES);
  PROF_writeprofile(p, ProfileBytes(b.data(), USERPROFILE_BYTES));
  return b;
}

}  // namespace

TEST(ProfilePacking, FourValuesInThreeBytes) {
  // 54 = 0b11'01'10: its top pair in byte 1, then byte 2, then byte 3.
  EXPECT_EQ(packed({1, 2, 3, 54}), (Bytes{0xC1, 0x42, 0x83}));
  EXPECT_EQ(packed({63, 0, 0, 0}), (Bytes{0x3F, 0x00, 0x00}));
  // A last group of two repeats the places 3 and 4 of the group before.
  EXPECT_EQ(packed({1, 2, 3, 54, 5, 6}), (Bytes{0xC1, 0x42, 0x83, 0xC5, 0x46, 0x83}));
  // 255 (an unset slot) packs as 63.
  EXPECT_EQ(packed({255, 255, 255, 255}), (Bytes{0xFF, 0xFF, 0xFF}));
  std::uint8_t back[6];
  const Bytes b = packed({1, 2, 3, 54, 5, 6});
  PROF_unpackvalues(b.data(), 6, back);
  EXPECT_EQ(Bytes(back, back + 6), (Bytes{1, 2, 3, 54, 5, 6}));
}

TEST(ProfileRecord, TheTableFixtureReadsAndWritesBack) {
  const Bytes fixture = usprfixture();
  const UserProfile p = profileof(fixture);
  EXPECT_EQ(PROF_name(p), "ANNA 7");
  EXPECT_EQ(p.custombook, 1);
  EXPECT_EQ(p.playbook, 30);
  EXPECT_EQ(p.team, 5);
  EXPECT_EQ(p.bookbase, 2);
  EXPECT_EQ(p.bookcount, 3);
  EXPECT_EQ(p.offaudibles[3][0], 13);
  EXPECT_EQ(p.offaudibles[3][1], 3);
  EXPECT_EQ(p.defaudibles[8][0], 48);
  EXPECT_EQ(p.offsubs[0], 96);
  EXPECT_EQ(p.order[41], 758 & 0xFF);
  EXPECT_FALSE(PROF_isemptyplay(p.offplays[2]));
  EXPECT_TRUE(PROF_isemptyplay(p.offplays[1]));
  EXPECT_EQ(p.nodes[1].count, 1);
  EXPECT_EQ(p.nodes[1].first, 2);
  EXPECT_EQ(p.entries[0].id, 11);
  EXPECT_EQ(p.records.wins, 4);
  EXPECT_EQ(p.records.bigwinother, 7);
  EXPECT_EQ(REC_text(p.records.opponents[0].name), "BOB");
  EXPECT_EQ(p.records.opponents[0].pointsfor, 300);
  EXPECT_EQ(bytesof(p), fixture);
  std::string why;
  EXPECT_TRUE(PROF_checkprofile(p, &why)) << why;
}

TEST(ProfileRecord, RecordsFromOutsideAreChecked) {
  struct Case {
    std::size_t at;
    std::uint8_t value;
    const char* why;
  };
  const Case cases[] = {
      {0, 'a', "CHARACTER"},       {0, '/', "CHARACTER"},  {9, 'X', "TOO LONG"},  {20, 30, "TEAM"},
      {12, 31, "PLAYBOOK"},        {11, 2, "CUSTOM"},      {21, 2, "DEPTH"},      {23, 50, "NODES"},
      {762 + 4 + 5, 'S', "PLAY NAME"}, {3887, 2, "OPPONENT FLAG"},
  };
  for (const Case& c : cases) {
    Bytes b = usprfixture();
    b[c.at] = c.value;
    if (c.at == 9) std::memset(&b[0], 'X', 10);
    if (c.at == 762 + 4 + 5) std::memset(&b[762 + 4], 'S', 11);
    std::string why;
    EXPECT_FALSE(PROF_checkprofile(profileof(b), &why)) << c.at;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.at << ": " << why;
  }
  Bytes b = usprfixture();
  b[10] = 'Z';  // the name's field without its zero
  std::memset(&b[0], 'Z', 11);
  EXPECT_FALSE(PROF_checkprofile(profileof(b), nullptr));
}

class Profiles : public FrontTest {
 protected:
  void putprofile(const std::string& file, const Bytes& uspr) { put("save/" + file, MKSAVE_store({{"USPR", uspr}})); }
  static Bytes named(const char* name) {
    Bytes b = usprfixture();
    std::memset(&b[0], 0, 11);
    std::memcpy(&b[0], name, std::strlen(name));
    return b;
  }
};

TEST_F(Profiles, AFileFromTheTableLoadsAndFiveFilesLoadFour) {
  putprofile("ANNA.PRO0", usprfixture());
  PROF_reloadall();
  ASSERT_EQ(PROF_count(), 1);
  UserProfile loaded = *PROF_slot(0);
  EXPECT_EQ(loaded.saved, 1) << "marked saved by the load";
  loaded.saved = 0;
  EXPECT_EQ(bytesof(loaded), usprfixture());
  for (const char* n : {"B", "C", "D", "E"}) putprofile(std::string(n) + ".PRO0", named(n));
  PROF_reloadall();
  EXPECT_EQ(PROF_count(), 4);
  EXPECT_EQ(PROF_name(*PROF_slot(0)), "ANNA 7");
  EXPECT_EQ(PROF_name(*PROF_slot(3)), "D") << "directory order; E is not loaded";
}

TEST_F(Profiles, FilesThatCannotBeUsedLeaveTheSlotsAlone) {
  Bytes bad = usprfixture();
  bad[0] = 'a';
  const auto damaged = [&] {
    putprofile("A.PRO0", bad);               // refused by the checks
    put("save/B.PRO0", Bytes(3996, 1));      // not a store
  };
  damaged();
  putprofile("C.PRO0", named("CARL"));
  PROF_reloadall();
  ASSERT_EQ(PROF_count(), 1);
  EXPECT_EQ(PROF_name(*PROF_slot(0)), "CARL");
  // At start the damaged files are put aside, each said once, so that
  // nothing the user had is lost unseen; the game's boxes stay shut.
  EXPECT_EQ(savefiles(), (std::vector<std::string>{"A.damaged.PRO0", "B.damaged.PRO0", "C.PRO0"}));
  EXPECT_EQ(get("save/B.damaged.PRO0"), Bytes(3996, 1));
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Tolvar Football: THE PROFILE FILE save/A.PRO0 IS DAMAGED; IT IS LEFT OUT. "
                       "IT WAS KEPT AS save/A.damaged.PRO0.",
                       "Tolvar Football: THE PROFILE FILE save/B.PRO0 IS DAMAGED; IT IS LEFT OUT. "
                       "IT WAS KEPT AS save/B.damaged.PRO0."}));
  EXPECT_TRUE(takeboxes().empty());
  boxes.clear();
  PROF_reloadall();
  EXPECT_EQ(PROF_count(), 1);
  EXPECT_TRUE(boxes.empty()) << "said once";
  // Loading over a held slot: the slot keeps its profile (and a file the
  // user loads is not moved: he sees the box).
  damaged();
  SaveDevice d = opened(true);
  EXPECT_EQ(PROF_load(&d, 0, 0), PAK_FAILED);
  EXPECT_EQ(PROF_load(&d, 0, 1), PAK_FAILED);
  EXPECT_EQ(PROF_count(), 1);
  EXPECT_EQ(PROF_name(*PROF_slot(0)), "CARL");
  EXPECT_EQ(takeboxes(), (std::vector<std::string>{"PLAYBOOK PROFILE / LOADED CORRECTLY. [OK]",
                                                   "LOAD FAILED. THE PROFILE / IN THIS FILE IS DAMAGED. [OK]",
                                                   "LOAD FAILED. UNABLE TO / READ FILE. [OK]"}));
  EXPECT_EQ(storeslots[STORE_PROFILE], STORE_NONE) << "the profile store goes after each load";
  PAK_close(&d);
}

TEST_F(Profiles, SavingTwiceMakesTwoFilesAndOnlyAWrittenFileCountsAsSaved) {
  ASSERT_EQ(PROF_new(), 0);
  PROF_setname("jo/../x LONGER NAME");
  EXPECT_EQ(PROF_name(*PROF_current()), "JOX LONGE") << "name characters, nine at most";
  PROF_setname("JOE");
  EXPECT_EQ(PROF_isunsaved(0), 1);
  SaveDevice d = opened(true);
  EXPECT_EQ(PROF_save(&d, 0, PAK_OVERWRITE | 0), PAK_DONE);
  EXPECT_EQ(PROF_isunsaved(0), 0);
  EXPECT_EQ(PROF_save(&d, 0, 0), PAK_DONE);
  EXPECT_EQ(savefiles(), (std::vector<std::string>{"JOE.PRO0", "JOE.PRO1"}));
  EXPECT_EQ(get("save/JOE.PRO0").size(), 3996u);
  PROF_setteam(4);
  EXPECT_EQ(PROF_anyunsaved(), 1);
  plat::FileFaults f;
  f.fail_rename = true;
  plat::set_file_faults(f);
  EXPECT_EQ(PROF_save(&d, 0, 0), PAK_FAILED);
  EXPECT_EQ(PROF_isunsaved(0), 1) << "a failed save leaves the profile unsaved";
  plat::set_file_faults({});
  PAK_close(&d);
  // A name from elsewhere that would leave the save folder stays inside it.
  REC_settext(PROF_current()->name, "../A");
  d = opened(false);
  EXPECT_EQ(PROF_save(&d, 0, 0), PAK_DONE);
  EXPECT_NE(std::find(savefiles().begin(), savefiles().end(), "___A.PRO0"), savefiles().end());
  PAK_close(&d);
}

TEST_F(Profiles, AFifthProfileIsRefused) {
  for (int i = 0; i < 4; i++) EXPECT_EQ(PROF_new(), i);
  EXPECT_EQ(PROF_new(), -1);
  EXPECT_EQ(PROF_count(), 4);
  UserProfile* p = PROF_slot(3);
  EXPECT_TRUE(PROF_isemptyplay(p->offplays[23]));
  EXPECT_TRUE(PROF_isemptyplay(p->defplays[0]));
  EXPECT_EQ(p->depthmode, 1);
  PROF_delete(1);
  EXPECT_EQ(PROF_count(), 3);
  EXPECT_EQ(PROF_hascurrent(), 0);
}

TEST_F(Profiles, SubstitutionsAndAudiblesGoThroughAMatchTeam) {
  ASSERT_EQ(PROF_new(), 0);
  MatchTeam& t = matchteams[0];
  for (int r = 0; r < DEPTH_OFFROWS; r++)
    for (int s = 0; s < FIELD_PLAYERS; s++)
      t.offdepth[static_cast<std::size_t>(r)].slots[static_cast<std::size_t>(s)] =
          (r + s) % 7 == 0 ? SLOT_UNSET : static_cast<std::uint8_t>((r * 11 + s) % 55);
  for (int r = 0; r < DEPTH_DEFROWS; r++)
    for (int s = 0; s < FIELD_PLAYERS; s++)
      t.defdepth[static_cast<std::size_t>(r)].slots[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>((r * 3 + s) % 55);
  for (int i = 0; i < ROSTER_SLOTS; i++) t.order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 40);
  t.order[51] = 33;
  for (std::size_t i = 0; i < t.matcharea.size(); i++) t.matcharea[i] = static_cast<std::uint8_t>(i + 1);
  const MatchTeam before = t;
  ROSTER_setdepthmode(0, 0);
  PROF_packsubs(0);
  EXPECT_EQ(PROF_current()->depthmode, 0);
  EXPECT_EQ(PROF_current()->offaudibles[2][0], 0x0C0B) << "offence play of pair 2";
  EXPECT_EQ(PROF_current()->defaudibles[2][1], 0x3231) << "defence formation of pair 2";
  matchteams[0] = MatchTeam{};
  PROF_unpacksubs(0);
  EXPECT_EQ(t.offdepth, before.offdepth);
  EXPECT_EQ(t.defdepth, before.defdepth);
  EXPECT_EQ(t.order, before.order) << "order byte 51 kept through its two places";
  for (int pair = 0; pair < 9; pair++)
    for (int k : {0, 1, 2, 3, 40, 41, 42, 43})
      EXPECT_EQ(t.matcharea[static_cast<std::size_t>(4 * pair + k)], before.matcharea[static_cast<std::size_t>(4 * pair + k)]);
  EXPECT_EQ(t.matcharea[36], 0) << "pair 9, the computer's audible, is not the profile's";
  EXPECT_EQ(ROSTER_depthmode(1), 0) << "both teams take the profile's mode";

  // Order values 255: back as 255 in bytes 51-54 only.
  t.order.fill(255);
  PROF_packsubs(0);
  PROF_unpacksubs(0);
  EXPECT_EQ(t.order[50], 63);
  for (int i = 51; i < 55; i++) EXPECT_EQ(t.order[static_cast<std::size_t>(i)], 255) << i;
  // A depth-chart value above the roster is unset, not slot 63.
  PROF_current()->offsubs[0] = 60;
  PROF_unpacksubs(0);
  EXPECT_EQ(t.offdepth[0].slots[0], SLOT_UNSET);
}

TEST_F(Profiles, ApplyingSubstitutionsNeedsTheirTeamPlaybookStyleAndMode) {
  ASSERT_EQ(PROF_new(), 0);
  UserProfile& p = *PROF_slot(0);
  p.team = 6;
  p.playbook = 6;
  p.offsubs.fill(0);  // every slot 0
  auto applied = [&] {
    matchteams[1].offdepth[0].slots.fill(9);
    PROF_applysubs(1, 0);
    return matchteams[1].offdepth[0].slots[0] == 0;
  };
  matchteams[1].info.number = 6;
  FE_gamemode = 2;
  EXPECT_TRUE(applied());
  FE_modrosters = 1;
  EXPECT_FALSE(applied());
  FE_modrosters = 0;
  FE_gamemode = 11;
  EXPECT_TRUE(applied());
  FE_gamemode = 1;
  EXPECT_FALSE(applied());
  FE_gamemode = 2;
  matchteams[1].playbookoverride = 4;
  EXPECT_FALSE(applied());
  matchteams[1].playbookoverride = 6;
  EXPECT_TRUE(applied());
  matchteams[1].info.number = 7;
  EXPECT_FALSE(applied());
  matchteams[1].info.number = 6;
  gamestyle = STYLE_ARCADE;
  EXPECT_FALSE(applied());
  matchteams[1].matcharea.fill(0);
  p.offaudibles[0] = {5, 5};
  PROF_copyentries(1, 0);
  EXPECT_EQ(matchteams[1].matcharea[2], 0) << "no audibles in the Arcade style";
  gamestyle = 0;
  PROF_copyentries(1, 0);
  EXPECT_EQ(matchteams[1].matcharea[2], 5);
  FE_gamemode = 0;
  EXPECT_EQ(PROF_teamflag(1), -1);
  matchteams[1].profileflags = 1;
  matchteams[1].profileslot = 0;
  EXPECT_EQ(PROF_teamflag(1), 1);
}

TEST_F(Profiles, ResultsAreRecordedForEveryBoundProfile) {
  for (const char* n : {"ANN", "BEN", "CAT"}) {
    PROF_new();
    PROF_setname(n);
  }
  // ANN (controller 0) and CAT (controller 2) play team 0, BEN team 1.
  PROF_setslotid(0, 0);
  PROF_setslotid(1, 1);
  PROF_setslotid(2, 2);
  controllerteam[0] = 0;
  controllerteam[1] = 1;
  controllerteam[2] = 0;
  EXPECT_EQ(PROF_countbound(), 3);
  EXPECT_EQ(PROF_byid(1), PROF_slot(1));
  EXPECT_EQ(PROF_records(7), nullptr);
  struct Game {
    int home, away;
  };
  for (const Game g : {Game{21, 7}, Game{10, 17}, Game{3, 3}, Game{28, 27}, Game{0, 24}}) {
    matchteams[0].score = static_cast<std::uint16_t>(g.home);
    matchteams[1].score = static_cast<std::uint16_t>(g.away);
    PROF_recordgame();
  }
  const ProfileRecords& ann = PROF_slot(0)->records;
  EXPECT_EQ(ann.wins, 2);
  EXPECT_EQ(ann.losses, 2);
  EXPECT_EQ(ann.ties, 1);
  EXPECT_EQ(ann.bigwinown, 21);
  EXPECT_EQ(ann.bigwinother, 7);
  EXPECT_EQ(ann.worstlossown, 0);
  EXPECT_EQ(ann.worstlossother, 24);
  // ANN met BEN only (CAT plays on her team); the last unused entry is
  // taken.
  EXPECT_EQ(ann.opponents[3].used, 1);
  EXPECT_EQ(REC_text(ann.opponents[3].name), "BEN");
  EXPECT_EQ(ann.opponents[0].used, 0);
  EXPECT_EQ(ann.opponents[3].wins, 2);
  EXPECT_EQ(ann.opponents[3].ties, 1);
  EXPECT_EQ(ann.opponents[3].pointsfor, 21 + 10 + 3 + 28 + 0);
  EXPECT_EQ(ann.opponents[3].pointsagainst, 7 + 17 + 3 + 27 + 24);
  const ProfileRecords& ben = PROF_slot(1)->records;
  EXPECT_EQ(ben.wins, 2);
  EXPECT_EQ(ben.bigwinown, 24) << "24-0 is a bigger win than 17-10";
  EXPECT_EQ(ben.opponents[3].used + ben.opponents[2].used, 2) << "ANN and CAT";
  EXPECT_EQ(PROF_isunsaved(0), 1);

  // A fifth opponent finds no entry; the profile's own record still counts.
  ProfileRecords& cat = PROF_slot(2)->records;
  for (int i = 0; i < 4; i++) {
    cat.opponents[static_cast<std::size_t>(i)].used = 1;
    REC_settext(cat.opponents[static_cast<std::size_t>(i)].name, "OTHER" + std::to_string(i));
  }
  const std::uint16_t wins = cat.wins;
  matchteams[0].score = 9;
  matchteams[1].score = 0;
  PROF_recordgame();
  EXPECT_EQ(cat.wins, wins + 1);
  for (const ProfileOpponent& o : cat.opponents) EXPECT_NE(REC_text(o.name), "BEN");
}

TEST_F(Profiles, ThePeersProfileIsCheckedBeforeItIsTaken) {
  Bytes b = usprfixture();
  EXPECT_EQ(PROF_importslot(ConstProfileBytes(b.data(), USERPROFILE_BYTES)), 1);
  EXPECT_EQ(PROF_name(*PROF_slot(PROF_IMPORTSLOT)), "ANNA 7");
  b[20] = 99;
  EXPECT_EQ(PROF_importslot(ConstProfileBytes(b.data(), USERPROFILE_BYTES)), 0);
  EXPECT_EQ(PROF_slot(PROF_IMPORTSLOT)->team, 5);
}

namespace {

// A small formation tree: node 1 the root {ids 1, 2, 3, then the reserved
// entry 9 at 3 and a spare place}, node 2 under id 1 {ids 4, 5}, node 3
// under id 2 {id 6}, node 4 under id 4 {plays 20, 21}, node 5 the custom
// group {a set of formation 2 whose plays are node 6}, node 6 its plays.
struct Tree {
  std::array<std::array<PbookMenuEntry, 8>, 7> entries{};
  std::array<PbookMenuNode, 7> nodes{};
  Tree() {
    auto set = [&](int n, int count, std::initializer_list<PbookMenuEntry> e) {
      std::size_t i = 0;
      for (const PbookMenuEntry& x : e) entries[static_cast<std::size_t>(n)][i++] = x;
      nodes[static_cast<std::size_t>(n)] = PbookMenuNode{static_cast<std::uint16_t>(count), 8, entries[static_cast<std::size_t>(n)].data()};
    };
    set(0, 0, {});
    set(1, 3, {{3, 1, 2}, {3, 2, 3}, {3, 3, 0}, {3, 9, 5}});
    set(2, 2, {{2, 4, 4}, {2, 5, 0}});
    set(3, 1, {{2, 6, 0}});
    set(4, 2, {{0, 20, 100}, {0, 21, 101}});
    set(5, 1, {{2, 2, 6}});
    set(6, 0, {});
  }
};

}  // namespace

TEST_F(Profiles, TheCustomPlaybookFilterKeepsTheChosenEntries) {
  Tree t;
  PbookView view{t.nodes.data(), 7, nullptr, 0, nullptr, 0};
  UserProfile p{};
  p.bookbase = 10;
  p.bookcount = 3;
  // Profile node 0 (the root): ids 2 and 1; node 1 (under id 1): id 4;
  // node 2 (under id 4): plays 30 and 31.
  p.nodes[0] = {2, 0};
  p.nodes[1] = {1, 2};
  p.nodes[2] = {2, 3};
  p.entries[0] = {2, 0};
  p.entries[1] = {1, 11};
  p.entries[2] = {4, 12};
  p.entries[3] = {30, 7};
  p.entries[4] = {31, 8};
  PROF_filtertree(&view, p, 1, 0, 0);
  // The root keeps ids 1 and 2 and its last entry (3, the reserved custom
  // formation) visible, then the hidden place after it.
  ASSERT_EQ(t.nodes[1].count, 3);
  EXPECT_EQ(t.entries[1][0].id, 1);
  EXPECT_EQ(t.entries[1][1].id, 2);
  EXPECT_EQ(t.entries[1][2].id, 3);
  EXPECT_EQ(t.entries[1][3].id, 9);
  // Under id 1 only id 4; under it the profile's plays.
  ASSERT_EQ(t.nodes[2].count, 1);
  EXPECT_EQ(t.entries[2][0].id, 4);
  ASSERT_EQ(t.nodes[4].count, 2);
  EXPECT_EQ(t.entries[4][0].id, 30);
  EXPECT_EQ(t.entries[4][1].child, 8);
  // Id 2 had no node of its own in the profile (child 0 - base is out of
  // range): node 3 is left as it was.
  EXPECT_EQ(t.nodes[3].count, 1);

  // Counts and indexes beyond the tables change nothing and read nothing.
  Tree u;
  PbookView uview{u.nodes.data(), 7, nullptr, 0, nullptr, 0};
  UserProfile q = p;
  q.nodes[1] = {250, 200};  // runs past the entry table
  q.entries[2] = {4, 250};  // a child node far outside
  q.nodes[2] = {100, 3};    // more plays than the node holds
  PROF_filtertree(&uview, q, 1, 0, 0);
  PROF_filtertree(&uview, q, 99, 0, 0);
  PROF_filtertree(&uview, q, 1, 48, 0);
  EXPECT_LE(u.nodes[2].count, 8);
  EXPECT_LE(u.nodes[4].count, 8);
}

TEST_F(Profiles, CustomPlaysArePlacedInTheBoundTeamsPlaybook) {
  ASSERT_EQ(PROF_new(), 0);
  UserProfile& p = *PROF_slot(0);
  CustomPlayRecord play{};
  play[0] = 1;     // formation 1
  play[1] = 0x20;  // a pass play
  play[3] = 0xFF;  // no hand-off
  std::memcpy(play.data() + 4, "DEEP", 5);
  p.offplays[3] = play;
  play[1] = 0;
  play[3] = 0;
  play[0] = 0;  // formation 0
  std::memcpy(play.data() + 4, "DIVE", 5);
  p.offplays[5] = play;
  matchteams[0].profileflags = 1;
  matchteams[0].profileslot = 0;

  Tree t;
  std::vector<std::uint8_t> formations(3 * PBOOK_FORMATIONBYTES);
  for (std::size_t i = 0; i < formations.size(); i++) formations[i] = static_cast<std::uint8_t>(i / PBOOK_FORMATIONBYTES + 1);
  std::vector<PbookPlace> places(30);
  PbookView view{t.nodes.data(), 7, formations.data(), 3, places.data(), 30};
  PROF_teamplays(0, 1, &view);
  EXPECT_STREQ(places[6 + 3].name, "DEEP");
  EXPECT_STREQ(places[6 + 5].name, "DIVE");
  EXPECT_EQ(places[6 + 4].name, nullptr);
  ASSERT_NE(places[9].script, nullptr);
  EXPECT_EQ(places[9].script[0], 9) << "the script's first word is its play number";
  EXPECT_EQ(places[9].scriptbytes, 0u) << "nothing packed: no script to run";
  // The reserved group shows, its formation is the last used entry's, and
  // its play list holds the used entries in order.
  EXPECT_EQ(t.nodes[1].count, 4);
  EXPECT_EQ(formations[2 * PBOOK_FORMATIONBYTES + 0], 3) << "the two name bytes are kept";
  EXPECT_EQ(formations[2 * PBOOK_FORMATIONBYTES + 2], 1) << "the rest is formation 0's";
  ASSERT_EQ(t.nodes[6].count, 2);
  EXPECT_EQ(t.entries[6][0].child, 9);
  EXPECT_EQ(t.entries[6][0].id, 1);
  EXPECT_EQ(t.entries[6][1].child, 11);

  // Practice in its create-play sub-modes, an unbound team and the Arcade
  // style place nothing.
  Tree u;
  PbookView uview{u.nodes.data(), 7, formations.data(), 3, places.data(), 30};
  gamestyle = STYLE_ARCADE;
  PROF_teamplays(0, 1, &uview);
  gamestyle = 0;
  PROF_teamplays(1, 1, &uview);
  EXPECT_EQ(u.nodes[1].count, 3);

  // The practice field packs both teams' custom plays.
  ASSERT_EQ(PCALL_setcatalogue(catfix::small().bytes()), 1);
  PROF_loadplays();
  PCALL_setcatalogue({});
  EXPECT_EQ(PCALL_customscript(0, 1, 3)[2], 1) << "the play word";
  EXPECT_EQ(PCALL_customscript(0, 1, 3)[3], 0xA0) << "a packed pass play";
  EXPECT_EQ(PCALL_customscript(0, 1, 5)[3], 0xC0) << "a packed run";
  PCALL_fieldexit();
}

namespace {

// A playbook read in the front end keeps the book as stored; read for a
// match, the bound profile's custom plays are merged into its places, its
// custom formation and its hidden CUSTOM group.
TEST_F(Profiles, APlaybookReadForAMatchMergesTheCustomPlaysButNotInTheFrontEnd) {
  ASSERT_EQ(PROF_new(), 0);
  UserProfile& p = *PROF_slot(0);
  CustomPlayRecord play{};
  std::memcpy(play.data() + 4, "MINE", 5);
  p.offplays[2] = play;
  matchteams[0].profileflags = 1;
  matchteams[0].profileslot = 0;
  const auto book = pbookfix::smallbook().bytes();

  appmode.current = FE_main;
  PBOOK_install(book, 0, 1, 0);
  EXPECT_EQ(PBOOK_menulist(0, 1).size(), 1u);
  EXPECT_EQ(PBOOK_iscustom(0), 0);
  EXPECT_EQ(PBOOK_view(0)->places[5].name, nullptr);

  appmode.current = nullptr;
  PBOOK_install(book, 0, 1, 0);
  EXPECT_EQ(PBOOK_iscustom(0), 1) << "the CUSTOM group shows";
  EXPECT_STREQ(PBOOK_view(0)->places[3 + 2].name, "MINE");
  ASSERT_EQ(PBOOK_menulist(0, 4).size(), 1u);
  EXPECT_EQ(PBOOK_menulist(0, 4)[0].child, 5) << "the custom list names the play's place";
  EXPECT_EQ(PBOOK_formationname(0, 1), "CUSTOM") << "the custom formation keeps its names";
  EXPECT_EQ(PBOOK_formation(0, 1)[3], 21) << "and takes the kept formation's record";
  PBOOK_free();
  matchteams[0].profileflags = 0;
}

}  // namespace
