#include "gamemenus/igmstats.h"

#include <algorithm>
#include <array>

#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "league/matchteam.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"
#include "ui/menu.h"

const char* const IGM_statcategories[IGM_STATCATEGORIES] = {"PASSING", "RUSHING",  "RECEIVING", "DEFENSIVE",
                                                            "KICKING", "PUNTING", "KICK RTN.", "PUNT RTN."};

IgmStatRoutines igmstatroutines{};

int IGM_statscolumns(int category) {
  if (!igmstatroutines.columns || category < 0 || category >= IGM_STATCATEGORIES) return 0;
  return std::clamp(igmstatroutines.columns(category), 0, 14);
}

void IGM_statsbuild(IgmStatsView& view) {
  view.players.clear();
  const int columns = IGM_statscolumns(view.category);
  view.sort = columns > 0 ? std::clamp(view.sort, 0, columns - 1) : 0;
  if (igmstatroutines.players && columns > 0)
    for (int slot : igmstatroutines.players(view.team & 1, view.category, view.sort))
      if (slot >= 0 && slot < ROSTER_SLOTS) view.players.push_back(slot);
  view.row = std::clamp(view.row, 0, std::max<int>(static_cast<int>(view.players.size()) - 1, 0));
}

namespace {

std::string igmstatsname(int team, int slot) {
  const PlayerRecord& r = matchteams[team & 1].records[static_cast<std::size_t>(slot)];
  return std::string(r.name.data(), strnlen(r.name.data(), r.name.size()));
}

}  // namespace

std::string IGM_statscell(const IgmStatsView& view, int row, int column) {
  if (view.players.empty()) return row == 0 && column == 0 ? "NO PLAYERS WITH THIS STAT." : "";
  if (row < 0 || row >= static_cast<int>(view.players.size())) return {};
  const int slot = view.players[static_cast<std::size_t>(row)];
  if (column == 0) return igmstatsname(view.team, slot);
  if (column < 1 || column > IGM_statscolumns(view.category) || !igmstatroutines.value) return {};
  return igmstatroutines.value(view.team & 1, view.category, column - 1, slot);
}

std::vector<std::string> IGM_statsrows(const IgmStatsView& view) {
  std::vector<std::string> rows;
  const int columns = IGM_statscolumns(view.category);
  const int last = std::min(view.first + IGM_STATSHOWN, columns);
  std::string head = "  PLAYER";
  for (int c = view.first; c < last; c++) {
    std::string h = igmstatroutines.heading ? igmstatroutines.heading(view.category, c, 0) : "";
    const char* second = igmstatroutines.heading ? igmstatroutines.heading(view.category, c, 1) : "";
    if (second && *second) h += std::string(" ") + second;
    head += " " + h;
  }
  rows.push_back(head);
  const int count = std::max<int>(static_cast<int>(view.players.size()), 1);
  for (int r = 0; r < count; r++) {
    std::string line = !view.menufocus && r == view.row ? "> " : "  ";
    line += IGM_statscell(view, r, 0);
    if (!view.players.empty())
      for (int c = view.first; c < last; c++) line += " " + IGM_statscell(view, r, c + 1);
    rows.push_back(line);
  }
  return rows;
}

// ---- The screen ------------------------------------------------------------------------------

