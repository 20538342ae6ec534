#include "frontend/igmfront.h"
#include "frontend/detail.h"

#include <array>

#include "core/gamemode.h"
#include "league/franchise.h"
#include "league/season.h"
#include "frontend/chatwindow.h"
#include "frontend/lobby.h"
#include "frontend/netscreens.h"
#include "frontend/pak.h"
#include "net/netgame.h"
#include "gamemenus/pedscreens.h"
#include "gamemenus/igmstats.h"
#include "gamemenus/pause.h"
#include "gamemenus/teamload.h"
#include "leaguescreens/statlist.h"

namespace {

void igmfrontdisconnect() { LOBBY_disconnect(); }

// CALL TIMEOUT's state message (sub-type 0, the pausing controller) and
// the goodbye of halftime (3); the other sub-types are the lobby's answers.
// The state message names the controller by its place among this
// machine's own, as the receiver reads it.
void igmfronttellpeer(int subtype, int value) {
  if (subtype == 0) {
    const NetPlayer* me = NETG_localplayer();
    const int first = me && me->firstslot != 255 ? me->firstslot : 0;
    if (value >= first) LOBBY_sendstate(value - first);
  }
  if (subtype == 3) LOBBY_sendbye();
}

// STATS' lists: the menus' categories 0-7 are the game's sequence of the
// statistics lists (whose passing and defensive columns are the match's
// own, not the season's) and the two return categories, read over the
// match team.
constexpr std::array<int, 8> kIgmFrontCategories{STC_J, STC_B, STC_C, STC_D, STC_F, STC_G, STC_H, STC_I};

int igmfrontindex(int category) { return kIgmFrontCategories[static_cast<std::size_t>(category & 7)]; }

const StatCategory& igmfrontcategory(int category) {
  return STLIST_category[static_cast<std::size_t>(igmfrontindex(category))];
}

int igmfrontcolumns(int category) {
  int n = 0;
  for (const StatColumn& c : igmfrontcategory(category).columns) {
    if (c.kind == STK_END) break;
    n++;
  }
  return n;
}

const char* igmfrontheading(int category, int column, int line) {
  if (column < 0 || column >= igmfrontcolumns(category)) return "";
  const StatColumn& c = igmfrontcategory(category).columns[static_cast<std::size_t>(column)];
  return line == 0 ? c.label : STLIST_label2(c);
}

std::vector<int> igmfrontplayers(int team, int category, int sort) {
  std::vector<int> out;
  if (sort < 0 || sort >= igmfrontcolumns(category)) return out;
  const int index = igmfrontindex(category);
  StatList* list = STLIST_build(STLF_MATCHTEAM | STLF_ANYSTAT, ROSTER_SLOTS,
                                igmfrontcategory(category).columns[static_cast<std::size_t>(sort)], team & 1,
                                static_cast<std::uint32_t>(index));
  if (!list) return out;
  for (int i = 0; i < list->count; i++) out.push_back(list->items[static_cast<std::size_t>(i)]);
  STLIST_free(list);
  return out;
}

std::string igmfrontvalue(int team, int category, int column, int slot) {
  if (column < 0 || column >= igmfrontcolumns(category)) return {};
  char text[16] = {};
  STLIST_formatvalue(slot, igmfrontcategory(category).columns[static_cast<std::size_t>(column)], team & 1, 0, text);
  return text;
}

}  // namespace

int FE_igmsave() {
  const std::uint8_t* rec = leaguerec();
  const int franchise = rec ? (rec[2] < 128 ? 1 : 0) : -1;
  const int kind = IGM_savekind(FE_gamemode, franchise, SEAS_inseason() != 0, SEAS_intourney() != 0,
                                SEAS_infantasy() != 0);
  SaveDevice device{};
  PAK_open(&device, 1);
  const int result = PAK_save(&device, 0, nullptr, kind);
  PAK_release(&device);
  return result;
}

void FE_installgamemenus() {
  IGM_install();
  PRE_install();
  DETAIL_install();
  PED_install();
  igmfront = IgmFrontRoutines{FE_igmsave, igmfrontdisconnect, igmfronttellpeer, LOBBY_openchat, LOBBY_closechat, &WAITmenu};
  igmstatroutines =
      IgmStatRoutines{igmfrontcolumns, igmfrontheading, igmfrontplayers, igmfrontvalue, STLIST_positionfits};
}
