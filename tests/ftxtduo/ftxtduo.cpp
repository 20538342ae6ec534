// ftxtduo: the field texts of a network match between two processes, the
// host in this process and the client in a child, joined over TCP on the
// loopback addresses (127.0.0.1 and 127.0.0.2) through the network core and
// the game message dispatch. The host plays a script of its texts (banners,
// the field message queue's lines, the play result, the caption, closes);
// after every step the client's nine text slots, caption and play event
// must be the host's. Then the host sends hostile copies of messages 52-55
// (cut short, too long, out of range, a text without its end, a client's
// message) and the client must drop every one with a diagnostic and change
// nothing; last the client sends the host a banner and a penalty answer
// that nobody asked for, which the host must drop.
//
// The steps are paced through a pipe between the two processes (not the
// network): the host writes the step's name and what its slots show, the
// client pumps its link until it shows the same (at most 10 seconds) and
// answers. The game clock is virtual; the sockets are real.
//
// Output: one line per machine; exit 0 when every step matched.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/proc.h"
#include "core/random.h"
#include "frontend/femain.h"
#include "frontend/lobby.h"
#include "league/matchteam.h"
#include "match/banners.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"
#include "net/netgame.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"
#include "tests/support/netannounce.h"
#include "tests/support/netduo.h"
#include "tests/support/sim_world.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool hosting = false;
const char* where = "start";
int diagnostics = 0;

void frame(int) {
  LOBBY_pollmessages();
  if (hosting) NETG_pollpending();
  plat::sleep_ms(1);
}

// Frames until done, at most 10 seconds of real time.
bool until(const char* what, const std::function<bool()>& done) {
  where = what;
  const std::uint32_t start = plat::clock_ms();
  while (!done()) {
    if (plat::clock_ms() - start > 10000) return false;
    NETG_idle(0);
  }
  return true;
}

// What the field shows: every slot's lines ("-" free), the caption, the
// play event's kind and value, the current-message word and the period.
std::string picture() {
  std::string p;
  for (int i = 0; i < FTXT_SLOTCOUNT; i++) {
    const TextSlot* s = FTXT_gettextobj(i);
    p += std::to_string(i) + ":";
    if (!s) p += "-";
    else
      for (const std::string& l : s->lines) p += l + "/";
    p += "\n";
  }
  p += "caption " + ftxtcaption + "\nevent " + std::to_string(playevent.kind) + " " +
       std::to_string(playevent.value) + "\ncurrent " + std::to_string(FTXT_getcurrent()) + "\nperiod " +
       std::to_string(period) + "\n";
  return p;
}

// The pacing pipe: length-prefixed texts (NETDUO_puttext). A read polls
// the link meanwhile.
bool get(int fd, std::string* text) {
  pollfd pf{fd, POLLIN, 0};
  if (!until("the pipe", [&pf] { return poll(&pf, 1, 0) > 0; })) return false;
  return NETDUO_gettext(fd, text);
}

// The same teams on both machines: names, abbreviations, a lineup of roster
// slots 0-10 and named players, and an injury of team 1's roster slot 4.
void teams() {
  for (int t = 0; t < 2; t++) {
    MatchTeam& m = matchteams[t];
    REC_settext(m.info.shortname, t == 0 ? "RAMBLERS" : "OWLS");
    REC_settext(m.info.abbreviation, t == 0 ? "RAM" : "OWL");
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      m.ids[static_cast<std::size_t>(s)] = static_cast<PlayerId>(1000 * (t + 1) + s);
      PlayerRecord& r = m.records[static_cast<std::size_t>(s)];
      char name[13];
      std::snprintf(name, sizeof name, "%s%02d", t == 0 ? "RAM" : "OWL", s);
      REC_settext(r.name, name);
      r.jersey = static_cast<std::uint8_t>(s + 1);
      if (s < FIELD_PLAYERS) m.seat[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(s);
    }
    m.timeouts = 3;
  }
  matchteams[1].injuries[0] = InjurySlot{matchteams[1].ids[4], 65, 0xE0};  // a knee
}

struct Step {
  const char* what;
  std::function<void()> run;
};

void queued(FieldRoutine r, int a, int b, int c, const char* text = "") {
  FieldTextMessage m;
  m.routine = r;
  m.a = a;
  m.b = b;
  m.c = c;
  m.text = text;
  FTXT_queuemessage(m);
  FTXT_runnextmessage();
}

