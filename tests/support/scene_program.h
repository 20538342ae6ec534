// The start and the run of the 3D scene test programs (tests/scene and
// tests/camshots): the in-game display configuration with the object
// classes the program draws, one layer seen through a view over the whole
// screen that clears colour and depth on pass 13, and the game's start-up
// handing its front end to the program's frame loop until the window is
// closed or the headless run's frames are done.
#pragma once

#include <initializer_list>
#include <string>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "core/shellmain.h"
#include "render/3d/matrix.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

namespace sceneprogram {

struct Stage {
  DisplayConfig config{};
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
};

// The configuration gets the given class installers; then the views and
// the objects start, and the layer and its view are made.
inline void open(Stage& stage, std::initializer_list<void (*)(DisplayConfig*)> classes) {
  stage.config = ingameconfig;
  for (auto install : classes) install(&stage.config);
  VIEW_init(&VIEW_defaultconfig);
  OBJ_init(&stage.config);
  stage.layer = OBJ_createlayer(0, 0, nullptr);
  stage.view = VIEW_create(4, 11);
  if (!stage.view) return;
  VIEW_setorigin(stage.view, 0, 0);
  VIEW_setsize(stage.view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
  PRIM_setpass(stage.view->table, 13, PASS_DEPTHWRITE | PASS_CLEARCOLOUR | PASS_CLEARDEPTH | PASS_ALWAYS, 4);
  VIEW_setlayer(stage.view, stage.layer);
}

// The views go and the matrices are let go; the objects are the program's
// to shut down first.
inline void close(Stage& stage) {
  if (stage.view) VIEW_destroy(stage.view);
  VIEW_shutdown();
  MAT_unbind();
  stage = Stage{};
}

// The program's frames while the game runs, then its close and its note
// "end" (the end line of its log); the state routine is left empty.
inline void run(void (*step)(), void (*closeall)(), void (*note)(const std::string&)) {
  while (appstatus.load() == APP_RUNNING || appstatus.load() == APP_INACTIVE) {
    step();
    VIEW_renderframe();
  }
  closeall();
  note("end");
  appmode.current = nullptr;
}

// The game's start-up as the Direct3D program, with the program's front end.
inline int main(int argc, char** argv, StateRoutine frontend) {
  buildkind = BuildKind::Direct3D;
  gamefrontend = frontend;
  return SHELL_main(argc, argv);
}

}  // namespace sceneprogram
