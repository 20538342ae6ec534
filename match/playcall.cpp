// The play-call screen's life cycle and each side's windows.
#include "match/fieldside.h"
#include "match/igmroutines.h"
#include "match/playcall.h"
#include "match/pcallnet.h"
#include "match/replaynet.h"
#include "match/pcallpointer.h"
#include "match/fieldtext.h"

#include <algorithm>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/random.h"
#include "core/gamemain.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "frontend/lobby.h"
#include "league/matchteam.h"
#include "match/pcallbar.h"
#include "match/pcalllists.h"
#include "match/playart.h"
#include "match/playbook.h"
#include "match/pcallscreen.h"
#include "net/netgame.h"
#include "sim/coach.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/overlay.h"
#include "sim/vocab.h"
#include "match/gaud.h"
#include "ui/pointer.h"
#include "match/practicestate.h"

// Runs a play call from start to close as a state machine: PCALL_frame looks at pcallstate once
// per call and hands over to one step. PCALL_update sets up each side's stage, lists and windows
// and opens the screen, PCALL_animate eases the panels in, PCALL_activeframe serves the choosing,
// and PCALL_close, PCALL_slideout and PCALL_closed take it down in that order. PCALL_pause runs
// that closing and a reopening around the menu inside a single call, relying on pcallsavedstage
// and state 4 to bring the stages back. The steps share pcallselect for the sides and pcallpanels
// for the slides.
PcallPanel pcallpanels[PCALL_PANELS];
std::uint16_t pcallsavedstage[PCALL_SIDES] = {1, 1};
std::uint8_t pcallclosing = 0;
std::uint16_t pcallclockmark = 0;
std::uint8_t pcallpausedby = 0;
std::uint8_t* pcallthumbbits = nullptr;
std::uint8_t* pcalllabelbits = nullptr;

namespace {

constexpr std::uint32_t EDGES_PLAYCALL = 0xF8F10000u, EDGES_FIELD = 0x90000u;
constexpr std::uint32_t NETFLAG_HOSTCLOSE = 0x2000u, NETFLAG_SNAPSHOTS = 0x10000u;

int formationpanel(int side) { return side == PCALL_DEFENSE ? PANEL_DEFFORMATION : PANEL_OFFFORMATION; }
int playpanel(int side) { return side == PCALL_DEFENSE ? PANEL_DEFPLAY : PANEL_OFFPLAY; }
int waitpanel(int side) { return side == PCALL_DEFENSE ? PANEL_DEFWAIT : PANEL_OFFWAIT; }

// Halves of the extra screen size, rounded toward minus infinity.
int half(int extra) { return extra >= 0 ? extra / 2 : -((1 - extra) / 2); }

// Steps every panel `ticks` times; true when all are on their targets.
bool slide(int ticks) {
  bool done = true;
  for (int p = 0; p < PCALL_PANELS; p++) {
    std::int16_t& c = PCALL_slidecoord(p);
    for (int t = 0; t < ticks && c != pcallpanels[p].target; t++) c = PCALL_ease(c, pcallpanels[p].target);
    if (c != pcallpanels[p].target) done = false;
  }
  return done;
}

int pausekind() {
  if (practicemode == 1 || practicemode == 2) return 4;
  return PCALL_inpractice() ? 3 : 1;
}

// Ends the practice play call: the play is ready and the play clock full.
void practiceready() {
  practicestate |= 1;
  playclock = 25;
}

// Lists and cursors of a side at the start of a play call (0 when a list
// is empty).
bool setlists(int side) {
  // Walks down the playbook's menu lists: the chosen row of the top list gives the set list, and
  // the chosen row of that gives the play list. Each level is stored before the next lookup, and
  // false comes back at the first list without such a row, leaving the deeper fields as they were.
  PlaySelect& ps = pcallselect[side];
  const int book = PCALL_bookside(side);
  // Row 0 is the start in each list except for a computer offense, whose rows are looked up; with
  // down at -1 it starts at row 0 too.
  const bool computer = side == PCALL_OFFENSE && ps.stage == PS_COMPUTER && down != -1;
  ps.formcursor = static_cast<std::uint16_t>(computer ? PCALL_findgroup(side) : 0);
  const auto top = PBOOK_menulist(book, ps.toplist);
  if (ps.formcursor >= top.size()) return false;
  ps.setlist = top[ps.formcursor].child;
  ps.setcursor = static_cast<std::uint16_t>(computer ? PCALL_findset(side) : 0);
  const auto set = PBOOK_menulist(book, ps.setlist);
  if (ps.setcursor >= set.size()) return false;
  ps.playlist = set[ps.setcursor].child;
  ps.pagestart = 0;
  if (PBOOK_menulist(book, ps.playlist).empty()) return false;
  PCALL_fillpage(side);
  return true;
}

// Takes a side's window out of play calling: its frames hidden, no lineup
// redraw and, with `panels`, its panels hidden and the window closed.
void shutwindow(int side, bool panels) {
  PlaySelect& ps = pcallselect[side];
  if (panels) {
    PCALL_showpanel(playpanel(side), false);
    PCALL_showpanel(formationpanel(side), false);
    ps.flags |= PSF_CLOSED;
  }
  PCALL_hideframes(side, 0);
  PCALL_hideframes(side, 1);
  ps.windowshown = 0;
  ps.flags &= static_cast<std::uint16_t>(~PSF_LINEUP);
}

}  // namespace

