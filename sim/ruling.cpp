// End-of-play rulings: the live-ball checks, the ruling read from the play
// log, applying it, the change of possession, and message 59.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/debug.h"
#include "core/gamemode.h"
#include "core/shelllog.h"
#include "sim/injury.h"
#include "core/fixed.h"
#include "core/random.h"
#include "core/input/ctrlconfig.h"
#include "core/seams/flow_seam.h"
#include "core/seams/officials_seam.h"
#include "sim/officials.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "sim/control.h"
#include "sim/wind.h"
#include "league/bytes.h"
#include "league/matchbooks.h"
#include "league/matchteam.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "sim/afterwhistle.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/penalty.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "league/stattally.h"
#include "audio/aud.h"
#include "sim/fieldmsg.h"
#include "sim/matchwords.h"
#include "sim/presentation.h"

std::int32_t linetogain = 0;
std::int32_t lastscrimmagex = 0, lastscrimmagey = 0;
std::int32_t nextspotx = 0, nextspoty = 0;
std::int32_t markerx = 0, markery = 0;
PlayRuling ruling;

namespace {

// Bit 24 of the flag word: in practice, the offense reached the end zone.
constexpr std::uint32_t PF_PRACTICESCORE = 1u << 24;
constexpr std::int32_t kGoal = UNITS(800);

bool snappedplay = false;  // the last ruled play was snapped

// A kick-off set up before the change of possession picked its sets from
// the books the sides held then (the scorers' offensive book for the
// receivers, the receivers' defensive one for the kickers): the same picks
// again from each team's own book.
void rulingkickoffbooks() {
  for (int side = 0; side < 2; side++) {
    const int form = pres::PBOOK_fixedplay(side, 2);
    const int team = side == 0 ? offenseteam : defenseteam;
    pres::PCALL_callformation(side, form);
    matchteams[team].formationrow = static_cast<std::uint16_t>(form);
    pres::PBOOK_findplay(side, form);
    ROSTER_setplaydata(team, form, 0);
  }
  if (playflags & PF_SAFETYKICK) pres::GAME_freekickplay();
}

void postat(std::uint8_t kind, std::int32_t x, std::int32_t y, const FieldPlayer* player) {
  curlogevent.kind = kind;
  curlogevent.x = static_cast<std::int16_t>(x >> 16);
  curlogevent.y = static_cast<std::int16_t>(y >> 16);
  curlogevent.player = PLYR_ref(player);
}

std::int32_t ballx() { return ballobject ? ballobject->x : scrimmagex; }
std::int32_t bally() { return ballobject ? ballobject->y : scrimmagey; }

int teamof(const PlayLogEvent& e) { return e.player < 0 ? -1 : (e.player >> 8); }

// The carrier's reach beyond his centre: from his collision box.
std::int32_t bodyreach(const FieldPlayer* p) {
  const CollisionShape* shape = p->model ? COLL_shape(p->model) : nullptr;
  if (!shape || !(shape->flags & SHAPE_BOX1)) return 0;
  const int off = shape->box1.xoff, width = shape->box1.radius;
  const std::uint32_t f = p->model->flags;
  if ((f & DF_BUSY) && p->animid == 4) return p->animbytes[1] == 0 ? UNITS(off - width) : UNITS(off + width - 4);
  if ((f & DF_BUSY) && p->animid == 29) return UNITS(off + width + 1);
  return UNITS(off + width - 3);
}

// Steps 2-4 of the live-ball check: the ball out of bounds or dead behind
// an end line.
void ballout() {
  FieldPlayer* carrier = ballcarrier;
  if (ballstate == BS_PASS && (playflags & PF_BACKWARDPASS)) {
    landingspot.x = LANDING_NONE;
    BALL_makeloose();
  }
  postat(EVK_OUTOFBOUNDS, ballx(), bally(), carrier);
  std::uint8_t sub = 0;
  std::uint32_t extra = 0;
  std::int16_t y = curlogevent.y;
  if (carrier) {
    if (securityticks) {
      if (gainstate != 6) FLOW_incomplete();
      securityticks = 0;
    }
    const std::int32_t cy = carrier->model ? carrier->model->y : bally();
    if (progressy != TRACK_NONE && progressy > cy) {
      y = static_cast<std::int16_t>(progressy >> 16);
      sub = 37;
      extra = static_cast<std::uint32_t>(progressfacing);
    } else {
      sub = static_cast<std::uint8_t>(carrier->bodytop);
      extra = static_cast<std::uint32_t>(PLYR_getfacing(carrier) & 4095);
    }
  } else {
    if (ballstate == BS_PUNT || ballstate == BS_KICKOFF) {
      if (ballstate == BS_KICKOFF) {
        curlogevent.kind = EVK_KICKOFFDEAD;
        EVT_post();
        if (bally() >= -kGoal) PEN_throwflag(18, AI_playkicker(), bally(), bally());
      }
      endzoneflag = 60;
    }
  }
  postat(EVK_OUTOFBOUNDS, ballx(), bally(), carrier);
  curlogevent.y = y;
  curlogevent.sub = sub;
  curlogevent.extra = extra;
  EVT_post();
  FLOW_balldead(30, 210);
  FLOW_stopgameclock(3);
}

// The tackle's or out-of-bounds spot moved along a direction.
void moveby(std::int32_t* x, std::int32_t* y, std::int32_t dir, std::int32_t length) {
  std::int32_t s = 0, c = 0;
  FIXED_sincos(dir, &s, &c);
  *x += FIX_mul(s, UNITS(length));
  *y += FIX_mul(c, UNITS(length));
}

// The called play is a run: its class is read as the down counting reads
// it (a kicking play first, then a pass play, then a run).
bool runplay() { return (playflags & (PF_KICKPLAY | PF_PASSPLAY | PF_RUNPLAY)) == PF_RUNPLAY; }

}  // namespace

