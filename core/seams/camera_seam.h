// Stand-in: what the match camera (match/camera.h) and the player
// close-up need of parts not built yet: the overlay object and the
// close-up's field message; the play values the camera modes read that
// no module keeps yet; the ball's collision switch and the model detail
// switches.
// Calls are noted (as "NAME arg arg") so that tests see what was asked
// for. A stand-in never draws from the random generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FieldPlayer;

// The camera word the line-up's kick set-up reads (1: the kicking camera,
// which shows the wind display and sets the kick's focus code).
extern int cameramode;
// A penalty is being presented (the close-up of kind 4 then starts far out).
extern std::uint8_t penaltypresentation;

// The overlay object n shown or hidden.
void CAM_showoverlay(int n, int show);

// The play values the camera modes read: the play's designated player
// (null none); the menu scene's height word (whole units, 0 none); whether
// the first match team runs the intro's own assignment script; the
// match-start flag the helmet camera waits on; the camera buttons held on
// each controller slot (bit 0 the first, bit 1 the second). The
// single-player option that stops the aim turn during a pass is the player
// camera option (playercamera, sim/control.h).
struct CameraPlayInputs {
  FieldPlayer* designated = nullptr;
  std::int32_t sceneheight = 0;
  int introshot = 0;
  int matchstarting = 0;
  std::uint8_t camerabuttons[8] = {};
};
CameraPlayInputs& CAM_playinputs();
// The ball's collision on or off (the helmet camera).
void BALL_setcollidable(int on);

// Tests: the calls noted since the last take; everything back to its start.
std::vector<std::string> CAMSEAM_takecalls();
void CAMSEAM_reset();
