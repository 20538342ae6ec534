// Tournament play around a match: starting the chosen bracket game on the
// field and recording its result when the front end returns.
#pragma once

// Prepares bracket game `game` for the field: saves the tournament, sets
// the two teams, weather, night, the home stadium and the tournament game
// mode. False (nothing changed) when there is no such game or one of its
// sides is not yet known.
bool TOURN_playgame(int game);
void TOURN_recordresult();
