// Stand-in: what the front end's save layer, the quit confirmation and the
// league's record checks need of match flow, which is not built yet: the
// saved-game snapshot, the instant replay's moved flag, the field-text
// message queue and the stadium scene's current values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The saved-game snapshot, the body of chunk SVGM: byte 0 the valid flag
// (1: holds a game), then the two match team blocks (each beginning with
// its team number), then the match state (zeros in the stand-in).
inline constexpr std::size_t SVGM_BYTES = 23098;
inline constexpr std::size_t SVGM_TEAMAT[2] = {1, 1 + 11490};
std::uint8_t* SVGM_record();
// Reads chunk SVGM of a store slot into the snapshot.
void SVGM_read(int slot);
// Takes a snapshot of the match state (the stand-in: the two match team
// blocks as they stand, valid) and writes it as chunk SVGM of the slot.
void SVGM_savecurrent(int slot);
// -1 when the snapshot holds no game, 0 when one of its teams is a custom
// team that no longer exists, else 1.
int SVGM_validate();

// Nonzero while an instant replay has moved the camera (the stand-in: 0).
int RPLY_moved();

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
