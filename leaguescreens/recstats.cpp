/*
 * Runs two match screens, a four-item statistics menu and a table of one profile's results against
 * the others. Both hand the in-game menus a draw source on entry and take it away on exit; their
 * text is composed from file-level state. RECSCR_userrecords stores the controller scan that
 * recstatsuserenter reads, so the scan has to come before the push. Profiles, shown slot and
 * totals are read on entry, and from then on the screen's own events change only the cursor row.
 */
#include "leaguescreens/recstats.h"

#include <algorithm>

#include "core/gamemode.h"
#include "core/input/ctrl.h"
#include "gamemenus/ctrlselect.h"
#include "gamemenus/igmscreens.h"
#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "render/2d/presenthelp.h"

namespace {

// Only the pointer is kept, so the caller's table has to outlive its use here; null means that no
// profiles can be read.
const RecstatsRoutines* recstatsroutines = nullptr;
int recstatsscanned = -1;  // the controller the last opening found, -1 none
UserRecordsScreen recstatsuser{};
IgmMenu recstatsmenu{};

// A name that fills its whole array has no terminator, so the search is bounded by the array's
// end.
std::string recstatsname(const std::array<char, RECSCR_OPPNAMEBYTES>& name) {
  return std::string(name.data(), std::find(name.begin(), name.end(), '\0'));
}

EventCode recstatsalltime(ScreenItem*) { return RECSCR_alltimerecords(RECSCR_FROMMATCH); }

// The items of STATISTICS (ALL-TIME RECORDS with flags 0 / 0x02).
ScreenItem recstatsitems[4] = {
    {"GAME STATS", 0, 0, nullptr, IGM_gamestats},
    {"PLAYER STATS", 0, 0, nullptr, IGM_playerstats},
    {"VS. USER RECORDS", 0, 0, nullptr, RECSCR_userrecords},
    {"ALL-TIME RECORDS", 0, 0x02, nullptr, recstatsalltime},
};

void recstatsmenuenter(void*) {
  IGM_menuopen(recstatsmenu, recstatsitems, 4, &recstatsitems[0]);
  // The lambda captures nothing and reads the file-level menu, so the lines follow the menu's
  // state at the time they are asked for.
  IGM_drawsource([] { return IGM_menulines("STATISTICS", recstatsmenu.menu, recstatsitems, 4); });
}

EventCode recstatsmenuprocess(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

void recstatsmenuexit(void*) {
  // The draw source goes first, so that no lines are asked of a menu already closed.
  IGM_drawsource(nullptr);
  IGM_menuclose(recstatsmenu);
}

void recstatsuserenter(void*) {
  UserRecordsScreen& s = recstatsuser;
  s = UserRecordsScreen{};
  // A routine that returns false may have filled in part of the profiles, so they are emptied
  // again; the count of 0 then leads to "NONE".
  if (!recstatsroutines || !recstatsroutines->profiles || !recstatsroutines->profiles(&s.profiles))
    s.profiles = RecProfiles{};
  s.shown = RECSCR_usershown(s.profiles, recstatsscanned);
  s.totals = RECSCR_usertotals(s.profiles, s.shown);
  IGM_drawsource(RECSCR_userrecordslines);
}

EventCode recstatsuserprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_UP:
    case EV_DOWN:
      // The cursor stops at the ends instead of wrapping: DOWN on row 2 gives 3, which is clamped
      // back to 2.
      recstatsuser.row = std::clamp(recstatsuser.row + (code == EV_UP ? -1 : 1), 0, RECSTATS_ROWS - 1);
      break;
    case EV_SELECT:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void recstatsuserexit(void*) { IGM_drawsource(nullptr); }

constexpr const char* kRecStatsHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   ~5|   LEFT/~8 ~9.|   ~6| "
    "|~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|START, BUT3 = ~9.| |~1 OR ~2.";
constexpr const char* kRecUserHelp =
    "SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@START, BUT2, BUT3 = ~9.| |~1 OR "
    "~2.";

}  // namespace

ScreenDesc STATISTICS{recstatsmenuenter, recstatsmenuprocess, recstatsmenuexit, kRecStatsHelp, "STATISTICS",
                      SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
ScreenDesc USERrecords{recstatsuserenter, recstatsuserprocess, recstatsuserexit, kRecUserHelp, "VS. user records",
                       SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};

void RECSTATS_setroutines(const RecstatsRoutines* routines) { recstatsroutines = routines; }

UserShown RECSCR_usershown(const RecProfiles& p, int scanned) {
  // The count comes from outside, so it is held to the array's size before it bounds the search
  // below.
  const int count = std::clamp(p.count, 0, RECSTATS_PROFILES);
  if (count == 0) return {};
  // With two profiles loaded, chosen slot 1 is shown at once, while a chosen slot of 3 is not
  // loaded and the controller decides.
  if (p.chosen >= 0 && p.chosen < count) return {p.chosen, false};
  if (scanned < 0) return {};
  // If two profiles are bound to the same controller, the lower slot wins.
  for (int i = 0; i < count; i++)
    if (p.profiles[static_cast<std::size_t>(i)].controller == scanned) return {i, false};
  return {};
}

std::array<std::string, 6> RECSCR_usertotals(const RecProfiles& p, UserShown shown) {
  std::array<std::string, 6> t;
  if (shown.none || shown.slot < 0 || shown.slot >= RECSTATS_PROFILES) {
    t[0] = "NONE";
    return t;
  }
  // Counters 0 to 2 and 4 to 7 are used; counter 3 has no place in the totals.
  const RecProfile& r = p.profiles[static_cast<std::size_t>(shown.slot)];
  const auto& c = r.counters;
  t[0] = recstatsname(r.name);
  t[1] = std::to_string(c[0]);
  t[2] = std::to_string(c[1]);
  t[3] = std::to_string(c[2]);
  t[4] = RECSCR_recordpair(c[4], c[5]);  // biggest win: own-other
  t[5] = RECSCR_recordpair(c[7], c[6]);  // worst loss: other-own
  return t;
}

std::string RECSCR_usercell(const RecProfiles& p, UserShown shown, int row, int column) {
  if (column < 0 || column >= RECSTATS_COLUMNS) return {};
  // Without a shown profile the entry is forced to -1, so the test below returns before the
  // placeholder slot can index a profile.
  const int entry = shown.none ? -1 : RECSCR_opponententry(row, shown.slot);
  if (entry < 0 || shown.slot < 0 || shown.slot >= RECSTATS_PROFILES) return column == 0 ? "NO RECORD" : "";
  const RecOpponent& o =
      p.profiles[static_cast<std::size_t>(shown.slot)].opponents[static_cast<std::size_t>(entry)];
  if (column == 0) return o.used ? recstatsname(o.name) : "";
  if (column >= 6) return "-";
  // Column 1 reads counter 0 and column 5 counter 4; columns 0, 6 and 7 have returned by now.
  return std::to_string(o.counters[static_cast<std::size_t>(column - 1)]);
}

int RECSCR_scanselect() {
  std::array<std::uint32_t, 16> buttons{};
  // Bounded by both the array and the real slots; words beyond the last slot stay 0 and so have no
  // select bit.
  for (std::size_t i = 0; i < buttons.size() && i < static_cast<std::size_t>(CTRL_SLOTS); i++)
    buttons[i] = controllerslots[i].buttons;
  return RECSCR_selectedcontroller(buttons);
}

EventCode RECSCR_statsmenu() {
  SCR_push(&STATISTICS);
  return EV_NONE;
}

EventCode RECSCR_userrecords(ScreenItem*) {
  RecProfiles p;
  const bool any = recstatsroutines && recstatsroutines->profiles && recstatsroutines->profiles(&p);
  // A chosen profile needs no controller, so the scan is skipped. Otherwise it runs now, while the
  // button that opened the screen may still be down.
  recstatsscanned = any && p.chosen >= 0 ? -1 : RECSCR_scanselect();
  SCR_push(&USERrecords);
  return EV_NONE;
}

EventCode RECSCR_controllerselect() {
  if (FE_gamemode == FEMODE_PRACTICE) {
    SCR_push(&CONTROLLERpractice);
    return EV_NONE;
  }
  // The mode is set before the push, so it is in place when the selection screen starts; the
  // practice branch leaves it alone.
  PRE_setselectmode(CSEL_SELECTMODE_GAME);
  SCR_push(&CONTROLLERselect);
  return EV_NONE;
}

void RECSCR_installmatch() {
  igmscreens[IGMS_STATISTICS] = &STATISTICS;
  igmscreens[IGMS_USERRECORDS] = &USERrecords;
}

UserRecordsScreen& RECSCR_userrecordsscreen() { return recstatsuser; }

std::vector<std::string> RECSCR_userrecordslines() {
  const UserRecordsScreen& s = recstatsuser;
  const auto& t = s.totals;
  // With no profile the second and third lines stay as blanks, so the grid rows start at the
  // fourth line either way.
  std::vector<std::string> lines = {"VS. USER RECORDS - " + t[0],
                                    s.shown.none ? std::string() : t[1] + "-" + t[2] + "-" + t[3],
                                    s.shown.none ? std::string() : "BEST " + t[4] + " WORST " + t[5]};
  for (int r = 0; r < RECSTATS_ROWS; r++) {
    std::string line = r == s.row ? "> " : "  ";
    line += RECSCR_usercell(s.profiles, s.shown, r, 0);
    // Column 1 is empty just for a row without a record, which then shows its name cell alone.
    // Counters 3, 1, 0, 70 and 45 give "3-1-0  70 - 45".
    if (!RECSCR_usercell(s.profiles, s.shown, r, 1).empty()) {
      line += " " + RECSCR_usercell(s.profiles, s.shown, r, 1) + RECSCR_usercell(s.profiles, s.shown, r, 6) +
              RECSCR_usercell(s.profiles, s.shown, r, 2) + RECSCR_usercell(s.profiles, s.shown, r, 7) +
              RECSCR_usercell(s.profiles, s.shown, r, 3) + "  " + RECSCR_usercell(s.profiles, s.shown, r, 4) + " - " +
              RECSCR_usercell(s.profiles, s.shown, r, 5);
    }
    lines.push_back(line);
  }
  return lines;
}
