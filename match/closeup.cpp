/*
 * Swaps the main view's match camera for a temporary orbit around one player's model and puts it
 * back when the scene ends. A start allocates a record, installs INJ_sceneview on the view and
 * picks the opening angle and distance; each later call through the view moves the orbit on by
 * frameticks. closeupcamera points at the running scene's record, and null means no scene. Starts
 * and ends taken from the network run through the same two functions as local ones.
 */
#include "match/closeup.h"

#include <algorithm>
#include <new>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "match/fieldtext.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"

CloseupCamera* closeupcamera = nullptr;

namespace {

constexpr std::uint8_t kEasing[12] = {4, 4, 4, 6, 6, 6, 4, 4, 1, 6, 6, 60};
constexpr std::uint8_t kSceneRunning = 0x04;
constexpr std::uint8_t kSceneFlags = 0x0C;  // bits 2-3 of the match camera

bool host() { return NETG_ishost(1) != 0; }
bool reversed() { return fieldview && VIEW_isreversed(fieldview); }

// On a client this does nothing, so a start or end taken from message 62 can run the normal
// functions without being sent on again.
void send(const std::uint8_t* bytes, std::size_t n) {
  if (host()) NETG_broadcast(bytes, static_cast<int>(n), NETG_ALLCLIENTS);
}
void sendend() {
  const std::uint8_t m[CLOSEUP_ENDSIZE] = {NETM_CLOSEUP, 0};
  send(m, sizeof m);
}

// The match camera back as the main view's camera; the record freed.
void restore() {
  // Needs a record in closeupcamera, which is destroyed below without a test. The view gets the
  // match camera back before the record is freed, because until then its camera data points into
  // that record.
  if (fieldview) VIEW_setcamera(fieldview, CAM_viewcallback, &matchcamera);
  CloseupCamera* r = closeupcamera;
  closeupcamera = nullptr;
  matchcamera.flags = static_cast<std::uint8_t>(matchcamera.flags & ~kSceneFlags);
  CAM_snap(&matchcamera);
  if (camerapreset == 5) CAM_showoverlay(2, 0);
  // The record was built by placement new in a GMEM block, so it is destroyed by hand and the
  // block returned separately.
  r->~CloseupCamera();
  GMEM_free(0, r);
}

// Distance 64 or 112 and the speed that leaves it.
void neartofar(CloseupCamera* r, bool nearstart) {
  // The 48 units between the two ends take 300 ticks at 10486 a tick.
  r->camera.distance = nearstart ? CLOSEUP_NEAR : CLOSEUP_FAR;
  r->radialspeed = nearstart ? CLOSEUP_SPEED : -CLOSEUP_SPEED;
}

}  // namespace

std::array<std::uint8_t, CLOSEUP_STARTSIZE> INJ_scenestartmessage(const FieldPlayer* player, int kind) {
  const std::int32_t ref = player ? PLYR_ref(player) : -1;
  // Unsigned, so that the shifts are plain for -1 too. Team 1, slot 5 is 261 and goes out as bytes
  // 5, 1, 0, 0; no player goes out as four bytes of 0xFF.
  const auto u = static_cast<std::uint32_t>(ref);
  return {NETM_CLOSEUP,
          1,
          static_cast<std::uint8_t>(u),
          static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24),
          static_cast<std::uint8_t>(kind)};
}

