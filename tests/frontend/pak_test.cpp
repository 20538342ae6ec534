// Save devices and save-file kinds: the kinds' labels, tags and layouts,
// the kind of a file by its title, the titles and their digits, the save
// flows (nothing to save, a new file, overwriting cancelled or continued,
// a full device, a write that fails before its rename, a device not
// ready), the load flows (league warnings, unknown files, a repaired sum,
// a saved game that fails validation, a failed load) and start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "core/seams/leaguescreens_seam.h"
#include "core/gamemain.h"
#include "league/season.h"
#include "league/statstore.h"
#include "league/alltime.h"
#include "sim/control.h"
#include "tests/frontend/frontend_fixture.h"
#include "tools/mkdata/formats/savewriters.h"

namespace {

BramDirEntry entrytitled(const char* title) {
  BramDirEntry e{};
  std::snprintf(e.fullname, sizeof e.fullname, "%s", title);
  return e;
}

}  // namespace

TEST(SaveKinds, LabelsTagsAndSizesOfEveryKind) {
  struct Row {
    int kind;
    const char* label;
    const char* tag;
    std::uint32_t size;
  };
  const Row rows[] = {
      {0, "SEASON", "SEA0", 91158},          {1, "FRANCHISE", "FRA0", 98234},  {2, "FANTASY DRAFT", "DFT0", 91158},
      {3, "TOURNAMENT", "TRN0", 91158},      {4, "SETTINGS", "STG0", 20926},    {5, "PLAYBOOK PROFILE", "PRO0", 3996},
      {6, "REPLAY", "IRS0", 117942},         {7, "SAVED GAME", "SAV0", 23138},  {8, "CUSTOM TEAM", "TEM0", 5295},
      {9, "DATA FILE", "", 0},               {-1, "DATA FILE", "", 0},          {12, "DATA FILE", "", 0},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(PAK_kindlabel(r.kind), r.label) << r.kind;
    char tag[8];
    PAK_tag(tag, r.kind);
    EXPECT_STREQ(tag, r.tag) << r.kind;
    EXPECT_EQ(PAK_kindsize(r.kind), r.size) << r.kind;
  }
  // Each layout's chunks in file order.
  const std::vector<std::string> settings = {"AREC", "ROST", "CREA", "USET", "CODE", "DATE", "ADDR", "VERS"};
  ASSERT_EQ(storelayout_settings.count, settings.size());
  for (std::size_t i = 0; i < settings.size(); i++) EXPECT_EQ(storelayout_settings.items[i].tag, settings[i]);
  EXPECT_STREQ(storelayout_franchise.items[0].tag, "FRAN");
  EXPECT_EQ(storelayout_franchise.count, storelayout_season.count + 1);
}

TEST(SaveKinds, TheKindOfAFileByItsTitle) {
  const std::pair<const char*, int> cases[] = {
      {"TOLV99 SETTINGS", 4}, {"X.STG0", 4},  {"X.SEAQ", 0}, {"NOTES", -1},   {"x.sea0", -1}, {"A.FRA1", 1},
      {"B.DFT0", 2},          {"C.TRN9", 3},  {"D.PRO0", 5}, {"E.IRS0", 6},   {"F.SAV0", 7},  {"G.TEM0", 8},
      {"H.XYZ0", -1},         {"X.Y.SEA0", -1}, {"X.SE", -1}, {"TOLV99 SETTINGS.SEA0", 0},
  };
  for (const auto& [title, kind] : cases) {
    const BramDirEntry e = entrytitled(title);
    EXPECT_EQ(PAK_kindof(&e), kind) << title;
  }
  EXPECT_EQ(PAK_kindof(nullptr), -1);
}

TEST(SaveKinds, DeviceNamesAndBaseNames) {
  char name[24];
  for (int n = 0; n < 8; n++) {
    PAK_devicename(n, name);
    EXPECT_EQ(std::string(name), n < 4 ? "CONTROLLER PAK " + std::to_string(n + 1) : "") << n;
  }
  const BramDirEntry e = entrytitled("A VERY LONG NAME OF A PROFILE FILE.PRO3");
  char base[14];
  PAK_basename(&e, base, sizeof base);
  EXPECT_STREQ(base, "A VERY LONG N");
  char kind[6];
  PAK_kindname(&e, kind, sizeof kind);
  EXPECT_STREQ(kind, "PLAYB");
  char clean[PAK_BASEMAX + 1];
  PAK_cleanbase("..\\A/B:C|D.E\x01" "FGHIJKLMNOPQRSTUVWXYZ0123456789", clean, sizeof clean);
  EXPECT_STREQ(clean, "___A_B_C_D_E_FGHIJKLMNOPQRS");
}

