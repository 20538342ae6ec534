/*
 * Shows and runs the statistics, scoreboard, camera and settings screens of a paused match. The
 * item actions at the end push a screen descriptor; its enter routine resets the screen's state
 * and installs a source of text lines, its process routine answers events, and its exit routine
 * removes the source. The camera and settings screens write their choices straight into the
 * match's globals as the cursor or an option moves, so leaving them has nothing to save and no way
 * to cancel. The two plain grids share one cursor and one set of routines, and tell themselves
 * apart by asking which screen is current.
 */
#include "gamemenus/igmscreens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/speech.h"
#include "core/gamemode.h"
#include "core/safediv.h"
#include "core/seams/simplay_seam.h"
#include "league/season.h"
#include "gamemenus/ctrlselect.h"
#include "gamemenus/halftime.h"
#include "gamemenus/igmstats.h"
#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "gamemenus/scoring.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "match/audibles.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "render/2d/presenthelp.h"
#include "net/netgame.h"
#include "sim/control.h"
#include "sim/fatigue.h"
#include "sim/flow.h"
#include "sim/injury.h"
#include "sim/overlay.h"
#include "ui/control.h"
#include "ui/menu.h"

// ---- GAMEstats -----------------------------------------------------------------------------

const TeamStatRow teamstatrows[TEAMSTAT_ROWS + 1] = {
    {0, 32, 0, "SCORE"},
    {3, 11, 0, "TIME OF POSS."},
    {0, 12, 0, "FIRST DOWNS"},
    {0, 1, 0, "OFF. PASSING"},
    {0, 2, 0, "OFF. RUSHING"},
    {0, 0, 0, "TOTAL OFF."},
    {0, 8, 0, "PENALTIES"},
    {0, 9, 0, "PENALTY YDS."},
    {0, 33, 0, "SP. TEAMS YDS."},
    {0, 10, 0, "TOTAL YDS."},
    {0, 4, 0, "THIRD DOWNS"},
    {0, 5, 0, "THIRD DNS. CONV."},
    {1, 5, 4, "THIRD DOWN PCT."},
    {0, 6, 0, "FOURTH DOWNS"},
    {0, 7, 0, "FOURTH DNS. CONV."},
    {1, 7, 6, "FOURTH DOWN PCT."},
    {0, 13, 0, "2 PT. ATTEMPTS"},
    {0, 14, 0, "2 PT. CONV. MADE"},
    {0, 3, 0, "TURNOVERS"},
    {0, 15, 0, "OFF. REDZONE #"},
    {0, 16, 0, "OFF. REDZONE TDS"},
    {0, 17, 0, "OFF. REDZONE FGS"},
    {1, 16, 15, "OFF REDZONE TD. %"},
    {0, 18, 0, "DEF. REDZONE #"},
    {0, 19, 0, "DEF. REDZONE TDS"},
    {0, 20, 0, "DEF. REDZONE FGS"},
    {6, 19, 18, "DEF REDZONE TD. %"},
    {255, 0, 0, nullptr},
};

// The team is masked to 0 or 1, so it can't index outside matchteams. An id that is neither
// special nor within the totals reads 0. Id 33 is derived rather than stored: with totals[10] at
// 350 and totals[0] at 280 it gives 70.
int IGM_teamstat(int team, int id) {
  const MatchTeam& t = matchteams[team & 1];
  if (id == 32) return t.score;
  if (id == 33) return t.totals[10] - t.totals[0];
  if (id >= 0 && id < static_cast<int>(t.totals.size())) return t.totals[static_cast<std::size_t>(id)];
  return 0;
}

