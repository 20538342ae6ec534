// At the line: between the arrival at the line and the snap each side may
// change its play. A human presses the audible button and picks one of
// three prepared audibles (or goes back to the play called in the huddle);
// a computer side audibles on its own, and its defense answers a human
// offense's audible once. The same steps take the snap, the hike-count and
// the switching buttons; the computer's play choice after the line-up, its
// timeouts and its press-coverage choice live here too.
//
// A team's audible table is the match team block's match area
// (MatchTeam::matcharea): entry n (0-9) at byte 4n holds u16 {defensive
// play, offensive play}, and 40 bytes further u16 {defensive formation,
// offensive formation}. Entries 3-5 are the scrimmage audibles, 6-8 the
// kick audibles, 9 the computer's audible of the moment.
//
// The buttons at the line are the logical buttons of each controller's
// layout (UCTL_button): mask 0 (button 1) the audible, mask 1 the snap,
// mask 3 the hike count, masks 4 and 5 the receiver views (offense) or
// the line shift and the coverage toggle (defense). While a marker is up
// the audible choice is read from the fixed bits 31, 30, 29 (audibles 1-3)
// and 28 (the huddle play).
//
// Settled choices:
// - The huddle plays are the play-selection words as they stand when the
//   teams go to the line: GAME_keephuddleplays copies them, and the flow
//   calls it when it sends the teams to the line.
// - A play id handed to the playbook is its low 13 bits; the flip bit
//   (0x2000) stays in the play-selection word only.
// - A computer coach that answers nothing (a negative answer) at the line
//   makes no audible, as an answer of 0 does: an audible to "no play" would
//   leave the side without a play.
// - Going back to the huddle play is refused while the play in force is a
//   kicking play (a kick-off or place-kick command, or a clock play of
//   kind 0): the audible to a kick stands. The test is made on the play in
//   force before anything changes.
// - "Newly pressed" is per team at the line (the remembered buttons) and
//   per controller for the switching and snap buttons (the latch, which
//   lets go of a button once it is released).
// - A snap pressed before the flow has made its ready call asks for the
//   call now (`readycall` = the play clock) and the press stays unlatched,
//   so the snap follows as soon as the call is made.
// - The computer's snap window: n = 2 with the quick-snap bit or in the
//   hurry-up situation (play flags 9 and 12), else 7; the snap time is at
//   least 1 second of play clock.
#pragma once

#include <cstdint>

inline constexpr int ATLINE_SCRIMMAGEBASE = 3;
inline constexpr int ATLINE_KICKBASE = 6;
inline constexpr int ATLINE_CPUENTRY = 9;
inline constexpr int ATLINE_ENTRIES = 10;
inline constexpr std::uint16_t ATLINE_FLIP = 0x2000;   // the offense's flip bit in its play word
inline constexpr std::uint16_t ATLINE_PRESS = 0x2000;  // the defense's press-coverage bit
inline constexpr int ATLINE_TIMEOUTCHECK = 60;         // ticks between the computer's timeout checks

// An entry of a team's audible table.
struct AudibleEntry {
  std::uint16_t defenseplay = 0, offenseplay = 0;
  std::uint16_t defenseformation = 0, offenseformation = 0;
  bool operator==(const AudibleEntry&) const = default;
};
AudibleEntry GAME_audibleentry(int team, int n);
void GAME_setaudibleentry(int team, int n, const AudibleEntry& entry);

// ---- State ------------------------------------------------------------------------------
extern std::int16_t audiblepending[2];     // -1 while a team's audible marker is up
extern std::uint8_t hotaudible;            // 1 after a human offense changed its play
extern std::uint16_t huddleplay[2];        // by play-call side (0 defense, 1 offense); 0xFFFF none
extern std::uint16_t huddleformation[2];
extern std::uint32_t atlinebuttons[2];     // the remembered buttons of each team
extern std::uint32_t atlinelatch[16];      // each controller slot's latched buttons
extern std::int16_t cpudefensesuggestion;  // the computer's defensive play for a human defense (-1 none)
extern std::uint8_t frontside;             // the defensive front's side byte
extern std::int16_t timeoutcountdown;      // ticks to the computer's next timeout check

// ---- The steps at the line ---------------------------------------------------------------
void GAME_offenseatline();
void GAME_defenseatline();
void GAME_audible(int team, int n);
void GAME_originalplay(int team);
int GAME_audiblekeys(int team, std::uint32_t newbuttons);
void GAME_applyaudible(int team);
void GAME_keephuddleplays();

// ---- The computer's decisions ----------------------------------------------------------
void GAME_cpuplaycall();
void GAME_cputimeouts();
void GAME_cpubumpchoice();
// The play-clock value at which a computer offense snaps, drawn when the
// ready call is made.
int GAME_cpusnapchoice(int playclockvalue, bool quick, bool hurry);
// The assignment mode of the offense when it reaches the line.
int GAME_assignmode(int offensescore, int defensescore, int periodnow, int seconds, int playclockvalue);

// Every value above back to its start (match start and tests).
void GAME_atlinereset();
