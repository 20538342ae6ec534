/*
 * Answers formation queries from a settable SnapSeamAnswers and holds a few match-flow words.
 * PCALL_setformation is recorded as text and also changes the answer that PCALL_currentformation
 * gives next; the queries leave no record.
 */
#include "sim/seams/snap_seam.h"

#include <algorithm>

#include "core/seams/simplay_seam.h"
#include "sim/ball.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/humancontrol.h"
#include "sim/lineup.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/vocab.h"

std::int32_t offenseplayword = -1;
std::uint16_t quicksnap = 0;
std::uint16_t practiceoption = 0;

namespace {

std::vector<std::string> calls;
SnapSeamAnswers answers;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

bool validteam(int team) { return team == 0 || team == 1; }

}  // namespace

int PCALL_formationcount(int team) { return validteam(team) ? static_cast<int>(answers.formations[team].size()) : 0; }

FormationInfo PCALL_formationinfo(int team, int formation) {
  // The team is tested first because it indexes the array; a bad team or formation gets an
  // all-zero FormationInfo.
  if (!validteam(team) || formation < 0 || formation >= PCALL_formationcount(team)) return FormationInfo{};
  return answers.formations[team][static_cast<std::size_t>(formation)];
}

int PCALL_currentformation(int team) { return validteam(team) ? answers.currentformation[team] : 0; }

void PCALL_setformation(int team, int formation) {
  // Recorded before the team is checked, so a call with a bad team still shows up although it
  // changes nothing.
  note("PCALL_setformation", {team, formation});
  if (validteam(team)) answers.currentformation[team] = formation;
}

SnapSeamAnswers& SNAPSEAM_answers() { return answers; }

std::vector<std::string> SNAPSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void SNAPSEAM_reset() {
  // The reset also reaches state shared with other modules: playai, the line-up and passtarget.
  playai = PlayAiState{};
  offenseplayword = -1;
  quicksnap = 0;
  practiceoption = 0;
  LINEUP_reset();
  passtarget = 0;
  calls.clear();
  answers = SnapSeamAnswers{};
}