class Pak : public FrontTest {
 protected:
  void touch(const std::string& name, std::size_t size = 10) { put("save/" + name, Bytes(size, 7)); }
  std::string title(int kind) {
    SaveDevice d = opened();
    char t[PAK_TITLESIZE];
    const bool ok = PAK_maketitle(t, kind);
    PAK_close(&d);
    return ok ? t : "(none)";
  }
  // A sound fantasy season of four (schedule not built) and a sound
  // tournament of eight at the given game: what a save file may hold.
  static void pakfantasy() {
    fantasyrec = FantasySeasonRecord{};
    fantasyrec.magic = SEAS_FANTASYMAGIC;
    fantasyrec.count = 4;
    for (int i = 0; i < 4; i++) fantasyrec.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(108 + i);
    fantasyrec.quarterlength = 300;
  }
  static void paktourney(int current) {
    tourneyrec = TourneyRecord{};
    tourneyrec.clubs = 8;
    TOURN_init();
    tourneyrec.quarterlength = 300;
    tourneyrec.current = static_cast<std::uint8_t>(current);
  }
  // A franchise in its store, loaded as a franchise file is: a season
  // record and a sound LeagueRecord in a new franchise store.
  bool pakfranchise() {
    static const FranchiseRoutines layouts = {&storelayout_franchise, &storelayout_season, nullptr, nullptr,
                                              nullptr, nullptr, nullptr};
    FRAN_setroutines(&layouts);
    inseason(2);
    FRAN_opencontainer();
    const int slot = storeslots[STORE_FRANCHISE];
    FRANTEST_use(true);  // the bytes of a sound record
    FRAN_attachrecord(nullptr);
    auto& body = FRANTEST_bytes();
    body[franrec::USERTEAM] = 0;
    BRAM_writechunk("FRAN", body.data(), slot);
    SEAS_save(slot);
    return FRAN_load() && leaguerec() != nullptr;
  }
  void inseason(int week) {
    quarterlength = 300;
    SEAS_templateseason(0);
    seasonrec.week = static_cast<std::uint8_t>(week);
    statmode = 1;
  }
  static std::vector<std::uint8_t> imagebytes() {
    const auto a = SEAS_image();
    return {a.begin(), a.end()};
  }
  // The season chunk of the season store.
  std::vector<std::uint8_t> storedseason() {
    const auto* b = static_cast<const std::uint8_t*>(BRAM_findchunk("SEAS", storeslots[STORE_SEASON]));
    return b ? std::vector<std::uint8_t>(b, b + SEASONRECORD_BYTES) : std::vector<std::uint8_t>{};
  }
};

TEST_F(Pak, TheTitleOfEveryKind) {
  inseason(4);
  EXPECT_EQ(title(SAVE_SEASON), "TOLV99 WK 5.SEA0");
  seasonrec.custom = 1;
  EXPECT_EQ(title(SAVE_SEASON), "TOLV99 CUST WK 5.SEA0");
  FRANTEST_use(true);
  leaguerec()[3] = 2;
  EXPECT_EQ(title(SAVE_FRANCHISE), "TOLV99 YR 3 WK 5.FRA0");
  SEAS_game(21, 0)->flags = 0x38;  // the championship game played
  EXPECT_EQ(title(SAVE_FRANCHISE), "TOLV99 YR 2 SEASEND.FRA0");
  fantasyrec.week = 6;
  EXPECT_EQ(title(SAVE_FANTASY), "TOLV99 WK 7.DFT0");
  tourneyrec.clubs = 8;
  tourneyrec.current = 4;  // a semi-final
  EXPECT_EQ(title(SAVE_TOURNAMENT), "TOLV99 RND 2.TRN0");
  REC_settext(matchteams[0].info.abbreviation, "HOME");
  REC_settext(matchteams[1].info.abbreviation, "A/W..");
  EXPECT_EQ(title(SAVE_SAVEDGAME), "EXHIB, A_W__ VS HOME.SAV0") << "names stay inside the save folder";
  REC_settext(CTEAM_newedited()->team.info.shortname, "MY TEAM");
  EXPECT_EQ(title(SAVE_CUSTOMTEAM), "MY TEAM.TEM0");
  for (int kind : {4, 5, 6}) {
    char tag[8];
    PAK_tag(tag, kind);
    EXPECT_EQ(title(kind), std::string("TOLVAR '99 FILE.") + tag);
  }
  EXPECT_EQ(title(9), "(none)");
}

