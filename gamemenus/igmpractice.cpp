/*
 * Runs the practice pause menus and puts their choices into effect. Side, defense and playbook are
 * held as copies in practicesettings, and the live values change only when pracapplycopies runs,
 * on resuming, choosing a new play or re-spotting the ball. PRACTICEpause opens PRACTICEcontrol,
 * which opens RATEplayer; ratings are the exception and are written straight into the match's
 * player records. PRAC_takecopies has to run at the start of a pause, because the test for changes
 * and the playbook rule both compare against what it stored.
 */
#include "gamemenus/igmpractice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/gamemode.h"
#include "core/playstate.h"
#include "gamemenus/igmscreens.h"
#include "gamemenus/igmsubs.h"
#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "gamemenus/playbookselect.h"
#include "gamemenus/practicemenu.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "match/practiceframe.h"
#include "match/replay.h"
#include "render/2d/presenthelp.h"
#include "sim/flow.h"
#include "ui/control.h"
#include "ui/menu.h"

namespace {
std::uint8_t pracpausedside = 1;  // the side when the pause began
}  // namespace

void PRAC_takecopies() {
  PracticeSettings& p = practicesettings;
  p.copyside = p.side;
  p.copydefense = p.defenseoff;
  p.copyplaybook = p.playbook;
  // Held apart from p.side, which pracapplycopies overwrites. PRACTICEcontrol compares the chosen
  // side with it to decide whether the playbook can be changed.
  pracpausedside = p.side;
}

// Compares values rather than noting edits, so a choice that is changed and then set back counts
// as unchanged.
bool PRAC_unchanged() {
  const PracticeSettings& p = practicesettings;
  return p.copyside == p.side && p.copydefense == p.defenseoff && p.copyplaybook == p.playbook;
}

// With changed settings the item is not needed, since PRAC_resume then asks for a new play by
// itself. For example, unchanged settings on offense offer it in call state 5 but not in 4 or 12.
bool PRAC_newplayoffered(bool unchanged, int side, int callstate) {
  return unchanged && (side == PRAC_DEFENSE || side == PRAC_OFFENSE) && callstate != 4 && callstate != 12;
}

// Both callers pass down as playstate; a value of -1, or a side other than the one the pause began
// with, hides the playbook item.
bool PRAC_playbookoffered(int playstate, int copyside, int side) { return playstate != -1 && copyside == side; }

namespace {

// The side is copied first because the defense setting and the scrimmage flag are worked out from
// it. PRACST_applychoices comes last, when the settings agree with each other.
void pracapplycopies() {
  PracticeSettings& p = practicesettings;
  p.side = p.copyside;
  p.defenseoff = PRAC_defensesetting(p.side, p.copydefense);
  p.playbook = p.copyplaybook;
  p.scrimmage = PRAC_scrimmageside(p.side) ? 1 : 0;
  p.kicking = p.scrimmage ? 0 : 1;
  PRACST_applychoices();
}

void pracaskplay(std::uint8_t request) {
  playflags &= ~0x4000u;
  // The menu item is hidden in call state 4, but PRAC_resume can still get here in that state when
  // the settings have changed. A re-spot leaves the call state alone.
  if (request == PRAC_NEWPLAY && pcallstate == 4) pcallstate = 5;
  practicesettings.request = request;
  // The practice flow carries it out when the ball is next dead: a new
  // play restarts from the spot, a re-spot walks an official to the ball.
  practiceflags = static_cast<std::uint8_t>(practiceflags | (request == PRAC_NEWPLAY ? PRF_RESTART : PRF_RESET));
  pracapplycopies();
  IGM_closemenu(0);
}

}  // namespace

// With nothing changed, the play goes on where it stopped. Any change to side, defense or playbook
// turns RESUME into a request for a new play, as the current one was set up under the old
// settings.
void PRAC_resume() {
  if (PRAC_unchanged()) {
    pracapplycopies();
    IGM_closemenu(0);
    return;
  }
  pracaskplay(PRAC_NEWPLAY);
}

void PRAC_newplay() { pracaskplay(PRAC_NEWPLAY); }
void PRAC_respot() { pracaskplay(PRAC_RESPOT); }

