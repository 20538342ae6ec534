// Stand-in: the IPX, serial-cable and modem (telephony) transports. None
// is offered: IPX does not register and no cable or modem link opens,
// unless a test configures a stand-in provider or link opener.
#pragma once

#include <cstdint>

#include "net/conn.h"

// Registers the IPX provider (renamed to `name` when given); its
// identifier, or null when IPX is not available.
const NetId* IPX_register(const char* name);
// Open a cable or modem link (sequenced packet layer when the low byte of
// the window flags is nonzero); 1 when open.
int SERIAL_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
int TAPI_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
// The telephony service's modems: none.
int TAPI_enummodems();
const char* TAPI_modemname(int n);
std::uint32_t TAPI_selectmodem(int n);
std::uint32_t TAPI_callinfo();

// Tests: make IPX_register register this provider (null: none again), and
// make the link openers call these routines (null: fail again).
void TRANSPORTSEAM_setipx(const NetProtocolOps* protocol, NetProvider* descriptor);
using TransportSeamOpen = int (*)(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
void TRANSPORTSEAM_setserialopen(TransportSeamOpen routine);
void TRANSPORTSEAM_settapiopen(TransportSeamOpen routine);