TEST_F(Pak, TheDigitGoesThroughNumbersAndLettersThenTheSaveFails) {
  const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (char c : digits) {
    SaveDevice d = opened();
    char t[PAK_TITLESIZE];
    ASSERT_TRUE(PAK_titlefor(t, "T", SAVE_SEASON));
    EXPECT_EQ(std::string(t), std::string("T.SEA") + c);
    PAK_close(&d);
    touch(t);
  }
  SaveDevice d = opened();
  char t[PAK_TITLESIZE];
  EXPECT_FALSE(PAK_titlefor(t, "T", SAVE_SEASON)) << "no character after Z";
  PAK_close(&d);
  // A save that finds no title fails with its box.
  inseason(0);
  d = opened();
  EXPECT_EQ(PAK_save(&d, 0, "T", SAVE_SEASON), PAK_FAILED);
  EXPECT_EQ(takeboxes(), std::vector<std::string>{"SAVE FAILED. UNABLE TO / SAVE FILE. /   [OK]"});
  PAK_close(&d);
  // The save folder's names ignore case: a lower-case file takes the title.
  touch("u.sea0");
  d = opened();
  ASSERT_TRUE(PAK_titlefor(t, "U", SAVE_SEASON));
  EXPECT_STREQ(t, "U.SEA1");
  PAK_close(&d);
}

TEST_F(Pak, NothingToSaveSaysSoAndWritesNothing) {
  SaveDevice d = opened(true);
  for (int kind : {SAVE_SEASON, SAVE_FRANCHISE, SAVE_FANTASY, SAVE_TOURNAMENT, SAVE_CUSTOMTEAM})
    EXPECT_EQ(PAK_save(&d, 0, nullptr, kind), PAK_NOTDONE) << kind;
  EXPECT_EQ(takeboxes(), (std::vector<std::string>{
                             "NO SEASON / DATA TO SAVE. [OK]", "NO FRANCHISE / DATA TO SAVE. [OK]",
                             "NO FANTASY DRAFT / DATA TO SAVE. [OK]", "NO TOURNAMENT / DATA TO SAVE. [OK]",
                             "NO CUSTOM TEAM / DATA TO SAVE. [OK]"}));
  // A franchise without a user team has nothing to save either.
  FRANTEST_use(true);
  leaguerec()[2] = 128;
  statmode = 1;
  EXPECT_EQ(PAK_save(&d, 0, nullptr, SAVE_FRANCHISE), PAK_NOTDONE);
  // With statistics detached only a changed store counts.
  FRANTEST_use(false);
  inseason(0);
  statmode = 3;
  EXPECT_EQ(PAK_cansave(SAVE_SEASON), PAK_NOTDONE);
  BRAM_clearchunk("SEAS", storeslots[STORE_SEASON]);
  EXPECT_EQ(PAK_cansave(SAVE_SEASON), PAK_DONE);
  EXPECT_TRUE(savefiles().empty());
  PAK_close(&d);
}