// The table must keep the order of PracticeColumn, which indexes it. The modulo keeps the index
// inside the 13 entries: a value of 14 wraps to 1, COL_SPD.
int PRAC_recordcolumn(PracticeColumn column) {
  static constexpr int kColumns[] = {COL_AGI, COL_SPD, COL_AWR, COL_THP, COL_THA, COL_CTH, COL_CAR,
                                     COL_BTK, COL_RBK, COL_PBK, COL_TAK, COL_KPW, COL_KAC};
  return kColumns[static_cast<std::size_t>(column) % std::size(kColumns)];
}

// Returns the rating on the scale the screen shows, converted from the stored one. A slot outside
// the roster gives 0, and only the low bit of team counts.
int PRAC_rating(int team, int slot, PracticeColumn column) {
  if (slot < 0 || slot >= ROSTER_SLOTS) return 0;
  const PlayerRecord& r = matchteams[team & 1].records[static_cast<std::size_t>(slot)];
  return PRAC_ratingshown(r.ratings[static_cast<std::size_t>(PRAC_recordcolumn(column))]);
}

// Converts the shown value back to the stored scale. It does not limit the value: pracrateprocess
// clamps it to 0-100 first. A slot outside the roster is ignored.
void PRAC_setrating(int team, int slot, PracticeColumn column, int shown) {
  if (slot < 0 || slot >= ROSTER_SLOTS) return;
  PlayerRecord& r = matchteams[team & 1].records[static_cast<std::size_t>(slot)];
  r.ratings[static_cast<std::size_t>(PRAC_recordcolumn(column))] = PRAC_ratingstored(shown);
}

// ---- PRACTICEpause ------------------------------------------------------------------------

