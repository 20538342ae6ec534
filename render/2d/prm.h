// Screen objects (prms): display-object class 1 shows one item of a screen
// package at a 640 x 480 layout centred on the screen. A prm owns the text
// pictures its text commands make (class 0 objects in a layer of its own),
// per-prm buffers for the global and its local text table, its sub-prims
// and one marker state per marker of its item for the pointer module.
// Every live prm has a slot in the prm stack; the slot number is the handle
// by which the pointer module and the screens name it.
//
// Class 2 (palette link) loads 16 colours into the palette of a picture
// whenever it is drawn. The module also has the 4-bit glyph blitters and
// text width used for play diagrams and object labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "render/2d/package.h"

struct DisplayConfig;
struct DisplayLayer;
struct DisplayObject;
struct OrderingTable;

inline constexpr int PRM_STACKSIZE = 32;
inline constexpr std::uint8_t PRM_NOREFERENCE = 255;

// Record flags.
inline constexpr std::uint8_t PRMF_BUILT = 0x01;       // inline texts made
inline constexpr std::uint8_t PRMF_VISIBLE = 0x02;     // the list is drawn
inline constexpr std::uint8_t PRMF_PICTUREDEPTH = 0x04; // placed pictures take the prm's depth
inline constexpr std::uint8_t PRMF_PICTUREOFFSET = 0x08; // placed pictures drawn offset from their own place

// Text item flags.
inline constexpr std::uint8_t PRMT_PICTURE = 0x80;  // the entry's picture exists
inline constexpr std::uint8_t PRMT_MOVED = 0x40;    // place the picture again
inline constexpr std::uint8_t PRMT_OWNROW = 0x20;   // bits 0-3 are the entry's colour row

// The pointer module's state of one marker: which marker it belongs to and
// eight words of the pointer module's own (callbacks, user data, flags).
// Bit 0 of word 6 enables a marker whose key is 100 or more.
struct MarkerState {
  std::uint16_t item;    // item the marker belongs to
  std::uint16_t marker;  // marker number + 1; 0 = none
  std::uintptr_t words[8];
};
inline constexpr std::uint16_t PRM_ENABLEDKEY = 100;

// The leading fields shared by a prm and its sub-prims, so that one routine
// draws both. A prm's x, y is its last drawn position, a sub-prim's its
// offset from the prm.
struct PrmRecord {
  std::uint16_t item;
  std::uint8_t reference;
  std::uint8_t flags;
  std::int16_t x, y;
  std::uint16_t depth;
  std::uint16_t markercount;
  MarkerState* markers;
};
using SubPrim = PrmRecord;

// A text table: word 0 the count n, words 1..n the addresses of
// NUL-terminated strings (0 = no text).
using PrmText = std::uintptr_t;

struct PrmInstance {
  PrmRecord rec;  // item, reference 255, flags, last drawn x/y, depth, markers
  std::uint32_t subprimcount;
  SubPrim* subprims;
  std::int32_t stackindex;  // -1 when the prm has no slot
  PrmText* localtext;
  std::uint32_t userword;
  DisplayLayer* picturelayer;
  std::uint8_t* localflags;  // count + 1 bytes
  std::uint8_t* globalflags;
  DisplayObject** globalpictures;  // count + 1 entries, entry 0 unused
  DisplayObject** localpictures;
  std::uint32_t globalcount;  // entries the global buffers hold
  std::uint32_t localcount;
  std::int16_t offsetx, offsety;  // screen offset of the 640 x 480 layout
  DisplayObject* object;          // the display object this is the instance of
};

// The creation record of class 1.
struct PrmCreate {
  std::uint16_t item;
  PrmText* localtext;
  std::uint32_t userword;
  std::uint16_t depthbase;  // the prm's depth is this + 2
};

// Class 2's creation record and instance.
struct PaletteLink {
  DisplayObject* picture;
  const std::uint16_t* colours;  // 16 colours, red bits 0-4, green 5-9, blue 10-14
};

// Fills rows 1 and 2 of a display configuration (routines and instance
// sizes; the pool limits stay).
void prmInstallClasses(DisplayConfig* config);

// Class routines.
void prmInit(DisplayObject* object, void* create);
void prmFree(DisplayObject* object);

// What a prm leaving the screen stack tells the pointer above (ui/pointer.h,
// PTR_removehotspot): the hot spots of stack sheet `sheet` go (newsheet -1)
// or move to sheet `newsheet`. The pointer fills the table when its module
// starts; an empty entry does nothing.
struct PrmStackRoutines {
  void (*removehotspot)(std::int32_t sheet, std::int32_t newsheet);
};
extern PrmStackRoutines prmstackroutines;
void prmRender(DisplayObject* object, OrderingTable* table);
void prmDrawCallback(void* object);
// Handles the text command `command` (its whole bytes) of a list.
void prmDrawText(PrmInstance* prm, std::span<const std::uint8_t> command);
void palLinkInit(DisplayObject* object, void* create);
void palLinkRender(DisplayObject* object, OrderingTable* table);

PrmInstance* prmInstance(DisplayObject* object);  // null unless a prm