const std::vector<Step>& script() {
  static const std::vector<Step> steps = {
      {"side markers", [] { FTXT_sidemarker(0); FTXT_sidemarker(1); }},
      {"clock banner", [] { FTXT_clockbanner(); }},
      {"event banner", [] { FTXT_eventbanner(9, 0); }},
      {"timeout line", [] { queued(FieldRoutine::TimeoutLine, 0, 2, 0); }},
      {"message closed", [] { FTXT_closemessage(); }},
      {"play result", [] {
         FTXT_postplayevent(2, 12 * 16, PLYR_get(1, 5), PLYR_get(1, 7));
         FTXT_playresult();
       }},
      {"caption", [] { FTXT_sendcaption("TOUCHDOWN! "); }},
      {"penalty line", [] { queued(FieldRoutine::PenaltyLine, 6, 0x003, 0); }},
      {"substitution line", [] { queued(FieldRoutine::SubstitutionLine, 0, 20, 3); }},
      {"injury line", [] { queued(FieldRoutine::InjuryLine, 1, 4, 4); }},
      {"record line", [] { queued(FieldRoutine::RecordLine, 0 | 3 << 16, 99, 0, "OWL07"); }},
      {"two-minute warning", [] { queued(FieldRoutine::TwoMinuteWarning, 0, 0, 0); }},
      {"banners closed", [] {
         FTXT_closemessage();
         FTXT_closeeventbanner();
         FTXT_removesidemarker(1);
         FTXT_sendcaption("");
       }},
  };
  return steps;
}

Bytes withtext(Bytes head, const char* text, std::size_t fill = 0) {
  Bytes t(20, 0);
  std::memcpy(t.data(), text, std::strlen(text));
  if (fill) std::memset(t.data(), 'X', fill);
  head.insert(head.end(), t.begin(), t.end());
  return head;
}

// Messages the client must drop whole.
const std::vector<Bytes>& hostile() {
  static const std::vector<Bytes> m = {
      {52, 1, 12, 0, 0, 0},                                   // no banner 12
      {52, 1, 3, 0},                                          // cut short
      {52, 1, 3, 0, 180, 0, 0},                               // too long
      {52, 3, 2, 0},                                          // no team 2
      {52, 5},                                                // no sub 5
      {53, 7, 0, 0, 0, 0},                                    // no sub 7
      {53, 3, 2, 0, 0, 0},                                    // no team 2's marker
      {54, 0, 6, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0},           // field slot 11
      {54, 0, 19, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0},           // penalty kind 19
      {54, 2, 0, 0, 0, 0, 200, 0, 0, 0, 3, 0, 0, 0},          // roster slot 200
      {54, 3, 1, 0, 0, 0, 4, 0, 0, 0, 255, 0, 0, 0},          // record index 255
      withtext({54, 4, 0, 0, 16, 0, 9, 0, 0, 0, 0, 0, 0, 0}, "OWL07"),  // record 16
      withtext({54, 4, 0, 0, 3, 0, 9, 0, 0, 0, 0, 0, 0, 0}, "", 20),    // text without its end
      {54, 12, 0x81, 0, 0, 0},                                // an answer goes to the host only
      {54, 14},                                               // no type 14
      {55, 2, 0, 12, 0, 11, 1, 0xFF, 0xFF},                   // field slot 11
      {55, 2, 0, 12, 0, 5, 1, 0xFF},                          // cut short
  };
  return m;
}

int host(int topeer, int frompeer) {
  std::string answer;
  for (const Step& s : script()) {
    s.run();
    if (!NETDUO_puttext(topeer, std::string(s.what) + "\n" + picture()) || !get(frompeer, &answer)) return 3;
    if (answer != "same") {
      std::fprintf(stderr, "host: after %s the client shows\n%s\n-- the host shows\n%s", s.what, answer.c_str(),
                   picture().c_str());
      return 3;
    }
  }
  for (const Bytes& m : hostile()) NETG_broadcast(m.data(), static_cast<int>(m.size()), NETG_ALLCLIENTS);
  // A last good message behind them: once the client shows it, it has
  // read every hostile one before it.
  FTXT_sidemarker(1);
  // The client's own banner and an answer nobody asked for: the client
  // sends them right after its last answer, and the link is pumped while
  // the host waits for that answer on the pipe, so they may be read and
  // dropped before the wait ends; count and look from before it.
  const std::string before = picture();
  const int seen = diagnostics;
  if (!NETDUO_puttext(topeer, "hostile\n" + picture()) || !get(frompeer, &answer) || answer != "same") return 3;
  if (!until("the client's messages", [seen] { return diagnostics >= seen + 2; })) return 3;
  const std::string after = picture();
  if (after != before)
    std::fprintf(stderr, "host: the client's messages changed the field from\n%s-- to\n%s", before.c_str(),
                 after.c_str());
  // The client stays until the host has looked: its leave would put
  // "CONNECTION BROKEN" over the field.
  if (!NETDUO_puttext(topeer, "looked")) return 3;
  return after == before ? 0 : 3;
}

