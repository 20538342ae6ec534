// The rules of the fantasy draft's screens, apart from their drawing: the
// new league's record, the participant names and human flags
// (FANTASYname entry), the choice of the fantasy teams with the computer
// managers' own choosing (FANTASYteam select) and the draft board's rules
// (FANTASYdraft): the roster slot runs of the 23 position groups, the
// computer managers' pick, the snake order and the drafted flags.
//
// Settled choices:
// - Random draws go through the game's seeded generator (SYS_randrange).
// - The drafted flags are indexed by STLIST_excludeindex (a roster id its
//   own index, a created player 0x8000 | n at the roster's player count +
//   n); an id without an index, or past the flags, is never marked and
//   counts as drafted, so it can be neither listed nor drafted twice.
// - A participant's steps through the free teams stop after one round of
//   the 18 teams; with at most 16 participants a free team always exists.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "league/fantrecord.h"
#include "league/records.h"

struct StatList;

inline constexpr int FANTUI_NAMELENGTH = 11;     // characters a name may hold
inline constexpr int FANTUI_DEBOUNCE = 10;       // frames between two pointer toggles
inline constexpr int FANTUI_GROUPS = 23;
inline constexpr int FANTUI_ROSTERSLOTS = 48;    // the slots a fantasy roster uses
inline constexpr int FANTUI_ROUNDS = 48;
inline constexpr std::uint16_t FANTUI_FREESLOT = 0xFFFF;
inline constexpr int FANTUI_CREATED = 128;       // created players beside the roster data

// ---- The new league ---------------------------------------------------------
// The record of a new draft for `count` participants (4, 8 or 16): cleared,
// the game settings kept, names "PLAYER n", participant 0 human, the others
// computer, teams unchosen, week -1.
void FANTUI_newrecord(FantasySeasonRecord& rec, int count, std::uint16_t quarterlength, std::uint8_t style);
// The count of the size question's answer (button 0, 1, 2; -1 backed out):
// 4, 8, 16 or 0.
int FANTUI_countofanswer(int answer);

// ---- FANTASYname entry -------------------------------------------------------
using FantName = std::array<char, FANT_NAMEBYTES>;
// Whether a name still reads "PLAYER n" for its row (from 0).
bool FANTUI_isdefaultname(const FantName& name, int row);
// Opens the edit of row's name: the default becomes a single blank. Returns
// where the cursor starts (0 on a single blank, else after the last
// character).
int FANTUI_openname(FantName& name, int row);
// Leaving the screen: names and human flags follow a random permutation of
// the participants, the teams stay where they are.
void FANTUI_shuffle(FantasySeasonRecord& rec);
// The pointer's human/computer toggle: taken only while the counter is 0.
struct FantDebounce {
  int counter = 0;
  bool take();
  void tick();
};

// ---- FANTASYteam select --------------------------------------------------------
// The next (previous) team index 0-17 at or after (before) t that no
// participant holds.
int FANTUI_nextfreeteam(const FantasySeasonRecord& rec, int t);
int FANTUI_prevfreeteam(const FantasySeasonRecord& rec, int t);
struct FantTeamSelect {
  int choosing = 0;   // count: everybody has chosen; count + 1: the draft was opened
  int steps = 0;      // a computer manager's moves left
  int countdown = 0;  // frames until a computer manager accepts
};
void FANTUI_enterteamselect(FantasySeasonRecord& rec, FantTeamSelect& s);
// LEFT (-1) or RIGHT (+1): taken when the source fits the participant (a
// human's real input, a computer's posted events). True when it moved.
bool FANTUI_stepteam(FantasySeasonRecord& rec, FantTeamSelect& s, int direction, bool posted);
// START for whoever is choosing: the next participant chooses.
void FANTUI_acceptteam(FantasySeasonRecord& rec, FantTeamSelect& s);
// A computer manager's frame: the event to post for it (0 none, 1 START,
// 2 LEFT, 3 RIGHT); the countdown runs down.
enum FantPost { FANTUI_POSTNONE, FANTUI_POSTSTART, FANTUI_POSTLEFT, FANTUI_POSTRIGHT };
FantPost FANTUI_computerframe(const FantasySeasonRecord& rec, FantTeamSelect& s);
// The pop-up's teams: every team not held by a participant before the one
// choosing, in id order.
std::vector<int> FANTUI_popupteams(const FantasySeasonRecord& rec, int choosing);

// ---- FANTASYdraft -------------------------------------------------------------------
extern const std::array<std::uint8_t, FANTUI_GROUPS> FANTUI_groupslots;
extern const std::array<std::uint8_t, FANTUI_GROUPS> FANTUI_groupminimum;
extern const std::array<std::uint16_t, FANTUI_GROUPS> FANTUI_listcapacity;
extern const std::array<std::array<std::int32_t, FANTUI_GROUPS>, 3> FANTUI_styleweights;
// The first slot of a group's run (the running sum of the counts), -1 for
// another group.
int FANTUI_slotstart(int group);
// The group of a position byte, -1 past P.
int FANTUI_groupof(std::uint8_t positionbyte);
// The filled slots of a group in a roster's id list.
int FANTUI_filled(std::span<const PlayerId, ROSTER_SLOTS> ids, int group);
// The first free slot of a group's run, -1 when full.
int FANTUI_freeslot(std::span<const PlayerId, ROSTER_SLOTS> ids, int group);
bool FANTUI_rosterfull(std::span<const PlayerId, ROSTER_SLOTS> ids);
// The computer manager's choice: the group to draft from (its list's
// first player), -1 for none. `best` holds the overall of each group
// list's first player (0 for an empty list). Sets `minimums` once every
// group has reached its minimum.
int FANTUI_computergroup(std::span<const PlayerId, ROSTER_SLOTS> ids, const std::array<int, FANTUI_GROUPS>& best,
                         int style, std::uint8_t& minimums);

struct FantDraftOrder {
  std::array<std::uint8_t, FANT_MAXPARTICIPANTS> order{};
  int count = 0;
  int pick = 0;   // position within the round
  int round = 0;  // the round counter
};
void FANTUI_startorder(FantDraftOrder& d, int count);
int FANTUI_onclock(const FantDraftOrder& d);
// The next pick: 0 within the round; 1 the round ended and waits for the
// summary (FANTUI_endsummary); 2 the round ended in CPU-finish mode (order
// reversed, counter advanced).
int FANTUI_nextpick(FantDraftOrder& d, bool cpufinish);
void FANTUI_endsummary(FantDraftOrder& d);
// The round text's number: counter + 1, at most 48 (after the last round too).
int FANTUI_roundshown(int round);
// The pool of a position group, best first by rating column `column`
// (0 the overall, 1-17 the other columns of the board): every player of
// the roster data on a league team or among the free agents, and every
// created player, whose drafted flag is clear. The pool is read over the
// player map (built by the caller) in statistics mode 4 whatever mode the
// caller is in: mode 3 walks only the two match teams' players, which left
// a group empty after its few players there were drafted. Null for a group
// or column out of range.
StatList* FANTUI_grouplist(int group, int column, std::span<const std::uint8_t> drafted);
// The drafted flags: one byte per roster player and created player.
std::vector<std::uint8_t> FANTUI_draftedflags(int rosterplayers);
bool FANTUI_drafted(std::span<const std::uint8_t> flags, PlayerId id);
bool FANTUI_markdrafted(std::span<std::uint8_t> flags, PlayerId id);
