// Stand-in: what the quit confirmation and the league's record checks need
// of match flow, which is not built yet: the field-text message queue and the stadium scene's current values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A field message {handler kind, arguments, text buffer} queued for the
// field text. The all-time record notice is kind 175 with the record
// number, the team number, the old value and the old holder's name.
struct FieldMessage {
  int kind = 0;
  int record = 0;
  int team = 0;
  int oldvalue = 0;
  char text[20] = {};
};
void FTXT_queuemessage(const FieldMessage& message);

// The stadium scene's seven current values.
extern std::uint16_t stadiumscene[7];

// Tests: the field messages queued since the last take; everything back
// to its start.
std::vector<FieldMessage> FTXTSEAM_take();
void SVGMSEAM_reset();
