// Play scripts, the team set-up between plays and the snap.
//
// A called play carries one command script per formation slot. Its bytes
// come from a playbook or from a play a user created, so they are outside
// input: every read below stays inside the bytes handed to AI_setplaydata.
//
//   0   2  play record bytes (not read here)
//   2   2  play word (u16 LE): bits 0-12 the play's id in its book, top
//          three bits its kind; bit 7 of byte 3 marks the packed form
//   4   5  eligible-receiver codes (0xF0 + slot), then zeros
//   9   .. the scripts of slots 0-10 in order
//
// A script is a run of commands; the last one of a slot has bit 7 of its
// id byte set. Packed form: the id byte and exactly AI_argcounts[id]
// argument bytes. Fixed form: four bytes {id, arg1, arg2, arg3}.
//
// Recorded choice: a packed play is checked whole before any lookup. An id
// of 70 or more, a ninth command in a slot, or a script that runs past the
// end of the bytes anywhere in the 11 slots makes every lookup answer -1,
// so a damaged play never gives half its commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct FieldPlayer;
struct AiCommand;

inline constexpr std::size_t PLAY_HEADERBYTES = 9;
inline constexpr int PLAY_SLOTS = 11;
inline constexpr int PLAY_MAXCOMMANDS = 8;
inline constexpr std::uint8_t PLAY_PACKED = 0x80;  // in byte 3
inline constexpr int WEIGHT_MAX = 150;

// The team's current play data (the line-up hands it over when it sets a
// play); the bytes stay the caller's and must outlive their use. An empty
// span: no play.
void AI_setplaydata(int team, std::span<const std::uint8_t> data);
std::span<const std::uint8_t> AI_playdata(int team);

// The n-th command (from 0) with the id in the slot's packed script: dst
// gets the id and its argument bytes (bytes past the id's count keep what
// the walk last wrote there). n, or -1 when there is no such command, no
// play, a fixed-form play, or a damaged one.
std::int16_t AI_getplaycommand(int team, int slot, int id, int n, std::uint8_t dst[4]);

// The commands of one slot's script, either form, into out (at most
// `capacity`, which may not exceed the queue's ten): the count, or -1 when
// there is no such slot, a command is not a behaviour, the bytes end inside
// a script, or the slot holds more commands than fit. A packed play is
// checked whole first, as above; a four-byte play is walked up to the slot.
int AI_slotcommands(std::span<const std::uint8_t> play, int slot, AiCommand* out, int capacity);

// Between plays, for each team after every re-formation.
void AI_setupteam(int team);
// At the snap, after the ball is snapped: loads the scripts and starts them.
void AI_beginplay();
// Behaviour 3's base pace: 2 in practice, else the mode (0-2).
void AI_setassignmode(int mode);

// The weighted pick: at most 150 weights. Sums and draws in 32 bits, so
// any 150 weights of up to 255 pick index i with chance weight[i] / sum.
void AI_setweights(int count, const std::uint8_t* bytes);
std::int16_t AI_pickweighted();

// The Arcade preset at the start of a match: most penalties, fatigue and
// injuries off.
void AI_setarcaderules();
// The Arcade style's raise of a field player as the line-up seats him: each
// raised rating r becomes r / 2 + 128. Offense positions 0-4: strength,
// agility, catching, throw accuracy, break-tackle and acceleration; every
// offense player: run blocking. Defense positions 13-20: strength,
// agility, catching, tackling and acceleration.
void AI_getplayerboosted(int team, int slot);

// The defenders' beyond-the-line marks before the snap.
void AI_markbeyondline(FieldPlayer* player);
std::uint8_t AI_allbeyondline();
void AI_clearbeyondline();

// Pre-snap coverage calls of the defense (a1 of the queued command 30: 0
// press, 1 normal, 2 a stunt they leave alone, 255 unset).
void AI_bumpcoverage();
void AI_backoffcoverage();
void AI_setcoveragemode(int slot, int force);
void AI_realignfront();
void AI_cyclelineshift();

// Tests and the match start: no plays, no weights.
void AI_resetplayscripts();
