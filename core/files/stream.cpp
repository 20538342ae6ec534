/*
 * Streams chunked data from queued files or memory blocks through a ring buffer and sorts the
 * chunks onto taps. A request is started by begin, filled by readmore and its chunks handed out by
 * route; when a file operation ends, its callback carries the same loop on through pump. Readers
 * take chunks in place with STREAM_get and give them back with STREAM_release, which also restarts
 * a stream that stalled for want of room. Queue, taps and ring lie in the caller's block, and the
 * stream's lock guards them.
 */
#include "core/files/stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "core/debug.h"
#include "core/files/filedev.h"
#include "core/files/paths.h"
#include "core/queue.h"
#include "core/systask.h"
#include "core/threads.h"
#include "platform/clock.h"

namespace {

constexpr std::uint32_t kMagic = 0x4D525453;  // "STRM"
constexpr std::uint32_t kWrapId = 0xFFFFFFFFu;
constexpr std::uint32_t kReleasedId = 0xFFFFFFFEu;
constexpr std::uint32_t kWrapRoom = 8200;  // below it the incomplete tail moves to the start
constexpr int kClosePriority = 100;

struct Stream;

}  // namespace

// One queued source. older and newer link it into the queue; in the free list newer alone is used.
// datastart is where its first chunk lies in the ring and stays null until the request begins.
struct StreamRequest {
  std::uint32_t id;
  std::int32_t state;
  StreamRequest* older;
  StreamRequest* newer;
  std::int32_t kind;  // 0 file, 1 memory
  char name[FILE_MAXPATH + 1];
  const std::uint8_t* mem;
  std::uint32_t offset;  // file: where to start; memory: the length
  std::uint32_t endid;
  std::uint8_t* datastart;
};

// A chunk matches when its id under mask equals value: with mask 0xFF and value 0x31, id
// 0x41424331 matches. The first matching filter decides the tap.
struct StreamFilter {
  std::uint32_t mask;
  std::uint32_t value;
  std::int32_t tap;
};

// The caller's handle, placed inside the stream's block. pending counts the bytes of routed chunks
// not yet taken, and next is the first of those chunks.
struct StreamTap {
  Stream* ctl;
  std::int32_t number;
  std::int32_t pending;
  std::uint8_t* next;
};

