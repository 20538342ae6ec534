// The game message layer: the only network interface the rest of the game
// uses. It keeps the list of the players of a network game, opens one
// provider session (IPX, TCP, direct serial cable or modem), runs the join
// handshake (hello, password, announce, accept, acknowledge, player list),
// carries game messages between machines and keeps a flags word per player
// in step on all of them. A game is hosted by one machine; every other
// machine holds exactly one connection, to the host.
//
// Every message received, whatever its transport, goes into one receive
// ring; the lobby's pump drains it once per frame (NETG_takemessage),
// handles types 18 and up itself and hands types 1-17 back to
// NETG_dispatch. Without a session every routine answers as for no network
// game: no local player, no players, nothing sent.
//
// Game messages: the first byte is the type; multi-byte fields are
// little-endian.
//   1 hello        2   {1, sender's host flag}
//   2 hello reply  2   {2, host flag}
//   3 announce     43  0:3 1:controller count 2:pointer controller (s8,
//                      negative none) 3-22:name 23-26:time 27-30:flags
//                      31-42:player info
//   4 accept       43  the announce with byte 0 = 4 and 23-26 = player id
//   5 acknowledge  1
//   6 player list  4+29n  0:6 1:n 2-3:4+29n, then n entries of {0-9 name,
//                      10 first slot, 11 count, 12 unused, 13-16 id,
//                      17-28 info}
//   7 password     17  0:7 1-16: at most 15 characters, zero-terminated
//   8 verdict      2   {8, 1 accepted / 0 refused}
//   9 flag change  10  0:9 1:op (1 OR, 2 AND, 3 XOR) 2-5:id 6-9:value
//  10 input        6   0:10 1:controller index 2-5:input word
//  11 sound event, 12 speech list {12, s32 ids ended by -1},
//  13 scene event  5   0:13 1-2:first 3-4:second
//  14 fragment     4+k 0:14 1:count n (255 abort) 2-3:k (at most 60) 4..
//  15 compressed   5+c 0:15 1-2:c 3-4:uncompressed length 5..:LZ data
//                  (c and the uncompressed length at most 512)
//  16 leave        2   {16, reason}; only ever posted locally
// A message longer than 64 bytes travels as type-14 fragments of 60.
//
// Settled choices:
// - Every peer message is checked before use; a bad one is dropped with a
//   diagnostic that names its type (message 7 is traced by type and length
//   only). No peer message changes the host (0x1) or local (0x8) bit of a
//   record. On the host, a flag change from a client applies only to that
//   client's own record; messages meant for the other role (accept, player
//   list and verdict on a host; acknowledge and password on a client) are
//   dropped. A second announce on a link is dropped.
// - A client marks the first record of the host's player list (the host's
//   own, created first) with the host bit, so that the game's checks of a
//   message's sender find the host on a client as they do on the host.
// - Leave (16) received from a peer is dropped: it is only ever posted
//   locally (link lost, local decisions).
// - Player ids: the host's tick count, moved on to the next unused value
//   when another record holds it (two announces in one tick differ). A
//   record with id 0 is not yet announced: id 0 never finds a record, so
//   two joiners found at once get a record each.
// - Fragments are reassembled per connection (in the sender's player
//   record), into a buffer of n x 60 bytes; each append is checked.
// - Compressed blocks (15) are LZ bit-form streams (type 2) written for a
//   window of 256 (LZ_compressto's default) and inflated with that window
//   into at most 512 bytes; the result must have the stated length.
// - The join password is held only in the session record (and wiped when
//   the game ends or the session closes), compared in constant time over
//   its 16 bytes, and wiped from the ring and the buffers it passed.
// - The wait for the host's hello reply ends at the connect time-out (or a
//   key press) like the connect itself.
// - A dropped player's link is closed whether or not it was still open, so
//   that its record can be freed.
// - Links are closed, and messages sent, with no list lock held (sends walk
//   a copy of the player list): a transport thread may be waiting for the
//   list while a send waits for it (see net/conn.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/lists/list.h"
#include "core/netlink.h"
#include "net/conn.h"
#include "net/session.h"

