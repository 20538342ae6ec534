// The play-call screen: opening, each window's input and its requests.
#include "match/pcallscreen.h"

#include <algorithm>
#include <span>
#include <utility>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "match/seams/playcall_seam.h"
#include "match/atline.h"
#include "match/pcallbar.h"
#include "match/pcallnet.h"
#include "match/pcallpointer.h"
#include "match/pcalllists.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "net/netgame.h"
#include "sim/flow.h"
#include "sim/lineup.h"
#include "sim/vocab.h"
#include "match/gaud.h"
#include "match/practicestate.h"

std::uint16_t pcallpracticecontroller = 0;
std::uint8_t pcallflipshown = 0;
PcallSlider pcalllistslider[PCALL_SIDES];
PcallSlider pcallpageslider[PCALL_SIDES];

namespace {

int formationpanel(int side) { return side == PCALL_DEFENSE ? PANEL_DEFFORMATION : PANEL_OFFFORMATION; }
int playpanel(int side) { return side == PCALL_DEFENSE ? PANEL_DEFPLAY : PANEL_OFFPLAY; }
int waitpanel(int side) { return side == PCALL_DEFENSE ? PANEL_DEFWAIT : PANEL_OFFWAIT; }

bool arcade() { return gamestyle == STYLE_ARCADE; }
bool kickoff() { return down == -1; }

std::span<const PbookMenuEntry> list(int side, int n) { return PBOOK_menulist(PCALL_bookside(side), n); }

// Entries of the top list the formation cursor runs over: the play editor
// keeps the last one (practising a play) or two (creating one) out.
int formationcount(int side) {
  const int n = static_cast<int>(list(side, pcallselect[side].toplist).size());
  if (practicemode == 2) return n - 1;
  if (practicemode == 1) return n - 2;
  return n;
}

// The highest list index the list slider shows in formation mode.
int formationmax(int side) {
  const int n = static_cast<int>(list(side, pcallselect[side].toplist).size());
  return n - 1 - (practicemode == 1 || practicemode == 2 ? 2 : 0);
}

// A cursor one step up (-1) or down (+1) in a list of n, wrapping.
std::uint16_t wrapstep(int cursor, int step, int n) {
  // The callers turn away an empty list first, since with n at 0 the step up would yield -1 and
  // wrap to 65535. With five entries, up from 0 gives 4 and down from 4 gives 0.
  return static_cast<std::uint16_t>(step < 0 ? (cursor <= 0 ? n - 1 : cursor - 1) : (cursor >= n - 1 ? 0 : cursor + 1));
}

// The controller byte a side's window reads.
std::uint16_t controllerbyte(int side) {
  return PCALL_inpractice() ? pcallpracticecontroller : PCALL_controller(side);
}

bool hascontroller(std::uint16_t byte) { return (byte & 0xC0) != 0; }

// A side's choice goes to the network peer when there is one.
void sendchoice(int side) {
  if (NETG_localplayer()) PCALL_sendchoice(side);
}

// The defense's players line up for the play it chose, and the press that
// chose it is not seen again on the field.
void defenselineup(std::uint16_t play, std::uint16_t formation) {
  const int team = defenseteam;
  if (team == 0 || team == 1) {
    const auto script = PBOOK_play(1, play);
    matchteams[team].playrecord = script.empty() ? nullptr : script.data();
    PCALL_setformation(team, formation);
    ROSTER_setplaydata(team, formation, 0);
    ROSTER_fieldlineup(team);
    teamlinestate[team] = 0;
  }
  const std::uint16_t byte = controllerbyte(PCALL_DEFENSE);
  const int slot = byte & 0x3F;
  // Copying the current pad word over the previous one makes a held button look already pressed,
  // so it does not count as a new press. The slot field can reach 63, hence the bound of 16 before
  // indexing.
  if (hascontroller(byte) && slot < 16) padprevious[slot] = padinput[slot];
}

// What one side's input did this frame.
struct SideInput {
  std::uint16_t requests = 0;  // ORed into the side's flags
  bool endsframe = false;      // practice: the other window reads nothing more this frame
  bool closednoplay = false;
};

// The side meets an empty list: it closes with no play.
void noplay(int side, SideInput& in) {
  PCALL_closenoplay(side);
  in.closednoplay = true;
}

// The set list's entry under the set cursor (null when none).
const PbookMenuEntry* setentry(int side) {
  const auto set = list(side, pcallselect[side].setlist);
  const std::uint16_t c = pcallselect[side].setcursor;
  return c < set.size() ? &set[c] : nullptr;
}

// Points the play list at the set list's entry under the set cursor; false
// when there is none.
bool followset(int side) {
  const PbookMenuEntry* e = setentry(side);
  if (!e) return false;
  pcallselect[side].playlist = e->child;
  return true;
}

// The choice of create-play practice: a formation to start the new play
// from, taken by `chooser` (its visible entry 0 gives the play).
void createdchoice(int side, int chooser) {
  const PbookMenuEntry* e = setentry(chooser);
  const PbookMenuEntry* v = pcallvisible[chooser][0];
  // The choice is stored for `side` but read from the chooser's set cursor and visible page. The
  // two can differ: formationmode passes PCALL_DEFENSE with its own side as the chooser.
  pcallformation[side] = e ? e->id : PCALL_NONE;
  pcallplay[side] = v ? static_cast<std::uint16_t>(v->child | pcallflip) : PCALL_NONE;
  practiceplayrecord[0] = static_cast<std::uint8_t>(pcallformation[side]);
}

// Steps through the top list and confirms a formation. The chain of cursors has to stay whole:
// formcursor picks the set list, setcursor goes back to 0, and followset then picks the play list.
// A break in that chain closes the side with no play. PCB_UP wins when both directions are held.
void formationmode(int side, std::uint32_t word, SideInput& in) {
  PlaySelect& ps = pcallselect[side];
  const int n = formationcount(side);
  if (n <= 0) {
    return noplay(side, in);
  }
  const int step = (word & PCB_UP) ? -1 : (word & PCB_DOWN) ? 1 : 0;
  if (step) {
    ps.formcursor = wrapstep(ps.formcursor, step, n);
    const auto top = list(side, ps.toplist);
    ps.setlist = top[ps.formcursor].child;
    ps.setcursor = 0;
    if (!followset(side)) {
      return noplay(side, in);
    }
    pcalllistslider[side].value = ps.formcursor;
    if (n > 1) GAUD_sideleft();
    in.requests |= PSF_NAME | PSF_LINEUP;
  }
  if (!(word & PCB_PLAY2)) return;
  ps.setcursor = 0;
  if (!followset(side)) {
    return noplay(side, in);
  }
  in.requests |= PSF_NAME;
  GAUD_sideright();
  // The offense has one more list to pass, the sets of its formation; the defense, and either side
  // at a kickoff, goes straight on to the plays.
  if (side == PCALL_OFFENSE && !kickoff()) {
    in.requests |= PSF_TOSET;
    return;
  }
  ps.pagestart = 0;
  if (practicemode == 1) {
    createdchoice(PCALL_DEFENSE, side);
    in.endsframe = true;
    in.requests = PSF_CLOSE;
    return;
  }
  in.requests |= PSF_PLAYS | PSF_THUMBS | PSF_TOPLAY;
}

// Moves the cursor through the sets of the chosen formation. Step, back and confirm are tested one
// after another, so one word can carry more than one of them, and the confirm uses the cursor as
// the step or the back left it.
void setmode(int side, std::uint32_t word, SideInput& in) {
  PlaySelect& ps = pcallselect[side];
  const int n = static_cast<int>(list(side, ps.setlist).size());
  if (n <= 0) {
    return noplay(side, in);
  }
  const int step = (word & PCB_UP) ? -1 : (word & PCB_DOWN) ? 1 : 0;
  if (step) {
    ps.setcursor = wrapstep(ps.setcursor, step, n);
    followset(side);
    if (n > 1) GAUD_sideleft();
    in.requests |= PSF_NAME | PSF_LINEUP;
    pcalllistslider[side].value = ps.setcursor;
  }
  // Arcade style opens on the play list in PCALL_open, so there is no formation list to go back
  // to.
  if ((word & PCB_BACK) && !arcade()) {
    ps.setcursor = 0;
    followset(side);
    in.requests |= PSF_TOFORMATION | PSF_NAME;
    GAUD_sideright();
  }
  if (!(word & PCB_PLAY2)) return;
  if (practicemode == 1) {
    createdchoice(PCALL_OFFENSE, side);
    in.endsframe = true;
    in.requests = PSF_CLOSE;
    pcallselect[PCALL_DEFENSE].flags |= PSF_TOFORMATION;
  }
  ps.pagestart = 0;
  in.requests |= PSF_PLAYS | PSF_THUMBS | PSF_TOPLAY;
  GAUD_sideright();
}

// Pages through the plays and takes the pick. The choice is written to the shared words here,
// while the panels and the stage change later, when PCALL_applyrequests meets PSF_CLOSE and sends
// the words on.
void playmode(int side, std::uint32_t word, int row, SideInput& in) {
  PlaySelect& ps = pcallselect[side];
  const int n = static_cast<int>(list(side, ps.playlist).size());
  if (n <= 0) {
    return noplay(side, in);
  }
  if ((word & PCB_BACK) && !arcade()) {
    GAUD_sideright();
    in.requests |= PSF_NAME | PSF_LINEUP;
    // Back returns to the list the side came from: the defense, and either side at a kickoff,
    // skipped the set list on the way in.
    if (side == PCALL_DEFENSE || kickoff()) {
      in.requests |= PSF_TOFORMATION;
      ps.setcursor = 0;
      followset(side);
    } else {
      in.requests |= PSF_TOSET;
    }
  }
  if (word & (PCB_UP | PCB_DOWN)) {
    // Pages start at multiples of 3. With 10 plays, down from 9 would reach 12, past the last
    // index of 9, and wraps to 0; up from 0 goes to 9 / 3 * 3 = 9. With 7 plays the last page
    // starts at 6.
    if (word & PCB_DOWN)
      ps.pagestart = static_cast<std::uint16_t>(ps.pagestart + 3 > n - 1 ? 0 : ps.pagestart + 3);
    else
      ps.pagestart = static_cast<std::uint16_t>(ps.pagestart == 0 ? (n - 1) / 3 * 3 : ps.pagestart - 3);
    if (n > 3) GAUD_sideleft();
    in.requests |= PSF_PLAYS | PSF_THUMBS;
    pcallpageslider[side].value = static_cast<std::uint16_t>(ps.pagestart / 3);
  }
  const int slot = (word & PCB_PLAY3) ? 2 : (word & PCB_PLAY2) ? 1 : (word & PCB_PLAY1) ? 0 : -1;
  if (slot < 0) return;
  // Row is 0 for the previous page, 3 for the current one and 6 for the next, and slot adds the
  // button, so PCB_PLAY2 with PCB_ROWDOWN reads entry 1 + 6 = 7.
  const PbookMenuEntry* e = pcallvisible[side][slot + row];
  if (!e) {
    return noplay(side, in);
  }
  // The play word carries the flip on top of the play number: play 37 with pcallflip at 0x2000
  // becomes 0x2025.
  const std::uint16_t play = static_cast<std::uint16_t>(e->child | pcallflip);
  pcallplay[side] = play;
  pcallformation[side] = e->id;
  if (side == PCALL_OFFENSE) {
    huddleplay[side] = play;
    huddleformation[side] = e->id;
    if (PCALL_inpractice()) {
      ps.windowshown = 0;
      in.endsframe = true;
      if (!practicenochoice[PCALL_DEFENSE]) {
        pcallselect[PCALL_DEFENSE].windowshown = 1;
        pcallselect[PCALL_DEFENSE].flags |= arcade() ? PSF_TOPLAY : PSF_TOFORMATION;
      }
    }
  } else {
    if (!kickoff()) {
      // Away from a kickoff the defense takes its places as soon as it picks, without waiting for
      // the offense; the panel below shows that the offense is still choosing.
      defenselineup(play, e->id);
      const std::uint8_t offense = pcallselect[PCALL_OFFENSE].stage;
      if (!(pcallselect[PCALL_OFFENSE].flags & PSF_CLOSED) && offense != PS_COMPUTER)
        PCALL_showpanel(PANEL_DEFWAIT, true);
    }
    if (PCALL_inpractice()) {
      ps.windowshown = 0;
      in.endsframe = true;
    }
  }
  GAUD_sideright();
  in.requests |= PSF_CLOSE;
}

// The offense asks for a mirrored play.
void flipinput(int side, std::uint32_t word, SideInput& in) {
  if (side != PCALL_OFFENSE || kickoff() || !(word & PCB_FLIP) || practicemode == 1) return;
  const PlaySelect& ps = pcallselect[side];
  const PbookMenuEntry* e = setentry(side);
  if (!e || !ROSTER_formationplain(0, e->id) || (ps.flags & PSF_CLOSED)) return;
  // The flip is only requested here and is carried out in PCALL_flip, so a play picked in this
  // same pass still takes the flip word as it stood.
  in.requests |= PSF_FLIP;
  const bool listmode = PCALL_formationmode(side);
  if (!listmode) in.requests |= PSF_THUMBS;
  GAUD_sideright();
  if (listmode) in.requests |= PSF_LINEUP;
}

// The computer's offense: it finishes when the defense has chosen (unless
// in a hurry-up) or when its decision time runs out.
void computeroffense() {
  PlaySelect& offense = pcallselect[PCALL_OFFENSE];
  const PlaySelect& defense = pcallselect[PCALL_DEFENSE];
  auto finish = [&] {
    sendchoice(PCALL_OFFENSE);
    offense.stage = PS_DONE;
  };
  // Both bits must be set to count as a hurry-up. In one, the defense's choice does not end the
  // computer's turn, and the countdown below decides alone.
  const bool hurry = (playflags & 0x1200u) == 0x1200u;
  if (pcallplay[PCALL_DEFENSE] != PCALL_NONE && defense.stage != PS_COMPUTER && !hurry) {
    finish();
    PCALL_donesound();
    return;
  }
  // The delay shrinks by the ticks of the frame, and the offense finishes on the pass that takes
  // it below zero: 5 left with 6 ticks gives -1, while exactly 0 waits one more pass.
  pcalldelay = static_cast<std::int16_t>(pcalldelay - static_cast<int>(frameticks));
  if (pcalldelay >= 0) return;
  finish();
  if (defense.stage == PS_COMPUTER) {
    PCALL_donesound();
  } else if (!kickoff() && defense.stage == PS_PERSON) {
    PCALL_showpanel(PANEL_OFFFORMATION, false);
    PCALL_showpanel(PANEL_OFFPLAY, false);
    PCALL_showpanel(PANEL_OFFWAIT, true);
    PCALL_hideframes(PCALL_OFFENSE, 0);
    PCALL_hideframes(PCALL_OFFENSE, 1);
  }
  offense.flags |= PSF_CLOSED;
}

}  // namespace

