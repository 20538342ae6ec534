// The match intro: before the opening kick-off the teams stand on opposite
// sidelines while the camera flies three recorded paths through the
// stadium; the teams board and the title board (title, temperature, wind,
// weather word) are shown in turn; the teams walk on and then to their
// coin-toss spots; the intro ends by handing over to the coin toss. Before
// overtime only the set-up runs and the intro ends at once. The skip button
// ends every later phase at its first frame and puts the players straight
// onto their coin-toss spots.
//
//   GAME_intro              sets the intro (or the overtime start) up
//   GAME_introphase1..5     the five intro processes
//   GAME_introend           ends the intro: the coin toss next (the kick-off
//                           set-up in practice)
//   GAME_startcommentary    the opening commentary: a stadium phrase and,
//                           at a team's home, a home-team phrase
//
// Settled choices:
// - A packed spot is 32 bits: x in field units in the low 12 bits (signed),
//   y in bits 12-23 (signed), the stance index in bits 24-28 (the line-up's
//   format); spots are relative to the ball spot. The sample tables stand
//   the players in a column along each sideline (x -432 for team 0, +432
//   for team 1, 40 units apart), walk the two captains to 48 units either
//   side of the ball and bring them to 24 units of it for the toss.
// - The fly-by paths are camera scripts in holding-pack entries 74 to 82
//   (three sets of three), flown by the match camera's script mode, which
//   checks its own bounds; GAME_flightlength tells a path's length (the
//   sample data's checks use it).
// - In overtime the set-up's later steps still run after GAME_introend
//   (the ball spot, the wide bounds, the coin-toss spots), in that order.
// - Where a random x offset is drawn for both teams, team 1's is drawn
//   first for each slot.
// - The opening commentary's phrase tables are the game's own (stadiums
//   0-39, home teams 0-29 in two tables; INTRO_stadiumphrases and
//   INTRO_homephrases tell them). It speaks through the announcer cues'
//   list routines (CUE_speech), so it is heard where the cues are. The
//   home team is match team 0's. A season game's home-team phrase comes
//   from the first table. A stadium with no phrases adds none (its -1
//   would end the list early), in every game mode, and a list left empty
//   is not played; a run of one phrase still draws, one of none does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct Process;

inline constexpr int INTRO_SLOTS = 11;
inline constexpr std::uint32_t INTRO_FIRSTPATH = 74;
inline constexpr int INTRO_PATHSETS = 3;
inline constexpr int INTRO_PATHS = 3;  // paths of a set
inline constexpr std::uint32_t INTRO_SKIPBUTTON = 1u << 19;
inline constexpr std::uint32_t INTRO_PHASEUNITS = 300;  // game-clock units of a phase
inline constexpr std::uint32_t INTRO_PAUSEUNITS = 120;  // ... of phase 3
// The boards of the match package.
inline constexpr int INTRO_TITLEBOARD = 288;
inline constexpr int INTRO_TEAMSBOARD = 600;
inline constexpr int INTRO_TITLECHARS = 32;

// Spot tables by team: sideline, walk-on, coin toss.
enum : int { INTROSPOTS_SIDELINE = 0, INTROSPOTS_WALKON = 1, INTROSPOTS_COINTOSS = 2 };
extern std::uint32_t introspots[3][2][INTRO_SLOTS];

extern std::uint8_t introskip;       // the skip button was pressed
extern std::uint32_t introstart;     // game clock at the start of the phase
extern std::uint16_t introfirstpath; // 74, 77 or 80
extern std::uint16_t intropathcount; // paths finished
extern char titleline[INTRO_TITLECHARS];
// The title board's five lines (" ", title, temperature, wind, weather word)
// and the teams board's two team names.
extern const char* titleboardlines[5];
extern char teamsboardlines[2][24];

void GAME_intro();
void GAME_introphase1(Process* process);
void GAME_introphase2(Process* process);
void GAME_introphase3(Process* process);
void GAME_introphase4(Process* process);
void GAME_introphase5(Process* process);
void GAME_introend();
void GAME_startcommentary();

inline constexpr int INTRO_STADIUMS = 40;
inline constexpr int INTRO_HOMETEAMS = 30;
struct PhraseCount {
  std::int32_t first;  // -1 none
  int count;
};
// The opening commentary's tables: a stadium's phrases (0-39) and a home
// team's (0-29, table 0 or 1); {-1, 0} outside them.
PhraseCount INTRO_stadiumphrases(int stadium);
PhraseCount INTRO_homephrases(int team, int table);

// The title of a game of a game mode and (season or fantasy) week, into out
// (INTRO_TITLECHARS bytes).
void GAME_titletext(int gamemode, int week, char* out);
// Packs and unpacks a spot.
std::uint32_t INTRO_packspot(int x, int y, int stance = 2);
int INTRO_spotx(std::uint32_t spot);
int INTRO_spoty(std::uint32_t spot);

// A camera script: a 24-byte head (start x, y, z as i32 16.16, 4 reserved
// bytes, pitch, roll, yaw as u16, 2 unused bytes) and 4-byte steps {frame
// u8, operation u8, value i16 LE}, operations 0-7, ending with operation 7.
// The frame count at which it ends (the end step's frame plus its time
// base), or -1 when the script is short, has a step past its end, an
// unknown operation or no end step.
inline constexpr std::size_t CAMSCRIPT_HEAD = 24;
inline constexpr std::size_t CAMSCRIPT_STEP = 4;
inline constexpr std::uint8_t CAMSCRIPT_END = 7;
inline constexpr std::uint8_t CAMSCRIPT_TIMEBASE = 6;
int GAME_flightlength(std::span<const std::uint8_t> script);

// Tests and the match start: the intro's state and tables back to their
// start (held path entries freed).
void GAME_introreset();
