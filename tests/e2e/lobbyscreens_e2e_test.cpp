// The network lobby's screens end to end, headless, by input script:
// MAINmenu's REMOTE PLAY stepped to TCP/IP opens TCP/IPconnect with this
// instance's listen address in its title (golden image); ADDRESS BOOK opens
// the book for TCP/IP entries (golden image, all eight empty); BACK returns
// to TCP/IPconnect, BACK again to MAINmenu, and BACK with the quit
// confirmation ends the program with exit code 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
