/*
 * Plays sequences as bare time counters, without poses, and reports progress through the object's
 * flag word. ANIM_selectsequence starts a sequence in the model's AnimInstance, ANIM_updatelayer
 * moves it on, and scripts set its length and marks. Rotations, sprite facings and sprite rows are
 * kept in maps by object address, attachments in a fixed pool that ATT_init must open first.
 * ANIMSEAM_reset clears this shared state but not the instances inside the objects.
 */
#include "core/seams/anim_seam.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "core/debug.h"
#include "render/objects.h"

// Outside the unnamed namespace because the header declares this type for callers, who hold
// pointers to it.
struct Attachment {
  bool used;
  DisplayObject* object;
  AttachSpec spec;
  AttachSettings settings;
};

namespace {

constexpr std::uint16_t kAnimatedModel = 7;
constexpr std::uint32_t kLocked = 0x10000;
constexpr std::uint32_t kBusy = 0x20000;
// Bits 18 to 22; entry i belongs to marks[i] of a script.
constexpr std::uint32_t kEventBits[5] = {0x40000, 0x80000, 0x100000, 0x200000, 0x400000};

// The instance of an animated model.
struct AnimInstance {
  DisplayObject* parent;
  std::uint16_t facing;
  std::uint16_t key;
  std::int32_t elapsed;  // sixteenths of a tick
  std::int32_t speed;
  bool running;
  bool looping;
  int starts;
  float wear;
};

// The run, stand, walk and other locomotion sequences loop; everything
// else is a one-shot of 24 ticks unless a test scripts it.
const std::set<std::uint16_t> kLooping = {0, 1, 3, 7, 8, 28, 37, 40, 45, 46, 47, 50, 51, 52, 54, 56, 60};

std::map<std::uint16_t, AnimScript> scripts;
std::set<std::uint16_t> refused;
std::set<std::uint16_t> refusedrequests;
int requests = 0;
// The same default, 2.0, 1.0 and 18.0 in 16.16, is written again in ANIMSEAM_reset; change both
// together.
std::int32_t hand[3] = {2 * 65536, 1 * 65536, 18 * 65536};
std::map<const DisplayObject*, std::array<std::uint16_t, 3>> rotations;
std::map<const DisplayObject*, std::uint16_t> spritefacings;
std::map<const DisplayObject*, int> spriterows;

constexpr int kMaxAttachments = 32;
std::array<Attachment, kMaxAttachments> attachments{};
int attachmentcount = 0;

// The class test must come before the cast, as other classes keep another type behind the pointer.
// Callers take null as "not an animated model" and do nothing or return a default.
AnimInstance* instance(const DisplayObject* o) {
  if (!o || o->classid != kAnimatedModel) return nullptr;
  return static_cast<AnimInstance*>(o->instance);
}

// A script wins over the defaults. It is looked up anew at each advance, so scripting an id also
// changes a sequence of that id already running.
AnimScript scriptof(std::uint16_t id) {
  auto it = scripts.find(id);
  if (it != scripts.end()) return it->second;
  AnimScript s;
  s.id = id;
  s.ticks = kLooping.count(id) ? 0 : 24;
  return s;
}

void animinit(DisplayObject* o, void* argument) {
  auto* a = static_cast<AnimInstance*>(o->instance);
  if (!a) return;
  *a = AnimInstance{};
  a->speed = 0x10000;
  if (argument) a->parent = static_cast<AnimModelArgs*>(argument)->parent;
}

// Moves one model on by whole ticks. Marks are handled before the end, so a long step that passes
// both still sets the event bits.
void advance(DisplayObject* o, AnimInstance* a, std::uint32_t ticks) {
  if (!a->running) return;
  const AnimScript s = scriptof(a->key);
  // A frame lasts (2.0 - speed) of its time: time passes 1 / (2.0 - speed)
  // as fast.
  const std::int64_t slow = std::max<std::int64_t>(1, 0x20000 - static_cast<std::int64_t>(a->speed));
  const std::int32_t before = a->elapsed;
  a->elapsed = static_cast<std::int32_t>(before + static_cast<std::int64_t>(ticks) * 16 * 0x10000 / slow);
  // A looping sequence only gathers time: it sets no marks here and never clears the busy bit.
  if (s.ticks == 0) return;
  for (int i = 0; i < 5; i++) {
    if (s.marks[i] == 0xFFFF) continue;
    const std::int32_t at = s.marks[i] * 16;
    // True only in the step that crosses the mark, so a bit the game has cleared is not set again
    // by the same run.
    if (before < at && a->elapsed >= at) o->flags |= kEventBits[i];
  }
  // 24 ticks end at 384 sixteenths.
  if (a->elapsed >= s.ticks * 16) {
    a->running = false;
    o->flags &= ~kBusy;
    if (s.unlocks) o->flags &= ~kLocked;
  }
}

}  // namespace

