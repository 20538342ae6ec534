/*
 * Puts together the scenery of a match: field meshes, stadium and sky models, weather, ball,
 * sideline group and portraits. Most objects are made through a table of functions that can be
 * replaced, and the results are kept in one shared scene record. A single mesh record is also
 * shared: SCENE_build leaves its last pictures and angle in it, and SCENE_backdrop takes them over
 * for the overlay, so the build comes first. SCENE_weatherfx puts rain and snow on the layer
 * remembered by the backdrop or the weather scene, so it follows them. The weather and the stadium
 * row's flags decide lighting, sky, footing and effects.
 */
#include "core/gamemode.h"
#include "match/stadium.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/fixed.h"
#include "core/random.h"
#include "league/cteam.h"
#include "core/seams/matchscene_seam.h"
#include "match/gsprite.h"
#include "match/savedgame.h"
#include "render/3d/playermodel.h"
#include "render/3d/uniforms.h"
#include "core/seams/scenemesh_seam.h"
#include "frontend/settings.h"
#include "league/seasongame.h"
#include "league/matchteam.h"
#include "league/stadium.h"
#include "match/camera.h"
#include "match/fieldmarks.h"
#include "match/replayplay.h"
#include "render/2d/sprite.h"
#include "render/3d/model.h"
#include "render/3d/weather.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/textures/texman.h"
#include "render/views.h"
#include "sim/ball.h"
#include "sim/motion.h"

namespace {

constexpr int kCustomTeam = 106;
constexpr int kRain = 1, kWind = 2, kSnow = 3;
// Bits of a stadium row's flags. Without kSky the background is black and no cloud effect is made;
// kWetCover keeps out rain and snow with their poorer footing, and kWindCover keeps out the wind.
constexpr std::uint8_t kSky = 1, kLit = 2, kWindCover = 4, kWetCover = 8;
constexpr std::int32_t kEndOffset = 4224;
constexpr std::uint16_t kEndAngle = 0xC000;
constexpr std::uint32_t kGreyEntry = 281;
constexpr std::uint32_t kPixIndex = 3384;
constexpr std::uint32_t kPortraitIndex = 22584;
constexpr std::uint32_t kModelIndex = 3528;
constexpr std::uint32_t kCull = 32;

SceneObjects scene;
MeshRecord mesh;
const SceneBuilder* builder = nullptr;
// The scene's layer, as the last of SCENE_backdrop and SCENE_weatherscene
// was given it; the rain and snow go there.
DisplayLayer* scenerow = nullptr;

// Only the pointer to a replacement table is kept, so that table must live as long as it is in
// force. A null pointer brings the default back.
const SceneBuilder& B() { return builder ? *builder : SCENE_defaultbuilder(); }

bool software() { return buildkind == BuildKind::Software; }
int detailbyte(int n) {
  // Detail numbers 19 to 23 map to places 0 to 4 of the settings, so 21 reads detail[2]; other
  // numbers read as 0.
  if (n >= 19 && n <= 23) return usersettings.detail[static_cast<std::size_t>(n - 19)];
  return 0;
}

// The stadium row in force, or row 0 for an id outside the table.
StadiumRow currentrow() {
  const int id = STAD_current();
  const StadiumRow* r = STAD_row(id);
  if (!r) {
    errorf("SCENE_backdrop - NO STADIUM ROW %d, ROW 0 TAKEN\n", id);
    r = STAD_row(0);
  }
  // If even row 0 cannot be had, a zeroed row lets the callers go on: no flags, thus no sky, no
  // lights and no cover.
  return r ? *r : StadiumRow{0, 0};
}

bool seasongame() { return FE_gamemode == FEMODE_SEASON; }
int lightlevel(const StadiumRow& row) { return SCENE_lightlevel(matchweather, (row.flags & kLit) != 0); }

std::uint8_t nextorder = 26;
void softwareorder() {
  if (!software()) return;
  // In software drawing each mesh gets the next order number, and from 30 on they share 30. The
  // build's three meshes take 26 to 28, then the overlay 29 and the backdrop 30; with no overlay
  // the backdrop takes 29.
  mesh.order = nextorder < 30 ? nextorder++ : 30;
  mesh.softflags = 3;
}

SceneMesh* makemesh(DisplayLayer* layer, std::uint16_t second, std::uint16_t first, std::uint16_t third,
                    std::uint16_t angle, const SceneMesh* shares = nullptr) {
  // The pictures land in the record in the order they are passed, whatever the parameters are
  // called: base 1312 gives 1312, 1313, 1314. The record is changed in place, so pictures and
  // angle remain for whoever uses it next.
  mesh.pictures[0] = second;
  mesh.pictures[1] = first;
  mesh.pictures[2] = third;
  mesh.angle = angle;
  softwareorder();
  return MDL_createmesh(layer, mesh, shares);
}

// An end mesh: the team's three pictures, laid out, moved along its
// offset, its grid built and lit.
SceneMesh* endmesh(int base, std::uint16_t angle, std::int32_t move, int level, const SceneMesh* shares = nullptr) {
  const auto b = static_cast<std::uint16_t>(base);
  SceneMesh* m = makemesh(nullptr, b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2), angle, shares);
  MDL_layoutgrid(m, 2);
  MDL_moveoffset(m, move);
  buildvertexgrid(m);
  MDL_setgridvalue(m, level);
  return m;
}

