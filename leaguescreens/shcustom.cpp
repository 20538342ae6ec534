// CUSTOMseason over the season record's league order.
#include "leaguescreens/shcustom.h"

#include <algorithm>
#include <span>
#include <string>

#include "core/debug.h"
#include "league/season.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/seasonui.h"
#include "leaguescreens/shshell.h"
#include "leaguescreens/weekmenu.h"
#include "render/2d/presenthelp.h"
#include "ui/menu.h"
#include "ui/popup.h"

namespace {

constexpr int kCustomTeams = SHUI_CUSTOMROWS - 1;
constexpr const char* kCustomTeamLabels[kCustomTeams] = {"TEAM 1", "TEAM 2", "TEAM 3", "TEAM 4", "TEAM 5"};

// One team row's option. The three members go together: entry i shows the name of choices[i], and
// list points into the storage of entries, so any change to entries calls for a new list.
struct CustomTeamOption {
  std::vector<int> choices;  // team ids
  std::vector<OptionEntry> entries;
  OptionList list{};
};

// State of the custom season screen. The items point to the option lists and the layout points to
// the items, all inside this same object, so it must stay at one address while the menu exists.
struct CustomScreen {
  // League slots by division and team row. They are worked out once on entry, so placing a team
  // changes what a slot holds but not the division the slot belongs to.
  std::array<std::array<int, 5>, 6> slots{};
  std::array<OptionEntry, 6> divisionentries{};
  OptionList divisionlist{};
  std::array<CustomTeamOption, kCustomTeams> teams{};
  std::array<ScreenItem, SHUI_CUSTOMROWS> items{};
  MenuLayout layout{};
  std::array<PrmText, 2 * SHUI_CUSTOMROWS + 1> texts{};
  FoffMenu menu{};
};

CustomScreen custom{};

int customavailable(int team) { return SHUI_teamavailable(team); }

std::span<const std::uint8_t, SEAS_TEAMS> customorder() {
  return std::span<const std::uint8_t, SEAS_TEAMS>(seasonrec.order);
}

// Maps a team row of the shown division to its league slot. The result follows
// divisionlist.current, so the same row means another slot as soon as the division option changes.
// The caller must pass an item from 0 to 4.
int customslot(int item) {
  const int d = std::clamp<int>(custom.divisionlist.current, 0, 5);
  return custom.slots[static_cast<std::size_t>(d)][static_cast<std::size_t>(item)];
}

// A team item's entries: the team in its slot, then every team not placed.
void customrebuild(int item) {
  // Fills the row from the current league order, which must therefore be up to date before the
  // call. The new list starts at current 0, and that is right because entry 0 is the team already
  // in the slot.
  CustomTeamOption& o = custom.teams[static_cast<std::size_t>(item)];
  o.choices = SEASUI_customchoices(customorder(), customslot(item), customavailable);
  o.entries.clear();
  for (int id : o.choices) o.entries.push_back(OptionEntry{SEAS_teamname(id), nullptr});
  // Taken after the last push_back, since a growing vector may move its storage and leave an
  // earlier data pointer dangling. With 30 different teams placed there are at most 1 + 79 = 80
  // entries, which fits the byte-sized count.
  o.list = OptionList{static_cast<std::uint8_t>(o.entries.size()), 0, o.entries.data()};
  custom.items[static_cast<std::size_t>(item + 1)].options = &o.list;
  if (custom.menu.menu) MENU_redrawitem(custom.menu.menu, &custom.items[static_cast<std::size_t>(item + 1)]);
}

// Rebuilds the team rows except the changed one; -1 matches no row and so rebuilds all five. The
// changed row keeps its list and position, so the user can go on stepping through it, whereas a
// rebuild would put it back to entry 0.
void customrebuildothers(int changed) {
  for (int k = 0; k < kCustomTeams; k++)
    if (k != changed) customrebuild(k);
}


void customenter(void*) {
  // The starting order has to stand before the slots are sorted into divisions, because each slot
  // belongs to the division of the team it starts with.
  for (int i = 0; i < SEAS_TEAMS; i++) seasonrec.order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  custom.slots = SHUI_divisionslots(SEAS_conference, SEAS_division);
  for (int d = 0; d < 6; d++)
    custom.divisionentries[static_cast<std::size_t>(d)] = OptionEntry{SEASUI_divisionnames[static_cast<std::size_t>(d)], nullptr};
  custom.divisionlist = OptionList{6, 0, custom.divisionentries.data()};
  custom.items[0] = ScreenItem{"DIVISION", ITEMF_OPTIONS | ITEMF_SOUND, 0, &custom.divisionlist, nullptr};
  for (int k = 0; k < kCustomTeams; k++) {
    CustomTeamOption& o = custom.teams[static_cast<std::size_t>(k)];
    o.choices.clear();
    o.entries = {OptionEntry{"NONE", nullptr}};
    o.list = OptionList{1, 0, o.entries.data()};
    custom.items[static_cast<std::size_t>(k + 1)] =
        ScreenItem{kCustomTeamLabels[k], ITEMF_OPTIONS | ITEMF_SOUND, 0, &o.list, nullptr};
  }
  custom.layout = MenuLayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, SHUI_CUSTOMROWS + 1, SHUI_CUSTOMROWS,
                             SHUI_CUSTOMROWS, custom.items.data(), &custom.items[0]};
  custom.texts.fill(0);
  // Element 0 holds the number of texts, 12 for six rows of label and value, which is why the
  // array has 13 elements.
  custom.texts[0] = 2 * SHUI_CUSTOMROWS;
  custom.menu = FoffMenu{};
  if (const FoffShell* shell = FOFF_shell(); shell && shell->buildmenu)
    shell->buildmenu(&custom.menu, SHUI_CUSTOMITEM, custom.texts.data(), &custom.layout);
  // Showing the screen is a change of division: every item is filled.
  customrebuildothers(-1);
}