TEST_F(Pak, ANewSeasonFileAndItsOverwrite) {
  inseason(4);
  SaveDevice d = opened(true);
  ASSERT_EQ(PAK_save(&d, 0, nullptr, SAVE_SEASON), PAK_DONE);
  EXPECT_EQ(takeboxes(), std::vector<std::string>{"SEASON / SAVED CORRECTLY. [OK]"});
  EXPECT_EQ(savefiles(), std::vector<std::string>{"TOLV99 WK 5.SEA0"});
  EXPECT_EQ(get("save/TOLV99 WK 5.SEA0").size(), 91158u);
  EXPECT_EQ(storedseason(), imagebytes());
  EXPECT_EQ(storedseason()[4], 4);

  // Overwriting, cancelled: nothing is written, but the store was brought
  // up to date first.
  const int index = PAK_findkind(&d, SAVE_SEASON, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(PAK_save(&d, PAK_OVERWRITE | static_cast<std::uint32_t>(index), nullptr, SAVE_SEASON), PAK_NOTDONE);
  EXPECT_EQ(takeboxes(), std::vector<std::string>{"DO YOU REALLY WANT TO / OVERWRITE THIS FILE? [CONTINUE|CANCEL]"});
  EXPECT_EQ(savefiles(), std::vector<std::string>{"TOLV99 WK 5.SEA0"});
  EXPECT_EQ(storedseason(), imagebytes());

  // Continued: the new file takes the next digit and the old one goes.
  answer({0});
  EXPECT_EQ(PAK_save(&d, PAK_OVERWRITE | static_cast<std::uint32_t>(PAK_findkind(&d, SAVE_SEASON, 0)), nullptr,
                     SAVE_SEASON),
            PAK_DONE);
  EXPECT_EQ(savefiles(), std::vector<std::string>{"TOLV99 WK 5.SEA1"});
  EXPECT_EQ(takeboxes().back(), "SEASON / SAVED CORRECTLY. [OK]");
  PAK_close(&d);
}

// Every kind but the settings: a new file of the kind's size and title,
// its store read back by a load (into the kind's own store slot, which the
// franchise makes anew), and an overwrite that leaves one file under the
// next digit.
TEST_F(Pak, EveryKindSavesLoadsAndOverwritesItsStore) {
  struct Case {
    int kind;
    const char* chunk;  // where the test leaves its mark in the store
    const char* file;
  };
  const Case cases[] = {
      {SAVE_SEASON, "DATE", "TOLV99 WK 3.SEA"},     {SAVE_FRANCHISE, "DATE", "TOLV99 YR 1 WK 3.FRA"},
      {SAVE_FANTASY, "DATE", "TOLV99 WK 5.DFT"},    {SAVE_TOURNAMENT, "DATE", "TOLV99 RND 2.TRN"},
      {SAVE_PROFILE, "USPR", "TOLVAR '99 FILE.PRO"}, {SAVE_REPLAY, "DATE", "TOLVAR '99 FILE.IRS"},
      {SAVE_SAVEDGAME, "DATE", "EXHIB, AWY VS HOM.SAV"}, {SAVE_CUSTOMTEAM, "DATE", "MY TEAM.TEM"},
  };
  openroster();
  REC_settext(matchteams[0].info.abbreviation, "HOM");
  REC_settext(matchteams[1].info.abbreviation, "AWY");
  statmode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SEAS_clearmarkers();
    FRANTEST_use(false);
    statmode = 1;  // closing the franchise before detached the statistics
    CTEAM_freeedited();
    switch (c.kind) {
      case SAVE_SEASON: inseason(2); break;
      case SAVE_FRANCHISE: ASSERT_TRUE(pakfranchise()); break;
      case SAVE_FANTASY: pakfantasy(); fantasyrec.week = 4; break;
      case SAVE_TOURNAMENT: paktourney(4); break;
      case SAVE_PROFILE: storeslots[STORE_PROFILE] = static_cast<std::uint16_t>(BRAM_create(&storelayout_profile)); break;
      case SAVE_CUSTOMTEAM: REC_settext(CTEAM_newedited()->team.info.shortname, "MY TEAM"); break;
      default: break;
    }
    const auto store = [&] { return PAK_storeof(c.kind); };
    const Bytes mark = {static_cast<std::uint8_t>(c.kind + 1), 0xA5, 0x5A, 0x42};
    Bytes body(BRAM_chunksize(c.chunk, store()), 0);
    ASSERT_GE(body.size(), mark.size());
    std::copy(mark.begin(), mark.end(), body.begin());
    BRAM_writechunk(c.chunk, body.data(), store());

    SaveDevice d = opened(true);
    ASSERT_EQ(PAK_save(&d, 0, nullptr, c.kind), PAK_DONE);
    EXPECT_EQ(takeboxes(), std::vector<std::string>{std::string(PAK_kindlabel(c.kind)) + " / SAVED CORRECTLY. [OK]"});
    const std::string first = std::string(c.file) + "0";
    EXPECT_EQ(get("save/" + first).size(), PAK_kindsize(c.kind));

    BRAM_clearchunk(c.chunk, store());
    const int index = PAK_findkind(&d, c.kind, 0);
    ASSERT_GE(index, 0);
    if (c.kind <= SAVE_TOURNAMENT) answer({0});  // CONTINUE over the league mode in progress
    EXPECT_EQ(PAK_load(&d, index), PAK_DONE);
    const std::vector<std::string> boxes = takeboxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), std::string(PAK_kindlabel(c.kind)) + " / LOADED CORRECTLY. [OK]");
    ASSERT_NE(store(), STORE_NONE);
    Bytes back(body.size(), 0);
    ASSERT_EQ(BRAM_readchunk(c.chunk, back.data(), store()), BRAM_FOUND);
    if (c.kind == SAVE_SAVEDGAME || c.kind == SAVE_SEASON || c.kind == SAVE_FANTASY || c.kind == SAVE_TOURNAMENT ||
        c.kind == SAVE_FRANCHISE) {
      // A saved game, a season, a franchise, a fantasy season and a
      // tournament are stored with the date of the rosters they are played with.
      const std::uint32_t date = ROSTER_currentdate();
      const Bytes dated = {static_cast<std::uint8_t>(date), static_cast<std::uint8_t>(date >> 8),
                           static_cast<std::uint8_t>(date >> 16), static_cast<std::uint8_t>(date >> 24)};
      EXPECT_EQ(Bytes(back.begin(), back.begin() + 4), dated);
    } else {
      EXPECT_EQ(Bytes(back.begin(), back.begin() + 4), mark);
    }

    // Loading a franchise closes season play; the front end opens it
    // again (with its statistics) before anything is saved.
    if (c.kind == SAVE_FRANCHISE) statmode = 1;
    answer({0});
    ASSERT_EQ(PAK_save(&d, PAK_OVERWRITE | static_cast<std::uint32_t>(PAK_findkind(&d, c.kind, 0)), nullptr, c.kind),
              PAK_DONE);
    takeboxes();
    EXPECT_EQ(PAK_countkind(&d, c.kind), 1);
    const int again = PAK_findkind(&d, c.kind, 0);
    ASSERT_GE(again, 0);
    EXPECT_EQ(std::string(BRAM_direntry(again)->fullname), std::string(c.file) + "1");

    // A write that fails tells the user (beyond the game's own box) the
    // file, the reason and what became of the old file.
    std::vector<std::string>& platform = FilesTest::boxes;  // the platform's boxes
    plat::FileFaults faults;
    faults.fail_rename = true;
    plat::set_file_faults(faults);
    platform.clear();
    const std::string said = std::string("Tolvar Football: THE ") + PAK_kindlabel(c.kind) +
                             " COULD NOT BE SAVED TO save/" + c.file + "0: IT COULD NOT REPLACE THE OLD FILE";
    answer({0});
    EXPECT_EQ(PAK_save(&d, PAK_OVERWRITE | static_cast<std::uint32_t>(again), nullptr, c.kind), PAK_FAILED);
    EXPECT_EQ(takeboxes().back(), "SAVE FAILED. UNABLE TO / SAVE FILE. /   [OK]");
    ASSERT_EQ(platform.size(), 1u);
    EXPECT_EQ(platform[0].rfind(said, 0), 0u) << platform[0];
    EXPECT_TRUE(platform[0].ends_with(". THE OLD FILE IS KEPT.")) << platform[0];
    EXPECT_EQ(PAK_save(&d, 0, nullptr, c.kind), PAK_FAILED);
    takeboxes();
    ASSERT_EQ(platform.size(), 2u);
    EXPECT_EQ(platform[1].rfind(said, 0), 0u) << platform[1];
    EXPECT_TRUE(platform[1].ends_with(". NO FILE WAS WRITTEN.")) << platform[1];
    plat::set_file_faults({});
    platform.clear();
    EXPECT_EQ(PAK_countkind(&d, c.kind), 1) << "the old file stays";
    PAK_close(&d);
    if (c.kind == SAVE_FRANCHISE) FRAN_close();
    if (c.kind == SAVE_PROFILE) {
      BRAM_close(storeslots[STORE_PROFILE]);
      storeslots[STORE_PROFILE] = STORE_NONE;
    }
  }
  SEAS_clearmarkers();
}

