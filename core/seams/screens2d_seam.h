// Stand-in: screen packages and screen objects.
#pragma once

// Nonzero when the front end's screen package is loaded.
int prmPackageLoaded();
