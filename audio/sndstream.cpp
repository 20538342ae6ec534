/*
 * Plays queued sound files, memory blocks or existing requests one after another through a voice,
 * reading them in chunks. SND_streamopen lays everything out in the caller's memory and
 * SND_streamqueue adds items; from then on the system task SND_streamservice does the work. It
 * takes chunks from the chunk stream, lets a header set the format and start the voice, and passes
 * data chunks to the buffer queue without copying them. The queue calls back twice: consumed
 * credits played frames to the items, and releasepiece returns a chunk to its stream. Items, state
 * and formats are changed under the sound lock.
 */
#include "audio/sndstream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "audio/adpcm.h"
#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "audio/sndqueue.h"
#include "core/debug.h"
#include "core/files/stream.h"
#include "core/safediv.h"
#include "core/systask.h"

namespace {

// The first letter lands in the low byte, matching what rd32 reads from a chunk: "SCHl" becomes
// 0x6C484353. The array size of 5 is four letters and the closing zero.
constexpr std::uint32_t tag(const char (&s)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[3])) << 24;
}
constexpr std::uint32_t kHeader = tag("SCHl");
constexpr std::uint32_t kData = tag("SCDl");
constexpr std::uint32_t kValue = tag("SCCl");
constexpr std::uint32_t kEnd = tag("SCEl");

// Limits the work done for one stream in one service call.
constexpr int kChunksPerService = 10;
constexpr std::int64_t kBufferedCap = 4000000;
// Four bytes of id, four of size and four of frame count. The queue is given the address behind
// them, and releasepiece steps back by the same amount.
constexpr std::size_t kPieceHead = 12;  // chunk header and frame count

// The counts total, played and queued are in frames. The first and last piece numbers are -1 until
// a piece has been queued, and delay is in milliseconds.
struct StreamItem {
  std::uint32_t request;
  std::int32_t id;
  std::int32_t firstpiece;
  std::int32_t lastpiece;
  std::int32_t datarate;
  std::int32_t played;
  std::int32_t total;
  std::int32_t queued;
  std::int32_t pieces;
  std::int32_t value;
  std::int16_t delay;
};

// State 0 means the voice has not been started, 1 that it has, and 2 that old pieces are playing
// out before a change of format. Items before readitem have been read to their end but may still
// be playing; readitem equals count when nothing is left to read. The new format and header belong
// to the item being read, the plain ones to what the queue is playing.
struct SoundStream {
  StreamItem* items;
  StreamTap* stream;
  std::int32_t voice;
  std::int32_t queue;
  std::int32_t serial;
  std::uint8_t state;
  std::uint8_t capacity;
  std::uint8_t count;
  std::uint8_t readitem;
  bool owned;
  bool refused;  // the read item's header was refused: its pieces go unplayed
  std::uint32_t format;
  SndStreamHeader header;
  std::uint32_t newformat;
  SndStreamHeader newheader;
  PlayRequest request;
};

SoundStream* g_streams[SND_STREAMS] = {};
// The first stream opened installs the service task and the shutdown hook, and the last one closed
// removes them.
int g_open = 0;

// Rounds up to a multiple of 16: 17 becomes 32, and 16 stays 16.
std::size_t align16(std::size_t n) { return (n + 15) & ~std::size_t{15}; }

std::uint32_t rd32(const std::uint8_t* p) {
  // The top byte is widened to unsigned before the shift, so that a value of 0x80 or more does not
  // reach the sign bit of an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void wr32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Doubles as the range check for slots that come from callers or out of item ids.
SoundStream* streamof(std::int32_t slot) { return slot >= 0 && slot < SND_STREAMS ? g_streams[slot] : nullptr; }

SoundStream* streamofqueue(std::int32_t queue) {
  for (SoundStream* s : g_streams)
    if (s && s->queue == queue) return s;
  return nullptr;
}

// A piece is finished with: back to its chunk stream, found by the slot in
// the low byte of the item id written over the chunk's id.
void releasepiece(const void* user) {
  // The cast drops const because the chunk memory belongs to the stream, which takes it back here.
  // If the slot is empty by now, nothing is done.
  auto* chunk = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(user)) - kPieceHead;
  if (SoundStream* s = streamof(static_cast<std::int32_t>(rd32(chunk) & 0xFF))) STREAM_release(s->stream, chunk);
}

