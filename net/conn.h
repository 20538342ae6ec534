// The connection core of the network stack: the link record every layer
// shares (NetConnection), the tables through which protocols, devices and
// providers plug into it, the send path with its gather pieces and filter
// chain, the receive delivery, the shared poll of all open links on the
// secondary timer, and the registry of providers through which session
// connections (TCP, IPX, ...) are opened.
//
// Two kinds of protocol table plug into a connection: a stream protocol
// (PacketLayer: the two packet layers or the TCP stream) moves packets
// over one link; a provider protocol (NetProtocolOps) runs a whole session
// (hosting, joining, finding games) over a transport (NetProvider).
//
// Routines return nonzero for success (a packet accepted) and 0 for
// failure (try again later).
//
// Threads and locks. The shared poll runs on the secondary-timer thread
// and walks the open queue under its lock (the open and closing queues
// share one lock); poll routines and the callbacks they make (closed,
// timeout) therefore run with that lock held. Sends run on the game
// thread. Transports deliver from their own threads. A callback must not
// close connections; a receive callback must take no list lock of the
// game layer (it runs under a transport's lock). A closed callback may run
// on a transport thread just after the connection was closed elsewhere:
// it uses the connection only as a key. Connections are closed (and their
// records freed) on the game thread, never while it holds a list lock of
// the game layer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/queue.h"

struct NetConnection;
struct NetDeviceOps;
struct NetProvider;
struct LobGameRecord;

// A transport's address of a peer; its format belongs to the transport
// (TCP: family u16 = 2, port u16 big-endian, IPv4 address, 8 zero bytes,
// 4 bytes not used).
struct NetAddress {
  std::uint8_t bytes[20];
};
// A 16-byte identifier (of a provider or a session).
struct NetId {
  std::uint8_t bytes[16];
};

// abort check (nonzero: give up the blocking operation in progress),
// closed (the link has died; result not used), timeout (the alive
// countdown ran out: a new countdown, 0 lets the link die).
using NetConnRoutine = std::int32_t (*)(NetConnection* conn);
// receive: nonzero when the data was taken (a transport offers data that
// was not taken again later).
using NetReceiveRoutine = int (*)(NetConnection* conn, const std::uint8_t* data, std::uint32_t length);
// A device's data-ready routine.
using NetDataReady = void (*)(NetConnection* conn);
// Asked for each incoming link of a session connection: 0 refuses it.
using NetAcceptRoutine = int (*)(NetConnection* session, const NetAddress* peer);
// A host's found-player callback: (session connection, the joiner's
// address, 0, 0).
using NetFoundPlayer = int (*)(NetConnection* session, const NetAddress* address, int slot, int self);
// Game enumeration: (connection, game record, number of players, host
// address); 0 ends the enumeration.
using NetEnumRoutine = int (*)(NetConnection* conn, const LobGameRecord* record, int players,
                               const NetAddress* address);
// Player listing: (connection, 92-byte descriptor, index, self); 0 stops.
using NetListRoutine = int (*)(NetConnection* conn, const std::uint8_t* descriptor, int index, int self);

// One piece of a gathered packet. The flags of all pieces are ORed into
// the top byte of the length word handed to the stream protocol.
struct NetPiece {
  std::uint32_t flags;
  std::uint32_t length;
  const std::uint8_t* data;
};

// The walk of one packet through the filter chain (opaque to filters,
// which hand it on unchanged).
struct NetChain;

// A filter's routines; each finishes by calling CONN_sendnext or
// CONN_receivenext (or drops the packet by not calling it). The send
// routine may append pieces at pieces[count] (one per filter fits).
using NetFilterSend = int (*)(NetConnection* conn, void* context, int count, NetPiece* pieces, NetChain* chain);
using NetFilterReceive = int (*)(NetConnection* conn, void* context, std::uint32_t flags, NetPiece* piece,
                                 NetChain* chain);

inline constexpr int CONN_MAXFILTERS = 4;
// The most pieces one send may carry (before the filters add theirs).
inline constexpr int CONN_MAXPIECES = 8;
// The longest packet CONN_sendfinal joins; a longer one is refused. It is
// the TCP stack's maximum packet length, above any packet-layer payload.
inline constexpr std::uint32_t CONN_MAXPACKET = 1024;

// Length-word bits.
inline constexpr std::uint32_t CONN_LENGTHMASK = 0x00FFFFFFu;
inline constexpr std::uint32_t CONN_UNSEQUENCED = 0x80000000u;

