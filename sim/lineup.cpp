/*
 * Turns the two called plays into formation spots and command queues for the players of both
 * teams. LINEUP_snapsetup must come first: it fixes the rows in lineup.row, decides whether the
 * play is mirrored and fills the receiver list. LINEUP_assignplay relies on those results when it
 * copies each slot's script into a queue, mirrors it and exchanges queues between slots.
 * LINEUP_placeteam works from the match team's formation data and queues the walk and the stance.
 * On a network client the host's message sets the receiver list through LINEUP_receivevalues.
 */
#include "sim/lineup.h"
#include "sim/routes.h"

#include <utility>

#include "core/debug.h"
#include "core/input/ctrlconfig.h"
#include "core/seams/camera_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "sim/blocking.h"
#include "sim/coach.h"
#include "sim/fieldplayer.h"
#include "sim/humancontrol.h"
#include "sim/playai.h"
#include "sim/playscript.h"
#include "sim/spots.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "sim/presentation.h"

LineupState lineup;
ReceiverList receiverlist;
EligibleReceivers eligiblereceivers;

namespace {

// Mirror pairs of the defensive fronts of kinds 1 and 2 (255: no partner).
constexpr std::uint8_t kNone = 255;
// Each row names every slot 0-10 exactly once. LINEUP_assignplay mirrors a queue each time its
// slot is named, so a slot listed twice would be mirrored twice. The slot without a partner is
// mirrored too but keeps its own queue.
constexpr std::uint8_t kPairs[2][6][2] = {
    {{6, 5}, {3, 2}, {7, 4}, {0, kNone}, {8, 10}, {9, 1}},
    {{6, 5}, {3, 2}, {0, 1}, {7, 4}, {8, 10}, {9, kNone}},
};

bool validteam(int team) { return team == 0 || team == 1; }

// The eligible receivers from the receiver list: the entries with a
// priority, in order.
void takeeligible() {
  eligiblereceivers = EligibleReceivers{};
  // The count is 16 bits wide but the arrays hold five entries, hence the cap. Priorities
  // 3,0,2,1,0 with slots 9,10,6,7,8 give the eligible slots 9,6,7.
  const int n = receiverlist.count < 5 ? receiverlist.count : 5;
  for (int k = 0; k < n; k++)
    if (receiverlist.priority[static_cast<std::size_t>(k)] != 0)
      eligiblereceivers.slots[eligiblereceivers.count++] = receiverlist.slot[static_cast<std::size_t>(k)];
}

// Low byte first: bytes 0x05 0x20 read as 0x2005. The length is not checked here, so the caller
// must know that both bytes exist.
std::uint16_t le16(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}
// A play too short for its header gives 0, which matches none of the named play kinds and selects
// row 0.
std::uint16_t playword(std::span<const std::uint8_t> play) { return play.size() >= PLAY_HEADERBYTES ? le16(play, 2) : 0; }

// The -1 test has to come first: -1 has every bit set and would otherwise read as flipped.
bool playflipped() { return offenseplayword != -1 && (offenseplayword & 0x2000); }

// Byte 2 of the side's formation record in use (0 when there is none).
int formationinfo(int side) {
  const std::span<std::uint8_t> f = pres::PBOOK_formation(side, lineup.row[side]);
  // A missing or short record gives -1, which has every flag bit set, so a caller must check the
  // sign before testing a flag.
  return f.size() > 2 ? f[2] : -1;
}

// One command through a table: 0-7 mirrored, 8 and 10 exchanged.
std::uint8_t mirrorlane(std::uint8_t v) {
  // Applying this twice gives the first value back: 2 becomes 5 and 5 becomes 2, while 9 and
  // values above 10 stay as they are.
  if (v <= 7) return static_cast<std::uint8_t>(7 - v);
  if (v == 8) return 10;
  if (v == 10) return 8;
  return v;
}

// A script of the team's current play holds the behaviour (with this first
// argument when arg1 is 0 or more).
bool scriptshold(int team, int id, int arg1) {
  const std::span<const std::uint8_t> play = AI_playdata(team);
  AiCommand c[AI_QUEUELENGTH];
  for (int slot = 0; slot < PLAY_SLOTS; slot++) {
    // A refused script gives a negative count, so the inner loop is skipped and the slot counts as
    // not holding the behaviour.
    const int n = AI_slotcommands(play, slot, c, AI_QUEUELENGTH);
    for (int i = 0; i < n; i++)
      if (c[i].id == id && (arg1 < 0 || c[i].arg1 == arg1)) return true;
  }
  return false;
}

// The receiver values from a play's bytes 4-8.
void takevalues(std::span<const std::uint8_t> play) {
  // Each byte packs two values: 0x39 is priority 3 for slot 9. The callers check the play's header
  // length before coming here.
  for (int k = 0; k < 5; k++) {
    receiverlist.priority[static_cast<std::size_t>(k)] = play[4 + static_cast<std::size_t>(k)] >> 4;
    receiverlist.slot[static_cast<std::size_t>(k)] = play[4 + static_cast<std::size_t>(k)] & 0x0F;
  }
  receiverlist.count = 5;
}

// The first pass play of the offensive book with the formation (any
// formation when formation is -1).
std::span<const std::uint8_t> firstpassplay(int formation) {
  const std::uint32_t n = pres::PBOOK_playcount(0);
  for (std::uint32_t i = 0; i < n; i++) {
    const std::span<const std::uint8_t> p = pres::PBOOK_play(0, static_cast<int>(i));
    if (p.size() < PLAY_HEADERBYTES) continue;
    const std::uint16_t w = playword(p);
    // The low 13 bits of the play word are the formation row, the two bits above them the kind.
    if ((w & PLAYKIND_MASK) == PLAYKIND_PASS && (formation < 0 || (w & 0x1FFF) == formation)) return p;
  }
  return {};
}

// The kick's camera and control: the flag, the human bindings cleaned up for
// the coach; in the kicking camera the wind display for a human offense.
void kicksetup(bool wind, int focus) {
  playflags |= PF_KICKPLAY;
  // The flag and the cleaned bindings apply in every camera mode; the wind display and the focus
  // are for mode 1 alone.
  CTRL_cleanconfigs();
  if (cameramode != 1) return;
  if (wind && (playflags & PF_HUMANOFFENSE)) UCTL_windforkick();
  pres::CAM_setfocuscode(focus);
}

void mirrorqueue(FieldPlayer* p) {
  for (AiCommand& c : p->queue) {
    // An id of 0 ends the queue; whatever lies behind it is not a command.
    if (c.id == 0) break;
    c = LINEUP_mirrorcommand2(c);
  }
}

// Queue writes that start nothing: the snap dispatches every player once
// after the set-up, so no command's start runs twice. A full queue refuses
// the command, with a diagnostic.
int used(const FieldPlayer* p) {
  // The length test comes before the read, so a full queue returns AI_QUEUELENGTH without reading
  // past its end.
  int n = 0;
  while (n < AI_QUEUELENGTH && p->queue[n].id != 0) n++;
  return n;
}
bool put(FieldPlayer* p, const AiCommand& c, bool head) {
  const int n = used(p);
  if (n == AI_QUEUELENGTH) {
    errorf("LINEUP - THE QUEUE OF TEAM %d SLOT %d IS FULL: COMMAND %d REFUSED\n", p->team, p->slot, c.id);
    return false;
  }
  if (head) {
    // Runs from the back so that each entry is copied before it is overwritten. The full-queue
    // test above guarantees that index n exists.
    for (int i = n; i > 0; i--) p->queue[i] = p->queue[i - 1];
    p->queue[0] = c;
  } else {
    p->queue[n] = c;
  }
  return true;
}

void appendscript(FieldPlayer* p, int team, bool mirror) {
  AiCommand script[AI_QUEUELENGTH];
  const int n = AI_slotcommands(AI_playdata(team), p->slot, script, AI_QUEUELENGTH);
  if (n < 0) {
    errorf("LINEUP_assignplay - REFUSED THE SCRIPT OF TEAM %d SLOT %d\n", team, p->slot);
    return;
  }
  for (int i = 0; i < n; i++) {
    AiCommand c = mirror ? LINEUP_mirrorcommand(script[i]) : script[i];
    // LINEUP_snapsetup clears both flags, so it has to run before the queues are filled or a
    // scripted run would lose them.
    if (c.id == CMD_HANDOFF) {
      lineup.notedvalue = c.arg1;
      playflags |= PF_RUNPLAY | PF_SCRIPTEDRUNNER;
    } else if (c.id == CMD_SETANIM) {
      lineup.notedvalue = c.arg1;
      c = AiCommand{CMD_FAKE, 1, c.arg1, 0};
    }
    put(p, c, false);
  }
}

void delay(FieldPlayer* p, int ticks) {
  if (!p || (p->flags & PL_INACTIVE)) return;
  // The wait goes to the head so that the whole script starts later. If the queue is already full
  // the wait is refused and the script starts at once.
  put(p, AiCommand{CMD_WAIT, static_cast<std::uint8_t>(ticks), 0, 0}, true);
}

}  // namespace

