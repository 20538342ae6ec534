// The front end's routines for the tournament screens (leaguescreens sits
// below the front end and reaches it through this table).
#pragma once

void FE_wiretournament();
