// Controller configurations as the settings save keeps them: the first 288
// bytes are a configuration, the rest a device state it is read against.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/input/ctrlconfig.h"
#include "core/input/devices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < CTRL_CONFIGBYTES) return 0;
  ControlConfig c;
  if (!CTRL_configfrombytes(std::span(data, CTRL_CONFIGBYTES), &c)) __builtin_trap();
  std::array<std::uint8_t, CTRL_CONFIGBYTES> back{};
  CTRL_configtobytes(c, back);
  if (!std::equal(back.begin(), back.end(), data)) __builtin_trap();
  InputState state;
  const std::size_t rest = std::min<std::size_t>(size - CTRL_CONFIGBYTES, STATE_BYTES);
  std::copy_n(data + CTRL_CONFIGBYTES, rest, state.data.begin());
  std::uint32_t word = 0;
  if (CTRL_configvalid(c)) {
    static const std::uint32_t base[4] = {STATE_KEYS, STATE_BUTTONS, STATE_DIRECTIONS, STATE_AXES};
    for (const ControlBinding& b : c.bindings)
      if (b.source >= 0 && state.bit(base[b.source], b.bit)) word |= b.flag;
  }
  CTRL_setconfig(0, &c, static_cast<int>(word % 3));
  return 0;
}
