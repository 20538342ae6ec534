/*
 * Plays the coin toss before a match with two state machines that share the record T: the follower
 * shows the scene and works out the result on each machine, and the controller, on the host or a
 * machine playing alone, reads the captains and decides when to go on. The controller speaks
 * through commands, which go into the local queue and to the network peers. Followers answer with
 * step reports, collected as one bit per step for each player, and the controller waits on those
 * bits before moving on. PRE_tossbegin must come first, then PRE_tossstep once a frame, until the
 * finish routine is called. The result is left in tosskicking and tossendzone.
 */
#include "core/gamemode.h"
#include "gamemenus/cointoss.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "audio/aud.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "match/cue.h"
#include "league/stadiumtable.h"
#include "gamemenus/cointossview.h"
#include "league/matchteam.h"
#include "net/netgame.h"
#include "render/views.h"
#include "sim/coach.h"
#include "sim/motion.h"
#include "sim/officials.h"
#include "sim/vocab.h"

// The number, 0 or 1, of the team that kicks. It is -1 between follower states 14 and 16 when the
// winner chose an end zone, which marks the kick as still to be chosen by the loser.
std::int16_t tosskicking = 0;
std::uint16_t tossendzone = 0;

namespace {

constexpr int kQueue = 16;
constexpr std::uint8_t kCoinAnimations[12] = {82, 78, 73, 68, 98, 94, 90, 86, 117, 112, 107, 102};
const char* const kChoiceLabels[6] = {"<< DEFEND", "RECEIVE", "KICK", "DEFEND >>", "", ""};

struct Command {
  std::uint8_t command = 0, payload = 0;
};

// The captain input record.
struct Input {
  // Both counters are in ticks and serve the computer captain: decision runs down to a forced
  // confirmation, step to the next random move.
  std::int32_t decision = TOSS_DECISIONTICKS;
  std::int32_t step = TOSS_STEPTICKS;
  std::uint8_t coin = 0;
  int controller = -2;  // -2 the computer
  bool human = false;
  // These are slots of the choices array: 0-3 hold the winner's four options, 4-5 every two-way
  // choice. For the call, 4 is heads and 5 tails.
  std::uint8_t current = 4, lowest = 4, highest = 5;
  std::uint32_t callerwon = 0, callerlost = 0;
  std::uint16_t winnerword = 0, loserword = 0;
  std::uint16_t callerword = 0, otherword = 0;
  // Once set, state 3 reads no more input, so the call can't change while the coin is still in the
  // air.
  bool callconfirmed = false;
};

struct Toss {
  bool running = false;
  bool runscontroller = true;
  bool network = false;
  // State numbers of the two machines. They advance separately and meet through go-ons and step
  // reports.
  int controller = 0, follower = 0;
  Input input;
  // Commands not yet read by the follower.
  std::array<Command, kQueue> queue{};
  int queued = 0;
  // A count and not a flag, because a second go-on can arrive before the follower has used the
  // first.
  int goon = 0;
  // -1 means not told yet: follower state 3 waits for the coin and state 8 for the caller's
  // result.
  int coin = -1, callerwon = -1;
  int reportstep = 0;
  // Every step reported since the controller last waited for it. The last
  // report alone is not enough: a player ahead can report the next step
  // (the coin lands with no word from the controller) before the last
  // report of the step being waited for is read, and the wait would then
  // never see its step again.
  std::uint16_t arrived = 0;
  // Pairs of player id and reported steps, one bit per step. Id 0 marks a free entry.
  std::array<std::pair<std::uint32_t, std::uint16_t>, NETG_MAXPLAYERS> masks{};
  // The scene.
  std::string text;
  std::array<std::string, 6> choices{};
  int highlight = -1;
  int choicesx = 100;
  int paneloffset = TOSS_PANELOFF;
  int coinanimation = -1;
  int coinpos = 0;  // thousandths of a frame
  int windpicture = -1;
  std::uint32_t timer = 0;
  int demoended = 0;
};
Toss T;
TossFinish finishroutine = nullptr;

const std::string kEmpty;

std::string teamname(int block) { return std::string(REC_text(matchteams[block & 1].info.shortname)); }

// ---- step masks ----

std::uint16_t& maskof(std::uint32_t id) {
  // Looks for the player's own entry first and claims a free one only if there is none, so that an
  // id never gets two masks.
  for (auto& m : T.masks)
    if (m.first == id) return m.second;
  for (auto& m : T.masks)
    if (m.first == 0) {
      m.first = id;
      m.second = 0;
      return m.second;
    }
  // With the table full the caller still gets a valid reference, but what is written there is
  // wiped by the next such call.
  static std::uint16_t spare;
  spare = 0;
  return spare;
}

bool waited(const NetPlayer* p) {
  return (p->flags & (NETP_HOST | NETP_LOCAL)) || p == NETG_connectedplayer();
}

// True once the step was reported and every player waited for has its bit. The bits are then
// cleared for all, since TOSSSTEP_READY is waited for twice in a toss and the second wait needs
// new reports. Arrived is tested first because with no players to go through, the loop alone would
// pass at once.
bool waitstep(int k) {
  if (!(T.arrived & (1u << k))) return false;
  for (int i = 0, n = NETG_countplayers(); i < n; i++)
    if (const NetPlayer* p = NETG_getplayer(i); p && waited(p) && !(maskof(p->id) & (1u << k))) return false;
  for (auto& m : T.masks) m.second = static_cast<std::uint16_t>(m.second & ~(1u << k));
  T.arrived = static_cast<std::uint16_t>(T.arrived & ~(1u << k));
  T.reportstep = 0;
  return true;
}

// Marks the step for this machine directly and sends it to the others, where PRE_netreceivetoss
// sets the same bits. The message must be exactly 3 bytes to be taken there.
void report(int k) {
  T.reportstep = k;
  T.arrived = static_cast<std::uint16_t>(T.arrived | (1u << k));
  if (const NetPlayer* self = NETG_localplayer()) maskof(self->id) |= static_cast<std::uint16_t>(1u << k);
  if (T.network) {
    const std::uint8_t m[3] = {TOSSMSG_REPORT, static_cast<std::uint8_t>(k), 0};
    NETG_sendall(m, 3);
  }
}

// ---- commands ----

void queuecommand(std::uint8_t command, std::uint8_t payload) {
  if (T.queued >= kQueue) {
    errorf("PRE_toss - COMMAND QUEUE FULL, COMMAND %u LOST\n", command);
    return;
  }
  T.queue[static_cast<std::size_t>(T.queued++)] = Command{command, payload};
}

// The controller's own follower gets the command through the same queue as a peer's does. A
// negative payload means none: the message is then 3 bytes with a zero length byte, otherwise 4
// bytes with length 1, which is what PRE_netreceivetossreply insists on.
void send(std::uint8_t command, int payload = -1) {
  queuecommand(command, static_cast<std::uint8_t>(payload < 0 ? 0 : payload));
  if (T.network) {
    const std::uint8_t m[4] = {TOSSMSG_COMMAND, command, static_cast<std::uint8_t>(payload < 0 ? 0 : 1),
                               static_cast<std::uint8_t>(payload < 0 ? 0 : payload)};
    NETG_sendall(m, payload < 0 ? 3 : 4);
  }
}

bool takegoon() {
  if (T.goon <= 0) return false;
  T.goon--;
  return true;
}

void setallgameflags() {
  for (int i = 0, n = NETG_countplayers(); i < n; i++)
    if (NetPlayer* p = NETG_getplayer(i)) NETG_setgameflags(p);
}

// ---- the scene ----

void closescene() {
  TOSSVIEW_close();
  T.choices.fill(std::string());
  T.highlight = -1;
  T.coinanimation = -1;
  T.windpicture = -1;
  T.paneloffset = TOSS_PANELOFF;
}

// Labels count from 0 whatever the first slot is: first 4, last 5 puts labels[0] in slot 4 and
// labels[1] in slot 5. All other slots are emptied.
void showchoices(int first, int last, const char* const labels[]) {
  T.choices.fill(std::string());
  for (int i = first; i <= last; i++) T.choices[static_cast<std::size_t>(i)] = labels[i - first];
}

// The state is put to rest before the routine is called, so a routine that begins a new toss isn't
// undone by lines after it.
void finish(int client) {
  T.running = false;
  T.follower = 0;
  T.queued = 0;
  if (finishroutine) finishroutine(client);
}

void cursorsound(int choice) {
  AUD_playeffect(35, 70, choice == TOSS_CONFIRMED ? 28 : 4);
}

// Reads the queued commands: outcome commands end the scene, the others
// leave their values for the states.
void readcommands() {
  for (int i = 0; i < T.queued; i++) {
    const Command c = T.queue[static_cast<std::size_t>(i)];
    switch (c.command) {
      case TOSS_END:
        tosskicking = 0;
        tossendzone = 1;
        // From state 17 on the scene is already closing, and going back would report the close
        // twice. When the jump is made, state 17 runs in this same follower call.
        if (T.follower < 17) {
          closescene();
          T.follower = 17;
        }
        break;
      case TOSS_SKIP: {
        // The payload picks one of the four outcomes: 2, for example, gives team 0 the kick and
        // end zone 0. The mask keeps the index inside the tables.
        static const std::int16_t kicking[4] = {0, 1, 0, 1};
        static const std::uint16_t endzone[4] = {1, 1, 0, 0};
        tosskicking = kicking[c.payload & 3];
        tossendzone = endzone[c.payload & 3];
        if (T.follower < 17) {
          closescene();
          T.follower = 17;
        }
        break;
      }
      case TOSS_COIN:
        T.coin = c.payload & 1;
        break;
      case TOSS_CALLER:
        T.callerwon = c.payload & 1;
        break;
      case TOSS_CHOICE:
        // A confirmation only makes its sound. The highlight must stay on the chosen slot, because
        // states 14 and 16 read the outcome from it.
        if (c.payload != TOSS_CONFIRMED) T.highlight = c.payload;
        cursorsound(c.payload);
        break;
      case TOSS_GOON:
        T.goon++;
        break;
      default:
        break;
    }
  }
  T.queued = 0;
}

int windpicture() {
  // Directions run 0-4095 in eight sectors of 512, and the added 256 centres each sector on its
  // direction. Direction 0 gives sector 0, picture 122, or 130 when the strength is below 332.
  // Seen reversed it is (0 - 2048 + 256) & 4095 = 2304, sector 4, picture 126 or 134. No wind has
  // picture 138.
  if (windstrength == 0) return 138;
  const int view = mainviewreversed ? 2048 : 0;
  const int sector = ((winddirection - view + 256) & 4095) / 512;
  return 122 + sector + (windstrength < 332 ? 8 : 0);
}

void follower() {
  // Commands are read before the state runs, so a go-on or value that has arrived can be used in
  // this same frame.
  readcommands();
  switch (T.follower) {
    case 0:
      tosskicking = 0;
      tossendzone = 0;
      T.coin = T.callerwon = -1;
      // The begin cleared the go-ons; one the host sent before this step
      // was read just now and must stay counted.
      T.text = teamname(1) + " CAPTAIN CALL IT IN THE AIR";
      {
        const char* const call[2] = {"HEADS", "TAILS"};
        showchoices(4, 5, call);
        T.choices.fill(std::string());  // shown when the panel is in
      }
      T.highlight = 4;
      T.paneloffset = TOSS_PANELOFF;
      T.choicesx = 100;
      T.follower = 1;
      break;
    case 1:
      if (takegoon()) T.follower = 2;
      break;
    case 2:
      // The panel slides in by 6 a tick and is held at 0, so the test below is met however long
      // the frame was. The labels appear only then, and the report lets the controller send the
      // coin.
      T.paneloffset = std::max(0, T.paneloffset - 6 * static_cast<int>(frameticks));
      if (T.paneloffset == 0) {
        const char* const call[2] = {"HEADS", "TAILS"};
        showchoices(4, 5, call);
        report(TOSSSTEP_SHOWN);
        T.follower = 3;
      }
      break;
    case 3:
      if (T.coin >= 0) T.follower = 4;
      break;
    case 4: {
      // The side is 0 for heads and 1 for tails; the stadium flag adds 2, snow 4 and rain 8. Tails
      // with the flag in snow is 1 + 2 + 4 = 7, animation 86; the highest, in rain, is 11, the
      // last entry.
      int index = T.coin;
      if (FE_stadium(matchstadium).flags & 0x02) index += 2;
      if (matchweather == WEATHER_RAIN) index += 8;
      if (matchweather == WEATHER_SNOW) index += 4;
      T.coinanimation = kCoinAnimations[std::min(index, 11)];
      T.coinpos = 0;
      // The coin waits in state 5 for a go-on, which the controller sends when all waited players
      // are ready, so that no machine starts it early.
      report(TOSSSTEP_READY);
      T.follower = 5;
      break;
    }
    case 5:
      if (takegoon()) T.follower = 6;
      break;
    case 6:
      T.coinpos += TOSS_COINSPEED * static_cast<int>(frameticks);
      // Passing frame 15 ends the time for the call: on this report the controller leaves state 3,
      // confirmed or not.
      if (PRE_tosscoinframe() > 15) {
        report(TOSSSTEP_PASTFIFTEEN);
        T.follower = 7;
      }
      break;
    case 7:
      T.coinpos += TOSS_COINSPEED * static_cast<int>(frameticks);
      if (PRE_tosscoinframe() >= TOSS_COINFRAMES - 1) {
        report(TOSSSTEP_LANDED);
        T.follower = 8;
      }
      break;
    case 8:
      if (T.callerwon >= 0) T.follower = 9;
      break;
    case 9:
      T.text = T.callerwon ? (T.coin ? "TAILS IT IS" : "HEADS IT IS") : (T.coin ? "ITS TAILS" : "ITS HEADS");
      CUE_dispatch(1, 20, T.coin, T.callerwon);
      T.timer = gameclock + 105;
      T.follower = 10;
      break;
    case 10:
      // The signed difference keeps working when the clock wraps: with a timer of 0x59 and a clock
      // of 0xFFFFFFF5 it is -100, so the wait goes on.
      if (static_cast<std::int32_t>(gameclock - T.timer) > 0) {
        report(TOSSSTEP_RESULT);
        T.follower = 11;
      }
      break;
    case 11:
      if (takegoon()) T.follower = 12;
      break;
    case 12: {
      // Team 1 makes the call, so it is the winner when the caller won.
      const int winner = T.callerwon ? 1 : 0;
      T.choicesx = winner == 0 ? 412 : 100;
      T.windpicture = windpicture();
      T.text = teamname(winner) + " CHOOSE";
      showchoices(0, 3, kChoiceLabels);
      // This must match the slot the controller opens the captain with (1 here, 4 for the two-way
      // choices). Only moves are sent, so a different start would show and apply a choice the
      // captain didn't make.
      T.highlight = 1;
      T.follower = 13;
      break;
    }
    case 13:
      if (takegoon()) T.follower = 14;
      break;
    case 14: {
      report(TOSSSTEP_READY);
      const int winner = T.callerwon ? 1 : 0, loser = 1 - winner;
      // RECEIVE makes the loser kick and KICK the winner. An end-zone choice settles tossendzone
      // and leaves the kick open as -1.
      switch (T.highlight) {
        case 0: tosskicking = -1; tossendzone = 1; break;
        case 1: tosskicking = static_cast<std::int16_t>(loser); break;
        case 2: tosskicking = static_cast<std::int16_t>(winner); break;
        default: tosskicking = -1; tossendzone = 0; break;
      }
      // The panel changes sides, as the other captain chooses next.
      T.choicesx = T.choicesx == 412 ? 100 : 412;
      T.windpicture = -1;
      if (tosskicking >= 0) {
        T.text = teamname(loser) + " CHOOSE END ZONE TO DEFEND";
        const char* const ends[2] = {"<< DEFEND", "DEFEND >>"};
        showchoices(4, 5, ends);
      } else {
        T.text = teamname(loser) + " CHOOSE KICK OR RECEIVE";
        const char* const kick[2] = {"RECEIVE", "KICK"};
        showchoices(4, 5, kick);
      }
      T.highlight = 4;
      T.follower = 15;
      break;
    }
    case 15:
      if (takegoon()) T.follower = 16;
      break;
    case 16:
      T.paneloffset = std::min(TOSS_PANELOFF, T.paneloffset + 6 * static_cast<int>(frameticks));
      if (T.paneloffset == TOSS_PANELOFF) {
        const int winner = T.callerwon ? 1 : 0, loser = 1 - winner;
        // Fills in the half the winner left open. If team 1 won and took DEFEND >>, state 14 left
        // -1 and end zone 0; team 0 then choosing KICK, slot 5, makes tosskicking 0, while RECEIVE
        // would make it 1.
        if (tosskicking < 0)
          tosskicking = static_cast<std::int16_t>(T.highlight == 4 ? winner : loser);
        else
          tossendzone = T.highlight == 4 ? 1 : 0;
        T.choices.fill(std::string());
        T.follower = 17;
      }
      break;
    case 17:
      closescene();
      report(TOSSSTEP_CLOSED);
      T.follower = 18;
      break;
    case 18:
      if (takegoon()) T.follower = 19;
      break;
    case 19:
      finish(T.runscontroller ? 0 : 1);
      break;
    default:
      break;
  }
}

// ---- the controller ----

void opencaptain(std::uint16_t word, int lowest, int highest, int current) {
  // The word holds the controller number in its low six bits, and either of the top two bits of
  // its low byte marks a human: 0x43 is a human on controller 3. With neither bit set the computer
  // chooses.
  Input& in = T.input;
  in.human = (word & 0xC0) != 0;
  in.controller = in.human ? (word & 0x3F) : -2;
  in.lowest = static_cast<std::uint8_t>(lowest);
  in.highest = static_cast<std::uint8_t>(highest);
  in.current = static_cast<std::uint8_t>(current);
  in.decision = TOSS_DECISIONTICKS;
  in.step = TOSS_STEPTICKS;
}

void movechoice(int delta) {
  Input& in = T.input;
  // Wraps at both ends: with slots 4-5, up from 4 gives 3, which is below the lowest and becomes
  // 5.
  int n = in.current + delta;
  if (n < in.lowest) n = in.highest;
  if (n > in.highest) n = in.lowest;
  in.current = static_cast<std::uint8_t>(n);
  send(TOSS_CHOICE, n);
}

// One frame of the captain choosing now; true when the choice was
// confirmed. `winnerpick`: the winner's kick or end-zone choice.
bool captaininput(bool winnerpick) {
  Input& in = T.input;
  // Moves are applied before the confirm button is tested, so down and confirm in one frame
  // confirm the slot moved to. A human has no time limit here.
  if (in.human) {
    const std::uint32_t b = CTRL_buttons(in.controller);
    if (b & BTN_UP) movechoice(-1);
    if (b & BTN_DOWN) movechoice(1);
    return (b & BTN_2) != 0;
  }
  const auto ticks = static_cast<std::int32_t>(frameticks);
  // For the winner's pick the computer makes no moves: when its time is up it confirms the slot it
  // was opened on, 1, RECEIVE.
  if (winnerpick) {
    in.decision -= ticks;
    if (in.decision > 0) return false;
    in.decision = TOSS_DECISIONTICKS;
    return true;
  }
  in.decision -= ticks;
  in.step -= ticks;
  if (in.decision > 0) {
    if (in.step <= 0) {
      // The 16-bit number is split in thirds: 0-21844 moves up, 21845-43689 moves down, and the
      // rest confirms before the time is up.
      const std::uint32_t r = SYS_random() & 0xFFFF;
      in.step = static_cast<std::int32_t>(TOSS_STEPTICKS + SYS_randrange(15));
      if (r <= 21844) {
        movechoice(-1);
      } else if (r > 43689) {
        return true;
      } else {
        movechoice(1);
      }
    }
    return false;
  }
  in.decision = TOSS_DECISIONTICKS;
  return true;
}

bool demoend() {
  // From state 10 on the toss is already ending, so no second end command is sent.
  if (FE_gamemode != FEMODE_DEMO || T.controller >= 10) return false;
  const std::uint32_t b = CTRL_buttons(-1);
  // Besides BTN_ONE, any bit of CTRL_WORDMASK counts except bits 2-13.
  return (b & BTN_ONE) || (b & ~0x3FFCu & CTRL_WORDMASK);
}

void controller() {
  if (demoend()) {
    T.demoended = 1;
    send(TOSS_END);
    T.controller = 10;
    return;
  }
  Input& in = T.input;
  switch (T.controller) {
    case 0:
      in = Input{};
      COACH_findhumans();
      in.callerword = coachcaptains[0];
      in.otherword = coachcaptains[1];
      // Stays set through the choices; state 10 and peerlost put it back to 0.
      CTRL_setedgemask(TOSS_EDGEMASK);
      opencaptain(in.callerword, 4, 5, 4);
      send(TOSS_GOON);
      T.controller = 1;
      break;
    case 1:
      // The toss can be skipped only in this state, before the coin is drawn; one of the four
      // outcomes is then taken at random.
      if (CTRL_buttons(-1) & BTN_ONE) {
        setallgameflags();
        send(TOSS_SKIP, static_cast<int>(SYS_randrange(4)));
        T.controller = 10;
      } else if (waitstep(TOSSSTEP_SHOWN)) {
        setallgameflags();
        // The side is drawn before the call is made, because the follower needs it to choose the
        // animation.
        in.coin = static_cast<std::uint8_t>((SYS_random() >> 5) & 1);
        send(TOSS_COIN, in.coin);
        T.controller = 2;
      }
      break;
    case 2:
      if (waitstep(TOSSSTEP_READY)) {
        send(TOSS_GOON);
        T.controller = 3;
      }
      break;
    case 3:
      // Tested before the input, so a confirmation in the same frame comes too late. The slot
      // highlighted at that moment counts as the call.
      if (waitstep(TOSSSTEP_PASTFIFTEEN)) {
        T.controller = 4;
      } else if (!in.callconfirmed && captaininput(false)) {
        in.callconfirmed = true;
        send(TOSS_CHOICE, TOSS_CONFIRMED);
      }
      break;
    case 4:
      if (waitstep(TOSSSTEP_LANDED)) {
        // Slots 4 and 5 become 0 and 1, the coin's own values: a call on 5 with coin 1 wins, and
        // the caller's word becomes the winner's.
        const bool won = in.current - 4 == in.coin;
        in.callerwon = won ? 1 : 0;
        in.callerlost = won ? 0 : 1;
        in.winnerword = won ? in.callerword : in.otherword;
        in.loserword = won ? in.otherword : in.callerword;
        send(TOSS_CALLER, in.callerwon);
        T.controller = 5;
      }
      break;
    case 5:
      if (waitstep(TOSSSTEP_RESULT)) {
        send(TOSS_GOON);
        T.controller = 6;
      }
      break;
    case 6:
      opencaptain(in.winnerword, 0, 3, 1);
      T.controller = 7;
      break;
    case 7:
      if (captaininput(true)) {
        send(TOSS_GOON);
        T.controller = 8;
      }
      break;
    case 8:
      // The loser's captain is opened only after the followers have taken the winner's choice and
      // put the highlight back on 4.
      if (waitstep(TOSSSTEP_READY)) {
        opencaptain(in.loserword, 4, 5, 4);
        T.controller = 9;
      }
      break;
    case 9:
      if (captaininput(false)) {
        send(TOSS_GOON);
        T.controller = 10;
      }
      break;
    case 10:
      if (waitstep(TOSSSTEP_CLOSED)) {
        CTRL_setedgemask(0);
        send(TOSS_GOON);
        T.controller = 11;
      }
      break;
    case 11:
      T.controller = 12;
      break;
    case 12:
      in = Input{};
      T.controller = 0;
      break;
    default:
      break;
  }
}

// Past state 16 the outcome is decided and only the go-on that the peer
// would have sent is missing: the toss still ends here, or a host whose
// client left right after the toss would wait for it for good. The scene
// is closed unless state 17 has closed it already.
void peerlost() {
  if (T.follower <= 17) closescene();
  T.input = Input{};
  T.controller = 0;
  CTRL_setedgemask(0);
  finish(T.runscontroller ? 0 : 1);
}

}  // namespace

