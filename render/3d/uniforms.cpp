/*
 * Reads uniform pieces and colour sets from igt.dat and the models pack and turns them into
 * palettised textures for two team kinds and two kinds of officials. A preview load builds
 * everything; a game load then replaces one team's share of it. For a kind the order is pieces,
 * working palettes, textures, since a texture is created with the id of a finished palette.
 * UNIF_dress hands the textures to a figure and composes its number texture. All of it sits in the
 * single `unif` state, whose generation number moves on when textures are replaced.
 */
#include "render/3d/uniforms.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/debug.h"
#include "core/files/pack.h"
#include "render/3d/model.h"
#include "render/3d/numbertex.h"
#include "render/3d/playermodel.h"
#include "render/images/palobject.h"
#include "render/images/pixformat.h"
#include "render/textures/texman.h"

namespace {

constexpr std::size_t kUnifColourBytes = 512;  // 256 A1R5G5B5 entries
constexpr std::uint32_t kUnifPageOptions = TEXO_OWNPAGE | TEXO_OWNPAGE2;
constexpr std::uint32_t kUnifPow2Options = TEXO_POW2PAGE;
// How a player piece finds its entry: 0 takes it from the models pack by piece number, the 0x8000
// bit marks two entries per uniform set (one per variant), and a plain code has one entry per set.
constexpr std::uint16_t kUnifPlayerCodes[UNIF_PIECES] = {0, UNIF_TEAMPIECE1, 0x8000 | UNIF_JERSEY, UNIF_JERSEYBACK,
                                                         0, UNIF_TEAMPIECE5, 0};
constexpr int kUnifPieceCount[MDL_KINDS] = {7, 7, 6, 6};

// Team number to uniform set for the roster's teams: the league's teams
// wear sets 0-33, the extra teams after them reuse a set or wear one of
// their own up to 50.
constexpr std::uint16_t kUnifExtraSets[] = {32, 22, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};

using UnifBytes = std::vector<std::uint8_t>;

// Two A1R5G5B5 colour sources and the palette objects built from them: objects 0 and 2 from `a`,
// object 1 from `b`. An id of -1 means no palette.
struct UnifSlot {
  UnifBytes a, b;
  std::int32_t objects[3] = {-1, -1, -1};
};

// What one kind wears. `present` tells whether a piece was read; textures are indexed by slot and
// then skin, with skin 0 also serving slots that do not vary by skin.
struct UnifKind {
  UniformPiece pieces[UNIF_PIECES];
  bool present[UNIF_PIECES] = {};
  std::int32_t ownpalette = -1;  // piece 1's own palette (players)
  TexHandle* textures[LOD_SLOTS][2] = {};
  bool plainpiece1 = false;  // piece 1 drawn from section 692 in the team's colours
};

// Palette slots 0-1 hold the skins, 2-3 the teams, 4-5 the officials; from 6 on come the working
// palettes, two per kind. The pack handle `igt` is valid only during a load.
struct UnifState {
  bool loaded = false;
  std::uint32_t generation = 0;
  std::uint16_t igt = PACK_NONE;
  std::uint16_t models = PACK_NONE;
  UniformPiece plain;
  bool plainread = false;
  UnifBytes skins[2];      // skin 0 (188), skin 1 (187)
  UnifBytes officials[2];  // kind 2 (190), kind 3 (189)
  UnifBytes teama[2], teamb[2];
  UnifSlot slots[UNIF_PALETTESLOTS];
  UnifKind kinds[MDL_KINDS];
  UnifBytes letters, large, small;
  UnifBytes compose;
  UniformTeams teams{};
  float brightness = 1.0f;
};
UnifState unif;
// Kept outside UnifState so that resetting the state does not restart the count and hand out an
// old number again.
std::uint32_t unifgenerations = 0;

// Gives an empty vector for an absent pack, an empty entry, one above 16 MiB or a failed read, so
// callers need only look at the size.
UnifBytes unifentry(std::uint16_t pack, std::uint32_t entry) {
  if (pack == PACK_NONE) return {};
  const std::uint32_t size = PACK_entrysize(pack, entry);
  if (size == 0 || size > 0x1000000) return {};
  UnifBytes b(size);
  if (!PACK_readentry(pack, entry, b.data())) return {};
  return b;
}

// A colour set: the first 256 entries of a section, or empty with a
// diagnostic when it is shorter.
UnifBytes unifcolours(std::uint16_t pack, std::uint32_t entry, const char* what) {
  UnifBytes b = unifentry(pack, entry);
  if (b.size() < kUnifColourBytes) {
    errorf("MDL_loaduniforms - %s %u holds no colour set\n", what, entry);
    return {};
  }
  // Cuts longer entries to exactly 256 colours, dropping whatever follows.
  b.resize(kUnifColourBytes);
  return b;
}

bool unifcustom(int team) { return unif.teams.iscustom && unif.teams.iscustom(team); }
int unifflags(int team) { return unif.teams.customflags ? unif.teams.customflags(team) : 0; }

void unifreleaseslot(UnifSlot& s) {
  for (std::int32_t& id : s.objects) {
    // Ids are set to -1 once released, so a second call on the same slot releases nothing.
    if (id >= 0) PIXF_releasepalette(id);
    id = -1;
  }
}

std::int32_t unifobject(const UnifBytes& source) {
  if (source.size() < kUnifColourBytes) return -1;
  const ColourTable table{0x7C00, 0x03E0, 0x001F, 0x8000, 256, 16, std::span<const std::uint8_t>(source)};
  const std::int32_t id = PIXF_palettefromformat(&table);
  // Brightness is worked into the palette when it is built; a later change of the factor shows
  // only after the palettes are rebuilt.
  if (id >= 0) PIXF_scalepalette(id, 0, 256, unif.brightness);
  return id;
}

void unifbuildobjects(int slot) {
  UnifSlot& s = unif.slots[slot];
  unifreleaseslot(s);
  s.objects[0] = unifobject(s.a);
  s.objects[1] = unifobject(s.b);
  // A second object from the same colours as object 0; the players' number textures use this one.
  s.objects[2] = unifobject(s.a);
}

// The working palettes of a kind: colours 0-223 from its sets, 224-255
// from the skin, entry 0 transparent.
void unifworking(int kind) {
  const UnifBytes* a = nullptr;
  const UnifBytes* b = nullptr;
  if (kind < 2) {
    a = &unif.teama[kind];
    b = &unif.teamb[kind];
  } else {
    a = b = &unif.officials[kind - 2];
  }
  for (int skin = 0; skin < 2; skin++) {
    // Kind 1 with skin 1, for example, lands in slot 6 + 2 + 1 = 9.
    UnifSlot& s = unif.slots[6 + 2 * kind + skin];
    const UnifBytes& tail = unif.skins[skin];
    auto fill = [&](UnifBytes& out, const UnifBytes& head) {
      out.clear();
      // With either source missing the working set stays empty, its palette ids become -1, and no
      // texture is made from them.
      if (head.size() < kUnifColourBytes || tail.size() < kUnifColourBytes) return;
      // Offsets are in bytes at two per colour: 448 is 224 colours from the head, and the
      // remaining 64 bytes are 32 skin colours taken from the same positions.
      out.assign(head.begin(), head.begin() + 448);
      out.insert(out.end(), tail.begin() + 448, tail.begin() + 512);
      // Clearing both bytes also clears the 0x8000 alpha bit of entry 0.
      out[0] = out[1] = 0;
    };
    fill(s.a, *a);
    fill(s.b, *b);
    unifbuildobjects(6 + 2 * kind + skin);
  }
}

// The colour sets of match team `side` (0 or 1): from igt.dat for a stock
// team or a custom team with flag 4; else the custom team's own palette.
void unifteamcolours(int side, int team, int variant) {
  const std::uint32_t e = MDL_uniformindex(team);
  // The stock entries are stored in the opposite order to the variant number: set 3 with variant 0
  // reads entry base + 2 * 3 + 1. The custom palette callback below gets the variant without this
  // flip.
  const std::uint32_t stockv = static_cast<std::uint32_t>((variant ^ 1) & 1);
  const bool custom = unifcustom(team) && !(unifflags(team) & 0x04);
  if (custom) {
    const std::uint32_t* own = unif.teams.custompalette ? unif.teams.custompalette(team, variant ? 1 : 0) : nullptr;
    if (own) {
      std::array<std::uint8_t, 1024> argb{};
      // Splits each colour lowest byte first, so the byte order is the same whatever the host's.
      for (int i = 0; i < 256; i++)
        for (int k = 0; k < 4; k++) argb[static_cast<std::size_t>(4 * i + k)] = static_cast<std::uint8_t>(own[i] >> (8 * k));
      UnifBytes converted(kUnifColourBytes);
      if (PIXF_convertnamed(argb, "A8R8G8B8", converted, "A1R5G5B5", 256)) {
        // A custom team has one palette, so both colour sources get the same set.
        unif.teama[side] = converted;
        unif.teamb[side] = converted;
        return;
      }
    }
    errorf("MDL_loaduniforms - custom team %d has no uniform palette; it wears its base team's colours\n", team);
  }
  // Also reached by a custom team whose palette is missing or cannot be converted;
  // MDL_uniformindex has then already led to its base team's set where a base team callback
  // exists.
  unif.teama[side] = unifcolours(unif.igt, UNIF_COLOURSA + 2 * e + stockv, "colour set");
  unif.teamb[side] = unifcolours(unif.igt, UNIF_COLOURSB + 2 * e + stockv, "colour set");
}

// Reads a kind's pieces afresh. Officials take all of theirs from the models pack and ignore team
// and variant.
void unifpieces(int kind, int team, int variant) {
  UnifKind& k = unif.kinds[kind];
  const std::uint32_t e = kind < 2 ? MDL_uniformindex(team) : 0;
  const std::uint32_t v = static_cast<std::uint32_t>((variant ^ 1) & 1);
  for (int p = 0; p < UNIF_PIECES; p++) {
    k.pieces[p] = UniformPiece{};
    k.present[p] = false;
    // Kinds 2 and 3 have six pieces; their seventh is left cleared and not present.
    if (p >= kUnifPieceCount[kind]) continue;
    const std::uint16_t code = kind < 2 ? kUnifPlayerCodes[p] : 0;
    std::uint16_t pack = unif.igt;
    std::uint32_t entry = 0;
    if (code == 0) {
      pack = unif.models;
      entry = (kind < 2 ? UNIF_PLAYERPIECES : UNIF_OFFICIALPIECES) + static_cast<std::uint32_t>(p);
    } else if (code & 0x8000) {
      // Set 5 with variant 1 gives v = 0 and so entry base + 10; variant 0 gives base + 11.
      entry = (code & 0x7FFFu) + v + 2 * e;
    } else {
      entry = code + e;
    }
    std::string why;
    const UnifBytes bytes = unifentry(pack, entry);
    if (!UNIF_readpiece(bytes, &k.pieces[p], &why)) {
      errorf("MDL_loaduniforms - piece %d of kind %d (entry %u) refused: %s\n", p, kind, entry, why.c_str());
      // A refused piece only leaves its own slot without a texture; the others still load.
      continue;
    }
    k.present[p] = true;
  }
  // Decided at load time from the custom team's flags or the uniform screen callback; stock teams
  // never use the plain piece.
  k.plainpiece1 = kind < 2 && unifcustom(team) &&
                  ((unifflags(team) & 0x20) || (unif.teams.uniformscreenside && unif.teams.uniformscreenside() == 1));
}

TexHandle* uniftexture(const UniformPiece& piece, std::int32_t palette, std::uint32_t options) {
  if (palette < 0 || piece.width == 0 || piece.height == 0) return nullptr;
  const PixelFormat format{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, palette};
  TexHandle* t = TEX_create(piece.width, piece.height, options, &format);
  // A texture that could not be filled is freed at once, so callers get either a complete texture
  // or null.
  if (t && !TEX_upload(t, piece.pixels, piece.width, &format)) {
    TEX_free(t);
    t = nullptr;
  }
  return t;
}

// Textures are freed before the palette they were made with. The working palettes are not touched
// here; they belong to the palette slots.
void uniffreetextures(int kind) {
  UnifKind& k = unif.kinds[kind];
  for (auto& row : k.textures)
    for (TexHandle*& t : row) {
      if (t) TEX_free(t);
      t = nullptr;
    }
  if (k.ownpalette >= 0) PIXF_releasepalette(k.ownpalette);
  k.ownpalette = -1;
}

std::int32_t unifworkingpalette(int kind, int skin) { return unif.slots[6 + 2 * kind + (skin & 1)].objects[0]; }

// Fills the slots of one kind; the working palettes must already be built. Slot 3 of players and
// slot 0 of officials stay empty, because UNIF_dress puts the figure's own number texture there.
void unifmaketextures(int kind) {
  uniffreetextures(kind);
  UnifKind& k = unif.kinds[kind];
  const auto piece = [&](int p) -> const UniformPiece* { return k.present[p] ? &k.pieces[p] : nullptr; };
  const auto make = [&](int slot, int p, std::int32_t palette, std::uint32_t options, int skin) {
    if (const UniformPiece* pc = piece(p)) k.textures[slot][skin] = uniftexture(*pc, palette, options);
  };
  const auto skinned = [&](int slot, int p) {
    for (int skin = 0; skin < 2; skin++) make(slot, p, unifworkingpalette(kind, skin), kUnifPageOptions, skin);
  };
  if (kind < 2) {
    skinned(0, 0);
    if (k.plainpiece1) {
      if (unif.plainread) k.textures[1][0] = uniftexture(unif.plain, unifworkingpalette(kind, 0), kUnifPageOptions);
    } else if (const UniformPiece* pc = piece(1); pc && pc->palette.size() == kUnifColourBytes) {
      k.ownpalette = unifobject(pc->palette);
      k.textures[1][0] = uniftexture(*pc, k.ownpalette, kUnifPageOptions);
    }
    skinned(2, 2);
    for (int p = 4; p < 7; p++) make(p, p, unifworkingpalette(kind, 0), kUnifPageOptions, 0);
  } else {
    make(1, 1, unifworkingpalette(kind, 0), kUnifPow2Options, 0);
    skinned(2, 2);
    make(3, 3, unifworkingpalette(kind, 0), kUnifPow2Options, 0);
    make(4, 4, unifworkingpalette(kind, 0), kUnifPageOptions, 0);
    skinned(5, 5);
  }
}

void unifreadglyphs() {
  unif.letters = unifentry(unif.models, UNIF_LETTERS);
  unif.large = unifentry(unif.models, UNIF_LARGEDIGITS);
  unif.small = unifentry(unif.models, UNIF_SMALLDIGITS);
  unif.compose.assign(NUMTEX_BYTES, 0);
}

void unifreadskins() {
  unif.skins[0] = unifcolours(unif.models, UNIF_SKIN0, "model entry");
  unif.skins[1] = unifcolours(unif.models, UNIF_SKIN1, "model entry");
}

void unifnewgeneration() {
  unifgenerations++;
  // Zero is skipped on wrap because UNIF_generation returns it for "nothing loaded".
  if (unifgenerations == 0) unifgenerations = 1;
  unif.generation = unifgenerations;
}

}  // namespace

