// Team uniforms: piece images checked against their entries, the uniform
// set of a team, the palette slots, the textures of each kind, the number
// textures as golden bytes, custom teams, the reload after a replay and
// the free.
#include "render/3d/uniforms.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "render/3d/numbertex.h"
#include "render/images/palobject.h"
#include "render/textures/texman.h"
#include "tests/render/3d/scene_fixture.h"
#include "tools/mkdata/figures.h"
#include "tools/mkdata/uniforms.h"

namespace {

using UnifTestBytes = std::vector<std::uint8_t>;

// Turns the generated entries into a vector indexed by entry number. Numbers the generator does
// not supply stay as empty entries, so later indices keep their places, and entries at or past
// count are dropped.
std::vector<UnifTestBytes> uniftestentries(const std::string& pack, std::size_t count) {
  std::vector<UnifTestBytes> out(count);
  for (auto& [entry, section] : mkdata::uniformentries(pack))
    if (entry < count) out[entry] = section.data;
  return out;
}

// Colours are 16-bit words stored low byte first, so bytes 1F 80 at 2 * i read as 0x801F.
std::uint16_t uniftestcolour(std::span<const std::uint8_t> set, int i) {
  return static_cast<std::uint16_t>(set[static_cast<std::size_t>(2 * i)] | set[static_cast<std::size_t>(2 * i + 1)] << 8);
}

// FNV-1a of a composition, so a golden table stays short.
std::uint32_t uniftesthash(std::span<const std::uint8_t> b) {
  std::uint32_t h = 2166136261u;
  for (std::uint8_t c : b) h = (h ^ c) * 16777619u;
  return h;
}

// The league as the tests see it: 40 roster teams; 200 and 201 custom
// (201 with its own palettes), both based on team 5; 202 custom with flag
// 4; 203 custom based on 5 whose palette is missing.
int uniftestteamcount() { return 40; }
int uniftestiscustom(int team) { return team >= 200 && team <= 203; }
int uniftestbase(int team) { return uniftestiscustom(team) ? 5 : team; }
int uniftestflags(int team) { return team == 202 ? 0x04 : team == 200 ? 0x20 : 0; }
// The tables are static so that the returned pointer outlives the call, and each call refills them
// with the same values. Entry 16 is 0xFF100000 for side 0 and 0xFF1000FF for side 1, which keeps
// the two sides apart in a comparison.
const std::uint32_t* uniftestpalette(int team, int side) {
  static std::array<std::uint32_t, 256> own[2];
  for (int s = 0; s < 2; s++)
    for (int i = 0; i < 256; i++) own[s][static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i) << 16 | (s ? 0xFF : 0);
  return team == 203 ? nullptr : own[side & 1].data();
}

// Writes both packs, opens the model pack and installs the test league, so that a test only has to
// call load and then figure. load fills the palette slots and shared textures; figure creates a
// model on the layer and dresses it from them, so it gets textures only after a load.
class Uniforms : public scene3d::Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    putpack("igt.dat", uniftestentries("igt.dat", UNIF_INDEXBYTES / 12));
    std::vector<UnifTestBytes> models = uniftestentries("model01.dat", 294);
    // The two figure entries must be replaced before putpack, which fixes every offset and size in
    // the index.
    models[MKFIG_PLAYERENTRY] = MKFIG_lodmodel(false);
    models[MKFIG_OFFICIALENTRY] = MKFIG_lodmodel(true);
    putpack("model01.dat", models);
    // 3528 is the size of the index, 294 entries of 12 bytes each.
    pack = PACK_open("model01.dat", 3528);
    ASSERT_NE(pack, PACK_NONE);
    MDL_setuniformteams(UniformTeams{uniftestteamcount, uniftestiscustom, uniftestbase, uniftestflags, uniftestpalette, nullptr});
  }
  void TearDown() override {
    // Figures go first, while the textures they point to still exist. The layer is null if the
    // base SetUp failed before creating it.
    if (layer)
      while (layer->newest) OBJ_destroy(layer, layer->newest);
    // Some tests have already freed the uniforms themselves, so this call must also work when
    // nothing is loaded.
    MDL_freeuniforms();
    MDL_setuniformteams(UniformTeams{});
    PACK_close(pack);
    Scene3DTest::TearDown();
    MDL_resetmodule();
  }
  // Returns 1 on success. Variant 0 selects the colour set generated with 1 as its second argument
  // and variant 1 the one generated with 0, which is why the tests expect MKUNIF_colourset(3, 1,
  // ...) for home and (7, 0, ...) for away.
  int load(int home, int away, int vhome = 0, int vaway = 1) {
    const int teams[2] = {home, away}, variants[2] = {vhome, vaway};
    return MDL_loadpreviewuniforms(pack, 5, teams, variants);
  }
  // Dressing also composes the number texture, which UNIF_composition then returns until the next
  // figure is dressed. The object stays on the layer until TearDown destroys it.
  DisplayObject* figure(int kind, int jersey, const std::string& name, int skin = 0) {
    AnimModelCreate c{0, 0, 0, nullptr, static_cast<std::uint8_t>(kind)};
    DisplayObject* o = OBJ_create(layer, 7, &c);
    UniformDress d;
    d.surname = name;
    d.kind = kind;
    d.variant = skin;
    d.height = 74;
    d.jersey = jersey;
    MDL_applyuniform(o, d);
    return o;
  }
  std::uint16_t pack = PACK_NONE;
};