void PRE_tosssetfinish(TossFinish f) { finishroutine = f; }

void PRE_tossbegin() {
  // A client can still be finishing the step before when the host's first
  // commands arrive: they wait in the queue for this toss, as the step
  // masks do, or its follower would never see them.
  const auto masks = T.masks;
  const auto arrived = T.arrived;
  const auto queue = T.queue;
  // Commands left while a toss was still running belong to that toss and are dropped; those that
  // came in between tosses are kept for this one.
  const int queued = T.running ? 0 : T.queued;
  T = Toss{};
  T.masks = masks;
  T.arrived = arrived;
  T.queue = queue;
  T.queued = queued;
  T.running = true;
  T.network = NETG_localplayer() != nullptr;
  // Without a network this machine must decide for itself. In a network game only the host does,
  // and clients just follow.
  T.runscontroller = !T.network || NETG_ishost(1);
}

void PRE_tossframe() {
  VIEW_renderframe();
  PROC_tick();
  PRE_tossstep();
  TOSSVIEW_update();
}

void PRE_tossstep() {
  if (!T.running) return;
  if (T.network && !NETG_connectedplayer()) {
    peerlost();
    return;
  }
  // The follower goes first, so what the controller sends now is read here next frame. Running is
  // tested again because state 19 may just have finished the toss.
  follower();
  if (T.running && T.runscontroller) controller();
}

