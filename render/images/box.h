// Box objects: display-object class 17, a rectangle border drawn from line
// packets in a 640 x 480 frame centred on the screen. Kind 0 is a still
// outline whose edges shade from the first colour to the second; kind 1 a
// marching border whose two colours flow around the rectangle; other kinds
// draw nothing.
#pragma once

#include <cstdint>
#include <vector>

struct DisplayConfig;
struct DisplayObject;
struct OrderingTable;

enum BoxKind : std::uint32_t { BOX_OUTLINE = 0, BOX_MARCHING = 1 };

struct BoxSpec {
  std::uint32_t kind;
  std::uint8_t colour1[3];  // red, green, blue
  std::uint8_t colour2[3];
  std::int16_t x, y;  // top-left corner in the 640 x 480 frame
  std::int16_t w, h;
  std::uint8_t speed;    // pixels the pattern moves per `ticks` ticks
  std::uint8_t ticks;
  std::uint16_t period;  // length in pixels of one pattern segment
  std::int8_t depth;     // ordering-table depth of the packets
};

struct BoxObject {
  BoxSpec desc;
  std::int32_t phase;  // pattern offset, 16.16
};

void BOX_installclass(DisplayConfig* config);

void BOX_init(DisplayObject* object, void* desc);
void BOX_nop(DisplayObject* object);
std::int32_t BOX_update(DisplayObject* object);
void BOX_render(DisplayObject* object, OrderingTable* table);
void BOX_drawoutline(void* object);
void BOX_drawmarching(void* object);

void BOX_setposition(DisplayObject* object, std::int16_t x, std::int16_t y);
void BOX_getposition(DisplayObject* object, std::int16_t* x, std::int16_t* y);
void BOX_setsize(DisplayObject* object, std::int16_t w, std::int16_t h);
void BOX_getsize(DisplayObject* object, std::int16_t* w, std::int16_t* h);
void BOX_setcolour1(DisplayObject* object, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void BOX_setcolour(DisplayObject* object, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The phase step of one frame: frameticks x speed / ticks in 16.16 (none
// when ticks is 0).
std::int32_t BOX_step(std::uint32_t frameticks, std::uint8_t speed, std::uint8_t ticks);
// Advances a marching box's phase by one frame.
void BOX_advance(BoxObject* box, std::uint32_t frameticks);

// The segments of a patterned edge from a to b (16.16) with pattern offset
// f and a period in pixels: a first segment a .. a + f when f > 0, then
// segments of one period from a + f on, each clipped to a .. b. Empty
// segments are left out; a period of 0 gives one segment a .. b.
struct BoxSegment {
  std::int32_t start, end;
};
std::vector<BoxSegment> BOX_marchsegments(std::int32_t a, std::int32_t b, std::int32_t f, std::uint16_t period);
