// What the option screens' menus share: objects of the general sprite
// package made on the screen manager's widget layer (the menu's frame and
// its row bar), the bar kept on the row marker of the cursor's line, and
// the objects taken down again.
#pragma once

#include <cstdint>

#include "render/2d/prm.h"
#include "ui/menu.h"

struct DisplayObject;

// Null when there is no screen manager or widget layer.
DisplayObject* FE_widgetprm(std::uint16_t item, PrmText* text, std::uint16_t depth);
// A menu cursor routine: the bar on the row marker (MENU_ROWLINE + row) of
// the menu's frame.
void FE_rowbar(MenuState* menu, ScreenItem* item, int row, DisplayObject* bar);
// Destroys the widget-layer objects given (null ones are skipped).
void FE_freewidgetprms(DisplayObject* first, DisplayObject* second);