void INJ_startscene(FieldPlayer* player, int kind) {
  // The running scene is closed first: there is one record pointer, and overwriting it would lose
  // the old block.
  if (closeupcamera) {
    sendend();
    restore();
  }
  const auto start = INJ_scenestartmessage(player, kind);
  send(start.data(), start.size());
  void* block = GMEM_alloc(0, sizeof(CloseupCamera));
  if (!block || block == GMEM_FAILED) {
    errorf("INJ_startscene - no memory for the close-up camera, no scene\n");
    return;
  }
  CloseupCamera* r = new (block) CloseupCamera{};
  r->camera = CloseupOrbit{};
  r->camera.flags = matchcamera.flags;
  r->settings[0] = camerasettings[0];
  r->settings[1] = camerasettings[1];
  r->camera.mode = 0;
  r->camera.ease[0] = r->camera.ease[1] = 15;
  r->camera.view = fieldview;
  r->player = player;
  DisplayObject* model = player ? player->model : nullptr;
  r->camera.focus = r->camera.target = model;
  // The kind is cut to a byte and the 32-bit copy is taken from that byte, so the two agree for
  // any argument.
  r->kind = static_cast<std::uint8_t>(kind);
  r->kind32 = r->kind;
  std::copy(std::begin(kEasing), std::end(kEasing), r->easing);
  r->camera.flags = static_cast<std::uint8_t>(r->camera.flags | kSceneRunning);
  closeupcamera = r;
  if (fieldview) VIEW_setcamera(fieldview, INJ_sceneview, r);
  // Reads target, player and kind from the record, so it has to come after they are filled in.
  INJ_setupscenecamera(r);
  if (NETG_ishost(0)) FTXT_closeupmessage(360);
  if (camerapreset == 5) CAM_showoverlay(2, 1);
}

void INJ_endscene() {
  sendend();
  if (closeupcamera) restore();
}

DisplayObject* INJ_sceneplayer() { return closeupcamera ? closeupcamera->camera.target : nullptr; }
// 0 means no scene, but a scene of kind 0 gives 0 as well.
int INJ_scenephase() { return closeupcamera ? closeupcamera->kind : 0; }

void INJ_setupscenecamera(CloseupCamera* r) {
  if (!r) return;
  const DisplayObject* m = r->camera.target;
  if (m) {
    r->camera.lookat[0] = m->x;
    r->camera.lookat[1] = m->y;
  }
  r->camera.lookat[2] = 24 << 16;
  const int facing = r->player ? PLYR_getfacing(r->player) : 0;
  // Half of the 4096 heading steps: a reversed view looks from the opposite side.
  const int half = reversed() ? 2048 : 0;
  r->turning = 0;
  r->radialspeed = 0;
  switch (r->kind) {
    case 1:
    case 4: {
      r->camera.elevation = 1124 + static_cast<std::int32_t>(SYS_randrange(200));
      if (r->kind == 4 && penaltypresentation) {
        // Far out, coming in.
        r->camera.heading = (static_cast<std::int32_t>(SYS_randrange(341)) + half) & 4095;
        // Starts outside the usual 64 to 112. An inward move is checked against the near limit
        // only, so the camera closes the 104 units to 64 in 650 ticks.
        r->camera.distance = 168 << 16;
        r->radialspeed = -CLOSEUP_SPEED;
      } else {
        // Opposite the player's facing, give or take 682 steps (about 60 degrees). With facing
        // 3000 and a draw of 682 the sum is 5048, which the mask wraps to 952.
        r->camera.heading = (facing + 2048 + static_cast<std::int32_t>(SYS_randrange(1365)) - 682 + half) & 4095;
        neartofar(r, r->kind == 4 ? SYS_randrange(2) == 0 : (gameclock & 1) != 0);
      }
      break;
    }
    case 2: {
      // From the side of the field the player is on.
      const bool right = m && m->x >= 0;
      r->camera.elevation = 1120;
      r->camera.heading = right != reversed() ? 1023 : 3072;
      r->camera.distance = 80 << 16;
      // Kinds 2 and 3 return before a turn is drawn, so turning and radial speed stay 0 and the
      // camera only follows the player.
      return;
    }
    case 3:
      r->camera.lookat[2] = 8 << 16;
      r->camera.elevation = 1350;
      r->camera.heading = static_cast<std::int32_t>(SYS_randrange(4095));
      r->camera.distance = CLOSEUP_FAR;
      return;
    default:
      r->camera.elevation = 1024 + static_cast<std::int32_t>(SYS_randrange(300));
      r->camera.heading = static_cast<std::int32_t>(SYS_randrange(4096));
      neartofar(r, (gameclock & 1) != 0);
      break;
  }
  static constexpr std::int32_t kTurn[3] = {1, -1, 0};
  r->turning = kTurn[SYS_randrange(3) % 3];
}

