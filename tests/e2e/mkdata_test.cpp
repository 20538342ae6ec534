// The sample data set: written the same on every run, and every packed data
// file opens with the index length its opener passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/files/filedev.h"
#include "core/files/pack.h"
#include "tests/support/files_fixture.h"

namespace {

namespace fs = std::filesystem;

Bytes slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

int mkdata(const fs::path& dir) {
  const std::string cmd = std::string("'") + TOLVAR_BINARY_DIR + "/tools/mkdata/mkdata' '" + dir.string() + "'";
  return std::system(cmd.c_str());
}

class SampleData : public FilesTest {};

TEST_F(SampleData, IsTheSameOnEveryRun) {
  ASSERT_EQ(mkdata(root / "one"), 0);
  ASSERT_EQ(mkdata(root / "two"), 0);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root / "one")) {
    const fs::path rel = fs::relative(e.path(), root / "one");
    ASSERT_TRUE(fs::exists(root / "two" / rel)) << rel;
    if (e.is_regular_file()) {
      EXPECT_EQ(slurp(e.path()), slurp(root / "two" / rel)) << rel;
      files++;
    }
  }
  EXPECT_GE(files, 19);
}

struct Opener {
  const char* name;
  std::uint32_t indexbytes;
};

// The index lengths the programs' openers pass.
constexpr Opener kOpeners[] = {
    {"ig.dat", 1704},        {"igt.dat", 50100},     {"pix01.dat", 3384},      {"stpix.dat", 12},
    {"model01.dat", 3528},   {"loaddata.dat", 2736}, {"portrait.dat", 22584},  {"portr_sr.dat", 22584},
    {"holding.dat", 1068},   {"mouse1.dat", 48},     {"helmets.dat", 4812},    {"ctpix.dat", 1668},
    {"fonts01.dat", 48},     {"snddata.dat", 204},   {"COMNTARY.DAT", 26736},  {"sprites.dat", 780},
    {"rostdata.dat", 36},
};

TEST_F(SampleData, EveryPackOpensWithItsOpenersIndexLength) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  for (const Opener& o : kOpeners) {
    SCOPED_TRACE(o.name);
    const std::uint16_t h = PACK_open(o.name, o.indexbytes);
    ASSERT_NE(h, PACK_NONE);
    // The index is exactly as long as its opener says: the first section
    // starts where the index ends.
    fs::path where;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.path().filename() == o.name) where = e.path();
    const Bytes file = slurp(where);
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0] | (file[1] << 8) | (file[2] << 16) | (file[3] << 24), static_cast<int>(o.indexbytes));
    const std::uint32_t n = o.indexbytes / 12;
    EXPECT_EQ(PACK_entrycount(h), n);
    for (std::uint32_t i = 0; i < n; i += (n > 300 ? 97 : 1)) ASSERT_NE(PACK_getentry(h, i), nullptr) << i;
    PACK_close(h);
  }
  const std::uint16_t st = PACK_open("stpix.dat", 12);
  const std::uint16_t bank = PACK_opennested(st, 0);
  EXPECT_EQ(PACK_entrycount(bank), 40u);
  PACK_close(bank);
  PACK_close(st);
  PACK_init(0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SampleData, ArchivesOfBothFormsMount) {
  ASSERT_EQ(mkdata(root), 0);
  for (const char* name : {"archive1.big", "archive2.big"}) {
    SCOPED_TRACE(name);
    std::int32_t id = 0;
    ASSERT_EQ(FILE_mount(name, 0, 100, &id), 1);
    std::int32_t h = 0;
    ASSERT_EQ(FILE_open((std::string(name) + "|readme.txt").c_str(), FILE_OPENREAD, 100, &h), 1);
    char text[64] = {};
    EXPECT_GT(FILE_read(h, 0, text, sizeof text - 1, 100), 10u);
    EXPECT_EQ(std::string(text).rfind("Sample archive", 0), 0u);
    FILE_close(h, 100);
    FILE_unmount(id, 100);
  }
  EXPECT_TRUE(fs::is_directory(root / "TOLVAR99/tolvar99/cinema"));
  EXPECT_TRUE(fs::is_directory(root / "rosters"));
}

}  // namespace