int client(int topeer, int frompeer) {
  std::string step;
  for (std::size_t i = 0; i <= script().size(); i++) {
    // Counted from before the wait on the pipe: the link is pumped while
    // waiting, so the host's hostile messages (sent before its pipe line)
    // may already be read and dropped by then.
    const int seen = diagnostics;
    if (!get(frompeer, &step)) return 3;
    const std::size_t cut = step.find('\n');
    const std::string what = step.substr(0, cut), want = step.substr(cut + 1);
    const bool same = until(what.c_str(), [&want] { return picture() == want; });
    if (i == script().size() && diagnostics - seen < static_cast<int>(hostile().size())) {
      std::fprintf(stderr, "client: %d diagnostics for %zu hostile messages\n", diagnostics - seen, hostile().size());
      return 3;
    }
    if (!NETDUO_puttext(topeer, same ? "same" : picture())) return 3;
    if (!same) return 3;
  }
  const Bytes banner = {52, 1, 3, 0, 180, 0};
  const Bytes answer = {54, 12, 0x81, 0, 0, 0};
  NETG_broadcast(banner.data(), static_cast<int>(banner.size()), NETG_ALLCLIENTS);
  NETG_broadcast(answer.data(), static_cast<int>(answer.size()), NETG_ALLCLIENTS);
  std::string looked;
  return get(frompeer, &looked) ? 0 : 3;
}

int run(int port, int reportfd, int topeer, int frompeer) {
  if (!NETDUO_options("ftxtduo", hosting)) return 2;
  DEBUG_setsink([](std::string_view s) {
    diagnostics++;
    std::fprintf(stderr, "%s: %.*s", hosting ? "host" : "client", static_cast<int>(s.size()), s.data());
  });
  SimWorld world;
  if (!world.start()) return 2;
  PROC_init(16);
  SYS_seedrandom(hosting ? 5 : 6);
  frameticks = 1;
  gameclock = 1000;
  period = 4;
  clockseconds = 300;
  down = 1;
  offenseteam = 0;
  FE_gamemode = FEMODE_EXHIBITION;
  teams();
  FTXT_init(nullptr);
  NETG_setframeroutine(frame);
  LOBBY_netbegin();
  static const NetId app{{'T', 'O', 'L', 'V', 'F', 'T'}};
  int status = NETDUO_join(app, hosting, port, reportfd);
  if (status == 0 && !until("players", [] { return NETG_countplayers() == 2 && NETTEST_announced(hosting); }))
    status = 3;
  // In the match: the host's broadcasts go to the players with the game
  // flags.
  if (status == 0) {
    NETG_setgameflags(NETG_localplayer());
    // The host waits until it sees the client's flags; the client its own.
    if (!until("game flags", [] {
          for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
            if ((hosting || p == NETG_localplayer()) && (p->flags & NETP_GAMEFLAGS) != NETP_GAMEFLAGS) return false;
          return true;
        }))
      status = 3;
  }
  if (status == 0) status = hosting ? host(topeer, frompeer) : client(topeer, frompeer);
  std::printf("%s %s%s\n", hosting ? "host" : "client", status ? "stuck at " : "all steps matched",
              status ? where : "");
  std::fflush(stdout);
  // The client leaves first; the host waits for the leave.
  if (!hosting && write(reportfd, &status, sizeof status) != sizeof status) status = 2;
  if (hosting) until("the leave", [] { return NETG_countplayers() < 2; });
  LOBBY_netend();
  FTXT_exit();
  PROC_shutdown();
  world.stop();
  return status;
}

}  // namespace

int main() { return NETDUO_runpaced(run, hosting); }
