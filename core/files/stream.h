// Chunk streams: files or blocks of memory made of tagged chunks {u32 id,
// u32 size including the 8-byte header, data} are read ahead into one ring
// buffer in the background (on the file devices), each chunk is routed to
// one of several consumer ends ("taps") by a table of id filters, and the
// chunks are handed out in place, one at a time, until the consumer
// releases them. A stream turns "greedy" (its reads more urgent) while the
// bytes held for its taps lie below a level.
//
// The caller gives STREAM_create one block of memory: the control block,
// the requests, filters and taps come first (STREAM_headersize bytes), the
// chunk area after them. A tap is the stream's handle for every operation.
// A chunk too large for the chunk area, or with an impossible size, is
// reported and ends its request.
#pragma once

#include <cstdint>

struct StreamTap;
struct StreamFilter;

inline constexpr std::int32_t STREAM_TAPDISCARD = -1;  // drop silently
inline constexpr std::int32_t STREAM_TAPABORT = -2;    // drop with a message
inline constexpr std::uint32_t STREAM_READSIZE = 8192;
inline constexpr std::uint32_t STREAM_MAXCHUNK = 16777215;
inline constexpr std::uint32_t STREAM_MINAREA = 24576;

// Stream states.
inline constexpr int STREAM_IDLE = 0;
inline constexpr int STREAM_READING = 1;
inline constexpr int STREAM_STALLED = 2;

// Request states.
inline constexpr int STREAM_REQFREE = 0;
inline constexpr int STREAM_REQQUEUED = 1;
inline constexpr int STREAM_REQREADING = 2;
inline constexpr int STREAM_REQDONE = 3;
inline constexpr int STREAM_REQCANCELLED = 4;

std::uint32_t STREAM_headersize(int requests, int filters, int taps);
StreamTap* STREAM_create(int requests, int filters, int taps, void* block, std::uint32_t blocksize);
StreamFilter* STREAM_setfilter(StreamTap* tap, int n, std::uint32_t mask, std::uint32_t value, int tapnumber);
void STREAM_setpriority(StreamTap* tap, int normal, int greedy);
void STREAM_setgreedylevel(StreamTap* tap, std::int32_t level);
void STREAM_setgreedystate(StreamTap* tap, int flag);
std::uint32_t STREAM_queuefile(StreamTap* tap, const char* name, std::uint32_t offset, std::uint32_t endid);
// A block of `length` bytes of chunks in memory, read up to the chunk with
// the end id or the block's end. A length of 0 (in the game's own form "as
// far as the end chunk", found by walking the chunks) is refused with a
// diagnostic and 0: that walk has nothing to stop it at the block's end, so
// every caller gives the length of its block.
std::uint32_t STREAM_queuemem(StreamTap* tap, const void* pointer, std::uint32_t length, std::uint32_t endid);
// The next chunk for the tap (header and data, in place), or null.
void* STREAM_get(StreamTap* tap);
int STREAM_release(StreamTap* tap, void* chunk);
void STREAM_cancelrequest(StreamTap* tap, std::uint32_t requestid);
void STREAM_kill(StreamTap* tap);
void STREAM_destroy(StreamTap* tap);
StreamTap* STREAM_taphandle(StreamTap* tap, int n);
int STREAM_tapnum(StreamTap* tap);
std::int32_t STREAM_gettable(StreamTap* tap);
int STREAM_state(StreamTap* tap);
int STREAM_isendofstream(StreamTap* tap);
std::uint32_t STREAM_buffersize(StreamTap* tap);
std::int32_t STREAM_bufferusage(StreamTap* tap);
std::uint32_t STREAM_taprequestid(StreamTap* tap);
int STREAM_requeststate(StreamTap* tap, std::uint32_t requestid);
