/*
 * Turns images, a built-in letter design and 8-bit frames into the bytes of picture records,
 * bitmap fonts and FLIC animations. Everything rests on four little-endian helpers: put16 and
 * put32 append, while set16 and set32 fill in sizes, counts and offsets. Pictures are checked,
 * then laid out as a plain record, which the packed form run-length codes as a whole. One frame
 * encoder serves both the single FLIC file and the streamed parts, so the two hold the same
 * images.
 */
#include "tools/mkdata/formats/imagewriters.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Low byte first. Bits above 15 are dropped, so callers must keep the value in range.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Overwrites bytes that already exist: the vector must reach at least to at + 1, as nothing is
// grown here.
void set16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  set16(out, at, v & 0xFFFF);
  set16(out, at + 2, v >> 16);
}

// Gives back false so that a check can report and leave in one statement; a null why just loses
// the text.
bool fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// Both picture writers call this first, because plainrecord copies sizes and pixels without
// looking at them.
bool consistent(const PictureImage& image, std::string* why) {
  if (image.depth != 4 && image.depth != 8 && image.depth != 16) return fail(why, "depth must be 4, 8 or 16");
  // Two 4-bit pixels share a byte, so an odd width would end a row in half a byte and the division
  // below would round it away.
  if (image.depth == 4 && (image.width & 1)) return fail(why, "4-bit pictures need an even width");
  const std::size_t rowbytes = static_cast<std::size_t>(image.width) * image.depth / 8;
  if (image.pixels.size() != rowbytes * image.height) return fail(why, "pixel bytes do not match the size");
  // A 16-bit picture holds its colours in the pixels, so its palette must be empty.
  const std::size_t colours = image.depth == 4 ? 16 : image.depth == 8 ? 256 : 0;
  if (image.palette.size() != colours) return fail(why, "palette size does not match the depth");
  return true;
}

// Ten bytes of header, then pixels, then palette. The leading size counts the pixels alone: an
// 8-bit 48 x 40 picture says 1920, though the record is 10 + 1920 + 512 = 2442 bytes long.
std::vector<std::uint8_t> plainrecord(const PictureImage& image) {
  std::vector<std::uint8_t> out;
  put32(out, static_cast<std::uint32_t>(image.pixels.size()));
  put16(out, image.width);
  put16(out, image.height);
  put16(out, image.depth);
  out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  for (std::uint16_t c : image.palette) put16(out, c);
  return out;
}

}  // namespace

