// The vocabulary of the on-field play simulation.
//
// Every module of the simulation uses the names below and no others: the
// behaviour commands, the routines every behaviour leans on, the fields of
// a field player, the play-state values shared with the match flow, the
// play-state flag word, the display flags the animation sets and the
// simulation reads, the collision mass, the controller numbers, and the
// numbers of the kicks. Where older notes of the game used a second name
// for one of these things, that name is given once here, in brackets, so
// that a reader can find his way; the code never uses it.
//
// Routines (declared in the module named after each):
//   running steps (sim/running.h)
//     PLYR_run(p, heading, extra)          run toward a heading [runheading]
//     PLYR_runturn(p, heading, facing, speedscale)
//                                          run on a curve limited by agility,
//                                          turning to a facing [runfacing]
//     PLYR_impulse(p, heading, strength)   instant push [push]
//     PLYR_jump(p, lift)                   vertical impulse [lift, jumpimpulse]
//   per-frame update and team helpers (sim/playerupdate.h)
//     PLYR_update                          the model's per-frame routine
//     PLYR_setanimrequest(p, id)           the animation the update will start
//                                          (47 run, 37 back-pedal) [queueanimation]
//     PLYR_allcommand13()                  everyone after the loose ball [allchaseball]
//     PLYR_defensepursue()                 command 18 to the side now defending
//                                          [offensecommand18]
//     PLYR_postcatch()                     posts the gain of possession [postgainevent]
//   animation and facing (sim/playeranim.h)
//     PLYR_playanim(p, id, request)        0 started, 1 locked, 3 refused; also
//                                          what switches back to the run (47),
//                                          keeping the busy bit [switchanim]
//   behaviour engine (sim/ai.h)
//     AI_step(p)                           one behaviour step per frame [playertick]
//     slot 3 of a behaviour row is `steer` [approach]
//   collisions (sim/collision.h)
//     COLL_reposition(object)              keep the list sorted [resort]
//   later modules of the simulation (those the modules here call have
//   stand-ins in core/seams/simplay_seam.h until they are built)
//     PLYR_sendfielder(team) [kickreturner], PLYR_takeballcarrier(p)
//     [controlcarrier], PLYR_carriercontact(carrier) [carrierhit],
//     PLYR_nearestincone(position, team, first, end, direction, halfwidth)
//     (the end slot is not searched; halfwidth is half the cone)
//     [nearestopponent], PLYR_markspot(p) [turfmark], PLYR_knockback(p)
//     [checkhit, takehit], PLYR_knockdown(p) [hitbyprop], PLYR_shove(receiver,
//     defender) [knockdownreceiver], AI_sortdefenders() [sortassignments],
//     FLOW_incomplete() [incompletepass], FLOW_requestsignal(signal, priority)
//     [requestcut], FLOW_startgameclock() [postclockevent],
//     FLOW_stopgameclock(level) with levels 2 and 3 [clock events],
//     FLOW_setplayclock(seconds, level) [setclock], FLOW_flagpickup(animation)
//     [officialsignal], FLOW_startinjurycart() the walk-off check [walkoff],
//     BALL_hold(official) [toofficial], BALL_fumble(p) [setloose; a fumble
//     out of a hand adds BALL_popblocked], BALL_popoff(p) [knockloose],
//     BALL_setvisible(on) bit 0 [setcollidable], INJ_endplay() [playcheck],
//     UCTL_canswitch() [controlok], UCTL_switchoffense(controller) and
//     UCTL_switchdefense(controller) [freeoffense, freedefense],
//     UCTL_leadtarget(passer, aim) [aimpass]
//
// Fields of a field player (sim/fieldplayer.h), with the names older notes
// gave them: impact [hittotal], tickcontacts [lasthit], partner, which the
// contacts also set to the last player touched [lastcontact], bodytop and
// bodybottom [reachtop, reachbottom; also the ball-handling counters],
// contactcool [tacklecooldown], switchcool, the move cool-down
// [movecooldown], blocking, used by blockers on both sides [blockfoe],
// blockedby [blockpair], hitflag [knocked], heading and heldheading
// [runheading, wantedheading], lookticks and looknode [lookframes,
// lookattachment], flags2 [contactflags], formpos and position
// [fieldposition, positioncode], speed (also the modifier dives and hits
// lower). A kicker's kick aim and aim lock are his behaviour's scratch
// words 2 and 1 [kickaim, kickaimlock].
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "core/playstate.h"

struct FieldPlayer;