void removefirst(SoundStream& s) {
  for (int i = 1; i < s.count; i++) s.items[i - 1] = s.items[i];
  s.count--;
  // Every item moves down one place, so the index must follow to stay on the same item.
  if (s.readitem > 0) s.readitem--;
}

// Credits acknowledged frames to the items in order.
void consumed(std::int32_t queue, std::int32_t frames, SoundBufferQueue*) {
  SoundStream* s = streamofqueue(queue);
  if (!s) return;
  std::int32_t n = frames;
  // One acknowledgement can span items. If the first has 300 frames queued and needs just those to
  // reach its total, and the second has 400 queued, then 500 acknowledged frames complete and
  // remove the first and credit 200 to the second.
  while (n > 0 && s->count > 0) {
    StreamItem& it = s->items[0];
    const std::int32_t c = std::min(n, std::max(it.queued, 0));
    it.played += c;
    it.queued -= c;
    n -= c;
    // Only an item read to its end leaves the list.
    if (it.played < it.total || s->readitem == 0) break;
    removefirst(*s);
  }
}

// The read item has ended: its length is held to what its pieces gave, and
// an item that has nothing left to play leaves the list.
void enditem(SoundStream& s) {
  if (s.readitem >= s.count) return;
  StreamItem& it = s.items[s.readitem];
  // A header may promise 1000 frames while the accepted pieces held 940. Without lowering the
  // total to 940, played could never reach it and consumed would keep the item at the head for
  // ever.
  const std::int64_t given = std::int64_t{it.played} + it.queued;
  if (it.total > given) it.total = static_cast<std::int32_t>(given);
  s.readitem++;
  s.refused = false;
  while (s.count > 0 && s.readitem > 0) {
    const StreamItem& first = s.items[0];
    // An item that never had a piece stops this sweep. It goes later, in consumed, when frames of
    // a following item are acknowledged.
    if (first.pieces == 0 || first.queued > 0 || first.played < first.total) break;
    removefirst(s);
  }
}

struct ParsedHeader {
  std::uint32_t format;
  SndStreamHeader header;
  std::int32_t length;
};

// Reads a header chunk's payload; false when it is refused.
bool parseheader(std::span<const std::uint8_t> payload, ParsedHeader* out) {
  if (payload.size() < 4) {
    errorf("SND_streamservice - stream header without its flags\n");
    return false;
  }
  // A bit in the fourth byte tells whether the tags begin after 4 or after 8 bytes.
  const std::size_t start = (payload[3] & 2) ? 8 : 4;
  if (payload.size() < start) {
    errorf("SND_streamservice - stream header too short\n");
    return false;
  }
  SndTagCursor c{payload.subspan(start)};
  // Tag values are gathered by number, with defaults for tags a header may leave out: 16 bits, one
  // channel, 22050 Hz and a voice mask with all bits set. A tag given twice keeps its last value.
  std::int32_t values[256] = {};
  values[5] = -1;
  values[129] = 16;
  values[130] = 1;
  values[132] = 22050;
  int t = 0;
  std::int32_t value = 0;
  std::uint32_t address = 0;
  while (SND_nexttag(&c, &t, &value, &address))
    if (t >= 0 && t < 256 && t != SNDTAG_FILLER && t != SNDTAG_SAMPLE && t != SNDTAG_ENDLAYER) values[t] = value;
  // Checked only after the walk, since the cursor reports running out of bytes through this flag.
  if (c.overrun) {
    errorf("SND_streamservice - stream header runs past its chunk\n");
    return false;
  }
  const std::int32_t rate = values[132];
  if (rate < 1 || rate > 65535) {
    errorf("SND_streamservice - stream header with a rate of %d Hz\n", rate);
    return false;
  }
  // Unknown codecs and sample widths do not refuse the header. They give an unplayable kind, for
  // which piecefit allows no frames, so the item's data is dropped piece by piece.
  std::uint32_t kind = SNDFMT_UNPLAYABLE;
  switch (values[131]) {
    case 0: kind = values[129] == 16 ? SNDFMT_PCM16 : values[129] == 8 ? SNDFMT_PCM8 : SNDFMT_UNPLAYABLE; break;
    case 7: kind = SNDFMT_ADPCM; break;
    case 9: kind = SNDFMT_PREDICTIVE; break;
    case 5: kind = SNDFMT_COMP5; break;
    default: break;
  }
  // A count outside 1 to 3 becomes 0, for which piecefit likewise finds no room for frames.
  const std::int32_t channels = values[130] >= 1 && values[130] <= 3 ? values[130] : 0;
  out->format = SND_formatword(static_cast<std::uint32_t>(rate), static_cast<std::uint32_t>(channels), kind);
  out->header = SndStreamHeader{};
  out->header.voicemask = static_cast<std::uint32_t>(values[5]);
  out->header.priority = static_cast<std::uint8_t>(values[6]);
  out->header.send = static_cast<std::uint8_t>(values[19]);
  out->header.wheelrange = static_cast<std::int8_t>(values[10]);
  out->header.quality = static_cast<std::uint8_t>(std::clamp(values[145], 0, 100));
  out->length = std::max(values[133], 0);
  return true;
}

