// Blocking: a contest between pairs of players. Every 5 ticks the
// assignment pass decides which offensive blocker takes which defender (the
// rusher); every frame the engagement pass runs the contest of each engaged
// pair: a rating struggle that slows the rusher, drives the pair, turns it,
// keeps the blocker between the rusher and the ball, and now and then
// knocks the loser flat. An engagement lasts 2 to 6 ticks; the blocking
// behaviours (17 block for the carrier, 27 pass protection, 47 downfield
// block) engage their man again whenever the engage test allows, so a long
// block is a chain of engagements.
//
// Fields of a field player used here: `blocking` (a blocker's assigned or
// engaged rusher; a rusher's engaged blocker), `blockedby` (the second
// blocker helping against a rusher, linked both ways until the next
// engagement step), `blocktimer`, `freeticks`, `blockers`, `hitflag` (1:
// knocked flat, served by PLYR_knockback), `heading` (the heading last run)
// and `heldheading` (the heading a held rusher wants, -1 none).
//
// Settled choices:
// - The match frame runs the engagement pass before the assignment pass
//   (AI_blockframe), so a new assignment is first fought on the next frame.
// - A knock-down draws random(n) < 4 only for a count n above 4; a count
//   of 4 or less (the loser heavily outmatched) always knocks him down.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct CollisionBox;

extern std::int16_t blockticks;       // ticks since the snap, counted while the play is live
extern std::int16_t assigncountdown;  // ticks to the next assignment pass
extern std::int16_t earlyblockmode;   // 0 normal, 1 surge, 2 soft (the first 15 ticks)
extern std::uint8_t holenumber;       // hole of the called run play 0-9 (2-7 inside)

// The box of a rusher with blockers on him.
const CollisionBox& BLOCK_engagedbox();

// Clears every engagement of the 22 players and the timers.
void AI_resetblocks();
// At the snap: chooses the early blocking mode.
void AI_setupblocking();
void AI_assignblocks();
void AI_updateblocks();
// The match frame's blocking: the engagement pass, then the assignment.
void AI_blockframe();
// 0 = cannot engage his `blocking` now, else the engagement's length 2-6.
int AI_engagetest(FieldPlayer* blocker);
// 1 when his `blocking` is within 28 units and faces him within 887.
int AI_closeandfacing(FieldPlayer* blocker);
void AI_engage(FieldPlayer* blocker, int ticks);
void AI_release(FieldPlayer* blocker);

// Installs behaviours 17, 27 and 47.
void BLOCK_install();
