// The small book the play-call tests and the play-calling test program
// install on both playbook sides.
#pragma once

#include <vector>

#include "tests/support/playbook_fixture.h"

namespace pcallfix {

// The small book with a scrimmage root of three groups whose set lists
// hold formation 0 in groups 0 and 2 and formation 1 in groups 0 and 1,
// and play lists of 7, 1, 2 and 4 entries (lists 9-12) whose entry i is play
// i of formation 0; formation 1 may not be flipped.
inline pbookfix::Book twobook() {
  pbookfix::Book k = pbookfix::smallbook();
  auto plays = [](int n) {
    std::vector<pbookfix::Entry> l;
    for (int i = 0; i < n; i++) l.push_back({0, 0, static_cast<std::uint16_t>(i)});
    return l;
  };
  k.formations[1][2] = 0x40;  // formation 1 may not be flipped
  k.lists[1] = {{3, 7, 6}, {3, 7, 7}, {3, 7, 8}, {3, 4, 3}};
  k.lists.push_back({{2, 1, 9}, {2, 0, 5}, {2, 0, 10}});  // 6
  k.lists.push_back({{2, 1, 9}});                         // 7
  k.lists.push_back({{2, 0, 10}, {2, 0, 9}});             // 8
  k.lists.push_back(plays(7));                            // 9
  k.lists.push_back(plays(1));                            // 10
  k.lists.push_back(plays(2));                            // 11
  k.lists.push_back(plays(4));                            // 12
  return k;
}

}  // namespace pcallfix