// Parses a 10-byte little-endian header (palette offset at byte 0, width at 6, height at 8)
// followed by one byte per pixel. A 128 x 64 piece needs 10 + 8192 bytes, and a palette offset of
// 8192 then points at byte 8202. On failure `*out` is left as it was.
bool UNIF_readpiece(std::span<const std::uint8_t> b, UniformPiece* out, std::string* why) {
  const auto fail = [&](const char* w) {
    if (why) *why = w;
    return false;
  };
  if (!out) return fail("no piece");
  if (b.size() < 10) return fail("the entry is shorter than a piece header");
  const std::uint32_t paloffset = static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<std::uint32_t>(b[3]) << 24;
  const std::uint16_t w = static_cast<std::uint16_t>(b[6] | b[7] << 8), h = static_cast<std::uint16_t>(b[8] | b[9] << 8);
  if (w == 0 || h == 0 || w > 256 || h > 256) return fail("the piece's size is out of range");
  const std::size_t pixels = static_cast<std::size_t>(w) * h;
  // Compared by subtraction, which cannot wrap since the size is known to be at least 10.
  if (pixels > b.size() - 10) return fail("the pixels run past the entry");
  UniformPiece p;
  p.width = w;
  p.height = h;
  p.pixels.assign(b.begin() + 10, b.begin() + 10 + static_cast<std::ptrdiff_t>(pixels));
  // The offset counts from the end of the header. The first test keeps the subtraction in the
  // second from wrapping; a palette that does not fit is left empty and the piece is still
  // accepted.
  if (paloffset <= b.size() - 10 && b.size() - 10 - paloffset >= kUnifColourBytes)
    p.palette.assign(b.begin() + 10 + paloffset, b.begin() + 10 + paloffset + kUnifColourBytes);
  *out = std::move(p);
  return true;
}

