// GAMEsetup, where an exhibition game is prepared (the two teams, their
// playbooks, the stadium, time of day, weather, MOD ROSTERS, a comparison of
// the teams' ratings, PLAY GAME), and STADIUMselect, which lists the 40
// stadiums with a forecast each. In a network game each machine steps only
// its own side (the client the away team, the host the home team) and the
// two screens keep each other informed with game message 65.
//
// Sides: side 0 is the away team (gameteams[0], match team block 1), side 1
// the home team (gameteams[1], block 0).
//
// Message 65 (team choice), 36 bytes, little-endian:
//   0  u8  65
//   1  u8  subtype: 0 open GAMEsetup, 1 team choice, 2 playbook choice,
//          3 ready, 4 start
//   2  u16 bit 15 the side (0 away, 1 home); bits 0-14 the team (subtype 1)
//          or the chosen playbook's team (subtype 2)
//   4  u32 the sender's player identifier
//   8  4 x u8 the side's ratings: overall, offence, defence, special
//   12 24 bytes the side's team name, zero-terminated, when the side plays
//          its own playbook; otherwise empty
//
// Settled here: a received message shorter than 36 bytes is refused; a
// team number from the peer outside 0-108 (and not one of this machine's
// custom teams) is taken as team 19 for the away side and 3 for the home
// side, as a stored one is; the name is read only within its 24 bytes; a
// team or playbook choice (subtypes 1 and 2) for any side but the sender's
// own (the client's away side, the host's home side) and a playbook past
// the 30 league teams are dropped with a diagnostic. A side whose
// playbook is another team's shows that team's name.
// GAMEsetup is item FE_SETUPMENUITEM of the front-end package (labels 1-8,
// values 9-16, row markers 21-28, node-slot pictures 40-46);
// STADIUMselect is FE_STADIUMITEM (12 rows: names 1-12, markers 21-32).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/gamemode.h"
#include "ui/screen.h"

inline constexpr std::uint16_t FE_SETUPMENUITEM = 960;
inline constexpr std::uint16_t FE_STADIUMITEM = 968;
inline constexpr std::uint16_t FE_SETUPSIDESITEM = 976;
inline constexpr int FE_SETUPITEMS = 8;
inline constexpr std::uint8_t TEAMMSG65 = 65;
inline constexpr std::size_t TEAMMSG65_BYTES = 36;
inline constexpr int FE_ALLTEAMS = 109;

enum SetupItem { SETUP_PLAY, SETUP_AWAY, SETUP_HOME, SETUP_STADIUM, SETUP_TIME, SETUP_WEATHER, SETUP_MODROSTERS,
                 SETUP_SCOUTING };

extern ScreenDesc GAMEsetup;
extern ScreenDesc STADIUMselect;
extern ScreenItem FE_setupitems[FE_SETUPITEMS];
// The MOD ROSTERS switch is FE_modrosters (core/gamemode.h).

EventCode FE_playgame();
EventCode FE_startpractice();
void FE_netsendteam(int subtype, int teamword);
// The handler of message 65; false when the message is refused.
bool FE_netreceiveteam(const std::uint8_t* message, std::uint32_t length);

// The length of a rating bar's part hidden from the right end.
int FE_ratingbar(int value);
// The team a stored or received number stands for on a side.
int FE_checkteam(int team, int side, bool network);

struct SideState {
  int team = 0;
  std::array<int, 4> ratings{};
  char name[25] = {};
};
// A side as the screen shows it now; the set-up state (0 closed, 1 open, 2
// waiting) and the visibility bits; the spin counters (away all, away
// league, home all, home league).
const SideState& FE_side(int side);
int FE_setupstate();
int FE_setupvisibility();
int FE_spincounter(int n);

// STADIUMselect.
struct Forecast {
  std::uint8_t weather = 0;
  std::uint8_t night = 0;
};
int FE_stadiumcount();
int FE_stadiumat(int row);
Forecast FE_forecast(int row);
// The seven description lines of a stadium: name with marker, team name,
// location, surface, roof, the table's text, forecast.
void FE_stadiumdescription(int stadium, char lines[7][32]);
// The list text of a stadium.
const char* FE_stadiumlisttext(int stadium);
