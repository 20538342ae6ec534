/*
 * Steers the cameras by three inputs: a preset, a focus code and a focus object. A preset changes
 * the one camera it is given, while the focus setters walk all live camera slots and rerun each
 * mode's enter routine. The host broadcasts a focus change before applying it; a client checks the
 * received message and then calls the same setters, so both machines take one path. Yaw goes the
 * other way and ends in peeryaw. The last part turns a table of test shots into the byte records
 * of the machine test.
 */
#include "match/camerapresets.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/debug.h"
#include "core/fixed.h"
#include "core/seams/camera_seam.h"
#include "render/3d/playermodel.h"
#include "match/camera.h"
#include "league/bytes.h"
#include "match/cameramodes.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"

std::uint8_t camerasettings[2] = {};

namespace {

// The index is the preset number, not the mode: rows 2 and 10 both give mode 2 with 3071.
// CAM_setpreset does not read row 10 but repeats its values in a branch of its own, so a change
// here has to be made there too.
constexpr CameraPreset kPresets[CAM_PRESETS] = {
    {"TOLVAR CAM", 0, 0},        {"TOLVAR CLASSIC CAM", 1, 0},   {"SIDELINE CAM", 2, 3071},
    {"CLOSE UP CAM", 3, 0},      {"TOLVAR ZOOM CAM", 4, 0},      {"HELMET CAM", 5, 0},
    {"DIAGONAL CAM", 6, 3583},   {"INVERSE DIAGONAL CAM", 7, 1535}, {"BLIMP CAM", 8, 0},
    {nullptr, 9, 0},             {nullptr, 2, 3071},
};

constexpr std::uint32_t kFocusMask = 0x100002;
constexpr std::uint32_t kYawMask = 0x20000;

// Low byte first, and only the low 16 bits of v are kept; wider values go out as two calls.
void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The field player whose model (or second model) is the object: team x
// 256 + slot, -1 none.
std::int32_t playerref(const DisplayObject* object) {
  // Without this test a null object would match the first player that has no second model. A match
  // on team 1, slot 4 gives 260; an object that belongs to no player gives -1, which the receiver
  // reads as "keep the focus object".
  if (!object) return -1;
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < 11; slot++)
      if (const FieldPlayer* p = PLYR_get(team, slot); p && (p->model == object || p->model2 == object))
        return team * 256 + slot;
  return -1;
}

bool fromhost(const NetConnection* conn) {
  const NetPlayer* p = conn ? NETG_playerbyconn(conn) : nullptr;
  return p && (p->flags & NETP_HOST) && !(p->flags & NETP_LOCAL);
}

bool fromclient(const NetConnection* conn) {
  const NetPlayer* p = conn ? NETG_playerbyconn(conn) : nullptr;
  return p && !(p->flags & (NETP_HOST | NETP_LOCAL));
}

}  // namespace

const CameraPreset* CAM_presetrow(int preset) { return preset >= 0 && preset < CAM_PRESETS ? &kPresets[preset] : nullptr; }

int CAM_getpreset() { return camerapreset; }

int CAM_getfocuscode() { return matchcamera.focuscode; }

void CAM_focusshot(int code, FieldPlayer* player) {
  if (player && player->model) CAM_setfocusobject(code, player->model);
}

void CAM_endfocusshot() { CAM_setfocuscode(2); }

void CAM_focusplayer(int player, int code) {
  // The slot has its own test because the low byte can hold up to 255: 266 is team 1, slot 10 and
  // passes, 267 is refused although it is below 0x1FF.
  if (player < 0 || player > 0x1FF || (player & 255) > 10) return;
  CAM_focusshot(code, PLYR_get(player >> 8, player & 255));
}

int CAM_lockedslot() {
  // A result other than -1 is always a slot 0-10. The settings start with lock mode 0, so the zero
  // in the slot byte does not lock slot 0.
  if (camerasettings[0] != 1 || camerasettings[1] == CAM_NOSLOT || camerasettings[1] > 10) return -1;
  return camerasettings[1];
}

void CAM_clearlock() { camerasettings[1] = CAM_NOSLOT; }

int CAM_lockedonplayer() { return CAM_lockedslot() >= 0 && (playflags & PF_HUMANOFFENSE) ? 1 : 0; }

