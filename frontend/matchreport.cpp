#include "frontend/matchreport.h"

#include <cstdio>
#include <cstring>

#include "frontend/femain.h"
#include "league/matchteam.h"
#include "platform/options.h"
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
  // BOX SCORE: the league's box-score module prints the match's box score
  // here, below the final score, once it is in.
  std::fflush(stdout);
}
