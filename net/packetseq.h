// The sequenced packet layer: turns an unreliable byte stream or datagram
// device into a reliable, ordered packet link. 7-bit sequence numbers in
// a sliding window, cumulative acknowledgements, requests to resend the
// first missing frame, per-frame resend timers, keep-alives and an orderly
// hang-up. Every frame carries a CRC-16 frame check (core/crc.h), which
// the unsequenced layer uses too.
//
// Frame: 0xFE, payload length L (0-255), sequence, acknowledgement, frame
// check high byte, low byte, then L bytes. Sequence: 0-127 data (low 7
// bits of the send counter), 252 unsequenced data; with L = 0: 0-127 a
// request to resend that sequence, 251 keep-alive, 255 hang-up. The check
// is taken over the whole frame with its two check bytes 0.
//
// Window flags: the low 5 bits k give a window of n = 2^k / 2 frames
// (n - 1 send and n - 1 receive buffers); k is held to 2..7, as larger
// windows could not tell 7-bit sequence numbers apart. Bit 15 asks for a
// buffer for unsequenced packets. The game opens links with a maximum
// payload of 258 and window flags 7. A payload above 255 bytes cannot be
// framed and is refused.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/conn.h"

// Polls a link stays up without a good frame (400 at start-up); must not
// be 0 (an open with 0 is reported and refused). Shared by both packet
// layers.
extern std::atomic<std::uint32_t> packetlayer_timeout;

inline constexpr std::uint32_t PACKETLAYER_UNSEQBUFFER = 0x8000;

// With a null connection: the size of the state record; otherwise opens
// (waiting until the peer answers, the abort check gives up or the link
// dies) and returns 1 or 0.
std::uint32_t packetlayer_seqopen(NetConnection* c, const NetDeviceOps* device, std::uint32_t maxpayload,
                                  std::uint32_t windowflags);
// 1 when the packet was taken (queued or sent), 0 when the connection is
// closed or no send buffer is free.
int packetlayer_seqsend(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword);
void packetlayer_seqpoll(NetConnection* c);
// Hangs up and frees; 1 when the state was released.
int packetlayer_seqclose(NetConnection* c);
// The data-ready routine given to the device.
void packetlayer_seqreceive(NetConnection* c);
// For an open link of this layer: its free send buffers; -1 for a link of
// another protocol; 0 when not open.
int packetlayer_state(NetConnection* c);
// Stores the frame check of a sequenced frame of `length` bytes (6 + L).
void packetlayer_frame(std::uint8_t* frame, std::uint32_t length);

// The layer's table.
extern const PacketLayer packetlayer_sequenced;

// Opens a link on a device over the sequenced packet layer when the low
// byte of the window flags is nonzero, else over the unsequenced one,
// after giving it its type and each interval (in polls) it has not got.
int PKT_openlink(NetConnection* link, const NetDeviceOps* device, std::uint16_t type, std::uint16_t keepalive,
                 std::uint16_t ackinterval, std::uint16_t resendinterval, std::uint32_t maxpayload,
                 std::uint32_t windowflags);
