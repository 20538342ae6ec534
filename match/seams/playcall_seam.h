// Stand-in: what play calling needs of parts not built yet: the
// practice menu's options, the in-game menus' front-end word, the field
// text layer, the latency check and the sideline
// cut-away. Each call is noted for tests; none draws a random number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


// ---- Practice (practice menu and play editor) -----------------------------
// Whether play calling is in practice is the game mode's word alone
// (PCALL_inpractice, FE_inpractice); no separate flag may disagree with it.
extern std::uint8_t practicenochoice[2];   // per play-call side (0 defense, 1 offense): 1 leaves it without a choice
extern std::uint8_t practicecontrol;       // 0 DEFENSE, 1 OFFENSE, 2 KICK RETURN, 3 KICK OFF
extern std::uint8_t practicestate;         // bit 0: the play is ready
// The play record of the play editor (a created play's 38 choice bytes);
// the screen sets its formation byte when a formation is chosen to
// create a play from.
extern std::uint8_t practiceplayrecord[38];
// The practice fields beside it: the side being created (1 offense, 0
// defense) and the kind of play (1 pass, 2 run).
extern std::uint8_t practicecreateside;
extern std::uint8_t practicecreatekind;


// ---- In-game menus ----------------------------------------------------------
// 1 while the menus run in the front end (no match, no exchange).
extern std::uint8_t igmfrontend;

// ---- Tests ----------------------------------------------------------------
std::vector<std::string> PCSEAM_takecalls();
void PCSEAM_reset();
