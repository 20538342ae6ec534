// The telephony modem device of a modem game (session type 6): lists the
// data modems the telephony service knows, places or answers a data call
// on the selected one from a thread of its own that pumps the thread's
// message queue, and once connected hands the call's byte stream to the
// serial layer, which then carries the packet layer's bytes.
//
// The service is the platform's (platform/telephony.h). It offers no
// device unless configured: by a program, or on first use by the settings
// TAPI_MODEMSVALUE ("NAME[,NAME...]"), TAPI_PHONEBOOKVALUE
// ("NUMBER=ADDR:PORT[,...]") and TAPI_LINEVALUE ("ADDR:PORT", where an
// answering line takes calls).
//
// Settled choices:
// - A call's byte stream is attached to the first free serial slot from
//   the top; the link's line settings then name that slot, so that the
//   cable device's free-space, read and write routines serve it.
// - The service needs no settling time and has no device configuration of
//   its own: the half-second pauses around enumeration and set-up, and the
//   second opening of the line to adjust that configuration, are not made.
// - Every wait for the telephony thread is bounded; the thread is joined,
//   never abandoned.
#pragma once

#include <cstdint>

#include "net/conn.h"

inline constexpr const char* TAPI_MODEMSVALUE = "Telephony modems";
inline constexpr const char* TAPI_PHONEBOOKVALUE = "Telephony phone book";
inline constexpr const char* TAPI_LINEVALUE = "Telephony line";

// Call status values.
inline constexpr std::int32_t TAPI_NONE = 0, TAPI_LINESETUP = 2, TAPI_NODEVICES = 7, TAPI_CONNECTED = 9,
                              TAPI_SETUPFAILED = 10, TAPI_DISCONNECTED = 11, TAPI_BUSY = 12, TAPI_NOANSWER = 13,
                              TAPI_PICKEDUP = 14, TAPI_REQUESTFAILED = 15;
inline constexpr std::int32_t TAPI_NOSUCHMODEM = static_cast<std::int32_t>(0x80000002u);
// The thread message that ends the telephony thread's pump.
inline constexpr std::uint32_t TAPI_ENDMESSAGE = 1224;
inline constexpr int TAPI_MAXMODEMS = 20;

int TAPI_enummodems();
const char* TAPI_modemname(int n);
std::uint32_t TAPI_selectmodem(int n);
int TAPI_choosemodem(int n);
// Opens the chosen modem's line for answering or dialling: 0, or 10 (no
// modem chosen, or no line) or 7 (no devices).
int TAPI_setup(int answer);
// The connected call's data rate, 0 when none.
std::uint32_t TAPI_callinfo();
// The call status (what the last call came to).
std::int32_t TAPI_status();

extern const NetDeviceOps tapi_device;
int TAPI_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
// A test that plays the whole line: TAPI_deviceopen calls this opener in
// place of its own (null: the telephony device again).
using TapiOpener = int (*)(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
void TAPI_useopener(TapiOpener opener);
// Forgets the modem list and the chosen modem, and ends a call (tests).
void TAPI_reset();
