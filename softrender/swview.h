// The software program's view set-up: the shared views, drawn straight
// into the frame buffer, with the draw-callback list made beside them.
// Called where the other programs call VIEW_init (front-end start, match
// start, splash pictures).
#pragma once

struct ViewConfig;

void SWV_openview(const ViewConfig* config);