TEST(UniformPieces, DamagedPiecesAreRefused) {
  struct Case {
    UnifTestBytes bytes;
    bool ok;
    // Expected palette size in bytes, 512 for 256 colours or 0 for none; checked only when the
    // piece is accepted.
    std::size_t palette;
  };
  const std::uint8_t px[4] = {1, 2, 3, 4};
  const UnifTestBytes pal(512, 7);
  const UnifTestBytes good = MKUNIF_piece(2, 2, px, &pal);
  const std::uint8_t px16[16] = {};
  UnifTestBytes shortpixels = MKUNIF_piece(4, 4, px16, nullptr);
  // Twenty bytes cannot hold the header and all 16 pixels.
  shortpixels.resize(20);
  UnifTestBytes badpalette = good;
  badpalette[0] = 0xFF;  // the palette offset points past the entry
  UnifTestBytes huge = good;
  // The width is a little-endian word at byte 6, so 01 02 reads as 0x0201.
  huge[6] = 0x01;
  huge[7] = 0x02;  // 513 wide
  // A bad palette offset costs the piece only its palette, so it is still accepted with palette
  // size 0. Missing pixels, an excessive width or a short header refuse the whole piece.
  for (const Case& c : {Case{good, true, 512}, Case{MKUNIF_piece(2, 2, px, nullptr), true, 0}, Case{{1, 2, 3}, false, 0},
                        Case{shortpixels, false, 0}, Case{badpalette, true, 0}, Case{huge, false, 0},
                        Case{UnifTestBytes(10, 0), false, 0}}) {
    UniformPiece p;
    std::string why;
    EXPECT_EQ(UNIF_readpiece(c.bytes, &p, &why), c.ok) << why;
    if (c.ok) {
      EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);
      EXPECT_EQ(p.palette.size(), c.palette);
    }
  }
}

TEST(UniformPieces, TheUniformSetOfATeam) {
  // This test has no fixture, so it installs the league itself and must clear it again at the end.
  MDL_setuniformteams(UniformTeams{uniftestteamcount, uniftestiscustom, uniftestbase, uniftestflags, uniftestpalette, nullptr});
  // Roster numbers and set numbers part after 33: team 34 wears set 32, 35 wears 22, and 36 and 39
  // wear the set two below their number. Non-custom numbers outside 0-39 share one set, and custom
  // team 201 takes that of its base, 5.
  const std::map<int, int> sets = {{0, 0}, {33, 33}, {34, 32}, {35, 22}, {36, 34}, {39, 37},
                                   {40, UNIF_OUTSIDESET}, {125, UNIF_OUTSIDESET}, {-1, UNIF_OUTSIDESET}, {201, 5}};
  for (const auto& [team, set] : sets) EXPECT_EQ(MDL_uniformindex(team), set) << team;
  MDL_setuniformteams(UniformTeams{});
}

