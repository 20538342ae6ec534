/*
 * Points row 15 of a display class table at four routines that do nothing, leaving the row's other
 * fields as they were.
 */
#include "leaguescreens/redit.h"

void REDIT_class15init(DisplayObject*, void*) {}

void REDIT_class15free(DisplayObject*) {}

std::int32_t REDIT_class15idle(DisplayObject*) { return 0; }

void REDIT_class15draw(DisplayObject*, OrderingTable*) {}

void REDIT_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[15];
  row.init = REDIT_class15init;
  row.free = REDIT_class15free;
  row.update = REDIT_class15idle;
  row.render = REDIT_class15draw;
}
