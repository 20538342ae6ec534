/*
 * Keeps the log of a play in a fixed array and carries it from the host to the clients. Posters
 * fill the shared staging record, and EVT_post stamps the clock and copies it in, so the record
 * can be reused at once. EVT_netmessage writes the entries byte by byte and EVT_netreceive reads
 * them back in the same order, so a change to one needs the same change in the other.
 */
#include "sim/playlog.h"

#include <algorithm>

#include "core/debug.h"
#include "league/bytes.h"
#include "net/netgame.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"

PlayLogEvent curlogevent;

namespace {

PlayLogEvent playlog[EVT_MAXENTRIES];
// Entries below this count are valid; whatever lies above it is left over and must not be read.
std::uint16_t logcount = 0;

// The reference of a message entry: team x 256 + slot, or -1.
bool knownref(std::int32_t ref) {
  if (ref == -1) return true;
  if (ref < 0 || ref > 0xFFFF) return false;
  // Team 1, slot 5 is 261: the shift gives back 1 and the mask 5. The range test comes first so
  // that a stray negative or large value is not split into a team and a slot.
  return PLYR_get(ref >> 8, ref & 255) != nullptr;
}

}  // namespace

void EVT_reset() {
  logcount = 0;
  curlogevent = PlayLogEvent{};
}

// Unlike EVT_reset, this leaves the staging record as it was.
void EVT_clear() { logcount = 0; }

void EVT_post() {
  curlogevent.clock = clockseconds;
  if (logcount >= EVT_MAXENTRIES) {
    errorf("EVT_post - the play log is full (%d entries), kind %d not kept\n", EVT_MAXENTRIES, curlogevent.kind);
    return;
  }
  playlog[logcount++] = curlogevent;
}

std::uint16_t EVT_count() { return logcount; }

const PlayLogEvent* EVT_get(int index) {
  if (index < 0 || index >= logcount) return nullptr;
  return &playlog[index];
}

std::vector<std::uint8_t> EVT_netmessage(int lastindex, int endspot) {
  int n = logcount;
  if (n > EVT_MSGMAXENTRIES) {
    errorf("EVT_netsend - %d log entries, only the first %d are sent\n", n, EVT_MSGMAXENTRIES);
    n = EVT_MSGMAXENTRIES;
    lastindex = std::min(lastindex, n - 1);
  }
  // Sized to fit exactly: three entries make 6 + 16 x 3 = 54 bytes. Any field added below must
  // also raise EVT_MSGENTRY.
  std::vector<std::uint8_t> message(EVT_MSGHEADER + EVT_MSGENTRY * static_cast<std::size_t>(n));
  ByteWriter w(message);
  w.u8(NETM_PLAYLOG);
  w.u8(static_cast<std::uint8_t>(n));
  w.le16(static_cast<std::uint16_t>(lastindex));
  w.le16(static_cast<std::uint16_t>(endspot));
  for (int i = 0; i < n; i++) {
    const PlayLogEvent& e = playlog[i];
    w.u8(e.kind);
    w.u8(e.sub);
    w.le16(static_cast<std::uint16_t>(e.x));
    w.le16(static_cast<std::uint16_t>(e.y));
    w.le16(e.clock);
    w.le32(e.extra);
    // Widened with its sign, so that "no player" arrives as -1 in 32 bits, which knownref accepts.
    w.le32(static_cast<std::uint32_t>(static_cast<std::int32_t>(e.player)));
  }
  return message;
}

void EVT_netsend(int lastindex, int endspot) {
  if (!NETG_ishost(1)) return;
  const std::vector<std::uint8_t> message = EVT_netmessage(lastindex, endspot);
  NETG_broadcast(message.data(), static_cast<int>(message.size()), NETG_ALLCLIENTS);
}

int EVT_netreceive(std::span<const std::uint8_t> message, int* lastindex, int* endspot) {
  if (NETG_ishost(1)) {
    errorf("EVT_netreceive - message 46 is the host's own, dropped\n");
    return 0;
  }
  ByteReader r(message);
  const std::uint8_t type = r.u8();
  const int n = r.u8();
  std::int16_t last = static_cast<std::int16_t>(r.le16());
  const std::int16_t spot = static_cast<std::int16_t>(r.le16());
  // Testing for the exact size rules out both a cut message and one with bytes to spare, so the
  // reads in the loop stay inside it.
  if (!r.ok() || type != NETM_PLAYLOG || message.size() != EVT_MSGHEADER + EVT_MSGENTRY * static_cast<std::size_t>(n)) {
    errorf("EVT_netreceive - message 46 of %zu bytes does not hold its entries, dropped\n", message.size());
    return 0;
  }
  // Entries are gathered here first, so a bad one found late leaves the log untouched. The count
  // is a single byte, at most 255, and so fits the array.
  PlayLogEvent entries[EVT_MSGMAXENTRIES];
  for (int i = 0; i < n; i++) {
    PlayLogEvent& e = entries[i];
    e.kind = r.u8();
    e.sub = r.u8();
    e.x = static_cast<std::int16_t>(r.le16());
    e.y = static_cast<std::int16_t>(r.le16());
    e.clock = r.le16();
    e.extra = r.le32();
    const std::int32_t ref = static_cast<std::int32_t>(r.le32());
    if (e.kind > EVT_MAXKIND) {
      errorf("EVT_netreceive - message 46 entry %d has kind %d, dropped\n", i, e.kind);
      return 0;
    }
    if (!knownref(ref)) {
      errorf("EVT_netreceive - message 46 entry %d names no player (%d), dropped\n", i, ref);
      return 0;
    }
    e.player = static_cast<std::int16_t>(ref);
  }
  // With no entries, a last index of 0 becomes -1.
  if (last >= n) last = static_cast<std::int16_t>(n - 1);
  std::copy(entries, entries + n, playlog);
  logcount = static_cast<std::uint16_t>(n);
  if (lastindex) *lastindex = last;
  if (endspot) *endspot = spot;
  return 1;
}
