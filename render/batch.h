// Primitive batching and clipping: packets and the direct drawing of the
// model code become screen triangles in vertex pages. Each page remembers
// the render states its triangles need, so triangles of equal states
// collect in one page even when other primitives come in between; a page
// goes to the driver in one call when it is full, reused, or flushed.
#pragma once

#include <cstdint>

#include "render/prim.h"
#include "render/rend.h"
#include "render/vertex.h"

inline constexpr int BATCH_PAGECOUNT = 32;
inline constexpr int BATCH_PAGEVERTICES = 256;

enum BatchKind : int {
  BATCH_TRIANGLE = 0,
  BATCH_RUN = 1,  // made only by the conversions
  BATCH_QUAD = 2,
  BATCH_LINE = 3,
};

enum PageFlags : std::uint32_t {
  PAGE_EMPTY = 0x1,
  PAGE_LOCKED = 0x2,
};

struct VertexPage {
  std::uint32_t pageflags;
  Vertex* base;
  std::uint32_t capacity;
  Vertex* write;
  std::uint32_t room;
  StateSet states;
};

// Vertex pages: created by REND_init, freed by REND_shutdown.
bool BATCH_createpages();
void BATCH_freepages();
const VertexPage* BATCH_page(int index);

Vertex* REND_beginbatch(int kind);
void REND_commitbatch();
void REND_submitpacket(PrimPacket* packet);
void REND_flush();
void REND_setviewport(float left, float top, float right, float bottom);
int REND_testbbox(float left, float top, float right, float bottom);
// The clip rectangle in force (for tests).
void REND_getviewport(float out[4]);
