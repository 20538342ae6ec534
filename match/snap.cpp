/*
 * Starts a play and, before it, measures how settled the offense is. The slot lookup feeds the
 * snapper lookup, and the snap names that player in the play log before it hands him the ball. The
 * snap runs in a fixed order: clear what the last play left, post the event, release ball and
 * clocks, mark the play live, then start the AI and the replay record. The remaining helpers set
 * the play choices for a kick that follows a ruling.
 */
#include "core/gamemode.h"
#include "match/fieldside.h"
#include "match/snap.h"

#include "core/gameclock.h"
#include "core/input/ctrlconfig.h"
#include "core/seams/atline_seam.h"
#include "core/seams/matchpresent_seam.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "match/banners.h"
#include "match/betweenplays.h"
#include "match/camerapresets.h"
#include "match/gaud.h"
#include "match/playbook.h"
#include "match/playselect.h"
#include "match/replay.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "match/closeup.h"
#include "sim/coach.h"
#include "sim/fatigue.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/overlay.h"
#include "sim/paircontact.h"
#include "sim/penalty.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "match/practiceframe.h"

std::int16_t postplaycamera = 0;

namespace {

bool kick() { return down == -1; }
bool practice() { return FE_gamemode == 11; }
bool playeditor() { return practice() && practicemode == 1; }
int offense() { return offenseteam & 1; }

}  // namespace

void GAME_resetsnap() { postplaycamera = 0; }

int GAME_snapslot() {
  // On a kick the kicking team lines up in its kick set of book side 1
  // (match/betweenplays.h), on a scrimmage down in a set of its own book.
  // A kick's ball goes to the set's kicking player (byte 5), a scrimmage
  // down's to the slot that takes the snap (byte 4).
  const auto form = PBOOK_formation(kick() ? 1 : 0, matchteams[offense()].formationrow);
  const std::size_t at = kick() ? 5 : 4;
  // A record too short to hold the byte gives slot 0, and so does a slot number of FIELD_PLAYERS
  // or more.
  const int slot = form.size() > at ? form[at] : 0;
  return slot < FIELD_PLAYERS ? slot : 0;
}

FieldPlayer* GAME_snapper() { return PLYR_get(offense(), GAME_snapslot()); }

// The result is a weight, not a number of players. One player running to a target usually adds 3:
// 2 for the command and 1 from the general rule at the end. Zero means that nobody holds up the
// snap.
int GAME_busycount() {
  if (practice()) {
    if (offensehidden) return 0;
    // A kick of this practice kind reads as busy until PF_WINDSHOWN is set, whatever the players
    // are doing.
    if (practicekind == 1 && (playflags & PF_KICKPLAY) && !(playflags & PF_WINDSHOWN)) return 2;
  }
  int busy = 0;
  for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
    const FieldPlayer* p = PLYR_get(offense(), slot);
    if (!p) continue;
    const int c = AI_running(p);
    if (p->team == 0 && p->slot == 0) {
      if (c != 0 && c != CMD_FLINCH && !playeditor()) busy += 2;
      continue;
    }
    if (c == CMD_GOTOTARGET) busy += 2;
    if (p->model && (p->model->flags & 2)) {
      if (!PLYR_animisrest(p)) busy += 1;
      continue;
    }
    if (c == 0 || c == CMD_FLINCH) continue;
    if (c == CMD_MOTION) {
      if (!p->model) continue;
      const ObjMotion& m = OBJ_motion(p->model);
      // A player in motion who stands still adds nothing; with a positive vy he weighs 2,
      // otherwise 1.
      if (m.vx == 0 && m.vy == 0) continue;
      busy += m.vy > 0 ? 2 : 1;
      continue;
    }
    busy += 1;
  }
  return busy;
}

void GAME_snap() {
  // 1.
  EVT_clear();
  netforcedsnap = -1;
  postplaycamera = 0;
  // Even when no play starts, the pending event, the forced snap and the post-play camera have
  // already been cleared.
  if (playeditor() || whistle != 0) return;
  // 2.
  FLOW_showofficials(1);
  FTXT_closeresult();
  FTXT_closeclockbanner();
  FTXT_clearbanners();
  GAUD_afterplay();
  // 3.
  FieldPlayer* snapper = GAME_snapper();
  curlogevent.kind = EVK_SNAP;
  curlogevent.sub = 0;
  curlogevent.x = static_cast<std::int16_t>(scrimmagex >> 16);
  curlogevent.y = static_cast<std::int16_t>(scrimmagey >> 16);
  curlogevent.player = PLYR_ref(snapper);
  EVT_post();
  UCTL_waitwind();
  teamlinestate[0] = teamlinestate[1] = 2;
  // 4.
  if (!kick()) {
    PEN_checkoffside();
    UCTL_storeplayerlocks();
    AI_snapball(snapper);
    if (!(playflags & PF_GAMECLOCK)) FLOW_startgameclock();
    GAUD_reaction(7);
    COACH_rememberplay(pcallplay[PCALL_OFFENSE]);
  } else {
    // The clock waits for the kick to be touched late in a half.
    const bool late = (period == 2 || period == 4) && clockseconds <= 120;
    if (!late && !(playflags & PF_GAMECLOCK)) FLOW_startgameclock();
    // The kicker's run-up starts with the ball in his hands.
    AI_snapball(snapper);
    SIDE_endcutaway();
    INJ_endscene();
  }
  // 5.
  FLOW_stopplayclock();
  PLYR_recoverfatigue();
  AI_sortreceivers();
  playflags = (playflags & 0x3BE3B7FFu) | PF_LIVE;
  // 6.
  if (STAT_drive().team != offense() && down >= 1) STAT_drivestart();
  STAT_redzonecheck();
  AI_beginplay();
  if (!(playflags & PF_KICKPLAY)) CAM_setfocuscode(2);
  RPLY_startrecord();
  // 7.
  if (kick()) {
    pcallplay[PCALL_OFFENSE] = pcallplay[PCALL_DEFENSE] = PCALL_NONE;
    pcallformation[PCALL_OFFENSE] = pcallformation[PCALL_DEFENSE] = PCALL_NONE;
  }
  kickchoice = 0;
  CTRL_cleanconfigs();
  GFX_loadanimseqs();
}

// ---- The ruling's kick-off helpers ------------------------------------------------------

void GAME_setupnextplay() { GAME_nextplay(); }

void GAME_freekickplay() {
  for (int bookside = 0; bookside < 2; bookside++) {
    const int side = bookside == 0 ? PCALL_OFFENSE : PCALL_DEFENSE;
    pcallformation[side] = static_cast<std::uint16_t>(PBOOK_fixedplay(bookside, 0));
  }
  // This lookup reads the formation stored by the loop above, so it must follow it. The offense
  // side's play is left as it was.
  pcallplay[PCALL_DEFENSE] = static_cast<std::uint16_t>(PBOOK_findplay(1, pcallformation[PCALL_DEFENSE]) & 0xFFFF);
}

void GAME_clearkickchoice() { kickchoice = 0; }
