// A test program of the 3D match scene (not one of the shipped programs):
// the game's start-up, then a camera view over the sample stadium with its
// sky, the field props, the ball, 3D quads and a chain line; box-built
// figures playing the sample animation banks (one head aimed at the ball);
// sideline figures drawn as sprites with their shadows. The camera changes
// shot by frame number so that headless runs can take the same pictures
// every time:
//   frames   0- 59  the stadium from behind the south end zone
//   frames  60-119  the figures close up
//   frames 120-179  the sprites of the east sideline
//   frames 180-239  the same sprites from the other end of the field (a
//                   reversed view)
//   frames 240-299  the weather over the stadium: a fair sky's clouds
//                   drifting with the wind
//   frames 300-359  rain, with still air, under rain clouds
//   frames 360-419  snow blowing across, under snow clouds
//   frames 420-     a slow turn around the field (in the snow)
// In a window the run ends with the window's close button; with --log the
// program notes its animation events and what it set up.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/motion.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/seams/matchscene_seam.h"
#include "render/3d/playermodel.h"
#include "core/shelllog.h"
#include "match/gsprite.h"
#include "render/2d/sprite.h"
#include "render/2d/spritebank.h"
#include "render/3d/anim.h"
#include "render/3d/animcache.h"
#include "render/3d/attach.h"
#include "render/3d/chain.h"
#include "render/3d/mathlib.h"
#include "render/3d/model.h"
#include "render/3d/quad.h"
#include "render/3d/weather.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"
#include "tests/support/scene_program.h"
#include "match/fieldshow.h"

