/*
 * Keeps a table of sound banks, checks their contents at registration and answers lookups of their
 * samples and layers. SND_registerbank validates the header, then collects the sample headers of
 * the entries and walks their layers, both by way of SND_nexttag. A row points at the caller's
 * bytes without copying them, so they must stay in place until the row is relocated or
 * unregistered. Places inside a bank are kept as offsets from its base, which is why relocation
 * has to change only the base pointer. Voices of a row are stopped before its bytes move or its
 * entries are released.
 */
#include "audio/sndbank.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/sndengine.h"
#include "audio/sndoutput.h"
#include "core/debug.h"

namespace {

// What registration learned about one entry. Releasing the entry sets offset to 0, after which the
// lookups treat it as absent, though it still counts in the bank's entry total.
struct EntryInfo {
  std::uint32_t offset = 0;  // 0: no entry
  std::uint32_t stream = 0;  // where its tagged stream starts
  bool prepared = false;     // a sample header was seen (the entry's flag bit 0)
  // A bad entry keeps a non-zero offset, so that unregistering still releases the buffers made
  // before its check failed.
  bool bad = false;
  std::vector<SndSample> samples;
};

struct BankRow {
  const std::uint8_t* bank = nullptr;  // null: free
  std::uint32_t size = 0;              // the size field: every read stays below it
  bool busy = false;
  std::vector<EntryInfo> entries;
};

BankRow g_rows[SND_BANKROWS];

std::uint32_t le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::int32_t le32(const std::uint8_t* p) {
  // The top byte is shifted as unsigned, since a value of 80 hex or more would not fit a signed
  // int after the shift.
  return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

BankRow* rowof(int row) {
  if (row < 0 || row >= SND_BANKROWS || !g_rows[row].bank) return nullptr;
  return &g_rows[row];
}

std::span<const std::uint8_t> bytesof(const BankRow& r) { return {r.bank, r.size}; }

// Whether [offset, offset + bytes) lies in the row's bank.
bool inside(const BankRow& r, std::int64_t offset, std::int64_t bytes) {
  // The length is compared with what remains after offset, so a large value cannot overflow a sum.
  // An offset equal to the size passes for zero bytes.
  return offset >= 0 && bytes >= 0 && offset <= r.size && bytes <= static_cast<std::int64_t>(r.size) - offset;
}

// Indexed by tag number, 0 to 37; a tag that the stream leaves out keeps its value from here.
constexpr std::int32_t kLayerDefaults[38] = {1,  0, 127, 0,  127, -1, 0,   60, -1, 1, 0, 1,  64, 0, 127, 0, 0, 0, 0,
                                             0,  0, 0,   0,  0,   0,  0,   0,  15, 127, 0, 0, 0, 0, 0,   0, 0, 0, 1};

void layerdefaults(SndLayer* l) {
  std::memcpy(l->tag, kLayerDefaults, sizeof l->tag);
  l->volumecurve = l->pancurve = l->wheelcurve = l->envelope = l->tremolo = l->vibrato = SND_NOTABLE;
  l->has36 = false;
  l->sample = -1;
}

// The absolute offset of a table named by a value at `address`; SND_NOTABLE
// when it falls outside the bank.
std::uint32_t tableat(const BankRow& r, std::uint32_t address, std::int32_t value) {
  // The value is a signed distance from the address of its own bytes, not from the bank's start:
  // -20 read at address 300 names a table at 280.
  const std::int64_t at = static_cast<std::int64_t>(address) + value;
  // The failure value differs from SND_NOTABLE, so checklayer tests it against the bank instead of
  // passing it as a table that was not given.
  return inside(r, at, 0) ? static_cast<std::uint32_t>(at) : SND_NOTABLE - 1;
}

// Checks that a completed layer's tables lie in the bank.
const char* checklayer(const BankRow& r, const SndLayer& l) {
  // Runs on a completed layer because the sizes come from other tags, which may stand before or
  // after the tag that names the table.
  auto fits = [&](std::uint32_t table, std::int64_t bytes) { return table == SND_NOTABLE || inside(r, table, bytes); };
  if (!fits(l.volumecurve, 128) || !fits(l.pancurve, 128) || !fits(l.wheelcurve, 128))
    return "curve outside the bank";
  // Eight bytes for each segment, counted by the low byte of tag 9; a count of 0 is checked as 1.
  // A value of 258 has low byte 2 and needs 16 bytes.
  const std::int64_t segments = std::max<std::int64_t>(1, static_cast<std::uint8_t>(l.tag[9]));
  if (!fits(l.envelope, segments * 8)) return "envelope outside the bank";
  if (!fits(l.tremolo, std::max(1, l.tag[30] & 0xFF))) return "tremolo table outside the bank";
  if (!fits(l.vibrato, std::max(1, l.tag[33] & 0xFF))) return "vibrato table outside the bank";
  return nullptr;
}

// Reads the sample header that follows a 253 marker.
const char* readsample(const BankRow& r, SndTagCursor c, SndSample* s) {
  int tag = 0;
  std::int32_t value = 0;
  std::uint32_t address = 0;
  *s = SndSample{};
  // These hold the values of tags that the header may omit. They stay 32 bits wide until checked,
  // so that 264 bits cannot pass as 8 after narrowing.
  std::int32_t bits = 16, channels = 1, compression = 0, kind = 0, data = 0;
  // The cursor is a copy, so the caller's own stays right after the marker and steps over these
  // header tags itself.
  while (SND_nexttag(&c, &tag, &value, &address) && tag != SNDTAG_ENDLAYER) {
    switch (tag) {
      case SNDTAG_BITS: bits = value; break;
      case SNDTAG_CHANNELS: channels = value; break;
      case SNDTAG_COMPRESSION: compression = value; break;
      case SNDTAG_RATE: s->rate = value; break;
      case SNDTAG_LENGTH: s->length = value; break;
      case SNDTAG_LOOPSTART: s->loopstart = value; break;
      case SNDTAG_LOOPEND: s->loopend = value; break;
      case SNDTAG_DATA: data = value; break;
      case SNDTAG_QUALITY: s->quality = value; break;
      case SNDTAG_KIND: kind = value; break;
      default: break;
    }
  }
  if (c.overrun) return "sample header leaves the bank";
  if (bits != 8 && bits != 16) return "sample bits not 8 or 16";
  if (channels != 1 && channels != 2) return "sample channels not 1 or 2";
  if (compression != 0 && compression != 7 && compression != 9) return "unknown sample compression";
  if (kind < 0 || kind > 3) return "unknown sample output kind";
  if (s->rate < 1 || s->rate > 65535) return "sample rate out of range";
  if (s->length < 0) return "negative sample length";
  const bool looped = s->loopend >= 1;
  if (looped && (s->loopstart < 0 || s->loopstart > s->loopend)) return "loop start outside the loop";
  s->bits = static_cast<std::uint8_t>(bits);
  s->channels = static_cast<std::uint8_t>(channels);
  s->compression = static_cast<std::uint8_t>(compression);
  // Registration holds no hardware buffer yet: a sample marked as having
  // one is a sample that wants one.
  s->kind = static_cast<std::uint8_t>(kind == 3 ? 2 : kind);
  // The loop end is inclusive and may lie past the length, so the data must cover the longer of
  // the two: length 100 with loopend 119 needs 120 frames.
  const std::int64_t frames = std::max<std::int64_t>(s->length, looped ? std::int64_t{s->loopend} + 1 : 0);
  std::int64_t bytes = 0;
  if (compression == 0)
    bytes = frames * (bits / 8) * channels;
  else if (compression == 7)
    bytes = (frames + 27) / 28 * 15 * channels;
  else
    bytes = static_cast<std::int64_t>(r.size) - data;  // runs to the end of the bank
  if (!inside(r, data, bytes)) return "sample data outside the bank";
  s->data = static_cast<std::uint32_t>(data);
  s->databytes = static_cast<std::uint32_t>(bytes);
  return nullptr;
}

// Compression is tested before bits, because a compressed sample also carries a bits value, 16 if
// its header gives none.
int libformatcode(const SndSample& s) {
  if (s.compression == 7) return 3;
  if (s.compression == 9) return 4;
  return s.bits == 16 ? 0 : 2;
}

// Reads an entry's sample headers and asks for the hardware buffers they
// want; checks its layers. Returns the reason when the entry is bad.
const char* prepare(int row, BankRow& r, EntryInfo& e) {
  // Starts at the entry's tag stream and visits the sample markers. The resulting order of
  // e.samples is the index that SND_walkpatch gives as a layer's sample.
  SndTagCursor c{bytesof(r), e.stream, false};
  int tag = 0;
  std::int32_t value = 0;
  std::uint32_t address = 0;
  e.samples.clear();
  while (SND_nexttag(&c, &tag, &value, &address)) {
    if (tag != SNDTAG_SAMPLE) continue;
    SndSample s;
    if (const char* why = readsample(r, c, &s)) return why;
    if (s.kind == 2) {
      s.handle = SND_libcreate3dbuf(s.channels, libformatcode(s), s.rate, s.length, s.loopstart, s.loopend,
                                    r.bank + s.data);
      // A handle of 0 means no buffer was made; the sample then stays at kind 2 and releasesamples
      // leaves it alone.
      if (s.handle != 0) s.kind = 3;
    }
    e.samples.push_back(s);
    e.prepared = true;
  }
  if (c.overrun) return "tag stream leaves the bank";
  const char* why = nullptr;
  // The entry number comes from the position in the vector, so e must be an element of r.entries.
  // The walk looks the entry up again, which needs the row and e.offset to be set already.
  const int entry = static_cast<int>(&e - r.entries.data());
  // The callback accepts each layer so that the walk runs to the end; the layer checks inside the
  // walk are what counts here.
  if (SND_walkpatch(row, entry, [](const SndLayer&, void*) { return true; }, nullptr, &why) < 0) return why;
  return nullptr;
}

void releasesamples(EntryInfo& e) {
  for (SndSample& s : e.samples) {
    if (s.kind == 3) {
      // Back to wanting a buffer, so a second call does not remove the same handle again.
      s.kind = 2;
      SND_libremovebuf(s.handle);
      s.handle = 0;
    }
  }
  e.prepared = false;
}

void unregisterall() { SND_unregisterbank(-1); }

}  // namespace

// Reads a signed big-endian number of up to four bytes. The first byte's top bit fills the upper
// bits: FF 38 gives -200, while 200 needs the two bytes 00 C8. No bytes give 0, and bytes after
// the fourth are not used.
std::int32_t SND_readint(const std::uint8_t* bytes, int length) {
  if (length <= 0) return 0;
  std::uint32_t v = (bytes[0] & 0x80) ? 0xFFFFFFFFu : 0;
  for (int i = 0; i < length && i < 4; i++) v = (v << 8) | bytes[i];
  return static_cast<std::int32_t>(v);
}

// Steps to the next tag and returns 1, or 0 at the end tag and on overrun, so a caller must look
// at c->overrun to tell these apart. value and address are written only for a length byte of 0 to
// 4; longer payloads are skipped and leave both as they were.
int SND_nexttag(SndTagCursor* c, int* tag, std::int32_t* value, std::uint32_t* address) {
  const std::size_t size = c->bytes.size();
  for (;;) {
    if (c->pos >= size) {
      c->overrun = true;
      *tag = SNDTAG_END;
      return 0;
    }
    const int t = c->bytes[c->pos];
    if (t == SNDTAG_FILLER) {
      c->pos++;
      continue;
    }
    *tag = t;
    // The cursor stays on the end tag, so another call reports the end again.
    if (t == SNDTAG_END) return 0;
    c->pos++;
    // These two markers have no length byte; the next byte is already another tag.
    if (t == SNDTAG_SAMPLE || t == SNDTAG_ENDLAYER) return 1;
    if (c->pos >= size) break;
    const int lengthbyte = c->bytes[c->pos++];
    std::uint64_t length = static_cast<std::uint64_t>(lengthbyte);
    // A length byte of 255 announces a four-byte big-endian length: 255, 0, 0, 1, 44 means a
    // payload of 300 bytes.
    if (lengthbyte == 255) {
      if (size - c->pos < 4) break;
      const std::uint8_t* p = &c->bytes[c->pos];
      length = (std::uint64_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
      c->pos += 4;
    }
    // Compared with the bytes left rather than added to pos, so a huge length cannot wrap around.
    if (length > size - c->pos) break;
    if (lengthbyte <= 4) {
      *value = SND_readint(&c->bytes[c->pos], static_cast<int>(length));
      *address = static_cast<std::uint32_t>(c->pos);
    }
    c->pos += length;
    return 1;
  }
  c->overrun = true;
  // Parking the cursor at the end makes later calls report the overrun too.
  c->pos = size;
  *tag = SNDTAG_END;
  return 0;
}

// Builds one layer at a time and passes it to fn, which returns false to stop early. Returns 0
// when done or stopped, -8 without such an entry, and -1 with a reason in why when the stream or a
// layer does not fit the bank. The layer is reused for the next one, so fn must copy what it wants
// to keep.
int SND_walkpatch(int row, int entry, SndLayerFn fn, void* user, const char** why) {
  const BankRow* r = rowof(row);
  if (!r || entry < 0 || entry >= static_cast<int>(r->entries.size()) || !r->entries[entry].offset) return -8;
  SndTagCursor c{bytesof(*r), r->entries[entry].stream, false};
  SndLayer l;
  layerdefaults(&l);
  int samples = 0;
  int tag = 0;
  std::int32_t value = 0;
  std::uint32_t address = 0;
  bool begun = false;  // something was read since the last 254
  for (;;) {
    const int more = SND_nexttag(&c, &tag, &value, &address);
    if (c.overrun) {
      if (why) *why = "tag stream leaves the bank";
      return -1;
    }
    if (more && tag == SNDTAG_SAMPLE) {
      // The count runs through the whole entry and does not restart per layer. If a layer has
      // several markers, the last one sets its sample.
      l.sample = samples++;
      begun = true;
      continue;
    }
    if (!more || tag == SNDTAG_ENDLAYER) {
      // A last layer without its own 254 is still delivered; begun tells it from an end tag that
      // has nothing before it.
      if (!more && !begun) return 0;  // the end right after a layer's 254
      if (const char* bad = checklayer(*r, l)) {
        if (why) *why = bad;
        return -1;
      }
      if (!fn(l, user) || !more) return 0;
      // Layers do not inherit from each other: each starts again from the defaults and without
      // tables.
      layerdefaults(&l);
      begun = false;
      continue;
    }
    begun = true;
    // Tags above 37 have no slot in l.tag. The four listed ones are passed over as well, but all
    // of these still mark the layer as begun.
    if (tag > 37 || tag == 20 || tag == 22 || tag == 24 || tag == 26) continue;
    l.tag[tag] = value;
    switch (tag) {
      case 18: l.volumecurve = tableat(*r, address, value); break;
      case 21: l.pancurve = tableat(*r, address, value); break;
      case 23: l.wheelcurve = tableat(*r, address, value); break;
      case 25: l.envelope = tableat(*r, address, value); break;
      case 29: l.tremolo = tableat(*r, address, value); break;
      case 32: l.vibrato = tableat(*r, address, value); break;
      case 36: l.has36 = true; break;
      default: break;
    }
  }
}

// Takes the first free row and returns 8, or 7 if the table has no entries in use. Errors are -10
// when the engine is not started, -9 when no row is free and -8 for a refused header. A bad entry
// does not refuse the bank; it is logged and marked.
int SND_registerbank(std::int32_t* rowout, std::span<const std::uint8_t> bank) {
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  int row = -1;
  for (int i = 0; i < SND_BANKROWS && row < 0; i++)
    if (!g_rows[i].bank) row = i;
  if (row < 0) return -9;

  const char* refused = nullptr;
  std::uint32_t table = 0, count = 0;
  std::int64_t size = 0;
  if (bank.size() < 12) {
    refused = "shorter than its header";
  } else {
    // The header's length depends on byte 4, and the entry table follows it directly with four
    // bytes per entry.
    table = bank[4] == 4 ? 20 : 12;
    count = le16(&bank[6]);
    size = le32(&bank[8]);
    // Dividing the room by four avoids multiplying an unchecked count. The size field may be
    // smaller than the span, and from here on it is the limit for reads; a negative one fails the
    // lower bound.
    if (bank.size() < table || (bank.size() - table) / 4 < count)
      refused = "entry table outside the bank";
    else if (size < table + 4 * static_cast<std::int64_t>(count) || size > static_cast<std::int64_t>(bank.size()))
      refused = "size field does not fit the bank";
  }
  if (refused) {
    errorf("SND_registerbank - ROW %d REFUSED: %s\n", row, refused);
    return -8;
  }

  BankRow& r = g_rows[row];
  // The row must be filled in before the entries are prepared, because SND_walkpatch finds bank
  // and entry by number.
  r.bank = bank.data();
  r.size = static_cast<std::uint32_t>(size);
  r.busy = false;
  r.entries.assign(count, EntryInfo{});
  *rowout = row;
  SND_setshutdownhook(SNDHOOK_BANKS, unregisterall);

  bool nonempty = false;
  for (std::uint32_t i = 0; i < count; i++) {
    const std::uint32_t cell = table + 4 * i;
    const std::int32_t v = le32(r.bank + cell);
    if (v == 0) continue;
    nonempty = true;
    EntryInfo& e = r.entries[i];
    // A cell's value is relative to the cell itself: with a 12-byte header, entry 1 has its cell
    // at 16, and a value of 100 places the entry at 116.
    const std::int64_t at = static_cast<std::int64_t>(cell) + v;
    const char* why = nullptr;
    if (!inside(r, at, 4)) {
      why = "entry outside the bank";
    } else {
      e.offset = static_cast<std::uint32_t>(at);
      // Bit 1 of the entry's fourth byte tells that its header is 8 bytes long instead of 4. Only
      // the first 4 were checked so far, hence the test below.
      e.stream = e.offset + ((r.bank[e.offset + 3] & 2) ? 8 : 4);
      if (e.stream > r.size) why = "entry outside the bank";
      else why = prepare(row, r, e);
    }
    if (why) {
      e.bad = true;
      if (!e.offset) e.offset = cell;  // marks it present
      errorf("SND_registerbank - ROW %d ENTRY %u: %s\n", row, i, why);
    }
  }
  return nonempty ? 8 : 7;
}

int SND_relocatebank(void* destination, int row) {
  BankRow* r = rowof(row);
  if (!r) return -8;
  if (r->busy) return -18;
  SndLockGuard lock;
  // Before the move, so that no voice of this row goes on reading bytes that are being
  // overwritten.
  SND_stopbankrow(row);
  // The old and new places may overlap. The destination needs room for the size field's bytes, not
  // for the span given at registration.
  std::memmove(destination, r->bank, r->size);
  r->bank = static_cast<const std::uint8_t*>(destination);
  return 0;
}

std::int32_t SND_banksize(int row) {
  const int check = SND_checkbankrow(row);
  return check < 0 ? check : static_cast<std::int32_t>(g_rows[row].size);
}

int SND_releasesample(int row, int entry) {
  BankRow* r = rowof(row);
  if (!r || entry < 0 || entry >= static_cast<int>(r->entries.size()) || !r->entries[entry].offset) return -8;
  SndLockGuard lock;
  EntryInfo& e = r->entries[entry];
  releasesamples(e);
  e.samples.clear();
  // From here on the entry counts as absent, so a second release returns -8.
  e.offset = 0;
  e.bad = false;
  return 0;
}

int SND_unregisterbank(int row) {
  if (row == -1) {
    for (int i = 0; i < SND_BANKROWS; i++)
      if (g_rows[i].bank) SND_unregisterbank(i);
    return 0;
  }
  BankRow* r = rowof(row);
  if (!r) return -8;
  // SND_releasesample takes the lock again below, so the lock must allow nesting on one thread.
  SndLockGuard lock;
  SND_stopbankrow(row);
  for (int i = 0; i < static_cast<int>(r->entries.size()); i++)
    if (r->entries[i].offset) SND_releasesample(row, i);
  *r = BankRow{};
  return 0;
}

int SND_checkbankrow(int row) {
  const BankRow* r = rowof(row);
  if (!r) return -8;
  return r->busy ? -18 : 0;
}

// The pointer holds until the row is relocated or unregistered; a free row gives null.
const std::uint8_t* SND_bankbase(int row) {
  const BankRow* r = rowof(row);
  return r ? r->bank : nullptr;
}

int SND_bankentrycount(int row) {
  const BankRow* r = rowof(row);
  return r ? static_cast<int>(r->entries.size()) : 0;
}

int SND_checkentry(int row, int entry) {
  const BankRow* r = rowof(row);
  if (!r || entry < 0 || entry >= static_cast<int>(r->entries.size())) return -8;
  // Absent and bad entries both give -8, so 0 means that the entry passed its checks at
  // registration and has not been released.
  const EntryInfo& e = r->entries[entry];
  return e.offset && !e.bad ? 0 : -8;
}

const SndSample* SND_banksample(int row, int entry, int sample) {
  const BankRow* r = rowof(row);
  if (!r || entry < 0 || entry >= static_cast<int>(r->entries.size())) return nullptr;
  const EntryInfo& e = r->entries[entry];
  if (sample < 0 || sample >= static_cast<int>(e.samples.size())) return nullptr;
  // Points into the entry's own list, so it is valid until the entry is released or its bank
  // unregistered.
  return &e.samples[sample];
}
