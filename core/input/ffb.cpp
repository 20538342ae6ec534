/*
 * Plays force-feedback effects from the loaded project on devices that support them. A named
 * effect becomes a record on its device's list, holding parameters that can be changed before
 * INPUT_starteffect creates the platform effects from them. New and freshly started records go to
 * the front of the list, and effects are unloaded from its back when a device has no room.
 * One-shot effects are freed during later starts, while the conditions chosen with FFB_select stay
 * until a set gives them gain 0 or FFB_freeall empties the list.
 */
#include "core/input/ffb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "core/gmem.h"
#include "core/input/devices.h"
#include "core/random.h"

namespace {

using plat::EffectType;

// The condition set chosen on each device; FFB_NOSET until one is.
std::array<int, INPUT_MAXDEVICES> g_selected = [] {
  std::array<int, INPUT_MAXDEVICES> a{};
  a.fill(FFB_NOSET);
  return a;
}();

struct Condition {
  std::uint32_t key;
  const char* name;
  EffectType type;
};

// Row order must match the columns of kSets: set 4 gives Inertia 5000 and Instability 7000.
constexpr Condition kConditions[] = {
    {FFB_KEYCENTERING, "Centering", EffectType::Spring},
    {FFB_KEYDAMPERLR, "Damper LR", EffectType::Damper},
    {FFB_KEYDAMPERFB, "Damper FB", EffectType::Damper},
    {FFB_KEYINERTIA, "Inertia", EffectType::Inertia},
    {FFB_KEYINSTABILITY, "Instability", EffectType::Inertia},
};

// Gains of sets 0-4, in ten-thousandths, in the order of kConditions.
constexpr std::uint32_t kSets[5][5] = {
    {0, 0, 0, 0, 0},
    {0, 5000, 10000, 0, 0},
    {0, 5000, 10000, 0, 0},
    {0, 0, 0, 0, 3000},
    {0, 0, 0, 5000, 7000},
};

ListHead* listof(int device) { return &inputdevices[device].effects; }

// A neighbour without a prev of its own is the list's end, not a record, so backward walks stop
// with null there.
ListNode* previous(ListNode* n) { return n->prev && n->prev->prev ? n->prev : nullptr; }

FfbEffect* recordof(ListNode* n) { return reinterpret_cast<FfbEffect*>(n); }

bool playing(const FfbEffect* r) {
  const plat::InputHandle h = inputdevices[r->device].device;
  for (std::uint32_t i = 0; i < r->count; i++)
    if (r->components[i].effect && plat::input_effect_playing(h, r->components[i].effect)) return true;
  return false;
}

// Zeroing the handle marks the component as not created, so a later start creates it again from
// its parameters.
void unload(FfbComponent& c, plat::InputHandle h) {
  if (!c.effect) return;
  plat::input_effect_stop(h, c.effect);
  plat::input_effect_release(h, c.effect);
  c.effect = 0;
}

// One-shot records none of whose effects still plays, oldest first.
void freefinished(int device) {
  ListNode* n = LIST_last(listof(device));
  while (n) {
    // Fetched first, because INPUT_freeeffect may free the record that n belongs to.
    ListNode* before = previous(n);
    FfbEffect* r = recordof(n);
    if ((r->flags & FFB_FREEWHENDONE) && !playing(r)) INPUT_freeeffect(r);
    n = before;
  }
}

// Unloads every effect of the device that is not playing.
void unloadidle(int device) {
  const plat::InputHandle h = inputdevices[device].device;
  for (ListNode* n = LIST_last(listof(device)); n; n = previous(n)) {
    FfbEffect* r = recordof(n);
    for (std::uint32_t i = 0; i < r->count; i++)
      if (r->components[i].effect && !plat::input_effect_playing(h, r->components[i].effect))
        unload(r->components[i], h);
  }
}

// Unloads the effects of the oldest record that has any, and moves that
// record to the front; false when no record has any.
bool unloadoldest(int device) {
  // This can cut off an effect that still plays, so INPUT_starteffect turns to it only after
  // unloadidle has not made enough room.
  const plat::InputHandle h = inputdevices[device].device;
  for (ListNode* n = LIST_last(listof(device)); n; n = previous(n)) {
    FfbEffect* r = recordof(n);
    bool any = false;
    for (std::uint32_t i = 0; i < r->count; i++) any = any || r->components[i].effect;
    if (!any) continue;
    for (std::uint32_t i = 0; i < r->count; i++) unload(r->components[i], h);
    LIST_remove(listof(device), n);
    LIST_addhead(listof(device), n);
    return true;
  }
  return false;
}

FfbComponent* componentof(FfbEffect* r, EffectType type) {
  for (std::uint32_t i = 0; i < r->count; i++)
    if (r->components[i].type == type) return &r->components[i];
  return nullptr;
}

// A strength of 0.5 gives 5000 and 1.5 gives 10000. The negated test also turns NaN into 0, and
// both limits are checked before the cast, which could not hold every float.
std::uint32_t gainof(float strength) {
  const double g = static_cast<double>(strength) * 10000.0;
  if (!(g > 0)) return 0;
  return g >= 10000 ? 10000 : static_cast<std::uint32_t>(g);
}

// Plays a named effect once with every listed component set to the
// strength and direction; nothing plays when a component is missing.
void playnamed(int device, const char* name, std::initializer_list<EffectType> types, float direction,
               float strength, std::uint32_t key) {
  FfbEffect* r = INPUT_loadeffect(device, name);
  if (!r) return;
  for (EffectType t : types) {
    FfbComponent* c = componentof(r, t);
    if (!c) {
      INPUT_freeeffect(r);
      return;
    }
    // Set before the start, since the platform effect is created from these parameters.
    c->params->gain = gainof(strength);
    c->params->direction = FFB_direction(direction);
  }
  r->key = key;
  INPUT_starteffect(r, FFB_FREEWHENDONE);
}

// Gain 0 removes the condition. Otherwise its record is found by key or loaded, and only an
// existing record with a different gain needs an update; a new one takes the gain when
// INPUT_starteffect creates its effect.
void condition(int device, const Condition& c, std::uint32_t gain) {
  FfbEffect* r = INPUT_findeffect(device, c.key);
  if (gain == 0) {
    if (r) INPUT_freeeffect(r);
    return;
  }
  const bool existed = r != nullptr;
  if (!r) {
    r = INPUT_loadeffect(device, c.name);
    if (!r) return;
    r->key = c.key;
  }
  FfbComponent* part = componentof(r, c.type);
  if (!part) {
    if (!existed) INPUT_freeeffect(r);
    return;
  }
  const bool changed = part->params->gain != gain;
  part->params->gain = gain;
  if (existed && changed) INPUT_updateeffect(r);
  INPUT_starteffect(r, 0);
}

}  // namespace

