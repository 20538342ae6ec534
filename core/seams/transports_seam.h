// Stand-in: the serial-cable and modem (telephony) transports. None is
// offered: no cable or modem link opens, unless a test configures a
// stand-in link opener.
#pragma once

#include <cstdint>

#include "net/conn.h"

// Open a cable or modem link (sequenced packet layer when the low byte of
// the window flags is nonzero); 1 when open.
int SERIAL_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
int TAPI_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
// The telephony service's modems: none.
int TAPI_enummodems();
const char* TAPI_modemname(int n);
std::uint32_t TAPI_selectmodem(int n);
std::uint32_t TAPI_callinfo();

// Tests: make the link openers call these routines (null: fail again).
using TransportSeamOpen = int (*)(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
void TRANSPORTSEAM_setserialopen(TransportSeamOpen routine);
void TRANSPORTSEAM_settapiopen(TransportSeamOpen routine);