AiCommand LINEUP_mirrorcommand(AiCommand c) {
  if (c.id == CMD_ROUTE || c.id == CMD_ROUTEBLOCK) {
    // The argument lies on a circle of 128 steps: 10 becomes 118. The mask is for 0, which would
    // otherwise become 128.
    c.arg2 = static_cast<std::uint8_t>((128 - c.arg2) & 0x7F);
  } else if (c.id == CMD_PASSPRO || c.id == CMD_DOWNFIELD) {
    c.arg1 = mirrorlane(c.arg1);
    c.arg2 = mirrorlane(c.arg2);
    c.arg3 = mirrorlane(c.arg3);
  }
  return c;
}

// The counterpart of LINEUP_mirrorcommand for the defense's queues, with its own set of commands.
// mirrorqueue applies it in place to scripts already loaded.
AiCommand LINEUP_mirrorcommand2(AiCommand c) {
  const auto swap2 = [&](std::uint8_t a, std::uint8_t b) {
    // The else matters: two separate tests would turn a into b and straight back into a.
    if (c.arg2 == a) c.arg2 = b;
    else if (c.arg2 == b) c.arg2 = a;
  };
  switch (c.id) {
    case CMD_ROUTE:
    case CMD_LEG: c.arg2 = static_cast<std::uint8_t>((128 - c.arg2) & 0x7F); break;
    case CMD_MANCOVER:
      // 0 is left alone; the others reflect around 3, so 1 becomes 5 and 3 stays.
      if (c.arg1 != 0) c.arg1 = static_cast<std::uint8_t>(6 - c.arg1);
      break;
    case CMD_ZONE:
      // Three groups are reflected separately: 0 and 1 trade places, 2 and 4 trade around a fixed
      // 3, and from 5 up the value is taken from 13, so 5 becomes 8 and 6 becomes 7.
      if (c.arg2 <= 1) c.arg2 = static_cast<std::uint8_t>(1 - c.arg2);
      else if (c.arg2 <= 4) c.arg2 = static_cast<std::uint8_t>(6 - c.arg2);
      else c.arg2 = static_cast<std::uint8_t>(13 - c.arg2);
      break;
    case CMD_HOOKZONE:
      c.arg1 = static_cast<std::uint8_t>(6 - c.arg1);
      // Reflects within 0-127 without wrapping: 0 becomes 127, unlike the route argument above,
      // where 0 stays 0.
      c.arg2 = static_cast<std::uint8_t>(127 - c.arg2);
      break;
    case CMD_SHORTZONE:
      c.arg1 = static_cast<std::uint8_t>(6 - c.arg1);
      swap2(9, 10);
      break;
    case CMD_FLATZONE:
      c.arg1 = static_cast<std::uint8_t>(6 - c.arg1);
      swap2(11, 12);
      break;
    default: break;
  }
  return c;
}

