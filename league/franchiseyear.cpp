// The two steps that frame a franchise off-season: the year end, which
// counts the season as completed, averages every player's season grade
// into his contract and runs the contracts down, and the new season, which
// lets the computer teams fill their rosters and generates the schedule.
#include <algorithm>

#include "core/random.h"
#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/schedule.h"
#include "league/season.h"
#include "league/statstore.h"

namespace {

std::size_t yz(int v) { return static_cast<std::size_t>(v); }

void year_busy(int show) {
  const FranchiseLifeRoutines* rt = FRAN_liferoutines();
  if (rt && rt->busy) rt->busy(show);
}

void year_pumps(int n) {
  for (int i = 0; i < n; i++) FRAN_lifepump();
}

}  // namespace

void FRAN_yearend() {
  std::uint8_t* r = leaguerec();
  if (!r) return;
  const int n = std::max<int>(r[franrec::SEASONS], 1);
  // The grades read the season statistics through the player maps: built
  // here when missing, and freed again.
  const int maps = STAT_hasplayermap() ? 0 : STAT_buildplayermap();
  FRAN_buildgraderanges();
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ROSTER_getteamplayers(t, ids.data());
    for (int s = 0; s < ROSTER_SLOTS && ids[yz(s)] != PID_EMPTY; s++) {
      PlayerRecord p{};
      ROSTER_copyplayer(ids[yz(s)], &p);
      if (REC_code(p) > 22) continue;
      FRAN_contractinfo(t, s, &p);
      const std::uint32_t w = FRAN_contract(t, s);
      const int grade = (FRAN_wordgrade(w) * (n - 1) + FRAN_seasongrade(t, s, p)) / n;
      FRAN_setgrade(t, s, grade);
      FRAN_setyears(t, s, std::max(FRAN_wordyears(w) - 1, 0));
    }
  }
  for (int k = 0; k < ROSTER_freeagentcount(); k++) {
    PlayerRecord p{};
    ROSTER_copyplayer(ROSTER_freeagent(k), &p);
    if (REC_code(p) > 22) continue;
    const int drawn = 19 + static_cast<int>(SYS_randrange(13));
    FRAN_setfagrade(k, (FRAN_wordgrade(FRAN_faword(k)) * (n - 1) + drawn) / n);
  }
  FRAN_freegraderanges();
  if (maps) STAT_freeplayermap();
}

void FRAN_nextyear() {
  std::uint8_t* r = leaguerec();
  if (!r) return;
  year_busy(1);
  year_pumps(3);
  FRAN_setseasons(std::min(r[franrec::SEASONS] + 1, static_cast<int>(franrec::CLASSES)));
  FRAN_yearend();
  FRAN_setstage(FRAN_RETIRE);
  const FranchiseLifeRoutines* rt = FRAN_liferoutines();
  if (rt && rt->offseasonstep) rt->offseasonstep();
  year_busy(0);
}

bool FRAN_newseason() {
  std::uint8_t* r = leaguerec();
  if (!r) return false;
  year_busy(1);
  FRAN_lifepump();
  FRAN_clearweeklog();
  FRAN_cpunewseason();
  FRAN_clearseasonrecord();
  SEAS_close();
  year_busy(0);
  const SeasonRoutines& sr = SEAS_routines();
  if (sr.waitpanel) sr.waitpanel(1);
  year_pumps(3);
  const bool made = genschedule(std::min<int>(r[franrec::SEASONS], GEN_YEARS - 1));
  if (sr.waitpanel) sr.waitpanel(0);
  if (!made) {
    if (sr.message) sr.message("NO SCHEDULE COULD BE MADE.", "THE CURRENT SEASON IS KEPT.");
    return false;
  }
  if (r[franrec::USERTEAM] < LEAGUE_TEAMS) SEAS_setuserteam(r[franrec::USERTEAM], 1);
  // A random owner message of the new-season group.
  const FranchiseRoutines* fr = FRAN_setroutines(nullptr);
  FRAN_setroutines(fr);
  if (fr && fr->ownermessage)
    fr->ownermessage(1, 255);
  else
    FRAN_setcoachvalues(1, 255);
  const FranchiseLifeRoutines* rt = FRAN_liferoutines();
  if (rt && rt->yearscreen) rt->yearscreen();
  return true;
}
