// The play-week and statistics screens' routines above them (the busy
// overlay, frames, questions, the next game on the field, the scouting
// report, the franchise's off-season and coach rating, the fonts), filled
// in when the front end starts.
#pragma once

void FE_wireplayweek();
