// Fills the shell's table of the software program's routines (tolvpcl's
// main, before the shell starts).
#pragma once

void SWV_install();