// Zone tables of the field marks, by sky model.
using Z = FieldMarkZone;
constexpr Z::Choice kNone{255, 255};
constexpr Z circle0{0, 0, 96, 0, 1, 1, {kNone}};
// In these tables a zone's sixth number equals the number of choices listed after it, kNone
// included. Change both together when a choice is added or removed.
constexpr FieldMarkZone k208[5] = {
    circle0,
    {0, 480, 160, 240, 1, 2, {{1, 127}, kNone}},
    {0, -480, 160, 240, 1, 2, {{1, 127}, kNone}},
    {0, 0, 320, 880, 1, 3, {{0, 102}, {1, 127}, kNone}},
    {0, 0, 400, 960, 1, 2, {{0, 102}, kNone}},
};
constexpr FieldMarkZone k210[5] = {
    circle0,
    {0, 480, 160, 240, 1, 1, {{5, 127}}},
    {0, -480, 160, 240, 1, 1, {{5, 127}}},
    {0, 0, 320, 880, 1, 2, {{4, 102}, {5, 127}}},
    {0, 0, 400, 960, 1, 1, {{4, 127}}},
};
constexpr FieldMarkZone k212[5] = {
    circle0,
    {0, 480, 160, 240, 1, 1, {{3, 127}}},
    {0, -480, 160, 240, 1, 1, {{3, 127}}},
    {0, 0, 320, 800, 1, 2, {{2, 127}, {3, 178}}},
    {0, 0, 400, 960, 1, 1, {{2, 102}}},
};
constexpr FieldMarkZone k214[1] = {{0, 0, 400, 960, 1, 1, {kNone}}};
constexpr FieldMarkZone k216[5] = {
    circle0,
    {0, 480, 160, 240, 1, 1, {{7, 127}}},
    {0, -480, 160, 240, 1, 1, {{7, 127}}},
    {0, 0, 320, 880, 1, 2, {{6, 76}, {7, 127}}},
    {0, 0, 400, 960, 1, 1, {{6, 153}}},
};

// ---- The match's own builder ----

std::uint16_t modelpack() {
  // An archive that is already open is reused; otherwise it is opened here and stays open, so the
  // next model finds it.
  std::uint16_t p = PACK_find("model01.dat");
  if (p == PACK_NONE) p = PACK_open("model01.dat", kModelIndex);
  return p;
}

