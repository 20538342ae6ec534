// Play data as a playbook or a created play hands it over: every lookup of
// the script reader and the line-up's script walk stay inside the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/ai.h"
#include "sim/lineup.h"
#include "sim/playscript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AI_setplaydata(0, std::span<const std::uint8_t>(data, size));
  std::uint8_t dst[4] = {};
  for (int slot = -1; slot <= PLAY_SLOTS; slot++) {
    for (int id : {0, 1, 10, 15, 19, 25, 55, 56, 69, 70})
      for (int n = 0; n < 3; n++) {
        const std::int16_t r = AI_getplaycommand(0, slot, id, n, dst);
        if (r != -1 && (r != n || dst[0] != id)) __builtin_trap();
      }
    AiCommand script[AI_QUEUELENGTH];
    int count = -1;
    const AiCommand last = LINEUP_playercommands(0, slot, script, &count);
    if (last.id >= CMD_COUNT || count < 0 || count > AI_QUEUELENGTH) __builtin_trap();
    for (int i = 0; i < count; i++)
      if (script[i].id >= CMD_COUNT) __builtin_trap();
  }
  AI_setplaydata(0, {});
  return 0;
}
