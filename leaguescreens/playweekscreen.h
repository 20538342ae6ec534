// The play-week screen "PLAYweek": one week's games of a season, the
// week arrows (LEFT and RIGHT, or the pointer on the screen's arrows),
// SELECT marks a game to play on the field, TAB moves to the playbook row
// of a marked game (UP and DOWN pick the side, LEFT and RIGHT its
// playbook), the scouting report (LEFT SHIFT), START plays or settles the
// week, BACK returns. The rules are playweek.h; the screen draws its
// rows as text lines.
#pragma once

#include "ui/screen.h"

extern ScreenDesc PLAYweek;
ScreenDesc* PLAYWEEK_screen();

// The screen's state, for tests: the shown week, the cursor row, whether
// the playbook row has the focus and which side it shows.
int PLAYWEEK_shownweek();
int PLAYWEEK_cursorrow();
bool PLAYWEEK_bookfocus();
int PLAYWEEK_book(int slot, int side);
