/*
 * Makes and destroys sprites on the screen manager's widget layer, and moves a menu's bar onto the
 * frame's marker for the current row.
 */
#include "frontend/optionmenu.h"

#include "render/objects.h"
#include "ui/screen.h"

DisplayObject* FE_widgetprm(std::uint16_t item, PrmText* text, std::uint16_t depth) {
  ScreenManager* m = SCR_manager();
  if (!m || !m->widgetlayer) return nullptr;
  PrmCreate c{item, text, 0, depth};
  return OBJ_create(m->widgetlayer, 1, &c);
}

void FE_rowbar(MenuState* menu, ScreenItem*, int row, DisplayObject* bar) {
  DisplayObject* frame = menu && menu->desc ? menu->desc->frame : nullptr;
  PrmInstance* p = prmInstance(frame);
  if (!p || !bar) return;
  // The frame's own record does not count as a marker: then the bar stays put. Frame x 40 and
  // marker x 12 give 52.
  if (PrmRecord* r = prmSubPrimFind(p, MENU_ROWLINE + row); r && r != &p->rec) {
    bar->x = static_cast<std::int16_t>(frame->x + r->x);
    bar->y = static_cast<std::int16_t>(frame->y + r->y);
  }
}

void FE_freewidgetprms(DisplayObject* first, DisplayObject* second) {
  ScreenManager* m = SCR_manager();
  if (!m) return;
  for (DisplayObject* o : {first, second})
    if (o) OBJ_destroy(m->widgetlayer, o);
}