int PCALL_offscreen(int panel) {
  // At 800 x 600 these come to 80 + 620 = 700, 60 + 240 = 300 and 60 + 180 = 240. The sign gives
  // the direction, negative for left or up, so the result can be added to a resting coordinate.
  const int across = half(SYS_screenwidth() - 640) + 620;
  const int updown = half(SYS_screenheight() - 480) + 240;
  const int waiting = half(SYS_screenheight() - 480) + 180;
  switch (panel) {
    case PANEL_SITUATION:
    case PANEL_HEADER: return -across;
    case PANEL_DEFFORMATION:
    case PANEL_DEFPLAY: return -updown;
    case PANEL_OFFFORMATION:
    case PANEL_OFFPLAY: return updown;
    case PANEL_OFFWAIT: return waiting;
    case PANEL_DEFWAIT: return -waiting;
    default: return 0;
  }
}

std::int16_t& PCALL_slidecoord(int panel) {
  PcallPanel& p = pcallpanels[panel];
  return panel == PANEL_SITUATION || panel == PANEL_HEADER ? p.x : p.y;
}

void PCALL_showpanel(int panel, bool on) { pcallpanels[panel].shown = pcallpanels[panel].visible = on; }

bool PCALL_screenup() { return (pcallselect[PCALL_DEFENSE].flags & PSF_UP) != 0; }

void PCALL_init() {
  PCALL_resetselect();
  PCALL_resetscreen();
  pcallthumbbits = static_cast<std::uint8_t*>(GMEM_heapalloc(PCALL_THUMBBYTES));
  pcalllabelbits = static_cast<std::uint8_t*>(GMEM_heapalloc(PCALL_LABELBYTES));
  // A failed allocation is reported and start-up goes on with a null pointer, so code that uses
  // either bitmap must test it first.
  if (!pcallthumbbits || !pcalllabelbits)
    errorf("PCALL_init - no room for the thumbnail and label bitmaps; they are skipped\n");
  pcallstate = 0;
  pcallsavedstage[0] = pcallsavedstage[1] = 1;
  pcallclosing = 0;
  pcallclockmark = 0;
  for (PcallPanel& p : pcallpanels) p = PcallPanel{};
  PCALL_resettexts();
  PCALL_buildobjects();
}

void PCALL_exit() {
  // This has to come before the resets, because PCALL_close reads the up bit and the pointer side
  // to release the frames and the pointer mode. The slide-out state it sets is overwritten with 0
  // below.
  if (PCALL_screenup()) PCALL_close();
  GMEM_heapfree(pcallthumbbits);
  GMEM_heapfree(pcalllabelbits);
  pcallthumbbits = pcalllabelbits = nullptr;
  for (PcallPanel& p : pcallpanels) p = PcallPanel{};
  PCALL_resetselect();
  PCALL_resetscreen();
  PCALL_resettexts();
  PCALL_clearmarks();
  pcallstate = 0;
  pcallclosing = 0;
}