namespace {

// Ring order is release, parse, write. Chunks from release to parse are complete, and bytes from
// parse to write belong to chunks not yet routed. release equal to write means empty, so a full
// ring must leave a byte unused. usage counts the bytes waiting on taps and those taken but not
// yet released.
struct Stream {
  std::atomic<std::uint32_t> magic;
  LockNode* lock;
  StreamRequest* requests;
  int nrequests;
  StreamFilter* filters;
  int nfilters;
  StreamTap* taps;
  int ntaps;
  std::uint8_t* start;
  std::uint8_t* end;
  std::atomic<int> state;
  int normal;
  int greedy;
  std::int32_t greedylevel;
  int greedyflag;
  std::int32_t usage;
  std::uint8_t* release;
  std::uint8_t* parse;
  std::uint8_t* write;
  StreamRequest* oldest;
  StreamRequest* current;
  StreamRequest* newest;
  StreamRequest* freelist;
  char filename[FILE_MAXPATH + 1];
  std::int32_t file;
  std::uint32_t position;
  std::uint32_t pendingop;  // the file operation in flight, 0 when none
  std::int32_t asked;
  bool endseen;
};

std::atomic<std::uint32_t> g_serial{0};

// Serials step by 256 to leave the low byte of a request id for the slot index: serial 512 in the
// third slot gives 514. On wraparound 0 is skipped, because id 0 means no request.
std::uint32_t nextserial() {
  std::uint32_t s = g_serial.load();
  std::uint32_t n;
  do {
    n = s + 256;
    if (n == 0) n = 256;
  } while (!g_serial.compare_exchange_weak(s, n));
  return n;
}

// memcpy is used because chunk sizes need not be multiples of 4, so a header can start at any
// address.
std::uint32_t rd(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void wr(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

std::uint32_t idof(const std::uint8_t* c) { return rd(c); }
std::uint32_t sizeof_(const std::uint8_t* c) { return rd(c + 4) & 0xFFFFFFu; }
// The second header word holds the size in its low 24 bits and, while the chunk waits on a tap,
// the tap number in the top 8: 0x02000040 is 64 bytes for tap 2.
int tapof(const std::uint8_t* c) { return static_cast<int>(rd(c + 4) >> 24); }

std::size_t align16(std::size_t n) { return (n + 15) & ~std::size_t{15}; }

Stream* ctlof(StreamTap* tap, const char* routine) {
  if (!tap || !tap->ctl || tap->ctl->magic.load() != kMagic) {
    errorf("%s - invalid stream handle\n", routine);
    return nullptr;
  }
  return tap->ctl;
}

struct Held {
  explicit Held(Stream* s) : s(s) { LOCK_enter(s->lock); }
  ~Held() { LOCK_leave(s->lock); }
  Stream* s;
};

int priorityof(const Stream* s) { return s->greedyflag ? s->greedy : s->normal; }

// Switching on also changes the operation in flight, so the read being waited for gets the greedy
// priority at once. Switching off affects just later operations.
void setgreedy(Stream* s, int flag) {
  s->greedyflag = flag;
  if (flag && s->state.load() == STREAM_READING && s->pendingop) FILE_setoppriority(s->pendingop, s->greedy);
}

// The stream is greedy while usage is below the level. At the initial level 0 a usage of 0 is not
// below it, so a new stream starts out normal.
void updategreedy(Stream* s) {
  const int truth = s->usage < s->greedylevel ? 1 : 0;
  if (truth != s->greedyflag) setgreedy(s, truth);
}

StreamTap* tapnumbered(Stream* s, int n) { return n >= 1 && n <= s->ntaps ? &s->taps[n - 1] : nullptr; }

// The first chunk at or after p that carries the tap number, up to the parse
// pointer; wrap marks are followed.
std::uint8_t* findnext(Stream* s, std::uint8_t* p, int tapnum) {
  while (p != s->parse) {
    if (p + 8 > s->end) return nullptr;
    if (idof(p) == kWrapId) {
      p = s->start;
      continue;
    }
    const std::uint32_t size = sizeof_(p);
    if (size < 8) return nullptr;
    if (idof(p) != kReleasedId && tapof(p) == tapnum) return p;
    p += size;
  }
  return nullptr;
}

// Gives a routed chunk's bytes back to its tap and marks it released.
void unroute(Stream* s, std::uint8_t* c) {
  const int t = tapof(c);
  const std::uint32_t size = sizeof_(c);
  if (StreamTap* tap = tapnumbered(s, t)) {
    tap->pending -= static_cast<std::int32_t>(size);
    s->usage -= static_cast<std::int32_t>(size);
    // The size is kept, without the tap number, because advancerelease and the other walks step
    // over released chunks by it.
    wr(c, kReleasedId);
    wr(c + 4, size);
    // Without this, STREAM_get could hand out a chunk whose room is already up for reuse.
    if (tap->next == c) tap->next = findnext(s, c + size, t);
  } else {
    wr(c, kReleasedId);
  }
}

void linknewest(Stream* s, StreamRequest* r) {
  r->older = s->newest;
  r->newer = nullptr;
  if (s->newest) s->newest->newer = r;
  s->newest = r;
  if (!s->oldest) s->oldest = r;
  if (!s->current) s->current = r;
}

void unlink(Stream* s, StreamRequest* r) {
  if (r->older) r->older->newer = r->newer;
  if (r->newer) r->newer->older = r->older;
  if (s->oldest == r) s->oldest = r->newer;
  if (s->newest == r) s->newest = r->older;
  if (s->current == r) s->current = r->newer;
}

// unlink comes first because it still needs both links; newer then serves the free list. If the
// request was current, unlink moves current on to the next one.
void freerequest(Stream* s, StreamRequest* r) {
  unlink(s, r);
  r->state = STREAM_REQFREE;
  r->older = nullptr;
  r->newer = s->freelist;
  s->freelist = r;
}

// Freed requests are off the queue and a reused slot gets a new serial, so an old id finds
// nothing.
StreamRequest* findrequest(Stream* s, std::uint32_t id) {
  if (id == 0) return nullptr;
  for (StreamRequest* r = s->oldest; r; r = r->newer)
    if (r->id == id) return r;
  return nullptr;
}

// The end of a request's data in the ring: the start of the next started
// request's data, or the parse pointer.
std::uint8_t* dataend(Stream* s, StreamRequest* r) {
  for (StreamRequest* n = r->newer; n; n = n->newer)
    if (n->state != STREAM_REQQUEUED && n->datastart) return n->datastart;
  return s->parse;
}

// Tells whether ring byte b lies between release and write. Once write has wrapped below release
// the span is in two pieces: with release at 900 and write at 100, bytes 950 and 50 are live but
// 500 is not.
bool live(const Stream* s, const std::uint8_t* b) {
  if (s->release == s->write) return false;
  if (s->release < s->write) return b >= s->release && b < s->write;
  return b >= s->release || b < s->write;
}

// The steps return what to do next instead of calling each other, so a run of memory requests that
// finish at once stays a loop and does not deepen the stack.
enum class Next { Begin, Read, Wait };

Next begin(Stream* s);
Next readmore(Stream* s);
// The caller holds the lock. This returns when the stream is idle, stalled or waiting for a file
// operation.
void pump(Stream* s, Next n) {
  while (n != Next::Wait) n = n == Next::Begin ? begin(s) : readmore(s);
}

// Routes the complete chunks between the parse and the write pointer.
// False when the request must end (its end chunk, or a bad chunk).
bool route(Stream* s) {
  StreamRequest* r = s->current;
  // A chunk must lie in one piece, and an incomplete one moved to the start still needs room for a
  // read behind it. An area of 65536 bytes accepts chunks up to 57336; a longer one could stall
  // for good.
  const std::uint32_t arealimit = static_cast<std::uint32_t>(s->end - s->start) - kWrapRoom;
  while (s->write - s->parse >= 8) {
    std::uint8_t* c = s->parse;
    const std::uint32_t id = idof(c);
    const std::uint32_t size = rd(c + 4);
    if (size > STREAM_MAXCHUNK) {
      errorf("STREAM - invalid chunk file (chunk too large)\n");
      return false;
    }
    if (size < 8 || size > arealimit) {
      errorf("STREAM - invalid chunk file (chunk of %u bytes does not fit the stream)\n", size);
      return false;
    }
    // These ids are the ring's own marks. Taken from a source, they would make the walks jump to
    // the start or skip data.
    if (id == kWrapId || id == kReleasedId) {
      errorf("STREAM - invalid chunk file (reserved chunk id)\n");
      return false;
    }
    // The header is here but the body is not, so the tail stays for the next read to complete.
    if (static_cast<std::uint32_t>(s->write - c) < size) return true;
    int tap = STREAM_TAPABORT;
    for (int i = 0; i < s->nfilters; i++) {
      if ((id & s->filters[i].mask) == s->filters[i].value) {
        tap = s->filters[i].tap;
        break;
      }
    }
    // A read already under way still delivers chunks of a cancelled request. They are marked
    // released at once, so that advancerelease can reclaim their room.
    const bool cancelled = r && r->state == STREAM_REQCANCELLED;
    if (tap == STREAM_TAPABORT) errorf("STREAM - chunk received at abort tap\n");
    if (tap < 1 || cancelled) {
      wr(c, kReleasedId);
    } else {
      StreamTap* t = &s->taps[tap - 1];
      wr(c + 4, size | (static_cast<std::uint32_t>(tap) << 24));
      // next changes just when nothing was waiting, so a tap gives out its chunks in stream order.
      if (t->pending == 0 || !t->next) t->next = c;
      t->pending += static_cast<std::int32_t>(size);
      s->usage += static_cast<std::int32_t>(size);
      updategreedy(s);
    }
    s->parse = c + size;
    // The end chunk has been routed like the others by now. Bytes read behind it are dropped when
    // begin sets write back to parse.
    if (r && id == r->endid) return false;
  }
  return true;
}

// After a read of `bytes` into the write pointer.
Next afterread(Stream* s, std::uint32_t bytes, bool exhausted) {
  s->position += bytes;
  s->write += bytes;
  StreamRequest* r = s->current;
  const bool more = route(s);
  if (!r || r->state == STREAM_REQCANCELLED) return Next::Begin;
  if (exhausted || !more) {
    r->state = STREAM_REQDONE;
    return Next::Begin;
  }
  return Next::Read;
}

// A failed read counts as 0 bytes, and fewer bytes than asked end the request, so a failure is not
// retried. When the file ends exactly on a full read, the next read brings 0 bytes and ends the
// request.
void readdone(std::uint32_t id, int result, void* context) {
  auto* s = static_cast<Stream*>(context);
  const std::int64_t moved = FILE_completeop(id);
  Held h(s);
  s->pendingop = 0;
  const auto bytes = static_cast<std::uint32_t>(result == 1 && moved > 0 ? moved : 0);
  pump(s, afterread(s, bytes, bytes < static_cast<std::uint32_t>(s->asked)));
}

// The handle is kept even if the request was cancelled during the open. begin then reuses it for a
// request of the same name or closes it, which is why filename is set together with file.
void opendone(std::uint32_t id, int, void* context) {
  auto* s = static_cast<Stream*>(context);
  const auto handle = static_cast<std::int32_t>(FILE_completeop(id));
  Held h(s);
  s->pendingop = 0;
  StreamRequest* r = s->current;
  if (handle) {
    s->file = handle;
    std::memcpy(s->filename, r ? r->name : "", std::strlen(r ? r->name : "") + 1);
  }
  if (!r || r->state != STREAM_REQREADING) {
    pump(s, Next::Begin);
    return;
  }
  if (!handle) {
    errorf("STREAM - unable to open file '%s'\n", r->name);
    // The request ends here, so that its reader sees the end of the stream.
    r->state = STREAM_REQDONE;
    pump(s, Next::Begin);
    return;
  }
  pump(s, Next::Read);
}

// A failure leaves the request in STREAM_REQDONE, which the callers test in order to move on.
// pendingop is set before the callback is attached, because opendone clears it.
void queueopen(Stream* s, StreamRequest* r) {
  const std::uint32_t id = FILE_queueopen(r->name, FILE_OPENREAD, priorityof(s), s);
  if (!id) {
    errorf("STREAM - unable to initiate file open\n");
    r->state = STREAM_REQDONE;
    return;
  }
  s->pendingop = id;
  FILE_callbackop(id, opendone);
}

// Middle step of a change of file: the old handle is gone, and the current request's file is
// opened next unless that request was cancelled meanwhile.
void closedone(std::uint32_t id, int, void* context) {
  auto* s = static_cast<Stream*>(context);
  FILE_completeop(id);
  Held h(s);
  s->pendingop = 0;
  s->file = 0;
  s->filename[0] = 0;
  StreamRequest* r = s->current;
  if (!r || r->state != STREAM_REQREADING) {
    pump(s, Next::Begin);
    return;
  }
  queueopen(s, r);
  if (r->state == STREAM_REQDONE) pump(s, Next::Begin);
}

// Starts the next queued request or sets the stream idle. With none queued, current stays where it
// is, so that later requests are found behind it. A request for the file already open goes
// straight to reading; another file needs a close and then an open, each carried on by its
// callback.
Next begin(Stream* s) {
  StreamRequest* r = s->current ? s->current : s->oldest;
  while (r && r->state != STREAM_REQQUEUED) r = r->newer;
  s->current = r ? r : s->current;
  if (!r) {
    s->state.store(STREAM_IDLE);
    return Next::Wait;
  }
  s->state.store(STREAM_READING);
  r->state = STREAM_REQREADING;
  r->datastart = s->parse;
  // Drops the previous request's unparsed bytes, so that the new data begins with a chunk header
  // at parse.
  s->write = s->parse;
  if (r->kind == 1) {
    s->position = 0;
    return Next::Read;
  }
  s->position = r->offset;
  if (s->file && std::strcmp(s->filename, r->name) == 0) return Next::Read;
  if (s->file) {
    const std::uint32_t id = FILE_queueclose(s->file, priorityof(s), s);
    if (!id) {
      errorf("STREAM - unable to initiate file close\n");
      r->state = STREAM_REQDONE;
      return Next::Begin;
    }
    s->pendingop = id;
    FILE_callbackop(id, closedone);
    return Next::Wait;
  }
  queueopen(s, r);
  return r->state == STREAM_REQDONE ? Next::Begin : Next::Wait;
}

// Readers may release chunks in any order, but room comes back in ring order: one old chunk still
// held keeps all the room behind it.
void advancerelease(Stream* s) {
  while (s->release != s->parse) {
    if (s->release + 8 > s->end || idof(s->release) == kWrapId) {
      s->release = s->start;
      continue;
    }
    if (idof(s->release) != kReleasedId) break;
    const std::uint32_t size = sizeof_(s->release);
    if (size < 8) break;
    s->release += size;
  }
}

// A finished request stays queued while its data is in the ring, since dataend and
// STREAM_taprequestid need its range. The byte before the next request's data marks the end of
// that range; once it is no longer live, the request can go. For data at the start of the area,
// that byte is end - 1.
void freefinished(Stream* s) {
  while (s->oldest && s->oldest != s->current) {
    StreamRequest* newer = s->oldest->newer;
    if (!newer || newer->state == STREAM_REQQUEUED || !newer->datastart) break;
    const std::uint8_t* before = newer->datastart == s->start ? s->end - 1 : newer->datastart - 1;
    if (live(s, before)) break;
    if (s->oldest->state == STREAM_REQREADING) break;
    freerequest(s, s->oldest);
  }
}

Next readmore(Stream* s) {
  StreamRequest* r = s->current;
  if (!r || r->state != STREAM_REQREADING) return Next::Begin;
  advancerelease(s);
  freefinished(s);
  std::size_t room = 0;
  for (bool moved = false;;) {
    if (s->write < s->release) {
      // One byte is left out, because write reaching release would read as empty: write at 1000
      // and release at 9000 give 7999.
      room = static_cast<std::size_t>(s->release - s->write) - 1;
      break;
    }
    room = static_cast<std::size_t>(s->end - s->write);
    if (room >= kWrapRoom) {
      room -= 8;  // kept for a wrap mark
      break;
    }
    // Too little room at the end: the incomplete tail moves to the start
    // behind a wrap mark, when the bytes there have been released.
    const std::size_t b = static_cast<std::size_t>(s->write - s->parse);
    // The moved tail must end below release, so a tail of 100 bytes needs at least 101 reclaimed
    // bytes at the start. moved prevents a second move when the start has too little room as well.
    if (moved || static_cast<std::size_t>(s->release - s->start) < b + 1) {
      s->state.store(STREAM_STALLED);
      return Next::Wait;
    }
    std::uint8_t* oldparse = s->parse;
    std::memmove(s->start, s->parse, b);
    // Written after the move, because the mark overwrites the first 8 bytes of the old tail. It
    // fits because 8 bytes before the end are kept free.
    wr(oldparse, kWrapId);
    wr(oldparse + 4, 8);
    if (r->datastart == oldparse) r->datastart = s->start;
    // With nothing released behind the tail, the tail is all that is live.
    if (s->release == oldparse) s->release = s->start;
    s->parse = s->start;
    s->write = s->start + b;
    moved = true;
  }
  if (room < STREAM_READSIZE) {
    // No operation is in flight now, so no callback will come. STREAM_release and
    // STREAM_cancelrequest look for this state and start the pump again.
    s->state.store(STREAM_STALLED);
    return Next::Wait;
  }
  s->state.store(STREAM_READING);
  if (r->kind == 1) {
    // For memory, offset is the length. With 10000 bytes, 8000 already copied and room for 9000, n
    // is 2000 and the source is exhausted.
    const std::uint32_t left = r->offset - s->position;
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(room, left));
    std::memcpy(s->write, r->mem + s->position, n);
    return afterread(s, n, s->position + n >= r->offset);
  }
  s->asked = static_cast<std::int32_t>(STREAM_READSIZE);
  const std::uint32_t id = FILE_queueread(s->file, s->position, s->write, STREAM_READSIZE, priorityof(s), s);
  if (!id) {
    errorf("STREAM - unable to initiate file read\n");
    r->state = STREAM_REQDONE;
    return Next::Begin;
  }
  s->pendingop = id;
  FILE_callbackop(id, readdone);
  return Next::Wait;
}

// Gives null when all slots are in use. The free list link is read before the memset wipes it, and
// the cleared datastart marks the request as not begun.
StreamRequest* takerequest(Stream* s) {
  StreamRequest* r = s->freelist;
  if (!r) return nullptr;
  s->freelist = r->newer;
  const auto index = static_cast<std::uint32_t>(r - s->requests);
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  r->id = nextserial() | index;
  r->state = STREAM_REQQUEUED;
  return r;
}

std::uint32_t queuerequest(Stream* s, StreamRequest* r) {
  linknewest(s, r);
  const std::uint32_t id = r->id;
  // A stream that is not idle needs no start here, as begin reaches the new request when those
  // before it end.
  if (s->state.load() == STREAM_IDLE) pump(s, Next::Begin);
  return id;
}

}  // namespace

// Adds up the layout that STREAM_create carves out: control block, requests, filters and taps,
// each rounded up to 16, so 40 bytes take 48. The two must change together.
std::uint32_t STREAM_headersize(int requests, int filters, int taps) {
  if (requests < 0 || filters < 0 || taps < 0) return 0;
  return static_cast<std::uint32_t>(align16(sizeof(Stream)) + align16(sizeof(StreamRequest) * requests) +
                                    align16(sizeof(StreamFilter) * filters) + align16(sizeof(StreamTap) * taps));
}

// Builds the stream inside the caller's block, which must stay in place until STREAM_destroy has
// returned. What remains behind the header is the ring, and the handle returned is tap 1.
StreamTap* STREAM_create(int requests, int filters, int taps, void* block, std::uint32_t blocksize) {
  if (requests < 2) {
    errorf("STREAM_create - a minimum of two requests is required\n");
    return nullptr;
  }
  // A request id keeps its slot index in 8 bits, enough for 256 slots.
  if (requests > 256) {
    errorf("STREAM_create - too many requests\n");
    return nullptr;
  }
  if (filters < 1 || filters > 16) {
    errorf("STREAM_create - invalid number of filters\n");
    return nullptr;
  }
  if (taps < 1 || taps > filters) {
    errorf("STREAM_create - invalid number of taps\n");
    return nullptr;
  }
  const std::uint64_t header = STREAM_headersize(requests, filters, taps);
  if (!block || blocksize < header + STREAM_MINAREA || blocksize >= 0x80000000u ||
      reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t)) {
    errorf("STREAM_create - stream buffer too small\n");
    return nullptr;
  }
  auto* base = static_cast<std::uint8_t*>(block);
  auto* s = new (base) Stream{};
  std::size_t at = align16(sizeof(Stream));
  s->requests = reinterpret_cast<StreamRequest*>(base + at);
  at += align16(sizeof(StreamRequest) * requests);
  s->filters = reinterpret_cast<StreamFilter*>(base + at);
  at += align16(sizeof(StreamFilter) * filters);
  s->taps = reinterpret_cast<StreamTap*>(base + at);
  at += align16(sizeof(StreamTap) * taps);
  s->nrequests = requests;
  s->nfilters = filters;
  s->ntaps = taps;
  s->start = base + at;
  s->end = base + blocksize;
  s->lock = LOCK_create();
  s->state.store(STREAM_IDLE);
  s->normal = 150;
  s->greedy = 50;
  s->release = s->parse = s->write = s->start;
  for (int i = requests - 1; i >= 0; i--) {
    StreamRequest* r = new (&s->requests[i]) StreamRequest{};
    r->newer = s->freelist;
    s->freelist = r;
  }
  // Mask and value 0 match every id, so a stream whose filters are left alone sends all its chunks
  // to tap 1.
  for (int i = 0; i < filters; i++) new (&s->filters[i]) StreamFilter{0, 0, 1};
  for (int i = 0; i < taps; i++) new (&s->taps[i]) StreamTap{s, i + 1, 0, nullptr};
  // Stored last, so that ctlof accepts a handle only when everything behind it is built.
  s->magic.store(kMagic);
  return &s->taps[0];
}

