// The ball: the one ball of a match, its shadow, its state and flight.
//
// The ball is a 3D model object (class 8) with a shadow sprite (class 11)
// under it. While a player carries it (or an official holds it to spot it)
// it sits in his hand and does nothing else; while it is free it moves
// itself once per frame: gravity, the wind, the field's limits, contacts
// with the players near it (sim/pass.h), bounces, spin and the wobble of
// the model. After the move a hook chosen by the state decides whether the
// flight has ended.
//
// Units are those of the simulation: 16.16 field units (16 to the yard),
// speeds in units per tick, angles in 4096ths of a turn. The ball's
// gravity is 3328 raw per tick per tick.
//
// States (`ballstate`, BS_ names in sim/vocab.h) and their per-frame hooks:
//   0 held or dead           BALL_hookdead
//   1 on the spot            none
//   2 hand-off or toss       BALL_hooktoss
//   3 pass                   BALL_hookpass
//   4 punt                   BALL_hookkick
//   5 kick-off               BALL_hookfreekick
//   6 loose                  BALL_hookkick (nothing in this state)
//   7 place kick             BALL_hookgoalkick
//   8 never entered          BALL_hookkick
//   9 snap                   BALL_hooktoss
//
// Settled choices:
// - The ball's model is found through its data entry when the caller of
//   BALL_create gives one; a model with no data is an object that draws
//   nothing, and the ball flies the same.
// - The software-rendering program scales the ball by 0.6 (not 7.0), sets
//   model flag 0x20 on both ball objects, and hides the ball while it is
//   given or held.
// - A punt that lands untouched sends everyone after it once (the hook
//   clears the aim point it tests), not in every frame it lies there.
// - `goalposty` is in whole units (800 or 960; 960 at the start).
// - BALL_reset puts every value of the module back to its start (tests,
//   and the match scene before it creates the ball); BALL_destroy frees the
//   ball's objects.
#pragma once

#include <cstdint>

#include "core/fixed.h"

struct DisplayObject;
struct DisplayLayer;
struct FieldPlayer;
struct CollisionBox;

// ---- Module state ---------------------------------------------------------
extern DisplayObject* ballobject;     // the ball's model object (null until created)
extern DisplayObject* ballaltobject;  // its copy for the alternate view, or null
extern DisplayObject* ballshadow;     // the shadow sprite, or null
extern std::uint16_t ballstate;
extern std::uint16_t prevballstate;   // state before the last give, hold or setstate
extern std::int16_t wobblemax[2];     // pitch, yaw limits of the wobble
extern std::int16_t wobblemin[2];
extern std::int16_t wobblecentre[3];  // pitch and yaw centre; the roll kept at rest
extern std::int32_t ballprevpos[3];   // x, y, z before this frame's move
extern std::uint16_t ballangles[3];   // pitch, yaw, roll of the model
extern std::int16_t ballspin[3];      // their change per tick
extern std::int16_t wobbleamp;        // half-width of the wobble (0 none)
// Spin modes (`spinmode` bits).
inline constexpr std::uint16_t SPIN_SPIRAL = 0x1;  // the nose follows the flight
inline constexpr std::uint16_t SPIN_TUMBLE = 0x2;  // end over end
inline constexpr std::uint16_t SPIN_ROLL = 0x4;    // wobbling on the ground
extern std::uint16_t spinmode;
extern FieldPlayer* lasttoucher;   // who last deflected it in the air (null after every change of holder)
extern FieldPlayer* lastcarrier;   // the last player who lost it; also a backward pass's receiver
extern FieldPlayer* balltarget;    // the player a snap, hand-off or toss is thrown to
extern FieldPlayer* passreceiver;  // the receiver the current pass is thrown to
extern std::uint8_t targetspeed;   // low byte of the target's speed rating at the throw
extern std::int32_t goalposty;     // |y| of the posts' plane: 800 or 960
extern std::int32_t lossy;         // y of the carrier when he last lost the ball
extern std::uint16_t passwhistle;  // 1 while the long-pass whistle (effect 28) plays
extern std::uint16_t jarstate;     // the state a jarred new holder's ball goes back to
extern std::int16_t flightleft;    // ticks to the flight's planned arrival (never below 0)
extern std::int16_t flighttime;    // ticks since the last launch
extern std::int16_t interceptbias; // overthrow of the current pass
extern std::int16_t passloft;      // loft of the current pass; below -1 the pass hook leaves the camera
// The landing spot (`landingspot`, sim/vocab.h) with x LANDING_NONE has none.
inline constexpr std::int32_t LANDING_NONE = 0x7FFFFFFF;

inline constexpr std::int32_t BALL_GRAVITY = 3328;
inline constexpr std::int32_t BALL_STOPSPEED = 2048;
inline constexpr std::uint16_t BALL_CLASS = 8;    // model object
inline constexpr std::uint16_t SHADOW_CLASS = 11; // sprite
// The hand point of a player's model (its part -2).
inline constexpr int BALL_HANDPART = -2;
// The animations during which holding the ball shows (restarted on a give).
inline constexpr int ANIM_CARRYRUN = 47;
inline constexpr int ANIM_CARRYSTAND = 54;
// The ball's collision box {x, y, bottom, top, radius}.
const CollisionBox& BALL_box();

// ---- Creation ---------------------------------------------------------------
// `params` is the ball model's creation record (render/3d/model.h
// ModelCreate), or null for a ball without model data.
DisplayObject* BALL_create(DisplayLayer* layer, void* params);
// The shadow from the current sprite bank (`params` the sprite's creation
// record); null when it cannot be made.
DisplayObject* BALL_createshadow(DisplayLayer* layer, void* params);
// Frees the ball's objects (the match scene's end).
void BALL_destroy(DisplayLayer* layer);
// Every value above back to its start.
void BALL_reset();

// ---- Holding --------------------------------------------------------------------
void BALL_give(FieldPlayer* player);
void BALL_hold(FieldPlayer* official);
// Takes the ball from its carrier or holder and sets the state.
void BALL_setstate(int state);
void BALL_placeinhand(DisplayObject* model);
void BALL_attachtocarrier();
void BALL_updateshadow();
void BALL_setvisible(int on);

// ---- Flight ---------------------------------------------------------------------------
// The ball object's per-frame routine.
void BALL_update(DisplayObject* object);
void BALL_alignspiral();
void BALL_launch(int roll, int wobble);
void BALL_launchkick();
void BALL_aimat(Vector offset, int power);
void BALL_bounce();
// The horizontal velocity: a speed in a heading.
void BALL_setvelocity(std::int32_t speed, std::int32_t heading);
void BALL_startroll();
void AI_snapball(FieldPlayer* receiver);
void AI_tossball(FieldPlayer* thrower, FieldPlayer* target);
// The ball comes loose (state 6): everyone after it, kind 19 with the
// offense's team, the fumble banner.
void BALL_makeloose();

// ---- State hooks ------------------------------------------------------------------------
using BallHook = void (*)();
// The hook of each state 0-9 (null for state 1).
BallHook BALL_hook(int state);
void BALL_hookdead();
void BALL_hooktoss();
void BALL_hookpass();
void BALL_hookkick();
void BALL_hookfreekick();
void BALL_hookgoalkick();