void PCALL_frame() {
  switch (pcallstate) {
    case 1:
      PCALL_update();
      if (NETG_localplayer()) LOBBY_checklatency();
      break;
    case 2: PCALL_animate(); break;
    case 3: PCALL_activeframe(); break;
    case 4: PCALL_pause(); break;
    case 5:
      PCALL_close();
      pcallclosing = 1;
      break;
    case 6: PCALL_slideout(); break;
    case 7: PCALL_closed(); break;
    default: break;
  }
}

void PCALL_buildround() {
  PCALL_makeboxes(PCALL_OFFENSE);
  PCALL_makeboxes(PCALL_DEFENSE);
  PCALL_timeoutmarks();
  PCALL_createpanels();
  // The four sliders: their ranges, and which the pointer may move.
  PCALL_makesliders();
}

void PCALL_decisiontime() {
  // The quick snap wins over the clock test. With both clock bits set, 14 seconds left gives a
  // base of 630 and 13 gives 270. The random part is added on every path, so the number of draws
  // does not depend on the situation.
  if (playflags & PF_QUICKSNAP)
    pcalldelay = 60;
  else if ((playflags & (PF_GAMECLOCK | 1u << 12)) == (PF_GAMECLOCK | 1u << 12) && clockseconds > 13)
    pcalldelay = 630;
  else
    pcalldelay = 270;
  pcalldelay = static_cast<std::int16_t>(pcalldelay + SYS_randrange(180));
}

// Serves both a new play call (state 1) and the reopening in PCALL_pause (state 4). A new one
// fills in stages, lists and flags afresh; a reopening skips that and restores the windows from
// what the sides still hold.
void PCALL_update() {
  CTRL_restoreconfigs();
  UCTL_showbuttonicons();
  gaudcallphase = 0;
  FTXT_hidelayer();
  GMEM_flushdeferred();
  pcallclosesound = 0;
  COACH_findhumans();
  {
    const int pointer = PCALL_choosepointerside();
    pcallpointerside = static_cast<std::int8_t>(pointer == 255 ? -1 : pointer);
  }
  PCALL_buildround();
  PCALL_initstages();
  NetPlayer* local = NETG_localplayer();
  if (local) NETG_cleargameflags(local);
  if (NETG_ishost(1)) {
    if (local) NETG_setflags(local, ~NETFLAG_HOSTCLOSE, 2);
    PCALL_sendstarts();
    RPLY_setsending(0);
  } else {
    FLOW_setchains();
    FLOW_placechaincrew();
  }
  // Must precede the test of down below: practice sides 2 and 3 are given the lists that go with
  // down at -1.
  if (PCALL_inpractice() && (practicesettings.side == 2 || practicesettings.side == 3)) down = -1;
  if (down != -1) {
    pcallselect[PCALL_DEFENSE].toplist = pcallselect[PCALL_OFFENSE].toplist = 1;
    pcallcountdigit = '5';
  } else {
    pcallselect[PCALL_OFFENSE].toplist = 2;
    pcallselect[PCALL_DEFENSE].toplist = (playflags & PF_SAFETYKICK) ? 0 : 2;
    pcallcountdigit = '-';
  }
  // A reopening skips this, so a pause neither restarts the computer's delay nor takes another
  // random number.
  if (!PCALL_person(PCALL_OFFENSE) && pcallstate != 4) PCALL_decisiontime();
  pcallclockmark = 0;
  if (pcallstate == 4) {
    PCALL_restorewindows();
  } else {
    pcallflip = 0;
    pcallcountdown = 90;
    for (int s = 0; s < PCALL_SIDES; s++) {
      PlaySelect& ps = pcallselect[s];
      // PCALL_initstages has settled configstage by now. The copy must come before setlists, which
      // looks at the stage to choose between the computer's rows and row 0.
      ps.stage = ps.configstage;
      const bool lists = setlists(s);
      // Assigned whole, which drops leftovers such as PSF_CLOSED from the last play call.
      // PCALL_windowchoices edits these flags and so has to follow.
      ps.flags = PSF_FORMATION | PSF_NAME | PSF_LINEUP | PSF_PLAYS;
      PCALL_windowchoices(s);
      PART_setlabels(1);
      if (s == PCALL_OFFENSE && PCALL_person(s)) {
        const std::uint8_t* option = UCTL_findcontroller(PCALL_controller(s) & 0x3F);
        if (option && *option == 1) PART_setlabels(0);
      }
      if (practicemode == 2 && practicesettings.side == (s == PCALL_DEFENSE ? 0 : 1)) ps.flags = PSF_UP | PSF_CLOSED;
      if (ps.stage == PS_PEER) PCALL_peerwindow(s);
      else if (!lists && (ps.stage == PS_PERSON || ps.stage == PS_COMPUTER)) PCALL_closenoplay(s);
    }
  }
  PCALL_open();
}

