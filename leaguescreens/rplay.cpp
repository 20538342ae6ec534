/*
 * Each operation edits a team's player records and its id array in step, one slot at a time.
 * RPLAY_freeslot's scan for the first empty id serves as the player count that adding and removing
 * start from, so an empty slot left in the middle would hide the players behind it.
 * RPLAY_playerlist and RPLAY_newplayer touch no team: they supply the candidates and the blank
 * record that a caller can then add.
 */
#include "leaguescreens/rplay.h"

#include "core/random.h"
#include "league/jersey.h"
#include "leaguescreens/statlist.h"

namespace {

constexpr std::uint8_t kRplayHeightInches = 60;
constexpr std::uint8_t kRplayRightHanded = 1;

// Clears record and id together; RPLAY_freeslot looks at the id alone.
void rplayempty(CustomTeam& team, int slot) {
  team.players[static_cast<std::size_t>(slot)] = CTEAM_emptyplayer();
  team.team.roster[static_cast<std::size_t>(slot)] = PID_EMPTY;
}

}  // namespace

int RPLAY_freeslot(const CustomTeam& team) {
  int s = 0;
  while (s < ROSTER_SLOTS && team.team.roster[static_cast<std::size_t>(s)] != PID_EMPTY) s++;
  return s;
}

StatList* RPLAY_playerlist(std::span<const PlayerRecord> records, std::span<const std::uint8_t> exclude, int position) {
  const int count = static_cast<int>(std::min<std::size_t>(records.size(), 0xFFFF));
  // One entry at least is allocated, even for an empty span of records.
  StatList* list = STLIST_alloc(std::max(count, 1));
  for (int i = 0; i < count; i++) {
    const std::size_t byte = static_cast<std::size_t>(i) / 8;
    // Index 10, for example, is tested in byte 1, bit 2; an index past the end of the span counts
    // as not excluded.
    if (byte < exclude.size() && (exclude[byte] >> (i % 8) & 1)) continue;
    if (position != 0xFF && REC_code(records[static_cast<std::size_t>(i)]) != position) continue;
    list->items[list->count] = i;
    list->values[list->count] = i;
    list->count++;
  }
  STLIST_sort(list, true);
  return list;
}

void RPLAY_newplayer(PlayerRecord& p) {
  p = PlayerRecord{};
  REC_settext(p.name, "NEW PLAYER");
  p.position = POS_QB;
  p.jersey = static_cast<std::uint8_t>(ROSTER_stepjersey(0, 0, 1));
  p.ratings[COL_WGT] = 0;  // 145 pounds as stored
  p.ratings[COL_HGT] = kRplayHeightInches;
  p.ratings[COL_HND] = kRplayRightHanded;
  p.ratings[COL_LOOK] = static_cast<std::uint8_t>(SYS_randrange(2));
}

int RPLAY_addplayer(CustomTeam& team, const PlayerRecord& player) {
  const int s = RPLAY_freeslot(team);
  if (s >= ROSTER_SLOTS) return -1;
  team.players[static_cast<std::size_t>(s)] = player;
  team.team.roster[static_cast<std::size_t>(s)] = static_cast<PlayerId>(s);
  return s;
}

bool RPLAY_copyroster(CustomTeam& team, std::span<const PlayerRecord> players) {
  if (players.size() > static_cast<std::size_t>(ROSTER_SLOTS)) return false;
  // All 55 slots are emptied first so that a shorter roster leaves no old players behind it. The
  // span must therefore not view this team's own records, which are gone by the time they would be
  // copied.
  for (int s = 0; s < ROSTER_SLOTS; s++) rplayempty(team, s);
  for (std::size_t i = 0; i < players.size(); i++) {
    team.players[i] = players[i];
    team.team.roster[i] = static_cast<PlayerId>(i);
  }
  return true;
}

int RPLAY_removeplayer(CustomTeam& team, int slot) {
  const int n = RPLAY_freeslot(team);
  // On an empty roster n is 0, so this refuses every slot and returns 0.
  if (slot < 0 || slot >= n) return n;
  // With 5 players and slot 1 removed, slots 2 to 4 move to 1 to 3, slot 4 is emptied and 5 is
  // returned. Stopping before n - 1 keeps the read of s + 1 inside the filled slots.
  for (int s = slot; s < n - 1; s++) {
    team.players[static_cast<std::size_t>(s)] = team.players[static_cast<std::size_t>(s) + 1];
    team.team.roster[static_cast<std::size_t>(s)] = team.team.roster[static_cast<std::size_t>(s) + 1];
  }
  rplayempty(team, n - 1);
  return n;
}
