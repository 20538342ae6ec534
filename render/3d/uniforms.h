// Team uniforms: the image pieces of every model kind, the fourteen
// brightness-scaled palette slots built from the two teams' colour sets,
// the textures made from them and the figures' own number textures.
//
// Sources: the uniform file "igt.dat" (team pieces and colour sets by
// uniform set e and variant v' = variant XOR 1) and the model archive
// (default pieces 191-203, skin colours 187-188, officials' colours
// 189-190, glyphs 182-184).
//
// Palette slots 0-5 only hold sources (skin 0, skin 1, team 0, team 1,
// official kinds 2 and 3); slots 6-13 are the working palettes, for kind k
// slot 6 + 2k (skin 0) and 7 + 2k (skin 1): colours 0-223 from the kind's
// colour sets, 224-255 the skin's, entry 0 transparent. Each slot holds
// three palette objects: 0 and 2 from source A, 1 from source B.
//
// Settled choices:
// - Every piece image and colour set is checked against its entry's size
//   before use; a piece that fails (or whose palette is missing) leaves
//   its texture slot empty, so those triangles draw untextured.
// - The jersey back must be 128 x 64 and an official's piece 0 64 x 128;
//   any other size gives no number texture.
// - A custom team whose own palette is missing wears its base team's
//   colour sets (a diagnostic says so), rather than an unfilled buffer.
// - What the uniforms need of the league (the roster's team count and the
//   custom teams) comes through UniformTeams, filled by the match or the
//   front end; with none, every team is a stock team of the roster.
// - The level-of-detail models are the match's (MDL_loadlodmodels); the
//   uniform loader reads them only when none are loaded (a front-end
//   preview), and the figures keep pointing at the same levels across a
//   reload of the uniforms.
// - Textures a figure was dressed with are known by a generation number:
//   after the uniforms are freed or reloaded, a figure not dressed again
//   draws untextured instead of reading freed textures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PlayerModel;
struct TexHandle;

inline constexpr int UNIF_PALETTESLOTS = 14;
inline constexpr int UNIF_PIECES = 7;
inline constexpr std::uint16_t UNIF_OUTSIDESET = 65;  // a team past the roster's teams
inline constexpr std::uint32_t UNIF_INDEXBYTES = 50100;
inline constexpr std::uint32_t UNIF_PLAINPIECE = 692;
inline constexpr std::uint32_t UNIF_LASTSECTION = 1264;

// Sections of igt.dat for uniform set e and v' (0 away, 1 home).
inline constexpr std::uint32_t UNIF_TEAMPIECE5 = 516;
inline constexpr std::uint32_t UNIF_TEAMPIECE1 = 604;
inline constexpr std::uint32_t UNIF_JERSEYBACK = 693;
inline constexpr std::uint32_t UNIF_JERSEY = 781;   // + 2e + v'
inline constexpr std::uint32_t UNIF_COLOURSA = 957;  // + 2e + v'
inline constexpr std::uint32_t UNIF_COLOURSB = 1133; // + 2e + v'

// Model archive entries.
inline constexpr std::uint32_t UNIF_LETTERS = 182, UNIF_LARGEDIGITS = 183, UNIF_SMALLDIGITS = 184;
inline constexpr std::uint32_t UNIF_SKIN1 = 187, UNIF_SKIN0 = 188;
inline constexpr std::uint32_t UNIF_OFFICIAL3 = 189, UNIF_OFFICIAL2 = 190;
inline constexpr std::uint32_t UNIF_PLAYERPIECES = 191, UNIF_OFFICIALPIECES = 198;

// A piece image: u32 offset (from byte 10) of its own 256-colour palette
// (A1R5G5B5, 512 bytes), u16 reserved, u16 width, u16 height, then the
// 8-bit pixels from byte 10.
struct UniformPiece {
  std::uint16_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> palette;  // 512 bytes, or empty when it lies outside the entry
};
// False (with the reason) when the header or pixels lie outside the bytes.
bool UNIF_readpiece(std::span<const std::uint8_t> bytes, UniformPiece* out, std::string* why);

// What the uniforms ask of the league (any may be null).
struct UniformTeams {
  int (*teamcount)();                 // teams of the roster file
  int (*iscustom)(int team);
  int (*baseteam)(int team);          // a custom team's base team
  int (*customflags)(int team);       // a custom team's flags byte
  // A custom team's 256 A8R8G8B8 colours of a side (0 home, 1 away), or
  // null when it has none.
  const std::uint32_t* (*custompalette)(int team, int side);
  // 1 while the custom-team uniform screen shows its side 1.
  int (*uniformscreenside)();
};
void MDL_setuniformteams(const UniformTeams& teams);

// The uniform set of a team number.
std::uint16_t MDL_uniformindex(int team);
// The global brightness the palettes are scaled by (1.0 by default).
void MDL_setuniformbrightness(float factor);

// Loads everything for the two teams (team numbers, variants 0 home, 1
// away) from the model archive and igt.dat. 1 when loaded.
int MDL_loadpreviewuniforms(std::uint16_t modelarchive, int settings, const int teams[2], const int variants[2]);
// After a replay: reloads one player kind (0 or 1) for a team and variant.
int MDL_loadgameuniforms(int kind, int team, int variant);
void MDL_freeuniforms();
int MDL_uniformsloaded();

// ---- For the model display ----
// Fills a figure's texture slots and composes its number texture from the
// loaded uniforms (slots left empty when none are loaded).
void UNIF_dress(PlayerModel* model);
// The current generation of loaded textures (0: none loaded).
std::uint32_t UNIF_generation();

// ---- Tests ----
// Palette object `object` (0-2) of a slot, -1 when none.
std::int32_t UNIF_paletteobject(int slot, int object);
// Source A or B (512 bytes, empty when not set) of a slot.
std::span<const std::uint8_t> UNIF_source(int slot, bool b);
// A kind's texture of a slot and skin, or null.
TexHandle* UNIF_texture(int kind, int slot, int skin);
// The bytes of the last composed number texture.
std::span<const std::uint8_t> UNIF_composition();
