// The playbook editor's modes and keys over the custom tree
// (gamemenus/pbedtree.h) and the base playbook's formations, sets and
// plays as the screen reads them: what each key does in each mode, and the
// texts the screen shows. The screen (gamemenus/pbedscreen.h) draws them.
//
// Modes: 0 formation panel, white marquee (choose a formation); 1 the
// same, red (delete a formation); 2 set panel, white (choose a set); 3 the
// same, red (delete a set); 4 source play row, white box at the source
// column; 5 a source play is picked, blue box on the custom row; 6 custom
// play row, red marquee (delete a play).
//
// Settled here:
// - The base formations are the scrimmage root's entries before its last
//   (the last is the reserved custom group); a formation or set without
//   entries is kept (its rows show nothing to pick) so that the positions
//   stay those of the playbook.
// - Picking a source cell past the set's plays picks the set's first play
//   (the cell shows it); a set without plays picks nothing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gamemenus/pbedtree.h"

struct PbedBaseSet {
  PbedEntry entry;
  std::string name;
  std::vector<PbedEntry> plays;
};
struct PbedBaseFormation {
  PbedEntry entry;
  std::string name;
  std::vector<PbedBaseSet> sets;
};
struct PbedBase {
  std::vector<PbedBaseFormation> formations;
  std::map<std::uint16_t, std::string> playnames;  // by play id
};

struct PbedState {
  int mode = 0;
  int formation = 0;  // position in the base formations
  int set = 0;        // position in the formation's sets
  int sourcecol = 0, customcol = 0;
  int sourcefirst = 0, customfirst = 0;  // first entry of each row
  PbedEntry picked{};
};

enum PbedKey { PBK_UP, PBK_DOWN, PBK_LEFT, PBK_RIGHT, PBK_TABLEFT, PBK_TABRIGHT, PBK_SELECT, PBK_BACK };
// What a key did: the sound to play, or that the user asked to leave.
enum PbedOutcome { PBO_NONE, PBO_MOVE, PBO_SELECT, PBO_LEAVE };

PbedOutcome PBED_key(PbedState& s, PbedTree& t, const PbedBase& b, int key);

// The cells of the two play rows (entry of cell 0-2).
PbedEntry PBED_sourcecell(const PbedState& s, const PbedBase& b, int col);
PbedEntry PBED_customcell(const PbedState& s, const PbedTree& t, const PbedBase& b, int col);
// The custom play-list node of the current set (-1 when not in the tree).
int PBED_currentlist(const PbedState& s, const PbedTree& t, const PbedBase& b);

struct PbedTexts {
  std::string counter, title, status, nameline;
  std::array<std::string, 3> source, custom;
};
PbedTexts PBED_texts(const PbedState& s, const PbedTree& t, const PbedBase& b);
// The help text of the mode.
const char* PBED_help(int mode);
