/*
 * Converts integers and byte runs to and from text in storage the caller owns. The functions are
 * independent and keep no state. Those that write check the sizes first and report a shortage
 * through errorf, while FONT_atoi has no failure result.
 */
#include "render/images/numformat.h"

#include "core/debug.h"

char* FONT_itoa(std::int32_t value, std::span<char> buffer) {
  if (buffer.size() < FONT_ITOABUFFER) {
    errorf("FONT_itoa - BUFFER OF %zu CHARACTERS\n", buffer.size());
    return nullptr;
  }
  std::size_t at = 0;
  // Widened to 64 bits because negating -2147483648 does not fit in 32.
  std::int64_t v = value;
  if (v < 0) {
    buffer[at++] = '-';
    v = -v;
  }
  // Digits from the highest place the value reaches down to the units;
  // values of a million or more get a comma after each group of three.
  const bool grouped = v >= 1000000;
  char* last = nullptr;
  bool started = false;
  for (std::int64_t place = 1000000000; place >= 1; place /= 10) {
    // Leading zeros are skipped, but the units place always starts the output, so 0 gives "0". For
    // 1234567 output starts at place 1000000, with commas after that digit and after the thousands
    // digit.
    if (!started && (v >= place || place == 1)) started = true;
    if (!started) continue;
    last = &buffer[at];
    buffer[at++] = static_cast<char>('0' + v / place);
    v %= place;
    if (grouped && (place == 1000000000 || place == 1000000 || place == 1000)) buffer[at++] = ',';
  }
  buffer[at] = '\0';
  return last;
}

// A comma counts as a digit of value -4, so grouped text from FONT_itoa does not convert back.
std::int32_t FONT_atoi(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    i++;
  }
  std::uint32_t v = 0;  // wraps like the 32-bit sum it stands for
  for (; i < text.size() && text[i] != '\0'; i++) v = v * 10u + static_cast<std::uint32_t>(text[i] - '0');
  return static_cast<std::int32_t>(negative ? 0u - v : v);
}

// A count of 0 writes just the NUL and returns 0, the same result as a short buffer.
std::size_t FONT_bytestohex(std::span<const std::uint8_t> bytes, std::span<char> buffer, std::size_t count) {
  if (bytes.size() < count || buffer.size() < 2 * count + 1) {
    errorf("FONT_bytestohex - BUFFER TOO SHORT\n");
    return 0;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < count; i++) {
    buffer[2 * i] = kDigits[bytes[i] >> 4];
    buffer[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  buffer[2 * count] = '\0';
  return count;
}

void FONT_hextobytes(std::string_view text, std::span<std::uint8_t> bytes, std::size_t count) {
  if (text.size() < 2 * count || bytes.size() < count) {
    errorf("FONT_hextobytes - TEXT OR BUFFER TOO SHORT\n");
    return;
  }
  // "2F" gives 2 and 70 - 55 = 15, so the byte is 2 * 16 + 15 = 47.
  const auto digit = [](char c) { return c < ':' ? c - 48 : c - 55; };
  for (std::size_t i = 0; i < count; i++)
    bytes[i] = static_cast<std::uint8_t>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
}
