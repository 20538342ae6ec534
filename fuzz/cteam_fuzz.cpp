// The custom team image reader on any bytes (cut or padded with zeros to
// the image's size, as a chunk of another size is refused before it): an
// image it accepts writes back and reads again to the same record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "league/cteam.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> image(CUSTOMTEAM_BYTES, 0);
  std::copy_n(data, std::min(size, CUSTOMTEAM_BYTES), image.begin());
  CustomTeam team;
  if (!CTEAM_readimage(ConstCustomImage(image.data(), CUSTOMTEAM_BYTES), team)) return 0;
  std::vector<std::uint8_t> again(CUSTOMTEAM_BYTES, 0xEE);
  CTEAM_writeimage(team, CustomImage(again.data(), CUSTOMTEAM_BYTES));
  CustomTeam back;
  if (!CTEAM_readimage(ConstCustomImage(again.data(), CUSTOMTEAM_BYTES), back) || !(back == team)) std::abort();
  return 0;
}
