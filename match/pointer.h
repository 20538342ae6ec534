// Edge pointers (display object class 4 of the match): when a player a
// human controls is off the visible field, an arrow at the screen's edge
// points his way, tinted in his controller's colour. The overlay makes one
// per marker and says whom it follows; this module owns the class, the
// shared pointer picture and the edge placement.
//
// The shared picture is 2 cells across and 3 down: cells 0-4 show the
// directions 0 (up), 1 (up right), 2 (right), 3 (down right) and 4 (down);
// directions 5, 6 and 7 show cells 3, 2 and 1 mirrored; direction 8 means
// the player is on screen and nothing is drawn.
//
// Settled choices:
// - The source is the marker's model byte: no pointer while it is null
//   or 0.
// - A followed point whose projected depth is below 100.0 lies behind the
//   camera and is pointed at from below the bottom centre.
// - The picture is data: a bad header (depth other than 8 or 16, sizes or
//   palette beyond the entry) leaves no texture, with a diagnostic.
// - The quad's corners run around the cell (top left, top right, bottom
//   right, bottom left), the order the batch splits into two triangles;
//   in row order the second triangle would cover the first and leave a
//   wedge of the arrow out.
// - In the software program the followed point is placed at 4 world units
//   a field unit, as that program's field is.
#pragma once

#include <cstdint>

struct DisplayConfig;
struct DisplayObject;
struct OrderingTable;
struct TexHandle;

inline constexpr std::uint16_t POINTER_CLASS = 4;
inline constexpr std::int32_t POINTER_ORDER = 40;
inline constexpr std::uint8_t POINTER_ALPHA = 170;
inline constexpr std::int32_t POINTER_BEHIND = 100 << 16;

// Named apart from the toolkit's mouse pointer state (ui/pointer.h): the two
// are different types in one program.
struct EdgePointerState {
  DisplayObject* followed = nullptr;
  const std::uint8_t* source = nullptr;  // the marker's model byte
  std::int16_t offx = 0, offy = 0;        // twice the offsets given
  std::int16_t lastx = 0, lasty = 0;      // where it was last drawn
  std::uint8_t red = 255, green = 255, blue = 255;
};

struct PointerPicture {
  TexHandle* texture = nullptr;
  std::uint16_t width = 0, height = 0;
  std::int32_t order = POINTER_ORDER;
};
// The shared picture, null outside a match.
const PointerPicture* GFX_pointerpicture();

// What the placement needs of the screen.
struct PointerFrame {
  std::int32_t viewwidth = 640, viewheight = 480;
  std::int32_t screenwidth = 640, screenheight = 480;
  std::int32_t offx = 0, offy = 0;  // the pointer's stored offsets
  std::int32_t picturewidth = 0;
};
struct PointerPlace {
  int direction = 8;
  std::int32_t x = 0, y = 0;
};
// The edge placement of a followed point at screen (x, y) and projected
// depth z (16.16).
PointerPlace POINTER_place(std::int32_t x, std::int32_t y, std::int32_t z, const PointerFrame& frame);
// The picture cell of a direction and whether it is mirrored; cell -1 for
// direction 8 (or any other).
struct PointerCell {
  int cell = -1;
  bool mirrored = false;
};
PointerCell POINTER_cell(int direction);

// The shared picture from entry `entry` of pack `pack` (match start), and
// its end (match end).
void GFX_anim2dinit(std::uint16_t pack, int entry);
void GFX_anim2dexit();

void POINTER_installclass(DisplayConfig* config);
void POINTER_create(DisplayObject* object, void* argument);
void POINTER_free(DisplayObject* object);
std::int32_t POINTER_update(DisplayObject* object);
void POINTER_render(DisplayObject* object, OrderingTable* table);
void POINTER_draw(void* data);

EdgePointerState* GFX_pointerstate(DisplayObject* object);
void GFX_strippicture(DisplayObject* object, DisplayObject* followed);
void GFX_stripsource(DisplayObject* object, const std::uint8_t* source);
void GFX_strippos(DisplayObject* object, std::int16_t x, std::int16_t y);
void GFX_stripcolour(DisplayObject* object, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
