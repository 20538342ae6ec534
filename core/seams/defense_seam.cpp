#include "core/seams/defense_seam.h"

#include "sim/fieldplayer.h"

std::uint32_t playtimeperteam[2] = {0, 0};
EligibleReceivers eligiblereceivers;
std::uint8_t jukecount = 0;
FieldPlayer* kickreturner = nullptr;

namespace {

DefenseSeamAnswers answers;
std::vector<std::string> calls;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

}  // namespace

std::int16_t AI_getplaycommand(int team, int slot, int id, int n, std::uint8_t* dst) {
  if (team < 0 || team > 1 || slot < 0 || slot > 10) return -1;
  int seen = 0;
  for (const AiCommand& c : answers.scripts[team][slot]) {
    if (c.id != id) continue;
    if (seen == n) {
      if (dst) {
        dst[0] = c.id;
        dst[1] = c.arg1;
        dst[2] = c.arg2;
        dst[3] = c.arg3;
      }
      return static_cast<std::int16_t>(n);
    }
    seen++;
  }
  return -1;
}

void AI_setcoveragemode(int slot, int force) { note("AI_setcoveragemode", {slot, force}); }

std::uint32_t LINEUP_spotword(int, int slot) { return slot >= 0 && slot < 11 ? answers.lineupspots[slot] : 0; }
int COACH_calledplaykind() { return answers.playkind; }
std::int32_t STAT_teamstat(int team, int id) { return id == 27 ? answers.teamstat27[team & 1] : 0; }

FieldPlayer* QB_throwtarget(const FieldPlayer*, int* ticks) {
  if (ticks) *ticks = answers.throwticks;
  return answers.throwtarget;
}
int AI_jukephase(const FieldPlayer*) { return answers.jukephase; }
int AI_jukeheading(const FieldPlayer*) { return answers.jukeheading; }
int AI_spinphase(const FieldPlayer*) { return answers.spinphase; }

DefenseSeamAnswers& DEFSEAM_answers() { return answers; }

std::vector<std::string> DEFSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

std::uint32_t DEFSEAM_spotword(int x, int y) {
  return (static_cast<std::uint32_t>(x) & 0xFFF) | ((static_cast<std::uint32_t>(y) & 0xFFF) << 12);
}

void DEFSEAM_reset() {
  answers = DefenseSeamAnswers{};
  calls.clear();
  playtimeperteam[0] = playtimeperteam[1] = 0;
  eligiblereceivers = EligibleReceivers{};
  jukecount = 0;
  kickreturner = nullptr;
}