TEST_F(Uniforms, PaletteSlotsTakeTheirSources) {
  ASSERT_EQ(load(3, 7), 1);
  // Slot 2: team 0 wears set 3 at home (v' 1), slot 3 team 1 set 7 away (v' 0).
  EXPECT_EQ(UNIF_source(2, false).size(), 512u);
  // The last argument picks the second of a slot's two colour sets, matching the second argument
  // of UNIF_source.
  const UnifTestBytes home3 = MKUNIF_colourset(3, 1, false), away7 = MKUNIF_colourset(7, 0, false), away7b = MKUNIF_colourset(7, 0, true);
  EXPECT_TRUE(std::equal(home3.begin(), home3.end(), UNIF_source(2, false).begin()));
  EXPECT_TRUE(std::equal(away7.begin(), away7.end(), UNIF_source(3, false).begin()));
  EXPECT_TRUE(std::equal(away7b.begin(), away7b.end(), UNIF_source(3, true).begin()));
  for (int slot = 0; slot < UNIF_PALETTESLOTS; slot++)
    for (int object = 0; object < 3; object++) EXPECT_GE(UNIF_paletteobject(slot, object), 0) << slot << " " << object;
  // Working slots: 0 transparent, 1-223 the kind's set, 224-255 the skin.
  const auto model = uniftestentries("model01.dat", 294);
  for (int kind = 0; kind < MDL_KINDS; kind++)
    for (int skin = 0; skin < 2; skin++) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " skin " << skin);
      // Two working slots per kind follow the first six, so kind 1 with skin 1 is slot 9.
      const std::span<const std::uint8_t> w = UNIF_source(6 + 2 * kind + skin, false);
      ASSERT_EQ(w.size(), 512u);
      // Players take the colours of the loaded teams, home for kind 0 and away for kind 1; the
      // other kinds take fixed entries of the model pack.
      const std::span<const std::uint8_t> set = kind == 0 ? std::span<const std::uint8_t>(home3)
                                                : kind == 1 ? std::span<const std::uint8_t>(away7)
                                                            : std::span<const std::uint8_t>(model[kind == 2 ? 190 : 189]);
      // The skin entries run backwards, 188 for skin 0 and 187 for skin 1. They are indexed by the
      // full colour number, so colour 224 is read at 224 and not at 0.
      const UnifTestBytes& skins = model[skin ? 187 : 188];
      EXPECT_EQ(uniftestcolour(w, 0), 0);
      for (int i : {1, 64, 79, 223}) EXPECT_EQ(uniftestcolour(w, i), uniftestcolour(set, i)) << i;
      for (int i : {224, 240, 255}) EXPECT_EQ(uniftestcolour(w, i), uniftestcolour(skins, i)) << i;
    }
  // Skins differ only in colours 224-255.
  for (int kind = 0; kind < MDL_KINDS; kind++) {
    // The split at byte 448 is colour 224 at two bytes a colour.
    const auto a = UNIF_source(6 + 2 * kind, false), b = UNIF_source(7 + 2 * kind, false);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 448, b.begin())) << kind;
    EXPECT_FALSE(std::equal(a.begin() + 448, a.end(), b.begin() + 448)) << kind;
  }
}

