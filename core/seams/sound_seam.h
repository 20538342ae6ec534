// Stand-in: the part of the sound subsystem that is not built yet: the
// cinema clips. The sound engine, its banks, the software mixer, the output
// library, the game sound manager, sample streams, songs, the ambience
// track and the commentary player are real (audio/).
#pragma once

#include <cstdint>

// ---- speech and cinema ----
void CINEMA_startup();
void CINEMA_playclips(int a, int b, int c, int d);
void CINEMA_onfocus(int flag);
