// CONTROLLERselect: which controller plays for which team. Every local
// controller has an icon that moves between three columns (the away team
// on the left, nobody in the middle, the home team on the right); before a
// match in the front end a playing controller may also pick a playbook
// profile. The working list becomes the match controller list
// (`matchcontrollers`, `controllerteam`) only when the selection is
// confirmed. In a network game the client's changes go to the host, which
// owns the assignment and sends the whole list back; the start is a
// network barrier and the profiles travel as messages.
//
// Messages (little-endian):
//   33  2 + 7n  {33, n, n x {u32 player id, u8 controller relative to that
//               player's first controller, u8 configuration byte, u8 state
//               byte}}  client to host: its changed controllers
//   34  58      {34, n, 8 x {u32 player id, u8 relative controller, u8
//               configuration byte, u8 team}}  host to all: the whole list
//               (entries after n unused)
//   35  1       {35}  start: to the host; the host passes it on to the
//               clients
//   68  4/3976  {68, u16 team block, u8 present, with present 1 the
//               3972-byte profile record}  to the peer: the profile of a
//               team the sender controls
//
// Settled here:
// - Every peer message is checked before use and a bad one is dropped
//   with a diagnostic: 33 must be 2 + 7n bytes with n at most 8, name a
//   player of the list other than this machine's, a controller that player
//   has and exactly one column bit; 34 must come from the host, be 58
//   bytes with n at most 8, name known players and controllers and teams 0
//   or 1; a client drops 35 unless the host sent it; 68 must be 4 bytes
//   without a profile or 3976 with one, for block 0 or 1, and its profile
//   passes the profile checks (a refused profile counts as none).
// - The host sends message 34 also after applying its own local changes
//   in a network game, so that the client sees the host's moves too.
// - The confirmation runs once per stay on the screen (the host receives
//   its own 35 and the client's).
// - The profile exchange at the exit pumps frames until two profile
//   messages were counted, the peer is gone, or 30 seconds passed.
// - The controller assignment's change mark of the human control is kept
//   here (PRE_controllerchanges) until the human control reads it.
// - The configuration byte of a controller is its byte in `slotstyles`.
#pragma once

#include <cstdint>

#include "ui/screen.h"

struct NetConnection;

// Column bits of a controller's state byte, and its other bits.
inline constexpr std::uint8_t CSEL_RIGHT = 0x01;    // home team
inline constexpr std::uint8_t CSEL_MIDDLE = 0x02;   // not playing
inline constexpr std::uint8_t CSEL_LEFT = 0x04;     // away team
inline constexpr std::uint8_t CSEL_COLUMNS = 0x07;
inline constexpr std::uint8_t CSEL_PROFILE = 0x08;  // choosing a profile
inline constexpr std::uint8_t CSEL_CHANGED = 0x60;

inline constexpr int CSEL_MAXLIST = 8;
inline constexpr int CSEL_SELECTMODE_PRACTICE = 1;
inline constexpr int CSEL_SELECTMODE_GAME = 8;

inline constexpr std::uint8_t CSELMSG_CHANGES = 33;
inline constexpr std::uint8_t CSELMSG_LIST = 34;
inline constexpr std::uint8_t CSELMSG_START = 35;
inline constexpr std::uint8_t CSELMSG_PROFILE = 68;
inline constexpr std::uint32_t CSELMSG_LISTBYTES = 58;
inline constexpr std::uint32_t CSELMSG_NOPROFILEBYTES = 4;
inline constexpr std::uint32_t CSELMSG_PROFILEBYTES = 3976;

// The screen's columns panel in the front-end package (captions AWAY,
// NOT PLAYING, HOME).
inline constexpr std::uint16_t CSEL_PANELITEM = 984;

// Icon kinds by the controller's device.
enum CselIcon : std::uint8_t { CSICON_MOUSE, CSICON_KEYBOARD, CSICON_PADPRO, CSICON_STICK, CSICON_NETWORK };

void PRE_setselectmode(int mode);
int PRE_selectmode();
// Whether the screen runs during a match (the pause menu's controller
// change) rather than in the front end; set by the caller before the push.
void PRE_setselectinmatch(int flag);

// The game and the practice variants.
extern ScreenDesc CONTROLLERselect;
extern ScreenDesc CONTROLLERpractice;

// One event of a controller (the screen's process routine hands each
// queued event here): 2 left, 3 right, 9 select, 19 back, 33 start.
void PRE_selectevent(int controller, int code);
// Applies (or on a client sends) the changed controllers; every frame.
void PRE_applychanges();
// The start routine (the barrier's completion).
void PRE_selectstart(void* unused = nullptr);
// The playoff tree that a confirmation in the playoff weeks pushes; set by
// the front end (the screen lives in a folder above this one). Without
// one the confirmation ends the screen run.
void PRE_setplayofftree(ScreenDesc* tree);

// Receive handlers; false when the message was dropped.
bool PRE_netexchangecontrollers(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
bool PRE_netreceivecontrollers(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
bool PRE_netreceivestart(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
bool PRE_netreceiveprofile(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);

// State for the drawing and for tests.
int PRE_localcontrollers();
std::uint8_t PRE_controllerstate(int controller);
// The working list (ended by 255) and team table.
const std::uint8_t* PRE_workinglist();
const std::uint8_t* PRE_workingteams();
// The profile choice of a controller: an index into the profile list, whose
// last entry (PRE_profilecount() - 1) is "NONE".
int PRE_profilechoice(int controller);
int PRE_profilecount();
const char* PRE_profilename(int index);
CselIcon PRE_iconkind(int controller);
// Whether "PRESS START" shows; whether the screen waits at the barrier.
int PRE_pressstartshown();
int PRE_selectwaiting();
// Profile messages counted since the exit began; assignment change marks.
int PRE_profilemessages();
int PRE_controllerchanges();
// Tests: everything back to its start.
void PRE_selectreset();
