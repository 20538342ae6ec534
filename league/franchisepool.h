// The free-agent signing period: the pool of the league's free agents for
// its 75 days, the offers they weigh, the agreements they make and the
// contracts those become at the end. The free-agent screen drives it:
// FRAN_cpufaneeds, FRAN_buildfreeagents; FRAN_freeagencyday for each day
// (900 units each, from 67500) and once with 0 or less at the end;
// FRAN_completesignings; FRAN_endfreeagency.
//
// Settled here:
// - The pool is native and in memory only; it is not saved.
// - The free-agent screen installs its message routine while it is shown
//   (FRAN_setfamessage); with none installed a withdrawn offer of the
//   user's team tells nobody.
// - A patience count goes below 0 while the offering team cannot take the
//   player yet; the next withdrawal draws a new one.
// - Early in the period the quota search (the gate on an unsettled count)
//   is always tried.
// - A class count a computer team gave up on (255) stays 255 through
//   offers and withdrawals.
// - An agreed player takes no further offers.
#pragma once

#include <array>
#include <cstdint>

#include "league/franchiselife.h"
#include "league/records.h"

inline constexpr int FRAN_PERIOD = 67500;
inline constexpr int FRAN_DAYUNITS = 900;
inline constexpr int FRAN_CPUAGREEMENTS = 3;
// Why a user's offer was withdrawn: no room under the cap, roster full.
inline constexpr int FRAN_FANOCAP = 5, FRAN_FAROSTERFULL = 6;

struct FreeAgentPool {
  bool ownsworktable = false;
  std::array<PlayerRecord, ROSTER_MAXFREEAGENTS> records{};
  std::array<PlayerId, ROSTER_MAXFREEAGENTS> ids{};
  std::array<std::uint16_t, ROSTER_MAXFREEAGENTS> faask{};   // the asking salary on his free-agent word
  std::array<std::uint16_t, ROSTER_MAXFREEAGENTS> asking{};  // what he asks in free agency
  std::array<int, ROSTER_MAXFREEAGENTS> patience{};
  int count = 0;
  ClassCounts available{};
  std::array<bool, ROSTER_MAXFREEAGENTS> agreed{};
  std::array<std::uint16_t, ROSTER_MAXFREEAGENTS> bestsalary{};
  std::array<std::uint8_t, ROSTER_MAXFREEAGENTS> bestyears{};
  std::array<std::uint8_t, ROSTER_MAXFREEAGENTS> bestteam{};
  std::array<std::uint8_t, ROSTER_MAXFREEAGENTS> bestkind{};
  std::array<std::uint8_t, LEAGUE_TEAMS> rostersize{};
  std::array<ClassCounts, LEAGUE_TEAMS> counts{};
  std::array<std::uint8_t, LEAGUE_TEAMS> raise{};
  std::array<std::array<std::uint16_t, FRAN_CPUAGREEMENTS>, LEAGUE_TEAMS> agreements{};
  std::array<std::uint8_t, LEAGUE_TEAMS> agreementcount{};
  std::array<std::uint16_t, LEAGUE_TEAMS> needfilled{};
  std::array<std::int16_t, LEAGUE_TEAMS> bound{};
  std::array<std::int32_t, LEAGUE_TEAMS> payroll{};
  std::array<bool, ROSTER_MAXFREEAGENTS> useroffer{};
  std::array<std::uint16_t, ROSTER_SLOTS> useragreements{};
};

void FRAN_cpufaneeds();
FreeAgentPool* FRAN_buildfreeagents();
FreeAgentPool* FRAN_freeagentpool();
void FRAN_endfreeagency();
// The routine the free-agent screen shows a withdrawal's code with
// (null: none); gives the previous one.
using FranFaMessage = void (*)(int code, PlayerId player);
FranFaMessage FRAN_setfamessage(FranFaMessage routine);

void FRAN_freeagencyday(int left);
// 0 when the offer becomes the player's best, else 1.
int FRAN_evaloffer(int index, int team, int salary, int years);
void FRAN_agree(int index);
// The need of a computer team with `left` units of the period to go: the
// class (12 none) and the kind into *kind.
int FRAN_faneed(int team, int left, int* kind);
// The pool index a computer team bids for (and the bid), or -1.
int FRAN_fachoice(int team, int positionclass, int kind, int* bid);
void FRAN_completesignings();
// Signs a free agent onto the team in work team w with his free-agent
// word's grade, taking him off the list; 1 done.
int FRAN_signfreeagent(int team, int w, PlayerId id, int salary, int years);
