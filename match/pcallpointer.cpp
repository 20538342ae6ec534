/*
 * Turns mouse clicks and slider drags on the play-call screen into the button word and list
 * cursors that a controller would otherwise drive. PCALL_arrowspot and PCALL_itemspot leave a word
 * in pcallpointerbuttons for the screen's input to take, while the slider callbacks move the
 * cursors in pcallselect directly and raise drawing requests in the side's flags. Slider numbers
 * pair up: even ones serve the defense and odd ones the offense, with the lists at 0-1 and the
 * pages at 2-3.
 */
#include "match/pcallpointer.h"

#include <algorithm>

#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "match/pcallscreen.h"
#include "match/playbook.h"
#include "match/playselect.h"
#include "net/netgame.h"
#include "sim/flow.h"
#include "sim/penalty.h"
#include "sim/vocab.h"
#include "ui/pointer.h"

std::int8_t pcallpointerside = -1;
std::uint32_t pcallpointerbuttons = 0;

namespace {

bool enabled[PCALL_SLIDERS] = {};

bool human(std::uint16_t byte) { return (byte & 0xC0) != 0; }
bool networkplayer(std::uint16_t byte) {
  const NetPlayer* p = NETG_playerbycontroller(byte & 0x3F);
  // A slot with no player record behind it counts as local.
  return p && !(p->flags & NETP_LOCAL);
}

std::span<const PbookMenuEntry> list(int side, int n) { return PBOOK_menulist(PCALL_bookside(side), n); }

// In practice the defense takes no click until the offense is done.
bool practiceblocked(int side) {
  return PCALL_inpractice() && side == PCALL_DEFENSE && !(pcallselect[PCALL_OFFENSE].flags & PSF_CLOSED);
}

void timeout(int team) {
  if (team != 0 && team != 1) return;
  if (PCALL_inpractice() || PEN_pending() || (playflags & PF_NOINTERRUPT)) return;
  if (!FLOW_cancalltimeout(team)) return;
  FLOW_calltimeout(team);
}

PcallSlider& slider(int n) {
  return n < 2 ? pcalllistslider[n] : pcallpageslider[n - 2];
}

// A negative max is raised to 0, so an empty list, whose last index works out as -1, gives a
// slider fixed at 0.
std::uint16_t clampto(int v, int max) { return static_cast<std::uint16_t>(std::clamp(v, 0, std::max(max, 0))); }

// The range of a side's group slider.
int grouprange(int side) {
  const int n = static_cast<int>(list(side, pcallselect[side].toplist).size());
  // Two more entries at the end are kept out of reach in these practice modes: 10 groups give a
  // top value of 9, or 7 there.
  return PCALL_inpractice() && (practicemode == 1 || practicemode == 2) ? n - 3 : n - 1;
}

void followset(int side) {
  PlaySelect& ps = pcallselect[side];
  const auto set = list(side, ps.setlist);
  if (ps.setcursor < set.size()) ps.playlist = set[ps.setcursor].child;
}

void groupto(int side, int value) {
  PlaySelect& ps = pcallselect[side];
  const auto top = list(side, ps.toplist);
  PcallSlider& s = slider(side);
  s.max = clampto(grouprange(side), 0xFFFF);
  s.value = clampto(value, s.max);
  // With an empty list the clamp has left value at 0, which is not below a size of 0, so the
  // cursors stay as they were.
  if (s.value >= top.size()) return;
  ps.formcursor = s.value;
  ps.setlist = top[s.value].child;
  ps.setcursor = 0;
}

}  // namespace

int PCALL_choosepointerside() {
  const std::uint16_t d = PCALL_controller(PCALL_DEFENSE), o = PCALL_controller(PCALL_OFFENSE);
  const int slot = PTR_slot();
  if (slot >= 0) {
    if (human(d) && (d & 0x3F) == slot) return PCALL_DEFENSE;
    if (human(o) && (o & 0x3F) == slot) return PCALL_OFFENSE;
  }
  if (human(d) != human(o)) {
    const std::uint16_t h = human(d) ? d : o;
    if (!networkplayer(h)) return human(d) ? PCALL_DEFENSE : PCALL_OFFENSE;
    return 255;
  }
  // When both windows have a person and just one of them is remote, the pointer goes to the local
  // one; two local or two remote players leave it unassigned.
  if (human(d) && human(o) && networkplayer(d) != networkplayer(o)) return networkplayer(d) ? PCALL_OFFENSE : PCALL_DEFENSE;
  return 255;
}