void CAM_setpreset(GameCamera* camera, int preset) {
  camera->flags2 &= static_cast<std::uint8_t>(~CAMF2_SCRIPTEND);
  // Tests the preset being left, so it has to stay ahead of the line that overwrites camerapreset.
  if (camerapreset == 5) {
    // Leaving the helmet: the hidden player shows again before the new
    // mode starts.
    camera->flags2 &= static_cast<std::uint8_t>(~CAMF2_EYE);
    if (helmetsubject) helmetsubject->flags |= OBJF_VISIBLE;
    camera->focus = ballobject;
    MDL_fulldetail();
  }
  camerapreset = static_cast<std::uint8_t>(preset);
  // The mode and parameter are also kept as presetmode and presetparam, because CAM_setfocuscode
  // copies them back after a shot has changed the mode.
  if (preset >= 0 && preset <= 9) {
    const CameraPreset& p = kPresets[preset];
    CAM_setmode(camera, 0, p.mode, p.parameter);
    camera->presetmode = p.mode;
    camera->presetparam = p.parameter;
    if (preset == 5) MDL_resetlodswitches();
  } else if (preset == 10) {
    camera->focus = ballobject;
    camera->focuscode = 11;
    CAM_setmode(camera, 0, 2, 3071);
  }
}

// Besides setting the code this undoes a focus shot: each live camera goes back to its base focus
// object and its preset's mode.
void CAM_setfocuscode(int code) {
  if (code < 0 || code > 15) {
    errorf("CAM_setfocuscode - focus code %d is no row of the shot tables, ignored\n", code);
    return;
  }
  // Compared and sent while the match camera still holds the old code. Repeating the current code
  // sends nothing, but the cameras below are set up again all the same.
  if (NETG_ishost(1) && code != matchcamera.focuscode) {
    std::uint8_t m[CAM_FOCUSSHORT];
    CAM_focusshort(m, code);
    NETG_broadcast(m, sizeof m, kFocusMask);
  }
  for (GameCamera* c : camslots) {
    if (!c) continue;
    c->focuscode = static_cast<std::uint16_t>(code);
    c->focus = c->basefocus;
    c->mode = static_cast<std::int16_t>(c->presetmode);
    c->modeparam = c->presetparam;
    // Word 3 is the manual yaw offset, dropped so that it does not carry over into the new shot.
    // CAM_runenter comes last since it works from the fields set above.
    c->modeword[3] = 0;
    CAM_runenter(c);
  }
}

void CAM_setfocusobject(int code, DisplayObject* object, int kind) {
  if (code < 0 || code > 15) {
    errorf("CAM_setfocusobject - focus code %d is no row of the shot tables, ignored\n", code);
    return;
  }
  // The low byte is tested, so both 255 and -1 become 0; 255 in the message's second byte would
  // mark the short form.
  if ((kind & 0xFF) == 0xFF) kind = 0;
  // Either a new object or a new code causes a message; a different kind alone does not.
  if (NETG_ishost(1) && (object != matchcamera.focus || code != matchcamera.focuscode)) {
    std::uint8_t m[CAM_FOCUSLONG];
    CAM_focuslong(m, kind, code, playerref(object));
    NETG_broadcast(m, sizeof m, kFocusMask);
  }
  // The player hidden for the helmet view would stay invisible once the cameras drop CAMF2_EYE
  // below.
  if (helmetsubject) helmetsubject->flags |= OBJF_VISIBLE;
  for (GameCamera* c : camslots) {
    if (!c) continue;
    c->flags2 &= static_cast<std::uint8_t>(~CAMF2_EYE);
    c->focuscode = static_cast<std::uint16_t>(code);
    c->focus = object;
    // Other kinds keep the camera's mode. The preset fields are left alone, so the next
    // CAM_setfocuscode brings the preset's mode back.
    if (kind == 1) c->mode = 0, c->modeparam = 0;
    else if (kind == 2) c->mode = 6, c->modeparam = 3327;
    CAM_runenter(c);
  }
}

void CAM_sendyaw(GameCamera* camera) {
  if (!camera || NETG_ishost(0)) return;
  // Keeps the 12 bits of a full turn, so 4096 and 0 count as the same yaw.
  const std::uint16_t yaw = camera->angles[2] & 4095;
  if (yaw == peeryaw) return;
  // Returns before peeryaw is updated, so a yaw reached during one of these modes is still seen as
  // new, and sent, once the camera has left them.
  if (camera->mode == 10 || camera->mode == 13 || camera->mode == 15 || camera->mode == 16 || camera->focuscode == 9) return;
  peeryaw = yaw;
  std::uint8_t m[CAM_YAWBYTES];
  CAM_yawmessage(m, yaw);
  NETG_sendifflags(NETG_localplayer(), m, sizeof m, kYawMask);
}

void CAM_focusshort(std::uint8_t out[CAM_FOCUSSHORT], int code) {
  out[0] = NETM_CAMFOCUS;
  out[1] = 255;
  put16(out + 2, static_cast<std::uint32_t>(code));
}

