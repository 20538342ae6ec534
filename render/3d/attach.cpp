/*
 * Turns the last part of a skeleton chain a step per frame by overwriting its entry in the
 * caller's rotation table. ATT_init must make the two pools before ATT_attach or ATT_create can
 * take a record; attachments then hang on a list whose head lies in the model's instance.
 * ATT_drawall walks that list, and for each one ATT_aim works out the wanted angles, eases the
 * stored angles towards them with ATT_turn and writes them back. The pools and the snap option are
 * shared by all models.
 */
#include "render/3d/attach.h"

#include <cstring>

#include "core/debug.h"
#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "render/3d/playermodel.h"
#include "render/3d/anim.h"
#include "render/3d/matrix.h"
#include "render/objects.h"

namespace {

constexpr std::size_t kRecord = sizeof(Attachment) > sizeof(AttachLink) ? sizeof(Attachment) : sizeof(AttachLink);

MemPool* attachpool = nullptr;
MemPool* linkpool = nullptr;
int option = 0;

Attachment** listof(DisplayObject* object) {
  if (!object || !object->instance) return nullptr;
  return &static_cast<AnimModelHead*>(object->instance)->attachments;
}

void freelinks(Attachment* a) {
  for (AttachLink* l = a->links; l;) {
    // The next link is read first because the record belongs to the pool again once it is freed.
    AttachLink* next = l->next;
    GMEM_poolfree(linkpool, l);
    l = next;
  }
  a->links = nullptr;
}

void unlink(Attachment** list, Attachment* a) {
  for (Attachment** p = list; *p; p = &(*p)->next)
    if (*p == a) {
      *p = a->next;
      a->next = nullptr;
      return;
    }
}

// An attachment with n empty links, or null (nothing taken).
Attachment* take(int n) {
  // Both pools are checked before either is touched, so a shortage of links cannot leave a
  // half-built attachment behind.
  if (!attachpool || !linkpool || GMEM_poolfreecount(attachpool) < 1 || GMEM_poolfreecount(linkpool) < n)
    return nullptr;
  auto* a = static_cast<Attachment*>(GMEM_poolalloc(attachpool));
  std::memset(a, 0, sizeof *a);
  AttachLink** tail = &a->links;
  for (int i = 0; i < n; i++) {
    auto* l = static_cast<AttachLink*>(GMEM_poolalloc(linkpool));
    std::memset(l, 0, sizeof *l);
    *tail = l;
    tail = &l->next;
  }
  return a;
}

}  // namespace

int ATT_init(int attachments, int links) {
  // A repeated call destroys the old pools first, so pointers to earlier attachments must not be
  // used after it.
  ATT_shutdown();
  attachpool = GMEM_createpool(0, attachments, kRecord);
  linkpool = GMEM_createpool(0, links, kRecord);
  if (!attachpool || !linkpool) {
    errorf("ATT_init - no memory for the attachment pools\n");
    ATT_shutdown();
    return 0;
  }
  option = 0;
  return 1;
}

void ATT_shutdown() {
  if (attachpool) GMEM_destroypool(attachpool);
  if (linkpool) GMEM_destroypool(linkpool);
  attachpool = linkpool = nullptr;
  option = 0;
}

int ATT_partchain(DisplayObject* object, int part, std::uint16_t* chain) {
  const std::span<const std::uint8_t> parts = ANIM_bankdata(object);
  if (parts.empty()) {
    errorf("ATT_partchain - the model has no skeleton\n");
    return -1;
  }
  if (part < 0 || part >= ANIM_PARTS) {
    errorf("ATT_partchain - part %d out of range\n", part);
    return -1;
  }
  int n = 0;
  std::int16_t depth = ANIMB_part(parts, part).depth;
  chain[n++] = static_cast<std::uint16_t>(part);
  // Walking backwards, the first part with a smaller depth is the parent. With depths 0, 1, 2, 2,
  // 1 and part 3, part 2 is skipped as a sibling, then 1 and 0 are taken: the chain is 3, 1, 0 and
  // the count 3.
  for (int i = part - 1; depth > 0 && i >= 0; i--) {
    const std::int16_t d = ANIMB_part(parts, i).depth;
    if (d < depth) {
      chain[n++] = static_cast<std::uint16_t>(i);
      depth = d;
    }
  }
  if (depth != 0) {
    errorf("ATT_partchain - part %d does not reach a root\n", part);
    return -1;
  }
  return n;
}

