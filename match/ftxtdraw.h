// The field text on the display: the boxes of match/ftxtboxes.h, their
// lines, the team emblems, the portrait and the tenths timer, as picture
// objects in the layer given to FTXT_init. The nine slots (match/
// fieldtext.h) are the whole truth: this module reads them once a frame
// and makes the display follow, rebuilding a slot's objects only when what
// it shows has changed. It draws no random number and changes no state.
//
// The 33 picture objects are made from pix01.dat when the drawing opens
// and stay hidden; each box places copies of them. Without the layer, the
// bank or the match's fonts the texts are simply not drawn.
#pragma once

#include <array>
#include <cstdint>

struct DisplayLayer;
struct DisplayObject;

inline constexpr int FTXT_PICTURELIST = 33;
// The fixed list of (object, pix01.dat entry) pairs.
struct FieldPicture {
  std::uint8_t object;
  std::uint16_t entry;
};
extern const std::array<FieldPicture, FTXT_PICTURELIST> ftxtpictures;

// Makes the 33 picture objects in `layer` from pix01.dat (opened here when
// it is not open; the current bank is put back).
void FTXT_drawopen(DisplayLayer* layer);
// Makes the display follow the slots; once a frame.
void FTXT_drawsync();
// Frees every object made here.
void FTXT_drawclose();
// One of the 33 picture objects (null outside or when it could not be made).
DisplayObject* FTXT_pictureobject(int n);
// How many objects show slot `slot` (for tests).
int FTXT_drawnobjects(int slot);
