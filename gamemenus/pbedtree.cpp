/*
 * Keeps a three-level tree in one vector, where the links of the root and of set lists are
 * positions in it and those of play lists are play ids. Removing a node renumbers the ones after
 * it, so a node number held across a removal must be looked up again by id. Adding a set, placing
 * plays and leaving the set form a sequence: the first provides a free cell at the list's end, the
 * second fills and renews it, the last takes it off. Storing and loading convert the table to and
 * from bytes.
 */
#include "gamemenus/pbedtree.h"

#include <algorithm>

namespace {

bool pbedvalid(const PbedTree& t, int node) { return node >= 0 && node < static_cast<int>(t.nodes.size()); }

bool pbedfree(std::uint16_t link) { return link == PBED_AVAILABLE || link == PBED_NOCELL; }

// Growing the vector can move the nodes in memory, so a PbedNode reference taken earlier must not
// be used after this; PBED_addset holds node numbers across it and takes its reference last.
int pbednewnode(PbedTree& t) {
  if (static_cast<int>(t.nodes.size()) >= PBED_POOL) return -1;
  t.nodes.emplace_back();
  return static_cast<int>(t.nodes.size()) - 1;
}

void pbedappend(PbedNode& n, PbedEntry e) {
  if (n.count >= PBED_NODEENTRIES) return;
  n.entries[n.count++] = e;
}

void pbedremoveentry(PbedNode& n, int i) {
  if (i < 0 || i >= n.count) return;
  for (int k = i; k + 1 < n.count; k++) n.entries[static_cast<std::size_t>(k)] = n.entries[static_cast<std::size_t>(k + 1)];
  n.count--;
  n.entries[n.count] = PbedEntry{};
}

// Takes node k out of the table: the later nodes move down and the links
// of the root and of the set lists follow them.
void pbedremovenode(PbedTree& t, int k) {
  if (k < PBED_BASENODES || !pbedvalid(t, k)) return;
  t.nodes.erase(t.nodes.begin() + k);
  // With node 4 gone, links 3, 5 and 6 become 3, 4 and 5. A link equal to k is not corrected, so
  // callers remove that entry first.
  auto lower = [k](PbedNode& n) {
    for (int i = 0; i < n.count; i++)
      if (n.entries[static_cast<std::size_t>(i)].link > k) n.entries[static_cast<std::size_t>(i)].link--;
  };
  PbedNode& root = t.nodes[PBED_ROOT];
  // The root comes first because its corrected links are then used to reach the set lists. Play
  // lists are left alone, since lowering their links would turn plays into other plays.
  lower(root);
  for (int i = 0; i < root.count; i++) {
    const int child = root.entries[static_cast<std::size_t>(i)].link;
    if (child >= PBED_BASENODES && pbedvalid(t, child)) lower(t.nodes[static_cast<std::size_t>(child)]);
  }
}

// Removes entry i of a set list with its play list.
void pbeddropset(PbedTree& t, int setlist, int i) {
  const int plays = t.nodes[static_cast<std::size_t>(setlist)].entries[static_cast<std::size_t>(i)].link;
  pbedremoveentry(t.nodes[static_cast<std::size_t>(setlist)], i);
  pbedremovenode(t, plays);
}

}  // namespace

PbedTree PBED_newtree() {
  PbedTree t;
  t.nodes.resize(PBED_BASENODES);
  return t;
}

bool PBED_isempty(const PbedTree& t) { return t.nodes.size() <= static_cast<std::size_t>(PBED_BASENODES); }

