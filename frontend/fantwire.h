// The front end's routines for the fantasy draft screens (leaguescreens
// sits below the front end and reaches it through this table).
#pragma once

void FE_wirefantasy();
