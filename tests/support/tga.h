// Reading 16-bit TGA pictures (the screenshot format) and comparing images
// for golden-image tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tgatest {

// An image as 16-bit 1-5-5-5 pixels, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> pixels;
};

struct TgaFile {
  Image image;
  std::uint8_t idlength = 0;
  std::string id;
  std::uint8_t descriptor = 0;
};

// Reads an uncompressed 16-bit true-colour TGA; checks every size against
// the bytes it has. Null with the reason in *why on bad input.
std::optional<TgaFile> read_tga(std::span<const std::uint8_t> bytes, std::string* why);
std::optional<TgaFile> read_tga_file(const std::string& path, std::string* why);
// Writes one (image-ID field empty, rows from the top).
bool write_tga_file(const std::string& path, const Image& image);

// Empty when equal; otherwise names the first differing pixel (row by row)
// with both values, or the size mismatch.
std::string compare_images(const Image& expected, const Image& actual);

// r5g6b5 pixels to 1-5-5-5 (alpha set), as the screenshot writer does.
Image from_r5g6b5(const std::uint16_t* pixels, int width, int height, int pitch);

// Golden images live in tests/golden/NAME.tga. When the file is missing and
// the environment variable TOLVAR_WRITE_GOLDEN is set to 1, the image is
// written there and the check passes; otherwise the image must match it
// exactly. Returns an empty string on success, else the reason.
std::string check_golden(const std::string& name, const Image& actual);
std::string golden_path(const std::string& name);

}  // namespace tgatest
