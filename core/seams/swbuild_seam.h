// Stand-in: what only the software-rendering program has and is not built
// yet: its texture pages.
#pragma once

void* SWR_starttextures(int kind);
