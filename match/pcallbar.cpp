// The play-call screen's text and object tables and its situation bar.
#include "match/pcallbar.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/fixed.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/input/devices.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/playbook.h"
#include "match/playselect.h"
#include "core/debug.h"
#include "sim/flow.h"
#include "sim/vocab.h"

// Keeps the text and object tables that the play-call panels show by number, and fills them for
// each play call. PCALL_resettexts points the entries at their buffers and has to run first,
// because the bar mostly rewrites buffers and leaves the pointers alone. PCALL_situationbar then
// turns the match state into text and raises rebuild counts in `pcallitems` for the drawing to
// notice. PCALL_timeoutmarks and PCALL_clearmarks work on the object slots instead. Separately,
// PCALL_setfont copies a checked font into private glyph records, from which PCALL_drawtext and
// PCALL_textwidth measure and draw labels.
const char* pcalltexts[PCALL_TEXTS] = {};
char pcalldowntext[6], pcalldistancetext[6], pcallyardtext[6];
char pcallperiodtext[5], pcallclocktext[7], pcallplayclocktext[7];
char pcallscoretext[2][6];
char pcallcounttext[2];
char pcallformationtext[2][PCALL_NAMEBYTES];
char pcallslotlabel[2][3][PCALL_SLOTLABELBYTES];
char pcallplaytext[2][9][PCALL_NAMEBYTES];
PcallItem pcallitems[PCALL_PANELS][PCALL_TEXTS];
PcallObject pcallobjects[PCALL_OBJECTS];
std::uint8_t pcallteamframe[2] = {0, 0};
PcallObject pcallflipspare;
std::span<const std::uint8_t> holdingentry69;

