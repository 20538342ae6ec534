/*
 * Turns the recorded plays of a drive into totals, coloured bars and one-line descriptions, and
 * shows the totals and descriptions in a text box on the field. IGM_drivechart copies the plays
 * out of the statistics, adds them up once, then runs its own frame loop until a button, a quit or
 * a lost connection ends it. Moving the cursor rebuilds the box's lines from that copy. In a
 * play's kind byte only the low seven bits choose the case.
 */
#include "gamemenus/drivechart.h"

#include <cstdio>
#include <cstring>

#include "audio/aud.h"
#include "core/appstate.h"
#include "core/input/ctrl.h"
#include "core/shelllog.h"
#include "gamemenus/pause.h"
#include "league/matchteam.h"
#include "match/fieldtext.h"
#include "net/netgame.h"
#include "render/views.h"
#include "sim/control.h"
#include "sim/penalty.h"
#include "sim/vocab.h"

namespace {

constexpr std::int32_t kDriveUnitsPerYard = 16;
constexpr std::int32_t kDriveStep = 24;  // sideways from one play to the next
constexpr std::int32_t kDriveStub = 4;   // a play of no yards
constexpr int kDrivePenaltyNames = 19;

// Null doubles as the test for "not an ending": the totals count a kind as an ending only when it
// has a word here.
const char* driveresultword(int kind) {
  switch (kind) {
    case 4: return "PUNT";
    case 5: return "FUMBLE";
    case 6: return "INTERCEPTION";
    case 7: return "FIELD GOAL";
    case 8: return "SAFETY";
    case 10: return "PUNT BLOCK";
    case 11: return "FIELD GOAL BLOCK";
    default: return nullptr;
  }
}

// Fills "~A" (first argument) to "~C" of a template.
std::string drivefill(const std::string& text, const std::string& a, const std::string& b, const std::string& c) {
  // One pass over the template, so inserted text is never scanned again and a "~B" inside a name
  // stays as it is. A tilde without A to C after it is copied.
  std::string out;
  for (std::size_t i = 0; i < text.size(); i++) {
    if (text[i] == '~' && i + 1 < text.size() && text[i + 1] >= 'A' && text[i + 1] <= 'C') {
      out += text[i + 1] == 'A' ? a : text[i + 1] == 'B' ? b : c;
      i++;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

// Penalties add yards but no play, and an ending adds a play but no yards: a run of 5, a pass of
// 12, a penalty of -10 and a punt give 3 plays and 7 yards. With several endings the last one
// names the result; with none it stays a single space.
DriveTotals IGM_drivetotals(std::span<const PlaySummary> plays) {
  DriveTotals t;
  t.result = " ";
  const std::size_t n = plays.size() < DRIVE_MAXPLAYS ? plays.size() : DRIVE_MAXPLAYS;
  for (std::size_t i = 0; i < n; i++) {
    const int kind = plays[i].kind & 0x7F;
    const int yards = plays[i].yards;
    switch (kind) {
      case 1: t.runs++, t.runyards += yards; break;
      case 2: t.passes++, t.passyards += yards; break;
      case 9: t.penalties++, t.penaltyyards += yards; break;
      default:
        if (const char* word = driveresultword(kind)) {
          t.endings++;
          t.result = word;
        }
        break;
    }
  }
  t.plays = t.runs + t.passes + t.endings;
  t.yards = t.runyards + t.passyards + t.penaltyyards;
  return t;
}

// The clock counts down, so the start is the larger value: 500 to 405 is 95 seconds, "1:35". A
// negative difference shows as "0:00".
std::string IGM_drivetime(int startclock, int nowclock) {
  int seconds = startclock - nowclock;
  if (seconds < 0) seconds = 0;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

// Gains and losses over 30 yards give a growing offset (31 and -31 both give 504), -9 to 9 gives a
// fixed 256, and 10 to 30 either way gives 0.
std::int32_t IGM_barlabeloffset(int yards) {
  if (yards > 30) return yards * 8 + 256;
  if (yards < -30) return 256 - yards * 8;
  if (yards > -10 && yards < 10) return 256;
  return 0;
}

std::array<std::uint8_t, 3> IGM_barcolour(int kind) {
  switch (kind & 0x7F) {
    case 1: return {255, 0, 255};
    case 2: return {0, 255, 0};
    case 9: return {0, 0, 255};
    default: return {255, 255, 255};
  }
}

// Positions count from midfield, and mirroring negates both axes. From yard 20 a gain of 5 runs
// from -480 to -400, or mirrored from 480 to 400.
std::vector<DriveBar> IGM_drivebars(std::span<const PlaySummary> plays, int startyard, bool mirrored) {
  std::vector<DriveBar> bars;
  const std::int32_t sign = mirrored ? -1 : 1;
  std::int32_t at = (startyard - 50) * kDriveUnitsPerYard * sign;
  const std::size_t n = plays.size() < DRIVE_MAXPLAYS ? plays.size() : DRIVE_MAXPLAYS;
  for (std::size_t i = 0; i < n; i++) {
    DriveBar b;
    const int yards = plays[i].yards;
    const std::int32_t length = yards == 0 ? kDriveStub : yards * kDriveUnitsPerYard;
    b.from = at;
    b.to = at + length * sign;
    b.across = static_cast<std::int32_t>(i) * kDriveStep * sign;
    b.labeloffset = IGM_barlabeloffset(yards);
    b.colour = IGM_barcolour(plays[i].kind);
    // Advances by the real yards, not the drawn length, so the stub of a play of no yards doesn't
    // shift the bars after it.
    at += yards * kDriveUnitsPerYard * sign;
    bars.push_back(b);
  }
  return bars;
}

// Bit 7 of the code picks the other team and the low seven bits the roster slot: 0x85 for team 0
// is slot 5 of team 1. Nobody and slots out of range give an empty name.
std::string IGM_driveplayername(int team, int code) {
  if (code == STAT_NOBODY) return {};
  const int index = code & 0x7F;
  if (index >= ROSTER_SLOTS) return {};
  const int owner = (code & 0x80) ? (team ^ 1) & 1 : team & 1;
  const auto& name = matchteams[owner].records[static_cast<std::size_t>(index)].name;
  // The length is bounded because a name may fill its array without a terminator.
  return std::string(name.data(), strnlen(name.data(), name.size()));
}

std::string IGM_driveplaytext(const PlaySummary& play, int team, DriveNameSource names) {
  const int kind = play.kind & 0x7F;
  // Both codes are looked up before the kind is known, so the name source must also accept a code2
  // that is a field goal result or a penalty index.
  const std::string first = names(team, play.code1);
  const std::string second = names(team, play.code2);
  int yards = play.yards;
  switch (kind) {
    case 1: return drivefill("RUN BY ~A FOR ~C YARDS.", first, {}, std::to_string(yards));
    case 2:
      if (play.code2 == STAT_NOBODY) return drivefill("INCOMPLETE PASS BY ~B.", {}, first, {});
      // Here bit 7 marks a defender, which makes the play a sack. The yards are negated for the
      // wording: -7 reads "A LOSS OF 7 YARDS".
      if (play.code2 & 0x80)
        return drivefill("~B SACKED BY ~A FOR A LOSS OF ~C YARDS.", second, first, std::to_string(-yards));
      return drivefill("PASS BY ~B TO ~A FOR ~C YARDS.", second, first, std::to_string(yards));
    case 7:
      if (play.code2 == 1) return drivefill("~C YARD FIELD GOAL BY ~A.", first, {}, std::to_string(yards));
      return drivefill("MISSED FIELD GOAL ATTEMPT BY ~A OF ~C YARDS.", first, {}, std::to_string(yards));
    case 9: {
      std::string text = "PENALTY";
      // An index outside the name table leaves the plain "PENALTY" text with its yards.
      if (play.code2 < kDrivePenaltyNames) {
        const char* name = PEN_name(play.code2);
        if (name && *name) text += std::string(" : ") + name;
      }
      return drivefill(text + " ~C YARDS.", {}, {}, std::to_string(yards));
    }
    default:
      if (const char* word = driveresultword(kind)) return word;
      return {};
  }
}

// ---- The chart on the field -------------------------------------------------------------

namespace {

// The play list and totals stay fixed while the chart is open; only the cursor moves. `current`
// must stay a valid index into `plays`, and a negative `box` means there is no text box.
struct DriveChart {
  std::vector<PlaySummary> plays;
  DriveTotals totals;
  int team = 0;
  int current = 0;
  int box = -1;
};

std::vector<std::string> drivepanel(const DriveChart& c) {
  // The box's cells: the title, the play under the cursor, the totals,
  // the play's number, the drive's time.
  const DriveRecord& d = STAT_drive();
  std::vector<std::string> lines(5);
  lines[0] = "DRIVE SUMMARY";
  if (!c.plays.empty()) lines[1] = IGM_driveplaytext(c.plays[static_cast<std::size_t>(c.current)], c.team);
  lines[2] = std::to_string(c.totals.plays) + " PLAYS " + std::to_string(c.totals.yards) + " YDS";
  lines[3] = "PLAY " + std::to_string(c.current + 1) + " OF " + std::to_string(c.plays.size()) + "  " + c.totals.result;
  lines[4] = "TIME " + IGM_drivetime(d.starttime, clockseconds);
  return lines;
}

}  // namespace

void IGM_drivechart() {
  DriveChart c;
  const int count = STAT_driveplaycount();
  for (int i = 0; i < count && i < DRIVE_MAXPLAYS; i++) {
    PlaySummary p;
    // A play that can't be fetched is left out, so the list may be shorter than the count.
    if (STAT_driveplayat(i, &p)) c.plays.push_back(p);
  }
  SHELL_step(("IGM_drivechart plays " + std::to_string(c.plays.size()) + " of " + std::to_string(count)).c_str());
  if (c.plays.empty()) return;
  c.team = STAT_drive().team & 1;
  c.totals = IGM_drivetotals(c.plays);
  c.box = FTXT_textbox(232, -1, drivepanel(c), 0);
  const int pauser = igmstate.pausingcontroller;
  const int first = matchcontrollers[0] != 0xFF ? matchcontrollers[0] : -1;
  std::uint32_t previous = ~0u;  // nothing acts on a button held from the menu
  const bool network = NETG_connectedplayer() != nullptr;
  for (;;) {
    CTRL_poll();
    std::uint32_t word = 0;
    if (pauser < 16) word |= CTRL_buttons(pauser);
    if (first >= 0) word |= CTRL_buttons(first);
    // Keeps only bits that went down since the last pass, so a held button moves the cursor once.
    // Both controllers share one word: a button held on one hides the same press on the other.
    const std::uint32_t pressed = word & ~previous;
    previous = word;
    if (pressed & (0x20000000u | IGM_STARTBUTTON)) {
      AUD_playeffect(36, 105, 2048);
      break;
    }
    int next = c.current;
    if (pressed & 0x100000u) next--;
    if (pressed & 0x400000u) next++;
    // The cursor stops at both ends without wrapping, and a press there makes no sound.
    if (next >= 0 && next < static_cast<int>(c.plays.size()) && next != c.current) {
      AUD_playeffect(35, 70, 2048);
      c.current = next;
      if (c.box >= 0) FTXT_setlines(c.box, drivepanel(c));
    }
    FTXT_update();
    VIEW_renderframe();
    const std::uint32_t status = appstatus.load();
    if (status == APP_QUITTING) break;
    // Tested only if a peer was connected at the start; otherwise a local game would leave the
    // loop after its first frame.
    if (network && NETG_connectedplayer() == nullptr) break;  // the link broke
  }
  // Every way out of the loop is a break, so the box is removed here in each case.
  if (c.box >= 0) FTXT_cleartext(c.box);
}
