/*
 * Fills the choice tables of both animation families at compile time with one shared routine.
 */
#include "sim/seams/sim_seam.h"

#include <array>

#include "render/3d/anim.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

namespace {
int standardchoice(const AnimWorkList* list, std::int32_t argument) {
  if (!list || list->count == 0) return -1;
  // A field player's start: the direction its mirror word names (the
  // first for -1, "either").
  if (const AnimRequest* r = PLYR_choicesubject(argument)) return r->mirror >= 0 && r->mirror < list->count ? r->mirror : 0;
  if (argument < 0) return -1;
  // Position 7 in a list of 3 gives 1; negatives were turned away above because % would keep their
  // sign.
  return argument % list->count;
}
template <std::size_t N>
constexpr std::array<AnimChoiceRoutine, N> choices() {
  std::array<AnimChoiceRoutine, N> r{};
  for (auto& c : r) c = standardchoice;
  return r;
}
constexpr auto family0 = choices<63>();
constexpr auto family1 = choices<14>();
}  // namespace

// Each count must equal the size of its array, since the pointer alone carries no length.
const AnimFamily animfamilies[2] = {{63, family0.data()}, {14, family1.data()}};
