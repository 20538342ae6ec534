// The text lines the league screens draw: picture objects of text in the
// running screen run's widget layer, kept by the screen and replaced as a
// whole when what they show changes. Fonts are the front end's font slots,
// reached through a routine the front end installs (none: font 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayObject;

using ScrTextFontRoutine = int (*)(int slot);
void SCRTEXT_setfont(ScrTextFontRoutine routine);

struct ScrTextLine {
  std::string text;
  int x = 0, y = 0, font = 0;
};

// The objects of one screen's lines.
struct ScrTextPage {
  std::vector<ScrTextLine> lines;
  std::vector<DisplayObject*> objects;
};
void SCRTEXT_add(ScrTextPage& page, std::string text, int x, int y, int font = 0);
// Makes the page's objects anew (the old ones go to the per-frame layer).
void SCRTEXT_show(ScrTextPage& page);
// Gives the objects back and empties the page.
void SCRTEXT_clear(ScrTextPage& page);
