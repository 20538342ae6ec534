/*
 * Keeps the tables of scrambled team and stadium codes, turns an entry back into text and empties
 * the stored code list. Scrambling and unscrambling are the same exclusive-or with FE_CODEMASK, so
 * both must use the same mask and the same end byte.
 */
#include "frontend/codes.h"

#include <array>

#include "core/save/bram.h"
#include "frontend/pak.h"

namespace {

// A code entry scrambled at compile time: the text's bytes, then the byte
// that the mask turns into zero, the rest of the entry zero.
constexpr CodeEntry entry(std::uint16_t number, const char* text) {
  CodeEntry e{number, {}};
  std::size_t i = 0;
  // Stops at 11 characters to leave room for the end byte: "DOME" starts with 0x44 ^ 0x5A = 0x1E
  // and has the mask itself at index 4.
  for (; text[i] && i < CODE_ENTRYBYTES - 1; i++) e.code[i] = static_cast<std::uint8_t>(text[i] ^ FE_CODEMASK);
  e.code[i] = FE_CODEMASK;
  return e;
}

}  // namespace

const CodeEntry FE_hiddenteamcodes[15] = {
    entry(94, "ALLSTARS A"), entry(95, "ALLSTARS B"), entry(96, "LEGENDS"),   entry(97, "PIONEERS"),
    entry(98, "IRONMEN"),    entry(99, "NIGHTHAWKS"), entry(100, "COMETS"),   entry(101, "GRIZZLIES"),
    entry(102, "MARAUDERS"), entry(103, "TITANS"),    entry(104, "COYOTES"),  entry(105, "STALLIONS"),
    entry(106, "BLIZZARD"),  entry(107, "SPECTRES"),  entry(0, "CLASSIC"),
};

const CodeEntry FE_stadiumcodes[8] = {
    entry(31, "OLDFIELD"), entry(32, "RIVERSIDE"), entry(33, "DUSTBOWL"), entry(34, "HARBOUR"),
    entry(35, "SUMMIT"),   entry(36, "PRAIRIE"),   entry(38, "ICEBOX"),   entry(39, "DOME"),
};

std::uint8_t FE_codeentered(const std::uint8_t*) { return 1; }

void FE_clearcodes() {
  const int slot = storeslots[STORE_SETTINGS];
  // A missing chunk or one of another size is left as it is.
  if (BRAM_chunksize("CODE", slot) != CODE_BYTES) return;
  std::array<std::uint8_t, CODE_BYTES> body{};
  BRAM_readchunk("CODE", body.data(), slot);
  // 181 is the count byte plus 15 entries of 12; the last 3 bytes go back as they were read.
  for (std::size_t i = 0; i < CODE_USED; i++) body[i] = 0;
  BRAM_writechunk("CODE", body.data(), slot);
}

void FE_unscramble(const std::uint8_t* code, char out[CODE_ENTRYBYTES]) {
  std::size_t i = 0;
  for (; code && i < CODE_ENTRYBYTES - 1; i++) {
    const char c = static_cast<char>(code[i] ^ FE_CODEMASK);
    // The test is on the decoded character, because a raw zero stands for the letter Z (0x5A), as
    // in "BLIZZARD". A null code gives an empty text.
    if (!c) break;
    out[i] = c;
  }
  out[i] = 0;
}