AiCommand LINEUP_playercommands(int team, int n, AiCommand out[AI_QUEUELENGTH], int* count) {
  // A bad team, a null buffer and a refused script all end as a count of 0 and a command with id
  // 0.
  int got = validteam(team) && out ? AI_slotcommands(AI_playdata(team), n, out, AI_QUEUELENGTH) : -1;
  if (got < 0) got = 0;
  if (count) *count = got;
  return got ? out[got - 1] : AiCommand{};
}

int ROSTER_formationplain(int side, int formation) {
  const std::span<std::uint8_t> f = pres::PBOOK_formation(side, formation);
  return f.size() > 2 && !(f[2] & FORMATION_NOFLIP) ? 1 : 0;
}

int ROSTER_playhaskind0() { return scriptshold(offenseteam & 1, CMD_CLOCKPLAY, 0) ? 1 : 0; }
int ROSTER_playhaskind2() { return scriptshold(offenseteam & 1, CMD_CLOCKPLAY, 2) ? 1 : 0; }

int ROSTER_teamhascommand(int team, int id) {
  if (!validteam(team)) return 0;
  if (NETG_localplayer() && !NETG_ishost(0)) return 0;
  return scriptshold(team, id, -1) ? 1 : 0;
}

std::uint32_t LINEUP_spotword(int team, int slot) {
  if (!validteam(team) || slot < 0 || slot >= PLAY_SLOTS) return 0;
  const std::uint8_t* data = matchteams[team].formationdata;
  if (!data) return 0;
  const std::uint8_t* b = data + 4 * slot;
  // Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the
  // sign bit of an int.
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 | static_cast<std::uint32_t>(b[2]) << 16 |
         static_cast<std::uint32_t>(b[3]) << 24;
}