DisplayObject* realmodel(DisplayLayer* layer, const SceneModel& m) {
  std::uint32_t flags = 0;
  if (m.flags & 1) flags |= MODELF_STAGE2;
  if (m.flags & 2) flags |= MODELF_LODBIAS;
  ModelCreate create{flags, nullptr, m.model, modelpack()};
  DisplayObject* o = layer ? OBJ_create(layer, 8, &create) : nullptr;
  if (!o) {
    errorf("SCENE_backdrop - NO OBJECT FOR MODEL %u\n", m.model);
    return nullptr;
  }
  // One 16.16 fixed-point number serves for every coordinate: 8 << 16 places the model at 8.0 on
  // each axis.
  if (ModelInstance* in = MODEL_instance(o))
    for (float& p : in->position) p = static_cast<float>(m.position) / 65536.0f;
  // The scale goes to fixed point on all three axes, so the -1.0 used by the stadium and skies
  // becomes -65536. The negative sign mirrors the model.
  const auto s = static_cast<std::int32_t>(m.scale * 65536.0f);
  const std::int32_t scale[3] = {s, s, s};
  MODEL_setscalexyz(o, scale);
  MODEL_setpass(o, m.instance);
  // A negative level means that none was asked for, and the model keeps the one it has.
  if (m.level >= 0) MODEL_setlevel(o, static_cast<std::uint8_t>(m.level));
  if (m.pulse) o->routine = setmodelpulse;
  if (m.clearflags) MODEL_clearflags(o, m.clearflags);
  return o;
}

void realscale(DisplayObject* object, float scale) {
  const auto s = static_cast<std::int32_t>(scale * 65536.0f);
  const std::int32_t v[3] = {s, s, s};
  MODEL_setscalexyz(object, v);
}

DisplayObject* realeffect(DisplayLayer* layer, const WeatherCreate& c) {
  // OBJ_create is handed a writable pointer, so it gets a copy and the caller's const record stays
  // as it was.
  WeatherCreate copy = c;
  return layer ? OBJ_create(layer, 13, &copy) : nullptr;
}

void realbackground(std::uint8_t r, std::uint8_t g, std::uint8_t b) { VIEW_setbackground(VIEW_root(), r, g, b); }

DisplayObject* realball(DisplayLayer* layer) { return BALL_create(layer, nullptr); }

// The group's own layer comes back through `nested`, which is set to null when no group could be
// made, so a caller never keeps an old layer.
DisplayObject* realgroup(DisplayLayer* layer, DisplayLayer** nested) {
  DisplayObject* o = layer ? OBJ_create(layer, OBJ_GROUPCLASS, nullptr) : nullptr;
  *nested = o ? static_cast<DisplayLayer*>(o->instance) : nullptr;
  return o;
}

// Returns null on any failure, with the reason logged. The archive is closed at the end only if it
// was opened here, since an earlier opener may still be using it. The entry can be given back
// before that because its pixels have been copied out.
TexHandle* realgreytexture() {
  std::uint16_t pack = PACK_find("pix01.dat");
  const bool opened = pack == PACK_NONE;
  if (opened) pack = PACK_open("pix01.dat", kPixIndex);
  if (pack == PACK_NONE) {
    errorf("SCENE_build - NO pix01.dat FOR THE GREY TEXTURE\n");
    return nullptr;
  }
  TexHandle* t = nullptr;
  const std::uint32_t size = PACK_entrysize(pack, kGreyEntry);
  if (const void* data = PACK_getentry(pack, kGreyEntry)) {
    std::vector<std::uint8_t> pixels(65536);
    if (SCENE_greypixels({static_cast<const std::uint8_t*>(data), size}, std::span<std::uint8_t, 65536>(pixels))) {
      std::uint8_t colours[256 * 4];
      for (int i = 0; i < 256; i++) {
        // The ramp is much darker than its index and leans to green: index 255 gives blue 31,
        // green 63 and red 31, and index 128 gives 16, 32 and 16.
        colours[i * 4 + 0] = static_cast<std::uint8_t>(i >> 3);  // blue
        colours[i * 4 + 1] = static_cast<std::uint8_t>(i >> 2);  // green
        colours[i * 4 + 2] = static_cast<std::uint8_t>(i >> 3);  // red
        colours[i * 4 + 3] = 255;
      }
      const ColourTable table{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, 256, 32, colours};
      const std::int32_t palette = PIXF_palettefromformat(&table);
      if (palette >= 0) {
        const PixelFormat format{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, palette};
        t = TEX_create(256, 256, 0, &format);
        // A texture whose upload fails is freed again, so the caller gets either a filled texture
        // or null.
        if (t && !TEX_upload(t, pixels, 256, &format)) {
          TEX_free(t);
          t = nullptr;
        }
        // The format names the palette by number, so the release waits until both the creation and
        // the upload have used it.
        PIXF_releasepalette(palette);
      }
      if (!t) errorf("SCENE_build - NO GREY TEXTURE\n");
    }
    PACK_freeentry(pack, kGreyEntry);
  } else {
    errorf("SCENE_build - pix01.dat ENTRY %u CANNOT BE HAD\n", kGreyEntry);
  }
  if (opened) PACK_close(pack);
  return t;
}

