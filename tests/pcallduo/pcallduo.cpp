// pcallduo: two instances calling plays together over the network, the
// host in this process and the client in a child process, joined over TCP
// on the loopback addresses (127.0.0.1 and 127.0.0.2, on ports the system
// chooses). Both run the real play call (PCALL_frame, headless) and the
// real game message dispatch; people's presses are scripted. The host has
// two controllers (H0, H1), the client one (C0); each machine numbers
// controllers its own way (its own first), as the network game does. Team 0
// is on offense.
//
// The rounds, in order (the machines keep step through a pipe):
//   local     H0 offense, H1 defense: the host sends no message 36 and the
//             client opens no play call
//   shared    C0 offense, H0 defense, the host pausing once in the active
//             screen: one 36 only (the resumed call sends none); 37 and 39
//             bring both windows to stage 4 on both machines and the host
//             holds the client's play
//   close     the same, nobody choosing: {39, 255} from the host closes
//             the open call on both machines with the client's window
//             unchosen
//   audibles  the client sends team 0's table (message 74), the host team
//             1's: each machine takes the other's team and keeps its own
//   hostile   while a call is open the client sends messages the host must
//             drop (37 for the host's window, outside the book, a bad flip,
//             39s, a 74 for a team it does not hold, a 36, a short 37);
//             then its real choice closes the call as in "shared"
//   leave     the client leaves the game while its window waits: the host
//             closes that window with no play (0xFFFF) and the call ends
//
// The game clock is virtual (one tick a frame); the sockets are real.
// Output: one line per round and machine; exit 0 when every round went as
// described. PCALLDUO_TRACE=1 notes each play-call state change.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/proc.h"
#include "core/random.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "frontend/femain.h"
#include "frontend/lobby.h"
#include "league/matchteam.h"
#include "match/audibles.h"
#include "match/pcallnet.h"
#include "match/pcallscreen.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "match/playselect.h"
#include "net/netgame.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/netannounce.h"
#include "tests/support/netduo.h"
#include "tests/support/playcall_book.h"
#include "match/practicestate.h"
#include "match/fieldshow.h"

