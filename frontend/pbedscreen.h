// "PLAYBOOKeditor": the custom playbook screen of the profile options
// (CUSTOM PLAYBOOKS). The keys and modes are gamemenus/pbedmodes.h's, the
// tree and its stored form gamemenus/pbedtree.h's; this screen builds the
// base lists from the playbook of side 0, loads the profile's tree, shows
// the three panels as text and stores the tree when the user leaves with
// UPDATE.
//
// Settled here:
// - The base lists are read once when the screen starts: the scrimmage
//   root's entries before its last, each entry's set list and each set's
//   play list, names from the playbook (a group entry's name is its text,
//   a formation set's the formation's name; a play's the text its script
//   names).
// - The panels are text lines: a marker before the current formation or
//   set ("> " white, "X " red) and brackets round the current cell of the
//   source row (white) and the custom row (blue "<" ">" when a play is
//   picked, red "X" marks when deleting).
// - START selects the screen's one item, SAVE PLAYBOOK: the same question
//   as leaving.
// - A damaged stored tree opens empty and says so in the log; UPDATE that
//   cannot store the tree (a play beyond its stored byte) says so in a
//   message and stays.
#pragma once

#include <string>
#include <vector>

#include "gamemenus/pbedmodes.h"
#include "ui/screen.h"

extern ScreenDesc PLAYBOOKeditor;

// The screen's lines as drawn (tests, the headless walk).
std::vector<std::string> PBEDS_lines();
// The base lists read from the playbook of side 0.
PbedBase PBEDS_base();
