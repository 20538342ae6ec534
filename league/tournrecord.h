// The tournament: a single-elimination knock-out of 8 or 16 participants,
// each a named user with one league team. Its record (kept in the SEAS
// chunk under its own magic), the bracket, the tournament team list, the
// next round from the winners and the queries of the other modules.
//
// A tournament game keeps its sides the other way round from a season
// game: byte 0 the visitors, byte 1 the home side.
//
// Settled choices:
// - A record read from a save file is checked whole (TOURN_checkrecord)
//   before anything of it is used; the season refuses the chunk otherwise.
// - TOURN_init zeroes the record first (the game settings of its last
//   three bytes kept), so a new tournament has the same bytes every run.
// - A game's entry bytes are checked against the participant count at
//   every use; a game outside the bracket or an entry past the count gives
//   none.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

inline constexpr std::size_t TOURNEYRECORD_BYTES = 289;
inline constexpr int TOURN_MAXENTRIES = 16;
inline constexpr int TOURN_GAMES = 15;
inline constexpr int TOURN_NAMEBYTES = 11;
inline constexpr std::uint8_t TOURN_NOENTRY = 0xFF;

struct TourneyGame {
  std::uint8_t visitors = TOURN_NOENTRY, home = TOURN_NOENTRY;
  std::uint8_t visitorscore = 0, homescore = 0;
  std::uint8_t state = 0;  // 0 unplayed, 8 final
  std::uint8_t usergame = 1;
  bool filled() const { return visitors != TOURN_NOENTRY || home != TOURN_NOENTRY; }
};

struct TourneyEntry {
  std::array<char, TOURN_NAMEBYTES> name{};
  std::uint8_t team = 0;
};

struct TourneyRecord {
  std::uint16_t magic = 0;   // 0x5AA5 while a tournament exists
  std::uint8_t current = 0;  // the game played next, 0-14
  std::uint8_t clubs = 0;    // participants: 8 or 16
  std::array<TourneyEntry, TOURN_MAXENTRIES> entries{};
  std::array<TourneyGame, TOURN_GAMES> games{};
  std::uint16_t quarterlength = 0;  // the front end's game settings while the tournament exists
  std::uint8_t style = 0;
};

extern TourneyRecord tourneyrec;
// The tournament team list: entry i's team in element i (the participant
// count long); the statistics use it as the league list in tournament mode.
extern std::array<std::uint16_t, 16> tournteams;
// The two progress flags that choose the screen a tournament continues
// on: names entered, teams entered. Memory only.
extern std::uint8_t TOURN_resumeflags[2];

void TOURN_writerecord(const TourneyRecord& rec, std::span<std::uint8_t, TOURNEYRECORD_BYTES> out);
void TOURN_readrecord(std::span<const std::uint8_t, TOURNEYRECORD_BYTES> in, TourneyRecord& rec);
// Empty when a record with the tournament magic may be used, else what is
// wrong. Team bytes must name teams the rosters hold.
std::string TOURN_checkrecord(const TourneyRecord& rec);

// Fills a new record for the participant count now in it (8 or 16).
void TOURN_init();
// The round of the current game (0 for another count), and its first and
// last game.
int TOURN_round();
int TOURN_roundfirst();
int TOURN_roundlast();
int TOURN_allplayed();
int TOURN_teamtotal(int team, int kind);
TourneyGame* TOURN_game(int number);
// The winning entry of a final game (a tie goes home), TOURN_NOENTRY when
// there is none.
int TOURN_winner(int number);
TourneyEntry* TOURN_entryofteam(int team);
int TOURN_prevteam(int team);
int TOURN_nextteam(int team);
void TOURN_setlists(const std::uint16_t* teams);
// Enters the current game's result (a quit match leaves it unplayed with
// both scores 0) and moves on: to the round's first unplayed game, or,
// when the round is complete and not the last, to the next round built
// from the winners.
void TOURN_enterresult(bool quit, int visitorscore, int homescore);
// The number of games shown in the bracket (all rounds up to the current
// game's): 4, 6, 7 or 8, 12, 14, 15.
int TOURN_shown();

// Tests: the record and lists back to their start.
void TOURN_resetrecord();
