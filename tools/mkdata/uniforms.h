// The team uniforms of the sample data: in "igt.dat" the team pieces and
// colour sets of uniform sets 0-50 and 65 (sections 516-1264, with the
// plain helmet at 692), in "model01.dat" the glyphs (182-184), the skin
// colours (187, 188), the officials' colours (189, 190) and the default
// pieces of players (191-197) and officials (198-203).
//
// Colours are invented per set from its number. Colour indexes of every
// set: 0 transparent, 1-8 and 9-16 the two shades of the print (number and
// name), 64-79 the cloth's main colour and 80-95 its second colour from
// dark to light, 112-127 light grey, 128-143 near black, 224-255 the skin
// (from the skin entries).
#pragma once

#include <cstdint>
#include <string>

#include "tools/mkdata/pictures.h"

inline constexpr int MKUNIF_SETS = 51;          // sets 0-50; 65 as well
inline constexpr int MKUNIF_OUTSIDESET = 65;

// A piece image: u32 palette offset from byte 10, u16 0, u16 width, u16
// height, the pixels, then (with `palette`) 512 bytes of colours.
mkdata::Bytes MKUNIF_piece(int width, int height, const std::uint8_t* pixels, const mkdata::Bytes* palette);
// Colour set A (b false) or B of a set and v' (1 home, 0 away).
mkdata::Bytes MKUNIF_colourset(int set, int home, bool b);

namespace mkdata {
EntryMap uniformentries(const std::string& pack);
}  // namespace mkdata
