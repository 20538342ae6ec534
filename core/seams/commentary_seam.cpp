#include "core/seams/commentary_seam.h"

CommentarySettings commentarysettings{};
std::uint8_t loadflags = 0;

namespace {
bool groupsopen = false;
}  // namespace

void CUE_groupsinit() { groupsopen = true; }
void CUE_groupsexit() { groupsopen = false; }
bool CUESEAM_groupsopen() { return groupsopen; }

int CUE_optionalsample(const std::int32_t* list) { return list && list[0] > 291 && list[0] < 2091 ? 1 : 0; }
