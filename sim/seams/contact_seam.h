// Stand-in: what the hits, tackles, blocking and paired contacts of the
// simulation call in modules that are not built yet: the ball's last
// thrower, the injuries (contact chance, who is injured), the field
// marks and the blocker's reaction to a pancake block. Each stand-in records its call (name and arguments as
// text) for tests and answers with a value a test may set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FieldPlayer;

// ---- The ball --------------------------------------------------------------
// The player who last threw or kicked the ball (null none).
extern FieldPlayer* ballthrower;

// ---- Statistics, penalties, presentation ------------------------------------------
// A blocker's reactions to a pancake block he threw.
void AI_pancake(FieldPlayer* blocker);
// The controller-configuration flag of the shell that weakens a running
// back's tackles (0 off).
extern std::uint8_t ctrlconfigflag;

// ---- Tests ---------------------------------------------------------------------------
// The calls made, in order, as "NAME arg arg"; taking them empties the record.
std::vector<std::string> CONTACTSEAM_takecalls();
// Adds a call to the record (the tests' hook on the injury chance).
void CONTACTSEAM_note(const std::string& call);
// Everything above back to its start.
void CONTACTSEAM_reset();
