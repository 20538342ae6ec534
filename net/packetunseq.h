// The unsequenced packet layer: the light stream protocol of a link
// opened without sequencing. It frames packets, checks them with the
// CRC-16 frame check of the sequenced layer and delivers every good packet
// at once in arrival order, and keeps the link alive; it neither numbers,
// acknowledges nor resends. A packet the device cannot take now is
// dropped.
//
// Frame: 0xFE, payload length L (1-254 data, 0 keep-alive, 255 hang-up),
// frame check high byte, low byte, then L bytes; the check is taken over
// the whole frame with its two check bytes 0. A packet longer than 254
// bytes (or the maximum payload) cannot be framed and is refused.
#pragma once

#include <cstdint>

#include "net/conn.h"

// With a null connection: the size of the state record; otherwise opens
// (waiting until the peer answers, the abort check gives up or the link
// dies) and returns 1 or 0.
std::uint32_t packetlayer_open(NetConnection* c, const NetDeviceOps* device, std::uint32_t maxpayload,
                               std::uint32_t windowflags);
// 0 when the connection is closed; otherwise 1, also when the device had
// no room and the packet was dropped.
int packetlayer_send(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword);
void packetlayer_poll(NetConnection* c);
int packetlayer_close(NetConnection* c);
// The data-ready routine given to the device.
void packetlayer_receive(NetConnection* c);

extern const PacketLayer packetlayer_unsequenced;
