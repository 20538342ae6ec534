// The game cameras: a camera record drives the eye of one view from the
// field. Each frame its mode (match/cameramodes.h) works out a target
// position and target angles from the focus object and the play, and the
// easing below moves the eye there tick by tick. Two camera slots hold
// the live cameras (the match's and the replay's, or a menu scene's); the
// change of ends mirrors the whole field and turns the live cameras.
//
// Units: positions 16.16 field units (16 a yard; x across, y along, z up);
// angles 12-bit words (4096 a turn); the easing runs once per tick of
// `frameticks`, so its feel does not depend on the frame rate.
//
// Settled here:
// - `GameCamera` is a plain record, copied aside and back whole by value
//   (the injury scene and the cut-away shots do). The script mode keeps
//   its script as a checked byte view in `script`, a field of its own; it
//   reuses `distance` as the next step's index, speed x as the frame
//   counter and speed y as the time base.
// - The orbit turn at a change of ends ends when its yaw speed is 0, when
//   the difference to the target yaw is 0, or when that difference has
//   changed sign against the speed; a difference of 0 to 31 (speed 0)
//   ends the turn at once instead of leaving the camera turning for the
//   rest of the match. The yaw is masked to 12 bits where the eye is
//   placed.
// - An angle difference is folded into -2047..2048.
// - The flow's camera hold (after a measurement, when the injury cart
//   leaves) keeps the match camera on the shot it has for a number of
//   ticks: while it runs, the match camera's mode update is not run, so a
//   new focus code takes over only when the hold has run out. It counts
//   down by `frameticks` in the match camera's own frames; a match without
//   a view runs those frames through CAM_headlessframe, once a match frame.
#pragma once

#include <cstdint>
#include <span>

struct DisplayObject;
struct View;
struct FieldPlayer;

enum CameraFlags : std::uint8_t {
  CAMF_CHANGED = 0x01,    // the target changed this frame
  CAMF_TRIPODAIM = 0x02,  // the tripod keeps its aim (mode 12)
  CAMF_ORBIT = 0x04,      // an orbit turn runs
  CAMF_SETTLING = 0x08,   // the mode's update waits until the eye has arrived
  CAMF_FROZEN = 0x10,     // no easing: the view takes the current values
  CAMF_MOVING = 0x20,
  CAMF_TRIPODX = 0x40,    // the tripod slides across (x) instead of along (y)
  CAMF_TRIPODINIT = 0x80,
};
enum CameraFlags2 : std::uint8_t {
  CAMF2_HOLD = 0x01,       // hold still (modes 10 and 12)
  CAMF2_MINPITCH = 0x02,   // the tripod's minimum pitch is in force
  CAMF2_EYE = 0x04,        // the helmet eye easing runs (modes 5 and 11)
  CAMF2_MINSPEED = 0x08,   // at least 0x4000 a tick on every axis still moving
  CAMF2_SCRIPTEND = 0x10,  // the script has ended (mode 10)
};

inline constexpr int CAM_MODES = 17;
inline constexpr int CAM_SLOTS = 2;

struct GameCamera {
  std::uint16_t tag = 0;          // stored with the mode; never read here
  std::int16_t mode = -1;         // 0-16, -1 detached
  std::uint16_t presetmode = 0;   // the mode CAM_setfocuscode returns to
  std::int16_t modeparam = 0;     // start yaw of the angled modes, the tripod's yaw
  std::int16_t presetparam = 0;
  std::uint16_t focuscode = 0;    // 0-15, the row of the shot tables
  DisplayObject* focus = nullptr;
  DisplayObject* basefocus = nullptr;
  View* view = nullptr;
  std::int32_t distance = 0;
  std::int32_t pos[3] = {};
  std::int32_t target[3] = {};
  std::int32_t speed[3] = {};
  std::uint16_t limitshift[3] = {};
  std::uint16_t pullshift[3] = {};
  std::uint16_t angles[3] = {};   // pitch, roll, yaw
  std::uint16_t targetangles[3] = {};
  std::int16_t anglespeed[3] = {};
  std::uint16_t anglelimit[3] = {};
  std::uint16_t anglepull[3] = {};
  std::uint8_t flags = 0;
  std::uint8_t flags2 = 0;
  std::int32_t tripod[3] = {};
  // Mode words 1-4 (index 0-3): manual state, controller slot, manual yaw
  // offset and network percentage for focus code 9; the tripod's slide
  // limit, slide divisor, angle divisor and minimum pitch; the helmet's
  // target distance (word 1).
  std::int32_t modeword[4] = {};
  std::uint16_t savedangles[3] = {};
  std::int32_t bounds[4] = {};    // x min, x max, y min, y max
  std::span<const std::uint8_t> script;  // mode 10's script, checked at start
};

