// Stand-in: what the league model asks of the playbooks that the match's
// playbook module (match/playbook.h) does not hold yet: copying a book's
// default personnel into a team's substitution table. Also the league
// model's name for a formation's personnel pairs.
#pragma once

#include <cstdint>

#include "match/playbook.h"
#include "match/playpack.h"

void PBOOK_applypersonnel(int team, int side);
// The 11 personnel pairs {position code, order} of a formation, or null.
inline const std::uint8_t* PBOOK_formationlabel(int side, int formation) {
  const auto s = PBOOK_formationslots(side, formation);
  return s.empty() ? nullptr : s.data();
}

// Tests: the personnel copies made since the reset.
void PBOOKSEAM_reset();
int PBOOKSEAM_personnel();
