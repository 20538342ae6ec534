// ALL - TIMErecords: the fourteen all-time records in a grid (label, value,
// team and holder in the front end; label, value and stored name during a
// match) above a details panel of the record under the cursor.
//
// Drawn from the front-end package: the list (item 1784, the grid's cells
// its local texts 1-56, row markers 21-34), the options menus' cursor bar
// (936) on the cursor row, and the record details panel (1008: jersey,
// name, label, value and stored name in its local texts 1-5).
#include "leaguescreens/recscrall.h"

#include <algorithm>
#include <cstdio>

#include "league/roster.h"
#include "leaguescreens/port.h"
#include "leaguescreens/recscrgrid.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/grid.h"

namespace {

constexpr std::uint16_t kAllList = 1784;
constexpr std::uint16_t kAllPanel = 1008;
// The holder's face: at the right end of the details panel (20, 330,
// 600 x 140), below its caption bar.
constexpr int kAllFaceX = 564, kAllFaceY = 362;
constexpr std::uint8_t kAllWidths[4] = {20, 12, 12, 16};
constexpr std::uint8_t kAllFirstCells[4] = {1, 1 + AREC_RECORDS, 1 + 2 * AREC_RECORDS, 1 + 3 * AREC_RECORDS};

AllTimeScreen all{};
int allfrom = RECSCR_FROMFRONTEND;

DisplayLayer* alllayer() { return SCR_manager() ? SCR_manager()->widgetlayer : nullptr; }

std::span<const PlayerRecord> allplayers() {
  const PlayerRecord* p = ROSTER_playerrecords();
  return p ? std::span<const PlayerRecord>(p, ROSTER_recordcount()) : std::span<const PlayerRecord>();
}

std::span<const TeamRecord> allteams() {
  const TeamRecord* t = ROSTER_teamrecords();
  return t ? std::span<const TeamRecord>(t, ROSTER_teamcount()) : std::span<const TeamRecord>();
}

// The records as the screen shows them now: in the front end read anew
// from the store, during a match the copy taken on entry.
const AllTimeRecords* allrecords() {
  if (all.from == RECSCR_FROMMATCH) return all.loaded ? &all.records : nullptr;
  all.loaded = RECSCR_readalltime(&all.records);
  return all.loaded ? &all.records : nullptr;
}

void allcell(int row, int column, void* cell) { RECSCR_putcell(cell, RECSCR_alltimecell(row, column)); }
void allcell0(int row, void* cell, std::uintptr_t, int) { allcell(row, 0, cell); }
void allcell1(int row, void* cell, std::uintptr_t, int) { allcell(row, 1, cell); }
void allcell2(int row, void* cell, std::uintptr_t, int) { allcell(row, 2, cell); }
void allcell3(int row, void* cell, std::uintptr_t, int) { allcell(row, 3, cell); }
constexpr GridCellRoutine kAllCells[4] = {allcell0, allcell1, allcell2, allcell3};

void allrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(all.list.frame, cursor, RECSCR_ROWMARK + row);
}

int allcursorrow() { return all.list.grid ? RECSCR_gridrow(&all.list) : std::max(all.row, 0); }

}  // namespace

void RECSCR_alltimepanel(int row) {
  all.row = row;
  all.holder = RecordHolder{};
  for (std::string& s : all.panelstrings) s.clear();
  if (const AllTimeRecords* r = allrecords(); r && row >= 0 && row < AREC_RECORDS) {
    const auto u = static_cast<std::size_t>(row);
    all.holder = RECSCR_alltimeholder(allplayers(), r->codes[u]);
    all.panelstrings[0] = all.holder.jersey;
    all.panelstrings[1] = all.holder.name;
    all.panelstrings[2] = RECSCR_alltimelabels[u];
    all.panelstrings[3] = RECSCR_alltimevaluetext(row, r->values[u]);
    all.panelstrings[4] = RECSCR_alltimename(*r, row);
  }
  // The holder's face (portrait 0 for a created player, one found nowhere
  // or no row), while the screen's portrait slot is open.
  if (PORT_count() > 0) PORT_setslot(all.holder.portrait, 0);
  all.paneltexts[0] = all.panelstrings.size();
  for (std::size_t i = 0; i < all.panelstrings.size(); i++) {
    all.paneltexts[i + 1] = reinterpret_cast<PrmText>(all.panelstrings[i].c_str());
    if (all.panel) prmItemRelease(all.panel, static_cast<std::uint32_t>(i + 1));
  }
}