struct LateFilter;
struct Process;

// Session types.
inline constexpr int NETG_IPX = 0;
inline constexpr int NETG_TCP = 1;
inline constexpr int NETG_CABLE = 3;
inline constexpr int NETG_MODEM = 6;
// UDP: a datagram session like IPX, over IP (the front end does not offer
// it; test programs and matchmaking open it).
inline constexpr int NETG_UDP = 8;
// The datagram sessions (IPX, UDP) and the network ones (those and TCP).
constexpr bool NETG_isdatagram(int type) { return type == NETG_IPX || type == NETG_UDP; }
constexpr bool NETG_isnetwork(int type) { return NETG_isdatagram(type) || type == NETG_TCP; }
inline constexpr int NETG_ANYSESSION = 255;

// Session states.
inline constexpr std::uint16_t NETS_CREATED = 1, NETS_OPENING = 2, NETS_OPEN = 3, NETS_HOSTING = 4,
                               NETS_PLAYERS = 7;

// Player flag bits of this layer: core/netlink.h.

// Message types.
enum NetMessageType : std::uint8_t {
  NETM_HELLO = 1,
  NETM_HELLOREPLY = 2,
  NETM_ANNOUNCE = 3,
  NETM_ACCEPT = 4,
  NETM_ACK = 5,
  NETM_PLAYERLIST = 6,
  NETM_PASSWORD = 7,
  NETM_VERDICT = 8,
  NETM_FLAGS = 9,
  NETM_INPUT = 10,
  NETM_SOUND = 11,
  NETM_SPEECH = 12,
  NETM_SCENE = 13,
  NETM_FRAGMENT = 14,
  NETM_COMPRESSED = 15,
  NETM_LEAVE = 16,
  NETM_GAME = 18,  // this and above: the game's own
};

inline constexpr int NETG_PACKET = 64;        // longest message sent whole
inline constexpr int NETG_FRAGMENT = 60;      // payload of a fragment
inline constexpr int NETG_MAXFRAGMENTS = 127;
inline constexpr int NETG_ANNOUNCESIZE = 43;
inline constexpr int NETG_LISTENTRY = 29;
inline constexpr int NETG_BLOCKSIZE = 512;    // largest inflated compressed block
inline constexpr std::uint32_t NETG_LZWINDOW = 256;
inline constexpr int NETG_MAXPLAYERS = 16;
inline constexpr int NETG_FLAGSTACK = 5;
inline constexpr int NETG_RINGRECORDS = 256;
inline constexpr int NETG_RINGBYTES = 16384;
// The link a player gets: packets of up to 258 bytes, window flags 7.
inline constexpr std::uint32_t NETG_LINKPAYLOAD = 258;
inline constexpr std::uint32_t NETG_LINKWINDOW = 7;

// Broadcast masks of the game.
inline constexpr std::uint32_t NETG_ALLCLIENTS = 0x2;
inline constexpr std::uint32_t NETG_SOUNDPLAYERS = 0x2002;
inline constexpr std::uint32_t NETG_SPEECHPLAYERS = 0x100002;
inline constexpr std::uint32_t NETG_BLOCKPLAYERS = 0x30000;

// Fragment reassembly of one connection.
struct NetReassembly {
  std::uint8_t* buffer = nullptr;
  std::uint32_t size = 0;  // n x 60
  std::uint32_t used = 0;
  int expected = 0;        // n
  int arrived = 0;
};