// The object goes out as two 16-bit halves: 259 (team 1, slot 3) becomes 3, 1, 0, 0 and -1 becomes
// four bytes of 255.
void CAM_focuslong(std::uint8_t out[CAM_FOCUSLONG], int kind, int code, std::int32_t object) {
  out[0] = NETM_CAMFOCUS;
  out[1] = static_cast<std::uint8_t>((kind & 0xFF) == 0xFF ? 0 : kind);
  put16(out + 2, static_cast<std::uint32_t>(code));
  const auto u = static_cast<std::uint32_t>(object);
  put16(out + 4, u);
  put16(out + 6, u >> 16);
}

void CAM_yawmessage(std::uint8_t out[CAM_YAWBYTES], std::uint16_t yaw) {
  out[0] = NETM_CAMYAW;
  put16(out + 1, yaw);
}

int CAM_netreceivefocus(const NetConnection* conn, std::span<const std::uint8_t> m) {
  if (NETG_ishost(0)) {
    errorf("CAM_netreceivefocus - message 64 is the host's own, dropped\n");
    return 0;
  }
  if (!fromhost(conn)) {
    errorf("CAM_netreceivefocus - message 64 not from the host, dropped\n");
    return 0;
  }
  // The length is tested first, so m[0] is not read from an empty message.
  if ((m.size() != CAM_FOCUSSHORT && m.size() != CAM_FOCUSLONG) || m[0] != NETM_CAMFOCUS) {
    errorf("CAM_netreceivefocus - message 64 of %zu bytes, dropped\n", m.size());
    return 0;
  }
  const int code = m[2] | m[3] << 8;
  if (code > 15) {
    errorf("CAM_netreceivefocus - focus code %d, dropped\n", code);
    return 0;
  }
  if (m.size() == CAM_FOCUSSHORT) {
    if (m[1] != 255) {
      errorf("CAM_netreceivefocus - a short message 64 without its mark, dropped\n");
      return 0;
    }
    CAM_setfocuscode(code);
    return 1;
  }
  if (m[1] == 255) {
    errorf("CAM_netreceivefocus - a long message 64 with the short form's mark, dropped\n");
    return 0;
  }
  const auto ref = static_cast<std::int32_t>(static_cast<std::uint32_t>(m[4]) | static_cast<std::uint32_t>(m[5]) << 8 |
                                             static_cast<std::uint32_t>(m[6]) << 16 | static_cast<std::uint32_t>(m[7]) << 24);
  // With a reference of -1 the match camera's own focus object is used, and CAM_setfocusobject
  // then gives it to every live camera.
  DisplayObject* object = matchcamera.focus;
  if (ref != -1) {
    // The reference is any 32-bit number from the wire; its range is settled before it is split
    // into team and slot.
    const FieldPlayer* p = ref >= 0 && ref <= 0x1FF && (ref & 255) <= 10 ? PLYR_get(ref >> 8, ref & 255) : nullptr;
    if (!p || !p->model) {
      errorf("CAM_netreceivefocus - message 64 names no field player (%d), dropped\n", static_cast<int>(ref));
      return 0;
    }
    // Always the first model, even where the host's playerref matched the player's second one.
    object = p->model;
  }
  CAM_setfocusobject(code, object, static_cast<std::int8_t>(m[1]));
  return 1;
}

int CAM_netsetcode(const NetConnection* conn, std::span<const std::uint8_t> m) {
  if (!NETG_ishost(1)) {
    errorf("CAM_netsetcode - message 73 is taken only by the host of a network game, dropped\n");
    return 0;
  }
  if (!fromclient(conn)) {
    errorf("CAM_netsetcode - message 73 not from a client's link, dropped\n");
    return 0;
  }
  if (m.size() != CAM_YAWBYTES || m[0] != NETM_CAMYAW) {
    errorf("CAM_netsetcode - message 73 of %zu bytes, dropped\n", m.size());
    return 0;
  }
  // Only the stored value changes; no camera is turned here.
  peeryaw = static_cast<std::uint16_t>(m[1] | m[2] << 8);
  return 1;
}

// ---- The machine test's views ---------------------------------------------------------

namespace {

// The test scene's views: where each looks, from how high and far, at
// which moment of the test replay, and its weight in the rate (the wide
// shots count twice).
struct TestShot {
  const char* name;
  std::int32_t target[3];  // whole units
  std::uint16_t pitch, yaw;
  std::int32_t distance;   // whole units
  std::int32_t position;   // 1/256 ticks
  float weight;
};
// The weights add up to 1. The row number serves as both view number and name index, so moving a
// row changes both.
constexpr TestShot kTestShots[CAM_TESTVIEWS] = {
    {"MIDFIELD", {0, 0, 24}, 1280, 0, 480, 0, 0.2f},
    {"LINE", {0, -40, 24}, 1152, 0, 200, 20 * 256, 0.1f},
    {"SIDELINE", {0, 0, 24}, 1216, 1024, 420, 40 * 256, 0.1f},
    {"CORNER", {-160, -200, 24}, 1248, 3584, 360, 60 * 256, 0.1f},
    {"HIGH", {0, 120, 0}, 1664, 2048, 640, 80 * 256, 0.2f},
    {"GROUND", {40, 200, 16}, 1056, 2560, 160, 100 * 256, 0.1f},
    {"END ZONE", {0, 700, 24}, 1200, 2048, 300, 120 * 256, 0.1f},
    {"CROWD", {380, 300, 32}, 1120, 3072, 260, 140 * 256, 0.1f},
};

constexpr std::int32_t wholeunits(std::int32_t v) { return v * 65536; }

}  // namespace

