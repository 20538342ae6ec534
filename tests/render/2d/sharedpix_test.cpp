// The front end's shared pictures read from a real pack: one span per
// picture.
#include "match/fieldtext.h"
#include "render/2d/presenthelp.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/files/pack.h"
#include "core/seams/fieldtext_seam.h"
#include "render/images/picobject.h"
#include "tests/support/files_fixture.h"

namespace {

// A pack written from its table: n entries of {u32 offset, u32 size,
// u32 stored (0: plain)}, then the entries one after the other.
Bytes packof(const std::vector<Bytes>& entries) {
  Bytes b;
  // Offsets count from the start of the pack, so the first entry begins right after the table of
  // 12-byte records: with 190 entries, at 2280.
  std::uint32_t at = 12 * static_cast<std::uint32_t>(entries.size());
  for (const Bytes& e : entries) {
    le32(b, at);
    le32(b, static_cast<std::uint32_t>(e.size()));
    le32(b, 0);
    at += static_cast<std::uint32_t>(e.size());
  }
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

Bytes filled(std::size_t n, std::uint8_t v) { return Bytes(n, v); }

class SharedPix : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    FTXTSEAM_reset();
  }
  void TearDown() override {
    // This runs even when a test has already freed the pictures or never loaded them, so freeing
    // has to tolerate an empty state.
    GFX_freepix();
    FTXT_exit();
    FTXTSEAM_reset();
    PACK_init(0);
    FilesTest::TearDown();
  }
};

TEST_F(SharedPix, SharedPicturesKeepOneSpanEach) {
  // One-byte fillers stand in the places the pictures do not use; the loop below replaces the
  // entries named by GFX_PIXENTRIES, whose indexes must stay below 190.
  std::vector<Bytes> entries(190, Bytes{1});
  // Laid end to end, these sizes would start later pictures at 5, 13 and 14, which the
  // multiple-of-4 check below would catch. The zero covers a picture with no bytes.
  const std::size_t sizes[GFX_PIXCOUNT] = {5, 8, 1, 0, 13};
  for (int i = 0; i < GFX_PIXCOUNT; i++)
    entries[GFX_PIXENTRIES[i]] = filled(sizes[i], static_cast<std::uint8_t>(0x40 + i));
  put("pix01.dat", packof(entries));
  ASSERT_NE(PIC_openbank(0, "pix01.dat", 190 * 12), PACK_NONE);
  ASSERT_TRUE(GFX_loadpix());
  ASSERT_TRUE(GFX_loadpix()) << "a second call keeps what is loaded";
  // Picture 0 has 5 bytes, so its span gives a real start from which the other offsets are
  // measured.
  const std::uint8_t* base = GFX_pix(0).data();
  for (int i = 0; i < GFX_PIXCOUNT; i++) {
    const auto s = GFX_pix(i);
    ASSERT_EQ(s.size(), sizes[i]) << i;
    for (auto b : s) EXPECT_EQ(b, 0x40 + i);
    if (!s.empty()) {
      EXPECT_EQ((s.data() - base) % 4, 0) << "each picture starts on a multiple of 4";
    }
  }
  EXPECT_TRUE(GFX_pix(5).empty());
  PIC_closebank();
  EXPECT_EQ(GFX_pix(4).size(), 13u) << "the block is the module's own, not the bank's";
  GFX_freepix();
  EXPECT_FALSE(GFX_pixloaded());
}

TEST_F(SharedPix, SharedPicturesNeedEveryEntry) {
  // The pack is ten entries shorter than in the test above. The load has to fail as a whole and
  // leave nothing marked as loaded.
  put("pix01.dat", packof(std::vector<Bytes>(180, Bytes{1})));
  ASSERT_NE(PIC_openbank(0, "pix01.dat", 180 * 12), PACK_NONE);
  EXPECT_FALSE(GFX_loadpix());
  EXPECT_FALSE(GFX_pixloaded());
  PIC_closebank();
}

}  // namespace
