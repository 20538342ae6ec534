// The commentary speech player. The commentary cue logic hands it lists of
// phrase numbers (entries of the commentary bank "COMNTARY.DAT"); the
// player reads a list's phrases in chained background loads into one
// buffer, joined so that they play as one stream, and plays the stream
// through one fed voice of the sound engine at 11025 Hz, or 22050 Hz when
// the first phrase lies in 292-2090 (the optional block, dropped while the
// commentary setting is off). Beside the playing list it keeps a pending
// list that callers build phrase by phrase, up to three deferred lists
// that start after a delay in frame ticks once the player is idle, and one
// follow-up phrase played when the current list ends. The host of a network
// game sends every list it starts as game message 12 to the players that
// take commentary (flags 0x100002); a machine that receives one stops its
// own commentary and plays the received list.
//
// Bank entry: bytes 0-1 unused; bytes 2-3 the low 16 bits of the phrase's
// data length L (u16 little-endian; the high 16 bits are those of the
// entry size, rounded up to 4, minus 4); then L bytes of 9-byte blocks
// (audio/speechadpcm.h), the last one end-marked. Each later phrase of a
// list is loaded over the end-marked last block of the one before it, so
// the stream is the sum of the data lengths minus 9 bytes per joint.
//
// Message 12 (little-endian): u8 12, then the n phrase numbers (i32 each)
// and -1: 4n + 5 bytes.
//
// States: 0 idle, 1 list accepted, 2 loading (once per phrase), 3 loaded,
// 4 playing.
//
// Threads: the state machine runs on the game thread; the fill routine
// runs in the mixing of the sound engine (under the sound lock) and shares
// only the playing flag and the read position with the game thread, which
// are atomics. The voice is started under the sound lock.
//
// Settled here:
// - Every list store holds 10 slots, 9 phrases and the -1: a list longer
//   than that is refused, and so is a 10th phrase added to the pending
//   list (a second -1 after nine phrases as well).
// - A list is refused (silently, with a diagnostic for damaged data) when
//   the bank is not open or a phrase is not an entry of it, or an entry is
//   too small to hold its header and one block (13 bytes). An entry whose
//   length L is below 9 or above its size minus 4 is damaged: moving it
//   into place would overrun the buffer, so the whole list is dropped when
//   it is loaded. A load that cannot be queued or does not arrive drops it
//   too.
// - The fill routine never decodes past the end of the joined stream as
//   loaded, whether or not the last block carries its end mark, and hands
//   the mixer only the samples decoded from blocks.
// - A received message 12 is checked as peer input: exactly 4n + 5 bytes
//   with n <= 9, type 12, the -1 in its place and every phrase in 0-2227;
//   anything else is ignored. A received list is played but never sent on,
//   not even by a host.
// - When the engine stops the voice from outside while it plays (another
//   sound takes it over, the engine shuts down), the player notices at its
//   next step and ends the list as if its stream had ended.
// - The playing flag is set under the sound lock together with the voice
//   start, so the first piece the mixer asks for is already speech.
// - Closing the bank stops the player first (nothing is left loading into
//   or playing from the buffer).
// - The voice plays through the sound engine's voice output, so that a stop
//   of its voice from the engine (the shutdown, a take-over) stops the
//   mixer voice as well; its levels are half the commentary volume.
#pragma once

#include <cstdint>

inline constexpr int SPEECH_PHRASES = 2228;
inline constexpr std::uint32_t SPEECH_INDEXBYTES = SPEECH_PHRASES * 12;  // 26,736
inline constexpr int SPEECH_LISTSLOTS = 10;                              // 9 phrases and the -1
inline constexpr int SPEECH_DEFERRED = 3;
inline constexpr int SPEECH_MESSAGE = 12;
inline constexpr std::uint32_t SPEECH_TAKERS = 0x100002;  // player flags of a client that takes commentary
inline constexpr int SPEECH_FILLBYTES = 2048;

// The commentary settings, set from the settings block (the commentary
// switch at every match start, the volume with the sound options): the
// player's own, read wherever the match asks whether to speak.
struct CommentarySettings {
  std::uint8_t on = 1;        // 0: commentary off (the optional block is dropped)
  std::uint8_t volume = 127;  // 0-127
};
extern CommentarySettings commentarysettings;

// The shared flags byte of streamed loads: bit 0x02 marks a chained
// background load in progress (the player's own bank chain, or a
// celebration bank of the match); other streamed loads keep out while it
// is set, and whoever set it clears it when its chain ends.
extern std::uint8_t loadflags;
inline constexpr std::uint8_t backgroundloadflag = 0x02;
// The commentary volume, 0-127 (kept in range).
void SPEECH_setvolume(int volume);
int SPEECH_volume();

void SPEECH_open(const char* name, std::uint32_t indexbytes);
void SPEECH_close();

// What the player tells the commentary cues above it (match/cue.h): the
// bank opened (CUE_groupsinit: the cues' used-flags store is made) and
// closed (CUE_groupsexit: it is freed). The cues fill the table when their
// module starts; an empty entry does nothing.
struct SpeechCueRoutines {
  void (*groupsinit)();
  void (*groupsexit)();
};
extern SpeechCueRoutines speechcueroutines;

// 1 when the first phrase of a list (ended by -1) lies in the optional
// block 292-2090, else 0 (also for a null list).
int CUE_optionalsample(const std::int32_t* list);

// A list of phrase numbers ended by -1 (read up to its -1, at most 10
// words).
void SPEECH_playlist(const std::int32_t* list);
void SPEECH_play(std::int32_t phrase);
void SPEECH_queuenext(std::int32_t phrase);
void SPEECH_stop();
void SPEECH_service();
// The frame pacing's speech service: SPEECH_service; returns 0.
int SPEECH_clipservice();

// The pending list.
void SPEECH_listclear();
void SPEECH_listadd(std::int32_t phrase);
void SPEECH_listend();
void SPEECH_listplay();
void SPEECH_listdefer(std::int32_t delay);
int SPEECH_nodeferred();
void SPEECH_cleardeferred();

// The stream fill routine given to the sound engine as its data-request
// callback: 0 with a piece of 16-bit mono samples, 1 when none.
int SPEECH_fill(const void** samples, std::int32_t* count);

// Game message 12 as received from the network (the game message layer
// hands every one here): checked, then the local commentary stops and the
// list plays.
void SPEECH_receive(const std::uint8_t* message, std::uint32_t length);
// Tests: called with every received list SPEECH_receive accepts (ended by
// -1), before it plays; returns the hook it replaces.
using SpeechHeardHook = void (*)(const std::int32_t* list);
SpeechHeardHook SPEECH_sethearhook(SpeechHeardHook hook);

// The player's state (0 idle); non-zero while a list loads or plays.
int SPEECH_state();
// 1 while the commentary streams a sample (its playing flag, which the
// fill clears at the end mark), else 0. The scoring celebration keeps
// quiet while the announcer speaks.
int SPEECH_busy();

// What the player holds, for tests.
struct SpeechView {
  int state;
  bool playing;
  bool bankopen;
  std::int32_t voice;     // engine voice id, -1 none
  std::int32_t rate;      // of the list playing (0 none)
  std::int64_t buffer;    // bytes of the joined buffer (0 none)
  std::int64_t stream;    // bytes of the joined stream as loaded
  std::int64_t readpos;   // the fill's read position in it
  std::int32_t followup;
  int pending;            // words in the pending list
  int deferred;
  std::int32_t firstdelay;  // of the first deferred list
};
SpeechView SPEECH_view();
