// 3D quads (display-object class 9): four corners with one flat colour,
// optionally translucent, in world space or straight in screen space. Menu
// screens, play diagrams and the match use them for flat bands and marks.
#pragma once

#include <cstdint>

struct DisplayObject;
struct DisplayConfig;
struct OrderingTable;

enum QuadFlags : std::uint32_t {
  QUADF_TRANSLUCENT = 0x1,  // alpha 128, pass 5 instead of 7
  QUADF_DARK = 0x2,         // colour bytes halved
  QUADF_SCREEN = 0x4,       // screen x, y and depth used unchanged
};

// Creation record. The first corner's leading word is the hidden word (not
// 0: the quad is not drawn); the other leading words are not read.
struct QuadCreate {
  struct Corner {
    std::uint32_t word;
    std::int32_t x, y, z;  // 16.16
  } corners[4];
  std::uint32_t unused;
  std::uint8_t unusedbyte;
  std::uint8_t red, green, blue;
  std::uint32_t flags;
  std::uint16_t depth;  // ordering-table bucket
};

struct QuadInstance {
  std::uint32_t hidden;
  std::int32_t corners[4][4];  // x, y, z (render units, or screen), one word not read
  std::uint8_t red, green, blue;
  std::uint32_t flags;
  std::uint16_t depth;
};

void QUAD_installclass(DisplayConfig* config);
void QUAD_create(DisplayObject* object, void* parameters);
void QUAD_nop(DisplayObject* object);
std::int32_t QUAD_update(DisplayObject* object);
void QUAD_render(DisplayObject* object, OrderingTable* table);
void QUAD_draw(void* object);
