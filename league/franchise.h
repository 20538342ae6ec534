// The franchise: a multi-year league in which the user coaches one team.
// All franchise state the season, statistics and roster chunks do not keep
// lives in one save chunk, FRAN, whose 7064-byte body is the LeagueRecord.
// The record is never a C++ structure: every field is reached through the
// checked little-endian accessors below, at the offsets of the table here,
// so the bytes in the store are the bytes of the file.
//
// LeagueRecord (offsets of the chunk body; 16- and 32-bit fields
// little-endian and unaligned):
//   0 u8 stage, 1 u8 previous stage, 2 user team (0-29, 255 none),
//   3 completed seasons (0-14), 4 s16 x 30 coach job security,
//   64 coach name (16 bytes, NUL-terminated), 80 owner-message group,
//   81 owner-message choice (255 = pick at random), 82 playoff berths,
//   83 championship wins, 84 winning seasons, 85 largest victory,
//   86 largest defeat, 87/89/91 s16 season ties/wins/losses,
//   93/95/97 s16 career ties/wins/losses, 99/101 u16 career points
//   scored/allowed, 103 u32 x 30 x 55 contracts (team t, slot s at
//   103 + 220t + 4s), 6703 u16 x 128 free-agent words, 6959 u32 x 14
//   draft-class generator words, 7015 u8 x 14 salary growth (8-15),
//   7029 u8 x 17 average salary per position group, 7046 u8 x 17 average
//   overall rating per group, 7063 spare.
//
// Contract word: bits 0-5 grade, 6-15 salary, 16-18 years left; bits 19-31
// are not ours and every writer keeps them.
//
// Settled: draft prospects are ids 1650-4519 (14 classes of 205). Id 4520
// would fall in a fifteenth class, one past the class words, so it is not a
// prospect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "league/records.h"

struct BramLayout;

inline constexpr std::size_t LEAGUERECORD_BYTES = 7064;

namespace franrec {
inline constexpr std::size_t STAGE = 0, PREVSTAGE = 1, USERTEAM = 2, SEASONS = 3, SECURITY = 4, COACHNAME = 64,
                             OWNERGROUP = 80, OWNERCHOICE = 81, BERTHS = 82, TITLES = 83, WINSEASONS = 84,
                             BIGWIN = 85, BIGLOSS = 86, TIES = 87, WINS = 89, LOSSES = 91, CAREERTIES = 93,
                             CAREERWINS = 95, CAREERLOSSES = 97, POINTSFOR = 99, POINTSAGAINST = 101,
                             CONTRACTS = 103, FREEAGENTS = 6703, CLASSWORDS = 6959, GROWTH = 7015,
                             AVGSALARY = 7029, AVGRATING = 7046, SPARE = 7063;
inline constexpr std::size_t COACHNAME_BYTES = 16;
inline constexpr int CLASSES = 14;
inline constexpr int GROUPS = 17;
}  // namespace franrec
static_assert(franrec::CONTRACTS + 4 * LEAGUE_TEAMS * ROSTER_SLOTS == franrec::FREEAGENTS);
static_assert(franrec::FREEAGENTS + 2 * ROSTER_MAXFREEAGENTS == franrec::CLASSWORDS);
static_assert(franrec::CLASSWORDS + 4 * franrec::CLASSES == franrec::GROWTH);
static_assert(franrec::AVGRATING + franrec::GROUPS + 1 == LEAGUERECORD_BYTES);

using LeagueRecordBytes = std::span<std::uint8_t, LEAGUERECORD_BYTES>;

// Checked accessors: a field that would reach past the record reads 0 and
// writes nothing.
std::uint8_t FRANREC_u8(const std::uint8_t* rec, std::size_t at);
std::uint16_t FRANREC_le16(const std::uint8_t* rec, std::size_t at);
std::uint32_t FRANREC_le32(const std::uint8_t* rec, std::size_t at);
void FRANREC_set8(std::uint8_t* rec, std::size_t at, std::uint8_t v);
void FRANREC_set16(std::uint8_t* rec, std::size_t at, std::uint16_t v);
void FRANREC_set32(std::uint8_t* rec, std::size_t at, std::uint32_t v);

// Why a record body from outside cannot be used ("" when it can): stage and
// previous stage 0-10, user team 0-29 or 255, completed seasons 0-14, at
// least one completed season from stage 5 on (the draft takes class n - 1),
// a coach name ending within its 16 bytes, growth bytes 8-15.
std::string FRAN_checkrecord(std::span<const std::uint8_t> body);

// Stages of a franchise year.
enum FranStage : int {
  FRAN_NONE, FRAN_BUILDING, FRAN_INSEASON, FRAN_CLOSED, FRAN_SEASONOVER, FRAN_RETIRE, FRAN_RESIGN, FRAN_TRADING,
  FRAN_FREEAGENCY, FRAN_DRAFT, FRAN_NEWSEASON,
};

// What the franchise needs of the front end, filled at start-up (the front
// end sits above the league). Any entry may be null.
struct FranchiseRoutines {
  const BramLayout* franchiselayout;
  const BramLayout* seasonlayout;
  int (*confirmerase)();  // 1: go on
  // A message box of up to three lines and one button.
  void (*message)(const char* a, const char* b, const char* c, const char* button);
  void (*ownermessage)(int group, int choice);  // picks the owner message shown
  void (*applyinjuries)();
  // Team t's historic season row (0 year, 1 wins, 2 losses, 3 ties, 4 points
  // scored and 5 allowed per game), or null.
  const std::uint8_t* (*historicrow)(int team);
};
const FranchiseRoutines* FRAN_setroutines(const FranchiseRoutines* routines);