int PBED_find(const PbedTree& t, int node, int id) {
  if (!pbedvalid(t, node)) return -1;
  const PbedNode& n = t.nodes[static_cast<std::size_t>(node)];
  for (int i = 0; i < n.count; i++)
    if (n.entries[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

int PBED_formationnode(const PbedTree& t, int formation) {
  const int i = PBED_find(t, PBED_ROOT, formation);
  return i < 0 ? -1 : t.nodes[PBED_ROOT].entries[static_cast<std::size_t>(i)].link;
}

int PBED_setnode(const PbedTree& t, int formation, int set) {
  const int f = PBED_formationnode(t, formation);
  const int i = PBED_find(t, f, set);
  return i < 0 ? -1 : t.nodes[static_cast<std::size_t>(f)].entries[static_cast<std::size_t>(i)].link;
}

int PBED_formationcount(const PbedTree& t) { return pbedvalid(t, PBED_ROOT) ? t.nodes[PBED_ROOT].count : 0; }

int PBED_setcount(const PbedTree& t, int formation) {
  const int f = PBED_formationnode(t, formation);
  return pbedvalid(t, f) ? t.nodes[static_cast<std::size_t>(f)].count : 0;
}

int PBED_playcount(const PbedTree& t, int node) {
  if (!pbedvalid(t, node)) return 0;
  const PbedNode& n = t.nodes[static_cast<std::size_t>(node)];
  int c = n.count;
  if (c > 0 && n.entries[static_cast<std::size_t>(c - 1)].link == PBED_AVAILABLE) c--;
  return c;
}

int PBED_addset(PbedTree& t, PbedEntry formation, PbedEntry set) {
  int f = PBED_formationnode(t, formation.id);
  int plays = -1;
  if (f < 0) {
    // A new formation needs two nodes, its set list and a first play list, so room for both is
    // checked before anything is added: at 61 nodes, 61 + 2 is over 62 and the tree stays as it
    // was.
    if (static_cast<int>(t.nodes.size()) + 2 > PBED_POOL || PBED_formationcount(t) >= PBED_FORMATIONS) return -1;
    f = pbednewnode(t);
    plays = pbednewnode(t);
    pbedappend(t.nodes[PBED_ROOT], PbedEntry{formation.first, formation.id, static_cast<std::uint16_t>(f)});
    pbedappend(t.nodes[static_cast<std::size_t>(f)], PbedEntry{set.first, set.id, static_cast<std::uint16_t>(plays)});
  } else {
    const int i = PBED_find(t, f, set.id);
    if (i >= 0) {
      plays = t.nodes[static_cast<std::size_t>(f)].entries[static_cast<std::size_t>(i)].link;
    } else {
      if (t.nodes[static_cast<std::size_t>(f)].count >= PBED_SETS || static_cast<int>(t.nodes.size()) >= PBED_POOL)
        return -1;
      plays = pbednewnode(t);
      pbedappend(t.nodes[static_cast<std::size_t>(f)], PbedEntry{set.first, set.id, static_cast<std::uint16_t>(plays)});
    }
  }
  if (!pbedvalid(t, plays)) return -1;
  PbedNode& list = t.nodes[static_cast<std::size_t>(plays)];
  // Choosing a set already in the tree comes through here too; this test keeps a second free cell
  // from being added behind the first.
  const bool trailingfree = list.count > 0 && list.entries[list.count - 1u].link == PBED_AVAILABLE;
  if (list.count < PBED_PLAYS && !trailingfree) pbedappend(list, PbedEntry{0, 0, PBED_AVAILABLE});
  return plays;
}

bool PBED_placeplay(PbedTree& t, int node, int cell, PbedEntry play) {
  if (node < PBED_BASENODES || !pbedvalid(t, node) || cell < 0 || pbedfree(play.link)) return false;
  PbedNode& list = t.nodes[static_cast<std::size_t>(node)];
  // A free or missing cell stands for the end of the list, which keeps the plays without gaps:
  // with 3 plays and a free cell, a play put on cell 5 is written to entry 3 and the free cell
  // becomes entry 4.
  const bool freecell = cell >= list.count || pbedfree(list.entries[static_cast<std::size_t>(cell)].link);
  if (!freecell) {
    list.entries[static_cast<std::size_t>(cell)] = play;
    return true;
  }
  // A free cell takes the play into the trailing "-AVAILABLE-"; a full
  // list has none, and its last play is never overwritten.
  if (list.count == 0 || list.count >= PBED_NODEENTRIES || list.entries[list.count - 1u].link != PBED_AVAILABLE)
    return false;
  list.entries[list.count - 1u] = play;
  if (list.count < PBED_PLAYS) pbedappend(list, PbedEntry{0, 0, PBED_AVAILABLE});
  return true;
}

bool PBED_deleteplay(PbedTree& t, int node, int cell) {
  if (node < PBED_BASENODES || !pbedvalid(t, node)) return false;
  PbedNode& list = t.nodes[static_cast<std::size_t>(node)];
  if (cell < 0 || cell >= list.count || pbedfree(list.entries[static_cast<std::size_t>(cell)].link)) return false;
  // Taken before the removal changes the count. From 12 plays 11 remain, and the new free cell
  // becomes entry 11; in a shorter list the existing free cell simply moves down one place.
  const bool full = PBED_playcount(t, node) >= PBED_PLAYS;
  pbedremoveentry(list, cell);
  if (full) pbedappend(list, PbedEntry{0, 0, PBED_AVAILABLE});
  return true;
}

void PBED_deleteformation(PbedTree& t, int formation) {
  const int fi = PBED_find(t, PBED_ROOT, formation);
  if (fi < 0) return;
  int f = t.nodes[PBED_ROOT].entries[static_cast<std::size_t>(fi)].link;
  if (f >= PBED_BASENODES && pbedvalid(t, f)) {
    while (t.nodes[static_cast<std::size_t>(f)].count > 0) {
      // Working from the last set to the first leaves no entries to shift. A loaded table can have
      // a play list before its set list, and removing that play list then lowers f itself.
      pbeddropset(t, f, t.nodes[static_cast<std::size_t>(f)].count - 1);
      f = PBED_formationnode(t, formation);  // the set list may have moved down
    }
  }
  pbedremoveentry(t.nodes[PBED_ROOT], PBED_find(t, PBED_ROOT, formation));
  pbedremovenode(t, f);
}

void PBED_deleteset(PbedTree& t, int formation, int set) {
  const int f = PBED_formationnode(t, formation);
  const int i = PBED_find(t, f, set);
  if (i < 0) return;
  pbeddropset(t, f, i);
  if (PBED_setcount(t, formation) == 0) PBED_deleteformation(t, formation);
}

void PBED_leaveset(PbedTree& t, int formation, int set) {
  const int p = PBED_setnode(t, formation, set);
  if (!pbedvalid(t, p)) return;
  PbedNode& list = t.nodes[static_cast<std::size_t>(p)];
  if (list.count > 0 && list.entries[list.count - 1u].link == PBED_AVAILABLE) pbedremoveentry(list, list.count - 1);
  // The free cell is already off, so 0 means the set holds no play. list must not be used after
  // this call, which erases its node.
  if (list.count == 0) PBED_deleteset(t, formation, set);
}

bool PBED_store(const PbedTree& t, PbedStored& out, std::string* why) {
  auto fail = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  // Filled apart and copied to out only at the end, so a refusal leaves out as it was.
  PbedStored s;
  int records = 0, entries = 0;
  for (int n = PBED_ROOT; n < static_cast<int>(t.nodes.size()); n++) {
    // Skipping node 2 puts node 3 in record 1, node 4 in record 2 and so on. The 49 records are
    // used up at 51 nodes, so a tree can be within the 62-node limit and still be refused here.
    if (n == 2) continue;
    if (records >= PBED_STOREDNODES) return fail("CUSTOM PLAYBOOK HAS TOO MANY NODES TO STORE");
    const PbedNode& node = t.nodes[static_cast<std::size_t>(n)];
    const int first = entries;
    int count = 0;
    for (int i = 0; i < node.count; i++) {
      const PbedEntry& e = node.entries[static_cast<std::size_t>(i)];
      // Must come before the range test, which 8191 and 8190 would fail. The record's count is
      // therefore of stored entries, not node.count.
      if (pbedfree(e.link)) continue;
      if (e.link > 255) return fail("A PLAY OF THE CUSTOM PLAYBOOK DOES NOT FIT ITS STORED LINK");
      if (entries >= PBED_STOREDENTRIES) return fail("CUSTOM PLAYBOOK HAS TOO MANY ENTRIES TO STORE");
      s.entries[static_cast<std::size_t>(entries++)] = {e.id, static_cast<std::uint8_t>(e.link)};
      count++;
    }
    if (first > 255) return fail("CUSTOM PLAYBOOK'S ENTRIES DO NOT FIT THEIR STORED INDEX");
    s.nodes[static_cast<std::size_t>(records++)] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(first)};
  }
  s.count = records;
  s.base = PBED_STOREDBASE;
  out = s;
  return true;
}

bool PBED_load(const PbedStored& in, PbedTree& out, std::string* why) {
  out = PBED_newtree();
  auto fail = [&out, why](const char* text) {
    if (why) *why = text;
    out = PBED_newtree();
    return false;
  };
  if (in.count <= 0) return true;
  if (in.count > PBED_STOREDNODES || in.count + 2 > PBED_POOL) return fail("CUSTOM PLAYBOOK HAS TOO MANY NODES");
  if (in.base != PBED_STOREDBASE) return fail("CUSTOM PLAYBOOK'S BASE INDEX IS NOT 2");
  for (int r = 0; r < in.count; r++) {
    const auto& rec = in.nodes[static_cast<std::size_t>(r)];
    if (rec[0] > PBED_NODEENTRIES) return fail("A CUSTOM PLAYBOOK NODE HAS TOO MANY ENTRIES");
    if (rec[1] + rec[0] > PBED_STOREDENTRIES) return fail("A CUSTOM PLAYBOOK NODE'S ENTRIES LIE OUTSIDE THE TABLE");
    const int node = r == 0 ? PBED_ROOT : r + PBED_STOREDBASE;
    // Records are appended in order, so record r lands on node r + 2, the number the stored links
    // use. n is taken after the append, which can move the nodes.
    if (r > 0) out.nodes.emplace_back();
    PbedNode& n = out.nodes[static_cast<std::size_t>(node)];
    n.count = rec[0];
    for (int i = 0; i < rec[0]; i++) {
      const auto& e = in.entries[static_cast<std::size_t>(rec[1] + i)];
      n.entries[static_cast<std::size_t>(i)] = PbedEntry{0, e[0], e[1]};
    }
  }
  // Level of each node: the root 0, its children 1, theirs 2; each named
  // once.
  std::vector<int> level(out.nodes.size(), -1);
  level[PBED_ROOT] = 0;
  // Two rounds are enough: the root's links, then those of the set lists. Nodes at level 2 are not
  // followed, as their links name plays.
  for (int depth = 0; depth < 2; depth++)
    for (std::size_t k = 0; k < out.nodes.size(); k++) {
      if (level[k] != depth) continue;
      const PbedNode& n = out.nodes[k];
      for (int i = 0; i < n.count; i++) {
        const int child = n.entries[static_cast<std::size_t>(i)].link;
        if (child < PBED_BASENODES || child >= static_cast<int>(out.nodes.size()))
          return fail("A CUSTOM PLAYBOOK LINK NAMES NO STORED NODE");
        // A node shared by two entries would break deletion, which removes a node on behalf of the
        // one entry that names it.
        if (level[static_cast<std::size_t>(child)] != -1) return fail("A CUSTOM PLAYBOOK NODE IS NAMED TWICE");
        level[static_cast<std::size_t>(child)] = depth + 1;
      }
    }
  if (out.nodes[PBED_ROOT].count > PBED_FORMATIONS) return fail("CUSTOM PLAYBOOK HAS TOO MANY FORMATIONS");
  // The record check above lets any node have 13 entries; the tighter limits depend on the level,
  // which is known only now.
  for (std::size_t k = PBED_BASENODES; k < out.nodes.size(); k++) {
    if (level[k] == 1 && out.nodes[k].count > PBED_SETS) return fail("A CUSTOM FORMATION HAS TOO MANY SETS");
    if (level[k] == 2 && out.nodes[k].count > PBED_PLAYS) return fail("A CUSTOM SET HAS TOO MANY PLAYS");
  }
  return true;
}
