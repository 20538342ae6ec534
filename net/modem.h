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
