/*
 * Checks the layer that finds files along search paths and turns failures into prompts. Starting
 * it sets up the folders and looks for the data disc, after which files are opened by names
 * relative to the search paths. With prompting on, a failure shows a box: Retry repeats the
 * operation and Cancel throws FatalStop. With prompting off, the call returns its error status.
 * Asynchronous reads report through a callback and are waited for before their results are looked
 * at.
 */
#include "core/files/io.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/crash.h"
#include "core/files/paths.h"
#include "tests/support/files_fixture.h"

namespace {

class SearchPaths : public FilesTest {};

TEST_F(SearchPaths, FoldersComeFromTheCommandLine) {
  startio();
  EXPECT_STREQ(IO_datafolder(), "C:\\");
  char* drive = IO_drive();
  char* folder = IO_folder();
  char* disc = IO_discroot();
  EXPECT_STREQ(drive, "C:");
  EXPECT_STREQ(folder, "\\");
  EXPECT_STREQ(disc, "D:\\");
  // These three strings belong to the caller and must be freed, unlike the one from IO_datafolder.
  for (char* p : {drive, folder, disc}) GMEM_free(0, p);
  char cur[512];
  EXPECT_EQ(getdirectory(cur), 3);
  EXPECT_STREQ(cur, "C:\\");
  std::uint32_t keys[8];
  ASSERT_GE(listcleanups(keys, 8), 1);
  // The list is newest first, so entry 0 is the one registered last. After IO_shutdown no entry
  // with that key may remain.
  EXPECT_EQ(keys[0], static_cast<std::uint32_t>(CLEANUP_FIO));
  IO_shutdown();
  const int n = listcleanups(keys, 8);
  for (int i = 0; i < n; i++) EXPECT_NE(keys[i], static_cast<std::uint32_t>(CLEANUP_FIO));
}

class NoDisc : public FilesTest {
 public:
  // A constructor runs before SetUp, so the flag is in place when the fixture is set up.
  NoDisc() { withdisc = false; }
};

TEST_F(NoDisc, DiscSearchAsksUntilTheDiscIsThere) {
  int asked = 0;
  plat::set_message_box_handler([&](const plat::MsgBox& b) {
    EXPECT_EQ(b.title, "Tolvar Football Error");
    // The prompt's own text, and on the next line the folder it looked for.
    EXPECT_EQ(b.text.substr(0, b.text.find('\n')), "Unable To Access The Tolvar Football CD!");
    EXPECT_NE(b.text.find("\nMissing: the data disc TOLVAR99: no folder TOLVAR99 in " + root.string()),
              std::string::npos)
        << b.text;
    EXPECT_EQ(b.buttons, plat::MsgButtons::RetryCancel);
    // The first Retry finds nothing new. The folder appears during the second box, so the search
    // after it succeeds, and its small letters still match the label.
    if (++asked == 2) std::filesystem::create_directories(root / "tolvar99");
    return plat::MsgAnswer::Retry;
  });
  EXPECT_EQ(IO_init(30, 1, 12, 12), 0);
  EXPECT_EQ(asked, 2);
  char* disc = IO_discroot();
  EXPECT_STREQ(disc, "D:\\");
  GMEM_free(0, disc);
}

TEST_F(NoDisc, CancelEndsTheProgramAndNoPromptingReturnsTheStatus) {
  EXPECT_THROW(IO_init(30, 1, 12, 12), FatalStop);
  EXPECT_EQ(boxes.size(), 1u);
  IO_setprompting(0);
  // With prompting off the search hands back its status, and the count of boxes stays at 1.
  EXPECT_EQ(IO_finddisc(IO_DISCLABEL), IO_ERRMEDIA);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(NoDisc, AFolderGivenAsTheDiscIsTakenWhateverItsName) {
  std::filesystem::create_directories(root / "elsewhere" / "cd");
  plat::options().discs = {(root / "elsewhere" / "cd").string()};
  EXPECT_EQ(IO_init(30, 1, 12, 12), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SearchPaths, OpenTriesEveryPathInOrder) {
  startio();
  // The file is in the rosters folder but is opened by its bare name, so the first path fails and
  // a later one has to find it.
  put("rosters/only.ros", Bytes(100, 1));
  const int f = IO_open("only.ros", IO_ACCESSREAD, IO_OPENEXISTING);
  EXPECT_EQ(f, 0);
  char* name = IO_filename(f);
  EXPECT_STREQ(name, "C:\\rosters\\only.ros");
  GMEM_free(0, name);
  // Mode 2 counts back from the end: 100 - 10 = 90. The 10 bytes read next bring the position to
  // exactly 100.
  EXPECT_EQ(IO_seek(f, 10, 2), 90);
  std::uint8_t buf[20];
  EXPECT_EQ(IO_read(f, buf, 10), 10);
  EXPECT_EQ(IO_fileposition(f), 100u);
  // The next read starts at the end of the file and would otherwise bring up a box.
  IO_setprompting(0);
  EXPECT_EQ(IO_read(f, buf, 1), IO_ERRREAD);
  EXPECT_EQ(IO_close(f), 0);
  EXPECT_EQ(IO_open("missing.ros", IO_ACCESSREAD, IO_OPENEXISTING), IO_ERROPEN);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SearchPaths, FailuresPromptAndCancelIsFatal) {
  startio();
  put("short.bin", Bytes(5, 1));
  const int f = IO_open("short.bin", IO_ACCESSREAD, IO_OPENEXISTING);
  std::uint8_t buf[10];
  // The file has 5 of the 10 bytes wanted. Retry reads again and fails again, and Cancel at the
  // second box ends it, which makes two boxes.
  answers = {plat::MsgAnswer::Retry, plat::MsgAnswer::Cancel};
  EXPECT_THROW(IO_read(f, buf, 10), FatalStop);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Tolvar Football Error: Unable To Read From Device!");
  // Marks a box as already showing, so the next error must stop the program with its message
  // instead of opening another.
  IO_setboxshowing(1);
  try {
    IO_errorbox(0, IO_ERROPEN);
    ADD_FAILURE() << "a second box must end the program";
  } catch (const FatalStop& e) {
    EXPECT_STREQ(e.what(), "Unable To Open File!");
  }
}

TEST_F(SearchPaths, WritesCreateFilesInTheFirstPath) {
  startio();
  std::filesystem::create_directories(root / "rosters");
  const int f = IO_open("ROSTERS\\NEW.DAT", IO_ACCESSREAD | IO_ACCESSWRITE, IO_CREATENEW);
  ASSERT_GE(f, 0);
  EXPECT_EQ(IO_write(f, "abcdef", 6), 6);
  EXPECT_EQ(IO_filesize(f), 6u);
  IO_close(f);
  EXPECT_EQ(get("rosters/NEW.DAT"), (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
  IO_setprompting(0);
  // The name differs from the existing file just in its letters' case, and that is enough for a
  // create-new to fail.
  EXPECT_EQ(IO_open("rosters\\new.dat", IO_ACCESSWRITE, IO_CREATENEW), IO_ERROPEN);
  EXPECT_EQ(IO_delete("C:\\rosters\\NEW.DAT"), 0);
  EXPECT_EQ(IO_delete("C:\\rosters\\NEW.DAT"), IO_ERRDELETE);
}

TEST_F(SearchPaths, ListingsCountAllMatchesAndFillWhatFits) {
  startio();
  for (const char* n : {"rosta.dat", "ROSTB.DAT", "rostdata.dat", "other.dat", "rosters/rostc.dat", "rosters/rostd.dat"})
    put(n, {1});
  char a[IO_NAMESIZE], b[IO_NAMESIZE];
  char* names[2] = {a, b};
  // Three matches lie in the first folder and two in rosters, while other.dat does not fit the
  // pattern. The count is 5 although the array has room for 2 names.
  EXPECT_EQ(IO_findfiles("rost*.dat", names, 2), 5);
  EXPECT_STREQ(a, "rosta.dat");
  EXPECT_STREQ(b, "ROSTB.DAT");
  EXPECT_EQ(IO_findfiles("rost*.dat", nullptr, 0), 5);
}

TEST_F(SearchPaths, JoinedPathsLoseDoubledBackslashes) {
  startio();
  // Plain joining would give "C:\\rosters\\\\x.ros" with a doubled backslash, which is reduced to
  // one.
  char* p = IO_joinpath("C:\\rosters\\", "\\x.ros");
  EXPECT_STREQ(p, "C:\\rosters\\x.ros");
  GMEM_free(0, p);
  EXPECT_EQ(IO_pathofname("C:\\rosters\\x.ros"), 0);  // the program folder begins it first
  EXPECT_EQ(IO_pathdrivetype(0), IO_DRIVEFIXED);
}

TEST_F(SearchPaths, MessagesFollowTheirOrder) {
  // A lack of memory keeps its own message even on a CD drive, where a read error becomes the CD
  // message. Other drives name the operation that failed, and an unknown status gets the general
  // text.
  EXPECT_STREQ(IO_errormessage(IO_DRIVECDROM, IO_ERRMEMORY), "Insufficient Memory To Run Tolvar Football!");
  EXPECT_STREQ(IO_errormessage(IO_DRIVECDROM, IO_ERRREAD), "Unable To Access The Tolvar Football CD!");
  EXPECT_STREQ(IO_errormessage(0, IO_ERRSEEK), "Unable To Seek On Device!");
  EXPECT_STREQ(IO_errormessage(0, -99), "An IO error has occured!");
}

struct Got {
  // Starting at -1 keeps the checks from passing when the callback has not run, since the status
  // expected is 0.
  std::int32_t count = -1;
  std::int32_t status = -1;
  std::string block;
};
// The callback is passed as a plain function and cannot capture, so it reaches the test's local
// Got through this pointer.
Got* g_got;

TEST_F(SearchPaths, AsynchronousReadsCallBackWithACopyOfTheBlock) {
  startio();
  put("async.bin", Bytes(64, 9));
  const int f = IO_open("async.bin", IO_ACCESSREAD, IO_OPENEXISTING);
  Got got;
  g_got = &got;
  std::uint8_t buf[32] = {};
  char tag[] = "tag";
  ASSERT_EQ(IO_readasync(
                f, buf, 32,
                [](std::int32_t count, std::int32_t status, void* block) {
                  g_got->count = count;
                  g_got->status = status;
                  g_got->block = static_cast<const char*>(block);
                },
                tag, 4),
            0);
  // The caller's block is changed after the request was queued, so a callback that still sees
  // "tag" was given a copy. The size of 4 takes in the closing zero.
  tag[0] = 'X';
  // Must come before the checks and before got and buf go out of scope, because the request writes
  // to both.
  EXPECT_EQ(IO_waitrequests(0), 0);
  EXPECT_EQ(got.count, 32);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.block, "tag");
  EXPECT_EQ(buf[31], 9);
  EXPECT_EQ(IO_fileposition(f), 32u);
  IO_close(f);
}

}  // namespace