namespace {

// Compared for equality with `linetogain`: an exact match shows "GOAL" instead of a number of
// yards.
constexpr std::int32_t GOALLINE = 800;

const char* const INSTRUCTIONS[2][3] = {
    {"SELECT A FORMATION TO USE AS THE", "STARTING POINT FOR CREATING YOUR", "NEW PLAY."},
    {"SELECT A FORMATION AND A PLAY", "TO PRACTICE YOUR CURRENT PLAY", " AGAINST."},
};

// N is deduced from the array, so the bound cannot disagree with the buffer; a plain char* does
// not compile here. The text goes in as an argument, so a percent sign in it is copied as it
// stands.
template <std::size_t N>
void put(char (&buffer)[N], const char* text) {
  PCALL_format(buffer, N, "%s", text);
}

// The low bit keeps the index inside the two-element team arrays: 3 gives 1.
int teamof(std::uint16_t team) { return team & 1; }

// The play-call font read from `holdingentry69`: the glyphs of A-Z, 0-9,
// '-' and '.' (glyph numbers 0-37), each copied out of the entry with its
// offsets, so that the drawing never reads the entry again.
struct PcallGlyph {
  bool present = false;
  std::int32_t xoffset = 0, yoffset = 0;
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> values;  // width x height, 0 clear
};
std::array<PcallGlyph, PCALL_FONTGLYPHS> pcallglyphs;
bool pcallfontread = false;
// The smallest y offset of the font's glyphs: the top of its tallest
// glyph, which the box's y names.
std::int32_t pcallfonttop = 0;

// Low byte first. There is no bounds check here, so the caller must know that `at + 1` lies inside
// the entry.
std::uint32_t word(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}

// Reads the 4-bit glyph layout: u16 glyph count n, n u16 offsets, and at
// 2 + 2n + offset each glyph's record {i8 x offset, i8 y offset, u8 width,
// u8 height, width x height values}. Glyphs past the count are missing;
// a table or a record of glyphs 0-37 that leaves the entry refuses the
// whole font.
bool readfont(std::span<const std::uint8_t> entry) {
  if (entry.size() < 2) return false;
  const std::uint32_t n = word(entry, 0);
  // Glyph offsets count from the end of the offset table, not from the start of the entry: with n
  // = 38 the records begin at byte 78, and an offset of 0 means that byte.
  const std::size_t records = 2 + 2 * static_cast<std::size_t>(n);
  // This check also covers the reads of the offset table in the loop below, which are not tested
  // again.
  if (records > entry.size()) return false;
  // Glyphs are gathered in a local array and moved to the module's record only after the last
  // check passes, so a refusal halfway leaves no half-read font behind.
  std::array<PcallGlyph, PCALL_FONTGLYPHS> glyphs;
  std::int32_t top = 0;
  bool any = false;
  for (std::uint32_t i = 0; i < n && i < glyphs.size(); i++) {
    const std::size_t at = records + word(entry, 2 + 2 * static_cast<std::size_t>(i));
    if (at + 4 > entry.size()) return false;
    PcallGlyph& g = glyphs[i];
    // Offsets are signed: a byte of 0xFE moves the glyph by -2. Width and height stay unsigned, 0
    // to 255.
    g.xoffset = static_cast<std::int8_t>(entry[at]);
    g.yoffset = static_cast<std::int8_t>(entry[at + 1]);
    g.width = entry[at + 2];
    g.height = entry[at + 3];
    const std::size_t count = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    // The four header bytes were checked above; the size of the pixel block is known only once
    // width and height have been read, hence this second test.
    if (at + 4 + count > entry.size()) return false;
    g.values.assign(entry.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    entry.begin() + static_cast<std::ptrdiff_t>(at + 4 + count));
    g.present = true;
    // The first glyph sets the minimum outright. Starting from 0 would be wrong for a font whose
    // offsets are all positive: offsets 3 and 5 must give 3.
    top = any ? std::min(top, g.yoffset) : g.yoffset;
    any = true;
  }
  pcallglyphs = std::move(glyphs);
  pcallfonttop = top;
  return true;
}

// A character the labels draw: A-Z, 0-9, '-' and '.'.
bool inset(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The glyph number of a character of the set.
int glyphof(char c) {
  // Examples: 'C' gives 2 and '7' gives 33. Callers test with inset first, since any character
  // outside the set would fall through to 37, the glyph of '.'.
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return 26 + (c - '0');
  return c == '-' ? 36 : 37;
}

// The pen advance of a character: 2 pixels for a blank or an apostrophe,
// the glyph's width for a character of the set the font has a glyph for,
// else nothing.
int advanceof(char c) {
  // Without a font even blanks have no width, so the text width is 0 and the pen stays where it
  // starts.
  if (!pcallfontread) return 0;
  if (c == ' ' || c == '\'') return 2;
  if (!inset(c)) return 0;
  const PcallGlyph& g = pcallglyphs[static_cast<std::size_t>(glyphof(c))];
  return g.present ? g.width : 0;
}

}  // namespace

// vsnprintf closes the text with a zero inside `size`, so a 6-byte buffer keeps at most five
// characters: "123456" becomes "12345". A null buffer or a size of 0 is left untouched.
void PCALL_format(char* buffer, std::size_t size, const char* format, ...) {
  if (!buffer || size == 0) return;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, size, format, args);
  va_end(args);
}

// Indexes outside the table are ignored. The item keeps its text mode; only the overload with a
// mode changes it. The count has 16 bits and wraps to 0 after 65535.
void PCALL_rebuilditem(int panel, int item) {
  if (panel < 0 || panel >= PCALL_PANELS || item < 0 || item >= PCALL_TEXTS) return;
  pcallitems[panel][item].rebuilds++;
}

void PCALL_rebuilditem(int panel, int item, std::uint8_t mode) {
  if (panel < 0 || panel >= PCALL_PANELS || item < 0 || item >= PCALL_TEXTS) return;
  pcallitems[panel][item].mode = mode;
  pcallitems[panel][item].rebuilds++;
}

void PCALL_setfont(std::span<const std::uint8_t> entry) {
  holdingentry69 = entry;
  // The old glyphs are dropped before the new entry is read, so a refused or empty entry leaves no
  // font rather than the previous one. An empty entry is a normal request and gives no diagnostic.
  pcallglyphs = {};
  pcallfonttop = 0;
  pcallfontread = !entry.empty() && readfont(entry);
  if (!entry.empty() && !pcallfontread) errorf("PCALL_setfont - the play-call font is refused: labels stay blank\n");
}

bool PCALL_hasfont() { return pcallfontread; }

int PCALL_textwidth(const char* text) {
  int width = 0;
  for (const char* s = text; s && *s; s++) width += advanceof(*s);
  return width;
}

