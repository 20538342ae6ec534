// Stand-in: the league model (rosters, teams, seasons).
#pragma once

struct DisplayObject;

// The display object of a team's logo (null: the stand-in has none).
DisplayObject* ROSTER_teamlogo(int team);
