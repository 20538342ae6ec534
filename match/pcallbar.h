// The play-call screen's shared text table and object table, and the
// situation bar that fills them at the start of each play call: down,
// distance, yard line, period, both clocks, the scores in score digits,
// the formation names, the defense countdown digit, the eighteen play-name
// lines, the practice instructions, both teams' pictures, the timeout marks
// and the field-direction arrow.
//
// The layout items of the panels show text entry n and object slot n by
// number; the texts and slots here are the whole contract with them. A
// text item that must be drawn again is marked in `pcallitems` (a rebuild
// count and the item's text mode per panel); the screen's drawing serves
// those marks, and a headless run keeps the same state without drawing.
//
// Choices of this module:
// - Every text is written with bounded formatting into a buffer of its
//   own: the 5- to 7-byte situation entries, the 30-byte name entries and
//   the instruction lines. A value that does not fit (a restored game clock
//   of 1092 minutes) is cut at the buffer's end, never written past it.
// - Team indexes are taken modulo 2 before a `MatchTeam` is touched.
// - Timeout marks show min(timeouts left, 3).
// - A play button's label is the name of the first key bound to it in the
//   keyboard's match configuration (entries 8 to 15), cut to 15
//   characters.
// - The play-call font (`holdingentry69`) is the overlay's label font B:
//   the same entry in the same 4-bit glyph layout (u16 glyph count, the
//   glyphs' u16 offsets, then records {i8 x offset, i8 y offset, u8 width,
//   u8 height, one value a pixel}), glyph numbers A-Z 0-25, 0-9 26-35, '-'
//   36 and '.' 37. PCALL_setfont checks the table and the records of
//   glyphs 0-37 against the entry and copies them; a font with fewer
//   glyphs lacks the rest, one whose table or records leave the entry is
//   refused, with a diagnostic, and the labels stay blank.
// - PCALL_drawtext puts the top of the font's tallest glyph (its smallest
//   y offset) at the box's y, each glyph moved by its own offsets from the
//   pen. Only A-Z, 0-9, '-' and '.' are drawn; any other character, or one
//   whose glyph the font lacks, draws nothing and moves the pen by nothing
//   (a blank or an apostrophe moves it by 2). Every pixel is clipped to
//   the bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "match/playcall.h"