Attachment* ATT_attach(DisplayObject* object, const AttachParams* params) {
  Attachment** list = listof(object);
  if (!list || !params) return nullptr;
  std::uint16_t chain[ANIM_PARTS];
  const int n = ATT_partchain(object, params->part, chain);
  if (n < 0) return nullptr;
  // The zeroed settings amount to ATT_AIM at the point 0, 0, 0 until ATT_settransform replaces
  // them.
  Attachment* a = take(n);
  if (!a) return nullptr;
  AttachLink* l = a->links;
  // The chain runs from the aimed part up, so it is copied backwards to put the root first, as
  // ATT_aim needs.
  for (int i = n - 1; i >= 0; i--, l = l->next) l->part = chain[i];
  ATT_append(reinterpret_cast<void**>(list), a);
  a->used = 0;
  return a;
}

void ATT_detach(DisplayObject* object, Attachment* attachment) {
  Attachment** list = listof(object);
  if (!attachment || !list) return;
  ATT_destroy(list, attachment);
}

void ATT_clear(DisplayObject* object) {
  if (Attachment** list = listof(object)) *list = nullptr;
}

void ATT_settransform(DisplayObject*, Attachment* attachment, const AttachSettings* settings) {
  if (attachment && settings) attachment->settings = *settings;
}

void ATT_setoption(int value) { option = value; }

void ATT_drawall(DisplayObject* object, std::uint16_t (*rotations)[3]) {
  Attachment** list = listof(object);
  if (!list) return;
  // Attachments share the rotation table, so a later one sees the angles that earlier ones have
  // written.
  for (Attachment* a = *list; a; a = a->next) ATT_aim(object, rotations, a);
}

std::uint16_t ATT_limit(std::int32_t angle, std::uint16_t low, std::uint16_t high) {
  // The mask also wraps negative angles: -100 becomes 3996, which lies inside a window starting at
  // 3868.
  const std::int32_t v = angle & 0xFFF;
  if (v > high && v < low) return v <= 2048 ? high : low;
  return static_cast<std::uint16_t>(v);
}

std::uint16_t ATT_turn(std::uint16_t current, std::uint16_t target, std::uint32_t ticks) {
  // The distance going upwards, modulo a full turn of 4096; from 2048 on, turning downwards is
  // taken instead. From 4000 to 100 it is 196, so the angle rises through 4095 to 0.
  const std::int32_t d = (target - current) & 0xFFF;
  const std::int32_t away = d < 2048 ? d : 4096 - d;
  // The step shrinks with the distance left, and the 2 keeps it from stalling near the target.
  // With 196 to go and one tick it is 12 + 2 = 14, so 4000 becomes 4014.
  std::int32_t s = ((away >> 4) + 2) * static_cast<std::int32_t>(ticks);
  const std::int32_t cap = 170 * static_cast<std::int32_t>(ticks);
  if (s > cap) s = cap;
  const std::int32_t step = away < s ? away : s;
  return static_cast<std::uint16_t>((d < 2048 ? current + step : current - step) & 0xFFF);
}