// ---- The ruling's bytes -------------------------------------------------------------------

void FLOW_writeruling(ByteWriter& w, const PlayRuling& r) {
  w.le16(static_cast<std::uint16_t>(r.points));
  w.le32(static_cast<std::uint32_t>(r.spotx));
  w.le32(static_cast<std::uint32_t>(r.spoty));
  for (int i = 0; i < 8; i++) w.u8(0);
  w.le16(r.flags);
  w.le16(static_cast<std::uint16_t>(r.nextdown));
}

PlayRuling FLOW_readruling(ByteReader& r) {
  PlayRuling out;
  out.points = static_cast<std::int16_t>(r.le16());
  out.spotx = static_cast<std::int32_t>(r.le32());
  out.spoty = static_cast<std::int32_t>(r.le32());
  for (int i = 0; i < 8; i++) r.u8();
  out.flags = r.le16();
  out.nextdown = static_cast<std::int16_t>(r.le16());
  return out;
}

// ---- Live ball ------------------------------------------------------------------------------

void FLOW_liveballcheck() {
  const std::int32_t by = bally();
  // 1. Crossing the line.
  if (by > scrimmagey && !(playflags & (PF_PASTLINE | PF_SAFETYKICK))) {
    playflags |= PF_PASTLINE;
    postat(EVK_PASTLINE, ballx(), by, ballcarrier);
    EVT_post();
    if (playflags & PF_ICONS) UCTL_hideicons();
    if (ballcarrier) pres::CAM_setfocuscode(5);
    playflags &= ~(PF_PASSPLAY | PF_KICKPLAY);
  }
  // 2. The sideline.
  std::int32_t measure = std::abs(ballx());
  if (ballcarrier && ballcarrier->model) measure = std::abs(ballcarrier->model->x) + bodyreach(ballcarrier);
  if (measure >= UNITS(400)) {
    ballout();
    return;
  }
  // 3. The own end zone and end line.
  if (by <= -kGoal) playflags |= PF_OWNENDZONE;
  if (by <= UNITS(-952) || by >= UNITS(960)) {
    ballout();
    return;
  }
  // 4. The far end zone. Only the offense scores there: in a punt set-up
  // the kicking team is on defense and its punter, deep in his own end
  // zone, stands beyond the receivers' goal line with the ball.
  if (by >= kGoal && ballcarrier && ballcarrier->team == offenseteam) {
    if (securityticks) {
      playflags |= PF_ENDZONECATCH;
      return;
    }
    postat(EVK_TOUCHDOWN, ballx(), by, ballcarrier);
    EVT_post();
    FLOW_balldead(40, 210);
    FLOW_stopgameclock(3);
  }
}

