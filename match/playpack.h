// Created plays: a user's 38-byte choice record (profile or play editor)
// packed into a play script the field players run and a 28-byte play art
// record for the thumbnails, from the assignment catalogue (holding.dat
// entry 86, stored compressed).
//
// Choice record: u16 play word (bits 0-12 formation, bit 13 pass), byte 2
// unused, byte 3 the carrier (signed: -1 pass, 0 the quarterback keeps,
// 1-10 the hand-off slot), 11 bytes name, 11 categories at 15, 11
// variants at 26, byte 37 the formation code.
//
// Catalogue (offsets from its start): bytes 8, 12, 16, 20, 24 the offsets
// of the command block table, the variant row table, the position list
// table (each u16 count, u16, count u32 offsets), the formation table (12
// bytes per formation code: the position codes of slots 0-10, one spare)
// and the text table (u32 count, count u32 offsets of strings). A position
// list: u8 category count, u8, then {u16 variant row, u16 partner} per
// category (partner 0xFFFE: a pass route; for a carrier's category the
// variant row of the quarterback's hand-off). A variant row: u8 variant
// count, u8 caption text, u16, then u16 command block per variant. A
// command block: u16 byte count n, u8 art code, u8 name text, then n bytes
// of one slot's commands as in a play script.
//
// Safety, as built here: the catalogue is validated once when it is taken
// (every table offset, count and text inside; every command block a whole
// slot script); packing checks the formation code, each category, variant,
// block index and partner row, and the carrier before use, stops at 361
// bytes and at five receivers, and a record that cannot be packed is
// refused with a diagnostic and leaves the buffer as it was: never half
// packed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr int PCALL_PLAYBYTES = 38;
inline constexpr int PCALL_SCRIPTBYTES = 361;
inline constexpr int PCALL_ARTBYTES = 28;
inline constexpr int PCALL_CUSTOMPLAYS = 24;
inline constexpr int PCALL_PANELBYTES = 512;
inline constexpr std::uint32_t PCALL_CATALOGUEENTRY = 86;
inline constexpr int PCALL_MAXRECEIVERS = 5;

// Match start and end: takes the catalogue from the pack; in create-play
// practice keeps it and the assignment panel record, otherwise lets the
// profiles pack their custom plays and lets it go.
void PCALL_fieldinit(std::uint16_t pack);
void PCALL_fieldexit();
// The assignment panel record (create-play practice only; else empty).
std::span<std::uint8_t> PCALL_panel();

// Takes a copy of the caller's catalogue bytes (tests, the play editor):
// validated first; 1 when taken. An empty span lets it go.
int PCALL_setcatalogue(std::span<const std::uint8_t> catalogue);
std::string PCALL_validatecatalogue(std::span<const std::uint8_t> catalogue);

// 1 when packed; 0 when refused (the buffer keeps what it held). The
// buffer holds PCALL_SCRIPTBYTES bytes; its first two are the caller's.
int PCALL_packplay(std::span<const std::uint8_t> record, std::span<std::uint8_t> buffer, int offensive);
// Packs into the shared buffer for the given playbook side and gives a
// pass play a shipped play's receiver order; empty when refused.
std::span<std::uint8_t> PCALL_packcurrent(std::span<const std::uint8_t> record, int side);
// A packed pass play takes the receiver order of the offensive book's
// first pass play of its formation (or its first pass play); 0 when the
// book has none.
int PCALL_matchformation(std::span<const std::uint8_t> record, std::span<std::uint8_t> packed);
// The art record from the choices; 0 when refused (the record unchanged).
int PCALL_packplayinfo(std::span<const std::uint8_t> record, std::span<std::uint8_t> art);
// The pass part of the art record from the packed play's receiver list.
void PCALL_packslots(std::span<const std::uint8_t> packed, std::span<std::uint8_t> art);
// The match's buffers: per team (0-1), offensive (1) or defensive (0), 24
// plays; null outside.
std::uint8_t* PCALL_customscript(int team, int offensive, int play);
std::uint8_t* PCALL_customart(int team, int offensive, int play);
// Checked reads of the held catalogue (the create-play panel's offers and
// captions): -1 (or false, or "") when no catalogue is held or an index
// lies outside its tables, as the packer refuses them.
struct PcallCategory {
  std::uint16_t row = 0, partner = 0;
};
int PCALL_positioncode(int formationcode, int slot);
int PCALL_categorycount(int positioncode);
bool PCALL_category(int positioncode, int category, PcallCategory* out);
int PCALL_rowcount();
int PCALL_variantcount(int row);
int PCALL_rowcaption(int row);
int PCALL_variantblock(int row, int variant);
int PCALL_blockname(int block);
std::string_view PCALL_cataloguetext(int text);

// The reason of the last refusal ("" after a success).
const std::string& PCALL_lastfault();
