// The datagram endpoint shared by the IPX and UDP transports: one socket,
// one receive thread that fills a bounded queue of received datagrams
// (code and at most DGRAM_MAXDATA bytes of data), and the send, receive,
// discard and waiting routines of the transport table over it.
//
// The receive thread waits on the socket and on the endpoint's wake-up
// descriptor. Closing wakes the thread, waits for it to end and only then
// closes the socket, so the thread never reads a descriptor number that
// was given to somebody else meanwhile.
//
// While the queue is full the thread leaves datagrams in the socket until
// a receive or discard makes room.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "net/conn.h"
#include "platform/socket.h"
#include "platform/thread.h"

// The most data one datagram carries after its 4-byte code; longer data
// is cut to it.
inline constexpr std::uint32_t DGRAM_MAXDATA = 288;

struct DgramDatagram {
  NetAddress sender{};
  std::uint32_t tick = 0;
  std::uint32_t code = 0;
  std::uint16_t length = 0;
  std::uint8_t data[DGRAM_MAXDATA] = {};
};

struct DgramEndpoint;

// How an endpoint's transport reads and writes its socket.
struct DgramSocketOps {
  // One datagram (at most n bytes) and its sender's address block; -1 when
  // none is waiting or the sender is not one of this transport's.
  long (*readfrom)(int fd, std::uint8_t* buffer, std::size_t n, NetAddress* from, plat::SockError* err);
  // To an address block, or to the transport's broadcast address when
  // null; the bytes sent or -1.
  long (*sendto)(DgramEndpoint* e, const std::uint8_t* data, std::size_t n, const NetAddress* to);
  int (*same)(const NetAddress* a, const NetAddress* b);
};

struct DgramEndpoint {
  const DgramSocketOps* ops = nullptr;
  plat::Socket socket;
  plat::WakeFd wake;
  plat::Thread thread;
  std::atomic<bool> running{false};
  NetTransportReceive receive = nullptr;
  std::uintptr_t user = 0;
  NetAddress own{};
  std::uint16_t port = 0;
  std::size_t capacity = 0;
  // Offered every datagram before it is queued (sender, bytes with the
  // code); true when it was handled and must not be queued.
  std::function<bool(const NetAddress&, const std::uint8_t*, std::size_t)> intercept;
  std::mutex lock;
  std::deque<DgramDatagram> queue;
  std::mutex sendlock;
  // The name a finder looks for (IPX; empty: not finding).
  std::mutex filterlock;
  char filter[48] = {};
};

// Starts the receive thread of an endpoint whose socket, ops, own address
// and capacity are set. False when no thread could be started.
bool DGRAM_start(DgramEndpoint* e, NetTransportReceive receive, std::uintptr_t user);
// Stops the thread (wake, join), then closes the socket.
void DGRAM_stop(DgramEndpoint* e);
// A new endpoint's receive thread started: the endpoint, or null (and the
// endpoint freed) when no thread could be started.
void* DGRAM_launch(DgramEndpoint* e, NetTransportReceive receive, std::uintptr_t user);

// The 4-byte big-endian code and the data (cut to DGRAM_MAXDATA) as one
// datagram; the datagram's length.
std::size_t DGRAM_build(std::uint32_t code, const std::uint8_t* data, std::uint32_t length,
                        std::uint8_t out[4 + DGRAM_MAXDATA]);

int DGRAM_send(DgramEndpoint* e, const NetAddress* to, std::uint32_t code, const std::uint8_t* data,
               std::uint32_t length);
std::int32_t DGRAM_receive(DgramEndpoint* e, const NetAddress* from, NetAddress* sender, std::uint32_t* code,
                           std::uint8_t* buffer, std::uint32_t maximum);
int DGRAM_discard(DgramEndpoint* e, const NetAddress* from, std::uint32_t code);
int DGRAM_waiting(DgramEndpoint* e);

// The same as transport routines of an endpoint (NetTransportOps slots).
void DGRAM_slotclose(void* endpoint);
int DGRAM_slotcansend(void* endpoint);
int DGRAM_slotwaiting(void* endpoint);
int DGRAM_slotsend(void* endpoint, const NetAddress* to, std::uint32_t code, const std::uint8_t* data,
                   std::uint32_t length);
std::int32_t DGRAM_slotreceive(void* endpoint, const NetAddress* from, NetAddress* sender, std::uint32_t* code,
                               std::uint8_t* buffer, std::uint32_t maximum);
int DGRAM_slotdiscard(void* endpoint, const NetAddress* from, std::uint32_t code);
std::uint16_t DGRAM_slotport(void* endpoint);
int DGRAM_slotlocal(void* endpoint, NetAddress* out);
