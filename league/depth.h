// Depth charts and substitutions: every formation a team can line up in has
// a row naming which of its 55 players stands in each of the formation's
// eleven slots. Rows are built from the loaded playbooks (or, with none
// loaded, from the default rows below), refreshed before each play in
// automatic mode, kept by the user in manual mode, changed by
// substitutions and mirrored to the network peer with message 'H' (72):
//
//   kind 0, 1709 bytes: 72, 0, team, mode, offensive chart (1100), defensive
//                       chart (550), 55 depth order bytes
//   kind 1, 4 bytes:    72, 1, team, roster slot of the player taken out
//   kind 2, 27 bytes:   72, 2, team, side, row, the 22-byte row
//
// Row index = formation number of the side's playbook; side 0 offense,
// side 1 defense.
//
// Default offensive rows (position/order, order 0 omitted):
//   0 QB HB FB WR WR/1 TE LT LG C RG RT
//   1 QB HB FB WR WR/1 WR/2 LT LG C RG RT
//   2 QB HB/2 WR WR/1 WR/2 WR/3 LT LG C RG RT
//   3 QB HB FB WR TE TE/1 LT LG C RG RT
//   4 QB HB/1 FB WR/2 WR/3 TE LT LG C RG RT
//   5 P WR/4 WR/5 FB/1 TE/1 TE/2 LT LG C RG RT
//   6 QB/1 K WR/4 WR/5 TE/2 FB/1 LT LG C RG RT
//   7 KR KR/1 LOLB/1 ROLB/1 TE/1 FB/1 TE/2 RILB LG/1 C/1 LILB/1
// Default defensive rows:
//   0 RE DT DT/1 LE ROLB LILB LOLB RCB FS SS LCB
//   1 RE DT LE ROLB RILB LILB LOLB RCB FS SS LCB
//   2 RE DT DT/1 LE LILB LOLB RCB RCB/1 FS SS LCB
//   3 RE DT DT/1 LE ROLB RCB RCB/1 FS SS SS/1 LCB
//   4 LILB/1 DT/1 FB/1 FS/1 RCB/1 PR SS LCB/1 LE DT RE
//   5 K LCB/1 WR/5 LOLB/1 FS/1 LILB/1 FB/1 SS/1 ROLB/1 WR/4 RCB/1
#pragma once

#include <cstdint>
#include <span>

#include "league/matchteam.h"

inline constexpr int DEPTH_OFFENSE = 0;
inline constexpr int DEPTH_DEFENSE = 1;
inline constexpr int DEPTH_DEFAULTOFFROWS = 8;
inline constexpr int DEPTH_DEFAULTDEFROWS = 6;
inline constexpr std::uint8_t DEPTH_MSG = 72;  // 'H'
inline constexpr std::uint32_t DEPTH_CHARTMSGBYTES = 1709;
inline constexpr std::uint32_t DEPTH_SUBMSGBYTES = 4;
inline constexpr std::uint32_t DEPTH_ROWMSGBYTES = 27;

// A row of a team's chart, or null when team, side or row is out of range.
DepthChartRow* DEPTH_row(int team, int side, int row);
// The slot codes of a default row (11 bytes), or null.
const std::uint8_t* DEPTH_defaultrow(int side, int row);
// The other slot codes a player of a position may fill, in order of
// preference (also the in-position test of the seating).
std::span<const std::uint8_t> DEPTH_sublist(int position);
bool DEPTH_insublist(int own, int code);
// The rating column that ranks any player for a slot position.
int DEPTH_keycolumn(int position);

void ROSTER_cleardepth(int team);
void ROSTER_builddepth(int team);
// The roster slot of the best player for a slot of a row, or 0xFFFF.
std::uint16_t ROSTER_bestforslot(int team, int side, int row, int slot);
// The same, telling which phase (1-5) found him (0: none).
std::uint16_t DEPTH_bestforslot(int team, int side, int row, int slot, int* phase);
int ROSTER_slotposition(int team, int side, int row, int slot);
int ROSTER_slotorder(int team, int side, int row, int slot);
std::uint8_t ROSTER_slotcode(int team, int side, int row, int slot);
int ROSTER_depthslot(int team, int side, int row, int slot);
void ROSTER_setdepthslot(int team, int value, int side, int row, int slot);
int ROSTER_findinrow(int team, int rosterslot, int side, int row);
int ROSTER_findbypos(int team, int side, int row, int position, int order);
int ROSTER_nthbypos(int team, int side, int row, int position, int n);
// out[0] the position byte and out[1] the order (low 6 bits) of a slot of
// the loaded playbook's formation; both 255 when there is none.
void ROSTER_formationslot(int side, int formation, int slot, std::uint8_t* out);

// Modes: 1 automatic, 0 manual.
void ROSTER_setdepthmodes();
int ROSTER_depthmode(int team);
void ROSTER_setdepthmode(int mode, int team);
void ROSTER_changedepthmode(int mode, int team);
void ROSTER_markdepthdirty(int team, int flag);

void ROSTER_sendformation(int team);
void ROSTER_substitute(int team, int slot);
int ROSTER_findsub(int team, int position, PlayerId id);
// The roster slot the last substitution put in.
int ROSTER_lastsub(int team);
void ROSTER_swapoffense(int team, int newslot, int oldslot);
void ROSTER_swapdefense(int team, int newslot, int oldslot);

void ROSTER_senddepth(int team);
void ROSTER_sendsub(int team, int slot);
void ROSTER_sendrow(int team, int row, int side);
// Handler of message 'H'. False (with a diagnostic) when the message is
// refused: a wrong length or kind, a substitution or row not sent by the
// host, a team, side, row, slot code, roster slot or order out of range.
bool ROSTER_recvdepth(const std::uint8_t* message, std::uint32_t length);

// Tests: modes automatic, flags and last substitutions cleared.
void DEPTH_reset();

// What the depth charts ask of the subsystems above the league: whether a
// player of a team's roster slot may play (the injuries, sim/injury.h:
// INJ_canplay), and a human profile's substitution records (the profiles,
// frontend/profile.h: PROF_unpacksubs before a match, PROF_applysubs in
// one). Each owner fills its entries when its module starts; without an
// entry every player may play and no profile changes a chart.
struct DepthRoutines {
  int (*canplay)(int team, int rosterindex);
  void (*unpacksubs)(int team);
  void (*applysubs)(int team, int n);
};
extern DepthRoutines depthroutines;
