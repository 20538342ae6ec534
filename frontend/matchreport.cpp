#include "frontend/matchreport.h"

#include <cstdio>
#include <cstring>

#include "frontend/femain.h"
#include "league/boxscore.h"
#include "league/matchteam.h"
#include "platform/options.h"
#include "sim/flow.h"
#include "sim/vocab.h"

namespace {

std::string teamname(const MatchTeam& t) {
  const auto& n = t.info.fullname;
  return std::string(n.data(), strnlen(n.data(), n.size()));
}

bool playedmode(int mode) {
  return mode == FEMODE_EXHIBITION || mode == FEMODE_SEASON || mode == FEMODE_TOURNAMENT || mode == FEMODE_FANTASY ||
         mode == FEMODE_SAVEDGAME || mode == FEMODE_NETWORK;
}

}  // namespace

std::string FE_finalscoreline() {
  return "Final score: " + teamname(matchteams[0]) + " " + std::to_string(matchteams[0].score) + ", " +
         teamname(matchteams[1]) + " " + std::to_string(matchteams[1].score);
}

void FE_reportmatch(int mode) {
  // The match's own period word tells a match that came to its end (6 game
  // over, 8 finished) from one abandoned or never played.
  if (!plat::options().headless || !playedmode(mode) || (period != 6 && period != 8)) return;
  std::printf("%s\n", FE_finalscoreline().c_str());
  // The box score below it, from the match's own statistics: the match
  // teams, the drive log and the flow's possession clock are still those of
  // the match just ended (the next match's start clears them).
  std::printf("\n%s", BOX_format(BOX_gather(BOX_fromthematch(period, possessiontime))).c_str());
  std::fflush(stdout);
}