// The frames a piece of `bytes` bytes (after its count) holds, at most `count`.
std::int32_t piecefit(std::uint32_t format, std::int32_t count, std::size_t bytes) {
  // The count comes from the data, so it is held to what the bytes can contain: 4096 bytes of
  // 16-bit stereo hold 1024 frames, and a count of 1200 is cut to that.
  if (count <= 0) return 0;
  const std::int64_t ch = SND_formatchannels(format);
  std::int64_t fit = count;
  switch (SND_formatkind(format)) {
    case SNDFMT_PCM16: fit = ch ? static_cast<std::int64_t>(bytes) / (2 * ch) : 0; break;
    case SNDFMT_PCM8: fit = ch ? static_cast<std::int64_t>(bytes) / ch : 0; break;
    case SNDFMT_ADPCM:
      // Only whole blocks behind the first 8 bytes count, as the division drops a partial block.
      fit = ch && bytes >= 8 ? static_cast<std::int64_t>(bytes - 8) / (ADPCM_MONOBLOCK * ch) * ADPCM_BLOCKFRAMES : 0;
      break;
    default: fit = 0; break;  // no other kind plays (predictive streams are refused at the header)
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, fit));
}

// One chunk of the read item; false when no more chunks are taken now.
bool takechunk(SoundStream& s, std::uint8_t* chunk) {
  const std::uint32_t id = rd32(chunk);
  // Only the low 24 bits are the size, and it includes the 8 bytes of id and size. A size below 8
  // gives an empty payload.
  const std::size_t size = rd32(chunk + 4) & 0xFFFFFF;
  const std::span<const std::uint8_t> payload(chunk + 8, size >= 8 ? size - 8 : 0);
  StreamItem& it = s.items[s.readitem];
  if (id == kHeader) {
    ParsedHeader h{};
    // Predictive-codec pieces must reach their source with their byte
    // count (SndCodedPiece), which the queue's piece pointer cannot carry
    // yet: such a stream is refused rather than have its bytes read as a
    // record.
    const bool ok = parseheader(payload, &h) && SND_formatkind(h.format) != SNDFMT_PREDICTIVE;
    // The parsed values are copies, so the chunk can go back before they are used.
    STREAM_release(s.stream, chunk);
    if (!ok) {
      // Stays set until the item ends or another header is accepted, and makes the data branch
      // drop the item's pieces.
      s.refused = true;
      return false;
    }
    s.refused = false;
    s.newformat = h.format;
    s.newheader = h.header;
    it.total = h.length;
    it.datarate = SND_formatdatarate(h.format);
    // An item with the same format and header joins the running queue without a restart. Otherwise
    // the queue has to drain first, because one start of the queue has one format.
    if (s.newformat != s.format || !(s.newheader == s.header)) {
      if (s.format != 0) {
        s.state = 2;
        return false;
      }
      s.format = s.newformat;
      s.header = s.newheader;
    }
    if (s.state == 0) {
      s.voice = SND_bufqueuestart(s.queue, &s.format, &s.header, &s.request);
      s.state = 1;
    }
    // A header always ends the pass, so the next service call weighs the start delay and the free
    // places in the queue before taking data.
    return false;
  }
  if (id == kData) {
    const std::int32_t count = payload.size() >= 4 ? static_cast<std::int32_t>(rd32(payload.data())) : 0;
    const std::int32_t frames =
        s.refused || s.newformat == 0 || payload.size() < 4 ? 0 : piecefit(s.newformat, count, payload.size() - 4);
    if (frames <= 0) {
      STREAM_release(s.stream, chunk);
      return true;
    }
    // The low byte of the item id is the slot, which releasepiece needs to find the stream. It
    // must be written before the queue gets the piece; the chunk's own id has been read by then.
    wr32(chunk, static_cast<std::uint32_t>(it.id));
    const std::int32_t number = SND_bufqueueadd(s.queue, frames, chunk + kPieceHead);
    // The queue did not take the piece, so the chunk is still owned here and must be given back.
    // Its frames are not counted as queued.
    if (number < 0) {
      STREAM_release(s.stream, chunk);
      return false;
    }
    // From here the queue holds the chunk, which goes back to the stream only through
    // releasepiece.
    it.queued += frames;
    it.pieces++;
    it.lastpiece = number;
    if (it.firstpiece < 0) it.firstpiece = number;
    return true;
  }
  if (id == kValue && payload.size() >= 4) it.value = static_cast<std::int32_t>(rd32(payload.data()));
  STREAM_release(s.stream, chunk);
  if (id == kEnd) enditem(s);
  return true;
}