// Asks for confirmation, then creates the season and replaces this screen with the week screen.
// Any answer other than 0 returns at once, leaving the screen and the chosen teams as they are.
void customstart() {
  GFX_selectsound();
  if (FOFF_message("ARE ALL TEAMS IN ALL", "DIVISIONS CORRECT?", nullptr, "YES", "NO", 1) != 0) return;
  SEAS_newcustomseason();
  SCR_replace(SEASUI_weekscreen());
  SHUI_teamorderindex();
}

EventCode customprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_OPTION: {
      const ScreenItem* item = custom.menu.menu ? MENU_currentitem(custom.menu.menu) : nullptr;
      if (!item) break;
      // The menu's current item points into custom.items, so the pointer difference is the row
      // number: 0 is the division, 1-5 are the team rows.
      const int index = static_cast<int>(item - custom.items.data());
      if (index == 0)
        customrebuildothers(-1);
      else if (index > 0 && index <= kCustomTeams)
        SHUI_customsetteam(index - 1, custom.teams[static_cast<std::size_t>(index - 1)].list.current);
      break;
    }
    case EV_START: customstart(); break;
    case EV_BACK:
      GFX_selectsound();
      // Choices go straight into the season record as they are made, so leaving has to mark the
      // record itself rather than drop a working copy.
      seasonrec.magic = 0;
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

// Frees the menu and then clears its handle, so that a later rebuild finds no menu and skips the
// redraw instead of using a freed one.
void customexit(void*) {
  if (const FoffShell* shell = FOFF_shell(); shell && shell->freemenu && custom.menu.menu) shell->freemenu(&custom.menu);
  custom.menu = FoffMenu{};
}

