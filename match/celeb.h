// Scoring celebrations: after a score the scorer may perform one of the
// celebration animations. One runs at a time. Its animation bank loads in
// the background; once the bank is there the celebration (animation 59)
// starts on the scorer's model, and when it has played he goes back to his
// rest pose (54) and the bank is released. The variants are used in turn
// from a random one each match. The host of a network game mirrors start
// and end to the clients.
//
// The scorer's model flags used here are the animation's byte of his
// display flags (bits 16-23): bit 16 holds the model to its animation (no
// other starts), bit 17 is set while the animation runs, bit 20 while the
// scorer still runs to his celebration spot; bits 22 and 23 are kept at the
// end. Bit 4 (gravity) is off while he celebrates.
//
// Messages (little-endian), sent by the host to every client in the match
// (flags 0x100002):
//   42 start  5 bytes: u8 42, u8 team of the scorer, u8 his slot, u16 variant.
//   43 end    1 byte:  u8 43 (only when the host's own player holds 0x100000).
//
// Settled here:
// - A celebration whose bank never arrives, or whose animation 59 never
//   starts, ends after CELEB_TIMEOUT game ticks of waiting (rest pose, bank
//   released) with a diagnostic, instead of waiting for ever.
// - Bit 1 of the shared load-busy byte, which the commentary and the
//   portrait loads wait on, is clear after every way out: the end (also from
//   the time-out, message 43, CELEB_stop and the pause menus) always clears
//   it.
// - 42 is taken only on a client, from the host, at exactly 5 bytes, with
//   team 0 or 1, a slot that names a field player and a variant of 0-11 (11
//   is the forced variant the scorer's behaviour may choose; the bank table
//   has its entry). 43 is taken only on a client, from the host, at exactly
//   1 byte. Anything else is dropped with a diagnostic and changes nothing.
// - A 42 that arrives while a celebration runs ends that one first, so that
//   its bank is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/celebword.h"

struct DisplayObject;
struct FieldPlayer;
struct NetConnection;

inline constexpr std::uint8_t CELEB_STARTMSG = 42;
inline constexpr std::uint8_t CELEB_ENDMSG = 43;
inline constexpr std::size_t CELEB_STARTBYTES = 5;
inline constexpr std::size_t CELEB_ENDBYTES = 1;
static_assert(CELEB_STARTBYTES == 1 + 1 + 1 + 2);
inline constexpr int CELEB_ANIM = 59;
inline constexpr int CELEB_RESTANIM = 54;
inline constexpr int CELEB_TIMEOUT = 600;  // game ticks of waiting for the bank and the start
inline constexpr std::uint32_t CELEB_NETMASK = 0x100002;
inline constexpr std::uint32_t CELEB_ENDFLAG = 0x100000;

// The animation bank of each variant.
inline constexpr std::uint16_t CELEB_BANKS[12] = {53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 63};

// The variant word and the scorer's model flags are shared with the
// scorer's behaviour: sim/celebword.h.

// What a celebration asks of the animation layer; tests put in their own.
struct CelebLayer {
  std::uint32_t (*loadbank)(std::uint32_t entry);  // background load; the handle
  void (*release)(std::uint32_t entry);
  int (*playanim)(FieldPlayer* player, int id);    // 0 started
  void (*advance)(DisplayObject* model, std::int32_t time);
  void (*holdsequence)(DisplayObject* model);      // the current sequence is also the next
};
// Null puts the game's layer back.
void CELEB_setlayer(const CelebLayer* layer);

void CELEB_init();
void CELEB_start(FieldPlayer* player);
void CELEB_update();
void CELEB_end();
void CELEB_stop();
int CELEB_active();
// The ball at the ball point of the scorer's model.
void CELEB_posemodel(FieldPlayer* player);
// The close-up camera follows the scorer (ends any running close-up).
void CELEB_leavefield(FieldPlayer* player);
// The player the celebration camera stays on (the scorer when his variant
// holds the camera on him); null none.
void CELEB_setcamera(FieldPlayer* player);
FieldPlayer* CELEB_camera();
FieldPlayer* CELEB_subject();
// Whether animation 59 has started in this celebration.
int CELEB_started();

// The celebration sequences of a player's model are the alternatives of
// key CELEB_SEQUENCEKEY in his banks; each carries four parameter bytes:
// the sequence class, the partner pattern, the facing mode and one more.
// The first alternative of the class asked for gives its bytes to
// `params`: 1 found, 0 none (no model, no such key, or none of the class).
inline constexpr std::uint16_t CELEB_SEQUENCEKEY = 6;
int CELEB_findsequence(FieldPlayer* player, int classbyte, int params[4]);

// Messages 42 and 43.
void CELEB_startmessage(std::uint8_t out[CELEB_STARTBYTES], int team, int slot, int variant);
// The receive hooks of the dispatcher: 1 when the message was taken.
int CELEB_netstart(const NetConnection* from, std::span<const std::uint8_t> message);
int CELEB_netend(const NetConnection* from, std::span<const std::uint8_t> message);

// Tests: idle, no subject, no camera, the game's layer, variant 0, the wait
// count cleared.
void CELEB_clear();