TEST_F(Pak, AFullDeviceRefusesANewFileAndKeepsTheOldOnes) {
  inseason(0);
  touch("OLD.SEA0", 100);
  plat::FileFaults f;
  f.free_bytes = 16 * 1024;  // ready, but two blocks; a season needs twelve
  plat::set_file_faults(f);
  SaveDevice d = opened(true);
  EXPECT_EQ(d.state, PAK_READY);
  EXPECT_EQ(PAK_save(&d, 0, nullptr, SAVE_SEASON), PAK_NOSPACE);
  EXPECT_EQ(takeboxes(), (std::vector<std::string>{
                             "  / NOT ENOUGH FREE SPACE / TO SAVE A SEASON [OK]",
                             "PLEASE DELETE NOTES / OR SELECT ANOTHER / CONTROLLER PAK. [OK]"}));
  EXPECT_EQ(savefiles(), std::vector<std::string>{"OLD.SEA0"});
  EXPECT_EQ(get("save/OLD.SEA0"), Bytes(100, 7));
  PAK_close(&d);
  // Below 8 KB the device is not ready: nothing, no box, result 0.
  f.free_bytes = 7 * 1024;
  plat::set_file_faults(f);
  d = opened(true);
  EXPECT_EQ(d.state, PAK_FULL);
  EXPECT_EQ(PAK_save(&d, 0, nullptr, SAVE_SEASON), PAK_DONE);
  EXPECT_EQ(PAK_save(&d, 0, nullptr, SAVE_ANY), PAK_DONE);
  EXPECT_TRUE(takeboxes().empty());
  EXPECT_EQ(savefiles(), std::vector<std::string>{"OLD.SEA0"});
  PAK_close(&d);
}

