// The network side of a two-process test program: the host in the parent,
// the client in a child, joined over TCP on the loopback addresses
// (127.0.0.1 and 127.0.0.2). Both listen on ports the system picks, so a
// second copy of a program (another build's ctest on the same machine)
// never finds its port taken; the host tells the client its port through a
// pipe.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/lobby.h"
#include "net/netgame.h"
#include "platform/options.h"

// Takes this machine's loopback address as the program's options. Returns
// false when the options are refused.
inline bool NETDUO_options(const char* program, bool hosting) {
  char listen[] = "127.0.0.1:0";
  if (!hosting) listen[8] = '2';
  const char* args[] = {program, "--listen", listen};
  std::string error;
  return plat::parse_options(3, args, &error);
}

// Opens TCP and joins the game: the host creates it and writes its port to
// `reportfd`; the client joins the host at `port`. Returns 0, or 2 when the
// network could not be opened or joined (a host that fails writes no port,
// so the client's read ends when the host closes the pipe).
inline int NETDUO_join(const NetId& app, bool hosting, int port, int reportfd) {
  NetSettings settings{&app, NETG_checkabort, NETG_onconnectionlost, NETG_retrydelay, NETG_loopback, {}};
  LOBBY_versioninfo(settings.info);
  if (!NETG_opentcp(&settings, 0)) return 2;
  if (hosting) {
    if (!NETG_joingame(NETG_TCP, 1, "HOST", "DUO", nullptr)) return 2;
    const std::uint32_t p = CONN_port(&NETG_findsession(NETG_TCP)->conn);
    return write(reportfd, &p, sizeof p) == sizeof p ? 0 : 2;
  }
  const std::string address = "127.0.0.1:" + std::to_string(port);
  const NetAddress* a = NETG_hostaddress(NETG_TCP, address.c_str());
  return a && NETG_joingame(NETG_TCP, 0, "CLIENT", a, "") ? 0 : 2;
}

// Reads exactly `n` bytes from a pipe, however the pipe splits them; false
// when the pipe ends or fails first.
inline bool NETDUO_readall(int fd, void* to, std::size_t n) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    const ssize_t got = read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// A text on a pipe between the two processes: its length (32 bits), then
// its bytes. The reader refuses a length above `limit` rather than make
// room for whatever a broken pipe claims.
inline bool NETDUO_puttext(int fd, const std::string& text) {
  const std::uint32_t n = static_cast<std::uint32_t>(text.size());
  return write(fd, &n, sizeof n) == sizeof n && write(fd, text.data(), n) == static_cast<ssize_t>(n);
}
inline bool NETDUO_gettext(int fd, std::string* text, std::uint32_t limit = 65536) {
  std::uint32_t n = 0;
  if (!NETDUO_readall(fd, &n, sizeof n) || n > limit) return false;
  text->assign(n, '\0');
  return NETDUO_readall(fd, text->data(), n);
}

// One side of the two processes and its pipe ends: `tohost` and `toclient`
// carry the host's port (host to client) and the client's report (client to
// host). `readfd` and `writefd` are this side's ends toward the other side.
struct DuoSide {
  bool hosting = false;
  int port = 0;  // the host's port, on the client
  int readfd = -1;
  int writefd = -1;
  pid_t child = -1;  // on the host
};

// Forks the client. Each side closes the pipe ends it does not use, so a
// host that fails before it reports its port ends the client's read instead
// of leaving both waiting on each other. The client returns only when the
// host reported a port (otherwise it exits with 2). False when the pipes or
// the fork fail.
inline bool NETDUO_fork(DuoSide* side) {
  int toclient[2], tohost[2];
  if (pipe(toclient) != 0 || pipe(tohost) != 0) return false;
  side->child = fork();
  if (side->child < 0) return false;
  if (side->child == 0) {
    close(toclient[1]);
    close(tohost[0]);
    std::uint32_t port = 0;
    if (read(toclient[0], &port, sizeof port) != sizeof port || port == 0) _exit(2);
    *side = DuoSide{false, static_cast<int>(port), toclient[0], tohost[1], -1};
    return true;
  }
  close(toclient[0]);
  close(tohost[1]);
  side->hosting = true;
  side->readfd = tohost[0];
  side->writefd = toclient[1];
  return true;
}

// The two processes of a run kept in step by a second pair of pipes: each
// runs run(port, reportfd, topeer, frompeer), the host with port 0 and the
// client with the host's port. The host's run reports its port on reportfd
// (as NETDUO_join does) and the client's run its status as an int. `hosting`
// is set on the host before its run. On the host: its run's status, or 4
// when the client failed or reported a failure; the client never returns.
inline int NETDUO_runpaced(int (*run)(int port, int reportfd, int topeer, int frompeer), bool& hosting) {
  int steps[2], answers[2];  // host to client, client to host
  if (pipe(steps) != 0 || pipe(answers) != 0) return 2;
  DuoSide side;
  if (!NETDUO_fork(&side)) return 2;
  if (!side.hosting) {
    close(steps[1]);
    close(answers[0]);
    _exit(run(side.port, side.writefd, answers[1], steps[0]));
  }
  hosting = true;
  close(steps[0]);
  close(answers[1]);
  const int status = run(0, side.writefd, steps[1], answers[0]);
  close(side.writefd);
  close(steps[1]);
  int clientstatus = -1;
  if (read(side.readfd, &clientstatus, sizeof clientstatus) != sizeof clientstatus) clientstatus = -1;
  int childstatus = 0;
  waitpid(side.child, &childstatus, 0);
  if (!WIFEXITED(childstatus) || WEXITSTATUS(childstatus) != 0 || clientstatus != 0) return status ? status : 4;
  return status;
}
