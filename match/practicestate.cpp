/*
 * Holds the practice words and derives the per-side no-choice option from the settings. A change
 * of side or of the defense switch takes effect there when PRACST_applychoices runs again.
 */
#include "match/practicestate.h"

#include <algorithm>
#include <iterator>

PracticeSettings practicesettings{};
std::uint8_t practicenochoice[2] = {0, 0};
std::uint8_t practicestate = 0;
std::uint8_t practiceplayrecord[38] = {};
std::uint8_t practicecreateside = 1;
std::uint8_t practicecreatekind = 1;

void PRACST_applychoices() {
  // Index 0 is the defense's play call, 1 the offense's.
  practicenochoice[0] = practicesettings.side == 1 && practicesettings.defenseoff ? 1 : 0;
  practicenochoice[1] = 0;
}

void PRACST_reset() {
  practicesettings = PracticeSettings{};
  practicenochoice[0] = practicenochoice[1] = 0;
  practicestate = 0;
  std::fill(std::begin(practiceplayrecord), std::end(practiceplayrecord), 0);
  practicecreateside = 1;
  practicecreatekind = 1;
}
