// Stand-in: what only the software-rendering program has and is not built
// yet (its texture pages and its own view opening).
#pragma once

struct ViewConfig;

void* SWR_starttextures(int kind);
// Opens the frame-buffer view (in place of VIEW_init).
void SWV_openview(const ViewConfig* config);