int PCALL_arrowspot(int kind, int side) {
  pcallpointerbuttons = 0;
  if (practiceblocked(side)) return 1;
  switch (kind) {
    case 0: pcallpointerbuttons = PCB_UP; break;
    case 1: pcallpointerbuttons = PCB_DOWN; break;
    case 24: case 28: pcallpointerbuttons = 0x800000u; break;
    case 25: case 29: pcallpointerbuttons = 0x200000u; break;
    default: break;
  }
  return 1;
}

int PCALL_itemspot(int item, int side) {
  pcallpointerbuttons = 0;
  if (practiceblocked(side)) return 1;
  std::uint32_t top = 0;
  switch (item) {
    case 1: top = 0x84; break;
    case 2: case 15: top = 0x80; break;
    case 3: top = 0x81; break;
    case 4: top = 0x44; break;
    case 5: case 12: case 16: top = 0x40; break;
    case 6: top = 0x41; break;
    case 7: top = 0x24; break;
    case 8: case 17: top = 0x20; break;
    case 9: top = 0x21; break;
    // A time-out acts at once and leaves the button word at 0, so the screen's input sees no
    // press.
    case 10: timeout(defenseteam); break;
    case 11: top = 0x08; break;
    case 13: timeout(offenseteam); break;
    case 14: case 18: top = 0x10; break;
    default: break;
  }
  pcallpointerbuttons |= top << 24;
  return 1;
}

void PCALL_spotenter() { PTR_setimage(1); }
void PCALL_spotleave() { PTR_setimage(0); }

void PCALL_makesliders() {
  for (int side = 0; side < PCALL_SIDES; side++) {
    slider(side).max = clampto(static_cast<int>(list(side, pcallselect[side].toplist).size()) - 1, 0xFFFF);
    slider(side).value = 0;
    // The range of 10 is provisional; opening the play list or moving the slider works out the
    // real one from the number of plays.
    slider(2 + side).max = 10;
    slider(2 + side).value = 0;
    const bool on = PCALL_inpractice() || (human(PCALL_controller(side)) && pcallpointerside == side);
    enabled[side] = enabled[2 + side] = on;
  }
}

bool PCALL_sliderenabled(int n) { return n >= 0 && n < PCALL_SLIDERS && enabled[n]; }

void PCALL_setslider(int n, int value) {
  if (n < 0 || n >= PCALL_SLIDERS) return;
  slider(n).value = clampto(value, slider(n).max);
  PCALL_slidermoved(n);
}

void PCALL_slidermoved(int n) {
  if (n < 0 || n >= PCALL_SLIDERS) return;
  const int side = n % 2 == 0 ? PCALL_DEFENSE : PCALL_OFFENSE;
  PlaySelect& ps = pcallselect[side];
  PcallSlider& s = slider(n);
  std::uint16_t requests = 0;
  if (n == 0) {
    if (PCALL_inpractice() && !(pcallselect[PCALL_OFFENSE].flags & PSF_CLOSED)) {
      // The drag is undone here, since the defense's cursor may not move before the offense has
      // closed.
      s.value = 0;
      return;
    }
    groupto(side, s.value);
    requests = PSF_NAME | PSF_LINEUP;
  } else if (n == 1) {
    if (ps.flags & PSF_FORMATION) {
      groupto(side, s.value);
    } else {
      const int count = static_cast<int>(list(side, ps.setlist).size());
      s.max = clampto(count - 1, 0xFFFF);
      s.value = clampto(s.value, s.max);
      if (s.value < count) ps.setcursor = s.value;
    }
    requests = PSF_NAME | PSF_LINEUP;
  } else {
    const int count = static_cast<int>(list(side, ps.playlist).size());
    // Three plays make a page: 10 plays give a highest page of (10 - 1) / 3 = 3, which starts at
    // play 9. An empty list gives -1 / 3 = 0.
    s.max = clampto((count - 1) / 3, 0xFFFF);
    s.value = clampto(s.value, s.max);
    ps.pagestart = static_cast<std::uint16_t>(s.value * 3);
    PCALL_fillpage(side);
    requests = PSF_PLAYS | PSF_THUMBS;
  }
  ps.flags |= requests;
  // Runs after the cursors have moved, so that the play list matches the entry now under the set
  // cursor.
  followset(side);
}

void PCALL_resetpointer() {
  pcallpointerside = -1;
  pcallpointerbuttons = 0;
  std::fill(std::begin(enabled), std::end(enabled), false);
}
