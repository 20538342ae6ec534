#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/options.h"

namespace {

class PlatformFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tolvar-plat-XXXXXX";
    root = mkdtemp(pattern);
    saved = plat::options();
    plat::options().root = root.string();
    plat::options().discs.clear();
    plat::files_reset();
  }
  void TearDown() override {
    plat::set_file_faults({});
    plat::options() = saved;
    plat::files_reset();
    std::filesystem::remove_all(root);
  }
  void touch(const std::string& rel) {
    std::filesystem::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << "x";
  }
  std::filesystem::path root;
  plat::RunOptions saved;
};

TEST_F(PlatformFiles, NamesResolveWithLetterCaseIgnored) {
  touch("Sub/File.TXT");
  EXPECT_EQ(plat::resolve("c:\\SUB\\file.txt"), (root / "Sub/File.TXT").string());
  EXPECT_EQ(plat::resolve("sub/NEW.txt"), (root / "Sub/NEW.txt").string());
  EXPECT_EQ(plat::full_name("c:\\sub\\.\\FILE.txt"), "C:\\Sub\\File.TXT");
  EXPECT_FALSE(plat::resolve("Q:\\x"));
  EXPECT_FALSE(plat::resolve("\\\\server\\share\\x"));
}

TEST_F(PlatformFiles, NoNameClimbsOutOfItsDrive) {
  EXPECT_EQ(plat::resolve("..\\..\\..\\etc\\passwd"), (root / "etc/passwd").string());
  EXPECT_EQ(plat::resolve("C:\\a\\..\\..\\b"), (root / "b").string());
  ASSERT_TRUE(plat::set_current_directory("C:\\"));
  EXPECT_FALSE(plat::set_current_directory("C:\\missing"));
}

TEST_F(PlatformFiles, WildcardsMatchLikeTheGameExpects) {
  EXPECT_TRUE(plat::wildcard_match("*.*", "NOTES"));
  EXPECT_TRUE(plat::wildcard_match("*.*", "a.b.c"));
  EXPECT_TRUE(plat::wildcard_match("rost*.dat", "ROSTDATA.DAT"));
  EXPECT_TRUE(plat::wildcard_match("r?st.dat", "rust.dat"));
  EXPECT_FALSE(plat::wildcard_match("rost*.dat", "roster.dax"));
  EXPECT_FALSE(plat::wildcard_match("*.sea", "x.sea0"));
}

TEST_F(PlatformFiles, ListingsPutDotsFirstOutsideRoots) {
  touch("save/b.SEA0");
  touch("save/A.STG0");
  touch("save/notes");
  const auto save = plat::list_directory("C:\\save\\*.*");
  ASSERT_EQ(save.size(), 5u);
  EXPECT_EQ(save[0].name, ".");
  EXPECT_EQ(save[1].name, "..");
  EXPECT_EQ(save[2].name, "A.STG0");
  EXPECT_EQ(save[3].name, "b.SEA0");
  EXPECT_EQ(save[4].name, "notes");
  EXPECT_EQ(save[4].size, 1u);
  const auto top = plat::list_directory("C:\\*.*");
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "save");
  EXPECT_TRUE(plat::list_directory("C:\\nowhere\\*.*").empty());
}

TEST_F(PlatformFiles, VolumesAreFoundByLabel) {
  EXPECT_EQ(plat::find_volume("TOLVAR99"), 0);
  std::filesystem::create_directories(root / "Tolvar99");
  const char d = plat::find_volume("TOLVAR99");
  EXPECT_EQ(d, 'D');
  EXPECT_EQ(plat::find_volume("tolvar99"), 'D');
  EXPECT_EQ(plat::drive_kind('D'), plat::DriveKind::Removable);
  EXPECT_EQ(plat::volume_label('D'), "TOLVAR99");
  EXPECT_EQ(plat::logical_drives(), (1u << 2) | (1u << 3));
  EXPECT_EQ(plat::resolve("d:\\x"), (root / "Tolvar99/x").string());
  std::filesystem::create_directories(root / "given");
  plat::options().discs = {(root / "given").string()};
  EXPECT_EQ(plat::find_volume("OTHER"), 'E');
}

TEST_F(PlatformFiles, AFullDiskFailsTheWrite) {
  plat::set_file_faults({.write_budget = 10});
  const plat::FileHandle f = plat::file_open("full.bin", plat::kWrite, plat::Disposition::CreateAlways);
  ASSERT_NE(f, plat::kNoFile);
  std::size_t moved = 0;
  EXPECT_FALSE(plat::file_write(f, "0123456789abcdef", 16, &moved));
  EXPECT_EQ(moved, 10u);
  EXPECT_EQ(plat::file_error(), ENOSPC);
  plat::file_close(f);
  std::uint64_t free = 0;
  EXPECT_TRUE(plat::free_space("C:\\", &free));
}

}  // namespace