int LINEUP_swapreceivers(int team) {
  if (!validteam(team)) return -1;
  const std::span<const std::uint8_t> pairs = pres::PBOOK_formationslots(0, lineup.row[0]);
  int first = -1, second = -1;
  // The record holds two bytes per slot, position then order, so 11 slots need 22 bytes. A shorter
  // record finds nobody and the function returns -1.
  for (int s = 0; s < PLAY_SLOTS && pairs.size() >= 22; s++) {
    const std::uint8_t pos = pairs[static_cast<std::size_t>(2 * s)], order = pairs[static_cast<std::size_t>(2 * s + 1)];
    if (pos != POS_WR) continue;
    if (order == 0 && first < 0) first = s;
    if (order == 1 && second < 0) second = s;
  }
  FieldPlayer* a = first < 0 ? nullptr : PLYR_get(team, first);
  FieldPlayer* b = second < 0 ? nullptr : PLYR_get(team, second);
  if (!a || !b) return -1;
  AI_swapqueues(a, b);
  // The human's chosen receiver follows the queue, not the man: if the first receiver was chosen,
  // his route now belongs to the second.
  if (lineup.controlledreceiver == first) lineup.controlledreceiver = static_cast<std::int8_t>(second);
  else if (lineup.controlledreceiver == second) lineup.controlledreceiver = static_cast<std::int8_t>(first);
  return 0;
}

