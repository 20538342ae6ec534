#include "core/seams/gamemenus_seam.h"

std::uint8_t slotstyles[16] = {};

#include "core/input/ctrl.h"
#include "core/proc.h"
#include "render/views.h"

namespace {
int snapopened = 0;
}

void PRE_runframe() {
  CTRL_pollmenu();
  PROC_tick();
  PROC_run();
  VIEW_renderframe();
}

void SNAP_openmenu(int) { snapopened++; }
int SNAPSEAM_opened() { return snapopened; }
