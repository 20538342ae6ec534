/*
 * Runs one list screen of the league's playbooks for two uses: the front end's set-up of one side,
 * and the practice pause in a match. A push routine fills in pbsel before it pushes the screen,
 * and pbselenter then builds the rows and the kind of menu the mode calls for. A chosen row goes
 * through pbselpick to that mode's apply routine, and a true result pops the screen. pbselexit
 * tears the menu down by the same mode, so the mode must not change while the screen is up.
 */
#include "gamemenus/playbookselect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/gamemode.h"
#include "core/shelllog.h"
#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "gamemenus/practicemenu.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "league/roster.h"
#include "render/2d/presenthelp.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/widget.h"

namespace {

enum PbselMode { PBSEL_CLOSED = 0, PBSEL_SETUP = 1, PBSEL_PRACTICE = 2 };

struct PbselState {
  int mode = PBSEL_CLOSED;
  int side = 0;  // the set-up side, 0 away, 1 home
  PlaybookTold told = nullptr;
  int startrow = 0;
};
PbselState pbsel;

// The items hold pointers into these labels, so the buffers have to outlive the open menu.
char pbselnames[PBSEL_TEAMS][24];
// The league's team names as the front end last had them: in a match the
// roster file's teams are no longer loaded.
char pbselkept[PBSEL_TEAMS][24];
ScreenItem pbselitems[PBSEL_TEAMS];
PrmText pbseltexts[PBSEL_ROWS + 1];
// The widget builder's description of a menu and the menu's own, by the
// builder's parameter.
template <typename T>
struct PbselParam;
// Takes the pointed-to type out of a function with one pointer parameter, so both description
// types below follow WID_buildmenu's signature.
template <typename R, typename A>
struct PbselParam<R (*)(A*)> {
  using type = A;
};
using PbselWidgetDesc = PbselParam<decltype(&WID_buildmenu)>::type;
using PbselMenuDesc = decltype(PbselWidgetDesc::menu);

PbselWidgetDesc pbselwidget{};  // the front end's list
IgmMenu pbselmatchmenu;        // the list in a match

int pbselblock(int side) { return side == 0 ? 1 : 0; }

Control* pbselmenu() { return pbsel.mode == PBSEL_SETUP ? pbselwidget.widget.menu : pbselmatchmenu.menu; }

bool pbselask() {
  MessageBox box{};
  MSGBOX_clear(&box);
  box.lines[0] = "CHANGING PLAYBOOKS";
  box.lines[1] = "WILL RESET ANY";
  box.lines[2] = "SUBSTITUTIONS.";
  box.buttons[0] = "CONTINUE";
  box.buttons[1] = "CANCEL";
  box.options = 1;  // CANCEL first
  return IGM_askbox(&box) == 0;
}

// The current row chosen (select on an item, or START on the list).
void pbselpick(int row) {
  // pbselrowof gives -1 for an item that is not in this list, and that ends here.
  if (row < 0 || row >= PBSEL_TEAMS) return;
  bool done = false;
  if (pbsel.mode == PBSEL_SETUP)
    done = PBSEL_choosesetup(pbsel.side, row);
  else if (pbsel.mode == PBSEL_PRACTICE)
    done = PBSEL_choosepractice(row, pbselask);
  // A refused team or a CANCEL leaves the list open, with no sound.
  if (!done) return;
  GFX_selectsound();
  SCR_pop();
}

int pbselrowof(const ScreenItem* item) {
  const std::ptrdiff_t n = item - pbselitems;
  return item && n >= 0 && n < PBSEL_TEAMS ? static_cast<int>(n) : -1;
}

EventCode pbselaction(ScreenItem* item) {
  pbselpick(pbselrowof(item));
  return EV_NONE;
}

// Refreshes the kept names first, then labels each row from them. A team whose name was never kept
// shows its number counted from 1, so row 4 reads "TEAM 5".
void pbselbuild() {
  PBSEL_keepnames();
  for (int t = 0; t < PBSEL_TEAMS; t++) {
    if (pbselkept[t][0])
      std::memcpy(pbselnames[t], pbselkept[t], sizeof pbselnames[t]);
    else
      std::snprintf(pbselnames[t], sizeof pbselnames[t], "TEAM %d", t + 1);
    pbselitems[t] = ScreenItem{pbselnames[t], 0, 0, nullptr, pbselaction};
  }
}

// matchteams is indexed by block but gameteams by side: side 0 reads matchteams[1] and
// gameteams[0]. An override of 0xFFFF means no pick was made, so the side's own team decides.
int pbselcurrentbook() {
  if (pbsel.mode == PBSEL_PRACTICE) return practicesettings.copyplaybook;
  const MatchTeam& t = matchteams[static_cast<std::size_t>(pbselblock(pbsel.side))];
  if (t.playbookoverride != 0xFFFF) return t.playbookoverride;
  return gameteams[pbsel.side & 1];
}

void pbselenter(void*) {
  pbselbuild();
  const int book = pbselcurrentbook();
  // A value outside the list starts on row 0, as GLOBAL (30) does in practice.
  pbsel.startrow = book >= 0 && book < PBSEL_TEAMS ? book : 0;
  ScreenItem* first = &pbselitems[pbsel.startrow];
  if (pbsel.mode == PBSEL_SETUP) {
    // Element 0 holds the number of text slots that follow it.
    pbseltexts[0] = PBSEL_ROWS;
    for (int i = 1; i <= PBSEL_ROWS; i++) pbseltexts[i] = 0;
    pbselwidget = PbselWidgetDesc{};
    pbselwidget.menu =
        PbselMenuDesc{MENUF_SOUNDS, 0, nullptr, 0, 1, 1, PBSEL_ROWS, PBSEL_TEAMS, pbselitems, first};
    pbselwidget.text = pbseltexts;
    pbselwidget.frameid = PBSEL_LISTITEM;
    pbselwidget.cursorid = PBSEL_CURSORITEM;
    if (Control* m = WID_buildmenu(&pbselwidget)) MENU_selectitem(m, first);
  } else {
    // The drawing routine reads the open menu, so it is set only once the menu has opened.
    if (IGM_menuopen(pbselmatchmenu, pbselitems, PBSEL_TEAMS, first))
      IGM_drawsource([] { return IGM_menulines("PLAYBOOK", pbselmatchmenu.menu, pbselitems, PBSEL_TEAMS); });
  }
  SHELL_step("PLAYBOOKselect");
}

EventCode pbselprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_START: {
      Control* m = pbselmenu();
      // With no menu built, START takes the row the cursor would have started on.
      pbselpick(m ? pbselrowof(MENU_currentitem(m)) : pbsel.startrow);
      break;
    }
    case EV_BACK:
      GFX_selectsound();
      SCR_pop();
      break;
    default:
      break;
  }
  return EV_NONE;
}

