/*
 * Holds the rules of the draft without any stored state: each function works on the clock, draft
 * order, pick set or DraftState passed in. FRUI_draftadvance moves the clock, and FRUI_drafttick
 * turns its position into the board's next action. After the draft, FRUI_setpicksigned fills the
 * set of signed picks and FRUI_releaseunsignedpicks hands the rest back to the class. An idle
 * clock has round 255, above the last round, so a bare round comparison would take it for a
 * finished one.
 */
#include "leaguescreens/frudraft.h"

#include <algorithm>
#include <tuple>

namespace {

// The players of one draft class.
constexpr int kFrudraftClassSize = static_cast<int>(std::tuple_size_v<decltype(DraftState::drafted)>);

bool frudraftteamok(int team) { return team >= 0 && team < LEAGUE_TEAMS; }

// Bounds the loops over a team's picks: the cap keeps k inside FruiSignedPicks, and a team out of
// range gets 0, so nothing is indexed for it.
int frudraftpicks(const DraftState& draft, int team) {
  return frudraftteamok(team) ? std::min<int>(draft.pickcount[static_cast<std::size_t>(team)], FRAN_DRAFTROUNDS) : 0;
}

}  // namespace

bool FRUI_draftover(const FruiDraftClock& c) { return c.round >= FRAN_DRAFTROUNDS && c.round != FRUI_DRAFTIDLE; }

FruiDraftClock FRUI_draftadvance(FruiDraftClock c, const std::array<std::uint8_t, LEAGUE_TEAMS>& order, int skipteam) {
  // Pick -1 makes the first increment land on slot 0. From {0, 29} a step gives {1, 0}, and from
  // {3, 29} it gives {4, 0}, which is over.
  if (c.round == FRUI_DRAFTIDLE) c = {0, -1};
  // At most every pick of the draft: a team holding every slot of the
  // order cannot hold the clock for ever.
  for (int guard = 0; guard <= FRAN_DRAFTROUNDS * LEAGUE_TEAMS && !FRUI_draftover(c); guard++) {
    if (++c.pick >= LEAGUE_TEAMS) {
      c.pick = 0;
      c.round++;
    }
    // A skipteam of -1 equals no byte of the order, so the clock then moves exactly one slot.
    if (FRUI_draftover(c) || order[static_cast<std::size_t>(c.pick)] != skipteam) break;
  }
  return c;
}

std::string FRUI_draftroundtext(const FruiDraftClock& c) {
  if (FRUI_draftover(c)) return "-/-";
  return std::to_string(c.round == FRUI_DRAFTIDLE ? 1 : c.round + 1) + "/" + std::to_string(FRAN_DRAFTROUNDS);
}

int FRUI_draftteam(const FruiDraftClock& c, const std::array<std::uint8_t, LEAGUE_TEAMS>& order) {
  if (FRUI_draftover(c) || c.round == FRUI_DRAFTIDLE || c.pick < 0 || c.pick >= LEAGUE_TEAMS) return 255;
  return order[static_cast<std::size_t>(c.pick)];
}

int FRUI_classindex(PlayerId id, int draftclass) {
  if (draftclass < 0 || draftclass >= 14) return -1;
  const int first = 1650 + draftclass * kFrudraftClassSize;
  const int index = static_cast<int>(id) - first;
  return index >= 0 && index < kFrudraftClassSize ? index : -1;
}

void FRUI_setpicksigned(const DraftState& draft, int team, PlayerId id, bool signedpick, FruiSignedPicks& set) {
  for (int k = 0; k < frudraftpicks(draft, team); k++)
    if (draft.picks[static_cast<std::size_t>(team)][static_cast<std::size_t>(k)] == id)
      set[static_cast<std::size_t>(k)] = signedpick;
}

int FRUI_unsignedpicks(const DraftState& draft, int team, const FruiSignedPicks& set) {
  int n = 0;
  for (int k = 0; k < frudraftpicks(draft, team); k++)
    if (!set[static_cast<std::size_t>(k)]) n++;
  return n;
}

void FRUI_releaseunsignedpicks(DraftState& draft, int team, const FruiSignedPicks& set) {
  for (int k = 0; k < frudraftpicks(draft, team); k++) {
    if (set[static_cast<std::size_t>(k)]) continue;
    const int index = FRUI_classindex(draft.picks[static_cast<std::size_t>(team)][static_cast<std::size_t>(k)],
                                         draft.draftclass);
    // Only the drafted bit changes; the pick and the team's pickcount stay as they are.
    if (index >= 0) draft.drafted[static_cast<std::size_t>(index)] = false;
  }
}

FruiDraftAction FRUI_drafttick(const FruiDraftClock& c, const std::array<std::uint8_t, LEAGUE_TEAMS>& order,
                               int userteam, bool advancetoend, bool busy, bool told) {
  if (busy) return FRUI_DRAFTIDLING;
  if (FRUI_draftover(c)) {
    if (advancetoend) return FRUI_DRAFTFINISH;
    return told ? FRUI_DRAFTIDLING : FRUI_DRAFTENDED;
  }
  if (FRUI_draftteam(c, order) == userteam) return advancetoend ? FRUI_DRAFTPASS : FRUI_DRAFTWAIT;
  return FRUI_DRAFTCPU;
}

bool FRUI_draftcanpick(const FruiDraftClock& c, const std::array<std::uint8_t, LEAGUE_TEAMS>& order, int userteam,
                       bool listempty) {
  // The range check matters because an idle clock gives team 255, which a missing user team, also
  // 255, would match.
  return !listempty && !FRUI_draftover(c) && frudraftteamok(userteam) && FRUI_draftteam(c, order) == userteam;
}

std::string FRUI_draftquestion(const char* name, const char* position, std::size_t limit) {
  std::string text = "DRAFT ";
  text += name ? name : "";
  text += " ";
  text += position ? position : "";
  text += "?";
  if (text.size() > limit) text.resize(limit);
  return text;
}

FruiDraftClock FRUI_draftendclock(const std::array<std::uint8_t, LEAGUE_TEAMS>& order, int userteam) {
  FruiDraftClock c{FRAN_DRAFTROUNDS, 0};
  // If the team holds several slots the last one wins; if it holds none, pick stays 0.
  for (int k = 0; k < LEAGUE_TEAMS; k++)
    if (order[static_cast<std::size_t>(k)] == userteam) c.pick = k;
  return c;
}
