// The network lobby's screens end to end, headless, by input script:
// MAINmenu's REMOTE PLAY stepped to TCP/IP opens TCP/IPconnect with this
// instance's listen address in its title (golden image); ADDRESS BOOK opens
// the book for TCP/IP entries (golden image, all eight empty); BACK returns
// to TCP/IPconnect, BACK again to MAINmenu, and BACK with the quit
// confirmation ends the program with exit code 0.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/support/programs.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

class LobbyScreens : public e2e::ProgramTest {
 protected:
  std::string script_;
  void press(int frame, const char* key) {
    script_ += "frame " + std::to_string(frame) + " key " + key + " down\n";
    script_ += "frame " + std::to_string(frame + 1) + " key " + key + " up\n";
  }
  void shot(int frame) {
    script_ += "frame " + std::to_string(frame) + " key 0x2E down alt\n";
    script_ += "frame " + std::to_string(frame + 1) + " key 0x2E up alt\n";
  }
  void golden(const std::string& root, int n, const char* name) {
    std::string why;
    char file[32];
    std::snprintf(file, sizeof file, "/SNAPSHOT/tolv%04d.tga", n);
    const auto image = tgatest::read_tga_file(root + file, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(tgatest::check_golden(name, image->image), "");
  }
};

TEST_F(LobbyScreens, TcpConnectOpensTheAddressBookAndBackLeavesThem) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  for (int i = 0; i < 9; i++) press(60 + 6 * i, kDown);  // to REMOTE PLAY
  press(120, kRight);                                    // TCP/IP
  press(130, kEnter);
  shot(200);                                             // TCP/IPconnect
  for (int i = 0; i < 3; i++) press(210 + 6 * i, kDown);  // ADDRESS BOOK
  press(240, kEnter);
  shot(300);                                             // ADDRESSbook
  press(310, kEscape);                                   // back to TCP/IPconnect
  press(360, kEscape);                                   // back to MAINmenu
  press(420, kEscape);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--listen", "127.0.0.1:0", "--input",
                            write("script", script_), "--log", log}),
            0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing << "\n"
                                                                                            << read(log);
  golden(root, 1, "lobby_tcpconnect");
  golden(root, 2, "lobby_addressbook");
}

// Two instances of tolvd3d on 127.0.0.1 and 127.0.0.2, headless by input
// scripts and timed by the real clock (each waits on the other's replies):
// ALPHA hosts through TCP/IPconnect, BRAVO joins by the host's address and
// port typed in the address field ("127.0.0.1 PORT"); both send a chat
// line, which both CHAT screens show; the host's START (shown once both
// named players are there) leads it through the version check to
// MULTIsetup and shows the client "HOST SETTING UP GAME". The client's
// settings file then holds its entry with the TCP fields. The run takes
// some 20 seconds of real time.
class LobbyDuo : public e2e::ProgramTest {
 protected:
  struct Walk {
    std::string script;
    int frame = 60;
    void press(const char* key, int wait = 6) {
      script += "frame " + std::to_string(frame) + " key " + key + " down\n";
      script += "frame " + std::to_string(frame + 1) + " key " + key + " up\n";
      frame += wait;
    }
    // Alt+C would also type a C into an open entry: shots only outside one.
    void shot() {
      script += "frame " + std::to_string(frame) + " key 0x2E down alt\n";
      script += "frame " + std::to_string(frame + 1) + " key 0x2E up alt\n";
      frame += 10;
    }
    void type(const std::string& text) {
      static const std::map<char, int> codes = {
          {'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}, {'E', 0x12}, {'H', 0x23}, {'I', 0x17}, {'L', 0x26},
          {'O', 0x18}, {'P', 0x19}, {'R', 0x13}, {'S', 0x1F}, {'T', 0x14}, {'V', 0x2F}, {' ', 0x39},
          {'.', 0x34}, {'0', 0x0B}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06},
          {'6', 0x07}, {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}};
      for (char c : text) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", codes.at(c));
        press(code, 4);
      }
    }
    // A text field: the entry pop-up opened, the text typed, OK.
    void field(const std::string& text) {
      press(kEnter, 20);
      type(text);
      press(kEnter, 10);
      press(kEnter, 20);
    }
    // MAINmenu's REMOTE PLAY stepped to TCP/IP.
    void tcpconnect() {
      for (int i = 0; i < 9; i++) press(kDown);
      press(kRight, 10);
      press(kEnter, 70);
    }
  };

  // A program folder of its own for each instance (links to the build's
  // data, a save folder of its own).
  std::string folder(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string root = dir + "/" + name;
    fs::create_directories(root + "/save");
    for (const fs::directory_entry& e : fs::directory_iterator(testdirs::binary)) {
      const std::string n = e.path().filename().string();
      if (n == "save" || n == "SNAPSHOT") continue;
      std::error_code ec;
      fs::create_symlink(e.path(), root + "/" + n, ec);
    }
    std::error_code ec;
    fs::copy_file(std::string(testdirs::binary) + "/save/SAMPLE.PRO0", root + "/save/SAMPLE.PRO0", ec);
    return root;
  }

  // A port of 127.0.0.1 that nothing listens on now.
  static int freeport() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      port = ntohs(a.sin_port);
    close(fd);
    return port;
  }

  int instance(const std::string& name, const std::string& root, const std::string& listen, const Walk& w,
               int frames) {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
      const std::string v = *e;
      if (v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
      env.push_back(v);
    }
    std::filesystem::create_directories(dir + "/config-" + name);
    env.push_back("XDG_CONFIG_HOME=" + dir + "/config-" + name);
    env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
    return e2e::spawn("tolvd3d",
                      {"--headless", "--real-clock", "--root", root, "--listen", listen, "--input",
                       write(name + ".script", w.script), "--frames", std::to_string(frames), "--log",
                       dir + "/" + name + ".log"},
                      dir + "/" + name + ".out", env);
  }
};

