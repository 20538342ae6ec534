// Stand-in: the render front, views, textures and the display driver.
#pragma once

#include <cstdint>

#include "render/displaymode.h"

int REND_init(int backend);
int REND_shutdown();
int REND_setmode(const DisplayMode& mode);
int REND_suspend();
int REND_resume();
int REND_modeavailable(int width, int height, int bpp);
void REND_endframe();
void TEX_syncpages();
// Nonzero when the front end's sprite package is loaded.
int prmPackageLoaded();
// The identifier of the 3D device the driver chose; false when none.
bool D3D_chosendevice(std::uint8_t out[16]);