// Turns radians into hundredths of a degree, with the sense of rotation reversed and a quarter
// turn added: 0 gives 9000, pi/2 gives 0, and pi gives -9000, wrapped to 27000.
std::int32_t FFB_direction(float angle) {
  const double turn = -static_cast<double>(angle) * (1.0 / (2.0 * std::numbers::pi)) * 36000.0;
  // Bounds the value before the integer cast and keeps the loop below short.
  if (!std::isfinite(turn) || std::fabs(turn) > 1e9) return 9000;
  std::int64_t v = static_cast<std::int64_t>(turn) + 9000;
  while (v < 0) v += 36000;
  return static_cast<std::int32_t>(v % 36000);
}

FfbEffect* INPUT_loadeffect(int device, const char* name) {
  if (!INPUT_hasforce(device) || !inputdevices[device].haslist) return nullptr;
  FfEffectStructs* structs = FFP_createeffects(INPUT_project(), name);
  if (!structs) return nullptr;
  // Record and components share one block, so one GMEM_free releases both. The components point
  // into structs, which therefore has to live as long as the record. No platform effect exists
  // until the start.
  void* block = GMEM_alloc(0, sizeof(FfbEffect) + structs->count * sizeof(FfbComponent));
  if (block == GMEM_FAILED) {
    FFP_releaseeffects(structs);
    return nullptr;
  }
  auto* r = static_cast<FfbEffect*>(block);
  r->node = ListNode{nullptr, nullptr};
  r->key = FFB_KEYONESHOT;
  r->device = static_cast<std::uint8_t>(device);
  r->flags = 0;
  r->count = structs->count;
  r->components = reinterpret_cast<FfbComponent*>(r + 1);
  r->structs = structs;
  for (std::uint32_t i = 0; i < r->count; i++)
    r->components[i] = FfbComponent{structs->params[i].type, &structs->params[i], 0};
  LIST_addhead(listof(device), &r->node);
  return r;
}

void INPUT_starteffect(FfbEffect* r, std::uint32_t flags) {
  if (!r || !INPUT_hasforce(r->device)) return;
  const int device = r->device;
  const plat::InputHandle h = inputdevices[device].device;
  // Off the list, this record cannot be freed or unloaded by the calls below that make room; it
  // returns at the front as the newest.
  LIST_remove(listof(device), &r->node);
  r->flags |= flags;
  for (std::uint32_t i = 0; i < r->count; i++) {
    FfbComponent& c = r->components[i];
    if (c.effect) {
      if (!plat::input_effect_playing(h, c.effect)) plat::input_effect_start(h, c.effect, 1);
      continue;
    }
    freefinished(device);
    std::uint32_t made = 0;
    plat::EffectResult result = plat::input_effect_create(h, *c.params, &made);
    if (result == plat::EffectResult::Full) {
      unloadidle(device);
      result = plat::input_effect_create(h, *c.params, &made);
    }
    // Each round unloads one more record's effects, so this ends.
    while (result == plat::EffectResult::Full && unloadoldest(device))
      result = plat::input_effect_create(h, *c.params, &made);
    if (result != plat::EffectResult::Ok) continue;  // this component is given up
    c.effect = made;
    plat::input_effect_start(h, c.effect, 1);
  }
  LIST_addhead(listof(device), &r->node);
}