// Whether the read item still waits for its start delay.
bool waiting(SoundStream& s) {
  StreamItem& it = s.items[s.readitem];
  // Without a data rate the header has not been read yet, and the header must be let through or
  // the delay could never be measured.
  if (it.datarate == 0 || it.delay == 0) return false;
  // A negative delay holds back the item's data until the stream is reset or closed.
  if (it.delay < 0) return true;
  // Bytes over bytes per second give the buffered time. At 44100 bytes a second and a delay of 500
  // ms, 20000 bytes are 453 ms and the item waits; 22050 bytes are exactly 500 ms and it starts. A
  // stalled stream also ends the wait, as the buffer is not going to fill further by itself.
  const std::int64_t buffered = std::min<std::int64_t>(std::max(STREAM_bufferusage(s.stream), 0), kBufferedCap);
  // An item whose data has all been read waits no longer: no more comes.
  const int st = STREAM_requeststate(s.stream, it.request);
  const bool reading = st == STREAM_REQQUEUED || st == STREAM_REQREADING;
  if (buffered * 1000 / it.datarate < it.delay && STREAM_state(s.stream) != STREAM_STALLED && reading) return true;
  // Cleared so that a buffer running low later does not hold the item back again.
  it.delay = 0;
  return false;
}

void service(SoundStream& s) {
  SndLockGuard lock;
  if (s.count == 0) return;
  // Nothing is read while old pieces play out, so the new item's data stays in the chunk stream.
  // Once the queue is empty, it is stopped and started again with the new format, and reading goes
  // on in the same call.
  if (s.state == 2) {
    if (SND_bufqueueframes(s.queue) > 0) return;
    s.format = s.newformat;
    s.header = s.newheader;
    SND_bufqueuestop(s.queue);
    s.voice = SND_bufqueuestart(s.queue, &s.format, &s.header, &s.request);
    s.state = 1;
  }
  if (s.readitem >= s.count || waiting(s)) return;
  int limit = kChunksPerService;
  // Each data chunk needs a place in the queue, so no more are fetched than there are places.
  // Before the start there is no such limit, because the header ends the pass by itself.
  if (s.state != 0) limit = std::min(limit, SND_bufqueuefree(s.queue));
  for (int n = 0; n < limit && s.readitem < s.count; n++) {
    auto* chunk = static_cast<std::uint8_t*>(STREAM_get(s.stream));
    if (!chunk) {
      // A request whose chunks have all been handed out without an end
      // chunk ends its item there.
      const int st = STREAM_requeststate(s.stream, s.items[s.readitem].request);
      // Chunks still waiting in the stream keep the item open even when its request has finished
      // reading.
      if (st != STREAM_REQQUEUED && st != STREAM_REQREADING && STREAM_gettable(s.stream) == 0) enditem(s);
      return;
    }
    if (!takechunk(s, chunk)) return;
  }
}

