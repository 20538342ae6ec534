// Installs the front end's routines the season hub's team screens use.
#pragma once

void FE_wireseasonhub();