// The steps depend on each other: the rows are needed for the flip test, the flip for the
// formation data and the receiver list, and the finished list for the eligible receivers and the
// host's message.
void LINEUP_snapsetup() {
  playflags &= ~(PF_PASSPLAY | PF_RUNPLAY | PF_KICKPLAY | PF_SCRIPTEDRUNNER);
  const int off = offenseteam & 1, def = defenseteam & 1;
  const std::span<const std::uint8_t> offplay = AI_playdata(off);
  const std::span<const std::uint8_t> defplay = AI_playdata(def);
  const std::uint16_t offword = playword(offplay);
  const bool kickoff = down == -1;

  // A row set by the match flow wins over the one in the play word. Word 0x2005, for example, is a
  // pass from row 5.
  lineup.row[0] = lineup.calledrow[0] != LINEUP_NOROW ? lineup.calledrow[0] : static_cast<std::uint16_t>(offword & 0x1FFF);
  if (kickoff)
    lineup.row[1] = (playflags & PF_SAFETYKICK) ? static_cast<std::uint16_t>(pres::PBOOK_fixedplay(1, 0)) : lineup.calledrow[1];
  else
    lineup.row[1] = static_cast<std::uint16_t>(playword(defplay) & 0x1FFF);
  matchteams[off].formationrow = lineup.row[0];
  matchteams[def].formationrow = lineup.row[1];

  const bool plain = ROSTER_formationplain(0, lineup.row[0]);
  const bool flipped = playflipped();
  // Mirroring needs both a flipped play word and a formation that allows it. Only the offense's
  // data is then taken mirrored; the defense keeps its normal data and AI_realignfront adjusts it,
  // after both data sets and the flag are in place.
  if (!flipped || !plain) {
    ROSTER_setplaydata(off, lineup.row[0], 0);
    ROSTER_setplaydata(def, lineup.row[1], 0);
    playai.flipped = 0;
  } else {
    ROSTER_setplaydata(off, lineup.row[0], 1);
    ROSTER_setplaydata(def, lineup.row[1], 0);
    playai.flipped = 1;
    AI_realignfront();
  }

  // A new play: its receiver list, and no receiver chosen by a human yet.
  receiverlist.count = 0;
  passtarget = 0;
  const std::uint16_t kind = offword & PLAYKIND_MASK;
  if (offplay.size() >= PLAY_HEADERBYTES && kind == PLAYKIND_PASS) {
    playflags |= PF_PASSPLAY;
    takevalues(offplay);
  } else if (!kickoff && kind != PLAYKIND_KICK) {
    // A play that is not a pass has no receiver values of its own, so they are borrowed from a
    // pass play of the same formation, else from any pass play. With neither, the count stays 0.
    // PF_PASSPLAY is not set here.
    std::span<const std::uint8_t> p = firstpassplay(offword & 0x1FFF);
    if (p.empty()) p = firstpassplay(-1);
    if (!p.empty()) takevalues(p);
  }

  // A run's direction byte is the hole it is called through: the blockers
  // open it and the carrier bends toward it.
  if (kind == PLAYKIND_DIRECTED && offplay.size() >= PLAY_HEADERBYTES) {
    // Holes are mirrored within 0-9: a call through 2 goes through 7 when flipped.
    lineup.kickdirection = static_cast<std::uint8_t>(flipped ? 9 - offplay[4] : offplay[4]);
    holenumber = lineup.kickdirection;
  }

  if (flipped && plain && receiverlist.count == 5) {
    const int called = COACH_calledplaykind();
    if (called <= 4) {
      std::swap(receiverlist.slot[3], receiverlist.slot[4]);
      std::swap(receiverlist.priority[3], receiverlist.priority[4]);
      if (called >= 3) std::swap(receiverlist.slot[0], receiverlist.slot[2]);
      std::swap(receiverlist.priority[0], receiverlist.priority[2]);
    }
  }

  // Must follow the exchanges above, because the eligible list copies slots in the receiver list's
  // order.
  takeeligible();

  if (kind == PLAYKIND_KICK && !kickoff) {
    kicksetup(true, scriptshold(off, CMD_PLACEKICK, -1) ? 7 : 8);
  } else if (kickoff) {
    kicksetup(false, 4);
  } else if (ROSTER_playhaskind0()) {
    const int info = formationinfo(0);
    // The sign test keeps a missing record, -1, from passing as a place-kick formation.
    kicksetup(true, info >= 0 && (info & FORMATION_PLACEKICK) ? 7 : 8);
  }

  // Sent last so that clients receive the list after any mirroring.
  if (NETG_ishost(1)) {
    std::uint8_t m[LINEUP_MESSAGEBYTES];
    LINEUP_message(m);
    NETG_broadcast(m, LINEUP_MESSAGEBYTES, 0x100002);
  }
}

