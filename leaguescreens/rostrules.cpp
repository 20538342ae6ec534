/*
 * Holds the roster editor's work copy of one team and the rules for the values typed into it.
 * REDIT_creatework loads team 0, REDIT_changeteam stores the current team before loading another,
 * and REDIT_writeback puts edited records back into the rosters by player id. Edits stay in the
 * copy until one of the last two runs; freeing or resetting it discards them. The remaining
 * functions convert ratings, weights, filters and source numbers between their shown and stored
 * forms.
 */
#include "leaguescreens/rostrules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/debug.h"
#include "league/roster.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/rplay.h"

namespace {

std::unique_ptr<CustomTeam> rostwork;
int rostworkteam = 0;
// Index of the selected player in the work copy; 255 while there is no work copy.
std::uint8_t rostworkplayer = 255;

// Leaves a one-space string rather than an empty one; the field must hold at least one character.
void rostblank(std::span<char> text) {
  std::fill(text.begin(), text.end(), 0);
  text[0] = ' ';
}

// The ids are fetched first because the player records are loaded by them.
void rostload(CustomTeam& work, int team) {
  PlayerId ids[ROSTER_SLOTS];
  ROSTER_getteamplayers(team, ids);
  std::copy(std::begin(ids), std::end(ids), work.team.roster.begin());
  ROSTER_loadteamplayers(team, ids, work.players.data());
}

}  // namespace

int REDIT_typedvalue(const char* text) {
  if (!text) return 0;
  while (*text == ' ') text++;
  const bool negative = *text == '-';
  if (negative) text++;
  long value = 0;
  bool digits = false;
  for (; std::isdigit(static_cast<unsigned char>(*text)); text++) {
    digits = true;
    // Capping at 1000 on every step keeps a long run of digits from overflowing; the final limit
    // is 100, so "250" gives 100.
    value = std::min(value * 10 + (*text - '0'), 1000L);
  }
  // No digits or a minus sign gives 0; text after the digits is ignored, so "12a" gives 12.
  if (!digits || negative) return 0;
  return static_cast<int>(std::min(value, 100L));
}

std::uint8_t REDIT_attributebyte(int n) {
  n = std::clamp(n, 0, 100);
  // Rounding down can make the byte show one less than was typed, so it is raised until
  // REDIT_shownrating gives n back: 1 starts as 2, which shows 0, and ends as 3, which shows 1.
  int b = n * 255 / 100;
  while (b * 100 / 253 < n) b++;
  return static_cast<std::uint8_t>(std::min(b, 255));
}

int REDIT_shownrating(std::uint8_t stored) { return stored * 100 / 253; }

int REDIT_ratingcolumn(int i) { return REDIT_FIRSTRATING + std::clamp(i, 0, REDIT_RATINGCOLUMNS - 1); }

const char* REDIT_filtertext(int n) {
  if (n <= 0 || n >= REDIT_FILTERS) return "ALL";
  return REC_positionname(n - 1);
}

// Filter 0 means every position, so position codes are shifted by one; 0xFF stands for no
// restriction.
int REDIT_filterposition(int n) { return n <= 0 || n >= REDIT_FILTERS ? 0xFF : n - 1; }

void REDIT_storerating(PlayerRecord& player, int gridcolumn, const char* typed) {
  player.ratings[static_cast<std::size_t>(REDIT_ratingcolumn(gridcolumn))] = REDIT_attributebyte(REDIT_typedvalue(typed));
}

CustomTeam* REDIT_getwork() { return rostwork.get(); }

void REDIT_creatework() {
  // An existing work copy is kept, edits included.
  if (rostwork) return;
  rostwork = std::make_unique<CustomTeam>();
  CustomTeam& w = *rostwork;
  for (PlayerRecord& p : w.players) p = CTEAM_emptyplayer();
  w.flags = 0x05;
  w.team.roster.fill(0xFFFF);
  rostblank(w.team.info.shortname);
  rostblank(w.team.info.fullname);
  rostblank(w.team.info.region);
  rostblank(w.team.info.city);
  rostblank(w.team.info.abbreviation);
  w.look.stadium = 0;
  rostworkplayer = 0;
  rostworkteam = 0;
  rostload(w, 0);
}

void REDIT_freework() {
  rostwork.reset();
  rostworkplayer = 255;
}

// Lets go of the pointer without deleting it, unlike REDIT_freework; deleting here would free the
// record twice.
void REDIT_dropwork() {
  (void)rostwork.release();  // its owner freed it
  rostworkplayer = 255;
}

int REDIT_workteam() { return rostworkteam; }
std::uint8_t REDIT_workplayer() { return rostworkplayer; }
void REDIT_setworkplayer(std::uint8_t index) { rostworkplayer = index; }

int REDIT_workcount() {
  if (!rostwork) return 0;
  // Players are packed from the front, so the first empty id is the count; a full roster gives
  // ROSTER_SLOTS.
  const auto& ids = rostwork->team.roster;
  return static_cast<int>(std::find(ids.begin(), ids.end(), PlayerId{0xFFFF}) - ids.begin());
}

