// Stand-in: what the wind display needs of parts not built yet: the
// picture loader that brings one sprite-bank
// entry in the background (one load at a time). Calls are recorded as text
// for tests; the answers are values a test sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player camera option is the controller list's (sim/control.h).

// The picture loader: busy while a load (or a movie in the texture) runs.
int PIC_loaderbusy();
// Starts the load of a sprite-bank entry; 0 when the loader is busy.
int PIC_requestasync(int entry);
// 1 once the entry requested has arrived (the stand-in: after
// `loadframes` polls).
int PIC_arrived();
// Frees the loader (the load done or cancelled); gives back a loaded
// entry. (The picture objects' own PIC_release takes a picture object; this
// loader's entries are numbers, under a name of their own.)
void PIC_cancel();
void PIC_releaseentry(int entry);

struct ControlSeamAnswers {
  int loadframes = 2;     // polls before a requested entry arrives
  int otherloadbusy = 0;  // another load (or a movie) holds the loader
};
ControlSeamAnswers& CTLSEAM_answers();
std::vector<std::string> CTLSEAM_takecalls();
void CTLSEAM_reset();