// A player of the game (one per machine taking part).
struct NetPlayer {
  ListNode node;
  std::uint32_t recordsize;
  char name[20];
  std::uint32_t id;     // the key of message 9; 0 until announced
  std::uint32_t flags;  // written on the game thread under the player list's lock
  std::uint32_t flagstack[NETG_FLAGSTACK];
  std::uint32_t stackindex;
  std::uint8_t controllers;  // count, and first slot in the controller table
  std::uint8_t firstslot;    // 255 until assigned
  std::uint16_t retries;     // grace periods left on a link time-out; starts at 3
  void* aux;                 // a game-heap block owned by other parts; freed with the record
  NetConnection* conn;       // the link below
  std::uint32_t* inputs;     // input word per controller (inputcount of them)
  std::uint32_t inputcount;
  LateFilter* late;
  std::uint8_t info[12];
  NetReassembly fragments;
  // A joiner the host has found (IPX or TCP): the tick by which it must have
  // announced itself, and why its link is to be closed (null: it is not).
  // Both under the player list's lock; NETG_pollpending acts on them.
  std::uint32_t joindeadline;
  const char* closewhy;
  NetConnection link;
};

// The settings every open is given.
struct NetSettings {
  const NetId* appid;
  NetConnRoutine abortcheck;
  NetConnRoutine closed;
  NetConnRoutine timeout;
  NetReceiveRoutine receive;
  std::uint8_t info[12];
};

// One provider session (at most one exists).
struct NetGameSession {
  ListNode node;
  std::uint16_t type;
  std::uint16_t state;
  std::uint32_t flags;  // bit 0 host; the join flags are ORed in
  NetId appid;
  std::uint8_t info[12];
  char password[16];  // at most 15 characters; empty: none
  NetConnection tmpl;  // what every player link of the session starts as
  NetConnection conn;  // the session connection (IPX and TCP)
  LobGameRecord game;  // IPX and TCP
};

// A game seen by enumeration.
struct FoundGame {
  ListNode node;
  std::uint32_t playerlimit;
  std::uint32_t reserved;
  NetAddress address;
  char name[33];
};

// ---- Life cycle ------------------------------------------------------------

void NETG_init();
void NETG_shutdown();
int NETG_openipx(const NetSettings* settings, std::uint32_t flags);
int NETG_opentcp(const NetSettings* settings, int testonly);
// A UDP session on `port` (0: the game port), bound to this instance's
// local address; hosts are found by a broadcast "srv" on the same port, so
// host and joiners use one port number.
int NETG_openudp(const NetSettings* settings, std::uint32_t flags, std::uint16_t port);
int NETG_openserial(const NetSettings* settings, std::uint32_t flags, int port);
int NETG_openmodem(const NetSettings* settings, int modem, int tone, const char* initstring, const char* number);
// Hosts (flags bit 0) or joins over the open session of `type` (255: the
// first). Hosting over IPX, UDP or TCP: `address` is the game's name text.
// Joining over IPX, UDP or TCP: `address` is the host's 20-byte address block
// (NETG_hostaddress). Cable and modem: not used. 1 on success; on failure
// the sessions close to level 3 and 0 is returned.
int NETG_joingame(int type, std::uint32_t flags, const char* name, const void* address, const char* password);
void NETG_closesessions(int level);
NetGameSession* NETG_newsession(int type, const NetSettings* settings);
NetGameSession* NETG_findsession(int type);
int NETG_enumgames();
FoundGame* NETG_getfoundgame(int n);
void NETG_enumcontrol(int op);
// The host keeps hosting: every frame it listens while a seat is free (the
// game has two: the host's and one client's), closes and logs (one line
// naming the peer and the reason) each joiner that closed its link, sent
// anything but the join handshake, or has not announced itself by its
// deadline, refuses joiners beyond NETG_MAXJOINING and announces beyond the
// seats, and frees the records of players it dropped. A player counts for a
// seat once the host accepted his announce (he has an id).
int NETG_pollpending();
inline constexpr int NETG_SEATS = 2;
inline constexpr int NETG_MAXJOINING = 4;  // joiners in the handshake at one time
inline constexpr std::uint32_t NETG_JOINDEADLINEMS = 5000;
// The time a joiner has, from its connection, to announce itself
// (milliseconds; 0 restores NETG_JOINDEADLINEMS). Tests shorten it.
void NETG_setjoindeadline(std::uint32_t ms);
// With a name: the 20-byte address of a host name or dotted address text
// (port 4000, or the port after a ':'), or null when it cannot be
// resolved; without one: a zeroed block.
const NetAddress* NETG_hostaddress(int type, const char* name);