namespace {

// These values index pracpauseitems, so both lists must keep the same order.
enum PracPauseItem {
  PP_RESUME, PP_NEWPLAY, PP_RESPOT, PP_PLAYINFO, PP_CONTROL, PP_REPLAY, PP_CAMERA, PP_SUBS, PP_DETAIL, PP_END,
  PP_COUNT
};

EventCode pracpauseresume(ScreenItem*) {
  PRAC_resume();
  return EV_NONE;
}
EventCode pracpausenewplay(ScreenItem*) {
  PRAC_newplay();
  return EV_NONE;
}
EventCode pracpauserespot(ScreenItem*) {
  PRAC_respot();
  return EV_NONE;
}
EventCode pracpausecontrol(ScreenItem*) {
  SCR_push(&PRACTICEcontrol);
  return EV_NONE;
}
EventCode pracpausedetail(ScreenItem*) { return IGM_openscreen(IGMS_DETAIL); }
EventCode pracpausesubs(ScreenItem*) {
  SCR_push(&SUBSTITUTIONS);
  return EV_NONE;
}
EventCode pracpauseend(ScreenItem*) {
  // The question returns 0 for YES, its first answer; any other result stays in the menu.
  if (IGM_question("ARE YOU SURE YOU", "WANT TO QUIT?", "YES", "NO", nullptr, 1) != 0) return EV_NONE;
  // A replay request left standing must not outlive the decision to quit.
  igmstate.replayrequest = 0;
  PRAC_leave();
  period = 7;
  SCR_push(nullptr);
  return EV_NONE;
}

OptionEntry pracpauseinfo[2] = {{"ON", nullptr}, {"OFF", nullptr}};
OptionList pracpauseinfolist{2, 0, pracpauseinfo};
ScreenItem pracpauseitems[PP_COUNT] = {
    {"RESUME PRACTICE", 0, 2, nullptr, pracpauseresume},
    {"CHOOSE NEW PLAY", 0, 2, nullptr, pracpausenewplay},
    {"RE-SPOT BALL", 0, 2, nullptr, pracpauserespot},
    {"PLAY INFO", ITEMF_OPTIONS, 2, &pracpauseinfolist, nullptr},
    {"CONTROL SETUP", 0, 2, nullptr, pracpausecontrol},
    {"INSTANT REPLAY", 0, 2, nullptr, IGM_viewreplay},
    {"CAMERA VIEW", 0, 2, nullptr, IGM_cameraview},
    {"SUBSTITUTIONS", 0, 2, nullptr, pracpausesubs},
    {"DETAIL LEVEL", 0, 2, nullptr, pracpausedetail},
    {"END PRACTICE", 0, 2, nullptr, pracpauseend},
};

IgmMenu pracpausemenu;

void pracpauseenter(void*) {
  // ON is entry 0, so the list index is the reverse of the setting: playinfo 1 selects entry 0,
  // and playinfo 0 selects entry 1.
  pracpauseinfolist.current = practicesettings.playinfo ? 0 : 1;
  if (!IGM_menuopen(pracpausemenu, pracpauseitems, PP_COUNT, &pracpauseitems[PP_RESUME])) return;
  MENU_showitem(pracpausemenu.menu, &pracpauseitems[PP_REPLAY], RPLY_available() ? 1 : 0);
  // Judged when the screen is entered, from the copies as they stand then.
  MENU_showitem(pracpausemenu.menu, &pracpauseitems[PP_NEWPLAY],
                PRAC_newplayoffered(PRAC_unchanged(), practicesettings.side, pcallstate) ? 1 : 0);
  igmstate.replayrequest = 0;
  IGM_drawsource([] { return IGM_menulines("PRACTICE", pracpausemenu.menu, pracpauseitems, PP_COUNT); });
}

EventCode pracpauseprocess(void*, Control*, EventCode code) {
  if (code == EV_OPTION) practicesettings.playinfo = pracpauseinfolist.current == 0 ? 1 : 0;
  // Both keys act exactly like RESUME PRACTICE, including the new play that follows changed
  // settings.
  if (code == EV_BACK || code == EV_START) PRAC_resume();
  return EV_NONE;
}

void pracpauseexit(void*) {
  IGM_drawsource(nullptr);
  PracticeSettings& p = practicesettings;
  // Worked out from the chosen side, not the live one; the two agree once pracapplycopies has run.
  // The scrimmage and kicking flags are kept as opposites.
  p.scrimmage = PRAC_scrimmageside(p.copyside) ? 1 : 0;
  p.kicking = p.scrimmage ? 0 : 1;
  p.playinfo = pracpauseinfolist.current == 0 ? 1 : 0;
  IGM_menuclose(pracpausemenu);
}

// ---- PRACTICEcontrol ----------------------------------------------------------------------

enum PracControlItem { PC_CONTROL, PC_DEFENSE, PC_RATE, PC_PLAYBOOK, PC_COUNT };

EventCode praccontrolrate(ScreenItem*) {
  SCR_push(&RATEplayer);
  return EV_NONE;
}
EventCode praccontrolplaybook(ScreenItem*) {
  PRAC_pushpracticebook();
  return EV_NONE;
}

// The entry's index is stored directly as the side, so the order is fixed: DEFENSE 0, OFFENSE 1,
// KICK RETURN 2, KICK OFF 3.
OptionEntry praccontrolsides[4] = {{"DEFENSE", nullptr}, {"OFFENSE", nullptr}, {"KICK RETURN", nullptr},
                                   {"KICK OFF", nullptr}};
// ON comes first because the index is used as the "defense off" value: 0 leaves the defense on, 1
// turns it off.
OptionEntry praccontroldefense[2] = {{"ON", nullptr}, {"OFF", nullptr}};
OptionList praccontrolsidelist{4, 1, praccontrolsides};
OptionList praccontroldefenselist{2, 0, praccontroldefense};
ScreenItem praccontrolitems[PC_COUNT] = {
    {"CONTROL", ITEMF_OPTIONS, 2, &praccontrolsidelist, nullptr},
    {"DEFENSE", ITEMF_OPTIONS, 2, &praccontroldefenselist, nullptr},
    {"RATE PLAYERS", 0, 2, nullptr, praccontrolrate},
    {"CHANGE PLAYBOOK", 0, 2, nullptr, praccontrolplaybook},
};
IgmMenu praccontrolmenu;

// A side without the defense item is forced back to ON before the item is hidden. Otherwise an OFF
// chosen for another side would carry over where the player could no longer see or change it.
void praccontroldefenserule() {
  const int side = praccontrolsidelist.current;
  if (!PRAC_defenseitemshown(side)) praccontroldefenselist.current = 0;
  if (praccontrolmenu.menu) {
    MENU_showitem(praccontrolmenu.menu, &praccontrolitems[PC_DEFENSE], PRAC_defenseitemshown(side) ? 1 : 0);
    MENU_redrawitem(praccontrolmenu.menu, &praccontrolitems[PC_DEFENSE]);
  }
}

void praccontrolenter(void*) {
  const PracticeSettings& p = practicesettings;
  // During a pause the lists start from the pending copies, so reopening the screen shows earlier
  // choices; with no episode active they start from the live settings. The limit of 3 is the last
  // of the four side entries.
  praccontrolsidelist.current = static_cast<std::uint8_t>(std::min<int>(igmstate.active ? p.copyside : p.side, 3));
  praccontroldefenselist.current = (igmstate.active ? p.copydefense : p.defenseoff) ? 1 : 0;
  if (!IGM_menuopen(praccontrolmenu, praccontrolitems, PC_COUNT, &praccontrolitems[0])) return;
  praccontroldefenserule();
  MENU_showitem(praccontrolmenu.menu, &praccontrolitems[PC_PLAYBOOK],
                PRAC_playbookoffered(down, p.copyside, pracpausedside) ? 1 : 0);
  IGM_drawsource([] { return IGM_menulines("CONTROL SETUP", praccontrolmenu.menu, praccontrolitems, PC_COUNT); });
}

EventCode praccontrolprocess(void*, Control*, EventCode code) {
  if (code == EV_OPTION) {
    // The side is stored at once because the playbook rule below reads it; the defense choice
    // waits for praccontrolexit.
    practicesettings.copyside = praccontrolsidelist.current;
    praccontroldefenserule();
    if (praccontrolmenu.menu)
      MENU_showitem(praccontrolmenu.menu, &praccontrolitems[PC_PLAYBOOK],
                    PRAC_playbookoffered(down, practicesettings.copyside, pracpausedside) ? 1 : 0);
  }
  if (code == EV_START || code == EV_BACK) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

// Stores both lists, so BACK keeps the choices rather than cancelling them. The side is written
// before the defense setting, which is worked out from it.
void praccontrolexit(void*) {
  IGM_drawsource(nullptr);
  PracticeSettings& p = practicesettings;
  p.copyside = praccontrolsidelist.current;
  p.copydefense = PRAC_defensesetting(p.copyside, praccontroldefenselist.current);
  IGM_menuclose(praccontrolmenu);
}

// ---- RATEplayer ---------------------------------------------------------------------------

struct PracRate {
  int slot = 0;  // field slot 0-10
  // Index into the rating rows of the player's position. It is not reset when another player is
  // picked, and positions may have different numbers of rows, so it is checked before a rating is
  // changed.
  int row = 0;
  bool ratings = false;  // the ratings have the focus
};
PracRate pracrate;

// Turns the field slot into a roster slot through the team's seat table. A seat value at or past
// ROSTER_SLOTS means nobody stands there and gives -1.
int pracrateroster() {
  const int team = igmstate.pausingteam & 1;
  const int s = matchteams[static_cast<std::size_t>(team)].seat[static_cast<std::size_t>(pracrate.slot)];
  return s < ROSTER_SLOTS ? s : -1;
}

std::vector<std::string> pracratelines() {
  const int team = igmstate.pausingteam & 1;
  const int slot = pracrateroster();
  std::vector<std::string> lines{"RATE PLAYERS", "", ""};
  if (slot < 0) {
    lines.emplace_back("> ");
    return lines;
  }
  const PlayerRecord& r = matchteams[static_cast<std::size_t>(team)].records[static_cast<std::size_t>(slot)];
  // Only the low six bits name the position: 0x45 gives 5. pracrateprocess uses the same mask, so
  // both work with the same rows.
  const int position = r.position & 0x3F;
  lines[1] = std::string(r.name.data(), strnlen(r.name.data(), r.name.size()));
  lines[2] = "#" + std::to_string(r.jersey) + " " + REC_positionname(position);
  const auto rows = PRAC_ratingrows(position);
  for (std::size_t i = 0; i < rows.size(); i++)
    lines.push_back(std::string(pracrate.ratings && static_cast<int>(i) == pracrate.row ? "> " : "  ") +
                    rows[i].label + " " + std::to_string(PRAC_rating(team, slot, rows[i].column)));
  // While the player has the focus, the marker sits on the first rating line, replacing its two
  // leading spaces so the width stays the same. This counts on the position having at least one
  // rating row.
  if (!pracrate.ratings) lines[3] = "> " + lines[3].substr(2);
  return lines;
}

void pracrateenter(void*) {
  // Each opening starts at field slot 0 with the focus on the player, whatever was selected last
  // time.
  pracrate = PracRate{};
  IGM_drawsource(pracratelines);
}

EventCode pracrateprocess(void*, Control*, EventCode code) {
  const int team = igmstate.pausingteam & 1;
  const int slot = pracrateroster();
  // An empty field slot gets no rows. The checks on rows below then fail, so slot -1 is not used
  // for a rating change.
  const auto rows = slot >= 0 ? PRAC_ratingrows(matchteams[static_cast<std::size_t>(team)]
                                                    .records[static_cast<std::size_t>(slot)]
                                                    .position &
                                                0x3F)
                              : std::span<const PracticeRatingRow>{};
  switch (code) {
    case EV_TAB: pracrate.ratings = !pracrate.ratings; break;
    case EV_UP:
    case EV_DOWN:
      if (pracrate.ratings) {
        // Adding the row count before the modulo keeps the result from going negative. With 5
        // rows, up from row 0 gives (0 - 1 + 5) % 5 = 4, and down from row 4 gives (4 + 1 + 5) % 5
        // = 0.
        if (!rows.empty())
          pracrate.row = (pracrate.row + (code == EV_UP ? -1 : 1) + static_cast<int>(rows.size())) %
                         static_cast<int>(rows.size());
      } else {
        pracrate.slot = PRAC_stepslot(pracrate.slot, code == EV_UP ? -1 : 1);
      }
      break;
    case EV_LEFT:
    case EV_RIGHT:
      if (!pracrate.ratings) {
        pracrate.slot = PRAC_stepslot(pracrate.slot, code == EV_LEFT ? -1 : 1);
      } else if (pracrate.row < static_cast<int>(rows.size())) {
        const PracticeColumn c = rows[static_cast<std::size_t>(pracrate.row)].column;
        const int now = PRAC_rating(team, slot, c);
        // The step is one point on the shown scale. At 100 a further RIGHT gives 100 again, so
        // nothing is written and no sound plays.
        const int next = std::clamp(now + (code == EV_LEFT ? -1 : 1), 0, 100);
        if (next != now) {
          PRAC_setrating(team, slot, c, next);
          GFX_movesound();
        }
      }
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void pracrateexit(void*) {
  IGM_drawsource(nullptr);
  // The changed ratings take effect on the field.
  ROSTER_fieldlineup(igmstate.pausingteam & 1);
}

}  // namespace

ScreenDesc PRACTICEpause{pracpauseenter,
                         pracpauseprocess,
                         pracpauseexit,
                         "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|SPACEBAR, ESC = RESUME "
                         "PRACTICE.| |~2 OR ~3.@~4|   ~5|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J "
                         "= CHANGE OPTION.|BUT2 = SELECT OPTION.|START, BUT3 = RESUME PRACTICE.| |~1 OR ~2.",
                         "PRACTICEpause",
                         SCR_NOARGUMENT,
                         SCR_ANYSLOT,
                         SCRF_OWNBACK,
                         0};

ScreenDesc PRACTICEcontrol{praccontrolenter,
                           praccontrolprocess,
                           praccontrolexit,
                           "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|SPACEBAR, ESC = "
                           "PREVIOUS SCREEN.| |~2 OR ~3.@~4|   ~5|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = MOVE "
                           "CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT OPTION.|START, BUT3 = PREVIOUS SCREEN.| |~1 "
                           "OR ~2.",
                           "PRACTICEcontrol",
                           SCR_NOARGUMENT,
                           SCR_ANYSLOT,
                           SCRF_OWNBACK,
                           0};

// The help text describes the keys pracrateprocess handles, with TAB switching what the arrows do,
// so a change to one needs the same change in the other.
ScreenDesc RATEplayer{pracrateenter,
                      pracrateprocess,
                      pracrateexit,
                      "TAB = CHANGE FOCUS.|WHILE PLAYER RATINGS:|   ~G ~I = MOVE CURSOR.|   ~H ~J = "
                      "INCREASE/DECREASE RATING.|OTHERWISE:|   ~G ~I OR ~H ~J = SCROLL PLAYERS.|SPACEBAR, ESC = "
                      "PREVIOUS SCREEN.| |~2 OR ~3.@~4|   ~H ~J RATING BARS = INCREASE/DECREASE RATING.|   LEFT/~8 "
                      "~9.|   ~6| |~1 OR ~3.@BUT1 = CHANGE FOCUS.|WHILE PLAYER RATINGS:|   ~G ~I = MOVE CURSOR.|   "
                      "~H ~J = INCREASE/DECREASE RATING.|OTHERWISE:|   ~G ~I OR ~H ~J = SCROLL PLAYERS.|START, BUT3 "
                      "= PREVIOUS SCREEN.| |~1 OR ~2.",
                      "RATEplayer",
                      SCR_NOARGUMENT,
                      SCR_ANYSLOT,
                      SCRF_OWNBACK,
                      0};
