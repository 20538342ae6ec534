/*
 * Hands the figure-drawing code two tables of functions: one reaches the players' pads, the
 * temperature and the particle emitters, the other the teams' uniforms. MHOOK_install fills both
 * and MHOOK_remove puts empty ones back. An emitter travels through the puff functions as a plain
 * pointer, which must be the one mhookpuffnew returned.
 */
#include "match/modelhooks.h"

#include <algorithm>
#include <cmath>

#include "league/cteam.h"
#include "league/roster.h"
#include "match/particles.h"
#include "match/weather.h"
#include "render/3d/playermodel.h"
#include "render/3d/uniforms.h"
#include "render/objects.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

namespace {

// Only the 22 field players' figures have a controller; others are left
// alone whatever their owner is.
int mhookforce(const DisplayObject* o) {
  if (!o) return -1;
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < 11; slot++) {
      const FieldPlayer* p = PLYR_get(team, slot);
      if (!p || (p->model != o && p->model2 != o)) continue;
      // -1 stands both for a figure that is no field player's and for a player no human controls.
      return (p->controller & CTL_HUMAN) ? PLYR_paddevice(p->controller & CTL_SLOTMASK) : -1;
    }
  return -1;
}

int mhooktemperature() { return temperature; }

void* mhookpuffnew(const std::int32_t point[3], const std::int16_t direction[3], std::uint16_t facing, int strength) {
  EmitterDesc d;
  for (int k = 0; k < 3; k++) {
    d.position[k] = point[k];
    d.direction[k] = direction[k];
  }
  d.facing = static_cast<std::int16_t>(facing);
  // Ten particles in all, two or three a step, so a puff is used up in four or five steps while
  // particles are free.
  d.toemit = 10;
  d.perstep = 3;
  d.size = 24;
  // Clamped before the cast, as a strength of 300 would otherwise wrap to 44.
  d.alpha = static_cast<std::uint8_t>(std::clamp(strength, 0, 255));
  d.growth = 230;
  // Null when the particle system is off or all emitters are taken.
  return GFX_emitternew(d);
}

int mhookpuffstep(void* e, const std::int32_t point[3], const std::int16_t direction[3], std::uint16_t facing) {
  // Returns 0 once the puff has emitted everything and its last particle has gone.
  return GFX_emitterstart(static_cast<Emitter*>(e), point, direction, static_cast<std::int16_t>(facing));
}

void mhookpuffdraw(void* e, OrderingTable* table) { GFX_emitterdraw(static_cast<Emitter*>(e), table); }
void mhookpufffree(void* e) { GFX_emitterfree(static_cast<Emitter*>(e)); }

// The uniforms' view of the league: the roster's teams and the custom ones.
int mhookteamcount() { return ROSTER_teamcount(); }
int mhookcustomflags(int team) {
  const CustomTeam* t = CTEAM_get(team);
  return t ? t->flags : 0;
}
const std::uint32_t* mhookcustompalette(int team, int side) {
  const CustomPalette* p = CTEAM_uniform(team, side);
  return p ? p->data() : nullptr;
}

}  // namespace

void MHOOK_install() {
  MDL_setuniformteams(UniformTeams{mhookteamcount, CTEAM_iscustom, CTEAM_baseteam, mhookcustomflags,
                                   mhookcustompalette, nullptr});
  MDL_sethooks(ModelHooks{mhookforce, mhooktemperature, mhookpuffnew, mhookpuffstep, mhookpuffdraw, mhookpufffree});
}

void MHOOK_remove() {
  MDL_sethooks(ModelHooks{});
  MDL_setuniformteams(UniformTeams{});
}
