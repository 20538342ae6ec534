/*
 * Keeps one in-memory list of calls as text, which AI_pancake and CONTACTSEAM_note append to and a
 * test takes or clears.
 */
#include "sim/seams/contact_seam.h"

#include "core/seams/simplay_seam.h"
#include "render/objects.h"
#include "sim/fieldplayer.h"
#include "sim/playerupdate.h"
#include "sim/vocab.h"

FieldPlayer* ballthrower = nullptr;
std::uint8_t ctrlconfigflag = 0;

namespace {

std::vector<std::string> calls;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

long ref(const FieldPlayer* p) { return PLYR_ref(p); }

}  // namespace

void CONTACTSEAM_note(const std::string& call) { calls.push_back(call); }


void AI_pancake(FieldPlayer* blocker) { note("AI_pancake", {ref(blocker)}); }

std::vector<std::string> CONTACTSEAM_takecalls() {
  std::vector<std::string> out;
  // Swapping moves the list out without copying it and leaves the record empty, so the next take
  // holds only later calls.
  out.swap(calls);
  return out;
}

void CONTACTSEAM_reset() {
  ballthrower = nullptr;
  ctrlconfigflag = 0;
  calls.clear();
}
