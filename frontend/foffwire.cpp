/*
 * Hands the front office screens a table of the front end's own routines, and the roster file code
 * a file dialog routine. The small adapters fix arguments such as the league's team count and
 * convert between the two menu structs, and FE_wirefrontoffice registers the result.
 */
#include "frontend/foffwire.h"

#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/rosterfiles.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/rostscreens.h"
#include "ui/screen.h"

namespace {

void foffwiremoney(std::uint16_t steps, char out[16]) { FE_formatmoney(steps, out); }
int foffwireprev(int team) { return FE_prevteam(team, LEAGUE_TEAMS, 1); }
int foffwirenext(int team) { return FE_nextteam(team, LEAGUE_TEAMS, 1); }

void foffwirebuildmenu(FoffMenu* out, std::uint16_t item, PrmText* texts, MenuSpec* menuitems) {
  FeMenu m;
  FE_buildmenu(&m, item, texts, menuitems);
  *out = FoffMenu{m.frame, m.cursor, m.menu};
}

// FE_freemenu works on a local copy here, so the caller's struct is cleared separately; otherwise
// it would keep pointers to what was freed.
void foffwirefreemenu(FoffMenu* menu) {
  FeMenu m{menu->frame, menu->cursor, menu->menu};
  FE_freemenu(&m);
  *menu = FoffMenu{};
}

DisplayLayer* foffwirelayer() {
  ScreenManager* m = SCR_manager();
  return m ? m->widgetlayer : nullptr;
}

DisplayObject* foffwiretext(const char* text, int x, int y) { return FE_newtext(foffwirelayer(), text, FE_font(1), x, y, 4); }
void foffwirefreetext(DisplayObject* o) { FE_retire(foffwirelayer(), o); }

const FoffShell kFoffWire{FE_message,  FE_pump,           foffwiremoney,    foffwireprev, foffwirenext,
                          foffwirebuildmenu, foffwirefreemenu, foffwiretext, foffwirefreetext};

}  // namespace

void FE_wirefrontoffice() {
  FOFF_setshell(&kFoffWire);
  REDIT_setfileshell(FMGR_openrosterfiles);
}
