// The computer ball carrier and the special moves: the open-field map (eight
// direction sectors around the carrier scored by how crowded they are), the
// small command builders that start a move in front of a player's queue,
// the man in motion's stick control before the snap, behaviour 9 (the
// carrier picks his way through the open field and now and then breaks
// into a move), the moves 20 spin, 21 hurdle, 24 stiff arm, 50 side-step,
// 57 juke and 58 dash, and the carrier's reaction to being hit.
//
// Scratch words: 9: 0 the deepest y reached, 3 ticks until moves are
// allowed, 4 the planned heading, 5 ticks until the next re-plan. 20: 0
// phase, 1 entry speed, 2 current speed, 3 exit heading. 24, 50, 58: 0
// ticks left; 58: 1 the speed bonus. 57: 0 speed, 1 run heading (low half)
// and fake heading (high half), 2 real heading (low half), phase (bits
// 16-23) and countdown (bits 24-31, signed).
//
// Settled choices:
// - A player counts as standing for the map while his body band's bottom
//   is not 0 (as the other modules read "on his feet"); lying, when it is 0.
// - An opponent "held in a block within the last 7 ticks" is one whose
//   ticks since his last engagement are below 7.
// - When no sector's value beats the starting best of -60 the carrier keeps
//   sector 0 (straight downfield).
// - The end-zone rule: deep in his own end zone (y -816 or below) the mark
//   becomes 50 with a defender below y -320, else 60; elsewhere it is left.
// - The hit reaction is not restarted while animation 57 is still busy on
//   the body (the option byte of the record reads as that busy bit).
// - The kick-off return follows the receivers' play: a kicking-kind play
//   (its play word, sim/kickers.h) leans toward -x when the kickers' module
//   mirrored the return lanes (kick state 1), else toward +x; any other
//   play returns up the middle.
// - `IMP` of the end-zone run is the impact-block rating.
#pragma once

#include <array>
#include <cstdint>

struct FieldPlayer;

// The open-field map, rebuilt by AI_sectormap: sector n is the octant
// around heading n x 512 (0 straight downfield); 0 free, negative crowded;
// bit n of the mask is a sector blocked by a player lying there.
extern std::array<std::int16_t, 8> sectorscores;
extern std::uint16_t blockedsectors;
// Jukes made in this play (reset at the snap).
extern std::uint8_t jukecount;

// The direction preferences: [table][row][sector]. Table 0 for `SPD` above
// 128, 1 for 128 or less, 2 while the coach's decision bit (play flag bit
// 5) is set. Rows: 0 default, 1 near the +x sideline, 2 near the -x
// sideline, 3 past the line, 4 driven back.
extern const std::int8_t AI_sectorweights[3][5][8];

void AI_sectormap(FieldPlayer* player);
// The pressure around a passer: the open-field map rebuilt around him and
// its eight scores summed (below -8 he is under pressure). The map keeps
// what this builds, as after any AI_sectormap.
int AI_pressuresum(FieldPlayer* passer);
// The heading the carrier plans from the map as it stands, for a situation
// row (the sidelines' rule included).
int AI_planheading(const FieldPlayer* player, int row);

// The command builders: each inserts its command in front of the queue.
void AI_spin(FieldPlayer* player);
void AI_diveforward(FieldPlayer* player);
void AI_hurdle(FieldPlayer* player);
void AI_dodge(FieldPlayer* player);
void AI_dive(FieldPlayer* player);
// 1 when the short run into the end zone (41) was given.
int AI_endzonerun(FieldPlayer* player);
void AI_sidestep(FieldPlayer* player, int value);
void AI_jump(FieldPlayer* player);
void AI_playfake(FieldPlayer* player, int kind, int slot);
void AI_catchorjump(FieldPlayer* player, int hold);
void AI_juke(FieldPlayer* player);
void AI_burstordive(FieldPlayer* player);
void AI_faircatch(FieldPlayer* player);

// The man in motion before the snap: the stick of the offense player in
// `slot` steps him back or on along his waypoints.
void AI_reacttoreceiver(FieldPlayer* player, int slot);
void AI_motionback(FieldPlayer* player);
void AI_motionforward(FieldPlayer* player);

// The carrier's hit reaction (animation 57), each tick while he is hit.
void AI_carrierhit(FieldPlayer* player);

// What the defense reads of a carrier's move: the juke's phase (0 the
// fake, 1 the cut; -1 not juking) and its fake heading; the spin's phase
// (-1 not spinning).
int AI_jukephase(const FieldPlayer* carrier);
int AI_jukeheading(const FieldPlayer* carrier);
int AI_spinphase(const FieldPlayer* carrier);

// Rows 9, 20, 21, 24, 50, 57 and 58 of the behaviour table.
void CARRIER_install();
// The map and the juke count back to their start.
void CARRIER_reset();
