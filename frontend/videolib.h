// The video library (the front-end screen "TOLVAR101"): tutorial and
// history videos on the second game disc, played by the media player in a
// 320 x 240 window of the screen or over the whole screen, with transport
// keys and on-screen buttons.
//
// This header holds the library's rules: the categories and their video
// lists, the path a video plays from, and what a key or a button does to a
// playing video. The screen (frontend/videoscreen.cpp) draws them.
//
// Settled here:
// - The lists are data of the video disc; their titles and file names are
//   this game's own. The scouting and team-history titles are the league's
//   team nicknames as the roster file gives them (the first 30 teams), so
//   they follow the clubs a user plays with.
// - The second menu of categories 2 and 3 names its lists "DEFENSIVE
//   FRONTS" and "COVERAGES", and "FORMATIONS", "VARIANTS", "PLAYS" and
//   "DEFENSIVE FRONTS".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

inline constexpr int VLIB_CATEGORIES = 5;
inline constexpr int VLIB_SCOUTING = 0, VLIB_HISTORY = 1, VLIB_COVERAGE = 2, VLIB_FORMATION = 3, VLIB_PRESENTS = 4;
inline constexpr int VLIB_TEAMS = 30;

// The window a video plays in, and the whole screen.
inline constexpr int VLIB_WINDOWX = 62, VLIB_WINDOWY = 163, VLIB_WINDOWW = 320, VLIB_WINDOWH = 240;
inline constexpr int VLIB_SCREENW = 640, VLIB_SCREENH = 480;

struct VideoEntry {
  std::string title;
  std::string file;
};

// The category menu's names, and each category's folder under "UNIV\".
const char* VLIB_categoryname(int category);
const char* VLIB_folder(int category);
// The second menu of categories 2 and 3: its title, its choices (0 for the
// other categories) and their names.
const char* VLIB_secondtitle(int category);
int VLIB_secondcount(int category);
const char* VLIB_secondname(int category, int choice);
// The videos of a category (and of the second menu's choice for
// categories 2 and 3); `teamname(i)` gives team i's nickname (an empty
// answer leaves a title of the team's number). A category or choice out of
// range gives an empty list.
std::vector<VideoEntry> VLIB_list(int category, int choice, const std::function<std::string(int)>& teamname);
// Every file of every list, as "folder\file" (the sample disc's contents).
std::vector<std::string> VLIB_allfiles();
// Where a video plays from: the disc's root + "UNIV\" + folder + file.
std::string VLIB_path(const std::string& discroot, int category, const std::string& file);

// The screen's pictures (sprites of the front end's picture bank) and the
// node slots they live in: the caption over the video window (the screen's
// picture object, hidden while a video plays) in slot 33, and the seven
// transport images in slots 35-41. The grid frame places each slot's
// picture; its sub-prims 2-7 are the buttons' hot spots.
inline constexpr int VLIB_PICTURESPRITE = 271, VLIB_PICTURESLOT = 33;
inline constexpr int VLIB_FIRSTBUTTONSLOT = 35, VLIB_BUTTONSLOTS = 7;
inline constexpr int VLIB_FULLSPRITE = 278, VLIB_BACKSPRITE = 276, VLIB_PAUSESPRITE = 277, VLIB_FORWARDSPRITE = 272,
                     VLIB_LABELSPRITE = 273, VLIB_PLAYSPRITE = 274, VLIB_PLAYINGSPRITE = 275;
// Slot 35 + i holds sprite VLIB_BUTTONSPRITES[i].
inline constexpr int VLIB_BUTTONSPRITES[VLIB_BUTTONSLOTS] = {VLIB_FULLSPRITE,    VLIB_BACKSPRITE,  VLIB_PAUSESPRITE,
                                                             VLIB_FORWARDSPRITE, VLIB_LABELSPRITE, VLIB_PLAYSPRITE,
                                                             VLIB_PLAYINGSPRITE};
// The play button's two images: play (slot 40) until a click on it, then
// the lit image (slot 41), and back at the next click.
inline constexpr int VLIB_PLAYSLOT = 40, VLIB_PLAYINGSLOT = 41;
// The first and last sub-prims of the grid frame that are buttons.
inline constexpr int VLIB_FIRSTBUTTON = 2, VLIB_LASTBUTTON = 7;
// The draw order of a button's image: its own (15, behind the frame's
// shade over the buttons) and lit while the pointer is on it (2, in front).
inline constexpr int VLIB_BUTTONDEPTH = 15, VLIB_BUTTONLIT = 2;
// The node slot that shows button 2-7 now (the play button's image follows
// `playimage`), or -1 for any other button.
int VLIB_buttonslot(int button, bool playimage);

// The operations a key or button gives the player (plat::MediaOperation),
// and -1 for none.
inline constexpr int VLIB_NOOPERATION = -1;

// A playing video as the keys and buttons see it.
struct VideoTransport {
  bool instance = false;  // a video is in play (or stopped but remembered)
  int lastop = VLIB_NOOPERATION;
  int window = 0;         // 0 the window, 1 the whole screen
  bool playimage = true;  // the play button shows play (not pause)
};

// A key on the video control: LEFT searches back, RIGHT forward, code 4
// toggles the whole screen, SELECT plays, TAB pauses, BACK stops, and a
// second BACK after a stop forgets the video (no operation; `forgot` set);
// anything else asks for normal speed. A frame without an event (EV_NONE)
// is no key.
int VLIB_key(VideoTransport* t, EventCode code, bool* forgot);
// A click on button 3-7 of the grid frame: 3 back, 4 pause, 5 forward, 6
// play (the play and pause images swap), 7 the whole screen; other
// buttons do nothing.
int VLIB_button(VideoTransport* t, int button);
// The rectangle the video is drawn in for a window mode.
struct VideoRect {
  int x, y, width, height;
};
VideoRect VLIB_rect(int window);

// The countdown that leaves the screen after the user gave up on the video
// disc: started at 1, it pops the screen on the third frame (true then).
bool VLIB_leavestep(int* countdown);