// A stream protocol.
struct PacketLayer {
  std::uint32_t kind;  // 0 the sequenced packet layer, nonzero the others
  int (*open)(NetConnection* conn, const NetDeviceOps* device, std::uint32_t maxpayload, std::uint32_t windowflags);
  int (*send)(NetConnection* conn, const std::uint8_t* data, std::uint32_t lengthword);
  void (*poll)(NetConnection* conn);  // may be null
  int (*close)(NetConnection* conn);
};

// The device under a stream protocol. Every routine gets the connection
// (whose devicecontext belongs to the device).
struct NetDeviceOps {
  int (*open)(NetConnection* conn, NetDataReady dataready);
  void (*close)(NetConnection* conn);
  int (*status)(NetConnection* conn);  // nonzero while the line is up
  std::uint32_t (*freespace)(NetConnection* conn);
  std::uint32_t (*readable)(NetConnection* conn);
  std::int32_t (*read)(NetConnection* conn, std::uint8_t* buffer, std::uint32_t maximum);
  std::int32_t (*write)(NetConnection* conn, const std::uint8_t* data, std::uint32_t length);
  std::uint16_t size;        // the session layer's device: its free send space
  std::uint8_t minpayload;   // smallest maximum payload the device needs
  std::uint8_t framemode;    // nonzero: each read returns one whole frame
};

// The routines of a transport, called by the provider protocols with the
// session connection's transport endpoint.
using NetTransportReceive = void (*)(std::uintptr_t user, const NetAddress* sender, const std::uint8_t* data,
                                     std::uint32_t length);
// The datagram transports (IPX, UDP) fill every slot; TCP only the
// listener's, the resolver and the address routines. A datagram on the
// wire is a 4-byte big-endian code and its data.
struct NetTransportOps {
  std::uint32_t (*start)();  // the maximum packet length, 0 on failure
  int (*stop)();
  // The listener (TCP) or endpoint (datagram transports); `receive` is
  // called on the transport's thread for every datagram queued.
  void* (*openlistener)(std::uint16_t port, NetTransportReceive receive, std::uintptr_t user);
  void (*closelistener)(void* listener);
  std::uint16_t (*port)(void* listener);
  int (*advertise)(void* endpoint, const char* name);
  int (*endadvertise)(void* endpoint);
  int (*find)(void* endpoint, const char* name);
  int (*endfind)(void* endpoint);
  int (*resolve)(void* listener, const char* name, std::uint16_t port, NetAddress* out);
  int (*addresstotext)(void* listener, const NetAddress* address, char* text, std::uint16_t* port);
  int (*sameaddress)(void* listener, const NetAddress* a, const NetAddress* b);
  int (*localaddress)(void* listener, NetAddress* out);
  void* empty13;
  int (*cansend)(void* endpoint);
  // Datagrams are queued (or waiting in the socket).
  int (*waiting)(void* endpoint);
  // To `to`, or to the transport's broadcast address when null; 1 when
  // the whole datagram went out.
  int (*send)(void* endpoint, const NetAddress* to, std::uint32_t code, const std::uint8_t* data,
              std::uint32_t length);
  // Takes the oldest queued datagram (from `from` only, when given):
  // its sender, code and data (at most `maximum` bytes) out; the data
  // length, or -1 (code 0) when none is queued.
  std::int32_t (*receive)(void* endpoint, const NetAddress* from, NetAddress* sender, std::uint32_t* code,
                          std::uint8_t* buffer, std::uint32_t maximum);
  // Drops every queued datagram of `code` from `from` (from anyone when
  // null); the number dropped.
  int (*discard)(void* endpoint, const NetAddress* from, std::uint32_t code);
};

// A transport descriptor.
struct NetProvider {
  const char* name;  // replaced by the name given at registration
  NetId id;
  NetTransportOps transport;
  // The type of the player links the session layer opens over this
  // transport (0 IPX, 8 UDP), which sets their intervals.
  std::uint16_t linktype = 0;
};

