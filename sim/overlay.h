// The per-match pieces of the human-control layer: the 14 text labels of
// the on-field overlay, the player locks that keep a human on the same
// player from play to play, the one-button controller map, the aiming
// option exchanged with the network peer, the button icons that show which
// pad button does what, the pointer cursor's colour and the stick lead that
// lets a human shift the target of his pass.
//
// Settled choices:
// - The tables kept per controller index (one-button map, remembered
//   slots) have 8 entries: a controller at list position 8 or beyond is
//   refused there with a diagnostic and reads as "none".
// - A configuration's one-button byte is the controller set-up screens'
//   byte of its slot (`slotstyles`).
// - The pad-model-1 renumbering holds 97 (and 9, 12) where a button
//   number 0-8 belongs: any number above 8 shows no picture (0) instead of
//   reading past the picture table.
// - The stick lead's deflection m is the stick's distance from the centre
//   in whole units, at most 15.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ControlConfig;
struct DisplayLayer;
struct DisplayObject;
struct FieldPlayer;

inline constexpr int UCTL_LABELS = 14;
inline constexpr int UCTL_MAPSIZE = 8;
inline constexpr std::uint8_t UCTL_NOSLOT = 255;

// ---- Overlay labels -------------------------------------------------------------
// The records below say who a label belongs to and what it shows; the
// display objects behind them live in the overlay layer, a group object of
// the match's field layer that UCTL_initoverlay makes (nothing when no
// field layer exists, as in tests of the records alone):
// - 14 text labels (class 5), one per record, in font B (the name, number
//   and position texts are words: font A holds the bar's cells where the
//   letters A-T stand), the first coloured from palette 0 of the label
//   image (its 15-bit colours made opaque, colour 0 clear), the others
//   copied from it. A shown record with a text shows its label at the
//   record's field point, height 0; its text is drawn into the texture only
//   when it changed.
// - 8 edge pointers (class 4), one per controller marker 0-7, at the
//   offsets (136 - 3i, 96 - 2i), following the marked player's model in
//   the marker's colour while the marker's companion is shown.
// - The group's per-frame routine places the markers (UCTL_drawicons),
//   as the marker objects' own routines would, and the objects follow.
// - The fonts and the image are locked for the match and unlocked by
//   UCTL_closeoverlay, which the match's end calls before the display
//   objects go; an entry that is missing or a label image shorter than one
//   palette leaves the labels without it, with a diagnostic.
struct OverlayLabel {
  std::int16_t slot = -1;  // team x 11 + slot of the player it belongs to; -1 none
  bool shown = false;
  std::int32_t x = 0, y = 0;  // field position (height 0)
  std::int16_t arrow = 0;     // the arrow's heading (0-4095)
  std::string text;
};
extern std::array<OverlayLabel, UCTL_LABELS> overlaylabels;
extern std::uint8_t overlaytype;  // 0 names, 1 numbers, 3 positions, 9 the player-names overlay
extern std::uint8_t overlayready; // 1 once UCTL_initoverlay locked the label pictures
// Game archive entries of the label fonts and the label image.
inline constexpr int UCTL_LABELFONT1 = 69;
inline constexpr int UCTL_LABELFONT2 = 70;
inline constexpr int UCTL_LABELIMAGE = 73;

void UCTL_initoverlay();
void UCTL_resetoverlay();
void UCTL_setoverlaytype(int type);
// UCTL_initoverlay's display part with its layer and archive given
// (UCTL_initoverlay passes the field layer and the holding archive; 0 or
// PACK_NONE for none).
void UCTL_openoverlay(DisplayLayer* layer, std::uint16_t pack);
// The records into the display objects: the labels' texts, places and
// visibility, and the pointers from the markers (after UCTL_drawicons).
void UCTL_syncoverlay();
// Destroys the display objects, unlocks the entries and forgets the label
// fonts (match end, before the display objects are shut down).
void UCTL_closeoverlay();
inline constexpr int UCTL_POINTERS = 8;
// The display objects (null when there are none).
DisplayObject* UCTL_labelobject(int i);
DisplayObject* UCTL_pointerobject(int i);

// ---- The aiming option ------------------------------------------------------------
void UCTL_setnetbyte(std::uint8_t value);
std::uint8_t UCTL_getnetbyte();

// ---- Player locks ---------------------------------------------------------------
// {offense slot, defense slot} per controller index; UCTL_NOSLOT = none.
extern std::uint8_t rememberedslots[UCTL_MAPSIZE][2];
void UCTL_setplayerlock(int on);
int UCTL_playerlock();
void UCTL_clearplayerlocks();
void UCTL_storeplayerlocks();

// ---- Controller indexes and the one-button map ------------------------------------
// The position of a controller number in `matchcontrollers`, or -1.
int UCTL_controllerindex(int controller);
extern std::uint8_t onebuttonmap[UCTL_MAPSIZE];
extern std::uint8_t onebuttonused;
void UCTL_buildcontrollermap();
// The one-button byte of a controller slot among the match controllers (1
// one-button), or null when the slot plays no part (or sits at list
// position 8 or beyond).
const std::uint8_t* UCTL_findcontroller(int slot);

// ---- Button icons -------------------------------------------------------------------
struct ButtonIcon {
  std::uint16_t picture = 0;  // 256-264, 0 none
  std::uint8_t symbol = 0;    // the play-art symbol
};
inline constexpr std::array<std::uint32_t, 5> UCTL_ICONMASKS = {0x80000000u, 0x40000000u, 0x20000000u, 0x04000000u,
                                                              0x08000000u};
extern std::array<ButtonIcon, 5> buttonicons;
// The icons of one controller slot (by its device kind and pad model).
std::array<ButtonIcon, 5> UCTL_buttoniconsfor(int slot);
// A pad's icons from its match configuration and its pad model.
std::array<ButtonIcon, 5> UCTL_padbuttonicons(const ControlConfig& config, int model);
// The message to the peer, the coach's humans and, when a human plays
// offense, his controller's icons.
void UCTL_showbuttonicons();

// ---- Pointer cursor colour ---------------------------------------------------------
extern std::array<std::uint8_t, 3> cursorcolour;
void UCTL_setcursorcolour(int index);

// ---- The stick lead -------------------------------------------------------------------
// Angles (4096ths of a turn) of the four direction bits of an input word
// (bits 20-23), -1 for none.
extern const std::array<std::int16_t, 16> UCTL_directiontable;
void UCTL_leadtarget(FieldPlayer* passer, std::int32_t offset[2]);

// Everything above back to its start (tests, match end).
void UCTL_overlayshutdown();
