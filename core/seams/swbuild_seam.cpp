#include "core/seams/swbuild_seam.h"

#include "core/shelllog.h"
#include "render/views.h"

void* SWR_starttextures(int) {
  SHELL_step("SWR_starttextures");
  return nullptr;
}

// Until the software program's own views exist, its view opening is the
// common one, so that its frames pass through the same frame loop.
void SWV_openview(const ViewConfig* config) {
  SHELL_step("SWV_openview");
  VIEW_init(config);
}

namespace {
int drawlistentries = 0;
}  // namespace

void SWDL_add(void (*)(void*), void*, std::uint16_t) { drawlistentries++; }

int SWDL_count(bool reset) {
  const int n = drawlistentries;
  if (reset) drawlistentries = 0;
  return n;
}
