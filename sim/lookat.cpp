/*
 * Turns a player's head toward an object through an attachment on his model. OBJFX_attach replaces
 * a running look and sets its time; each OBJFX_tick then aims at the target's current position,
 * returns the head near the end and finally releases it. A non-null looknode marks a look as
 * running.
 */
#include "sim/lookat.h"

#include "core/gameclock.h"
#include "render/3d/attach.h"
#include "render/objects.h"
#include "sim/fieldplayer.h"

namespace {
constexpr AttachParams kLookAt{16, 17};  // an attachment of kind 16 aiming part 17, the head
}  // namespace

void OBJFX_create(FieldPlayer* p, DisplayObject* target) {
  if (!p || !p->model) return;
  p->looknode = ATT_attach(p->model, &kLookAt);
  p->looktarget = target;
  p->lookkind = target && target->classid == 7 ? 1 : 0;
}

void OBJFX_attach(FieldPlayer* p, DisplayObject* object, std::int16_t frames) {
  if (!p) return;
  OBJFX_release(p);
  OBJFX_create(p, object);
  p->lookticks = frames;
}

void OBJFX_release(FieldPlayer* p) {
  if (!p || !p->looknode) return;
  ATT_detach(p->model, p->looknode);
  p->looknode = nullptr;
}

DisplayObject* OBJFX_target(const FieldPlayer* p) { return p && p->looknode ? p->looktarget : nullptr; }

void OBJFX_tick(FieldPlayer* p) {
  if (!p || !p->looknode) return;
  // LOOK_FOREVER is never counted down, so such a look lasts until it is released or replaced.
  if (p->lookticks != LOOK_FOREVER) {
    p->lookticks = static_cast<std::int16_t>(p->lookticks - static_cast<std::int32_t>(frameticks));
    if (p->lookticks <= 0) {
      OBJFX_release(p);
      return;
    }
  }
  AttachSettings s{};
  if (p->lookticks <= LOOK_EASEBACK || !p->looktarget) {
    s.mode = ATT_RETURN;
  } else {
    s.mode = ATT_AIM;
    s.target[0] = p->looktarget->x;
    s.target[1] = p->looktarget->y;
    s.target[2] = p->looktarget->z;
  }
  ATT_settransform(p->model, p->looknode, &s);
}

void OBJFX_clear(FieldPlayer* p) {
  // Only forgets the node; unlike OBJFX_release it does not detach it from the model.
  if (p) p->looknode = nullptr;
}

void OBJFX_detach(FieldPlayer* p) { OBJFX_release(p); }