void ANIMSEAM_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[kAnimatedModel];
  row.size = sizeof(AnimInstance);
  row.init = animinit;
  row.free = nullptr;
  // No update routine: time passes only through ANIM_updatelayer.
  row.update = nullptr;
  row.render = nullptr;
}

// A refused key returns 0 before anything is touched, so the sequence already playing goes on.
int ANIM_selectsequence(DisplayObject* object, std::uint16_t key, const void*) {
  AnimInstance* a = instance(object);
  if (!a || refused.count(key)) return 0;
  object->flags |= kBusy;
  const AnimScript s = scriptof(key);
  // Asking again for the running loop keeps its elapsed time and speed and does not count as a
  // start; a one-shot asked for again starts over.
  if (a->running && a->key == key && s.ticks == 0) return 1;  // a looping sequence continues
  a->key = key;
  a->elapsed = 0;
  a->speed = 0x10000;
  a->running = true;
  a->looping = s.ticks == 0;
  a->starts++;
  // A mark at tick 0 must be set here, since advance looks for a time before the mark and elapsed
  // starts at 0.
  for (int i = 0; i < 5; i++)
    if (s.marks[i] == 0) object->flags |= kEventBits[i];
  return 1;
}

// Lasts until the next start, which puts the speed back to 0x10000, so call it after
// ANIM_selectsequence.
void ANIM_scaleduration(DisplayObject* object, std::int32_t speed) {
  if (AnimInstance* a = instance(object)) a->speed = speed;
}

// Counts refused requests too. The mask is ignored, and slot 0 is the answer for every entry not
// refused.
std::uint8_t ANIM_request(std::uint16_t entry, std::uint16_t) {
  requests++;
  return refusedrequests.count(entry) ? 255 : 0;
}

std::uint16_t ANIM_getfacing(const DisplayObject* object) {
  const AnimInstance* a = instance(object);
  return a ? a->facing : 0;
}

void ANIM_setfacing(DisplayObject* object, std::uint16_t angle) {
  // Wraps to a full turn of 4096: 4100 becomes 4.
  if (AnimInstance* a = instance(object)) a->facing = static_cast<std::uint16_t>(angle & 4095);
}

void ANIM_updatelayer(DisplayLayer* layer, std::uint32_t ticks) {
  if (!layer) return;
  for (DisplayObject* o = layer->newest; o; o = o->prev)
    if (AnimInstance* a = instance(o)) advance(o, a, ticks);
}

// The offsets are added along the world axes and not turned by the facing. Parts other than -2 and
// 17 give the object's own position; a null object leaves both outputs as they were.
void MDL_partworld(const DisplayObject* object, int part, std::int32_t position[3], std::uint16_t angles[3]) {
  if (!object) return;
  std::int32_t off[3] = {0, 0, 0};
  if (part == -2) std::copy(hand, hand + 3, off);
  if (part == 17) off[2] = 30 * 65536;
  position[0] = object->x + off[0];
  position[1] = object->y + off[1];
  position[2] = object->z + off[2];
  angles[0] = 0;
  angles[1] = ANIM_getfacing(object);
  angles[2] = 0;
}

void MDL_setwear(DisplayObject* object, float level) {
  if (AnimInstance* a = instance(object)) a->wear = level;
}