int PCALL_drawtext(PcallBoxArea box, std::span<std::uint8_t> target, int targetwidth, int targetheight,
                   const char* text) {
  if (!text) return 0;
  // Centres by the pen advance: a box at x 10 of width 60 with a text 24 wide starts at 10 + 18 =
  // 28. A text wider than the box makes the difference negative and starts left of it, where the
  // pixel clipping below takes over.
  int pen = box.x + (box.width - PCALL_textwidth(text)) / 2;
  const int rowbytes = targetwidth / 2;
  // When the font is missing or the target is too small for its stated size, nothing is drawn, but
  // the loop still runs so that the character count is returned.
  const bool fits = pcallfontread && targetwidth > 0 && targetheight > 0 &&
                    target.size() >= static_cast<std::size_t>(rowbytes) * static_cast<std::size_t>(targetheight);
  int count = 0;
  for (const char* s = text; *s; s++, count++) {
    const int advance = advanceof(*s);
    if (fits && inset(*s) && advance > 0) {
      const PcallGlyph& g = pcallglyphs[static_cast<std::size_t>(glyphof(*s))];
      for (int r = 0; r < g.height; r++) {
        // Subtracting the font's top brings the tallest glyph to the box's y: with a top of -3, a
        // glyph with offset -1 starts two rows lower.
        const int y = box.y + g.yoffset - pcallfonttop + r;
        if (y < 0 || y >= targetheight) continue;
        for (int k = 0; k < g.width; k++) {
          const int x = pen + g.xoffset + k;
          // The limit is twice the row bytes, not the target width: with an odd width the last
          // column has no half byte in the row and would spill into the next one.
          if (x < 0 || x >= 2 * rowbytes) continue;
          const int p = g.values[static_cast<std::size_t>(r * g.width + k)] & 0x0F;
          if (!p) continue;
          std::uint8_t& b = target[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowbytes) +
                                   static_cast<std::size_t>(x / 2)];
          // Two pixels share a byte, the left one in the high half: x = 4 and x = 5 both go to
          // byte 2, high and then low. The value is ORed in, so the neighbour survives, but pixels
          // already set there mix with the new ones; the target should start cleared.
          b = static_cast<std::uint8_t>(b | ((x & 1) ? p : p << 4));
        }
      }
    }
    pen += advance;
  }
  return count;
}

// Replaces digits in place, so "17" becomes "!&". Other characters stay, and a second pass changes
// nothing because the results hold no digits.
void PCALL_scoredigits(char* text) {
  static constexpr char DIGITS[] = ")!@#$%^&*(";
  for (char* c = text; c && *c; c++)
    if (*c >= '0' && *c <= '9') *c = DIGITS[*c - '0'];
}

void PCALL_resettexts() {
  // Entries that get no buffer below, such as the instruction lines, stay null until something
  // else sets them.
  for (const char*& t : pcalltexts) t = nullptr;
  for (char* b : {pcalldowntext, pcalldistancetext, pcallyardtext, pcallscoretext[0], pcallscoretext[1]})
    PCALL_format(b, 6, "-");
  put(pcallperiodtext, "-");
  put(pcallclocktext, "-");
  put(pcallplayclocktext, "-");
  put(pcallcounttext, "-");
  for (int s = 0; s < 2; s++) {
    put(pcallformationtext[s], "-");
    for (auto& line : pcallplaytext[s]) put(line, "-");
  }
  pcalltexts[PCT_DEFSCORE] = pcallscoretext[0];
  pcalltexts[PCT_OFFSCORE] = pcallscoretext[1];
  pcalltexts[PCT_COUNTDIGIT] = pcallcounttext;
  pcalltexts[PCT_PERIOD] = pcallperiodtext;
  pcalltexts[PCT_GAMECLOCK] = pcallclocktext;
  pcalltexts[PCT_PLAYCLOCK] = pcallplayclocktext;
  pcalltexts[PCT_DOWN] = pcalldowntext;
  pcalltexts[PCT_DISTANCE] = pcalldistancetext;
  pcalltexts[PCT_YARDLINE] = pcallyardtext;
  pcalltexts[PCT_DEFFORMATION] = pcallformationtext[PCALL_DEFENSE];
  pcalltexts[PCT_OFFFORMATION] = pcallformationtext[PCALL_OFFENSE];
  for (int side = 0; side < 2; side++)
    for (int k = 0; k < 3; k++) {
      // Fifteen characters and the closing zero fill the 16-byte label exactly.
      put(pcallslotlabel[side][k], "XXXXXXXXXXXXXXX");
      pcalltexts[(side == PCALL_DEFENSE ? PCT_DEFSLOTLABELS : PCT_OFFSLOTLABELS) + k] = pcallslotlabel[side][k];
    }
  for (int j = 0; j < 9; j++) {
    pcalltexts[PCT_DEFPLAYS + j] = pcallplaytext[PCALL_DEFENSE][j];
    pcalltexts[PCT_OFFPLAYS + j] = pcallplaytext[PCALL_OFFENSE][j];
  }
  for (auto& panel : pcallitems)
    for (PcallItem& i : panel) i = PcallItem{};
  for (PcallObject& o : pcallobjects) o = PcallObject{};
  pcallflipspare = PcallObject{};
  pcallteamframe[0] = pcallteamframe[1] = 0;
}