std::int16_t PCALL_restingposition(int panel) {
  // x of the situation bar and the header; y of the side panels and the
  // waiting panels in the fixed 640 x 480 frame.
  static constexpr std::int16_t REST[PCALL_PANELS] = {0, 0, 40, 40, 260, 260, 300, 100};
  return panel >= 0 && panel < PCALL_PANELS ? REST[panel] : 0;
}

void PCALL_resetscreen() {
  pcallpracticecontroller = 0;
  pcallflipshown = 0;
  for (int s = 0; s < PCALL_SIDES; s++) pcalllistslider[s] = pcallpageslider[s] = PcallSlider{};
  PCALL_resetpointer();
}

void PCALL_closenoplay(int side) {
  PlaySelect& ps = pcallselect[side];
  pcallplay[side] = pcallformation[side] = PCALL_NONE;
  ps.stage = PS_DONE;
  ps.flags |= PSF_CLOSED;
  // Clearing the visible entries keeps stale plays from being picked or drawn for a side that has
  // no list.
  std::fill(std::begin(pcallvisible[side]), std::end(pcallvisible[side]), nullptr);
  errorf("PCALL - side %d meets an empty menu list and closes with no play\n", side);
}

void PCALL_stowpanels() {
  // The resting place must be noted as the target before the last loop shifts the panels
  // off-screen, because that is where they slide back to.
  for (int p = 0; p < PCALL_PANELS; p++) pcallpanels[p].target = PCALL_slidecoord(p);
  if (PCALL_inpractice()) {
    for (int p = PANEL_DEFFORMATION; p < PCALL_PANELS; p++) pcallpanels[p].x = -50;
    pcallpanels[PANEL_SITUATION].target = -50;
  }
  // Every panel goes off-screen the way it leaves, but the defense's
  // waiting panel waits below the screen as the offense's does.
  for (int p = 0; p < PCALL_PANELS; p++) {
    const int by = p == PANEL_DEFWAIT ? -PCALL_offscreen(p) : PCALL_offscreen(p);
    PCALL_slidecoord(p) = static_cast<std::int16_t>(PCALL_slidecoord(p) + by);
  }
}