StreamFilter* STREAM_setfilter(StreamTap* tap, int n, std::uint32_t mask, std::uint32_t value, int tapnumber) {
  Stream* s = ctlof(tap, "STREAM_setfilter");
  if (!s) return nullptr;
  Held h(s);
  if (n < 1 || n > s->nfilters) {
    errorf("STREAM_setfilter - invalid filter number\n");
    return nullptr;
  }
  // The last filter has to match every id, so that route finds a filter for whatever chunk
  // arrives.
  if (n == s->nfilters && (mask || value)) {
    errorf("STREAM_setfilter - last filter must be null\n");
    return nullptr;
  }
  if (!(tapnumber == STREAM_TAPDISCARD || tapnumber == STREAM_TAPABORT || (tapnumber >= 1 && tapnumber <= s->ntaps))) {
    errorf("STREAM_setfilter - invalid tap number\n");
    return nullptr;
  }
  // A change while data flows would split one request's chunks between the old and the new rules.
  if (s->state.load() != STREAM_IDLE) {
    errorf("STREAM_setfilter - stream must be idle to set filter\n");
    return nullptr;
  }
  StreamFilter* f = &s->filters[n - 1];
  *f = StreamFilter{mask, value, tapnumber};
  return f;
}

// The new values count from the next operation on; the one in flight keeps its priority unless
// setgreedy changes it.
void STREAM_setpriority(StreamTap* tap, int normal, int greedy) {
  Stream* s = ctlof(tap, "STREAM_setpriority");
  if (!s) return;
  Held h(s);
  s->normal = normal;
  s->greedy = greedy;
}

