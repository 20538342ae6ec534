// The free-agency board's rules: the period clock that runs on the game
// clock, a day at a time, the offer the user may make, and the offer
// marker of the grid.
//
// Settled here:
// - The period clock survives leaving the board (VIEW ROSTER) and is set
//   back to "not started" when the step closes.
// - Game-clock times are compared by their signed difference, so a clock
//   that wraps still ends the day.
// - An offer never goes above what a contract can hold (FRUI_MAXOFFER),
//   even when the cap room is larger.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int FRUI_FAROSTERLIMIT = 54;  // more players than this: no more offers
inline constexpr int FRUI_FABLINK = 60;         // the blinking marker's cycle, game-clock units

struct FruiFaClock {
  std::int32_t left = -1;     // game-clock units of the period; -1 not started
  std::int32_t daylen = 900;  // what is left of the current day
  std::uint32_t dayend = 0;   // the game clock at which the current day ends
};
// Entering the board: a period not started begins (75 days), else the
// current day goes on for what was left of it.
void FRUI_faenter(FruiFaClock& clock, std::uint32_t now);
enum FruiFaTick : int { FRUI_FAWAIT, FRUI_FARUNDAY, FRUI_FAOVER };
// One frame: a day to run (its end has come, or fast-forward), the period
// over, or waiting (the day's time left is stored).
FruiFaTick FRUI_fatick(FruiFaClock& clock, std::uint32_t now, bool fastforward);
// After a day was run: the next day begins now.
void FRUI_fanextday(FruiFaClock& clock, std::uint32_t now);
// ADVANCE 1 DAY: the day ends at the next tick.
void FRUI_faendday(FruiFaClock& clock, std::uint32_t now);
int FRUI_fadaysleft(std::int32_t left);
// The team can make an offer: room for a minimum salary and at most
// FRUI_FAROSTERLIMIT players.
bool FRUI_facanoffer(int cap, int minsalary, int committed, int rostersize);
// The highest offer with the cap room (0 without room for a minimum salary).
int FRUI_fahigh(int cap, int committed, int minsalary);
// The offer after a day: one above the new high bound becomes it.
int FRUI_fadayoffer(int offer, int high);
// The offer marker: shown for a player offered to by the franchise team and
// not signed; steady while the team holds the best offer, else blinking.
bool FRUI_famarker(bool offered, bool signedplayer, bool holdsbest, std::uint32_t now);
// The grid's offer text: the new team's name for a signed player, else
// the best offer ("$X/3 YRS") or a single blank without one.
std::string FRUI_faoffertext(bool signedplayer, const std::string& teamname, bool hasoffer, const std::string& money,
                             int years);