void MDL_setuniformteams(const UniformTeams& teams) { unif.teams = teams; }
void MDL_setuniformbrightness(float factor) { unif.brightness = factor; }

// Custom teams are first mapped to their base team. Teams 0-33 are their own set; team 36 is extra
// team 2 and wears set 34. Without a count callback there are 34 + 19 = 53 teams, and numbers
// outside the range give UNIF_OUTSIDESET.
std::uint16_t MDL_uniformindex(int team) {
  if (unifcustom(team) && unif.teams.baseteam) team = unif.teams.baseteam(team);
  const int count = unif.teams.teamcount ? unif.teams.teamcount() : 34 + static_cast<int>(std::size(kUnifExtraSets));
  if (team < 0 || team >= count) return UNIF_OUTSIDESET;
  if (team < 34) return static_cast<std::uint16_t>(team);
  const std::size_t extra = static_cast<std::size_t>(team - 34);
  return extra < std::size(kUnifExtraSets) ? kUnifExtraSets[extra] : UNIF_OUTSIDESET;
}

// Starts from an empty state and builds every slot and kind. It returns 1 even when igt.dat is
// missing: the pieces and colours from that pack are then absent and reported.
int MDL_loadpreviewuniforms(std::uint16_t models, int settings, const int teams[2], const int variants[2]) {
  MDL_freeuniforms();
  unif.models = models;
  bool opened = false;
  unif.igt = PACK_find("igt.dat");
  // A pack that was already open is borrowed; only one opened here is closed at the end.
  if (unif.igt == PACK_NONE) {
    unif.igt = PACK_open("igt.dat", UNIF_INDEXBYTES);
    opened = unif.igt != PACK_NONE;
  }
  if (unif.igt == PACK_NONE) errorf("MDL_loadpreviewuniforms - igt.dat cannot be opened\n");
  std::string why;
  unif.plainread = UNIF_readpiece(unifentry(unif.igt, UNIF_PLAINPIECE), &unif.plain, &why);
  for (UnifSlot& s : unif.slots) s = UnifSlot{};
  MODEL_selectsettings(settings);
  if (!MDL_lodlevel(0, 0) && !MDL_lodlevel(2, 0)) MDL_loadlodmodels(models);
  unifreadskins();
  unif.officials[0] = unifcolours(models, UNIF_OFFICIAL2, "model entry");
  unif.officials[1] = unifcolours(models, UNIF_OFFICIAL3, "model entry");
  for (int side = 0; side < 2; side++) unifteamcolours(side, teams ? teams[side] : 0, variants ? variants[side] : side);
  // Source-only slots.
  unif.slots[0].a = unif.slots[0].b = unif.skins[0];
  unif.slots[1].a = unif.slots[1].b = unif.skins[1];
  for (int side = 0; side < 2; side++) {
    unif.slots[2 + side].a = unif.teama[side];
    unif.slots[2 + side].b = unif.teamb[side];
  }
  unif.slots[4].a = unif.slots[4].b = unif.officials[0];
  unif.slots[5].a = unif.slots[5].b = unif.officials[1];
  for (int s = 0; s < 6; s++) unifbuildobjects(s);
  // Pieces and working palettes come first, since the textures need both.
  for (int kind = 0; kind < MDL_KINDS; kind++) {
    unifpieces(kind, kind < 2 && teams ? teams[kind] : 0, kind < 2 && variants ? variants[kind] : 0);
    unifworking(kind);
    unifmaketextures(kind);
  }
  unifreadglyphs();
  MDL_setparticles(1);
  if (opened) PACK_close(unif.igt);
  // Forgotten even when the pack stays open elsewhere, so a stale handle cannot be read later.
  unif.igt = PACK_NONE;
  unif.loaded = true;
  unifnewgeneration();
  return 1;
}