// Formats the value by the row's format; an unlisted format prints the plain count.
std::string IGM_teamstatvalue(const TeamStatRow& row, int team) {
  const int a = IGM_teamstat(team, row.a);
  char text[24];
  switch (row.format) {
    // The value is in seconds: 754 becomes 754 / 60 = 12 and 754 % 60 = 34, shown as "12:34". A
    // negative time is raised to 0 first, so neither part can carry a minus sign.
    case 3:
      std::snprintf(text, sizeof text, "%d:%02d", std::max(a, 0) / 60, std::max(a, 0) % 60);
      return text;
    case 1:
    case 6: {
      // The share is scaled by 100 before dividing, since whole-number division of a by b would
      // lose it: 3 of 4 is 300 / 4 = 75. A denominator of 0 or less never reaches the division.
      const int b = IGM_teamstat(team, row.b);
      const int pct = b <= 0 ? 0 : SAFE_div(a * 100, b);
      return std::to_string(pct) + "%";
    }
    default: return std::to_string(a);
  }
}

// ---- SCOREBOARD ----------------------------------------------------------------------------

bool IGM_scoreboardshown(const ScoreboardGame& game, int q) {
  // The low four bits of the state decide how many quarters show. States up to 2 give limit 0 and
  // show none, 3 shows the first quarter, 4 the first two, and 6 or more all four.
  const int state = game.state & 0x0F;
  const int limit = std::clamp(state, 2, 6) - 2;
  if (q >= 0 && q < limit) return true;
  // Overtime shows just in state 6, and when either team has a nonzero entry for it or the totals
  // are level. A 20-20 game without overtime points therefore still shows the period, while 24-17
  // with two zeros hides it.
  if (q == 4 && state == 6)
    return game.periods[0][4] != 0 || game.periods[1][4] != 0 || game.totals[0] == game.totals[1];
  return false;
}

// The 22 columns are two halves of 11, one for each team: name, first quarter, four pairs of
// separator and score, total. Column 16 is column 5 of team 1, so q is 5 / 2 = 2 and, being odd,
// it holds the third quarter's score. Cells outside the board are empty.
std::string IGM_scoreboardcell(const std::vector<ScoreboardGame>& games, int row, int column) {
  if (games.empty()) return row == 0 && column == 0 ? "NO SCORES YET." : "";
  if (row < 0 || row >= static_cast<int>(games.size()) || column < 0 || column > 21) return {};
  const ScoreboardGame& g = games[static_cast<std::size_t>(row)];
  const int team = column >= 11 ? 1 : 0;
  const int c = column - team * 11;
  if (c == 0) return g.names[static_cast<std::size_t>(team)];
  if (c == 10) return std::to_string(g.totals[static_cast<std::size_t>(team)]);
  // Column 1 is the first quarter; 2k and 2k + 1 the separator and the
  // score of period k.
  const int q = c == 1 ? 0 : c / 2;
  const bool separator = c != 1 && c % 2 == 0;
  if (!IGM_scoreboardshown(g, q)) return " ";
  const int value = g.periods[static_cast<std::size_t>(team)][static_cast<std::size_t>(q)];
  // A value of 1 is the marker for nothing to reveal, not a point, so the separator disappears and
  // the score turns into a blank.
  if (separator) return value == 1 ? "" : "-";
  return value == 1 ? " " : std::to_string(value);
}

bool IGM_scoreboardoffered() { return FE_gamemode == FEMODE_SEASON && seasonrec.week < 20; }

// ---- CAMERAsettings ------------------------------------------------------------------------

const char* const IGM_cameralabels[IGM_CAMERAROWS] = {
    "TOLVAR CAM",   "TOLVAR CLASSIC CAM", "SIDELINE CAM",         "CLOSE UP CAM", "TOLVAR ZOOM CAM",
    "HELMET CAM",   "DIAGONAL CAM",       "INVERSE DIAGONAL CAM", "BLIMP CAM",
};

// helmetoffered may be null. It is written before the early returns, so the caller gets an answer
// even for a preset out of range. With two controllers preset 5 becomes 0, as does a preset such
// as 12 with no row here; with one controller preset 5 is kept.
int IGM_camerastart(int preset, int controllers, bool editing, bool* helmetoffered) {
  const bool offered = controllers < 2 && !editing;
  if (helmetoffered) *helmetoffered = offered;
  if (preset < 0 || preset >= IGM_CAMERAROWS) return 0;
  if (preset == IGM_HELMETCAM && controllers >= 2) return 0;
  return preset;
}