// ---- Behaviour commands ---------------------------------------------------
// The id of a command is the row of the behaviour table it runs.
inline constexpr std::uint8_t CMD_IDLE = 0;            // idle; becomes 59 once the play is over
inline constexpr std::uint8_t CMD_WAIT = 1;            // wait arg1 x 4 ticks (a wait of 8 before 37 is {1, 8})
inline constexpr std::uint8_t CMD_GOTOSPOT = 2;        // go to a spot given in the arguments, passing through others
inline constexpr std::uint8_t CMD_GOTOTARGET = 3;      // go to the spot the line-up gave the player
inline constexpr std::uint8_t CMD_SETANIM = 4;         // play one animation to its end
inline constexpr std::uint8_t CMD_DIVE = 5;            // lunge or dive
inline constexpr std::uint8_t CMD_LIEDOWN = 6;         // lie on the ground, then get up
inline constexpr std::uint8_t CMD_GETUP = 7;
inline constexpr std::uint8_t CMD_FIELDKICK = 8;       // kick returner fields the kicked ball
inline constexpr std::uint8_t CMD_CARRIER = 9;         // computer ball carrier
inline constexpr std::uint8_t CMD_ROUTE = 10;          // route leg
inline constexpr std::uint8_t CMD_HANDOFF = 11;
inline constexpr std::uint8_t CMD_PLAYBALL = 12;       // play the ball in the air
inline constexpr std::uint8_t CMD_LOOSEBALL = 13;      // go after the loose ball [after-the-play]
inline constexpr std::uint8_t CMD_THROW = 14;
inline constexpr std::uint8_t CMD_GETOPEN = 15;
inline constexpr std::uint8_t CMD_ROUTEBLOCK = 16;     // route leg that may turn into a block [pass block]
inline constexpr std::uint8_t CMD_BLOCKCARRIER = 17;   // block for the ball carrier
inline constexpr std::uint8_t CMD_PURSUE = 18;         // pursue the ball carrier
inline constexpr std::uint8_t CMD_QBREAD = 19;
inline constexpr std::uint8_t CMD_SPIN = 20;           // spin move
inline constexpr std::uint8_t CMD_HURDLE = 21;
inline constexpr std::uint8_t CMD_LEG = 22;            // run one leg, may break off to pursue
inline constexpr std::uint8_t CMD_ARMSUP = 23;         // jump with arms raised
inline constexpr std::uint8_t CMD_STIFFARM = 24;       // stiff arm
inline constexpr std::uint8_t CMD_MANCOVER = 25;
inline constexpr std::uint8_t CMD_HIT = 26;            // hit reaction
inline constexpr std::uint8_t CMD_PASSPRO = 27;
inline constexpr std::uint8_t CMD_MIRROR = 28;
inline constexpr std::uint8_t CMD_GOTOPOINT = 29;
inline constexpr std::uint8_t CMD_ALIGN = 30;          // pre-snap defensive alignment (also the coverage argument)
inline constexpr std::uint8_t CMD_BURST = 31;          // timed burst
inline constexpr std::uint8_t CMD_KICKOFF = 32;
inline constexpr std::uint8_t CMD_PLACEKICK = 33;
inline constexpr std::uint8_t CMD_HOLDER = 34;
inline constexpr std::uint8_t CMD_PUNT = 35;
inline constexpr std::uint8_t CMD_LANE = 36;
inline constexpr std::uint8_t CMD_SCORER = 37;         // touchdown celebration of the scorer
inline constexpr std::uint8_t CMD_PENALTYACT = 38;
inline constexpr std::uint8_t CMD_FLINCH = 39;
inline constexpr std::uint8_t CMD_CATCHSTANCE = 40;
inline constexpr std::uint8_t CMD_CELEBRUN = 41;
inline constexpr std::uint8_t CMD_CLOCKPLAY = 42;
inline constexpr std::uint8_t CMD_ZONE = 43;
inline constexpr std::uint8_t CMD_HOOKZONE = 44;
inline constexpr std::uint8_t CMD_SHORTZONE = 45;
inline constexpr std::uint8_t CMD_FLATZONE = 46;
inline constexpr std::uint8_t CMD_DOWNFIELD = 47;
inline constexpr std::uint8_t CMD_EVADE = 48;
inline constexpr std::uint8_t CMD_NOTHING = 49;        // never completes by itself
inline constexpr std::uint8_t CMD_SIDESTEP = 50;       // side-step cut
inline constexpr std::uint8_t CMD_CELEBRATE = 51;
inline constexpr std::uint8_t CMD_PAIRLEAD = 52;       // paired contact animation, leading side
inline constexpr std::uint8_t CMD_PAIRPARTNER = 53;    // paired contact animation, partner side
inline constexpr std::uint8_t CMD_FAKE = 54;
inline constexpr std::uint8_t CMD_DONE = 55;           // completes at once
inline constexpr std::uint8_t CMD_MOTION = 56;         // pre-snap motion
inline constexpr std::uint8_t CMD_JUKE = 57;
inline constexpr std::uint8_t CMD_DASH = 58;           // dash [dive]
inline constexpr std::uint8_t CMD_AFTERWHISTLE = 59;   // after the whistle
inline constexpr std::uint8_t CMD_JAM = 60;
inline constexpr std::uint8_t CMD_OFFICIALS = 61;      // 61-69: officials and chain crew
inline constexpr std::uint8_t CMD_COUNT = 70;

