/*
 * Steps the menus: controllers are polled first, then rendering, then processes.
 */
#include "ui/framestep.h"

#include "core/input/ctrl.h"
#include "core/proc.h"
#include "render/views.h"

void PRE_runframe() {
  CTRL_pollmenu();
  PRE_frame();
}

void PRE_frame() {
  VIEW_renderframe();
  PROC_tick();
  PROC_run();
}
