// A playbook block as a pack entry hands it over: validation, then every
// accessor with indexes inside, at and past each table's end, the custom
// slots and the default audibles, all inside the block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "match/playbook.h"

namespace {
// Reads every byte of a span, so that one reaching outside the block shows up under a memory
// checker. The volatile sum keeps the compiler from dropping the reads.
void touch(std::span<const std::uint8_t> s) {
  volatile std::uint8_t sum = 0;
  for (std::uint8_t b : s) sum = static_cast<std::uint8_t>(sum + b);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The side comes from the length's parity, which leaves every input byte to the block: 101 bytes
  // go to side 1.
  const int side = size % 2;
  PBOOK_install(std::vector<std::uint8_t>(data, data + size), side, 1, 1);
  const bool ready = PBOOK_state(side) == PbookState::Ready;
  // Installing and validating must agree: the side is Ready exactly when validation of the same
  // bytes returns nothing.
  if (ready != PBOOK_validate(std::span<const std::uint8_t>(data, size)).empty()) __builtin_trap();
  const int forms = PBOOK_formationcount(side);
  // Runs one step outside the table at both ends: with 3 formations, f goes from -1 to 3.
  for (int f = -1; f <= forms; f++) {
    touch(PBOOK_formation(side, f));
    touch(PBOOK_formationslots(side, f));
    touch(PBOOK_formationart(side, f));
    (void)PBOOK_formationname(side, f).size();
    (void)PBOOK_setname(side, f).size();
    if (PBOOK_findplay(side, f) > PBOOK_playcount(side)) __builtin_trap();
  }
  const int plays = static_cast<int>(PBOOK_playcount(side));
  for (int p = 0; p <= plays + 1; p++) {
    // The flags are ORed above the play index, so play 5 is also asked for as 0x2005 and 0xE005. A
    // script that comes back must fill its span exactly.
    for (int flags : {0, 0x2000, 0xE000}) {
      const auto s = PBOOK_play(side, p | flags);
      if (!s.empty() && PBOOK_scriptlength(s) != s.size()) __builtin_trap();
      touch(s);
      touch(PBOOK_playart(side, p | flags));
    }
  }
  for (int l = -1; l <= PBOOK_menucount(side); l++) {
    for (const PbookMenuEntry& e : PBOOK_menulist(side, l, true)) (void)PBOOK_text(side, e.id).size();
  }
  for (int t = -1; t <= PBOOK_textcount(side); t++) (void)PBOOK_text(side, t).size();
  for (int t = -1; t <= PBOOK_coachtablecount(side); t++) touch(PBOOK_coachtable(side, t));
  for (int n = 0; n < 3; n++)
    if (PBOOK_fixedplay(side, n) < 0 || (ready && PBOOK_fixedplay(side, n) >= forms)) __builtin_trap();
  (void)PBOOK_formationlist(side).size();
  PBOOK_applyaudibles(0, side);
  PBOOK_customslot(side, 24);
  (void)PBOOK_iscustom(side);
  // Reads the last 24 plays again now that the audibles and custom slot calls have run. With fewer
  // than 24 plays the index starts below zero: 10 plays give -14 to 9.
  for (int p = plays - 24; p < plays; p++) {
    const auto s = PBOOK_play(side, p);
    if (!s.empty() && PBOOK_scriptlength(s) != s.size()) __builtin_trap();
  }
  PBOOK_free();
  return 0;
}
