// The movie-in-texture object (display object class 18): a movie of a
// common media format, played by the media player (platform/mediaplay.h)
// into a frame buffer whose frames are uploaded into 16-bit texture tiles
// and drawn as screen quads, so a movie plays in a window of a menu screen
// or over the whole screen while the renderer keeps running.
//
// Settled here:
// - The instance is a native record: the player's share of it is a session
//   handle, not 128 bytes the player scribbles on.
// - Frames come bottom row first, so each quad shows its tile upside down
//   (the screen's top edge takes the tile's last texel row) and the tile
//   rows are laid from the rectangle's bottom up: a movie taller than one
//   tile shows its pieces in order.
// - The software-rendering program does not draw the quads yet (it has no
//   triangle path for them); the movie still plays and ends.
#pragma once

#include <cstdint>

#include "platform/mediaplay.h"
#include "render/prim.h"

struct DisplayConfig;
struct DisplayObject;
struct OrderingTable;
struct TexTiled;

inline constexpr std::uint16_t DSVID_CLASS = 18;

// The creation record (argument of OBJ_create with class 18).
struct MovieRecord {
  const char* file;  // null: the object is made but nothing plays
  std::int32_t x, y;  // the screen rectangle's corner at creation
  std::int32_t width, height;  // the movie's size in pixels
  void (*onend)();  // called when the movie has finished; may be null
};

// One screen quad a tile: its texture page and four corners, (left, top),
// (right, top), (right, bottom), (left, bottom).
struct MovieQuad {
  std::uint16_t page;
  PrimTexPoint corner[4];
};

struct MovieTexture {
  plat::MediaSession* session;
  std::uint16_t width, height;
  std::uint32_t sizecode;  // 3: two bytes a pixel
  std::uint8_t* frame;     // width x height x 2 x 3 bytes
  void (*onend)();
  TexTiled* tiles;
  plat::MediaPixels pixels;
  MovieQuad* quads;
  std::uint32_t quadcount;
  std::int32_t playing;
};

// Fills class 18's row of a display configuration.
void DSVID_installclass(DisplayConfig* config);

void DSVID_objinit(DisplayObject* object, void* record);
void DSVID_objfree(DisplayObject* object);
std::int32_t DSVID_objupdate(DisplayObject* object);
void DSVID_objrender(DisplayObject* object, OrderingTable* table);
// The pass-2 draw routine: pulls a new frame when playing, uploads it, and
// queues one textured quad a tile at depth 1.
void DSVID_draw(void* object);

// Sizes the instance for the record's movie, makes its frame buffer, tiles
// and quads, uploads the blank first frame and lays the quads over the
// record's rectangle; 1 ok, 0 when a buffer or the tiles cannot be had.
int DSVID_setup(MovieTexture* movie, const MovieRecord* record);
// Lays the tiles row by row over the screen rectangle (x, y, width,
// height): each tile's screen size is its texel size times the ratio of
// the rectangle to the movie, rounded toward zero, in 16.16.
void DSVID_placequads(MovieTexture* movie, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y);
// (Re)starts a file: playing, the sound output paused, the player opened.
void DSVID_playfile(const char* file, MovieTexture* movie);
void DSVID_setplaying(MovieTexture* movie, std::int32_t value);
// An operation for the player (plat::MediaOperation).
void DSVID_operation(MovieTexture* movie, int operation);

// The instance of a class-18 object, or null.
MovieTexture* DSVID_instance(DisplayObject* object);