void FLOW_incomplete() {
  const FlowTraceScope trace("FLOW_incomplete");
  postat(EVK_INCOMPLETE, ballx(), bally(), nullptr);
  EVT_post();
  if (offenseteam == 1) AUD_musicjump(13);
  FLOW_stopgameclock(3);
  FLOW_balldead(40, 210);
  if (playflags & PF_POSSCHANGED) return;
  const FieldPlayer* aimed = passreceiver;
  if (!ballcarrier && !(playflags & PF_TIPPED)) {
    if (std::abs(ballx()) > UNITS(448)) pres::GAUD_chance(17, 25);
    return;
  }
  if (!ballcarrier && (playflags & PF_TIPPED) && aimed && aimed->model) {
    bool near = false;
    for (int slot = 0; slot < 11; slot++) {
      const FieldPlayer* p = PLYR_get(offenseteam, slot);
      if (p && p != aimed && p->model &&
          FIX_octlength(p->model->x - aimed->model->x, p->model->y - aimed->model->y) < UNITS(48))
        near = true;
    }
    if (!near) pres::GAUD_chance(18, 30);
    if (aimed->team != offenseteam) pres::GAUD_chance(16, 30);
    return;
  }
  if (aimed && aimed->model && FIX_octlength(aimed->model->x - ballx(), aimed->model->y - bally()) >= UNITS(80))
    pres::GAUD_chance(15, 30);
}

void FLOW_spotevent(FieldPlayer* tackler) {
  const FlowTraceScope trace("FLOW_spotevent", {PLYR_ref(tackler)});
  if (playover) return;
  postat(EVK_TACKLE, ballx(), bally(), tackler);
  curlogevent.sub = 0;
  curlogevent.extra = 0;
  if (ballcarrier) {
    if (playflags & PF_ENDZONECATCH) {
      postat(EVK_TOUCHDOWN, ballx(), kGoal, ballcarrier);
      EVT_post();
      FLOW_stopgameclock(3);
      return;
    }
    std::int32_t y = FLOW_carriery(ballcarrier);
    if (progressy != TRACK_NONE && progressy > y) y = progressy;
    curlogevent.y = static_cast<std::int16_t>(y >> 16);
  } else {
    curlogevent.sub = 255;
    curlogevent.extra = ballstate;
  }
  EVT_post();
}

void FLOW_carrierspot(const FieldPlayer* player, std::int32_t xy[2], std::int32_t* dir) {
  xy[0] = player && player->model ? player->model->x : ballx();
  xy[1] = player && player->model ? player->model->y : bally();
  if (dir) *dir = 0;
}

std::int32_t FLOW_carriery(const FieldPlayer* player) {
  std::int32_t xy[2];
  FLOW_carrierspot(player, xy, nullptr);
  return xy[1];
}

int FLOW_rulingpoints() { return ruling.points; }

// ---- The ruling -------------------------------------------------------------------------------

int FLOW_measurecheck() {
  if (FE_inpractice() || PEN_pending() || linetogain >= kGoal || nextspoty == kGoal || nextspoty == scrimmagey ||
      (playflags & PF_POSSCHANGED2) || ((period == 2 || period == 4) && clockseconds == 0))
    return 0;
  FLOW_queuetext(FieldRoutine::Pause, 0);
  pres::FTXT_eventbanner(10, 0);
  if (((period == 2 || period == 4 || period == 5) && clockseconds < 120) || (playflags & PF_GAMECLOCK))
    FLOW_stopgameclock(2);
  measurement = 1;
  return 1;
}

