// The picture panels of the franchise boards: an item of the front-end
// package drawn behind a screen's text lines, whose pictures are the team
// logos the screen puts in node entries 36 and 37 (the draft board's
// picking team, the trade screen's shown team, a proposal's two teams).
//
// Settled here:
// - One panel stands at a time; opening another closes the first. The
//   logos belong to the front end and are never freed here; closing the
//   panel clears both entries.
// - 255 (or a negative number) shows no logo; the front end answers a
//   team it has no logo for with none.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t FRUI_DRAFTPANEL_ITEM = 5680;     // logo: node entry 36
inline constexpr std::uint16_t FRUI_TRADEPANEL_ITEM = 5688;     // logo: node entry 36
inline constexpr std::uint16_t FRUI_PROPOSEDPANEL_ITEM = 5696;  // logos: node entries 36, 37
inline constexpr int FRUI_LOGOENTRY = 36;
inline constexpr int FRUI_PANELLOGOS = 2;

void FRUI_openpanel(std::uint16_t item);
void FRUI_closepanel();
// Logo `which` (0 or 1) shows the team's logo, or none.
void FRUI_setpanellogo(int which, int team);
// The team whose logo stands in a place, 255 for none.
int FRUI_panellogoteam(int which);