// Uses find, so asking about an unknown object gives zeros without adding an entry.
void MODEL_getrotation(const DisplayObject* object, std::uint16_t out[3]) {
  auto it = rotations.find(object);
  for (int i = 0; i < 3; i++) out[i] = it == rotations.end() ? 0 : it->second[static_cast<std::size_t>(i)];
}

void MODEL_setrotation(DisplayObject* object, const std::uint16_t angles[3]) {
  if (object) rotations[object] = {static_cast<std::uint16_t>(angles[0] & 4095), static_cast<std::uint16_t>(angles[1] & 4095),
                                   static_cast<std::uint16_t>(angles[2] & 4095)};
}

std::uint16_t SPRB_getfacing(const DisplayObject* object) {
  auto it = spritefacings.find(object);
  return it == spritefacings.end() ? 0 : it->second;
}

void SPRB_setfacing(DisplayObject* object, std::uint16_t angle) {
  if (object) spritefacings[object] = static_cast<std::uint16_t>(angle & 4095);
}

void SPRB_play(DisplayObject* object, int row) {
  if (object) spriterows[object] = row;
}

// Drops all attachments, then opens 0 to 32 slots; asking for 40 gives 32.
void ATT_init(int count) {
  attachments = {};
  attachmentcount = std::clamp(count, 0, kMaxAttachments);
}

void ATT_shutdown() {
  attachments = {};
  attachmentcount = 0;
}

// Takes the first free slot. The pointer leads into the static pool, so it is not the caller's to
// delete, and the slot may serve another attachment after a detach.
Attachment* ATT_attach(DisplayObject* object, const AttachSpec* spec) {
  if (!object || !spec) return nullptr;
  for (int i = 0; i < attachmentcount; i++) {
    Attachment& a = attachments[static_cast<std::size_t>(i)];
    if (a.used) continue;
    a = Attachment{true, object, *spec, AttachSettings{}};
    return &a;
  }
  return nullptr;
}

void ATT_detach(DisplayObject* object, Attachment* attachment) {
  if (!attachment) return;
  // A wrong object is only logged; the slot is freed all the same.
  if (attachment->object != object) errorf("ATT_detach - attachment of another model\n");
  *attachment = Attachment{};
}

void ATT_settransform(DisplayObject*, Attachment* attachment, const AttachSettings* settings) {
  if (attachment && settings) attachment->settings = *settings;
}

void ANIMSEAM_script(const AnimScript& script) { scripts[script.id] = script; }
void ANIMSEAM_refuse(std::uint16_t id) { refused.insert(id); }
void ANIMSEAM_refuserequest(std::uint16_t entry) { refusedrequests.insert(entry); }

void ANIMSEAM_sethand(std::int32_t x, std::int32_t y, std::int32_t z) {
  hand[0] = x;
  hand[1] = y;
  hand[2] = z;
}

AnimView ANIMSEAM_view(const DisplayObject* object) {
  AnimView v;
  if (const AnimInstance* a = instance(object)) {
    v.key = a->key;
    v.elapsed = a->elapsed;
    v.speed = a->speed;
    v.running = a->running;
    v.starts = a->starts;
    v.wear = a->wear;
  }
  return v;
}

AttachSettings ANIMSEAM_settings(const Attachment* attachment) {
  return attachment ? attachment->settings : AttachSettings{};
}

int ANIMSEAM_part(const Attachment* attachment) { return attachment ? attachment->spec.part : -1; }

int ANIMSEAM_freeattachments() {
  int n = 0;
  for (int i = 0; i < attachmentcount; i++) n += attachments[static_cast<std::size_t>(i)].used ? 0 : 1;
  return n;
}

int ANIMSEAM_requests() { return requests; }

int ANIMSEAM_lastrow(const DisplayObject* object) {
  auto it = spriterows.find(object);
  return it == spriterows.end() ? -1 : it->second;
}

// Leaves the pool with no slots, so ATT_init is needed before the next attach.
void ANIMSEAM_reset() {
  scripts.clear();
  refused.clear();
  refusedrequests.clear();
  requests = 0;
  hand[0] = 2 * 65536;
  hand[1] = 1 * 65536;
  hand[2] = 18 * 65536;
  rotations.clear();
  spritefacings.clear();
  spriterows.clear();
  ATT_shutdown();
}