void STREAM_setgreedylevel(StreamTap* tap, std::int32_t level) {
  Stream* s = ctlof(tap, "STREAM_setgreedylevel");
  if (!s) return;
  Held h(s);
  s->greedylevel = level;
  updategreedy(s);
}

// The flag holds until the next updategreedy, which works it out afresh from usage and level.
void STREAM_setgreedystate(StreamTap* tap, int flag) {
  Stream* s = ctlof(tap, "STREAM_setgreedystate");
  if (!s) return;
  Held h(s);
  setgreedy(s, flag ? 1 : 0);
}

std::uint32_t STREAM_queuefile(StreamTap* tap, const char* name, std::uint32_t offset, std::uint32_t endid) {
  Stream* s = ctlof(tap, "STREAM_queuefile");
  if (!s) return 0;
  if (!name || std::strlen(name) > FILE_MAXPATH) {
    errorf("STREAM_queuefile - bad file name\n");
    return 0;
  }
  Held h(s);
  StreamRequest* r = takerequest(s);
  if (!r) return 0;
  r->kind = 0;
  std::memcpy(r->name, name, std::strlen(name) + 1);
  r->offset = offset;
  r->endid = endid;
  return queuerequest(s, r);
}

std::uint32_t STREAM_queuemem(StreamTap* tap, const void* pointer, std::uint32_t length, std::uint32_t endid) {
  Stream* s = ctlof(tap, "STREAM_queuemem");
  if (!s) return 0;
  if (!pointer) {
    errorf("STREAM_queuemem - no memory given\n");
    return 0;
  }
  if (length == 0) {
    // Finding the end by walking the chunks would read as far as the bytes
    // say, past the caller's block; the caller gives the length it has.
    errorf("STREAM_queuemem - a memory source needs its length\n");
    return 0;
  }
  const auto* p = static_cast<const std::uint8_t*>(pointer);
  Held h(s);
  StreamRequest* r = takerequest(s);
  if (!r) return 0;
  r->kind = 1;
  // Just the pointer is kept, so the caller's memory must stay valid until the request has been
  // copied into the ring.
  r->mem = p;
  r->offset = length;
  r->endid = endid;
  return queuerequest(s, r);
}

