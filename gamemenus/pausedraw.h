// How the in-game menus show on the field: while an episode runs, the
// screen that is up describes itself as lines of text (its title, then its
// rows with a marker on the current one, or its grid's rows), and a framed
// field-text box over the frozen field shows them, refreshed every frame.
//
// Settled here: the box is the field text's board layout of the final
// score (IGM_BOXLAYOUT), placed as field texts are: the title across the
// top, the current row and the one after it on the left, two notes (the
// score, the clock) on the right. A screen with nothing to show clears it.
#pragma once

#include <string>
#include <vector>

#include "ui/menu.h"

struct Control;
struct ScreenItem;

inline constexpr int IGM_BOXLAYOUT = 232;

using IgmLines = std::vector<std::string> (*)();
// The screen now up names its lines (null: nothing shown).
void IGM_drawsource(IgmLines source);
// Puts another source in place for a while (a question over the screen)
// and gives back the one it replaced; the screen run's log is not told.
IgmLines IGM_drawswap(IgmLines source);
// A screen's lines: the title, two notes, then its rows. A menu's rows
// are its shown items, "> " before the current one and the option's label
// after a blank; an item without a label takes names[i] when given.
std::vector<std::string> IGM_menulines(const char* title, Control* menu, ScreenItem* items, int count,
                                       const char* const* names = nullptr);
// The box's five cells for a screen's lines: the title, the current row
// (the one marked "> ", else the first), the first note, the row after
// the current one, the second note.
std::vector<std::string> IGM_boxcells(const std::vector<std::string>& lines);
// The episode's box: opened when the menus come up, closed after them.
void IGM_drawopen();
void IGM_drawclose();
// One refresh (the per-frame process calls it).
void IGM_drawrefresh();

// A plain menu of an in-game screen: its control and the description it
// was made from (which must live as long as the control).
struct IgmMenu {
  Control* menu = nullptr;
  MenuSpec desc{};
};
// Makes the menu over `count` items, the cursor on `first`, and gives it
// the focus; false when no control could be made.
bool IGM_menuopen(IgmMenu& m, ScreenItem* items, int count, ScreenItem* first);
void IGM_menuclose(IgmMenu& m);
