// The drive summary: a chart of the plays of the current drive, drawn as
// bars along the field with a text panel of the drive's totals and the
// play under the cursor. The pause episode runs it (IGM_drivechart) when
// DRIVE SUMMARY was chosen and the drive has at least one play.
//
// Settled here:
// - A player code's roster index (bits 0-6) past the team's 55 slots names
//   nobody (an empty name), and at most 30 plays are read.
// - Penalty names are shown only for kinds below 19; any other kind shows
//   the plain word "PENALTY".
// - Field units are 16 to the yard; the bars run from the drive's start
//   yard line ((yard - 50) x 16 from midfield) toward the goal the team
//   attacks, the other way in a mirrored view.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "league/statdrive.h"

inline constexpr int DRIVE_MAXPLAYS = 30;

struct DriveTotals {
  int runs = 0, runyards = 0;
  int passes = 0, passyards = 0;
  int penalties = 0, penaltyyards = 0;
  int endings = 0;  // punt, turnover, kick, safety or block that ends the drive
  int plays = 0;    // runs + passes + endings
  int yards = 0;    // run + pass + penalty yards
  std::string result;  // the ending play's word, blank when none
};
DriveTotals IGM_drivetotals(std::span<const PlaySummary> plays);

// The drive time "M:SS" from the clock at the drive's start and now
// (seconds left in the period).
std::string IGM_drivetime(int startclock, int nowclock);

struct DriveBar {
  std::int32_t from = 0, to = 0;  // along the field, field units from midfield
  std::int32_t across = 0;        // sideways step of the play
  std::int32_t labeloffset = 0;
  std::array<std::uint8_t, 3> colour{255, 255, 255};
};
// The bar label's offset for a play of `yards`.
std::int32_t IGM_barlabeloffset(int yards);
std::array<std::uint8_t, 3> IGM_barcolour(int kind);
std::vector<DriveBar> IGM_drivebars(std::span<const PlaySummary> plays, int startyard, bool mirrored);

// A player's name from a code (bits 0-6 roster index, bit 7 the other
// team), for the drive's team; empty when nobody.
using DriveNameSource = std::string (*)(int team, int code);
std::string IGM_driveplayername(int team, int code);
// The play's text as the chart shows it, before it is split into its two
// lines.
std::string IGM_driveplaytext(const PlaySummary& play, int team, DriveNameSource names = IGM_driveplayername);

// Runs the chart over the frozen field until BACK or START (the pause
// episode's drive-summary request).
void IGM_drivechart();