// ---- The play-state flag word `playflags` -------------------------------
// The word and its bits live with the play state in core/playstate.h.

// ---- Display flags ---------------------------------------------------------
// Bits of a display object's flag word that the simulation reads or writes.
// Bits 16-22 are the animation's event byte: the animation layer sets and
// clears them as its sequences run. Its frame hold is the model's own hold
// word, not a flag.
inline constexpr std::uint32_t DF_SHOWN = 0x1;
inline constexpr std::uint32_t DF_GRAVITY = 0x10;        // gravity applies
inline constexpr std::uint32_t DF_FRICTION = 0x20;       // ground friction applies
inline constexpr std::uint32_t DF_KEEPLANDING = 0x40;    // keeps height and vertical speed below the ground
inline constexpr std::uint32_t DF_INLIST = 0x100;        // in the collision list
inline constexpr std::uint32_t DF_COLLIDES = 0x200;      // takes part in contact tests
inline constexpr std::uint32_t DF_LOCKED = 0x10000;      // the animation moves the body: steering has no
                                                          // effect and no other animation starts [animation-driven]
inline constexpr std::uint32_t DF_BUSY = 0x20000;        // busy until the sequence ends
inline constexpr std::uint32_t DF_MARK1 = 0x40000;       // event marks 1-4 of the running animation
inline constexpr std::uint32_t DF_MARK2 = 0x80000;       // (the second mark of the moves)
inline constexpr std::uint32_t DF_MARK3 = 0x100000;
inline constexpr std::uint32_t DF_MARK4 = 0x200000;
inline constexpr std::uint32_t DF_MARKS = 0x3C0000;
inline constexpr std::uint32_t DF_RULEDDOWN = 0x400000;  // the ball carrier may be ruled down
inline constexpr std::uint32_t DF_HASMODEL2 = 0x800000;  // drawn by its second model, not by the layer walk

// ---- Field player flags ------------------------------------------------------
// `flags`
inline constexpr std::uint8_t PL_STEERED = 0x01;     // a human steers him right now
inline constexpr std::uint8_t PL_DISPATCHED = 0x02;  // a command was started in this step
inline constexpr std::uint8_t PL_CHARGED = 0x04;     // fatigue charged this play
inline constexpr std::uint8_t PL_OFFENSE = 0x08;
inline constexpr std::uint8_t PL_INACTIVE = 0x10;    // out of play: skipped by restarts, new commands
                                                      // are pushed in front of his running one
inline constexpr std::uint8_t PL_NOTARGET = 0x20;    // left out of target searches
inline constexpr std::uint8_t PL_MOVEANIM = 0x40;    // movement chose this update's animation
inline constexpr std::uint8_t PL_BEYOND = 0x80;      // beyond the line; on a kicker: kick now
// `flags2`
inline constexpr std::uint8_t C2_BITING = 0x01;      // biting on a carrier's move
inline constexpr std::uint8_t C2_TACKLED = 0x02;     // a tackle contact was resolved on him
inline constexpr std::uint8_t C2_FAKED = 0x04;       // has faked in this play
inline constexpr std::uint8_t C2_LEFTBOX = 0x08;     // an offensive player left the pre-snap box
inline constexpr std::uint8_t C2_FEEDBACK = 0x10;    // pad feedback given (cleared by `recharge`)