TEST_F(Pak, AWriteThatFailsBeforeItsRenameKeepsTheOverwrittenFile) {
  inseason(2);
  touch("TOLV99 WK 3.SEA0", 100);
  plat::FileFaults f;
  f.fail_rename = true;
  plat::set_file_faults(f);
  SaveDevice d = opened(true);
  answer({0});
  EXPECT_EQ(PAK_save(&d, PAK_OVERWRITE | static_cast<std::uint32_t>(PAK_findkind(&d, SAVE_SEASON, 0)), nullptr,
                     SAVE_SEASON),
            PAK_FAILED);
  EXPECT_EQ(takeboxes().back(), "SAVE FAILED. UNABLE TO / SAVE FILE. /   [OK]");
  EXPECT_EQ(savefiles(), std::vector<std::string>{"TOLV99 WK 3.SEA0"});
  EXPECT_EQ(get("save/TOLV99 WK 3.SEA0"), Bytes(100, 7));
  PAK_close(&d);
}

TEST_F(Pak, LoadingAskAboutTheLeagueModeInProgress) {
  // A season file written by the season's own save.
  inseason(8);
  SaveDevice d = opened(true);
  ASSERT_EQ(PAK_save(&d, 0, nullptr, SAVE_SEASON), PAK_DONE);
  takeboxes();
  const int index = PAK_findkind(&d, SAVE_SEASON, 0);

  struct Case {
    void (*mode)();
    std::string warning;
  };
  const Case cases[] = {
      {[] { FRANTEST_use(true); }, "WARNING.  THIS WILL ERASE / ANY UNSAVED FRANCHISE / INFORMATION."},
      {[] { tourneyrec.magic = SEAS_TOURNEYMAGIC; }, "WARNING.  THIS WILL ERASE / THE CURRENT TOURNAMENT."},
      {[] { seasonrec.magic = SEAS_SEASONMAGIC; }, "WARNING.  THIS WILL ERASE / THE CURRENT SEASON."},
      {[] { fantasyrec.magic = SEAS_FANTASYMAGIC; }, "WARNING.  THIS WILL ERASE / THE CURRENT FANTASY / DRAFT."},
  };
  for (const Case& c : cases) {
    SEAS_clearmarkers();
    FRANTEST_use(false);
    c.mode();
    EXPECT_EQ(PAK_load(&d, index), PAK_NOTDONE) << "CANCEL is preselected";
    EXPECT_EQ(takeboxes(), std::vector<std::string>{c.warning + " [CONTINUE|CANCEL]"});
  }
  // CONTINUE closes the franchise and reads the season from the file.
  SEAS_clearmarkers();
  FRANTEST_use(true);
  seasonrec.week = 0;
  answer({0});
  EXPECT_EQ(PAK_load(&d, index), PAK_DONE);
  EXPECT_EQ(leaguerec(), nullptr);
  EXPECT_TRUE(SEAS_inseason());
  EXPECT_EQ(seasonrec.week, 8);
  EXPECT_EQ(takeboxes().back(), "SEASON / LOADED CORRECTLY. [OK]");
  // Without a league mode there is no question.
  SEAS_clearmarkers();
  EXPECT_EQ(PAK_load(&d, index), PAK_DONE);
  EXPECT_EQ(takeboxes(), std::vector<std::string>{"SEASON / LOADED CORRECTLY. [OK]"});
  PAK_close(&d);
}

TEST_F(Pak, FilesThatAreNotSaveFilesAndFilesThatCannotBeRead) {
  touch("NOTES");
  touch("BROKEN.SAV0", 50);
  SaveDevice d = opened(true);
  EXPECT_EQ(PAK_load(&d, indexof("NOTES")), PAK_NOTDONE);
  EXPECT_EQ(takeboxes(), std::vector<std::string>{"CAN'T LOAD / THIS FILE. [OK]"});
  EXPECT_EQ(PAK_load(&d, PAK_findkind(&d, SAVE_SAVEDGAME, 0)), PAK_FAILED);
  EXPECT_EQ(takeboxes(), std::vector<std::string>{"LOAD FAILED. UNABLE TO / READ FILE. [OK]"});
  EXPECT_NE(BRAM_block(storeslots[STORE_SAVEDGAME]), nullptr) << "a new, empty store";
  EXPECT_EQ(BRAM_storesize(storeslots[STORE_SAVEDGAME]), 23138u);
  PAK_close(&d);
}