void PCALL_open() {
  PCALL_slotlabels();
  PBOOK_nop();
  PCALL_lineup();
  for (int s = 0; s < PCALL_SIDES; s++)
    if (!(pcallselect[s].flags & PSF_FORMATION)) PCALL_thumbnails(s);
  PCALL_situationbar();
  if (arcade()) PCALL_refreshtexts();
  PCALL_stowpanels();
  pcallselect[PCALL_DEFENSE].flags |= PSF_UP;
  // In state 4 the flags still tell which list was open, so no opening request is raised; a fresh
  // call needs one. The test has to come before pcallstate becomes 2.
  if (pcallstate != 4) {
    PlaySelect& offense = pcallselect[PCALL_OFFENSE];
    PlaySelect& defense = pcallselect[PCALL_DEFENSE];
    const bool offenseopen = !(offense.flags & PSF_CLOSED), defenseopen = !(defense.flags & PSF_CLOSED);
    if (arcade()) {
      if (offenseopen) offense.flags |= PSF_TOPLAY;
      if (defenseopen) defense.flags |= PSF_TOPLAY;
    } else {
      if (offenseopen) offense.flags |= offense.stage == PS_COMPUTER && !kickoff() ? PSF_TOPLAY : PSF_TOFORMATION;
      if (defenseopen) defense.flags |= PSF_TOFORMATION;
    }
  }
  pcallstate = 2;
  // The plain assignment in this loop wipes the opening requests raised above, so a practice side
  // with no choice to make starts out closed.
  if (PCALL_inpractice())
    for (int s = 0; s < PCALL_SIDES; s++)
      if (practicenochoice[s]) pcallselect[s].flags = PSF_UP | PSF_CLOSED;
}

