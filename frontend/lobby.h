// The game message dispatch of a network game and the small messages the
// front end and the match exchange for the session as a whole.
//
// The game message layer (net/netgame.h) puts every received message into
// one receive ring; LOBBY_pollmessages drains it once per rendered frame
// (and from the layer's waits) and routes each message: types 1-17 back to
// the layer, 18 and up through one dispatch table (LOBBY_route). The table
// checks each type's length before any handler sees the message; handlers
// check the values. Types with no action (18-20, 32, 76 and up) are
// ignored silently; types whose handlers are not built yet are dropped with
// a diagnostic.
//
// Messages of this module (little-endian):
//   28  10    the host's weather (match/weather.h), taken only from the host
//   23  2     {23, view-action bits}: bit 0 the match teams switch sides,
//             bit 1 the field is mirrored, bit 2 replay recording starts or
//             stops; host to clients
//   26  18    game set-up: 1 the quarter length in minutes (1-15), 2 the
//             settings block's fourth byte, 3 the overlay's lobby byte,
//             4 u16 stadium, 6 u16 weather (0-3), 8 u16 time of day (0-1),
//             10 u8 game style (0-2), 11 zero, 12 u8 skill level (0-2),
//             13 u8 the Coach Mode flag, 14 u16 away team, 16 u16 home team
//   31  1     a client's match has started
//   50  9     {50, sub, value, 2 unused, u32 sender's player id (sub 0)}:
//             in-game menu exchange (0 ask the owner team, 1 the owner
//             team, 2 the sender leaves, 3 goodbye)
//   56-58     {type, u16 mask, the values of the set bits in rising
//             order}: the shared match-state tables (56 five bytes, 57
//             fifteen words, 58 six 32-bit words)
//   69  5+t   {69, u32 mode, zero-terminated text}: 0 shows the notice
//             panel, 1 removes it; host to clients
//   75  1     a client shows the CHAT screen
//
// Settled here:
// - Every type's length is checked by the table: 21 260, 22 156, 23 2, 26 18, 27 the team
//   message, 29 3, 30 3 + its payload length, 31 1, 33 2 + 7n (n at most
//   8), 34 58, 35 1, 40 7, 41 at most 2, 44 15, 45 2-14, 46 6 + 16n, 47
//   2-14, 48 and 49 49 + 4n (n at most 30), 50 9, 51 63, 56-58 3 + the
//   values the mask names (bits only for existing entries), 59 9, 60 2 or
//   3, 61 10, 62 2 or 7, 65 36, 68 4 or 3976, 69 5 or more with the text
//   terminated inside, 70 7, 71 2, 72 the chart, substitution or row
//   length, 75 1. A bad message is dropped with a diagnostic.
// - 23 and 69 are taken only from the host (a client's own copy of a
//   host's 23 is what its host sent); 26 only from the host, with every
//   value in range or not at all.
// - The quarter length travels as minutes in byte 1 (the settings block
//   keeps it as seconds in a 16-bit word, which one byte cannot carry);
//   byte 2 is the settings block's fourth byte, carried along.
// - The Coach Mode flag is the controller configuration's flag
//   (CTRL_keepconfigs).
// - The view-action byte, the started ping, the pacing of the peers, the
//   peers' version records, the lost-link flag and the drains' drop flag
//   live below the lobby (net/lobbywire.h), where the match reaches them.
// - The shared tables are sent only by the host and taken only from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "net/lobbywire.h"

struct NetConnection;
struct NetPlayer;

inline constexpr std::uint8_t LOBBYMSG_SETUP = 26;
inline constexpr std::uint8_t LOBBYMSG_MENU = 50;
inline constexpr std::uint8_t LOBBYMSG_BYTES = 56;
inline constexpr std::uint8_t LOBBYMSG_WORDS = 57;
inline constexpr std::uint8_t LOBBYMSG_LONGS = 58;
inline constexpr std::uint8_t LOBBYMSG_NOTICE = 69;
inline constexpr std::uint8_t LOBBYMSG_INCHAT = 75;
inline constexpr std::uint32_t LOBBY_SETUPBYTES = 18;
inline constexpr std::uint32_t LOBBY_MENUBYTES = 9;

// Player flag bits of the game used here.
inline constexpr std::uint32_t LOBBYP_STARTED = 0x10000;   // the client's match has started (31)

// The shared match-state tables.
inline constexpr int LOBBY_SHAREDBYTES = 5;
inline constexpr int LOBBY_SHAREDWORDS = 15;
inline constexpr int LOBBY_SHAREDLONGS = 6;

// The version record sent with the announce (the player info): u32 roster
// date, then the program version text in 8 bytes, zero-padded.
inline constexpr std::size_t LOBBY_VERSIONBYTES = 12;
inline constexpr const char* LOBBY_VERSIONTEXT = "V2.09";


