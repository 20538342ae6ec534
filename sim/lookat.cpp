#include "sim/lookat.h"

#include "core/gameclock.h"
#include "core/seams/anim_seam.h"
#include "render/objects.h"
#include "sim/fieldplayer.h"

namespace {
constexpr AttachSpec kLookAt{16, 17};  // aim the head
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
  if (p->lookticks != LOOK_FOREVER) {
    p->lookticks = static_cast<std::int16_t>(p->lookticks - static_cast<std::int32_t>(frameticks));
    if (p->lookticks <= 0) {
      OBJFX_release(p);
      return;
    }
  }
  AttachSettings s{};
  if (p->lookticks <= LOOK_EASEBACK || !p->looktarget) {
    s.mode = 2;
  } else {
    s.mode = 0;
    s.x = p->looktarget->x;
    s.y = p->looktarget->y;
    s.z = p->looktarget->z;
  }
  ATT_settransform(p->model, p->looknode, &s);
}

void OBJFX_clear(FieldPlayer* p) {
  if (p) p->looknode = nullptr;
}

void OBJFX_detach(FieldPlayer* p) { OBJFX_release(p); }
