// Messages 36, 37, 39 (play calling over the network) and 74 (a team's
// audibles) on any bytes,
// received by a client or a host of a pretended network game, from the
// peer's link, the machine's own record or none. The first byte chooses
// the receiving side (bit 0 host), the sender (bits 1-2) and the windows'
// stages (bits 3-5); the rest is the message. Only exact lengths are taken,
// 36 only on a client, 37 only on the host, and what is taken leaves the
// stages and the flip word in range; a dropped message changes nothing
// (74: neither team's audible table).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "league/matchteam.h"
#include "match/atline.h"
#include "match/audibles.h"
#include "match/pcallnet.h"
#include "match/playselect.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  const bool host = (data[0] & 1) != 0;
  const int sender = (data[0] >> 1) & 3;
  NetPlayer* me = NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  if (!me) return 0;
  me->firstslot = 0;
  me->controllers = 2;
  NetPlayer* other = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 1);
  if (!other) return 0;
  other->firstslot = 4;
  other->controllers = 2;
  PCALL_resetselect();
  pcallstate = 3;
  coachcaptains[0] = 0x45;
  coachcaptains[1] = 0x41;
  pcallselect[0].stage = (data[0] & 8) ? PS_PEER : PS_PERSON;
  pcallselect[1].stage = (data[0] & 16) ? PS_PEER : PS_DONE;
  if (data[0] & 32) pcallselect[1].stage = PS_COMPUTER;
  pcallflip = 0;
  std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
  controllerteam[4] = controllerteam[5] = 1;  // the peer plays team 1
  matchteams[0].matcharea.fill(0x11);
  matchteams[1].matcharea.fill(0x22);
  const std::uint16_t before[] = {pcallselect[0].stage, pcallselect[1].stage, pcallstate, pcallplay[0],
                                  pcallplay[1], coachcaptains[0], coachcaptains[1]};
  const std::span<const std::uint8_t> m(data + 1, size - 1);
  const NetConnection* from = sender == 0 ? &other->link : sender == 1 ? &me->link : nullptr;
  int taken = 0;
  const int type = m.empty() ? 0 : m[0];
  if (type == NETM_PCALLSTART) taken = PCALL_netstart(from, m);
  else if (type == NETM_PCALLCHOICE) taken = PCALL_netplay(from, m);
  else if (type == NETM_AUDIBLES) taken = PBOOK_netaudibles(from, m);
  else taken = PCALL_netreceivestate(from, m);
  if (taken && type == NETM_PCALLSTART && (host || m.size() != PCALL_STARTBYTES)) __builtin_trap();
  if (taken && type == NETM_PCALLCHOICE && (!host || m.size() != PCALL_CHOICEBYTES)) __builtin_trap();
  if (taken && type == NETM_AUDIBLES && (m.size() != AUDS_MESSAGEBYTES || sender != 0 || m[1] != 1))
    __builtin_trap();
  if (taken && type != NETM_PCALLSTART && type != NETM_PCALLCHOICE && type != NETM_AUDIBLES &&
      m.size() != PCALL_STATEBYTES)
    __builtin_trap();
  if (!taken && type == NETM_AUDIBLES) {
    auto is = [](const auto& a, std::uint8_t v) { return std::all_of(a.begin(), a.end(), [v](std::uint8_t b) { return b == v; }); };
    if (!is(matchteams[0].matcharea, 0x11) || !is(matchteams[1].matcharea, 0x22)) __builtin_trap();
  }
  for (const PlaySelect& ps : pcallselect)
    if (ps.stage > PS_DONE) __builtin_trap();
  if (pcallflip != 0 && pcallflip != 0x2000) __builtin_trap();
  const std::uint16_t after[] = {pcallselect[0].stage, pcallselect[1].stage, pcallstate, pcallplay[0],
                                 pcallplay[1], coachcaptains[0], coachcaptains[1]};
  if (!taken)
    for (std::size_t i = 0; i < std::size(before); i++)
      if (before[i] != after[i]) __builtin_trap();
  NETG_shutdown();
  return 0;
}
