/*
 * Builds the pointer's pop-up list at the line and carries out what is picked from it.
 * SNAP_openmenu remembers the pointer's code, and the later steps work out the team and controller
 * from that code. A pick goes through SNAP_itemhandler, which either calls SNAP_doitem at once or,
 * on a network client, sends the item to the host. There SNAP_netreceive checks the message and
 * ends in the same SNAP_doitem, so both paths share one set of effects.
 */
#include "gamemenus/presnap.h"

#include <cstdio>

#include "core/debug.h"
#include "core/gamemode.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "match/atline.h"
#include "match/playselect.h"
#include "net/netgame.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/playai.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "ui/pointer.h"
#include "ui/popup.h"

const std::uint8_t snapsidelists[2][SNAP_LISTLENGTH] = {
    {SNAP_PAUSE, SNAP_RECEIVERS, SNAP_AUDIBLE1, SNAP_AUDIBLE2, SNAP_AUDIBLE3, SNAP_ORIGINAL, SNAP_TIMEOUT, 0},
    {SNAP_PAUSE, SNAP_BUMP, SNAP_LINESHIFT, SNAP_AUDIBLE1, SNAP_AUDIBLE2, SNAP_AUDIBLE3, SNAP_ORIGINAL, SNAP_TIMEOUT},
};

namespace {

constexpr std::size_t kSnapLabelBytes = 30;
constexpr std::uint32_t kSnapStart = 0x80000;

// SNAP_label hands out pointers into these buffers, so they are static and rewritten in place.
char snapaudible[3][kSnapLabelBytes] = {};
int snapcode = -1;  // the pointer's code of the list last opened

// Indexed by item number. The audibles' places stay empty because SNAP_label takes those from
// snapaudible.
const char* const kSnapLabels[SNAP_ITEMS + 1] = {
    "",         "PAUSE GAME",    "",        "", "", "ORIGINAL PLAY", "TIMEOUT", "VIEW RECEIVERS", "BUMP COVERAGE",
    "D-LINE SHIFT",
};

bool snapvalidteam(int team) { return team == 0 || team == 1; }

int snappointerslot() {
  // The remembered code wins over the pointer's present slot, so a pick belongs to whoever opened
  // the list. Before any list has been opened the pointer is asked, and a negative answer becomes
  // slot 0.
  if (snapcode >= 0) return snapcode & CTL_SLOTMASK;
  const int s = PTR_slot();
  return s >= 0 ? s : 0;
}

// Set at the line: the team's line state is 1 and the pre-snap phase runs.
bool snapsetatline(int team) {
  return snapvalidteam(team) && teamlinestate[team] == 1 && (playflags & PF_ATLINE) != 0;
}

// False for a kick, when down is -1.
bool snapplaystate() { return down != -1; }

bool snapmenusblocked() { return (playflags & PF_NOINTERRUPT) != 0; }

bool snaptimeoutallowed(int team) { return FLOW_cancalltimeout(team) != 0 && !snapmenusblocked(); }

// The play-call side of a match team (huddle plays are kept per side).
int snapsideof(int team) { return team == offenseteam ? PCALL_OFFENSE : PCALL_DEFENSE; }

bool snapcoveragebumped() { return playai.bump == 1; }

// False in a game without a network, where there is no local player, so picks are then carried out
// here.
bool snapnetclient() { return NETG_localplayer() != nullptr && !NETG_ishost(0); }

// A pop-up routine is passed only an event code, so each item needs its own function to carry its
// number.
EventCode snapchoose1(EventCode) { return SNAP_itemhandler(1); }
EventCode snapchoose2(EventCode) { return SNAP_itemhandler(2); }
EventCode snapchoose3(EventCode) { return SNAP_itemhandler(3); }
EventCode snapchoose4(EventCode) { return SNAP_itemhandler(4); }
EventCode snapchoose5(EventCode) { return SNAP_itemhandler(5); }
EventCode snapchoose6(EventCode) { return SNAP_itemhandler(6); }
EventCode snapchoose7(EventCode) { return SNAP_itemhandler(7); }
EventCode snapchoose8(EventCode) { return SNAP_itemhandler(8); }
EventCode snapchoose9(EventCode) { return SNAP_itemhandler(9); }
EventCode (*const kSnapRoutines[SNAP_ITEMS + 1])(EventCode) = {
    nullptr,     snapchoose1, snapchoose2, snapchoose3, snapchoose4,
    snapchoose5, snapchoose6, snapchoose7, snapchoose8, snapchoose9,
};

// Returns 0 so that a failed check can log and leave in one statement.
int snapdrop(const char* why) {
  errorf("SNAP_netreceive - MESSAGE %d DROPPED: %s\n", SNAP_MESSAGE, why);
  return 0;
}

}  // namespace

