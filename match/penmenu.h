// The penalty decision menu: when a foul leaves the other side a choice,
// that side accepts or declines it on the field. The menu shows the
// penalty, the offending player and what each choice leads to; a person
// answers with new presses of his controller, a computer side asks its
// coach. In a network match the menu runs on the deciding person's machine
// and the answer comes back to the host.
//
// Settled here:
// - The decision message carries each ruling as (down << 16) | spot, the
//   spot in whole field units (16 a yard) in its low 16 bits, signed.
// - The host of a network match whose decider sits at another machine
//   sends the decision to that machine only and holds the queue until the
//   answer comes. When that player leaves, or no answer comes within the
//   network layer's link time-out (packetlayer_timeout ticks), the
//   deciding side's coach answers (decision kind 4), with a diagnostic.
// - An answer is taken only on the host, only from the deciding player's
//   link and only while that decision is open: a stale or second answer is
//   dropped, so accepting or declining runs once per penalty.
// - The place names of the down and distance use the team's short name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct FieldTextMessage;
struct NetConnection;

inline constexpr int PENM_STARTTICKS = 30;      // before a choice can be made
inline constexpr int PENM_COMPUTERTICKS = 120;  // a computer side answers this long after that
inline constexpr int PENM_CLOSETICKS = 20;      // after the choice, before the menu closes
inline constexpr int PENM_ACCEPTPOS = 373;
inline constexpr int PENM_DECLINEPOS = 393;
inline constexpr std::uint16_t PENM_CHOSEN = 0x80;
inline constexpr int PENM_DECLINEANSWER = 254;  // the coach's answer that declines

struct PenaltyMenu {
  bool open = false;
  int kind = 0;
  int team = 0;                // the deciding match team
  std::uint16_t controller = 0;  // the decider's captain word, 0 for the computer
  int countdown = 0;
  std::uint16_t choice = 0;    // 0 accept, 1 decline; PENM_CHOSEN once chosen
  std::uint32_t lastbuttons = 0;
  int highlight = PENM_ACCEPTPOS;
  int barposition = PENM_ACCEPTPOS;  // where the selection bar stands
  std::string name, offender, accepttext, declinetext;
};
extern PenaltyMenu penaltymenu;

// The host waiting for a decision made at another machine.
struct PenaltyWait {
  bool open = false;
  int controller = -1;       // the deciding controller slot
  std::uint32_t playerid = 0;  // the deciding machine's player id
  std::uint32_t ticks = 0;   // waited so far
};
extern PenaltyWait penaltywait;

void FTXT_resetpenaltymenu();

// Queues the penalty sentence (kind, offending player, result code 2
// enforced / 3 undecided; 175 ticks) and the decision message of the
// current penalty (`team` the deciding side).
void FTXT_penaltyline(int kind, int result);
void FTXT_decision(int team);

// Packs a ruling's down and spot (whole units) for the decision message.
std::int32_t FTXT_packruling(int down, int spot);
int FTXT_rulingdown(std::int32_t packed);
int FTXT_rulingspot(std::int32_t packed);

// What accepting and declining lead to, from the penalty module's two
// rulings, the play's down, the clock and the scores.
std::string FTXT_acceptoutcome(int down, int spot);
std::string FTXT_declineoutcome(int down, int spot);
// "END OF HALF", "OVERTIME", "END OF GAME" for the current period, "" when
// the period's end means nothing more.
std::string FTXT_periodendtext();

// The decision message's routine (host, client or local game).
void FTXT_penaltydecision(FieldTextMessage& message);
// Builds and shows the menu; nothing when it is already open.
void FTXT_penaltymenu(int kind, int enforceddown, int enforcedspot, int declineddown, int declinedspot);
// Per frame, from FTXT_update.
void FTXT_penaltymenu_update();
void FTXT_closepenaltymenu();
// The host's side of an answer given at another machine (message 54
// type 12): 1 when taken.
int FTXT_penaltyanswer(const NetConnection* from, int choice);

// Who answers decision kind 4 for a computer side: the coach unless a
// test puts its own routine here (null: the coach again).
using PenaltyCoach = int (*)(bool offense);
void FTXT_setpenaltycoach(PenaltyCoach coach);
