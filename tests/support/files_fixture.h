// A fixture for the file layers: a fresh program folder in a temporary
// directory (with the data disc beside the program, unless a test says
// otherwise), the game heap, the file devices and, when asked, the
// search-path layer; diagnostics, message boxes and fatal stops recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/fatal.h"
#include "core/files/filedev.h"
#include "core/files/io.h"
#include "core/gmem.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "tests/support/lebytes.h"
#include "tests/support/virtual_clock.h"

using Bytes = std::vector<std::uint8_t>;


// A pack of the given entries, unpadded: an index of {offset, size, stored}
// records, then the entries one after the other.
inline Bytes packimage(const std::vector<Bytes>& entries) {
  Bytes b;
  std::uint32_t offset = 12 * static_cast<std::uint32_t>(entries.size());
  for (const Bytes& e : entries) {
    le32(b, offset);
    le32(b, static_cast<std::uint32_t>(e.size()));
    le32(b, 0);
    offset += static_cast<std::uint32_t>(e.size());
  }
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

struct FatalStop : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FilesTest : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    char pattern[] = "/tmp/tolvar-files-XXXXXX";
    root = mkdtemp(pattern);
    saved = plat::options();
    plat::options().root = root.string();
    plat::options().discs.clear();
    plat::files_reset();
    if (withdisc) std::filesystem::create_directories(root / "TOLVAR99");
    heap = gmemheap0;
    GMEM_init(&heap);
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    FATAL_sethandler([](std::string_view t) { throw FatalStop(std::string(t)); });
    plat::set_message_box_handler([this](const plat::MsgBox& b) {
      boxes.push_back(b.title + ": " + b.text);
      if (answers.empty()) return plat::MsgAnswer::Cancel;
      const plat::MsgAnswer a = answers.front();
      answers.pop_front();
      return a;
    });
    FILE_init(0, 0);
  }

  void TearDown() override {
    FILE_shutdown();
    IO_shutdown();
    GMEM_shutdown();
    plat::set_message_box_handler(nullptr);
    FATAL_sethandler(nullptr);
    DEBUG_setsink(nullptr);
    plat::set_file_faults({});
    plat::options() = saved;
    plat::files_reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    VirtualClockTest::TearDown();
  }

  // The search-path layer as start-up sets it up: the program folder and
  // its rosters folder in one group.
  void startio() {
    ASSERT_EQ(IO_init(30, 1, 12, 12), 0);
    const int group = IO_creategroup(30);
    for (const char* folder : datafolders) {
      const std::string path = std::string(IO_datafolder()) + folder;
      IO_addtogroup(group, IO_addpath(path.c_str()));
    }
  }

  void put(const std::string& relative, const Bytes& bytes) {
    const std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  }

  Bytes get(const std::string& relative) {
    std::ifstream in(root / relative, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }

  bool withdisc = true;
  std::filesystem::path root;
  plat::RunOptions saved;
  HeapDesc heap{};
  std::vector<std::string> diagnostics;
  std::vector<std::string> boxes;
  std::deque<plat::MsgAnswer> answers;
};

inline void be(Bytes& b, std::uint32_t v, int n) {
  for (int i = n - 1; i >= 0; i--) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
