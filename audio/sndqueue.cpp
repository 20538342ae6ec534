/*
 * Keeps queues of sound pieces, each a ring of entries in memory the caller supplies, and plays
 * them through stream voices. A piece enters with SND_bufqueueadd, becomes the current one in
 * SND_bufqueuenext, and goes back to its owner through the release callback at the following call
 * or at a stop. Its frames move from queuedframes to takenframes and leave in
 * SND_bufqueueconsumed. The routines that change a queue hold the sound lock.
 */
#include "audio/sndqueue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "audio/sndoutput.h"

struct SoundBufferQueue {
  struct Entry {
    std::int32_t number;
    std::int32_t frames;
    const void* user;
  };
  std::int32_t voice;
  std::int32_t nextnumber;
  std::int16_t capacity;
  std::int16_t readpos;
  // Slot of the piece handed out last, or -1. It is no longer in count, and readpos has moved past
  // it.
  std::int16_t current;
  std::int16_t count;
  std::int32_t queuedframes;
  std::int32_t takenframes;
  void* memory;
  SndQueueRelease release;
  SndQueueConsumed consumed;
  std::uint32_t userword;
  Entry* entries;
};

namespace {

using Entry = SoundBufferQueue::Entry;

// Rounds the record size up so that the entries behind it are aligned: a size of 20 with alignment
// 8 would give (20 + 7) / 8 x 8 = 24.
constexpr std::size_t kRecord = (sizeof(SoundBufferQueue) + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);

SoundBufferQueue* g_queues[SND_BUFQUEUES] = {};
// What each stream voice plays, kept for as long as the voice output may
// look at it.
SndSample g_samples[SND_VOICES];

SoundBufferQueue* queueof(std::int32_t q) { return q >= 0 && q < SND_BUFQUEUES ? g_queues[q] : nullptr; }

void releaseentry(SoundBufferQueue& q, int index) {
  if (q.release) q.release(q.entries[index].user);
}

int wrap(const SoundBufferQueue& q, int index) { return index % q.capacity; }

}  // namespace

std::int32_t SND_formatdatarate(std::uint32_t format) {
  // Bytes per sample times 256: PCM16 at 22050 Hz stereo gives 22050 x 2 x 512 / 256 = 88200 bytes
  // a second. The 64-bit product avoids overflow before the division.
  int f = 0;
  switch (SND_formatkind(format)) {
    case SNDFMT_PCM16: f = 512; break;
    case SNDFMT_PCM8: f = 256; break;
    case SNDFMT_ADPCM: f = 136; break;
    case SNDFMT_PREDICTIVE: f = 51; break;
    default: return 0;
  }
  return static_cast<std::int32_t>(std::int64_t{SND_formatrate(format)} * SND_formatchannels(format) * f / 256);
}

std::int32_t SND_bufqueueheadersize(int entries) {
  if (entries < 0 || entries > 32767) return 0;
  return static_cast<std::int32_t>(kRecord + sizeof(Entry) * static_cast<std::size_t>(entries));
}

std::int32_t SND_bufqueuecreate(void* memory, std::int32_t bytes, SndQueueRelease release,
                                SndQueueConsumed consumed) {
  if (!SND_isstarted()) return -10;
  if (!memory || bytes < SND_bufqueueheadersize(2) ||
      reinterpret_cast<std::uintptr_t>(memory) % alignof(SoundBufferQueue) != 0)
    return -8;
  SndLockGuard lock;
  int slot = -1;
  for (int i = 0; i < SND_BUFQUEUES && slot < 0; i++)
    if (!g_queues[i]) slot = i;
  if (slot < 0) return -9;
  auto* base = static_cast<std::uint8_t*>(memory);
  // The queue lives in the caller's memory, which must stay valid until SND_bufqueuedestroy has
  // cleared the slot.
  auto* q = new (base) SoundBufferQueue{};
  const std::size_t room = (static_cast<std::size_t>(bytes) - kRecord) / sizeof(Entry);
  q->capacity = static_cast<std::int16_t>(std::min<std::size_t>(room, 32767));
  q->entries = reinterpret_cast<Entry*>(base + kRecord);
  std::uninitialized_default_construct_n(q->entries, static_cast<std::size_t>(q->capacity));
  q->voice = -1;
  q->current = -1;
  q->memory = memory;
  q->release = release;
  q->consumed = consumed;
  g_queues[slot] = q;
  return slot;
}