TEST_F(Uniforms, EachKindHasItsTextures) {
  ASSERT_EQ(load(3, 7), 1);
  struct Case {
    int kind, slot;
    bool skin0, skin1;
  };
  // True then false marks a texture that exists once, under skin 0, for both skins. False twice
  // marks a slot with no shared texture, such as slot 3 of kind 0, where each figure's number
  // texture goes.
  for (const Case& c : {Case{0, 0, true, true}, Case{0, 1, true, false}, Case{0, 2, true, true}, Case{0, 3, false, false},
                        Case{0, 4, true, false}, Case{1, 6, true, false}, Case{2, 0, false, false}, Case{2, 1, true, false},
                        Case{2, 2, true, true}, Case{3, 5, true, true}, Case{3, 6, false, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " slot " << c.slot);
    EXPECT_EQ(UNIF_texture(c.kind, c.slot, 0) != nullptr, c.skin0);
    EXPECT_EQ(UNIF_texture(c.kind, c.slot, 1) != nullptr, c.skin1);
  }
  // A dressed figure holds its kind's textures and its own number texture.
  DisplayObject* p = figure(1, 12, "SMITH", 1);
  const PlayerModel* m = MDL_instance(p);
  EXPECT_EQ(m->slots[0], UNIF_texture(1, 0, 1));
  // Slot 4 has no version for skin 1, so this figure of skin 1 falls back to the one stored under
  // skin 0.
  EXPECT_EQ(m->slots[4], UNIF_texture(1, 4, 0));
  ASSERT_NE(m->slots[3], nullptr);
  EXPECT_EQ(m->slots[3], m->shared->numbertexture);
  EXPECT_EQ(m->slots[3]->width, 128);
  // Kind 2 has no shared texture in slot 0, so a filled slot here was made for this figure.
  DisplayObject* o = figure(2, 5, "");
  ASSERT_NE(MDL_instance(o)->slots[0], nullptr);
  EXPECT_EQ(MDL_instance(o)->slots[0]->height, 128);
  EXPECT_EQ(MDL_instance(o)->slots[6], nullptr);
}

// The composed number textures: every glyph pixel checked at its place
// against the sample glyphs and the cloth's shading, then whole textures
// as golden hashes (recorded once these checks passed).
TEST_F(Uniforms, NumberTexturesAsGoldenBytes) {
  ASSERT_EQ(load(3, 7), 1);
  const auto model = uniftestentries("model01.dat", 294);
  // Set 3's jersey back is the expected cloth in every case, kind 1 included.
  const UniformPiece back = [] {
    UniformPiece p;
    UNIF_readpiece(uniftestentries("igt.dat", 700)[693 + 3], &p, nullptr);
    return p;
  }();
  struct Glyph {
    std::uint32_t table;  // 183 large, 184 small
    int index, x, y;
  };
  struct Case {
    int kind, jersey;
    std::vector<Glyph> glyphs;
  };
  // One digit is centred at x 54, while two stand at 39 and 68. Number 0 is drawn as two zeros,
  // and 112 shows only its last two digits, 1 and 2; its small digits are not checked.
  for (const Case& c : {
           Case{0, 7, {{183, 7, 54, 27}, {184, 7, 9, 52}}},
           Case{0, 0, {{183, 0, 39, 27}, {183, 0, 68, 27}, {184, 0, 5, 52}, {184, 0, 13, 52}}},
           Case{1, 12, {{183, 1, 39, 27}, {183, 2, 68, 27}, {184, 1, 5, 52}, {184, 2, 13, 52}}},
           Case{0, 112, {{183, 1, 39, 27}, {183, 2, 68, 27}}},
       }) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " number " << c.jersey);
    figure(c.kind, c.jersey, "");
    const auto out = UNIF_composition();
    ASSERT_EQ(out.size(), NUMTEX_BYTES);
    for (const Glyph& g : c.glyphs) {
      const int gw = g.table == 183 ? 24 : 6, gh = g.table == 183 ? 30 : 9;
      const UnifTestBytes& t = model[g.table];
      int inked = 0;
      for (int y = 0; y < gh; y++)
        for (int x = 0; x < gw; x++) {
          // The glyphs are stacked in one column, so small digit 2 starts at byte 2 * 9 * 6 = 108.
          const int v = t[static_cast<std::size_t>((g.index * gh + y) * gw + x)];
          const int px = g.x + x, py = g.y + y;
          // Cloth values 64 to 79 give shades 0 to 15, and other values count as 15. Cloth 70 has
          // shade 6, so a glyph value of 1 becomes 4 and a 2 becomes 12; elsewhere the cloth shows
          // through unchanged.
          const int d = back.pixels[static_cast<std::size_t>(py * 128 + px)], s = d >= 64 && d - 64 <= 15 ? d - 64 : 15;
          const int want = v == 1 ? 1 + s / 2 : v == 2 ? 9 + s / 2 : d;
          // Counting inked pixels stops a blank glyph, which would match the bare cloth, from
          // passing.
          inked += v == 1;
          ASSERT_EQ(out[static_cast<std::size_t>(py * 128 + px)], want) << px << "," << py;
        }
      EXPECT_GT(inked, 0);
    }
  }
  // Whole textures: players with and without a name (a space, letters
  // past the table), an official's 5 and 10, number 0.
  struct Golden {
    int kind, jersey;
    const char* name;
    std::uint32_t hash;
  };
  // A hash covers the name and the rest of the texture that the glyph checks skip, but it cannot
  // tell where a difference lies. Any change to the sample pieces or to the composition changes
  // these values.
  for (const Golden& g : {Golden{0, 7, "", 0x70741ee1u}, Golden{0, 12, "LINDQVIST", 0xf5c2d162u},
                          Golden{2, 5, "", 0xcd13e531u}, Golden{2, 10, "", 0xc945ea94u},
                          Golden{1, 0, "AB CD", 0x2c9d65fcu}}) {
    figure(g.kind, g.jersey, g.name);
    EXPECT_EQ(uniftesthash(UNIF_composition()), g.hash) << g.kind << " " << g.jersey << " " << g.name;
  }
}