namespace {

// Declared ahead of its body because the item table below has to name it.
EventCode igmcameraitem(ScreenItem*);

// A row's position is its camera preset number: the screen subtracts the table's start from the
// current item and hands the result to the camera. Reordering rows would select other cameras, and
// HELMET CAM must stay at IGM_HELMETCAM.
ScreenItem igmcameraitems[IGM_CAMERAROWS] = {
    {"TOLVAR CAM", 0, 2, nullptr, igmcameraitem},           {"TOLVAR CLASSIC CAM", 0, 2, nullptr, igmcameraitem},
    {"SIDELINE CAM", 0, 2, nullptr, igmcameraitem},         {"CLOSE UP CAM", 0, 2, nullptr, igmcameraitem},
    {"TOLVAR ZOOM CAM", 0, 2, nullptr, igmcameraitem},      {"HELMET CAM", 0, 2, nullptr, igmcameraitem},
    {"DIAGONAL CAM", 0, 2, nullptr, igmcameraitem},         {"INVERSE DIAGONAL CAM", 0, 2, nullptr, igmcameraitem},
    {"BLIMP CAM", 0, 2, nullptr, igmcameraitem},
};

// State of one visit to the camera screen, replaced as a whole on entry.
struct IgmCameraScreen {
  Control* menu = nullptr;
  MenuSpec menudesc{};
  // Preset last handed to the camera, used to skip repeated changes.
  int applied = 0;
  // Preset in force when the screen opened, before any fallback from the helmet camera; the exit
  // routine compares against it.
  int entered = 0;
};
IgmCameraScreen igmcamera;

// Does nothing for the preset already in force. The process routine calls this on each event it
// gets, so without that test the camera would be set again each time. camerapreset is written
// along with the camera to keep the two in step.
void igmcameraapply(int preset) {
  if (preset < 0 || preset >= IGM_CAMERAROWS || preset == igmcamera.applied) return;
  CAM_setpreset(&matchcamera, preset);
  camerapreset = static_cast<std::uint8_t>(preset);
  igmcamera.applied = preset;
}

// The way out shared by selecting a row and by BACK or START. The flag bit is cleared before the
// screen is popped; the cast brings the widened result back to the field's own type.
void igmcameraleave() {
  matchcamera.flags &= static_cast<decltype(matchcamera.flags)>(~0x08);
  SCR_pop();
}

// Applies no preset itself: the highlighted view has been taken over by igmcameraprocess as the
// cursor moved.
EventCode igmcameraitem(ScreenItem*) {
  GFX_selectsound();
  igmcameraleave();
  return EV_NONE;
}

void igmcameraenter(void*) {
  bool helmet = true;
  const bool editing = FE_inpractice() && (practicemode == 1 || practicemode == 2);
  const int start = IGM_camerastart(CAM_getpreset(), UCTL_countcontrollers(), editing, &helmet);
  igmcamera = IgmCameraScreen{};
  // applied has to be read before the starting preset is applied below. If two controllers force 5
  // back to 0, applied is 5, so the call really switches the camera; in the usual case start
  // equals applied and the call does nothing.
  igmcamera.applied = CAM_getpreset();
  igmcamera.entered = igmcamera.applied;
  igmcameraapply(start);
  igmcamera.menudesc = MenuSpec{MENUF_SOUNDS, 0, nullptr, 0, 1, 2, IGM_CAMERAROWS, IGM_CAMERAROWS, igmcameraitems,
                            &igmcameraitems[start]};
  igmcamera.menu = CTL_create(CTL_MENU, &igmcamera.menudesc);
  // Without a menu no line source is installed, and the process and exit routines test the pointer
  // too.
  if (!igmcamera.menu) return;
  MENU_showitem(igmcamera.menu, &igmcameraitems[IGM_HELMETCAM], helmet ? 1 : 0);
  MENU_selectitem(igmcamera.menu, &igmcameraitems[start]);
  CTL_setfocus(igmcamera.menu);
  IGM_drawsource([] { return IGM_menulines("CAMERA VIEW", igmcamera.menu, igmcameraitems, IGM_CAMERAROWS); });
}

EventCode igmcameraprocess(void*, Control*, EventCode code) {
  // The row under the cursor is applied on each event, whatever its code, which makes the view
  // follow the cursor. The distance of the item from the table's start is the preset.
  if (igmcamera.menu) {
    const ScreenItem* item = MENU_currentitem(igmcamera.menu);
    if (item) igmcameraapply(static_cast<int>(item - igmcameraitems));
  }
  // Leaving this way keeps the view last shown; entered is not restored.
  if (code == EV_BACK || code == EV_START) {
    GFX_selectsound();
    GFX_selectsound();
    igmcameraleave();
  }
  return EV_NONE;
}

void igmcameraexit(void*) {
  // The source goes first because it reads the menu that is destroyed below.
  IGM_drawsource(nullptr);
  // Newly choosing the helmet camera also turns the player camera on. Entering on 0 and leaving on
  // 5 sets it; entering and leaving on 5 leaves the player's own setting alone, and moving away
  // from the helmet camera doesn't turn it off.
  if (igmcamera.applied == IGM_HELMETCAM && igmcamera.entered != IGM_HELMETCAM) playercamera = 1;
  if (igmcamera.menu) CTL_destroy(igmcamera.menu);
  igmcamera.menu = nullptr;
}

}  // namespace