std::int32_t SND_bufqueuestart(std::int32_t queue, const std::uint32_t* format, const SndStreamHeader* header,
                               const PlayRequest* request) {
  if (!SND_isstarted()) return -10;
  // Held for the whole start and taken again inside SND_bufqueuestop, so the lock has to nest.
  SndLockGuard lock;
  SoundBufferQueue* q = queueof(queue);
  if (!q || !format || !header || !request) return -8;
  // Whatever the queue still holds goes back first, so that no piece is
  // lost to its owner and no voice is left playing it.
  SND_bufqueuestop(queue);
  std::int32_t id = -1;
  if (SND_allocvoices(header->voicemask, 1, header->priority, &id) < 0) return -9;
  SoundVoice& v = *SND_voiceofid(id);
  q->voice = id;
  q->userword = *format;
  v.bankrow = 255;
  v.requestpan = request->pan;
  v.basepitch = 0;
  v.pitchmultiplier = request->pitchmultiplier;
  v.fadelevel = request->level2 << 16;
  v.fadestep = 0;
  v.fadetarget = 0;
  v.envelope = nullptr;  // the built-in envelope: 127, held for ever
  v.envlevel = 127 << 16;
  v.envstep = 0;
  v.segticks = 0x7FFFFFFF;
  v.layervolume = header->volume;
  v.panbase = header->pan;
  v.wheel = request->wheel;
  v.segcount = 1;
  v.segment = 0;
  v.releasesegment = 0;
  v.panscale = 1;
  v.layersend = header->send;
  v.requestsend = request->effectsend;
  v.wheelrange = static_cast<std::int16_t>(header->wheelrange * 100);
  v.group = 0;
  v.grouplast = 0;
  v.volumecurve = v.pancurve = v.wheelcurve = nullptr;
  v.tremolo = nullptr;
  v.vibrato = nullptr;
  v.pan = static_cast<std::uint8_t>(std::clamp(v.panbase + v.requestpan - 64, 0, 127));
  v.pitchfactor = 0;
  SND_updatepitch(&v);
  v.outputvolume = static_cast<std::uint8_t>(SND_voicelevel(&v));
  // 16129 is 127 x 127, so two full sends pass the unit's level through: 127 x 127 x 100 / 16129 =
  // 100.
  const int send = v.requestsend * v.layersend * SND_effectunit(0).level / 16129;
  const int n = id & 31;
  const int r = SND_startstreamvoice(queue, n, v.pan, v.outputvolume, v.ratefactor, send, header->quality, format);
  if (r < 0) {
    // Cleared first, so the queue no longer names the voice when SND_voiceended runs.
    q->voice = -1;
    // Ends the voice the way any other voice ends, which frees it.
    SND_voiceended(n);
    return r;
  }
  return id;
}

int SND_startstreamvoice(std::int32_t queue, int voice, int pan, int volume, int ratefactor, int send, int quality,
                         const std::uint32_t* format) {
  if (!queueof(queue) || !format) return -8;
  if (voice < 0 || voice >= SND_VOICES) return -8;
  const std::uint32_t f = *format;
  // The start call gets a pointer to this record, so it is static per voice and not a local. The
  // queue number is only checked here; SND_bufqueueofvoice finds the queue from the voice.
  SndSample& s = g_samples[voice];
  s = SndSample{};
  s.rate = static_cast<std::int32_t>(SND_formatrate(f));
  s.channels = static_cast<std::uint8_t>(SND_formatchannels(f));
  s.kind = 0;
  s.length = 0;
  s.loopstart = -1;
  s.loopend = -1;
  s.quality = std::clamp(quality, 0, 100);
  switch (SND_formatkind(f)) {
    case SNDFMT_PCM16: s.bits = 16, s.compression = 0; break;
    case SNDFMT_PCM8: s.bits = 8, s.compression = 0; break;
    case SNDFMT_ADPCM: s.bits = 16, s.compression = 7; break;
    case SNDFMT_PREDICTIVE: s.bits = 16, s.compression = 9; break;
    default: return -15;
  }
  if (s.channels != 1 && s.channels != 2) return -7;
  return SND_voiceoutputops().start(&s, nullptr, 0, voice, pan, volume, ratefactor, send, 0, 0, 1);
}

std::int32_t SND_bufqueueadd(std::int32_t queue, std::int32_t frames, const void* user) {
  SndLockGuard lock;
  SoundBufferQueue* q = queueof(queue);
  if (!q) return -8;
  // One slot stays unused by waiting pieces, because the current piece still occupies the slot
  // just before readpos until it is released. A capacity of 4 therefore holds 3 waiting pieces,
  // and a full ring can't overwrite the one being played.
  if (q->count >= q->capacity - 1) return -13;
  Entry& e = q->entries[wrap(*q, q->readpos + q->count)];
  e.number = q->nextnumber;
  e.frames = frames;
  e.user = user;
  q->count++;
  q->queuedframes += frames;
  // Wraps to 0 before the sign bit, so a piece number can't be mistaken for a negative error code.
  q->nextnumber = q->nextnumber == 0x7FFFFFFF ? 0 : q->nextnumber + 1;
  return e.number;
}

