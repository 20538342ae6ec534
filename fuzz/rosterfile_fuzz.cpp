// The roster data file validator on any bytes: a file it accepts decodes,
// writes back and reads again to the same rosters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "league/rosterfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> image(data, size);
  for (bool current : {false, true}) {
    RosterSet set;
    RosterSections sections;
    std::string why;
    if (!ROSTERFILE_parse(image, current, &set, &sections, &why)) continue;
    const std::vector<std::uint8_t> again = ROSTERFILE_image(set);
    RosterSet back;
    if (!ROSTERFILE_parse(again, current, &back, nullptr, &why)) std::abort();
    if (back.teams != set.teams || back.players != set.players || !(back.info == set.info)) std::abort();
  }
  return 0;
}