// Redresses team kind 0 or 1 only. It needs an earlier preview load, which supplies the models
// pack and the plain piece.
int MDL_loadgameuniforms(int kind, int team, int variant) {
  if (!unif.loaded || kind < 0 || kind > 1) return 0;
  bool opened = false;
  unif.igt = PACK_find("igt.dat");
  if (unif.igt == PACK_NONE) {
    unif.igt = PACK_open("igt.dat", UNIF_INDEXBYTES);
    opened = unif.igt != PACK_NONE;
  }
  // The old textures go before unifworking releases the palettes they were made with.
  uniffreetextures(kind);
  unifpieces(kind, team, variant);
  unifreadskins();
  unifteamcolours(kind, team, variant);
  unif.slots[2 + kind].a = unif.teama[kind];
  unif.slots[2 + kind].b = unif.teamb[kind];
  unifbuildobjects(2 + kind);
  unifworking(kind);
  unifmaketextures(kind);
  if (opened) PACK_close(unif.igt);
  unif.igt = PACK_NONE;
  unifnewgeneration();
  return 1;
}

// Releases textures and palettes, then resets the state. The order matters, as the reset wipes the
// only record of the ids. Team callbacks and brightness survive.
void MDL_freeuniforms() {
  for (int kind = 0; kind < MDL_KINDS; kind++) {
    uniffreetextures(kind);
    unif.kinds[kind] = UnifKind{};
  }
  for (UnifSlot& s : unif.slots) {
    unifreleaseslot(s);
    s = UnifSlot{};
  }
  const UniformTeams teams = unif.teams;
  const float brightness = unif.brightness;
  const bool wasloaded = unif.loaded;
  unif = UnifState{};
  unif.teams = teams;
  unif.brightness = brightness;
  // Figures still dressed with the freed textures draw untextured.
  if (wasloaded) unifnewgeneration();
  unif.generation = 0;
}