// ---- GAMEsettings ----------------------------------------------------------------------------

namespace {

// The index of an entry is the skilllevel value it stands for.
OptionEntry igmskill[3] = {{"PRO", nullptr}, {"ALL-PRO", nullptr}, {"TOLVAR", nullptr}};
OptionEntry igmpassing[2] = {{"NORMAL", nullptr}, {"DIRECTIONAL", nullptr}};
// One pair of entries for each of five on/off lists.
OptionEntry igmoffon[5][2] = {{{"OFF", nullptr}, {"ON", nullptr}}, {{"OFF", nullptr}, {"ON", nullptr}},
                              {{"OFF", nullptr}, {"ON", nullptr}}, {{"OFF", nullptr}, {"ON", nullptr}},
                              {{"OFF", nullptr}, {"ON", nullptr}}};
// The order must match the table in IGM_overlaytypeofrow.
OptionEntry igmlabels[4] = {{"BY NAME", nullptr}, {"BY NUM", nullptr}, {"BY POS", nullptr}, {"NONE", nullptr}};
OptionEntry igmuserstats[2] = {{"OFF", nullptr}, {"ON", nullptr}};
// Indexed by SettingsItem from SI_SKILL to SI_PLAYERLOCK, so the order must follow the enum. Each
// row holds the number of entries, the current index and the entries.
OptionList igmsettinglists[SI_PLAYERLOCK + 1] = {
    {3, 0, igmskill},     {2, 0, igmpassing}, {2, 0, igmoffon[0]},  {2, 0, igmoffon[1]}, {2, 0, igmoffon[2]},
    {4, 0, igmlabels},    {2, 0, igmuserstats}, {2, 0, igmoffon[3]}, {2, 0, igmoffon[4]},
};

struct IgmSettingsScreen {
  Control* menu = nullptr;
  MenuSpec menudesc{};
};
IgmSettingsScreen igmsettings;

EventCode igmdetail(ScreenItem*) { return IGM_openscreen(IGMS_DETAIL); }

// Copies the live settings into the option lists before the menu is made, so that the menu opens
// on the values in force, including changes made elsewhere since the last visit.
void igmsettingsenter(void*) {
  // The list has three entries, so a larger stored level shows as the last one.
  igmsettinglists[SI_SKILL].current = static_cast<std::uint8_t>(std::min<int>(skilllevel, 2));
  igmsettinglists[SI_PASSMODE].current = passmode ? 1 : 0;
  igmsettinglists[SI_INJURIES].current = INJ_enabled() ? 1 : 0;
  igmsettinglists[SI_COMMENTARY].current = commentarysettings.on ? 1 : 0;
  igmsettinglists[SI_FATIGUE].current = fatigueon ? 1 : 0;
  // Overlay types and rows are numbered differently, so the type is converted: type 2 selects row
  // 3, NONE.
  igmsettinglists[SI_LABELS].current = static_cast<std::uint8_t>(IGM_overlayrowoftype(overlaytype));
  igmsettinglists[SI_STATCHECK].current = statcardoption ? 1 : 0;
  igmsettinglists[SI_USERCAMERA].current = playercamera ? 1 : 0;
  igmsettinglists[SI_PLAYERLOCK].current = UCTL_playerlock() ? 1 : 0;
  igmsettings = IgmSettingsScreen{};
  igmsettings.menudesc = MenuSpec{MENUF_SOUNDS | MENUF_TWOCOLUMNS, 0, nullptr, 0, 1, 2, SI_COUNT, SI_COUNT,
                              IGM_settingsitems, &IGM_settingsitems[0]};
  igmsettings.menu = CTL_create(CTL_MENU, &igmsettings.menudesc);
  if (!igmsettings.menu) return;
  // Outside a connected game local stays null, which makes both network arguments below false. A
  // client is a connected player who isn't the host.
  NetPlayer* local = NETG_connectedplayer() ? NETG_localplayer() : nullptr;
  const bool client = local && !NETG_ishost(1);
  const auto shown = IGM_settingsshown(UCTL_countcontrollers(), true, gamestyle,
                                       local != nullptr, client);
  for (int i = 0; i < SI_COUNT; i++)
    if (!shown[static_cast<std::size_t>(i)]) MENU_showitem(igmsettings.menu, &IGM_settingsitems[i], 0);
  CTL_setfocus(igmsettings.menu);
  // The option items carry empty labels, so their names are supplied here in item order. The last
  // four entries are null because those items have text of their own.
  IGM_drawsource([] {
    static constexpr const char* kNames[SI_COUNT] = {"SKILL LEVEL", "PASSING",       "INJURIES",      "COMMENTARY",
                                                     "FATIGUE",     "PLAYER LABELS", "STATS CHECK",   "USER CAMERA",
                                                     "PLAYER LOCK", nullptr,         nullptr,         nullptr,
                                                     nullptr};
    return IGM_menulines("SETTINGS", igmsettings.menu, IGM_settingsitems, SI_COUNT, kNames);
  });
}

EventCode igmsettingsprocess(void*, Control*, EventCode code) {
  // An option takes effect as soon as it is changed. Rows without an option list, such as CAMERA
  // VIEW, have null options and are passed over.
  if (code == EV_OPTION && igmsettings.menu) {
    ScreenItem* item = MENU_currentitem(igmsettings.menu);
    if (item && item->options) IGM_applysetting(static_cast<int>(item - IGM_settingsitems), item->options->current);
  }
  // EV_BACK is not handled here; this descriptor, unlike the other three of this group, doesn't
  // set SCRF_OWNBACK.
  if (code == EV_START) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

void igmsettingsexit(void*) {
  // As in the camera screen, the source is dropped before the menu it reads.
  IGM_drawsource(nullptr);
  if (igmsettings.menu) CTL_destroy(igmsettings.menu);
  igmsettings.menu = nullptr;
}

}  // namespace

// Positions follow SettingsItem, because IGM_applysetting and IGM_settingsshown identify an item
// by its index. The first nine rows change an option list, the last four run an action.
ScreenItem IGM_settingsitems[SI_COUNT] = {
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_SKILL], nullptr},
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_PASSMODE], nullptr},
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_INJURIES], nullptr},
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_COMMENTARY], nullptr},
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_FATIGUE], nullptr},
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_LABELS], nullptr},
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_STATCHECK], nullptr},
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_USERCAMERA], nullptr},
    {"", ITEMF_OPTIONS, 2, &igmsettinglists[SI_PLAYERLOCK], nullptr},
    {"CAMERA VIEW", 0, 2, nullptr, IGM_cameraview},
    {"PENALTY LEVELS", 0, 2, nullptr, IGM_penaltylevels},
    {"SET AUDIBLES", 0, 2, nullptr, IGM_setaudibles},
    {"DETAIL LEVEL", 0, 2, nullptr, igmdetail},
};