int PRE_tossrunning() { return T.running ? 1 : 0; }

bool PRE_netreceivetoss(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  const NetPlayer* p = conn ? NETG_playerbyconn(conn) : nullptr;
  // Steps above 15 would not fit the 16-bit masks, and without a known player there is no mask to
  // mark. Reports are taken even when no toss is running, as PRE_tossbegin keeps them.
  if (!m || length != 3 || m[0] != TOSSMSG_REPORT || m[1] > 15 || !p) {
    errorf("PRE_netreceivetoss - REPORT OF %u BYTES DROPPED\n", length);
    return false;
  }
  maskof(p->id) |= static_cast<std::uint16_t>(1u << m[1]);
  T.reportstep = m[1];
  T.arrived = static_cast<std::uint16_t>(T.arrived | (1u << m[1]));
  return true;
}

bool PRE_netreceivetossreply(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  const NetPlayer* p = conn ? NETG_playerbyconn(conn) : nullptr;
  // Commands decide the outcome, so they are taken only from the host, and not from a host that is
  // this machine itself.
  const bool host = p && (p->flags & NETP_HOST) && !(p->flags & NETP_LOCAL);
  bool good = m && length >= 3 && m[0] == TOSSMSG_COMMAND && host;
  if (good) {
    // The length byte, the real length and the payload's range must all agree with the command,
    // since the follower uses a choice as a slot number without testing it again.
    const std::uint8_t command = m[1], len = m[2];
    const std::uint8_t v = length > 3 ? m[3] : 0;
    switch (command) {
      case TOSS_END:
      case TOSS_GOON: good = len == 0 && length == 3; break;
      case TOSS_SKIP: good = len == 1 && length == 4 && v <= 3; break;
      case TOSS_COIN:
      case TOSS_CALLER: good = len == 1 && length == 4 && v <= 1; break;
      case TOSS_CHOICE: good = len == 1 && length == 4 && (v <= 5 || v == TOSS_CONFIRMED); break;
      default: good = false; break;
    }
  }
  if (!good) {
    errorf("PRE_netreceivetossreply - COMMAND OF %u BYTES DROPPED\n", length);
    return false;
  }
  queuecommand(m[1], length > 3 ? m[3] : 0);
  return true;
}