void PCALL_initstages() {
  for (int s = 0; s < PCALL_SIDES; s++) {
    PlaySelect& ps = pcallselect[s];
    // On a machine that is not the host, a side already marked as the peer's keeps its
    // configstage; the saved stage must not overwrite it.
    if (!NETG_ishost(0) && ps.configstage == PS_PEER) {
      ps.windowshown = 0;
      continue;
    }
    ps.configstage = static_cast<std::uint8_t>(pcallsavedstage[s]);
    ps.windowshown = 1;
    if (PCALL_inpractice()) {
      if (pcallstate == 4) {
        ps.stage = ps.configstage;
      } else {
        ps.stage = ps.configstage = PS_NONE;
        if (s == PCALL_DEFENSE) ps.windowshown = practicemode == 1 || practicemode == 2 ? 1 : 0;
      }
    } else if (pcallstate == 4) {
      ps.stage = ps.configstage;
      if (ps.stage == PS_COMPUTER) ps.windowshown = 0;
    } else if (PCALL_person(s)) {
      ps.configstage = ps.stage = PS_PERSON;
    } else {
      ps.windowshown = 0;
      ps.configstage = ps.stage = PS_COMPUTER;
    }
  }
}

void PCALL_windowchoices(int side) {
  PlaySelect& ps = pcallselect[side];
  if (gamestyle == 1 && ps.stage != PS_PEER) {
    PCALL_showpanel(playpanel(side), true);
    PCALL_showpanel(formationpanel(side), false);
    ps.flags = static_cast<std::uint16_t>((ps.flags & ~PSF_FORMATION) | PSF_TOPLAY);
  }
  // A practice side without a choice is finished here: stage done, play and formation 0, and its
  // team lined up with them.
  if (PCALL_inpractice() && practicenochoice[side]) {
    if (practicemode != 1 && side == PCALL_DEFENSE) PCALL_showpanel(PANEL_OFFWAIT, false);
    shutwindow(side, practicemode != 1);
    ps.stage = PS_DONE;
    pcallplay[side] = pcallformation[side] = 0;
    const int team = side == PCALL_DEFENSE ? defenseteam : offenseteam;
    if (team == 0 || team == 1) {
      const auto play = PBOOK_play(PCALL_bookside(side), 0);
      // The record holds the address of the play's bytes and no copy, so those bytes must stay in
      // place while it is used; an empty play gives null.
      matchteams[team].playrecord = play.empty() ? nullptr : play.data();
      PCALL_setformation(team, 0);
      ROSTER_setplaydata(team, 0, 0);
      ROSTER_fieldlineup(team);
    }
  }
  if (side == PCALL_OFFENSE && ps.stage == PS_COMPUTER && down != -1) {
    ps.flags &= static_cast<std::uint16_t>(~(PSF_FORMATION | PSF_SET));
    PCALL_showpanel(PANEL_OFFFORMATION, false);
    PCALL_showpanel(PANEL_OFFPLAY, true);
  }
}

void PCALL_peerwindow(int side) { shutwindow(side, true); }

