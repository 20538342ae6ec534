/*
 * Starts animations on a player's model and converts his facing to and from the form each model
 * class stores. Both start functions go through one helper, which publishes the request in a
 * file-wide pointer while the sequence is selected, so that the choice routine can fetch it with
 * PLYR_choicesubject. Facing calls all end in PLYR_getnodefacing and PLYR_setnodefacing, whose 3D
 * offsets must mirror each other. Angles count 4096 to the turn.
 */
#include "sim/playeranim.h"

#include <cmath>
#include <numbers>

#include "core/input/ctrl.h"
#include "core/seams/simplay_seam.h"
#include "render/2d/spritebank.h"
#include "render/3d/anim.h"
#include "render/3d/model.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"

namespace {

constexpr std::uint16_t kSprite = 6;
constexpr std::uint16_t kAnimated = 7;
constexpr std::uint16_t kModel3d = 8;

// The request of the start under way, for the choice routines.
const AnimRequest* choosing = nullptr;

bool reversed() { return fieldview && VIEW_isreversed(fieldview); }

int start(FieldPlayer* p, int id, const AnimRequest* request) {
  DisplayObject* m = p ? p->model : nullptr;
  if (!m) return 3;
  if (m->flags & DF_LOCKED) return 1;
  m->flags &= ~DF_MARKS;
  AnimRequest fallback;
  fallback.player = p;
  // Valid only during the select call below, as it may point at the local fallback. A choice
  // routine must not start another animation through this helper: the inner start would reset the
  // pointer to null for the rest of the outer one.
  choosing = request ? request : &fallback;
  const int started = ANIM_selectsequence(m, static_cast<std::uint16_t>(id), ANIMARG_REQUEST | PLYR_ref(p));
  choosing = nullptr;
  if (!started) return 3;
  // Stored only on success; a refused start keeps the old id, though the event marks are already
  // cleared.
  p->animid = id;
  return 0;
}

// A sprite's facing is the angle word of its frame-list player.
SpritePlayer* spriteplayer(const DisplayObject* m) {
  return m && m->instance ? static_cast<SpritePlayer*>(m->instance) : nullptr;
}

// A 3D model keeps its angles as radians; they are read back rounded, so
// that a facing set is the facing read.
int modelangle(const DisplayObject* m, int axis) {
  const ModelInstance* in = MODEL_instance(const_cast<DisplayObject*>(m));
  if (!in) return 0;
  // Masking the rounded value wraps negative rotations: minus a quarter turn becomes -1024, then
  // 3072.
  const double v = std::nearbyint(static_cast<double>(in->rotation[axis]) * 4096.0 / (2.0 * std::numbers::pi));
  return static_cast<int>(static_cast<std::int64_t>(v) & 4095);
}

}  // namespace

const AnimRequest* PLYR_choicesubject(std::int32_t argument) {
  // The low 16 bits carry team and slot and are ignored here, so 0x40000103 matches; the result is
  // whichever request is under way.
  return choosing && (argument & ~0xFFFF) == ANIMARG_REQUEST ? choosing : nullptr;
}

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
  // Frames share animid with sequence ids, so a pose on frame 8 also counts as a rest in
  // PLYR_animisrest. The id is stored even for a model that is not a sprite.
  p->animid = frame;
  // Still frames are rows of the sprite banks: only a sprite shows them.
  if (m->classid == kSprite) SPRB_play(m, static_cast<std::uint16_t>(frame));
  m->flags &= ~DF_BUSY;
  return 1;
}

int PLYR_animisrest(const FieldPlayer* p) {
  return p && (p->animid == 8 || p->animid == 46 || p->animid == 54) ? 1 : 0;
}

int PLYR_getnodefacing(const DisplayObject* m) {
  if (!m) return 0;
  switch (m->classid) {
    case kSprite: {
      const SpritePlayer* s = spriteplayer(m);
      return s ? s->facing & 4095 : 0;
    }
    case kModel3d:
      // A 3D model's yaw is a quarter turn off the facing, and a half turn more in a reversed
      // view. Facing 0 is stored as 3072 normally or 1024 reversed, and both read back as 0 while
      // the view stays the same.
      return (modelangle(m, 1) + (reversed() ? 3072 : 1024)) & 4095;
    case kAnimated:
      return ANIM_getfacing(const_cast<DisplayObject*>(m)) & 4095;
    default:
      return 0;
  }
}

void PLYR_setnodefacing(DisplayObject* m, int angle) {
  if (!m) return;
  angle &= 4095;
  switch (m->classid) {
    case kSprite:
      if (SpritePlayer* s = spriteplayer(m)) s->facing = static_cast<std::uint16_t>(angle);
      break;
    case kModel3d:
      // The call sets all three axes, so the other two are read back and passed in unchanged.
      MODEL_setrotation(m, static_cast<std::int16_t>(modelangle(m, 0)),
                        static_cast<std::int16_t>((angle - (reversed() ? 3072 : 1024)) & 4095),
                        static_cast<std::int16_t>(modelangle(m, 2)));
      break;
    case kAnimated:
      ANIM_setfacing(m, static_cast<std::uint16_t>(angle));
      break;
    default:
      break;
  }
}

int PLYR_getfacing(const FieldPlayer* p) { return p ? PLYR_getnodefacing(p->model) : 0; }
// Adding 256 centres each sector on its multiple of 512, and the mask folds the top back to 0:
// facing 4000 gives 8, then sector 0.
int PLYR_getsector(const FieldPlayer* p) { return ((PLYR_getfacing(p) + 256) / 512) & 7; }

void PLYR_setfacing(FieldPlayer* p, int angle) {
  if (p) PLYR_setnodefacing(p->model, angle);
}

float PLYR_camfacingradians(const FieldPlayer* p) {
  std::uint16_t angles[3] = {0, 0, 0};
  if (fieldview) VIEW_getangles(fieldview, angles);
  // Without a field view the yaw counts as 0. The mask keeps the result from 0 up to just under a
  // full turn.
  const int a = (angles[1] - PLYR_getfacing(p) + 1024) & 4095;
  return static_cast<float>(a) * 2.0f * std::numbers::pi_v<float> / 4096.0f;
}

int PLYR_paddevice(int slot) { return slot >= 0 && slot < CTRL_SLOTS ? controllerslots[slot].device : -1; }

void PLYR_padrumble(FieldPlayer* p, int, int) {
  // The pads' rumble hook of the platform layer does nothing in this
  // program; only a human's player would be passed on.
  (void)p;
}
