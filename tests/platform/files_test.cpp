/*
 * Runs the plat file layer against a real temporary directory, checking how DOS-style names,
 * wildcards, listings, volumes and file handles map onto host files. The fixture points the shared
 * options at a new root for each test and puts the earlier options back afterwards. Tests build
 * their files directly on the host, then call the layer and compare its answers with what is on
 * disk. The later tests inject faults through set_file_faults to play out a power cut, a crash and
 * a full disk.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/options.h"

namespace {

class PlatformFiles : public ::testing::Test {
 protected:
  // mkdtemp fills in the X characters in place, so the pattern has to be a writable array. The
  // options are copied before any of them change, and the layer is reset only once the new root
  // and the empty disc list are set.
  void SetUp() override {
    char pattern[] = "/tmp/tolvar-plat-XXXXXX";
    root = mkdtemp(pattern);
    saved = plat::options();
    plat::options().root = root.string();
    plat::options().discs.clear();
    plat::files_reset();
  }
  // Faults are cleared here because some tests end with them still armed, and they would otherwise
  // carry over into the next test.
  void TearDown() override {
    plat::set_file_faults({});
    plat::options() = saved;
    plat::files_reset();
    std::filesystem::remove_all(root);
  }
  // Writes exactly one byte, which the listing test relies on when it expects a size of 1.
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
  // Parts that exist take their spelling from the disk, while a missing last part keeps the
  // caller's: sub becomes Sub, but NEW.txt stays as given.
  EXPECT_EQ(plat::resolve("sub/NEW.txt"), (root / "Sub/NEW.txt").string());
  EXPECT_EQ(plat::full_name("c:\\sub\\.\\FILE.txt"), "C:\\Sub\\File.TXT");
  EXPECT_FALSE(plat::resolve("Q:\\x"));
  EXPECT_FALSE(plat::resolve("\\\\server\\share\\x"));
}

TEST_F(PlatformFiles, NoNameClimbsOutOfItsDrive) {
  EXPECT_EQ(plat::resolve("..\\..\\..\\etc\\passwd"), (root / "etc/passwd").string());
  // The first .. cancels a, and the second has nothing left to remove and stays at the root,
  // leaving b.
  EXPECT_EQ(plat::resolve("C:\\a\\..\\..\\b"), (root / "b").string());
  ASSERT_TRUE(plat::set_current_directory("C:\\"));
  EXPECT_FALSE(plat::set_current_directory("C:\\missing"));
}

TEST_F(PlatformFiles, WildcardsMatchLikeTheGameExpects) {
  // A name without any dot still matches *.*, so the dot in the pattern is not taken literally
  // here.
  EXPECT_TRUE(plat::wildcard_match("*.*", "NOTES"));
  EXPECT_TRUE(plat::wildcard_match("*.*", "a.b.c"));
  EXPECT_TRUE(plat::wildcard_match("rost*.dat", "ROSTDATA.DAT"));
  EXPECT_TRUE(plat::wildcard_match("r?st.dat", "rust.dat"));
  EXPECT_FALSE(plat::wildcard_match("rost*.dat", "roster.dax"));
  // The pattern must use up the whole name; the trailing 0 is left over, so there is no match.
  EXPECT_FALSE(plat::wildcard_match("*.sea", "x.sea0"));
}

TEST_F(PlatformFiles, ListingsPutDotsFirstOutsideRoots) {
  touch("save/b.SEA0");
  touch("save/A.STG0");
  touch("save/notes");
  const auto save = plat::list_directory("C:\\save\\*.*");
  // Two dot entries plus the three touched files.
  ASSERT_EQ(save.size(), 5u);
  EXPECT_EQ(save[0].name, ".");
  EXPECT_EQ(save[1].name, "..");
  EXPECT_EQ(save[2].name, "A.STG0");
  EXPECT_EQ(save[3].name, "b.SEA0");
  EXPECT_EQ(save[4].name, "notes");
  EXPECT_EQ(save[4].size, 1u);
  const auto top = plat::list_directory("C:\\*.*");
  // The root of a drive lists no dot entries, so only the save folder remains.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "save");
  EXPECT_TRUE(plat::list_directory("C:\\nowhere\\*.*").empty());
}

TEST_F(PlatformFiles, VolumesAreFoundByLabel) {
  EXPECT_EQ(plat::find_volume("TOLVAR99"), 0);
  // Creating the folder is enough for the volume to appear; no reset is needed between the two
  // lookups.
  std::filesystem::create_directories(root / "Tolvar99");
  const char d = plat::find_volume("TOLVAR99");
  EXPECT_EQ(d, 'D');
  EXPECT_EQ(plat::find_volume("tolvar99"), 'D');
  EXPECT_EQ(plat::drive_kind('D'), plat::DriveKind::Removable);
  EXPECT_EQ(plat::volume_label('D'), "TOLVAR99");
  // Bit 0 stands for A, so C is bit 2 and D is bit 3, giving 4 + 8 = 12.
  EXPECT_EQ(plat::logical_drives(), (1u << 2) | (1u << 3));
  EXPECT_EQ(plat::resolve("d:\\x"), (root / "Tolvar99/x").string());
  std::filesystem::create_directories(root / "given");
  plat::options().discs = {(root / "given").string()};
  // No folder is named OTHER, yet the disc listed in the options answers to it, under the letter
  // after D.
  EXPECT_EQ(plat::find_volume("OTHER"), 'E');
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The flush and close calls stand to the left of && so that they run even after a failed write;
// the handle is therefore closed on each path once it is open.
bool writefile(const char* name, const std::string& text, bool flush) {
  const plat::FileHandle f = plat::file_open(name, plat::kWrite, plat::Disposition::CreateAlways);
  if (f == plat::kNoFile) return false;
  std::size_t moved = 0;
  bool ok = plat::file_write(f, text.data(), text.size(), &moved);
  if (flush) ok = plat::file_flush(f) && ok;
  return plat::file_close(f) && ok;
}

TEST_F(PlatformFiles, SpecialFilesAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo((root / "pipe.dat").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", root / "device.dat");
  std::filesystem::create_directories(root / "folder.dat");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockpath = (root / "sock.dat").string();
  // A length strictly below the array size leaves room for the terminating null that the copy
  // includes.
  ASSERT_LT(sockpath.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sockpath.c_str(), sockpath.size() + 1);
  // Binding is what creates the sock.dat entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  struct Case {
    const char* name;
    const char* kind;
    int error;
  };
  for (const Case& c : {Case{"pipe.dat", "a FIFO", ENXIO}, Case{"device.dat", "a device", ENXIO},
                        Case{"sock.dat", "a socket", ENXIO}, Case{"folder.dat", "a folder", EISDIR}}) {
    SCOPED_TRACE(c.name);
    // CreateAlways is tried as well, since a request to create must not get past the check on an
    // existing special file.
    for (auto disp : {plat::Disposition::OpenExisting, plat::Disposition::CreateAlways}) {
      EXPECT_EQ(plat::file_open(c.name, plat::kRead, disp), plat::kNoFile);
      EXPECT_EQ(plat::file_error(), c.error);
    }
    EXPECT_EQ(plat::special_file_kind((root / c.name).string()), c.kind);
    std::string text, why;
    EXPECT_FALSE(plat::read_host_file((root / c.name).string(), 100, &text, &why));
    EXPECT_NE(why.find(c.kind), std::string::npos) << why;
  }
  ::close(sock);
  // A pipe with a writer is read to its end when pipes are allowed; a file
  // that is not there is no error of its own.
  std::string text, why;
  EXPECT_FALSE(plat::read_host_file((root / "missing").string(), 100, &text, &why));
  EXPECT_EQ(why, "");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The 14 bytes fit in the pipe's buffer, so this does not block without a reader. The write end
  // is closed before reading, or the reader would never see the end.
  ASSERT_EQ(::write(fds[1], "frame 1 close\n", 14), 14);
  ::close(fds[1]);
  EXPECT_TRUE(plat::read_host_file("/dev/fd/" + std::to_string(fds[0]), 100, &text, &why, true)) << why;
  EXPECT_EQ(text, "frame 1 close\n");
  ::close(fds[0]);
}

TEST_F(PlatformFiles, APowerCutKeepsOnlyWhatReachedTheMedium) {
  // A new file renamed over an old one, then the cut: the old file unless
  // the rename reached the medium (the folder synced), and then the new
  // contents only when they were flushed before.
  struct Case {
    bool flush, sync;
    const char* after;
  };
  for (const Case& c : {Case{true, false, "old"}, Case{false, true, ""}, Case{true, true, "new"}}) {
    SCOPED_TRACE(std::string(c.flush ? "flushed" : "not flushed") + (c.sync ? ", synced" : ", not synced"));
    // Written on the host before the fault model is armed, so the old contents are not among the
    // changes the cut can undo.
    std::ofstream(root / "old.txt") << "old";
    plat::set_file_faults({.model_power_cut = true});
    ASSERT_TRUE(writefile("new.txt", "new", c.flush));
    ASSERT_TRUE(plat::file_rename("new.txt", "old.txt"));
    if (c.sync) {
      ASSERT_TRUE(plat::sync_directory("C:\\"));
    }
    plat::file_power_cut();
    EXPECT_EQ(slurp(root / "old.txt"), c.after);
    // The new name is gone even where the rename was lost, because the file's creation was never
    // synced either.
    EXPECT_FALSE(std::filesystem::exists(root / "new.txt"));
  }
  // A crash lets the given number of changes through, and no more.
  plat::set_file_faults({.steps_before_crash = 2});
  const plat::FileHandle f = plat::file_open("c.txt", plat::kWrite, plat::Disposition::CreateAlways);
  ASSERT_NE(f, plat::kNoFile);
  // Creating the file used the first step and this write uses the second, so the next write fails
  // with EIO and the later delete is refused too.
  EXPECT_TRUE(plat::file_write(f, "a", 1, nullptr));
  EXPECT_FALSE(plat::file_write(f, "b", 1, nullptr));
  EXPECT_EQ(plat::file_error(), EIO);
  plat::file_close(f);
  EXPECT_FALSE(plat::file_delete("c.txt"));
  EXPECT_EQ(slurp(root / "c.txt"), "a");
}

TEST_F(PlatformFiles, AFullDiskFailsTheWrite) {
  plat::set_file_faults({.write_budget = 10});
  const plat::FileHandle f = plat::file_open("full.bin", plat::kWrite, plat::Disposition::CreateAlways);
  ASSERT_NE(f, plat::kNoFile);
  std::size_t moved = 0;
  // With a budget of 10, the 16-byte write stores the first 10 bytes, reports them in moved and
  // still returns false.
  EXPECT_FALSE(plat::file_write(f, "0123456789abcdef", 16, &moved));
  EXPECT_EQ(moved, 10u);
  EXPECT_EQ(plat::file_error(), ENOSPC);
  plat::file_close(f);
  std::uint64_t free = 0;
  EXPECT_TRUE(plat::free_space("C:\\", &free));
}

}  // namespace
