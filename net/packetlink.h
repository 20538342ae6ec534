// What the two packet layers do alike around their frames: checking a
// device table, opening a link and waiting for the peer's first good
// frame, and closing it with hang-up frames. Used by net/packetseq and
// net/packetunseq only.
#pragma once

#include <cstdint>
#include <functional>

#include "net/conn.h"
#include "platform/sync.h"

// Whether every routine of the device table is there.
bool PKT_devicecomplete(const NetDeviceOps* device);
// 0 refuses an open after the report "packetlayer_timeout - MUST BE NONZERO".
bool PKT_timeoutset();
// Opens the device with `ready` and waits, a round at a time, until
// `answered` (the peer's first good frame), the abort check or the link's
// death. While it waits the closed callback is silenced (a failing open
// reports no loss) and the alive countdown held. True when the link is
// open (alive = packetlayer_timeout); on false the link is out of the
// queues, its device closed and no receive is under way (`receiving` is
// taken once), and the caller frees its state.
bool PKT_openwait(NetConnection* c, const NetDeviceOps* device, NetDataReady ready,
                  const std::function<bool()>& answered, plat::RecursiveLock& receiving);
// The first step of a poll: the alive countdown runs down (at 0 the
// timeout callback may give a new one). False when the link has died now
// (countdown out or line down).
bool PKT_pollalive(NetConnection* c, const NetDeviceOps* device);
// Closes a link: out of the open queue, up to four hang-up frames while the
// line is up (one tick apart), three ticks for them to leave, the device
// closed. True when the state may be freed now (no receive is under way).
bool PKT_close(NetConnection* c, const NetDeviceOps* device, const std::function<bool()>& hangup,
               plat::RecursiveLock& receiving);