// A provider protocol: 21 slots in the order the registry knows them.
struct NetProtocolOps {
  std::uint32_t reserved;  // 0: nonzero keeps the session layer's keep-alive off the connection
  std::uint32_t anyid;     // 1: open is tried whatever provider identifier is asked
  // 2: returns the maximum packet size, 0 on failure.
  std::uint32_t (*open)(NetConnection* conn, const NetId* sessionid, const NetId* providerid, std::uint16_t port,
                        const char* text1, const char* text2);
  int (*close)(NetConnection* conn);                                                       // 3
  int (*enumgames)(NetConnection* conn, NetEnumRoutine routine, std::uint32_t ticks, std::uint32_t flags);  // 4
  int (*join)(NetConnection* conn, const NetAddress* host, const char* password);           // 5
  int (*getgame)(NetConnection* conn, const NetAddress* address, LobGameRecord* record);     // 6
  int (*host)(NetConnection* conn, LobGameRecord* record, const char* password, NetFoundPlayer found);  // 7
  int (*updategame)(NetConnection* conn, const LobGameRecord* record);                      // 8
  int (*stophost)(NetConnection* conn, int release);                                        // 9
  int (*advertise)(NetConnection* conn);                                                    // 10
  int (*leavegame)(NetConnection* conn);                                                    // 11
  int (*listplayers)(NetConnection* conn, const NetAddress* address, NetListRoutine routine);  // 12
  int (*killplayer)(NetConnection* conn, const NetAddress* address);                        // 13
  int (*openstream)(NetConnection* session, NetConnection* link, std::uint32_t maxpacket,
                    std::uint32_t windowflags);                                             // 14
  int (*slot15)(NetConnection* conn);                                                       // 15
  int (*receive)(NetConnection* conn, const NetAddress* sender, std::uint32_t code, const std::uint8_t* data,
                 std::uint32_t length, int* out);                                           // 16
  int (*setword)(NetConnection* conn, std::uintptr_t value);                                // 17
  int (*broadcast)(NetConnection* conn, const std::uint8_t* data, std::uint32_t length);    // 18
  void* empty19;
  void* empty20;
};

// The line settings of a serial-cable or modem link (its template's
// transport part).
struct NetLineSettings {
  std::uint8_t port;
  std::uint8_t speed;     // speed index
  std::uint8_t parity;
  std::uint8_t stopbits;
  std::uint8_t databits;  // data-bits code
  std::uint8_t modem;     // modem index
  std::uint8_t tone;      // tone dialling
  char initstring[64];
  char number[64];        // empty: answer
};

// What a session (provider) connection keeps for its provider.
struct NetSessionPart {
  void* transport;        // the transport's endpoint (TCP: the listener)
  NetAddress hostaddress;
  NetAddress ownaddress;
  char text1[52];         // the own player descriptor's texts
  char text2[20];
  NetId sessionid;
  std::uint8_t open;
  void* layer;            // the session layer's own record of the connection
};

struct NetFilterChain;

// The link record. Plain data (copyable as a template); the words that
// several threads touch are read and written through the accessors below.
struct NetConnection {
  QueueNode qlink;  // the open or the closing queue (at most one)
  std::uintptr_t spare;
  const PacketLayer* stream;        // stream connections
  const NetProtocolOps* provider;   // provider connections
  const NetDeviceOps* device;       // stream connections
  const NetProvider* descriptor;    // provider connections
  std::uintptr_t devicecontext;
  // The stream protocol's state (a packet layer's record, the TCP link
  // buffer); CONN_close does nothing while it is null.
  void* state;
  NetAcceptRoutine accept;  // provider connections
  NetConnRoutine abortcheck;
  NetConnRoutine closed;
  NetConnRoutine timeout;
  NetReceiveRoutine receive;
  std::int32_t alive;  // 0 closed; while open: polls left without a good frame
  std::uint16_t type;  // 0 IPX and session-layer links, 1 TCP, 3 cable, 6 modem, 8 UDP
  std::uint16_t keepalive;       // intervals in polls; 2, 4 and 6 when 0 at open
  std::uint16_t ackinterval;
  std::uint16_t resendinterval;
  NetFilterChain* filters;
  // Transport part.
  NetAddress address;       // the peer's address
  std::intptr_t linkword;   // TCP: the socket (-1 none); 0 before opening
  NetConnection* session;   // the session connection that owns this link
  NetLineSettings line;
  // Provider (session) connections.
  NetSessionPart sessionpart;
};

// The words shared between threads.
inline std::int32_t CONN_alive(const NetConnection* c) {
  return std::atomic_ref<std::int32_t>(const_cast<NetConnection*>(c)->alive).load();
}
inline void CONN_setalive(NetConnection* c, std::int32_t v) { std::atomic_ref<std::int32_t>(c->alive).store(v); }
inline std::intptr_t CONN_linkword(const NetConnection* c) {
  return std::atomic_ref<std::intptr_t>(const_cast<NetConnection*>(c)->linkword).load();
}
inline void CONN_setlinkword(NetConnection* c, std::intptr_t v) { std::atomic_ref<std::intptr_t>(c->linkword).store(v); }

