// The updater over a temporary install folder and tables of test files.
#include "updater/updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hostfiles.h"
#include "platform/msgbox.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as an empty string, so a missing target shows up as a mismatch
// in the comparisons rather than as an exception.
std::string updread(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void updwrite(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/updtestXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    plat::registry_set_file((dir_ / "no-registry").string());
    // The handler captures this fixture, so TearDown has to put the previous one back before the
    // object goes. It answers Ok at once and records each box as "title: text", the form the tests
    // compare.
    previous_ = plat::set_message_box_handler([this](const plat::MsgBox& b) {
      boxes_.push_back(b.title + ": " + b.text);
      return plat::MsgAnswer::Ok;
    });
    for (int i = 0; i < 3; i++) {
      // Three contents of 1000, 1037 and 1074 bytes, each of its own letter, so swapped rows or a
      // wrong length are noticed. The zero byte set at index 5 catches a copy that stops at the
      // end of a C string.
      data_.push_back(std::string(1000 + 37 * i, static_cast<char>('a' + i)));
      data_.back()[5] = '\0';
    }
    rows_ = {{"first", nullptr, 0, true}, {"second.dat", nullptr, 0, false}, {"third.dat", nullptr, 0, false}};
    for (std::size_t i = 0; i < rows_.size(); i++) {
      // The rows only borrow these bytes: data_ is filled before the pointers are taken and must
      // not change while the rows are in use.
      rows_[i].bytes = reinterpret_cast<const std::uint8_t*>(data_[i].data());
      rows_[i].size = data_[i].size();
    }
    UPD_setfiles(rows_);
  }
 public:
  void TearDown() override {
    UPD_setfiles({});
    plat::set_message_box_handler(previous_);
    plat::registry_clear_injected();
    plat::registry_set_file("");
    std::error_code ec;
    // Removal needs write and search permission on the folder itself. The error_code overloads
    // keep a failed cleanup from throwing out of TearDown.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  void installat(const std::string& value) { plat::registry_inject(UPD_KEY, UPD_VALUE, value); }
  // Old files of every row in the install folder.
  void oldinstall() {
    for (const UpdaterFile& f : rows_) updwrite(dir_ / f.target, std::string("old ") + f.target);
  }
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
  std::vector<std::string> data_;
  std::vector<UpdaterFile> rows_;
  std::vector<std::string> boxes_;
  plat::MsgBoxHandler previous_;
  UpdaterBar bar_;
};

TEST_F(Updater, WithoutAnInstallOnlyTheErrorBoxShowsAndNothingIsWritten) {
  const std::string longvalue = "/" + std::string(UPD_FOLDERMAX, 'x');
  // The empty value means that nothing is injected at all. The others are a folder that doesn't
  // exist, a path of UPD_FOLDERMAX + 1 characters, and the bare root.
  for (const std::string& value : {std::string(), dir_.string() + "/missing", longvalue, std::string("/")}) {
    SCOPED_TRACE(value.size());
    boxes_.clear();
    plat::registry_clear_injected();
    if (!value.empty()) installat(value);
    EXPECT_EQ(UPD_update(bar_), 0);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"ERROR: You must have Tolvar 99 installed before running this patch."}));
    EXPECT_TRUE(listing().empty() || listing() == std::vector<std::string>{"no-registry"});
  }
}

TEST_F(Updater, TheInstallFolderComesFromAFolderOrTheLauncherProgramInIt) {
  fs::create_directory(dir_ / "game");
  updwrite(dir_ / "game" / "tolvpcl", "launcher");
  struct Case {
    std::string value, folder;
  };
  const Case cases[] = {
      {(dir_ / "game").string(), (dir_ / "game").string()},
      {(dir_ / "game").string() + "/", (dir_ / "game").string()},
      {(dir_ / "game").string() + "//", (dir_ / "game").string() + "/"},  // only one is removed
      {(dir_ / "game").string() + "\\", (dir_ / "game").string()},
      {(dir_ / "game" / "tolvpcl").string(), (dir_ / "game").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    installat(c.value);
    std::string folder;
    ASSERT_TRUE(UPD_readinstallfolder(&folder));
    EXPECT_EQ(folder, c.folder);
  }
  EXPECT_EQ(plat::host_join((dir_ / "game").string() + "/", "tolvpcl"), (dir_ / "game").string() + "//tolvpcl");
}

TEST_F(Updater, EveryFileIsReplacedByteForByteReadOnlyOnesToo) {
  oldinstall();
  updwrite(dir_ / "keep.txt", "mine");
  // Without write permission on the file, an ordinary user can't open it for writing in place, so
  // the update has to get past that.
  chmod((dir_ / "second.dat").c_str(), 0444);
  installat(dir_.string() + "/");
  EXPECT_EQ(UPD_update(bar_), 1);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"MESSAGE: Tolvar 99 has been successfully updated"}));
  for (std::size_t i = 0; i < rows_.size(); i++) EXPECT_EQ(updread(dir_ / rows_[i].target), data_[i]);
  EXPECT_EQ(updread(dir_ / "keep.txt"), "mine");
  EXPECT_EQ(listing(), (std::vector<std::string>{"first", "keep.txt", "second.dat", "third.dat"}));  // no temporaries
  // The first row is the one whose last field is true, and its file must come out with mode 0755
  // although updwrite created the old one as a plain file.
  EXPECT_TRUE(fs::status(dir_ / "first").permissions() == (fs::perms::owner_all | fs::perms::group_read |
                                                           fs::perms::group_exec | fs::perms::others_read |
                                                           fs::perms::others_exec));
}

