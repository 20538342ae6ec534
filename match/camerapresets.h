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
//   formation slot (255 none). The two bytes are match values of this
//   module (the stored user settings do not hold them); the player
//   close-up keeps them aside and puts them back.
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

// The camera lock's two settings bytes: lock mode, locked slot.
extern std::uint8_t camerasettings[2];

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
// The same close shot on the field player team x 256 + slot; nothing for
// a reference outside team 0-1, slot 0-10 or a player not on the field.
void CAM_focusplayer(int player, int code);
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

// ---- The machine test's views ---------------------------------------------------------
//
// The detail settings' machine test plays a recorded replay and measures
// the frame rate from eight fixed views of it; while it runs the replay
// camera stands frozen on the current view (the test shot). A view is a
// record of 56 bytes, little-endian:
//   0   u32       the view's name, as its index in the names of the test
//                 views (a number, never an address)
//   4   4 x i32   the eye: x, y, z (16.16 field units) and a spare word
//   20  4 x i32   where the eye is going, the same way
//   36  4 x u16   pitch, roll, yaw (12 bits) and a spare word; both the
//                 current and the target angles
//   44  i32       the distance (16.16)
//   48  i32       the playback position (1/256 ticks)
//   52  f32       the view's weight in the test's rate (IEEE single)
// The records are the test scene's own data, built here; the reader takes
// only a record of exactly 56 bytes.
inline constexpr std::size_t CAM_TESTVIEWBYTES = 56;
inline constexpr int CAM_TESTVIEWS = 8;

struct TestView {
  std::uint32_t name = 0;
  std::int32_t eye[4] = {};
  std::int32_t target[4] = {};
  std::uint16_t angles[4] = {};
  std::int32_t distance = 0;
  std::int32_t position = 0;
  float weight = 0;
};

// False (with a diagnostic, `out` untouched) for a record of another size.
bool CAM_readtestview(std::span<const std::uint8_t> record, TestView& out);
void CAM_writetestview(const TestView& view, std::span<std::uint8_t, CAM_TESTVIEWBYTES> out);
// The record of a test view: views above 7 give view 7, below 0 view 0.
std::span<const std::uint8_t, CAM_TESTVIEWBYTES> CAM_testview(int view);
// The name of a test view's name index ("" for none).
const char* CAM_testviewname(std::uint32_t name);