int PRE_tosscontrollerstate() { return T.controller; }
int PRE_tossfollowerstate() { return T.follower; }
const std::string& PRE_tosstext() { return T.text; }
// An index out of range gets a lasting empty string, so the returned reference stays valid.
const std::string& PRE_tosschoice(int n) { return n >= 0 && n < 6 ? T.choices[static_cast<std::size_t>(n)] : kEmpty; }
int PRE_tosshighlight() { return T.highlight; }
int PRE_tosscoin() { return T.coin; }
int PRE_tosscallerwon() { return T.callerwon; }
// A position of 15999 is still frame 15, and 16000 is frame 16, which ends follower state 6. The
// cap holds the coin on its last frame, so TOSS_COINFRAMES must be at least 17 for state 6 to end.
int PRE_tosscoinframe() { return T.coinanimation < 0 ? 0 : std::min(TOSS_COINFRAMES - 1, T.coinpos / 1000); }
int PRE_tosscoinanimation() { return T.coinanimation; }
int PRE_tosswindpicture() { return T.windpicture; }
int PRE_tosschoicesx() { return T.choicesx; }
int PRE_tosspaneloffset() { return T.paneloffset; }
int PRE_tossdemoended() { return T.demoended; }
std::uint16_t PRE_tossstepmask(std::uint32_t id) {
  // Searches without claiming an entry, unlike maskof, so asking about an unknown player changes
  // nothing.
  for (const auto& m : T.masks)
    if (m.first == id) return m.second;
  return 0;
}
int PRE_tossreportstep() { return T.reportstep; }

void PRE_tossreset() {
  // Unlike PRE_tossbegin this also drops waiting commands and step masks, and the finish routine
  // must be set again afterwards.
  T = Toss{};
  T.running = false;
  tosskicking = 0;
  tossendzone = 0;
  finishroutine = nullptr;
}