// The serial is left alone, so ids handed out before a reset do not match items queued after it. A
// stream supplied by the caller keeps its requests; only an owned one has them killed.
void resetstream(SoundStream& s) {
  SndLockGuard lock;
  if (s.state != 0) SND_bufqueuestop(s.queue);
  if (s.owned) STREAM_kill(s.stream);
  s.count = 0;
  s.readitem = 0;
  s.state = 0;
  s.voice = -1;
  s.refused = false;
  s.format = s.newformat = 0;
  s.header = s.newheader = SndStreamHeader{};
}

void shutdownhook() {
  for (int i = 0; i < SND_STREAMS; i++)
    if (g_streams[i]) SND_streamclose(i);
}

std::int32_t open(StreamTap* given, const PlayRequest* request, int items, int pieces, void* memory,
                  std::int32_t bytes) {
  if (!SND_isstarted()) return -10;
  // Item counts are kept in 8 bits, hence the limit of 255. The alignment matters because records
  // are built directly in this memory.
  if (!request || items < 1 || items > 255 || pieces < 2 || pieces > 32767 || !memory ||
      reinterpret_cast<std::uintptr_t>(memory) % 16 != 0)
    return -8;
  const std::int32_t memsize = SND_streammemsize(items, pieces);
  if (bytes < memsize) return -8;
  int slot = -1;
  for (int i = 0; i < SND_STREAMS && slot < 0; i++)
    if (!g_streams[i]) slot = i;
  if (slot < 0) return -9;
  auto* base = static_cast<std::uint8_t*>(memory);
  // The memory holds the stream record, the items and the queue, each rounded up to 16 bytes, and
  // behind them the buffer of an owned chunk stream. SND_streammemsize must add up the same parts.
  const std::size_t itemsat = align16(sizeof(SoundStream));
  const std::size_t queueat = itemsat + align16(sizeof(StreamItem) * static_cast<std::size_t>(items));
  const std::int32_t queue = SND_bufqueuecreate(base + queueat, memsize - static_cast<std::int32_t>(queueat),
                                                releasepiece, consumed);
  if (queue < 0) return queue;
  StreamTap* tap = given;
  if (!tap) {
    tap = STREAM_create(items + 1, 1, 1, base + memsize, static_cast<std::uint32_t>(bytes - memsize));
    if (!tap) {
      // The queue already exists at this point and has to be given back when the chunk stream
      // cannot be made.
      SND_bufqueuedestroy(queue);
      return -1;
    }
    STREAM_setgreedylevel(tap, static_cast<std::int32_t>(STREAM_buffersize(tap) / 3));
  }
  // Nothing here is allocated: the caller owns the memory and must keep it until SND_streamclose
  // has returned.
  auto* s = new (base) SoundStream{};
  s->items = reinterpret_cast<StreamItem*>(base + itemsat);
  for (int i = 0; i < items; i++) new (&s->items[i]) StreamItem{};
  s->stream = tap;
  s->voice = -1;
  s->queue = queue;
  s->capacity = static_cast<std::uint8_t>(items);
  s->owned = given == nullptr;
  s->request = *request;
  {
    SndLockGuard lock;
    g_streams[slot] = s;
  }
  if (g_open++ == 0) {
    addsystemtask(SND_streamservice, 0, 1);
    SND_setshutdownhook(SNDHOOK_STREAMS, shutdownhook);
  }
  resetstream(*s);
  return slot;
}

}  // namespace