void INJ_scenecamera(CloseupCamera* r) {
  if (!r) return;
  const auto ticks = static_cast<std::int32_t>(frameticks);
  if (const DisplayObject* m = r->camera.target) {
    r->camera.lookat[0] = m->x;
    r->camera.lookat[1] = m->y;
    r->camera.lookat[2] = (r->kind == 3 ? 8 : 24) << 16;
  }
  // Worked in 64 bits so that a long frame cannot overflow before the distance is held to its
  // limit.
  const std::int64_t step = static_cast<std::int64_t>(r->radialspeed) * ticks;
  const std::int64_t d = r->camera.distance;
  if (r->radialspeed > 0 && d < CLOSEUP_FAR)
    r->camera.distance = static_cast<std::int32_t>(std::min<std::int64_t>(d + step, CLOSEUP_FAR));
  else if (r->radialspeed < 0 && d > CLOSEUP_NEAR)
    r->camera.distance = static_cast<std::int32_t>(std::max<std::int64_t>(d + step, CLOSEUP_NEAR));
  // The mask also wraps downwards: heading 0 turning -1 for 2 ticks becomes 4094.
  r->camera.heading = (r->camera.heading + r->turning * ticks) & 4095;
}

void INJ_sceneview(View* view) {
  // The cast relies on INJ_startscene installing this routine together with its record as the
  // camera data.
  if (view && view->cameradata) INJ_scenecamera(static_cast<CloseupCamera*>(view->cameradata));
}

int INJ_netreceivescene(std::span<const std::uint8_t> m) {
  if (NETG_ishost(1)) {
    errorf("INJ_netreceivescene - message 62 is the host's own, dropped\n");
    return 0;
  }
  // The size is tested before the code byte m[1] is read below.
  if (m.empty() || m[0] != NETM_CLOSEUP || m.size() < 2) {
    errorf("INJ_netreceivescene - not a message 62, dropped\n");
    return 0;
  }
  if (m[1] == 0) {
    if (m.size() != CLOSEUP_ENDSIZE) {
      errorf("INJ_netreceivescene - an end of %zu bytes, dropped\n", m.size());
      return 0;
    }
    INJ_endscene();
    return 1;
  }
  if (m[1] != 1 || m.size() != CLOSEUP_STARTSIZE) {
    errorf("INJ_netreceivescene - a message 62 of %zu bytes (code %d), dropped\n", m.size(), m[1]);
    return 0;
  }
  const auto ref = static_cast<std::int32_t>(static_cast<std::uint32_t>(m[2]) | static_cast<std::uint32_t>(m[3]) << 8 |
                                             static_cast<std::uint32_t>(m[4]) << 16 |
                                             static_cast<std::uint32_t>(m[5]) << 24);
  FieldPlayer* player = nullptr;
  if (ref != -1) {
    // At most 0x1FF leaves team 0 or 1 in the high byte: 261 is team 1, slot 5.
    if (ref < 0 || ref > 0x1FF || !(player = PLYR_get(ref >> 8, ref & 255))) {
      errorf("INJ_netreceivescene - message 62 names no player (%d), dropped\n", static_cast<int>(ref));
      return 0;
    }
  }
  // The kind is not checked, since INJ_setupscenecamera gives unknown kinds its default orbit.
  INJ_startscene(player, m[6]);
  return 1;
}

void INJ_resetscene() {
  if (!closeupcamera) return;
  CloseupCamera* r = closeupcamera;
  closeupcamera = nullptr;
  // Unlike restore, this sends nothing and leaves the match camera's flags alone; the view is
  // changed only if it still holds this record.
  if (fieldview && fieldview->cameradata == r) VIEW_setcamera(fieldview, CAM_viewcallback, &matchcamera);
  r->~CloseupCamera();
  GMEM_free(0, r);
}
