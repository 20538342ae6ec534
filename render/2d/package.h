// Screen packages and their display lists.
//
// Every menu screen, panel and overlay is drawn from a screen package: one
// entry of a packed data file holding many items, each a byte-coded display
// list of flat and gradient quads, texts, picture placements and references
// to items of the second package (sub-prims). Two packages are loaded at a
// time: the general package (item ids with bit 15 clear) and the second
// package (ids with bit 15 set; sub-prims always come from it).
//
// Package layout (little-endian, read in place):
//   offset table: one 8-byte entry per item {u32 offset from the package
//   start, u32 size}; the first offset is the table's size. Id 8n names
//   entry n (an id selects the table word at byte (id & 0x7FFC); ids with
//   bit 2 set would read a size word and are refused).
//   item: either a bare display list, or the header
//     0 "PCGP"  4 u32 display-list offset  8 u32 marker-table offset
//   (offsets from the item start).
//   marker table: 0 "MBOX" (not tested)  4 u16 count  6 count x 10 bytes
//     {u16 key, i16 left, i16 top, i16 right, i16 bottom} (right and bottom
//     exclusive, relative to the item's origin).
//   display list: four lead bytes (not interpreted), then commands up to
//   the end byte 0xFF.
//
// Command byte c (operands little-endian, colours 3 bytes r, g, b):
//   bit 7 set (c != 0xFF): text. Bits 5-6 alignment (0 left, 1 centred,
//     2 right, 3 left), bits 2-3 source (0 inline, 1 global table, 2 local
//     table, 3 none), bit 4 a colour-row byte follows, bits 0-1 font slot.
//     Then [row] x i16, y i16, and by source: inline a length byte L and L
//     characters; table one byte k naming entry k + 1; none nothing.
//   bit 7 clear: kind = c & 0x1F; bit 6 = no r1 operand, bit 5 = no r2
//     operand (the register keeps its value). Shapes take 8 bytes of
//     rectangle (x0, y0, x1, y1) or, with bit 4, 16 bytes of four points.
//     0,16: [r1]            flat, type 9
//     1,17 2,18 3,19 4,20: [r1][r2]  gradients, types 15/16 (alpha 255 to 0)
//     5,21: [r1]            half-bright translucent, type 13
//     6,9,22,25: [r1][r2]   vertical gradient, type 11
//     7,8,23,24: [r1][r2]   horizontal gradient, type 12
//     10,29: [r1][r2] r3 r4 Gouraud, type 10
//     11,26: [r1][r2] r3 r4 half-bright translucent Gouraud, type 14
//     12: u8 item index, u8 reference, i16 x, i16 y: the next sub-prim
//     13,14,27,28,31: nothing      15: i16 x, i16 y, u8 picture index
//     30: i16 x0, i16 y0, one byte, i16 x1, i16 y1: nothing
//
// A package is checked whole when it is loaded (offset table, headers,
// marker tables and every command of every list must lie inside its item);
// a bad package is refused with a diagnostic naming the item. Lookups check
// the id against the table. Nothing is ever written into loaded data except
// by prmPatchItem, which keeps within the item's own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct OrderingTable;
struct PrimPoint;
struct PrmInstance;
struct PrmRecord;

inline constexpr std::uint16_t PRM_SECOND = 0x8000;       // id bit of the second package
inline constexpr std::uint32_t PRM_MAGIC = 0x50474350u;   // "PCGP"
inline constexpr std::uint8_t PRM_END = 0xFF;
inline constexpr std::uint32_t PRM_FRONTENDENTRY = 59;
inline constexpr std::uint32_t PRM_MATCHENTRY = 60;
inline constexpr std::uint32_t PRM_SECONDENTRY = 62;
inline constexpr std::uint32_t PRM_LEADBYTES = 4;
inline constexpr std::uint32_t PRM_MARKERBYTES = 10;
// Depth of every vertex a display list emits: 600.0 in 16.16.
inline constexpr std::int32_t PRM_Z = 0x02580000;

// Text-command fields.
inline constexpr std::uint8_t PRM_TEXT = 0x80;
inline constexpr std::uint8_t PRM_TEXTROW = 0x10;
enum PrmTextSource : std::uint8_t { PRMSRC_INLINE = 0, PRMSRC_GLOBAL = 1, PRMSRC_LOCAL = 2, PRMSRC_NONE = 3 };
enum PrmAlign : std::uint8_t { PRMALIGN_LEFT = 0, PRMALIGN_CENTRE = 1, PRMALIGN_RIGHT = 2 };
// Shape-command operand flags.
inline constexpr std::uint8_t PRM_KEEPR1 = 0x40;
inline constexpr std::uint8_t PRM_KEEPR2 = 0x20;
inline constexpr std::uint8_t PRM_FOURPOINT = 0x10;

