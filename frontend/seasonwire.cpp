/*
 * Supplies the league code with what it needs from the front end: message boxes, the wait panel,
 * the injury list and the season's store slot. Small adapters fit the front end's calls to the
 * signatures the league tables expect. FE_wireseason hands over the constant tables, which last
 * for the whole run, and then calls the wiring of the related screens. The only state kept here is
 * the wait panel now on show.
 */
#include "frontend/seasonwire.h"
#include "frontend/tournwire.h"
#include "frontend/fantwire.h"
#include "frontend/ctwire.h"
#include "frontend/foffwire.h"

#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/fehelpers.h"
#include "frontend/pak.h"
#include "frontend/playweekwire.h"
#include "frontend/shwire.h"
#include "frontend/settings.h"
#include "frontend/fetables.h"
#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/season.h"
#include "leaguescreens/fruirules.h"
#include "leaguescreens/fruiscreens.h"
#include "leaguescreens/rostapply.h"
#include "render/objects.h"
#include "render/2d/prm.h"
#include "sim/injury.h"
#include "ui/screen.h"

namespace {

DisplayObject* seasonpanel = nullptr;

int seasonslot() {
  const std::uint16_t slot = storeslots[STORE_SEASON];
  // STORE_NONE is an unsigned marker, so it is turned into -1 for callers that test for a negative
  // slot.
  return slot == STORE_NONE ? -1 : slot;
}

void seasonwait(int show) {
  DisplayLayer* layer = SCR_manager() ? SCR_manager()->widgetlayer : nullptr;
  if (!show) {
    // Clearing the pointer after retiring the panel lets the next show make a new one, and makes a
    // second hide do nothing.
    if (seasonpanel) FE_retire(layer, seasonpanel);
    seasonpanel = nullptr;
    return;
  }
  // The lines are static so that they stay valid after this call returns, while the panel is still
  // up.
  static PrmText lines[4];
  lines[0] = 3;
  lines[1] = reinterpret_cast<PrmText>("PLEASE WAIT.");
  lines[2] = reinterpret_cast<PrmText>("GENERATING SCHEDULE.");
  lines[3] = reinterpret_cast<PrmText>("");
  // A repeated show keeps the panel already up. Without a screen manager there is no layer and
  // nothing is shown.
  if (layer && !seasonpanel) {
    PrmCreate c{808, lines, 0, 3};
    seasonpanel = OBJ_create(layer, 1, &c);
  }
}

void seasonmessage(const char* first, const char* second) { FE_message(first, second); }

// Without the question the loaded roster file is applied at once.
void seasonapplyroster(int slot, int ask) { RAPPLY_season(slot, ask, ask ? 0 : 1); }

void seasonnotice(const char* first, const char* second, const char* third) {
  FE_message(first, second, third, "OK");
}

int seasonrosterask(const char* first, const char* second, const char* third, const char* yes, const char* no,
                    int preselect) {
  // The result is the number of the chosen button, 0 for the first, and preselect is the button
  // the box starts on.
  return FE_message(first, second, third, yes, no, preselect);
}

const RapplyRoutines kRapplyRoutines = {seasonrosterask, FE_seasonactive};

int injurylistloaded() { return INJ_seasonlistloaded(); }
int loadinjurylist() { return INJ_loadseasonlist(); }

// The entries are matched by position, so a routine added to SeasonRoutines must be added here at
// the same place.
const SeasonRoutines kSeasonRoutines = {
    seasonslot,      injurylistloaded, loadinjurylist, INJ_saveseasonlist, INJ_clearseasonlist,
    FE_applyinjuries, INJ_advanceweek, FE_pump,        seasonwait,         seasonmessage,
    seasonapplyroster, seasonnotice,
};

void franchisemessage(const char* a, const char* b, const char* c, const char* button) {
  FE_message(a, b, c, button);
}

void franchiseowner(int group, int choice) { FRUI_ownermessage(group, choice); }

const FranchiseRoutines kFranchiseRoutines = {
    &storelayout_franchise, &storelayout_season, FE_confirmerase, franchisemessage, franchiseowner,
    FE_applyinjuries,       FE_historicrow,
};

void franchisemoney(std::uint16_t units, char out[9]) { FE_formatmoney(units, out); }
void franchisebusy(int show) {
  if (show)
    FE_busyshow();
  else
    FE_busyhide();
}

const FranchiseLifeRoutines kFranchiseLifeRoutines = {INJ_getinfo,   franchisemoney,     FE_pump,           nullptr,
                                                      franchisebusy, FRUI_offseasonstep, FRUI_toyearscreen};

}  // namespace

void FE_wireseason() {
  SEAS_setroutines(&kSeasonRoutines);
  RAPPLY_setroutines(&kRapplyRoutines);
  FRAN_setroutines(&kFranchiseRoutines);
  FE_wireplayweek();
  FE_wireseasonhub();
  FRAN_setliferoutines(&kFranchiseLifeRoutines);
  FE_wirefrontoffice();
  FE_wirecustomteams();
  FE_wiretournament();
  FE_wirefantasy();
}
