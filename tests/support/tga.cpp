/*
 * Turns TGA bytes into images with rows from the top and back, and checks images against stored
 * ones. check_golden() ties the parts together: it builds the path, reads the file through
 * read_tga_file() and read_tga(), and gives both images to compare_images(). Failures travel as
 * text that a test can print as it stands.
 */
#include "tests/support/tga.h"
#include "tests/support/testdirs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tgatest {

namespace {

// Low byte first: 0x34, 0x12 gives 0x1234. The caller must make sure that at + 1 is inside the
// span.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

std::optional<TgaFile> read_tga(std::span<const std::uint8_t> b, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<TgaFile> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Comes first, because the header fields below are read without further checks.
  if (b.size() < 18) return fail("shorter than the 18-byte header");
  TgaFile f;
  f.idlength = b[0];
  if (b[1] != 0) return fail("has a colour map");
  if (b[2] != 2) return fail("not uncompressed true colour");
  const int width = le16(b, 12), height = le16(b, 14);
  if (b[16] != 16) return fail("not 16 bits per pixel");
  f.descriptor = b[17];
  const std::size_t pixelstart = 18 + static_cast<std::size_t>(f.idlength);
  // For 640x480 with a 4-byte ID this is 18 + 4 + 614400 = 614422. The sides are widened first, as
  // 65535 x 65535 overflows an int. Bytes beyond the pixels are accepted.
  const std::size_t need = pixelstart + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2;
  if (b.size() < need) return fail("pixels cut short");
  f.id.assign(reinterpret_cast<const char*>(b.data() + 18), f.idlength);
  f.image.width = width;
  f.image.height = height;
  f.image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Bit 5 of the descriptor says that the file's first row is the top one.
  const bool fromtop = f.descriptor & 0x20;
  for (int y = 0; y < height; y++) {
    // Without that bit the rows are turned over: at height 3, file row 0 becomes image row 2.
    const int row = fromtop ? y : height - 1 - y;
    for (int x = 0; x < width; x++)
      f.image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          le16(b, pixelstart + 2 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)));
  }
  return f;
}

std::optional<TgaFile> read_tga_file(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot open " + path;
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return read_tga(bytes, why);
}

bool write_tga_file(const std::string& path, const Image& image) {
  std::vector<std::uint8_t> b(18, 0);
  b[2] = 2;
  // Low byte, then high byte: 640 is 0x0280 and is stored as 0x80, 0x02. A side above 65535 does
  // not fit the field.
  b[12] = static_cast<std::uint8_t>(image.width);
  b[13] = static_cast<std::uint8_t>(image.width >> 8);
  b[14] = static_cast<std::uint8_t>(image.height);
  b[15] = static_cast<std::uint8_t>(image.height >> 8);
  b[16] = 16;
  // Marks the rows as running from the top, so read_tga() leaves their order alone.
  b[17] = 0x20;
  for (std::uint16_t p : image.pixels) {
    b.push_back(static_cast<std::uint8_t>(p));
    b.push_back(static_cast<std::uint8_t>(p >> 8));
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

std::string compare_images(const Image& e, const Image& a) {
  char text[160];
  // Equal sizes are settled first, since the loop uses one index for both pixel arrays.
  if (e.width != a.width || e.height != a.height) {
    std::snprintf(text, sizeof text, "size %dx%d expected, %dx%d found", e.width, e.height, a.width, a.height);
    return text;
  }
  for (int y = 0; y < e.height; y++)
    for (int x = 0; x < e.width; x++) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width) + static_cast<std::size_t>(x);
      if (e.pixels[i] != a.pixels[i]) {
        std::snprintf(text, sizeof text, "first difference at (%d, %d): expected 0x%04X, found 0x%04X", x, y,
                      e.pixels[i], a.pixels[i]);
        return text;
      }
    }
  return {};
}

Image from_r5g6b5(const std::uint16_t* px, int width, int height, int pitch) {
  Image img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // The pitch counts pixels, not bytes, and may exceed the width; the result is packed without
      // the gap.
      const std::uint16_t p = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(x)];
      // Green loses its lowest bit to go from 6 bits to 5: pure green 0x07E0 becomes 0x83E0, and
      // greens 32 and 33 come out alike.
      img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint16_t>(0x8000 | ((p >> 11) << 10) | (((p >> 6) & 31) << 5) | (p & 31));
    }
  return img;
}

std::string golden_path(const std::string& name) {
  // The build names the tests' source folder; the golden images are in its
  // golden/ folder. (A source path taken from the compiler may be relative
  // to the build folder, and the tests do not always run there.)
  return (std::filesystem::path(testdirs::tests) / "golden" / (name + ".tga")).string();
}

std::string check_golden(const std::string& name, const Image& actual) {
  const std::string path = golden_path(name);
  // An existing file is never rewritten here, so renewing a golden image means deleting it first.
  if (!std::filesystem::exists(path)) {
    const char* w = std::getenv("TOLVAR_WRITE_GOLDEN");
    if (w && std::string(w) == "1") {
      // Makes the golden folder on first use, and subfolders when the name holds a path.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      return write_tga_file(path, actual) ? std::string() : "cannot write " + path;
    }
    return "golden image " + path + " is missing (run once with TOLVAR_WRITE_GOLDEN=1 to create it)";
  }
  std::string why;
  auto f = read_tga_file(path, &why);
  if (!f) return path + ": " + why;
  // The file is the expected side, so "found" in the message is the test's own image.
  return compare_images(f->image, actual);
}

}  // namespace tgatest
