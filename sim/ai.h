// The behaviour engine: every figure on the field is driven by a queue of
// ten behaviour commands. The command at the head is the running one; its
// behaviour is a row of five routines of one fixed table, copied into the
// player when the command starts and always called through that copy.
//
// A queue ends at its first command with id 0, and every entry behind that
// end keeps id 0 too (the argument bytes there are stale and never read),
// so that lengthening a queue by shifting needs no new end marker.
#pragma once

#include <cstdint>

#include "sim/vocab.h"

struct FieldPlayer;

// A command: behaviour id 0-69 and three argument bytes whose meaning
// belongs to the behaviour.
struct AiCommand {
  std::uint8_t id = 0;
  std::uint8_t arg1 = 0, arg2 = 0, arg3 = 0;
  bool operator==(const AiCommand&) const = default;
};

inline constexpr int AI_QUEUELENGTH = 10;

using BehaviourRoutine = int (*)(FieldPlayer* player);

// A row of the behaviour table:
//   start          when the command becomes the running one; 1 = already
//                  complete (the next command starts at once)
//   tick           once per step; 1 = complete
//   steer          once per step before the tick, only while a human steers
//                  the player; 1 = complete
//   interruptible  before another command would replace the running one;
//                  1 = may be replaced now, anything else = let it finish
//                  (the new command waits right behind it)
//   restart        when the player's situation changes under the command
//                  (the field mirrored, a human taking or leaving him);
//                  1 = complete
struct BehaviourSlots {
  BehaviourRoutine start;
  BehaviourRoutine tick;
  BehaviourRoutine steer;
  BehaviourRoutine interruptible;
  BehaviourRoutine restart;
};

// Routines shared by many rows.
int AI_nothing(FieldPlayer* player);       // 0
int AI_done(FieldPlayer* player);          // 1
int AI_allowcollide(FieldPlayer* player);  // sets the model's collides flag; 1

// The table, the argument counts of the play scripts (70 bytes) and, right
// behind them, the assignment mode (1 at start; behaviour 3's base pace).
extern BehaviourSlots AI_behaviours[CMD_COUNT];
extern std::uint8_t AI_argcounts[CMD_COUNT + 1];
inline std::uint8_t& AI_assignmode() { return AI_argcounts[CMD_COUNT]; }

// Pad effects by id: {condition set, effect kind}; set 6 keeps the loaded
// set, kind 0 plays nothing.
struct PadEffect {
  std::uint32_t set;
  std::uint32_t kind;
};
extern const PadEffect AI_padeffects[CMD_COUNT];

// Fills a row; the modules that own behaviours install theirs through it.
void AI_setbehaviour(int id, const BehaviourSlots& slots);
// Fills the start and tick of a row and keeps its other routines (the
// table's defaults for steer, interruptible and restart).
void AI_setroutines(int id, BehaviourRoutine start, BehaviourRoutine tick);
// Back to the table as the game starts (routines of built behaviours,
// AI_nothing elsewhere), and the assignment mode back to 1.
void AI_resettable();

// Queue operations. A command argument is copied into the queue.
void AI_dispatch(FieldPlayer* player);
void AI_step(FieldPlayer* player);
void AI_setcommand(FieldPlayer* player, const AiCommand* command);
// These three refuse a command for a full queue (ten commands), with a
// diagnostic.
void AI_appendcommand(FieldPlayer* player, const AiCommand* command);
void AI_pushcommand(FieldPlayer* player, const AiCommand* command);
void AI_insertcommand(FieldPlayer* player, const AiCommand* command);
void AI_putcommand(FieldPlayer* player, const AiCommand* command);
void AI_popcommand(FieldPlayer* player);
void AI_clearcommands(FieldPlayer* player);
std::int16_t AI_findcommand(int team, int slot, int id, int n, AiCommand* out);
void AI_swapqueues(FieldPlayer* a, FieldPlayer* b);
// Over a list linked through `next`.
void AI_restartall(FieldPlayer* list);
void AI_clearall(FieldPlayer* list);

// The running behaviour's id.
std::uint8_t AI_running(const FieldPlayer* player);
