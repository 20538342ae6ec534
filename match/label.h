// Text labels (display object class 5 of the match): a short upper-case
// text or a row of bar glyphs drawn at double size just below a point of
// another display object on the field (the overlay's controller and
// player indicators, the replay's labels).
//
// The text is drawn once into a tiny 4-bit texture, W x 7 texels (W a
// multiple of 16, at most 64), whose colours come from a 16-entry palette
// object of the label's own: the texture manager keeps the palette apart
// from the pixels, converts on upload and uploads again whenever the
// palette changes, so recolouring a label never draws its text again.
//
// Settled choices:
// - A text wider than 64 pixels is clipped to the 64-pixel texture: the
//   glyphs that do not fit whole are left out.
// - LABEL_copy tells the texture manager that the target's palette
//   changed (a plain palette copy does not), so the copied colours show.
// - In the software program a label goes on that program's sorted draw
//   list instead of the ordering table, is placed at 4 world units a field
//   unit and drawn at any depth in front of the camera.
// - Fonts are 4-bit prm fonts held by the caller for as long as labels are
//   set (the overlay's fonts live as long as the match).
// - The two fonts are entries 69 and 70 of "holding.dat", both in the 4-bit
//   glyph layout (glyph count, offsets, glyph records): 69 is font B, whose
//   glyphs start at 'A' (the play-call screen writes its texts with the
//   same entry and the same glyph numbers), 70 is font A, whose glyphs
//   start at 9 and hold the bar cells at the places of 'A'-'T'. The sample
//   data's writer of both is MKSMALL_labelfont. The play-call screen reads
//   entry 69 in the same layout (PCALL_setfont).
#pragma once

#include <array>
#include <cstdint>
#include <span>

struct DisplayConfig;
struct DisplayObject;
struct OrderingTable;
struct TexHandle;
struct ProjPoint4;

inline constexpr std::uint16_t LABEL_CLASS = 5;
inline constexpr std::uint16_t LABEL_MAXWIDTH = 64;
inline constexpr std::uint16_t LABEL_HEIGHT = 7;

enum LabelFlags : std::uint8_t {
  LABELF_COLOURED = 0x01,  // LABEL_setimage gave it colours
  LABELF_FONTB = 0x02,     // drawn in the second font
  LABELF_LOWER = 0x04,     // drawn 30 pixels below its point instead of 14
};

struct LabelState {
  std::uint16_t width = 0;   // texture width
  std::uint16_t height = 0;  // 7
  TexHandle* texture = nullptr;
  std::uint8_t flags = 0;
  DisplayObject* owner = nullptr;
  std::int32_t palette = -1;
};

// Where a text goes in its texture.
struct LabelLayout {
  std::int32_t textwidth = 0;  // w: the text's width + 2, at most 64
  std::uint16_t width = 0;     // W: w rounded up to 16, at most 64
  std::int32_t startx = 0;     // the first glyph's x
};

void LABEL_installclass(DisplayConfig* config);

// Class routines.
void LABEL_create(DisplayObject* object, void* argument);
void LABEL_destroy(DisplayObject* object);
std::int32_t LABEL_update(DisplayObject* object);
void LABEL_draw(DisplayObject* object, OrderingTable* table);
// The draw callback (data: the display object).
void LABEL_render(void* data);

// Sets the two fonts (A for ordinary labels, B when LABELF_FONTB is asked).
void LABEL_init(std::span<const std::uint8_t> fonta, std::span<const std::uint8_t> fontb);
// Back to no fonts (match end, tests).
void LABEL_reset();

LabelState* LABEL_state(DisplayObject* object);
LabelLayout LABEL_layout(const char* text, std::uint8_t flags);
// Draws the text into a zeroed 4-bit buffer of W x 7 pixels (W / 2 bytes a
// row); returns W, 0 for no text or a buffer too small.
std::uint16_t LABEL_rasterise(const char* text, std::uint8_t flags, std::span<std::uint8_t> buffer);

void LABEL_settext(DisplayObject* object, const char* text, std::uint8_t flags);
// Sixteen a1 r5 g5 b5 colours; entry 0 becomes fully transparent.
void LABEL_setimage(DisplayObject* object, std::span<const std::uint16_t> colours);
void LABEL_copy(DisplayObject* to, const DisplayObject* from);
void LABEL_setobject(DisplayObject* object, DisplayObject* owner);
// A bar of n filled cells out of 10: 'A' + p where p < n, else 'K' + p.
std::array<char, 11> LABEL_glyphs(int n);

// Screen placement of a label whose owner projected to `point` (16.16):
// false when the point is not in front of the camera (depth at most 10.0).
bool LABEL_place(const ProjPoint4& point, std::uint16_t width, std::uint8_t flags, std::int32_t* x, std::int32_t* y);
