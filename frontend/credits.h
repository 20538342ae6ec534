// CREDITS, from MAINmenu's CREDITS item: a chooser (DEVELOPMENT,
// PRODUCTION, TOLVAR BOWL), then pairs of cards (a portrait, a number, a
// name and three role lines each) that slide in and out and advance by
// themselves after 420 ticks unless held with TAB, or a page of text about
// the TOLVAR BOWL tournament that the user scrolls.
//
// Settled here:
// - The credit tables are native records (the role lines are text
//   pointers) built into the program; every name in them is invented.
// - The text page is broken into lines here (at blanks, at most
//   CREDITS_PAGEWIDTH characters, at most CREDITS_PAGELINES lines), so
//   that the page is the same whatever font the stay has; the user scrolls
//   it with up and down.
// - The cards are text objects of the screen run's widget layer; the two
//   portraits come from the portrait slots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/screen.h"

struct CreditEntry {
  std::uint8_t flags;        // bit 0: the table's last entry
  std::uint16_t portrait;    // portrait picture number
  std::uint16_t number;      // shown on the card; CREDITS_NONUMBER: a blank
  char name[25];
  const char* lines[3];
};
inline constexpr std::uint8_t CREDITF_LAST = 0x01;
inline constexpr std::uint16_t CREDITS_NONUMBER = 999;
inline constexpr int CREDITS_DEVELOPMENT = 46, CREDITS_PRODUCTION = 43;
inline constexpr int CREDITS_PAGEWIDTH = 40, CREDITS_PAGELINES = 39;
inline constexpr std::uint32_t CREDITS_ADVANCETICKS = 420;
inline constexpr std::uint32_t CREDITS_HOLDBUTTON = 0x80000000u;

// Modes.
enum CreditsMode : int { CREDITS_MODEPRODUCTION = 0, CREDITS_MODEDEVELOPMENT = 1, CREDITS_MODETEXT = 2 };

// The tables (mode 0 production, 1 development).
std::span<const CreditEntry> CREDITS_table(int mode);

// The pair shown from entry `next`: the left entry, the right one (-1 when
// the left one is the last), the index of the next pair and whether the
// last pair has been reached.
struct CreditsPair {
  int left = 0, right = -1, next = 0;
  bool last = false;
};
CreditsPair CREDITS_pair(std::span<const CreditEntry> table, int next);

// The card's number text: blank for CREDITS_NONUMBER.
std::string CREDITS_numbertext(std::uint16_t number);

// One idle event: the tick counter after it, and whether the pair is due
// to advance (the counter then starts again at 0). Held (TAB) keeps the
// counter at 0; the hold button only stops it.
std::uint32_t CREDITS_tick(std::uint32_t counter, std::uint32_t ticks, bool hold, bool buttonheld, bool* due);

// The offsets of a slide: from `from` to 0 (in) or from 0 to `from` (out),
// the step growing by one every five frames; one offset per frame, the
// last one the end.
std::vector<int> CREDITS_slide(int from, bool in);

// The text page's lines.
std::vector<std::string> CREDITS_pagelines(const char* text);
extern const char* const CREDITS_pagetext;

extern ScreenDesc CREDITSscreen;

// Tests and the input script's checks.
struct CreditsView {
  bool shown = false;
  int mode = -1;
  int left = -1, right = -1, next = 0;
  bool last = false, hold = false;
  std::uint32_t ticks = 0;
};
CreditsView CREDITS_view();
