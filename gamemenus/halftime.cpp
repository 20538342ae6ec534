/*
 * Runs the halftime menu as a blocking episode over the stopped match. IGM_runhalftime starts it
 * at once or sets halftimewaiting, which IGM_halftimepoll checks until speech is idle; both paths
 * end in IGM_halftime. That function quiets sound and field text, runs HALFTIMEinfo in a loop, and
 * undoes the same steps afterwards. A replay asked for in the menu comes back through
 * igmstate.replayrequest: the screen closes, the replay plays, and the loop opens the menu again.
 */
#include "gamemenus/halftime.h"

#include <cstdio>
#include <vector>

#include "audio/speech.h"
#include "gamemenus/igmscreens.h"
#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "gamemenus/scoring.h"
#include "league/matchteam.h"
#include "match/igmroutines.h"
#include "match/celeb.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"
#include "match/gamestart.h"
#include "match/gaud.h"
#include "render/2d/presenthelp.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "net/netgame.h"
#include "sim/control.h"
#include "sim/vocab.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/popup.h"

namespace {

// Kept outside the screen's own state because the loop in IGM_halftime builds the menu anew on
// each pass: it starts on RESUME GAME and stands on INSTANT REPLAY after a replay.
int halftimecursor = HI_RESUME;

struct HalftimeScreen {
  Control* menu = nullptr;
  MenuSpec menudesc{};
  char scores[2][8] = {"", ""};
};
HalftimeScreen halftimescreen;

bool halftimehuman() { return matchcontrollers[0] != 0xFF; }

EventCode halftimereplay0(EventCode) { return IGM_viewreplay(nullptr); }
EventCode halftimereplay1(EventCode) { return IGM_replayfiles(nullptr); }
OptionEntry halftimereplayentries[2] = {{"VIEW CURRENT", halftimereplay0}, {"LOAD/SAVE", halftimereplay1}};
OptionList halftimereplaylist{2, 0, halftimereplayentries};

EventCode halftimeuserstats(ScreenItem*) { return IGM_openscreen(IGMS_USERRECORDS); }

// Overwrites the second and third lines, so IGM_menulines has to return at least three.
std::vector<std::string> halftimelines() {
  std::vector<std::string> lines = IGM_menulines("HALFTIME", halftimescreen.menu, IGM_halftimeitems, HI_COUNT);
  lines[1] = std::string(halftimescreen.scores[0]) + " - " + halftimescreen.scores[1];
  lines[2] = "HALF";
  return lines;
}

void halftimeenter(void*) {
  HalftimeScreen& s = halftimescreen;
  igmstate.replayrequest = 0;
  // Team 1's score comes first: 14 for matchteams[1] and 7 for matchteams[0] read "14 - 7".
  std::snprintf(s.scores[0], sizeof s.scores[0], "%d", matchteams[1].score);
  std::snprintf(s.scores[1], sizeof s.scores[1], "%d", matchteams[0].score);
  s.menudesc = MenuSpec{MENUF_SOUNDS, 0, nullptr, 0, 1, 2, HI_COUNT, HI_COUNT, IGM_halftimeitems,
                    &IGM_halftimeitems[halftimecursor]};
  s.menu = CTL_create(CTL_MENU, &s.menudesc);
  if (!s.menu) return;
  MENU_showitem(s.menu, &IGM_halftimeitems[HI_SCOREBOARD], IGM_scoreboardoffered() ? 1 : 0);
  MENU_selectitem(s.menu, &IGM_halftimeitems[halftimecursor]);
  CTL_setfocus(s.menu);
  IGM_drawsource(halftimelines);
}

EventCode halftimeprocess(void*, Control*, EventCode code) {
  if (code == EV_BACK || code == EV_START) {
    GFX_selectsound();
    IGM_closemenu(0);
  }
  return EV_NONE;
}

void halftimeexit(void*) {
  // The draw source reads halftimescreen.menu, so it is taken away before the control is
  // destroyed.
  IGM_drawsource(nullptr);
  if (halftimescreen.menu) CTL_destroy(halftimescreen.menu);
  halftimescreen.menu = nullptr;
}

}  // namespace

