// The playbook editor's custom tree: a user's choice of formations, their
// sets and the sets' plays, taken from the base playbook's menu lists, and
// its stored form in the user profile. The screen (gamemenus/pbedscreen.h)
// walks it; nothing here draws or reads the profile itself.
//
// The tree is a table of list nodes (at most 62). Nodes 0 and 2 hold
// nothing and are never stored; node 1 is the root: one entry per
// formation {base entry's first byte, formation id, link to the
// formation's set-list node}. A set-list entry is {first byte, set id,
// link to the set's play-list node}; a play-list entry is {first byte,
// formation of the play, play id}, or PBED_AVAILABLE (8191, a free cell
// shown "-AVAILABLE-"). A node holds at most 13 entries.
//
// Stored form (the profile's tables): nodes 1, 3, 4, ... in table order
// become records {u8 entry count, u8 first entry}; their entries follow
// one another in the entry table as {u8 id, u8 low byte of the link}; the
// record count is the tree's node count - 2 and the base index 2, so a
// stored link n names record n - 2 and keeps its meaning when loaded.
//
// Settled here:
// - Limits: 9 formations, 6 sets a formation, 12 plays a set, 62 nodes;
//   a new formation or set past them is refused and nothing changes.
// - Deleting an entry deletes the nodes below it first; each deleted node
//   leaves the table, the later ones move down one place and every link
//   of the root and of the set lists above the deleted index drops by one
//   (play ids are never renumbered).
// - Storing refuses (with the reason) a tree that does not fit: a link or
//   a first-entry index above 255, or more than 588 entries. Free cells
//   (8191, 8190) are not plays and are never stored.
// - Loading checks the stored tables as outside input: at most 49 records
//   and 62 nodes in all, at most 13 entries a record, first entry + count
//   inside the 588 entries, and every link of the root and of a set list
//   naming a stored record of the next level, each named once. A damaged
//   table loads as an empty tree and says why.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int PBED_POOL = 62, PBED_NODEENTRIES = 13, PBED_FORMATIONS = 9, PBED_SETS = 6, PBED_PLAYS = 12;
inline constexpr int PBED_BASENODES = 3, PBED_ROOT = 1, PBED_STOREDBASE = 2;
inline constexpr int PBED_STOREDNODES = 49, PBED_STOREDENTRIES = 588;
inline constexpr std::uint16_t PBED_AVAILABLE = 8191, PBED_NOCELL = 8190;

struct PbedEntry {
  std::uint8_t first = 0;
  std::uint8_t id = 0;
  std::uint16_t link = 0;
  bool operator==(const PbedEntry&) const = default;
};
struct PbedNode {
  std::uint16_t count = 0;
  std::array<std::uint8_t, 2> copied{};
  std::array<PbedEntry, PBED_NODEENTRIES> entries{};
  bool operator==(const PbedNode&) const = default;
};
struct PbedTree {
  std::vector<PbedNode> nodes;  // the node table, index = node number
  bool operator==(const PbedTree&) const = default;
};

struct PbedStored {
  std::array<std::array<std::uint8_t, 2>, PBED_STOREDNODES> nodes{};      // {count, first}
  std::array<std::array<std::uint8_t, 2>, PBED_STOREDENTRIES> entries{};  // {id, link}
  int count = 0;
  int base = PBED_STOREDBASE;
};

// Nodes 0-2, nothing chosen.
PbedTree PBED_newtree();
bool PBED_isempty(const PbedTree& t);
// The entry of a node with this id (-1 none).
int PBED_find(const PbedTree& t, int node, int id);
// The set-list node of a formation (-1 when it is not in the tree), the
// play-list node of one of its sets.
int PBED_formationnode(const PbedTree& t, int formation);
int PBED_setnode(const PbedTree& t, int formation, int set);
int PBED_formationcount(const PbedTree& t);
int PBED_setcount(const PbedTree& t, int formation);
// Plays of a play list, without a trailing free cell.
int PBED_playcount(const PbedTree& t, int node);

// Choosing a set: the formation and set are added when missing (the
// base entries' first bytes and ids), an "-AVAILABLE-" cell is appended
// when the set holds fewer than 12 plays. The set's play-list node, or -1
// when the limits refuse.
int PBED_addset(PbedTree& t, PbedEntry formation, PbedEntry set);
// Places a play on a cell of a play list (see the screen's select); false
// when nothing changed.
bool PBED_placeplay(PbedTree& t, int node, int cell, PbedEntry play);
// Deletes the play on a cell; a full list gains a free cell again.
bool PBED_deleteplay(PbedTree& t, int node, int cell);
void PBED_deleteformation(PbedTree& t, int formation);
// Deletes a set; the formation goes with its last set.
void PBED_deleteset(PbedTree& t, int formation, int set);
// Leaving a set's plays: the trailing free cell goes; an empty set goes,
// and an empty formation with it.
void PBED_leaveset(PbedTree& t, int formation, int set);

bool PBED_store(const PbedTree& t, PbedStored& out, std::string* why);
// False (and an empty tree) when the tables are damaged.
bool PBED_load(const PbedStored& in, PbedTree& out, std::string* why);
