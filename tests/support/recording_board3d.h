// A 3D-board library that records every call as a line of text ("name
// arg arg ..."), for tests of the board display driver. What the board
// reports (its count, configuration, fog table and texture memory) is set
// on the recorder before the driver asks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/board3d.h"

namespace boardtest {

struct BoardRecorder {
  std::vector<std::string> calls;
  // What the board answers.
  int boards = 1;
  int queryresult = 1;
  plat::board3d::BoardConfig config{0, 4, 1, {2, 0}};
  int fogsize = 64;
  // w of fog-table entry i: fogw0 + i * fogstep.
  float fogw0 = 1.0f, fogstep = 1.0f;
  std::uint32_t texmin = 0x100, texmax = 0x200000;
  // Settings handed over before the start (name=value).
  std::vector<std::string> options;
  // The last fog table given to the board.
  std::vector<std::uint8_t> fogtable;
  // The triangles drawn, three vertices each.
  std::vector<plat::board3d::Vertex> drawn;

  void clear() { calls.clear(); }
  // The calls whose name is `name` (the whole line of each).
  std::vector<std::string> of(const std::string& name) const;
  int count(const std::string& name) const;
};

BoardRecorder& board();
// Every routine recording into board().
const plat::board3d::Library& recordinglibrary();

// Installs the recording library for the driver to find (the recorder is
// cleared) and unbinds the driver again at the end, putting the previous
// library back.
struct InstallBoard {
  InstallBoard();
  ~InstallBoard();
  InstallBoard(const InstallBoard&) = delete;
  InstallBoard& operator=(const InstallBoard&) = delete;
  const plat::board3d::Library* previous;
};

}  // namespace boardtest
