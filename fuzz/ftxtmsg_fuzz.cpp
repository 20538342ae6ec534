// The four field-text messages (52 banner, 53 closing, 54 field message,
// 55 play event) on any bytes, received by a client or a host of a
// pretended network game, from the other machine's link or from none. The
// first byte chooses the receiving side and the link; the rest is the
// message, handed to the hook its first byte names. Nothing may be taken
// by a host (but the penalty answer) or from no link.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "match/fieldtext.h"
#include "match/ftxtmsg.h"
#include "match/penmenu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 2) return 0;
  const bool host = (data[0] & 1) != 0;
  const bool nolink = (data[0] & 2) != 0;
  NetPlayer* me = NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  if (!me) return 0;
  NetPlayer* other = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 1);
  if (!other) return 0;
  FTXT_init(nullptr);
  const std::span<const std::uint8_t> message(data + 1, size - 1);
  const NetConnection* from = nolink ? nullptr : &me->link;
  int taken = 0;
  switch (message[0]) {
    case NETM_FTXTBANNER: taken = FTXT_netbanner(from, message); break;
    case NETM_FTXTCLOSE: taken = FTXT_nettext(from, message); break;
    case NETM_FTXTEVENT: taken = FTXT_netevent(from, message); break;
    case NETM_FTXTPLAY: taken = FTXT_netplayevent(from, message); break;
    default: break;
  }
  const bool answer = message.size() >= 2 && message[0] == NETM_FTXTEVENT && message[1] == 12;
  if (taken && nolink) __builtin_trap();
  if (taken && host && !answer) __builtin_trap();
  if (taken && answer) __builtin_trap();  // no decision is ever open here
  FTXT_exit();
  NETG_shutdown();
  return 0;
}
