// Camera modes: what each of the 17 modes computes as the target of a
// GameCamera (match/camera.h) from the focus object, the focus code and
// the play. Three tables by mode (enter, update, change of ends) and the
// projection value are the interface; the shot tables give distance,
// height and pitch by (mode, focus code).
//
// Settled here:
// - Modes 11, 15 and 16 (replay, injury scene, cut-away) have their
//   update routines installed by their own modules (CAM_setmodeupdate);
//   until then they leave the target alone.
// - The tripod (mode 12) divides by mode words 2 and 3, which other modes
//   leave at 0; a divisor below 1 counts as 1, with a diagnostic, so the
//   tripod entered any way but the replay's own shot never divides by zero.
// - A camera script (mode 10) is data: one shorter than its 24-byte head
//   is refused; steps are read only inside the script's bytes, and a
//   script with no end step, or whose steps run out, ends after its last
//   step (counter -1, CAMF2_SCRIPTEND). An unknown operation is skipped.
// - Framing modes without a focus object leave the target where it is.
#pragma once

#include <cstdint>
#include <span>

struct GameCamera;

using CameraRoutine2 = void (*)(GameCamera* camera);

struct CameraShot {
  std::int32_t distance;  // whole units
  std::int32_t height;
  std::uint16_t pitch;
};

inline constexpr int CAM_SCRIPTHEAD = 24;
inline constexpr int CAM_SCRIPTSTEP = 4;

// The projection value of a mode (600 for -1 or a mode out of range).
std::uint16_t CAM_modeprojection(int mode);
// Row `code` of a mode's shot table; null for a mode without one or a
// code outside 0-15.
const CameraShot* CAM_shot(int mode, int code);
// The three routines of the camera's mode (nothing for -1 or out of range).
void CAM_runenter(GameCamera* camera);
void CAM_runupdate(GameCamera* camera);
void CAM_runends(GameCamera* camera);
// Installs the update routine of mode 11, 15 or 16 (null: none).
void CAM_setmodeupdate(int mode, CameraRoutine2 routine);

// The bounds of the enter routines.
void CAM_boundsnear(GameCamera* camera);
void CAM_boundswide(GameCamera* camera);
void CAM_boundsfull(GameCamera* camera);

// Change-of-ends routines.
void CAM_endsorbit(GameCamera* camera);
void CAM_endsmirror(GameCamera* camera);
void CAM_endseye(GameCamera* camera);

// The breakaway test of modes 0 and 3.
bool CAM_carrierbreakaway(const GameCamera* camera);
// Manual control with focus code 9: the yaw offset (mode word 3) within
// +-limit at `rate` a tick; the zoom state of modes 2, 6 and 7.
void CAM_manualyaw(GameCamera* camera, int limit, int rate);
void CAM_netmanual(GameCamera* camera);
void CAM_manualzoom(GameCamera* camera);

// The script camera: 0 (with a diagnostic) when the script is shorter
// than its head; the camera is left as it was.
int CAM_startscript(GameCamera* camera, std::span<const std::uint8_t> script);
void CAM_updatescript(GameCamera* camera);
// Ends the camera's script at once and lets go of its bytes (their owner
// frees them): counter -1, CAMF2_SCRIPTEND.
void CAM_endscript(GameCamera* camera);
void CAM_updatetripod(GameCamera* camera);

// The helmet camera's eye point (tests) and the module back to its start.
const std::int32_t* CAM_eyepoint();
void CAM_modesshutdown();