namespace {

constexpr std::int32_t kUnit = 65536;  // one world unit, 16.16

struct Scene {
  sceneprogram::Stage stage;
  std::uint16_t models = PACK_NONE;
  DisplayObject* ball = nullptr;
  std::vector<DisplayObject*> figures;
  Attachment* head = nullptr;
  DisplayObject* watcher = nullptr;
  std::uint16_t pictures = PACK_NONE;  // ig.dat: the weather's images
  DisplayObject* sky[2] = {};
  DisplayObject* effects[2] = {};
  int weather = -1;  // -1 none, 0 fair, 1 rain, 2 snow
};
Scene scene;

void note(const std::string& what) { SHELL_logline("scene3d " + what); }

DisplayObject* model(std::uint32_t entry, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t turn = 0) {
  ModelCreate c{0, nullptr, entry, scene.models};
  DisplayObject* o = OBJ_create(scene.stage.layer, 8, &c);
  if (!o) return nullptr;
  o->x = x;
  o->y = y;
  o->z = z;
  MODEL_setflag(o);
  MODEL_setrotation(o, 0, 0, turn);
  if (!MODEL_drawable(o)) note("model " + std::to_string(entry) + " draws nothing");
  return o;
}

// The stadium and its skies are stored mirrored through a point, for the
// match's scene draws them at scale -1 about an offset of 8 render units
// on each axis (the skies 16, with no culling): they are drawn that way
// here too, so that they stand upright.
DisplayObject* turnedback(DisplayObject* o, float offset) {
  ModelInstance* in = MODEL_instance(o);
  if (!in) return o;
  MODEL_clearflags(o, MODELF_FOLLOW | (offset > 8.0f ? MODELF_CULL : 0u));
  for (float& p : in->position) p = offset;
  const std::int32_t back[3] = {-kUnit, -kUnit, -kUnit};
  MODEL_setscalexyz(o, back);
  return o;
}

void quad(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t r, std::uint8_t g,
          std::uint8_t b, std::uint32_t flags, std::uint16_t depth) {
  QuadCreate c{};
  const std::int32_t z = (flags & QUADF_SCREEN) ? 40 * kUnit : kUnit / 4;
  c.corners[0] = {0, x0, y0, z};
  c.corners[1] = {0, x1, y0, z};
  c.corners[2] = {0, x0, y1, z};
  c.corners[3] = {0, x1, y1, z};
  c.red = r;
  c.green = g;
  c.blue = b;
  c.flags = flags;
  c.depth = depth;
  OBJ_create(scene.stage.layer, 9, &c);
}

// A figure of animation family 0 or 1 started on a key of the first
// dynamic slot's bank (entry 5) or of the officials' bank.
DisplayObject* figure(std::int32_t x, std::int32_t y, std::uint8_t team, std::uint16_t key, std::uint16_t facing,
                      std::uint16_t family = 0) {
  AnimModelCreate c{x * kUnit, y * kUnit, 0, nullptr, team};
  DisplayObject* o = OBJ_create(scene.stage.layer, 7, &c);
  if (!o) return nullptr;
  ANIM_setfamily(o, family);
  ANIM_setfacing(o, facing);
  std::uint32_t slot = static_cast<std::uint32_t>(ANIM_fixedcount());
  if (family == 1) {
    for (int i = 0; i < ANIM_slotcount(); i++) {
      std::uint16_t entry = 0;
      ANIM_slotinfo(static_cast<std::uint32_t>(i), &entry, nullptr);
      if (entry == 20) slot = static_cast<std::uint32_t>(i);
    }
  }
  ANIM_startsequence(o, slot, key, 0);
  scene.figures.push_back(o);
  return o;
}

DisplayObject* sprite(const SpriteBank* bank, std::uint16_t row, std::int32_t x, std::int32_t y, std::uint16_t facing,
                      std::uint8_t palette, std::uint16_t pose) {
  SpriteCreate c{};
  c.bank = bank;
  c.row = row;
  c.facing = facing;
  c.pose = pose;
  c.x = x * kUnit;
  c.y = y * kUnit;
  c.paletteslot = palette;
  c.size = 300;
  DisplayObject* s = OBJ_create(scene.stage.layer, 6, &c);
  if (!s) return nullptr;
  SpriteCreate shadow{};
  shadow.linked = s;
  shadow.x = c.x;
  shadow.y = c.y;
  shadow.size = 300;
  if (DisplayObject* sh = OBJ_create(scene.stage.layer, 11, &shadow)) {
    SPR_setflags(sh, SPRF_TURNWITHVIEW);
    SPR_setcolour(sh, 10, 10, 10);
    SPR_setlevel(sh, 140);
  }
  return s;
}

std::int32_t palette(std::uint16_t jersey, std::uint16_t helmet) {
  std::vector<std::uint8_t> bytes(512, 0);
  const std::uint16_t colours[8] = {0, 0x5A8C /*skin*/, jersey, 0x7BDE /*pants*/, 0x0842 /*shoes*/, helmet, 0x7FFF, 0x1084};
  for (int i = 0; i < 8; i++) {
    bytes[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(colours[i]);
    bytes[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(colours[i] >> 8);
  }
  return SPR_setpalette(256, bytes);
}

// Points the view from a world point at another (16.16 world units).
void lookat(View* v, double cx, double cy, double cz, double tx, double ty, double tz) {
  const double sx = VIEW_isreversed(v) ? -1.0 : 1.0;
  const double dx = (tx - cx) * sx, dy = (ty - cy) * sx, dz = tz - cz;
  const double yaw = std::atan2(dx, dy) * 4096.0 / (2.0 * 3.141592653589793);
  const double pitch = std::atan2(-dz, std::sqrt(dx * dx + dy * dy)) * 4096.0 / (2.0 * 3.141592653589793);
  const std::uint16_t angles[3] = {static_cast<std::uint16_t>(static_cast<int>(std::lround(1024.0 + pitch)) & 0xFFF), 0,
                                   static_cast<std::uint16_t>(static_cast<int>(std::lround(yaw)) & 0xFFF)};
  VIEW_setangles(v, angles);
  const std::int32_t pos[3] = {static_cast<std::int32_t>(cx * kUnit), static_cast<std::int32_t>(cy * kUnit),
                               static_cast<std::int32_t>(cz * kUnit)};
  VIEW_setposition(v, pos);
}

void camera(View* v) {
  const std::uint64_t f = SYS_framecount;
  if (f >= 180 && f < 240) VIEW_setreversed(v);
  else VIEW_clearreversed(v);
  if (f < 60) {
    lookat(v, 0, -1010, 300, 0, -100, 0);
  } else if (f < 120) {
    lookat(v, -40, -190, 45, 10, 20, 18);
  } else if (f < 240) {
    lookat(v, 330, -200, 90, 560, 0, 10);
  } else if (f < 420) {
    lookat(v, 0, -1010, 160, 0, -200, 190);
  } else {
    const double a = static_cast<double>(f - 420) * 0.01;
    lookat(v, 1100 * std::sin(a), -1100 * std::cos(a), 260, 0, 0, 0);
  }
}

void onevent(std::uint8_t event) { note("animation event " + std::to_string(event)); }

void build() {
  const SpriteBank* bench = SPRB_loadbank(3);
  for (int i = 0; i < 3; i++) GFXSEAM_setresident(i, SPRB_loadbank(i == 2 ? 10 : static_cast<std::uint32_t>(i + 1)));
  // The stadium, its sky and the props of the field.
  scene.sky[0] = turnedback(model(208, 0, 0, 0), 16.0f);
  scene.sky[1] = turnedback(model(209, 0, 0, 0), 16.0f);
  MODEL_setlevel(scene.sky[1], 200);
  turnedback(model(7, 0, 0, 0), 8.0f);
  model(3, 0, 996 * kUnit, 0);
  model(4, 0, -996 * kUnit, 0, 2048);
  for (int i = 0; i < 8; i++)
    model(5, (i & 1 ? 400 : -400) * kUnit, (i < 4 ? (i < 2 ? -960 : -800) : (i < 6 ? 800 : 960)) * kUnit, 0);
  model(6, -404 * kUnit, -870 * kUnit, 0, 1024);
  model(292, -552 * kUnit, -120 * kUnit, 0, 1024);
  model(293, 560 * kUnit, 240 * kUnit, 0, 3072);
  // The ball, seven times its model's size.
  scene.ball = model(2, 0, 0, 40 * kUnit);
  const std::int32_t seven[3] = {7 * kUnit, 7 * kUnit, 7 * kUnit};
  MODEL_setscalexyz(scene.ball, seven);
  // Quads: a translucent line of scrimmage, an opaque first-down line, a
  // darkened mark and a panel in screen space.
  quad(-427 * kUnit, -3 * kUnit, 427 * kUnit, 3 * kUnit, 40, 90, 230, QUADF_TRANSLUCENT, 20);
  quad(-427 * kUnit, 157 * kUnit, 427 * kUnit, 163 * kUnit, 240, 220, 30, 0, 20);
  quad(-60 * kUnit, 840 * kUnit, 60 * kUnit, 900 * kUnit, 250, 60, 60, QUADF_DARK, 20);
  quad(12 * kUnit, 12 * kUnit, 180 * kUnit, 44 * kUnit, 10, 20, 60, QUADF_SCREEN, 1);
  // The chain between two poles on the west sideline.
  DisplayObject* a = model(5, -440 * kUnit, -160 * kUnit, 0);
  DisplayObject* b = model(5, -440 * kUnit, 0, 0);
  ChainCreate chain{a, b};
  OBJ_create(scene.stage.layer, 10, &chain);
  // Figures: run, wave (its head aimed at the ball), turn, rest (chosen by
  // the family's choice routine), celebrate, step, and an official.
  figure(-60, 0, 0, 1, 1024);
  scene.watcher = figure(0, 20, 1, 3, 2048);
  figure(60, 0, 0, 2, 0);
  DisplayObject* rest = figure(-30, 60, 1, 1, 3072);
  ANIM_selectsequence(rest, 54, 0);
  figure(30, 60, 0, 5, 3072);
  figure(120, -80, 1, 4, 1024);
  figure(0, -60, 0, 1, 2048, 1);
  const AttachParams head{0, 17};
  scene.head = ATT_attach(scene.watcher, &head);
  // The east sideline's bench figures and the west sideline's figures of
  // the resident banks, each with its shadow.
  const std::int32_t t0 = palette(0x6084, 0x7300), t1 = palette(0x10B7, 0x6318);
  note("palettes " + std::to_string(t0) + " " + std::to_string(t1));
  for (int i = 0; i < 7; i++)
    sprite(bench, static_cast<std::uint16_t>(768 + i), 560, -180 + 60 * i, 3072, static_cast<std::uint8_t>(t1), 0);
  for (int i = 0; i < 6; i++)
    sprite(GFX_layerfor(static_cast<std::uint16_t>((i % 3) << 8)), static_cast<std::uint16_t>(((i % 3) << 8) | (i / 3 ? 3 : 0)),
           -560, -100 + 50 * i, 1024, static_cast<std::uint8_t>(t0), 0);
}

// The weather of the shot: the sky models give way to the cloud layer of
// the weather's sky kind, with the background colour and the wind that go
// with it; rain and snow fall over the field.
void weather(std::uint64_t frame) {
  const int want = frame < 240 ? -1 : frame < 300 ? 0 : frame < 360 ? 1 : 2;
  if (want == scene.weather) return;
  scene.weather = want;
  for (DisplayObject*& o : scene.effects) {
    if (o) OBJ_destroy(scene.stage.layer, o);
    o = nullptr;
  }
  for (DisplayObject* o : scene.sky)
    if (o) OBJ_hide(o);
  struct Look {
    std::uint8_t sky;  // cloud layer entry
    std::uint8_t red, green, blue;
    std::uint16_t direction, strength;
    std::uint16_t marks;  // entry of the rain or snow images, 0 none
    std::uint8_t kind, option;
  };
  static constexpr Look kLooks[3] = {
      {35, 140, 173, 222, 512, 600, 0, 0, 0},
      {36, 49, 49, 57, 0, 0, 41, GRIDFX_RAIN, 0},
      {38, 181, 198, 198, 1024, 500, 55, GRIDFX_SNOW, 4},
  };
  const Look& l = kLooks[want];
  VIEW_setbackground(viewlist, l.red, l.green, l.blue);
  winddirection = l.direction;
  windstrength = l.strength;
  WeatherCreate sky{scene.pictures, l.sky, GRIDFX_CLOUDS, 0};
  scene.effects[0] = OBJ_create(scene.stage.layer, 13, &sky);
  if (l.marks) {
    WeatherCreate marks{scene.pictures, l.marks, l.kind, l.option};
    scene.effects[1] = OBJ_create(scene.stage.layer, 13, &marks);
  }
  note("weather " + std::to_string(want));
}

void step() {
  weather(SYS_framecount);
  // The ball circles the middle of the field, spinning.
  const double a = static_cast<double>(gameclock % 720) * (2.0 * 3.141592653589793 / 720.0);
  scene.ball->x = static_cast<std::int32_t>(70.0 * std::cos(a) * kUnit);
  scene.ball->y = static_cast<std::int32_t>(70.0 * std::sin(a) * kUnit + 20.0 * kUnit);
  scene.ball->z = 70 * kUnit;
  MODEL_setrotation(scene.ball, static_cast<std::int16_t>(gameclock * 40), 0, static_cast<std::int16_t>(gameclock * 7));
  if (scene.head) {
    AttachSettings s{};
    s.mode = ATT_AIM;
    s.target[0] = scene.ball->x;
    s.target[1] = scene.ball->y;
    s.target[2] = scene.ball->z;
    ATT_settransform(scene.watcher, scene.head, &s);
  }
  ANIM_updatelayer(scene.stage.layer, frameticks);
  SPRB_advancelayer(scene.stage.layer, static_cast<std::int32_t>(frameticks));
  // Stopped figures start their sequence again after a while.
  for (DisplayObject* o : scene.figures) {
    AnimState* s = ANIM_state(o);
    if (s && s->remaining >= ANIM_STOPPED && gameclock % 240 == 0) ANIM_startsequence(o, s->seqslot, s->key, 0);
  }
}

void open() {
  sceneprogram::open(scene.stage, {MODEL_installclass, QUAD_installclass, CHAIN_installclass, SPR_installclass,
                                   MDL_installclass, GRIDFX_installclass});
  VIEW_setbackground(viewlist, 90, 140, 220);
  if (View* v = scene.stage.view) {
    // Sprite shadows and translucent quads lie on the ground: their pass
    // writes no depth and tests none (the shadows' depth words keep them
    // apart, not in front of the field).
    PRIM_setpass(v->table, 5, 0, 1);
    VIEW_setcamera(v, camera, nullptr);
  }
  MODEL_init();
  ATT_init(8, 32);
  if (!GSPR_load(false)) note("no animation banks");
  ANIM_seteventroutine(onevent);
  SPR_reset();
  SPR_initpalettes(8);
  SPR_allocbuffer(8192);
  SPRB_setview(scene.stage.view);
  scene.models = PACK_open("model01.dat", 3528);
  if (scene.models == PACK_NONE) note("no model01.dat");
  else if (!MDL_loadlodmodels(scene.models)) note("no figure models");
  scene.pictures = PACK_open("ig.dat", 1704);
  if (scene.pictures == PACK_NONE) note("no ig.dat");
  build();
  note("objects " + std::to_string(scene.figures.size()) + " figures");
}

void close() {
  OBJ_shutdown();
  SPR_shutdown();
  SPR_freepalettes();
  for (int i = 0; i < 3; i++) GFXSEAM_setresident(i, nullptr);
  ANIM_shutdown();
  ATT_shutdown();
  MDL_freelodmodels();
  if (scene.models != PACK_NONE) PACK_close(scene.models);
  if (scene.pictures != PACK_NONE) PACK_close(scene.pictures);
  GRIDFX_reset();
  sceneprogram::close(scene.stage);
  scene = Scene{};
}

void scenemain() {
  open();
  sceneprogram::run(step, close, note);
}

}  // namespace

int main(int argc, char** argv) {
  // The match presentation, as the programs' start-up fills it.
  GAME_installpresentation();
  return sceneprogram::main(argc, argv, scenemain);
}
