#include "core/seams/match_seam.h"

#include "audio/aud.h"
#include "core/appstate.h"
#include "core/seams/frontend_seam.h"
#include "core/shelllog.h"
#include "core/crc.h"
#include "core/seams/frontshell_seam.h"
#include "core/seams/sim_seam.h"
#include "sim/control.h"
#include "league/matchteam.h"

#include <cstdio>
#include <string>
#include <vector>

std::uint16_t quarterlength = 0;
std::uint16_t matchsetup[2] = {0, 0};
DisplayLayer* modelayer = nullptr;
std::uint32_t modeword = 0;

namespace {

// What a match would be played with, one line each, for tests and --log.
void notematch() {
  char line[256];
  std::snprintf(line, sizeof line, "GAME_start away %u home %u stadium %u %s weather %u night %u quarter %u place %s",
                gameteams[0], gameteams[1], matchstadium, matchstadiumname, matchweather, matchnight, quarterlength,
                matchplace);
  SHELL_step(line);
  std::vector<std::uint8_t> image(MATCHTEAM_BYTES);
  for (int b = 0; b < 2; b++) {
    const MatchTeam& t = matchteams[b];
    MATCHTEAM_write(t, MatchTeamBytes(image.data(), MATCHTEAM_BYTES));
    int players = 0;
    for (PlayerId id : t.ids) players += id != PID_EMPTY ? 1 : 0;
    const std::string name(REC_text(t.info.shortname));
    std::snprintf(line, sizeof line, "GAME_start block %d team %u %s players %d crc %04X", b, t.info.number,
                  name.c_str(), players, crc16(image.data(), image.size()));
    SHELL_step(line);
  }
  std::snprintf(line, sizeof line, "GAME_start controllers %u team %u", matchcontrollers[0], controllerteam[0]);
  SHELL_step(line);
  // Both lists whole: the controllers playing (to the 0xFF end) and the
  // team of each of them.
  std::string lists = "GAME_start list";
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) lists += " " + std::to_string(matchcontrollers[i]);
  lists += " teams";
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++)
    if (matchcontrollers[i] < 16) lists += " " + std::to_string(controllerteam[matchcontrollers[i]]);
  SHELL_step(lists.c_str());
}

}  // namespace

// The stand-in match: its loading screen (which switches to the user's
// screen size), a note of the match, and straight back to the front end as
// a finished game.
void GAME_start() {
  LOAD_start();
  for (int i = 0; i < 10; i++) LOAD_step();
  LOAD_stop();
  notematch();
  gameperiod = 6;
  appmode.current = FE_main;
}
void RPLY_load() { appmode.current = FE_main; }


void RPLY_sendsnapshot() {}
void RPLY_clientview() {}

std::uint32_t matchstateflags = 0;


namespace {
int practiceopened = 0;
}
void PCALL_practicemenu() { practiceopened++; }
int PCALLSEAM_opened() { return practiceopened; }

std::uint32_t inputlockflags = 0;

std::uint16_t restoringgame = 0;
