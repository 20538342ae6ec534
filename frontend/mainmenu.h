// MAINmenu, the root screen of the front end: the game mode (and the
// routine that starts or continues each), the game style and quarter length
// of an exhibition game, the option, profile, roster, records, network,
// file, video and credits screens, the version text, the first-showing
// probe of screen resolutions and the idle demo. Also SYSTEMoptions with
// its controller list.
//
// The menu is item FE_MAINMENUITEM of the front end's screen package:
// labels in local texts 1-14, values in 15-28, row markers 21-34;
// SYSTEMoptions is FE_SYSTEMMENUITEM (labels 1-3, values 4-6, markers
// 21-23); both use the options menus' cursor bar.
//
// Settled here:
// - The GAME STYLE and QTR LENGTH values of a league mode in progress come
//   from that mode's record; until the league records exist they are the
//   exhibition values.
// - The network game set-up (message 26) that EXHIBITION sends on a host
//   is left to the network lobby; only message 65 is sent.
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr std::uint16_t FE_MAINMENUITEM = 944;
inline constexpr std::uint16_t FE_SYSTEMMENUITEM = 952;
inline constexpr int FE_MAINITEMS = 14;
inline constexpr int FE_IDLETICKS = 1800;
inline constexpr const char* FE_VERSIONTEXT = "V2.09";

// The rows of MAINmenu.
enum MainItem {
  MAIN_START, MAIN_MODE, MAIN_STYLE, MAIN_QUARTER, MAIN_PROFILE, MAIN_OPTIONS, MAIN_FRONTOFFICE, MAIN_ROSTEREDIT,
  MAIN_RECORDS, MAIN_REMOTE, MAIN_SAVELOAD, MAIN_VIDEO, MAIN_SYSTEM, MAIN_CREDITS,
};
// GAME MODE entries.
enum MainMode {
  FE_EXHIBITIONENTRY, FE_SEASONENTRY, FE_CUSTSEASONENTRY, FE_FRANCHISEENTRY, FE_TOURNAMENTENTRY, FE_FANTASYENTRY,
  FE_PRACTICEENTRY, FE_CONTINUEENTRY,
};

extern ScreenDesc MAINmenu;
extern ScreenDesc SYSTEMoptions;
extern ScreenItem FE_mainitems[FE_MAINITEMS];
extern OptionList FE_modelist;
extern OptionList FE_stylelist;
extern OptionList FE_mainquarterlist;

// call: 0 a league mode is current, 1 exhibition values, 2 GAME MODE
// changed; init: the current index becomes the previous one first; menu:
// the built menu (null: only the values).
void FE_syncgamemode(int call, int init, Control* menu);
void FE_mainmenuresolutions();
// Sets GAME MODE's current entry (practice coming back, tests).
void FE_choosegamemode(int entry);
// The exhibition quarter length (seconds) and game style the menu keeps.
void FE_setexhibitionvalues(int quarterseconds, int style);
int FE_exhibitionquarter();
// GAMEoptions' quarter length: the exhibition copy (and QTR LENGTH while
// the exhibition values show) follows it.
void FE_followquarter(int quarterseconds);
int FE_exhibitionstyle();
// The idle counter (ticks) and whether the demo started.
int FE_idlecount();
int FE_demostarted();
// The SYSTEMoptions controller list: entries and their texts.
int FE_controllercount();
const char* FE_controllertext(int n);
// The close requests MAINmenu's BACK has sent the window.
int FE_closerequests();
// The stadium-chosen and front-office flags.
extern std::uint8_t FE_stadiumchosen;
extern std::uint8_t FE_frontofficefrommain;
