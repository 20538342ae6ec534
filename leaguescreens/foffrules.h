// The front office: the menu from which the user trades, signs, releases,
// creates and deletes players and reorders the depth chart outside the
// franchise screens, and the rules those screens apply to the rosters.
//
// Every screen of the family works on match team 0 as its scratch team:
// it loads the shown team there, changes it and writes it back at once (to
// the roster table while it is attached, else to the team record), so a
// change is never left pending when a screen is left.
//
// Settled here:
// - One salary cap rule for creating and signing: a move is refused when
//   the payroll after it exceeds the cap; a payroll equal to the cap is
//   allowed (FOFF_overcap).
// - A position byte is taken by its low 6 bits; a code above 24 counts
//   nowhere, and a code above 22 has no key ratings, no salary row and no
//   jersey numbers: creating such a player is refused.
// - A created free agent's season statistics record (1650 + his free-agent
//   index) is touched only when his index is found.
// - The front end's routines (message box, one frame, salary text, team
//   stepping, menus and text lines) reach these screens through
//   FoffShell, which the front end fills at start-up; without it a
//   question counts as answered NO and a notice is only noted in the log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "league/records.h"
#include "render/2d/prm.h"
#include "ui/popup.h"

struct Control;
struct DisplayObject;
struct MenuSpec;

// ---- Front office state ----------------------------------------------------
// The team the screens show first (0 from the main menu, the first team of
// the league order from the season week menu).
extern std::uint16_t FOFF_team;
// 1 when opened from the main menu outside any season: the changes go to
// the ROST and CREA chunks attached from the settings store.
extern std::uint8_t FOFF_rostermode;

inline constexpr int FOFF_CAP = 1550;          // salary steps outside a franchise
inline constexpr int FOFF_MAXPLAYERS = ROSTER_SLOTS;
inline constexpr int FOFF_MINPLAYERS = 40;     // outside a franchise
inline constexpr int FOFF_FRANMINPLAYERS = 15; // in a franchise
inline constexpr int FOFF_NOTEAM = 255;        // "FREE AGENT" as the created player's team

// A menu of the screen package as the front end builds it: its frame, its
// cursor bar and the menu control.
struct FoffMenu {
  DisplayObject* frame = nullptr;
  DisplayObject* cursor = nullptr;
  Control* menu = nullptr;
};

// The routines of the front end the screens use.
struct FoffShell {
  // The chosen button (0 or 1), -1 when backed out.
  int (*message)(const char* line1, const char* line2, const char* line3, const char* button1,
                 const char* button2, int preselect);
  void (*pump)();
  void (*formatmoney)(std::uint16_t steps, char out[16]);
  // The previous or next selectable league team.
  int (*prevteam)(int team);
  int (*nextteam)(int team);
  // Menus of the screen package and lines of text in the widget layer.
  void (*buildmenu)(FoffMenu* out, std::uint16_t item, PrmText* texts, MenuSpec* menuitems);
  void (*freemenu)(FoffMenu* menu);
  DisplayObject* (*newtext)(const char* text, int x, int y);
  void (*freetext)(DisplayObject* text);
};
// Returns the previous table; null puts the defaults back.
const FoffShell* FOFF_setshell(const FoffShell* shell);
const FoffShell* FOFF_shell();
// A menu of the screen package with its text list cleared first (two
// entries a row), and its release when it was made; without the front
// end's routines both leave the menu empty.
void FOFF_buildmenu(FoffMenu* out, std::uint16_t item, PrmText* texts, MenuLayout* layout);
void FOFF_freemenu(FoffMenu* menu);
int FOFF_message(const char* line1, const char* line2 = nullptr, const char* line3 = nullptr,
                 const char* button1 = "OK", const char* button2 = nullptr, int preselect = 0);
void FOFF_pump();
std::string FOFF_money(int steps);

// ---- Common -----------------------------------------------------------------
// The position code of a position byte (low 6 bits), -1 above 24.
int FOFF_code(std::uint8_t positionbyte);
// The column's short label ("WGT" .. "YR"), "" for other columns.
// A franchise is in an active stage.
bool FOFF_franchise();
// The payroll after a move is refused by the cap (the option on and the
// payroll above the cap).
bool FOFF_overcap(int payrollafter, int cap, bool capon);
// Loads a team into match team 0 (team info, ids, records).
void FOFF_loadteam(int team);
// Match team 0's payroll: the SAL bytes of its players up to the first
// empty slot (in a franchise the contracts).
int FOFF_payroll();
// Writes match team 0 back to the roster table (attached) or its record.
void FOFF_storeteam();

// ---- Front office menu --------------------------------------------------------
enum FoffItem { FOFF_TRADE, FOFF_SIGN, FOFF_RELEASE, FOFF_REORDER, FOFF_CREATE, FOFF_DELETE, FOFF_CUSTOM, FOFF_ITEMS };
// Whether an item is offered.
bool FOFF_itemshown(int item, int rostermode, int createdcount);
// The row the cursor starts on, given the remembered one.
int FOFF_startitem(int remembered, int createdcount);
// 1 when the trade screen may open; else the deadline notice was shown.
int FOFF_tradeallowed();
// 1 when the create screens may open; else the maximum notice was shown.
int FOFF_createallowed();
// Writes ROST and CREA back to the settings store and detaches them (the
// menu's BACK and START in roster mode).
void FOFF_leave();