// Clears a record to its empty state (no queue, no filters, nothing open).
void CONN_clear(NetConnection* c);

// Stream connections.
int CONN_deviceopen(NetConnection* c, const PacketLayer* protocol, const NetDeviceOps* device,
                    std::uint32_t maxpayload, std::uint32_t windowflags);
void CONN_pollall();
int CONN_write(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword);
int CONN_sendpieces(NetConnection* c, int count, const NetPiece* pieces);
int CONN_sendnext(NetConnection* c, int count, NetPiece* pieces, NetChain* chain);
int CONN_sendfinal(NetConnection* c, int count, const NetPiece* pieces);
int CONN_deliver(NetConnection* c, const std::uint8_t* data, std::uint32_t length);
int CONN_receivenext(NetConnection* c, std::uint32_t flags, NetPiece* piece, NetChain* chain);
int CONN_addfilter(NetConnection* c, NetFilterSend send, NetFilterReceive receive, void* context);
void CONN_removefilters(NetConnection* c);
int CONN_filtercount(const NetConnection* c);
int CONN_close(NetConnection* c);

// The open and closing queues, for the stream protocols. Each returns
// whether the connection was in the queue it leaves.
void CONN_enteropen(NetConnection* c);
int CONN_leaveopen(NetConnection* c);
void CONN_enterclosing(NetConnection* c);
int CONN_leaveclosing(NetConnection* c);
int CONN_inopen(NetConnection* c);
int CONN_inclosing(NetConnection* c);
// Connections in the open queue (for tests).
int CONN_opencount();
// A link that died: out of the open queue, alive 0, its device closed,
// the closed callback called, into the closing queue. Nothing when it was
// not in the open queue. Returns whether it was.
int CONN_die(NetConnection* c);

// Provider registry (at most CONN_MAXPROVIDERS).
inline constexpr int CONN_MAXPROVIDERS = 8;
int CONN_registerprovider(const NetProtocolOps* protocol, NetProvider* descriptor);
// Forgets every registered provider (the count becomes 0).
void CONN_forgetproviders();
int CONN_providercount();
// The resend interval of the session layer in ticks ((tick rate + 9) / 10).
std::uint32_t CONN_resendticks();

int CONN_openbyprovider(NetConnection* c, NetAcceptRoutine accept, const NetId* sessionid, const NetId* providerid,
                        std::uint16_t port, const char* text1, const char* text2);
int CONN_closebyprovider(NetConnection* c);
int CONN_isregistered(NetConnection* c);

// Forwards to the provider protocol's slots.
int CONN_enumgames(NetConnection* c, NetEnumRoutine routine, std::uint32_t ticks, std::uint32_t flags);
int CONN_join(NetConnection* c, const NetAddress* host, const char* password);
int CONN_getgame(NetConnection* c, const NetAddress* address, LobGameRecord* record);
int CONN_host(NetConnection* c, LobGameRecord* record, const char* password, NetFoundPlayer found);
int CONN_updategame(NetConnection* c, const LobGameRecord* record);
int CONN_stophost(NetConnection* c, int release);
int CONN_advertise(NetConnection* c);
// 1 without calling the provider for a connection that is not registered.
int CONN_leavegame(NetConnection* c);
int CONN_listplayers(NetConnection* c, const NetAddress* address, NetListRoutine routine);
int CONN_killplayer(NetConnection* c, const NetAddress* address);
int CONN_slot15(NetConnection* c);
// Stores the value in the connection's abort-check word, then calls slot 17.
int CONN_setword(NetConnection* c, std::uintptr_t value);
int CONN_broadcast(NetConnection* c, const std::uint8_t* data, std::uint32_t length);

// Forwards to the transport of a session connection's descriptor.
int CONN_sameaddress(NetConnection* c, const NetAddress* a, const NetAddress* b);
// 0 when the transport has no resolver or the name fails.
int CONN_resolveaddress(NetConnection* c, const char* name, std::uint16_t port, NetAddress* out);
int CONN_addresstotext(NetConnection* c, const NetAddress* address, char* text, std::uint16_t* port);
std::uint16_t CONN_port(NetConnection* c);

int CONN_sameid(const NetId* a, const NetId* b);
