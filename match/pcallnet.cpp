/*
 * Carries play-call choices between the host and its clients and keeps the stages of the windows
 * in step with them. The host marks the windows a remote player holds as PS_PEER and sends that
 * player a start message; a client opens the windows named there and later sends its choice back.
 * The host writes an accepted choice to the play, formation and huddle words and broadcasts a
 * state message, on which PCALL_netstate moves a waiting window to PS_DONE. The receive hooks
 * finish their checks before they change state, so a rejected message leaves nothing half applied.
 */
#include "match/pcallnet.h"

#include "core/debug.h"
#include "match/seams/playcall_seam.h"
#include "league/bytes.h"
#include "match/atline.h"
#include "match/betweenplays.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "match/playselect.h"
#include "match/scoresummary.h"
#include "net/netgame.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/vocab.h"

namespace {

constexpr std::uint16_t FLIPWORD = 0x2000;

// A window's controller byte holds a person when bits 6-7 are set.
bool person(std::uint16_t byte) { return (byte & 0xC0) != 0; }

// coachcaptains keeps the offense at index 0 and the defense at 1, the reverse of the window
// numbers, so the index is swapped here. The reference lets PCALL_netstart write the byte as well.
std::uint16_t& controllerbyte(int side) { return coachcaptains[side == PCALL_OFFENSE ? 0 : 1]; }

const NetPlayer* sender(const NetConnection* from) { return from ? NETG_playerbyconn(from) : nullptr; }

bool fromhost(const NetConnection* from) {
  const NetPlayer* p = sender(from);
  return p && (p->flags & NETP_HOST);
}

// The result of 0 lets a receive hook log and refuse a message in one return statement.
int drop(const char* who, int type, const char* why) {
  errorf("%s - MESSAGE %d DROPPED: %s\n", who, type, why);
  return 0;
}

// A play or formation word of a side's choice: none, or inside the book
// the side browses (a play may carry the flip bit).
bool inbook(int side, std::uint16_t play, std::uint16_t formation) {
  // The flip bit is masked off before the range check, so play 5 sent as 0x2005 is tested as 5; a
  // formation word carries no such bit and is compared as it is.
  const int book = PCALL_bookside(side);
  if (play != PCALL_NONE && (play & ~FLIPWORD) >= PBOOK_playcount(book)) return false;
  if (formation != PCALL_NONE && formation >= PBOOK_formationcount(book)) return false;
  return true;
}

// The host tells every machine (itself through its ring) that a window has
// chosen.
void sendstate(int side) {
  const std::uint8_t m[PCALL_STATEBYTES] = {NETM_PCALLSTATE, static_cast<std::uint8_t>(side)};
  NETG_sendall(m, static_cast<int>(PCALL_STATEBYTES));
}

}  // namespace

std::vector<std::uint8_t> PCALL_startbytes(std::uint8_t defense, std::uint8_t offense) {
  std::vector<std::uint8_t> m(PCALL_STARTBYTES);
  ByteWriter w(m);
  w.u8(NETM_PCALLSTART);
  w.u8(defense);
  w.u8(offense);
  w.u8(0);
  return m;
}

std::vector<std::uint8_t> PCALL_choicebytes(int side, std::uint16_t play, std::uint16_t formation,
                                            std::uint16_t flip) {
  std::vector<std::uint8_t> m(PCALL_CHOICEBYTES);
  ByteWriter w(m);
  w.u8(NETM_PCALLCHOICE);
  w.u8(static_cast<std::uint8_t>(side));
  w.le16(play);
  w.le16(formation);
  w.le16(flip);
  w.zeros(11);
  return m;
}