TEST_F(Pak, ASeasonFileTakenOnlyByRepairingItsSumSaysSo) {
  std::vector<std::uint8_t> file = MKSAVE_store({{"SEAS", Bytes(2944, 0)}, {"STAT", Bytes(52368, 0)},
                                                 {"ROST", Bytes(5208, 0)}, {"CREA", Bytes(6912, 0)},
                                                 {"SINJ", Bytes(484, 0)},  {"SVGM", Bytes(23098, 0)},
                                                 {"DATE", Bytes(4, 0)},    {"RNAM", Bytes(32, 0)}});
  file[12 + 12 + 100] = 0x5A;  // a byte of SEAS's schedule: its body and the header sum no longer match
  put("save/A.SEA0", file);
  file[8] ^= 1;
  file[12 + 12 + 100] = 0;
  put("save/B.SEA0", file);  // only the header sum is wrong
  SaveDevice d = opened(true);
  EXPECT_EQ(PAK_load(&d, PAK_findkind(&d, SAVE_SEASON, 0)), PAK_DONE);
  EXPECT_EQ(PAK_load(&d, PAK_findkind(&d, SAVE_SEASON, 1)), PAK_DONE);
  const std::string damaged = "SEASON / LOADED, BUT THE FILE WAS DAMAGED. / SOME INFORMATION MAY BE LOST. [OK]";
  EXPECT_EQ(takeboxes(), (std::vector<std::string>{damaged, damaged}));
  // A settings file with a wrong sum is not taken at all.
  put("save/C.STG0", MKSAVE_settings());
  Bytes bad = MKSAVE_settings();
  bad[8] ^= 1;
  put("save/D.STG0", bad);
  PAK_close(&d);
  d = opened(true);
  EXPECT_EQ(PAK_load(&d, PAK_findkind(&d, SAVE_SETTINGS, 0)), PAK_DONE);
  EXPECT_EQ(PAK_load(&d, PAK_findkind(&d, SAVE_SETTINGS, 1)), PAK_FAILED);
  EXPECT_EQ(takeboxes(), (std::vector<std::string>{"SETTINGS / LOADED CORRECTLY. [OK]",
                                                   "LOAD FAILED. UNABLE TO / READ FILE. [OK]"}));
  EXPECT_EQ(usersettings, FE_defaultsettings());
  PAK_close(&d);
}

TEST_F(Pak, ASavedGameThatFailsValidation) {
  // Saved with a custom team that is gone when it is loaded.
  openroster();
  matchteams[0].info.number = 3;
  matchteams[1].info.number = 200;
  SaveDevice d = opened(true);
  ASSERT_EQ(PAK_save(&d, 0, nullptr, SAVE_SAVEDGAME), PAK_DONE);
  takeboxes();
  EXPECT_EQ(PAK_load(&d, PAK_findkind(&d, SAVE_SAVEDGAME, 0)), PAK_FAILED);
  EXPECT_EQ(takeboxes(), std::vector<std::string>{
                             "A CUSTOM TEAM INVOLVED IN THE EXHIBITION / GAME HAS BEEN DELETED OR MODIFIED IN A / "
                             "WAY THAT HAS INVALIDATED THE SAVED GAME. [OK]"});
  EXPECT_EQ(SVGM_record().teams[1].info.number, 200) << "the store is kept";
  // Two league teams load.
  matchteams[1].info.number = 7;
  ASSERT_EQ(PAK_save(&d, 0, nullptr, SAVE_SAVEDGAME), PAK_DONE);
  // What the front end held since is replaced by the loaded game's teams
  // and controllers, so the continued match is the one that was saved.
  matchteams[0].info.number = matchteams[1].info.number = 11;
  gameteams[0] = gameteams[1] = 0;
  matchcontrollers[0] = 5;
  EXPECT_EQ(PAK_load(&d, PAK_findkind(&d, SAVE_SAVEDGAME, 1)), PAK_DONE);
  EXPECT_EQ(SVGM_validate(), 1);
  EXPECT_EQ(matchteams[0].info.number, 3);
  EXPECT_EQ(matchteams[1].info.number, 7);
  EXPECT_EQ(gameteams[1], 3) << "home: team block 0";
  EXPECT_EQ(gameteams[0], 7) << "away: team block 1";
  EXPECT_NE(matchcontrollers[0], 5) << "the controller list is the saved game's";
  // A file whose snapshot holds no game, of league teams: a box of its own.
  put("save/EMPTY.SAV0", MKSAVE_store({{"SVGM", Bytes(23098, 0)}, {"DATE", Bytes(4, 0)}}));
  PAK_close(&d);
  d = opened(true);
  takeboxes();
  EXPECT_EQ(PAK_load(&d, indexof("EMPTY.SAV0")), PAK_FAILED);
  EXPECT_EQ(takeboxes(), std::vector<std::string>{"THIS SAVED GAME CANNOT / BE CONTINUED. [OK]"});
  PAK_close(&d);
}

TEST_F(Pak, ATournamentFileSetsBothResumeFlags) {
  openroster();  // a tournament's teams must exist
  paktourney(6);  // the final of 8
  statmode = 2;
  SaveDevice d = opened();
  ASSERT_EQ(PAK_save(&d, 0, nullptr, SAVE_TOURNAMENT), PAK_DONE);
  EXPECT_EQ(savefiles(), std::vector<std::string>{"TOLV99 RND 3.TRN0"});
  SEAS_clearmarkers();
  EXPECT_EQ(PAK_load(&d, PAK_findkind(&d, SAVE_TOURNAMENT, 0)), PAK_DONE);
  EXPECT_TRUE(SEAS_intourney());
  EXPECT_EQ(TOURN_resumeflags[0], 1);
  EXPECT_EQ(TOURN_resumeflags[1], 1);
  PAK_close(&d);
}

