// Contracts of the franchise: the one negotiation screen (NEGOTIATEcontract)
// through which the user re-signs a player whose contract ran out, signs a
// free agent during the season or signs a draft pick, and the re-signing
// step (RE-SIGNplayers). Rules first, then the screens.
//
// Settled here:
// - The subject of a negotiation is one record shared by the screens that
//   open NEGOTIATEcontract, set before the push (FRUI_setnegotiation) and
//   cleared when the screen is left.
// - Every offer stays within [low, FRUI_maxoffer]: a contract salary holds
//   10 bits, so no offer goes above FRUI_MAXOFFER steps.
// - A re-sign record taken over by the step starts with every listed player
//   marked for release; re-signing one takes his mark off, so leaving the
//   step releases exactly those still unsigned.
// - The asking salary shown for a re-signing is the one the league model
//   judges the offer by (the re-sign record's ask).
#pragma once

#include <cstdint>

#include "league/franchiselife.h"
#include "league/records.h"
#include "ui/screen.h"

// ---- Negotiation subject -----------------------------------------------------------
enum FruiNegotiationMode : int { FRUI_NEGRESIGN = 0, FRUI_NEGFREEAGENT = 1, FRUI_NEGDRAFT = 2, FRUI_NEGNONE = 3 };
struct FruiNegotiation {
  int mode = FRUI_NEGNONE;
  PlayerRecord record{};
  // Mode 0 the roster slot, 1 the free-agent index, 2 the player id; -1 none.
  int number = -1;
  int pick = 0;
};
void FRUI_setnegotiation(int mode, const PlayerRecord& record, int number, int pick);
void FRUI_clearnegotiation();
const FruiNegotiation& FRUI_negotiation();

// ---- Offer rules -------------------------------------------------------------------
// The player's present salary: mode 0 his contract's, mode 1 his free-agent
// word's asking salary (word / 64), else 0.
int FRUI_currentsalary(int mode, std::uint32_t contract, std::uint16_t faword);
// The lowest offer: the rookie salary for a draft pick, else the minimum.
int FRUI_offerlow(int mode, int minsalary, int rookie);
// One step of the offer (wrapping within the bounds, FRUI_offerrule).
int FRUI_stepoffer(int offer, int step, int low, int high);
// The room under the cap cannot take even a rookie (negative room included).
bool FRUI_noroom(int cap, int payroll, int rookie);
// "1 YEAR", "2 YEARS" ... "7 YEARS" ("" outside 1-7).
const char* FRUI_yearslabel(int years);
enum FruiOfferOutcome : int { FRUI_OFFERREFUSED, FRUI_OFFERSIGNED, FRUI_OFFERFULL };
// The league model's answer (1 refused) and, when accepted, the signing's
// result (1 signed, 0 roster full).
int FRUI_offeroutcome(int refused, int signedresult);

// ---- Re-sign record ----------------------------------------------------------------
// Takes a record over: every listed player starts marked for release.
void FRUI_takeresign(ResignList& list);
void FRUI_setresigned(ResignList& list, int slot, bool resigned);
// Listed players not yet re-signed.
int FRUI_unsignedcount(const ResignList& list);

// ---- Screens -----------------------------------------------------------------------
extern ScreenDesc NEGOTIATEcontract;
ScreenDesc* FRUI_negotiatescreen();
// The re-signing step's screen, which owns `list` from here on (freed when
// the step ends or FRUI_resetcontractscreens runs).
ScreenDesc* FRUI_resignscreen(ResignList* list);
// The record the re-signing step holds (null outside it).
ResignList* FRUI_resignrecord();

// Tests: back to the start.
void FRUI_resetcontractscreens();
