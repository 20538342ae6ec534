// The season week menu "WEEK !" and the item actions every league menu
// shares (the franchise, fantasy, tournament and statistics menus push the
// same screens the same way).
//
// Settled choices:
// - The screen's name is the title buffer (33 bytes), rewritten on every
//   entry with the week's title in the title font's digit codes. The title
//   is also drawn as a line of text, so it shows without the debug banner;
//   that line writes the digits themselves (the front end's fonts draw the
//   code characters as they are, being also the lists' fonts).
// - The menu is item WEEKMENU_ITEM of the front end's screen package
//   (eight rows: labels 1-8, values 9-16, row markers 21-28).
#pragma once

#include <cstdint>
#include <string>

#include "ui/screen.h"

inline constexpr std::uint16_t WEEKMENU_ITEM = 3800;

extern ScreenDesc WEEKscreen;
ScreenDesc* SEASUI_weekscreen();

// Item actions (28, nothing more to do, unless they return a push's result).
EventCode SEASUI_playweek(ScreenItem* item);
EventCode SEASUI_teamschedule(ScreenItem* item);
EventCode SEASUI_teamstandings(ScreenItem* item);
EventCode SEASUI_teamselect(ScreenItem* item);
EventCode SEASUI_frontoffice(ScreenItem* item);
EventCode SEASUI_injuryreport(ScreenItem* item);
EventCode SEASUI_playerawards(ScreenItem* item);
// The STATISTICS option's routines.
EventCode SEASUI_individualstats(EventCode code);
EventCode SEASUI_teamstats(EventCode code);
EventCode SEASUI_teamrankings(EventCode code);
// The same pushes as plain item actions.
EventCode SEASUI_statsitem(ScreenItem* item);
EventCode SEASUI_teamstatsitem(ScreenItem* item);
EventCode SEASUI_rankingsitem(ScreenItem* item);
EventCode SEASUI_playofftree(ScreenItem* item);
// The league team order into the statistics module's league team list.
void SEASUI_copyleaguelist();

// A title as the drawn line shows it: the digit codes as digits.
std::string SEASUI_titletext(const char* title);

// The menu's state, for tests: the title and the item remembered at exit
// (-1 before the first exit).
const char* SEASUI_weekname();
int SEASUI_rememberedweekitem();
void SEASUI_resetweekmenu();