int PCALL_sendstart(NetPlayer* player) {
  if (!player || (player->flags & NETP_LOCAL)) return 0;
  std::uint8_t window[PCALL_SIDES] = {255, 255};
  bool any = false;
  for (int s = 0; s < PCALL_SIDES; s++) {
    const std::uint16_t byte = controllerbyte(s);
    if (!person(byte) || NETG_playerbycontroller(byte & 0x3F) != player) continue;
    if (pcallstate != 4) pcallselect[s].stage = pcallselect[s].configstage = PS_PEER;
    // The slot is rebased to the player's own first controller while bits 6-7 stay: byte 0x85 for
    // a player whose firstslot is 4 goes out as 0x81.
    window[s] = static_cast<std::uint8_t>((byte & 0xC0) | (((byte & 0x3F) - player->firstslot) & 0x3F));
    any = true;
  }
  if (any && pcallstate != 4) {
    const auto m = PCALL_startbytes(window[PCALL_DEFENSE], window[PCALL_OFFENSE]);
    NETG_sendto(player, m.data(), static_cast<int>(m.size()));
  }
  return 0;
}

void PCALL_sendstarts() {
  NETG_forplayers([](NetPlayer* p, std::uintptr_t, std::uintptr_t) -> std::uintptr_t { return PCALL_sendstart(p); },
                  0, 0);
}

void PCALL_sendchoice(int side) {
  NetPlayer* me = NETG_localplayer();
  if (!me || (side != PCALL_DEFENSE && side != PCALL_OFFENSE)) return;
  const auto m = PCALL_choicebytes(side, pcallplay[side], pcallformation[side], pcallflip);
  NETG_sendto(me, m.data(), static_cast<int>(m.size()));
}

void PCALL_checkpeers() {
  // With the network game gone (the last peer left and the session ended)
  // nobody can answer a waiting window any more: it closes here, on this
  // machine alone. Otherwise only the host decides.
  const NetPlayer* me = NETG_localplayer();
  if (me && !NETG_ishost(0)) return;
  for (int s = 0; s < PCALL_SIDES; s++) {
    if (pcallselect[s].stage != PS_PEER) continue;
    const std::uint16_t byte = controllerbyte(s);
    if (me && person(byte) && NETG_playerbycontroller(byte & 0x3F)) continue;
    errorf("PCALL_checkpeers - THE PLAYER OF WINDOW %d LEFT: NO PLAY\n", s);
    pcallplay[s] = pcallformation[s] = PCALL_NONE;
    huddleplay[s] = huddleformation[s] = PCALL_NONE;
    // In a network game the host closes its own window through the copy of the broadcast that
    // comes back to it; the direct call is for when there is no game left to send through.
    if (me) sendstate(s);
    else PCALL_netstate(s);
  }
}

void PCALL_netstate(int side) {
  if (side == PCALL_CLOSESIDE) {
    periodbannerdelay = 0;
    pcallstate = 5;
    return;
  }
  if (side != PCALL_DEFENSE && side != PCALL_OFFENSE) return;
  PlaySelect& ps = pcallselect[side];
  // The broadcast also reaches machines whose window was not waiting, such as the one that made
  // the choice, and there it must change nothing.
  if (ps.stage != PS_PEER) return;
  ps.stage = PS_DONE;
  ps.flags |= PSF_CLOSED;
  const std::uint8_t other = pcallselect[1 - side].stage;
  // The waiting panel appears only while the other window is at PS_NONE or PS_PERSON; one that is
  // done, or run by the computer or a peer, gets no panel here.
  if (PCALL_inpractice() || down == -1 || (other != PS_NONE && other != PS_PERSON)) return;
  PCALL_showpanel(side == PCALL_OFFENSE ? PANEL_OFFWAIT : PANEL_DEFWAIT, true);
}

// ---- Receiving ------------------------------------------------------------------------