void realfreetexture(TexHandle* t) {
  if (t) TEX_free(t);
}

void realloadsprites() {
  SPR_allocbuffer(8192);
  GSPR_load(false);
  SPR_reset();
}

void realdetail(int shadows, int playerdetail) {
  MDL_setshadows(shadows);
  MDL_setplayerdetail(playerdetail);
}

std::uint16_t realportraits(const char* name, std::uint32_t indexbytes) { return PACK_open(name, indexbytes); }

void realclosebank() { PIC_closebank(); }

constexpr SceneBuilder kDefault = {realmodel,  realscale,       realeffect,     GRIDFX_enablemarks,
                                   realbackground, realball,    realgroup,      realgreytexture,
                                   realfreetexture, realloadsprites, realdetail, realportraits, realclosebank};

}  // namespace

const SceneBuilder& SCENE_defaultbuilder() { return kDefault; }
void SCENE_setbuilder(const SceneBuilder* b) { builder = b; }
const SceneObjects& SCENE_objects() { return scene; }

// Stadium lights make up for rain completely (255) but for snow only in part (191). Wind is
// treated like fair weather.
int SCENE_lightlevel(int weather, bool lit) {
  if (weather == kRain) return lit ? 255 : 102;
  if (weather == kSnow) return lit ? 191 : 153;
  return lit ? 255 : 178;
}

int SCENE_endzonebase(int team) {
  static constexpr int kTeams[9] = {1, 4, 5, 8, 19, 20, 22, 24, 28};
  for (int i = 0; i < 9; i++)
    if (kTeams[i] == team) return 1693 + 3 * i;
  return -1;
}

// Keeps the picture numbers in range: custom teams share the pictures of team 106, and a number
// below 0 or above 106 is logged and treated the same way.
int SCENE_teamnumber(int team) {
  if (CTEAM_iscustom(team)) return kCustomTeam;
  if (team < 0 || team > kCustomTeam) {
    errorf("SCENE_build - TEAM %d HAS NO PICTURES, TEAM %d's TAKEN\n", team, kCustomTeam);
    return kCustomTeam;
  }
  return team;
}

// The counts are written by hand and must match the array lengths above. An unknown sky model
// gives null and a count of 0.
const FieldMarkZone* SCENE_zonetable(int skymodel, int* count) {
  switch (skymodel) {
    case 208: *count = 5; return k208;
    case 210: *count = 5; return k210;
    case 212: *count = 5; return k212;
    case 214: *count = 1; return k214;
    case 216: *count = 5; return k216;
    default: *count = 0; return nullptr;
  }
}

int SCENE_greypixels(std::span<const std::uint8_t> entry, std::span<std::uint8_t, 65536> pixels) {
  // The size is checked before any byte is read. The 16-bit words at 4, 6 and 8 are little-endian,
  // so bytes 0 and 1 read as 256, and the pixels start at byte 10. On a refusal the output stays
  // untouched.
  if (entry.size() != SCENE_GREYBYTES) {
    errorf("SCENE_build - GREY TEXTURE ENTRY OF %zu BYTES\n", entry.size());
    return 0;
  }
  const auto u16 = [&](std::size_t at) { return static_cast<unsigned>(entry[at] | entry[at + 1] << 8); };
  if (u16(4) != 256 || u16(6) != 256 || u16(8) != 8) {
    errorf("SCENE_build - GREY TEXTURE OF %u X %u AT %u BITS\n", u16(4), u16(6), u16(8));
    return 0;
  }
  std::memcpy(pixels.data(), entry.data() + 10, pixels.size());
  return 1;
}