// Starts with everything shown, and each condition can just take items away, so the conditions
// combine in any order. An arcade match hides fatigue, penalties and injuries; a network match
// hides those and the statistics check; a client also loses passing and skill, which the host
// keeps.
std::array<bool, SI_COUNT> IGM_settingsshown(int controllers, bool cleared, int style, bool network, bool client) {
  std::array<bool, SI_COUNT> shown;
  shown.fill(true);
  if (!(controllers == 1 && cleared)) shown[SI_USERCAMERA] = false;
  if (style == STYLE_ARCADE) shown[SI_FATIGUE] = shown[SI_PENALTIES] = shown[SI_INJURIES] = false;
  if (network) {
    shown[SI_FATIGUE] = shown[SI_PENALTIES] = shown[SI_INJURIES] = shown[SI_STATCHECK] = false;
    if (client) shown[SI_PASSMODE] = shown[SI_SKILL] = false;
  }
  return shown;
}

// A row outside 0-3 gives type 0.
int IGM_overlaytypeofrow(int row) {
  static constexpr int kTypes[4] = {0, 1, 3, 2};
  return row >= 0 && row < 4 ? kTypes[row] : 0;
}

// Searches the forward mapping instead of keeping a second table, so the two directions can't
// drift apart. Type 3 is found at row 2; an unknown type falls back to row 0.
int IGM_overlayrowoftype(int type) {
  for (int row = 0; row < 4; row++)
    if (IGM_overlaytypeofrow(row) == type) return row;
  return 0;
}