std::int32_t SND_bufqueuefree(std::int32_t queue) {
  SndLockGuard lock;
  const SoundBufferQueue* q = queueof(queue);
  return q ? q->capacity - q->count - 1 : -8;
}

std::int32_t SND_bufqueueframes(std::int32_t queue) {
  SndLockGuard lock;
  const SoundBufferQueue* q = queueof(queue);
  // Frames not yet consumed. After adding 1000 and 500, taking the first and consuming 400 of it,
  // queuedframes is 500 and takenframes 600, so this gives 1100.
  return q ? q->queuedframes + q->takenframes : -8;
}

std::int32_t SND_bufqueuetaken(std::int32_t queue) {
  SndLockGuard lock;
  const SoundBufferQueue* q = queueof(queue);
  return q ? q->takenframes : -8;
}

int SND_bufqueueremove(std::int32_t queue, std::int32_t low, std::int32_t high) {
  SndLockGuard lock;
  SoundBufferQueue* q = queueof(queue);
  if (!q) return -8;
  // Kept entries close up in place and in order; kept never exceeds i, so no unread entry is
  // overwritten. Removing 6 to 7 from 5, 6, 7, 8 leaves 5, 8. The current piece is not touched.
  // Release runs before count is updated, so it must not change the queue.
  int kept = 0;
  for (int i = 0; i < q->count; i++) {
    const Entry e = q->entries[wrap(*q, q->readpos + i)];
    if (e.number >= low && e.number <= high) {
      q->queuedframes -= e.frames;
      if (q->release) q->release(e.user);
    } else {
      q->entries[wrap(*q, q->readpos + kept++)] = e;
    }
  }
  q->count = static_cast<std::int16_t>(kept);
  return 0;
}

int SND_bufqueuestop(std::int32_t queue) {
  SndLockGuard lock;
  SoundBufferQueue* q = queueof(queue);
  if (!q) return -8;
  // The voice stops before its pieces are released, so it is not left playing memory its owner has
  // taken back.
  if (q->voice >= 0) SND_stop(q->voice);
  while (q->count > 0) {
    releaseentry(*q, q->readpos);
    q->readpos = static_cast<std::int16_t>(wrap(*q, q->readpos + 1));
    q->count--;
  }
  if (q->current >= 0) releaseentry(*q, q->current);
  q->current = -1;
  q->queuedframes = 0;
  q->takenframes = 0;
  q->voice = -1;
  return 0;
}

// Clears only the slot: no piece is released and no voice stopped, so call SND_bufqueuestop first.
int SND_bufqueuedestroy(std::int32_t queue) {
  SndLockGuard lock;
  if (!queueof(queue)) return -8;
  g_queues[queue] = nullptr;
  return 0;
}

std::int32_t SND_bufqueueofvoice(int voice) {
  SndLockGuard lock;
  // The queue stores a voice id, whose low five bits are the voice number.
  for (int i = 0; i < SND_BUFQUEUES; i++)
    if (g_queues[i] && g_queues[i]->voice >= 0 && (g_queues[i]->voice & 31) == voice) return i;
  return -1;
}

const void* SND_bufqueuenext(std::int32_t queue, std::int32_t* frames) {
  SndLockGuard lock;
  if (frames) *frames = 0;
  SoundBufferQueue* q = queueof(queue);
  if (!q) return nullptr;
  if (q->current >= 0) {
    const int finished = q->current;
    // Cleared before the callback, so a nested call can't release the piece twice. This happens
    // even when nothing follows, so the caller must be done with the previous piece before asking
    // for the next.
    q->current = -1;
    releaseentry(*q, finished);
  }
  if (q->count == 0) return nullptr;
  const Entry& e = q->entries[q->readpos];
  q->current = q->readpos;
  q->readpos = static_cast<std::int16_t>(wrap(*q, q->readpos + 1));
  q->count--;
  q->takenframes += e.frames;
  q->queuedframes -= e.frames;
  if (frames) *frames = e.frames;
  return e.user;
}

void SND_bufqueueconsumed(std::int32_t queue, std::int32_t frames) {
  SndLockGuard lock;
  SoundBufferQueue* q = queueof(queue);
  if (!q) return;
  q->takenframes -= frames;
  if (q->consumed) q->consumed(queue, frames, q);
}

BufQueueView SND_bufqueueview(std::int32_t queue) {
  SndLockGuard lock;
  const SoundBufferQueue* q = queueof(queue);
  if (!q) return BufQueueView{false, -1, 0, 0, -1, 0, 0, 0};
  return BufQueueView{true, q->voice, q->capacity, q->count, q->current, q->queuedframes, q->takenframes, q->userword};
}
