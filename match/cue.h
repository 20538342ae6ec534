// Announcer speech cues. Game logic never picks commentary phrases: it
// reports an event to CUE_dispatch(type, kind, value, extra) and this module
// turns it into short phrases of the commentary bank (audio/speech.h):
// fixed phrase numbers, numbers computed from the event (a jersey, a team,
// a player's name, a down and distance) and random picks from cue groups.
// A cue group is a run of interchangeable phrases of which the same one is
// never said twice in a row; the group's used-flags row in the store keeps
// the last pick and which members have been said.
//
// Types: 0 down and distance (kind = down - 1, value = yards to go, extra
// = yards to the goal); 1 events of one player or team; 2 game situations.
//
// Settled here:
// - The arguments are typed: for the penalty kinds of type 1 (0-13, 16, 18)
//   the value is the fouling player as a player reference (team x 256 +
//   slot, -1 none); type 2 kind 2 gets the pass's gain itself as its value
//   (field units) and the passer's reference as extra; kind 28 gets the
//   ball carrier's reference as its value. Every other value is as it is.
// - The store of the used flags is 717 bytes: per group one last-pick byte
//   and one flag per member, groups in order (CUE_groupoffset sums size + 1
//   over the groups before). It exists from CUE_groupsinit to
//   CUE_groupsexit (the commentary bank's life); without it nothing can be
//   said, so CUE_dispatch does nothing at all, draws included. The 717
//   bytes are the module's own rather than a game-heap block: they are
//   few and fixed, and a heap reset can never leave them dangling.
// - CUE_pick on a group of one member (group 97; the events never pick it)
//   returns 0 instead of drawing for ever.
// - Phrase numbers computed from data are checked: a jersey outside 0-99,
//   a team or name phrase beyond the bank, is left out of its phrase with a
//   diagnostic (the rest of the phrase is still said).
// - Type 2 kind 38 with a distance of 50 or more makes its pick (the
//   group's flags advance) and says nothing; kind 42 says nothing in rain,
//   whatever weather it reports.
// - A network client whose player flags hold 0x2000, and practice mode,
//   say nothing.
#pragma once

#include <cstdint>

#include "audio/speech.h"

struct FieldPlayer;

inline constexpr int CUE_GROUPS = 140;
inline constexpr int CUE_STOREBYTES = 717;
inline constexpr std::uint32_t CUE_QUIETFLAG = 0x2000;  // client player flag: no commentary here

void CUE_dispatch(int type, int kind, std::int32_t value = 0, std::int32_t extra = 0);

// The used-flags store, created with the commentary bank and freed with it.
void CUE_groupsinit();
void CUE_groupsexit();
// Tests: the store, or null while it does not exist.
const std::uint8_t* CUE_store();

// A member index 0..size(g)-1 of group g (callers add the group's base
// phrase); 0 without the store or for a group outside 0-139.
int CUE_pick(int group);
int CUE_groupsize(int group);
int CUE_groupoffset(int group);

// Whether a list starts in the optional block: CUE_optionalsample, with
// the speech player that drops such lists (audio/speech.h).

// The process-wide skip-next byte (the next reply remark of kinds 28 and
// 29 says nothing) and the once byte of kind 43 (cleared with the store).
extern std::uint8_t cueskipnext;
extern std::uint8_t cueonce;
// The last pass result (type 2 kind 2): its gain and that gain in yards.
extern std::int32_t cuelastgain;
extern std::int32_t cuelastyards;
// The subject of the last type 1 event.
extern FieldPlayer* cuesubject;

// The commentary player's list routines the cues speak through, as a table
// so that tests can listen; CUE_setspeech(null) restores the commentary
// player's own. Returns the table it replaces.
struct CueSpeech {
  void (*listclear)();
  void (*listadd)(std::int32_t phrase);
  void (*listend)();
  void (*listplay)();
  void (*listdefer)(std::int32_t delay);
  void (*queuenext)(std::int32_t phrase);
  void (*cleardeferred)();
};
const CueSpeech* CUE_setspeech(const CueSpeech* speech);
// The list routines in force (the commentary player's, or a test's); the
// opening commentary of the match speaks through them too.
const CueSpeech& CUE_speech();

// Tests and the match start: the module's bytes back to their start (the
// store is left as it is).
void CUE_reset();
