// Injuries: the four injury slots of each match team (MatchTeam::injuries,
// bytes 11322-11337 of the block), the 80 injury kinds in six severity
// classes, the chance of an injury after a contact or in a simulated game,
// the end-of-play follow-up (report, substitution, injury timeout), the
// countdown at each period's end, the queries of the lineup and roster
// code, network message 70, and the season injury list (chunk SINJ of the
// season store) that carries lasting injuries from match to match.
//
// An injury slot is {u16 player (0xFFFF free), u8 kind 0-79, u8 state}:
// state 0xE0 hurt in this match, duration still to be drawn; 0x21-0x3F out
// for (state & 0x1F) more periods; 0x41-0x5F out for that many weeks; 0x60
// out for the season; 0x80 healed (dropped at the next merge).
//
// The season list is the 484-byte SINJ body kept as bytes: u16 count
// (0-120), then 120 entries of 4 bytes laid out as a slot, then 2 spare
// bytes; little-endian. Every field is reached through checked accessors,
// so a list read and saved unchanged gives back the same bytes (the bytes
// behind the last valid entry included).
//
// Settled choices:
// - Message 70 {70, team, slot index, u16 player, kind, state} is taken by
//   a client only at exactly 7 bytes with team 0-1, slot 0-3, kind 0-79
//   and a state among 0xE0, 0x21-0x3F, 0x41-0x5F, 0x60, 0x80; anything else
//   (and any message 70 on the host, which sends them) is dropped with a
//   diagnostic. A kind outside every class would have drawn its duration
//   from a seventh class that does not exist.
// - The season list from a save: a count above 120 (a damaged save whose
//   byte sum still matches) is cut to 120, and entries with a kind of 80 or
//   more or a state other than 0x41-0x5F and 0x60 are dropped, each with a
//   diagnostic. A list that cannot be allocated stays unloaded (reported).
// - Appending to a full list (120 entries) is refused with a diagnostic;
//   nothing is written past the 484 bytes.
// - The walk-off check of a serious injury is FLOW_startinjurycart(1,
//   player): 1 lets the report wait for the cart (value 0), 0 (a network
//   match, no cart) queues it for 175 ticks. When the injured player no
//   longer sits in a field slot the check is not asked and the report waits
//   175 ticks.
// - The substitution sentence is queued after the injury timeout was
//   decided, with this injury's timeout flag (reset for every injury), so
//   that it never reports the timeout of an earlier injury.
// - The play-calling's substitution marker belongs to the play calling,
//   which is not built; the substitution itself (ROSTER_substitute) runs.
// - A season entry belongs to the match team whose roster holds its player
//   (ROSTER_findslot), the same answer the league's player map gives for
//   the two teams of the match.
// - INJ_slotinfo, INJ_collect and INJ_getinfo answer a number; for what = 2
//   (the name) the answer is the kind, and INJ_kindname gives its text.
// - INJ_injuredcount(team) (the players of a team in its slots, read by the
//   lying-down behaviour) counts the slots in use with a state other than
//   0x80.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "league/matchteam.h"

struct FieldPlayer;

inline constexpr int INJ_KINDS = 80;
inline constexpr int INJ_CLASSES = 6;
inline constexpr int INJ_SLOTS = 4;
inline constexpr int INJ_NONE = 11;  // the answer of the queries when there is no injury
inline constexpr std::uint8_t INJ_FRESH = 0xE0;
inline constexpr std::uint8_t INJ_FORSEASON = 0x60;
inline constexpr std::uint8_t INJ_HEALED = 0x80;
inline constexpr std::uint8_t NETM_INJURY = 70;
inline constexpr std::size_t INJ_MSGSIZE = 7;

struct InjuryKind {
  const char* name;
  std::uint8_t bodypart;  // index into injurybodyparts
  std::uint8_t canplay;   // 0xFF in every row: the player cannot play
};
struct InjuryClass {
  std::uint8_t firstkind, lastkind, firstcode, lastcode;
};
extern const InjuryKind injurykinds[INJ_KINDS];
extern const InjuryClass injuryclasses[INJ_CLASSES];
extern const std::uint8_t injuryweights[INJ_CLASSES];
extern const char* const injurybodyparts[11];

