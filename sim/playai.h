// The defense's play reading: one record shared by the eleven defenders
// while a play is live. Every frame it keeps the coverage zones around the
// ball and the receivers' depth order; every 10 ticks it sorts the
// defenders by x, by depth and by distance to the ball and gives each a
// role (pursuer, contain man, deep man ...); 40 and 150 ticks after the
// snap it re-orders the receivers so that man coverage follows crossing
// routes. The coverage and pursuit behaviours read it, and ask it for the
// situation code that tells a defender what the play has become.
//
// Slot classes of a defender's formation slot: 0 the down linemen (1, 8,
// 9, 10), 1 the linebackers (0, 2, 3), 2 the backs (4-7).
//
// Roles: 0 none; 1-3 the nearest non-linemen to the carrier (after the
// first linebacker only backs); 4, 5 the two outermost backs (contain), 4
// also every lineman while a carrier runs; 6 every other non-lineman; 7 the
// third nearest once the carrier has broken past the deep men; 8 kick
// coverage downfield of the ball; 9 all but the two deepest once the
// carrier has broken past them, and on a kick-off the kicker.
//
// Receiver k (1-5) is the offense player in the slot at position k-1 of
// the receiver order.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct Vector;

struct PlayAiState {
  FieldPlayer* kicker = nullptr;     // the kicker of a kicking play, set by the kick behaviours
  std::int16_t lateresort = 0;       // ticks since the snap, counted up to 150
  std::int16_t roletimer = 0;        // countdown to the next role assignment
  std::int16_t zonetimer = 0;        // countdown to the next zone computation
  std::int16_t resorttimer = 0;      // ticks since the snap, counted up to 40
  std::uint8_t inzone[5] = {};       // per eligible receiver: inside the zone last examined
  std::uint8_t receivercopy[5] = {}; // the receiver order at the snap (0-3 re-sorted at 150)
  std::uint8_t xorder[11] = {};      // defense slots by x, greatest first
  std::uint8_t yorder[11] = {};      // by y, deepest first
  std::uint8_t roles[11] = {};       // by slot
  std::uint8_t depthorder[5] = {};   // offense slots 1-5 by y, deepest first
  std::uint8_t distorder[11] = {};   // defense slots by distance to the ball, nearest first
  std::uint8_t receivers[5] = {};    // the receiver order: offense slots of receivers 1-5
  std::uint8_t bias = 0;             // reaction bias drawn at the snap
  std::uint8_t kickplay = 0;         // 1: a kicking play at the snap
  std::uint8_t fivereceivers = 0;    // 1: all five receivers sorted by x; 0: 1 and 5 pinned
  std::uint8_t kickstate = 0;        // progress of a kicking play
  std::uint8_t bump = 0;             // bump coverage in force
  std::uint8_t side = 0;             // 0 or 10: the side the play flows toward
  std::uint8_t motion = 0;           // an offense player has pre-snap motion
  std::uint8_t flipped = 0;          // the offense runs its called play flipped
};
extern PlayAiState playai;

// A coverage zone in 16.16 field units.
struct CoverageZone {
  std::int32_t fary, neary, leftx, rightx;
};
// 0-1 the deep halves, 2-4 thirds, 5-8 quarters (left to right), 9-10 the
// short outside zones, 11-12 the intermediate outside zones.
inline constexpr int ZONE_COUNT = 13;
inline constexpr int ZONE_PERSONAL = 14;  // a hook defender's own zone around his drop
extern CoverageZone coveragezones[ZONE_COUNT];

// The slot class (0-2) of a defense slot.
int AI_slotclass(int slot);
// Receiver k (1-5) of the receiver order; null for none.
FieldPlayer* AI_receiver(int k);

// Per frame while the play is live (and once at the snap).
void AI_playtick();
// At the snap: orders and roles reset, bias drawn, then one AI_playtick.
void AI_resetplaystate();
void AI_setzones();
void AI_sortreceivers();
void AI_resortreceivers();
void AI_sortdefenders();
// The situation code 0-7 a coverage behaviour asks for: 0 keep covering,
// 1 the passer rolled out, 2 a pass play, 3 the passer set to throw, 5 the
// ball in the air, 6 react to the run, 7 chase.
int AI_defensesituation(const FieldPlayer* player);
// Ticks (scaled by 256) the player needs to run the vector.
std::int32_t AI_timetoreach(const FieldPlayer* player, const Vector* vector);
// Ticks (scaled by 256) the ball needs to reach its landing spot; 4096
// when it has none.
std::int32_t AI_balltimetotarget();

// The offense player first in the receiver depth order (the deepest), or
// null when that slot is empty.
FieldPlayer* AI_deepestreceiver();
// The kicker of the play reading.
FieldPlayer* AI_playkicker();
// The defender picked to pursue the carrier: the nearest to the ball in
// the last sort (the carrier's speed wears down slower when he has fallen
// behind).
FieldPlayer* AI_pursuer();
// The ball's position (the carrier's hand, the free ball, or the ball spot).
std::int32_t AI_ballx();
std::int32_t AI_bally();
// The whistle check of the defense's behaviours: once the play is over
// the player gets command 59 (1 when he did).
int AI_whistlecheck(FieldPlayer* player);
// Gives a player a command with one argument (replacing the running one
// when it allows, else right behind it).
void AI_givecommand(FieldPlayer* player, int id, int arg1);
// Everything back to its start (tests and the match start).
void AI_resetplayai();
