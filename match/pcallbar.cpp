// The play-call screen's text and object tables and its situation bar.
#include "match/pcallbar.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/fixed.h"
#include "core/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/playbook.h"
#include "match/playselect.h"
#include "render/2d/prm.h"
#include "sim/flow.h"
#include "sim/vocab.h"

const char* pcalltexts[PCALL_TEXTS] = {};
char pcalldowntext[6], pcalldistancetext[6], pcallyardtext[6];
char pcallperiodtext[5], pcallclocktext[7], pcallplayclocktext[7];
char pcallscoretext[2][6];
char pcallcounttext[2];
char pcallformationtext[2][PCALL_NAMEBYTES];
char pcallplaytext[2][9][PCALL_NAMEBYTES];
PcallItem pcallitems[PCALL_PANELS][PCALL_TEXTS];
PcallObject pcallobjects[PCALL_OBJECTS];
std::uint8_t pcallteamframe[2] = {0, 0};
PcallObject pcallflipspare;
std::span<const std::uint8_t> holdingentry69;

namespace {

constexpr std::int32_t GOALLINE = 800;

const char* const INSTRUCTIONS[2][3] = {
    {"SELECT A FORMATION TO USE AS THE", "STARTING POINT FOR CREATING YOUR", "NEW PLAY."},
    {"SELECT A FORMATION AND A PLAY", "TO PRACTICE YOUR CURRENT PLAY", " AGAINST."},
};

template <std::size_t N>
void put(char (&buffer)[N], const char* text) {
  PCALL_format(buffer, N, "%s", text);
}

int teamof(std::uint16_t team) { return team & 1; }

// 0 when the byte is not in the font's set.
bool glyphindex(char c, std::uint32_t* index) {
  if (c >= 'A' && c <= 'Z') *index = static_cast<std::uint32_t>(c - 'A');
  else if (c >= '0' && c <= '9') *index = 26u + static_cast<std::uint32_t>(c - '0');
  else if (c == '-') *index = 36;
  else if (c == '.') *index = 37;
  else return false;
  return true;
}

// The pen advance of a character of the font's set: its glyph's width, 0
// when the font lacks it whole.
int glyphwidth(char c) {
  const char one[2] = {c, 0};
  return prmTextWidth(one, holdingentry69, 0, 0);
}

}  // namespace

void PCALL_format(char* buffer, std::size_t size, const char* format, ...) {
  if (!buffer || size == 0) return;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, size, format, args);
  va_end(args);
}

void PCALL_rebuilditem(int panel, int item) {
  if (panel < 0 || panel >= PCALL_PANELS || item < 0 || item >= PCALL_TEXTS) return;
  pcallitems[panel][item].rebuilds++;
}

void PCALL_rebuilditem(int panel, int item, std::uint8_t mode) {
  if (panel < 0 || panel >= PCALL_PANELS || item < 0 || item >= PCALL_TEXTS) return;
  pcallitems[panel][item].mode = mode;
  pcallitems[panel][item].rebuilds++;
}

int PCALL_textwidth(const char* text) {
  int width = 0;
  for (const char* s = text; s && *s; s++) {
    if (*s == ' ' || *s == '\'') {
      width += 2;
      continue;
    }
    std::uint32_t index = 0;
    if (glyphindex(*s, &index)) width += glyphwidth(*s);
  }
  return width;
}

int PCALL_drawtext(PcallBoxArea box, std::span<std::uint8_t> target, int targetwidth, int targetheight,
                   const char* text) {
  if (!text) return 0;
  int pen = box.x + (box.width - PCALL_textwidth(text)) / 2;
  int count = 0;
  const bool fits = targetwidth > 0 && targetwidth <= 255 && targetheight > 0 && targetheight <= 255 &&
                    target.size() >= static_cast<std::size_t>(targetwidth / 2) * targetheight;
  for (const char* s = text; *s; s++, count++) {
    if (*s == ' ' || *s == '\'') {
      pen += 2;
      continue;
    }
    std::uint32_t index = 0;
    if (!glyphindex(*s, &index)) continue;
    const int w = glyphwidth(*s);
    if (w <= 0) continue;
    if (fits && pen >= -128 && pen <= 127 && box.y >= -128 && box.y <= 127)
      prmBlitChar4(static_cast<std::int8_t>(pen), static_cast<std::int8_t>(box.y),
                   static_cast<std::uint8_t>(targetwidth), static_cast<std::uint8_t>(targetheight), target,
                   holdingentry69, index);
    pen += w;
  }
  return count;
}

void PCALL_scoredigits(char* text) {
  static constexpr char DIGITS[] = ")!@#$%^&*(";
  for (char* c = text; c && *c; c++)
    if (*c >= '0' && *c <= '9') *c = DIGITS[*c - '0'];
}

void PCALL_resettexts() {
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
  const int formation = ps.setcursor < set.size() ? set[ps.setcursor].id : -1;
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
  const bool nodown = down < 1 || practice;
  if (nodown) {
    put(pcalldowntext, "-");
    put(pcalldistancetext, "-");
  } else {
    PCALL_format(pcalldowntext, sizeof pcalldowntext, "%d", down);
    if (linetogain == GOALLINE) {
      put(pcalldistancetext, "GOAL");
    } else {
      const auto between = static_cast<std::int16_t>(std::clamp<std::int32_t>(linetogain, -32768, 32767));
      const auto at = static_cast<std::int16_t>(std::clamp<std::int32_t>(scrimmagey, -32768, 32767));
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
    PCALL_format(pcallclocktext, sizeof pcallclocktext, "%2d:%02d", clockseconds / 60, clockseconds % 60);
    if (down == -1)
      put(pcallplayclocktext, "-");
    else
      PCALL_format(pcallplayclocktext, sizeof pcallplayclocktext, ":%02d", ((playclock % 60) + 60) % 60);
  }
  for (int item = PCT_PERIOD; item <= PCT_YARDLINE; item++) PCALL_rebuilditem(PANEL_SITUATION, item);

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
    pcallteamframe[teams[s]] = 2;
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
  pcallobjects[PCO_ARROW] = positive ? arrow : PcallObject{};
  pcallobjects[PCO_ARROWMIRRORED] = positive ? PcallObject{} : arrow;
}

void PCALL_clearmarks() {
  for (int slot : {PCO_ARROW, PCO_ARROWMIRRORED, PCO_FLIP, PCO_DEFTEAM, PCO_OFFTEAM})
    pcallobjects[slot] = PcallObject{};
  for (int i = 0; i < 6; i++) pcallobjects[PCO_DEFTIMEOUTS + i] = PcallObject{};
  for (int i = 0; i < 11; i++) {
    pcallobjects[PCO_OFFMARKERS + i] = PcallObject{};
    pcallobjects[PCO_DEFMARKERS + i] = PcallObject{};
  }
  pcallflipspare = PcallObject{};
  pcallteamframe[0] = pcallteamframe[1] = 2;
}