namespace {

bool hosting = false;
const char* where = "start";
int readfd = -1, writefd = -1;
int startssent = 0;      // messages 36 the host sent
int startsopened = 0;    // play calls the client opened
int droppedseen = 0;     // diagnostics of dropped messages
bool failed = false;
std::string report;      // the client's lines, sent to the host at the end

// The people's controllers, in this machine's numbering: a host numbers its
// own two first and the client's after them, a client its own first.
int H0() { return hosting ? 0 : 1; }
int H1() { return hosting ? 1 : 2; }
int C0() { return hosting ? 2 : 0; }

void frame(int) {
  LOBBY_pollmessages();
  if (hosting) NETG_pollpending();
  plat::sleep_ms(1);
}

// The scripted presses of a person choosing the first play of the first
// page, one press every third frame of the active screen: the offense
// selects its group and its set, the defense its group, then Play 1.
std::uint32_t choosing(int side, int active) {
  static const std::uint32_t offense[] = {PCB_PLAY2, PCB_PLAY2, PCB_PLAY1};
  static const std::uint32_t defense[] = {PCB_PLAY2, PCB_PLAY1};
  if (active % 3 != 0) return 0;
  const int n = active / 3 - 1;
  if (side == PCALL_OFFENSE) return n < 3 ? offense[n] : 0;
  return n < 2 ? defense[n] : 0;
}

// Who chooses on this machine in the current round: a controller per side
// (-1 nobody).
int chooser[PCALL_SIDES] = {-1, -1};
int active = 0;
bool pausedonce = true;
std::uint16_t seenstate = 0;

// One frame of the match: messages, the people's presses, the play call.
void matchframe() {
  NETG_idle(0);
  if (pcallstate == 1 && seenstate == 0 && !hosting) startsopened++;
  if (std::getenv("PCALLDUO_TRACE") && seenstate != pcallstate)
    std::fprintf(stderr, "%s: state %u stages %u,%u captains %x,%x active %d\n", hosting ? "host" : "client", pcallstate,
                 pcallselect[0].stage, pcallselect[1].stage, coachcaptains[0], coachcaptains[1], active);
  seenstate = pcallstate;
  if (pcallstate == 3) {
    active++;
    if (!pausedonce) {
      pausedonce = true;
      PCALL_pauserequest(0, false);
    }
  } else {
    active = 0;
  }
  for (int c = 0; c < 3; c++) CTRL_setbuttons(c, 0);
  for (int side = 0; side < PCALL_SIDES; side++)
    if (chooser[side] >= 0 && pcallstate == 3) CTRL_setbuttons(chooser[side], choosing(side, active));
  PCALL_frame();
  gameclock += frameticks;
}

// Frames until done, at most 20 seconds of real time.
bool until(const char* what, const std::function<bool()>& done) {
  where = what;
  const std::uint32_t start = plat::clock_ms();
  while (!done()) {
    if (plat::clock_ms() - start > 20000) {
      std::fprintf(stderr, "%s: stuck at %s\n", hosting ? "host" : "client", what);
      failed = true;
      return false;
    }
    matchframe();
  }
  return true;
}

// The pipe between the machines carries one byte a step.
void tell(char c) {
  if (write(writefd, &c, 1) != 1) failed = true;
}
bool hear(char want) {
  char got = 0;
  const bool ok = until("the other machine", [&] { return read(readfd, &got, 1) == 1; });
  if (ok && got != want) {
    std::fprintf(stderr, "%s: heard %c, not %c\n", hosting ? "host" : "client", got, want);
    failed = true;
    return false;
  }
  return ok;
}

void check(bool ok, const std::string& what) {
  const std::string line = std::string(hosting ? "host " : "client ") + what + (ok ? "" : " FAILED") + "\n";
  if (!ok) failed = true;
  if (hosting) std::fputs(line.c_str(), stdout);
  else report += line;
}

// The round's controllers: `offense` and `defense` are controller numbers
// of this machine.
void assign(int offense, int defense) {
  std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
  std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
  matchcontrollers[0] = static_cast<std::uint8_t>(offense);
  matchcontrollers[1] = static_cast<std::uint8_t>(defense);
  controllerteam[offense] = static_cast<std::uint8_t>(offenseteam);
  controllerteam[defense] = static_cast<std::uint8_t>(defenseteam);
}

void books() {
  PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside0(0, 0, 0);
  PBOOK_install(pcallfix::twobook().bytes(), 0, 1, 1);
  PBOOK_loadside1(0, 0, 1);
  PBOOK_install(pcallfix::twobook().bytes(), 1, 1, 1);
}

std::string stages() {
  return std::to_string(pcallsavedstage[PCALL_DEFENSE]) + "," + std::to_string(pcallsavedstage[PCALL_OFFENSE]);
}

// A table of audibles: every pair {defense, offense} the same small values.
std::array<std::uint8_t, 80> audibletable(std::uint8_t play) {
  std::array<std::uint8_t, 80> t{};
  for (int n = 0; n < 10; n++) {
    t[static_cast<std::size_t>(4 * n)] = play;
    t[static_cast<std::size_t>(4 * n + 2)] = static_cast<std::uint8_t>(play + 1);
  }
  return t;
}

void sendraw(const std::vector<std::uint8_t>& m) {
  NETG_sendto(NETG_localplayer(), m.data(), static_cast<int>(m.size()));
}

// ---- The rounds -----------------------------------------------------------------

void hostrounds() {
  // local: both windows the host's people.
  tell('1');
  assign(H0(), H1());
  chooser[PCALL_OFFENSE] = H0();
  chooser[PCALL_DEFENSE] = H1();
  hear('r');
  startssent = 0;
  pcallstate = 1;
  until("the local call", [] { return pcallstate == 0; });
  check(startssent == 0 && stages() == "4,4", "local: starts " + std::to_string(startssent) + " stages " + stages());
  tell('e');
  hear('d');

  // shared: the client's person on the offense, the host pausing once.
  tell('2');
  assign(C0(), H0());
  chooser[PCALL_OFFENSE] = -1;
  chooser[PCALL_DEFENSE] = H0();
  hear('r');
  startssent = 0;
  pausedonce = false;
  pcallstate = 1;
  until("the shared call", [] { return pcallstate == 0; });
  const unsigned play = pcallplay[PCALL_OFFENSE];
  check(startssent == 1 && stages() == "4,4" && pausedonce && play == 0 && pcallformation[PCALL_OFFENSE] == 0,
        "shared: starts " + std::to_string(startssent) + " stages " + stages() + " offense play " +
            std::to_string(play));
  tell('e');
  hear('d');

  // close: nobody chooses; the host closes the call.
  tell('3');
  chooser[PCALL_DEFENSE] = -1;
  hear('r');
  pcallstate = 1;
  until("the open call", [] { return pcallstate == 3; });
  hear('a');
  const std::uint8_t close[PCALL_STATEBYTES] = {NETM_PCALLSTATE, PCALL_CLOSESIDE};
  NETG_sendall(close, static_cast<int>(PCALL_STATEBYTES));
  until("the closed call", [] { return pcallstate == 0; });
  check(stages() == "1,3", "close: stages " + stages());
  tell('e');
  hear('d');

  // audibles: the client's table of team 0 arrives, then the host sends
  // team 1's.
  tell('4');
  const auto team1 = matchteams[1].matcharea;
  until("the client's audibles", [] { return matchteams[0].matcharea == audibletable(2); });
  check(matchteams[1].matcharea == team1, "audibles: team 0 taken, team 1 kept");
  matchteams[1].matcharea = audibletable(3);
  audteam = 1;
  PBOOK_sendaudibles();
  tell('e');
  hear('d');

  // hostile: the client's drops, then its real choice.
  tell('5');
  chooser[PCALL_DEFENSE] = H0();
  hear('r');
  droppedseen = 0;
  startssent = 0;
  const auto ownteam = matchteams[1].matcharea;
  pcallstate = 1;
  until("the hostile call", [] { return pcallstate == 0; });
  check(startssent == 1 && stages() == "4,4" && pcallplay[PCALL_OFFENSE] == 0 && pcallflip == 0 &&
            matchteams[1].matcharea == ownteam && droppedseen >= 9,
        "hostile: stages " + stages() + " offense play " + std::to_string(pcallplay[PCALL_OFFENSE]) + " dropped " +
            std::to_string(droppedseen));
  tell('e');
  hear('d');

  // leave: the client's person leaves the game while its window waits.
  tell('6');
  hear('r');
  pcallstate = 1;
  until("the call of the player who left", [] { return pcallstate == 0; });
  check(stages() == "4,4" && pcallplay[PCALL_OFFENSE] == PCALL_NONE && pcallformation[PCALL_OFFENSE] == PCALL_NONE,
        "leave: stages " + stages() + " offense play " + std::to_string(pcallplay[PCALL_OFFENSE]));
}

void clientrounds() {
  // local
  hear('1');
  assign(H0(), H1());
  tell('r');
  hear('e');
  check(startsopened == 0, "local: calls opened " + std::to_string(startsopened));
  tell('d');

  // shared
  hear('2');
  assign(C0(), H0());
  chooser[PCALL_OFFENSE] = C0();
  startsopened = 0;
  tell('r');
  hear('e');
  until("the shared call to close", [] { return pcallstate == 0 && startsopened == 1; });
  check(startsopened == 1 && stages() == "4,4" && pcallplay[PCALL_OFFENSE] == 0,
        "shared: calls opened " + std::to_string(startsopened) + " stages " + stages());
  tell('d');

  // close
  hear('3');
  chooser[PCALL_OFFENSE] = -1;
  startsopened = 0;
  tell('r');
  until("the open call", [] { return pcallstate == 3; });
  tell('a');
  hear('e');
  until("the closed call", [] { return pcallstate == 0; });
  check(startsopened == 1 && stages() == "3,1", "close: stages " + stages());
  tell('d');

  // audibles
  hear('4');
  const auto team0 = audibletable(2);
  matchteams[0].matcharea = team0;
  audteam = 0;
  PBOOK_sendaudibles();
  hear('e');
  until("the host's audibles", [] { return matchteams[1].matcharea == audibletable(3); });
  check(matchteams[0].matcharea == team0, "audibles: team 1 taken, team 0 kept");
  tell('d');

  // hostile
  hear('5');
  startsopened = 0;
  tell('r');
  until("the hostile call", [] { return pcallstate == 3; });
  std::vector<std::uint8_t> bad74 = PBOOK_audiblebytes(1);
  const std::vector<std::vector<std::uint8_t>> hostile = {
      PCALL_choicebytes(PCALL_DEFENSE, 1, 0, 0),      // the host's window
      PCALL_choicebytes(2, 1, 0, 0),                  // no such side
      PCALL_choicebytes(PCALL_OFFENSE, 200, 0, 0),    // outside the book
      PCALL_choicebytes(PCALL_OFFENSE, 1, 0, 0x1000), // a bad flip word
      {NETM_PCALLSTATE, PCALL_OFFENSE},               // 39 from a client
      {NETM_PCALLSTATE, PCALL_CLOSESIDE},             // a close from a client
      bad74,                                          // a team it does not hold
      PCALL_startbytes(255, 0x40),                    // 36 to the host
      std::vector<std::uint8_t>(18, NETM_PCALLCHOICE),  // short
  };
  for (const auto& m : hostile) sendraw(m);
  chooser[PCALL_OFFENSE] = C0();
  active = 0;  // the person starts choosing now
  hear('e');
  until("the hostile call to close", [] { return pcallstate == 0; });
  check(startsopened == 1 && stages() == "4,4" && pcallplay[PCALL_OFFENSE] == 0,
        "hostile: stages " + stages());
  tell('d');

  // leave: the call opens, and this machine leaves the game.
  hear('6');
  chooser[PCALL_OFFENSE] = -1;
  tell('r');
  until("the last call", [] { return pcallstate == 3; });
}

int run(int port) {
  if (!NETDUO_options("pcallduo", hosting)) return 2;
  DEBUG_setsink([](std::string_view s) {
    if (s.find("DROPPED") != std::string_view::npos) droppedseen++;
    std::fprintf(stderr, "%s: %.*s", hosting ? "host" : "client", static_cast<int>(s.size()), s.data());
  });
  HeapDesc heap = gmemheap0;
  GMEM_init(&heap);
  PROC_init(16);
  SYS_seedrandom(hosting ? 7 : 8);
  controllerslots[0].kind = INPUT_KEYBOARD;
  if (hosting) controllerslots[1].kind = INPUT_KEYBOARD;
  slotcount = hosting ? 2 : 1;
  frameticks = 1;
  gameclock = 1000;
  FE_gamemode = FEMODE_EXHIBITION;
  SIM_resetplaystate();
  PCSEAM_reset();
  PRACST_reset();
  books();
  offenseteam = 0;
  defenseteam = 1;
  down = 1;
  clockseconds = 300;
  PCALL_init();
  NETG_setframeroutine(frame);
  NETG_setsendhook([](int, const NetPlayer*, const std::uint8_t* m, int n) {
    if (n >= 1 && m[0] == NETM_PCALLSTART) startssent++;
  });
  LOBBY_netbegin();
  static const NetId app{{'T', 'O', 'L', 'V', 'P', 'C'}};
  int status = NETDUO_join(app, hosting, port, writefd);
  if (status == 0 && until("players", [] { return NETG_countplayers() == 2 && NETTEST_announced(hosting); })) {
    if (hosting) hostrounds();
    else clientrounds();
  }
  if (status == 0 && failed) status = 3;
  if (!hosting) {
    report += failed ? "client FAILED\n" : "client done\n";
    if (write(writefd, report.data(), report.size()) < 0) status = 2;
  }
  // The client leaves first; the host waits for the leave.
  if (hosting) until("the leave", [] { return NETG_countplayers() < 2; });
  LOBBY_netend();
  PCALL_exit();
  PBOOK_free();
  PROC_shutdown();
  GMEM_shutdown();
  return status;
}

}  // namespace

int main() {
  // The match presentation, as the programs' start-up fills it.
  GAME_installpresentation();
  DuoSide side;
  if (!NETDUO_fork(&side)) return 2;
  hosting = side.hosting;
  readfd = side.readfd;
  writefd = side.writefd;
  fcntl(readfd, F_SETFL, O_NONBLOCK);
  if (!hosting) _exit(run(side.port));
  int status = run(0);
  close(writefd);
  // The client's lines (blocking now: the client is leaving).
  fcntl(readfd, F_SETFL, 0);
  std::string clientlines;
  char buffer[256];
  for (ssize_t n; (n = read(readfd, buffer, sizeof buffer)) > 0;) clientlines.append(buffer, static_cast<std::size_t>(n));
  std::fputs(clientlines.c_str(), stdout);
  int childstatus = 0;
  waitpid(side.child, &childstatus, 0);
  if (!WIFEXITED(childstatus) || WEXITSTATUS(childstatus) != 0) return status ? status : 4;
  if (clientlines.find("client done") == std::string::npos) return 5;
  return status;
}