// Hands out the tap's next chunk in place, without a copy. Its bytes leave pending but stay in
// usage until STREAM_release, so a reader that holds chunks holds up the ring.
void* STREAM_get(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_get");
  if (!s) return nullptr;
  Held h(s);
  std::uint8_t* c = tap->next;
  if (!c || tap->pending <= 0) return nullptr;
  const std::uint32_t size = sizeof_(c);
  // Clearing the tap number gives the reader a plain size word and tells STREAM_release that the
  // chunk was taken.
  wr(c + 4, size);
  tap->pending -= static_cast<std::int32_t>(size);
  tap->next = tap->pending > 0 ? findnext(s, c + size, tap->number) : nullptr;
  return c;
}

int STREAM_release(StreamTap* tap, void* chunk) {
  Stream* s = ctlof(tap, "STREAM_release");
  if (!s) return 0;
  Held h(s);
  auto* c = static_cast<std::uint8_t*>(chunk);
  if (!c || c < s->start || c + 8 > s->end) {
    errorf("STREAM_release - chunk does not belong to specified stream\n");
    return 0;
  }
  if (idof(c) == kReleasedId) {
    errorf("STREAM_release - chunk has already been released\n");
    return 0;
  }
  // A tap number still present means STREAM_get never took the chunk, so its bytes must leave
  // pending as well as usage.
  if (tapof(c)) {
    unroute(s, c);
  } else {
    s->usage -= static_cast<std::int32_t>(sizeof_(c));
    wr(c, kReleasedId);
  }
  updategreedy(s);
  if (s->state.load() == STREAM_STALLED) {
    s->state.store(STREAM_READING);
    pump(s, Next::Read);
  }
  return 0;
}

