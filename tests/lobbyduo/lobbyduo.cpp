// lobbyduo: two instances of the game's network pre-match, the host in
// this process and the client in a child process, joined over TCP on the
// loopback addresses (127.0.0.1 and 127.0.0.2). Both run the real
// CONTROLLERselect and coin-toss handlers through the game message
// dispatch: the client's keyboard goes to the away team and the host's to
// the home team, the start is a barrier, the profiles are exchanged (none
// chosen: two messages 68), then the coin is tossed with the captains
// people: the away team's on the client, the home team's on the host, each
// answering with button 2. The game clock is virtual (one tick a frame);
// the sockets are real.
//
// Output: one line per machine, "host|client list L teams T profiles P
// kicking K endzone E"; exit 0 when both machines finished and agree.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/proc.h"
#include "core/random.h"
#include "frontend/femain.h"
#include "frontend/lobby.h"
#include "gamemenus/cointoss.h"
#include "gamemenus/ctrlselect.h"
#include "league/matchteam.h"
#include "net/netgame.h"
#include "tests/support/netannounce.h"
#include "tests/support/netduo.h"
#include "platform/clock.h"
#include "sim/control.h"
#include "sim/vocab.h"
#include "platform/options.h"
#include "ui/control.h"
#include "match/fieldshow.h"

namespace {

bool hosting = false;
bool tossended = false;
const char* where = "start";

void frame(int) {
  LOBBY_pollmessages();
  if (hosting) NETG_pollpending();
  plat::sleep_ms(1);
}

bool announced() { return NETTEST_announced(hosting); }

// Frames until done, at most 20 seconds of real time.
bool until(const char* what, const std::function<bool()>& done, const std::function<void()>& each = {}) {
  where = what;
  const std::uint32_t start = plat::clock_ms();
  while (!done()) {
    if (plat::clock_ms() - start > 20000) return false;
    if (each) each();
    NETG_idle(0);
  }
  return true;
}

// Whether it is this machine's captain's turn to answer in the toss: the
// away captain calls while the coin is in the air, then the winner picks
// and the loser answers, each until the host's word to go on arrives. The
// scene itself tells both machines when.
bool captainsturn() {
  const int mine = controllerteam[0];
  const int state = PRE_tossfollowerstate();
  if (state == 6) return mine == 1;
  const int won = PRE_tosscallerwon();
  if (won < 0) return false;
  const int winner = won ? 1 : 0;
  if (state == 12 || state == 13) return mine == winner;
  if (state == 15) return mine != winner;
  return false;
}

int listlength() {
  int n = 0;
  while (n < CSEL_MAXLIST && PRE_workinglist()[n] != 0xFF) n++;
  return n;
}

int run(int port, int reportfd) {
  if (!NETDUO_options("lobbyduo", hosting)) return 2;
  DEBUG_setsink([](std::string_view s) { std::fprintf(stderr, "%s: %.*s", hosting ? "host" : "client", static_cast<int>(s.size()), s.data()); });
  HeapDesc heap = gmemheap0;
  GMEM_init(&heap);
  PROC_init(16);
  SYS_seedrandom(hosting ? 5 : 6);
  controllerslots[0].kind = INPUT_KEYBOARD;
  slotcount = 1;
  frameticks = 1;
  gameclock = 1000;
  FE_gamemode = FEMODE_EXHIBITION;
  REC_settext(matchteams[0].info.shortname, "HOME");
  REC_settext(matchteams[1].info.shortname, "AWAY");
  NETG_setframeroutine(frame);
  LOBBY_netbegin();
  static const NetId app{{'T', 'O', 'L', 'V', 'D', 'U'}};
  int status = NETDUO_join(app, hosting, port, reportfd);
  int profiles = 0;
  if (status == 0) {
    bool ok = until("players", [] { return NETG_countplayers() == 2 && announced(); });
    // CONTROLLERselect: the client's keyboard to the away team, the host's
    // to the home team; the client's move waits for the host's list.
    if (ok) {
      where = "select";
      PRE_selectreset();
      PRE_setselectmode(CSEL_SELECTMODE_GAME);
      PRE_setselectinmatch(0);
      CONTROLLERselect.enter(nullptr);
      PRE_selectevent(0, hosting ? EV_RIGHT : EV_LEFT);
      ok = until("the list", [] { return listlength() == 2; }, [] { PRE_applychanges(); });
    }
    if (ok) {
      PRE_selectevent(0, EV_START);
      ok = until("the start", [] { return matchcontrollers[0] != 0xFF; });
    }
    if (ok) {
      where = "profiles";
      CONTROLLERselect.exit(nullptr);
      profiles = PRE_profilemessages();
      ok = profiles >= 2;
    }
    // The toss: the away team calls; its captain is the client's person.
    if (ok) {
      NETG_setgameflags(NETG_localplayer());
      ok = until("game flags", [] {
        for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
          if ((p->flags & NETP_GAMEFLAGS) != NETP_GAMEFLAGS) return false;
        return true;
      });
    }
    if (ok) {
      offenseteam = 1;
      PRE_tosssetfinish([](int) { tossended = true; });
      PRE_tossbegin();
      int n = 0;
      ok = until("the toss", [] { return tossended; }, [&n] {
        // In their turn the people press button 2 for 5 frames in every
        // 10. The toss takes only the press's first frame, and only while
        // it waits for that captain, so a press before the wait opened is
        // spent and the next one answers. The host reads a peer's buttons
        // as the last word the peer sent, once a frame, and a loaded host
        // can run several of the client's frames in one: a press of one
        // frame could pass unseen there, one of 5 is seen.
        controllerslots[0].buttons = captainsturn() && (++n / 5) % 2 == 0 ? BTN_2 : 0;
        if (!hosting) NETG_sendinput(controllerslots[0].buttons, 0, NETG_localplayer());
        CTRL_poll();
        gameclock += frameticks;
        PRE_tossstep();
      });
    }
    if (!ok) status = 3;
  }
  std::string teams;
  for (int c = 0; c < CTRL_SLOTS && c < slotcount; c++) teams += std::to_string(controllerteam[c]);
  char line[160];
  std::snprintf(line, sizeof line, "%s list %d teams %s profiles %d kicking %d endzone %u%s%s\n",
                hosting ? "host" : "client", listlength(), teams.c_str(), profiles, tosskicking, tossendzone,
                status ? " stuck at " : "", status ? where : "");
  std::fputs(line, stdout);
  std::fflush(stdout);
  if (!hosting && write(reportfd, line, std::strlen(line)) < 0) status = 2;
  // The client leaves first; the host waits for the leave.
  if (hosting) until("the leave", [] { return NETG_countplayers() < 2; });
  LOBBY_netend();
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
  if (!side.hosting) _exit(run(side.port, side.writefd));
  hosting = true;
  int status = run(0, side.writefd);
  close(side.writefd);
  char clientline[160] = {};
  std::size_t got = 0;
  for (ssize_t n; got + 1 < sizeof clientline && (n = read(side.readfd, clientline + got, sizeof clientline - 1 - got)) > 0;)
    got += static_cast<std::size_t>(n);
  int childstatus = 0;
  waitpid(side.child, &childstatus, 0);
  if (!WIFEXITED(childstatus) || WEXITSTATUS(childstatus) != 0) return status ? status : 4;
  // Both machines must agree on the outcome and the controller teams.
  char expected[64];
  std::snprintf(expected, sizeof expected, "kicking %d endzone %u", tosskicking, tossendzone);
  if (!std::strstr(clientline, expected)) return 5;
  return status;
}
