// The updater program brings a folder of old files up to date, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/testdirs.h"

namespace {

namespace fs = std::filesystem;

std::string upde2eread(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(UpdaterRun, ReplacesTheOldFilesOfAnInstallWithTheBuildsOwnAndSaysSo) {
  char pattern[] = "/tmp/upde2eXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path install = dir / "Tolvar 99";
  fs::create_directories(install);
  fs::create_directories(dir / "config" / "tolvar");
  const char* const names[] = {"tolvpcl", "tolvd3d", "tolv3dfx", "holding.dat", "ig.dat"};
  for (const char* n : names) std::ofstream(install / n) << "old " << n;
  // The install left the launcher's location behind.
  std::ofstream(dir / "config" / "tolvar" / "registry")
      << "[SOFTWARE\\VELMARO\\TOLVAR ZGR (TM) 99]\nLAUNCHER_LOC=" << (install / "tolvpcl").string() << "\n";
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                                        "XDG_RUNTIME_DIR=" + dir.string(), "HOME=" + dir.string()};
  const fs::path out = dir / "out.txt";
  EXPECT_EQ(e2e::spawn("updater", {"--headless"}, out.string(), env), 0);
  const std::string text = upde2eread(out);
  EXPECT_NE(text.find("Tolvar 99 has been successfully updated"), std::string::npos) << text;
  EXPECT_NE(text.find("progress 10/10"), std::string::npos) << text;
  for (const char* n : names) {
    SCOPED_TRACE(n);
    // The programs are carried as the build stripped them for it; the
    // data files as the build wrote them.
    const bool program = std::string(n).find('.') == std::string::npos;
    const fs::path source = fs::path(testdirs::binary) / (program ? "updater_files" : "") / n;
    const std::string built = upde2eread(source);
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(upde2eread(install / n) == built);
    if (program) {
      // Smaller than the program in the build folder, and it still runs.
      EXPECT_LE(built.size(), fs::file_size(fs::path(testdirs::binary) / n));
      EXPECT_EQ(e2e::spawnpath((install / n).string(), {"--help"}, (dir / "help.txt").string(), env), 0);
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(install), fs::directory_iterator{}), 5);

  // Without the registry value: the error box, status 1, nothing touched.
  fs::remove(dir / "config" / "tolvar" / "registry");
  std::ofstream(install / "ig.dat") << "old ig.dat";
  EXPECT_EQ(e2e::spawn("updater", {"--headless"}, out.string(), env), 1);
  EXPECT_NE(upde2eread(out).find("You must have Tolvar 99 installed before running this patch."), std::string::npos);
  EXPECT_EQ(upde2eread(install / "ig.dat"), "old ig.dat");
  fs::remove_all(dir);
}

}  // namespace
