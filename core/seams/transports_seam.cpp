/*
 * Passes modem link opening to a routine a test may set, and answers 0 while none is set; the
 * modem queries report nothing.
 */
#include "core/seams/transports_seam.h"

namespace {
TransportSeamOpen tapiopen = nullptr;
}  // namespace

int TAPI_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags) {
  return tapiopen ? tapiopen(link, maxpayload, windowflags) : 0;
}

int TAPI_enummodems() { return 0; }
const char* TAPI_modemname(int) { return nullptr; }
std::uint32_t TAPI_selectmodem(int) { return 0; }
std::uint32_t TAPI_callinfo() { return 0; }

void TRANSPORTSEAM_settapiopen(TransportSeamOpen routine) { tapiopen = routine; }
