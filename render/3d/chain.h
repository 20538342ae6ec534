// Chain lines (display-object class 10): a grey line of 15 segments on the
// ground between two other display objects (the chain crew's poles), drawn
// with a small random wobble that keeps to the side of the straight line
// it was on.
//
// Settled choices: the sideways offset of both ends comes from end object
// A's facing when A is an animated model (bits 8-11 of the facing: 4 gives
// -1 render unit, anything else 0); other end objects give no offset. A
// chain without both ends, or without its point block, draws nothing. An
// end that the segment clipper moved onto the near plane is drawn at the
// near plane's depth (the record behind it has none that can be drawn).
#pragma once

#include <cstdint>

struct DisplayObject;
struct DisplayConfig;
struct OrderingTable;

inline constexpr int CHAIN_POINTS = 16;

struct ChainCreate {
  DisplayObject* a;
  DisplayObject* b;
};

struct ChainInstance {
  DisplayObject* a;
  DisplayObject* b;
  // The 16 displayed points, then the 16 target points: x, y, z in whole
  // render units and a word not read.
  std::int16_t (*points)[4];
};

void CHAIN_installclass(DisplayConfig* config);
void CHAIN_create(DisplayObject* object, void* parameters);
void CHAIN_free(DisplayObject* object);
std::int32_t CHAIN_update(DisplayObject* object);
void CHAIN_render(DisplayObject* object, OrderingTable* table);
void CHAIN_draw(void* object);
