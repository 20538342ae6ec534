// Stand-in: the modem (telephony) transport. No modem is offered and no
// modem link opens, unless a test configures a stand-in link opener.
#pragma once

#include <cstdint>

struct NetConnection;  // net/conn.h

// Open a modem link (sequenced packet layer when the low byte of the
// window flags is nonzero); 1 when open.
int TAPI_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
// The telephony service's modems: none.
int TAPI_enummodems();
const char* TAPI_modemname(int n);
std::uint32_t TAPI_selectmodem(int n);
std::uint32_t TAPI_callinfo();

// Tests: make the link openers call these routines (null: fail again).
using TransportSeamOpen = int (*)(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
void TRANSPORTSEAM_settapiopen(TransportSeamOpen routine);
