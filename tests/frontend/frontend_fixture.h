// A fixture for the front end's persistence: a program folder with its
// save folder, the five stores start-up makes, a profile block, the
// league's stand-ins at their start, and the front end's message boxes
// answered from a list (the boxes shown are recorded as "line / line /
// line [BUTTON|BUTTON]").
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/hardware.h"
#include "core/save/bram.h"
#include "league/cteam.h"
#include "core/seams/leaguescreens_seam.h"
#include "tests/support/matchoptions.h"
#include "match/savedgame.h"
#include "league/season.h"
#include "frontend/femsg.h"
#include "frontend/pak.h"
#include "frontend/profile.h"
#include "frontend/settings.h"
#include "tests/league/league_fixture.h"

namespace fronttest {

inline std::vector<std::string>& shown() {
  static std::vector<std::string> s;
  return s;
}
// Answers to give, in order; without one the preselected button is taken.
inline std::deque<int>& answers() {
  static std::deque<int> a;
  return a;
}

inline int answerbox(const char* const lines[3], const char* const buttons[2], int preselect) {
  std::string text;
  for (int i = 0; i < 3; i++)
    if (lines[i]) text += std::string(text.empty() ? "" : " / ") + lines[i];
  text += " [";
  for (int i = 0; i < 2; i++)
    if (buttons[i]) text += std::string(i ? "|" : "") + buttons[i];
  shown().push_back(text + "]");
  if (answers().empty()) return preselect;
  const int a = answers().front();
  answers().pop_front();
  return a;
}

inline const std::uint8_t kSignature[8] = {'T', 'F', '9', '8', 0, 32, 0, 0};

}  // namespace fronttest

class FrontTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    leaguetest::resetleague();
    SEAS_reset();
    RECSEAM_reset();
    SVGM_reset();
    OPTIONS_reset();
    CTEAM_freeedited();
    FE_resetsettings();
    SYS_testdisplayguid(nullptr);
    BRAM_init(fronttest::kSignature);
    const BramLayout* const layouts[5] = {&storelayout_season, &storelayout_settings, &storelayout_savedgame,
                                          &storelayout_replay, &storelayout_customteam};
    for (int i = 0; i < 5; i++) storeslots[i] = static_cast<std::uint16_t>(BRAM_create(layouts[i]));
    PAK_resetstate();
    fronttest::shown().clear();
    fronttest::answers().clear();
    FE_setmessagehook(fronttest::answerbox);
    block_ = std::make_unique<ProfileBlock>();
    block_->controllers.fill(PROF_NOCONTROLLER);
    PROF_block = block_.get();
  }

  void TearDown() override {
    FE_setmessagehook(nullptr);
    PROF_clearcurrent();
    PROF_block = nullptr;
    BRAM_freescan();
    for (int s = 0; s < BRAM_SLOTS; s++) BRAM_close(s);
    PAK_resetstate();
    SEAS_reset();
    RECSEAM_reset();
    SVGM_reset();
    OPTIONS_reset();
    CTEAM_freeedited();
    FE_resetsettings();
    SYS_testdisplayguid(nullptr);
    leaguetest::resetleague();
    FilesTest::TearDown();
  }

  std::vector<std::string> takeboxes() {
    std::vector<std::string> out;
    out.swap(fronttest::shown());
    return out;
  }
  void answer(std::initializer_list<int> a) { fronttest::answers().insert(fronttest::answers().end(), a); }

  // The names in the save folder, in name order.
  std::vector<std::string> savefiles() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root / "save", ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // A roster data file of 126 teams opened (so that teams 0-125 are no
  // custom teams).
  void openroster() {
    startio();
    put("rostdata.dat", leaguetest::smallleague().image());
    ASSERT_EQ(ROSTER_loadnewest(), 1);
  }

  // The listing index of a file, -1 when it is not listed.
  static int indexof(const char* name) {
    for (int i = 0; const BramDirEntry* e = BRAM_direntry(i); i++)
      if (std::strcmp(e->fullname, name) == 0) return i;
    return -1;
  }

  // A device opened without interaction, and one with.
  SaveDevice opened(bool interactive = false) {
    SaveDevice d{};
    PAK_open(&d, interactive ? 1 : 0);
    return d;
  }

  std::unique_ptr<ProfileBlock> block_;
};
