// A user profile record of any bytes: checked, written back, unpacked into
// a match team, and its custom playbook run through the tree filter and its
// custom plays placed in a small playbook, whether the checks passed or
// not; nothing may read or write outside the tables.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "frontend/profile.h"
#include "league/matchteam.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    DEBUG_setsink(nullptr);
    return true;
  }();
  (void)quiet;
  std::vector<std::uint8_t> raw(USERPROFILE_BYTES, 0);
  std::memcpy(raw.data(), data, size < USERPROFILE_BYTES ? size : USERPROFILE_BYTES);
  UserProfile p{};
  PROF_readprofile(ConstProfileBytes(raw.data(), USERPROFILE_BYTES), p);
  PROF_checkprofile(p, nullptr);
  std::vector<std::uint8_t> back(USERPROFILE_BYTES);
  PROF_writeprofile(p, ProfileBytes(back.data(), USERPROFILE_BYTES));
  if (back != raw) std::abort();

  static ProfileBlock block{};
  block = ProfileBlock{};
  block.count = 1;
  block.controllers.fill(PROF_NOCONTROLLER);
  block.profiles[0] = p;
  PROF_block = &block;
  PROF_select(0);
  PROF_unpacksubs(0);
  for (const DepthChartRow& row : matchteams[0].offdepth)
    for (std::uint8_t s : row.slots)
      if (s >= ROSTER_SLOTS && s != SLOT_UNSET) std::abort();

  // A tree of eight nodes of room 6, every entry pointing somewhere.
  std::array<std::array<PbookMenuEntry, 6>, 8> entries{};
  std::array<PbookMenuNode, 8> nodes{};
  for (int n = 0; n < 8; n++) {
    for (int e = 0; e < 6; e++)
      entries[static_cast<std::size_t>(n)][static_cast<std::size_t>(e)] =
          PbookMenuEntry{3, static_cast<std::uint8_t>(raw[static_cast<std::size_t>(n * 6 + e)] & 7),
                         static_cast<std::uint16_t>(raw[static_cast<std::size_t>(48 + n * 6 + e)])};
    nodes[static_cast<std::size_t>(n)] = PbookMenuNode{static_cast<std::uint16_t>(raw[96 + static_cast<std::size_t>(n)] % 7), 6,
                                                       entries[static_cast<std::size_t>(n)].data()};
  }
  std::vector<std::uint8_t> formations(4 * PBOOK_FORMATIONBYTES);
  std::vector<PbookPlace> places(30);
  PbookView view{nodes.data(), 8, formations.data(), 4, places.data(), 30};
  PROF_filtertree(&view, p, 1, 0, 0);
  for (const PbookMenuNode& n : nodes)
    if (n.count > n.capacity) std::abort();
  matchteams[0].profileflags = 1;
  matchteams[0].profileslot = 0;
  PROF_teamplays(0, 1, &view);
  PROF_loadplays();
  matchteams[0].profileflags = 0;
  PROF_clearcurrent();
  PROF_block = nullptr;
  return 0;
}