void PCALL_formationtext(int side) {
  char* out = pcallformationtext[side & 1];
  if (gamestyle == STYLE_ARCADE) {
    PCALL_format(out, PCALL_NAMEBYTES, "-");
    return;
  }
  const PlaySelect& ps = pcallselect[side & 1];
  const int book = PCALL_bookside(side & 1);
  const auto set = PBOOK_menulist(book, ps.setlist);
  // A cursor past the end of the list, which includes an empty list, gives -1 and so an empty name
  // instead of a read outside the list.
  const int formation = ps.setcursor < set.size() ? set[ps.setcursor].id : -1;
  // Copied into a string because a string_view need not end in a zero, which "%s" relies on.
  const std::string name(formation >= 0 ? PBOOK_formationname(book, formation) : std::string_view{});
  const bool formationmode = (ps.flags & PSF_FORMATION) != 0;
  if (side == PCALL_DEFENSE || formationmode) {
    PCALL_format(out, PCALL_NAMEBYTES, "%s", name.c_str());
  } else {
    const std::string setname(formation >= 0 ? PBOOK_setname(book, formation) : std::string_view{});
    PCALL_format(out, PCALL_NAMEBYTES, "%s - %s", setname.c_str(), name.c_str());
  }
}

void PCALL_situationbar() {
  const bool practice = PCALL_inpractice();
  // Any down below 1 blanks down and distance, while only -1 blanks the play clock further on.
  const bool nodown = down < 1 || practice;
  if (nodown) {
    put(pcalldowntext, "-");
    put(pcalldistancetext, "-");
  } else {
    PCALL_format(pcalldowntext, sizeof pcalldowntext, "%d", down);
    if (linetogain == GOALLINE) {
      put(pcalldistancetext, "GOAL");
    } else {
      // Clamped before narrowing to 16 bits; otherwise 40000 would turn into -25536 and the
      // distance would be measured from the wrong side.
      const auto between = static_cast<std::int16_t>(std::clamp<std::int32_t>(linetogain, -32768, 32767));
      const auto at = static_cast<std::int16_t>(std::clamp<std::int32_t>(scrimmagey, -32768, 32767));
      // Less than a yard still reads as 1, so the bar does not show a distance of 0.
      const std::int32_t yards = std::max<std::int32_t>(1, VEC_yardsbetween(at, between));
      PCALL_format(pcalldistancetext, sizeof pcalldistancetext, "%d", static_cast<int>(yards));
    }
  }
  const auto at = static_cast<std::int16_t>(std::clamp<std::int32_t>(scrimmagey, -32768, 32767));
  PCALL_format(pcallyardtext, sizeof pcallyardtext, "%d", static_cast<int>(VEC_yardstogoal(at)));
  if (practice) {
    put(pcallperiodtext, "-");
    put(pcallclocktext, "-");
    put(pcallplayclocktext, "-");
  } else {
    if (period < 5)
      PCALL_format(pcallperiodtext, sizeof pcallperiodtext, "%d", static_cast<int>(period));
    else
      put(pcallperiodtext, "OT");
    // 125 seconds gives " 2:05": minutes are padded with a blank and seconds with a zero.
    PCALL_format(pcallclocktext, sizeof pcallclocktext, "%2d:%02d", clockseconds / 60, clockseconds % 60);
    if (down == -1)
      put(pcallplayclocktext, "-");
    else
      PCALL_format(pcallplayclocktext, sizeof pcallplayclocktext, ":%02d", ((playclock % 60) + 60) % 60);
  }
  // Relies on the six entries from period to yard line having consecutive numbers, 11 to 16.
  for (int item = PCT_PERIOD; item <= PCT_YARDLINE; item++) PCALL_rebuilditem(PANEL_SITUATION, item);

  // This changes the teams' real scores, not just the text, and must come before the scores are
  // formatted below.
  if (practice) matchteams[0].score = matchteams[1].score = 0;
  const int teams[2] = {teamof(defenseteam), teamof(offenseteam)};
  for (int s = 0; s < 2; s++) {
    PCALL_format(pcallscoretext[s], sizeof pcallscoretext[s], "%u", static_cast<unsigned>(matchteams[teams[s]].score));
    PCALL_scoredigits(pcallscoretext[s]);
    PCALL_rebuilditem(PANEL_SITUATION, s == 0 ? PCT_DEFSCORE : PCT_OFFSCORE);
  }

  PCALL_formationtext(PCALL_DEFENSE);
  PCALL_formationtext(PCALL_OFFENSE);
  PCALL_rebuilditem(PANEL_DEFFORMATION, PCT_DEFFORMATION);
  PCALL_rebuilditem(PANEL_DEFPLAY, PCT_DEFFORMATION);
  PCALL_rebuilditem(PANEL_OFFFORMATION, PCT_OFFFORMATION);
  PCALL_rebuilditem(PANEL_OFFPLAY, PCT_OFFFORMATION);

  // The digit is a character placed directly in the two-byte buffer, so the closing zero is
  // written by hand.
  pcallcounttext[0] = pcallcountdigit;
  pcallcounttext[1] = 0;
  pcalltexts[PCT_COUNTDIGIT] = pcallcounttext;
  PCALL_rebuilditem(PANEL_OFFWAIT, PCT_COUNTDIGIT);

  for (int s = 0; s < 2; s++)
    for (auto& line : pcallplaytext[s]) put(line, "-");

  if (practicemode == 1 || practicemode == 2)
    for (int i = 0; i < 3; i++) pcalltexts[PCT_INSTRUCTION + i] = PCALL_instruction(practicemode, i);
}

