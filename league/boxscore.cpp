/*
 * Turns the records of a match into a box score and prints it as fixed-width text.
 * BOX_fromthematch copies both MatchTeam blocks and the drive log into a BoxSource, BOX_gather
 * computes a BoxScore from that copy alone, and BOX_format writes the lines. Nothing is kept
 * between calls, so a score gathered during play is a snapshot. The drives have to be in playing
 * order, because points by period come from the differences between successive logged scores.
 */
#include "league/boxscore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>


namespace {

// Game statistic ids of a player's row (league/statstore.h).
enum : int {
  ST_PASSES = 3, ST_COMPLETIONS = 4, ST_PASSYARDS = 5, ST_INTERCEPTIONS = 7, ST_SACKED = 8, ST_RUSHES = 9,
  ST_RUSHYARDS = 10, ST_FGTRIED = 29, ST_FGMADE = 30, ST_XPTRIED = 32, ST_XPMADE = 33, ST_PUNTS = 35,
  ST_PUNTYARDS = 36, ST_TOUCHBACKS = 39, ST_KICKRETURNS = 40, ST_KICKRETURNYARDS = 41, ST_PUNTRETURNS = 43,
  ST_PUNTRETURNYARDS = 44, ST_LONGPASS = 48, ST_LONGRUN = 49, ST_LONGPUNT = 53
};
// Team counters (league/statdrive.h).
enum : int { TC_TURNOVERS = 3, TC_PENALTIES = 8, TC_PENALTYYARDS = 9, TC_POSSESSION = 11, TC_FIRSTDOWNS = 12,
             TC_TWOTRIES = 13, TC_TWOMADE = 14 };

// Adds one statistic over all roster slots. The total is an int, so the 16-bit entries cannot wrap
// it.
int sum(const BoxTeamSource& t, int id) {
  int s = 0;
  for (const auto& row : t.stats) s += row[static_cast<std::size_t>(id)];
  return s;
}

// The search starts from 0, so a team whose longest run lost yards shows 0 and not a negative
// length.
int most(const BoxTeamSource& t, int id) {
  int m = 0;
  for (const auto& row : t.stats) m = std::max(m, static_cast<int>(row[static_cast<std::size_t>(id)]));
  return m;
}

// The period sits above the low 13 bits of endtime: 24576 >> 13 gives 3. The clamp keeps the
// result within 1-5, since BOX_gather uses it less one as an index into periodpoints.
int periodof(const DriveSummary& d) { return std::clamp(d.endtime >> 13, 1, BOX_PERIODS); }

}  // namespace

