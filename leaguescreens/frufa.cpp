/*
 * Keeps the free-agent board's rules as plain functions, with the period clock as the one state
 * they change. Entering sets the end of the current day, and each tick compares it with the game
 * clock. The caller runs a due day, takes it off the period and then calls FRUI_fanextday.
 */
#include "leaguescreens/frufa.h"

#include <algorithm>

#include "league/franchisepool.h"
#include "leaguescreens/fruirules.h"

void FRUI_faenter(FruiFaClock& c, std::uint32_t now) {
  if (c.left < 0) {
    c.left = FRAN_PERIOD;
    c.daylen = FRAN_DAYUNITS;
  }
  c.daylen = std::clamp<std::int32_t>(c.daylen, 0, FRAN_DAYUNITS);
  c.dayend = now + static_cast<std::uint32_t>(c.daylen);
}

FruiFaTick FRUI_fatick(FruiFaClock& c, std::uint32_t now, bool fastforward) {
  if (c.left <= 0) return FRUI_FAOVER;
  // The unsigned difference cast to signed survives a wrap: dayend 5 and now 4294967291 give 10.
  const auto togo = static_cast<std::int32_t>(c.dayend - now);
  if (fastforward || togo <= 0) return FRUI_FARUNDAY;
  // Stored while waiting so that FRUI_faenter can resume a part-used day.
  c.daylen = std::min<std::int32_t>(togo, FRAN_DAYUNITS);
  return FRUI_FAWAIT;
}

void FRUI_fanextday(FruiFaClock& c, std::uint32_t now) {
  c.daylen = FRAN_DAYUNITS;
  c.dayend = now + FRAN_DAYUNITS;
}

void FRUI_faendday(FruiFaClock& c, std::uint32_t now) {
  c.daylen = 0;
  c.dayend = now;
}

int FRUI_fadaysleft(std::int32_t left) { return left <= 0 ? 0 : left / FRAN_DAYUNITS; }

bool FRUI_facanoffer(int cap, int minsalary, int committed, int rostersize) {
  return cap >= minsalary + committed && rostersize <= FRUI_FAROSTERLIMIT;
}

int FRUI_fahigh(int cap, int committed, int minsalary) { return FRUI_maxoffer(cap, committed, minsalary); }

int FRUI_fadayoffer(int offer, int high) { return offer > high ? high : offer; }

bool FRUI_famarker(bool offered, bool signedplayer, bool holdsbest, std::uint32_t now) {
  if (!offered || signedplayer) return false;
  // With a cycle of 60 the marker shows at remainders 31 to 59.
  return holdsbest || now % FRUI_FABLINK > FRUI_FABLINK / 2;
}

std::string FRUI_faoffertext(bool signedplayer, const std::string& teamname, bool hasoffer, const std::string& money,
                             int years) {
  if (signedplayer) return teamname;
  if (!hasoffer) return " ";
  return money + "/" + std::to_string(years) + " YRS";
}