// index is the row of the option list, not always the stored value: for PLAYER LABELS row 2
// becomes overlay type 3. Items that open another screen have no case and change nothing.
void IGM_applysetting(int item, int index) {
  switch (item) {
    case SI_SKILL: skilllevel = static_cast<std::uint16_t>(std::clamp(index, 0, 2)); break;
    case SI_PASSMODE: passmode = index ? 1 : 0; break;
    case SI_INJURIES:
      if (index)
        INJ_enable();
      else
        INJ_disable();
      break;
    case SI_COMMENTARY: commentarysettings.on = index ? 1 : 0; break;
    case SI_FATIGUE: fatigueon = index ? 1 : 0; break;
    case SI_LABELS: UCTL_setoverlaytype(IGM_overlaytypeofrow(index)); break;
    case SI_STATCHECK: statcardoption = index ? 1 : 0; break;
    case SI_USERCAMERA:
      playercamera = index ? 1 : 0;
      // Turning the option off also sets the camera's focus code; turning it on leaves the focus
      // as it is.
      if (!index) CAM_setfocuscode(2);
      break;
    case SI_PLAYERLOCK: UCTL_setplayerlock(index ? 1 : 0); break;
    default: break;
  }
}

// ---- STATS ----------------------------------------------------------------------------------

namespace {

// Cursor row shared by GAMEstats and SCOREBOARD; entering either one puts it back to 0.
int igmgridrow = 0;

// Rebuilds the text from the match and season data on each call, so nothing is cached between
// draws. The score line puts matchteams[1] first, while the statistic rows put matchteams[0]
// first. On any other screen the last two kinds of line stay out.
std::vector<std::string> igmgridlines() {
  const ScreenDesc* s = SCR_current();
  std::vector<std::string> lines = {"", std::to_string(matchteams[1].score) + " - " + std::to_string(matchteams[0].score),
                                    ""};
  if (s == &GAMEstats) {
    // The values read home / away, as the note under the score says.
    lines[0] = "GAME STATS";
    const auto& home = matchteams[0].info.shortname;
    const auto& away = matchteams[1].info.shortname;
    // The names are fixed arrays, so the length search is bounded by the array's size and needs no
    // terminator.
    lines[2] = std::string(home.data(), strnlen(home.data(), home.size())) + " / " +
               std::string(away.data(), strnlen(away.data(), away.size()));
    // Ends at the table's row of format 255, whose label is null and must not be printed.
    for (int r = 0; teamstatrows[r].format != 255; r++)
      lines.push_back(std::string(r == igmgridrow ? "> " : "  ") + teamstatrows[r].label + " " +
                      IGM_teamstatvalue(teamstatrows[r], 0) + " / " + IGM_teamstatvalue(teamstatrows[r], 1));
  } else if (s == &SCOREBOARD) {
    lines[0] = "SCORE BOARD";
    const std::vector<std::string> rows = IGM_scoreboardrows(IGM_scoreboardweek());
    for (std::size_t r = 0; r < rows.size(); r++)
      lines.push_back((static_cast<int>(r) == igmgridrow ? "> " : "  ") + rows[r]);
  }
  return lines;
}

void igmplainenter(void*) {
  igmgridrow = 0;
  IGM_drawsource(igmgridlines);
}
void igmplainexit(void*) { IGM_drawsource(nullptr); }
// Moves the cursor without wrapping and leaves on SELECT, START or BACK. GAMEstats stops at row
// TEAMSTAT_ROWS - 1 = 26. SCOREBOARD asks for the week's games anew, and with none the test 0 + 1
// < 0 fails, so the cursor stays on the message row.
EventCode igmpopprocess(void*, Control*, EventCode code) {
  if (code == EV_UP && igmgridrow > 0) igmgridrow--;
  if (code == EV_DOWN && SCR_current() == &GAMEstats && igmgridrow + 1 < TEAMSTAT_ROWS) igmgridrow++;
  if (code == EV_DOWN && SCR_current() == &SCOREBOARD &&
      igmgridrow + 1 < static_cast<int>(IGM_scoreboardweek().size()))
    igmgridrow++;
  if (code == EV_SELECT || code == EV_START || code == EV_BACK) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

constexpr const char* kIgmGameStatsHelp =
    "~G ~I = SCROLL STATS.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   ~13 STATS.|   LEFT/~8 ~9.|   ~6| |~1 OR "
    "~3.@~G ~I = SCROLL STATS.|START, BUT2, BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc GAMEstats{igmplainenter, igmpopprocess, igmplainexit,   kIgmGameStatsHelp, "GAMEstats",
                     SCR_NOARGUMENT, SCR_ANYSLOT,  SCRF_OWNBACK, 0};

ScreenDesc SCOREBOARD{igmplainenter,
                      igmpopprocess,
                      igmplainexit,
                      "~G ~I = SCROLL GAMES.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   ~13 GAMES.|   LEFT/~8 ~9.|"
                      "   ~6| |~1 OR ~3.@~G ~I = SCROLL GAMES.|START, BUT2, BUT3 = ~9.| |~1 OR ~2.",
                      "SCOREBOARD",
                      SCR_NOARGUMENT,
                      SCR_ANYSLOT,
                      SCRF_OWNBACK,
                      0};

ScreenDesc CAMERAsettings{igmcameraenter,
                          igmcameraprocess,
                          igmcameraexit,
                          "~G ~I = MOVE CURSOR.|SPACEBAR, ENTER, ESC = SELECT VIEW.| |~2 OR ~3.@~4|   BUTTON = "
                          "SELECT VIEW.|   LEFT/~8 ~9, ACCEPT VIEW.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|START, "
                          "BUT2, BUT3 = SELECT VIEW.| |~1 OR ~2.",
                          "CAMERAsettings",
                          SCR_NOARGUMENT,
                          SCR_ANYSLOT,
                          SCRF_OWNBACK,
                          0};

ScreenDesc GAMEsettings{igmsettingsenter,
                        igmsettingsprocess,
                        igmsettingsexit,
                        "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|SPACEBAR, ESC = ~9.| |~2 "
                        "OR ~3.@~4|   ~5|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|"
                        "BUT2 = SELECT OPTION.|START, BUT3 = ~9.| |~1 OR ~2.",
                        "GAMEsettings",
                        SCR_NOARGUMENT,
                        SCR_ANYSLOT,
                        0,
                        0};

// ---- Item actions ----------------------------------------------------------------------------

EventCode IGM_gamestats(ScreenItem*) {
  // The descriptor is a changeable global, so its name, help and flags are set again before each
  // push. The input slot is left alone and keeps the controller given by IGM_setdrivingcontroller.
  GAMEstats.name = "GAMEstats";
  GAMEstats.help = kIgmGameStatsHelp;
  GAMEstats.flags = GAMEstats.flags2 = 0;
  GAMEstats.flags = SCRF_OWNBACK;
  SCR_push(&GAMEstats);
  return EV_NONE;
}

EventCode IGM_teamstatsitem(ScreenItem* item) { return IGM_gamestats(item); }

EventCode IGM_playerstats(ScreenItem*) {
  SCR_push(&STATSscreen);
  return EV_NONE;
}

// A screen registered in the IGMS_STATISTICS slot takes precedence; without one the item opens the
// individual statistics directly.
EventCode IGM_statistics(ScreenItem* item) {
  if (igmscreens[IGMS_STATISTICS]) return IGM_openscreen(IGMS_STATISTICS);
  return IGM_playerstats(item);
}

EventCode IGM_scoreboard(ScreenItem*) {
  SCR_push(&SCOREBOARD);
  return EV_NONE;
}

EventCode IGM_settings(ScreenItem*) {
  SCR_push(&GAMEsettings);
  return EV_NONE;
}

EventCode IGM_cameraview(ScreenItem*) {
  SCR_push(&CAMERAsettings);
  return EV_NONE;
}

EventCode IGM_setaudibles(ScreenItem*) {
  // The team and controller are noted before the question, so they are in place when either
  // playbook routine runs. An answer other than 0 or 1 opens nothing.
  audteam = static_cast<std::uint8_t>(igmstate.pausingteam & 1);
  audcontroller = igmstate.pausingcontroller;
  const int answer = IGM_question("SET AUDIBLES", nullptr, "OFFENSE", "DEFENSE", nullptr, 1);
  if (answer == 0) PBOOK_audibles_side0();
  if (answer == 1) PBOOK_audibles_side1();
  return EV_NONE;
}

EventCode IGM_controllerselect(ScreenItem*) {
  // A registered screen wins here as well. Otherwise the selection screen is told it runs within a
  // match before it is pushed.
  if (igmscreens[IGMS_CONTROLLERSELECT]) return IGM_openscreen(IGMS_CONTROLLERSELECT);
  PRE_setselectinmatch(1);
  SCR_push(&CONTROLLERselect);
  return EV_NONE;
}

EventCode IGM_injuryreport(ScreenItem*) { return IGM_openscreen(IGMS_INJURYREPORT); }
EventCode IGM_replayfiles(ScreenItem*) { return IGM_openscreen(IGMS_REPLAYFILES); }
EventCode IGM_penaltylevels(ScreenItem*) { return IGM_openscreen(IGMS_PENALTYLEVELS); }

// Ties the listed screens to one controller's input slot, replacing the any-slot default, until
// the next call. A new in-game screen that should obey the same controller has to be added to this
// list.
void IGM_setdrivingcontroller(int controller) {
  const auto slot = static_cast<std::uint8_t>(controller);
  for (ScreenDesc* d : {&PAUSEmenu, &POSTGAMEanalysis, &HALFTIMEinfo, &GAMEstats, &STATSscreen, &CAMERAsettings,
                        &GAMEsettings, &SCORINGsummary, &SCOREBOARD, &IGMreplaystart})
    d->inputslot = slot;
  // This screen is registered at run time and may be absent.
  if (igmscreens[IGMS_SUBSTITUTIONS]) igmscreens[IGMS_SUBSTITUTIONS]->inputslot = slot;
}