void LINEUP_assignplay(int team, std::span<const std::uint8_t> play) {
  if (!validteam(team)) return;
  const bool offense = team == offenseteam;
  if (lineup.noassign && offense) {
    for (int s = 0; s < PLAY_SLOTS; s++) {
      FieldPlayer* p = PLYR_get(team, s);
      if (!p) continue;
      AI_clearcommands(p);
      if (p->model) p->model->flags &= ~0x2u;
    }
    return;
  }
  // The queues are filled from the play handed over; AI_playdata answers the
  // same bytes to everybody else.
  if (play.data() != AI_playdata(team).data() || play.size() != AI_playdata(team).size()) AI_setplaydata(team, play);
  // The same condition as in LINEUP_snapsetup, so spots and scripts are mirrored together. It
  // reads lineup.row[0], which must already belong to this play.
  const bool flip = playflipped() && ROSTER_formationplain(0, lineup.row[0]);
  for (int s = 0; s < PLAY_SLOTS; s++) {
    FieldPlayer* p = PLYR_get(team, s);
    if (!p) continue;
    if (p->model) p->model->flags |= DF_COLLIDES;
    // Every id is zeroed, not just the first: put writes no end mark, so an old command behind the
    // new script would run as part of it.
    if (!(p->flags & PL_INACTIVE))
      for (AiCommand& c : p->queue) c.id = 0;
    appendscript(p, team, offense && flip);
  }
  // The scripts are already mirrored; now they move to the men on the opposite side. The exchanges
  // can chain when a wide receiver stands in one of the fixed slots, so their order matters.
  if (flip && offense) {
    LINEUP_swapreceivers(team);
    if (FieldPlayer* a = PLYR_get(team, 10); a)
      if (FieldPlayer* b = PLYR_get(team, 6)) AI_swapqueues(a, b);
    if (FieldPlayer* a = PLYR_get(team, 9); a)
      if (FieldPlayer* b = PLYR_get(team, 7)) AI_swapqueues(a, b);
  }
  if (playai.flipped && !offense) {
    // A missing record gives -1 & 7 = 7, which is neither kind, so the queues stay as they are.
    const int kind = formationinfo(1) & 7;
    if (kind == 1 || kind == 2) {
      for (const auto& pair : kPairs[kind - 1]) {
        FieldPlayer* a = PLYR_get(team, pair[0]);
        FieldPlayer* b = pair[1] == kNone ? nullptr : PLYR_get(team, pair[1]);
        if (a) mirrorqueue(a);
        if (b) mirrorqueue(b);
        if (a && b) AI_swapqueues(a, b);
      }
    }
  }
  const bool kickoff = down == -1;
  // The waits go in after all exchanges, so that each belongs to the slot it was worked out for
  // and does not travel with a queue.
  if (!kickoff) {
    if (!offense && lineup.snapwait)
      for (int s = 0; s < PLAY_SLOTS; s++) delay(PLYR_get(team, s), 1);
  } else if (offense) {
    for (int s = 0; s < PLAY_SLOTS; s++) delay(PLYR_get(team, s), 6);
  } else {
    const int d = team;
    for (int p = 1; p < PLAY_SLOTS; p++) {
      // Slots 1 to 10 get spreads 5,4,3,2,1,1,2,3,4,5. With integer division, team 0 waits 5 ticks
      // at slot 1 and 1 at slot 5; team 1 waits 5 * 3 / 2 + 2 = 9 and 3. Slot 0 gets no wait.
      const int spread = p <= 5 ? 6 - p : p - 5;
      delay(PLYR_get(team, p), spread * (d + 2) / 2 + 2 * d);
    }
  }
}

