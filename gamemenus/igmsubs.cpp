/*
 * Lets a match team's depth chart be edited through four stacked screens. The SUBSTITUTIONS menu
 * puts the chosen side into igmsubs and pushes a global screen or a formation list; the list adds
 * the formation and pushes the formation screen. The enter handlers read igmsubs, so it has to be
 * set before the push. Edits go straight into the chart through the ROSTER calls, and leaving
 * SUBSTITUTIONS during an episode sends the chart to the peer. Screens give the box a line source
 * on enter and take it away on exit, before the state it reads is cleared.
 */
#include "gamemenus/igmsubs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/gamemode.h"
#include "core/playstate.h"
#include "gamemenus/igmstats.h"
#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "gamemenus/subs.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "match/playbook.h"
#include "render/2d/presenthelp.h"
#include "sim/injury.h"
#include "ui/control.h"
#include "ui/menu.h"

// Written by the menu handlers just before a push and read by the pushed screen. The global
// screens use the side only; formation is an index into that side's loaded playbook.
IgmSubsState igmsubs;

// The mask keeps the result at 0 or 1, so callers can index matchteams with it.
int IGM_substeam() { return igmstate.active ? (igmstate.pausingteam & 1) : 0; }

namespace {

// Follows the sides on the field, not the edited team: with offenseteam 1 it loads team 1's
// offense and team 0's defense. That is what puts the books back after igmsubsformations has
// loaded the edited team's own.
void igmsubsreload() {
  ROSTER_loadoffense(offenseteam & 1);
  ROSTER_loaddefense((offenseteam & 1) ^ 1);
}

// The name is a fixed array that need not end in a zero, so strnlen bounds the read by the array's
// size. A slot outside the roster, such as -1, reads "-" and still fills its row.
std::string igmsubsname(int team, int slot) {
  if (slot < 0 || slot >= ROSTER_SLOTS) return "-";
  const auto& name = matchteams[team & 1].records[static_cast<std::size_t>(slot)].name;
  return std::string(name.data(), strnlen(name.data(), name.size()));
}

// Only the low six bits are the position code, so a stored 0x45 reads as 5. The slot is not
// checked here and must lie within the roster.
int igmsubsposition(int team, int slot) {
  return matchteams[team & 1].records[static_cast<std::size_t>(slot)].position & 0x3F;
}

// The table's order is the position code itself, so code 5 gives "LT". A code outside the table
// gives an empty text.
const char* igmsubspositionname(int code) {
  static constexpr const char* kNames[SUBS_POSITIONS] = {"QB",   "HB",   "FB",   "WR",   "TE", "LT", "LG", "C",
                                                         "RG",   "RT",   "LE",   "RE",   "DT", "LOLB", "LILB",
                                                         "RILB", "ROLB", "LCB",  "RCB",  "FS", "SS", "K",  "P"};
  return code >= 0 && code < SUBS_POSITIONS ? kNames[code] : "";
}

}  // namespace

// The reload comes last, after both teams have switched in practice, so that it works from their
// new state.
void IGM_subsmode(int team, int mode) {
  ROSTER_changedepthmode(mode, team & 1);
  if (FE_inpractice()) ROSTER_changedepthmode(mode, (team & 1) ^ 1);
  igmsubsreload();
}

bool IGM_subsinjured(int team, int slot) { return INJ_canplay(team & 1, slot) == 0; }

// Takes the kind of player the formation wants at the slot, then walks the roster in order and
// keeps those who pass every test. The result is in ascending roster order and can be empty.
std::vector<int> IGM_nonglobalcandidates(int team, int side, int formation, int slot) {
  std::vector<int> out;
  if (!igmstatroutines.fits) return out;
  const int kind = ROSTER_slotcode(team & 1, side, formation, slot) & 0x3F;
  for (int s = 0; s < ROSTER_SLOTS; s++) {
    // Tested first, so that the later tests do not look at the record of a slot without a player.
    if (matchteams[team & 1].ids[static_cast<std::size_t>(s)] == PID_EMPTY) continue;
    // A result of 0 or more is a place in the row already; offering that player would let one man
    // fill two of the eleven slots.
    if (ROSTER_findinrow(team & 1, s, side, formation) >= 0) continue;
    if (IGM_subsinjured(team, s)) continue;
    if (igmstatroutines.fits(kind, igmsubsposition(team, s))) out.push_back(s);
  }
  return out;
}

