/*
 * Translates between the profile's records and the forms the play and playbook editors work with.
 * Plays pass through a table of routines that act on the current profile; the custom playbook is
 * copied table by table, in either direction.
 */
#include "frontend/pedprofile.h"

#include <algorithm>

#include "gamemenus/pedscreens.h"

namespace {

// Hands out a copy, so the editor can change its play freely; nothing reaches the profile until
// pedprofsetplay. False means there is no current profile or the group or slot is out of range.
bool pedprofplay(int group, int slot, PedPlay& out) {
  const CustomPlayRecord* p = PROF_play(group, slot);
  if (!p) return false;
  // The copy below runs over the whole record, so both types must have the same size.
  static_assert(sizeof(CustomPlayRecord) == sizeof(PedPlay));
  std::copy(p->begin(), p->end(), out.begin());
  return true;
}

void pedprofsetplay(int group, int slot, const PedPlay& play) {
  CustomPlayRecord r{};
  std::copy(play.begin(), play.end(), r.begin());
  PROF_setplay(group, slot, r);
}

}  // namespace

void PEDPROF_install() { pedprofile = PedProfileRoutines{pedprofplay, pedprofsetplay}; }

// Nodes become pairs of count and first entry, entries pairs of id and child. PEDPROF_putbook
// relies on the same order.
PbedStored PEDPROF_book(const UserProfile& p) {
  PbedStored s;
  s.count = p.bookcount;
  s.base = p.bookbase;
  for (int i = 0; i < PBED_STOREDNODES; i++)
    s.nodes[static_cast<std::size_t>(i)] = {p.nodes[static_cast<std::size_t>(i)].count,
                                            p.nodes[static_cast<std::size_t>(i)].first};
  for (int i = 0; i < PBED_STOREDENTRIES; i++)
    s.entries[static_cast<std::size_t>(i)] = {p.entries[static_cast<std::size_t>(i)].id,
                                              p.entries[static_cast<std::size_t>(i)].child};
  return s;
}

void PEDPROF_putbook(UserProfile& p, const PbedStored& book) {
  for (int i = 0; i < PBED_STOREDNODES; i++)
    p.nodes[static_cast<std::size_t>(i)] = ProfileNode{book.nodes[static_cast<std::size_t>(i)][0],
                                                       book.nodes[static_cast<std::size_t>(i)][1]};
  for (int i = 0; i < PBED_STOREDENTRIES; i++)
    p.entries[static_cast<std::size_t>(i)] = ProfileEntry{book.entries[static_cast<std::size_t>(i)][0],
                                                          book.entries[static_cast<std::size_t>(i)][1]};
  p.bookbase = static_cast<std::uint8_t>(book.base);
  // The count is clamped to the node table before it is cut to a byte, so a negative or oversized
  // count cannot wrap into a plausible one.
  p.bookcount = static_cast<std::uint8_t>(std::clamp(book.count, 0, PBED_STOREDNODES));
  p.custombook = 1;
}

void PEDPROF_setbook(const PbedStored& book) {
  UserProfile* p = PROF_current();
  if (!p) return;
  PEDPROF_putbook(*p, book);
  // The setter marks the profile unsaved.
  PROF_setcustombook(1);
}
