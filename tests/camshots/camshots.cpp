// A test program of the match camera (not one of the shipped programs):
// the game's start-up, then the stadium scene's backdrop, sky and weather
// made by the scene's own routines for stadium 0, a ball on the field and
// the match camera driving the view. The shot changes by frame number so
// that headless runs take the same pictures every time:
//   frames   0- 59  a fair day: the kick-off seen from preset 0 (the
//                   camera starts on the preset and eases in)
//   frames  60-119  a night game in the snow, from the same preset
//   frames 120-     a fair day again; at frame 150 the ends change and the
//                   camera orbits to the other side of the ball
// Each shot starts the camera again on the ball where the shot puts it;
// the first eases in from where a new camera stands, the others start
// settled on their shot.
// --preset N (0-10) chooses the preset of every shot (0 without it). With
// --log the program notes each shot and the camera's yaw each frame.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "render/3d/playermodel.h"
#include "core/shelllog.h"
#include "frontend/femain.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/stadium.h"
#include "render/3d/mathlib.h"
#include "render/3d/model.h"
#include "render/3d/weather.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/ball.h"
#include "sim/motion.h"
#include "tests/support/scene_program.h"
#include "match/fieldshow.h"

namespace {

constexpr std::int32_t kUnit = 65536;  // one world unit, 16.16
constexpr std::uint64_t kEndsFrame = 150;

struct Shots {
  sceneprogram::Stage stage;
  std::uint16_t models = PACK_NONE;
  std::uint16_t pictures = PACK_NONE;
  DisplayObject* ball = nullptr;
  int shot = -1;
  int preset = 0;
};
Shots shots;

void note(const std::string& what) { SHELL_logline("camshots " + what); }

// The scene's own objects made for the last shot, destroyed before the
// next one is made.
void clearscene() {
  const SceneObjects& o = SCENE_objects();
  for (DisplayObject* x : {o.stadium, o.sky, o.sky2, o.skyeffect, o.weatherfx[0], o.weatherfx[1], o.weatherfx[2],
                           o.weatherfx[3]})
    if (x) OBJ_destroy(shots.stage.layer, x);
  SCENE_reset();
}

void startshot(int shot) {
  shots.shot = shot;
  clearscene();
  const bool snow = shot == 1;
  matchstadium = 0;
  matchweather = snow ? 3 : 0;
  matchnight = snow ? 1 : 0;
  SCENE_backdrop(shots.stage.layer);
  SCENE_weatherscene(shots.stage.layer);
  SCENE_weatherfx();
  winddirection = snow ? 1024 : 512;
  windstrength = snow ? 500 : 300;
  // The ball on the kicking team's 30-yard line (20 yards short of
  // midfield), then at midfield for the change of ends.
  shots.ball->x = 0;
  shots.ball->y = (shot == 2 ? -120 : -320) * kUnit;
  shots.ball->z = 0;
  CAM_matchstart(shots.stage.view, shots.ball, shots.preset);
  // The later shots start settled on their preset's shot.
  if (shot > 0) CAM_snap(&matchcamera);
  note("shot " + std::to_string(shot) + " preset " + std::to_string(shots.preset) + " sky " +
       std::to_string(SCENE_objects().skymodel));
}

void step() {
  const std::uint64_t f = SYS_framecount;
  const int want = f < 60 ? 0 : f < 120 ? 1 : 2;
  if (want != shots.shot) startshot(want);
  if (f == kEndsFrame) {
    CAM_mirrorfield();
    note("ends changed");
  }
  note("frame " + std::to_string(f) + " yaw " + std::to_string(matchcamera.angles[2]) + " pitch " +
       std::to_string(matchcamera.angles[0]) + " eye " + std::to_string(matchcamera.pos[0] >> 16) + " " +
       std::to_string(matchcamera.pos[1] >> 16) + " " + std::to_string(matchcamera.pos[2] >> 16) + " ball " +
       std::to_string(shots.ball->y >> 16) + " orbit " + std::to_string((matchcamera.flags & CAMF_ORBIT) ? 1 : 0));
}

void open() {
  sceneprogram::open(shots.stage, {MODEL_installclass, MDL_installclass, GRIDFX_installclass});
  MODEL_init();
  shots.models = PACK_open("model01.dat", 3528);
  if (shots.models == PACK_NONE) note("no model01.dat");
  else if (!MDL_loadlodmodels(shots.models)) note("no figure models");
  shots.pictures = PIC_openbank(6, "ig.dat", 1704);
  if (shots.pictures == PACK_NONE) note("no ig.dat");
  // The ball, seven times its model's size so that it shows from afar.
  ModelCreate c{0, nullptr, 2, shots.models};
  shots.ball = OBJ_create(shots.stage.layer, 8, &c);
  if (shots.ball) {
    MODEL_setflag(shots.ball);
    const std::int32_t seven[3] = {7 * kUnit, 7 * kUnit, 7 * kUnit};
    MODEL_setscalexyz(shots.ball, seven);
  }
  ballobject = shots.ball;
}

void close() {
  CAM_matchend();
  CAM_shutdown();
  clearscene();
  SCENE_freetexture();
  ballobject = nullptr;
  OBJ_shutdown();
  MDL_freelodmodels();
  if (shots.models != PACK_NONE) PACK_close(shots.models);
  PIC_closebank();
  GRIDFX_reset();
  sceneprogram::close(shots.stage);
  shots = Shots{};
}

void shotsmain() {
  const int preset = shots.preset;
  open();
  shots.preset = preset;
  sceneprogram::run(step, close, note);
}

}  // namespace

int main(int argc, char** argv) {
  // The match presentation, as the programs' start-up fills it.
  GAME_installpresentation();
  // The program's own option comes out before the shell reads the rest.
  int kept = 1;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--preset") == 0 && i + 1 < argc) {
      const int p = std::atoi(argv[++i]);
      shots.preset = p >= 0 && p < CAM_PRESETS ? p : 0;
      continue;
    }
    argv[kept++] = argv[i];
  }
  argv[kept] = nullptr;
  return sceneprogram::main(kept, argv, shotsmain);
}
