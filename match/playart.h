// Play art: the small 4-bit thumbnails of a play (the play-calling windows,
// the audible screen, the play editor), drawn from the formation's diagram
// art and the play's art record with the glyphs of the shared play-art
// block (ig.dat entry 140).
//
// Formation diagram art, 28 bytes:
//   0   22  per slot 0-10: u8 x (pixels, 0-119), u8 {bits 0-5 y / 2,
//           bits 6-7 pen class}
//   22  3   eleven 2-bit symbol codes: byte 24 slots 0-3 (bits 0-1 slot
//           0 ...), byte 23 slots 4-7, byte 22 slots 8-10; byte 24 = 0xFF:
//           the formation has no art
//   25  3   0
//
// Play art record:
//   0   11  route glyph per slot (0xFF none)
//   11  1   0 nothing more; 0x80 + slot: the ball carrier; 0x90: one pen
//           for the whole drawing (byte 14 bits 0-1); else a receiver
//           count, then byte 12 a 5-bit mask whose set bits (bit 4 first)
//           each announce one u16 LE receiver code from byte 13: bits
//           12-15 slot (7 no receiver), bits 0-11 a target the drawing
//           does not use
//
// Shared play-art block: u32 0, then seven u32 table offsets; a table is
// {u32 count, count u32 item offsets}; offsets count from the start of the
// block, which stays as read (offsets are resolved and checked at use).
// Items are bit glyphs {i8 x offset, i8 y offset, u8 width, u8 height, rows
// of width bits, most significant first, each row padded to a byte}.
// Table 0 the digits (item 0 reads "1" ... item 8 "9", item 9 "0"); 1 and
// 3 the defense's symbols by symbol code (filled and open); 2 and 5 the
// offense's filled and open circle; 4 and 6 the defense's and offense's
// route glyphs. An item index past its table's count gives item 0.
//
// Choices of this module:
// - The block is checked whole when it is handed over (every table and
//   glyph inside); a refused block leaves no glyphs, so nothing is drawn.
// - A formation art shorter than 25 bytes, or a play art record shorter
//   than what its byte 11 announces, draws nothing (a diagnostic says so).
// - Every slot's symbol is drawn, with or without a route glyph.
// - A receiver code naming a slot past 10 marks nobody and has no label.
// - The glyph of a label depends only on its place: label k shows the
//   digit of receiver-symbol entry {3, 0, 1, 2, 4}[k], and is placed by
//   that glyph's size.
// - The mirrored drawing keeps its digits readable: a label covers the box
//   a mirrored blit would, but its digit is drawn unmirrored.
// - The mirrored drawing has no one-pen case: a byte 11 of 0x90 reads as
//   carrier slot 0 there, as the play-calling screens expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr int PART_TABLES = 7;
inline constexpr int PART_SLOTS = 11;
inline constexpr std::size_t PART_FORMATIONARTBYTES = 28;
inline constexpr std::size_t PART_PLAYARTBYTES = 28;  // as built for a custom play
inline constexpr std::uint8_t PART_NOROUTE = 0xFF;
inline constexpr std::uint8_t PART_NOART = 0xFF;  // byte 24 of a formation art
inline constexpr std::uint8_t PART_ONEPEN = 0x90;
inline constexpr int PART_NORECEIVER = 7;
// The thumbnail bitmap of the play-calling screens: 128 x 80 pixels of 4
// bits (5120 bytes).
inline constexpr int PART_THUMBWIDTH = 128;
inline constexpr int PART_THUMBHEIGHT = 80;

// A 4-bit bitmap drawn into: rows of width / 2 bytes, an even x in the high
// nibble. Writes outside the span are dropped.
struct PartBitmap {
  std::span<std::uint8_t> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A receiver label: its anchor (moved by PART_placelabel) and its glyph.
struct PartLabel {
  std::int32_t x = 0, y = 0;
  std::span<const std::uint8_t> glyph;
};

// Checks a shared play-art block: false with the reason in *why.
bool PART_checkblock(std::span<const std::uint8_t> block, std::string* why = nullptr);
// Hands over the shared play-art block (the bytes stay the caller's and
// must outlive its use; an empty span: none). A block that fails the check
// is refused with a diagnostic and leaves none. True when taken.
bool PART_setglyphs(std::span<const std::uint8_t> block);
// Item `item` of table `table` (0-6) of the block handed over: item 0 for an
// index at or past the table's count; empty without a block, for a table
// past 6 or an empty table.
std::span<const std::uint8_t> PART_glyph(int table, std::uint32_t item);

// Draws a thumbnail (playbook side 0 an offensive play, 1 a defensive one;
// any other side draws nothing).
void PART_draw(const PartBitmap& bitmap, std::span<const std::uint8_t> formationart,
               std::span<const std::uint8_t> playart, int side);
// The same drawing mirrored left to right, for plays called flipped.
void PART_drawflipped(const PartBitmap& bitmap, std::span<const std::uint8_t> formationart,
                      std::span<const std::uint8_t> playart, int side);
// Entry i (0-4) of the receiver symbol table: the digit glyph (table 0
// item) receiver i reads. Other i are ignored.
void PART_setsymbol(int i, std::uint8_t glyph);
void PART_setlabels(int on);
int PART_labels();
// Moves the label's anchor to the free spot around it: tried in the order
// below, right, left, above, below-left, below-right, above-left,
// above-right, centre; the first without overlap wins, else the fewest
// overlaps, else (every spot off the usable bitmap) the centre. A glyph
// whose rows are cut short leaves the label where it is.
void PART_placelabel(PartLabel& label, const PartBitmap& bitmap, bool mirrored);

// Back to the start: labels on, symbols 0-4, no block.
void PART_reset();
