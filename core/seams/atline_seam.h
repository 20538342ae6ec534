// Stand-in: what the input at the line (match/atline.h) needs of parts
// that are not built yet: the simulation's pre-snap
// words (the network forced snap, the snap receiver, a controller-map
// word, the crowd's no-huddle word), the audible marker over a side, the
// stat card's timer and the camera's receiver views. Each call is recorded
// as text ("NAME arg arg") so that tests see what was asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The practice words are match/practiceframe.h's.

// ---- The simulation's pre-snap words ------------------------------------------------
extern std::int16_t netforcedsnap;  // -2: the network peer asked for the snap
extern std::int16_t snapreceiver;   // the snap's receiver word
extern std::int16_t controlmapword; // the controller-map word cleared before a new play set-up
extern std::int16_t crowdnohuddle;  // the crowd's no-huddle word

// ---- Presentation ------------------------------------------------------------------------
// The audible marker over a side is match/banners.h's FTXT_sidemarker, the
// stat card's timer its FTXT_clearcardtimer.
// The camera's receiver view, left (0) or right (1) of the formation; the
// play editor's snap to a receiver view.
void CAM_receiverview(int side);
void CAM_editorview();

// ---- Tests ---------------------------------------------------------------------------------
std::vector<std::string> ATSEAM_takecalls();
// Every value above back to its start, and the record emptied.
void ATSEAM_reset();
