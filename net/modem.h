// The Hayes modem dialogue on a serial port (one of the serial layer's
// users): attention, reset and initialisation, dialling and answering,
// and the result codes the modem answers with.
//
// Settled choices:
// - A verbose result counts once its line has ended (the text read so far
//   ends in it and a control character), so that "CONNECT 28800" is not
//   taken for "CONNECT" before its rate has arrived.
// - Every result text is read within 40 characters; control characters are
//   kept as '_'.
// - The modem device's line settings hold one initialisation string (the
//   link's `initstring`, "AT" when empty), no speaker flag and no dial
//   command of their own: it dials with "ATD".
// - A port whose line was up stays open after the device closes, until the
//   reset task has hung the modem up and reset it; the task then closes it.
//   An open of the same port before that takes the port back from the
//   task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/conn.h"

inline constexpr std::size_t MODEM_MAXRESPONSE = 40;

// The result a response text (control characters as '_') holds so far:
// its value, or -1 while none. `numeric` says the modem has answered in
// numeric form before (a bare run of digits then counts too); it is set
// when a numeric form matches.
int MODEM_match(const char* text, std::size_t length, bool* numeric);

int MODEM_command(int port, const char* text, int purgesend);
int MODEM_response(int port, std::uint32_t ticks);
int MODEM_attention(int port);
int MODEM_init(int port, const char* text);
int MODEM_reset(int port);
int MODEM_hangup(int port);
int MODEM_dial(int port, const char* number, const char* dialcommand, int tone);
int MODEM_autoanswer(int port);
int MODEM_answer(int port);
int MODEM_speakeroff(int port);
int MODEM_waitconnect(int port);
// The text of the last result matched.
std::string MODEM_lastresult();
// Clears the abort flag (set when a wait reported an error).
void MODEM_clearabort();

// The modem device (session type 4) and its opener: the packet layers over
// a line the modem dialled or answered.
extern const NetDeviceOps modem_device;
int MODEM_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
// The system task that hangs up and resets the modems of closed links (it
// removes itself when none is left).
std::uint32_t MODEM_resettask(std::uint32_t value, std::uint32_t late);
// Whether port index `port` (0-15) waits for that reset.
bool MODEM_resetpending(int port);
