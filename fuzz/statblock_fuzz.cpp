// The season statistics block from any bytes: bodies of the wrong size are
// refused; a body of the right size (shorter input padded with zeros)
// reads, writes back to the same bytes and answers every statistic of
// every record, whatever kinds it holds.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/debug.h"
#include "league/statblock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    return true;
  }();
  if (!ready || size < 1) return 0;
  static StatBlock block;
  // The first byte chooses: the input as it stands, or padded to a body.
  std::vector<std::uint8_t> body(data + 1, data + size);
  if (data[0] & 1) body.resize(STATB_BYTES, 0);
  const bool taken = STATB_read(body, block);
  if (taken != (body.size() == STATB_BYTES)) __builtin_trap();
  if (!taken) return 0;
  static std::vector<std::uint8_t> again(STATB_BYTES);
  STATB_write(block, std::span<std::uint8_t, STATB_BYTES>(again.data(), STATB_BYTES));
  if (again != body) __builtin_trap();
  int sum = 0;
  for (const PlayerStatRecord& r : block.players)
    for (int id = 0; id < 54; id++) sum += STAT_recget(r, id);
  std::array<std::int16_t, 54> row{};
  std::copy_n(body.begin(), 54, reinterpret_cast<std::uint8_t*>(row.data()));
  PlayerStatRecord r = block.players[body[0] % STATB_RECORDS];
  STAT_recadd(r, row);
  return sum == 0x7FFFFFFF ? 1 : 0;
}
