#include "core/seams/frontend_seam.h"

#include "core/appstate.h"
#include "core/seams/net_seam.h"
#include "render/views.h"
#include "core/shelllog.h"
#include "platform/msgbox.h"

std::uint16_t FE_gamemode = 0;
std::uint16_t gameteams[2] = {0, 0};
std::uint16_t storeslots[7] = {0, 0, 0, 0, 0, 0, 0};

namespace {

const BramItem kSeason[] = {{"SEAS", 2944, 0, nullptr, nullptr, nullptr, 0}, {"STAT", 52368, 0, nullptr, nullptr, nullptr, 0},
                            {"ROST", 5208, 0, nullptr, nullptr, nullptr, 0}, {"CREA", 6912, 0, nullptr, nullptr, nullptr, 0},
                            {"SINJ", 484, 0, nullptr, nullptr, nullptr, 0},  {"SVGM", 23098, 0, nullptr, nullptr, nullptr, 0},
                            {"DATE", 4, 0, nullptr, nullptr, nullptr, 0},    {"RNAM", 32, 0, nullptr, nullptr, nullptr, 0}};
const BramItem kSettings[] = {{"AREC", 252, 0, nullptr, nullptr, nullptr, 0}, {"ROST", 5208, 0, nullptr, nullptr, nullptr, 0},
                              {"CREA", 6912, 0, nullptr, nullptr, nullptr, 0}, {"USET", 6740, 0, nullptr, nullptr, nullptr, 0},
                              {"CODE", 184, 0, nullptr, nullptr, nullptr, 0},  {"DATE", 4, 0, nullptr, nullptr, nullptr, 0},
                              {"ADDR", 1512, 0, nullptr, nullptr, nullptr, 0}, {"VERS", 6, 0, nullptr, nullptr, nullptr, 0}};
const BramItem kSavedGame[] = {{"SVGM", 23098, 0, nullptr, nullptr, nullptr, 0}, {"DATE", 4, 0, nullptr, nullptr, nullptr, 0}};
const BramItem kReplay[] = {{"IRSV", 117902, 0, nullptr, nullptr, nullptr, 0}, {"DATE", 4, 0, nullptr, nullptr, nullptr, 0}};
const BramItem kCustomTeam[] = {{"CTEM", 5255, 0, nullptr, nullptr, nullptr, 0}, {"DATE", 4, 0, nullptr, nullptr, nullptr, 0}};

template <std::size_t N>
constexpr BramLayout layout(const BramItem (&items)[N]) {
  return BramLayout{0, N, nullptr, nullptr, items};
}

}  // namespace

const BramLayout storelayout_season = layout(kSeason);
const BramLayout storelayout_settings = layout(kSettings);
const BramLayout storelayout_savedgame = layout(kSavedGame);
const BramLayout storelayout_replay = layout(kReplay);
const BramLayout storelayout_customteam = layout(kCustomTeam);

int LOAD_pause(int flag) { return flag; }
void LOAD_matchtexts() { SHELL_step("LOAD_matchtexts"); }

void FE_main() {
  // Coming back to the front end is a request the front end answers.
  if (appstatus.load() == APP_TOFRONTEND) APP_setrunning();
  VIEW_renderframe();
}

void PROF_loadall() { SHELL_step("PROF_loadall"); }
void PAK_loadsettingsfile() { SHELL_step("PAK_loadsettingsfile"); }
void PAK_savesettingsfile() { SHELL_step("PAK_savesettingsfile"); }

void PAK_listdevices() {
  SHELL_step("PAK_listdevices");
  plat::MsgBox box;
  box.title = "QUIT THE GAME?";
  box.text = "QUIT THE GAME?";
  box.buttons = plat::MsgButtons::YesNo;
  if (plat::message_box(box) == plat::MsgAnswer::Yes) {
    APP_quit();
    return;
  }
  APP_setrunning();
  if (NetPlayer* me = NETG_localplayer()) NETG_popflags(me, 0x10000);
}

void LOBBY_netbegin() { SHELL_step("LOBBY_netbegin"); }
void LOBBY_netend() { SHELL_step("LOBBY_netend"); }
void LOBBY_pollmessages() {}