void INPUT_updateeffect(FfbEffect* r) {
  if (!r || !INPUT_hasforce(r->device)) return;
  const plat::InputHandle h = inputdevices[r->device].device;
  for (std::uint32_t i = 0; i < r->count; i++)
    if (r->components[i].effect) plat::input_effect_update(h, r->components[i].effect, *r->components[i].params);
}

// Platform effects go first, while the parameters and the device handle still exist. r is invalid
// afterwards.
void INPUT_freeeffect(FfbEffect* r) {
  if (!r) return;
  const plat::InputHandle h = inputdevices[r->device].device;
  for (std::uint32_t i = 0; i < r->count; i++) unload(r->components[i], h);
  FFP_releaseeffects(r->structs);
  LIST_remove(listof(r->device), &r->node);
  GMEM_free(0, r);
}

FfbEffect* INPUT_findeffect(int device, std::uint32_t key) {
  if (!INPUT_hasforce(device) || !inputdevices[device].haslist) return nullptr;
  for (ListNode* n = LIST_first(listof(device)); n; n = LIST_next(n))
    if (recordof(n)->key == key) return recordof(n);
  return nullptr;
}

void FFB_freeall(int device) {
  if (device < 0 || device >= INPUT_MAXDEVICES || !inputdevices[device].haslist) return;
  while (ListNode* n = LIST_first(listof(device))) INPUT_freeeffect(recordof(n));
  // Forgetting the set lets FFB_select apply the same number again.
  g_selected[static_cast<std::size_t>(device)] = FFB_NOSET;
}

void FFB_play(int device, float direction, float strength, int mode) {
  if (!INPUT_hasforce(device)) return;
  const float pi = std::numbers::pi_v<float>;
  // Modes 2, 4 and 7 turn the direction by half a turn, so direction 0 plays at 27000, while modes
  // 1 and 3 pass it on as given. Mode 4 starts three effects together, Spin2 a quarter turn from
  // the others. Other modes play nothing.
  switch (mode) {
    case 1:
      FFB_wham(device, direction, strength);
      break;
    case 2:
      playnamed(device, "Jump", {EffectType::Sine}, direction + pi, strength, FFB_KEYJUMP);
      break;
    case 3:
      FFB_smack(device, direction, strength);
      break;
    case 4:
      playnamed(device, "Spin1", {EffectType::Sine}, direction + pi, strength, FFB_KEYSPIN1);
      playnamed(device, "Spin2", {EffectType::Sine}, direction + pi - pi / 2, strength, FFB_KEYSPIN2);
      playnamed(device, "Burst", {EffectType::Constant}, direction + pi, strength, FFB_KEYBURST);
      break;
    case 7:
      playnamed(device, "Burst", {EffectType::Constant}, direction + pi, strength, FFB_KEYBURST);
      break;
    default:
      break;
  }
}

void FFB_smack(int device, float direction, float strength) {
  if (!INPUT_hasforce(device)) return;
  static const char* const names[3] = {"Smack1", "Smack2", "Smack3"};
  static const EffectType second[3] = {EffectType::Square, EffectType::Triangle, EffectType::Sine};
  const std::uint32_t i = SYS_randrange(3);
  // names and second are matched by index: each variant needs a constant part and its own second
  // wave, and playnamed plays nothing if either is missing.
  playnamed(device, names[i], {EffectType::Constant, second[i]}, direction, strength, FFB_KEYONESHOT);
}

void FFB_wham(int device, float direction, float strength) {
  if (!INPUT_hasforce(device)) return;
  static const char* const names[4] = {"Wham1", "Wham2", "Wham3", "Wham4"};
  const std::uint32_t i = SYS_randrange(4);
  playnamed(device, names[i], {EffectType::Constant, EffectType::Sine}, direction, strength, FFB_KEYONESHOT);
}

void FFB_step(int device, float direction, float strength) {
  if (!INPUT_hasforce(device)) return;
  playnamed(device, "Step", {EffectType::Constant}, direction, strength, FFB_KEYONESHOT);
}

void FFB_select(int device, int set) {
  if (!INPUT_hasforce(device) || set < 0 || set > 4) return;
  int& selected = g_selected[static_cast<std::size_t>(device)];
  if (selected == set) return;
  selected = set;
  // Going from set 3 to set 1 frees Instability, whose gain falls to 0, and loads the two dampers
  // at 5000 and 10000.
  for (std::size_t i = 0; i < std::size(kConditions); i++)
    condition(device, kConditions[i], kSets[set][i]);
}
