// What the human control shows, drawn in code: the sprite rows 256-271 of
// resident sprite bank 1 (the pictures of pad buttons 0-8, which the
// receiver icons show, then the controller marker, the cursor templates,
// the ball-carrier marker and the pass cursor's four rows; the bank's
// figure frames keep their poses but no rows of their own), the wind
// pictures of "ig.dat" (11-26 the
// arrows, 43 the gauge background, 44 calm), and the overlay labels' two
// fonts (69, 70) and palette image (73) of "holding.dat". The table is in
// the README.
#pragma once

#include <string>

#include "tools/mkdata/formats/modelwriters.h"
#include "tools/mkdata/pictures.h"

namespace mkdata {

// The first and last rows (bank 1 << 8 | index) the control rows add.
inline constexpr int MKCTL_FIRSTROW = 256, MKCTL_LASTROW = 271;
// Rows 256-264 picture pad buttons 0-8.
inline constexpr int MKCTL_BUTTONS = 9;
// The wind pictures' entries of "ig.dat", and the label entries of
// "holding.dat".
inline constexpr int MKCTL_WINDFIRST = 11, MKCTL_WINDLAST = 26, MKCTL_GAUGE = 43, MKCTL_CALM = 44;
inline constexpr int MKCTL_LABELFONTS[2] = {69, 70};
inline constexpr int MKCTL_LABELIMAGE = 73;
inline constexpr int MKCTL_PALETTES = 16;  // 32-byte palettes in the label image

// Adds the control pictures' frames, poses and rows 256-271 to resident
// sprite bank 1 (its existing frames, poses and rows stay as they are).
void MKCTL_addcontrolrows(MkSpriteBank* bank);

// The entries this module fills in a pack (by the pack's name).
EntryMap controlpictureentries(const std::string& pack);

}  // namespace mkdata
