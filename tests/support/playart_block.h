// A shared play-art block for tests (the thumbnails' glyphs).
#pragma once

#include <cstdint>
#include <vector>

namespace partfix {

// A shared play-art block written byte by byte from its format: u32 0,
// seven table offsets, the tables {count, item offsets}, then the glyphs
// {x offset, y offset, width, height, rows}.
inline const std::vector<std::uint8_t> kBlock = {
    0, 0, 0, 0,                                      // reserved
    32, 0, 0, 0, 56, 0, 0, 0, 72, 0, 0, 0, 80, 0, 0, 0,  // tables 0-3
    96, 0, 0, 0, 108, 0, 0, 0, 116, 0, 0, 0,           // tables 4-6
    // 32: table 0, five digits
    5, 0, 0, 0, 132, 0, 0, 0, 137, 0, 0, 0, 143, 0, 0, 0, 150, 0, 0, 0, 158, 0, 0, 0,
    // 56: table 1, the defense's filled symbols: cross, filled, square
    3, 0, 0, 0, 167, 0, 0, 0, 174, 0, 0, 0, 181, 0, 0, 0,
    // 72: table 2, the offense's filled circle
    1, 0, 0, 0, 174, 0, 0, 0,
    // 80: table 3, the defense's open symbols: cross, open (diamond), square
    3, 0, 0, 0, 167, 0, 0, 0, 188, 0, 0, 0, 181, 0, 0, 0,
    // 96: table 4, two defense routes
    2, 0, 0, 0, 195, 0, 0, 0, 203, 0, 0, 0,
    // 108: table 5, the offense's open circle
    1, 0, 0, 0, 188, 0, 0, 0,
    // 116: table 6, three offense routes
    3, 0, 0, 0, 208, 0, 0, 0, 216, 0, 0, 0, 224, 0, 0, 0,
    // 132: digits as bars one pixel wide, 1-5 pixels tall
    0, 0, 1, 1, 0x80,
    0, 0, 1, 2, 0x80, 0x80,
    0, 0, 1, 3, 0x80, 0x80, 0x80,
    0, 0, 1, 4, 0x80, 0x80, 0x80, 0x80,
    0, 0, 1, 5, 0x80, 0x80, 0x80, 0x80, 0x80,
    // 167: cross, 174: filled, 181: square, 188: diamond; 3 x 3 round the point
    0xFF, 0xFF, 3, 3, 0xA0, 0x40, 0xA0,
    0xFF, 0xFF, 3, 3, 0xE0, 0xE0, 0xE0,
    0xFF, 0xFF, 3, 3, 0xE0, 0xA0, 0xE0,
    0xFF, 0xFF, 3, 3, 0x40, 0xA0, 0x40,
    // 195: a rush down four pixels; 203: a line right
    0, 2, 1, 4, 0x80, 0x80, 0x80, 0x80,
    2, 0, 4, 1, 0xF0,
    // 208: a stem up; 216: a stem up turning right at its top; 224: a slant
    0, 0xFA, 1, 4, 0x80, 0x80, 0x80, 0x80,
    0, 0xFA, 4, 4, 0xF0, 0x80, 0x80, 0x80,
    1, 0xFB, 3, 3, 0x20, 0x40, 0x80,
};

}  // namespace partfix