TEST_F(Pak, DirectoryQueriesCountAndFindByKind) {
  for (const char* n : {"A.SEA0", "B.PRO0", "C.SEA1", "D", "E.PRO0", "F.PRO0"}) touch(n);
  SaveDevice d{};
  EXPECT_EQ(PAK_countkind(&d, SAVE_PROFILE), 3) << "scans first when no directory is held";
  EXPECT_EQ(PAK_countkind(&d, SAVE_ANY), 6);
  EXPECT_EQ(PAK_findkind(&d, SAVE_PROFILE, 0), 1);
  EXPECT_EQ(PAK_findkind(&d, SAVE_PROFILE, 2), 5);
  EXPECT_EQ(PAK_findkind(&d, SAVE_PROFILE, 3), PAK_NOTFOUND);
  EXPECT_EQ(PAK_findkind(&d, SAVE_REPLAY, 0), PAK_NOTFOUND);
  EXPECT_EQ(PAK_kindat(&d, 3), -1);
  EXPECT_EQ(PAK_hassettings(&d), 0);
  PAK_close(&d);
  // The poll looks again every 15th call.
  d = opened();
  int changes = 0;
  plat::FileFaults f;
  f.free_bytes = 1024;
  plat::set_file_faults(f);
  for (int i = 0; i < 14; i++) changes += PAK_poll(&d);
  EXPECT_EQ(changes, 1) << "the open set the counter so that the first poll looks";
  PAK_close(&d);
  EXPECT_EQ(PAK_release(&d), 0);
  EXPECT_EQ(PAK_deviceseen, 0);
}

TEST_F(Pak, StartUpTakesTheFirstSettingsFileOrTheDefaults) {
  // An empty save folder: the defaults, and the first file at shutdown.
  PAK_loadsettingsfile();
  EXPECT_EQ(usersettings, FE_defaultsettings());
  PAK_savesettingsfile();
  EXPECT_EQ(savefiles(), std::vector<std::string>{"TOLV99 SETTINGS"});
  EXPECT_EQ(get("save/TOLV99 SETTINGS").size(), 20926u);
  EXPECT_EQ(PAK_deviceseen, 0);
  // The first settings file in listing order wins, whatever its name.
  Bytes ten = MKSAVE_settings(), fifteen = MKSAVE_settings();
  auto quarter = [](Bytes& file, int seconds) {
    const std::size_t uset = 12 + (12 + 252) + (12 + 5208) + (12 + 6912) + 12;
    std::uint32_t sum = 0;
    file[uset + 1] = static_cast<std::uint8_t>(seconds);
    file[uset + 2] = static_cast<std::uint8_t>(seconds >> 8);
    for (std::size_t i = uset; i < uset + 6740; i++) sum += file[i];
    for (int i = 0; i < 4; i++) file[uset - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
    sum = 0;
    for (std::size_t i = 12; i < file.size(); i++) sum += file[i];
    for (int i = 0; i < 4; i++) file[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
  };
  quarter(ten, 600);
  quarter(fifteen, 900);
  put("save/A.STG0", ten);
  put("save/TOLV99 SETTINGS", fifteen);
  PAK_loadsettingsfile();
  EXPECT_EQ(usersettings.quarterseconds, 600);
  EXPECT_EQ(quarterlength, 600) << "applied";
  EXPECT_TRUE(takeboxes().empty()) << "start-up shows no box";
}

TEST_F(Pak, AFailedSettingsLoadGivesTheDefaultsInAFreshStore) {
  Bytes bad = MKSAVE_settings();
  bad[8] ^= 1;
  put("save/TOLV99 SETTINGS", bad);
  usersettings.quarterseconds = 120;
  BRAM_clearchunk("AREC", storeslots[STORE_SETTINGS]);
  PAK_loadsettingsfile();
  EXPECT_EQ(usersettings, FE_defaultsettings());
  ASSERT_NE(BRAM_block(storeslots[STORE_SETTINGS]), nullptr);
  EXPECT_EQ(BRAM_storesize(storeslots[STORE_SETTINGS]), 20926u);
  AllTimeRecords r{};
  std::array<std::uint8_t, AREC_BYTES> raw{};
  ASSERT_EQ(BRAM_readchunk("AREC", raw.data(), storeslots[STORE_SETTINGS]), BRAM_FOUND);
  STAT_readrecords(raw, r);
  EXPECT_EQ(r, STAT_defaultrecords());
}
