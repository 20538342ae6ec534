// The address book's chunk as a settings file holds it: read, then every
// entry's fields shown and the book written back and read again, which
// must give the same book.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/addrbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AddrBook book;
  ADDR_read(std::span<const std::uint8_t>(data, size), book);
  std::size_t shown = 0;
  for (const AddrEntry& e : book) {
    shown += std::strlen(e.label);
    for (int f = 0; f < ADDR_FIELDS; f++) shown += std::strlen(ADDR_fieldtext(e, f));
  }
  std::vector<std::uint8_t> out(ADDR_CHUNKBYTES);
  ADDR_write(book, std::span<std::uint8_t, ADDR_CHUNKBYTES>(out.data(), ADDR_CHUNKBYTES));
  AddrBook again;
  ADDR_read(out, again);
  if (std::memcmp(&again, &book, sizeof book) != 0) __builtin_trap();
  return shown > ADDR_CHUNKBYTES * 2 ? 1 : 0;
}
