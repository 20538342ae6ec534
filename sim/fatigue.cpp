/*
 * Keeps each roster player's tiredness and uniform wear in his game state, reached from a field
 * player through his team's seat table. A play runs in order: PLYR_recoverfatigue clears the
 * charge flags and running ticks and arms the booking, PLYR_addfatigue charges players during the
 * play, and PLYR_bookfatigue turns flags and ticks into fatigue once. Clearing the flags or ticks
 * before the booking would lose that play's effort. Weather wear is separate and ignores the
 * fatigue switch.
 */
#include "sim/fatigue.h"

#include <algorithm>

#include "core/gamemode.h"
#include "core/random.h"
#include "league/cteam.h"
#include "core/gamemain.h"
#include "render/3d/playermodel.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"

std::uint8_t fatigueon = 1;
std::uint8_t fatiguearmed = 0;

namespace {

// Fatigue charged per play by position code 0-24.
constexpr std::uint8_t kSteps[25] = {3, 2, 2, 3, 1, 0, 0, 0, 0, 0, 1, 1, 1,
                                     1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0};
constexpr int kMax = 99;

// Null for a seat holding no valid roster index, so callers must test the result.
GameState* stateof(const FieldPlayer* p) {
  if (!p || p->team > 1 || p->slot >= FIELD_PLAYERS) return nullptr;
  const std::uint16_t index = matchteams[p->team].seat[p->slot];
  if (index >= ROSTER_SLOTS) return nullptr;
  return &matchteams[p->team].state[index];
}

// The sum is clamped as an int before narrowing; otherwise 1 - 2 would wrap to 255.
void recover(GameState& g, int points) { g.fatigue = static_cast<std::uint8_t>(std::clamp(g.fatigue - points, 0, kMax)); }
void gain(GameState& g, int points) { g.fatigue = static_cast<std::uint8_t>(std::clamp(g.fatigue + points, 0, kMax)); }

// The field player seated on a roster index, or null.
FieldPlayer* onfield(int team, int index) {
  for (int s = 0; s < FIELD_PLAYERS; s++)
    if (matchteams[team].seat[static_cast<std::size_t>(s)] == index) return PLYR_get(team, s);
  return nullptr;
}

}  // namespace

void PLYR_addfatigue(FieldPlayer* p) {
  if (!p) return;
  p->flags |= PL_CHARGED;
  GameState* g = stateof(p);
  // Position codes above 24 share the last entry, which charges nothing.
  if (fatigueon && g) gain(*g, kSteps[std::min(p->position & 0x3F, 24)]);
}

void PLYR_recoverfatigue() {
  for (FieldPlayer* p = playerlist; p; p = p->next) {
    p->flags &= ~PL_CHARGED;
    p->runticks = 0;
  }
  if (fatigueon) {
    // A play clock of 10 gives 2 points, 25 gives 1, and 26 or more gives none.
    const int points = std::max(0, (40 - playclock) / 15);
    for (MatchTeam& t : matchteams)
      for (GameState& g : t.state) recover(g, points);
  }
  fatiguearmed = 1;
}

void PLYR_bookfatigue() {
  if (!fatiguearmed) return;
  // Disarmed before the switch is tested, so a repeated call books nothing even if fatigue is
  // turned on in between.
  fatiguearmed = 0;
  if (!fatigueon) return;
  for (int team = 0; team < 2; team++) {
    for (int i = 0; i < ROSTER_SLOTS; i++) {
      GameState& g = matchteams[team].state[static_cast<std::size_t>(i)];
      const FieldPlayer* p = onfield(team, i);
      if (!p) {
        recover(g, 2);
        g.playstate = 0;
        continue;
      }
      if (!(p->flags & PL_CHARGED)) recover(g, 1);
      // Whole steps only: 200 running ticks add 2, and fewer than 72 add none.
      gain(g, p->runticks / 72);
      g.playstate = static_cast<std::uint8_t>(g.playstate + 1);
      // The eighth play in a row costs one extra point and restarts the count.
      if (g.playstate >= 8) {
        g.playstate = 0;
        gain(g, 1);
      }
    }
  }
}

void PLYR_restall(int points) {
  if (!fatigueon) return;
  for (MatchTeam& t : matchteams)
    for (GameState& g : t.state) recover(g, points);
}

void PLYR_recover(int team, int index, int points) {
  if (!fatigueon || (team != 0 && team != 1) || index < 0 || index >= ROSTER_SLOTS) return;
  recover(matchteams[team].state[static_cast<std::size_t>(index)], points);
}

void PLYR_applyweather(FieldPlayer* p) {
  GameState* g = stateof(p);
  if (!g || !p->model) return;
  if ((STAD_currentflags() & 2) || CTEAM_iscustom(matchteams[p->team].info.number)) return;
  int step = 10, range = 672;
  if (matchweather == 1) {
    if (g->tint < 65) {
      g->tint = 65;
      MDL_setwear(p->model, static_cast<float>(g->tint) / 255.0f);
    }
    step = 15;
    range = 96;
  } else if (matchweather == 3) {
    range = 288;
  }
  // Shorter quarters wear faster: a quarterlength of 900 gives 64, 300 gives 104. A smaller range
  // also makes wear likelier.
  const int chance = (900 - quarterlength) / 15 + 64;
  if (static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(range))) <= chance) {
    g->tint = static_cast<std::uint8_t>(std::min(255, g->tint + step));
    MDL_setwear(p->model, std::min(1.0f, static_cast<float>(g->tint) / 255.0f));
  }
}
