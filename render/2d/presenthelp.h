// Small presentation helpers shared by the screens of every subsystem: the
// two cursor sounds, height and number formatting of the player cards,
// shortening a text to a width, a bit array and the front end's block of
// shared pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The cursor sounds (and the help pop-up's sound) are played by the sound
// manager, which sits above the screens that make them (the widgets, the
// front-end texts, the help): it fills this table when its module starts
// (audio/aud.cpp). Until it is filled a cursor sound is only counted.
struct PresentSoundRoutines {
  int (*playeffectat)(int effect, int volume, int azimuth, int elevation);
  int (*playeffectpitch)(int effect, int pitch, int volume, int pan);
  int (*playeffect)(int effect, int volume, int pan);
};
extern PresentSoundRoutines presentsoundroutines;

// Cursor-move sound: effect 35 at volume 70 to the left (angle 0xF800).
void GFX_movesound();
// Select sound: effect 36 at volume 70 to the right (angle 0x0800).
void GFX_selectsound();
// The select sound at pitch 75, volume 70, pan 16 (kept for the screens
// that want a lower click; nothing calls it yet).
void GFX_selectsoundpitched();
// A sound effect at a volume and pan (AUD_playeffect), for the screens
// below the sound manager; 0 while the table is not filled.
int GFX_playeffect(int effect, int volume, int pan);
// How many cursor-move and select sounds were asked for since the program
// started (tests compare before and after an action).
int GFX_movesounds();
int GFX_selectsounds();

// Feet, an apostrophe, inches and a double-quote mark: 74 gives 6'2".
// Feet are never left out (5 gives 0'5").
std::string GFX_heighttext(int inches);

// Drops the last character while the text is wider than `width` (8 bits:
// only the low byte counts) and more than one character is left; returns
// the final width. The first form measures with a font slot of the font
// table, the second with the given measure (tests, other fonts).
int GFX_fittext(std::string& text, int width, int font);
int GFX_fittext(std::string& text, int width, const std::function<int(std::string_view)>& measure);

// A rating or statistic as a 16.16 value for the cards, by kind:
// 0 and 1 the value itself; 2 and 5 the low 16 bits v read as a fraction
// below 1 (v / 10 below 10, v / 100 below 100, v / 1000 below 1000,
// v / 10000 below 10000, else v / 100000) plus the high 16 bits as the
// whole part; 6 the complement 100 - value; 3, 4 and anything else 0.
// The bounds are 10, 100, 1000 and 10000, so that 9 reads 0.9 and a list
// sorted by the result keeps x.9 above x.1.
std::int32_t GFX_scalevalue(std::int32_t value, int kind);

// A zeroed bit array for n items: n / 8 + 1 bytes.
std::vector<std::uint8_t> GFX_allocbits(int n);

// The front end's shared pictures: entries 176, 179, 182, 186 and 189 of
// the current picture bank, read once into one block (each entry starting
// on a multiple of 4 bytes) and reached through one span per entry.
inline constexpr int GFX_PIXCOUNT = 5;
inline constexpr std::uint32_t GFX_PIXENTRIES[GFX_PIXCOUNT] = {176, 179, 182, 186, 189};
// Loads them unless loaded; false (with a diagnostic, nothing kept) when
// no bank is open or an entry cannot be read.
bool GFX_loadpix();
// Picture i (0-4) of the block; empty when not loaded or i is out of range.
std::span<const std::uint8_t> GFX_pix(int i);
bool GFX_pixloaded();
// Frees the block and marks it unloaded.
void GFX_freepix();
