// The software fills' test card and the packet dispatch's card against
// their golden images, in 8 and 16 bits.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs.h"
#include "tests/support/tga.h"

namespace {

class RasterCard : public e2e::ProgramTest {};

TEST_F(RasterCard, EveryFillDrawsItsGoldenPictureInBothDepths) {
  const int rc = e2e::spawnpath(std::string(testdirs::binary) + "/rastercard", {"--out", dir}, dir + "/output", {});
  ASSERT_EQ(rc, 0) << read(dir + "/output");
  for (const char* name : {"rastercard8", "rastercard16", "packetcard8", "packetcard16"}) {
    std::string why;
    const auto image = tgatest::read_tga_file(dir + "/" + name + ".tga", &why);
    ASSERT_TRUE(image) << name << ": " << why;
    EXPECT_EQ(tgatest::check_golden(name, image->image), "") << name;
  }
}

}  // namespace