// Module state.
extern std::uint16_t injuriesenabled;
extern std::uint16_t injurypending;
extern std::uint8_t injuryteam, injuryslotindex, injuryrosterindex, injuryserious;
extern std::uint16_t injurytimeout;

// ---- In-game injuries --------------------------------------------------------
void INJ_enable();
void INJ_disable();
int INJ_enabled();
// The class (0-5) whose kind range holds the kind; 6 when none does.
int INJ_kindclass(int kind);
const char* INJ_kindname(int kind);  // "" for a kind out of range
// 1 injured, 0 never (kickers and punters), -1 no injury.
int INJ_contactchance(FieldPlayer* player);
int INJ_siminjury(int team, int rosterindex);
int INJ_recordslot(int team, int rosterindex, int kind);
void INJ_setduration(InjurySlot* slot);
void INJ_confirmall();
void INJ_endplay();
void INJ_periodupdate();
int INJ_hurtanimation(FieldPlayer* player);
int INJ_isinjured(const FieldPlayer* player);
int INJ_injuredcount(int team);
int INJ_canplay(int team, int rosterindex);
int INJ_freeslot(int team);
// what: 0 body part, 1 kind, 2 name (the kind), 3 player, 4 state, 5 class;
// INJ_NONE for any other what.
int INJ_slotinfo(const InjurySlot& slot, int what);
int INJ_collect(int team, int n, int what);
// Message 70 of the last injury's slot; the host broadcasts it.
std::vector<std::uint8_t> INJ_slotmessage();
void INJ_sendslot();
// Client side of message 70: 1 taken, 0 dropped.
int INJ_netreceiveslot(std::span<const std::uint8_t> message);

// ---- The season injury list ----------------------------------------------------
inline constexpr std::size_t SINJ_BYTES = 484;
inline constexpr int SINJ_ENTRIES = 120;
// Reads chunk SINJ of the season store (core/save/storeslots.h) into a
// new list. 1 loaded, 0 not (reported).
int INJ_loadseasonlist();
// The same from a body in memory (a save's chunk, a test).
int INJ_loadseasonbody(std::span<const std::uint8_t, SINJ_BYTES> body);
// Writes the list as chunk SINJ of the season store and unloads it.
void INJ_saveseasonlist();
// The list's bytes while loaded (empty otherwise).
std::span<const std::uint8_t> INJ_seasonbytes();
void INJ_unloadseasonlist();
void INJ_clearseasonlist();
int INJ_seasonlistloaded();
int INJ_seasoncount();
InjurySlot INJ_seasonentry(int i);  // a free slot for i out of range
void INJ_loadteaminjuries();
void INJ_recordgameinjuries();
void INJ_finishgame();
void INJ_mergeslot(const InjurySlot& slot);
// 1 appended, 0 refused (full list, not loaded).
int INJ_appendslot(const InjurySlot& slot);
void INJ_removeentry(int i);
// A week of the season for the games the computer plays: for each game of
// the week, the two teams loaded into the match team blocks (the team
// loader of the pre-game screens, through InjuryRoutines) and healed.
void INJ_advanceweek();
// What the season's week asks of the pre-game screens above the field:
// loading two teams into the match team blocks. The screens fill it at
// start-up (PRE_install); without it the week loads no teams and heals the
// blocks as they stand.
struct InjuryRoutines {
  void (*loadmatchteams)(int home, int away);
};
// Null puts back the empty table. Returns the table it replaces.
const InjuryRoutines* INJ_setroutines(const InjuryRoutines* routines);
// One game of the week for the two match teams as loaded (with their
// slots filled from the list): a week off every weeks-long injury, the
// game finished and the slots merged into the list.
void INJ_healteams();
int INJ_getinfo(PlayerId player, int what);

// Tests: everything back to its start (the list unloaded, injuries on, the
// slots of both match teams free); and a hook that sees every
// INJ_contactchance call (null: none; returns the previous hook).
void INJ_reset();
using InjuryTrace = void (*)(const FieldPlayer* player);
InjuryTrace INJ_settrace(InjuryTrace trace);