void LINEUP_placeteam(int team) {
  if (!validteam(team)) return;
  const bool offense = team == offenseteam;
  if (offense) {
    motionfirststep = 1;
    lineup.receiverready = 1;
    lineup.receiverheld = 0;
    lineup.controlledreceiver = -1;
  }
  const std::uint8_t* data = matchteams[team].formationdata;
  for (int s = 0; s < PLAY_SLOTS; s++) {
    FieldPlayer* p = PLYR_get(team, s);
    if (!p) continue;
    AI_clearcommands(p);
    if (offense && s == 0) {
      const AiCommand wait{CMD_WAIT, 6, 0, 0};
      AI_appendcommand(p, &wait);
    }
    // Without formation data the player keeps an emptied queue, apart from the wait of the
    // offense's slot 0.
    if (!data) continue;
    const std::size_t at = static_cast<std::size_t>(s) * 4;
    const std::uint32_t w = static_cast<std::uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16) |
                            static_cast<std::uint32_t>(data[at + 3]) << 24;
    // Sign-extend the 12-bit offsets.
    const std::int32_t dx = static_cast<std::int32_t>((w & 0xFFF) << 20) >> 20;
    // Shifting up by 20 puts bit 11 on the sign bit and shifting back spreads it: 0xFF0 becomes
    // -16.
    const std::int32_t dy = static_cast<std::int32_t>(((w >> 12) & 0xFFF) << 20) >> 20;
    const unsigned stance = (w >> 24) & 0x1F;
    const std::int32_t lean = static_cast<std::int32_t>(w) >> 29;
    AiCommand go{};
    if (AI_settargetspot(p, &go, scrimmagex + dx * 65536, scrimmagey + dy * 65536)) AI_appendcommand(p, &go);
    // The field can hold 0-31 but the table has 8 entries, so this must precede the lookup. The
    // walk is already queued and still takes place.
    if (stance >= LINEUP_STANCES) {
      errorf("LINEUP_placeteam - STANCE %u OF TEAM %d SLOT %d REFUSED\n", stance, team, s);
      continue;
    }
    // The lean is stored as a signed byte in steps of 16: -2 becomes -32, held as 224.
    const AiCommand set{CMD_SETANIM, 0, LINEUP_STANCE[stance], static_cast<std::uint8_t>(lean * 16)};
    AI_appendcommand(p, &set);
  }
}

void LINEUP_message(std::uint8_t out[LINEUP_MESSAGEBYTES]) {
  out[0] = LINEUP_MESSAGE;
  for (int k = 0; k < 5; k++) {
    out[1 + k] = receiverlist.slot[static_cast<std::size_t>(k)];
    out[7 + k] = receiverlist.priority[static_cast<std::size_t>(k)];
  }
  out[6] = 0;
  out[12] = 0;
  out[13] = static_cast<std::uint8_t>(receiverlist.count & 0xFF);
  out[14] = static_cast<std::uint8_t>(receiverlist.count >> 8);
}

bool LINEUP_receivevalues(const std::uint8_t* m, std::uint32_t length) {
  if (!m || length != LINEUP_MESSAGEBYTES || m[0] != LINEUP_MESSAGE) {
    errorf("LINEUP_receivevalues - DROPPED A RECEIVER MESSAGE OF %u BYTES\n", length);
    return false;
  }
  if (!NETG_localplayer() || NETG_ishost(1)) {
    errorf("LINEUP_receivevalues - DROPPED A RECEIVER MESSAGE NOT FROM THE HOST\n");
    return false;
  }
  const std::uint16_t count = static_cast<std::uint16_t>(m[13] | m[14] << 8);
  // Everything is checked before the first write, so a dropped message leaves the current list
  // whole.
  bool nibbles = true;
  for (int k = 0; k < 5; k++) nibbles = nibbles && m[1 + k] <= 15 && m[7 + k] <= 15;
  if ((count != 0 && count != 5) || !nibbles) {
    errorf("LINEUP_receivevalues - DROPPED RECEIVER VALUES (COUNT %u)\n", count);
    return false;
  }
  for (int k = 0; k < 5; k++) {
    receiverlist.slot[static_cast<std::size_t>(k)] = m[1 + k];
    receiverlist.priority[static_cast<std::size_t>(k)] = m[7 + k];
  }
  receiverlist.count = count;
  // The message carries only the receiver list, so the eligible list is derived again here.
  takeeligible();
  return true;
}

void LINEUP_reset() {
  // The defaults return too: snapwait goes back to 1 and the called rows to LINEUP_NOROW, so any
  // other setting must be made after this call.
  lineup = LineupState{};
  receiverlist = ReceiverList{};
  eligiblereceivers = EligibleReceivers{};
}
