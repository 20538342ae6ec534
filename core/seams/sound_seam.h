// Stand-in: the parts of the sound subsystem that are not built yet: the
// commentary clip service and the cinema clips. The sound engine, its
// banks, the software mixer, the output library, the game sound manager,
// sample streams, songs and the ambience track are real (audio/).
#pragma once

#include <cstdint>

// ---- speech and cinema ----
int SPEECH_clipservice();
void CINEMA_startup();
void CINEMA_playclips(int a, int b, int c, int d);
void CINEMA_onfocus(int flag);