// A queued request has no data yet and is freed at once. One begun or done loses the chunks still
// waiting on taps, while chunks already taken stay with their reader until released. A read under
// way is not stopped; route discards what it brings.
void STREAM_cancelrequest(StreamTap* tap, std::uint32_t requestid) {
  Stream* s = ctlof(tap, "STREAM_cancelrequest");
  if (!s) return;
  Held h(s);
  StreamRequest* r = findrequest(s, requestid);
  if (!r) return;
  if (r->state == STREAM_REQQUEUED) {
    freerequest(s, r);
    return;
  }
  if (r->state != STREAM_REQREADING && r->state != STREAM_REQDONE) return;
  r->state = STREAM_REQCANCELLED;
  std::uint8_t* end = dataend(s, r);
  for (std::uint8_t* p = r->datastart; p && p != end && p != s->parse;) {
    if (p + 8 > s->end || idof(p) == kWrapId) {
      p = s->start;
      continue;
    }
    const std::uint32_t size = sizeof_(p);
    if (size < 8) break;
    if (idof(p) != kReleasedId && tapof(p)) unroute(s, p);
    p += size;
  }
  updategreedy(s);
  if (s->state.load() == STREAM_STALLED) {
    s->state.store(STREAM_READING);
    pump(s, Next::Read);
  }
}

