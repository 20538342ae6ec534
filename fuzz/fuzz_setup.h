// What the fuzz targets share: the game heap with diagnostics silenced,
// and a folder of the process's own as the program folder (with an empty
// data disc in it), removed when the process ends, with the file devices
// when asked. Each is set up once per process.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/debug.h"
#include "core/files/filedev.h"
#include "core/gmem.h"
#include "platform/files.h"
#include "platform/options.h"

namespace fuzzsetup {

// The game heap, started once per process: `bytes` of it, or heap 0's
// usual size when 0 (the first call's size holds for the process).
inline void heap(std::uintptr_t bytes = 0) {
  static const bool done = [bytes] {
    static HeapDesc desc = gmemheap0;
    if (bytes) desc.size = bytes;
    GMEM_init(&desc);
    DEBUG_setsink(nullptr);
    return true;
  }();
  (void)done;
}

inline const std::string& folder(bool filedevices) {
  static const std::string root = [filedevices] {
    char pattern[] = "/tmp/tolvar-fuzz-XXXXXX";
    const std::string r = mkdtemp(pattern);
    std::filesystem::create_directories(r + "/TOLVAR99");
    plat::options().root = r;
    plat::files_reset();
    heap();
    if (filedevices) FILE_init(0, 0);
    std::atexit([] {
      FILE_shutdown();
      std::filesystem::remove_all(plat::options().root);
    });
    return r;
  }();
  return root;
}

}  // namespace fuzzsetup
