/*
 * Keeps the installed routine table in a single static pointer; each forwarder tests the table
 * first and then the entry it needs, so a partly filled table falls back like an absent one.
 */
#include "leaguescreens/shshell.h"

namespace {
const ShShell* shshelltable = nullptr;
}  // namespace

const ShShell* SHUI_setshell(const ShShell* shell) {
  const ShShell* previous = shshelltable;
  shshelltable = shell;
  return previous;
}

const ShShell* SHUI_shell() { return shshelltable; }

int SHUI_teamavailable(int team) {
  return shshelltable && shshelltable->teamavailable ? shshelltable->teamavailable(team) : 0;
}

void SHUI_teamorderindex() {
  if (shshelltable && shshelltable->teamorderindex) shshelltable->teamorderindex();
}

bool SHUI_endscreens() {
  if (!shshelltable || !shshelltable->endscreens) return false;
  shshelltable->endscreens(nullptr);
  return true;
}