void ATT_aim(DisplayObject* object, std::uint16_t (*rot)[3], Attachment* a) {
  if (!object || !rot || !a || !a->links) return;
  AttachLink* aimed = a->links;
  while (aimed->next) aimed = aimed->next;
  if (aimed->part >= ANIM_PARTS) return;
  // The first use starts from the animated pose, so the turn does not begin with a jump.
  if (!a->used) {
    for (AttachLink* l = a->links; l; l = l->next) {
      if (l->part >= ANIM_PARTS) continue;
      l->angles[0] = rot[l->part][0];
      l->angles[1] = 0;
      l->angles[2] = rot[l->part][2];
    }
    a->used = 1;
  }
  std::uint16_t target[3];
  if (a->settings.mode == ATT_AIM) {
    const std::span<const std::uint8_t> parts = ANIM_bankdata(object);
    if (parts.empty()) return;
    // Remembered so that the loop at the end of this branch can drop whatever matrices were pushed
    // meanwhile.
    const std::int32_t depth = matrixstack.depth;
    MDL_interpkeyframes(object);
    for (AttachLink* l = a->links; l; l = l->next) {
      const PartRecord p = ANIMB_part(parts, l->part);
      MAT_translate(p.pivot);
      // The aimed part's own rotation is left out, since the new angles are to replace it and are
      // measured from its parent's frame.
      if (l != aimed) {
        MAT_rotatez(static_cast<std::int16_t>(rot[l->part][2]));
        MAT_rotatey(static_cast<std::int16_t>(rot[l->part][1]));
        MAT_rotatex(static_cast<std::int16_t>(rot[l->part][0]));
      }
    }
    MAT_rotatez(120);
    std::int32_t p[3];
    MAT_gettranslation(p);
    const std::int32_t* t = a->settings.target;
    const std::int32_t v[3] = {MAT_add(p[0], -t[0]), MAT_add(p[1], -t[1]), MAT_add(t[2], -p[2])};
    // Transposing a rotation inverts it, which brings the offset v into the part's frame.
    MAT_transpose();
    std::int32_t l[3];
    MAT_rotatepoint(v, l);
    // The limits apply in the frame turned by 120, and 120 is added back afterwards, so z ends
    // within 3988..4095 or 0..347.
    target[2] = static_cast<std::uint16_t>((ATT_limit(FIXED_atan2(l[1], l[0]), 3868, 227) + 120) & 0xFFF);
    target[0] = ATT_limit(FIXED_atan2(l[1], l[2]), 3413, 682);
    target[1] = 0;
    while (matrixstack.depth > depth) MAT_pop();
  } else if (a->settings.mode == ATT_RETURN) {
    for (int i = 0; i < 3; i++) target[i] = rot[aimed->part][i];
  } else {
    return;
  }
  std::uint16_t* cur = aimed->angles;
  if (option) {
    cur[0] = target[0];
    cur[2] = target[2];
  } else {
    cur[0] = ATT_turn(cur[0], target[0] & 0xFFF, frameticks);
    cur[2] = ATT_turn(cur[2], target[2] & 0xFFF, frameticks);
  }
  // The y angle is not eased: it is 0 while aiming and the animated value while returning.
  cur[1] = target[1];
  for (int i = 0; i < 3; i++) {
    cur[i] &= 0xFFF;
    rot[aimed->part][i] = cur[i];
  }
}

Attachment* ATT_create(Attachment** list, int n) {
  if (!list || n < 0) return nullptr;
  Attachment* a = take(n);
  if (a) ATT_append(reinterpret_cast<void**>(list), a);
  return a;
}

void ATT_destroy(Attachment** list, Attachment* attachment) {
  if (!list || !attachment) return;
  // The links must go before the attachment, because its record holds the only pointer to them.
  unlink(list, attachment);
  freelinks(attachment);
  GMEM_poolfree(attachpool, attachment);
}

void ATT_append(void** list, void* node) {
  if (!list || !node) return;
  void** p = list;
  while (*p) p = static_cast<void**>(*p);
  *p = node;
  *static_cast<void**>(node) = nullptr;
}

int ATT_freeattachments() { return attachpool ? GMEM_poolfreecount(attachpool) : 0; }
int ATT_freelinks() { return linkpool ? GMEM_poolfreecount(linkpool) : 0; }
