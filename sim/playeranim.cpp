#include "sim/playeranim.h"

#include <numbers>

#include "core/input/ctrl.h"
#include "core/seams/anim_seam.h"
#include "core/seams/simplay_seam.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"

namespace {

constexpr std::uint16_t kSprite = 6;
constexpr std::uint16_t kAnimated = 7;
constexpr std::uint16_t kModel3d = 8;

bool reversed() { return fieldview && VIEW_isreversed(fieldview); }

int start(FieldPlayer* p, int id, const AnimRequest* request) {
  DisplayObject* m = p ? p->model : nullptr;
  if (!m) return 3;
  if (m->flags & DF_LOCKED) return 1;
  m->flags &= ~DF_MARKS;
  AnimRequest fallback;
  fallback.player = p;
  if (!ANIM_selectsequence(m, static_cast<std::uint16_t>(id), request ? request : &fallback)) return 3;
  p->animid = id;
  return 0;
}

}  // namespace

int PLYR_playanim(FieldPlayer* p, int id, const AnimRequest* request) { return start(p, id, request); }

int PLYR_startanim(FieldPlayer* p, int id, const AnimRequest* request) {
  const int r = start(p, id, request);
  if (r == 0) p->model->flags &= ~DF_BUSY;
  return r;
}

int PLYR_setpose(FieldPlayer* p, int frame) {
  DisplayObject* m = p ? p->model : nullptr;
  if (!m || (m->flags & DF_LOCKED)) return 0;
  m->flags &= ~DF_MARKS;
  p->animid = frame;
  SPRB_play(m, frame);
  m->flags &= ~DF_BUSY;
  return 1;
}

int PLYR_animisrest(const FieldPlayer* p) {
  return p && (p->animid == 8 || p->animid == 46 || p->animid == 54) ? 1 : 0;
}

int PLYR_getnodefacing(const DisplayObject* m) {
  if (!m) return 0;
  switch (m->classid) {
    case kSprite:
      return SPRB_getfacing(m) & 4095;
    case kModel3d: {
      std::uint16_t r[3];
      MODEL_getrotation(m, r);
      return (r[1] + (reversed() ? 3072 : 1024)) & 4095;
    }
    case kAnimated:
    default:
      return ANIM_getfacing(m) & 4095;
  }
}

void PLYR_setnodefacing(DisplayObject* m, int angle) {
  if (!m) return;
  angle &= 4095;
  switch (m->classid) {
    case kSprite:
      SPRB_setfacing(m, static_cast<std::uint16_t>(angle));
      break;
    case kModel3d: {
      std::uint16_t r[3];
      MODEL_getrotation(m, r);
      r[1] = static_cast<std::uint16_t>((angle - (reversed() ? 3072 : 1024)) & 4095);
      MODEL_setrotation(m, r);
      break;
    }
    case kAnimated:
    default:
      ANIM_setfacing(m, static_cast<std::uint16_t>(angle));
      break;
  }
}

int PLYR_getfacing(const FieldPlayer* p) { return p ? PLYR_getnodefacing(p->model) : 0; }
int PLYR_getsector(const FieldPlayer* p) { return ((PLYR_getfacing(p) + 256) / 512) & 7; }

void PLYR_setfacing(FieldPlayer* p, int angle) {
  if (p) PLYR_setnodefacing(p->model, angle);
}

float PLYR_camfacingradians(const FieldPlayer* p) {
  std::uint16_t angles[3] = {0, 0, 0};
  if (fieldview) VIEW_getangles(fieldview, angles);
  const int a = (angles[1] - PLYR_getfacing(p) + 1024) & 4095;
  return static_cast<float>(a) * 2.0f * std::numbers::pi_v<float> / 4096.0f;
}

int PLYR_paddevice(int slot) { return slot >= 0 && slot < CTRL_SLOTS ? controllerslots[slot].device : -1; }

void PLYR_padrumble(FieldPlayer* p, int, int) {
  // The pads' rumble hook of the platform layer does nothing in this
  // program; only a human's player would be passed on.
  (void)p;
}
