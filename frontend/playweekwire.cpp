#include "frontend/playweekwire.h"
#include "leaguescreens/scoutscreen.h"

#include "core/gamemode.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "leaguescreens/fruirules.h"
#include "leaguescreens/fruiscreens.h"
#include "leaguescreens/playweek.h"
#include "leaguescreens/statscrtext.h"
#include "ui/screen.h"

namespace {

void playweekbusy(int show) {
  if (show)
    FE_busyshow();
  else
    FE_busyhide();
}

int playweekask(const char* first, const char* second, const char* third, const char* yes, const char* no,
                int preselect) {
  return FE_message(first, second, third, yes, no, preselect);
}

// The marked game goes to the field: the front end sets the two match
// teams and starts the match when the screens end.
void playweeknextgame(int row) {
  FE_busyshow();
  for (int i = 0; i < 4; i++) FE_pump();
  FE_nextgame(row);
  FE_busyhide();
}

void playweekscout(int away, int home) {
  gameteams[0] = static_cast<std::uint16_t>(away);
  gameteams[1] = static_cast<std::uint16_t>(home);
  SCOUT_setteams(home, away);
  SCOUT_open();
}

// The season is over: SEASONend takes the place of PLAYweek and the year
// menu below it is dropped, so BACK there returns to the main menu.
void playweekoffseason() {
  SCR_stackdrop();
  FRUI_nextstep();
}

void playweekcoachrating() {
  FE_busyhide();
  FRUI_setcloseonexit(1);
  SCR_stackdrop();
  SCR_replace(&COACHrating);
}

const PlayWeekRoutines kPlayWeekRoutines = {
    playweekbusy, FE_pump, playweekask, playweeknextgame, playweekscout, playweekoffseason, playweekcoachrating,
};

}  // namespace

void FE_wireplayweek() {
  PLAYWEEK_setroutines(&kPlayWeekRoutines);
  SCRTEXT_setfont(FE_font);
}