bool CAM_readtestview(std::span<const std::uint8_t> record, TestView& out) {
  if (record.size() != CAM_TESTVIEWBYTES) {
    errorf("CAM_readtestview - a test view of %zu bytes is refused (it holds %zu)\n", record.size(),
           CAM_TESTVIEWBYTES);
    return false;
  }
  // Fields are read in the order CAM_writetestview writes them, 4 + 16 + 16 + 8 + 4 + 4 + 4 = 56
  // bytes. They go into a local view, so a failed read leaves `out` as it was.
  ByteReader r(record);
  TestView v;
  v.name = r.le32();
  for (std::int32_t& w : v.eye) w = static_cast<std::int32_t>(r.le32());
  for (std::int32_t& w : v.target) w = static_cast<std::int32_t>(r.le32());
  for (std::uint16_t& a : v.angles) a = r.le16();
  v.distance = static_cast<std::int32_t>(r.le32());
  v.position = static_cast<std::int32_t>(r.le32());
  v.weight = std::bit_cast<float>(r.le32());
  if (!r.ok()) return false;
  out = v;
  return true;
}

void CAM_writetestview(const TestView& v, std::span<std::uint8_t, CAM_TESTVIEWBYTES> out) {
  ByteWriter w(out);
  w.le32(v.name);
  for (std::int32_t e : v.eye) w.le32(static_cast<std::uint32_t>(e));
  for (std::int32_t t : v.target) w.le32(static_cast<std::uint32_t>(t));
  for (std::uint16_t a : v.angles) w.le16(a);
  w.le32(static_cast<std::uint32_t>(v.distance));
  w.le32(static_cast<std::uint32_t>(v.position));
  w.le32(std::bit_cast<std::uint32_t>(v.weight));
}

// The records are built once, on the first call, and live until the program ends, so the returned
// span stays valid.
std::span<const std::uint8_t, CAM_TESTVIEWBYTES> CAM_testview(int view) {
  // The eye stands where the replay camera's orbit puts it for the shot
  // (a plain view: behind the target at the yaw, above it at the pitch).
  static const auto records = [] {
    std::array<std::array<std::uint8_t, CAM_TESTVIEWBYTES>, CAM_TESTVIEWS> out{};
    for (std::size_t i = 0; i < out.size(); i++) {
      const TestShot& s = kTestShots[i];
      TestView v;
      v.name = static_cast<std::uint32_t>(i);
      for (int k = 0; k < 3; k++) v.target[k] = wholeunits(s.target[k]);
      v.angles[0] = s.pitch;
      v.angles[2] = s.yaw;
      v.distance = wholeunits(s.distance);
      // 64 bits are needed: a distance of 480 units is 31,457,280 in 16.16, and its product with a
      // sine near 65536 is far beyond 32 bits.
      const std::int64_t d = v.distance;
      const std::int64_t sp = FIXED_sin(s.pitch), cp = FIXED_cos(s.pitch);
      const std::int64_t sy = FIXED_sin(s.yaw), cy = FIXED_cos(s.yaw);
      // The pitch's sine gives the distance along the ground, which the yaw splits into x and y;
      // its cosine gives the height. Past a quarter turn (1024) the cosine is negative, so
      // subtracting it raises the eye. HIGH, with pitch 1664, yaw 2048 and distance 640, puts the
      // eye about 356 units from its target in y, at 476, and 532 above it.
      v.eye[0] = static_cast<std::int32_t>(v.target[0] - ((((d * sp) >> 16) * sy) >> 16));
      v.eye[1] = static_cast<std::int32_t>(v.target[1] - ((((d * sp) >> 16) * cy) >> 16));
      v.eye[2] = static_cast<std::int32_t>(v.target[2] - ((d * cp) >> 16));
      v.position = s.position;
      v.weight = s.weight;
      CAM_writetestview(v, out[i]);
    }
    return out;
  }();
  // Clamped while still signed; a cast first would turn -1 into a huge index and give the last
  // view instead of view 0.
  return records[static_cast<std::size_t>(std::clamp(view, 0, CAM_TESTVIEWS - 1))];
}

const char* CAM_testviewname(std::uint32_t name) { return name < CAM_TESTVIEWS ? kTestShots[name].name : ""; }