void PCALL_timeoutmarks() {
  const int teams[2] = {teamof(defenseteam), teamof(offenseteam)};
  for (int s = 0; s < 2; s++) {
    PcallObject& team = pcallobjects[s == 0 ? PCO_DEFTEAM : PCO_OFFTEAM];
    team = PcallObject{};
    team.kind = PcallObjectKind::TeamPicture;
    team.picture = static_cast<std::int16_t>(teams[s]);
    team.frame = 2;
    team.shown = true;
    // Indexed by team number, unlike the object slots, which go by side with defense first.
    pcallteamframe[teams[s]] = 2;
    // With two timeouts left, the first two slots get a mark and the third stays empty. A count of
    // zero or less shows none.
    const int left = std::min<int>(matchteams[teams[s]].timeouts, 3);
    const int first = s == 0 ? PCO_DEFTIMEOUTS : PCO_OFFTIMEOUTS;
    for (int i = 0; i < 3; i++) {
      PcallObject& mark = pcallobjects[first + i];
      mark = PcallObject{};
      if (i < left) {
        mark.kind = PcallObjectKind::TimeoutMark;
        mark.shown = true;
      }
    }
  }
  PCALL_placearrow();
}

// Kinds count from 1 and lines from 0; anything else gives null before the table is touched.
const char* PCALL_instruction(int kind, int line) {
  if ((kind != 1 && kind != 2) || line < 0 || line > 2) return nullptr;
  return INSTRUCTIONS[kind - 1][line];
}

