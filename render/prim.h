// Primitive packets and ordering tables.
//
// Render routines never draw directly: during the layer walk they queue
// draw callbacks on one of the passes of the view's ordering table. When
// the table is drawn the passes run from the last to pass 0; their
// callbacks emit primitive packets, carved from a per-frame arena, which
// are either translated into vertices at once or sorted into depth buckets
// (deepest first, then by falling sort key) and translated when the
// buckets are flushed.
#pragma once

#include <cstddef>
#include <cstdint>

struct PrimPacket {
  std::uint8_t pflags0;  // the producer's own
  std::uint8_t pflags;   // bit 0/1 flip x/y (sprites), bit 4 bilinear, bit 6 hidden (type 17)
  std::uint8_t pflags2;  // bit 0 mirrored texture addressing (else wrapped)
  std::uint8_t ptype;
  std::uint16_t key;     // sort key inside a bucket: larger first
  PrimPacket* pnext;
};

// Screen x, y in pixels and the view depth z, all 16.16; z must not be 0.
struct PrimPoint {
  std::int32_t x, y, z;
};
// u, v in texels of the texture page.
struct PrimTexPoint {
  std::int32_t x, y;
  std::uint16_t u, v;
  std::int32_t z;
};
// Red, green, blue, alpha (an RGB colour ignores the fourth byte).
struct PrimColour {
  std::uint8_t r, g, b, a;
};

// The packet bodies, by type.
struct PktLine { PrimPacket h; PrimPoint p[2]; PrimColour c[2]; };                   // 0
struct PktTriOutline { PrimPacket h; PrimPoint p[3]; PrimColour c[3]; };             // 1 (RGB)
struct PktFlatTri { PrimPacket h; PrimPoint p[3]; PrimColour c; };                   // 2
struct PktGouraudTri { PrimPacket h; PrimPoint p[3]; PrimColour c[3]; };             // 3
struct PktTexTri { PrimPacket h; std::uint16_t page; PrimTexPoint t[3]; };           // 4, 6
struct PktTexGouraudTri { PrimPacket h; std::uint16_t page; PrimTexPoint t[3]; PrimColour c[3]; };  // 7
struct PktQuadOutline { PrimPacket h; PrimPoint p[4]; PrimColour c; };               // 8 (RGB)
struct PktFlatQuad { PrimPacket h; PrimPoint p[4]; PrimColour c; };                  // 9, 13
struct PktGouraudQuad { PrimPacket h; PrimPoint p[4]; PrimColour c[4]; };            // 10, 14
struct PktGradientQuad { PrimPacket h; PrimPoint p[4]; PrimColour c[2]; };           // 11, 12 (RGB), 15, 16
struct PktTexQuad { PrimPacket h; std::uint16_t page; PrimTexPoint t[4]; };          // 17, 19
struct PktTexGouraudQuad { PrimPacket h; std::uint16_t page; PrimTexPoint t[4]; PrimColour c[4]; };  // 20
struct PktSprite {                                                                    // 23
  PrimPacket h;
  std::uint16_t page;
  std::int32_t x, y;
  std::uint16_t u, v;
  std::int32_t z;
  std::int32_t width, height;
};
struct PktScaledSprite {                                                              // 24
  PrimPacket h;
  std::uint16_t page;
  std::int32_t x, y;
  std::uint16_t u, v;
  std::int32_t z;
  std::int32_t width, height;
  std::int32_t spare0;
  std::int32_t hotx, hoty;
  std::int32_t spare1;
  std::int32_t scalex, scaley;  // 8.8
  std::int32_t spare2;
};
struct PrimTri { PrimPoint p[3]; PrimColour c[3]; };
struct PrimTexTri { PrimTexPoint t[3]; PrimColour c[3]; };
struct PktTriList { PrimPacket h; std::uint16_t count; PrimTri tris[1]; };                         // 29
struct PktTexTriList { PrimPacket h; std::uint16_t page; std::uint16_t count; PrimTexTri tris[1]; };  // 30

inline constexpr int PRIM_TYPECOUNT = 31;
inline constexpr std::size_t PRIM_ARENASIZE = 1048576;
inline constexpr int PRIM_MAXCALLBACKS = 256;
inline constexpr std::uint32_t PRIM_MAXBUCKETS = 2048;

// Record length of each packet type (types 29 and 30: one triangle).
std::size_t PRIM_length(int type);

// Pass settings bits.
enum PassBits : std::uint32_t {
  PASS_DEPTHWRITE = 0x1,
  PASS_BUCKETED = 0x4,
  PASS_DEFERRED = 0x8,
  PASS_CLEARDEPTH = 0x20,
  PASS_CLEARCOLOUR = 0x40,
  PASS_FOGGED = 0x80,
  PASS_ALWAYS = 0x100,
  PASS_NOCLIP = 0x200,
};

using DrawRoutine = void (*)(void* data);

struct DrawCallback {
  DrawRoutine routine;
  void* data;
  DrawCallback* next;
};

struct Pass {
  std::uint32_t settings;
  std::uint32_t value;  // depth compare code
  DrawCallback* callbacks;
};

struct OrderingTable {
  std::uint8_t bucketed;
  std::uint32_t bucketcount;
  std::uint32_t passcount;
  Pass* passes;
  PrimPacket** buckets;
};

// Fog of the match's weather (read only here).
extern std::uint8_t fogon;
extern std::uint8_t fogred, foggreen, fogblue;
extern std::uint32_t fogmode;

int PRIM_init();
void PRIM_shutdown();
void PRIM_resetarena();
// The next packet of the arena, header cleared and type set; null (with a
// diagnostic) when the arena is full or the type unknown.
PrimPacket* PRIM_alloc(OrderingTable* table, std::uint8_t type);
// For the triangle lists: grows the packet just allocated by `bytes`;
// false (with a diagnostic) when the arena has no room left.
bool PRIM_extend(std::size_t bytes);
// Bytes left in the arena.
std::size_t PRIM_arenaremaining();

OrderingTable* PRIM_createtable(std::uint32_t bucketcount, std::uint32_t passcount);
void PRIM_destroytable(OrderingTable* table);
void PRIM_setpass(OrderingTable* table, std::uint32_t pass, std::uint32_t settings, std::uint32_t value);
void PRIM_cleartable(OrderingTable* table);
void PRIM_resetcallbacks();
// False (with a diagnostic) when the callback array is used up or the pass
// does not exist.
bool PRIM_addcallback(OrderingTable* table, DrawRoutine routine, void* data, std::uint32_t pass);
void PRIM_insert(OrderingTable* table, PrimPacket* packet, std::uint32_t depth);
void PRIM_submit(PrimPacket* packet);
void PRIM_drawpasses(OrderingTable* table);

template <class T>
T* PRIM_as(PrimPacket* p) {
  return reinterpret_cast<T*>(p);
}