// ---- Create player --------------------------------------------------------------
inline constexpr int FOFF_KEYSLOTS = 5;
struct FoffKeyEntry {
  std::uint8_t column;
  std::uint8_t maximum;
  bool placeholder;  // takes no key slot
};
// The key entries of a position code 0-22 (null for another code).
const std::array<FoffKeyEntry, FOFF_KEYSLOTS>* FOFF_keyentries(int position);
// Salary steps for a key rating whose value / (maximum / 3) is `band`
// (0-3); 0 for a position without a row.
int FOFF_salarystep(int position, int band);

inline constexpr std::int16_t FOFF_KEYCOLUMN = -1;
inline constexpr std::int16_t FOFF_DRAFTNORATING = -2;

// The player under construction.
struct FoffDraft {
  std::array<char, 13> name{};
  std::uint8_t team = FOFF_NOTEAM;
  std::uint8_t position = POS_QB;
  std::uint8_t jersey = 0;
  std::uint8_t hand = 1;    // 0 "LEFT", 1 "RIGHT"
  std::uint8_t skin = 1;    // 0 "LIGHT", 1 "DARK"
  std::uint8_t height = 60; // inches, 60-86
  std::uint16_t weight = 145;
  std::uint8_t salary = 0;
  bool ratingsready = false;
  std::uint16_t pool = 0;
  std::uint16_t left = 0;
  std::uint8_t keycount = 0;
  std::uint8_t othercount = 0;
  std::array<std::uint16_t, FOFF_KEYSLOTS> keyvalue{};
  std::array<std::uint16_t, FOFF_KEYSLOTS> keymax{};
  std::array<std::int16_t, RATING_COLUMNS> value{};
  std::array<std::uint8_t, RATING_COLUMNS> keyslot{};
  // The listed other ratings, by column, in column order.
  std::array<std::uint8_t, RATING_COLUMNS> others{};
  // The key rating's column of each key slot in use.
  std::array<std::uint8_t, FOFF_KEYSLOTS> keycolumn{};
};
inline constexpr int FOFF_MINHEIGHT = 60, FOFF_MAXHEIGHT = 86;
inline constexpr int FOFF_MINWEIGHT = 145, FOFF_MAXWEIGHT = 399;
inline constexpr int FOFF_NAMELENGTH = 12;

// A fresh draft: name "A", free agent, quarterback, his first jersey.
void FOFF_draftinit(FoffDraft& draft);
// The title "CREATED PLAYER n OF 128".
std::string FOFF_createtitle(int createdcount);
// One step of the weight (wrapping 145 <-> 399).
int FOFF_stepweight(int weight, int direction);
// The jersey numbers offered: a free agent's every allowed number, a
// team's those nobody of match team 0 wears.
std::vector<int> FOFF_jerseylist(int position, bool freeagent);
// Sets the position (jersey list's first number, ratings to set up again).
void FOFF_setposition(FoffDraft& draft, int position);
// Rating set-up with the game's generator.
void FOFF_setupratings(FoffDraft& draft);
// Left (-1) or right (+1) on a key slot; true when the value changed.
bool FOFF_steprating(FoffDraft& draft, int slot, int direction);
// A value set directly (the slider); true when it changed.
bool FOFF_setrating(FoffDraft& draft, int slot, int value);
// Salary from the key ratings.
int FOFF_salary(const FoffDraft& draft);
// The player record (and the draft's salary).
PlayerRecord FOFF_buildplayer(FoffDraft& draft);

// What CONTINUE on the first screen says: 0 go on, else the notice shown.
int FOFF_continuecheck(const FoffDraft& draft);
// Stores the built player: as a created free agent, or on match team 0.
// 1 done, 0 refused (with its notice); the draft, the team and the lists
// are left as they were on a refusal.
int FOFF_savefreeagent(const PlayerRecord& record);
int FOFF_saveteamplayer(const PlayerRecord& record, int team);

// ---- Delete player -------------------------------------------------------------
// The created players, in slot order.
std::vector<PlayerId> FOFF_createdlist();
// Deletes a created player after the checks and the question; 1 deleted.
int FOFF_deleteplayer(PlayerId id);
// Award references to the player become the DELETED placeholder.
void FOFF_clearawards(PlayerId id);

// ---- Depth chart ---------------------------------------------------------------
// Match team 0's slots at a position (roster order).
std::vector<int> FOFF_chartslots(int position);
// The other slots whose position fits, without `without` (-1 none).
std::vector<int> FOFF_otherslots(int position, int without);
// Swaps two slots of match team 0 (ids, position bytes, season statistics)
// and stores the team.
void FOFF_swapslots(int a, int b);
// Moves a slot's player into the position (only when nobody holds it).
void FOFF_moveslot(int slot, int position);

// ---- Sign and release ----------------------------------------------------------
// Position minimum and its text.
int FOFF_positionminimum(int code);
const char* FOFF_positionminimumtext(int code);
struct FoffReleaseFacts {
  bool inseason = false;
  bool playedthisweek = false;
  bool injured = false;
  bool franchise = false;
  int teamsize = 0;
  int positioncount = 0;  // players of his position
  int position = 0;       // his code
};
// 0 when the release may be asked; else the notice is shown and 1 given.
int FOFF_releaserefused(const FoffReleaseFacts& facts);
// Releases slot `slot` of match team 0 after the checks and the question;
// 1 released.
int FOFF_release(int slot);
// Signs free agent n to match team 0 after the checks and the question;
// 1 signed. The cap: FOFF_CAP (or the franchise's).
int FOFF_sign(int n);
int FOFF_cap();
bool FOFF_capon();

// The state routine of a screen's two arrow pictures: event 6 gives the
// current screen code 2 (left), 7 code 3 (right). Returns 1.
int FOFF_arrowevent(void* object, int event);

// Tests: the state back to its start.
void FOFF_reset();
