/*
 * Decodes FLIC frames one at a time into the 8-bit frame buffer and the palette held in a
 * FlicState. FLIC_open comes first: it takes sizes and offsets from the file header, makes the
 * buffer and decodes frame 0. FLIC_advance and FLIC_restart then only choose where the reader
 * stands and hand over to FLIC_decodeframe, which passes one Cursor through the chunk decoders in
 * turn, each leaving it where its data ended. Delta chunks write only what changed, so the buffer
 * must keep the previous picture between calls and frames must be decoded in order.
 */
#include "render/images/flic.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "render/images/palobject.h"
#include "render/images/pixformat.h"

namespace {

// Reads bytes of one frame: every read is checked against the frame's end.
struct Cursor {
  std::span<const std::uint8_t> data;
  std::size_t pos;
  std::size_t end;

  // byte, word and dword read without looking, so the bytes must be known to be there before they
  // are called. The subtraction is unsigned and holds only while pos <= end, which is why pos
  // moves only by amounts already checked.
  bool has(std::size_t n) const { return end - pos >= n; }
  std::uint8_t byte() { return data[pos++]; }
  std::uint16_t word() {
    const auto v = static_cast<std::uint16_t>(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return v;
  }
  std::uint32_t dword() {
    // The upper two bytes are made unsigned before the shift: a byte of 128 or more shifted up by
    // 24 does not fit a signed int.
    const std::uint32_t v = data[pos] | (data[pos + 1] << 8) | (static_cast<std::uint32_t>(data[pos + 2]) << 16) |
                            (static_cast<std::uint32_t>(data[pos + 3]) << 24);
    pos += 4;
    return v;
  }
};

// Not bounds-checked, and neither is u32at: FLIC_open calls them only once it knows that the 128
// header bytes are present.
std::uint16_t u16at(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
std::uint32_t u32at(std::span<const std::uint8_t> d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (static_cast<std::uint32_t>(d[at + 2]) << 16) |
         (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// Returns false so that a decoder can report and give up in one statement. What earlier chunks or
// packets of the frame wrote stays in the state.
bool refuse(const char* what) {
  errorf("FLIC_decodeframe - %s\n", what);
  return false;
}

// Each packet is a skip, a count and count x 3 colour bytes. The index runs on from packet to
// packet: skip 10, count 5 fills entries 10 to 14, and a following skip of 2 starts at entry 17.
bool palettechunk(Cursor& c, FlicState* s, std::uint32_t zerocount) {
  if (!c.has(2)) return refuse("PALETTE CHUNK PAST ITS FRAME");
  const std::uint16_t packets = c.word();
  std::uint32_t index = 0;
  for (std::uint16_t p = 0; p < packets; p++) {
    if (!c.has(2)) return refuse("PALETTE CHUNK PAST ITS FRAME");
    index += c.byte();
    std::uint32_t count = c.byte();
    // A count byte cannot hold 256, so 0 stands for the full table of the chunk kind: 256 entries,
    // or 64 for FLIC_COLOUR64.
    if (count == 0) count = zerocount;
    // The count is at least 1 here, so passing this test also keeps index itself at 255 or below
    // for the copy.
    if (index + count > 256) return refuse("PALETTE PACKET PAST ENTRY 255");
    if (!c.has(static_cast<std::size_t>(count) * 3)) return refuse("PALETTE CHUNK PAST ITS FRAME");
    std::memcpy(&s->palette[index * 3], &c.data[c.pos], static_cast<std::size_t>(count) * 3);
    c.pos += static_cast<std::size_t>(count) * 3;
    index += count;
  }
  s->flags |= FLIC_PALETTECHANGED;
  return true;
}

// Whether `n` bytes from `at` lie inside the frame buffer.
bool fits(const FlicState* s, std::size_t at, std::size_t n) { return at <= s->pixels.size() && s->pixels.size() - at >= n; }

// Changes in units of two pixels. `lines` counts only lines that carry a packet count; words that
// skip lines or set a last pixel come in between and are not counted, so `done` moves only at the
// bottom of the loop. Every pass takes at least one word, so a frame that has run out ends the
// loop by a refusal.
bool deltaword(Cursor& c, FlicState* s) {
  const std::size_t width = s->reader.width, height = s->reader.height;
  if (!c.has(2)) return refuse("DELTA CHUNK PAST ITS FRAME");
  const std::uint16_t lines = c.word();
  std::size_t y = 0;
  for (std::uint16_t done = 0; done < lines;) {
    if (!c.has(2)) return refuse("DELTA CHUNK PAST ITS FRAME");
    const std::uint16_t w = c.word();
    // The top two bits tell the kinds of word apart; with both clear the word is the packet count
    // of line y.
    switch (w >> 14) {
      case 3:  // skip lines
        // The word is a negative line count: 0xFFFE is -2 as a signed value, so y goes down by 2
        // lines.
        y += static_cast<std::size_t>(-static_cast<std::int16_t>(w));
        continue;
      case 2:  // the last pixel of the line
        if (y >= height) return refuse("DELTA PAST THE LAST LINE");
        // The low byte is the pixel. y stays where it is, because the packet count for the same
        // line is still to come.
        s->pixels[y * width + width - 1] = static_cast<std::uint8_t>(w);
        continue;
      case 1:
        continue;
      default:
        break;
    }
    // A line without packets writes nothing and may therefore lie below the picture.
    if (w > 0 && y >= height) return refuse("DELTA PAST THE LAST LINE");
    std::size_t at = y * width;
    for (std::uint16_t p = 0; p < w; p++) {
      if (!c.has(2)) return refuse("DELTA CHUNK PAST ITS FRAME");
      at += c.byte();
      const auto count = static_cast<std::int8_t>(c.byte());
      // A positive count is followed by that many pixel pairs to copy, a negative one by a single
      // pair to repeat: count -3 with the pair 7, 9 writes 7 9 7 9 7 9. A count of 0 takes its
      // pair and writes nothing.
      if (count > 0) {
        const std::size_t n = 2 * static_cast<std::size_t>(count);
        if (!c.has(n)) return refuse("DELTA CHUNK PAST ITS FRAME");
        // Checked against the whole buffer and not the line, so a packet that is too long runs on
        // into the next line instead of being refused.
        if (!fits(s, at, n)) return refuse("DELTA PAST THE FRAME BUFFER");
        std::memcpy(&s->pixels[at], &c.data[c.pos], n);
        c.pos += n;
        at += n;
      } else {
        if (!c.has(2)) return refuse("DELTA CHUNK PAST ITS FRAME");
        const std::uint8_t a = c.byte(), b = c.byte();
        const std::size_t n = 2 * static_cast<std::size_t>(-count);
        if (!fits(s, at, n)) return refuse("DELTA PAST THE FRAME BUFFER");
        for (std::size_t i = 0; i < n; i += 2) {
          s->pixels[at + i] = a;
          s->pixels[at + i + 1] = b;
        }
        at += n;
      }
    }
    done++;
    y++;
  }
  s->flags |= FLIC_PIXELSCHANGED;
  return true;
}

// Changes in single pixels. The chunk starts with the first changed line and the number of lines
// from there, and each line has a packet count, which may be 0. Positive counts copy, negative
// ones repeat one byte. No line number is compared with the height; fits stops a packet that would
// write below the last line.
bool deltabyte(Cursor& c, FlicState* s) {
  const std::size_t width = s->reader.width;
  if (!c.has(4)) return refuse("DELTA CHUNK PAST ITS FRAME");
  std::size_t line = static_cast<std::size_t>(c.word()) * width;
  const std::uint16_t lines = c.word();
  for (std::uint16_t l = 0; l < lines; l++, line += width) {
    if (!c.has(1)) return refuse("DELTA CHUNK PAST ITS FRAME");
    const std::uint8_t packets = c.byte();
    std::size_t at = line;
    for (std::uint8_t p = 0; p < packets; p++) {
      if (!c.has(2)) return refuse("DELTA CHUNK PAST ITS FRAME");
      at += c.byte();
      const auto count = static_cast<std::int8_t>(c.byte());
      if (count > 0) {
        const auto n = static_cast<std::size_t>(count);
        if (!c.has(n)) return refuse("DELTA CHUNK PAST ITS FRAME");
        if (!fits(s, at, n)) return refuse("DELTA PAST THE FRAME BUFFER");
        std::memcpy(&s->pixels[at], &c.data[c.pos], n);
        c.pos += n;
        at += n;
      } else {
        if (!c.has(1)) return refuse("DELTA CHUNK PAST ITS FRAME");
        const std::uint8_t v = c.byte();
        const auto n = static_cast<std::size_t>(-count);
        if (!fits(s, at, n)) return refuse("DELTA PAST THE FRAME BUFFER");
        std::memset(&s->pixels[at], v, n);
        at += n;
      }
    }
  }
  s->flags |= FLIC_PIXELSCHANGED;
  return true;
}

// A whole picture, line by line. The signs mean the opposite of those in the delta chunks: a
// positive count repeats one byte, a negative one copies that many. A line is done when its pixels
// reach the width, whatever its packet count said.
bool byterun(Cursor& c, FlicState* s) {
  const std::size_t width = s->reader.width, height = s->reader.height;
  for (std::size_t y = 0; y < height; y++) {
    if (!c.has(1)) return refuse("RUN CHUNK PAST ITS FRAME");
    c.byte();  // packet count, not used
    std::size_t x = 0;
    while (x < width) {
      if (!c.has(1)) return refuse("RUN CHUNK PAST ITS FRAME");
      const auto count = static_cast<std::int8_t>(c.byte());
      const std::size_t at = y * width + x;
      if (count > 0) {
        const auto n = static_cast<std::size_t>(count);
        if (!c.has(1)) return refuse("RUN CHUNK PAST ITS FRAME");
        const std::uint8_t v = c.byte();
        if (!fits(s, at, n)) return refuse("RUN PAST THE FRAME BUFFER");
        std::memset(&s->pixels[at], v, n);
        x += n;
      } else {
        // A count of 0 lands here and moves x by nothing, but its byte is used up, so the loop
        // still ends at the frame's end.
        const auto n = static_cast<std::size_t>(-count);
        if (!c.has(n)) return refuse("RUN CHUNK PAST ITS FRAME");
        if (!fits(s, at, n)) return refuse("RUN PAST THE FRAME BUFFER");
        std::memcpy(&s->pixels[at], &c.data[c.pos], n);
        c.pos += n;
        x += n;
      }
    }
  }
  s->flags |= FLIC_PIXELSCHANGED;
  return true;
}

// Unpacked pixels for the whole buffer; the length is width x height and is not taken from the
// chunk.
bool copychunk(Cursor& c, FlicState* s) {
  const std::size_t n = s->pixels.size();
  if (!c.has(n)) return refuse("COPY CHUNK PAST ITS FRAME");
  std::memcpy(s->pixels.data(), &c.data[c.pos], n);
  c.pos += n;
  s->flags |= FLIC_PIXELSCHANGED;
  return true;
}

}  // namespace

int FLIC_decodeframe(FlicState* s) {
  if (!s) return -1;
  FlicReader& r = s->reader;
  const std::size_t size = r.source.size();
  // The offset is compared first, so that the subtraction after it cannot wrap.
  if (r.frameoffset > size || size - r.frameoffset < FLIC_FRAMEHEADER) {
    errorf("FLIC_decodeframe - FRAME HEADER PAST THE DATA\n");
    return -1;
  }
  Cursor c{r.source, r.frameoffset, size};
  const std::uint32_t framesize = c.dword();
  if (framesize < FLIC_FRAMEHEADER || framesize > size - r.frameoffset) {
    errorf("FLIC_decodeframe - FRAME OF %u BYTES AT %u DOES NOT FIT\n", framesize, r.frameoffset);
    return -1;
  }
  // Kept because FLIC_advance adds it to the frame offset to find the next frame.
  r.framesize = framesize;
  // From here on the cursor ends with the frame, so no chunk can read into the frame behind it.
  c.end = r.frameoffset + framesize;
  c.word();  // frame type, not read
  const std::uint16_t chunks = c.word();
  const std::uint8_t* marker = &r.source[c.pos];
  c.pos += 8;
  // Both marks are dropped and set again only from this frame's header. A mark left over from an
  // earlier frame would make FLIC_update change buffers again.
  s->flags &= static_cast<std::uint8_t>(~(FLIC_LOADNEXT | FLIC_LOADLAST));
  int result = 0;
  if (std::memcmp(marker, "LOADNEXT", 8) == 0) result = FLIC_LOADNEXT;
  if (std::memcmp(marker, "LOADLAST", 8) == 0) result = FLIC_LOADLAST;
  s->flags |= static_cast<std::uint8_t>(result);

  for (std::uint16_t k = 0; k < chunks; k++) {
    if (!c.has(FLIC_CHUNKHEADER)) {
      errorf("FLIC_decodeframe - CHUNK %u PAST ITS FRAME\n", k);
      return -1;
    }
    const std::size_t start = c.pos;
    const std::uint32_t chunksize = c.dword();
    const std::uint16_t type = c.word();
    bool ok = true;
    switch (type) {
      case FLIC_COLOUR256: ok = palettechunk(c, s, 256); break;
      case FLIC_COLOUR64: ok = palettechunk(c, s, 64); break;
      case FLIC_DELTAWORD: ok = deltaword(c, s); break;
      case FLIC_DELTABYTE: ok = deltabyte(c, s); break;
      case FLIC_BLACK:
        std::fill(s->pixels.begin(), s->pixels.end(), 0);
        s->flags |= FLIC_PIXELSCHANGED;
        break;
      case FLIC_BYTERUN: ok = byterun(c, s); break;
      case FLIC_COPY: ok = copychunk(c, s); break;
      default:
        // The size counts the 6 header bytes too. A smaller one would put the cursor back inside
        // the header just read.
        if (chunksize < FLIC_CHUNKHEADER || chunksize > c.end - start) {
          errorf("FLIC_decodeframe - CHUNK OF %u BYTES PAST ITS FRAME\n", chunksize);
          return -1;
        }
        c.pos = start + chunksize;
        break;
    }
    if (!ok) return -1;
  }
  return result;
}

int FLIC_open(std::span<const std::uint8_t> data, FlicState* s) {
  if (!s) return 0;
  *s = FlicState{};
  if (data.size() < FLIC_HEADERSIZE) {
    errorf("FLIC_open - HEADER OF %zu BYTES\n", data.size());
    return 0;
  }
  FlicReader& r = s->reader;
  r.source = data;
  // For a streamed animation this is compared with a frame number that runs on through the parts,
  // since FLIC_restart does not start it again.
  s->framecount = u16at(data, 6);
  r.width = u16at(data, 8);
  r.height = u16at(data, 10);
  r.firstframe = u32at(data, 80);
  r.secondframe = u32at(data, 84);
  if (r.width == 0 || r.height == 0 || r.width > FLIC_MAXSIDE || r.height > FLIC_MAXSIDE) {
    errorf("FLIC_open - SIZE %ux%u REFUSED\n", r.width, r.height);
    *s = FlicState{};
    return 0;
  }
  s->pixels.assign(static_cast<std::size_t>(r.width) * r.height, 0);
  r.frameoffset = r.firstframe;
  s->frame = 0;
  // A refused first frame empties the state, so the caller never gets a half-opened one.
  if (FLIC_decodeframe(s) < 0) {
    *s = FlicState{};
    return 0;
  }
  return 1;
}

int FLIC_advance(FlicState* s) {
  if (!s || s->frame == FLIC_FINISHED) return 0;
  // Cleared before decoding, so that afterwards the flags tell what this step alone has changed.
  s->flags &= static_cast<std::uint8_t>(~(FLIC_PIXELSCHANGED | FLIC_PALETTECHANGED));
  s->frame++;
  FlicReader& r = s->reader;
  if (s->frame < s->framecount) {
    r.frameoffset += r.framesize;
  } else if (s->flags & FLIC_LOOP) {
    // With 10 frames the numbers run from 0 to 9; the step after 9 goes to the second frame as
    // number 1. Frame 0 is not decoded again.
    r.frameoffset = r.secondframe;
    s->frame = 1;
  } else {
    s->frame = FLIC_FINISHED;
    return 0;
  }
  const int result = FLIC_decodeframe(s);
  if (result < 0) s->frame = FLIC_FINISHED;
  return result;
}

int FLIC_restart(FlicState* s, std::span<const std::uint8_t> data) {
  if (!s) return -1;
  FlicReader& r = s->reader;
  // A part has no file header: its first frame starts at byte 0. Width, height, pixels and palette
  // stay as they are, so the part's deltas build on the last picture of the part before.
  r.source = data.first(std::min<std::size_t>(data.size(), FLIC_STREAMSIZE));
  r.frameoffset = 0;
  r.framesize = 0;
  const int result = FLIC_decodeframe(s);
  s->frame = result < 0 ? FLIC_FINISHED : static_cast<std::uint16_t>(s->frame + 1);
  return result;
}

std::int32_t FLIC_makepalette(const FlicState* s) {
  if (!s) return -1;
  // The masks follow the palette's byte order: with red first in memory, red is the low byte of a
  // little-endian 24-bit value.
  const ColourTable table{0x0000FF, 0x00FF00, 0xFF0000, 0, 256, 24, s->palette};
  return PIXF_palettefromformat(&table);
}

std::span<const std::uint8_t> FLIC_stripframe(std::span<const std::uint8_t> data, std::uint32_t n, std::uint32_t w,
                                              std::uint32_t h, std::uint32_t bits, std::uint32_t pitch) {
  if ((bits != 4 && bits != 8) || w == 0 || h == 0) return {};
  // Frames follow each other without gaps, so the start depends on w and h and not on the pitch.
  // With 4 bits, 10 x 3 pixels, pitch 5 and n = 2, the start is 60 / 2 = 30 and the length 2 x 5 +
  // 5 = 15 bytes.
  std::uint64_t at = static_cast<std::uint64_t>(n) * w * h;
  if (bits == 4) at /= 2;
  const std::uint64_t span = static_cast<std::uint64_t>(h - 1) * pitch + (static_cast<std::uint64_t>(w) * bits + 7) / 8;
  if (at > data.size() || span > data.size() - at) {
    errorf("FLIC_drawframe - FRAME %u PAST THE STRIP\n", n);
    return {};
  }
  return data.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(span));
}
