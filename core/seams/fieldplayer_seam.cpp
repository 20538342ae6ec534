#include "core/seams/fieldplayer_seam.h"

#include <algorithm>
#include <vector>

namespace {
// The players given the lineman box, by their fixed record.
std::vector<const FieldPlayer*> linemanboxed;
}  // namespace

void COLL_setlinemanbox(FieldPlayer* player) {
  if (player && !FIELDSEAM_linemanbox(player)) linemanboxed.push_back(player);
}

bool FIELDSEAM_linemanbox(const FieldPlayer* player) {
  return player && std::find(linemanboxed.begin(), linemanboxed.end(), player) != linemanboxed.end();
}

void FIELDSEAM_reset() { linemanboxed.clear(); }
