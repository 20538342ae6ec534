/*
 * Exercises the Direct3D driver layer on a device whose drivers, failures and lost surfaces are
 * set through test hooks. Drivers and the preferred name must be in place before D3D_init or
 * open640, because the mode list is built there. Present tests compare the device's count of shown
 * frames before and after D3D_present. The snapshot tests point the options root at a temporary
 * folder and read the written TGA files back.
 */
#include "render/d3d/d3ddriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/appstate.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "platform/device3d/device3d.h"
#include "platform/options.h"
#include "platform/present.h"
#include "render/batch.h"
#include "render/d3d/snapshot.h"
#include "render/prim.h"
#include "render/rend.h"
#include "tests/support/tga.h"

namespace dev = plat::dev3d;

namespace {

std::string preference;
bool haspreference = false;
// Returning false means no preference is stored, which differs from a stored empty one: the driver
// clears its device description only in the first case.
bool readpreference(std::string* out) {
  if (haspreference) *out = preference;
  return haspreference;
}

// Only the first guid byte is set from id, so tests compare guid[0] alone. Passing 0 as depth
// makes a driver without a 16-bit depth buffer.
dev::DriverInfo driver(std::uint8_t id, const char* name, bool hw, std::vector<dev::Mode> modes,
                       std::uint32_t depth = dev::kDepthBits16) {
  dev::DriverInfo d;
  d.guid.bytes[0] = id;
  d.name = name;
  d.description = std::string(name) + " board";
  d.hardware3d = hw;
  d.depthbits = depth;
  d.modes = std::move(modes);
  return d;
}

class Direct3D : public ::testing::Test {
 protected:
  void SetUp() override {
    GMEM_init(&gmemheap0);
    dev::test_reset();
    haspreference = false;
    D3D_setpreferencereader(readpreference);
    appstatus = APP_RUNNING;
  }
  // Runs after every test, even one that called only D3D_init or opened nothing, so both shutdown
  // calls must cope with a layer that was not started. The heap goes after the renderer and the
  // driver.
  void TearDown() override {
    REND_shutdown();
    D3D_shutdown();
    D3D_setpreferencereader(nullptr);
    dev::test_reset();
    GMEM_shutdown();
    appstatus = APP_STARTING;
  }
  // A failed ASSERT leaves only this helper; the calling test carries on.
  static void open640() {
    ASSERT_EQ(REND_init(1), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
  }
  static const DriverModeEntry* entry(std::uint32_t w, std::uint32_t h) {
    for (const DriverModeEntry& e : D3D_modelist())
      if (e.width == w && e.height == h) return &e;
    return nullptr;
  }
  // Asks the device, not the driver's cache, so a test can tell the two apart.
  static std::uint32_t devstate(dev::State s) {
    std::uint32_t v = 0;
    dev::get_state(s, &v);
    return v;
  }
};

TEST_F(Direct3D, ALaterDriverWith3DTakesOverTheModesItShares) {
  dev::test_add_driver(driver(7, "addon", true, {{640, 480, 16}, {512, 384, 16}}));
  dev::test_add_driver(driver(9, "plain", false, {{640, 480, 16}, {1024, 768, 16}}));
  dev::test_add_driver(driver(11, "nodepth", true, {{400, 300, 16}}, 0));
  ASSERT_EQ(D3D_init(), 1);
  ASSERT_NE(entry(640, 480), nullptr);
  EXPECT_TRUE(entry(640, 480)->hasguid);
  // The primary driver had this mode first, addon took it over because it has 3D, and plain came
  // later without 3D.
  EXPECT_EQ(entry(640, 480)->guid[0], 7);  // the plain driver without 3D did not take it back
  EXPECT_FALSE(entry(1024, 768)->hasguid);  // the primary driver was first
  EXPECT_EQ(D3D_modeavailable(512, 384, 16), 1);
  EXPECT_EQ(D3D_modeavailable(400, 300, 16), 0);  // listed, but no 16-bit depth buffer
  EXPECT_EQ(D3D_modeavailable(640, 480, 32), 0);
  EXPECT_EQ(D3D_modelist().front().width, 400u);  // newest first

  ASSERT_EQ(D3D_setmode(DisplayMode{1, 640, 480, 16}), 1);
  std::uint8_t guid[16];
  EXPECT_TRUE(D3D_chosendevice(guid));
  EXPECT_EQ(guid[0], 7);
  EXPECT_EQ(D3D_setmode(DisplayMode{1, 400, 300, 16}), 0);
  EXPECT_EQ(D3D_setmode(DisplayMode{1, 300, 200, 16}), 0);
}

TEST_F(Direct3D, ThePreferredDeviceIsMatchedByNameIgnoringCase) {
  dev::test_add_driver(driver(7, "addon", true, {{512, 384, 16}}));
  haspreference = true;
  preference = "ADDON";
  ASSERT_EQ(D3D_init(), 1);
  EXPECT_EQ(D3D_modelist().size(), 1u);
  EXPECT_STREQ(D3D_devicedescription(), "addon board");

  preference = "";  // empty: every driver, the last description stays
  // Each D3D_init builds the list afresh, with no shutdown in between: 1 entry, then 4, then 4
  // again, not a growing sum.
  ASSERT_EQ(D3D_init(), 1);
  EXPECT_EQ(D3D_modelist().size(), 4u);
  EXPECT_STREQ(D3D_devicedescription(), "addon board");

  haspreference = false;  // missing: every driver, no description
  ASSERT_EQ(D3D_init(), 1);
  EXPECT_EQ(D3D_modelist().size(), 4u);
  EXPECT_STREQ(D3D_devicedescription(), "");
}

TEST_F(Direct3D, OpeningProbesPixelCentresAndSetsTheDefaultStates) {
  open640();
  EXPECT_FLOAT_EQ(d3dpixeloffset, 0.0f);
  EXPECT_EQ(devstate(dev::kSrcBlend), dev::kBlendSrcAlpha);
  EXPECT_EQ(devstate(dev::kTexBlend), dev::kModulateAlpha);
  EXPECT_TRUE(d3dcaps & D3DCAP_CULLBOTH);
  EXPECT_FALSE(d3dcaps & D3DCAP_POW2);
  // Opening leaves a scene begun, and D3D_present must leave one begun as well.
  EXPECT_TRUE(dev::in_scene());
}

TEST_F(Direct3D, StatesGoThroughTheCacheAndBadCodesAreIgnored) {
  open640();
  D3D_setstate(55, 1);
  EXPECT_EQ(devstate(dev::kCullMode), dev::kCullCW);
  // Makes device and cache disagree. The repeated value equals the cached one, so it is not sent
  // and the device keeps kCullCCW.
  dev::set_state(dev::kCullMode, dev::kCullCCW);  // behind the driver's back
  D3D_setstate(55, 1);                             // unchanged for the driver: no call
  EXPECT_EQ(devstate(dev::kCullMode), dev::kCullCCW);
  D3D_setstate(58, 5);
  EXPECT_EQ(devstate(dev::kZFunc), dev::kLessEqual);
  D3D_setstate(58, 9);  // no such compare code
  D3D_setstate(12, 8);
  EXPECT_EQ(devstate(dev::kZFunc), dev::kLessEqual);
  // One code drives two device states: 6 turns the alpha test on with kGreater, 1 turns it off.
  D3D_setstate(12, 6);
  EXPECT_EQ(devstate(dev::kAlphaTest), 1u);
  EXPECT_EQ(devstate(dev::kAlphaFunc), dev::kGreater);
  D3D_setstate(12, 1);
  EXPECT_EQ(devstate(dev::kAlphaTest), 0u);
  D3D_setstate(16, 200);
  // The device takes the reference as 16.16 fixed point, so 200 arrives as 13107200.
  EXPECT_EQ(devstate(dev::kAlphaRef), 200u << 16);
  TexHandle* t = TEX_create(64, 64, 0, &PIXF_format1555());
  ASSERT_NE(t, nullptr);
  // The driver is given a texture page and passes on that page's device handle; 0xFFFFFFFF selects
  // no texture, handle 0.
  D3D_setstate(36, t->page);
  EXPECT_NE(devstate(dev::kTexture), 0u);
  EXPECT_EQ(devstate(dev::kTexture), TEX_d3dhandle(t->page));
  D3D_setstate(36, 0xFFFFFFFFu);
  EXPECT_EQ(devstate(dev::kTexture), 0u);
}

TEST_F(Direct3D, ThePipelineDrawsAPacketIntoThePresentedFrame) {
  open640();
  ASSERT_EQ(PRIM_init(), 1);
  REND_setviewport(0, 0, 640, 480);
  REND_setrenderflag(1, 1);
  REND_clear(1, 0xFF0000FFu);
  auto* p = PRIM_as<PktFlatTri>(PRIM_alloc(nullptr, 2));
  // Coordinates are 16.16 fixed point. The triangle starts 100 pixels left of the screen, so it
  // also has to be clipped on its way to the frame.
  p->p[0] = {-100 << 16, 10 << 16, 100 << 16};
  p->p[1] = {200 << 16, 10 << 16, 100 << 16};
  p->p[2] = {-100 << 16, 300 << 16, 100 << 16};
  p->c = {255, 0, 0, 255};
  REND_submitpacket(&p->h);
  REND_endframe();
  plat::Frame f;
  ASSERT_TRUE(plat::last_frame(&f));
  EXPECT_EQ(f.width, 640);
  // Pixels are indexed y * width + x: (5, 20) lies inside the triangle, (600, 400) outside it.
  EXPECT_EQ(f.pixels[20 * 640 + 5], 0xF800);    // red triangle
  EXPECT_EQ(f.pixels[400 * 640 + 600], 0x001F);  // blue clear
  PRIM_shutdown();
}

TEST_F(Direct3D, PresentRetriesABoundedNumberOfTimes) {
  open640();
  const std::uint64_t shown = dev::test_presents();
  // Three busy answers are retried within one call, so the count still rises by exactly one.
  dev::test_fail_present(dev::kBusy, 3);
  D3D_present();
  EXPECT_EQ(dev::test_presents(), shown + 1);
  dev::test_fail_present(dev::kFailed, 1000000);
  D3D_present();  // gives the frame up instead of spinning
  EXPECT_EQ(dev::test_presents(), shown + 1);
  // Clears the failures still queued, which would otherwise spoil the next present too.
  dev::test_fail_present(dev::kOk, 0);
  D3D_present();
  EXPECT_EQ(dev::test_presents(), shown + 2);
  EXPECT_TRUE(dev::in_scene());
}

TEST_F(Direct3D, LostSurfacesAreRestoredAtPresent) {
  open640();
  const std::uint64_t shown = dev::test_presents();
  dev::test_lose_surfaces();
  D3D_present();
  EXPECT_FALSE(dev::is_lost(dev::Surf::Front));
  EXPECT_FALSE(dev::is_lost(dev::Surf::Depth));
  EXPECT_EQ(dev::test_presents(), shown + 1);

  // While the window is inactive the frame is dropped after the restore.
  dev::test_lose_surfaces();
  // The failed restore meets an inactive window, so the count stays at shown + 1; once the window
  // runs again, the next present restores the surfaces and shows a frame.
  dev::test_fail_restore(1);
  appstatus = APP_INACTIVE;
  D3D_present();
  EXPECT_EQ(dev::test_presents(), shown + 1);
  appstatus = APP_RUNNING;
  D3D_present();
  EXPECT_EQ(dev::test_presents(), shown + 2);
}

class Snapshots : public Direct3D {
 protected:
  // The process id in the folder name keeps test programs running at the same time apart, and
  // removing the folder first clears leftovers that would shift the snapshot numbers.
  void SetUp() override {
    Direct3D::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("tolvsnap" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    savedroot_ = plat::options().root;
    plat::options().root = dir_.string();
  }
  // The options outlive the test, so root and snapshot_at are put back before the base class shuts
  // the renderer down.
  void TearDown() override {
    plat::options().root = savedroot_;
    plat::options().snapshot_at = -1;
    std::filesystem::remove_all(dir_);
    Direct3D::TearDown();
  }
  std::filesystem::path dir_;
  std::string savedroot_;
};

TEST_F(Snapshots, NamesTakeTheFirstFreeNumber) {
  EXPECT_EQ(std::string(D3D_snapshotname()), (dir_ / "SNAPSHOT" / "tolv0001.tga").string());
  // Relies on the call above having made the SNAPSHOT folder, as ofstream creates none. With 1 and
  // 3 taken the gap at 2 is used, not 4.
  std::ofstream(dir_ / "SNAPSHOT" / "tolv0001.tga") << "x";
  std::ofstream(dir_ / "SNAPSHOT" / "tolv0003.tga") << "x";
  EXPECT_EQ(std::string(D3D_snapshotname()), (dir_ / "SNAPSHOT" / "tolv0002.tga").string());
}

TEST_F(Snapshots, AltCWritesTheShownFrameAtTheNextPresent) {
  open640();
  dev::colour_fill(0x07E0);  // green frame
  D3D_present();
  dev::colour_fill(0xF800);  // red in the back buffer
  renderertype = 3;
  EXPECT_EQ(D3D_snapshot(), 3);
  D3D_present();
  const auto path = dir_ / "SNAPSHOT" / "tolv0001.tga";
  ASSERT_TRUE(std::filesystem::exists(path));
  // 18 bytes of header, 72 of id text and 640 * 480 * 2 = 614400 of pixels.
  EXPECT_EQ(std::filesystem::file_size(path), 614490u);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::uint8_t header[18] = {72, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 16, 0x20};
  EXPECT_TRUE(std::equal(header, header + 18, bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 90), std::string(SNAP_idtext));
  std::string why;
  auto tga = tgatest::read_tga(bytes, &why);
  ASSERT_TRUE(tga) << why;
  // Green 0x07E0 becomes 0x83E0: five bits of green plus the top bit. Red would mean the back
  // buffer was saved instead.
  EXPECT_EQ(tga->image.pixels[0], 0x83E0);  // the green frame that was on the screen
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

  renderertype = 1;  // another renderer: Alt+C does nothing
  EXPECT_EQ(D3D_snapshot(), 1);
  D3D_present();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "SNAPSHOT" / "tolv0002.tga"));
  // The fixtures do not restore renderertype, so it is set back here.
  renderertype = 3;
}

TEST_F(Snapshots, SnapshotAtFrameNTakesThatFrameOnce) {
  open640();
  // The present before frame N must write nothing. Two presents then follow with the counter at N,
  // and only one file may result.
  plat::options().snapshot_at = static_cast<std::int64_t>(SYS_framecount + 1);
  dev::colour_fill(0x001F);
  D3D_present();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "SNAPSHOT"));
  SYS_framecount++;
  dev::colour_fill(0xFFE0);
  D3D_present();
  D3D_present();
  // Undoes the increment above, since the counter is shared with other tests.
  SYS_framecount--;
  const auto path = dir_ / "SNAPSHOT" / "tolv0001.tga";
  std::string why;
  auto tga = tgatest::read_tga_file(path.string(), &why);
  ASSERT_TRUE(tga) << why;
  EXPECT_EQ(tga->image.pixels[12345], 0xFFE0);  // the frame presented as frame N
  EXPECT_FALSE(std::filesystem::exists(dir_ / "SNAPSHOT" / "tolv0002.tga"));
}

