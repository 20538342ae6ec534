// The audibles screen (SETaudibles) and the audibles exchange. Each match
// team's audible table is its block's match area (see match/atline.h):
// pairs 3-5 are the three scrimmage audibles a user edits here. The screen
// browses one playbook side of the team being set up: the offense screen
// (screen side 1) the offensive book with groups, sets and play pages, the
// defense screen (screen side 0) the defensive book with groups and play
// pages only. Leaving it sends the team's table to the other machine
// (message 74) and loads the books of the teams on offense and defense
// again.
//
// Message 74, 82 bytes: u8 74, u8 match team, the team's 10 play pairs
// then its 10 formation pairs, each pair u16 {defense, offense},
// little-endian.
//
// Settled here:
// - Modes: 0 group, 1 set, 2 play page, 3 audible slot. The groups offered
//   are the top list's counted entries without the CUSTOM group and
//   without the special-teams group (the last of the others).
// - 74 is taken only at exactly 82 bytes, for team 0 or 1 held by the
//   sender (one of the sender's controllers plays for it), on a client
//   only from the host; no defensive play carries the flip bit, no value
//   bits 14-15, and where the team's book of a side is the one loaded its
//   plays and formations lie inside it. Anything else is dropped whole
//   with a diagnostic.
// - The markers are drawing only. The thumbnails are drawn here, into
//   bitmaps of their own (audthumbs: 0-2 the audible slots, 3-5 the page
//   plays), whenever the page, the table or the flip switch changes; the
//   screen's pictures copy them. An offense play stored with the flip bit
//   (a slot) or shown with the flip switch on (a page play) is drawn
//   mirrored.
// - The two sliders: 0 the list slider, over the set list while the set
//   level is up (mode 1) and over the offered groups otherwise (none in
//   Arcade style, which has no group level); 1 the page slider, one step a
//   page. A value from the pointer is clamped to the slider's range.
// - The slots' key labels name the key bound to the audible button in the
//   match configuration of the play-calling controller (audcontroller)
//   when that button is bound to a key, else "BTN 1" to "BTN 3".
// - The eleven formation markers are placed from the set's formation art
//   (across = x of 0-127, depth = 2 * (y & 63)) scaled into the band over
//   the audible slots (AUDS_MARKER*), mirrored across with the flip switch
//   on; the defense's depth grows upwards, away from the line.
// - The flip button reaches the screen as EV_PAIRNEXT (the menus' event of
//   button 0x08000000); the screen's input slot is the one of the menus
//   that opened it.
// - The screen is drawn by match/audiblesdraw.h after every change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "match/playbook.h"
#include "ui/control.h"

struct NetConnection;
struct ScreenDesc;

inline constexpr std::uint8_t NETM_AUDIBLES = 74;
inline constexpr std::size_t AUDS_MESSAGEBYTES = 82;
inline constexpr std::uint16_t AUDS_FLIP = 0x2000;
static_assert(AUDS_MESSAGEBYTES == 2 + 40 + 40);

inline constexpr std::uint8_t AUDS_GROUP = 0, AUDS_SET = 1, AUDS_PAGE = 2, AUDS_SLOT = 3;

struct AudibleScreen {
  std::uint8_t side = 1;      // 1 offense, 0 defense
  std::uint8_t bookside = 0;  // the playbook side browsed (the other value)
  std::uint8_t mode = AUDS_GROUP;
  std::uint8_t previousmode = AUDS_GROUP;
  std::uint16_t toplist = 1;
  std::uint16_t groupcursor = 0;
  std::uint16_t setlist = 0;
  std::uint16_t setcursor = 0;
  std::uint16_t playlist = 0;
  std::uint16_t pagestart = 0;
  std::uint8_t slotcursor = 0;  // 0-2
  std::uint8_t pagecursor = 0;  // 0-2
  std::uint8_t flip = 0;        // offense only
  std::uint8_t open = 0;
  std::int16_t boxx = 182;      // the selection box
  // The page entries around the current page: 0-2 the previous page, 3-5
  // the current one, 6-8 the next, 9 one further (null: none).
  const PbookMenuEntry* page[10] = {};
};
extern AudibleScreen audscreen;
extern ScreenDesc SETaudibles;

// The team the screen sets up (the in-game menus choose it), and the
// controller that calls its plays (0xFF: none).
extern std::uint8_t audteam;
extern std::uint8_t audcontroller;

// Opens the screen for the offense (side0) or the defense (side1) of the
// team being set up; returns 28.
int PBOOK_audibles_side0();
int PBOOK_audibles_side1();

// The screen's routines (the descriptor's).
void AUDS_enter(void* work);
EventCode AUDS_process(void* work, Control* value, EventCode code);
void AUDS_exit(void* work);
// The flip switch (the flip button or its hot spot): offense screen, modes
// 2 and 3, outside special sets.
void AUDS_flip();
// A page play (0-2) dropped on an audible slot (0-2) by the pointer.
void AUDS_drop(int pageplay, int slot);
void AUDS_clickslot(int slot);

// The offered groups (indexes into the top list), in order.
std::vector<int> AUDS_groups();
// The formation caption, and the names of audible slots 3-5 of the screen
// side and of the page plays.
std::string AUDS_formationcaption();
std::string AUDS_slotname(int k);
std::string AUDS_pagename(int p);
// Where formation marker k (0-10) of the set's formation stands in the
// 640 x 480 frame (the figure's middle); false without a formation or its
// art (Arcade style shows none).
inline constexpr int AUDS_MARKERX = 182, AUDS_MARKERY = 56, AUDS_MARKERWIDTH = 404, AUDS_MARKERDEPTH = 96;
bool AUDS_markerspot(int k, int* x, int* y);
// The kind mark of audible slot k (0-2): 2 for a pass play (bits 13-14 of
// its script's second word hold 1), else 0. The screen shows it as the
// colour row of the slot's name.
int AUDS_slotkind(int k);
// The key label of audible slot k (0-2).
std::string AUDS_slotkey(int k);

// The sliders (0 list, 1 page): range 0 .. max, the value shown, and a
// value set by the pointer. A list slider with max 0 and Arcade's list
// slider take no pointer (AUDS_sliderenabled).
inline constexpr int AUDS_SLIDERS = 2;
int AUDS_slidermax(int n);
int AUDS_slidervalue(int n);
bool AUDS_sliderenabled(int n);
void AUDS_slidermoved(int n, int value);

// The thumbnails: 4-bit 128 x 80 bitmaps (blank past the end of a list).
inline constexpr int AUDS_THUMBS = 6;
struct AudibleThumb {
  std::vector<std::uint8_t> pixels;
  std::uint8_t flipped = 0;
  std::uint32_t draws = 0;
};
extern std::array<AudibleThumb, AUDS_THUMBS> audthumbs;
void AUDS_drawthumbnails();

// Message 74.
std::vector<std::uint8_t> PBOOK_audiblebytes(int team);
void PBOOK_sendaudibles();
int PBOOK_netaudibles(const NetConnection* from, std::span<const std::uint8_t> message);

// Back to the values of a new match.
void AUDS_reset();
