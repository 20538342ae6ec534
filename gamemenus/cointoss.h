// The coin toss over the field before the kick-off: the calling captain
// calls heads or tails while the coin is in the air, the winner chooses to
// receive, to kick or an end zone to defend, and the other captain makes
// the remaining choice. A controller decides (it reads the captains'
// controllers, draws the coin and sends commands) and a follower shows the
// scene step by step and reports each step it reached. On one machine both
// run; in a network game the host runs the controller and every machine a
// follower. The outcome is two words: the match team that kicks off and
// whether the field is mirrored. The toss's view (gamemenus/cointossview.h)
// draws what the scene shows; the scene's opening and closing open and
// close it.
//
// Messages (host to all, every follower to all):
//   30  3 + len  {30, command, len, payload of len bytes}
//   29  3        {29, step, 0}
// Commands: 1 end without a result (demo ended), 2 skipped with a random
// result r 0-3 (payload), 5 the coin (0 heads, 1 tails), 8 the caller won
// (0/1), 10 the choice now highlighted (255 the captain confirmed), 12 go
// on. Steps: 3 scene shown, 12 ready, 6 coin past frame 15, 7 coin landed,
// 9 result shown, 11 scene closed.
//
// Settled here:
// - The commands a follower has not yet read are queued (16 at most), not
//   overwritten: a network client may receive several between two of its
//   frames, and a lost "go on" would stop the toss.
// - Once the caller confirms the call, the caller's input is closed; the
//   choice highlighted when the coin passes frame 15 is the call.
// - The coin animation runs 30 frames; at speed 400 it moves 0.4 frames
//   a tick (the speed in thousandths of a frame per tick).
// - Every peer message is checked: 29 must be 3 bytes with a step 0-15 from
//   a player of the list; 30 must come from the host, name command 1, 2, 5,
//   8, 10 or 12 with its payload length (0 for 1 and 12, else 1) and a
//   payload in range (2: 0-3; 5, 8: 0-1; 10: 0-5 or 255). Bad ones are
//   dropped with a diagnostic.
// - The per-player step masks live here, keyed by player id, until the
//   pacing records of the game message dispatch hold them.
// - Commands the host sends before this machine begins its toss wait for
//   it: the begin keeps them, and the end of a toss empties the queue.
// - The "up" of a computer captain's random move is what the up button
//   does (the previous choice).
#pragma once

#include <cstdint>
#include <string>

struct NetConnection;

inline constexpr std::uint8_t TOSSMSG_REPORT = 29;
inline constexpr std::uint8_t TOSSMSG_COMMAND = 30;

enum TossCommand : std::uint8_t {
  TOSS_END = 1,
  TOSS_SKIP = 2,
  TOSS_COIN = 5,
  TOSS_CALLER = 8,
  TOSS_CHOICE = 10,
  TOSS_GOON = 12,
};
inline constexpr std::uint8_t TOSS_CONFIRMED = 255;

enum TossStep : std::uint8_t {
  TOSSSTEP_SHOWN = 3,
  TOSSSTEP_PASTFIFTEEN = 6,
  TOSSSTEP_LANDED = 7,
  TOSSSTEP_RESULT = 9,
  TOSSSTEP_CLOSED = 11,
  TOSSSTEP_READY = 12,
};

// Choices: 0 "<< DEFEND", 1 "RECEIVE", 2 "KICK", 3 "DEFEND >>" (the
// winner's), 4 and 5 the call (HEADS, TAILS) or the loser's pair.
inline constexpr std::uint32_t TOSS_EDGEMASK = 0x40510000u;
inline constexpr std::uint32_t TOSS_DECISIONTICKS = 180;
inline constexpr std::uint32_t TOSS_STEPTICKS = 30;
inline constexpr int TOSS_COINFRAMES = 30;
inline constexpr int TOSS_COINSPEED = 400;
inline constexpr int TOSS_PANELOFF = 240;

// The outcome: kicking team (0 home block, 1 away block, -1 undecided) and
// the end-zone word (1 mirror the field).
extern std::int16_t tosskicking;
extern std::uint16_t tossendzone;

// What ends the toss: the kick-off set-up and the match frame routine
// (client 1 when this machine did not run the controller). Null: nothing.
using TossFinish = void (*)(int client);
void PRE_tosssetfinish(TossFinish finish);

// Starts a toss (both states 0); the frame routine then runs it.
void PRE_tossbegin();
// One frame of the toss: the render and tick upkeep, then PRE_tossstep.
void PRE_tossframe();
// The follower, then the controller when this machine runs it.
void PRE_tossstep();
// Whether a toss is running.
int PRE_tossrunning();

bool PRE_netreceivetoss(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
bool PRE_netreceivetossreply(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);

// State for the view and for tests.
int PRE_tosscontrollerstate();
int PRE_tossfollowerstate();
const std::string& PRE_tosstext();
// The labels of the choices shown (empty when hidden) and the highlighted
// one (an index into them, or -1).
const std::string& PRE_tosschoice(int n);
int PRE_tosshighlight();
int PRE_tosscoin();          // -1 until known
int PRE_tosscallerwon();     // -1 until known
int PRE_tosscoinframe();
int PRE_tosscoinanimation();
int PRE_tosswindpicture();
int PRE_tosschoicesx();
int PRE_tosspaneloffset();
int PRE_tossdemoended();
// The step mask of a player (by id) and the report buffer's step.
std::uint16_t PRE_tossstepmask(std::uint32_t id);
int PRE_tossreportstep();
// Tests: back to no toss.
void PRE_tossreset();
