// Stand-in: the front end, the save-file kinds, profiles, settings, the
// loading screen and the network lobby.
#pragma once

#include <cstdint>

#include "core/save/bram.h"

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

void PROF_loadall();
void PAK_loadsettingsfile();
void PAK_savesettingsfile();
// The quit prompt, reached while a close is requested (status 4): yes ends
// the game (3), no goes on (2).
void PAK_listdevices();

// The host sends the view-action message {23, action bits} to the clients
// (bit 0: the two match teams switch sides). The stand-in records the bits.
void LOBBY_sendbyte(int bits);
int FESEAM_lastbyte();

// The front end's helmet objects, one per team of the roster file (none in
// the stand-in).
extern DisplayObject** FE_teamlogos;
extern int FE_teamlogocount;

// Save-store slot numbers: season, settings, saved game, replay, custom
// team, franchise, profile.
enum StoreSlotIndex { STORE_SEASON, STORE_SETTINGS, STORE_SAVEDGAME, STORE_REPLAY, STORE_CUSTOMTEAM,
                      STORE_FRANCHISE, STORE_PROFILE };
extern std::uint16_t storeslots[7];

// The store layouts of the five stores made at start-up.
extern const BramLayout storelayout_season;
extern const BramLayout storelayout_settings;
extern const BramLayout storelayout_savedgame;
extern const BramLayout storelayout_replay;
extern const BramLayout storelayout_customteam;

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