extern GameCamera* camslots[CAM_SLOTS];
extern GameCamera matchcamera;
extern std::uint8_t camerapreset;
extern std::uint16_t peeryaw;
extern DisplayObject* helmetsubject;

void CAM_clearslots();
void CAM_register(GameCamera* camera);
void CAM_registerview(GameCamera* camera);
void CAM_unregister(GameCamera* camera);
void CAM_setposition(GameCamera* camera, const std::int32_t point[3]);
void CAM_setangles(GameCamera* camera, const std::uint16_t angles[3]);
void CAM_settarget(GameCamera* camera, const std::int32_t point[3]);
void CAM_settargetangles(GameCamera* camera, const std::uint16_t angles[3]);
void CAM_setbasefocus(GameCamera* camera, DisplayObject* object);
// The match camera's base focus (what the play code sets).
void CAM_setbasefocus(DisplayObject* object);
void CAM_detach(GameCamera* camera);
void CAM_setmode(GameCamera* camera, int tag, int mode, int parameter);
void CAM_setmodesnap(GameCamera* camera, int tag, int mode, int parameter);
void CAM_snap(GameCamera* camera);
// The camera routine of a view (VIEW_setcamera); the view's camera data
// is the GameCamera.
void CAM_viewcallback(View* view);
// One frame of a camera without its view: the mode's update and the easing
// (a detached camera, mode -1, does nothing).
void CAM_frame(GameCamera* camera);
// The match frame's call for a match without a view (a headless run): the
// match camera runs its frame all the same, so its modes, fly-by, focus
// codes and orbit turns play as they would on screen. Nothing with a view.
void CAM_headlessframe();
void CAM_mirrorfield();

// Helpers of the easing.
void CAM_easestep(GameCamera* camera);
void CAM_orbitstep(GameCamera* camera);
void CAM_eyestep(GameCamera* camera);
int CAM_easeangle(std::uint16_t* angle, std::int16_t* speed, std::uint16_t target, int limitshift, int pullshift);
int CAM_easevalue(std::int32_t* value, std::int32_t* speed, std::int32_t target, int limitshift, int pullshift);
void CAM_easevector(std::int32_t point[3], const std::int32_t target[3], int limitshift, int pullshift);
void CAM_orbitpoint(std::int32_t out[3], const std::int32_t centre[3], std::int32_t distance, const std::uint16_t angles[3],
                    int reversed);
std::int32_t CAM_hypot(std::int32_t x, std::int32_t y);
// An angle difference folded into -2047..2048.
int CAM_foldangle(int delta);
// Whether the camera's view is reversed (false without a view).
int CAM_reversed(const GameCamera* camera);

// The match camera at a match's start: the slots cleared, the camera
// cleared and bound to the view (driven by CAM_viewcallback; none in a
// run without a window), the ball its base focus, in a slot, on the
// preset. CAM_matchend detaches it and lets go of the view.
void CAM_matchstart(View* view, DisplayObject* ball, int preset);
void CAM_matchend();

// The flow's camera hold of `ticks` ticks (a running one is replaced),
// and whether one runs.
void CAM_startflowhold(int ticks);
int CAM_holding();

// The whole module back to its start (match end and tests).
void CAM_shutdown();
