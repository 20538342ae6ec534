// The sample roster data file "rostdata.dat": a generated league written
// byte by byte from the roster file's table (no game code), the same bytes
// on every run.
//
// What it holds:
// - 126 teams. Team 0's short name is "BEARS" (the text that marks a
//   roster file); 108-125 are the fantasy teams (BANDITS ... YELLOW
//   JACKETS); every other name, city and region is invented.
// - League teams 0-29: conference 0 or 1, division 0-2, five teams to a
//   division, grouped as the season's schedule template pairs them (so
//   the schedule generator takes the sample league for every year); home stadium s where the stadium table maps s to
//   the team; defence values at most 44; offensive playbook = own number,
//   defensive playbook 0 or 1.
// - 50 players a league team, in slot order QB 3, HB 3, FB 2, WR 6, TE 3,
//   two of each offensive line position, LE 2, RE 2, DT 2, LOLB 2, LILB 2,
//   RILB 1, ROLB 2, two of each defensive back, K, P: every default
//   depth-chart row fills from its own positions. The third halfback and
//   the sixth receiver return kicks, the fifth receiver punts. Jerseys are
//   unique in a team and allowed for the position.
// - Player ids are record indexes: league team t has 50t .. 50t + 49; the
//   128 free agents 1500-1627 are on no roster. Teams 30-125 take their
//   rosters from league teams; 95 and 94 are the all-star squads of
//   conferences 0 and 1, one player per slot from the conference's teams.
// - Ratings: each player's weighted columns put his raw position score
//   inside his position's band (a returner's inside the returner band
//   too); IMP 128-250, so every overall rating lies in 128-255; salary
//   4-60 (a team under the first year's cap); portraits 1-1881; identities unique (id + 1).
#pragma once

#include <cstdint>
#include <vector>

// 15 August 1999.
inline constexpr std::uint32_t MKROST_DATE = 1999u << 16 | 8u << 8 | 15u;
inline constexpr int MKROST_TEAMS = 126;
inline constexpr int MKROST_LEAGUEPLAYERS = 50;
inline constexpr int MKROST_FREEAGENTS = 128;
inline constexpr int MKROST_PLAYERS = 30 * MKROST_LEAGUEPLAYERS + MKROST_FREEAGENTS;

std::vector<std::uint8_t> MKROST_image();
