// Sample streams: long sounds (the background music) read from a file or
// a block of memory as a chunk stream (core/files/stream.h) and played by
// one engine voice through a buffer queue (audio/sndqueue.h). Up to 16
// streams; each lives at the start of a block its caller gives (the stream
// record, its items and its queue; SND_streamopen makes the chunk stream
// in the rest).
//
// A stream plays items one after the other: each is a chunk stream
// request whose chunks are (ids as 4 characters, sizes little-endian and
// including the 8-byte header):
//   "SCHl" a header: a flags byte at payload offset 3 (bit 1: the tagged
//          stream, audio/sndbank.h, starts at payload offset 8, else 4);
//          tags 5 voice mask [-1], 6 priority [0], 10 wheel range in
//          semitones [0], 19 effect send [0], 129 bits [16], 130 channels
//          [1], 131 compression [0], 132 rate in Hz [22050], 133 length in
//          frames [0], 145 resampling quality [0]
//   "SCDl" a piece: i32 frame count, then the sample data
//   "SCCl" an i32 value kept with the item
//   "SCEl" the end of the item
// and any other chunk is let go unread. A system task (SND_streamservice)
// reads the chunks, starts the voice at the first header, hands the pieces
// to the queue once the item's start delay of buffered milliseconds is
// reached (or the chunk stream's buffer is full), and follows the playing
// position item by item: an item leaves the list once its frames have
// been played. A header of another format waits until the queue has
// drained, then restarts the voice; one of the same format plays on
// without a gap.
//
// A queued piece's user data is its sample data; the 12 bytes before it
// are the chunk's header and frame count, the id field holding the item id
// (whose low byte is the stream slot), so that a decoder can find where
// the piece's bytes end.
//
// Status codes: -10 the engine is not started, -8 a bad slot or item, -9
// no free stream or queue slot, -13 the item list is full, -1 the chunk
// stream refused the file or block.
//
// Settled here:
// - A piece's frame count comes from the file: a piece holds at most the
//   frames its bytes hold (PCM: whole frames; ADPCM: 8 bytes of history,
//   then whole 28-frame blocks of 15 bytes per channel), and a count above
//   that is cut to it. Predictive-codec pieces keep their count (their
//   decoder stops at the chunk's end). A piece without a frame count, or
//   with no frames, is let go unqueued.
// - A header whose payload has no flags byte, whose tagged stream leaves
//   the chunk, or whose rate is outside 1-65535 Hz is refused with a
//   diagnostic, and the pieces of its item are let go unplayed; so are
//   pieces that come before any header.
// - An item leaves the list only once its end has been read (its "SCEl",
//   or the end of its data when the file has none), so that chunks still
//   to come are never credited to the item after it; at its end an item's
//   length is held to the frames its pieces gave. The service reads chunks
//   only for an item in the list.
// - An item's start delay also ends when all of its data has been read
//   (an item shorter than its delay would otherwise never start).
// - A memory item (kind 1) is given with its length in bytes.
// - Closing a stream works whether or not the engine is running.
#pragma once

#include <cstdint>

struct PlayRequest;
struct StreamTap;

inline constexpr int SND_STREAMS = 16;

struct SoundStreamStatus {
  std::int32_t state;  // 3 not in the list, 0 nothing queued yet, 2 the first item, 1 a later one
  std::int32_t played;     // milliseconds
  std::int32_t remaining;
  std::int32_t queued;
};

struct SoundStreamSummary {
  std::int32_t items;
  std::int32_t firstitem;  // id, -1 none
  std::int32_t buffered;   // milliseconds in the queue
};

std::int32_t SND_streammemsize(int items, int pieces);
std::int32_t SND_streambuffersize(int items, int pieces);
std::int32_t SND_streamopen(const PlayRequest* request, int items, int pieces, void* memory, std::int32_t bytes);
std::int32_t SND_streamopenext(StreamTap* stream, const PlayRequest* request, int items, int pieces, void* memory,
                               std::int32_t bytes);
// kind 0 a file (size: the byte offset to start at), 1 a block of memory
// (size: its length), 2 an existing chunk stream request (size: its id).
// Returns the item id.
std::int32_t SND_streamqueue(std::int32_t slot, int delay, const void* source, std::int32_t size, int kind);
std::int32_t SND_streamqueuefile(std::int32_t slot, int delay, const char* name, std::int32_t size);
std::int32_t SND_streamqueuehandle(std::int32_t slot, int delay, std::uint32_t request);
int SND_streamreset(std::int32_t slot);
int SND_streamclose(std::int32_t slot);
int SND_streamitemstatus(std::int32_t item, SoundStreamStatus* status);
int SND_streamstatus(std::int32_t slot, SoundStreamSummary* status);
int SND_streamsetgreedy(std::int32_t slot, std::int32_t level);
int SND_streamsetvolume(std::int32_t slot, int volume);
int SND_streamsetpriority(std::int32_t slot, int normal, int greedy);
int SND_streamsetgreedystate(std::int32_t slot, int state);
// The system task.
std::uint32_t SND_streamservice(std::uint32_t value, std::uint32_t late);

// What a stream holds, for tests.
struct SoundStreamView {
  bool open;
  int state;  // 0 idle, 1 playing, 2 a new header waits for the queue to drain
  int items;
  int readitem;
  std::int32_t voice;
  std::int32_t queue;
  std::uint32_t format;
  std::uint32_t newformat;
  StreamTap* stream;
};
SoundStreamView SND_streamview(std::int32_t slot);