void FLOW_ruleplay() {
  musicyards = 3;  // the music cue of the carrier's gains
  nextspotx = scrimmagex;
  nextspoty = scrimmagey;
  int points = 0;
  bool snapped = false;
  int cls = 1;
  int nextdown = down;
  std::uint16_t flags = 0;
  int T = -1;
  int K = 0;
  FieldPlayer* P = nullptr;
  FieldPlayer* Q = nullptr;
  auto spotat = [](std::int32_t x, std::int32_t y) {
    nextspotx = UNITS(x);
    nextspoty = UNITS(y);
  };
  auto kickdead = [&](const PlayLogEvent& e, std::int32_t x) {
    if (e.y < -800) {
      spotat(0, -960);
      endzoneflag = 1;
    } else {
      spotat(x, e.y);
      endzoneflag = -1;
    }
  };
  const int n = EVT_count();
  for (int i = 0; i < n; i++) {
    const PlayLogEvent& e = *EVT_get(i);
    bool end = false;
    switch (e.kind) {
      case EVK_SNAP: snapped = true; cls = 9; break;
      case EVK_SNAPTAKEN: case EVK_PUNTFIELDED: case EVK_INTERCEPTED: cls = 0; break;
      case EVK_PASS: cls = 3; break;
      case EVK_CAUGHT: case EVK_HANDOFF: P = PLYR_fromref(e.player); cls = 0; break;
      case EVK_PITCH: cls = 2; break;
      case EVK_PUNTKICKED:
        cls = 5;
        if (down == -1) T = teamof(e);
        break;
      case EVK_PUNTDEAD: case EVK_FAIRCATCH:
        spotat(e.x, e.y);
        cls = 5;
        if (e.y < -800) {
          spotat(0, -960);
          endzoneflag = 1;
        }
        end = true;
        break;
      case EVK_KICKOFFDEAD: kickdead(e, 0); break;
      case EVK_KICKOFFKICKED: T = teamof(e); cls = 4; break;
      case EVK_KICKOFFFIELDED:
        if (teamof(e) == T && T >= 0) {
          spotat(-e.x, -e.y);
          end = true;
        }
        cls = 0;
        break;
      case EVK_PLACEKICK: cls = 7; break;
      case EVK_KICKGOOD:
        if (!FE_inpractice()) points = down == 0 ? 1 : 3;
        if (offenseteam == 0) AUD_musicjump(13);
        break;
      case EVK_KICKNOGOOD: AUD_musicjump(offenseteam == 0 ? 3 : 13); break;
      case EVK_FUMBLE: T = e.sub; K = e.y; cls = 6; break;
      case EVK_RECOVERED:
        if (K < e.y && T == offenseteam)
          spotat(e.x, K);
        else
          spotat(e.x, e.y);
        cls = 0;
        break;
      case EVK_INCOMPLETE: end = true; break;
      case EVK_OUTOFBOUNDS:
        if (cls == 3 && (securityticks || e.player < 0)) break;
        end = true;
        if (e.player >= 0) {
          spotat(e.x, e.y);
          const std::int32_t dir = static_cast<std::int32_t>(e.extra & 4095);
          if (std::abs(FIX_turn(0, dir)) <= 1024) moveby(&nextspotx, &nextspoty, dir, 16);
          if ((playflags & PF_GAMECLOCK) && std::abs(nextspotx) >= UNITS(392)) FLOW_stopgameclock(3);
        } else if (cls == 2) {
          spotat(e.x, e.y);
        } else if (cls == 4 || cls == 5) {
          kickdead(e, 0);
        } else if (cls == 6) {
          if (K < e.y && T == offenseteam) {
            if (e.y > 800) {
              spotat(0, -960);
              endzoneflag = 1;
              flags |= RF_TURNOVER;
            } else {
              spotat(e.x, down == 4 ? K : e.y);
            }
          } else {
            spotat(e.x, e.y);
          }
        } else {
          spotat(e.x, e.y);
        }
        break;
      case EVK_TOUCHDOWN:
        if (e.player >= 0 && e.y > 0) {
          spotat(e.x, 800);
          end = true;
        }
        break;
      case EVK_TACKLE:
        if (e.sub != 255) {
          spotat(e.x, e.y);
          moveby(&nextspotx, &nextspoty, e.sub * 32, static_cast<std::int32_t>(std::min<std::uint32_t>(e.extra, 960)));
          if ((playflags & PF_GAMECLOCK) && std::abs(nextspotx) >= UNITS(392)) FLOW_stopgameclock(3);
        }
        Q = PLYR_fromref(e.player);
        break;
      case EVK_KNEEL: spotat(e.x, e.y); end = true; break;
      default: break;
    }
    if (end) break;
  }
  snappedplay = snapped;
  if (!snapped) {
    // 3. The play did not happen.
    if (playclockpending == PLAYCLOCK_NONE && playclockstate == 0) FLOW_setplayclock(40, 2);
  } else {
    // 4.
    nextspoty = std::min(nextspoty, kGoal);
    if (nextspoty < -kGoal) nextspoty = UNITS(-802);
    // The tally reads the play from the log: bit 0 of the statistics flags
    // tells it (and the down counting) that the other side ended with the
    // ball. A network client tallies the log the host sends and takes the
    // host's statistics: its own ruling credits nothing.
    statflags = static_cast<std::uint16_t>((statflags & ~1u) | ((playflags & PF_POSSCHANGED) ? 1u : 0u));
    if (NETG_ishost(0)) STAT_tallyplay(EVT_count() - 1, nextspoty >> 16);
    FLOW_setplayclock(40, 1);
    FLOW_startplayclock();
    const int off = offenseteam;
    if (down >= 1 && down <= 4) {
      // 5. Scrimmage downs.
      if (playflags & PF_POSSCHANGED) {
        flags |= RF_FIRSTDOWN;
        nextdown = 1;
        FLOW_setplayclock(25, 2);
      } else {
        if (cls == 7 && !FE_inpractice()) {
          if (points > 0) {
            flags |= RF_KICKOFF;
          } else {
            nextspoty = std::clamp(scrimmagey - UNITS(112), UNITS(-784), UNITS(480));
            flags |= RF_TURNOVER;
          }
        }
        if (nextspoty >= linetogain) {
          if (nextspoty - linetogain < UNITS(8) && FLOW_measurecheck()) {
            FLOW_requestsignal(30, 2);
            pres::CUE_dispatch(2, 14);
          }
          if (nextspoty < kGoal) STAT_addgameteam(off, 12, 1);
          flags |= RF_FIRSTDOWN;
          nextdown = 1;
        } else if (!(flags & RF_TURNOVER)) {
          if (linetogain - nextspoty < UNITS(8) && FLOW_measurecheck()) {
            FLOW_requestsignal(31, 5);
            pres::CUE_dispatch(2, 14);
          }
          if (down < 4 && !FE_inpractice()) {
            nextdown = down + 1;
          } else {
            nextdown = 1;
            if (!FE_inpractice()) flags |= RF_TURNOVER;
          }
        }
      }
      if (playflags & PF_POSSCHANGED2) {
        flags &= static_cast<std::uint16_t>(~(RF_TURNOVER | RF_FIRSTDOWN));
        flags |= RF_FIRSTDOWN;
        nextdown = 1;
        FLOW_setplayclock(25, 2);
      }
      if (nextspoty >= kGoal) {
        if (!FE_inpractice())
          points = 6;
        else
          playflags |= PF_PRACTICESCORE;
      }
    } else if (down == 0) {
      // 6. The conversion try.
      if (cls != 7) STAT_addgameteam(off, 13, 1);
      if (nextspoty >= kGoal) {
        points = 2;
        if (off == 0) AUD_musicjump(1);
        pres::FTXT_postplayevent(11, off, nullptr, nullptr);
        STAT_addgameteam(off, 14, 1);
      } else if (FLOWSEAM_answers().kickedtry) {
        pres::FTXT_postplayevent(19, off, nullptr, nullptr);
      } else {
        pres::FTXT_postplayevent(12, off, nullptr, nullptr);
        AUD_musicjump(off == 0 ? 3 : 13);
      }
      if (nextspoty <= -kGoal) nextspoty = 0;
      flags |= RF_KICKOFF;
    } else if (down == -1) {
      if (nextspoty >= kGoal && !FE_inpractice()) points = 6;
      flags |= RF_FIRSTDOWN;
      nextdown = 1;
    }
    // 7. Scores, safeties and touchbacks.
    if (points == 6) {
      if (!FE_inpractice()) {
        AUD_musicjump(off == 0 ? 0 : 7);
        FLOW_stopgameclock(3);
        FLOW_setplayclock(25, 2);
        nextdown = 0;
        nextspotx = 0;
        nextspoty = UNITS(768);
        if (!PEN_pending() && ballcarrier) {
          FieldPlayer* c = ballcarrier;
          const AiCommand wait{CMD_WAIT, 8, 0, 0};
          const std::uint8_t running = c->queue[0].id;
          if (running == CMD_DIVE || running == CMD_LIEDOWN || running == CMD_HIT || running == CMD_PAIRLEAD ||
              running == CMD_PAIRPARTNER) {
            if (AI_QUEUELENGTH > 1) c->queue[1] = AiCommand{};
            AI_pushcommand(c, &wait);
          } else {
            if (c->model) c->model->flags &= ~DF_LOCKED;
            c->flags &= static_cast<std::uint8_t>(~PL_INACTIVE);
            AI_setcommand(c, &wait);
          }
          const AiCommand scorer{CMD_SCORER, 0, 0, 0};
          AI_appendcommand(c, &scorer);
          playover = static_cast<std::int16_t>(playover + 60);
        }
        pres::CUE_dispatch(2, 17, matchteams[off].info.number);
      } else {
        nextspoty = 0;
      }
    } else if (nextspoty < -kGoal) {
      if (endzoneflag < 0) {
        if (off == 0) AUD_musicjump(1);
        if (!PEN_pending()) pres::CUE_dispatch(2, 46, Q ? 1 : 0);
        FLOW_stopgameclock(3);
        flags |= RF_KICKOFF;
        endzoneflag = -1;
        points = -2;
      } else {
        nextspotx = 0;
        nextspoty = (flags & RF_TURNOVER) ? UNITS(480) : UNITS(-480);
        flags |= RF_FIRSTDOWN;
        nextdown = 1;
        endzoneflag = 1;
      }
    } else {
      endzoneflag = -1;
    }
    // 8.
    // The downs counted: a first down or a touchdown converts a third or
    // fourth down (result 0 or 1), anything else does not (2); the
    // turnover flag voids the conversion.
    STAT_countplaytype(points == 6 ? 1 : ((flags & RF_FIRSTDOWN) && !(flags & RF_TURNOVER)) ? 0 : 2, flags);
    CTRL_restoreconfigs();
  }
  // 9. The ruling is stored.
  markerx = std::clamp(nextspotx, UNITS(-368), UNITS(368));
  markery = nextspoty;
  ruling.points = static_cast<std::int16_t>(points);
  ruling.spotx = nextspotx;
  ruling.spoty = nextspoty;
  ruling.flags = flags;
  ruling.nextdown = static_cast<std::int16_t>(nextdown);
  if (!snapped) return;
  // 10. Celebrations and music.
  if (!PEN_pending()) {  // a pending penalty holds the ruling
    if (!(playflags & PF_POSSCHANGED) && points == 0 && down != -1) {
      if ((flags & RF_FIRSTDOWN) && P && nextspoty - scrimmagey > UNITS(192) && SYS_randrange(100) < 25)
        AI_celebrate(P, 5 + static_cast<int>(SYS_randrange(3)));
      if (Q && scrimmagey - nextspoty > UNITS(80) && SYS_randrange(100) < 60)
        AI_celebrate(Q, static_cast<int>(SYS_randrange(5)));
    }
    if (runplay()) {
      if ((flags & RF_FIRSTDOWN) || points == 0) {
        if (offenseteam == 0) AUD_musicjump(1);
      } else {
        AUD_musicjump(offenseteam == 0 ? 3 : 13);
      }
    }
  }
  // A score is replayed before its sentence shows (not a try; a penalty
  // that holds the ruling may still take the score away): a touchdown or
  // a field goal around its scorer, a safety around its tackler.
  if (ruling.points != 0 && down != 0 && !FE_inpractice() && !PEN_pending() && NETG_ishost(0)) {
    if (ruling.points > 0)
      pres::GAME_queuescorereplay();
    else if (Q && Q->team <= 1)
      pres::GAME_queuereplay(Q->team, 19, Q->slot);
    else
      pres::GAME_queuereplay(defenseteam, 19, 255);
  }
  // 11.
  if (measurement == 0)
    FLOW_applyruling();
  else
    FLOW_setplayclock(25, 2);
}