void pbselexit(void*) {
  if (pbsel.mode == PBSEL_SETUP) {
    WID_freemenu(&pbselwidget.widget);
    pbselwidget = PbselWidgetDesc{};
  } else {
    // The drawing routine goes before the menu it reads is closed.
    IGM_drawsource(nullptr);
    IGM_menuclose(pbselmatchmenu);
  }
  // Cleared last, because the branch above needs the mode to know which menu to free.
  pbsel.mode = PBSEL_CLOSED;
  pbsel.told = nullptr;
}

constexpr const char* kPbselHelp =
    "~G ~I = MOVE CURSOR.|ESC = ~9, CANCEL SELECTION.|SPACEBAR, ENTER = ~9, ACCEPT SELECTION.| |~2 OR ~3.@~4|  "
    "PLAYBOOK = SELECT THAT PLAYBOOK.|  ~7 CANCEL SELECTION, ~9|  ~8 ACCEPT SELECTION, ~9|  ~6| |~1 OR ~3.@~G ~I = "
    "MOVE CURSOR.|B = ~9, CANCEL SELECTION.|START, BUT2 = ~9, ACCEPT SELECTION.| |~1 OR ~2.";

}  // namespace

ScreenDesc PLAYBOOKselect{pbselenter, pbselprocess, pbselexit, kPbselHelp, "PLAYBOOKselect", SCR_NOARGUMENT,
                          SCR_ANYSLOT, SCRF_OWNBACK, 0};

void PRAC_pushplaybookselect(int side, PlaybookTold told) {
  // Mode and side are set before the push because pbselenter reads them.
  pbsel.mode = PBSEL_SETUP;
  pbsel.side = side == 1 ? 1 : 0;
  pbsel.told = told;
  SCR_push(&PLAYBOOKselect);
}

void PRAC_pushpracticebook() {
  pbsel.mode = PBSEL_PRACTICE;
  pbsel.told = nullptr;
  SCR_push(&PLAYBOOKselect);
}

// The range is tested before the question, so a bad team never brings up the box. A null ask
// applies the choice without asking.
bool PBSEL_choosepractice(int team, PlaybookAsk ask) {
  if (team < 0 || team >= PBSEL_TEAMS) return false;
  if (ask && !ask()) return false;
  practicesettings.copyplaybook = static_cast<std::uint8_t>(team);
  for (int t = 0; t < 2; t++) {
    // Each team gets its playbook before its depth chart is rebuilt.
    ROSTER_setplaybook(t, team);
    ROSTER_builddepth(t);
  }
  return true;
}

bool PBSEL_choosesetup(int side, int team) {
  if (side < 0 || side > 1 || team < 0 || team >= PBSEL_TEAMS) return false;
  matchteams[static_cast<std::size_t>(pbselblock(side))].playbookoverride = static_cast<std::uint16_t>(team);
  if (pbsel.told) pbsel.told(side, team);
  return true;
}

void PBSEL_keepnames() {
  for (int t = 0; t < PBSEL_TEAMS; t++) {
    const TeamRecord* r = ROSTER_teamrec(t);
    // A missing or blank record leaves the earlier name alone, which is how names kept in the
    // front end last through a match.
    if (r && r->info.shortname[0])
      std::snprintf(pbselkept[t], sizeof pbselkept[t], "%.23s", std::string(REC_text(r->info.shortname)).c_str());
  }
}

int PBSEL_startrow() { return pbsel.startrow; }
int PBSEL_mode() { return pbsel.mode; }
// Drops the menu handles without freeing anything, so call it with the list closed.
void PBSEL_reset() {
  pbsel = PbselState{};
  for (auto& n : pbselkept) n[0] = 0;
  pbselwidget = PbselWidgetDesc{};
  pbselmatchmenu = IgmMenu{};
}