// Returns 0 for counts out of range, which SND_streambuffersize passes on.
std::int32_t SND_streammemsize(int items, int pieces) {
  if (items < 0 || items > 255 || pieces < 0 || pieces > 32767) return 0;
  return static_cast<std::int32_t>(align16(sizeof(SoundStream)) +
                                   align16(sizeof(StreamItem) * static_cast<std::size_t>(items)) +
                                   align16(static_cast<std::size_t>(SND_bufqueueheadersize(pieces))));
}

std::int32_t SND_streambuffersize(int items, int pieces) {
  const std::int32_t m = SND_streammemsize(items, pieces);
  // The arguments must match those open gives to STREAM_create, or the size would not fit the
  // stream made there.
  return m ? m + static_cast<std::int32_t>(STREAM_headersize(items + 1, 1, 1)) : 0;
}

std::int32_t SND_streamopen(const PlayRequest* request, int items, int pieces, void* memory, std::int32_t bytes) {
  return open(nullptr, request, items, pieces, memory, bytes);
}

std::int32_t SND_streamopenext(StreamTap* stream, const PlayRequest* request, int items, int pieces, void* memory,
                               std::int32_t bytes) {
  if (!stream) return -8;
  return open(stream, request, items, pieces, memory, bytes);
}

std::int32_t SND_streamqueue(std::int32_t slot, int delay, const void* source, std::int32_t size, int kind) {
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  SoundStream* s = streamof(slot);
  if (!s) return -8;
  // Checked before a request is made, so a full list leaves no request behind without an item.
  if (s->count >= s->capacity) return -13;
  std::uint32_t request = 0;
  switch (kind) {
    case 0:
      request = STREAM_queuefile(s->stream, static_cast<const char*>(source), static_cast<std::uint32_t>(size), kEnd);
      break;
    case 1:
      request = size > 0 ? STREAM_queuemem(s->stream, source, static_cast<std::uint32_t>(size), kEnd) : 0;
      break;
    // The request already exists and its number travels in size. It must belong to this stream,
    // since its state is asked of s.stream later.
    case 2: request = static_cast<std::uint32_t>(size); break;
    default: return -8;
  }
  if (request == 0) return -1;
  // Steps of 256 leave the low byte free for the slot: in slot 2 the first two items get ids 256 +
  // 2 = 258 and 512 + 2 = 514.
  s->serial += 256;
  if (s->serial < 0) s->serial = 0;
  StreamItem& it = s->items[s->count++];
  it = StreamItem{};
  it.request = request;
  it.id = slot | s->serial;
  // Held to the 16 bits of the field, so a long delay is shortened to 32767 ms instead of turning
  // negative.
  it.delay = static_cast<std::int16_t>(std::clamp(delay, -32768, 32767));
  it.firstpiece = it.lastpiece = -1;
  return it.id;
}

std::int32_t SND_streamqueuefile(std::int32_t slot, int delay, const char* name, std::int32_t size) {
  if (!name) return -8;
  return SND_streamqueue(slot, delay, name, size, 0);
}

std::int32_t SND_streamqueuehandle(std::int32_t slot, int delay, std::uint32_t request) {
  return SND_streamqueue(slot, delay, nullptr, static_cast<std::int32_t>(request), 2);
}

int SND_streamreset(std::int32_t slot) {
  if (!SND_isstarted()) return -10;
  SoundStream* s = streamof(slot);
  if (!s) return -8;
  resetstream(*s);
  return 0;
}

// The stream is reset while its slot is still filled, as releasepiece finds the stream through it.
// The slot is emptied next, and an owned chunk stream is destroyed last because its record is
// still needed for that.
int SND_streamclose(std::int32_t slot) {
  SoundStream* s = streamof(slot);
  if (!s) return -8;
  resetstream(*s);
  {
    SndLockGuard lock;
    SND_bufqueuedestroy(s->queue);
    g_streams[slot] = nullptr;
  }
  if (--g_open == 0) {
    removesystemtask(SND_streamservice);
    SND_setshutdownhook(SNDHOOK_STREAMS, nullptr);
  }
  // Waits for a read in flight; the sound lock is not held.
  if (s->owned) STREAM_destroy(s->stream);
  return 0;
}

