// The franchise year's rules, apart from its screens: the year title, the
// items of the year menu and when they show, the off-season steps by stage,
// the owner messages, the free-agency period's messages and the coach
// rating lines.
//
// Settled here:
// - The year menu's name is a title buffer of its own (FRUI_TITLEBYTES),
//   rewritten on every entry: "FRANCHISEyear", two blanks and the year
//   (completed seasons + 1). Years 10-15 need two digits, which the
//   descriptor name of the original layout has no room for; the buffer
//   holds any year the record allows and is never written past its end.
// - The owner-message table has 24 groups whose counts add up to 176;
//   FRUI_ownermessage draws within the group's own count. A group or
//   index outside the table reads as "" (a stored pair from a damaged
//   file shows no message rather than a wrong one).
// - Stages outside 5-9 offer START NEW SEASON.
// - The free-agency period's offer is clamped at FRUI_MAXOFFER steps, as
//   the contract screen does: a contract salary holds 10 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "league/records.h"
#include "leaguescreens/fruiowner.h"

// ---- Year title ----------------------------------------------------------------
inline constexpr std::size_t FRUI_TITLEBYTES = 20;
// "FRANCHISEyear  N" for `seasons` completed seasons (year seasons + 1,
// clamped to 1-99).
void FRUI_yeartitle(int seasons, char (&out)[FRUI_TITLEBYTES]);

// ---- FRANCHISEyear menu ---------------------------------------------------------
enum FruiYearItem : int {
  FRUI_PLAYWEEK, FRUI_SCHEDULE, FRUI_STANDINGS, FRUI_STATISTICS, FRUI_AWARDS, FRUI_INJURIES, FRUI_NEWS,
  FRUI_RATING, FRUI_FRONTOFFICE, FRUI_YEARITEMS
};
const char* FRUI_yearitemlabel(int item);
// PLAYER AWARDS is hidden before the first week has been played.
bool FRUI_yearitemshown(int item, int week);
// The item the cursor opens on: the remembered one, moved to PLAY WEEK
// when it is hidden or outside the menu.
int FRUI_yearopenitem(int remembered, int week);

// ---- SEASONend steps -------------------------------------------------------------
enum FruiStep : int {
  FRUI_STEPRETIRE, FRUI_STEPRESIGN, FRUI_STEPTRADE, FRUI_STEPFREEAGENT, FRUI_STEPDRAFT, FRUI_STEPNEWSEASON,
  FRUI_STEPS
};
// The step due at a stage (5-9 their own, anything else a new season).
int FRUI_stepofstage(int stage);
const char* FRUI_steplabel(int step);
// The stage a step's screen sets when it is done (6 after retirements ...
// 10 after the draft); -1 for the new season.
int FRUI_stagenext(int step);
// The two lines of the box an empty step shows (retirements, re-signing,
// trades), or nulls for the other steps, which always have a screen.
struct FruiEmptyBox {
  const char* first = nullptr;
  const char* second = nullptr;
};
FruiEmptyBox FRUI_emptybox(int step);

// ---- Franchise FRONToffice -------------------------------------------------------
enum FruiOfficeItem : int { FRUI_OFFTRADE, FRUI_OFFSIGN, FRUI_OFFRELEASE, FRUI_OFFROSTER, FRUI_OFFREORDER, FRUI_OFFITEMS };
const char* FRUI_officeitemlabel(int item);
// SIGN PLAYER shows only during the season (not when entered from SEASONend).
bool FRUI_officeitemshown(int item, bool fromseasonend);

// ---- Owner messages ----------------------------------------------------------------
int FRUI_ownercount(int group);
const char* FRUI_ownertext(int group, int index);
// Picks the message shown: a choice with bit 7 set draws an index within
// the group's count; the pair is stored in the franchise record. The
// chosen index is returned.
int FRUI_ownermessage(int group, int choice);
// The stored message of the loaded franchise ("" when none).
const char* FRUI_currentownertext();