namespace {

void allenter(void*) { RECSCR_alltimeenter(); }
EventCode allprocess(void*, Control*, EventCode code) { return RECSCR_alltimeprocess(code); }
void allexit(void*) { RECSCR_alltimeexit(); }

constexpr const char* kAllHelp =
    "~G ~I = SCROLL RECORDS.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   ~13 RECORDS.|   LEFT/~8 ~9.|   ~6| |~1 OR "
    "~3.@~G ~I = SCROLL RECORDS.|START, BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc ALLTIMErecords{allenter, allprocess, allexit, kAllHelp, "ALL - TIMErecords", SCR_NOARGUMENT, SCR_ANYSLOT,
                          0, 0};

EventCode RECSCR_alltimerecords(int from) {
  allfrom = from == RECSCR_FROMMATCH ? RECSCR_FROMMATCH : RECSCR_FROMFRONTEND;
  SCR_push(&ALLTIMErecords);
  return EV_NONE;
}

int RECSCR_alltimefrom() { return allfrom; }

const AllTimeScreen& RECSCR_alltimescreen() { return all; }

std::string RECSCR_alltimecell(int row, int column) {
  const AllTimeRecords* r = allrecords();
  if (!r || row < 0 || row >= AREC_RECORDS) return {};
  const auto u = static_cast<std::size_t>(row);
  const bool match = all.from == RECSCR_FROMMATCH;
  switch (column) {
    case 0: return RECSCR_alltimelabels[u];
    case 1: return RECSCR_alltimevaluetext(row, r->values[u]);
    case 2: return match ? RECSCR_alltimename(*r, row) : RECSCR_alltimeteam(allteams(), r->teams[u]);
    case 3: return match ? std::string() : RECSCR_alltimeplayer(allplayers(), r->codes[u]);
    default: return {};
  }
}

void RECSCR_alltimeenter() {
  all = AllTimeScreen{};
  all.from = allfrom;
  // During a match the records are copied once: the match's own copy may
  // change as the game goes on, the screen shows them as they were.
  if (all.from == RECSCR_FROMMATCH) all.loaded = RECSCR_readalltime(&all.records);
  const bool front = all.from != RECSCR_FROMMATCH;
  all.listtexts[0] = 4 * AREC_RECORDS;
  for (std::size_t i = 1; i < all.listtexts.size(); i++) all.listtexts[i] = 0;
  if (front && alllayer()) {
    // The details panel, its holder's face at its right end.
    PORT_open(1);
    PORT_place(0, kAllFaceX, kAllFaceY);
    RECSCR_alltimepanel(-1);
    PrmCreate c{kAllPanel, all.paneltexts.data(), 0, 6};
    all.panel = OBJ_create(alllayer(), 1, &c);
  }
  const RecscrGridLayout g{all.listtexts.data(), kAllList, RECSCR_CURSORBAR, AREC_RECORDS, AREC_RECORDS, front ? 4 : 3,
                         kAllWidths, kAllFirstCells, kAllCells, allrow, GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &all.list, true);
  if (all.list.cursor) {
    OBJ_show(all.list.cursor);
    allrow(all.list.cursor, 0, 0);
  }
  all.row = -1;
  if (front) RECSCR_alltimepanel(allcursorrow());
}

EventCode RECSCR_alltimeprocess(EventCode code) {
  if (all.from != RECSCR_FROMMATCH) {
    const int row = allcursorrow();
    if (row != all.row) RECSCR_alltimepanel(row);
  }
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(&all.list, code); break;
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void RECSCR_alltimeexit() {
  WID_freegrid(&all.list);
  PORT_close();
  if (all.panel && alllayer()) OBJ_destroy(alllayer(), all.panel);
  all.panel = nullptr;
}
