// The play set-up at the snap: between the play call and the snap the two
// called plays become the command queues of the eleven field players of
// each team.
//
//   LINEUP_snapsetup    fixes each team's formation row and formation data,
//                       takes the receiver values from the offense's play,
//                       mirrors them for a flipped play, sets the kick
//                       direction, the camera and the play kind's flags, and
//                       on the network host sends them (message 44)
//   LINEUP_placeteam    walks a team to its formation spots and stances
//   LINEUP_assignplay   fills each player's queue from his slot's script
//
// Inputs: each team's current play is the play data the play calling hands
// to AI_setplaydata (the playbook's script bytes, read only through the
// checked reader of sim/playscript.h); formation records come from the
// playbook (PBOOK_formation, PBOOK_teamformation) and the formation data from
// ROSTER_setplaydata. The match team block's address words stay 0.
//
// Formation data (one u32 per slot): bits 0-11 signed x offset and bits
// 12-23 signed y offset from the line-of-scrimmage spot in whole units,
// bits 24-28 stance index, bits 29-31 a signed lean -4..3.
//
// Settled choices:
// - A script the reader refuses (damaged, or more commands than the queue
//   holds) leaves that player's queue empty, with a diagnostic; a stance
//   index above 7 places the player without a stance command, with a
//   diagnostic.
// - Message 44 is 15 bytes: 44, table L's five values and a 0, table H's
//   five values and a 0, u16 count (LE). Only a network client takes it,
//   and only with count 0 or 5 and every value a nibble (0-15); anything
//   else is dropped with a diagnostic and changes nothing.
// - The scripts are written into the queues without starting anything: the
//   snap dispatches every player once right after the set-up, so that no
//   command's start routine runs twice. A full queue refuses a command with
//   a diagnostic.
// - A flipped play is mirrored only when the offense's formation record
//   exists and lacks flag 0x40 in its byte 2; no record, no mirroring.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sim/ai.h"

struct FieldPlayer;

inline constexpr std::uint16_t LINEUP_NOROW = 0xFFFF;
inline constexpr int LINEUP_MESSAGE = 44;
inline constexpr int LINEUP_MESSAGEBYTES = 15;
inline constexpr int LINEUP_STANCES = 8;
inline constexpr std::uint8_t LINEUP_STANCE[LINEUP_STANCES] = {54, 46, 0, 1, 7, 7, 25, 45};

// The play kinds in bits 13-14 of a play word.
inline constexpr std::uint16_t PLAYKIND_MASK = 0x6000;
inline constexpr std::uint16_t PLAYKIND_PASS = 0x2000;
inline constexpr std::uint16_t PLAYKIND_DIRECTED = 0x4000;  // byte 4: a kick direction 0-9
inline constexpr std::uint16_t PLAYKIND_KICK = 0x6000;      // a kick from scrimmage

// The formation record's byte 2: bits 0-2 the defensive front's mirror kind,
// 0x40 never flipped, 0x80 a place-kick formation (camera focus 7).
inline constexpr std::uint8_t FORMATION_NOFLIP = 0x40;
inline constexpr std::uint8_t FORMATION_PLACEKICK = 0x80;

// The set-up's state: the match flow writes the called rows and the
// no-assignment flag; the rest is written here.
struct LineupState {
  std::uint16_t calledrow[2] = {LINEUP_NOROW, LINEUP_NOROW};  // by side: 0 offense, 1 defense
  std::uint16_t row[2] = {0, 0};                              // the rows in use, by side
  std::uint8_t noassign = 0;     // the offense's queues are only cleared
  std::uint8_t flipped = 0;      // the offense lines up mirrored (the defense's front realigned)
  std::uint8_t notedvalue = 0;   // the hand-off's or the fake's first argument
  std::uint8_t kickdirection = 0;  // a directed play's byte 4 (mirrored); also the run's `holenumber`
  std::uint8_t receiverready = 0, receiverheld = 0;  // the receiver-control bytes
  std::int8_t controlledreceiver = -1;
  // 1: at a snap from scrimmage every defender waits a beat (behaviour 1,
  // argument 1) before his script. The simulation harnesses' stories were
  // laid out without that beat and turn it off until they are renewed.
  std::uint8_t snapwait = 1;
  bool operator==(const LineupState&) const = default;
};
extern LineupState lineup;

// The play's receiver list, set here at the snap (or from the host's
// message 44 on a client): the receiver assignment values of the offense's
// play. Table L (the low nibbles) is each receiver's formation slot, table
// H (the high nibbles) his class, read as his priority: 0 not eligible
// (no route on this play), higher more wanted. The computer quarterback's
// read takes the priorities as weights and changes them during the play;
// the human control, the icons and the one-button choices read the list.
struct ReceiverList {
  std::uint16_t count = 0;  // 5 or 0
  std::array<std::uint8_t, 5> priority{};
  std::array<std::uint8_t, 5> slot{};
  bool operator==(const ReceiverList&) const = default;
};
extern ReceiverList receiverlist;
// The offense's eligible receivers of the play: the slots of the receiver
// list's entries with a priority, in the list's order. Made from the list
// whenever the list is set.
struct EligibleReceivers {
  std::uint16_t count = 0;
  std::uint8_t slots[5] = {};
};
extern EligibleReceivers eligiblereceivers;

void LINEUP_snapsetup();
void LINEUP_assignplay(int team, std::span<const std::uint8_t> play);
void LINEUP_placeteam(int team);
// Slot n's script of the team's current play into out (room for ten): the
// last command (id 0 when there is none or the script is refused); *count
// gets the number copied when given.
AiCommand LINEUP_playercommands(int team, int n, AiCommand out[AI_QUEUELENGTH], int* count = nullptr);
AiCommand LINEUP_mirrorcommand(AiCommand c);
AiCommand LINEUP_mirrorcommand2(AiCommand c);
// Exchanges the queues of the formation's first two wide receivers; -1
// when either is missing, else 0.
int LINEUP_swapreceivers(int team);

// 1 when the side's formation record exists and may be flipped.
int ROSTER_formationplain(int side, int formation);
// 1 when a script of the offense holds behaviour 42 with first argument 0
// (kind 0) or 2 (kind 2, a spike).
int ROSTER_playhaskind0();
int ROSTER_playhaskind2();
// 1 when any of the team's 11 scripts of its current play holds the
// behaviour id. A network client always answers 0: its plays are the
// host's, and what depends on the answer comes to it in the host's
// messages.
int ROSTER_teamhascommand(int team, int id);
// The spot word of a slot in the team's current line-up spot table (the
// formation data ROSTER_setplaydata chose): bits 0-11 x offset from the
// ball spot, bits 12-23 y offset from the line, signed 12-bit whole units,
// bits 24-31 the stance and lean. 0 (the ball spot itself) when the team
// has no formation data or the slot is not 0-10.
std::uint32_t LINEUP_spotword(int team, int slot);

// Message 44: the bytes of the current receiver values, and the client's
// handler (false when the message is dropped).
void LINEUP_message(std::uint8_t out[LINEUP_MESSAGEBYTES]);
bool LINEUP_receivevalues(const std::uint8_t* message, std::uint32_t length);

// Tests and the match start.
void LINEUP_reset();
