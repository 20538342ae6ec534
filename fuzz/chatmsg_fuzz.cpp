// Chat messages 24 and 25 as a peer sends them, to a host or a client,
// straight to the chat handler (past the dispatch table). The first byte
// picks the side (bit 0 host) and whether the message comes from this
// machine's own record (bit 1, the host's loopback copy); the rest is the
// message.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "frontend/chat.h"
#include "fuzz/netgamefuzz.h"
#include "net/netgame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    static HeapDesc h = gmemheap0;
    h.size = 1u << 20;
    GMEM_init(&h);
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  const bool host = data[0] & 1;
  NetPlayer* me = NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  NetPlayer* peer = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 0);
  if (!me || !peer) return 0;
  LOBBY_newchatlines(CHAT_LINES, CHAT_LINECHARS);
  std::vector<std::uint8_t> m(data + 1, data + size);
  LOBBY_receivechat((data[0] & 2) ? me->conn : peer->conn, m.data(), static_cast<std::uint32_t>(m.size()));
  for (int i = 0; i < LOBBY_chatcount(); i++)
    if (!LOBBY_chatline(i)[0]) __builtin_trap();  // a line is never left without a character
  LOBBY_freechatlines();
  NETG_shutdown();
  return 0;
}
