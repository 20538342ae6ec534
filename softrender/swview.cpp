/*
 * Initialises the shared views from config, then creates the draw-callback list.
 */
#include "softrender/swview.h"

#include "core/shelllog.h"
#include "render/views.h"
#include "softrender/swcallbacks.h"

void SWV_openview(const ViewConfig* config) {
  SHELL_step("SWV_openview");
  VIEW_init(config);
  SWV_createcallbacks();
}