TEST_F(LobbyDuo, TwoInstancesMeetInChatAndTheHostsStartLeadsToTheNetworkSetUp) {
  const int port = freeport();
  ASSERT_GT(port, 0);
  const std::string hostroot = folder("alpha"), clientroot = folder("bravo");
  Walk host, client;
  host.tcpconnect();
  host.field("ALPHA");
  host.press(kDown);
  host.field("SECRET");
  for (int i = 0; i < 3; i++) host.press(kDown);
  host.press(kEnter, 60);  // HOST: CHAT while the client comes
  ASSERT_LT(host.frame, 700);
  host.frame = 700;        // the client has joined and spoken
  host.field("HI BRAVO");
  host.frame = 900;
  for (int i = 0; i < 3; i++) host.press(kDown);
  host.press(kEnter, 80);  // START, shown with both named players

  client.tcpconnect();
  client.frame = 200;  // the host is hosting by now
  client.field("BRAVO");
  client.press(kDown);
  client.field("SECRET");
  client.press(kDown);
  client.field("127.0.0.1 " + std::to_string(port));
  for (int i = 0; i < 3; i++) client.press(kDown);
  client.press(kEnter, 60);  // JOIN
  ASSERT_LT(client.frame, 600);
  client.frame = 600;
  client.field("HELLO ALPHA");

  int hostrc = -1;
  std::thread a([&] { hostrc = instance("alpha", hostroot, "127.0.0.1:" + std::to_string(port), host, 1150); });
  const int clientrc = instance("bravo", clientroot, "127.0.0.2:0", client, 1150);
  a.join();
  ASSERT_EQ(hostrc, 0) << read(dir + "/alpha.out");
  ASSERT_EQ(clientrc, 0) << read(dir + "/bravo.out");
  // The real clock moves the screens' backdrop from run to run, so the
  // run is checked by its logs: what each CHAT screen received, the host's
  // way into the set-up and the client's notice.
  const std::string alphalog = read(dir + "/alpha.log"), bravolog = read(dir + "/bravo.log");
  std::string missing;
  EXPECT_TRUE(inorder(steps(dir + "/alpha.log"), {"LOBBY_netbegin", "LOBBY_chatscreen", "LOBBY_startsetup"}, &missing))
      << missing << "\n" << alphalog;
  EXPECT_TRUE(inorder(steps(dir + "/bravo.log"), {"LOBBY_netbegin", "LOBBY_chatscreen"}, &missing))
      << missing << "\n" << bravolog;
  for (const std::string* log : {&alphalog, &bravolog}) {
    EXPECT_NE(log->find("chat BRAVO: HELLO ALPHA\n"), std::string::npos) << *log;
    EXPECT_NE(log->find("chat ALPHA: HI BRAVO\n"), std::string::npos) << *log;
  }
  EXPECT_NE(bravolog.find("notice HOST SETTING UP GAME"), std::string::npos) << bravolog;
  const std::vector<std::string> bravosteps = steps(dir + "/bravo.log");
  EXPECT_EQ(std::count(bravosteps.begin(), bravosteps.end(), "LOBBY_startsetup"), 0) << "only the host sets up";
  // The client's TCP entry (complete: name, password, address) is entry 8
  // of the address book in its settings file.
  const std::string settings = read(clientroot + "/save/TOLV99 SETTINGS");
  EXPECT_NE(settings.find("BRAVO"), std::string::npos);
  EXPECT_NE(settings.find("127.0.0.1 " + std::to_string(port)), std::string::npos);
}

}  // namespace
