// The code list: chunk CODE of the settings store, up to 15 typed codes
// that would stand for hidden teams and stadiums. Nothing adds codes, and
// every code counts as entered, so every hidden team and stadium can be
// chosen; the list is still cleared with the settings defaults and carried
// in the settings file as it is.
//
// CODE (184 bytes): a count byte (0-15), 15 entries of 12 bytes (a code of
// at most 11 characters, zero-terminated, the rest zero), 3 zero bytes.
//
// The callers' code tables keep each code scrambled: every byte exclusive-
// ored with FE_CODEMASK, ended by the byte that turns into zero. Settled
// here: the mask is 0x5A, and the code texts are the team or stadium
// names below.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t CODE_BYTES = 184;
inline constexpr std::size_t CODE_USED = 181;
inline constexpr std::size_t CODE_ENTRYBYTES = 12;
inline constexpr int CODE_ENTRIES = 15;
inline constexpr std::uint8_t FE_CODEMASK = 0x5A;

struct CodeEntry {
  std::uint16_t number;  // team or stadium
  std::uint8_t code[CODE_ENTRYBYTES];
};
// 15 hidden teams (94 to 107, then 0) and 8 stadiums (31-36, 38, 39).
extern const CodeEntry FE_hiddenteamcodes[15];
extern const CodeEntry FE_stadiumcodes[8];

// 1: the code counts as entered (every code does).
std::uint8_t FE_codeentered(const std::uint8_t* code);
// Clears the used 181 bytes of the settings store's CODE chunk.
void FE_clearcodes();
// A scrambled entry turned back into its text (at most 11 characters).
void FE_unscramble(const std::uint8_t* code, char out[CODE_ENTRYBYTES]);