void FLOW_applyruling() {
  const int downatsnap = down;
  // 1.
  if (!FE_inpractice()) {
    FLOW_queuetext(FieldRoutine::PlayResult, 45);
    FLOW_queuetext(FieldRoutine::Pause, 1);
    FLOW_queuetext(FieldRoutine::WaitForFlow, 175);
  } else {
    FLOW_queuetext(FieldRoutine::WaitForFlow, 175);
    playflags &= ~PF_POSSCHANGED;
  }
  // 2.
  INJ_endplay();
  pres::FTXT_sendcaption("");
  // 3. The spot and the down.
  if (FE_inpractice() && !OFF_practicespotfree()) {
    scrimmagex = practicex;
    scrimmagey = practicey;
  } else {
    lastscrimmagex = scrimmagex;
    lastscrimmagey = scrimmagey;
    scrimmagex = ruling.spotx;
    scrimmagey = ruling.spoty;
  }
  down = ruling.nextdown;
  if (down != -1) playflags &= ~PF_SAFETYKICK;
  scrimmagex = std::clamp(scrimmagex, UNITS(-44), UNITS(44));
  // 4.
  if (downatsnap >= 1 && downatsnap <= 4) STAT_driveplay(0);
  // 5. Points.
  const int off = offenseteam & 1, def = defenseteam & 1;
  const bool safety = ruling.points < 0;
  if (ruling.points > 0) {
    if (ruling.points == 6) pres::GAUD_stoploop();
    matchteams[off].score = static_cast<std::uint16_t>(std::min(255, matchteams[off].score + ruling.points));
  } else if (safety) {
    matchteams[def].score = static_cast<std::uint16_t>(std::min(255, matchteams[def].score - ruling.points));
    STAT_drivestart();
    DriveSummary record;
    record.result = DRK_SAFETY;
    record.endtime = static_cast<std::uint16_t>((clockseconds & 0x1FFF) | ((period & 7) << 13));
    record.homescore = static_cast<std::uint8_t>(matchteams[0].score);
    record.awayscore = static_cast<std::uint8_t>(matchteams[1].score);
    STAT_logdrive(record);
  }
  if (ruling.points != 0) {
    // The run log keeps every score with the match's state after it.
    const int team = safety ? def : off;
    const int left = clockseconds;
    char line[120];
    std::snprintf(line, sizeof line, "score: team %d %+d, home %d away %d, period %d %d:%02d", team,
                  safety ? -ruling.points : ruling.points, matchteams[0].score, matchteams[1].score, period, left / 60,
                  left % 60);
    SHELL_logline(line);
  }
  // 6. The end of the game by score.
  if ((period == 4 && clockseconds == 0 && down == 0 && matchteams[off].score > matchteams[def].score) ||
      (period == 5 && ruling.points != 0)) {
    if (!safety) STAT_enddrive();
    FLOW_queuefinal(0);
    FLOW_queuetext(FieldRoutine::Pause, 15);
    period = 6;
  } else if (ruling.points > 0 && downatsnap != 0 && !FE_inpractice()) {
    // Any other touchdown or field goal: the board of the scoring drive
    // follows the play's sentence and holds the dead ball while it shows.
    // A try adds to a drive already told; a safety has started a new drive
    // whose board would be empty.
    FLOW_queuetext(FieldRoutine::ScoringSummary, SUMMARY_TIMERLIMIT / 2);
  }
  // 7. A kick-off next.
  if (ruling.flags & RF_KICKOFF) {
    down = -1;
    ruling.flags |= RF_TURNOVER;
    if (safety) pres::GAME_clearkickchoice();
    pres::GAME_setupnextplay();
    FLOW_stopgameclock(3);
    if (safety) {
      playflags |= PF_SAFETYKICK;
      pres::GAME_freekickplay();
      scrimmagey = UNITS(-480);
    }
  }
  // 8. Changes of possession.
  bool changed = false;
  if ((ruling.flags & (RF_CHANGENOW | RF_TURNOVER)) != (RF_CHANGENOW | RF_TURNOVER)) {
    if (ruling.flags & RF_CHANGENOW) {
      FLOW_changepossession();
      FLOW_setplayclock(25, 2);
      PEN_turnaround();
      playflags &= ~PF_POSSCHANGED2;
      changed = true;
    } else if (ruling.flags & RF_TURNOVER) {
      FLOW_changepossession();
      FLOW_setplayclock(25, 2);
      PEN_turnaround();
      playflags &= ~PF_POSSCHANGED2;
      FLOW_stopgameclock(3);
      playflags |= PF_POSSCHANGED;
      ruling.flags |= RF_FIRSTDOWN;
      changed = true;
    }
  }
  // The spot marker follows the field when the ball changes hands here:
  // the official sets the ball down at the marker, which must be the new
  // offense's line of scrimmage (a missed field goal or a turnover on
  // downs would otherwise leave the ball off the line, never ready for
  // the next snap). Before a kick-off the ball goes to the kick's spot
  // instead, wherever the marker lies.
  if (changed && !(ruling.flags & RF_KICKOFF)) {
    markerx = -markerx;
    markery = -markery;
  }
  // 9.
  STAT_driveflags();
  if (endzoneflag != -1) pres::FTXT_sendcaption("TOUCHBACK! ");
  // 10. First down.
  if ((ruling.flags & RF_FIRSTDOWN) && down >= 1 && down <= 4) {
    down = 1;
    linetogain = std::min(scrimmagey + UNITS(160), kGoal);
    const bool poss = (playflags & PF_POSSCHANGED) || changed;
    if (downatsnap >= 1 && downatsnap <= 4 && !(poss && !(ruling.flags & RF_CHANGENOW))) pres::FTXT_sendcaption("FIRST DOWN! ");
  }
  // 11.
  if (ruling.points == 6) pres::FTXT_sendcaption("TOUCHDOWN! ");
  if (safety) pres::FTXT_sendcaption("SAFETY! ");
  // 12.
  if (!FE_inpractice() && NETG_ishost(0)) STAT_applypending();
  EVT_clear();
  if (changed) GAME_clearword(4);
  // Practice sets its own next play: a kick-off only in kick-off practice.
  if (FE_inpractice()) pres::GAME_practicenextplay();
  // 13.
  if (down == 0) {
    linetogain = kGoal;
    GAME_setselection(-1);
  }
  // 14.
  if (FE_inpractice() && defenseteam != 1) {
    FLOW_changepossession();
    scrimmagex = -scrimmagex;
    scrimmagey = -scrimmagey;
  }
  // 15.
  playflags &= ~(PF_POSSCHANGED | PF_PASTLINE | PF_POSSCHANGED2);
  GAME_clearword(5);
  COACH_maytimeout();
  // Each team's own books for the side it now plays. A change of
  // possession above (or during the play) left the old offense's book on
  // side 0; what was looked up in the books since then is looked up again.
  if (ROSTER_reloadplays()) {
    if (down == -1)
      rulingkickoffbooks();
    else
      pres::GAME_possessionspots();
  }
  FLOW_netsendspot();
}