int PCALL_netstart(const NetConnection* from, std::span<const std::uint8_t> m) {
  static const char* const who = "PCALL_netstart";
  const NetPlayer* me = NETG_localplayer();
  // The size is tested first, so an empty message is refused before m[0] is read.
  if (m.size() != PCALL_STARTBYTES || m[0] != NETM_PCALLSTART) return drop(who, NETM_PCALLSTART, "WRONG LENGTH");
  if (!me || NETG_ishost(0)) return drop(who, NETM_PCALLSTART, "ONLY A CLIENT TAKES IT");
  if (!fromhost(from)) return drop(who, NETM_PCALLSTART, "NOT FROM THE HOST");
  for (int s = 0; s < PCALL_SIDES; s++) {
    const std::uint8_t b = m[1 + s];
    // 255 has to be let through first: its top bits would pass as a person, and its slot of 63
    // would then be tested against the controller count.
    if (b != 255 && (!person(b) || (b & 0x3F) >= me->controllers))
      return drop(who, NETM_PCALLSTART, "NOT A CONTROLLER OF THIS MACHINE");
  }
  GAME_closesummary();
  pcallstate = 1;
  // Both windows start out waiting on a peer, and the loop below gives back those this machine
  // holds. A window sent as 255 stays waiting until its state message arrives.
  for (PlaySelect& ps : pcallselect) ps.stage = ps.configstage = PS_PEER;
  UCTL_applycontrollerchange();
  for (int s = 0; s < PCALL_SIDES; s++) {
    const std::uint8_t b = m[1 + s];
    if (b == 255) continue;
    pcallselect[s].stage = pcallselect[s].configstage = PS_PERSON;
    controllerbyte(s) = b;
  }
  return 1;
}

int PCALL_netplay(const NetConnection* from, std::span<const std::uint8_t> m) {
  static const char* const who = "PCALL_netplay";
  if (m.size() != PCALL_CHOICEBYTES || m[0] != NETM_PCALLCHOICE) return drop(who, NETM_PCALLCHOICE, "WRONG LENGTH");
  if (!NETG_localplayer() || !NETG_ishost(0)) return drop(who, NETM_PCALLCHOICE, "ONLY THE HOST TAKES IT");
  ByteReader r(m, 1);
  const int side = r.u8();
  const std::uint16_t play = r.le16(), formation = r.le16(), flip = r.le16();
  if (side != PCALL_DEFENSE && side != PCALL_OFFENSE) return drop(who, NETM_PCALLCHOICE, "NO SUCH SIDE");
  const NetPlayer* p = sender(from);
  if (!p) return drop(who, NETM_PCALLCHOICE, "FROM NO PLAYER");
  const bool waiting = pcallselect[side].stage == PS_PEER;
  if (p->flags & NETP_LOCAL) {
    if (waiting) return drop(who, NETM_PCALLCHOICE, "THE WINDOW WAITS ON A PEER");
  } else {
    const std::uint16_t byte = controllerbyte(side);
    if (!waiting || !person(byte) || NETG_playerbycontroller(byte & 0x3F) != p)
      return drop(who, NETM_PCALLCHOICE, "NOT THE WINDOW OF THE SENDER");
  }
  if (flip != 0 && flip != FLIPWORD) return drop(who, NETM_PCALLCHOICE, "BAD FLIP WORD");
  if (!inbook(side, play, formation)) return drop(who, NETM_PCALLCHOICE, "NOT IN THE BOOK");
  pcallplay[side] = huddleplay[side] = play;
  pcallformation[side] = huddleformation[side] = formation;
  pcallflip = flip;
  // The broadcast goes out for the host's own choices too, because clients keep that window at
  // PS_PEER and need it to finish.
  sendstate(side);
  return 1;
}

int PCALL_netreceivestate(const NetConnection* from, std::span<const std::uint8_t> m) {
  static const char* const who = "PCALL_netstate";
  if (m.size() != PCALL_STATEBYTES || m[0] != NETM_PCALLSTATE) return drop(who, NETM_PCALLSTATE, "WRONG LENGTH");
  if (!fromhost(from)) return drop(who, NETM_PCALLSTATE, "NOT FROM THE HOST");
  const int side = m[1];
  if (side != PCALL_DEFENSE && side != PCALL_OFFENSE && side != PCALL_CLOSESIDE)
    return drop(who, NETM_PCALLSTATE, "NO SUCH SIDE");
  PCALL_netstate(side);
  return 1;
}
