// The later 3D-board facade recording every call as a line of text into the
// older board's recorder (boardtest::board().calls, so that the shared
// roles and the later board's own routines stand in one order). What the
// board reports is set per test on board3() before the layer starts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/board3d3.h"
#include "tests/support/recording_board3d.h"

namespace boardtest {

struct Board3Facts {
  std::uint32_t boards = 1;
  std::uint32_t fbmemory = 4u << 20;  // bytes
  std::uint32_t fbcount = 1;
  std::uint32_t units = 1;
  std::uint32_t texalign = 8;
  std::uint32_t fogentries = 64;
  std::uint32_t wdepth[2] = {0, 0xFFF0};
  std::uint32_t unitmemory[2] = {2u << 20, 0};  // bytes
  std::uint32_t context = 0x51;                 // what a display open gives (0: failure)
  // The vertices of the last vertex-array draw, copied as bytes.
  std::vector<std::uint8_t> drawn;
  int drawnstride = 0;
};

Board3Facts& board3();
// Every routine recording (the shared roles are the older recorder's).
const plat::board3d::Library3& recordinglibrary3();

// Installs the recording facade (both recorders cleared), putting the
// previous facade back at the end; the user takes the layer down
// (GLIDE3_unload) before.
struct InstallBoard3 {
  InstallBoard3();
  ~InstallBoard3();
  InstallBoard3(const InstallBoard3&) = delete;
  InstallBoard3& operator=(const InstallBoard3&) = delete;
  InstallBoard older;
  const plat::board3d::Library3* previous;
};

}  // namespace boardtest