TEST_F(Uniforms, CustomTeamsAndTeamsPastTheRoster) {
  struct Case {
    int team;
    const char* colours;  // "stock N": set N's; "own": the custom palette
    bool plainhelmet;
    bool diagnostic;
  };
  // The custom palette as it should arrive in a slot: each ARGB word is split into bytes, lowest
  // first, then converted to 16-bit colours.
  const auto own = [] {
    UnifTestBytes b(512);
    std::array<std::uint8_t, 1024> argb{};
    const std::uint32_t* p = uniftestpalette(201, 0);
    for (int i = 0; i < 256; i++)
      for (int k = 0; k < 4; k++) argb[static_cast<std::size_t>(4 * i + k)] = static_cast<std::uint8_t>(p[i] >> (8 * k));
    PIXF_convertnamed(argb, "A8R8G8B8", b, "A1R5G5B5", 256);
    return b;
  }();
  // Team 202 wears its base set although a palette is available, while 203 does so because its
  // palette is null, and only that is reported. Team 60 is neither custom nor on the roster, so it
  // gets the outside set.
  for (const Case& c : {Case{202, "stock 5", false, false}, Case{201, "own", false, false}, Case{200, "own", true, false},
                        Case{203, "stock 5", false, true}, Case{60, "stock 65", false, false}}) {
    SCOPED_TRACE(c.team);
    // Without this, the message from team 203 would still be found when team 60 is checked.
    diagnostics.clear();
    ASSERT_EQ(load(c.team, 1), 1);
    // The set number follows the six characters of "stock ".
    const UnifTestBytes want = std::string(c.colours) == "own" ? own : MKUNIF_colourset(std::stoi(std::string(c.colours).substr(6)), 1, false);
    const auto a = UNIF_source(2, false), b = UNIF_source(2, true);
    ASSERT_EQ(a.size(), 512u);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), a.begin()));
    if (std::string(c.colours) == "own") {
      EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << "own colours are both sets";
    }
    EXPECT_EQ(said("wears its base team's colours"), c.diagnostic);
    // The helmet: its own palette, or the plain piece in the team's colours.
    ASSERT_NE(UNIF_texture(0, 1, 0), nullptr);
    // The plain helmet is recognised by its palette: it shares the object of slot 6, the working
    // slot of kind 0 with skin 0, where other helmets have their own.
    EXPECT_EQ(UNIF_texture(0, 1, 0)->palette == UNIF_paletteobject(6, 0), c.plainhelmet);
  }
}

