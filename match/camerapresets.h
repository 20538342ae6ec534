// Camera presets, focus codes and the camera messages. The rest of the
// game steers the cameras with a preset (the user's choice, 0-10), a focus
// code (what to frame now, 0-15) and a focus object. In a network match
// the host mirrors focus changes to the client with message 64 and the
// client reports its camera yaw to the host with message 73.
//
// Message 64 (host to client), little-endian:
//   short form, 4 bytes: u8 64, u8 255, u16 focus code
//   long form, 8 bytes:  u8 64, i8 kind, u16 focus code,
//                        i32 object = team x 256 + slot of the field
//                        player whose model is the focus, -1 none
// Message 73 (client to host), 3 bytes: u8 73, u16 the client's yaw.
//
// Settled here:
// - The long form goes out when the host gives a focus object that
//   differs from the match camera's focus object, or a code that differs
//   from its focus code. Its kind byte is never 255 (the short form's
//   mark): a kind of 255 is sent, and acted on, as 0 (keep the mode).
// - A received 64 is taken only by a client, from the host's link, at
//   exactly 4 or 8 bytes, with a focus code 0-15; a long form's object is
//   -1 (the focus object stays as it is) or a team 0-1 and slot 0-10
//   that PLYR_get finds. A received 73 is taken only by the host, from a
//   client's link, at exactly 3 bytes. Anything else is dropped with a
//   diagnostic and changes nothing.
// - The camera lock of the settings: `camerasettings` byte 0 is the lock
//   mode (1 locks the camera on a chosen player), byte 1 the locked
//   formation slot (255 none).
// - The officials' close shots are focus objects: a shot of kind k on a
//   player is CAM_setfocusobject(k, his model); its end returns every live
//   camera to focus code 2 (the ball placed for the next play), as the end
//   of the celebration and injury-cart scenes does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct DisplayObject;
struct FieldPlayer;
struct GameCamera;
struct NetConnection;

inline constexpr std::uint8_t NETM_CAMFOCUS = 64;
inline constexpr std::uint8_t NETM_CAMYAW = 73;
inline constexpr std::size_t CAM_FOCUSSHORT = 4;
inline constexpr std::size_t CAM_FOCUSLONG = 8;
inline constexpr std::size_t CAM_YAWBYTES = 3;
inline constexpr int CAM_PRESETS = 11;

struct CameraPreset {
  const char* name;  // the camera screen's name (null: not offered)
  std::uint8_t mode;
  std::int16_t parameter;
};
const CameraPreset* CAM_presetrow(int preset);

int CAM_getpreset();
void CAM_setpreset(GameCamera* camera, int preset);
void CAM_setfocuscode(int code);
void CAM_setfocusobject(int code, DisplayObject* object, int kind = 0);
// The match camera's focus code.
int CAM_getfocuscode();
// A close shot of kind (focus code) `code` on a field player, and its end.
void CAM_focusshot(int code, FieldPlayer* player);
void CAM_endfocusshot();
// The camera lock: the locked slot (-1 none) while the lock mode is 1;
// clearing the chosen slot; whether the camera follows the locked player
// now (lock mode 1, a slot chosen, a human on offense).
inline constexpr std::uint8_t CAM_NOSLOT = 255;
int CAM_lockedslot();
void CAM_clearlock();
int CAM_lockedonplayer();
// Message 73 of the given camera's yaw from a client (when it is due).
void CAM_sendyaw(GameCamera* camera);

// The messages, field by field.
void CAM_focusshort(std::uint8_t out[CAM_FOCUSSHORT], int code);
void CAM_focuslong(std::uint8_t out[CAM_FOCUSLONG], int kind, int code, std::int32_t object);
void CAM_yawmessage(std::uint8_t out[CAM_YAWBYTES], std::uint16_t yaw);
// Received messages: 1 taken, 0 dropped (with a diagnostic).
int CAM_netreceivefocus(const NetConnection* conn, std::span<const std::uint8_t> message);
int CAM_netsetcode(const NetConnection* conn, std::span<const std::uint8_t> message);
