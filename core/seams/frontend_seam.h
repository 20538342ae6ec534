// Stand-in: the front end's main task, the loading screen and the network
// lobby (the save-file kinds, settings, profiles and the quit confirmation
// are real: frontend/).
#pragma once

#include <cstdint>

struct DisplayObject;
int LOAD_pause(int flag);
void LOAD_matchtexts();

// The front-end main task: a stand-in that shows one screen drawn from the
// front end's screen package and fonts (a two-button message box over its
// backing, the button cursor, a text field and a box outline) and draws one
// frame per call; it releases the screen when the program quits.
void FE_main();
extern std::uint16_t FE_gamemode;
// The two team numbers of the next game, away first.
extern std::uint16_t gameteams[2];

// The match's stadium (index into the stadium table), weather (0 FAIR,
// 1 RAIN, 2 WIND, 3 SNOW) and night flag.
extern std::uint16_t matchstadium;
extern std::uint16_t matchweather;
extern std::uint16_t matchnight;

// The busy panel shown while files are read and written, and one front-end
// frame inside a modal wait. The stand-in counts the panel's showings and
// draws nothing.
void FE_busyshow();
void FE_busyhide();
void FE_pump();
int FESEAM_busyshown();

// The exhibition set-up's "MOD ROSTERS" option, and the network game
// options "CUSTOM PBOOK" and "CUSTOM PLAYS" (all off in the stand-in).
extern std::uint8_t FE_modrosters;
extern std::uint8_t netcustombook;
extern std::uint8_t netcustomplays;

// The host sends the view-action message {23, action bits} to the clients
// (bit 0: the two match teams switch sides). The stand-in records the bits.
void LOBBY_sendbyte(int bits);
int FESEAM_lastbyte();

// The front end's helmet objects, one per team of the roster file (none in
// the stand-in).
extern DisplayObject** FE_teamlogos;
extern int FE_teamlogocount;

// The front end's sub-mode word, set with the next-mode selector.
extern std::uint16_t FE_submode;

// The network QUIT pop-up (null: none is up). The modal panels of the
// toolkit hide it while they are up and show it again afterwards.
extern void* FE_quitpanel;
void LOBBY_hidepanel(void* panel);
void LOBBY_showpanel(void* panel);
// With a pointer: sets *done to 1 when the network link has been reported
// broken (never without a network game); with null: clears the mark.
void LOBBY_linkbroken(int* done);

// The default objects that fill empty node-table slots of the front end's
// screen runs (null: the stand-in makes none).
struct DisplayObject;
DisplayObject* FE_defaultobject(int slot);

// The front end's slide list: queued slides of screen objects (kind 0/1 on
// x, 2/3 on y; 1 and 3 slide in). The stand-in only keeps the queue.
struct FeSlide {
  DisplayObject* object;
  int offset;
  int kind;
  int speed;
};
void FE_queueslide(DisplayObject* object, int offset, int kind, int speed);
int FESEAM_slidecount();
FeSlide FESEAM_slide(int n);
void FESEAM_clearslides();