// ---- Controllers ---------------------------------------------------------------
// A human-driven player's `controller` is 64 + the controller slot number
// (0-15); 0 is the computer. `controlledplayers`, `padinput` and
// `padprevious` have one entry per slot. The tables the control overlay
// keeps per controller index (one-button map, remembered slots, colours)
// are indexed by position in `matchcontrollers` (8 entries).
inline constexpr std::uint8_t CTL_HUMAN = 0x40;
inline constexpr std::uint8_t CTL_NOTHUMAN = 0x80;   // not treated as human by the behaviour step
inline constexpr std::uint8_t CTL_SLOTMASK = 0x3F;
inline constexpr int CTL_SLOTS = 16;

// ---- Mass ------------------------------------------------------------------------
inline constexpr std::uint16_t MASS_CREATED = 150;   // a player's model at creation
inline constexpr std::uint16_t MASS_LINEUP = 70;     // added to the weight value when seated
inline constexpr std::uint16_t MASS_BALL = 1;
inline constexpr std::uint16_t MASS_POST = 300;
inline constexpr std::int16_t MASSBONUS_POST = 100;

// ---- Ball states, flight kinds and the kicks --------------------------------------
// `gainstate` is the state of the ball's last flight, read when its catch
// is posted.
inline constexpr std::uint16_t BS_DEAD = 0;      // held or dead
inline constexpr std::uint16_t BS_PLACED = 1;    // on the spot for the snap
inline constexpr std::uint16_t BS_TOSS = 2;      // hand-off or toss in the air
inline constexpr std::uint16_t BS_PASS = 3;      // pass in the air
inline constexpr std::uint16_t BS_PUNT = 4;      // punt in the air
inline constexpr std::uint16_t BS_KICKOFF = 5;   // kick-off or free kick in the air
inline constexpr std::uint16_t BS_LOOSE = 6;
inline constexpr std::uint16_t BS_PLACEKICK = 7;  // field goal or try at the posts
inline constexpr std::uint16_t BS_SNAP = 9;

// Play-log kinds. The kicks are numbered: punt 9 kicked, 10 fielded,
// 11 dead; kick-off 13 kicked, 14 fielded, 12 dead. A kick-off out of
// bounds posts 12 and draws penalty 18; a punt out of bounds posts 11.
inline constexpr std::uint8_t EVK_NONE = 0;
inline constexpr std::uint8_t EVK_CLOSED = 2;
inline constexpr std::uint8_t EVK_SNAP = 3;
inline constexpr std::uint8_t EVK_SNAPTAKEN = 4;
inline constexpr std::uint8_t EVK_PASS = 5;
inline constexpr std::uint8_t EVK_CAUGHT = 6;
inline constexpr std::uint8_t EVK_PITCH = 7;
inline constexpr std::uint8_t EVK_HANDOFF = 8;
inline constexpr std::uint8_t EVK_PUNTKICKED = 9;
inline constexpr std::uint8_t EVK_PUNTFIELDED = 10;
inline constexpr std::uint8_t EVK_PUNTDEAD = 11;
inline constexpr std::uint8_t EVK_KICKOFFDEAD = 12;
inline constexpr std::uint8_t EVK_KICKOFFKICKED = 13;
inline constexpr std::uint8_t EVK_KICKOFFFIELDED = 14;
inline constexpr std::uint8_t EVK_PLACEKICK = 15;
inline constexpr std::uint8_t EVK_KICKGOOD = 16;
inline constexpr std::uint8_t EVK_KICKNOGOOD = 17;
inline constexpr std::uint8_t EVK_KICKBLOCKED = 18;
inline constexpr std::uint8_t EVK_FUMBLE = 19;
inline constexpr std::uint8_t EVK_RECOVERED = 20;
inline constexpr std::uint8_t EVK_INTERCEPTED = 21;
inline constexpr std::uint8_t EVK_FAIRCATCH = 22;
inline constexpr std::uint8_t EVK_INCOMPLETE = 23;
inline constexpr std::uint8_t EVK_OUTOFBOUNDS = 24;
inline constexpr std::uint8_t EVK_TOUCHDOWN = 25;
inline constexpr std::uint8_t EVK_PASTLINE = 26;
inline constexpr std::uint8_t EVK_CLOCKSTARTS = 28;
inline constexpr std::uint8_t EVK_CLOCKSTOPS = 29;
inline constexpr std::uint8_t EVK_TACKLE = 30;
inline constexpr std::uint8_t EVK_DEFLECTED = 31;
inline constexpr std::uint8_t EVK_ENDSCHANGED = 32;
inline constexpr std::uint8_t EVK_KNEEL = 33;

// ---- Play state shared with the match flow ------------------------------------
// The play state (core/playstate.h) lives below the league records, the
// pointer and the network layer, which read it.