// ---- Life and the drain ------------------------------------------------------

void LOBBY_netbegin();
void LOBBY_netend();
// Nothing while the message layer's pump is disabled; otherwise every
// entry of the ring goes to LOBBY_dispatch with the drop flag, which is
// cleared after the ring is empty. A message of the awaited type releases
// the waiting side even when it was dropped.
void LOBBY_pollmessages();
// Types 1-17 go to the message layer (16 first through LOBBY_onleave); 18
// and up to their row unless `drop` is set.
void LOBBY_dispatch(NetConnection* conn, const std::uint8_t* message, std::uint32_t length, int drop);

// What a row does with a message of a type: 0 no action, 1 handled here or
// by a built handler, 2 dropped (the handler is not built yet).
int LOBBY_rowkind(std::uint8_t type);
// Whether the table's length check lets a message through.
bool LOBBY_lengthok(const std::uint8_t* message, std::uint32_t length);

// ---- Messages of this module --------------------------------------------------

void LOBBY_doviewaction(int bit);
void LOBBY_sendgamesetup();
// Message 26 as this machine would send it.
void LOBBY_gamesetupmessage(std::uint8_t out[LOBBY_SETUPBYTES]);
bool LOBBY_receivegamesetup(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
void LOBBY_sendsettings56();
void LOBBY_sendsettings57();
void LOBBY_sendsettings58();
bool LOBBY_receivesettings(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
void LOBBY_sendstate(int controller);
void LOBBY_disconnect();
void LOBBY_sendbye();
bool LOBBY_receivemenu(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
void LOBBY_sendnotice(const char* text, std::uint32_t mode);
bool LOBBY_shownotice(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
// The notice shown (null: none). It is drawn as a one-line pop-up panel of
// the screen run in progress; a key closes the panel (the notice stays
// posted until the host's mode 1), so a client is never held by it.
const char* LOBBY_notice();
void LOBBY_sendinchat();
// Whether the client has shown its CHAT screen (message 75).
bool LOBBY_clientready();
// The match team of the machine that holds the in-game menu (message 50
// sub 1), -1 before an answer; the waiting menu and CHAT opened from a
// match hand it back to the menu session.
int LOBBY_menuowner();
// The CHAT screen tells the dispatch when it is the current screen (a
// client leaving the host's CHAT keeps the host there).
void LOBBY_setchatshown(bool shown);
bool LOBBY_chatshown();

// The address of shared variable n (bytes 0-4, words 5-19, 32-bit words
// 20-25) and its size.
void* LOBBY_sharedvariable(int n, int* size);

// ---- Leave, link and latency ------------------------------------------------------

void LOBBY_onleave(NetConnection* conn, std::uint8_t* message, std::uint32_t length);
// The situation code the last leave chose (-1 none yet; -2 ignored).
int LOBBY_leavesituation();
// How the last lost link was told (-1 not at all): 0 the "CONNECTION
// BROKEN" panel whose button goes back to the root screen, 1 the panel
// whose button ends the match's screen run, 2 the text over the field for
// 120 ticks before the match ends. Where no panel can be shown (no screen
// run) the button's action is taken at once.
int LOBBY_brokenshown();
// The panel's button (or back): its action, once.
void LOBBY_brokenconfirm();
void LOBBY_checklatency();
// Tests: where the mean round trip comes from (null: the message layer's
// NETG_averagelatency(1)) and the session type's limit (null: the first
// session's type).
void LOBBY_setlatencysource(std::uint32_t (*mean)(), int (*sessiontype)());
std::uint32_t LOBBY_latencylimit(int sessiontype);

// ---- Version check and set-up -----------------------------------------------------

void LOBBY_versioninfo(std::uint8_t record[LOBBY_VERSIONBYTES]);
// 1 the game goes on to MULTIsetup, 0 it does not start (or this is not
// the host's front end).
int LOBBY_checkversions();
void LOBBY_startsetup();

// ---- Network game options of MULTIsetup ------------------------------------------

// "CUSTOM PBOOK" and "CUSTOM PLAYS" as applied to the match.
extern std::uint8_t netcustombook;
extern std::uint8_t netcustomplays;

// ---- Tests and test programs ------------------------------------------------------

// Sees every message of type 18 and up that the drain does not drop, before
// the table's checks (null: none). Returns the previous one.
using LobbyHook = void (*)(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
LobbyHook LOBBY_sethook(LobbyHook hook);
// Sees the type, length and second byte of every message the drain takes
// (0 for a password message).
using LobbyTrace = void (*)(std::uint8_t type, std::uint32_t length, std::uint8_t second);
LobbyTrace LOBBY_settrace(LobbyTrace trace);
// Everything of this module back to its start.
void LOBBY_reset();