// Operations on a prm display object.
void prmReset(DisplayObject* object);
void prmSetPosition(DisplayObject* object, std::int16_t x, std::int16_t y);
void prmGetPosition(DisplayObject* object, std::int16_t* x, std::int16_t* y);
void prmSetFlags(DisplayObject* object, std::uint8_t bits);
void prmSetLayer(DisplayObject* object, std::uint32_t word);
void prmSetLocalText(DisplayObject* object, PrmText* table);
void prmSetItem(DisplayObject* object, std::uint16_t id);
void prmItemRelease(DisplayObject* object, std::uint32_t n);
void prmItemSetMode(DisplayObject* object, std::uint32_t n, std::uint8_t row);
void prmLStringGetPosition(DisplayObject* object, std::uint32_t n, std::int32_t out[2]);
void prmLStringMove(DisplayObject* object, std::uint32_t a, std::uint32_t b);
void prmGStringMove(DisplayObject* object, std::uint32_t a, std::uint32_t b);
void prmLStringMoveRun(DisplayObject* object, std::uint32_t a, std::uint32_t b, std::uint32_t count);
void prmGStringMoveRun(DisplayObject* object, std::uint32_t a, std::uint32_t b, std::uint32_t count);
void prmGStringRelease(DisplayObject* object, std::uint32_t n);
void prmGStringSetMode(DisplayObject* object, std::uint32_t n, std::uint8_t row);
std::intptr_t prmStub(std::intptr_t a);
std::intptr_t prmStub2(std::intptr_t a, std::intptr_t b);

// Operations on a prm instance.
PrmRecord* prmGetItem(PrmInstance* prm, std::int32_t n);
PrmRecord* prmSubPrimFind(PrmInstance* prm, std::int32_t ref);
// Positions pack y << 16 | x (16 bits each).
std::uint32_t prmSubPrimGetPosition(PrmInstance* prm, std::int32_t ref);
void prmSubPrimSetPosition(PrmInstance* prm, std::int32_t ref, std::uint32_t position);
using PrmSubPrimRoutine = std::int32_t (*)(std::int32_t stackindex, std::int32_t n, void* user);
std::int32_t prmForEachSubPrim(PrmInstance* prm, PrmSubPrimRoutine fn, void* user);
std::uint32_t prmMarkerGetPosition(PrmInstance* prm, std::int32_t ref, std::uint16_t key);
void prmClearSubPrimState(MarkerState* state);
void prmSetSubPrimState(PrmRecord* record, std::uint32_t n, const MarkerState* state);
void prmSetSubPrimStateByRef(PrmRecord* record, std::uint16_t key, const MarkerState* state);
// The marker entry a state belongs to; false when it names none.
bool prmMarkerOf(const MarkerState& state, MarkerEntry* out);

// Shared by the package and screen-object code: one zeroed state per marker
// of an item (null and count 0 when it has none), and freeing a prm's
// sub-prims with their states.
MarkerState* prmMakeMarkerStates(std::uint16_t id, std::uint16_t* count);
void prmFreeSubPrims(PrmInstance* prm);

// The prm stack and the text tables.
struct PrmSavedStack;
std::int32_t prmStackDepth();
PrmInstance* prmStackEntry(std::int32_t n);
PrmSavedStack* prmSaveStack();
void prmRestoreStack(PrmSavedStack* record);
void prmResetText(PrmText* table);
PrmText* prmGlobalText();
PrmText* prmTextEntry(DisplayObject* object, std::uint32_t n);
void prmGStringReleaseAll(std::uint32_t n);
// Clears the stack, the saved stacks, the global text table and the
// picture table (the display objects are not touched). For a new mode.
void prmResetAll();

// 4-bit text bitmaps: rows of width / 2 bytes, an even x in the high
// nibble. Glyphs are read from caller data and every access is checked.
extern std::uint8_t prmInkColour;
// A bit glyph: i8 x offset, i8 y offset, u8 width, u8 height, then rows of
// width bits (most significant first) padded to whole bytes. Set bits get
// ink + 1; pixels outside 0 <= px < width, 0 <= py < height - 4 are
// clipped.
void prmBlitGlyphs4(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::span<std::uint8_t> buffer, std::span<const std::uint8_t> glyph);
void prmBlitGlyphs4b(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     std::span<std::uint8_t> buffer, std::span<const std::uint8_t> glyph);
// A 4-bit font: u16 glyph count n, u16 offset[n], glyph records at
// 2 + 2n + offset[i]: i8 x offset, i8 y offset, u8 width, u8 height, then
// width x height values (0 transparent). Drawn only when it fits whole;
// the glyph height when drawn, else 0.
std::int32_t prmBlitChar4(std::int8_t x, std::int8_t y, std::uint8_t width, std::uint8_t height,
                          std::span<std::uint8_t> buffer, std::span<const std::uint8_t> font, std::uint32_t index);
std::int32_t prmBlitChar4Mirrored(std::int8_t x, std::int8_t y, std::uint8_t width, std::uint8_t height,
                                  std::span<std::uint8_t> buffer, std::span<const std::uint8_t> font,
                                  std::uint32_t index);
// Sum of the widths of glyphs base + code ('A'-'Z' 0-25, '0'-'9' 26-35,
// '-' 36, others 37); a blank or an apostrophe adds spacing + 2.
std::int32_t prmTextWidth(const char* text, std::span<const std::uint8_t> font, std::int32_t spacing,
                          std::uint32_t base);