// Drops all requests and data but keeps the stream usable. Chunks already taken are marked
// released too, so their pointers must not be used afterwards.
void STREAM_kill(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_kill");
  if (!s) return;
  Held h(s);
  for (StreamRequest* r = s->oldest; r;) {
    StreamRequest* next = r->newer;
    if (r->state == STREAM_REQQUEUED || r->state == STREAM_REQDONE)
      freerequest(s, r);
    else if (r->state == STREAM_REQREADING)
      r->state = STREAM_REQCANCELLED;
    r = next;
  }
  for (int i = 0; i < s->ntaps; i++) {
    s->taps[i].pending = 0;
    s->taps[i].next = nullptr;
  }
  s->usage = 0;
  for (std::uint8_t* p = s->release; p != s->parse;) {
    if (p + 8 > s->end || idof(p) == kWrapId) {
      p = s->start;
      continue;
    }
    const std::uint32_t size = sizeof_(p);
    if (size < 8) break;
    wr(p, kReleasedId);
    wr(p + 4, size);
    p += size;
  }
  updategreedy(s);
  // With an operation in flight the state stays as it is, and the callback sets it idle through
  // begin.
  if (!s->pendingop) s->state.store(STREAM_IDLE);
}

void STREAM_destroy(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_destroy");
  if (!s) return;
  STREAM_kill(tap);
  // The file device may still be writing into the ring, so the caller must not get the block back
  // before the callback has run.
  while (s->state.load() == STREAM_READING) {
    if (THREAD_iscurrent(nullptr)) runsystemtasks(0);
    plat::sleep_ms(1);
  }
  // Entering the lock also waits for a callback that has stored the idle state but not yet left.
  LOCK_enter(s->lock);
  s->magic.store(0);
  const std::int32_t file = s->file;
  s->file = 0;
  LOCK_leave(s->lock);
  LOCK_destroy(s->lock);
  if (file) FILE_close(file, kClosePriority);
}

