// Field players: the record of every person on the field during a match,
// the 22 players (11 a team) and the 8 extra persons (4 officials, the
// 4-man chain crew). It ties together his ratings for this match, his
// model, his collision shape, the human controller that may drive him, the
// behaviour running on him with its queue, and the per-play state that
// movement, contacts and the rulings share.
//
// The record lives in memory only: snapshots and messages name a player by
// team x 256 + slot (PLYR_ref), never by address. Positions are 16.16 field
// units (16 to the yard), angles 4096ths of a turn.
#pragma once

#include <cstdint>

#include "sim/ai.h"

struct DisplayObject;
struct DisplayLayer;
struct Attachment;

struct FieldPlayer {
  FieldPlayer* next = nullptr;  // the list of all players, in creation order
  FieldPlayer* prev = nullptr;
  // Ratings as the lineup put him on the field.
  std::uint8_t weight = 0;     // pounds less 145; his model's mass is this plus 70
  std::uint8_t height = 0;
  std::uint8_t strength = 0;
  std::uint8_t agility = 0;    // drives the turn rate
  std::int16_t speed = 0;      // signed: a long run wears the carrier's down to -140
  std::int16_t acceleration = 0;
  std::uint8_t awareness = 0;  // already adjusted for the skill level
  std::uint8_t catching = 0;
  std::uint8_t carrying = 0;
  std::uint8_t throwpower = 0;
  std::uint8_t throwaccuracy = 0;
  std::uint8_t kickpower = 0;
  std::uint8_t kickaccuracy = 0;
  std::uint8_t breaktackle = 0;
  std::uint8_t tackling = 0;
  std::uint8_t impactblock = 0;
  std::uint8_t passblock = 0;
  std::uint8_t runblock = 0;
  std::uint8_t durability = 0;  // lowered by contacts, never below 0; 255 is never lowered
  std::uint8_t handedness = 0;  // 0 carries with the mirrored animations
  // His own position code: bits 0-5 the position 0-24, bit 6 punt
  // returner, bit 7 kick returner.
  std::uint8_t position = 0;
  // Look-at: what his head follows.
  std::uint8_t lookkind = 0;        // 1 a player's model, 0 another object
  std::int16_t lookticks = 0;       // frames left; 0x7FFF no limit; at 30 or less it eases back
  DisplayObject* looktarget = nullptr;
  Attachment* looknode = nullptr;   // null = none
  std::uint32_t controllatch = 0;   // two latch bits of the human-control input
  std::int8_t recharge = 0;         // counts down; below 0 restarts at 25 and clears C2_FEEDBACK
  std::uint8_t team = 0;            // 0, 1; 2 for the extra persons
  std::uint8_t slot = 0;            // formation slot 0-10 (extra: 0-3 officials, 4-7 chain crew)
  std::uint8_t formpos = 0;         // position code the formation slot asks for (0 the quarterback's)
  std::uint8_t controller = 0;      // 0 computer; 64 + slot for a human
  DisplayObject* model = nullptr;   // the player's model (object class 7)
  DisplayObject* model2 = nullptr;  // the alternate view's model, or null
  std::uint8_t flags = 0;           // PL_ bits
  std::uint8_t flags2 = 0;          // C2_ bits; bits 0-3 cleared before every play
  std::uint16_t runticks = 0;       // ticks spent running this play, saturating at 65520
  std::int32_t animid = 0;          // the animation running on his model
  std::uint8_t animbytes[4] = {};   // bookkeeping of the paired contact animations
  std::int16_t impact = 0;          // contact level 0-80
  std::int16_t tickcontacts = 0;    // impact of the last contact, cleared by every update
  std::uint8_t contactcool = 0;     // defenders: tackle cool-down
  std::int16_t bodytop = 0;         // top of the body band (37 before each play)
  std::int16_t bodybottom = 0;      // bottom of it (8); 0 = on the ground
  FieldPlayer* partner = nullptr;   // chosen by the behaviour; the contacts set the last player touched
  std::int16_t heading = 0;         // the heading last requested by a running step
  std::int16_t heldheading = -1;    // heading asked for while held in a block; -1 none
  FieldPlayer* blocking = nullptr;  // the opponent he is engaged with
  FieldPlayer* blockedby = nullptr; // defense: the blocker that engaged him last
  std::int16_t blocktimer = 0;      // offense: ticks left of the engagement; no move while set
  std::int16_t freeticks = 0;       // ticks since last engaged, saturating at 0x7000
  std::int16_t blockers = 0;        // defense: blockers engaged on him; no move while set
  std::int16_t hitflag = 0;         // 1 = a knock-back is pending
  std::int32_t crossx = 0;          // x where he last crossed the line; CROSS_NONE
  std::uint8_t spare = 0;
  std::int8_t switchcool = 0;       // move cool-down of the human control
  BehaviourSlots slots{};           // the running behaviour's routines
  AiCommand queue[AI_QUEUELENGTH] = {};
  std::int32_t scratch[8] = {};     // the running behaviour's own words
  std::int32_t prevx = 0;           // model position at the start of this update
  std::int32_t prevy = 0;
};

inline constexpr std::int32_t CROSS_NONE = static_cast<std::int32_t>(0x80000000u);
inline constexpr int PLYR_MAXCOUNT = 44;

// Collections.
extern FieldPlayer* playerlist;          // head of the list of all pool records
extern FieldPlayer* fieldplayers[2][22];  // by team and slot; slots count/2 and up stay null
extern FieldPlayer* extraplayers[8];      // officials 0-3, chain crew 4-7 (made by the flow)
extern FieldPlayer* controlledplayers[CTL_SLOTS];  // the player each controller slot drives
extern FieldPlayer* updatingplayer;       // the player whose update runs
extern FieldPlayer* ballcarrier;

// The standard player collision box {x, y, bottom, top, radius}.
struct CollisionBox;
const CollisionBox& PLYR_standardbox();

// Creates `count` players (even, at most 44) with their models in the
// layer; 0 (with a diagnostic) when it cannot.
int PLYR_createall(int count, DisplayLayer* layer);
void PLYR_freeall();
// Team 0, 1 (slots 0-21) or 2 (0-7); anything else is null, as is a slot
// nobody fills.
FieldPlayer* PLYR_get(int team, int slot);
// team x 256 + slot, or -1 for none; and back (null when it names nobody).
std::int16_t PLYR_ref(const FieldPlayer* player);
FieldPlayer* PLYR_fromref(std::int32_t ref);
void PLYR_givecontrol(FieldPlayer* player, int controller);
void PLYR_releasecontrol(FieldPlayer* player);
// The number of players created (22 in a match; 0 when none).
int PLYR_count();