namespace {

enum IgmStatsItem { IGMSTAT_TEAM, IGMSTAT_CATEGORY, IGMSTAT_SORT, IGMSTAT_ITEMS };

struct IgmStatsScreen {
  IgmStatsView view;
  Control* menu = nullptr;
  MenuSpec menudesc{};
  std::array<std::string, 2> teamnames;
  std::array<OptionEntry, 2> teamentries{};
  std::array<OptionEntry, IGM_STATCATEGORIES> categoryentries{};
  std::array<std::string, 14> sortnames;
  std::array<OptionEntry, 14> sortentries{};
  std::array<OptionList, IGMSTAT_ITEMS> lists{};
  std::array<ScreenItem, IGMSTAT_ITEMS> items{};
};
IgmStatsScreen igmstats;

void igmstatssortlist() {
  const int columns = IGM_statscolumns(igmstats.view.category);
  for (int c = 0; c < columns; c++) {
    igmstats.sortnames[static_cast<std::size_t>(c)] =
        igmstatroutines.heading ? igmstatroutines.heading(igmstats.view.category, c, 0) : "";
    igmstats.sortentries[static_cast<std::size_t>(c)] = {igmstats.sortnames[static_cast<std::size_t>(c)].c_str(),
                                                         nullptr};
  }
  // A category without columns still offers one (empty) sort entry.
  if (columns == 0) {
    igmstats.sortnames[0].clear();
    igmstats.sortentries[0] = {igmstats.sortnames[0].c_str(), nullptr};
  }
  igmstats.lists[IGMSTAT_SORT] = {static_cast<std::uint8_t>(std::max(columns, 1)), 0, igmstats.sortentries.data()};
}

std::vector<std::string> igmstatslines() {
  IgmStatsView& v = igmstats.view;
  std::vector<std::string> lines{IGM_statcategories[v.category],
                                 igmstats.teamnames[static_cast<std::size_t>(v.team & 1)],
                                 igmstats.sortnames[static_cast<std::size_t>(std::clamp(v.sort, 0, 13))]};
  if (v.menufocus && igmstats.menu) {
    static constexpr const char* kNames[IGMSTAT_ITEMS] = {"TEAM", "CATEGORY", "SORT BY"};
    const std::vector<std::string> menu =
        IGM_menulines("", igmstats.menu, igmstats.items.data(), IGMSTAT_ITEMS, kNames);
    lines.insert(lines.end(), menu.begin() + 3, menu.end());
  }
  const std::vector<std::string> rows = IGM_statsrows(v);
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

void igmstatsenter(void*) {
  igmstats = IgmStatsScreen{};
  IgmStatsView& v = igmstats.view;
  v.team = igmstate.pausingteam & 1;
  for (int t = 0; t < 2; t++) {
    const auto& name = matchteams[static_cast<std::size_t>(t)].info.shortname;
    igmstats.teamnames[static_cast<std::size_t>(t)] = std::string(name.data(), strnlen(name.data(), name.size()));
    igmstats.teamentries[static_cast<std::size_t>(t)] = {igmstats.teamnames[static_cast<std::size_t>(t)].c_str(),
                                                         nullptr};
  }
  for (int c = 0; c < IGM_STATCATEGORIES; c++)
    igmstats.categoryentries[static_cast<std::size_t>(c)] = {IGM_statcategories[c], nullptr};
  igmstats.lists[IGMSTAT_TEAM] = {2, static_cast<std::uint8_t>(v.team), igmstats.teamentries.data()};
  igmstats.lists[IGMSTAT_CATEGORY] = {IGM_STATCATEGORIES, 0, igmstats.categoryentries.data()};
  igmstatssortlist();
  for (int i = 0; i < IGMSTAT_ITEMS; i++)
    igmstats.items[static_cast<std::size_t>(i)] = {"", ITEMF_OPTIONS, 2, &igmstats.lists[static_cast<std::size_t>(i)],
                                                   nullptr};
  IGM_statsbuild(v);
  igmstats.menudesc = MenuSpec{MENUF_SOUNDS, 0, nullptr, 0, 1, 2, IGMSTAT_ITEMS, IGMSTAT_ITEMS, igmstats.items.data(),
                               &igmstats.items[0]};
  igmstats.menu = CTL_create(CTL_MENU, &igmstats.menudesc);
  if (igmstats.menu) CTL_setfocus(igmstats.menu);
  v.menufocus = igmstats.menu != nullptr;
  IGM_drawsource(igmstatslines);
}

void igmstatsoption() {
  IgmStatsView& v = igmstats.view;
  ScreenItem* item = igmstats.menu ? MENU_currentitem(igmstats.menu) : nullptr;
  if (!item || !item->options) return;
  const int index = item->options->current;
  switch (static_cast<int>(item - igmstats.items.data())) {
    case IGMSTAT_TEAM: v.team = index & 1; break;
    case IGMSTAT_CATEGORY:
      v.category = std::clamp(index, 0, IGM_STATCATEGORIES - 1);
      v.sort = 0;
      v.first = 0;
      v.row = 0;
      igmstatssortlist();
      break;
    case IGMSTAT_SORT: v.sort = index; break;
    default: return;
  }
  IGM_statsbuild(v);
}

EventCode igmstatsprocess(void*, Control*, EventCode code) {
  IgmStatsView& v = igmstats.view;
  const int rows = static_cast<int>(v.players.size());
  const int columns = IGM_statscolumns(v.category);
  switch (code) {
    case EV_OPTION: igmstatsoption(); break;
    case EV_TAB:
      if (!igmstats.menu) break;
      v.menufocus = !v.menufocus;
      if (v.menufocus)
        CTL_setfocus(igmstats.menu);
      else
        CTL_dropfocus();
      break;
    case EV_UP:
      if (!v.menufocus && v.row > 0) v.row--;
      break;
    case EV_DOWN:
      if (!v.menufocus && v.row + 1 < rows) v.row++;
      break;
    case EV_LEFT:
      if (!v.menufocus && v.first > 0) v.first--;
      break;
    case EV_RIGHT:
      if (!v.menufocus && v.first + IGM_STATSHOWN < columns) v.first++;
      break;
    case EV_START:
    case EV_BACK:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void igmstatsexit(void*) {
  IGM_drawsource(nullptr);
  if (igmstats.menu) CTL_destroy(igmstats.menu);
  igmstats.menu = nullptr;
  igmstats.view.players.clear();
}

}  // namespace

ScreenDesc STATSscreen{igmstatsenter,
                       igmstatsprocess,
                       igmstatsexit,
                       "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|OTHERWISE:|"
                       "   ~G ~I = SCROLL PLAYERS.|   ~H ~J = SCROLL STATISTICS.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|"
                       "   BUTTON = CHANGE OPTION.|   ~13 PLAYERS.|   ~14 STATISTICS.|   LEFT/~8 ~9.|   ~6| |~1 OR "
                       "~3.@BUT1 = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|"
                       "OTHERWISE:|   ~G ~I = SCROLL PLAYERS.|   ~H ~J = SCROLL STATISTICS.|START, BUT3 = ~9.| |~1 "
                       "OR ~2.",
                       "STATS",
                       SCR_NOARGUMENT,
                       SCR_ANYSLOT,
                       SCRF_OWNBACK,
                       0};