// ---- Players -------------------------------------------------------------

NetPlayer* NETG_localplayer();
inline std::uint32_t NETG_playerflags(const NetPlayer* player) { return player ? player->flags : 0; }
// The local player's host bit; with no local player 1 when def is 0,
// else 0.
int NETG_ishost(int def);
// The player a message received on this link came from: the record that
// holds the link, except on a client, whose one link (held by its own
// record) leads to the host: there the host's record.
NetPlayer* NETG_playerbyconn(const NetConnection* conn);
NetPlayer* NETG_playerbycontroller(int slot);
// The record at list position n unless it is pending, else null.
NetPlayer* NETG_getplayer(int n);
// The player list's length, counted for each existing session (0 without
// one).
int NETG_countplayers();
NetPlayer* NETG_connectedplayer();
int NETG_countflags(std::uint32_t mask);
using NetPlayerRoutine = std::uintptr_t (*)(NetPlayer* player, std::uintptr_t argument, std::uintptr_t value);
// Calls routine for every player (of the list as it stands when the call
// begins; the routine may send); the sum of the results.
std::uintptr_t NETG_forplayers(NetPlayerRoutine routine, std::uintptr_t argument, std::uintptr_t value);
NetPlayer* NETG_addplayer(int type, std::uint32_t id, std::uint32_t flags, const char* name, int count);
void NETG_dropplayer(NetConnection* conn);
void NETG_freedropped();
// One frame (a rendered frame, or the lobby's pump), the per-frame
// processes and a yield; the first player whose link is open, or null.
NetPlayer* NETG_idle(int render);

// ---- Sending --------------------------------------------------------------