namespace {
// What the model drawer asks of the scene (render/3d/model.h); handed down
// whenever the scene makes the stadium or its grey texture.
const ModelSceneRoutines stadiummodelscene{SCENE_backdropobject, SCENE_secondtexture};
}  // namespace

void SCENE_build() {
  const int h = SCENE_teamnumber(matchteams[0].info.number);
  const int a = SCENE_teamnumber(matchteams[1].info.number);
  const StadiumRow row = currentrow();
  const int level = lightlevel(row);
  nextorder = 26;
  mesh = MeshRecord{};
  // The bank is taken for the meshes that follow and closed after the last of them; the backdrop
  // asks for it again.
  mesh.bank = PIC_getbank();
  if (SceneMesh* grid = MDL_gridobject()) {
    MDL_layoutgrid(grid, 0);
    MDL_setobjectvalue(grid, 2);
  }
  mesh.width = 1920;
  mesh.height = 768;
  mesh.tilewidth = mesh.tileheight = 32;
  mesh.angle = 0;
  // Outside a season game the week is 0, so the special pictures for weeks 20 and 21 stay out.
  const int week = seasongame() ? SEAS_gameweek() : 0;
  SceneMesh* first = endmesh(1309 + 3 * h, 0, kEndOffset, level);
  // The first end always carries team 0's pictures. From week 20 the other end shows team 1's;
  // before that it shows the home team's second set if it has one, or else repeats the first end
  // and shares its mesh.
  if (week >= 20) {
    endmesh(1309 + 3 * a, kEndAngle, -kEndOffset, level);
  } else if (const int b = SCENE_endzonebase(h); b >= 0) {
    endmesh(b, kEndAngle, -kEndOffset, level);
  } else {
    endmesh(1309 + 3 * h, kEndAngle + 1, -2 * kEndOffset, level, first);
  }
  int base = 1720 + 3 * h;
  const int seasons = SEAS_seasoncount();
  // A season count of 255 is treated like none at all, so it does not select the franchise
  // picture.
  const bool franchise = seasons != 255 && seasons > 0;
  // These weeks replace the home team's midfield pictures; for team 4 those would be 1720 + 12 =
  // 1732 to 1734. Any other week, 22 included, keeps them.
  if (week == 20) base = franchise ? 2110 : 2107;
  if (week == 21) base = franchise ? 2110 : 2104;
  // The size is changed only now because the end meshes above were made from the same record at
  // 1920 by 768.
  mesh.width = mesh.height = 768;
  const auto b = static_cast<std::uint16_t>(base);
  SceneMesh* mid = makemesh(nullptr, b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2), kEndAngle);
  MDL_layoutgrid(mid, 2);
  MDL_setgridvalue(mid, level);
  B().closebank();
  // A rebuild must free the old texture before the next line overwrites the only pointer to it.
  SCENE_freetexture();
  scene.greytexture = B().greytexture();
  MODEL_setsceneroutines(&stadiummodelscene);
}

