// Two instances of the network test program on the loopback addresses:
// one hosts on 127.0.0.1, the other listens on 127.0.0.2 and joins it
// over TCP (the ports are chosen by the system). The real clock runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/serialline.h"
#include "tests/support/byterelay.h"
#include "tests/support/programs.h"
#include "tests/support/testdirs.h"

namespace {

class NetworkGame : public e2e::ProgramTest {
 protected:
  void TearDown() override {
    for (pid_t pid : pids_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    e2e::ProgramTest::TearDown();
  }

  // Starts the test program with its own configuration folder; its report
  // goes to dir/<name>.out.
  pid_t start(const std::string& name, std::vector<std::string> args, const std::string& script) {
    const std::string config = dir + "/config-" + name;
    std::filesystem::create_directories(config);
    args.insert(args.end(), {"--script", write(name + ".script", script), "--out", out(name)});
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
      const std::string v = *e;
      if (v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
      env.push_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + config);
    env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
    const std::string path = std::string(testdirs::binary) + "/nettest";
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv, cenv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string errors = dir + "/" + name + ".err";
    posix_spawn_file_actions_addopen(&fa, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    pids_.push_back(pid);
    return pid;
  }

  std::string out(const std::string& name) { return dir + "/" + name + ".out"; }

  // The exit status, or -1 when the program did not end in time.
  int finish(pid_t pid, int seconds = 40) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pids_.erase(std::remove(pids_.begin(), pids_.end(), pid), pids_.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  std::vector<std::string> lines(const std::string& name) {
    std::vector<std::string> r;
    std::istringstream in(read(out(name)));
    for (std::string line; std::getline(in, line);) r.push_back(line);
    return r;
  }

  // Waits until the report holds a line starting with `prefix`; the line.
  std::string await(const std::string& name, const std::string& prefix, int seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      for (const std::string& l : lines(name))
        if (l.rfind(prefix, 0) == 0) return l;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  bool has(const std::string& name, const std::string& line) {
    const std::vector<std::string> all = lines(name);
    return std::find(all.begin(), all.end(), line) != all.end();
  }

  // The player lines of the first "players" report.
  std::vector<std::string> firstplayers(const std::string& name) {
    std::vector<std::string> r;
    bool in = false;
    for (const std::string& l : lines(name)) {
      if (l.rfind("players ", 0) == 0) {
        if (in) break;
        in = true;
        continue;
      }
      if (in && l.rfind("player ", 0) == 0) r.push_back(l);
      else if (in) break;
    }
    return r;
  }

  // The host's port from its report.
  std::string hostport(const std::string& name) {
    const std::string l = await(name, "listening ");
    return l.empty() ? std::string() : l.substr(10);
  }

  // What the host and the joiner of a line game's exchange must have seen.
  void expectlineexchange();

  std::vector<pid_t> pids_;
};

// The exchange of the line games (the cable, the modem): the host's and
// the joiner's scripts.
const char* const kLineHostScript =
    "wait players 2\n"
    "wait message 40\n"
    "wait input 0x12345678\n"
    "send 42 200\n"
    "wait message 44\n";
const char* const kLineJoinScript =
    "wait players 2\n"
    "flag 1 0x180\n"
    "input 0 0x12345678\n"
    "send 40 200\n"
    "wait message 42\n"
    "send 44 2\n"
    "wait leave\n";

// The line a program writes for a message of the script's pattern.
std::string messageline(int type, int length) {
  std::uint32_t h = 2166136261u;
  for (int i = 0; i < length; i++) {
    const std::uint8_t b = i == 0 ? static_cast<std::uint8_t>(type) : static_cast<std::uint8_t>(type * 31 + i * 7);
    h = (h ^ b) * 16777619u;
  }
  char line[64];
  std::snprintf(line, sizeof line, "message %d %d %08x", type, length, h);
  return line;
}

void NetworkGame::expectlineexchange() {
  EXPECT_TRUE(has("a", messageline(40, 200))) << read(out("a"));
  EXPECT_TRUE(has("b", messageline(42, 200))) << read(out("b"));
  EXPECT_TRUE(has("a", messageline(44, 2))) << read(out("a"));
}

// A raw connection to the host on 127.0.0.1, as a stray or hostile
// program would make one; -1 when it cannot connect.
int rawconnect(const std::string& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
  a.sin_addr.s_addr = htonl(0x7F000001);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void rawsend(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;  // the host closed it: that is allowed
    at += static_cast<std::size_t>(n);
  }
}

// Whether the host closes the connection within `ms` (what it sends is
// read and dropped).
bool closedwithin(int fd, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      std::uint8_t b[256];
      const ssize_t n = recv(fd, b, sizeof b, 0);
      if (n <= 0) return true;
    }
  }
  return false;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

TEST_F(NetworkGame, TwoInstancesJoinOverTcpAndExchangeMessagesInputAndFlags) {
  const pid_t a = start("a", {"--listen", "127.0.0.1:0", "--host", "--name", "ALPHA", "--password", "SECRET"},
                        "wait players 2\n"
                        "players\n"
                        "wait message 40\n"
                        "wait message 41\n"
                        "wait input 0x12345678\n"
                        "getinput\n"
                        "wait flag 0x40000\n"
                        "flag 1 0x20000\n"
                        "send 42 200\n"
                        "compressed 43 260\n"
                        "wait message 44\n"
                        "players\n");
  ASSERT_GT(a, 0);
  const std::string port = hostport("a");
  ASSERT_FALSE(port.empty()) << read(out("a"));
  const pid_t b = start("b",
                        {"--listen", "127.0.0.2:0", "--join", "127.0.0.1:" + port, "--name", "BRAVO", "--password",
                         "SECRET"},
                        "wait players 2\n"
                        "players\n"
                        "flag 1 0x180\n"
                        "input 0 0x12345678\n"
                        "send 40 200\n"
                        "compressed 41 156\n"
                        "flag 1 0x40000\n"
                        "wait message 42\n"
                        "wait message 43\n"
                        "wait flag 0x20000\n"
                        "say flag seen\n"
                        "send 44 2\n"
                        "wait leave\n");
  ASSERT_GT(b, 0);
  EXPECT_EQ(finish(b), 0) << read(out("b")) << read(dir + "/b.err");
  EXPECT_EQ(finish(a), 0) << read(out("a")) << read(dir + "/a.err");

  // Both list the same two players, by the same ids: the host's own record
  // holds the host bit, the joiner's the client bit. (A client's copy of
  // the host's record carries the client bit, as every listed record.)
  const std::vector<std::string> pa = firstplayers("a"), pb = firstplayers("b");
  ASSERT_EQ(pa.size(), 2u) << read(out("a"));
  ASSERT_EQ(pb.size(), 2u) << read(out("b"));
  for (int i = 0; i < 2; i++) {
    const std::vector<std::string> wa = words(pa[static_cast<std::size_t>(i)]), wb = words(pb[static_cast<std::size_t>(i)]);
    EXPECT_EQ(wa[1], wb[1]) << "the same id";
    EXPECT_EQ(wa[2], wb[2]) << "the same name";
  }
  EXPECT_EQ(words(pa[0])[2], "ALPHA");
  EXPECT_NE(pa[0].find(" host local"), std::string::npos) << pa[0];
  EXPECT_NE(pa[1].find(" client"), std::string::npos) << pa[1];
  EXPECT_EQ(pa[1].find(" host"), std::string::npos) << pa[1];
  EXPECT_NE(pb[1].find(" client local"), std::string::npos) << pb[1];
  EXPECT_EQ(pb[1].find(" host"), std::string::npos) << pb[1];
  const std::string bravo = words(pa[1])[1];

  // B's messages (fragmented, and a compressed block) and its input word
  // reached A; A's reached B.
  EXPECT_TRUE(has("a", messageline(40, 200))) << read(out("a"));
  EXPECT_TRUE(has("a", messageline(41, 156))) << read(out("a"));
  EXPECT_TRUE(has("a", "input " + bravo + " 0 12345678")) << read(out("a"));
  EXPECT_TRUE(has("b", messageline(42, 200))) << read(out("b"));
  EXPECT_TRUE(has("b", messageline(43, 260))) << read(out("b"));
  // The flag changes show on both: B waited for A's, A for B's.
  EXPECT_TRUE(has("b", "flag seen"));
  const std::string last = lines("a").size() >= 2 ? lines("a")[lines("a").size() - 2] : "";
  EXPECT_EQ(words(last).size() >= 4 ? words(last)[1] : "", bravo) << last;
  EXPECT_NE(std::stoul(words(last)[4], nullptr, 16) & 0x40000, 0u) << last;
}

// IPX emulated over UDP: A hosts on 127.0.0.1, B on 127.0.0.2 finds it
// through service advertising and joins with the password; then the same
// exchange as over TCP. The port base is the test process's own, so that
// runs side by side do not meet.
TEST_F(NetworkGame, TwoInstancesFindEachOtherOverIpxAndExchangeMessagesInputAndFlags) {
  const std::string base = std::to_string(21000 + (getpid() % 200) * 40);
  const pid_t a = start("a",
                        {"--listen", "127.0.0.1", "--ipx", "--ipx-base", base, "--host", "--name", "ALPHA",
                         "--password", "SECRET"},
                        "wait players 2\n"
                        "wait message 40\n"
                        "wait input 0x12345678\n"
                        "getinput\n"
                        "wait flag 0x40000\n"
                        "flag 1 0x20000\n"
                        "send 42 200\n"
                        "wait message 44\n"
                        "players\n");
  ASSERT_GT(a, 0);
  ASSERT_FALSE(await("a", "hosting socket ").empty()) << read(out("a")) << read(dir + "/a.err");
  const pid_t b = start("b",
                        {"--listen", "127.0.0.2", "--ipx", "--ipx-base", base, "--join", "any", "--name", "BRAVO",
                         "--password", "SECRET"},
                        "wait players 2\n"
                        "flag 1 0x180\n"
                        "input 0 0x12345678\n"
                        "send 40 200\n"
                        "flag 1 0x40000\n"
                        "wait message 42\n"
                        "wait flag 0x20000\n"
                        "send 44 2\n"
                        "wait leave\n");
  ASSERT_GT(b, 0);
  EXPECT_EQ(finish(b), 0) << read(out("b")) << read(dir + "/b.err");
  EXPECT_EQ(finish(a), 0) << read(out("a")) << read(dir + "/a.err");
  EXPECT_TRUE(has("b", "found NETTEST")) << read(out("b"));
  EXPECT_TRUE(has("a", messageline(40, 200))) << read(out("a"));
  EXPECT_TRUE(has("b", messageline(42, 200))) << read(out("b"));
  EXPECT_TRUE(has("a", messageline(44, 2))) << read(out("a"));
  const std::vector<std::string> pa = firstplayers("a");
  ASSERT_EQ(pa.size(), 2u) << read(out("a"));
  EXPECT_TRUE(has("a", "input " + words(pa[1])[1] + " 0 12345678")) << read(out("a"));
  for (const char* f : {"/a.out", "/b.out", "/a.err", "/b.err"}) EXPECT_EQ(read(dir + f).find("SECRET"), std::string::npos);
}

// UDP: A hosts on 127.0.0.1, B on 127.0.0.2 finds it by a broadcast over
// both addresses on the session port and joins with the password; then
// the exchange. The port is the test process's own.
TEST_F(NetworkGame, TwoInstancesFindEachOtherOverUdpAndExchangeMessagesInputAndFlags) {
  const std::string port = std::to_string(29000 + (getpid() % 400) * 4);
  const std::vector<std::string> udp{"--udp", "--udp-port", port, "--udp-broadcast", "127.0.0.1*2"};
  std::vector<std::string> aargs{"--listen", "127.0.0.1", "--host", "--name", "ALPHA", "--password", "SECRET"};
  aargs.insert(aargs.end(), udp.begin(), udp.end());
  const pid_t a = start("a", aargs,
                        "wait players 2\n"
                        "wait message 40\n"
                        "wait input 0x12345678\n"
                        "wait flag 0x40000\n"
                        "flag 1 0x20000\n"
                        "send 42 200\n"
                        "wait message 44\n"
                        "players\n");
  ASSERT_GT(a, 0);
  ASSERT_EQ(await("a", "hosting port "), "hosting port " + port) << read(out("a")) << read(dir + "/a.err");
  std::vector<std::string> bargs{"--listen", "127.0.0.2", "--join", "any", "--name", "BRAVO", "--password", "SECRET"};
  bargs.insert(bargs.end(), udp.begin(), udp.end());
  const pid_t b = start("b", bargs,
                        "wait players 2\n"
                        "flag 1 0x180\n"
                        "input 0 0x12345678\n"
                        "send 40 200\n"
                        "flag 1 0x40000\n"
                        "wait message 42\n"
                        "wait flag 0x20000\n"
                        "send 44 2\n"
                        "wait leave\n");
  ASSERT_GT(b, 0);
  EXPECT_EQ(finish(b), 0) << read(out("b")) << read(dir + "/b.err");
  EXPECT_EQ(finish(a), 0) << read(out("a")) << read(dir + "/a.err");
  EXPECT_TRUE(has("b", "found NETTEST")) << read(out("b"));
  EXPECT_TRUE(has("a", messageline(40, 200))) << read(out("a"));
  EXPECT_TRUE(has("b", messageline(42, 200))) << read(out("b"));
  EXPECT_TRUE(has("a", messageline(44, 2))) << read(out("a"));
  const std::vector<std::string> pa = firstplayers("a");
  ASSERT_EQ(pa.size(), 2u) << read(out("a"));
  EXPECT_NE(pa[1].find(" client"), std::string::npos) << pa[1];
  for (const char* f : {"/a.out", "/b.out", "/a.err", "/b.err"}) EXPECT_EQ(read(dir + f).find("SECRET"), std::string::npos);
}

// A wrong password over IPX: the session admits the joiner (the game's own
// handshake checks the password) and the join is refused.
TEST_F(NetworkGame, AWrongPasswordIsRefusedOverIpx) {
  const std::string base = std::to_string(21000 + (getpid() % 200) * 40 + 20);
  const pid_t a = start("a",
                        {"--listen", "127.0.0.1", "--ipx", "--ipx-base", base, "--host", "--name", "ALPHA",
                         "--password", "SECRET"},
                        "wait trace 7\n"
                        "sleep 300\n"
                        "players\n");
  ASSERT_FALSE(await("a", "hosting socket ").empty()) << read(out("a"));
  const pid_t b = start("b",
                        {"--listen", "127.0.0.2", "--ipx", "--ipx-base", base, "--join", "any", "--name", "BRAVO",
                         "--password", "SECRETS"},
                        "");
  EXPECT_EQ(finish(b), 2);
  EXPECT_TRUE(has("b", "join refused")) << read(out("b"));
  EXPECT_EQ(finish(a), 0) << read(out("a"));
  EXPECT_TRUE(has("a", "players 1")) << read(out("a"));
}

// The serial cable: each instance on the near end of a pseudo-terminal,
// the far ends joined by a relay here. Neither finds a modem on its port,
// both open the cable, and the same exchange as over TCP goes through.
TEST_F(NetworkGame, TwoInstancesPlayOverTheSerialCable) {
  plat::PtyPair one, two;
  ASSERT_TRUE(plat::pty_open(&one));
  ASSERT_TRUE(plat::pty_open(&two));
  std::atomic<bool> stop{false};
  std::thread relay([&] {
    while (!stop.load()) {
      pollfd p[2] = {{one.far, POLLIN, 0}, {two.far, POLLIN, 0}};
      poll(p, 2, 20);
      for (int i = 0; i < 2; i++) {
        if (!(p[i].revents & POLLIN)) continue;
        std::uint8_t buffer[4096];
        const long n = plat::serial_readsome(p[i].fd, buffer, sizeof buffer);
        for (long at = 0; n > 0 && at < n && !stop.load();) {
          const long w = plat::serial_writesome(i ? one.far : two.far, buffer + at, static_cast<std::size_t>(n - at));
          if (w < 0) break;
          at += w;
        }
      }
    }
  });
  const pid_t a = start("a", {"--cable", "1", "--line", one.nearpath, "--host", "--name", "ALPHA", "--password", "SECRET"},
                        kLineHostScript);
  const pid_t b = start("b", {"--cable", "1", "--line", two.nearpath, "--join", "any", "--name", "BRAVO", "--password",
                              "SECRET"},
                        kLineJoinScript);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  const int sb = finish(b, 60), sa = finish(a, 60);
  stop = true;
  relay.join();
  close(one.far);
  close(two.far);
  EXPECT_EQ(sb, 0) << read(out("b")) << read(dir + "/b.err");
  EXPECT_EQ(sa, 0) << read(out("a")) << read(dir + "/a.err");
  expectlineexchange();
}

// A noisy cable: the relay drops or changes a share of the bytes. The
// join, 2,000 input words (the last one seen last), and a 200-byte message
// that goes in fragments get through in order; no leave is posted while
// the joiner holds the line for ten seconds. The relay's count of damage
// is printed.
TEST_F(NetworkGame, TwoInstancesPlayOverANoisyCable) {
  plat::PtyPair one, two;
  ASSERT_TRUE(plat::pty_open(&one));
  ASSERT_TRUE(plat::pty_open(&two));
  std::string inputs;
  for (int i = 1; i <= 2000; i++) inputs += "input 0 " + std::to_string(0x10000 + i) + "\n";
  const std::string last = std::to_string(0x10000 + 2000);
  {
    ByteRelay relay(one.far, two.far, 0.01, 1999);
    const pid_t a = start("a", {"--cable", "1", "--line", one.nearpath, "--host", "--name", "ALPHA", "--password", "SECRET",
                                "--wait-timeout", "90000"},
                          "wait players 2\n"
                          "wait input " + last + "\n"
                          "getinput\n"
                          "wait message 40\n"
                          "send 42 2\n"
                          "wait message 44\n");
    const pid_t b = start("b", {"--cable", "1", "--line", two.nearpath, "--join", "any", "--name", "BRAVO", "--password",
                                "SECRET", "--wait-timeout", "90000"},
                          "wait players 2\n"
                          "flag 1 0x180\n" + inputs +
                              "send 40 200\n"
                              "wait message 42\n"
                              "sleep 10000\n"
                              "say held\n"
                              "send 44 2\n"
                              "wait leave\n");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int sb = finish(b, 120), sa = finish(a, 120);
    std::printf("noisy cable: %s\n", relay.report().c_str());
    EXPECT_GT(relay.dropped() + relay.changed(), 0u);
    EXPECT_EQ(sb, 0) << read(out("b")) << read(dir + "/b.err");
    EXPECT_EQ(sa, 0) << read(out("a")) << read(dir + "/a.err");
  }
  close(one.far);
  close(two.far);
  EXPECT_TRUE(has("a", messageline(40, 200))) << read(out("a"));
  EXPECT_TRUE(has("a", messageline(44, 2))) << read(out("a"));
  for (const std::string& l : lines("a")) EXPECT_NE(l.rfind("leave", 0), 0u) << "a: " << l;
  for (const std::string& l : lines("b")) {
    if (l == "held") break;
    EXPECT_NE(l.rfind("leave", 0), 0u) << "b: " << l;
  }
  bool lastword = false;
  for (const std::string& l : lines("a"))
    lastword = lastword || (l.rfind("input ", 0) == 0 && l.find(" 0 000107d0") != std::string::npos);
  EXPECT_TRUE(lastword) << read(out("a"));
}

// Over the modem: each instance has a stand-in modem on a pseudo-terminal;
// A answers, B dials A's number (its phone book points at A's modem on
// loopback) and the same exchange as over the cable goes through.
TEST_F(NetworkGame, TwoInstancesPlayOverTheModem) {
  const pid_t a = start("a", {"--modem", "answer", "--name", "ALPHA", "--password", "SECRET"},
                        kLineHostScript);
  ASSERT_GT(a, 0);
  const std::string line = await("a", "modem line ");
  ASSERT_FALSE(line.empty()) << read(out("a")) << read(dir + "/a.err");
  const pid_t b = start("b", {"--modem", "5550100", "--phonebook", "5550100=127.0.0.1:" + line.substr(11), "--name",
                              "BRAVO", "--password", "SECRET"},
                        kLineJoinScript);
  ASSERT_GT(b, 0);
  EXPECT_EQ(finish(b, 60), 0) << read(out("b")) << read(dir + "/b.err");
  EXPECT_EQ(finish(a, 60), 0) << read(out("a")) << read(dir + "/a.err");
  EXPECT_TRUE(has("b", "dialling 5550100")) << read(out("b"));
  expectlineexchange();
}

// Through the telephony device: each instance's telephony service has one
// configured data modem; A answers on its line (a port of the test
// process's own), B dials A's number through its phone book, and the same
// exchange as over the cable goes through.
TEST_F(NetworkGame, TwoInstancesPlayOverTheTelephonyDevice) {
  const std::string line = "127.0.0.1:" + std::to_string(37000 + (getpid() % 400) * 4);
  const pid_t a = start("a", {"--modem", "answer", "--tapi", "--modem-line", line, "--name", "ALPHA", "--password",
                              "SECRET"},
                        kLineHostScript);
  ASSERT_GT(a, 0);
  ASSERT_FALSE(await("a", "telephony line open").empty()) << read(out("a")) << read(dir + "/a.err");
  const pid_t b = start("b", {"--modem", "5550100", "--tapi", "--phonebook", "5550100=" + line, "--name", "BRAVO",
                              "--password", "SECRET"},
                        kLineJoinScript);
  ASSERT_GT(b, 0);
  EXPECT_EQ(finish(b, 60), 0) << read(out("b")) << read(dir + "/b.err");
  EXPECT_EQ(finish(a, 60), 0) << read(out("a")) << read(dir + "/a.err");
  EXPECT_TRUE(has("a", "telephony modems 1, first NETTEST DATA MODEM")) << read(out("a"));
  EXPECT_TRUE(has("b", "dialling 5550100")) << read(out("b"));
  expectlineexchange();
}

// A number whose line has no modem behind it: the dialling modem answers
// NO CARRIER, the modem device gives up and the join fails cleanly.
TEST_F(NetworkGame, ADialThatFindsNoModemFailsTheJoin) {
  const pid_t b = start("b", {"--modem", "5550100", "--phonebook", "5550100=127.0.0.1:1", "--name", "BRAVO"}, "");
  ASSERT_GT(b, 0);
  EXPECT_EQ(finish(b, 60), 2) << read(out("b")) << read(dir + "/b.err");
  EXPECT_TRUE(has("b", "join refused")) << read(out("b"));
}

TEST_F(NetworkGame, AWrongPasswordIsRefused) {
  const pid_t a = start("a", {"--listen", "127.0.0.1:0", "--host", "--name", "ALPHA", "--password", "SECRET"},
                        "wait trace 7\n"
                        "sleep 300\n"
                        "players\n");
  const std::string port = hostport("a");
  ASSERT_FALSE(port.empty());
  const pid_t b = start("b",
                        {"--listen", "127.0.0.2:0", "--join", "127.0.0.1:" + port, "--name", "BRAVO", "--password",
                         "SECRETS"},
                        "");
  EXPECT_EQ(finish(b), 2);
  EXPECT_TRUE(has("b", "join refused")) << read(out("b"));
  EXPECT_EQ(finish(a), 0) << read(out("a"));
  EXPECT_TRUE(has("a", "players 1")) << read(out("a"));
  // The password is never written anywhere.
  for (const char* f : {"/a.out", "/b.out", "/a.err", "/b.err"}) EXPECT_EQ(read(dir + f).find("SECRET"), std::string::npos);
}

TEST_F(NetworkGame, KillingTheClientMakesTheHostPostLeaveAndCloseItsSession) {
  const pid_t a = start("a", {"--listen", "127.0.0.1:0", "--host", "--name", "ALPHA"},
                        "wait players 2\n"
                        "say both here\n"
                        "wait leave\n"
                        "players\n");
  const std::string port = hostport("a");
  ASSERT_FALSE(port.empty());
  const pid_t b = start("b", {"--listen", "127.0.0.2:0", "--join", "127.0.0.1:" + port, "--name", "BRAVO"},
                        "wait players 2\n"
                        "say ready\n"
                        "sleep 60000\n");
  ASSERT_FALSE(await("b", "ready").empty()) << read(out("b"));
  ASSERT_FALSE(await("a", "both here").empty()) << read(out("a"));
  kill(b, SIGKILL);
  EXPECT_EQ(finish(b), -1);
  EXPECT_EQ(finish(a), 0) << read(out("a"));
  EXPECT_TRUE(has("a", "leave 1")) << read(out("a"));
  EXPECT_TRUE(has("a", "session closed")) << read(out("a"));
  EXPECT_TRUE(has("a", "players 0")) << read(out("a"));
}

// The host keeps hosting: stray and hostile connections come first, each
// is closed with a line naming the peer and the reason, and a real client
// still joins.
TEST_F(NetworkGame, HostileConnectionsLeaveAHostThatARealClientJoins) {
  const pid_t a = start("a", {"--listen", "127.0.0.1:0", "--host", "--name", "ALPHA", "--join-deadline", "800"},
                        "wait seated 2\n"
                        "say seated\n"
                        "wait message 40\n");
  ASSERT_GT(a, 0);
  const std::string port = hostport("a");
  ASSERT_FALSE(port.empty()) << read(out("a"));

  struct Hostile {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* logged;  // the host's reason
  };
  std::vector<std::uint8_t> garbage(100000);
  for (std::size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
  garbage[0] = 0xFF;  // a length far beyond the largest packet
  const Hostile cases[] = {
      {"connect and close", {}, "CLOSED ITS CONNECTION BEFORE JOINING"},
      {"100 KB of garbage", garbage, "A PACKET OF"},
      {"a bad length field", {0x7F, 0xFF, 1, 2, 3}, "A PACKET OF 32767 BYTES"},
      // Message 40 with the latency trailer a peer adds (no echo, number 0).
      {"a game message before joining", {0, 5, 40, 255, 0, 0, 0}, "SENT A MESSAGE OUTSIDE THE JOIN HANDSHAKE"},
      {"nothing at all", {}, "DID NOT JOIN WITHIN 800 MS"},
  };
  for (const Hostile& h : cases) {
    SCOPED_TRACE(h.what);
    const int fd = rawconnect(port);
    ASSERT_GE(fd, 0);
    if (!h.bytes.empty()) rawsend(fd, h.bytes);
    if (std::string(h.what) == "connect and close") {
      close(fd);
    } else {
      EXPECT_TRUE(closedwithin(fd, 5000)) << "the host closes it";
      close(fd);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (read(dir + "/a.err").find(h.logged) == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(read(dir + "/a.err").find(h.logged), std::string::npos) << read(dir + "/a.err");
  }
  // Every line names the peer.
  std::istringstream log(read(dir + "/a.err"));
  for (std::string l; std::getline(log, l);) {
    if (l.find("CLOSED:") == std::string::npos) continue;
    EXPECT_NE(l.find("127.0.0.1:"), std::string::npos) << l;
  }

  const pid_t b = start("b", {"--listen", "127.0.0.2:0", "--join", "127.0.0.1:" + port, "--name", "BRAVO"},
                        "wait players 2\n"
                        "send 40 2\n");
  ASSERT_GT(b, 0);
  EXPECT_EQ(finish(b), 0) << read(out("b")) << read(dir + "/b.err");
  EXPECT_EQ(finish(a), 0) << read(out("a")) << read(dir + "/a.err");
  EXPECT_TRUE(has("a", "seated"));
}

// A silent connection holds no seat: a real client joins meanwhile, and
// with the seats taken the silent one is closed; a crowd of connections
// beyond the seats is closed too.
TEST_F(NetworkGame, SilentConnectionsAndACrowdAreClosedWhileARealClientJoins) {
  const pid_t a = start("a", {"--listen", "127.0.0.1:0", "--host", "--name", "ALPHA", "--join-deadline", "3000"},
                        "wait seated 2\n"
                        "say seated\n"
                        "wait message 40\n");
  ASSERT_GT(a, 0);
  const std::string port = hostport("a");
  ASSERT_FALSE(port.empty()) << read(out("a"));
  const int silent = rawconnect(port);
  ASSERT_GE(silent, 0);
  const pid_t b = start("b", {"--listen", "127.0.0.2:0", "--join", "127.0.0.1:" + port, "--name", "BRAVO"},
                        "wait players 2\n"
                        "say in\n"
                        "sleep 1500\n"
                        "send 40 2\n");
  ASSERT_GT(b, 0);
  ASSERT_FALSE(await("b", "in").empty()) << read(out("b")) << read(dir + "/b.err");
  EXPECT_TRUE(closedwithin(silent, 2000)) << read(dir + "/a.err");
  close(silent);
  // The seats are taken: twenty more connections at once are all closed.
  std::vector<int> crowd;
  for (int i = 0; i < 20; i++) crowd.push_back(rawconnect(port));
  for (int fd : crowd) {
    if (fd < 0) continue;  // refused outright: as good
    EXPECT_TRUE(closedwithin(fd, 2000));
    close(fd);
  }
  EXPECT_EQ(finish(b), 0) << read(out("b")) << read(dir + "/b.err");
  EXPECT_EQ(finish(a), 0) << read(out("a")) << read(dir + "/a.err");
  const std::string log = read(dir + "/a.err");
  EXPECT_NE(log.find("CLOSED: EVERY SEAT IS TAKEN"), std::string::npos) << log;
}

// On the CHAT screen a player who leaves frees his seat, and another joins.
TEST_F(NetworkGame, APlayerWhoLeavesFreesHisSeatForTheNext) {
  const pid_t a = start("a", {"--listen", "127.0.0.1:0", "--host", "--chat", "--name", "ALPHA"},
                        "wait seated 2\n"
                        "say first\n"
                        "wait seated 1\n"
                        "say left\n"
                        "wait seated 2\n"
                        "players\n"
                        "wait message 40\n");
  ASSERT_GT(a, 0);
  const std::string port = hostport("a");
  ASSERT_FALSE(port.empty()) << read(out("a"));
  const pid_t b = start("b", {"--listen", "127.0.0.2:0", "--join", "127.0.0.1:" + port, "--name", "BRAVO"},
                        "wait players 2\n");
  ASSERT_GT(b, 0);
  EXPECT_EQ(finish(b), 0) << read(out("b")) << read(dir + "/b.err");
  ASSERT_FALSE(await("a", "left").empty()) << read(out("a")) << read(dir + "/a.err");
  const pid_t c = start("c", {"--listen", "127.0.0.2:0", "--join", "127.0.0.1:" + port, "--name", "CHARLIE"},
                        "wait players 2\n"
                        "send 40 2\n");
  ASSERT_GT(c, 0);
  EXPECT_EQ(finish(c), 0) << read(out("c")) << read(dir + "/c.err");
  EXPECT_EQ(finish(a), 0) << read(out("a")) << read(dir + "/a.err");
  EXPECT_NE(read(dir + "/a.err").find("(BRAVO) LEFT; THE SEAT IS FREE"), std::string::npos) << read(dir + "/a.err");
  const std::vector<std::string> all = lines("a");
  EXPECT_NE(std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.find(" CHARLIE ") != std::string::npos; }),
            all.end())
      << read(out("a"));
}

}  // namespace