TEST_F(Updater, AFailingTargetLeavesEveryOldFileAndShowsNoSuccess) {
  struct Case {
    const char* what;
    // Breaks the third row or its target and leaves the first two good, so the checks below show
    // whether a late failure has already touched earlier files.
    void (*spoil)(const fs::path& folder, std::vector<UpdaterFile>& rows);
    const char* box;
  };
  const Case cases[] = {
      {"a folder in place of the third",
       [](const fs::path& folder, std::vector<UpdaterFile>&) {
         fs::remove(folder / "third.dat");
         fs::create_directory(folder / "third.dat");
       },
       "Error: Error opening target file!"},
      {"a name leaving the folder", [](const fs::path&, std::vector<UpdaterFile>& rows) { rows[2].target = "../third.dat"; },
       "Error: Error opening target file!"},
      {"an absolute name", [](const fs::path&, std::vector<UpdaterFile>& rows) { rows[2].target = "/tmp/third.dat"; },
       "Error: Error opening target file!"},
      {"missing data", [](const fs::path&, std::vector<UpdaterFile>& rows) { rows[2].bytes = nullptr; },
       "Error: Error extracting data!"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / std::to_string(n++);
    fs::create_directory(folder);
    for (const UpdaterFile& f : rows_) updwrite(folder / f.target, std::string("old ") + f.target);
    std::vector<UpdaterFile> rows = rows_;
    c.spoil(folder, rows);
    UPD_setfiles(rows);
    installat(folder.string());
    boxes_.clear();
    EXPECT_EQ(UPD_update(bar_), 0);
    EXPECT_EQ(boxes_, (std::vector<std::string>{c.box}));
    EXPECT_EQ(updread(folder / "first"), "old first");
    EXPECT_EQ(updread(folder / "second.dat"), "old second.dat");
    // Three entries are right in every case: the three old files, or two files and the folder that
    // replaced the third.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 3) << "temporaries left";
    // In the second case the folder is dir_/1, so "../third.dat" would land here if the name were
    // followed.
    EXPECT_FALSE(fs::exists(dir_ / "third.dat"));
  }
}

TEST_F(Updater, TheBarStepsTenTimesForTheLargeDataFileAndIsReset) {
  struct Case {
    std::size_t size;
    // For 4000 bytes there are 1000 words and a step of 100; the last index, 999, passes 100 to
    // 900, so 9 steps. 4008 bytes give 1002 words, and index 1001 also passes 1000, so 10. Three
    // bytes hold no whole word and give 0.
    int steps;
  };
  // n words, step n / 10: stepped whenever the word index passes the
  // threshold; 9 times when n mod 10 is 0 or 1.
  const Case cases[] = {{1683662, 10}, {4000, 9}, {4004, 9}, {4008, 10}, {3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string big(c.size, 'z');
    const UpdaterFile one[] = {{"ig.dat", reinterpret_cast<const std::uint8_t*>(big.data()), big.size(), false}};
    UPD_setfiles(one);
    installat(dir_.string());
    std::vector<int> shown;
    // A lambda without captures can still use a static local. Being static, the pointer must be
    // aimed at the new vector for each case before the update runs.
    static std::vector<int>* seen;
    seen = &shown;
    UpdaterBar bar;
    bar.shown = [](const UpdaterBar& b) { seen->push_back(b.pos); };
    ASSERT_EQ(UPD_update(bar), 1);
    EXPECT_EQ(bar.steps, c.steps);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 0);
    EXPECT_EQ(fs::file_size(dir_ / "ig.dat"), c.size);
  }
}

// host_plain_name and host_join must agree: a name is joined only if it is plain. Both kinds of
// slash are refused, and three dots are an ordinary name, since only one or two are special.
TEST(UpdaterHostNames, OnlyPlainNamesJoinAFolder) {
  struct Case {
    const char* name;
    bool plain;
  };
  const Case cases[] = {{"ig.dat", true},   {"", false},      {".", false},        {"..", false},
                        {"a/b", false},     {"a\\b", false},  {"/etc", false},     {"...", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::host_plain_name(c.name), c.plain);
    EXPECT_EQ(plat::host_join("/x", c.name).has_value(), c.plain);
  }
  EXPECT_FALSE(plat::host_join("", "a").has_value());
  EXPECT_EQ(plat::host_parent("/a/b"), "/a");
  EXPECT_EQ(plat::host_parent("/b"), "/");
  EXPECT_EQ(plat::host_parent("b"), ".");
}

}  // namespace
