// Stand-in: the render front, the display driver, display objects and
// layers, views and the frame.
#pragma once

#include <cstdint>

#include "render/displaymode.h"

int REND_init(int backend);
int REND_shutdown();
int REND_setmode(const DisplayMode& mode);
int REND_suspend();
int REND_resume();
int REND_modeavailable(int width, int height, int bpp);
// Ends a frame: presents it when frameflag is set (the stand-in presents a
// black 640 x 480 frame).
void REND_endframe();
void TEX_syncpages();
// The identifier of the 3D device the driver chose; false when none.
bool D3D_chosendevice(std::uint8_t out[16]);
// Writes a screenshot (Alt+C; on the window thread).
void D3D_snapshot();
// Loads the Glide 2 library; 0 when it is not there (it never is).
int GLIDE_load();

// Display objects and layers.
struct DisplayConfig;
struct DisplayLayer;
struct DisplayObject;
// The two built-in configurations: the front end's and a match's.
extern const DisplayConfig* const frontendconfig;
extern DisplayLayer* framelayer;

void OBJ_init(const DisplayConfig* config);
void OBJ_shutdown();
DisplayLayer* OBJ_createlayer(std::uint16_t n, std::uint16_t classid, const void* argument);
DisplayObject* OBJ_create(DisplayLayer* layer, std::uint16_t classid, const void* argument);
void OBJ_destroy(DisplayLayer* layer, DisplayObject* object);

// Views.
struct ViewConfig {
  std::uint16_t refwidth;
  std::uint16_t refheight;
  std::uint16_t depth;
  std::uint16_t maxviews;
  std::uint16_t unused1[2];
  std::uint16_t projdist;
  std::uint16_t unused2[7];
};
struct View;
extern View* const viewlist;  // the root view

void VIEW_init(const ViewConfig* config);
void VIEW_shutdown();
View* VIEW_create(std::uint16_t priority, int n);
void VIEW_destroy(View* view);
void VIEW_setorigin(View* view, int x, int y);
void VIEW_setsize(View* view, int width, int height);
void VIEW_setlayer(View* view, DisplayLayer* layer);
void VIEW_setbackground(View* view, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Renders one frame: the stand-in draws nothing, then paces the frame,
// handles a lost activation, sets frameticks and runs the system tasks. It
// hands a close request to the quit prompt in every program.
void VIEW_renderframe();
