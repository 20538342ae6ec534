// Sprite banks and their frame-list players. A sprite bank is one entry of
// "sprites.dat": frame images, a direction table giving for every pose the
// frame shown from each of 8 viewing directions, and rows: short frame-list
// programs that step a sprite through poses, move it and raise events. The
// player runs a row on an animated-sprite object (classes 6 and 11) once
// per tick.
//
// Bank layout, little-endian, offsets from the bank start:
//   0  4 bytes kind: "rpST" sprite bank, "toMT" a second kind, else a third
//   4  u32 flags: bit 0 set in memory once the bank is made usable
//   8  u32 pixels of the largest frame
//   12, 16, 20, 24, 28  u32 offsets: row directory, a table not read here,
//      direction table, frame table, relocation range
//   32 u32 "rpST": offset of the frame data area; "toMT": a sixth table
// Row directory: u32 count, then {u32 row info (bits 0-15 row number
// bank << 8 | index, bits 16-23 row set), u32 offset of the frame list}.
// Frame list: byte 0 duration in ticks, byte 1 sync group, then 16-bit
// words. Direction table: u16 frame words by pose x 8 + direction (bits
// 0-13 frame, bit 14 mirrored). Frame table: u32 count, then ("rpST")
// 16-byte records {u16 anchor x, u16 anchor y, u8 width unit, u8 height,
// u8 flags (bit 0 run-length coded, bit 6 4-bit pixels: width = unit x 4,
// else 8-bit: unit x 2), u8, u32 data offset from the data area, u32}, or
// (other kinds) u32 offsets from the relocation-range table. Relocation
// range: 4 bytes, u16 first frame, u16 frame count: the frames whose data
// offsets are in use.
//
// Settled choices:
// - The bank's offsets stay offsets; making a bank usable checks it whole
//   and sets flag bit 0, once per loaded copy. A frame list ends where the
//   next section of the bank starts; the direction table likewise.
// - Every row index, pose, frame number and jump target is checked before
//   use: a frame list word or jump past its list stops the player with a
//   diagnostic; a frame outside the relocation range or the table shows
//   nothing. Every frame's pixel count must fit the bank's largest-frame
//   field (it sizes the decode buffers).
// - One advance executes at most SPRB_MAXWORDS words without a pose that
//   gains time; more stop the player.
// - Words outside the table are skipped.
// - The player keeps the display object's animation byte in its first
//   class word (bit 1 running, bit 0 cleared by the stop word 0xBE).
// - The bank handle of "sprites.dat" is the module's own; SPR_shutdown
//   closes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct DisplayObject;
struct DisplayLayer;
struct View;

inline constexpr std::uint32_t SPRB_RPST = 0x54537072;  // "rpST"
inline constexpr std::uint32_t SPRB_TOMT = 0x544D6F74;  // "toMT"
inline constexpr std::uint32_t SPRB_HEADERBYTES = 36;
inline constexpr std::uint32_t SPRB_FRAMEBYTES = 16;
inline constexpr std::uint32_t SPRB_MAXPIXELS = 256 * 256;
inline constexpr int SPRB_MAXWORDS = 4096;
inline constexpr const char* SPRB_ARCHIVE = "sprites.dat";
inline constexpr std::uint32_t SPRB_ARCHIVEINDEX = 780;

struct SpriteFrame {
  std::uint16_t anchorx, anchory;
  std::uint16_t width, height;  // texels
  std::uint8_t flags;           // bit 0 coded, bit 6 4-bit
  std::uint32_t data;           // offset of the data in the bank
  std::uint32_t databytes;      // bytes from there to the end of the bank
  bool valid;
};

struct SpriteBank {
  std::span<std::uint8_t> bytes;
  std::uint32_t kind = 0;
  std::uint32_t largest = 0;
  std::uint32_t rowdir = 0, directions = 0, frames = 0, reloc = 0, dataarea = 0;
  std::uint32_t rowcount = 0, directionwords = 0, framecount = 0;
  std::uint16_t firstframe = 0, relocount = 0;
  std::vector<std::uint32_t> rowinfo;   // per row
  std::vector<std::uint32_t> rowstart;  // offset of each frame list (its byte 0)
  std::vector<std::uint32_t> rowwords;  // words of each list (from its byte 2)
};

// The player state: the first fields of an animated-sprite instance.
struct SpritePlayer {
  const SpriteBank* bank;
  std::int32_t list;       // row index of the frame list, -1 when stopped
  std::uint16_t position;  // word position
  std::int16_t timer;      // ticks to the next word
  std::uint16_t duration;
  std::uint16_t cleared;
  std::uint16_t elapsed;
  std::uint16_t facing;
  std::uint16_t row;
};

// Checks a bank; true with `bank` filled (its bytes set), false with the
// reason in *why.
bool SPRB_check(std::span<std::uint8_t> bytes, SpriteBank* bank, std::string* why);
// Loads an entry of the module's "sprites.dat" (opening it on first use),
// makes it usable once and returns it; null (with a diagnostic) when it
// cannot be had or is refused.
const SpriteBank* SPRB_loadbank(std::uint32_t entry);
// Closes the module's "sprites.dat" and forgets its banks.
void SPRB_closebanks();

void SPRB_setview(View* view);
View* SPRB_view();
extern std::uint8_t spriteevent;

void SPRB_play(DisplayObject* object, std::uint16_t row);
void SPRB_playbank(DisplayObject* object, const SpriteBank* bank, std::uint16_t row, std::int16_t delay);
void SPRB_advance(DisplayObject* object, std::int32_t ticks);
void SPRB_advancelayer(DisplayLayer* layer, std::int32_t ticks);
int SPRB_selectrow(DisplayObject* object, std::uint16_t row);
int SPRB_playloaded(DisplayObject* object, std::uint16_t row, std::int16_t delay);
int SPRB_rowsofset(std::uint8_t set, std::uint16_t* out, int room);
int SPRB_playrandom(DisplayObject* object, std::uint8_t set, std::int16_t delay);

// Checked reads of a usable bank.
SpriteFrame SPRB_frame(const SpriteBank* bank, std::uint32_t n);
// Direction-table word of pose x 8 + direction; 0 outside the table.
std::uint16_t SPRB_direction(const SpriteBank* bank, std::uint32_t pose, std::uint32_t direction);
std::uint16_t SPRB_u16(std::span<const std::uint8_t> b, std::uint32_t at);
std::uint32_t SPRB_u32(std::span<const std::uint8_t> b, std::uint32_t at);