StreamTap* STREAM_taphandle(StreamTap* tap, int n) {
  Stream* s = ctlof(tap, "STREAM_taphandle");
  if (!s) return nullptr;
  StreamTap* t = tapnumbered(s, n);
  if (!t) errorf("STREAM_taphandle - invalid tap number\n");
  return t;
}

int STREAM_tapnum(StreamTap* tap) { return ctlof(tap, "STREAM_tapnum") ? tap->number : 0; }

// The result is in bytes, chunk headers included, not a number of chunks.
std::int32_t STREAM_gettable(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_gettable");
  if (!s) return 0;
  Held h(s);
  return tap->pending;
}

int STREAM_state(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_state");
  return s ? s->state.load() : 0;
}

// Also true before anything is queued. Chunks taken but not yet released do not count against it.
int STREAM_isendofstream(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_isendofstream");
  if (!s) return 0;
  Held h(s);
  return s->state.load() == STREAM_IDLE && tap->pending == 0;
}

std::uint32_t STREAM_buffersize(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_buffersize");
  return s ? static_cast<std::uint32_t>(s->end - s->start) : 0;
}

std::int32_t STREAM_bufferusage(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_bufferusage");
  if (!s) return 0;
  Held h(s);
  return s->usage;
}

// Chunks carry no request id, so the tap's next chunk is looked up by walking each started
// request's data up to where the following one begins. The cost grows with the number of chunks in
// the ring.
std::uint32_t STREAM_taprequestid(StreamTap* tap) {
  Stream* s = ctlof(tap, "STREAM_taprequestid");
  if (!s) return 0;
  Held h(s);
  if (!tap->next || tap->pending == 0) return 0;
  for (StreamRequest* r = s->oldest; r; r = r->newer) {
    if (r->state == STREAM_REQQUEUED || !r->datastart) continue;
    std::uint8_t* end = dataend(s, r);
    for (std::uint8_t* p = r->datastart; p != end && p != s->parse;) {
      if (p + 8 > s->end || idof(p) == kWrapId) {
        p = s->start;
        continue;
      }
      if (p == tap->next) return r->id;
      const std::uint32_t size = sizeof_(p);
      if (size < 8) break;
      p += size;
    }
  }
  return 0;
}

// Gives 0 once the request has been freed, so a caller polling for the end must expect that as
// well as STREAM_REQDONE.
int STREAM_requeststate(StreamTap* tap, std::uint32_t requestid) {
  Stream* s = ctlof(tap, "STREAM_requeststate");
  if (!s) return 0;
  Held h(s);
  StreamRequest* r = findrequest(s, requestid);
  return r ? r->state : 0;
}