void FLOW_changepossession() {
  const FlowTraceScope trace("FLOW_changepossession");
  std::swap(offenseteam, defenseteam);
  // The books are not reloaded here: during a play the players' scripts
  // and formation data lie in them, and the kick-off's own change of sides
  // (GAME_kickoffsides) keeps the kicking team's set on side 1. The
  // ruling reloads them after the play (and the period change does).
  pres::GAME_possessionspots();
  FLOW_bookpossession();
  if (playflags & PF_POSSCHANGED) playflags |= PF_POSSCHANGED2;
  playflags &= ~PF_ENDZONECATCH;
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < 22; slot++)
      if (FieldPlayer* p = PLYR_get(team, slot)) {
        if (team == offenseteam)
          p->flags = static_cast<std::uint8_t>((p->flags | PL_OFFENSE) & ~PL_NOTARGET);
        else
          p->flags = static_cast<std::uint8_t>(p->flags & ~(PL_OFFENSE | PL_NOTARGET));
      }
  const std::uint32_t off = playflags & PF_HUMANOFFENSE, def = playflags & PF_HUMANDEFENSE;
  playflags = (playflags & ~(PF_HUMANOFFENSE | PF_HUMANDEFENSE)) | (off << 1) | (def >> 1);
  playflags ^= PF_POSSCHANGED;
  pres::CAM_mirrorfield();
  AI_resetblocks();  // the engagements and the assignments
}