void SCENE_backdrop(DisplayLayer* row) {
  scenerow = row;
  const StadiumRow r = currentrow();
  const bool lit = (r.flags & kLit) != 0;
  mesh.width = 768;
  mesh.height = 384;
  mesh.tilewidth = 96;
  mesh.tileheight = 48;
  mesh.bank = PIC_getbank();
  // Dry weather is the starting point and uncovered rain or snow changes it. Rain takes footing to
  // 0xC000, three quarters of 0x10000, and snow to 0xA000, five eighths. A lit stadium in rain
  // keeps the dry sky model 214 but still loses footing.
  int d = lit ? 214 : 208;
  footing = 0x10000;
  if (matchweather == kRain && !(r.flags & kWetCover)) {
    d = lit ? 214 : 212;
    footing = 0xC000;
  } else if (matchweather == kSnow && !(r.flags & kWetCover)) {
    d = lit ? 216 : 210;
    footing = 0xA000;
  }
  scene.skymodel = d;
  struct Look {
    std::uint8_t colour[3];
    bool overlay;
  };
  Look look{};
  switch (d) {
    case 208: look = {{125, 148, 114}, true}; break;
    case 210: look = {{125, 148, 130}, true}; break;
    case 212: look = {{125, 136, 105}, false}; break;
    case 214: look = {{112, 141, 110}, true}; break;
    default: look = {{174, 198, 192}, true}; break;
  }
  std::memcpy(mesh.colour, look.colour, 3);
  int zones = 0;
  const FieldMarkZone* table = SCENE_zonetable(d, &zones);
  FMARK_setzones(table, zones);
  scene.overlay = nullptr;
  if (look.overlay) {
    // Bit 0 is set for the overlay alone and cleared straight after, as the backdrop is made from
    // the same record and would otherwise carry it too.
    mesh.flags |= 1;
    // The overlay keeps the pictures the record last held.
    scene.overlay = makemesh(row, mesh.pictures[0], mesh.pictures[1], mesh.pictures[2], mesh.angle);
    mesh.flags &= static_cast<std::uint8_t>(~1u);
    MDL_layoutgrid(scene.overlay, 0);
  }
  scene.backdrop = makemesh(row, 9999, 0, 0, mesh.angle);

  // One texture unit: no second stage for any model (see the header).
  SceneModel stadium;
  // The variant of each stadium model lies 81 numbers further on and is taken when detail byte 20
  // is 1.
  stadium.model = r.model + (detailbyte(20) == 1 ? 81u : 0u);
  stadium.scale = -1.0f;
  stadium.position = 8 << 16;
  stadium.instance = 8;
  scene.stadium = B().model(row, stadium);
  MODEL_setsceneroutines(&stadiummodelscene);

  SceneModel sky;
  sky.model = static_cast<std::uint32_t>(d);
  // Flag 2 turns into MODELF_LODBIAS in the default builder; detail byte 23 at 1 leaves it out.
  sky.flags = detailbyte(23) == 1 ? 0 : 2;
  sky.position = 16 << 16;
  sky.instance = 12;
  sky.scale = -1.0f;
  sky.pulse = true;
  sky.clearflags = kCull;
  scene.sky = B().model(row, sky);

  SceneModel sky2;
  // The second sky model follows the first, such as 209 after 208. It has no pulse routine, and
  // its level is the same light value that the field meshes get.
  sky2.model = static_cast<std::uint32_t>(d + 1);
  sky2.position = 16 << 16;
  sky2.instance = 10;
  sky2.level = SCENE_lightlevel(matchweather, lit);
  sky2.scale = -1.0f;
  sky2.clearflags = kCull;
  scene.sky2 = B().model(row, sky2);

  SCENE_showoverlay();
}

void SCENE_weatherscene(DisplayLayer* row) {
  // The layer is stored before the early return, so that SCENE_weatherfx has one even in a stadium
  // without a sky.
  scenerow = row;
  const StadiumRow r = currentrow();
  scene.skyeffect = nullptr;
  if (!(r.flags & kSky)) {
    B().background(0, 0, 0);
    return;
  }
  struct Sky {
    std::uint8_t kind;
    std::uint8_t rgb[3];
  };
  Sky s{};
  if (software()) {
    static constexpr Sky kOwn[4] = {{42, {173, 214, 239}}, {43, {115, 123, 140}}, {44, {206, 206, 198}}, {45, {198, 198, 206}}};
    // In software drawing one night sky serves every weather. The mask keeps the daytime index
    // within the four entries.
    s = matchnight ? Sky{46, {66, 41, 8}} : kOwn[matchweather & 3];
  } else {
    static constexpr Sky kDay[4] = {{35, {140, 173, 222}}, {36, {49, 49, 57}}, {37, {148, 164, 215}}, {38, {181, 198, 198}}};
    if (matchnight)
      s = (matchweather == kRain || matchweather == kSnow) ? Sky{40, {13, 14, 33}} : Sky{39, {0, 0, 0}};
    else
      s = kDay[matchweather & 3];
  }
  const WeatherCreate c{PIC_getbank(), s.kind, GRIDFX_CLOUDS, 0};
  scene.skyeffect = B().effect(row, c);
  B().background(s.rgb[0], s.rgb[1], s.rgb[2]);
}