void PCALL_input() {
  bool ended = false;
  // A click counts for one frame.
  const std::uint32_t pointerword = pcallpointerbuttons;
  pcallpointerbuttons = 0;
  // The offense comes first because in practice both windows share one controller, and its pick
  // sets endsframe so that the defense is not handled in the same pass.
  for (int side : {PCALL_OFFENSE, PCALL_DEFENSE}) {
    if (ended) break;
    PlaySelect& ps = pcallselect[side];
    const int other = 1 - side;
    const std::uint16_t byte = controllerbyte(side);
    std::uint32_t word = hascontroller(byte) ? CTRL_buttons(byte & 0x3F) : PCALL_autobuttons(side);
    // The controller wins over the pointer: the click word is used only when the side's own word
    // is 0. In practice a pointer on either side serves both windows.
    if (word == 0 && (pcallpointerside == side || (pcallpointerside >= 0 && PCALL_inpractice())))
      word = pointerword;
    if (PCALL_inpractice() && side == PCALL_DEFENSE && !(pcallselect[PCALL_OFFENSE].flags & PSF_CLOSED)) word = 0;
    SideInput in;
    flipinput(side, word, in);
    int row = 3;
    switch (ps.stage) {
      case PS_PERSON:
        if (word & PCB_ROWUP) row = 0;
        else if (word & PCB_ROWDOWN) row = 6;
        break;
      case PS_COMPUTER:
        if (side == PCALL_OFFENSE && !PCALL_inpractice()) computeroffense();
        break;
      case PS_DONE:
        if (pcallselect[other].stage == PS_DONE) {
          pcallstate = 5;
          PCALL_donesound();
        }
        break;
      default: break;
    }
    if (!(ps.flags & PSF_CLOSED)) {
      if (ps.flags & PSF_FORMATION) formationmode(side, word, in);
      else if (ps.flags & PSF_SET) setmode(side, word, in);
      else playmode(side, word, row, in);
    }
    // A side that closed with no play already has its final stage and flags; ORing in requests
    // gathered earlier in the pass would act on a closed window.
    if (in.closednoplay) continue;
    ps.flags |= in.requests;
    // In this mode one pick settles both sides, so the close is copied to the other side and both
    // windows are hidden.
    if (practicemode == 2 && (in.requests & PSF_CLOSE)) {
      pcallselect[other].flags |= in.requests;
      pcallselect[PCALL_DEFENSE].windowshown = pcallselect[PCALL_OFFENSE].windowshown = 0;
    }
    ended = in.endsframe;
  }
}

