// Sound banks: the tagged parameter stream, the bank layout, the patch
// layers an entry's stream holds, and the registry of 24 bank rows.
//
// Tagged parameter stream: 252 filler (skipped), 255 end (the reader stays
// on it), 253 and 254 markers without a value, any other byte a tag
// followed by a length byte L (255: the real length follows in 4 bytes,
// big-endian) and L value bytes. A value of L = 0-4 bytes is a big-endian
// signed integer (L = 0 gives 0); a longer one is skipped, and the reader
// then reports the previous tag's value and address unchanged. A 4-byte
// value that names a table is an offset from its own value bytes.
//
// Bank (multi-byte fields little-endian): bytes 0-3 unused; byte 4 the
// header form (4: entry table at 20, else at 12); byte 5 unused; u16 entry
// count at 6; i32 bank size at 8; then one i32 per entry, the entry's
// offset from that table cell (0: no entry). Entry: 3 unused bytes, a flags
// byte (bit 1: the stream starts at offset 8, else 4), then the stream.
//
// Settled here:
// - Banks are read in place through offsets. Registration writes nothing
//   into a bank: it keeps, per row, side tables of the entries (their
//   offsets, whether they are prepared) and of each sample header read
//   after a 253 marker (format, loop, data offset, output kind, hardware
//   buffer handle). The entry flag bit 0 and the cells of tags 138 and 147
//   are therefore never written, and a bank need not carry those cells.
// - Every offset, length, table and sample data span is checked against
//   the bytes the bank was registered with, bounded by its size field. A
//   bank whose header, entry table or size field does not fit is refused
//   (-8); an entry whose stream, tables or sample data leave the bank is
//   marked bad and plays nothing (-8). Both are reported with the row and
//   the entry.
// - A sample is outside the format, and its entry bad, unless it has 8 or
//   16 bits, 1 or 2 channels, compression 0, 7 or 9, a rate of 1-65535 Hz,
//   a length of 0 or more, output kind 0-3, and for a loop (loop end >= 1)
//   0 <= loop start <= loop end. Its data must hold max(length, loop end +
//   1) frames: PCM frames of bits / 8 x channels bytes, ADPCM blocks of 28
//   frames in 15 bytes per channel; predictive-codec data has no size of
//   its own and runs to the end of the bank (its reader bounds itself).
// - Envelope tables are {i32 ticks, i32 level} pairs, little-endian like
//   every other multi-byte field of a bank. A layer's tables must lie in the
//   bank: curves 128 bytes, the envelope max(1, segment count) pairs, the
//   tremolo and vibrato tables max(1, length) bytes.
// - A 254 marker ends a layer; the end byte ends one only when something
//   was read since the last 254, so "... 254 255" holds one layer, not a
//   second one of defaults. A length given in the 4-byte form never gives
//   a value, however short.
// - Moving a bank (SND_relocatebank) first stops the voices that play from
//   its row, since they hold addresses inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int SND_BANKROWS = 24;

inline constexpr int SNDTAG_FILLER = 252;
inline constexpr int SNDTAG_SAMPLE = 253;
inline constexpr int SNDTAG_ENDLAYER = 254;
inline constexpr int SNDTAG_END = 255;

// Sample header tags.
inline constexpr int SNDTAG_BITS = 129;
inline constexpr int SNDTAG_CHANNELS = 130;
inline constexpr int SNDTAG_COMPRESSION = 131;
inline constexpr int SNDTAG_RATE = 132;
inline constexpr int SNDTAG_LENGTH = 133;
inline constexpr int SNDTAG_LOOPSTART = 134;
inline constexpr int SNDTAG_LOOPEND = 135;
inline constexpr int SNDTAG_DATA = 136;
inline constexpr int SNDTAG_DATACELL = 138;
inline constexpr int SNDTAG_QUALITY = 145;
inline constexpr int SNDTAG_KIND = 146;
inline constexpr int SNDTAG_HANDLECELL = 147;

// A reader's place in a stream: offsets into the bank's bytes.
struct SndTagCursor {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
  bool overrun = false;  // the stream ran past the bytes (its end counts as reached)
};

// One step of the reader: 0 at the end byte (or when the stream runs out,
// with overrun set), else 1 with the tag or marker in *tag; a value of 0-4
// bytes also sets *value and *address (the offset of its value bytes).
int SND_nexttag(SndTagCursor* cursor, int* tag, std::int32_t* value, std::uint32_t* address);
std::int32_t SND_readint(const std::uint8_t* bytes, int length);

// The values of one patch layer (tags 0-37, defaults where a tag is not
// given), with its tables as offsets in the bank.
inline constexpr std::uint32_t SND_NOTABLE = 0xFFFFFFFFu;
struct SndLayer {
  std::int32_t tag[38];
  std::uint32_t volumecurve, pancurve, wheelcurve, envelope, tremolo, vibrato;  // SND_NOTABLE: none
  bool has36;    // tag 36 was given
  int sample;    // index of the layer's sample in its entry (the 253 markers counted), -1 none
};

// A sample of an entry, as its header was read at registration.
struct SndSample {
  std::uint8_t bits = 16;
  std::uint8_t channels = 1;
  std::uint8_t compression = 0;
  std::uint8_t kind = 0;     // output kind: 0 plain, 1 phase-inverted rear, 2 wants a hardware buffer, 3 has one
  std::int32_t rate = 22050;
  std::int32_t length = 0;
  std::int32_t loopstart = -1;
  std::int32_t loopend = -1;
  std::int32_t quality = 0;
  std::int32_t handle = 0;   // hardware buffer (kind 3)
  std::uint32_t data = 0;    // offset of the sample data in the bank
  std::uint32_t databytes = 0;
};

// Walks the layers of a registered entry and calls `layer` for each one
// that is complete (at a 254 marker or at the end); `layer` returns false
// to stop the walk. 0 when the walk went through (or was stopped), -8 for
// a bad row or entry, -1 when the stream or a table leaves the bank (*why
// tells which).
using SndLayerFn = bool (*)(const SndLayer& layer, void* user);
int SND_walkpatch(int row, int entry, SndLayerFn layer, void* user, const char** why);

// Registry. Results: -10 engine not started, -8 bad row, empty row, bad
// entry or refused bank, -9 no free row, -18 row busy.
int SND_registerbank(std::int32_t* row, std::span<const std::uint8_t> bank);
int SND_relocatebank(void* destination, int row);
std::int32_t SND_banksize(int row);
int SND_unregisterbank(int row);
int SND_releasesample(int row, int entry);
int SND_checkbankrow(int row);

// What the engine reads of a registered row.
const std::uint8_t* SND_bankbase(int row);
int SND_bankentrycount(int row);
// 0 when the entry plays, -8 when it is empty, released or bad.
int SND_checkentry(int row, int entry);
const SndSample* SND_banksample(int row, int entry, int sample);
