// The assignment panel of create-play practice: the user stands on the
// field with both teams lined up and gives each player, one at a time, an
// assignment (a category and its variant from the assignment catalogue,
// match/playpack.h). Every change packs the play again at once and makes it
// the current play of both teams, so the snap runs exactly what the panel
// shows. Also here: the formation-and-play caption and the pause pop-up's
// create-play entries.
//
// The choices live in the practice play record (practiceplayrecord, the
// 38-byte choice record) with the practice fields beside it: which side is
// created (practicecreateside, 1 offense, 0 defense) and what kind of play
// (practicecreatekind, 1 pass, 2 run).
//
// Settled here:
// - One practice buffer serves the panel's rebuilds and PCALL_packcurrent:
//   the first offensive custom buffer of team 0 (PCALL_customscript(0, 1,
//   0)); no profile plays are packed in create-play practice.
// - The panel's state is this module's record (pcallcreate); the drawing
//   reads it. Its objects (layout items 584 and 576 of the field layer; the
//   caption's 608) show: item 6 in category mode, items 5 and 7 in variant
//   mode; the caption object at y 360 (category) or 383 (variant).
// - Every catalogue index the panel takes from the practice record (the
//   formation code, a category, a variant, the carrier) is checked the way
//   the packer checks it: an index outside the catalogue offers nothing,
//   builds no caption and packs nothing, with the packer's diagnostic.
// - A padded variant row is shortened in the panel's own table of row
//   lengths (the catalogue itself is not written): the first variant equal
//   to the last one, searched from the second-to-last backwards, ends the
//   row. The shortened length never exceeds the catalogue's, so any
//   variant the panel chooses packs.
// - Player details and captions are bounded strings; a position code
//   without an abbreviation shows "-".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint8_t PCPANEL_CATEGORY = 0, PCPANEL_VARIANT = 1;
inline constexpr std::int16_t PCPANEL_CATEGORYY = 360, PCPANEL_VARIANTY = 383;
// Buttons of the play-calling controller the panel reads.
inline constexpr std::uint32_t PCPANEL_UP = 0x100000, PCPANEL_DOWN = 0x400000, PCPANEL_LEFT = 0x800000,
                               PCPANEL_RIGHT = 0x200000, PCPANEL_PREVIOUS = 0x20000000,
                               PCPANEL_NEXT = 0x40000000, PCPANEL_CAMERA = 0x2000000, PCPANEL_START = 0x80000;
inline constexpr std::uint32_t PCPANEL_EDGEMASK = 0x50F80000, PCPANEL_PLAINEDGEMASK = 0x80000;

struct CreatePanel {
  std::uint8_t open = 0;
  std::uint8_t team = 0;
  std::uint8_t slot = 0;  // the selected slot 0-10
  std::uint8_t mode = PCPANEL_CATEGORY;
  std::uint8_t carrierchosen = 0;
  std::uint8_t captionsbuilt = 0;  // both objects are shown once set
  std::int16_t captiony = PCPANEL_CATEGORYY;
  std::uint8_t items = 0;  // bit n: panel item n shown (5, 6, 7)
  // The caption object's texts: position, jersey, name, the two lines and
  // the variant number.
  std::string position, jersey, name, line1, line2, number;
  // Shortened variant counts by catalogue row (0xFF: the catalogue's).
  std::vector<std::uint8_t> rowcounts;
};
extern CreatePanel pcallcreate;

struct PlayCaption {
  std::uint8_t shown = 0;
  std::string formation, play;
};
extern PlayCaption pcallplaycaptionrecord;

void PCALL_fieldpanel(int on, int team);
std::uint8_t PCALL_panelopen();
// The panel's handling of the play-calling controller's button word.
void PCALL_panelinput(std::uint32_t buttons, int team);
// A click on panel item 1-8 (the panel's hot spots).
void PCALL_panelspot(int item);
void PCALL_playcaption(int on, int team);
// Adds the create-play entries to the pause pop-up (create-play practice
// with the panel open only).
void PCALL_practicemenu();
void PCALL_nextplayer();
void PCALL_prevplayer();
void PCALL_nextcamera();
void PCALL_gotomenu();
std::uint32_t PCALL_framehook(std::uint32_t value);

// The steps, for the panel's input and its tests.
void PCALL_stepcategory(int delta);
void PCALL_stepvariant(int delta);
// Fills the caption lines of the selected slot; false when the catalogue
// cannot give them.
bool PCALL_fillcaptions();
void PCALL_showdetails();
// Packs the practice record into the practice buffer and makes it both
// teams' current play; false when there is nothing to pack or it is refused.
bool PCALL_rebuildplay();
// The camera preset after `preset` in the panel's cycle (5 is skipped).
int PCALL_nextpreset(int preset);

// Back to the values of a new match.
void PCALL_resetpanel();
