// The data files tolvd3d opens on its way to the main menu, each taken
// away in turn: a file the game needs ends the run in the missing-disc box
// that names it (headless: on standard error), exit status 1; a file the
// game can go without is named once on standard error as a warning and the
// run ends normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;

class DataFiles : public e2e::ProgramTest {};

struct FileCase {
  const char* file;
  bool needed;
};

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) n++;
  return n;
}

TEST_F(DataFiles, AMissingOrEmptyNeededFileIsNamedAndEndsTheRunAndABearableOneIsAWarning) {
  const FileCase cases[] = {
      {"pix01.dat", true},   {"fonts01.dat", true}, {"loaddata.dat", true},
      {"holding.dat", true}, {"snddata.dat", false}, {"stpix.dat", false}, {"mouse1.dat", false},
  };
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const std::string aside = dir + "/aside";
  fs::create_directories(aside);
  for (const FileCase& c : cases) {
    // Missing, and (for a needed file) there but empty: no byte to read.
    for (const bool empty : {false, true}) {
      if (empty && !c.needed) continue;
      SCOPED_TRACE(std::string(c.file) + (empty ? " empty" : " missing"));
      fs::rename(root + "/" + c.file, aside + "/" + c.file);
      if (empty) fs::copy_file(write("empty", ""), root + "/" + c.file);
      const int status = run("tolvd3d", {"--headless", "--root", root, "--frames", "90"});
      const std::string text = output();
      fs::remove(root + "/" + c.file);
      fs::rename(aside + "/" + c.file, root + "/" + c.file);
      if (c.needed) {
        EXPECT_EQ(status, 1) << text;
        const std::string line =
            "Unable To Access The Tolvar Football CD!\nMissing: " + std::string(c.file) + " in the program folder " + root;
        const std::size_t first = text.find("[Tolvar Football Error] " + line);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find("[Fatal Error] " + line, first), std::string::npos) << text;
      } else {
        EXPECT_EQ(status, 0) << text;
        EXPECT_EQ(count(text, "warning: " + std::string(c.file) + " is missing"), 1u) << text;
      }
    }
  }
}

}  // namespace
