// The player close-up: for a hurt player (and a few other presentation
// moments) the match camera is replaced for a while by a camera that
// circles the player, in one of five kinds; the network peer is told
// (message 62) and the match camera comes back at the end. One scene at a
// time: starting one ends the one that runs.
//
// Message 62: start {62, 1, i32 team x 256 + slot (-1 without a player),
// kind} (7 bytes), end {62, 0} (2 bytes); little-endian; sent by the host
// of a network game to all clients.
//
// Settled choices:
// - A received start is taken only at exactly 7 bytes with a reference of
//   -1 or one that names a field player (PLYR_get finds him), an end only
//   at exactly 2 bytes; anything else is dropped with a diagnostic. The
//   host sends these messages and drops them too.
// - When the close-up record cannot be allocated no scene starts (the
//   match camera stays), with a diagnostic; the start message has already
//   gone to the peer, which then runs a scene of its own, as it would for
//   any scene the host ends later.
// - Distances are 16.16 field units; the radial speed is 0.16 units a tick
//   (10486 in 16.16), and the orbit's distance is held within 64..112.
// - The close-up drives the main view with its own orbit record
//   (`CloseupOrbit`) while the match camera (match/camera.h) waits; the
//   match camera's flags are taken over at the start and its view routine
//   is put back at the end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/seams/camera_seam.h"
#include "match/camera.h"
#include "match/camerapresets.h"

struct DisplayObject;
struct FieldPlayer;

inline constexpr std::uint8_t NETM_CLOSEUP = 62;
inline constexpr std::size_t CLOSEUP_STARTSIZE = 7;
inline constexpr std::size_t CLOSEUP_ENDSIZE = 2;
inline constexpr std::int32_t CLOSEUP_NEAR = 64 << 16;
inline constexpr std::int32_t CLOSEUP_FAR = 112 << 16;
inline constexpr std::int32_t CLOSEUP_SPEED = 10486;  // 0.16 units a tick

// The close-up's orbit: positions 16.16 field units, angles 4096ths.
struct CloseupOrbit {
  std::uint16_t mode = 0;
  std::uint16_t ease[2] = {};
  View* view = nullptr;
  DisplayObject* focus = nullptr;
  DisplayObject* target = nullptr;
  std::int32_t lookat[3] = {};
  std::int32_t distance = 0;
  std::int32_t heading = 0;
  std::int32_t elevation = 0;
  std::uint8_t flags = 0;  // the match camera's flags, then the scene's bit
};

struct CloseupCamera {
  CloseupOrbit camera;       // the orbit, started from the match camera's flags
  std::uint8_t settings[2];  // the match camera's settings bytes
  std::uint8_t kind;         // the scene kind byte
  std::int32_t kind32;       // and its 32-bit copy
  std::uint8_t easing[12];   // 4, 4, 4, 6, 6, 6, 4, 4, 1, 6, 6, 60
  std::int32_t radialspeed;  // 16.16 units a tick
  std::int32_t turning;      // heading steps a tick: +1, -1 or 0
  FieldPlayer* player;       // whose model is focus and target (null none)
};

extern CloseupCamera* closeupcamera;

void INJ_startscene(FieldPlayer* player, int kind);
void INJ_endscene();
DisplayObject* INJ_sceneplayer();
int INJ_scenephase();
void INJ_setupscenecamera(CloseupCamera* record);
// The close-up's camera routine (once a frame, frameticks ticks).
void INJ_scenecamera(CloseupCamera* camera);
// The routine installed as the main view's camera.
void INJ_sceneview(View* view);

// Message 62 of a start (player may be null) and of an end.
std::array<std::uint8_t, CLOSEUP_STARTSIZE> INJ_scenestartmessage(const FieldPlayer* player, int kind);
// Received message 62: 1 taken, 0 dropped.
int INJ_netreceivescene(std::span<const std::uint8_t> message);

// Tests: no scene, the record freed.
void INJ_resetscene();
