// The season: chunk SEAS of the season store in its three layouts (season,
// tournament, fantasy season), the league team lists, the schedule of 22
// weeks and its queries, settling the games nobody plays on the field,
// the week's preparation, finishing and advance with the playoff seeding,
// the standings with their tie-breaks, the clinch status, the league
// ranking and the date and kick-off texts of a game.
//
// Schedule bytes: a game's home and away bytes are league-order positions
// (0-29, the identity in a normal season), 255 an empty slot; the all-star
// game of week 21 holds the two all-star squads 95 (home) and 94 (away),
// which are team numbers. Byte 0 of a game is always its home team.
//
// Settled choices:
// - A SEAS chunk read from a file is checked whole before anything of it
//   is used (SEAS_checkimage); a chunk that fails leaves the records as
//   they were and SEAS_load answers false, so the caller refuses the load.
// - No per-team array is indexed with a team above 29: the all-star game is
//   a user game when any user-team flag is set; SEAS_gamesplayed and
//   SEAS_playerstatrec answer nothing for a team outside the league list.
// - Saving the tournament or fantasy layout writes the rest of the 2944
//   bytes as zeros.
// - SEAS_save also writes the statistics and the season injury list kept
//   in memory while the season is open into their chunks (the list stays
//   loaded), so a saved file holds the season as it stands.
// - What the season needs of the layers above it (the season store's slot,
//   the season injury list, the franchise week, the front end's frame and
//   wait panel, the keep-rosters choice of the main menu) comes through
//   seasonroutines, which the front end fills at start-up
//   (FE_wireseason). An empty entry does nothing (the store slot is then
//   none), so the league model's tests run the season on its own.
// - The lists the routines allocate for their caller are returned as
//   values (SEAS_rankleague).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "league/fantrecord.h"
#include "league/schedgame.h"
#include "league/tournrecord.h"

inline constexpr int SEAS_WEEKS = 22;
inline constexpr int SEAS_REGULARWEEKS = 17;
inline constexpr int SEAS_SLOTS = 15;
inline constexpr int SEAS_TEAMS = 30;
inline constexpr std::uint8_t SEAS_ALLSTARHOME = 95, SEAS_ALLSTARAWAY = 94;
inline constexpr std::uint8_t SEAS_LOADED = 'N';

// 3 bytes: team, standing points, losses.
struct PlayoffSeed {
  std::uint8_t team = 0, points = 0, losses = 0;
};

// The players of the week of one side: ids for weeks 0-16 (entry 17 the
// points of the current week's holder), five key statistics and the team.
struct WeekPlayers {
  std::array<std::uint16_t, 18> player{};
  std::array<std::array<std::uint16_t, 5>, 18> stats{};
  std::array<std::uint8_t, 18> team{};
};

struct SeasonRecord {
  std::uint16_t magic = 0;
  std::uint16_t quarterlength = 0;  // seconds
  std::uint8_t week = 0;
  std::uint8_t custom = 0;
  std::array<std::uint8_t, SEAS_TEAMS> order{};
  std::array<std::uint8_t, SEAS_TEAMS> userteam{};
  std::array<std::array<ScheduleGame, SEAS_SLOTS>, SEAS_WEEKS> games{};
  std::array<StandingsEntry, SEAS_TEAMS> standings{};
  std::array<PlayoffSeed, 12> seeds{};  // conference 1 seeds 1-6, then conference 0
  std::uint8_t loadmarker = 0;
  std::uint8_t style = 0;
  WeekPlayers offense{}, defense{};
  std::uint16_t mvp = 0;
};
inline constexpr std::size_t SEASONRECORD_BYTES = 2944;

// The current league's team list: a count, then the team numbers in league
// order (30 league teams at start-up).
struct LeagueTeams {
  std::uint16_t count = 0;
  std::array<std::uint16_t, 31> teams{};
};

extern SeasonRecord seasonrec;
extern LeagueTeams leagueteams;
// The current week's quarter scores for the scores ticker: game, period
// (four quarters, overtime), side (0 home, 1 away); 1 = nothing to reveal.
extern std::array<std::array<std::array<std::uint8_t, 2>, 5>, SEAS_SLOTS> weekscores;
// Set by the main menu: the user keeps the current rosters instead of the
// official ones for a new season.
extern std::uint8_t SEAS_keeprosters;

struct SeasonRoutines {
  int (*storeslot)();  // the season store's slot, -1 none
  int (*injurylistloaded)();
  int (*loadinjurylist)();
  void (*saveinjurylist)();
  void (*clearinjurylist)();
  void (*applyinjuries)();  // the game option that switches injuries on or off
  void (*advanceinjuries)();
  void (*pump)();  // one front-end frame inside a wait
  void (*waitpanel)(int show);
  void (*message)(const char* first, const char* second);
  // Offers the loaded roster file to the season of a store slot (ask: with
  // a question first).
  void (*applyroster)(int slot, int ask) = nullptr;
  // A message box of up to three lines with OK (null lines are left out).
  void (*notice)(const char* first, const char* second, const char* third) = nullptr;
};
// Installs the routines (null: none); returns the previous table.
const SeasonRoutines* SEAS_setroutines(const SeasonRoutines* routines);
// The table installed (an empty one when none is).
const SeasonRoutines& SEAS_routines();
// The settings store slot the season's chunks live in, -1 without a front end.
int SEAS_storeslot();

// ---- Record bytes ----------------------------------------------------------------
void SEAS_writerecord(const SeasonRecord& rec, std::span<std::uint8_t, SEASONRECORD_BYTES> out);
void SEAS_readrecord(std::span<const std::uint8_t, SEASONRECORD_BYTES> in, SeasonRecord& rec);
// Checks a SEAS chunk read from outside: empty when it may be used, else
// what is wrong.
std::string SEAS_checkimage(std::span<const std::uint8_t> image);

