/*
 * Turns a team's play data into command queues for its eleven players and starts the play. The
 * script reader walks the data slot by slot; lineup assignment copies a whole script into each
 * player's queue, while LINEUP_playercommands returns only its first command. GAME_snap posts the
 * snap event, then calls the snap and receiver routines, and marks the play live before
 * AI_beginplay. Formation queries read the test's answers, which PCALL_setformation also changes.
 */
#include "core/seams/snap_seam.h"

#include <algorithm>

#include "core/seams/simplay_seam.h"
#include "sim/ball.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/vocab.h"

std::int32_t offenseplayword = -1;
std::uint8_t formationflip = 0;
std::uint16_t quicksnap = 0;
std::uint16_t practiceoption = 0;
ReceiverList receiverlist;
std::uint32_t passtarget = 0;

namespace {

std::vector<std::string> calls;
SnapSeamAnswers answers;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

bool validteam(int team) { return team == 0 || team == 1; }

// One slot's commands from the play data, either form; false when the data
// end inside the script or a command is not a behaviour.
bool slotscript(int team, int slot, std::vector<AiCommand>* out) {
  const std::span<const std::uint8_t> d = AI_playdata(team);
  if (d.size() < PLAY_HEADERBYTES) return false;
  // In the packed form a command carries only the argument bytes AI_argcounts gives it; otherwise
  // it always carries three, and unread arguments stay 0.
  const bool packed = d[3] & 0x80;
  std::size_t at = PLAY_HEADERBYTES;
  // The data hold no index of scripts, so the earlier ones must be parsed to find where this one
  // starts: slot 2 means walking scripts 0 and 1 first.
  for (int s = 0; s <= slot; s++) {
    for (;;) {
      if (at >= d.size()) return false;
      const std::uint8_t raw = d[at];
      const std::uint8_t id = raw & 0x7F;
      // Must come before AI_argcounts is indexed with the id.
      if (id >= CMD_COUNT) return false;
      const std::size_t argc = packed ? AI_argcounts[id] : 3;
      // With three arguments at position 20, bytes 20 to 23 are needed, so data of 23 bytes fail
      // here as 24 > 23.
      if (at + 1 + argc > d.size()) return false;
      AiCommand c{id, 0, 0, 0};
      std::uint8_t* args[3] = {&c.arg1, &c.arg2, &c.arg3};
      for (std::size_t i = 0; i < argc; i++) *args[i] = d[at + 1 + i];
      at += 1 + argc;
      if (s == slot) out->push_back(c);
      // Bit 7 of the id byte marks a script's last command, which has already been stored: 0x85 is
      // id 5, then the end.
      if (raw & 0x80) break;
    }
  }
  return true;
}

}  // namespace

void LINEUP_assignplay(int team) {
  note("LINEUP_assignplay", {team});
  if (!validteam(team)) return;
  for (int slot = 0; slot < 11; slot++) {
    FieldPlayer* p = PLYR_get(team, slot);
    if (!p) continue;
    // Id 0 marks a free entry, so clearing the ids empties the queue. It happens before the script
    // is read, so a player whose script fails is left with no commands.
    for (AiCommand& c : p->queue) c.id = 0;
    std::vector<AiCommand> script;
    // A failed read can leave some commands in the vector; skipping the slot keeps a partial
    // script out of the queue.
    if (!slotscript(team, slot, &script)) continue;
    for (AiCommand c : script) {
      // The original first argument moves to second place behind a fixed 1; its other arguments
      // are dropped.
      if (c.id == CMD_SETANIM) c = AiCommand{CMD_FAKE, 1, c.arg1, 0};
      if (c.id == CMD_HANDOFF) playflags |= PF_RUNPLAY;
      // Straight into the queue: the snap dispatches them.
      int i = 0;
      while (i < AI_QUEUELENGTH && p->queue[i].id != 0) i++;
      // Once the queue is full, further commands are dropped without notice.
      if (i < AI_QUEUELENGTH) p->queue[i] = c;
    }
  }
}

AiCommand LINEUP_playercommands(int team, int slot) {
  std::vector<AiCommand> script;
  if (!validteam(team) || !slotscript(team, slot, &script) || script.empty()) return AiCommand{};
  return script.front();
}

void LINEUP_swapreceivers(int team) { note("LINEUP_swapreceivers", {team}); }
int ROSTER_formationplain(int) { return answers.formationplain; }

int PCALL_formationcount(int team) { return validteam(team) ? static_cast<int>(answers.formations[team].size()) : 0; }

FormationInfo PCALL_formationinfo(int team, int formation) {
  if (!validteam(team) || formation < 0 || formation >= PCALL_formationcount(team)) return FormationInfo{};
  return answers.formations[team][static_cast<std::size_t>(formation)];
}

int PCALL_currentformation(int team) { return validteam(team) ? answers.currentformation[team] : 0; }

void PCALL_setformation(int team, int formation) {
  note("PCALL_setformation", {team, formation});
  if (validteam(team)) answers.currentformation[team] = formation;
}

int GAME_busycount() { return answers.busycount; }

void GAME_snap() {
  note("GAME_snap", {});
  EVT_clear();
  FieldPlayer* snapper = PLYR_get(offenseteam, 4);
  curlogevent.kind = EVK_SNAP;
  curlogevent.sub = 0;
  curlogevent.x = static_cast<std::int16_t>(scrimmagex >> 16);
  curlogevent.y = static_cast<std::int16_t>(scrimmagey >> 16);
  curlogevent.player = PLYR_ref(snapper);
  EVT_post();
  teamlinestate[0] = teamlinestate[1] = 2;
  AI_snapball(PLYR_get(offenseteam, 0));
  AI_sortreceivers();
  // PF_LIVE is added after the mask, so it ends up set whatever the mask removes.
  playflags = (playflags & 0x3BE3B7FFu) | PF_LIVE;
  AI_beginplay();
}




SnapSeamAnswers& SNAPSEAM_answers() { return answers; }

std::vector<std::string> SNAPSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void SNAPSEAM_reset() {
  playai = PlayAiState{};
  offenseplayword = -1;
  formationflip = 0;
  quicksnap = 0;
  practiceoption = 0;
  receiverlist = ReceiverList{};
  passtarget = 0;
  calls.clear();
  answers = SnapSeamAnswers{};
}
