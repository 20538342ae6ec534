// The file manager's rules: which actions are shown, the list's and the
// panel's texts, the idle countdown, the game mode LOAD starts and the
// name a replay is saved under.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/gamemode.h"
#include "frontend/filemgr.h"
#include "frontend/pak.h"
#include "match/replaysave.h"

namespace {

// One bit for each action, so a single comparison catches an action wrongly shown as well as one
// missing.
constexpr unsigned kFmS = 1u << FMGR_SAVENEW, kFmO = 1u << FMGR_OVERWRITE, kFmL = 1u << FMGR_LOAD,
                   kFmD = 1u << FMGR_DELETE;

TEST(FileManagerRules, ActionsShownOverKindFilesCheckAndPlace) {
  struct Case {
    int kind, files, check;
    bool settings, frontend;
    unsigned shown;
  };
  // Columns are kind, files, check, settings, frontend and the expected actions. Overwrite, load
  // and delete appear only in rows with at least one file, and a non-zero check hides everything,
  // even the saving of a new file.
  const Case cases[] = {
      {FMGR_ALLKINDS, 3, 0, false, true, kFmD},                   // GAMEinfo opens on ALL: only DELETE
      {FMGR_ALLKINDS, 0, 0, false, true, 0},                      // nothing to save as ALL
      {SAVE_SEASON, 2, 0, false, true, kFmS | kFmO | kFmL | kFmD},
      {SAVE_SEASON, 0, 0, false, true, kFmS},
      {SAVE_SEASON, 0, 2, false, true, 0},                        // device not ready
      {SAVE_SEASON, 0, 4, false, true, 0},
      {SAVE_SETTINGS, 1, 0, true, true, kFmO | kFmL | kFmD},      // the settings file only overwritten
      {SAVE_SETTINGS, 0, 0, false, true, kFmS},
      {SAVE_REPLAY, 1, 0, false, true, kFmL | kFmD},              // replays not saved from the front end
      {SAVE_REPLAY, 1, 0, false, false, kFmS | kFmO | kFmL | kFmD},  // but from the pause menu
      {SAVE_REPLAY, 0, 0, false, false, kFmS},
      {SAVE_REPLAY, 0, 0, false, true, 0},
      {SAVE_SAVEDGAME, 1, 0, false, true, kFmL | kFmD},           // EXHIBITION never saved here
      {SAVE_SAVEDGAME, 1, 0, false, false, kFmL | kFmD},
      {SAVE_SAVEDGAME, 0, 0, false, true, 0},
      {SAVE_CUSTOMTEAM, 0, 0, false, true, kFmS},
  };
  for (const Case& c : cases) {
    FmgrSituation s;
    s.kind = c.kind;
    s.files = c.files;
    s.check = c.check;
    s.settingsfile = c.settings;
    s.frontend = c.frontend;
    EXPECT_EQ(FMGR_items(s), c.shown) << "kind " << c.kind << " files " << c.files << " check " << c.check
                                      << " frontend " << c.frontend;
  }
}

TEST(FileManagerRules, TextsOfTheListAndThePanel) {
  EXPECT_EQ(FMGR_emptytext(SAVE_SEASON), "NO SEASON FILES.");
  EXPECT_EQ(FMGR_emptytext(SAVE_SAVEDGAME), "NO EXHIBITION FILES.");
  EXPECT_EQ(FMGR_emptytext(SAVE_SETTINGS), "NO GAME SETTINGS FILES.");
  EXPECT_EQ(FMGR_emptytext(FMGR_ALLKINDS), "NO FILES FOUND.");
  // Labels are compared as C strings: a number outside the kinds, such as 10 or -1, must give an
  // empty string and not a null pointer.
  EXPECT_STREQ(FMGR_kindlabel(SAVE_PROFILE), "USER PROFILE");
  EXPECT_STREQ(FMGR_kindlabel(10), "");
  EXPECT_STREQ(FMGR_kindlabel(-1), "");

  // The size is whole kilobytes plus one, not a plain rounding up: 1024 bytes read 2 KB, and
  // 117942 / 1024 = 115.2 reads 116 KB.
  const struct {
    std::uint32_t bytes;
    const char* text;
  } sizes[] = {{0, "1 KB"}, {1023, "1 KB"}, {1024, "2 KB"}, {117942, "116 KB"}};
  for (const auto& s : sizes) EXPECT_EQ(FMGR_sizetext(s.bytes), s.text) << s.bytes;

  // The unit changes once the number would need five digits, and division by 1024 drops the
  // fraction: 10000 KB is 9.77 MB and reads 9 MB, while 9999999 KB still reads 9765 MB. A non-zero
  // state gives a dash whatever the amount.
  const struct {
    int state;
    std::uint32_t kb;
    const char* text;
  } free[] = {{0, 0, "0 KB"},        {0, 9999, "9999 KB"},     {0, 10000, "9 MB"},       {0, 9999999, "9765 MB"},
              {0, 10000000, "9 GB"}, {0, 4294967295u, "4095 GB"}, {2, 500, "-"},          {4, 0, "-"}};
  for (const auto& f : free) EXPECT_EQ(FMGR_freetext(f.state, f.kb), f.text) << f.kb << " state " << f.state;

  // Blocks of 8 KB for a file of the kind, rounded up; nothing for ALL.
  EXPECT_EQ(FMGR_neededtext(SAVE_SEASON), "12");    // 91158 bytes
  EXPECT_EQ(FMGR_neededtext(SAVE_PROFILE), "1");    // 3996 bytes
  // 14 blocks of 8192 bytes hold 114688, so 117942 bytes need a fifteenth.
  EXPECT_EQ(FMGR_neededtext(SAVE_REPLAY), "15");    // 117942 bytes
  EXPECT_EQ(FMGR_neededtext(FMGR_ALLKINDS), "-");
}

TEST(FileManagerRules, TheIdleCountdownWrapsAsASignedByte) {
  std::int8_t c = 12;
  int polls = 0;
  // From 12, the 13 calls return 11 down to 0, which are the twelve counted polls, and then -1.
  for (int i = 0; i < 13; i++) {
    c = FMGR_countdown(c);
    if (c >= 0) polls++;
  }
  EXPECT_EQ(polls, 12);
  EXPECT_EQ(c, -1);
  // Calls go on after -1 without being held there: 127 more reach -128, and the next one wraps to
  // 127, so the value turns non-negative again.
  for (int i = 0; i < 127; i++) c = FMGR_countdown(c);
  EXPECT_EQ(c, -128);
  c = FMGR_countdown(c);
  EXPECT_EQ(c, 127) << "after 128 more events the countdown starts again";
}

TEST(FileManagerRules, TheGameModeThatLoadStarts) {
  struct Case {
    int kind, variant;
    bool game, franchise, user, season, tournament, draft;
    int mode;
  };
  // Columns are kind, variant, game, franchise, user, season, tournament, draft and the expected
  // mode, where -1 starts nothing. The two franchise rows differ only in user: with it the season
  // mode starts, without it nothing does. Replays need no held game, and ALL leads to a mode only
  // under the instant replay variant.
  const Case cases[] = {
      {SAVE_SAVEDGAME, FMGR_GAMEINFO, true, false, false, false, false, false, FEMODE_SAVEDGAME},
      {SAVE_SEASON, FMGR_GAMEINFO, true, false, false, true, false, false, FEMODE_SEASON},
      {SAVE_TOURNAMENT, FMGR_GAMEINFO, true, false, false, false, true, false, FEMODE_TOURNAMENT},
      {SAVE_FANTASY, FMGR_GAMEINFO, true, false, false, false, false, true, FEMODE_FANTASY},
      {SAVE_FRANCHISE, FMGR_GAMEINFO, true, true, true, true, false, false, FEMODE_SEASON},
      {SAVE_FRANCHISE, FMGR_GAMEINFO, true, true, false, true, false, false, -1},
      {SAVE_SEASON, FMGR_GAMEINFO, false, false, false, true, false, false, -1},  // no game held: stay
      {SAVE_REPLAY, FMGR_GAMEINFO, false, false, false, false, false, false, FEMODE_REPLAY},
      {FMGR_ALLKINDS, FMGR_INSTANTREPLAY, false, false, false, false, false, false, FEMODE_REPLAY},
      {FMGR_ALLKINDS, FMGR_GAMEINFO, false, false, false, false, false, false, -1},
  };
  for (const Case& c : cases) {
    FmgrLoadState s;
    s.kind = c.kind;
    s.variant = c.variant;
    s.savedgame = c.game;
    s.franchise = c.franchise;
    s.franchiseuser = c.user;
    s.season = c.season;
    s.tournament = c.tournament;
    s.draft = c.draft;
    EXPECT_EQ(FMGR_loadmode(s), c.mode) << "kind " << c.kind << " variant " << c.variant;
  }
}

TEST(FileManagerRules, AReplayIsNamedAfterItsTeamsAndTheLocalDate) {
  // The zero fill ends each short name after its four letters. The names are read at bytes 86 and
  // 11576; the result is in capitals throughout, and the line break closing the date text is
  // dropped.
  std::vector<std::uint8_t> chunk(RPLY_IMAGEBYTES, 0);
  std::memcpy(&chunk[86], "home", 4);
  std::memcpy(&chunk[11576], "AWAY", 4);
  EXPECT_EQ(FMGR_replayname(chunk, "Sat Dec 12 15:59:00 1998\n"), "HOME V AWAY, SAT DEC 12 15:59:00 1998");
  // A name that fills its field is cut there; separators and control
  // characters are replaced.
  std::memcpy(&chunk[86], "ABCDEFGHIJKLMNOP", 16);
  // Slash, backslash, the control byte and the dot each become an underscore, giving A_B_C__. The
  // 16 letters written for the home team come back as nine, the width of the field.
  std::memcpy(&chunk[11576], "a/b\\c\x01.", 7);
  EXPECT_EQ(FMGR_replayname(chunk, "Sat Dec 12 15:59:00 1998"), "ABCDEFGHI V A_B_C__, SAT DEC 12 15:59:00 1998");
  // A chunk too short for the names.
  EXPECT_EQ(FMGR_replayname(std::span<const std::uint8_t>(chunk.data(), 90), "x"), "ABCD V , X");
  // Missing names become empty while the fixed text stays. The 90-byte span above reaches only
  // bytes 86 to 89 of the home name, hence ABCD and no away name.
  EXPECT_EQ(FMGR_replayname({}, "x"), " V , X");
}

TEST(FileManagerRules, EachOpenerNamesItsVariant) {
  // The last row uses 7, which is none of the named variants, to show that an unknown number falls
  // back to GAMEinfo.
  const struct {
    int variant;
    const char* name;
  } cases[] = {{FMGR_CONTINUE, "CONTINUEgame"}, {FMGR_GAMEINFO, "GAMEinfo"}, {FMGR_INSTANTREPLAY, "INSTANTreplay"},
               {FMGR_SAVEEXIT, "SAVEandEXIT"},  {FMGR_CUSTOMTEAM, "CUSTOMteam"}, {7, "GAMEinfo"}};
  for (const auto& c : cases) {
    // FMGR_prepare reports its choice through the global FILEmanager, so the name has to be read
    // before the next call replaces it.
    FMGR_prepare(c.variant);
    EXPECT_STREQ(FILEmanager.name, c.name) << c.variant;
  }
  // FILEmanager outlives this test, so it is left on a named variant and not on the 7 of the last
  // row.
  FMGR_prepare(FMGR_GAMEINFO);
}

}  // namespace