struct MarkerEntry {
  std::uint16_t key;
  std::int16_t left, top, right, bottom;  // right and bottom exclusive
};

// The marker table of an item (count 0 for an item without the header).
struct MarkerTable {
  std::span<const std::uint8_t> entries;  // count x 10 bytes
  std::uint16_t count = 0;
  MarkerEntry at(std::uint32_t n) const;  // a zero marker when n >= count
};

// Loads a general package: the previous one is released, the global text
// table and the picture table are cleared, and entry 62 of the same pack
// becomes the second package when none is loaded. 1, or 0 (nothing loaded)
// when the entry cannot be locked or is refused.
int prmLoadPackage(std::uint16_t pack, std::uint32_t entry);
// Replaces the second package. 1, or 0 when refused.
int prmLoadPackage2(std::uint16_t pack, std::uint32_t entry);
void prmUnloadPackages();
int prmPackageLoaded();

// Checks package bytes as loading does; the diagnostics name the routine
// given. True when the package may be used.
bool prmCheckPackage(std::span<const std::uint8_t> bytes, const char* who);
// Makes memory the caller keeps the general (second = false) or second
// package, after the same check; nothing is released when it is replaced.
// For tests and tools. 1, or 0 when refused.
int prmUsePackage(bool second, std::span<std::uint8_t> bytes);

// The item's bytes (from its header when it has one); empty for an id that
// names no item of a loaded package.
std::span<const std::uint8_t> prmPackageItem(std::uint16_t id);
const std::uint8_t* prmPackageItemAddress(std::uint16_t id);
// The item's display list, from its lead bytes to the end of the item.
std::span<const std::uint8_t> prmPackageEntry(std::uint16_t id);
MarkerTable prmPackageMarkers(std::uint16_t id);
// The item's first marker (a zero marker when it has none).
MarkerEntry prmPackageFirstMarker(std::uint16_t id);
// Number of items of the general (second = false) or second package.
std::uint32_t prmPackageItems(bool second);

// Callers that patch operands of a loaded item do it through this: the
// bytes are written only when they lie inside the item. 1, or 0.
int prmPatchItem(std::uint16_t id, std::uint32_t offset, std::span<const std::uint8_t> bytes);
// Replaces the text of the n-th inline text command of an item's list
// (n from 0) within its own length: a shorter text is padded with blanks,
// a longer one cut. 1, or 0 when the item has no such command.
int prmSetInlineText(std::uint16_t id, std::uint32_t n, std::string_view text);

void prmSetFonts(std::int16_t font0, std::int16_t font1, std::int16_t font2, std::int16_t font3);
std::int16_t prmFont(std::uint32_t slot);

// A table of display objects placed by kind-15 commands (a screen run's
// node table): word 0 holds the number of words (slots + 1), word k + 1 the
// object of picture index k (0 = none).
using PrmTable = std::uintptr_t;
// Sets the picture table and returns the previous one.
PrmTable* prmSetTargetLayer(PrmTable* table);
PrmTable* prmTargetLayer();

// The four colour registers r1..r4 (red << 24 | green << 16 | blue << 8),
// shared by every walk.
std::uint32_t prmColourRegister(int n);
void prmSetColourRegister(int n, std::uint32_t value);

// Length of the command at the start of `list` (at least one byte);
// 0 when its operands run past the end of the list.
std::size_t prmCommandLength(std::span<const std::uint8_t> list);
// Walks a display list (lead bytes included) to its end byte: false when a
// command runs past the list or no end byte comes. `subprims` receives the
// number of kind-12 commands.
bool prmCheckList(std::span<const std::uint8_t> list, std::uint32_t* subprims);

// Builds the sub-prim records of a prm from the kind-12 commands of its own
// list; returns their count.
int prmBuildSubPrims(PrmInstance* prm);
// Draws the list of `record` (the prm itself or one of its sub-prims)
// offset by (x, y) into `table`.
void prmDrawList(PrmInstance* prm, PrmRecord* record, std::int32_t x, std::int32_t y, OrderingTable* table);
// The four vertices of a quad from 8 (rectangle) or 16 (four points) bytes
// of coordinates as the command byte says, offset by (x, y), in 16.16 with
// depth 600.0.
void prmSetQuad(PrimPoint* vertices, std::span<const std::uint8_t> coords, std::int32_t x, std::int32_t y,
                std::uint8_t command);