void SCENE_weatherfx() {
  // Only the handles are forgotten; the objects themselves are not deleted here.
  for (DisplayObject*& o : scene.weatherfx) o = nullptr;
  const StadiumRow r = currentrow();
  const bool wetcover = (r.flags & kWetCover) != 0;
  DisplayLayer* layer = scenerow;
  if (matchweather == kRain && !wetcover) {
    const WeatherCreate c{PIC_getbank(), static_cast<std::uint16_t>(software() ? 48 : 41), GRIDFX_RAIN, 0};
    scene.weatherfx[0] = B().effect(layer, c);
    B().enablemarks(detailbyte(21));
  } else if (matchweather == kSnow && !wetcover) {
    const WeatherCreate c{PIC_getbank(), static_cast<std::uint16_t>(software() ? 49 : 55), GRIDFX_SNOW, 4};
    scene.weatherfx[0] = B().effect(layer, c);
    B().enablemarks(detailbyte(21));
  } else if (matchweather == kWind && !(r.flags & kWindCover) && !SVGM_isloaded()) {
    windstrength = static_cast<std::uint16_t>(443 + SYS_randrange(221));
  }
}

void SCENE_teamdecor(DisplayLayer* row) {
  scene.ball = B().ball(row);
  const int teams[2] = {matchteams[0].info.number, matchteams[1].info.number};
  const int variants[2] = {matchteams[0].uniformset, matchteams[1].uniformset};
  // The match start opened the model archive; without it there is nothing
  // to dress the figures from.
  const std::uint16_t models = PACK_find("model01.dat");
  // Models for both teams are dressed in one call, with each uniform set at the same index as its
  // team number.
  if (models != PACK_NONE) MDL_loadpreviewuniforms(models, 5, teams, variants);
}

void SCENE_sprites(DisplayLayer* row) {
  B().loadsprites();
  // Whole-number division groups the stadium ids by forty: 0 to 39 give 0, 40 to 79 give 1.
  STAD_setup(STAD_current() / 40);
  scene.sidelinegroup = B().group(row, &scene.sidelinelayer);
  B().detail(detailbyte(22), detailbyte(19));
}

void SCENE_portraits() {
  // The archive is opened through the builder and its number kept, so SCENE_portraitpack hands out
  // the same one later.
  scene.portraitpack = B().portraitpack(software() ? "portr_sr.dat" : "portrait.dat", kPortraitIndex);
}

// The size grows evenly up to 0.8 and then much faster, without a jump: 0.5 gives -1.5, 0.8 gives
// -1.8, 0.9 gives -2.9 and 1.0 gives -4. The result stays negative, as at the sky's creation.
float SCENE_pulsescale(std::int32_t s) {
  const float f = static_cast<float>(s) / 65536.0f;
  float scale = -1.0f - f;
  if (f > 0.8f) scale -= 2.0f * (f - 0.8f) / 0.2f;
  return scale;
}

// The sky swells with the heading of the replay's camera, not the match
// camera's: the replay loops and the network client's view call it each
// frame on the first sky model, so during live play it holds the scale the
// last replay left.
void setmodelpulse(DisplayObject* object) {
  if (!object) return;
  // The mask wraps the heading at 4096, and the absolute value makes the negative half of the sine
  // swell the sky as much as the positive half.
  const std::int32_t s = std::abs(FIXED_sin(RPLY_camera().angles[2] & 4095));
  B().setscale(object, SCENE_pulsescale(s));
}

std::uint16_t SCENE_portraitpack() { return scene.portraitpack; }
DisplayObject* SCENE_backdropobject() { return scene.stadium; }
TexHandle* SCENE_secondtexture() { return scene.greytexture; }

void SCENE_freetexture() {
  if (scene.greytexture) B().freetexture(scene.greytexture);
  // With the pointer cleared, a second call does nothing instead of freeing the texture twice.
  scene.greytexture = nullptr;
}

void SCENE_showoverlay() {
  if (scene.overlay) MDL_showmesh(scene.overlay);
}

// This only forgets: no object or texture is freed, so call SCENE_freetexture first while the
// builder that made the texture is still set. Afterwards the default builder is in force.
void SCENE_reset() {
  scene = SceneObjects{};
  mesh = MeshRecord{};
  nextorder = 26;
  builder = nullptr;
  scenerow = nullptr;
}
