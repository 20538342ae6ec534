// Gives the quick game simulation of the league model the services that
// live above it: match team loading and the injury module.
#pragma once

// Installs them (the front end does at start-up; tests and tools that
// simulate games call it too).
void PRE_wirequicksim();
