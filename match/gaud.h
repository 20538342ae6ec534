// In-game sound: turns the state of a running match into sound. The crowd
// ambience track and its sections, the looping crowd effects (the chant,
// effect 59; the home cheer, 62; the sweep that passes by, 65), crowd
// reactions drawn from small rows, the contact sounds of hits placed
// around the listener, ambient stadium sounds, the rain loop (33) and the
// twelve function-key phrases. It also picks the match's crowd banks into
// the match's sound-set row before the row is loaded. Everything plays
// through the sound manager (audio/aud.h), which mirrors itself to the
// peer of a hosted network match; only the function-key phrases have a
// message of their own (67). Announcer remarks go to CUE_dispatch.
//
// Nothing starts or changes a sound in practice (FE_gamemode 11).
//
// Message 67 (little-endian, 9 bytes): u8 67, i32 the phrase, i32 -1.
//
// Settled here:
// - The crowd track has 16 sections and no queue: a match starts it at
//   section 1, 2 (weeks 17-18 of a season), 3 (week 19) or 4 (week 20)
//   with a jump, and the cheer and the roars jump to 12 and 11.
// - The network path of a function key keeps the 30-unit guard as the
//   local path does: a held key does not flood the host with phrases.
// - A received message 67 is peer input: exactly 9 bytes, a phrase of the
//   commentary bank and -1 in the second word, else it is dropped with a
//   diagnostic and nothing changes.
// - A contact of a kind other than 0 and 1 is silent on every path (the
//   listener's paths would otherwise play a crowd effect of group 0).
// - Between plays only a running cheer is stopped (not every frame).
// - A reaction row outside the table, or one with no entries, plays
//   nothing; a roar whose process cannot be added is not counted.
#pragma once

#include <cstdint>
#include <span>

struct DisplayObject;
struct InputState;
struct NetConnection;

inline constexpr std::uint8_t GAUD_PHRASEMSG = 67;
inline constexpr std::uint32_t GAUD_PHRASEBYTES = 9;
inline constexpr int GAUD_KEYGUARD = 30;   // game-clock units between two phrases
inline constexpr int GAUD_MAXROARS = 3;
inline constexpr int GAUD_REACTIONROWS = 13;

// The play-call stage: 0 after GAUD_matchstart, 1 once both sides chose
// (the play calling sets it), 2 after the play (GAUD_afterplay), 3.
extern std::uint16_t gaudcallphase;
// 1 from GAUD_matchstart until the match flow lets the function keys work
// (when play begins, and the halftime menu).
extern std::uint8_t gaudkeysblocked;

// The crowd byte of the sound options (0-127).
void GAUD_setcrowdvolume(int volume);
int GAUD_crowdvolume();
// v x the crowd level / 128 (toward zero), 128 read as 127, negatives 0.
int GAUD_scalevolume(int v);

void GAUD_init();
void GAUD_picksoundset();
void GAUD_matchstart();
void GAUD_matchstop();
void GAUD_frame();
// The function keys of GAUD_frame on a keyboard state (null: the keyboard
// device's).
void GAUD_functionkeys(const InputState* state);
void GAUD_reaction(int row);
// The crowd's reaction to an injury report (the field text's reaction
// hook): `cue` 3 after a serious injury, 4 after a lighter one; any other
// cue plays nothing. The reaction table's rows 3 and 4 are empty, so the
// injury has rows of its own: the crowd voices of row 0, both at full
// volume after a serious injury, the first softer (96) after a lighter
// one.
void GAUD_injuryreaction(int cue);
void GAUD_afterplay();
void GAUD_startsweep();
void GAUD_crowdbed(int side);
// A contact of the player whose display object is `object`: strength an
// impact value, kind 0 light or 1 heavy, flags bit 0 a big hit.
void GAUD_hitsound(DisplayObject* object, int strength, int kind, int flags);
// base + 0..4, not repeating within the base's group until all five were
// used.
int GAUD_pickhit(int base);
void GAUD_pause();
void GAUD_resume();
void GAUD_stoploop();
// 1 with a chance of percent in 100.
int GAUD_chance(int cue, int percent);
void GAUD_sideleft();
void GAUD_sideright();

// Message 67.
void GAUD_phrasemessage(std::uint8_t out[GAUD_PHRASEBYTES], std::int32_t phrase);
// Checks a received message 67 and plays its phrase; 1 when taken.
int GAUD_receivephrase(std::span<const std::uint8_t> message);

// What the module holds, for tests.
struct GaudView {
  std::int32_t ambientcountdown;
  std::int32_t lastambient;
  std::uint32_t keyguard;
  std::uint8_t toggles[2];
  bool introdone;
  bool sweeping;
  bool sweptonce;
  std::uint16_t sweepangle;
  bool chant;
  bool cheer;
  std::uint32_t lasthit;
  int hits;
  std::int32_t lasthiteffect;
  std::uint16_t hitflags[5][5];
  int roars;
  std::int32_t beds[2];
  std::int32_t bedinslot;
  int section;
};
GaudView GAUD_view();
// Tests: back to the state at program start (no roar process left).
void GAUD_reset();
