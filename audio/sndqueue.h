// Voice buffer queues: a ring of pieces (frames of sample data handed over
// by a caller) that one engine voice plays one after the other through the
// mixer's queue source (audio/sndsource.h). Up to 16 queues; each lives at
// the start of a block of memory its caller gives, the ring of entries
// right after the queue record.
//
// A piece is {number, frames, user data}: the number is given by the
// queue (it grows by one per piece), the user data is where the piece's
// frames lie, as the source reads them. The queue source takes the piece
// at the read position (it becomes the current piece: the one before it is
// finished with, and the release routine gets its user data back), and
// acknowledges the frames it used, which the consumed routine hears of.
// A queue of capacity n holds at most n - 1 queued pieces, so that the
// current piece's entry is never written over.
//
// Status codes: -10 the engine is not started, -9 no free queue slot or
// voice, -13 the queue is full, -8 a bad queue or a block too small for
// one piece.
//
// The stream voice (SND_startstreamvoice) plays a queue: its format word
// holds the rate in Hz in the low 16 bits, and in the high 16 bits the
// channels (1 or 2) plus a kind: 0 16-bit PCM, 8 8-bit PCM, 12 ADPCM
// (compression 7), 16 the predictive codec (compression 9), 24 compression
// 5 (not playable); any other kind is not playable either (-15), and
// channels other than 1 or 2 give -7.
//
// Threads: the mixer (under the sound lock, on the output library's
// service) takes pieces and acknowledges frames while the game thread adds
// and removes them; every routine here takes the sound lock.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlayRequest;
struct SoundBufferQueue;

inline constexpr int SND_BUFQUEUES = 16;

// What a stream header sets of the voice that plays it.
struct SndStreamHeader {
  std::uint32_t voicemask = 0xFFFFFFFFu;  // tag 5
  std::uint8_t priority = 0;              // tag 6
  std::uint8_t volume = 127;
  std::uint8_t pan = 64;
  std::uint8_t send = 0;                  // tag 19
  std::int8_t wheelrange = 0;             // tag 10, semitones
  std::uint8_t quality = 0;               // tag 145
  std::uint8_t pad[2] = {0, 0};
  bool operator==(const SndStreamHeader&) const = default;
};
static_assert(sizeof(SndStreamHeader) == 12);

// Format word kinds (high half, without the channels).
inline constexpr std::uint32_t SNDFMT_PCM16 = 0;
inline constexpr std::uint32_t SNDFMT_PCM8 = 8;
inline constexpr std::uint32_t SNDFMT_ADPCM = 12;
inline constexpr std::uint32_t SNDFMT_PREDICTIVE = 16;
inline constexpr std::uint32_t SNDFMT_COMP5 = 24;
inline constexpr std::uint32_t SNDFMT_UNPLAYABLE = 0x7C;
constexpr std::uint32_t SND_formatword(std::uint32_t rate, std::uint32_t channels, std::uint32_t kind) {
  return (rate & 0xFFFF) | ((channels + kind) << 16);
}
constexpr std::uint32_t SND_formatrate(std::uint32_t format) { return format & 0xFFFF; }
constexpr std::uint32_t SND_formatchannels(std::uint32_t format) { return (format >> 16) & 3; }
constexpr std::uint32_t SND_formatkind(std::uint32_t format) { return (format >> 16) & ~3u; }
// Bytes per second of a format: rate x channels x f / 256, f = 512 for
// 16-bit PCM, 256 for 8-bit PCM, 136 for ADPCM, 51 for the predictive
// codec, 0 otherwise.
std::int32_t SND_formatdatarate(std::uint32_t format);

// Called when a piece is finished with (its user data).
using SndQueueRelease = void (*)(const void* user);
// Called when the voice has acknowledged frames.
using SndQueueConsumed = void (*)(std::int32_t queue, std::int32_t frames, SoundBufferQueue* record);

std::int32_t SND_bufqueueheadersize(int entries);
std::int32_t SND_bufqueuecreate(void* memory, std::int32_t bytes, SndQueueRelease release,
                                SndQueueConsumed consumed);
// A voice for the queue (the header's voice mask and priority), set up from
// the header and the request, started as a queue-fed software voice. The
// voice id, or the status (the voice is freed again when its start fails).
std::int32_t SND_bufqueuestart(std::int32_t queue, const std::uint32_t* format, const SndStreamHeader* header,
                               const PlayRequest* request);
// The piece's number, or -13 when the queue holds capacity - 1 pieces.
std::int32_t SND_bufqueueadd(std::int32_t queue, std::int32_t frames, const void* user);
std::int32_t SND_bufqueuefree(std::int32_t queue);
// Frames queued plus frames taken by the voice and not yet acknowledged.
std::int32_t SND_bufqueueframes(std::int32_t queue);
std::int32_t SND_bufqueuetaken(std::int32_t queue);
// Removes the queued pieces numbered low..high (each is released).
int SND_bufqueueremove(std::int32_t queue, std::int32_t low, std::int32_t high);
// Stops the voice, releases every piece (the current one too); no voice.
int SND_bufqueuestop(std::int32_t queue);
int SND_bufqueuedestroy(std::int32_t queue);
// The queue the voice with index `voice` (0-15) plays, -1 when none.
std::int32_t SND_bufqueueofvoice(int voice);
// For the queue source: the next piece (null when none; its frames through
// the argument), and the acknowledgement of frames used.
const void* SND_bufqueuenext(std::int32_t queue, std::int32_t* frames);
void SND_bufqueueconsumed(std::int32_t queue, std::int32_t frames);

// The voice output of a queue's voice (engine voice index `voice`).
int SND_startstreamvoice(std::int32_t queue, int voice, int pan, int volume, int ratefactor, int send, int quality,
                         const std::uint32_t* format);

// What a queue holds, for tests.
struct BufQueueView {
  bool open;
  std::int32_t voice;
  std::int32_t capacity;
  std::int32_t count;
  std::int32_t current;  // entry index, -1 none
  std::int32_t queuedframes;
  std::int32_t takenframes;
  std::uint32_t format;
};
BufQueueView SND_bufqueueview(std::int32_t queue);
