/*
 * Turns the drive log's scoring records into the text of a grid, and runs a screen that lists them
 * as plain lines with a cursor. Entering the screen copies the records and installs a line source;
 * the event handler moves the cursor over that copy, and the source builds its lines from both.
 * Leaving takes the source out and then empties the copy. The grid functions work on the records
 * passed to them and look up team and scorer names in the match team blocks.
 */
#include "gamemenus/scoring.h"

#include <cstdio>
#include <cstring>

#include "gamemenus/pausedraw.h"
#include "league/matchteam.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"

namespace {

std::string scoringteamname(int team) {
  const auto& n = matchteams[team & 1].info.shortname;
  // strnlen holds the read to the array's size, so a name that fills its field without a
  // terminator is still read correctly.
  return std::string(n.data(), strnlen(n.data(), n.size()));
}

std::string scoringname(int team, int code) {
  // Tested before the mask, because with bit 7 gone the code could no longer be told from a roster
  // index.
  if (code == STAT_NOBODY) return {};
  const int index = code & 0x7F;
  if (index >= ROSTER_SLOTS) return {};
  const auto& name = matchteams[team & 1].records[static_cast<std::size_t>(index)].name;
  return std::string(name.data(), strnlen(name.data(), name.size()));
}

// The team that scored: bit 7 of the scorer's code, else the team whose
// score went up.
int scoringteam(std::span<const DriveSummary> records, int row) {
  const DriveSummary& r = records[static_cast<std::size_t>(row)];
  if (r.player1 != STAT_NOBODY) return (r.player1 & 0x80) ? 1 : 0;
  // The first row is compared with 0. An away score going from 7 to 10 gives team 1, an unchanged
  // one gives team 0, so this relies on the records being in playing order.
  const int before = row > 0 ? records[static_cast<std::size_t>(row - 1)].awayscore : 0;
  return r.awayscore != before ? 1 : 0;
}

const char* scoringkindword(int kind) {
  switch (kind) {
    case 1: return "RUN";
    case 2: return "REC";
    case 3: return "KICK RET";
    case 4: return "PUNT RET";
    case 5: return "FUMBLE REC";
    case 6: return "INT";
    case 7: return "FG";
    default: return "S";
  }
}

// Kinds whose text stands alone, without scorer or yards; null tells the caller to build the long
// description.
const char* scoringwholeword(int kind) {
  switch (kind) {
    case 8: return "SAFETY";
    case 10: return "PUNT BLOCK";
    case 11: return "FIELD GOAL BLOCK";
    case 12: return "FREE KICK RECOVERY";
    default: return nullptr;
  }
}

std::string scoringfitname(std::string name) {
  // Width is counted as 8 per character against a limit of 100: 12 characters measure 96 and fit,
  // 13 measure 104.
  GFX_fittext(name, 100, [](std::string_view t) { return static_cast<int>(t.size()) * 8; });
  return name;
}

}  // namespace

std::string IGM_quartertext(int clockword) {
  const int q = (clockword >> 13) & 7;
  // Values 5 to 7 leave here, which keeps the index below within the five suffixes. A clock word
  // of 0x4000 gives 2, hence "2ND QTR".
  if (q > 4) return "OT";
  static constexpr const char* kSuffix[5] = {"TH", "ST", "ND", "RD", "TH"};
  return std::to_string(q) + kSuffix[q] + " QTR";
}

