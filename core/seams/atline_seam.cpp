#include "core/seams/atline_seam.h"

#include <initializer_list>
#include <utility>

#include "match/atline.h"
#include "sim/vocab.h"

std::int16_t linetimer[2] = {0, 0};
std::int16_t readycall = 0;
std::int16_t nohuddle = 0;
std::int16_t cpusnaptime = 0;
std::int16_t snapcalltimer = 0;
std::int16_t snapcallcount = 0;
std::int16_t snapcallbase = 0;
std::int16_t snapcalldelay = -1;
std::uint8_t practiceflags = 0;
std::uint8_t practicediagram = 0;
std::uint8_t practicekind = 0;
std::int16_t netforcedsnap = -1;
std::int16_t motionplayer = -1;
std::uint8_t motionbyte = 0;
std::int16_t snapreceiver = 0;
std::int16_t controlmapword = 0;
std::int16_t crowdnohuddle = 0;

namespace {

std::vector<std::string> calls;
AtlineSeamAnswers answers;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

}  // namespace

int GAME_readytosnap() { return answers.readytosnap; }

void GAME_teamatline(int team) {
  note("GAME_teamatline", {team});
  if (team != 0 && team != 1) return;
  teamlinestate[team] = 1;
  audiblepending[team] = 0;
}

void GAUD_reaction(int row) { note("GAUD_reaction", {row}); }
void FTXT_sidemarker(int team, int ticks) { note("FTXT_sidemarker", {team, ticks}); }
void FTXT_removemarker(int team) { note("FTXT_removemarker", {team}); }
void FTXT_clearcardtimer() { note("FTXT_clearcardtimer", {}); }
void CAM_receiverview(int side) { note("CAM_receiverview", {side}); }
void CAM_editorview() { note("CAM_editorview", {}); }

AtlineSeamAnswers& ATSEAM_answers() { return answers; }

std::vector<std::string> ATSEAM_takecalls() { return std::exchange(calls, {}); }

void ATSEAM_reset() {
  linetimer[0] = linetimer[1] = 0;
  readycall = 0;
  nohuddle = 0;
  cpusnaptime = 0;
  snapcalltimer = snapcallcount = snapcallbase = 0;
  snapcalldelay = -1;
  practiceflags = 0;
  practicediagram = 0;
  practicekind = 0;
  netforcedsnap = -1;
  motionplayer = -1;
  motionbyte = 0;
  snapreceiver = 0;
  controlmapword = 0;
  crowdnohuddle = 0;
  calls.clear();
  answers = AtlineSeamAnswers{};
}