void PCALL_placearrow() {
  // The arrow points into the half the ball lies in.
  const bool positive = scrimmagey > 0;
  PcallObject arrow;
  arrow.kind = PcallObjectKind::BankPicture;
  arrow.picture = PCALL_PICARROW;
  arrow.shown = true;
  arrow.mirrored = !positive;
  // Both slots are written each time, so the arrow of the previous call disappears when the ball
  // changes halves. A ball at exactly 0 counts as the mirrored side.
  pcallobjects[PCO_ARROW] = positive ? arrow : PcallObject{};
  pcallobjects[PCO_ARROWMIRRORED] = positive ? PcallObject{} : arrow;
}

void PCALL_clearmarks() {
  for (int slot : {PCO_ARROW, PCO_ARROWMIRRORED, PCO_FLIP, PCO_DEFTEAM, PCO_OFFTEAM})
    pcallobjects[slot] = PcallObject{};
  // Six slots cover both teams, since the offense's three timeout slots (41 to 43) follow directly
  // on the defense's (38 to 40).
  for (int i = 0; i < 6; i++) pcallobjects[PCO_DEFTIMEOUTS + i] = PcallObject{};
  for (int i = 0; i < 11; i++) {
    pcallobjects[PCO_OFFMARKERS + i] = PcallObject{};
    pcallobjects[PCO_DEFMARKERS + i] = PcallObject{};
  }
  pcallflipspare = PcallObject{};
  // Both frames become 2, the value PCALL_timeoutmarks also sets, whereas PCALL_resettexts puts
  // them at 0.
  pcallteamframe[0] = pcallteamframe[1] = 2;
}

namespace {

// The name of the key bound to a button in a keyboard's match
// configuration: the first of its entries 8 to 15 that sets the button;
// key code 0's name when none does.
void keylabel(int controller, std::uint32_t button, char* out, std::size_t size) {
  int code = 0;
  // Without a configuration the code stays 0, so the label is still written, with key code 0's
  // name.
  if (const ControlConfig* config = CTRL_config(controller, 0))
    for (int i = 8; i <= 15; i++) {
      const ControlBinding& b = config->bindings[static_cast<std::size_t>(i)];
      if (b.source == BIND_KEY && (b.flag & button) != 0) {
        code = static_cast<int>(b.bit & 0xFF);
        break;
      }
    }
  char name[32] = {};
  CTRL_keyname(code, name);
  PCALL_format(out, size, "%s", name);
}

}  // namespace

void PCALL_slotlabels() {
  // The order matters: mask k belongs to label k, the one that reads "BTN k + 1" on other devices.
  static constexpr std::uint32_t BUTTONS[3] = {0x80000000u, 0x40000000u, 0x20000000u};
  for (int side : {PCALL_DEFENSE, PCALL_OFFENSE}) {
    const std::uint16_t byte = PCALL_controller(side);
    const int controller = byte & 0x3F;
    for (int k = 0; k < 3; k++) {
      char* out = pcallslotlabel[side][k];
      // The low six bits of the value are the controller number; with neither of the two bits
      // above them set, the side gets "-" and no device is asked.
      if (!(byte & 0xC0))
        PCALL_format(out, PCALL_SLOTLABELBYTES, "-");
      else if (CTRL_devicekind(controller) == INPUT_KEYBOARD)
        keylabel(controller, BUTTONS[k], out, PCALL_SLOTLABELBYTES);
      else
        PCALL_format(out, PCALL_SLOTLABELBYTES, "BTN %d", k + 1);
    }
  }
  // In practice the defense shows the offense's labels. This has to follow the loop above, which
  // would otherwise overwrite the copies.
  if (PCALL_inpractice())
    for (int k = 0; k < 3; k++)
      PCALL_format(pcallslotlabel[PCALL_DEFENSE][k], PCALL_SLOTLABELBYTES, "%s", pcallslotlabel[PCALL_OFFENSE][k]);
  for (int k = 0; k < 3; k++) {
    pcalltexts[PCT_DEFSLOTLABELS + k] = pcallslotlabel[PCALL_DEFENSE][k];
    pcalltexts[PCT_OFFSLOTLABELS + k] = pcallslotlabel[PCALL_OFFENSE][k];
    PCALL_rebuilditem(PANEL_DEFPLAY, PCT_DEFSLOTLABELS + k);
    PCALL_rebuilditem(PANEL_OFFPLAY, PCT_OFFSLOTLABELS + k);
  }
}