// ---- Message 59 ---------------------------------------------------------------------------------

std::vector<std::uint8_t> FLOW_spotmessage() {
  std::vector<std::uint8_t> m(9);
  ByteWriter w(m);
  w.u8(NETM_SPOT);
  w.le32(static_cast<std::uint32_t>(linetogain));
  w.le32(static_cast<std::uint32_t>(scrimmagey));
  return m;
}

void FLOW_netsendspot() {
  if (!NETG_ishost(1)) return;
  const std::vector<std::uint8_t> m = FLOW_spotmessage();
  NETG_broadcast(m.data(), static_cast<int>(m.size()), NETG_ALLCLIENTS);
}

int FLOW_netreceivespot(std::span<const std::uint8_t> message) {
  if (NETG_ishost(1)) {
    errorf("FLOW_netreceivespot - message 59 is the host's own, dropped\n");
    return 0;
  }
  ByteReader r(message);
  const std::uint8_t type = r.u8();
  const std::int32_t line = static_cast<std::int32_t>(r.le32());
  const std::int32_t y = static_cast<std::int32_t>(r.le32());
  if (!r.ok() || message.size() != 9 || type != NETM_SPOT) {
    errorf("FLOW_netreceivespot - message 59 of %zu bytes is not a spot, dropped\n", message.size());
    return 0;
  }
  if (line < -kGoal || line > kGoal || y < -kGoal || y > kGoal) {
    errorf("FLOW_netreceivespot - message 59 puts the spot off the field (%d, %d), dropped\n", line, y);
    return 0;
  }
  linetogain = line;
  scrimmagey = y;
  return 1;
}