void SNAP_install() { PTR_presnaproutine = SNAP_openmenu; }

// Offense is tested first, so it wins if both captains hold the same code.
int SNAP_sidelist(int code) {
  if (code == coachcaptains[0]) return 0;
  if (code == coachcaptains[1]) return 1;
  return -1;
}

void SNAP_openmenu(int code) {
  const int list = SNAP_sidelist(code);
  if (list < 0 || !SNAP_menuallowed()) return;
  // Stored before the entries are tested, because SNAP_itemenabled finds the team through it.
  snapcode = code;
  OptionPopup* popup = POPUP_openlist(SNAP_PANELITEM, SNAP_CURSORITEM);
  if (!popup) return;
  // The labels must be written before the loop hands them to the pop-up.
  SNAP_audiblelabels();
  for (int i = 0; i < SNAP_LISTLENGTH; i++) {
    const int item = snapsidelists[list][i];
    if (item && SNAP_itemenabled(item)) POPUP_addentry(popup, SNAP_label(item), kSnapRoutines[item]);
  }
}

bool SNAP_menuallowed() { return pcallstate == 0; }

// Defense is the answer for everything except a human offense captain on the pointer's slot, even
// when the slot belongs to neither captain.
int SNAP_pointerteam() {
  const int slot = snappointerslot();
  const std::uint16_t offense = coachcaptains[0];
  if ((offense & CTL_HUMAN) && (offense & CTL_SLOTMASK) == slot) return offenseteam & 1;
  return defenseteam & 1;
}

bool SNAP_itemenabled(int item) {
  const int team = SNAP_pointerteam();
  // Practice removes audibles, the original play and timeouts; pause and the coverage and receiver
  // items do not depend on it.
  const bool practice = FE_inpractice();
  switch (item) {
    case 0: return false;
    case SNAP_PAUSE: return true;
    case SNAP_AUDIBLE1: case SNAP_AUDIBLE2: case SNAP_AUDIBLE3: return !practice && snapsetatline(team);
    case SNAP_ORIGINAL:
      return !practice && huddleplay[snapsideof(team)] != PCALL_NONE && snapplaystate() && snapsetatline(team);
    case SNAP_TIMEOUT: return !practice && snaptimeoutallowed(team);
    case SNAP_RECEIVERS: case SNAP_BUMP: case SNAP_LINESHIFT: return snapsetatline(team) && snapplaystate();
    default: return item > SNAP_ITEMS;
  }
}

EventCode SNAP_itemhandler(int item) {
  const int team = SNAP_pointerteam();
  const int slot = snappointerslot();
  // Pausing and viewing receivers stay on the client; other items go to the host and change
  // nothing here. The slot sent is the client's own number, which the host turns into its own.
  if (snapnetclient() && item != SNAP_PAUSE && item != SNAP_RECEIVERS) {
    const std::uint8_t m[SNAP_MESSAGEBYTES] = {SNAP_MESSAGE, static_cast<std::uint8_t>(item),
                                               static_cast<std::uint8_t>(team), static_cast<std::uint8_t>(slot)};
    NETG_sendto(NETG_localplayer(), m, static_cast<int>(SNAP_MESSAGEBYTES));
    return EV_NONE;
  }
  SNAP_doitem(item, team, slot);
  return EV_NONE;
}

