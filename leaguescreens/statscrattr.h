// The text of one attribute of a player record in a grid cell: every
// player list of the league screens (draft, free agents, negotiation,
// trades, roster views, roster editing and custom teams) turns the
// attribute code of a column into cell text here, so every list shows an
// attribute the same way.
//
// Attribute codes: 0-22 the rating columns of the player record (WGT, HGT,
// STR, AGI, SPD, ACC, AWR, CTH, CAR, THP, THA, KPW, KAC, BTK, TAK, IMP, PBK,
// RBK, INJ, HND, a column without rating, SAL, YR), 255 the overall rating.
//
// Settled choices:
// - A code outside 0-22 and 255 has no label ("" ) and gives empty text;
//   a record index is the caller's (the array is its own).
// - The text is always written bounded into the buffer and terminated.
#pragma once

#include <cstdint>
#include <span>

#include "league/records.h"

inline constexpr std::uint16_t FOFF_OVERALL = 255;
inline constexpr int FOFF_COLUMNS = 23;
inline constexpr std::uint16_t FOFF_WGT = 0, FOFF_HGT = 1, FOFF_HND = 19, FOFF_NORATING = 20, FOFF_SAL = 21,
                               FOFF_YR = 22;

// The column label of a code ("OVR" for 255; "" for a code without one).
const char* FOFF_attributelabel(std::uint16_t code);
// Attribute `code` of records[index] as cell text.
void FOFF_attributetext(const PlayerRecord* records, int index, std::span<char> text, std::uint16_t code);
// The cell text of a value as RATE_player gives it for `code`.
void FOFF_valuetext(int value, std::span<char> text, std::uint16_t code);