// ---- Coach -------------------------------------------------------------------------
inline constexpr std::size_t FRUI_COACHNAMEBYTES = 16;  // 15 characters and the end
inline constexpr const char* FRUI_COACHSTART = "COACH";
// A name field edit: keeps at most 15 characters of printable text.
void FRUI_setcoachbuffer(char (&buffer)[FRUI_COACHNAMEBYTES], const char* typed);

// The lines of COACHrating after the owner message, in order.
enum FruiRatingLine : int {
  FRUI_LSEASON, FRUI_LCAREER, FRUI_LPERCENT, FRUI_LSCORED, FRUI_LALLOWED, FRUI_LBERTHS, FRUI_LTITLES,
  FRUI_LWINSEASONS, FRUI_LBIGWIN, FRUI_LBIGLOSS, FRUI_RATINGLINES
};
const char* FRUI_ratinglabel(int line);
// The values of a franchise record (null: all "0" records).
std::array<std::string, FRUI_RATINGLINES> FRUI_ratinglines(const std::uint8_t* rec);
// The rounded average or percentage of the coach rating: (value x scale /
// games + 128) / 256, 0 with no games.
int FRUI_ratingaverage(int value, int scale, int games);

// Whether leaving COACHrating closes the franchise (after a firing or the
// fifteenth season); cleared when it has.
void FRUI_setcloseonexit(int flag);
int FRUI_closeonexit();
// Whether COACHrating must close the franchise after the week: the coach
// fired (owner state below 2), or the last game of a season played with
// 14 or more seasons complete.
bool FRUI_franchiseends(int ownerstate, bool seasonover, int seasons);

// ---- Free-agency period -----------------------------------------------------------
inline constexpr int FRUI_MAXOFFER = 870;
enum FruiFaKind : int { FRUI_FAADVANCE = 0, FRUI_FAENDED = 1, FRUI_FANOMORE = 3, FRUI_FAREJECTED = 4, FRUI_FANOCAP = 5,
                        FRUI_FAROSTERFULL = 6 };
struct FruiFaBox {
  const char* first = nullptr;   // with ~A ~B for kinds 5 and 6
  const char* second = nullptr;
  const char* third = nullptr;
  const char* button1 = "CONTINUE";
  const char* button2 = nullptr;
  int preselect = 0;
};
// The box of a kind; false for a kind that has none.
bool FRUI_fabox(int kind, FruiFaBox* out);
// The first line of kinds 5 and 6 with the player's name and position
// abbreviation, cut to `limit` characters.
std::string FRUI_facannotsign(const char* name, const char* position, std::size_t limit);
// Shows a period box and returns the chosen button (0 the first; -1 for a
// kind without a box or when backed out).
int FRUI_faperiodmessage(int kind, PlayerId player);

// The highest offer a team can make: 0 when the room (cap - payroll) is
// below the minimum salary, else the room, at most FRUI_MAXOFFER.
int FRUI_maxoffer(int cap, int payroll, int minsalary);
// The offer rule: an asked salary kept within [low, high]; a high bound of
// 0 gives 0, below the low bound gives the high bound (wrap-around), above
// the high bound gives the low bound.
int FRUI_offerrule(int salary, int low, int high);

// ---- Player boards -------------------------------------------------------------
// The draft board, the free-agency board and the roster view share their
// first two menu items: the position filter and the sort column.
enum FruiBoardItem : int { FRUI_BOARDPOSITION = 0, FRUI_BOARDSORT = 1 };
struct FruiBoardOptions {
  int position = 0, sort = 0;
};
// Steps the option of a menu item by `step`, wrapping within its count;
// false, with nothing changed, for another item or an empty count.
bool FRUI_stepboardoption(FruiBoardOptions& options, int item, int step, int positions, int sorts);
// The rating cells of a board row, each in a 4-character column; without
// records, the columns' labels.
std::string FRUI_ratingcells(const PlayerRecord* records, int index, std::span<const std::uint16_t> codes);

// Tests: back to the start.
void FRUI_resetrules();
