// Stand-in: what only the software-rendering program has and is not built
// yet (its texture pages, its own view opening and its sorted draw list).
#pragma once

#include <cstdint>

struct ViewConfig;

void* SWR_starttextures(int kind);
// Opens the frame-buffer view (in place of VIEW_init).
void SWV_openview(const ViewConfig* config);

// Puts a drawing routine on the software program's sorted draw list with
// its priority (larger first). The stand-in draws nothing: it counts the
// entries since the last SWDL_count(true).
void SWDL_add(void (*routine)(void* data), void* data, std::uint16_t priority);
int SWDL_count(bool reset);