void PCALL_restorewindows() {
  constexpr std::uint16_t MODEREQUESTS = PSF_TOFORMATION | PSF_TOSET | PSF_TOPLAY;
  for (PlaySelect& ps : pcallselect) ps.flags |= PSF_NAME | PSF_LINEUP | PSF_PLAYS;
  const bool practice = PCALL_inpractice();
  auto busy = [](int side) {
    const std::uint8_t st = pcallselect[side].stage;
    return st != PS_PEER && st != PS_DONE;
  };
  auto hideall = [](int side) {
    PCALL_showpanel(playpanel(side), false);
    PCALL_showpanel(formationpanel(side), false);
    PCALL_hideframes(side, 1);
    PCALL_hideframes(side, 0);
  };
  auto choosing = [&](int side) {
    PlaySelect& ps = pcallselect[side];
    const bool playmode = !PCALL_formationmode(side);
    PCALL_showpanel(formationpanel(side), !playmode);
    PCALL_showpanel(playpanel(side), playmode);
    // Frame set 1 belongs to play mode and set 0 to formation mode, so the set hidden here is that
    // of the mode not in use.
    PCALL_hideframes(side, playmode ? 0 : 1);
    if (ps.windowshown) PCALL_showframes(side, playmode ? 1 : 0);
  };
  // The offense must go first: in practice its branch clears the defense's windowshown, and
  // choosing() for the defense then reads that and leaves its frames hidden.
  for (int side : {PCALL_OFFENSE, PCALL_DEFENSE}) {
    PlaySelect& ps = pcallselect[side];
    const int other = 1 - side;
    if (ps.stage == PS_DONE || (practice && practicenochoice[side])) {
      hideall(side);
      if (!practice && busy(other)) PCALL_showpanel(waitpanel(side), true);
      if (side == PCALL_OFFENSE) {
        ps.flags &= static_cast<std::uint16_t>(~MODEREQUESTS);
      } else {
        ps.windowshown = 0;
        ps.stage = PS_DONE;
      }
    } else if (ps.stage == PS_PEER) {
      hideall(side);
      ps.flags &= static_cast<std::uint16_t>(~MODEREQUESTS);
    } else {
      choosing(side);
      if (side == PCALL_OFFENSE && practice) pcallselect[PCALL_DEFENSE].windowshown = 0;
    }
  }
}

void PCALL_animate() {
  if (!slide(static_cast<int>(frameticks))) return;
  CTRL_setedgemask(EDGES_PLAYCALL);
  // Sets the targets for the way out while the panels stand at rest, so PCALL_close need not touch
  // them. At 640 x 480 a defense panel resting at y 20 gets 20 - 240 = -220.
  for (int p = 0; p < PCALL_PANELS; p++)
    pcallpanels[p].target = static_cast<std::int16_t>(PCALL_slidecoord(p) + PCALL_offscreen(p));
  // The side the pointer serves takes the pointer once the panels rest:
  // the play-call mode shows the cursor over the hot spots.
  if (pcallpointerside == PCALL_DEFENSE || pcallpointerside == PCALL_OFFENSE) PTR_pushmode(0, PTRM_PLAYCALL);
  NetPlayer* local = NETG_localplayer();
  if (local && down != -1) NETG_setflags(local, ~NETFLAG_SNAPSHOTS, 2);
  pcallstate = 3;
}

void PCALL_slideout() {
  if (!slide(static_cast<int>(frameticks))) return;
  pcallselect[PCALL_DEFENSE].flags &= static_cast<std::uint16_t>(~PSF_UP);
  pcallstate = 7;
}

void PCALL_close() {
  NetPlayer* local = NETG_localplayer();
  if (local) {
    NETG_setgameflags(local);
    if (NETG_ishost(1)) NETG_setflags(local, NETFLAG_HOSTCLOSE, 1);
  }
  // With no screen up there is nothing to slide, so the state goes straight to idle. PCALL_closed
  // is not reached this way, which is why the practice play is marked ready here too.
  if (!PCALL_screenup()) {
    pcallstate = 0;
    if (PCALL_inpractice()) practiceready();
    return;
  }
  PCALL_hideframes(PCALL_OFFENSE, 1);
  PCALL_hideframes(PCALL_OFFENSE, 0);
  PCALL_hideframes(PCALL_DEFENSE, 1);
  PCALL_hideframes(PCALL_DEFENSE, 0);
  if (PCALL_inpractice()) {
    PCALL_showpanel(PANEL_OFFFORMATION, false);
    PCALL_showpanel(PANEL_OFFPLAY, false);
  }
  if (pcallpointerside == PCALL_DEFENSE || pcallpointerside == PCALL_OFFENSE) {
    PTR_popmode(PTRM_PLAYCALL);
    // With the side at -1, a second close does not pop the pointer mode again.
    pcallpointerside = -1;
  }
  if (local) {
    RPLY_resetpacing();
    NETG_setflags(local, NETFLAG_SNAPSHOTS, 1);
    RPLY_setsending(1);
  }
  pcallstate = 6;
}