void REDIT_storeplayers(std::span<const PlayerRecord> players, std::span<const PlayerId> ids, int count) {
  PlayerRecord* out = ROSTER_playerrecords();
  const std::uint32_t records = ROSTER_recordcount();
  if (!out) return;
  count = std::min<int>({count, static_cast<int>(players.size()), static_cast<int>(ids.size())});
  for (int i = 0; i < count; i++) {
    const PlayerId id = ids[static_cast<std::size_t>(i)];
    // An id outside the rosters is logged and skipped, and the rest are still stored.
    if (id >= records) {
      errorf("REDIT_storeplayers - PLAYER ID %u IS NOT IN THE ROSTERS\n", id);
      continue;
    }
    out[id] = players[static_cast<std::size_t>(i)];
  }
}

void REDIT_writeback() {
  if (!rostwork) return;
  REDIT_storeplayers(rostwork->players, rostwork->team.roster, REDIT_workcount());
}

void REDIT_changeteam(int team) {
  if (!rostwork) return;
  // Must come before the clearing below, which wipes both the edited records and the ids that say
  // where they belong.
  REDIT_writeback();
  rostworkteam = team;
  for (PlayerRecord& p : rostwork->players) p = CTEAM_emptyplayer();
  rostwork->team.roster.fill(0xFFFF);
  rostload(*rostwork, team);
}

// Call it after the edit with the name as it was before. A changed name drops the portrait and
// name samples tied to the old one; a player with none of the four tested fields set is left
// alone.
bool REDIT_renamed(PlayerRecord& player, const char* before) {
  const bool named = player.portrait || player.namesample || player.byte52 || player.callsample;
  if (!named || !before || std::strncmp(player.name.data(), before, player.name.size()) == 0) return false;
  player.portrait = 0;
  player.namesample = 0;
  player.namesamples = 0;
  player.byte49 = 0;
  player.byte52 = 0;
  player.callsample = 0;
  return true;
}

int REDIT_shownweight(const PlayerRecord& player) { return player.ratings[0] + FOFF_MINWEIGHT; }

// A stored 255 reads as 400 pounds, past the maximum, and wraps to the minimum, stored as 0.
int REDIT_fixweight(PlayerRecord& player) {
  int w = REDIT_shownweight(player);
  if (w <= FOFF_MINWEIGHT - 1) w = FOFF_MAXWEIGHT;
  if (w > FOFF_MAXWEIGHT) w = FOFF_MINWEIGHT;
  player.ratings[0] = static_cast<std::uint8_t>(w - FOFF_MINWEIGHT);
  return w;
}

int REDIT_stepweight(PlayerRecord& player, int direction) {
  // A stored 255 (400 pounds) steps into the range like any weight past 399.
  const int w = FOFF_stepweight(REDIT_shownweight(player), direction);
  player.ratings[0] = static_cast<std::uint8_t>(w - FOFF_MINWEIGHT);
  return w;
}

void REDIT_setposition(PlayerRecord& player, int code) {
  // The last two position codes cannot be set here; larger values stop at POS_COUNT - 3.
  player.position = static_cast<std::uint8_t>(std::clamp(code, 0, POS_COUNT - 3));
}

bool REDIT_createshown(int playercount) { return playercount < ROSTER_SLOTS && !REDIT_getwork(); }

// The length is bounded because a name may fill its field without a terminator.
std::string REDIT_name(const PlayerRecord& player) { return std::string(player.name.data(), strnlen(player.name.data(), player.name.size())); }

void REDIT_reset() {
  rostwork.reset();
  rostworkteam = 0;
  rostworkplayer = 255;
}

RostMenuShown REDIT_customrostershown(int teamcount, int listcount) {
  return RostMenuShown{teamcount > 0, teamcount < ROSTER_SLOTS, listcount > 0};
}

int REDIT_sourcecount(int customcount) { return std::clamp(REDIT_BUILTINSOURCES + customcount, 0, 255); }

// Built-in sources keep their number as team number; custom teams follow the roster's teams, so
// the third custom source is team ROSTER_teamcount() + 2.
int REDIT_sourceteam(int n) {
  return n < REDIT_BUILTINSOURCES ? n : ROSTER_teamcount() + (n - REDIT_BUILTINSOURCES);
}

int REDIT_loadsource(int n, std::span<PlayerRecord, ROSTER_SLOTS> buffer) {
  // Blanking first leaves no player of an earlier source in the buffer, even when this one is
  // missing and 0 is returned.
  for (PlayerRecord& p : buffer) p = CTEAM_emptyplayer();
  if (n < 0) return 0;
  const int team = REDIT_sourceteam(n);
  if (n < REDIT_BUILTINSOURCES) {
    PlayerId ids[ROSTER_SLOTS];
    ROSTER_getteamplayers(team, ids);
    ROSTER_loadteamplayers(team, ids, buffer.data());
    return static_cast<int>(std::find(std::begin(ids), std::end(ids), PlayerId{0xFFFF}) - std::begin(ids));
  }
  const CustomTeam* custom = CTEAM_get(team);
  if (!custom) return 0;
  std::copy(custom->players.begin(), custom->players.end(), buffer.begin());
  return RPLAY_freeslot(*custom);
}
