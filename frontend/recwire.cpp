/*
 * Connects the records screens to the front end: two constant tables hand them the penalty levels,
 * the fonts and a routine that copies the loaded profiles. The copy is made anew at each call of
 * that routine, so later profile changes show up only when it is called again.
 */
#include "frontend/recwire.h"

#include <algorithm>

#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/profile.h"
#include "frontend/settings.h"
#include "leaguescreens/recscr.h"
#include "leaguescreens/recstats.h"

namespace {

std::uint8_t* recwirelevels() { return usersettings.penalties.data(); }

const RecscrRoutines kRecordRoutines = {recwirelevels, FE_font, STPIX_object};

// The head-to-head screen's copy of the loaded profiles; the chosen slot
// is the current profile's.
bool recwireprofiles(RecProfiles* out) {
  if (!out) return false;
  *out = RecProfiles{};
  // The clamp keeps the loop within the screen's fixed array when more profiles are loaded than it
  // holds.
  out->count = std::clamp(PROF_count(), 0, RECSTATS_PROFILES);
  for (int i = 0; i < out->count; i++) {
    const UserProfile* p = PROF_slot(i);
    // An empty slot keeps its blank entry, so index i still means profile slot i.
    if (!p) continue;
    RecProfile& r = out->profiles[static_cast<std::size_t>(i)];
    r.name = p->name;
    const ProfileRecords& a = p->records;
    r.counters = {a.wins, a.losses, a.ties, a.spare, a.bigwinown, a.bigwinother, a.worstlossown, a.worstlossother};
    for (std::size_t n = 0; n < r.opponents.size(); n++) {
      const ProfileOpponent& o = a.opponents[n];
      r.opponents[n] = RecOpponent{o.name, o.used, {o.wins, o.losses, o.ties, o.pointsfor, o.pointsagainst}};
    }
    r.controller = PROF_block ? PROF_block->controllers[static_cast<std::size_t>(i)] : 255;
    if (PROF_current() == p) out->chosen = i;
  }
  return out->count > 0;
}

const RecstatsRoutines kRecStatsRoutines = {recwireprofiles};

}  // namespace

void FE_wirerecords() {
  RECSCR_setroutines(&kRecordRoutines);
  RECSTATS_setroutines(&kRecStatsRoutines);
  RECSCR_installmatch();
}