void PCALL_closed() {
  PBOOK_nop();
  PART_setlabels(1);
  for (int s = 0; s < PCALL_SIDES; s++) {
    // PCALL_initstages reads these back when PCALL_pause reopens the screen.
    pcallsavedstage[s] = pcallselect[s].stage;
    pcalllistframe[s] = PcallBox{};
    for (PcallBox& b : pcallslotframe[s]) b = PcallBox{};
  }
  CTRL_setedgemask(EDGES_FIELD);
  if (playclock != 0 && FLOW_readyforsnap()) FLOW_startplayclock();
  // A nonzero mark turns the game-clock flag back on at the close; PCALL_update clears the mark
  // for the next play call.
  if (pcallclockmark) playflags |= PF_GAMECLOCK;
  FTXT_showlayer();
  pcallstate = 0;
  if (PCALL_inpractice()) practiceready();
  // A clock still at the full quarter length means that no time has run in this period. Periods
  // above 4 and plays with down at -1 do not end the cutaway here.
  if (period >= 1 && period <= 4 && clockseconds == quarterlength && down != -1) SIDE_endcutaway();
}

void PCALL_pause() {
  // The loops below draw nothing; each pass steps the panels at least once.
  const std::uint32_t ticks = frameticks;
  // slide() makes no step for 0 ticks, so panels short of their targets would keep the loops below
  // running for ever. The caller's value is put back on both ways out.
  if (frameticks == 0) frameticks = 1;
  CTRL_setedgemask(EDGES_PLAYCALL);
  PCALL_close();
  while (pcallstate == 6) {
    PCALL_slideout();
    GMEM_flushdeferred();
  }
  if (pcallstate == 7) PCALL_closed();
  // State 4 makes PCALL_update take its restoring branches, and a close requested from the menu
  // shows as a change to 5.
  pcallstate = 4;
  pcallclosing = 1;
  igmroutines.runpausemenu(pausekind(), pcallpausedby);
  // The screen is already closed at this point, so the state goes to idle with no slide, and
  // pcallclosing stays 1 as it does for state 5 in PCALL_frame.
  if (pcallstate == 5) {
    pcallstate = 0;
    frameticks = ticks;
    return;
  }
  pcallclosing = 0;
  // PCALL_update writes '5' or '-' over the digit, so the one from before the pause is kept and
  // put back.
  const char digit = pcallcountdigit;
  PCALL_update();
  pcallcountdigit = digit;
  while (pcallstate == 2) {
    PCALL_animate();
    GMEM_flushdeferred();
  }
  frameticks = ticks;
}

void PCALL_pauserequest(int player, bool peer) {
  pcallpausedby = static_cast<std::uint8_t>(player);
  if (!peer) {
    if (pcallstate == 3) pcallstate = 4;
    return;
  }
  // The up bit alone is not enough, since it stays set until PCALL_slideout has finished; the
  // state test keeps a closing screen from being paused.
  if (PCALL_screenup() && (pcallstate == 2 || pcallstate == 3)) {
    pcallstate = 4;
    return;
  }
  igmroutines.runpausemenu(pausekind(), player);
}

void PCALL_activeframe() {
  // Input comes before the request handlers, so a request it raises can be handled in the same
  // frame.
  PCALL_input();
  PCALL_flip();
  PCALL_applyrequests();
  PCALL_thumbrequests();
  PCALL_refreshtexts();
  PCALL_lineup();
  PCALL_defenseclock();
  PCALL_checkpeers();
}
