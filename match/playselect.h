// Where each side of the play-call screen stands in its choice, the defense
// countdown, the computer's browsing presses, the list and slot frames and
// the page and cursor helpers.
//
// Sides: 0 is always the defense and 1 the offense. Side 0 browses
// playbook side 1 (the defensive book), side 1 playbook side 0. A side's
// controller byte is the coach's captain word of its team
// (`coachcaptains`, COACH_findhumans): bits 6-7 0x40 for a person, the low
// six bits the controller number.
//
// Choices of this module:
// - The countdown digit is '5' down to '0' on downs and '-' at kicks; the
//   first digit lasts 91 ticks (from 90, stepping once the count goes below
//   0), each further one 59 more; ticks beyond a step carry over. In
//   practice the digit goes back from '0' to '5' and never forces the
//   defense.
// - A side whose play list is empty gets an all-null visible-play table;
//   the page arithmetic is never run on it (it would read entry -1).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "match/playbook.h"

inline constexpr int PCALL_SIDES = 2;
inline constexpr int PCALL_DEFENSE = 0, PCALL_OFFENSE = 1;
inline constexpr std::uint16_t PCALL_NONE = 0xFFFF;

// Stages of a side.
inline constexpr std::uint8_t PS_NONE = 0;      // not taking part (practice set-up)
inline constexpr std::uint8_t PS_PERSON = 1;    // a local person chooses
inline constexpr std::uint8_t PS_COMPUTER = 2;  // the computer chooses
inline constexpr std::uint8_t PS_PEER = 3;      // the network peer chooses
inline constexpr std::uint8_t PS_DONE = 4;      // chosen

// Flags word: requests in the low byte, modes in the high byte.
inline constexpr std::uint16_t PSF_NAME = 0x01;       // redraw the formation name
inline constexpr std::uint16_t PSF_LINEUP = 0x02;     // redraw the lineup
inline constexpr std::uint16_t PSF_PLAYS = 0x04;      // redraw the nine play names
inline constexpr std::uint16_t PSF_THUMBS = 0x10;     // redraw the thumbnails
inline constexpr std::uint16_t PSF_CLOSE = 0x20;      // close the window
inline constexpr std::uint16_t PSF_TOFORMATION = 0x40;
inline constexpr std::uint16_t PSF_TOSET = 0x80;
inline constexpr std::uint16_t PSF_TOPLAY = 0x0100;
inline constexpr std::uint16_t PSF_FLIP = 0x0200;
inline constexpr std::uint16_t PSF_CLOSED = 0x0400;   // window closed: the side is done
inline constexpr std::uint16_t PSF_FORMATION = 0x0800;
inline constexpr std::uint16_t PSF_SET = 0x1000;
inline constexpr std::uint16_t PSF_UP = 0x2000;       // the windows are up (side 0's record only)

struct PlaySelect {
  std::uint8_t stage = 0;
  std::uint8_t configstage = 0;
  std::uint8_t windowshown = 0;
  std::uint16_t flags = 0;
  std::uint16_t toplist = 0;
  std::uint16_t setlist = 0;
  std::uint16_t playlist = 0;
  std::uint16_t formcursor = 0;
  std::uint16_t setcursor = 0;
  std::uint16_t pagestart = 0;
};

extern PlaySelect pcallselect[PCALL_SIDES];
extern std::uint16_t pcallplay[PCALL_SIDES];       // chosen play id (| flip), 0xFFFF none
extern std::uint16_t pcallformation[PCALL_SIDES];  // chosen formation, 0xFFFF none
extern std::uint16_t pcallflip;                    // 0 or 0x2000
extern std::int16_t pcalldelay;                    // ticks of the computer offense's decision time
extern std::uint8_t pcallclosesound;               // 1 once the both-chosen sound played
extern char pcallcountdigit;                       // '5'..'0', '-' at kicks
extern std::int16_t pcallcountdown;                // ticks left of the current digit
extern std::int16_t pcallbrowse[PCALL_SIDES];      // ticks to the computer's next browsing press
// Per side the menu entries around the current page: 0-2 the previous page,
// 3-5 the current one, 6-8 the next, 9 one further (null: none).
extern const PbookMenuEntry* pcallvisible[PCALL_SIDES][10];

// A box of the screen.
struct PcallBox {
  std::int16_t x = 0, y = 0, w = 0, h = 0;
  bool exists = false;
  bool visible = false;
};
// Per side the list frame and the three slot frames.
extern PcallBox pcalllistframe[PCALL_SIDES];
extern PcallBox pcallslotframe[PCALL_SIDES][3];

// The playbook side a play-call side browses, and its controller byte.
int PCALL_bookside(int side);
std::uint16_t PCALL_controller(int side);
bool PCALL_person(int side);
bool PCALL_inpractice();  // the practice game mode (FE_inpractice)
bool PCALL_formationmode(int side);  // formation or set mode (else play mode)

// Back to the values of a new match.
void PCALL_resetselect();

// The computer's browsing press for a side without a person (0: none).
std::uint32_t PCALL_autobuttons(int side);
// One easing step: an eighth of the distance, truncated, at least 1.
std::int16_t PCALL_ease(std::int16_t position, std::int16_t target);

void PCALL_makeboxes(int side);
// which: 0 or 2 the list frame, 1 or 3 the slot frames; others nothing.
void PCALL_showframes(int side, int which);
void PCALL_hideframes(int side, int which);

// Text mode of a play-name item for visible entry `index`.
int PCALL_playtextmode(std::span<const std::uint8_t> script, int index);

// Finishes the defense once the offense has chosen.
void PCALL_defenseclock();
void PCALL_clocktick();
void PCALL_donesound();

void PCALL_fillpage(int side);
int PCALL_findgroup(int side);
int PCALL_findset(int side);