// The loaded record, or null; FRAN_activerec is null in stages 0, 1 and 3.
std::uint8_t* leaguerec();
std::uint8_t* FRAN_activerec();
// Points the record at a body (the franchise store's FRAN chunk; null ends
// it). Opening and loading use it; tests give it a buffer of their own.
void FRAN_attachrecord(std::uint8_t* body);

int FRAN_setstage(int stage);
void FRAN_setseasons(int n);
void FRAN_setuserteam(int team);
void FRAN_setcoachname(const char* text);
void FRAN_setcoachvalues(int group, int choice);
void FRAN_setseasonrecord(int wins, int ties, int losses);
void FRAN_setcareerrecord(int wins, int ties, int losses);
void FRAN_setpoints(int scored, int allowed);
void FRAN_setberths(int berths, int titles);
void FRAN_setmargins(int winningseasons, int victory, int defeat);
void FRAN_setsecurity(int team, int value);
int FRAN_security(int team);

// Contract and free-agent words.
std::uint32_t FRAN_contract(int team, int slot);
void FRAN_setgrade(int team, int slot, int value);
void FRAN_setsalary(int team, int slot, int value);
void FRAN_setyears(int team, int slot, int value);
std::uint16_t FRAN_faword(int index);
void FRAN_setfaword(int index, std::uint16_t word);
void FRAN_setfagrade(int index, int value);
void FRAN_setfasalary(int index, int value);
inline int FRAN_wordgrade(std::uint32_t w) { return static_cast<int>(w & 63); }
inline int FRAN_wordsalary(std::uint32_t w) { return static_cast<int>(w >> 6 & 1023); }
inline int FRAN_wordyears(std::uint32_t w) { return static_cast<int>(w >> 16 & 7); }
// Fills a loaded player's contract years and salary from the franchise.
void FRAN_contractinfo(int team, int slot, PlayerRecord* record);

// Position groups (17) and classes (11); codes above 22 have none (-1).
int FRAN_posgroup(int code);
int FRAN_posclass(int code);
const char* FRAN_posgroupname(int group);

// Building the record.
void FRAN_buildrecord();
int FRAN_newsecurity(int place);
void FRAN_initsecurity();
void FRAN_initclasses();
void FRAN_initsalaries();
int FRAN_randomgrade();
void FRAN_setdefaultcoach(const char* name);

// The options a franchise forces on: the user's settings stay kept and come
// back when the franchise closes or is suspended.
int FRAN_salarycapoption();
void FRAN_setsalarycap(int on);
int FRAN_tradedeadlineoption();
void FRAN_settradedeadline(int on);

// The franchise file.
int FRAN_new();
// Opens the franchise of the franchise store. Its roster file (RNAM, a
// plain name) is looked for among the user's roster files in the ROSTERS
// folder first, then where the start-up search finds roster files, so that a
// franchise started on the shipped file can be continued. 0 when it is
// not found (a message box; the open rosters stay).
int openfranchise(int flag);
void FRAN_opencontainer();
// After a franchise file was read into the franchise store: false when its
// record is refused (the caller treats that as a failed load).
bool FRAN_load();
void FRAN_save();
void FRAN_suspend();
void FRAN_close();
void FRAN_reloadrec();
int FRAN_userstatelow();
// A roster-file name from a file's RNAM: a plain name only.
bool FRAN_plainname(std::span<const std::uint8_t> name32);

// Contracts and salary cap (league/franchisemoney.cpp). Salaries are in
// units of 35,000; contract salaries are 10-bit, asks at most 870.
int FRAN_salarycap();
int FRAN_rookiesalary();
int FRAN_minsalary();
int FRAN_growsalary(int units);
// Payroll of 55 ids and their records (a work team): contract salaries of
// the filled slots whose records show years left.
int FRAN_payroll(int team, const PlayerId* ids, const PlayerRecord* records);
int FRAN_askingsalary(const PlayerRecord& record, int mode, int value);
int FRAN_contractyears(const PlayerRecord& record, int mode, int* minimum, int* maximum);
// 1 refused, 0 taken (draftee offers: mode 2 with the pick number).
int FRAN_acceptoffer(const PlayerRecord& record, int salary, int years, int pick);
int FRAN_classweight(int positionclass);
int FRAN_weightedrating(int rating, int positionclass);
// A career-curve row's years to peak and peak length.
void FRAN_careerpeak(int row, int* topeak, int* peaklength);
// 0 developing, 1 at his peak, 2 declining.
int FRAN_careerstage(const PlayerRecord& record);

// Week processing (league/franchiseweek.cpp).
void FRAN_weekadvance(int week);
void FRAN_weekresults(int week);
void FRAN_updatecoachrecord(int week);
void FRAN_updatesecurity(int week);
void FRAN_ownerreview(int week);
void FRAN_clearseasonrecord();
int FRAN_checkroster();
int FRAN_posquota(int positionclass);

// Draft prospects (league/franchiseprospect.cpp): the record of a prospect
// id (1650-4519), generated from the id and its class word.
void genplayer(PlayerRecord* record, PlayerId id);

// Free agency (league/franchisefa.cpp).
// Target count of free agents per position group when the list is full
// (they add up to 128).
int FRAN_fatarget(int group);
// A player's verdict on an offer (salary and years), given the asking
// salary on his free-agent word: 0 acceptable, 1 refused.
int FRAN_offerresponse(const PlayerRecord& record, int faasking, int salary, int years);
// Adds a player to the league free-agent list, making room in a full list
// by dropping the weakest player of the most over-represented group; his
// list index, or -1.
int FRAN_addfreeagent(PlayerId id);
// Takes him off; the words after his shift down and the last is cleared.
void FRAN_removefreeagent(PlayerId id);
