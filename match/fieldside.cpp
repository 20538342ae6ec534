/*
 * Runs a second camera that leaves the play to look across one part of a model, and answers two
 * small drawing questions, about fading and benches. Starting a cut-away finds the part's box,
 * tells the peers, copies the match camera, aims the copy and hands it to the view; ending one
 * sends the closing message and gives the view back. A client goes through the same start and end
 * calls when the host's message arrives, and there the sending step does nothing. The camera
 * pointer is the shared state: non-null means a cut-away is running.
 */
#include "match/fieldside.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/debug.h"
#include "core/fixed.h"
#include "match/camera.h"
#include "match/stadium.h"
#include "net/netgame.h"
#include "render/3d/model.h"
#include "render/3d/weather.h"
#include "render/views.h"

namespace {

std::unique_ptr<GameCamera> sidecutaway;

// 150.0 in 16.16, since 0x96 is 150.
constexpr std::int32_t kSideLimit = 0x960000;
constexpr int kSideNoBench[] = {0, 14, 16, 17, 18, 28, 30, 37, 45, 46, 52, 55, 58, 68, 71, 79, 82, 85, 87, 107};
constexpr int kSideBenchStadiums[] = {30, 33, 36, 37};

void sidetell(const std::uint8_t* message, int length) {
  // The host (or a machine playing alone, where nobody hears it) tells.
  if (NETG_ishost(0)) NETG_broadcast(message, length, NETG_SPEECHPLAYERS);
}

void sidetellend() {
  const std::uint8_t m[2] = {SIDE_MESSAGE, 0};
  sidetell(m, 2);
}

// Gives the view its game camera back and drops the cut-away's.
void sideundo() {
  if (!sidecutaway) return;
  // Read before the reset, which frees the camera that holds this pointer.
  View* view = sidecutaway->view;
  CAM_unregister(sidecutaway.get());
  sidecutaway.reset();
  if (view) VIEW_setcamera(view, CAM_viewcallback, &matchcamera);
  matchcamera.flags &= static_cast<std::uint8_t>(~0x0C);
  if (matchcamera.mode >= 0) CAM_snap(&matchcamera);
  GRIDFX_setoption(0);
}

bool sidefromhost(const NetConnection* conn) {
  const NetPlayer* p = conn ? NETG_playerbyconn(conn) : nullptr;
  return p && (p->flags & NETP_HOST) && !(p->flags & NETP_LOCAL);
}

}  // namespace

void SIDE_cutawaypath(const std::int32_t min[3], const std::int32_t max[3], bool mirrored, std::int32_t pos[3],
                      std::uint16_t angles[3]) {
  // Position and direction are both negated in x and y, a half turn about the vertical axis, so a
  // mirrored view gets the same shot from the other side.
  const std::int32_t sign = mirrored ? -1 : 1;
  pos[0] = sign * min[0];
  pos[1] = sign * min[1];
  pos[2] = min[2];
  // Whole units, so the squares stay within 64 bits' reach of the root.
  const std::int64_t dx = static_cast<std::int64_t>(sign) * ((max[0] >> 16) - (min[0] >> 16));
  const std::int64_t dy = static_cast<std::int64_t>(sign) * ((max[1] >> 16) - (min[1] >> 16));
  const std::int64_t dz = (max[2] >> 16) - (min[2] >> 16);
  const auto across = static_cast<std::int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
  // The mask wraps a negative angle into 0-4095: -1024 becomes 3072.
  angles[0] = static_cast<std::uint16_t>(FIXED_atan2(across, static_cast<std::int32_t>(dz)) & 4095);
  angles[1] = 0;
  angles[2] = static_cast<std::uint16_t>(FIXED_atan2(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)) & 4095);
}

void SIDE_startcutaway(DisplayObject* object, int part) {
  if (sidecutaway) {
    sidetellend();
    sideundo();
  }
  if (!object) return;
  // A part the model lacks gives no shot (and the peer is not told of one).
  std::int32_t lo[3], hi[3];
  // The range test must precede the cast, or part 256 would pass as part 0.
  if (part < 0 || part > 255 || !MODEL_getpartbox(object, lo, hi, static_cast<std::uint8_t>(part))) return;
  const std::uint8_t m[3] = {SIDE_MESSAGE, 1, static_cast<std::uint8_t>(part)};
  sidetell(m, 3);
  // The copy keeps the match camera's view; focus, speeds and flags are cleared below so that none
  // of the play's motion carries over.
  sidecutaway = std::make_unique<GameCamera>(matchcamera);
  GameCamera& c = *sidecutaway;
  c.mode = SIDE_CUTAWAYMODE;
  c.focus = c.basefocus = nullptr;
  std::fill(std::begin(c.speed), std::end(c.speed), 0);
  std::fill(std::begin(c.anglespeed), std::end(c.anglespeed), 0);
  c.flags = 0;
  c.flags2 = 0;
  std::int32_t pos[3];
  std::uint16_t angles[3];
  SIDE_cutawaypath(lo, hi, c.view && VIEW_isreversed(c.view), pos, angles);
  CAM_setposition(&c, pos);
  CAM_setangles(&c, angles);
  c.bounds[0] = c.bounds[2] = -kSideLimit;
  c.bounds[1] = c.bounds[3] = kSideLimit;
  if (c.view) VIEW_setcamera(c.view, CAM_viewcallback, &c);
  GRIDFX_setoption(1);
}

void SIDE_endcutaway() {
  sidetellend();
  sideundo();
}

const GameCamera* SIDE_cutaway() { return sidecutaway.get(); }

int SIDE_netreceive(const NetConnection* conn, std::span<const std::uint8_t> m) {
  if (m.size() < 2 || m[0] != SIDE_MESSAGE) {
    errorf("SIDE_netreceive - not a message 63, dropped\n");
    return 0;
  }
  if (!sidefromhost(conn)) {
    errorf("SIDE_netreceive - message 63 not from the host, dropped\n");
    return 0;
  }
  if (m[1] == 1) {
    DisplayObject* stadium = SCENE_objects().stadium;
    std::int32_t lo[3], hi[3];
    // The part is looked up here as well because SIDE_startcutaway ends a running shot before it
    // checks the part; a bad message must leave that shot alone.
    if (m.size() != 3 || !stadium || !MODEL_getpartbox(stadium, lo, hi, m[2])) {
      errorf("SIDE_netreceive - message 63 names no part of the stadium, dropped\n");
      return 0;
    }
    SIDE_startcutaway(stadium, m[2]);
    return 1;
  }
  SIDE_endcutaway();
  return 1;
}

// The ramp meets both ends without a jump: 4532 gives 2559 - 2304 = 255, and 4786 gives 2559 -
// 2431 = 128.
int SIDE_fadelevel(std::int32_t d, bool* faded) {
  const bool far = d > 4531;
  if (faded) *faded = far;
  if (!far) return 255;
  if (d > 4786) return 128;
  return 2559 - (d + 77) / 2;
}

bool SIDE_benchteamok(int code, int team, int stadium) {
  if (std::find(std::begin(kSideNoBench), std::end(kSideNoBench), code) != std::end(kSideNoBench)) return false;
  // Side 1 has its bench drawn in the listed stadiums only; side 0 is not limited by stadium.
  if (team == 1 && std::find(std::begin(kSideBenchStadiums), std::end(kSideBenchStadiums), stadium) == std::end(kSideBenchStadiums))
    return false;
  return true;
}

void SIDE_reset() {
  if (sidecutaway) CAM_unregister(sidecutaway.get());
  sidecutaway.reset();
}
