// Palettes as reference-counted objects addressed by a small integer id.
// Texture pages, sprite banks, pictures and models hold references; the
// last release frees the palette and its id is given to the next new one
// (the lowest free id).
//
// Every change of a palette's entries, except a plain copy between
// palettes, tells the texture manager, so that the pages using the palette
// are uploaded again (the software-rendering program has no texture pages
// and tells nothing).
//
// Routines taking an id return 0 (or -1 where they return an id) for an id
// that names no palette, and for entry ranges outside the palette, and
// change nothing then.
#pragma once

#include <cstdint>
#include <span>

#include "render/images/colourfloat.h"
#include "render/images/pixformat.h"

struct PaletteObject {
  std::int32_t id;
  std::uint32_t refs;
  // Masks of 32-bit ARGB, 32 bits per entry; the entries are `entries`.
  ColourTable colours;
  std::uint8_t* entries;  // colours.count * 4 bytes (blue, green, red, alpha)
  // Taken afresh from one counter at creation and at every change of the
  // entries, so that what is made from a palette's colours can tell it is
  // out of date (even for a new palette under an old id).
  std::uint64_t stamp;
};

// The palette table: created empty at start-up, freed at shutdown (the
// palettes themselves are released by their owners).
void PIXF_initpalettes();
void PIXF_freepalettes();

// A new palette of `count` entries (at most PIXF_MAXENTRIES), all bytes 0,
// with one reference; -1 when it cannot be made.
std::int32_t PIXF_createpalette(std::uint32_t count);
inline constexpr std::uint32_t PIXF_MAXENTRIES = 65536;
// A new palette with the table's colours (all 0 when it has no entries),
// one reference; -1 for a null table or when it cannot be made.
std::int32_t PIXF_palettefromformat(const ColourTable* table);
std::int32_t PIXF_addpaletteref(std::int32_t id);
// Drops a reference; the last one frees the palette and clears its id.
int PIXF_releasepalette(std::int32_t id);
const ColourTable* PIXF_getpalette(std::int32_t id);
// The palette's stamp (see PaletteObject), 0 for an id that names none.
std::uint64_t PIXF_palettestamp(std::int32_t id);
std::uint32_t PIXF_paletterefs(std::int32_t id);

// Builds colours from the table and copies `count` of them over entries
// first... of the palette.
int PIXF_setpaletteentries(std::int32_t id, std::uint32_t first, std::uint32_t count, const ColourTable* table);
// Copies `count` four-byte entries out.
int PIXF_getpaletteentries(std::int32_t id, std::uint32_t first, std::uint32_t count, std::span<std::uint8_t> out);
// Copies entries between palettes (the texture manager is not told).
int PIXF_copypaletteentries(std::int32_t source, std::int32_t target, std::uint32_t sourcefirst,
                            std::uint32_t targetfirst, std::uint32_t count);
// Multiplies the four bytes of each entry by the factor, truncated toward
// zero and kept within 0..255.
int PIXF_scalepalette(std::int32_t id, std::uint32_t first, std::uint32_t count, float factor);
// Every other entry whose red, green and blue equal the entry's gets its
// blue byte moved by one, so that the entry is unique: raised, or lowered
// from 255 (a wrap to 0 would turn white into yellow, and texels of that
// colour would then match the key entry and vanish).
void PIXF_uniquecolour(std::int32_t id, std::uint32_t entry);
// Target entry i = (1 - t) a[i] + t b[i] for each byte, truncated, for the
// entries that all three palettes have.
int PIXF_blendpalettes(std::int32_t target, std::int32_t a, std::int32_t b, float t);
// Entry red, green, blue = trunc(255 x component) of each record (kept
// within 0..255); alpha bytes kept.
int PIXF_setpalettefloat(std::int32_t id, std::uint32_t first, std::uint32_t count,
                         std::span<const FloatColour> colours);
// RGB records with each component = byte / 255.
int PIXF_getpalettefloat(std::int32_t id, std::uint32_t first, std::uint32_t count, std::span<FloatColour> out);