BoxScore BOX_gather(const BoxSource& source) {
  BoxScore box;
  for (int i = 0; i < 2; i++) {
    const BoxTeamSource& t = source.teams[static_cast<std::size_t>(i)];
    BoxTeam& b = box.teams[static_cast<std::size_t>(i)];
    b.name = t.name;
    b.points = t.score;
    b.rushes = sum(t, ST_RUSHES);
    b.rushyards = sum(t, ST_RUSHYARDS);
    b.rushlong = most(t, ST_LONGRUN);
    b.passes = sum(t, ST_PASSES);
    b.completions = sum(t, ST_COMPLETIONS);
    b.passyards = sum(t, ST_PASSYARDS);
    b.passlong = most(t, ST_LONGPASS);
    b.interceptions = sum(t, ST_INTERCEPTIONS);
    b.sacks = sum(t, ST_SACKED);
    b.plays = b.rushes + b.passes + b.sacks;
    b.punts = sum(t, ST_PUNTS);
    b.puntyards = sum(t, ST_PUNTYARDS);
    b.puntlong = most(t, ST_LONGPUNT);
    b.touchbacks = sum(t, ST_TOUCHBACKS);
    b.kickreturns = sum(t, ST_KICKRETURNS);
    b.kickreturnyards = sum(t, ST_KICKRETURNYARDS);
    b.puntreturns = sum(t, ST_PUNTRETURNS);
    b.puntreturnyards = sum(t, ST_PUNTRETURNYARDS);
    b.fieldgoalstried = sum(t, ST_FGTRIED);
    b.fieldgoalsmade = sum(t, ST_FGMADE);
    b.extrapointstried = sum(t, ST_XPTRIED);
    b.extrapointsmade = sum(t, ST_XPMADE);
    b.twopointtries = t.totals[TC_TWOTRIES];
    b.twopointsmade = t.totals[TC_TWOMADE];
    b.firstdowns = t.totals[TC_FIRSTDOWNS];
    b.penalties = t.totals[TC_PENALTIES];
    b.penaltyyards = t.totals[TC_PENALTYYARDS];
    // Three turnovers with one interception leave 2 fumbles lost. The floor at 0 covers a turnover
    // counter that is behind the interceptions summed from the players.
    b.fumbleslost = std::max(0, t.totals[TC_TURNOVERS] - b.interceptions);
    // A possession of 0 is a real value and is kept; a negative one selects the counter.
    b.possession = t.possession >= 0 ? t.possession : t.totals[TC_POSSESSION];
  }
  // Net punting: the other team's returns and the touchbacks come off.
  for (int i = 0; i < 2; i++) {
    // This needs a second loop: while team 0 is being filled, team 1's return yards are not summed
    // yet. Four punts for 170 yards with one touchback and 25 yards returned by the opponent net
    // 170 - 25 - 20 = 125.
    BoxTeam& b = box.teams[static_cast<std::size_t>(i)];
    if (b.punts > 0)
      b.puntnet = b.puntyards - box.teams[static_cast<std::size_t>(1 - i)].puntreturnyards - 20 * b.touchbacks;
  }
  // Points by period and safeties from the drive log's score marks.
  std::array<int, 2> seen{0, 0};
  // Clamped because last - 1 indexes periodpoints below, whatever period the caller put in the
  // source.
  int last = std::clamp(source.lastperiod, 1, BOX_PERIODS);
  for (const DriveSummary& d : source.drives) {
    const int p = periodof(d);
    // A drive closed in a later period than the source names moves the end of the match:
    // lastperiod 4 with a drive in period 5 makes last 5, which sets the overtime flag.
    last = std::max(last, p);
    const std::array<int, 2> now{d.homescore, d.awayscore};
    for (std::size_t i = 0; i < 2; i++) {
      const int rose = now[i] - seen[i];
      // Each drive adds the rise over the highest score seen so far. If the home score goes 7, 7,
      // 10, the third drive puts 3 points in its period and the second puts none.
      if (rose > 0) box.teams[i].periodpoints[static_cast<std::size_t>(p - 1)] += rose;
      // The safety goes to the team whose score rose, and a rise other than exactly 2 is not
      // counted as one.
      if (d.result == DRK_SAFETY && rose == 2) box.teams[i].safeties++;
      // Keeping the maximum means that a logged score which drops and climbs back does not add the
      // same points twice.
      seen[i] = std::max(seen[i], now[i]);
    }
  }
  // This has to follow the whole drive loop, when both seen and last are final. With 24 points and
  // a log that reaches 17, the last period gets the other 7.
  for (std::size_t i = 0; i < 2; i++) {
    const int rest = box.teams[i].points - seen[i];
    if (rest > 0) box.teams[i].periodpoints[static_cast<std::size_t>(last - 1)] += rest;
  }
  box.overtime = last == BOX_PERIODS;
  for (BoxTeam& b : box.teams) {
    int perioded = 0;
    for (int p : b.periodpoints) perioded += p;
    // For example, 27 points with 2 field goals and 3 extra points leave 27 - 6 - 3 = 18, which is
    // 3 touchdowns.
    const int rest = b.points - 3 * b.fieldgoalsmade - b.extrapointsmade - 2 * b.twopointsmade - 2 * b.safeties;
    b.touchdowns = rest > 0 ? rest / 6 : 0;
    // One team failing either test clears the flag for the whole box score. The period sum differs
    // from the points when, for instance, the log holds a higher score than the final one.
    if (rest < 0 || rest % 6 != 0 || perioded != b.points) box.reconciled = false;
  }
  return box;
}

// A possession pointer that is not null must give two entries, in match team order.
BoxSource BOX_fromthematch(int period, const std::uint16_t* possession) {
  BoxSource s;
  for (std::size_t i = 0; i < 2; i++) {
    const MatchTeam& m = matchteams[i];
    BoxTeamSource& t = s.teams[i];
    const auto& name = m.info.shortname;
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // still copied correctly.
    t.name.assign(name.data(), strnlen(name.data(), name.size()));
    t.stats = m.stats;
    t.totals = m.totals;
    t.score = m.score;
    t.possession = possession ? possession[i] : -1;
  }
  // BOX_gather relies on the order in which STAT_driveat numbers the drives; a drive it does not
  // deliver is left out.
  for (int n = 0; n < STAT_drivecount(); n++) {
    DriveSummary d;
    if (STAT_driveat(n, &d)) s.drives.push_back(d);
  }
  // A finished match's period (game over) is past its last period played:
  // the drive log's latest period tells overtime apart (BOX_gather).
  s.lastperiod = period >= 1 && period <= BOX_PERIODS ? period : 4;
  return s;
}