// ---- Modes ------------------------------------------------------------------------
int SEAS_inseason();
int SEAS_intourney();
int SEAS_infantasy();
int SEAS_inleaguemode();
void SEAS_clearmarkers();

// ---- Season life ------------------------------------------------------------------
void SEAS_newseason();
void SEAS_newcustomseason();
// Builds the season from the template; no store is touched.
void SEAS_templateseason(int custom);
// The stores of a season just made: the roster chunks attached, the season
// injury list loaded and cleared, the statistics attached and cleared, the
// roster date written.
void SEAS_attachnew();
void SEAS_open(int apply);
void SEAS_close();
// Continues the season of the season store from the main menu. The roster
// file its RNAM chunk names is looked for and checked before season play
// opens: when it is missing, damaged or not a plain name the user is told,
// nothing is opened and the answer is 0 (the caller stays where it is).
// Otherwise season play opens on that file (after offering a differently
// loaded roster file to the season), a file whose date is not the season's
// is applied to the season with a notice, and the answer is 1. A season
// without RNAM (a custom season, or an older file) opens with the roster
// date check and gets the current file's name.
int SEAS_continue();
// The roster file a season or franchise names in its 32-byte RNAM chunk:
// looked for among the user's files in ROSTERS\, then where the start-up
// roster search finds files; true with its path and checked contents.
// False (with a diagnostic naming `who`) when the name is not plain (see
// SEAS_plainname) or no valid file of that name is found.
struct RosterSet;
bool SEAS_findrosterfile(std::span<const std::uint8_t, 32> name, const char* who, std::string* path,
                         RosterSet* set);
// A stored roster file name that may be opened: NUL-ended within its bytes,
// not empty, no folder parts, no "..", no control characters.
bool SEAS_plainname(std::span<const std::uint8_t> name);
// Reads and places SEAS of a store slot; false (nothing changed, with a
// diagnostic) when the chunk is refused. A missing chunk leaves no season.
bool SEAS_load(int slot);
// Places a SEAS image (the chunk's body); false when refused.
bool SEAS_loadimage(std::span<const std::uint8_t> image);
void SEAS_save(int slot);
// The layout in use as the 2944 bytes of the chunk.
std::array<std::uint8_t, SEASONRECORD_BYTES> SEAS_image();
void* SEAS_findchunk(const char* tag, int slot);
int SEAS_sumchunk(const char* tag, int slot);
void SEAS_resetunplayed();

// The name samples of players the announcer has said in this season's
// games (as the cue takes them). A season game's player-name cue skips
// them, so a player is not named with the same sample twice in a season.
// Kept in memory only (a loaded season starts with none said); a new
// season empties it.
bool SEAS_namesaid(int sample);
void SEAS_marknamesaid(int sample);
void SEAS_clearnamessaid();

// ---- Schedule queries ----------------------------------------------------------------
ScheduleGame* SEAS_game(int week, int slot);
ScheduleGame* SEAS_findgame(int team, int week);
int SEAS_findteamgame(int team, int week);
int SEAS_weekgamecount(int week);
int SEAS_usergamesleft(int week);
int SEAS_teamwins(int team, int firstweek, int lastweek);
StandingsEntry* SEAS_standings(int team);
std::string SEAS_gamedate(int week, int slot);
std::string SEAS_kickofftime(int week, int slot);
const char* SEAS_teamname(int team);
const char* SEAS_orderteamname(int pos);
int SEAS_nextteam(int team);
int SEAS_prevteam(int team);
int SEAS_teamorder(int team);
std::uint8_t SEAS_gameflag(int game, int side, int period);
void SEAS_setuserteam(int team, int flag);
int SEAS_displayteam(int team);
// The franchise's completed seasons (0 without a franchise).
int SEAS_completedseasons();
// Conference (0, 1) and division (0-2) of the club at a league position:
// its team record's bytes 96 and 97, else the position's own place
// (15 clubs a conference, 5 a division).
int SEAS_conference(int pos);
int SEAS_division(int pos);

// ---- Week play -------------------------------------------------------------------
// The user's game of the week into `out`; the number of user games still
// unplayed.
int SEAS_prepareweek(ScheduleGame* out, int preferred);
// The kind of the games being played now (set by the week's preparation).
int SEAS_currentkind();
// The slot of the game SEAS_prepareweek chose, -1 none.
int SEAS_currentgame();
void SEAS_playgame(int slot);
void SEAS_simgame(int slot);
void SEAS_simweek();
void SEAS_finishweek();
void SEAS_advanceweek();
void SEAS_markusergames();
void SEAS_markweekflags();
void SEAS_clearweek(SeasonRecord& rec);

// ---- Standings and playoffs ------------------------------------------------------
void SEAS_sortteams(std::uint16_t* list, int count);
int SEAS_compareteams(int a, int b);
int SEAS_breaktie(const std::uint16_t* list, int count);
void SEAS_divisionwinners1(SeasonRecord& rec);
void SEAS_wildcards1(SeasonRecord& rec);
void SEAS_divisionwinners0(SeasonRecord& rec);
void SEAS_wildcards0(SeasonRecord& rec);
void SEAS_fillseed(int team, PlayoffSeed& seed);
int SEAS_clinchstatus(int team);
std::array<std::uint8_t, SEAS_TEAMS> SEAS_rankleague();
int SEAS_leaguerank(int team);

// Tests: every record and list back to its start (the week play's current
// game too).
void SEAS_reset();
void SEAS_resetweekplay();