constexpr const char* kCustomHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE DIVISION/TEAM.|ESC = CANCEL CHANGES AND GO TO ~9.|SPACEBAR = ACCEPT TEAMS.| "
    "|~2 OR ~3.@~4|   LEFT/RIGHT ARROWS = CHANGE DIVISION/TEAM.|   ~7 CANCEL CHANGES AND GO TO ~9.|   ~8 ACCEPT "
    "TEAMS.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE DIVISION/TEAM.|BUT3 = CANCEL CHANGES AND GO TO "
    "~9.|START = ACCEPT TEAMS.| |~1 OR ~2.";

}  // namespace

ScreenDesc CUSTOMseason{customenter, customprocess, customexit, kCustomHelp, "CUSTOMseason", SCR_NOARGUMENT,
                        SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc* SHUI_customscreen() { return &CUSTOMseason; }

// Sorts the league slots into divisions in two passes: first by their own bytes, at most five to a
// division, then the leftovers into whatever room remains. If every byte is 0, slots 0-4 land in
// division 3 and slots 5-9 become the first leftovers, filling division 0.
std::array<std::array<int, 5>, 6> SHUI_divisionslots(int (*conference)(int pos), int (*division)(int pos)) {
  std::array<std::array<int, 5>, 6> slots{};
  std::array<int, 6> filled{};
  std::vector<int> spare;
  for (int pos = 0; pos < SEAS_TEAMS; pos++) {
    const int d = SEASUI_customdivision(conference ? conference(pos) : 0, division ? division(pos) : 0);
    // The range test comes first because d is -1 for unknown bytes and must not be used as an
    // index. A sixth slot for a full division goes to the leftovers as well.
    if (d >= 0 && filled[static_cast<std::size_t>(d)] < 5) {
      slots[static_cast<std::size_t>(d)][static_cast<std::size_t>(filled[static_cast<std::size_t>(d)]++)] = pos;
    } else {
      spare.push_back(pos);
    }
  }
  // A league whose bytes do not give six divisions of five still shows
  // every slot once: the rest fill the divisions that have room.
  std::size_t next = 0;
  for (int d = 0; d < 6; d++)
    while (filled[static_cast<std::size_t>(d)] < 5 && next < spare.size())
      slots[static_cast<std::size_t>(d)][static_cast<std::size_t>(filled[static_cast<std::size_t>(d)]++)] = spare[next++];
  return slots;
}

int SHUI_customdivision() { return custom.divisionlist.current; }

const std::vector<int>& SHUI_customchoicesof(int item) {
  // Static, because the function returns a reference and the empty vector must outlive the call.
  static const std::vector<int> none;
  if (item < 0 || item >= kCustomTeams) return none;
  return custom.teams[static_cast<std::size_t>(item)].choices;
}

int SHUI_customcurrent(int item) {
  if (item < 0 || item >= kCustomTeams) return -1;
  return custom.teams[static_cast<std::size_t>(item)].list.current;
}

// Does what a change of the division option does: once current is set, the rows map to other
// slots, so all five lists are rebuilt.
void SHUI_customsetdivision(int division) {
  if (division < 0 || division >= 6) return;
  custom.divisionlist.current = static_cast<std::uint8_t>(division);
  customrebuildothers(-1);
}

// Places the chosen team in the row's slot and refreshes the other rows. The old team thereby
// becomes available to them and the new one disappears from their lists. This keeps the order free
// of duplicates, since each row can only offer its own team or teams that no other slot holds.
void SHUI_customsetteam(int item, int entry) {
  if (item < 0 || item >= kCustomTeams) return;
  CustomTeamOption& o = custom.teams[static_cast<std::size_t>(item)];
  if (entry < 0 || entry >= static_cast<int>(o.choices.size())) {
    errorf("CUSTOMseason - no entry %d in team item %d\n", entry, item);
    return;
  }
  o.list.current = static_cast<std::uint8_t>(entry);
  // The entry is a position in choices, not a team id: with the default order, entry 1 of any row
  // is id 30. The order must be written before the rebuild below, which reads it.
  seasonrec.order[static_cast<std::size_t>(customslot(item))] = static_cast<std::uint8_t>(o.choices[static_cast<std::size_t>(entry)]);
  customrebuildothers(item);
}
