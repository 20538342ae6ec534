// Stand-in: what the hits, tackles, blocking and paired contacts of the
// simulation call in modules that are not built yet: the ball's last
// thrower, the injuries (contact chance, who is injured), the play set-up's
// query (scripts holding a command), the field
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

// ---- Play reading, play set-up ------------------------------------------------
// 1 when some play script of the team holds a command with that id.
int ROSTER_teamhascommand(int team, int id);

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
struct ContactSeamAnswers {
  int teamhascommand = 0;  // bit n: team n holds the command asked for
  // When not empty, the answer by command instead: team x 256 + id of
  // every command a team's scripts hold.
  std::vector<int> heldcommands;
};
ContactSeamAnswers& CONTACTSEAM_answers();
// Everything above back to its start.
void CONTACTSEAM_reset();