void SNAP_doitem(int item, int team, int controller) {
  if (!snapvalidteam(team)) return;
  // A kick and a scrimmage down have separate audible groups. The item's offset is added to the
  // base, so AUDIBLE3 gives base + 2.
  const int base = snapplaystate() ? ATLINE_SCRIMMAGEBASE : ATLINE_KICKBASE;
  switch (item) {
    case SNAP_PAUSE:
      if (controller >= 0 && controller < CTRL_SLOTS) CTRL_setbuttons(controller, kSnapStart);
      break;
    case SNAP_AUDIBLE1: case SNAP_AUDIBLE2: case SNAP_AUDIBLE3:
      // Tested again, because play can move on between opening the list and the pick, and a
      // client's message arrives later still. The timeout below is tested again for the same
      // reason.
      if (snapsetatline(team)) GAME_audible(team, item - SNAP_AUDIBLE1 + base);
      break;
    case SNAP_ORIGINAL: GAME_originalplay(team); break;
    case SNAP_TIMEOUT:
      if (snaptimeoutallowed(team)) FLOW_calltimeout(team);
      break;
    case SNAP_RECEIVERS: PTR_pushmode(0, PTRM_PRESNAP); break;
    // One item switches both ways, depending on the current coverage.
    case SNAP_BUMP:
      if (snapcoveragebumped()) AI_backoffcoverage();
      else AI_bumpcoverage();
      break;
    case SNAP_LINESHIFT: AI_cyclelineshift(); break;
    default: break;
  }
}

void SNAP_audiblelabels() {
  // Numbered from 0, so SNAP_AUDIBLE1 reads "AUDIBLE 0".
  for (int i = 0; i < 3; i++) std::snprintf(snapaudible[i], kSnapLabelBytes, "AUDIBLE %d", i);
}

const char* SNAP_label(int item) {
  if (item >= SNAP_AUDIBLE1 && item <= SNAP_AUDIBLE3) return snapaudible[item - SNAP_AUDIBLE1];
  if (item < 1 || item > SNAP_ITEMS) return "";
  return kSnapLabels[item];
}

int SNAP_netreceive(const NetConnection* from, std::span<const std::uint8_t> m) {
  // The length comes first, since the reads of bytes 0 to 3 depend on it.
  if (m.size() != SNAP_MESSAGEBYTES || m[0] != SNAP_MESSAGE) return snapdrop("WRONG LENGTH");
  if (!NETG_localplayer() || !NETG_ishost(0)) return snapdrop("ONLY THE HOST TAKES IT");
  const NetPlayer* p = from ? NETG_playerbyconn(from) : nullptr;
  // A message that traces back to the host's own player is dropped as well.
  if (!p || p == NETG_localplayer()) return snapdrop("NO SENDING PLAYER");
  const int item = m[1], team = m[2], index = m[3];
  if (item < SNAP_AUDIBLE1 || item > SNAP_ITEMS || item == SNAP_RECEIVERS) return snapdrop("ITEM OUT OF RANGE");
  if (!snapvalidteam(team)) return snapdrop("TEAM OUT OF RANGE");
  // 255 marks a player with no slots. The index counts within the sender's controllers and must
  // stay below their number.
  if (p->firstslot == 255 || index >= p->controllers) return snapdrop("NOT ONE OF THE SENDER'S CONTROLLERS");
  // With firstslot 2, the sender's controller 1 is slot 3 on the host.
  const int slot = p->firstslot + index;
  // Has to come before controllerteam is indexed with the slot.
  if (slot >= CTRL_SLOTS) return snapdrop("CONTROLLER OUT OF RANGE");
  if (controllerteam[slot] != team) return snapdrop("THE SENDER DOES NOT PLAY THAT TEAM");
  SNAP_doitem(item, team, slot);
  return 1;
}

void SNAP_reset() {
  // At -1 the slot is taken from the pointer again.
  snapcode = -1;
  for (auto& l : snapaudible) l[0] = 0;
}