TEST_F(Uniforms, AReloadRedressesAndAFreeLeavesNothing) {
  ASSERT_EQ(load(3, 7), 1);
  DisplayObject* p = figure(0, 7, "");
  // The generation tells a figure dressed from the current textures from one whose slots are
  // stale; a reload changes it, and dressing copies it into the figure.
  const std::uint32_t before = UNIF_generation();
  EXPECT_EQ(MDL_instance(p)->uniformgeneration, before);
  // The replay's reload: team 0 in set 9; slots filled before are stale
  // until the figure is dressed again.
  ASSERT_EQ(MDL_loadgameuniforms(0, 9, 1), 1);
  EXPECT_NE(UNIF_generation(), before);
  const UnifTestBytes away9 = MKUNIF_colourset(9, 0, false);
  EXPECT_TRUE(std::equal(away9.begin(), away9.end(), UNIF_source(2, false).begin()));
  // Kind 2 is an official, so the call returns 0.
  EXPECT_EQ(MDL_loadgameuniforms(2, 9, 1), 0) << "only player kinds are reloaded";
  UniformDress d;
  d.jersey = 7;
  MDL_applyuniform(p, d);
  EXPECT_EQ(MDL_instance(p)->uniformgeneration, UNIF_generation());
  EXPECT_EQ(MDL_instance(p)->slots[0], UNIF_texture(0, 0, 0));
  // Freed: every palette object and texture gone, figures untextured.
  MDL_freeuniforms();
  EXPECT_EQ(MDL_uniformsloaded(), 0);
  EXPECT_EQ(UNIF_generation(), 0u);
  for (int slot = 0; slot < UNIF_PALETTESLOTS; slot++) EXPECT_EQ(UNIF_paletteobject(slot, 0), -1);
  EXPECT_EQ(UNIF_texture(0, 0, 0), nullptr);
  // The figure is still on the layer, so drawing must cope with uniforms that are gone.
  frame(8, 8);
  // Dressing without loaded uniforms must clear the slots, not leave pointers to freed textures.
  MDL_applyuniform(p, d);
  for (TexHandle* t : MDL_instance(p)->slots) EXPECT_EQ(t, nullptr);
}

TEST_F(Uniforms, DamagedDataLeavesSlotsEmpty) {
  // The jersey back of set 3 is not 128 x 64 and the jersey of set 3 is
  // cut short: no number texture, no jersey texture, a diagnostic each.
  std::vector<UnifTestBytes> igt = uniftestentries("igt.dat", UNIF_INDEXBYTES / 12);
  const std::uint8_t px[64 * 64] = {};
  igt[693 + 3] = MKUNIF_piece(64, 64, px, nullptr);
  // Entry 788 is cut to 40 bytes, too few for its pixels.
  igt[781 + 2 * 3 + 1].resize(40);
  putpack("igt.dat", igt);
  // Damaged pieces do not fail the load; only the slots that depend on them stay empty.
  ASSERT_EQ(load(3, 7), 1);
  EXPECT_TRUE(said("refused"));
  EXPECT_EQ(UNIF_texture(0, 2, 0), nullptr);
  // Kind 1 wears set 7, whose pieces are intact, so the damage stays with the home team.
  EXPECT_NE(UNIF_texture(1, 2, 0), nullptr);
  DisplayObject* p = figure(0, 7, "");
  EXPECT_EQ(MDL_instance(p)->slots[3], nullptr);
  EXPECT_TRUE(said("the number piece of kind 0 is 64 x 64"));
}

}  // namespace
