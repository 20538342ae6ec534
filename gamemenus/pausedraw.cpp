/*
 * Shows the in-game menu as a text box on the field. A source routine supplies text lines,
 * IGM_boxcells squeezes them into five cells, and IGM_drawrefresh writes these to one text slot.
 * Between IGM_drawopen and IGM_drawclose a process repeats that refresh, so cursor moves appear
 * without the menu reporting them.
 */
#include "gamemenus/pausedraw.h"

#include "core/proc.h"
#include "core/shelllog.h"
#include "match/fieldtext.h"
#include "match/ftxtdraw.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

IgmLines pausedrawsource = nullptr;
int pausedrawslot = -1;
bool pausedrawopen = false;

void pausedrawframe(Process*) { IGM_drawrefresh(); }

}  // namespace

void IGM_drawsource(IgmLines source) {
  pausedrawsource = source;
  if (source && SCR_current()) SHELL_step((std::string("IGM_screen ") + (SCR_current()->name ? SCR_current()->name : "")).c_str());
  if (pausedrawopen) IGM_drawrefresh();
}

// Returns the source it replaces, so that a caller can show its own lines for a while and then put
// the old ones back.
IgmLines IGM_drawswap(IgmLines source) {
  const IgmLines before = pausedrawsource;
  pausedrawsource = source;
  if (pausedrawopen) IGM_drawrefresh();
  return before;
}

std::vector<std::string> IGM_menulines(const char* title, Control* menu, ScreenItem* items, int count,
                                       const char* const* names) {
  std::vector<std::string> lines;
  lines.emplace_back(title ? title : "");
  // Two empty lines keep the items starting at index 3, where IGM_boxcells looks for them.
  lines.emplace_back("");
  lines.emplace_back("");
  if (!menu || !items) return lines;
  const ScreenItem* current = MENU_currentitem(menu);
  for (int i = 0; i < count; i++) {
    ScreenItem* item = &items[i];
    // Hidden items add no line, so a line's index can't be turned back into an item index.
    if (!MENU_isitemshown(menu, item)) continue;
    std::string line = item == current ? "> " : "  ";
    const bool named = item->label && *item->label;
    line += named ? item->label : (names && names[i] ? names[i] : "");
    if (item->options && item->options->count > 0 && !(item->flags & ITEMF_POPUP)) {
      const OptionEntry* e = MENU_currentoption(item);
      if (e && e->label) line += std::string(" ") + e->label;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> IGM_boxcells(const std::vector<std::string>& lines) {
  std::vector<std::string> cells(5);
  if (lines.empty()) return cells;
  cells[0] = lines[0];
  if (lines.size() > 1) cells[2] = lines[1];
  if (lines.size() > 2) cells[4] = lines[2];
  std::size_t current = 3;
  for (std::size_t i = 3; i < lines.size(); i++)
    if (lines[i].rfind("> ", 0) == 0) current = i;
  if (current < lines.size()) cells[1] = lines[current];
  if (current + 1 < lines.size()) cells[3] = lines[current + 1];
  return cells;
}

void IGM_drawopen() {
  pausedrawopen = true;
  FTXT_showlayer();
  if (!PROC_find(pausedrawframe)) PROC_add(pausedrawframe, 2, 1);
}

void IGM_drawclose() {
  PROC_removefn(pausedrawframe);
  if (pausedrawslot >= 0) FTXT_cleartext(pausedrawslot);
  pausedrawslot = -1;
  pausedrawopen = false;
  // The source is dropped too, so it must be set again for the next opening.
  pausedrawsource = nullptr;
  FTXT_drawsync();
}

void IGM_drawrefresh() {
  if (!pausedrawopen) return;
  if (!pausedrawsource) {
    if (pausedrawslot >= 0) FTXT_cleartext(pausedrawslot);
    pausedrawslot = -1;
  } else {
    const std::vector<std::string> lines = IGM_boxcells(pausedrawsource());
    if (pausedrawslot < 0)
      pausedrawslot = FTXT_textbox(IGM_BOXLAYOUT, -1, lines, 0);
    else
      FTXT_setlines(pausedrawslot, lines);
  }
  FTXT_drawsync();
}

// Overwrites m without destroying a menu it already holds, so close that first.
bool IGM_menuopen(IgmMenu& m, ScreenItem* items, int count, ScreenItem* first) {
  m = IgmMenu{};
  const auto n = static_cast<std::uint8_t>(count);
  m.desc = MenuSpec{MENUF_SOUNDS, 0, nullptr, 0, 1, 2, n, n, items, first};
  m.menu = CTL_create(CTL_MENU, &m.desc);
  if (!m.menu) return false;
  CTL_setfocus(m.menu);
  return true;
}

void IGM_menuclose(IgmMenu& m) {
  if (m.menu) CTL_destroy(m.menu);
  m.menu = nullptr;
}