namespace {

// The arguments that fmt does not use are ignored, so one helper serves formats with one to three
// numbers. Text beyond 31 characters is cut.
std::string cell(const char* fmt, int a, int b = 0, int c = 0) {
  char text[32];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  return text;
}

// "count-yards", a negative yardage in brackets so it does not read as a
// range.
std::string pair(int a, int b) {
  return b < 0 ? cell("%d-(%d)", a, b) : cell("%d-%d", a, b);
}

// 28 + 14 + 14 gives the 56 columns. The widths are minimums, so an overlong cell pushes the line
// wider instead of being cut.
void row(std::string& out, const char* label, const std::string& home, const std::string& away) {
  char line[96];
  std::snprintf(line, sizeof line, "%-28s%14s%14s\n", label, home.c_str(), away.c_str());
  out += line;
}

}  // namespace

std::string BOX_format(const BoxScore& box) {
  std::string out;
  char line[96];
  const BoxTeam& h = box.teams[0];
  const BoxTeam& a = box.teams[1];
  // 13 characters leave at least one blank in a 14-wide column, so the two team names never touch.
  const auto shortname = [](const std::string& n) { return n.substr(0, 13); };
  // 26 + 6 x 5 is 56 again. Without overtime the fifth column stays as blanks, which keeps the
  // total under its heading.
  std::snprintf(line, sizeof line, "%-26s%5s%5s%5s%5s%5s%5s\n", "BOX SCORE", "1", "2", "3", "4",
                box.overtime ? "OT" : "", "T");
  out += line;
  for (const BoxTeam& t : box.teams) {
    std::snprintf(line, sizeof line, "%-26s%5d%5d%5d%5d", shortname(t.name).c_str(), t.periodpoints[0],
                  t.periodpoints[1], t.periodpoints[2], t.periodpoints[3]);
    out += line;
    if (box.overtime)
      std::snprintf(line, sizeof line, "%5d%5d\n", t.periodpoints[4], t.points);
    else
      std::snprintf(line, sizeof line, "%5s%5d\n", "", t.points);
    out += line;
  }
  row(out, "", shortname(h.name), shortname(a.name));
  row(out, "Plays", cell("%d", h.plays), cell("%d", a.plays));
  row(out, "Rushes-yards", pair(h.rushes, h.rushyards), pair(a.rushes, a.rushyards));
  row(out, "Longest run", cell("%d", h.rushlong), cell("%d", a.rushlong));
  // The yards are joined onto the completions-attempts pair: 18 of 30 for 245 reads 18-30-245, and
  // for a loss of 4 it reads 18-30-(-4).
  row(out, "Passes comp-att-yards", pair(h.completions, h.passes) + (h.passyards < 0 ? cell("-(%d)", h.passyards) : cell("-%d", h.passyards)),
      pair(a.completions, a.passes) + (a.passyards < 0 ? cell("-(%d)", a.passyards) : cell("-%d", a.passyards)));
  row(out, "Longest pass", cell("%d", h.passlong), cell("%d", a.passlong));
  row(out, "Interceptions thrown", cell("%d", h.interceptions), cell("%d", a.interceptions));
  row(out, "Sacked", cell("%d", h.sacks), cell("%d", a.sacks));
  row(out, "Punts-gross yards", pair(h.punts, h.puntyards), pair(a.punts, a.puntyards));
  row(out, "Punt net yards", cell("%d", h.puntnet), cell("%d", a.puntnet));
  row(out, "Kick-off returns-yards", pair(h.kickreturns, h.kickreturnyards),
      pair(a.kickreturns, a.kickreturnyards));
  row(out, "Punt returns-yards", pair(h.puntreturns, h.puntreturnyards),
      pair(a.puntreturns, a.puntreturnyards));
  row(out, "Field goals made-tried", cell("%d-%d", h.fieldgoalsmade, h.fieldgoalstried),
      cell("%d-%d", a.fieldgoalsmade, a.fieldgoalstried));
  row(out, "Extra points made-tried", cell("%d-%d", h.extrapointsmade, h.extrapointstried),
      cell("%d-%d", a.extrapointsmade, a.extrapointstried));
  row(out, "First downs", cell("%d", h.firstdowns), cell("%d", a.firstdowns));
  row(out, "Penalties-yards", pair(h.penalties, h.penaltyyards), pair(a.penalties, a.penaltyyards));
  row(out, "Fumbles lost", cell("%d", h.fumbleslost), cell("%d", a.fumbleslost));
  row(out, "Touchdowns", cell("%d", h.touchdowns), cell("%d", a.touchdowns));
  row(out, "Safeties", cell("%d", h.safeties), cell("%d", a.safeties));
  // The seconds are padded to two digits, so 1805 reads 30:05.
  row(out, "Time of possession", cell("%d:%02d", h.possession / 60, h.possession % 60),
      cell("%d:%02d", a.possession / 60, a.possession % 60));
  if (!box.reconciled) out += "(the statistics do not account for every point)\n";
  return out;
}