int NETG_sendto(NetPlayer* player, const void* message, int length);
int NETG_sendall(const void* message, int length);
int NETG_broadcast(const void* message, int length, std::uint32_t mask);
int NETG_sendifflags(NetPlayer* player, const void* message, int length, std::uint32_t mask);
int NETG_sendfragments(NetPlayer* player, const void* message, int length, int piecesize);
void NETG_setabort(int value);
// Writes {conn, message} into the receive ring; returns 1. Every link's
// receive callback.
int NETG_loopback(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
void NETG_postleave(int reason);

// ---- Flags ------------------------------------------------------------------

int NETG_setflags(NetPlayer* player, std::uint32_t value, int op);
void NETG_setgameflags(NetPlayer* player);
void NETG_cleargameflags(NetPlayer* player);
void NETG_clearinputflag(NetPlayer* player);
std::uint32_t NETG_pushflags(NetPlayer* player, std::uint32_t mask);
std::uint32_t NETG_popflags(NetPlayer* player, std::uint32_t mask);
std::uintptr_t NETG_lacksflags(NetPlayer* player, std::uintptr_t argument, std::uintptr_t mask);
std::uintptr_t NETG_matchconn(NetPlayer* player, std::uintptr_t conn, std::uintptr_t unused);
std::uintptr_t NETG_matchcontroller(NetPlayer* player, std::uintptr_t argument, std::uintptr_t slot);

// ---- Waiting -----------------------------------------------------------------

int NETG_waitreply(std::uint32_t ticks);
int NETG_waitflags(std::uint32_t mask, std::uint32_t ticks);
// flags bit 0: a client pumps messages instead of rendering; bit 1: do not
// wait (a process finishes the barrier and calls done).
int NETG_sync(const char* text, std::uint32_t flags, void (*done)(void*));
void NETG_syncpoll(Process* process);
void NETG_settimeout(std::uint32_t flags, int type);
std::int32_t NETG_checkabort(NetConnection* conn);

// ---- Input -------------------------------------------------------------------

void NETG_sendinput(std::uint32_t word, int controller, NetPlayer* player);
std::uint32_t NETG_getinput(int slot, NetPlayer* player);

// ---- Modems ------------------------------------------------------------------

int NETG_countmodems();
const char* NETG_getmodemname(int n);
std::uint32_t NETG_selectmodem(int n);
std::uint32_t NETG_callinfo();

// ---- Link information ----------------------------------------------------------

std::uint32_t NETG_averagelatency(int reset);
int NETG_linkbelow(std::uint16_t limit);

// ---- Handlers and callbacks -------------------------------------------------------

int NETG_dispatch(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
void NETG_onannounce(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
void NETG_onplayerlist(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
void NETG_onfragment(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
void NETG_announce(NetPlayer* player, const char* name);
void NETG_sendack();
void NETG_sendplayerlist(NetConnection* conn);
int NETG_accept(NetConnection* session, const NetAddress* peer);
int NETG_onserverfound(NetConnection* session, const NetAddress* address, int slot, int self);
int NETG_addfoundgame(NetConnection* conn, const LobGameRecord* record, int players, const NetAddress* address);
std::int32_t NETG_onconnectionlost(NetConnection* conn);
std::int32_t NETG_retrydelay(NetConnection* conn);

// ---- The lobby's pump --------------------------------------------------------------

// Whether the pump may run (cleared while a link is being opened).
bool NETG_pumpenabled();
// Takes the oldest record of the receive ring: copies its message into
// buffer (room bytes, NETG_RINGBYTES hold any) and returns its length with
// its connection in *conn; -1 when the ring is empty. A password record is
// wiped from the ring as it is taken.
int NETG_takemessage(NetConnection** conn, std::uint8_t* buffer, std::size_t room);
// Notes a message taken from the ring: when its type is the one awaited,
// the reply has arrived.
void NETG_notemessage(std::uint8_t type);
// The type awaited (255 none) and whether it arrived.
std::uint8_t NETG_awaitedtype();
// Awaits a reply of this type from now on (the arrival mark cleared).
void NETG_await(std::uint8_t type);
bool NETG_replyarrived();

// ---- The game message handler above ------------------------------------------------

// The game messages go up to the lobby's dispatch (frontend/lobby.h), and
// the waits pump the receive ring through the lobby's drain. The lobby
// fills this table when its module starts; an empty entry drops the
// message or pumps nothing.
struct NetLobbyRoutines {
  void (*pollmessages)();
  void (*dispatch)(NetConnection* conn, const std::uint8_t* message, std::uint32_t length, int drop);
};
extern NetLobbyRoutines netlobbyroutines;

// ---- Hooks for test programs and tests --------------------------------------------

// What the waits do for a frame: 0 pump the messages (the lobby's pump),
// 1 render a frame, 2 poll the menu controls and render a frame. A
// program without the renderer (a test program) installs its own;
// null: the game's. Returns the previous routine.
using NetFrameRoutine = void (*)(int what);
NetFrameRoutine NETG_setframeroutine(NetFrameRoutine routine);
// Sees every NETG_broadcast call (also without a network game); null:
// none. Returns the previous hook.
using NetBroadcastHook = void (*)(const std::uint8_t* message, int length, std::uint32_t mask);
NetBroadcastHook NETG_setbroadcasthook(NetBroadcastHook hook);
// Sees every NETG_sendto (kind 0, also through NETG_sendifflags) and
// NETG_sendfragments (kind 2) call that sends a message to a player, also
// without a network game; not what this layer sends on its own (the
// handshake, flag changes, each player's copy of a broadcast, the fragments
// of a long message). Null: none. Returns the previous hook.
using NetSendHook = void (*)(int kind, const NetPlayer* player, const std::uint8_t* message, int length);
NetSendHook NETG_setsendhook(NetSendHook hook);
