// The all-time records screen (ALL - TIMErecords): its work area and
// handlers. Its descriptor and opener are declared in leaguescreens/recscr.h.
//
// Settled choices:
// - In the front end every cell and the details panel read AREC anew from
//   the store; during a match the records are copied once on entry.
// - A store without a valid AREC shows blank cells and a blank panel.
#pragma once

#include <array>
#include <string>

#include "leaguescreens/recscr.h"
#include "render/2d/prm.h"
#include "ui/widget.h"

struct AllTimeScreen {
  int from = RECSCR_FROMFRONTEND;
  bool loaded = false;
  AllTimeRecords records{};
  int row = -1;  // the row the details panel shows
  RecordHolder holder;
  std::array<PrmText, 4 * AREC_RECORDS + 1> listtexts{};
  GridWidget list{};
  DisplayObject* panel = nullptr;
  std::array<std::string, 5> panelstrings;  // jersey, name, label, value, stored name
  std::array<PrmText, 6> paneltexts{};
};

void RECSCR_alltimeenter();
EventCode RECSCR_alltimeprocess(EventCode code);
void RECSCR_alltimeexit();
// The text of a grid cell (columns: label, value, then team and player in
// the front end, the stored name during a match).
std::string RECSCR_alltimecell(int row, int column);
// Fills the details panel with the record of a row (blank for no row).
void RECSCR_alltimepanel(int row);
// The screen's state (tests).
const AllTimeScreen& RECSCR_alltimescreen();