// Formats into a buffer of `size` bytes, cutting at its end (bounded
// formatting of every text here).
void PCALL_format(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// ---- Text table -------------------------------------------------------------
inline constexpr int PCALL_TEXTS = 89;  // entries 0-88
extern const char* pcalltexts[PCALL_TEXTS];

// Entries.
inline constexpr int PCT_DEFSCORE = 1, PCT_OFFSCORE = 2;
inline constexpr int PCT_INSTRUCTION = 5;  // 5, 6, 7
inline constexpr int PCT_COUNTDIGIT = 8;
inline constexpr int PCT_PERIOD = 11, PCT_GAMECLOCK = 12, PCT_PLAYCLOCK = 13;
inline constexpr int PCT_DOWN = 14, PCT_DISTANCE = 15, PCT_YARDLINE = 16;
inline constexpr int PCT_DEFPLAYS = 49;   // 49-57
inline constexpr int PCT_DEFFORMATION = 58, PCT_OFFFORMATION = 59;
inline constexpr int PCT_OFFPLAYS = 74;   // 74-82
inline constexpr int PCT_DEFSLOTLABELS = 83, PCT_OFFSLOTLABELS = 86;  // 83-85, 86-88
inline constexpr std::size_t PCALL_NAMEBYTES = 30;

// The buffers behind the entries (sizes with the closing zero).
extern char pcalldowntext[6], pcalldistancetext[6], pcallyardtext[6];
extern char pcallperiodtext[5], pcallclocktext[7], pcallplayclocktext[7];
extern char pcallscoretext[2][6];        // defense, offense
extern char pcallcounttext[2];
extern char pcallformationtext[2][PCALL_NAMEBYTES];  // play-call side 0, 1
extern char pcallplaytext[2][9][PCALL_NAMEBYTES];    // per side, entries in order
// The three play buttons' labels of each side (16 bytes with the closing
// zero): a keyboard's key names, "BTN n" for other devices, "-" for the
// computer's side.
inline constexpr std::size_t PCALL_SLOTLABELBYTES = 16;
extern char pcallslotlabel[2][3][PCALL_SLOTLABELBYTES];

// Text items of each panel to draw again: a count of requests and the
// item's text mode (0 unless a play-name line set it).
struct PcallItem {
  std::uint16_t rebuilds = 0;
  std::uint8_t mode = 0;
};
extern PcallItem pcallitems[PCALL_PANELS][PCALL_TEXTS];
void PCALL_rebuilditem(int panel, int item);
void PCALL_rebuilditem(int panel, int item, std::uint8_t mode);

// ---- Object table -----------------------------------------------------------
inline constexpr int PCALL_OBJECTS = 123;  // slots 0-122

enum class PcallObjectKind : std::uint8_t {
  None,
  BankPicture,    // a picture of the match's picture bank (`picture`)
  TeamPicture,    // the picture a MatchTeam holds (`picture` = team)
  TimeoutMark,    // the timeout-mark picture
  FieldText,      // one of the field text's 32 shared pictures (`picture` = 0-31)
  StadiumPicture, // one of four stadium and team pictures (`picture` = 0-3)
};
struct PcallObject {
  PcallObjectKind kind = PcallObjectKind::None;
  std::int16_t picture = 0;
  std::uint8_t frame = 0;
  bool shown = false;
  bool mirrored = false;
  std::int16_t leader = -1;          // slot of the group's first marker; -1 none
  std::int16_t x = 0, y = 0;
  std::vector<std::uint8_t> pixels;  // the last frame drawn into it (labels, thumbnails)
  std::uint16_t draws = 0;           // frames drawn into it
  bool palette = false;              // made with the screen's palette object
};
extern PcallObject pcallobjects[PCALL_OBJECTS];

// Slots.
inline constexpr int PCO_FIELDTEXT = 1;   // 1-32
inline constexpr int PCO_DEFTEAM = 34, PCO_OFFTEAM = 35;
inline constexpr int PCO_DEFTIMEOUTS = 38, PCO_OFFTIMEOUTS = 41;
inline constexpr int PCO_ARROW = 44, PCO_ARROWMIRRORED = 45;
inline constexpr int PCO_FLIP = 46;
inline constexpr int PCO_DEFTHUMBS = 60, PCO_OFFTHUMBS = 84;
inline constexpr int PCO_OFFMARKERS = 63, PCO_DEFMARKERS = 88;
inline constexpr int PCO_OFFLABELS = 101, PCO_DEFLABELS = 112;

// Pictures of the match's picture bank.
inline constexpr std::int16_t PCALL_PICTHUMB = 8, PCALL_PICFLIPSHOWN = 64, PCALL_PICFLIPHIDDEN = 65,
                              PCALL_PICARROW = 67, PCALL_PICDEFMARKER = 69, PCALL_PICOFFMARKER = 70;

// The frame both team pictures are set to.
extern std::uint8_t pcallteamframe[2];
// The flip picture that is not shown (picture 65 at first).
extern PcallObject pcallflipspare;

// ---- The play-call font -----------------------------------------------------
inline constexpr int PCALL_FONTGLYPHS = 38;  // A-Z, 0-9, '-', '.'
extern std::span<const std::uint8_t> holdingentry69;
// Reads the play-call font (the 4-bit glyph layout above) into the
// module's own record; an empty span forgets it.
void PCALL_setfont(std::span<const std::uint8_t> entry);
bool PCALL_hasfont();
struct PcallBoxArea {
  int x, y, width, height;
};
// Draws `text` into a 4-bit bitmap (rows of width / 2 bytes) starting at
// x + (width - text width) / 2, row y; returns the number of characters.
int PCALL_drawtext(PcallBoxArea box, std::span<std::uint8_t> target, int targetwidth, int targetheight,
                   const char* text);
// The pen advance of the text (what PCALL_drawtext centres by).
int PCALL_textwidth(const char* text);

// ---- The situation bar --------------------------------------------------------
void PCALL_situationbar();
// Labels the three play buttons of both sides (text entries 83-88).
void PCALL_slotlabels();
void PCALL_timeoutmarks();
void PCALL_clearmarks();
// The field-direction arrow in slot 44 (ball in the positive half) or,
// mirrored, in slot 45.
void PCALL_placearrow();
// Instruction line 0-2 of practice kind 1 or 2 (null for other kinds).
const char* PCALL_instruction(int kind, int line);
// The score in score digits (0 ")", 1 "!", ... 9 "(").
void PCALL_scoredigits(char* text);
// The formation name entry of a play-call side (58 or 59) from its cursors.
void PCALL_formationtext(int side);
// Back to the values of a new match: every entry pointing to its buffer,
// buffers "-", object table and item marks empty.
void PCALL_resettexts();
