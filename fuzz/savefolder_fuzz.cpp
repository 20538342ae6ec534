// The save folder on any file names: files of those names put in the
// folder are listed, and the same names typed as save names are saved.
// Checked: everything the listing shows can be read and deleted again,
// and nothing is ever written outside the save folder.
//
// Input: names separated by newlines (at most 8, each up to 300 bytes).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/save/bramdisk.h"
#include "fuzz/fuzz_setup.h"

namespace {

namespace fs = std::filesystem;

// Whether the host file system can hold a file of this name at all.
bool hostname(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.size() < 250 && n.find('/') == std::string::npos &&
         n.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = fuzzsetup::folder(false);
  const std::string folder = root + "/save";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(folder, ec);

  std::vector<std::string> names;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= text.size() && names.size() < 8;) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) nl = text.size();
    if (nl - at <= 300) names.emplace_back(text.substr(at, nl - at));
    at = nl + 1;
  }

  // Files of these names, as another program (or a crash) may leave them.
  for (const std::string& n : names)
    if (hostname(n)) std::ofstream(folder + "/" + n, std::ios::binary) << n;

  const int count = BRAM_scan();
  std::vector<BramDirEntry> listed;
  for (int i = 0; i < count; i++) {
    const BramDirEntry* e = BRAM_direntry(i);
    if (!e || !e->fullname[0]) __builtin_trap();
    listed.push_back(*e);
  }
  if (BRAM_direntry(count) != nullptr) __builtin_trap();
  for (const BramDirEntry& e : listed) {
    char buffer[512];
    std::uint32_t got = 0;
    if (BRAM_readfile(&e, buffer, sizeof buffer, &got) != BRAM_OK) __builtin_trap();
    if (got != e.size && got != sizeof buffer) __builtin_trap();
  }
  for (const BramDirEntry& e : listed)
    if (BRAM_deletefile(&e) != BRAM_OK) __builtin_trap();
  BRAM_freescan();

  // The same names typed by a user.
  for (const std::string& n : names) {
    BramFileRec rec;
    BRAM_initfilerec(&rec, n.c_str(), 0);
    rec.size = static_cast<std::uint32_t>(n.size());
    char safe[BRAM_NAMESIZE];
    const bool ok = BRAM_safename(n.c_str(), safe, sizeof safe);
    const int r = BRAM_writefile(&rec, n.data());
    if (!ok && r == BRAM_OK) __builtin_trap();
  }
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root, ec))
    if (e.path().parent_path() != fs::path(folder) && e.path() != fs::path(folder)) __builtin_trap();
  const int saved = BRAM_scan();
  for (int i = 0; i < saved; i++) {
    std::uint32_t got = 0;
    char buffer[512];
    if (BRAM_readfile(BRAM_direntry(i), buffer, sizeof buffer, &got) != BRAM_OK) __builtin_trap();
  }
  BRAM_freescan();
  return 0;
}
