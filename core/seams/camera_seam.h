// Stand-in: the match camera, for the player close-up and the injury cart
// while the camera module is not built. It keeps one match camera record,
// its two settings bytes and its mode, and notes every call (as "NAME arg
// arg") so that tests see what was asked for. A stand-in never draws from
// the random generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayObject;
struct View;

// The match camera record (its orbit, as the close-up copies and changes
// it). Positions 16.16 field units, angles 4096ths.
struct GameCamera {
  std::uint16_t mode = 0;
  std::uint16_t ease[2] = {};
  View* view = nullptr;
  DisplayObject* focus = nullptr;
  DisplayObject* target = nullptr;
  std::int32_t lookat[3] = {};
  std::int32_t distance = 0;
  std::int32_t heading = 0;
  std::int32_t elevation = 0;
  std::uint8_t flags = 0;
};

// The match camera, its two settings bytes and the camera mode (5 shows
// the overlay object 2 during a close-up).
extern GameCamera matchcamera;
extern std::uint8_t camerasettings[2];
extern int cameramode;
// A penalty is being presented (the close-up of kind 4 then starts far out).
extern std::uint8_t penaltypresentation;

// The camera module's per-frame routine of the match camera.
void CAM_matchroutine(View* view);
// Snaps a camera to its target; the overlay object n shown or hidden.
void CAM_snap(GameCamera* camera);
void CAM_showoverlay(int n, int show);
// The orbit shot (kind 14) of any object; a camera hold of n ticks and
// whether one runs.
void CAM_setfocusobject(int kind, DisplayObject* object);
void CAM_startflowhold(int ticks);
int CAM_holding();
// The close-up's field message, shown for `ticks` ticks.
void FTXT_closeupmessage(int ticks);

// Tests: the calls noted since the last take; everything back to its start.
std::vector<std::string> CAMSEAM_takecalls();
void CAMSEAM_sethold(int running);
void CAMSEAM_reset();
