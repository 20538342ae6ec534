// The league's peer messages on any bytes: 27 (team data), 40 (a seated
// field player) and 72 (depth-chart changes), received by a host or a
// client of a pretended network game over open rosters and loaded teams.
// The first byte chooses the receiving side; the rest is the message.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/debug.h"
#include "core/fatal.h"
#include "core/files/filedev.h"
#include "core/files/io.h"
#include "core/gmem.h"
#include "league/cteam.h"
#include "fuzz/netgamefuzz.h"
#include "gamemenus/teamload.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosterfile.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/options.h"

namespace {

struct Stop {};

// A league of 126 teams; team t holds players 20t .. 20t + 19 (t < 3).
RosterSet league() {
  RosterSet s;
  s.teams.resize(ROSTER_FILETEAMS);
  for (int t = 0; t < ROSTER_FILETEAMS; t++) {
    TeamRecord& r = s.teams[static_cast<std::size_t>(t)];
    r.info.number = static_cast<std::uint8_t>(t);
    REC_settext(r.info.shortname, t == 0 ? "BEARS" : "TEAM");
    r.roster.fill(PID_EMPTY);
    for (int k = 0; k < 20 && t < 3; k++) r.roster[static_cast<std::size_t>(k)] = static_cast<PlayerId>(20 * t + k);
  }
  s.players.resize(60);
  for (int i = 0; i < 60; i++) {
    PlayerRecord& p = s.players[static_cast<std::size_t>(i)];
    REC_settext(p.name, "P");
    p.position = static_cast<std::uint8_t>(i % POS_OWNCOUNT);
    p.jersey = static_cast<std::uint8_t>(1 + i);
  }
  s.info.playercount = 60;
  return s;
}

void setup() {
  static const bool ready = [] {
    char pattern[] = "/tmp/tolvar-leaguefuzz-XXXXXX";
    const std::string root = mkdtemp(pattern);
    plat::options().root = root;
    std::filesystem::create_directories(root + "/TOLVAR99");  // the data disc the file layer looks for
    static HeapDesc heap = gmemheap0;
    GMEM_init(&heap);
    DEBUG_setsink(nullptr);
    FATAL_sethandler([](std::string_view) { throw Stop{}; });
    plat::set_message_box_handler([](const plat::MsgBox&) { return plat::MsgAnswer::Cancel; });
    FILE_init(0, 0);
    IO_init(30, 1, 12, 12);
    const int group = IO_creategroup(30);
    for (const char* folder : datafolders) IO_addtogroup(group, IO_addpath((std::string(IO_datafolder()) + folder).c_str()));
    const std::vector<std::uint8_t> image = ROSTERFILE_image(league());
    std::ofstream(root + "/rostdata.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!ROSTER_openfile("rostdata.dat")) std::abort();
    std::atexit([] {
      NETG_shutdown();
      IO_shutdown();
      FILE_shutdown();
      std::filesystem::remove_all(plat::options().root);
    });
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  if (size < 2) return 0;
  NETFUZZ_localgame(data[0] & 1 ? 0x1 : 0x2);
  MATCHTEAM_reset();
  DEPTH_reset();
  CTEAM_poolclear();
  for (int team = 0; team < 2; team++) {
    matchteams[team].info.number = static_cast<std::uint8_t>(team);
    ROSTER_getteamplayers(team, matchteams[team].ids.data());
    ROSTER_loadteamplayers(team, matchteams[team].ids.data(), matchteams[team].records.data());
    ROSTER_builddepth(team);
  }
  const std::uint8_t* m = data + 1;
  const auto n = static_cast<std::uint32_t>(size - 1);
  try {
    switch (m[0]) {
      case 27: LOBBY_receiveteam(m, n); break;
      case 40: LINEUP_receive(m, n); break;
      default: ROSTER_recvdepth(m, n); break;
    }
    // Whatever was taken in, the blocks stay usable.
    for (int team = 0; team < 2; team++) {
      ROSTER_sendformation(team);
      ROSTER_fieldlineup(team);
      ROSTER_builddepth(team);
    }
  } catch (const Stop&) {
  }
  NETG_shutdown();
  return 0;
}
