// The computer coach: the byte-code interpreter of the coach scripts, the
// situation vector it reads, the play groups of the playbooks' coach
// tables, the recognition of plays the offense calls often, and the five
// decisions (0 call a play, 1 the formation at the line, 2 a play at the
// line, 3 the clock, 4 a penalty).
//
// The coach block is the playbooks' shared block of scripts: 14 u32
// offsets (little-endian) from the block's start, then the scripts.
// Script i serves: offense decisions 0-4 scripts 0-4; defense decision 4
// script 4, defense decisions 0-3 scripts 5-8.
//
// Byte code: the operation in the high nibble of an instruction's first
// byte, a count or value in its low nibble.
//   0x0        end of block: closes the innermost open case and goes on
//              at its end (unless already past it); at depth 0 the script
//              answers nothing (result 3)
//   0x1 n      u16 offset (high byte first), then n comparisons {A, cmp,
//              B}; the first that fails jumps to the op + offset
//   0x2 n      case: selector, u16 end, u16 default (both from the byte
//              after the op); n entries {0x6., label, u16 offset to the
//              next entry from the entry's first byte, body}
//   0x3 v      answer v (result 4)
//   0x4 g      answer group g (result 1)
//   0x5 lo hi  answer a play id or code (result 2)
//   0x6        an entry head reached in sequence: skipped
//   0x7-0xF    nothing
// Operands: one byte 0x80-0xBF reads situation variable (byte & 63); any
// other first byte starts a 16-bit value, high byte first, whose bit 13
// (bit 5 of the first byte) also sets bits 14 and 15. A case label with
// top bits 01 or 11 names group (label & 63) of coach table side 0 or 1.
// Comparators (signed 16-bit): 0, 1 equal; 2 less; 3 greater; 4 less or
// equal; 5 greater or equal; 6 not equal.
//
// Settled choices:
// - The block stays as loaded: COACH_init keeps the 14 offsets as offsets
//   (it writes no address into the data), and every byte the interpreter
//   reads goes through one checked accessor.
// - Scripts are data. A script runs inside [its start, the block's end):
//   a jump, a case end or default, or an entry offset landing outside, an
//   instruction or operand cut off by that end, or an entry without its
//   0x6 head ends the script with result 3 and a diagnostic. An offset
//   among the 14 that lies outside the block leaves that script empty (the
//   same result 3 whenever it is asked).
// - Variables 32-63 read 0 (the vector has 32).
// - The interpreter saves one end address per open case in ten slots, the
//   first never used, so nine cases nest; a tenth ends the script with
//   result 3 and a diagnostic. A script that has not answered after
//   COACH_STEPLIMIT instructions ends the same way.
// - An unknown comparator (7-255) is a comparison that fails.
// - A play group is {u16 count, u16, count x {u16 play id, u8 weight,
//   u8}}, little-endian. A group label or answer naming a group that the
//   table lacks, or a group whose entries run past its bytes, matches
//   nothing and answers -1; so does a group of 0 entries. Groups of more
//   than 150 entries are cut to 150 (the weighted pick's limit).
// - The playbook coach tables come through a lookup routine that the
//   playbook module installs (COACH_settables); until it does, every group
//   is missing.
// - What the coach reads of the match flow that is not built yet (the play
//   selection's chosen plays and formations, the pre-snap flag, match
//   value 18, the team tendencies and the penalty decision's values) comes
//   in `coachinputs`, which the match fills before it asks.
// - COACH_findhumans reads the match controller list alone: the play
//   flags that mark a human on offense and on defense are set from that
//   same list (UCTL_sethumansides), so they cannot disagree with it.
// - Offense decision 3: answer 252 sets the play clock to 40, 253 raises
//   `coachhurry` (read by the match flow), 254 raises PF_QUICKSNAP; all
//   three then answer -1. Answers are read from results 2 and 4.
// - The recognition test's second step works on the same total f as the
//   first, as the rule says; it changes no level the first step set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int COACH_SCRIPTS = 14;
inline constexpr int COACH_VARS = 32;
inline constexpr int COACH_STEPLIMIT = 4096;
inline constexpr int COACH_HISTORY = 24;

// Results of COACH_runscript.
inline constexpr int CR_GROUP = 1;
inline constexpr int CR_PLAY = 2;
inline constexpr int CR_NONE = 3;
inline constexpr int CR_VALUE = 4;

// What the match flow hands the coach before it asks.
struct CoachInputs {
  std::int16_t offenseplay = -1;     // the offense's chosen play id (-1 none)
  std::int16_t defenseplay = -1;     // the defense's chosen play id
  std::int16_t offensecurrent = -1;  // the offense's current play id (decision 1)
  std::int16_t offenseformkind = 0;  // kind nibble of the offense's chosen formation (0 none)
  std::int16_t defenseformkind = 0;  // kind of the defense's chosen formation
  bool presnap = false;              // the flow's pre-snap flag
  std::int16_t matchvalue = 0;       // variable 18
  std::uint8_t tendency[2][2] = {};  // per match team: tendency bytes 30 and 31
  // Decision 4: variable 19 and 24-27, and the declined ruling's down and
  // spot (for variables 3 and 5).
  std::int16_t penaltykind = 0;
  std::int16_t penaltyvars[4] = {};  // variables 24, 25, 26, 27 as the offense sees them
  std::int16_t defensepenaltyvars[4] = {};
  std::int16_t declineddown = 1;
  std::int32_t declinedspoty = 0;    // 16.16
};
extern CoachInputs coachinputs;

// Coach state a caller reads.
extern std::int16_t coachvars[COACH_VARS];
extern std::int32_t coachanswer;       // the last script's answer
extern std::uint8_t coachrecognised;   // occurrences d of the last recognition test
extern std::uint8_t coachhurry;        // raised by offense decision 3's answer 253
extern std::uint8_t coachvalue;        // 64 after COACH_init
// The first human controller of the offense and of the defense, each as a
// captain word: the controller's number + 0x40, or 0 for the computer.
extern std::uint16_t coachcaptains[2];

// Takes the coach block as loaded. Returns the number of script offsets
// that lie inside the block (14 for a sound block); the block must stay
// alive while the coach runs. An empty span clears the coach.
int COACH_init(std::span<const std::uint8_t> block);
void COACH_shutdown();
void COACH_setskilllevel(int level);
int COACH_threshold(int level);

// The playbook's coach tables: the lookup gives table `index` of playbook
// side 0 (offense) or 1 (defense), empty when there is none.
using CoachTableLookup = std::span<const std::uint8_t> (*)(int side, int index);
void COACH_settables(CoachTableLookup lookup);

int COACH_runscript(int script);
// Fills the situation vector for side 0 (offense) or 1 (defense) and the
// decision kind.
void COACH_fillvector(int side, int kind);
int COACH_askoffense(int kind);
int COACH_askdefense(int kind);
void COACH_findhumans();
int COACH_calledplaykind();

// Play history of each match team: the plays called against it.
void COACH_rememberplay(std::uint16_t play);
int COACH_historycount(int team, std::uint16_t play, int first, int end);
int COACH_historytake(int team);  // takes the newest entry off (-1 none)
int COACH_historysize(int team);
const std::uint16_t* COACH_historybase(int team);
// The recognition test of the defense on a play; 1 when recognised.
int COACH_recognise(std::uint16_t play);
// The weights of a group's entries for side 0 or 1 (tendency weights and
// the recognised play's shift applied); returns the count (0: no group).
int COACH_groupweights(int side, int group, bool recognised, int out[150]);
// The play picked from a group for side 0 or 1 (-1 none).
int COACH_pickfromgroup(int side, int group);