std::string IGM_clockwords(int seconds) {
  if (seconds < 0) seconds = 0;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

int IGM_scoringrows(std::span<const DriveSummary> records) {
  const int n = static_cast<int>(records.size() < SCORING_MAXRECORDS ? records.size() : SCORING_MAXRECORDS);
  return n == 0 ? 4 : n;
}

std::string IGM_scoringcell(std::span<const DriveSummary> records, int row, int column, ScoringNames names) {
  const int n = static_cast<int>(records.size() < SCORING_MAXRECORDS ? records.size() : SCORING_MAXRECORDS);
  // Must come before the range check, which with no records would refuse row 1 and lose the
  // message.
  if (n == 0) return row == 1 && column == 0 ? "NO SUMMARIES YET" : "";
  if (row < 0 || row >= n || column < 0 || column >= SCORING_COLUMNS) return {};
  const DriveSummary& r = records[static_cast<std::size_t>(row)];
  const bool safety = r.result == 8;
  switch (column) {
    case 0: return IGM_quartertext(r.endtime);
    case 1: {
      if (const char* word = scoringwholeword(r.result)) return word;
      const int team = scoringteam(records, row);
      std::string who = names ? names(team, r.player1) : scoringname(team, r.player1);
      // An empty name from either source, the callback or the roster, falls back to the team's
      // name.
      if (who.empty()) who = scoringteamname(team);
      return scoringfitname(who) + " " + std::to_string(r.value) + " YD " + scoringkindword(r.result);
    }
    case 2: return scoringteamname(0);
    case 3: return std::to_string(r.homescore);
    case 4:
      // A safety, or a record with no plays, has no drive text.
      if (safety || r.plays == 0) return {};
      return std::to_string(r.plays) + " PLAY " + std::to_string(r.yards) + " YD DRIVE";
    case 5: return safety ? std::string() : std::string("T.O.P.");
    case 6: return safety ? std::string() : IGM_clockwords(r.duration);
    case 7: return scoringteamname(1);
    case 8: return std::to_string(r.awayscore);
    default: return {};
  }
}

std::vector<DriveSummary> IGM_scoringrecords() {
  std::vector<DriveSummary> out;
  const int n = STAT_drivecount();
  for (int i = 0; i < n && i < SCORING_MAXRECORDS; i++) {
    // A record that cannot be fetched is skipped, so the result can be shorter than the drive
    // count.
    DriveSummary s;
    if (STAT_driveat(i, &s)) out.push_back(s);
  }
  return out;
}

// ---- The screen ----------------------------------------------------------------------------

namespace {

// Shared by the line source and the event handler from enter to exit; the cursor is an index into
// this copy.
std::vector<DriveSummary> scoringcopies;
int scoringrow = 0;

std::vector<std::string> scoringlines() {
  std::vector<std::string> lines = {"SCORING SUMMARY",
                                    std::to_string(matchteams[1].score) + " - " + std::to_string(matchteams[0].score), ""};
  const int rows = IGM_scoringrows(scoringcopies);
  for (int r = 0; r < rows; r++) {
    std::string line = r == scoringrow ? "> " : "  ";
    for (int c : {0, 1}) {
      const std::string cell = IGM_scoringcell(scoringcopies, r, c, nullptr);
      if (!cell.empty()) line += (c ? " " : "") + cell;
    }
    if (!scoringcopies.empty())
      line += " " + IGM_scoringcell(scoringcopies, r, 3, nullptr) + "-" + IGM_scoringcell(scoringcopies, r, 8, nullptr);
    lines.push_back(line);
  }
  if (scoringcopies.empty()) {
    // Three heading lines come first, so index 3 is the first grid row. With no records the loop
    // has added four rows, and the resize cuts the seven lines back to four.
    lines[3] = "> NO SUMMARIES YET";
    lines.resize(4);
  }
  return lines;
}

void scoringenter(void*) {
  // The copy and cursor are set before the source is installed, since the source reads both.
  scoringcopies = IGM_scoringrecords();
  scoringrow = 0;
  IGM_drawsource(scoringlines);
}

EventCode scoringprocess(void*, Control*, EventCode code) {
  const int rows = IGM_scoringrows(scoringcopies);
  if (code == EV_UP && scoringrow > 0) scoringrow--;
  // With no records there are still 4 rows, so the empty test is what keeps the cursor at 0.
  if (code == EV_DOWN && scoringrow + 1 < rows && !scoringcopies.empty()) scoringrow++;
  if (code == EV_SELECT || code == EV_START || code == EV_BACK) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

void scoringexit(void*) {
  // The source goes first, because it reads the copy that is cleared next.
  IGM_drawsource(nullptr);
  scoringcopies.clear();
}

}  // namespace

ScreenDesc SCORINGsummary{scoringenter,
                          scoringprocess,
                          scoringexit,
                          "~G ~I = SCROLL SUMMARIES.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   ~13 SUMMARIES.|"
                          "   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = SCROLL SUMMARIES.|START, BUT2, BUT3 = ~9.| |~1 "
                          "OR ~2.",
                          "SCORINGsummary",
                          SCR_NOARGUMENT,
                          SCR_ANYSLOT,
                          SCRF_OWNBACK,
                          0};

EventCode IGM_scoringsummary(ScreenItem*) {
  SCR_push(&SCORINGsummary);
  return EV_NONE;
}
