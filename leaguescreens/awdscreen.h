// The player awards (PLAYERawards) and league MVP (LEAGUEmvp) screens: the
// two players of a chosen week, or the season's most valuable player, each
// with portrait, team logo, name, jersey and three recap lines. Both share
// one option row (weeks 1-17 and "MVP"); choosing across switches to the
// other screen in place, so the return stack never grows.
//
// Settled choices:
// - The option row is the screen's own: LEFT and RIGHT step the choice
//   over the offered options and wrap, as an option row of a menu does.
// - The remembered choice lives across the switch between the two screens
//   and is forgotten when the awards screen is left.
// - The texts are drawn as the league screens' text lines; the portraits
//   go to portrait slots 0 and 1, the logos (front-end objects, never
//   freed here) to node entries 36 and 37 (the MVP's to 35).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "league/records.h"
#include "league/season.h"
#include "leaguescreens/awards.h"
#include "leaguescreens/statscrtext.h"
#include "ui/screen.h"

inline constexpr int AWDSCR_RECAPLINES = 3;

// One shown player: what the screens draw of him.
struct AwardPlayer {
  bool shown = false;  // an award holder (not "none")
  std::uint16_t id = PID_DELETED;
  std::uint8_t team = 255;
  std::uint16_t portrait = 0;
  std::string name;
  std::string jersey;
  std::array<std::string, AWDSCR_RECAPLINES> recap;
};

// The routines the players are read through (the league model's by
// default; tests give their own).
struct AwdscrSource {
  const PlayerRecord* (*player)(PlayerId id);
  std::uint32_t (*playercount)();
};

// A week's two award players (week 0-16) from the season record.
std::array<AwardPlayer, 2> AWDSCR_weekplayers(const SeasonRecord& season, int week, const AwdscrSource& source);
// The next option when stepping by `delta` over `count` offered options,
// wrapping.
int AWDSCR_step(int choice, int delta, int count);
// The option row's text of a choice.
const char* AWDSCR_optiontext(int choice);

struct AwardsScreen {
  int count = 0;   // offered options
  int choice = 0;  // the shown option
  std::string title;
  std::array<AwardPlayer, 2> players;
  ScrTextPage page;
};

extern ScreenDesc PLAYERawards;
extern ScreenDesc LEAGUEmvp;

// "PLAYER AWARDS": the MVP screen from week 20 on, the awards before.
EventCode RECSCR_playerawards();
// The remembered choice (255 none).
std::uint8_t RECSCR_awardschoice();
AwardsScreen& RECSCR_awardsscreen();
AwardPlayer& RECSCR_mvpplayer();