ScreenItem IGM_halftimeitems[HI_COUNT] = {
    {"RESUME GAME", 0, 2, nullptr, IGM_resume},
    {"GAME STATS", 0, 2, nullptr, IGM_teamstatsitem},
    {"INDIVIDUAL STATS", 0, 2, nullptr, IGM_playerstats},
    {"USER STATS", 0, 2, nullptr, halftimeuserstats},
    {"INJURY REPORT", 0, 2, nullptr, IGM_injuryreport},
    {"INSTANT REPLAY", 0x85, 2, &halftimereplaylist, nullptr},
    {"SCORING SUMMARY", 0, 2, nullptr, IGM_scoringsummary},
    {"SCORE BOARD", 0, 2, nullptr, IGM_scoreboard},
};

ScreenDesc HALFTIMEinfo{halftimeenter,
                        halftimeprocess,
                        halftimeexit,
                        "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR, ESC = RETURN TO GAME.| |~2 OR ~3.@~4|"
                        "   ~5|   LEFT/~8 RETURN TO GAME.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT "
                        "OPTION.|START, BUT3 = RETURN TO GAME.| |~1 OR ~2.",
                        "HALFTIMEinfo",
                        SCR_NOARGUMENT,
                        SCR_ANYSLOT,
                        SCRF_OWNBACK,
                        0};

void IGM_runhalftime() {
  if (commentarysettings.on && SPEECH_state() != 0) {
    igmstate.halftimewaiting = 1;
    return;
  }
  IGM_halftime();
}

void IGM_halftimepoll() {
  if (!igmstate.halftimewaiting || SPEECH_state() != 0) return;
  IGM_halftime();
}

void IGM_halftime() {
  // Cleared ahead of the checks below, so a halftime they turn down is not tried again by the poll
  // on the next frame.
  igmstate.halftimewaiting = 0;
  igmfrontend = 0;
  if (igmstate.halftimeshown || !halftimehuman() || igmstate.active) return;
  // Stays null when no net player is connected; the flag changes and the wait screen are then left
  // out.
  NetPlayer* local = NETG_connectedplayer() ? NETG_localplayer() : nullptr;
  if (local) {
    if (NETG_ishost(1) && igmfront.tellpeer) igmfront.tellpeer(3, 0);
    // The sharing flag is pushed before it is changed and popped after the loop, so the two calls
    // must stay paired.
    NETG_pushflags(local, IGMF_SHARING);
    NETG_setflags(local, ~IGMF_SHARING, 2);
    NETG_setflags(local, IGMF_PAUSE | IGMF_HOLDER, 1);
  }
  igmstate.menusblocked = 1;
  SPEECH_stop();
  GAUD_pause();
  FTXT_closemessage();
  FTXT_hidelayer();
  igmstate.pausingcontroller = 255;
  igmstate.active = 1;
  if (CELEB_active()) CELEB_end();
  halftimecursor = HI_RESUME;
  IGM_setdrivingcontroller(255);
  IGM_drawopen();
  for (;;) {
    igmstate.replayrequest = 0;
    igmstate.cutawaykind = 1;
    IGM_screenrun(&HALFTIMEinfo, local ? igmfront.waitscreen : nullptr);
    // No replay was asked for, so the player has chosen to go back to the game.
    if (!igmstate.replayrequest) break;
    RPLY_play();
    RPLY_focusball();
    // After a replay, period 7 ends the episode instead of opening the menu again.
    if (period == 7) break;
    halftimecursor = HI_REPLAY;
  }
  IGM_drawclose();
  FTXT_showlayer();
  igmstate.active = 0;
  GAUD_resume();
  // Set only once the episode has run, so a call turned down above does not use up the match's one
  // showing.
  igmstate.halftimeshown = 1;
  igmstate.menusblocked = 0;
  if (local) {
    NETG_setflags(local, ~(IGMF_PAUSE | IGMF_HOLDER), 2);
    NETG_popflags(local, IGMF_SHARING);
  }
  igmstate.cutawaykind = 0;
}
