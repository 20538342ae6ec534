/*
 * Formats short texts, queues them and writes them over the frame buffer in a bitmap font. The
 * font, its depth and the queue live in ovstate. A font has to be set for the frame buffer's depth
 * before SWV_drawoverlay can draw; the texts themselves may be queued earlier. Each call of
 * SWV_drawoverlay empties the queue, so a text that should stay on screen must be queued again for
 * every frame.
 */
#include "softrender/overlay.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/files/pack.h"
#include "softrender/raster.h"

namespace {

struct OvText {
  int x, y;
  std::string text;
};

struct OvState {
  std::vector<std::uint16_t> font;  // cell pixels of the whole image, 0 or the ink value
  int fontw = 0, fonth = 0, depth = 0;
  std::vector<OvText> queue;
  std::uint32_t start = 0;
};
OvState ovstate;

inline constexpr std::uint32_t kOvFontEntry = 3;
inline constexpr std::uint32_t kOvIndexBytes = 2736;

// Relies on SWV_drawoverlay having checked that there is a font and that its depth is the frame
// buffer's; the cell sizes and pixel writes depend on both.
void ov_drawtext(const OvText& t) {
  const RasterTarget& rt = rastertarget;
  const int cw = ovstate.fontw / 32, ch = ovstate.fonth / 2;
  const int top = t.y - 8;
  if (t.x >= rt.width || top >= rt.height) return;
  int penx = t.x, peny = top;
  for (const char chr : t.text) {
    const int c = static_cast<unsigned char>(chr);
    if (c == '\n') {
      penx = t.x;
      peny += ch;
      continue;
    }
    if (c >= 33 && c <= 96) {
      // Both rows start at a multiple of 32 plus 1, so one mask serves them: '!' (33) and 'A' (65)
      // give column 0, '@' (64) gives column 31.
      const int cx = ((c - 1) & 31) * cw, cy = (c >= 65 ? ch : 0);
      for (int y = 0; y < ch; y++) {
        const int sy = peny + y;
        if (sy < 0 || sy >= rt.height) continue;
        for (int x = 0; x < cw; x++) {
          const int sx = penx + x;
          if (sx < 0 || sx >= rt.width) continue;
          // Background pixels are written too, as 0, so a glyph covers its whole cell.
          const std::uint16_t ink = ovstate.font[static_cast<std::size_t>(cy + y) * ovstate.fontw + cx + x];
          if (ovstate.depth == 8) SRAST_row8(sy)[sx] = static_cast<std::uint8_t>(ink);
          else SRAST_row16(sy)[sx] = ink;
        }
      }
    }
    penx += cw;
  }
}

}  // namespace

bool SWV_setoverlayfont(std::span<const std::uint8_t> entry, int depth) {
  // The old font goes first, so every failure below leaves no font at all.
  ovstate.font.clear();
  ovstate.fontw = ovstate.fonth = ovstate.depth = 0;
  if (depth != 8 && depth != 16) return false;
  if (entry.size() < 10) return false;
  const int w = entry[4] | entry[5] << 8, h = entry[6] | entry[7] << 8;
  // The smallest image, 32 by 2, still gives cells of one pixel. Checking the byte count here
  // keeps the conversion loop inside the entry: 256 by 16 needs 10 + 4096 bytes.
  if (w < 32 || h < 2 || entry.size() - 10 < static_cast<std::size_t>(w) * h) return false;
  ovstate.font.resize(static_cast<std::size_t>(w) * h);
  const std::uint16_t ink = depth == 8 ? 1 : 0xFFFF;
  for (std::size_t i = 0; i < ovstate.font.size(); i++) ovstate.font[i] = entry[10 + i] ? ink : 0;
  ovstate.fontw = w;
  ovstate.fonth = h;
  ovstate.depth = depth;
  return true;
}

bool SWV_loadoverlayfont() {
  const std::uint16_t pack = PACK_open("loaddata.dat", kOvIndexBytes);
  bool ok = false;
  if (pack != PACK_NONE) {
    const std::uint32_t size = PACK_entrysize(pack, kOvFontEntry);
    std::vector<std::uint8_t> bytes(size);
    if (size && PACK_readentry(pack, kOvFontEntry, bytes.data())) ok = SWV_setoverlayfont(bytes, rastertarget.depth);
    PACK_close(pack);
  }
  if (!ok) {
    // Depth 0 is refused after the old font is dropped, so this call serves as a clear.
    SWV_setoverlayfont({}, 0);
    errorf("SWV_loadoverlayfont - no overlay font in loaddata.dat entry %u\n", kOvFontEntry);
  }
  return ok;
}

void SWV_resetoverlay() {
  ovstate = OvState{};
}

std::string SWV_overlayformat(const char* format, std::span<const SwvArg> args) {
  std::string out;
  std::size_t next = 0;
  for (const char* p = format; p && *p; p++) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    p++;
    while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) p++;
    if (*p == 'l') p++;
    // A format that ends inside a conversion prints nothing for it; stopping here also keeps the
    // loop's p++ from passing the terminator.
    if (!*p) break;
    const char conv = *p;
    if (conv != 'd' && conv != 'i' && conv != 's' && conv != 'x') {
      out += conv;
      continue;
    }
    if (next >= args.size()) continue;
    const SwvArg& a = args[next++];
    // Numbers are cut to 32 bits below, so the longest output is 11 characters and the terminator.
    char buf[24];
    if (conv == 's') {
      out += a.istext ? a.text : "";
    } else if (a.istext) {
      continue;  // a text given for a number prints nothing
    } else if (conv == 'x') {
      std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(a.number));
      out += buf;
    } else {
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(a.number));
      out += buf;
    }
  }
  return out;
}

void SWV_overlayprintf(int x, int y, const char* format, std::initializer_list<SwvArg> args) {
  std::string text = SWV_overlayformat(format, std::span<const SwvArg>(args.begin(), args.size()));
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  ovstate.queue.push_back({x, y, std::move(text)});
}

int SWV_drawoverlay() {
  int drawn = 0;
  const bool canDraw = rastertarget.base && !ovstate.font.empty() && ovstate.depth == rastertarget.depth;
  for (const OvText& t : ovstate.queue) {
    if (!canDraw) continue;
    ov_drawtext(t);
    drawn++;
  }
  // Emptied even when nothing could be drawn, or the queue would grow with every frame.
  ovstate.queue.clear();
  return drawn;
}

int SWV_overlaycount() { return static_cast<int>(ovstate.queue.size()); }

void SWV_starttime(std::uint32_t frames) { ovstate.start = frames; }

void SWV_showtime(std::uint32_t frames) {
  // The unsigned difference stays right when the frame counter wraps. At 60 frames a second, 150
  // frames show as "2 (15/30) sec."
  const long n = static_cast<long>(frames - ovstate.start);
  SWV_overlayprintf(250, 20, "%ld (%ld/30) sec.", {n / 60, (n % 60) / 2});
}