int MDL_uniformsloaded() { return unif.loaded ? 1 : 0; }

std::uint32_t UNIF_generation() { return unif.loaded ? unif.generation : 0; }

// Clears the figure's slots first, so any early return leaves only what was set up to that point:
// null slots when nothing is loaded, the shared textures when no number can be made.
void UNIF_dress(PlayerModel* m) {
  if (!m) return;
  std::fill(std::begin(m->slots), std::end(m->slots), nullptr);
  m->uniformgeneration = UNIF_generation();
  if (!unif.loaded) return;
  const int kind = m->kind & 3;
  const int skin = m->skin & 1;
  const UnifKind& k = unif.kinds[kind];
  for (int slot = 0; slot < LOD_SLOTS; slot++)
    m->slots[slot] = k.textures[slot][skin] ? k.textures[slot][skin] : k.textures[slot][0];
  // The number texture: the jersey back (players) or shirt (officials).
  const bool player = kind < 2;
  const int piece = player ? 3 : 0;
  if (!k.present[piece] || !m->shared) return;
  const UniformPiece& back = k.pieces[piece];
  const NumberGlyphs glyphs{unif.letters, unif.large, unif.small};
  const std::uint16_t w = player ? NUMTEX_PLAYERW : NUMTEX_OFFICIALW, h = player ? NUMTEX_PLAYERH : NUMTEX_OFFICIALH;
  // Checked before composing, because the texture created below has this fixed size.
  if (back.width != w || back.height != h) {
    errorf("MDL_applyuniform - the number piece of kind %d is %u x %u\n", kind, back.width, back.height);
    return;
  }
  // All figures compose into the same buffer, so the result must be uploaded before the next
  // figure is dressed.
  const bool made = player ? NUMTEX_player(unif.compose, back.pixels, glyphs, m->jersey, m->name)
                           : NUMTEX_official(unif.compose, back.pixels, glyphs, m->jersey);
  if (!made) return;
  // Players use object 2 of slot 7 (kind 0) or slot 8 (kind 1); the figure's own skin does not
  // enter into the choice.
  const std::int32_t palette = player ? unif.slots[kind == 0 ? 7 : 8].objects[2] : unif.slots[6 + 2 * kind].objects[0];
  if (palette < 0) return;
  ModelShared& s = *m->shared;
  const PixelFormat format{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, palette};
  // The number texture is kept from one dressing to the next and only uploaded again, unless its
  // palette, generation or size has changed.
  if (s.numbertexture && (s.numberpalette != palette || s.numbergeneration != unif.generation ||
                          s.numbertexture->width != w || s.numbertexture->height != h)) {
    TEX_free(s.numbertexture);
    s.numbertexture = nullptr;
  }
  if (!s.numbertexture) s.numbertexture = TEX_create(w, h, kUnifPageOptions, &format);
  if (!s.numbertexture) return;
  s.numberpalette = palette;
  s.numbergeneration = unif.generation;
  if (!TEX_upload(s.numbertexture, unif.compose, w, &format)) return;
  // Set last, so a failed upload leaves the slot as it was; the texture stays in the shared record
  // for another try.
  m->slots[player ? 3 : 0] = s.numbertexture;
}

std::int32_t UNIF_paletteobject(int slot, int object) {
  if (slot < 0 || slot >= UNIF_PALETTESLOTS || object < 0 || object > 2) return -1;
  return unif.slots[slot].objects[object];
}

// The span looks into the slot's own storage and is void once that slot is reloaded or freed.
std::span<const std::uint8_t> UNIF_source(int slot, bool b) {
  if (slot < 0 || slot >= UNIF_PALETTESLOTS) return {};
  return b ? unif.slots[slot].b : unif.slots[slot].a;
}

// Gives exactly the texture asked for: unlike UNIF_dress, it returns null for skin 1 where only
// skin 0 was made.
TexHandle* UNIF_texture(int kind, int slot, int skin) {
  if (kind < 0 || kind >= MDL_KINDS || slot < 0 || slot >= LOD_SLOTS || skin < 0 || skin > 1) return nullptr;
  return unif.kinds[kind].textures[slot][skin];
}

// Holds the number image composed last, for whichever figure that was; it is empty before the
// first load.
std::span<const std::uint8_t> UNIF_composition() { return unif.compose; }