TEST_F(Snapshots, TheWriterRefusesWhatItCannotWrite) {
  PixelFormat f{};
  PIXF_fromname(&f, "r5 g6 b5");
  std::uint16_t px[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  const ImageDesc img{2, 2, 4, &f, {reinterpret_cast<std::uint8_t*>(px), sizeof px}};
  // The writer does not create a missing folder; it returns 0.
  EXPECT_EQ(winSnapshotTga(&img, (dir_ / "nofolder" / "x.tga").string().c_str()), 0);
  const std::string ok = (dir_ / "x.tga").string();
  EXPECT_EQ(winSnapshotTga(&img, ok.c_str()), 1);
  std::string why;
  auto tga = tgatest::read_tga_file(ok, &why);
  ASSERT_TRUE(tga) << why;
  // Each pixel gets the top bit and green loses its lowest bit: 0xF800 has red 31, which moves to
  // 0x7C00 and gives 0xFC00.
  EXPECT_EQ(tga->image.pixels, (std::vector<std::uint16_t>{0xFC00, 0x83E0, 0x801F, 0xFFFF}));
  PixelFormat pal{};
  pal.bits = 8;
  pal.flags = 0x02;
  const ImageDesc bad{2, 2, 2, &pal, {reinterpret_cast<std::uint8_t*>(px), sizeof px}};
  EXPECT_EQ(winSnapshotTga(&bad, ok.c_str()), 0);
}

}  // namespace
