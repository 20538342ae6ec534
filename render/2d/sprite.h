// Animated sprite objects (class 6) and their shadows (class 11): a flat
// figure at a 3D position of the match scene, always facing the camera,
// whose frame is chosen each frame from its pose (set by its frame-list
// player, render/2d/spritebank.h) and the angle between its facing and the
// camera (8 directions); its shadow is the same frame laid flat on the
// ground as a tinted translucent quad. Frames reach the screen as textures:
// one refilled when the frame changes, or a small cache keyed by frame.
//
// Settled choices:
// - A linked sprite (a shadow following its sprite) owns no texture: it
//   draws with the texture its linked sprite holds at that moment, so that
//   a texture the linked sprite replaces is never used after it is freed.
//   A linked sprite must go before the sprite it follows (objects of a
//   layer go newest first).
// - SPR_setpalette answers -1 (with a diagnostic) when no slot is free,
//   apart from slot 0.
// - A frame that cannot be decoded or uploaded leaves the sprite without a
//   texture: it draws nothing until a good frame comes.
// - The texture cache's textures have the cache size; a frame larger than
//   that is refused.
#pragma once

#include <cstdint>
#include <span>

#include "render/2d/spritebank.h"

struct DisplayObject;
struct DisplayConfig;
struct OrderingTable;
struct TexHandle;

enum SpriteFlags : std::uint16_t {
  SPRF_TURNWITHVIEW = 0x01,  // class 11: the linked sprite's facing, turning with the view
  SPRF_LINKED = 0x04,
  SPRF_DELAYED = 0x20,
  SPRF_HISTORY = 0x40,
  SPRF_CACHE = 0x80,
  SPRF_FIXED16 = 0x100,  // textures in the fixed 16-bit format
  SPRF_MIRRORED = 0x200,
};

struct SpriteCreate {
  const SpriteBank* bank;
  std::uint32_t row;
  std::uint16_t facing;
  std::uint16_t cachewidth, cacheheight;
  std::uint16_t pose;
  std::int32_t x, y, z;
  std::uint8_t paletteslot;
  std::uint16_t size;
  std::uint32_t cachecount;  // 0 = no cache
  DisplayObject* linked;
  std::uint8_t options;      // bit 0: the fixed 16-bit texture format
};

struct SpriteHistory {
  std::uint32_t frame;
  std::uint32_t clock;
};
struct SpriteCacheRecord {
  std::uint32_t frame;
  std::uint32_t clock;
  TexHandle* texture;
};

struct SpriteInstance {
  SpritePlayer player;
  std::uint16_t flags;
  std::uint16_t frame;  // frame word: bits 0-13 frame, bit 14 mirrored
  std::uint16_t anchorx, anchory;
  std::uint32_t word2048;
  std::uint32_t sequence;  // class 11
  std::int32_t drawn[3];
  std::uint16_t cachewidth, cacheheight;
  std::uint16_t texwidth, texheight;
  std::uint8_t paletteslot;
  TexHandle* texture;
  std::uint8_t* decode;
  DisplayObject* linked;
  std::uint16_t scalex, scaley;  // 8.8
  std::uint16_t size;
  std::uint8_t red, green, blue, level;
  SpriteHistory history[8];
  std::uint32_t newest;
  SpriteCacheRecord* cache;
  std::uint32_t cachecount;
  std::uint32_t user;
  std::uint8_t hasframe;  // a frame has been selected
};

void SPR_installclass(DisplayConfig* config);
void SPR_init(DisplayObject* object, void* create);
void SPR_free(DisplayObject* object);
std::int32_t SPR_update(DisplayObject* object);
void SPR_render(DisplayObject* object, OrderingTable* table);
void SPR_rendershadow(DisplayObject* object, OrderingTable* table);
void SPR_draw(void* object);
void SPR_drawshadow(void* object);

void SPR_reset();
void SPR_shutdown();
int SPR_allocbuffer(std::uint32_t pixels);
void SPR_selectframe(DisplayObject* object, std::uint16_t frame);
void SPR_refreshframe(DisplayObject* object);
void SPR_setflags(DisplayObject* object, std::uint16_t bits);
std::uint16_t SPR_getflags(DisplayObject* object);
void SPR_setscalex(DisplayObject* object, std::int32_t v);
void SPR_setscaley(DisplayObject* object, std::int32_t v);
void SPR_setcolour(DisplayObject* object, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void SPR_setlevel(DisplayObject* object, std::uint8_t level);
void SPR_setpaletteindex(DisplayObject* object, std::uint8_t slot);
void SPR_setuser(DisplayObject* object, std::uint32_t word);
std::uint32_t SPR_getuser(DisplayObject* object);
int SPR_initpalettes(int n);
std::int32_t SPR_setpalette(std::uint32_t count, std::span<const std::uint8_t> colours);
int SPR_scalepalette(int slot, std::uint32_t entries, float factor);
void SPR_freepalettes();
std::int32_t SPR_paletteid(int slot);
std::intptr_t SPR_stub(std::intptr_t value);
std::intptr_t SPR_stub2(std::intptr_t value, std::intptr_t);
// Live sprites (tests).
int SPR_livecount();
SpriteInstance* SPR_instance(DisplayObject* object);
