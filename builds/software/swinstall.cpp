/*
 * Points the entries of the shared swroutines table at the software program's display, texture,
 * view and movie functions, so code that calls through the table reaches them without naming them;
 * nothing is called here.
 */
#include "builds/software/swinstall.h"

#include "builds/software/swdisplay.h"
#include "builds/software/videowin.h"
#include "core/swroutines.h"
#include "softrender/swtextures.h"
#include "softrender/swview.h"

void SWV_install() {
  swroutines.openview = SWV_openview;
  swroutines.beginframe = SWV_beginframe;
  swroutines.endframe = SWV_endframe;
  swroutines.starttextures = SWR_starttextures;
  swroutines.closetextures = SWR_closetextures;
  swroutines.matchdepth = SWV_matchdepth;
  swroutines.movieframe = SWV_movieframe;
  swroutines.setmode = SWV_setmode;
  swroutines.hasdisplaymode = SWV_hasdisplaymode;
  swroutines.modeonwindow = SWV_modeonwindow;
}