int SND_streamitemstatus(std::int32_t item, SoundStreamStatus* status) {
  if (!status) return -8;
  *status = SoundStreamStatus{3, 0, 0, 0};
  SndLockGuard lock;
  // The low byte of an id is its slot, and the full id is then compared. An id that has left the
  // list keeps state 3 and gives 0, not an error.
  const SoundStream* s = item >= 0 ? streamof(item & 0xFF) : nullptr;
  if (!s) return -8;
  for (int i = 0; i < s->count; i++) {
    const StreamItem& it = s->items[i];
    if (it.id != item) continue;
    // The first item is measured at the rate being played, the later ones at the rate last read.
    // At 22050 Hz, 11025 frames are 500 ms.
    const std::int64_t rate = SND_formatrate(i == 0 ? s->format : s->newformat);
    auto ms = [rate](std::int64_t frames) {
      return rate ? static_cast<std::int32_t>(frames * 1000 / rate) : 0;
    };
    // State 0 is an item without pieces so far, 2 the item at the head of the list, and 1 an item
    // with pieces behind it.
    status->state = it.pieces == 0 ? 0 : i == 0 ? 2 : 1;
    status->played = ms(it.played);
    status->remaining = ms(std::int64_t{it.total} - it.played);
    status->queued = ms(it.queued);
    return 0;
  }
  return 0;
}

int SND_streamstatus(std::int32_t slot, SoundStreamSummary* status) {
  if (!status) return -8;
  *status = SoundStreamSummary{0, -1, 0};
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  const SoundStream* s = streamof(slot);
  if (!s) return -8;
  status->items = s->count;
  status->firstitem = s->count > 0 ? s->items[0].id : -1;
  const std::int64_t rate = SND_formatrate(s->format);
  if (rate) status->buffered = static_cast<std::int32_t>(std::int64_t{SND_bufqueueframes(s->queue)} * 1000 / rate);
  return 0;
}

int SND_streamsetgreedy(std::int32_t slot, std::int32_t level) {
  if (!SND_isstarted()) return -10;
  SoundStream* s = streamof(slot);
  if (!s) return -8;
  STREAM_setgreedylevel(s->stream, level);
  return 0;
}

int SND_streamsetvolume(std::int32_t slot, int volume) {
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  SoundStream* s = streamof(slot);
  if (!s) return -8;
  // Kept in the request as well, because a change of format starts the voice again from it and
  // would otherwise bring back the old volume.
  s->request.level2 = static_cast<std::uint8_t>(volume);
  if (s->voice >= 0) SND_setvolume(s->voice, volume);
  return 0;
}

int SND_streamsetpriority(std::int32_t slot, int normal, int greedy) {
  if (!SND_isstarted()) return -10;
  SoundStream* s = streamof(slot);
  if (!s) return -8;
  STREAM_setpriority(s->stream, normal, greedy);
  return 0;
}

int SND_streamsetgreedystate(std::int32_t slot, int state) {
  if (!SND_isstarted()) return -10;
  SoundStream* s = streamof(slot);
  if (!s) return -8;
  STREAM_setgreedystate(s->stream, state);
  return 0;
}

std::uint32_t SND_streamservice(std::uint32_t, std::uint32_t) {
  for (int i = 0; i < SND_STREAMS; i++)
    if (SoundStream* s = g_streams[i]) service(*s);
  return 0;
}

SoundStreamView SND_streamview(std::int32_t slot) {
  SndLockGuard lock;
  const SoundStream* s = streamof(slot);
  if (!s) return SoundStreamView{false, 0, 0, 0, -1, -1, 0, 0, nullptr};
  return SoundStreamView{true, s->state, s->count, s->readitem, s->voice, s->queue, s->format, s->newformat, s->stream};
}
