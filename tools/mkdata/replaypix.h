// The replay's pictures, drawn in code: the instant replay's four control
// pictures for pads and the mouse and the four for the keyboard, and the
// "REPLAY" picture of the automatic replay, all in "holding.dat" at the
// entries the replay names (match/replayplay.h). The table is in the README.
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

// The control pictures are RPLY_CONTROLWIDTH x RPLY_CONTROLHEIGHT, 4 bits;
// the "REPLAY" picture 96 x 24, 4 bits.
inline constexpr int MKRPLY_REPLAYWIDTH = 96, MKRPLY_REPLAYHEIGHT = 24;

// The entries this module fills in a pack (by the pack's name).
EntryMap replaypictureentries(const std::string& pack);

}  // namespace mkdata