// Asks for the exact position, unlike the formation screen's fitting rule, and keeps injured
// players in: the global screen marks them and refuses them only when they are picked.
std::vector<int> IGM_globalplayers(int team, int position) {
  std::vector<int> out;
  for (int s = 0; s < ROSTER_SLOTS; s++)
    if (matchteams[team & 1].ids[static_cast<std::size_t>(s)] != PID_EMPTY && igmsubsposition(team, s) == position)
      out.push_back(s);
  return out;
}

// The second defense swap in practice uses the same two roster slot numbers on the other team.
void IGM_globalswap(int team, int side, int in, int out) {
  if (side == 0) {
    ROSTER_swapoffense(team & 1, in, out);
  } else {
    ROSTER_swapdefense(team & 1, in, out);
    if (FE_inpractice()) ROSTER_swapdefense((team & 1) ^ 1, in, out);
  }
}

// ---- SUBSTITUTIONS ---------------------------------------------------------------------------

namespace {

// Counts in the order of igmsubsitems. Everything from SUBI_GLOBALOFF on is hidden in automatic
// mode, so an item that must stay visible belongs before it.
enum IgmSubsItem { SUBI_MODE, SUBI_GLOBALOFF, SUBI_GLOBALDEF, SUBI_OFFENSE, SUBI_DEFENSE, SUBI_RESET, SUBI_COUNT };

// Declared ahead because the item table names these handlers while two of them compare against the
// table's addresses.
EventCode igmsubsglobal(ScreenItem* item);
EventCode igmsubsformations(ScreenItem* item);
EventCode igmsubsreset(ScreenItem* item);

// The entry's index is the depth mode: 0 manual, 1 automatic.
OptionEntry igmsubsmodes[2] = {{"MANUAL", nullptr}, {"AUTO", nullptr}};
OptionList igmsubsmodelist{2, 0, igmsubsmodes};
// The first item carries an option list and no handler; its change reaches igmsubsprocess as
// EV_OPTION. The others call their handler when selected.
ScreenItem igmsubsitems[SUBI_COUNT] = {
    {"SUBSTITUTIONS", ITEMF_OPTIONS, 2, &igmsubsmodelist, nullptr},
    {"GLOBAL OFFENSE", 0, 2, nullptr, igmsubsglobal},
    {"GLOBAL DEFENSE", 0, 2, nullptr, igmsubsglobal},
    {"OFFENSE", 0, 2, nullptr, igmsubsformations},
    {"DEFENSE", 0, 2, nullptr, igmsubsformations},
    {"RESET ALL SUBS", 0, 2, nullptr, igmsubsreset},
};

IgmMenu igmsubsmenu;

// Works on the open menu, so it has to follow IGM_menuopen; without a menu it does nothing. The
// mode item itself is left alone, or there would be no way back to manual.
void igmsubsshowmanual(bool shown) {
  if (!igmsubsmenu.menu) return;
  for (int i = SUBI_GLOBALOFF; i < SUBI_COUNT; i++) MENU_showitem(igmsubsmenu.menu, &igmsubsitems[i], shown ? 1 : 0);
}

// Serves both global items and tells them apart by address. Both sides share one screen
// descriptor, so its name is changed before the push.
EventCode igmsubsglobal(ScreenItem* item) {
  igmsubs.side = item == &igmsubsitems[SUBI_GLOBALDEF] ? 1 : 0;
  SUBSglobal.name = igmsubs.side ? "GLOBALdefense" : "GLOBALoffense";
  SCR_push(&SUBSglobal);
  return EV_NONE;
}

// The side has to be stored before the books are loaded and the list is pushed, since igmformenter
// counts and names the formations of igmsubs.side.
EventCode igmsubsformations(ScreenItem* item) {
  igmsubs.side = item == &igmsubsitems[SUBI_DEFENSE] ? 1 : 0;
  // The list reads the team's own playbook of the side; the books in use
  // come back when the list is left.
  if (igmsubs.side == 0)
    ROSTER_loadoffense(IGM_substeam());
  else
    ROSTER_loaddefense(IGM_substeam());
  // The name also serves as the title when the list turns out to have no formations.
  SUBSformlist.name = igmsubs.side ? "DEFENSIVE subs" : "OFFENSIVE subs";
  SCR_push(&SUBSformlist);
  return EV_NONE;
}

// Button 0 is YES. Every other answer, the -1 of a missing box included, leaves the chart as it
// is.
EventCode igmsubsreset(ScreenItem*) {
  if (IGM_question("RESET ALL SUBSTITUTIONS?", nullptr, "YES", "NO", nullptr, 1) == 0) {
    // The chart is rebuilt before the books are reloaded, so that the reload follows the new
    // chart.
    ROSTER_builddepth(IGM_substeam());
    igmsubsreload();
  }
  return EV_NONE;
}

void igmsubsenter(void*) {
  const int team = IGM_substeam();
  // The option list is static and outlives the screen, so the choice is read from the chart again
  // on every entry. Any nonzero mode counts as automatic.
  igmsubsmodelist.current = ROSTER_depthmode(team) ? 1 : 0;
  // Without a menu there are no items to hide and no lines to draw, so the rest is skipped.
  if (!IGM_menuopen(igmsubsmenu, igmsubsitems, SUBI_COUNT, &igmsubsitems[SUBI_MODE])) return;
  igmsubsshowmanual(igmsubsmodelist.current == 0);
  IGM_drawsource([] { return IGM_menulines("SUBSTITUTIONS", igmsubsmenu.menu, igmsubsitems, SUBI_COUNT); });
}

// By the time EV_OPTION arrives the list's current entry is already the new choice, so the handler
// only carries it into the chart and shows or hides the manual items to match.
EventCode igmsubsprocess(void*, Control*, EventCode code) {
  if (code == EV_OPTION && igmsubsmenu.menu && MENU_currentitem(igmsubsmenu.menu) == &igmsubsitems[SUBI_MODE]) {
    const int mode = igmsubsmodelist.current ? 1 : 0;
    IGM_subsmode(IGM_substeam(), mode);
    igmsubsshowmanual(mode == 0);
  }
  if (code == EV_START || code == EV_BACK) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

void igmsubsexit(void*) {
  // The line source reads igmsubsmenu, so it goes before the menu is closed.
  IGM_drawsource(nullptr);
  // The peer keeps a copy of the chart: it gets the whole chart ('H').
  if (igmstate.active) ROSTER_senddepth(IGM_substeam());
  IGM_menuclose(igmsubsmenu);
}

}  // namespace

// ---- Formation list ------------------------------------------------------------------------

namespace {

EventCode igmformplain(ScreenItem* item);
EventCode igmformset(EventCode code);

// Keeps in one place everything the open menu points into: items point to lists, lists to entries,
// and items and entries to texts owned by groups. None of it may be moved or resized while the
// menu is up.
struct IgmFormList {
  std::vector<SubsGroup> groups;
  // Indexed by group, then by the set's place in the group, so the built list must fit
  // SUBS_MAXGROUPS by SUBS_MAXSETS.
  std::array<std::array<OptionEntry, SUBS_MAXSETS>, SUBS_MAXGROUPS> entries{};
  std::array<OptionList, SUBS_MAXGROUPS> lists{};
  std::array<ScreenItem, SUBS_MAXGROUPS> items{};
  IgmMenu menu;
};
IgmFormList igmform;

// The formation is stored before the push because igmnonglobalenter takes its title and its first
// candidates from it.
void igmformpush(int formation) {
  igmsubs.formation = formation;
  SUBSnonglobal.name = igmsubs.side ? "NONGLOBALdef" : "NONGLOBALoff";
  SCR_push(&SUBSnonglobal);
}

// The index is the item's distance from the start of the array: the fourth item gives 3. Gives -1
// when there is no menu or no current item.
int igmformcurrent() {
  ScreenItem* item = igmform.menu.menu ? MENU_currentitem(igmform.menu.menu) : nullptr;
  return item ? static_cast<int>(item - igmform.items.data()) : -1;
}

// For a group without a choice of sets: its own formation opens at once.
EventCode igmformplain(ScreenItem* item) {
  const auto g = static_cast<std::size_t>(item - igmform.items.data());
  if (g < igmform.groups.size()) igmformpush(igmform.groups[g].first);
  return EV_NONE;
}

// An entry's handler is told neither group nor set, so the group comes from the menu's current
// item and the set from that group's list. The set's second member is the formation to open, its
// first the text shown.
EventCode igmformset(EventCode) {
  const int g = igmformcurrent();
  if (g < 0 || g >= static_cast<int>(igmform.groups.size())) return EV_NONE;
  const SubsGroup& group = igmform.groups[static_cast<std::size_t>(g)];
  const int current = igmform.lists[static_cast<std::size_t>(g)].current;
  if (group.sets.size() == 1) GFX_selectsound();
  if (current < static_cast<int>(group.sets.size())) igmformpush(group.sets[static_cast<std::size_t>(current)].second);
  return EV_NONE;
}

// Builds the menu from the playbook that igmsubsformations has just loaded. The groups are
// completed first, then the items are pointed at them.
void igmformenter(void*) {
  igmform = IgmFormList{};
  std::vector<SubsFormation> formations;
  const int count = PBOOK_formationcount(igmsubs.side);
  for (int i = 0; i < count; i++)
    formations.push_back({std::string(PBOOK_formationname(igmsubs.side, i)), std::string(PBOOK_setname(igmsubs.side, i))});
  // The groups must be in their final place before any c_str is taken: a short string can keep its
  // characters inside the object, so moving it would leave the pointers behind.
  igmform.groups = IGM_formlistbuild(formations, igmsubs.side);
  for (std::size_t g = 0; g < igmform.groups.size(); g++) {
    const SubsGroup& group = igmform.groups[g];
    // A group with nothing to choose from becomes an ordinary item. A list with no entries would
    // have no current set to open.
    if (group.plain || group.sets.empty()) {
      igmform.items[g] = {group.name.c_str(), 0, 2, nullptr, igmformplain};
      continue;
    }
    // All the entries share one handler, which finds the chosen set by itself.
    for (std::size_t e = 0; e < group.sets.size(); e++) igmform.entries[g][e] = {group.sets[e].first.c_str(), igmformset};
    igmform.lists[g] = {static_cast<std::uint8_t>(group.sets.size()), 0, igmform.entries[g].data()};
    igmform.items[g] = {group.name.c_str(), ITEMF_OPTIONS, 2, &igmform.lists[g], nullptr};
  }
  const auto n = static_cast<std::uint8_t>(igmform.groups.size());
  // With no formations no menu is opened and only a title and an empty cursor row are drawn. Start
  // and back still leave, since igmformprocess does not need the menu.
  if (n == 0) {
    IGM_drawsource([] { return std::vector<std::string>{SCR_current() ? SCR_current()->name : "", "", "", "> "}; });
    return;
  }
  IGM_menuopen(igmform.menu, igmform.items.data(), n, &igmform.items[0]);
  IGM_drawsource([] {
    return IGM_menulines(igmsubs.side ? "DEFENSIVE SUBS" : "OFFENSIVE SUBS", igmform.menu.menu, igmform.items.data(),
                         static_cast<int>(igmform.groups.size()));
  });
}

EventCode igmformprocess(void*, Control*, EventCode code) {
  if (code == EV_START || code == EV_BACK) {
    GFX_selectsound();
    // Puts back the books of the sides on the field before SUBSTITUTIONS is uncovered.
    igmsubsreload();
    SCR_pop();
  }
  return EV_NONE;
}

// Taken down in the reverse of the order it was built in: the lines read the menu, and the menu's
// items read the names that groups owns.
void igmformexit(void*) {
  IGM_drawsource(nullptr);
  IGM_menuclose(igmform.menu);
  igmform.groups.clear();
}

}  // namespace

// ---- Formation screen ----------------------------------------------------------------------

namespace {

// The formation screen's state. The cursor moves over the slots until candidatefocus is set, then
// over the candidates for the slot it stopped at.
struct IgmNonglobal {
  int slot = 0;
  std::vector<int> candidates;
  int candidate = 0;
  bool candidatefocus = false;
  std::string title;
};
IgmNonglobal igmnonglobal;

// Needed after every change of slot or chart. The cursor returns to 0, since its old value could
// lie past the end of the new list.
void igmnonglobalrefresh() {
  igmnonglobal.candidates =
      IGM_nonglobalcandidates(IGM_substeam(), igmsubs.side, igmsubs.formation, igmnonglobal.slot);
  igmnonglobal.candidate = 0;
}

// The first three lines are the title, the wanted position and a note; the rows after them are
// either the candidates or the eleven slots, never both.
std::vector<std::string> igmnongloballines() {
  const int team = IGM_substeam();
  const int code = ROSTER_slotcode(team, igmsubs.side, igmsubs.formation, igmnonglobal.slot) & 0x3F;
  std::vector<std::string> lines{igmnonglobal.title, igmsubspositionname(code), ""};
  if (igmnonglobal.candidatefocus) {
    lines[2] = "SUB IN";
    if (igmnonglobal.candidates.empty()) lines.emplace_back("> NO PLAYERS AVAILABLE.");
    for (std::size_t i = 0; i < igmnonglobal.candidates.size(); i++) {
      const int s = igmnonglobal.candidates[i];
      // Shows the candidate's own position, which can differ from the slot's when the fitting rule
      // accepts more than one.
      lines.push_back(std::string(static_cast<int>(i) == igmnonglobal.candidate ? "> " : "  ") +
                      igmsubspositionname(igmsubsposition(team, s)) + " " + igmsubsname(team, s));
    }
    return lines;
  }
  for (int s = 0; s < 11; s++) {
    const int c = ROSTER_slotcode(team, igmsubs.side, igmsubs.formation, s) & 0x3F;
    lines.push_back(std::string(s == igmnonglobal.slot ? "> " : "  ") + igmsubspositionname(c) + " " +
                    igmsubsname(team, ROSTER_depthslot(team, igmsubs.side, igmsubs.formation, s)));
  }
  return lines;
}

void igmnonglobalenter(void*) {
  igmnonglobal = IgmNonglobal{};
  const std::string name(PBOOK_formationname(igmsubs.side, igmsubs.formation));
  // An offense title joins formation and set, as in "name - set"; a defense title is the
  // formation's name alone.
  igmnonglobal.title = igmsubs.side ? name : name + " - " + std::string(PBOOK_setname(igmsubs.side, igmsubs.formation));
  igmnonglobalrefresh();
  IGM_drawsource(igmnongloballines);
}

// Two stages share the events. While the candidates have the focus, back returns to the slots and
// start leaves the screen; over the slots both leave.
EventCode igmnonglobalprocess(void*, Control*, EventCode code) {
  IgmNonglobal& n = igmnonglobal;
  const int count = static_cast<int>(n.candidates.size());
  if (n.candidatefocus) {
    switch (code) {
      // This cursor stops at either end of the list, unlike the slots, which wrap.
      case EV_UP:
        if (n.candidate > 0) n.candidate--;
        break;
      case EV_DOWN:
        if (n.candidate + 1 < count) n.candidate++;
        break;
      case EV_SELECT:
        if (n.candidate < count) {
          GFX_selectsound();
          ROSTER_setdepthslot(IGM_substeam(), n.candidates[static_cast<std::size_t>(n.candidate)], igmsubs.side,
                              igmsubs.formation, n.slot);
          // The chart has just changed: the man put in is now in the row, and the one he replaced
          // may have become a candidate.
          igmnonglobalrefresh();
        }
        n.candidatefocus = false;
        break;
      case EV_BACK: n.candidatefocus = false; break;
      case EV_START:
        GFX_selectsound();
        SCR_pop();
        break;
      default: break;
    }
    return EV_NONE;
  }
  switch (code) {
    // Adding 10 modulo 11 steps back without going negative: slot 0 becomes 10 and slot 5 becomes
    // 4. Candidates belong to one slot, so each step rebuilds them.
    case EV_LEFT:
    case EV_RIGHT:
      // The slots step round 0..10 either way.
      n.slot = (n.slot + (code == EV_LEFT ? 10 : 1)) % 11;
      GFX_movesound();
      igmnonglobalrefresh();
      break;
    case EV_SELECT:
      // With nobody to offer, the focus stays on the slots.
      if (count > 0) {
        GFX_selectsound();
        n.candidatefocus = true;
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

void igmnonglobalexit(void*) {
  IGM_drawsource(nullptr);
  igmnonglobal.candidates.clear();
}

}  // namespace

// ---- Global screen -------------------------------------------------------------------------

namespace {

// The global screen's state. The out member also tells the stage: -1 while the player to go out is
// being chosen, otherwise his roster slot while his replacement is.
struct IgmGlobal {
  int position = 0;  // index among the side's positions
  // Both lists hold roster slots; subin starts as a copy of subout and loses the picked player.
  std::vector<int> subout, subin;
  int outrow = 0, inrow = 0;
  int out = -1;  // the player picked to go out
};
IgmGlobal igmglobal;

// Turns the index among the side's positions into a position code by way of its name. The
// remainder keeps the index inside the list, which must not be empty.
int igmglobalcode() {
  const auto names = IGM_globalpositions(igmsubs.side);
  return IGM_positionindex(names[static_cast<std::size_t>(igmglobal.position) % names.size()]);
}

// Brings the screen back to the choice of who goes out. It serves a new position, a finished swap
// and a cancelled pick alike.
void igmglobalbuild() {
  igmglobal.subout = IGM_globalplayers(IGM_substeam(), igmglobalcode());
  igmglobal.subin = igmglobal.subout;
  igmglobal.out = -1;
  // An empty list would give an upper bound of -1, below the lower one, so the bound is raised to
  // 0. With three players, row 5 becomes 2.
  igmglobal.outrow = std::clamp(igmglobal.outrow, 0, std::max<int>(static_cast<int>(igmglobal.subout.size()) - 1, 0));
  igmglobal.inrow = 0;
}

std::vector<std::string> igmgloballines() {
  const int team = IGM_substeam();
  const auto names = IGM_globalpositions(igmsubs.side);
  std::vector<std::string> lines{igmsubs.side ? "GLOBAL DEFENSE" : "GLOBAL OFFENSE",
                                 std::string("POSITION ") + names[static_cast<std::size_t>(igmglobal.position)],
                                 igmglobal.out >= 0 ? "SUB IN FOR " + igmsubsname(team, igmglobal.out) : "SUB OUT"};
  // The stage decides which list and which cursor are drawn, by the same test igmglobalprocess
  // uses.
  const bool in = igmglobal.out >= 0;
  const std::vector<int>& list = in ? igmglobal.subin : igmglobal.subout;
  const int row = in ? igmglobal.inrow : igmglobal.outrow;
  for (std::size_t i = 0; i < list.size(); i++)
    lines.push_back(std::string(static_cast<int>(i) == row ? "> " : "  ") + igmsubsname(team, list[i]) +
                    (IGM_subsinjured(team, list[i]) ? " (INJURED)" : ""));
  return lines;
}

void igmglobalenter(void*) {
  igmglobal = IgmGlobal{};
  igmglobalbuild();
  IGM_drawsource(igmgloballines);
}

// Gives true once the message has been answered; the caller then stops with pick and lists
// unchanged.
bool igmglobalinjured(int slot) {
  if (!IGM_subsinjured(IGM_substeam(), slot)) return false;
  IGM_question("INJURED PLAYERS CANNOT BE SWAPPED.", nullptr, "CONTINUE");
  return true;
}

EventCode igmglobalprocess(void*, Control*, EventCode code) {
  IgmGlobal& g = igmglobal;
  const bool in = g.out >= 0;
  // A reference to the active list's cursor, so that up and down serve both stages. It has to go
  // with count, which is taken from the same list.
  int& row = in ? g.inrow : g.outrow;
  const int count = static_cast<int>((in ? g.subin : g.subout).size());
  const int positions = static_cast<int>(IGM_globalpositions(igmsubs.side).size());
  switch (code) {
    case EV_UP:
      if (row > 0) row--;
      break;
    case EV_DOWN:
      if (row + 1 < count) row++;
      break;
    case EV_LEFT:
    case EV_RIGHT:
      // The position is fixed while a replacement is being chosen, since the picked player belongs
      // to the list shown.
      if (in) break;
      // Steps round in both directions: with five positions, left from 0 gives (0 + 4) % 5 = 4.
      g.position = (g.position + (code == EV_LEFT ? positions - 1 : 1)) % positions;
      // Cleared before the build, which would otherwise only clamp the old row into the new list.
      g.outrow = 0;
      GFX_movesound();
      igmglobalbuild();
      break;
    case EV_SELECT:
      if (!in) {
        // In this stage subin still equals subout, so fewer than two players means nobody could
        // replace the one picked.
        if (g.subin.size() < 2 || row >= count) break;
        const int out = g.subout[static_cast<std::size_t>(row)];
        if (igmglobalinjured(out)) break;
        GFX_selectsound();
        g.out = out;
        // The player is always found here, because subin is a full copy of subout until this
        // erase. Removing him keeps him from being swapped with himself.
        g.subin.erase(std::find(g.subin.begin(), g.subin.end(), out));
        g.inrow = 0;
      } else if (row < count) {
        const int incoming = g.subin[static_cast<std::size_t>(row)];
        if (igmglobalinjured(incoming)) break;
        GFX_selectsound();
        // Kept in a local, since igmglobalbuild sets g.out back to -1 before the cursor is placed.
        const int out = g.out;
        IGM_globalswap(IGM_substeam(), igmsubs.side, incoming, out);
        igmglobalbuild();
        // Leaves the cursor on the player who went out, or on the first row when he is no longer
        // listed.
        const auto at = std::find(g.subout.begin(), g.subout.end(), out);
        g.outrow = at == g.subout.end() ? 0 : static_cast<int>(at - g.subout.begin());
      }
      break;
    case EV_BACK:
      // Back during the second stage only drops the pick. The build keeps outrow, so the cursor is
      // still on the same player; a further back leaves the screen.
      if (in) {
        igmglobalbuild();
        break;
      }
      [[fallthrough]];
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void igmglobalexit(void*) {
  IGM_drawsource(nullptr);
  igmglobal = IgmGlobal{};
}

}  // namespace

ScreenDesc SUBSTITUTIONS{igmsubsenter,
                         igmsubsprocess,
                         igmsubsexit,
                         "~H ~J = CHANGE AUTO/MANUAL.|WHILE MANUAL:|   ~G ~I = MOVE CURSOR.|   ENTER = SELECT OPTION.|"
                         "SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   SUBSTITUTIONS = TOGGLE AUTO/MANUAL.|   LEFT/~8 ~9.|"
                         "   ~6|   WHILE MANUAL:|      ~5| |~1 OR ~3.@~H ~J = CHANGE AUTO/MANUAL.|WHILE MANUAL:|"
                         "   ~G ~I = MOVE CURSOR.|   BUT2 = SELECT OPTION.|START, BUT3 = ~9.| |~1 OR ~2.",
                         "SUBSTITUTIONS",
                         SCR_NOARGUMENT,
                         SCR_ANYSLOT,
                         SCRF_OWNBACK,
                         0};

// The name here is a starting value that igmsubsformations replaces before each push.
ScreenDesc SUBSformlist{igmformenter,
                        igmformprocess,
                        igmformexit,
                        "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|WHEN DROP DOWN LIST:|   ~G ~I = MOVE CURSOR.|"
                        "   ENTER = SELECT OPTION.|   ESC = CANCEL DROP DOWN.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|"
                        "   ~5|   LEFT/~8 ~9.|   ~6|   WHEN DROP DOWN LIST:|      ~5|      ~7 CANCEL DROP DOWN.| |~1 "
                        "OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|WHEN DROP DOWN LIST:|   ~G ~I = MOVE "
                        "CURSOR.|   BUT2 = SELECT OPTION.|   BUT3 = CANCEL DROP DOWN.|START, BUT3 = ~9.| |~1 OR ~2.",
                        "OFFENSIVE subs",
                        SCR_NOARGUMENT,
                        SCR_ANYSLOT,
                        SCRF_OWNBACK,
                        0};

// One descriptor for both sides; igmformpush sets the name to match.
ScreenDesc SUBSnonglobal{igmnonglobalenter,
                         igmnonglobalprocess,
                         igmnonglobalexit,
                         "~G ~I = SCROLL ATTRIBUTES.|~H ~J = SCROLL PLAYER POSITIONS.|ENTER = SELECT PLAYER TO SUB "
                         "OUT.|WHILE SUB IN:|   ~G ~I = SCROLL PLAYERS.|   ~H ~J = SCROLL ATTRIBUTES.|   ESC = CANCEL "
                         "SUB OUT.|   ENTER = SELECT PLAYER TO SUB IN.|ESC = ~9.|~2 OR ~3.@~4|   ~13 PLAYERS.|   ~14 "
                         "ATTRIBUTES.|   ~7 ~9.|   ~6|   POSITION = SELECT PLAYER POSITION FOR SUBSTITUTION.|~11|"
                         "   PLAYER = SELECT PLAYER TO SUB IN.| |~1 OR ~3.@~G ~I = SCROLL ATTRIBUTES.|~H ~J = SCROLL "
                         "PLAYER POSITIONS.|BUT2 = SELECT PLAYER TO SUB OUT.|WHILE SUB IN:|   ~G ~I = SCROLL PLAYERS.|"
                         "   ~H ~J = SCROLL ATTRIBUTES.|   BUT3 = CANCEL SUB OUT.|   BUT2 = SELECT PLAYER TO SUB IN.|"
                         "BUT3 = ~9.|~1 OR ~2.",
                         "NONGLOBALoffense",
                         SCR_NOARGUMENT,
                         SCR_ANYSLOT,
                         SCRF_OWNBACK,
                         0};

ScreenDesc SUBSglobal{igmglobalenter,
                      igmglobalprocess,
                      igmglobalexit,
                      "TAB = CHANGE FOCUS.|WHILE POSITION:|   ~H ~J = CHANGE POSITION.|OTHERWISE TO SUB OUT/IN:|   ~G "
                      "~I = SCROLL PLAYERS.|   ~H ~J = SCROLL ATTRIBUTES.|   ENTER = SELECT PLAYER.|   ESC = CANCEL SUB "
                      "OUT.|ESC = ~9.|~2 OR ~3.@~4|   POSITION = CHANGE POSITION.|   ~13 PLAYERS.|   ~14 ATTRIBUTES.|"
                      "   ~7 = CANCEL SUB OUT, OR ~9.|   ~6|~11|   PLAYER = SELECT PLAYER.| |~1 OR ~3.@BUT1 = CHANGE "
                      "FOCUS.|WHILE POSITION:|   ~H ~J = CHANGE POSITION.|OTHERWISE TO SUB OUT/IN:|   ~G ~I = SCROLL "
                      "PLAYERS.|   ~H ~J = SCROLL ATTRIBUTES.|   BUT2 = SELECT PLAYER.|   BUT3 = CANCEL SUB OUT.|BUT3 "
                      "= ~9.|~1 OR ~2.",
                      "GLOBALoffense ",
                      SCR_NOARGUMENT,
                      SCR_ANYSLOT,
                      SCRF_OWNBACK,
                      0};