void PCALL_flip() {
  PlaySelect& offense = pcallselect[PCALL_OFFENSE];
  if (!(offense.flags & PSF_FLIP)) return;
  pcallflip = pcallflip ? 0 : 0x2000;
  // The indicator shown goes out of sight and the other one takes its
  // slot on the offense play panel.
  PcallObject& shown = pcallobjects[PCO_FLIP];
  shown.shown = false;
  // The swap puts the spare indicator into the PCO_FLIP slot, so that slot holds the visible one
  // after a flip. The old one is hidden before the swap and the new one shown after it.
  std::swap(shown, pcallflipspare);
  shown.shown = true;
  pcallflipshown = pcallflipshown ? 0 : 1;
  offense.flags &= static_cast<std::uint16_t>(~PSF_FLIP);
}

// Turns the requests gathered by the input into panel moves and list modes. The tests run in a
// fixed order, so when several requests are set the later one decides: PSF_TOFORMATION over
// PSF_TOSET and PSF_TOPLAY, with the close taken last.
void PCALL_applyrequests() {
  for (int side : {PCALL_DEFENSE, PCALL_OFFENSE}) {
    PlaySelect& ps = pcallselect[side];
    auto listpanels = [&] {
      PCALL_showpanel(formationpanel(side), true);
      PCALL_showpanel(playpanel(side), false);
      PCALL_showframes(side, 0);
      PCALL_hideframes(side, 1);
    };
    if ((ps.flags & PSF_TOPLAY) && practicemode != 1) {
      PCALL_showpanel(formationpanel(side), false);
      PCALL_showpanel(playpanel(side), true);
      PCALL_hideframes(side, 0);
      PCALL_showframes(side, 1);
      const int n = static_cast<int>(list(side, ps.playlist).size());
      // The slider holds its highest page and its current one: 10 plays with pagestart at 6 give 3
      // and 2.
      pcallpageslider[side] = {static_cast<std::uint16_t>(n > 0 ? (n - 1) / 3 : 0),
                               static_cast<std::uint16_t>(ps.pagestart / 3)};
      ps.flags &= static_cast<std::uint16_t>(~(PSF_TOPLAY | PSF_FORMATION | PSF_SET));
    }
    if (ps.flags & PSF_TOSET) {
      listpanels();
      const int n = static_cast<int>(list(side, ps.setlist).size());
      pcalllistslider[side] = {static_cast<std::uint16_t>(std::max(n - 1, 0)), ps.setcursor};
      ps.flags = static_cast<std::uint16_t>((ps.flags | PSF_SET) & ~(PSF_TOSET | PSF_FORMATION));
    }
    if (ps.flags & PSF_TOFORMATION) {
      listpanels();
      pcalllistslider[side] = {static_cast<std::uint16_t>(std::max(formationmax(side), 0)), ps.formcursor};
      ps.flags = static_cast<std::uint16_t>((ps.flags | PSF_FORMATION) & ~(PSF_TOFORMATION | PSF_SET));
    }
    if (ps.flags & PSF_CLOSE) {
      const std::uint8_t otherstage = pcallselect[1 - side].stage;
      // With the other side done or run by the computer there is no person left to wait for, so
      // the panels stay as they are and no waiting panel replaces them.
      if (otherstage != PS_COMPUTER && otherstage != PS_DONE) {
        PCALL_showpanel(formationpanel(side), false);
        PCALL_showpanel(playpanel(side), false);
        PCALL_hideframes(side, 0);
        PCALL_hideframes(side, 1);
        if (!PCALL_inpractice() && !kickoff() && otherstage != PS_PEER) PCALL_showpanel(waitpanel(side), true);
      }
      // The play, formation and flip words must be final by now, because PCALL_sendchoice reads
      // them when it builds the message.
      sendchoice(side);
      ps.stage = PS_DONE;
      ps.flags = static_cast<std::uint16_t>((ps.flags | PSF_CLOSED) & ~PSF_CLOSE);
    }
  }
}