// Greedy coder: at each position it takes the longer of two candidate matches, or else puts the
// byte aside as a literal. Five bytes of 0x41 become 00, 81 41, 04 01 00, 00: the type, one
// literal, a match of 4 at distance 1, and the end.
std::vector<std::uint8_t> MKIMG_rleencode(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out{0};  // stream type 0
  std::vector<std::uint8_t> literal;
  // Must run before a match is written and once at the end, or the waiting bytes would come out of
  // order or be lost. 200 literals leave as 0xFF with 127 bytes and 0xC9 with 73.
  const auto flush = [&] {
    for (std::size_t i = 0; i < literal.size(); i += 127) {
      const std::size_t n = std::min<std::size_t>(127, literal.size() - i);
      out.push_back(static_cast<std::uint8_t>(0x80 | n));
      out.insert(out.end(), literal.begin() + static_cast<std::ptrdiff_t>(i),
                 literal.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    literal.clear();
  };
  // The last position of every 3-byte sequence seen.
  std::unordered_map<std::uint32_t, std::size_t> seen;
  // Reads three bytes, so callers first check that i + 3 does not pass the end of the data.
  const auto key = [&](std::size_t i) { return data[i] | (data[i + 1] << 8) | (static_cast<std::uint32_t>(data[i + 2]) << 16); };
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t best = 0, bestd = 0;
    if (i + 3 <= data.size()) {
      const std::size_t limit = std::min<std::size_t>(127, data.size() - i);
      // A run of the byte before (distance 1) and the last same sequence.
      std::size_t candidates[2] = {i >= 1 ? i - 1 : i, i};
      // Without an earlier sighting the second candidate stays i itself, which the test below
      // turns away, as it does the first candidate at position 0.
      if (auto it = seen.find(key(i)); it != seen.end()) candidates[1] = it->second;
      for (std::size_t from : candidates) {
        // The distance is stored in 16 bits, so anything further back cannot be written.
        if (from >= i || i - from > 0xFFFF) continue;
        // The source may run on past i into the bytes being matched; that is how distance 1
        // repeats a byte. A decoder therefore has to copy forward, byte by byte.
        std::size_t n = 0;
        while (n < limit && data[from + n] == data[i + n]) n++;
        // On equal lengths the first candidate, distance 1, is kept.
        if (n > best) {
          best = n;
          bestd = i - from;
        }
      }
    }
    // A match costs three bytes, so a shorter one would save nothing.
    if (best >= 3) {
      flush();
      out.push_back(static_cast<std::uint8_t>(best));
      put16(out, static_cast<std::uint32_t>(bestd));
      // Positions inside the match are recorded too, so that a later match can start in the middle
      // of this one.
      for (std::size_t k = 0; k < best; k++)
        if (i + k + 3 <= data.size()) seen[key(i + k)] = i + k;
      i += best;
    } else {
      literal.push_back(data[i]);
      if (i + 3 <= data.size()) seen[key(i)] = i;
      i++;
    }
  }
  flush();
  out.push_back(0);
  return out;
}

std::vector<std::uint8_t> MKIMG_picture(const PictureImage& image, std::string* why) {
  if (!consistent(image, why)) return {};
  // A packed record starts with two zero bytes, and the size field comes first in a plain one. 256
  // x 256 pixels of 8 bits are 0x10000 bytes, whose low word is zero, and the record would be
  // taken for a packed one.
  if (!image.pixels.empty() && (image.pixels.size() & 0xFFFF) == 0) {
    fail(why, "pixel byte count would read as the packed marker; write it packed");
    return {};
  }
  return plainrecord(image);
}

std::vector<std::uint8_t> MKIMG_packedpicture(const PictureImage& image, PackedFor where, std::string* why) {
  if (!consistent(image, why)) return {};
  const std::vector<std::uint8_t> plain = plainrecord(image);
  // The limit covers the whole decoded record: at 8 bits, header and palette take 522 bytes, which
  // leaves 9718 for pixels.
  if (where == PackedFor::memory && plain.size() > 10240) {
    fail(why, "a packed picture in memory decodes into at most 10240 bytes");
    return {};
  }
  std::vector<std::uint8_t> stream = MKIMG_rleencode(plain);
  std::vector<std::uint8_t> out{0, 0};
  out.insert(out.end(), stream.begin(), stream.end());
  // A plain record of 1000 bytes needs an entry of at least 497, since 497 rounds up to 500 and
  // doubles to 1000. The padding goes in front of the last byte because decoding stops at that 0.
  if (where == PackedFor::bank) {
    // The reader decodes into twice the entry size rounded up to 4: empty
    // runs (0x80) before the end byte make room when the stream is small.
    while (2 * ((out.size() + 3) & ~std::size_t{3}) < plain.size()) out.insert(out.end() - 1, 0x80);
  }
  return out;
}

// Numbers count from 0 in the order of the calls, so the order of adding decides what other data
// must refer to.
int PictureBank::add(std::vector<std::uint8_t> record) {
  entries.push_back(std::move(record));
  return static_cast<int>(entries.size()) - 1;
}

// ---- Fonts -------------------------------------------------------------

namespace {

// Each row string must have at least five characters, blanks included, because the readers index
// columns 0-4 without a length check.
struct Glyph {
  char c;
  const char* rows[7];
};

// 5 x 7 designs; '#' is ink, '+' a half-lit pixel.
//
// The game kerns every pair of letters until their closest row keeps one
// blank pixel, row by row, without looking at the rows around it. A letter
// with a cut corner therefore slides under its neighbour's arm or serif
// and touches it at the corner ("LIONS" read "LIDNS", "TO" and "AT" ran
// together). So the round letters fill their outer corners with half-lit
// pixels: bright enough to count as ink for the kerning (above its faint
// limit of 6), dim enough to keep the letter round. For the same reason
// V's point is widened by two half-lit pixels, J has a wide top and Y long
// arms; the colon, semicolon and comma sit on the base line, the slash is
// steep and the question mark is rounded like the O. With these no two
// letters touch after kerning, at any scale and with either blank test.
// (A hyphen beside a letter that is narrow at its middle, such as K or S,
// and a full stop, comma or slash after V still meet it at a corner.)
//
// The help text shows the arrow keys as '[' (up), ']' (down), '\' (left)
// and '^' (right): those codes hold arrows instead of brackets, backslash
// and caret.
constexpr Glyph kGlyphs[] = {
    {'A', {"+###+", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"####+", "#   #", "#   #", "#### ", "#   #", "#   #", "####+"}},
    {'C', {"+###+", "#   #", "#    ", "#    ", "#    ", "#   #", "+###+"}},
    {'D', {"####+", "#   #", "#   #", "#   #", "#   #", "#   #", "####+"}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {"+###+", "#   #", "#    ", "# ###", "#   #", "#   #", "+####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"###  ", " #   ", " #   ", " #   ", " #   ", " #   ", "###  "}},
    {'J', {" ####", "   # ", "   # ", "   # ", "#  # ", "#  # ", "+##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {"+###+", "#   #", "#   #", "#   #", "#   #", "#   #", "+###+"}},
    {'P', {"####+", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {"+###+", "#   #", "#   #", "#   #", "# # #", "#  # ", "+## #"}},
    {'R', {"####+", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {"+####", "#    ", "#    ", " ### ", "    #", "    #", "####+"}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", "+###+"}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", " +#+ "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", "+# #+"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {" #   ", "##   ", " #   ", " #   ", " #   ", " #   ", "###  "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'!', {"#    ", "#    ", "#    ", "#    ", "#    ", "     ", "#    "}},
    {'"', {"# #  ", "# #  ", "     ", "     ", "     ", "     ", "     "}},
    {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
    {'$', {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'\'', {"#    ", "#    ", "     ", "     ", "     ", "     ", "     "}},
    {'(', {"  #  ", " #   ", "#    ", "#    ", "#    ", " #   ", "  #  "}},
    {')', {"#    ", " #   ", "  #  ", "  #  ", "  #  ", " #   ", "#    "}},
    {'*', {"     ", "  #  ", "# # #", " ### ", "# # #", "  #  ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {',', {"     ", "     ", "     ", "     ", "     ", "##   ", "#    "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "##   ", "##   "}},
    {'/', {"  #  ", "  #  ", " #   ", " #   ", " #   ", "#    ", "#    "}},
    {':', {"     ", "     ", "##   ", "##   ", "     ", "##   ", "##   "}},
    {';', {"     ", "     ", "##   ", "##   ", "     ", "##   ", "#    "}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'>', {"#    ", " #   ", "  #  ", "   # ", "  #  ", " #   ", "#    "}},
    {'?', {"+###+", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'@', {" ### ", "#   #", "    #", " ## #", "# # #", "# # #", " ### "}},
    {'[', {"  #  ", " ### ", "# # #", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'\\', {"     ", "  #  ", " #   ", "#####", " #   ", "  #  ", "     "}},
    {']', {"  #  ", "  #  ", "  #  ", "  #  ", "# # #", " ### ", "  #  "}},
    {'^', {"     ", "  #  ", "   # ", "#####", "   # ", "  #  ", "     "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'`', {"#    ", " #   ", "     ", "     ", "     ", "     ", "     "}},
    {'{', {"  ## ", " #   ", " #   ", "#    ", " #   ", " #   ", "  ## "}},
    {'|', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#    "}},
    {'}', {"##   ", "  #  ", "  #  ", "   # ", "  #  ", "  #  ", "##   "}},
    {'~', {"     ", "     ", " #   ", "# # #", "   # ", "     ", "     "}},
};

// Null for a character without a design, the space among them, so callers treat the space on their
// own. Lower case is folded first and thus shares the capitals' shapes and widths.
const Glyph* findglyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// Rightmost inked (or half-lit) column plus one.
int inkwidth(const Glyph& g) {
  int w = 0;
  for (const char* row : g.rows)
    for (int x = 0; x < 5; x++)
      if (row[x] != ' ') w = std::max(w, x + 1);
  return w;
}

// Colour in the font's layout: red in bits 0-4, green 5-9, blue 10-14.
std::uint16_t fontcolour(std::uint16_t c1555) {
  // Swaps red and blue and drops bit 15: pure red 0x7C00 becomes 0x001F.
  const unsigned r = (c1555 >> 10) & 0x1F, g = (c1555 >> 5) & 0x1F, b = c1555 & 0x1F;
  return static_cast<std::uint16_t>(r | (g << 5) | (b << 10));
}

}  // namespace

// Any position outside the 5 x 7 design reads as blank, so a caller may scan a larger box. The
// corner of A at (0, 0) is half-lit and gives false.
bool MKIMG_glyphpixel(char c, int x, int y) {
  const Glyph* g = findglyph(c);
  return g && x >= 0 && x < 5 && y >= 0 && y < 7 && g->rows[y][x] == '#';
}

int MKIMG_glyphwidth(char c) {
  if (c == ' ') return 3;
  const Glyph* g = findglyph(c);
  return g ? inkwidth(*g) + 1 : 0;
}

// The entry is laid out as fields from byte 0, 96 widths from byte 12, 256 colours from byte 224
// and the glyph strip from byte 736. The strip is one picture of 4-bit pixels with the 95 cells
// side by side, so a pixel row of it runs through all characters.
std::vector<std::uint8_t> MKIMG_font(const FontStyle& style) {
  const int scale = std::max(1, style.scale);
  const int cells = 95;  // characters 33-127
  const int cellwidth = 8 * scale;
  const int height = 9 * scale;  // a blank row above and below the design
  const std::size_t rowbytes = static_cast<std::size_t>(cells) * cellwidth / 2;
  // Value 0 is the blank background, so the ink starts at 1. For the half-lit pixels, shade 15
  // gives 8, shade 10 gives 7, and shade 5 gives 5, as they may never be brighter than the ink.
  const std::uint8_t shade = static_cast<std::uint8_t>(std::clamp<int>(style.shade, 1, 15));
  // Half-lit pixels stay above the kerning's faint limit (6) when the ink
  // itself is.
  const std::uint8_t half = static_cast<std::uint8_t>(std::min<int>(shade, std::max(7, shade / 2 + 1)));

  // Zero-filled, so bytes not set below stay 0.
  std::vector<std::uint8_t> out(224 + 512, 0);
  set16(out, 2, cells);
  set16(out, 4, style.proportional ? 1 : 0);
  set16(out, 6, static_cast<std::uint32_t>(height));
  set16(out, 8, static_cast<std::uint32_t>(cellwidth));
  set16(out, 10, 0);
  // Widths: the ink plus one blank column; the space is three columns.
  for (int c = 32; c < 128; c++) {
    int w = 3;
    // Code 127 has no design and keeps the width of the space; its cell in the strip stays blank.
    if (const Glyph* g = findglyph(static_cast<char>(c)); g && c != 32) w = inkwidth(*g) + 1;
    if (!style.proportional) w = 6;
    // The table starts at the space, the strip at character 33, so the two indexes differ by one.
    // In a fixed-width font each character takes the five design columns and one blank, 12 pixels
    // at scale 2.
    set16(out, 12 + 2 * static_cast<std::size_t>(c - 32), static_cast<std::uint32_t>(w * scale));
  }
  set32(out, 212, 512);  // the glyph strip follows the colours
  // Colours: each group of 16 is a ramp from black to the ink colour of
  // its row.
  for (int i = 0; i < 256; i++) {
    const int row = i / 16, level = i % 16;
    // Group 0 takes the ink itself. As 0 stands for "use the ink", a row cannot be set to black
    // through 0.
    const std::uint16_t rowink = row > 0 ? style.rowinks[static_cast<std::size_t>(row - 1)] : 0;
    const std::uint16_t ink = fontcolour(rowink ? rowink : style.ink);
    // Level 15 gives the full colour and level 0 black; a component of 31 at level 8 comes to 31 x
    // 8 / 15 = 16, rounded down.
    const unsigned r = (ink & 0x1F) * level / 15, g = ((ink >> 5) & 0x1F) * level / 15,
                   b = ((ink >> 10) & 0x1F) * level / 15;
    set16(out, 224 + 2 * static_cast<std::size_t>(i), r | (g << 5) | (b << 10));
  }
  // Must start as zeros, since pixels are only ORed in.
  std::vector<std::uint8_t> strip(rowbytes * height, 0);
  for (int cell = 0; cell < cells; cell++) {
    const Glyph* g = findglyph(static_cast<char>(cell + 33));
    if (!g) continue;
    for (int row = 0; row < 7; row++) {
      for (int col = 0; col < 5; col++) {
        // Blanks are skipped, which leaves the background value 0 in place.
        if (g->rows[row][col] == ' ') continue;
        const std::uint8_t value = g->rows[row][col] == '#' ? shade : half;
        // Each design pixel becomes a square of scale x scale pixels.
        for (int sy = 0; sy < scale; sy++) {
          for (int sx = 0; sx < scale; sx++) {
            // The added row leaves the top of the cell blank; seven design rows out of nine leave
            // the bottom one blank as well.
            const int y = (row + 1) * scale + sy;
            const int x = col * scale + sx;
            // The left pixel of a byte is its low nibble.
            std::uint8_t& b = strip[static_cast<std::size_t>(y) * rowbytes +
                                    static_cast<std::size_t>(cell) * cellwidth / 2 + static_cast<std::size_t>(x / 2)];
            // Two pixels share the byte, so the other one must survive. At scale 1, x = 3 of cell
            // 2 lands in byte 2 x 4 + 1 = 9 of its row, in the high nibble.
            b = static_cast<std::uint8_t>(b | ((x & 1) ? value << 4 : value));
          }
        }
      }
    }
  }
  out.insert(out.end(), strip.begin(), strip.end());
  return out;
}

// ---- FLIC animations ---------------------------------------------------

namespace {

constexpr std::uint16_t kColour256 = 4, kDeltaWord = 7, kByteRun = 15;

// The stored size includes the chunk's own six bytes of size and type.
void chunk(std::vector<std::uint8_t>& frame, std::uint16_t type, const std::vector<std::uint8_t>& data) {
  put32(frame, static_cast<std::uint32_t>(6 + data.size()));
  put16(frame, type);
  frame.insert(frame.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> palettechunk(const std::array<std::uint8_t, 768>& palette) {
  std::vector<std::uint8_t> d;
  put16(d, 1);     // one packet
  d.push_back(0);  // skip none
  d.push_back(0);  // 0 = all 256
  d.insert(d.end(), palette.begin(), palette.end());
  return d;
}

// Codes each row on its own: a count byte, then packets where a positive count repeats one byte
// and a negative one announces that many literal bytes. The row 5 5 5 5 1 2 becomes 02, 04 05, FE
// 01 02. The pixels must hold width x height bytes.
std::vector<std::uint8_t> byterun(const std::vector<std::uint8_t>& px, int width, int height) {
  std::vector<std::uint8_t> d;
  for (int y = 0; y < height; y++) {
    const std::uint8_t* row = px.data() + static_cast<std::size_t>(y) * width;
    // The place is remembered because the packet count is known only after the row is coded.
    const std::size_t countat = d.size();
    d.push_back(0);
    int packets = 0;
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 127 && row[x + run] == row[x]) run++;
      // Runs of one or two go into the literals, where they cost no packet of their own.
      if (run >= 3) {
        d.push_back(static_cast<std::uint8_t>(run));
        d.push_back(row[x]);
        x += run;
      } else {
        // Stops where three equal bytes begin, leaving them to a repeat packet. Here the run at x
        // is shorter than three, so at least one byte is taken and the loop moves on.
        int n = 0;
        while (x + n < width && n < 127) {
          if (x + n + 2 < width && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2]) break;
          n++;
        }
        d.push_back(static_cast<std::uint8_t>(-n));
        d.insert(d.end(), row + x, row + x + n);
        x += n;
      }
      packets++;
    }
    // Held at 255 so that a very wide row cannot wrap the byte round to a small count.
    d[countat] = static_cast<std::uint8_t>(std::min(packets, 255));
  }
  return d;
}

// Codes the change from prev to px in pairs of pixels, line by line. Both images must have the
// same size. Equal images give just a line count of 0.
std::vector<std::uint8_t> deltaword(const std::vector<std::uint8_t>& prev, const std::vector<std::uint8_t>& px,
                                    int width, int height) {
  std::vector<std::uint8_t> d;
  put16(d, 0);  // line count, filled in below
  int lines = 0, skip = 0;
  const int pairs = width / 2;
  for (int y = 0; y < height; y++) {
    const std::size_t base = static_cast<std::size_t>(y) * width;
    if (std::equal(px.begin() + static_cast<std::ptrdiff_t>(base), px.begin() + static_cast<std::ptrdiff_t>(base + width),
                   prev.begin() + static_cast<std::ptrdiff_t>(base))) {
      // Unchanged lines are only counted; the skip is written when a changed line follows, so
      // those at the bottom of the picture leave no trace.
      skip++;
      continue;
    }
    // Three unchanged lines give 0xFFFD. The top two bits tell this word from a packet count.
    if (skip) put16(d, static_cast<std::uint16_t>(-skip));  // bits 15-14 = 11
    skip = 0;
    // Pairs cover an even number of pixels, so the odd one travels in a word of its own with only
    // bit 15 of the top two set. It is written for each changed line, even if that pixel stayed
    // the same.
    if (width & 1) put16(d, 0x8000u | px[base + width - 1]);  // the last pixel
    const std::size_t countat = d.size();
    put16(d, 0);
    int packets = 0, column = 0;  // column: pixel position after the last packet
    int p = 0;
    while (p < pairs) {
      const auto same = [&](int q) {
        return px[base + 2 * q] == prev[base + 2 * q] && px[base + 2 * q + 1] == prev[base + 2 * q + 1];
      };
      // An unchanged pair writes nothing; it widens the gap that the next packet skips.
      if (same(p)) {
        p++;
        continue;
      }
      // Skip to pair p in steps of at most 255 pixels (an empty repeat
      // packet carries a long skip).
      int gap = 2 * p - column;
      while (gap > 255) {
        d.push_back(255);
        d.push_back(0);
        d.push_back(0);
        d.push_back(0);
        packets++;
        gap -= 255;
        column += 255;
      }
      // Counts how often the new pair repeats, whether or not the later pairs differ from the
      // previous frame: writing an unchanged pair again does no harm.
      int n = 1;
      const auto pairat = [&](int q) { return std::pair(px[base + 2 * q], px[base + 2 * q + 1]); };
      while (p + n < pairs && n < 127 && pairat(p + n) == pairat(p)) n++;
      d.push_back(static_cast<std::uint8_t>(gap));
      if (n >= 3) {
        d.push_back(static_cast<std::uint8_t>(-n));
        d.push_back(px[base + 2 * p]);
        d.push_back(px[base + 2 * p + 1]);
      } else {
        // Counted afresh, since n held the repeat length. The literal run goes on to the next
        // unchanged pair; pair p is known to differ, so n is at least 1.
        n = 0;
        while (p + n < pairs && n < 127 && !same(p + n)) n++;
        d.push_back(static_cast<std::uint8_t>(n));
        d.insert(d.end(), px.begin() + static_cast<std::ptrdiff_t>(base + 2 * p),
                 px.begin() + static_cast<std::ptrdiff_t>(base + 2 * (p + n)));
      }
      packets++;
      p += n;
      column = 2 * p;
    }
    set16(d, countat, static_cast<std::uint32_t>(packets));
    // Only lines with data count here, not the skipped ones.
    lines++;
  }
  set16(d, 0, static_cast<std::uint32_t>(lines));
  return d;
}

// Wraps chunks in a frame header of 16 bytes. types must have an entry for each chunk, and a
// marker, if given, must hold at least 8 characters, since exactly 8 are copied into the reserved
// bytes without a terminator.
std::vector<std::uint8_t> frame(const std::vector<std::vector<std::uint8_t>>& chunks,
                                const std::vector<std::uint16_t>& types, const char* marker) {
  std::vector<std::uint8_t> f;
  put32(f, 0);
  put16(f, 0xF1FA);
  put16(f, static_cast<std::uint32_t>(chunks.size()));
  std::uint8_t reserved[8] = {};
  if (marker) std::memcpy(reserved, marker, 8);
  f.insert(f.end(), reserved, reserved + 8);
  for (std::size_t i = 0; i < chunks.size(); i++) chunk(f, types[i], chunks[i]);
  // The size covers the header as well, so it can be set only after the last chunk.
  set32(f, 0, static_cast<std::uint32_t>(f.size()));
  return f;
}

// Frame i of the animation as bytes.
std::vector<std::uint8_t> encodeframe(std::span<const std::vector<std::uint8_t>> frames, std::size_t i, int width,
                                      int height, const std::array<std::uint8_t, 768>& palette, const char* marker) {
  // Frames 0 and 1 stand on their own; from frame 2 on, the frame before is needed, which is why
  // the whole list is passed and not one image.
  if (i == 0)
    return frame({palettechunk(palette), byterun(frames[0], width, height)}, {kColour256, kByteRun}, marker);
  if (i == 1) return frame({byterun(frames[1], width, height)}, {kByteRun}, marker);
  return frame({deltaword(frames[i - 1], frames[i], width, height)}, {kDeltaWord}, marker);
}

// Leaves the file size at byte 0 and the second frame's offset at byte 84 for the caller. The
// first frame follows directly at 128, as byte 80 says.
std::vector<std::uint8_t> header(std::uint16_t width, std::uint16_t height, std::size_t framecount) {
  std::vector<std::uint8_t> h(128, 0);
  set16(h, 4, 0xAF12);
  set16(h, 6, static_cast<std::uint32_t>(framecount));
  set16(h, 8, width);
  set16(h, 10, height);
  set16(h, 12, 8);   // bits per pixel
  set32(h, 16, 70);  // milliseconds per frame
  set32(h, 80, 128);
  return h;
}

}  // namespace

std::vector<std::uint8_t> MKIMG_flic(std::uint16_t width, std::uint16_t height,
                                     std::span<const std::vector<std::uint8_t>> frames,
                                     const std::array<std::uint8_t, 768>& palette) {
  std::vector<std::uint8_t> out = header(width, height, frames.size());
  for (std::size_t i = 0; i < frames.size(); i++) {
    // Taken before the frame is appended, so the present length is exactly where the second frame
    // begins, the point a loop returns to.
    if (i == 1) set32(out, 84, static_cast<std::uint32_t>(out.size()));
    const std::vector<std::uint8_t> f = encodeframe(frames, i, width, height, palette, nullptr);
    out.insert(out.end(), f.begin(), f.end());
  }
  // Without a second frame the loop point falls back to the first, right after the header.
  if (frames.size() < 2) set32(out, 84, 128);
  set32(out, 0, static_cast<std::uint32_t>(out.size()));
  return out;
}

// Deltas run on across the cuts: the first frame of a later part may build on the last frame of
// the part before, so the parts have to be played in order.
std::vector<std::vector<std::uint8_t>> MKIMG_flicstream(std::uint16_t width, std::uint16_t height,
                                                        std::span<const std::vector<std::uint8_t>> frames,
                                                        const std::array<std::uint8_t, 768>& palette,
                                                        std::size_t framesperpart) {
  std::vector<std::vector<std::uint8_t>> parts;
  // Also keeps the division below from dividing by zero.
  if (framesperpart == 0) return parts;
  // Rounds up: 10 frames in parts of 4 make 3 parts with 4, 4 and 2 frames. No frames make no
  // parts.
  const std::size_t count = (frames.size() + framesperpart - 1) / framesperpart;
  for (std::size_t p = 0; p < count; p++) {
    std::vector<std::uint8_t> part;
    // The header gives the frame count of the whole animation, while the file size set below
    // covers this first part alone.
    if (p == 0) part = header(width, height, frames.size());
    const std::size_t first = p * framesperpart;
    const std::size_t last = std::min(frames.size(), first + framesperpart);
    for (std::size_t i = first; i < last; i++) {
      const char* marker = nullptr;
      // With three parts, the first ends in LOADNEXT, the second in LOADLAST and the third has no
      // marker. A part can hold a single frame, which then carries the marker itself.
      if (i + 1 == last && p + 2 < count) marker = "LOADNEXT";
      if (i + 1 == last && p + 2 == count) marker = "LOADLAST";
      if (p == 0 && i == 1) set32(part, 84, static_cast<std::uint32_t>(part.size()));
      const std::vector<std::uint8_t> f = encodeframe(frames, i, width, height, palette, marker);
      part.insert(part.end(), f.begin(), f.end());
    }
    if (p == 0) set32(part, 0, static_cast<std::uint32_t>(part.size()));
    parts.push_back(std::move(part));
  }
  return parts;
}
