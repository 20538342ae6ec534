// The save stores' roster table and created players (chunks ROST and CREA)
// on any bytes (cut or padded with zeros to their sizes): what a read takes,
// written and read again, writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "league/rosttable.h"

namespace {

template <std::size_t N, typename Record, typename Read, typename Write>
void roundtrip(const std::uint8_t* data, std::size_t size, Read read, Write write) {
  std::vector<std::uint8_t> in(N, 0);
  std::memcpy(in.data(), data, size < N ? size : N);
  Record first{};
  read(std::span<const std::uint8_t, N>(in.data(), N), first);
  std::vector<std::uint8_t> once(N), twice(N);
  write(first, std::span<std::uint8_t, N>(once.data(), N));
  Record second{};
  read(std::span<const std::uint8_t, N>(once.data(), N), second);
  write(second, std::span<std::uint8_t, N>(twice.data(), N));
  if (once != twice) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the chunk.
  if (data[0] & 1)
    roundtrip<ROSTERTABLE_BYTES, RosterTable>(data + 1, size - 1, ROSTTABLE_read, ROSTTABLE_write);
  else
    roundtrip<CREATEDPLAYERS_BYTES, CreatedPlayers>(data + 1, size - 1, CREATED_read, CREATED_write);
  return 0;
}
