// Writers of the stadium's field art in "igt.dat": for every team t of
// 0-106 the stands and end zone (pictures 1309 + 3t to 1311 + 3t) and its
// midfield (1720 + 3t to 1722 + 3t), the nine special end zones (1693 to
// 1719) and the three championship midfields (2104 to 2112). Each art is
// three entries: a tile map, its tile set and the tile set's palette.
// Like the other writers they use no game code.
//
// Tile map: u16 width w and u16 height h (cells), then w x h u16 tile
// codes in rows (bits 0-9 the tile, bit 14 mirrored left to right, bit 15
// top to bottom). Tile set: u16 tile count, u16 tile width, u16 tile
// height, u16 bits per pixel (8), then each tile's pixels. Palette: 256
// u16 colours of 5-5-5 bits with the top bit the alpha. All little-endian.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

inline constexpr std::uint32_t MKTILE_TEAMS = 107;
inline constexpr std::uint32_t MKTILE_ENDS = 1309;
inline constexpr std::uint32_t MKTILE_SPECIALENDS = 1693;
inline constexpr std::uint32_t MKTILE_MIDFIELDS = 1720;
inline constexpr std::uint32_t MKTILE_CHAMPIONSHIP = 2104;
inline constexpr std::uint16_t MKTILE_SIDE = 32;  // tile width and height

std::vector<std::uint8_t> MKTILE_map(std::uint16_t width, std::uint16_t height, const std::vector<std::uint16_t>& codes);
std::vector<std::uint8_t> MKTILE_tileset(std::uint16_t side, const std::vector<std::vector<std::uint8_t>>& tiles);
std::vector<std::uint8_t> MKTILE_palette(const std::vector<std::uint16_t>& colours);

// Every entry above, by entry number.
std::map<std::uint32_t, std::vector<std::uint8_t>> MKTILE_entries();
