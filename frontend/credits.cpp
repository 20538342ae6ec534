/*
 * Builds two tables of credit entries and runs the screen that shows them as sliding pairs of
 * cards, or shows a scrolling page of text instead. The functions before the screen part keep no
 * state: they choose pairs, count ticks, compute slide offsets and break text into lines. The
 * screen routines put those results on the widget layer and share creditsstate, which is reset on
 * entry and exit. The chooser sets the mode at the first EV_SHOWN, and later events advance, hold,
 * scroll or leave according to that mode.
 */
#include "frontend/credits.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "audio/aud.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/shelllog.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/fehelpers.h"
#include "leaguescreens/port.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"

// ---- the tables ----

namespace {

// Invented people: first names and family names combined by index.
constexpr const char* kCreditFirst[] = {"ARNO",   "BELKA",  "CORVIN", "DASHA",   "ELVAN", "FENNA",  "GORAN",
                                        "HALDIS", "IVETTA", "JORVIK", "KESTRA",  "LIORA", "MABRY",  "NILSA",
                                        "ORRIN",  "PERLA",  "QUILLON", "RANNA",  "SELKO", "TAMSIN", "ULVAR",
                                        "VESNA",  "WENDEL"};
constexpr const char* kCreditLast[] = {"ASHGROVE", "BRINDLEY", "COLDWATER", "DUNMORROW", "EMBERLY", "FARTHINGALE",
                                       "GLENWICK", "HOLLOWAY",  "IRONVALE",  "JESSAMINE", "KILDARROW", "LUMMERTON",
                                       "MOSSBANK", "NETHERCOTT", "OAKENSHAW", "PEBBLEFORD", "QUARRELTON"};
constexpr const char* kCreditDevRoles[][3] = {
    {"LEAD PROGRAMMER", "FIELD ENGINE", "PLAY SIMULATION"},
    {"PROGRAMMER", "FRONT END", "MENUS AND SAVES"},
    {"PROGRAMMER", "PLAYER MOVES", "ANIMATION SYSTEM"},
    {"ARTIST", "STADIUMS", "FIELD TEXTURES"},
    {"ARTIST", "PLAYER MODELS", "UNIFORMS"},
    {"DESIGNER", "PLAYBOOKS", "COMPUTER COACH"},
    {"SOUND DESIGNER", "CROWD AND FIELD", "EFFECTS"},
    {"TESTER", "MATCH FLOW", "LEAGUE MODES"},
};
// Empty strings keep each row at three lines; creditsfillcard makes no text for them.
constexpr const char* kCreditProdRoles[][3] = {
    {"PRODUCER", "", ""},
    {"ASSOCIATE PRODUCER", "", ""},
    {"MARKETING", "TOLVAR BOWL", "PROMOTION"},
    {"QUALITY ASSURANCE", "LEAD", ""},
    {"QUALITY ASSURANCE", "", ""},
    {"MANUAL", "WRITING AND LAYOUT", ""},
};

// Fills the entries from index and seed alone, so a table comes out the same on each run. The seed
// shifts names, portraits and numbers: with seed 3, entry 0 is DASHA DUNMORROW with portrait 4.
template <std::size_t N, std::size_t R>
std::array<CreditEntry, N> credittable(const char* const (&roles)[R][3], int seed, bool numbered) {
  std::array<CreditEntry, N> t{};
  constexpr std::size_t F = std::size(kCreditFirst), L = std::size(kCreditLast);
  for (std::size_t i = 0; i < N; i++) {
    CreditEntry& e = t[i];
    e.flags = i + 1 == N ? CREDITF_LAST : 0;
    e.portrait = static_cast<std::uint16_t>(1 + (i * 13 + static_cast<std::size_t>(seed)) % 200);
    // Numbers run from 1 to 99 and so cannot collide with CREDITS_NONUMBER; with seed 0, entry 1
    // gets 1 + 7 = 8.
    e.number = numbered ? static_cast<std::uint16_t>(1 + (i * 7 + static_cast<std::size_t>(seed)) % 99)
                        : CREDITS_NONUMBER;
    // The list lengths 23 and 17 share no factor, so a full name repeats only after 391 entries.
    // The longest possible one, QUILLON FARTHINGALE, has 19 characters and fits the field.
    std::snprintf(e.name, sizeof e.name, "%s %s", kCreditFirst[(i + static_cast<std::size_t>(seed)) % F],
                  kCreditLast[(i * 5 + static_cast<std::size_t>(seed)) % L]);
    for (int k = 0; k < 3; k++) e.lines[k] = roles[i % R][k];
  }
  return t;
}

const std::array<CreditEntry, CREDITS_DEVELOPMENT> kCreditsDevelopment =
    credittable<CREDITS_DEVELOPMENT>(kCreditDevRoles, 0, true);
const std::array<CreditEntry, CREDITS_PRODUCTION> kCreditsProduction =
    credittable<CREDITS_PRODUCTION>(kCreditProdRoles, 3, false);

}  // namespace

const char* const CREDITS_pagetext =
    "THE TOLVAR BOWL IS THE LAST GAME OF EVERY SEASON: THE TWO BEST TEAMS OF THE LEAGUE MEET ON A NEUTRAL FIELD "
    "FOR THE TOLVAR TROPHY. THE FIRST BOWL WAS PLAYED ON A MUDDY AFTERNOON BEFORE A FEW THOUSAND FANS; TODAY THE "
    "WHOLE COUNTRY STOPS TO WATCH. THE WEEK BEFORE THE GAME THE HOST CITY HOLDS PARADES, CONCERTS AND A YOUTH "
    "TOURNAMENT, AND THE PLAYERS OF BOTH TEAMS VISIT SCHOOLS AND HOSPITALS. EVERY TEAM IN THIS GAME CAN REACH "
    "THE BOWL: WIN YOUR DIVISION, SURVIVE THE PLAYOFFS AND LIFT THE TROPHY IN SEASON MODE, OR PLAY THE BOWL "
    "ITSELF AS AN EXHIBITION WITH ANY TWO TEAMS YOU LIKE. GOOD LUCK, COACH.";

// The spans view arrays that live as long as the program. Other modes, the -1 before a choice
// included, give an empty span, which CREDITS_pair and creditsfillcard accept.
std::span<const CreditEntry> CREDITS_table(int mode) {
  if (mode == CREDITS_MODEDEVELOPMENT) return kCreditsDevelopment;
  if (mode == CREDITS_MODEPRODUCTION) return kCreditsProduction;
  return {};
}

CreditsPair CREDITS_pair(std::span<const CreditEntry> table, int next) {
  CreditsPair p;
  if (table.empty()) return p;
  if (next < 0 || static_cast<std::size_t>(next) >= table.size()) next = 0;
  p.left = next;
  // A left card on the last entry has no partner: of the 43 production entries, index 42 is shown
  // alone and the next pair starts at 0.
  if (table[static_cast<std::size_t>(next)].flags & CREDITF_LAST || static_cast<std::size_t>(next) + 1 >= table.size()) {
    p.right = -1;
    p.next = 0;
    p.last = true;
    return p;
  }
  p.right = next + 1;
  const bool rightlast = (table[static_cast<std::size_t>(next) + 1].flags & CREDITF_LAST) ||
                         static_cast<std::size_t>(next) + 2 >= table.size();
  // A right card on the last entry wraps too: of the 46 development entries, the pair 44 and 45
  // leads back to 0, not to 46.
  p.next = rightlast ? 0 : next + 2;
  return p;
}

// The blank is a space, not an empty string, so creditsfillcard still makes a text object for it.
std::string CREDITS_numbertext(std::uint16_t number) {
  return number == CREDITS_NONUMBER ? " " : std::to_string(number);
}

std::uint32_t CREDITS_tick(std::uint32_t counter, std::uint32_t ticks, bool hold, bool buttonheld, bool* due) {
  *due = false;
  if (hold) return 0;
  if (!buttonheld) counter += ticks;
  // The test is strict: at 420 the pair stays, at 421 it is due. Ticks beyond the limit are
  // dropped, not carried over to the next pair.
  if (counter > CREDITS_ADVANCETICKS) {
    *due = true;
    return 0;
  }
  return counter;
}

// Both directions share one path of distance travelled. A distance of 10 travels 1, 2, 3, 4, 5, 7,
// 9, 10, which sliding in gives the offsets 9, 8, 7, 6, 5, 3, 1, 0. A negative from mirrors the
// signs.
std::vector<int> CREDITS_slide(int from, bool in) {
  std::vector<int> out;
  const int sign = from < 0 ? -1 : 1;
  const int distance = from * sign;
  int travelled = 0, step = 1;
  for (int frame = 1; travelled < distance; frame++) {
    travelled = std::min(distance, travelled + step);
    out.push_back(sign * (in ? distance - travelled : travelled));
    if (frame % 5 == 0) step++;
  }
  // A distance of 0 skips the loop, yet creditsslide indexes size() - 1, so one offset must be
  // there.
  if (out.empty()) out.push_back(in ? 0 : from);
  return out;
}

std::vector<std::string> CREDITS_pagelines(const char* text) {
  std::vector<std::string> lines;
  std::string line;
  const char* p = text ? text : "";
  while (*p && static_cast<int>(lines.size()) < CREDITS_PAGELINES) {
    while (*p == ' ') p++;
    const char* end = p;
    while (*end && *end != ' ') end++;
    std::string word(p, end);
    p = end;
    if (word.empty()) break;
    // A word longer than a line is cut into pieces.
    while (static_cast<int>(word.size()) > CREDITS_PAGEWIDTH) {
      // The line gathered so far goes out first to keep the order. A word of 95 letters gives two
      // pieces of 40 and leaves 15 letters to start the next line.
      if (!line.empty()) lines.push_back(line);
      lines.push_back(word.substr(0, CREDITS_PAGEWIDTH));
      word.erase(0, CREDITS_PAGEWIDTH);
      line.clear();
    }
    // The joining blank counts: a line of 34 characters and a word of 5 make exactly 40 and fit, a
    // line of 35 does not.
    if (line.empty())
      line = word;
    else if (static_cast<int>(line.size() + 1 + word.size()) <= CREDITS_PAGEWIDTH)
      line += " " + word;
    else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  // The loop checks the count only between words, so the pieces of a long word or the line pushed
  // after the loop can exceed the limit.
  if (static_cast<int>(lines.size()) > CREDITS_PAGELINES) lines.resize(CREDITS_PAGELINES);
  return lines;
}

// ---- the screen ----

namespace {

constexpr int kCardTexts = 5;  // number, name, three lines
constexpr int kCardSlideX = 512, kCardSlideY = 260;
constexpr int kPageRows = 12;
constexpr int kEffectIn = 56, kEffectOut = 57, kEffectVolume = 105, kEffectPan = 16;

constexpr const char* kCreditsPairHelp =
    "SPACEBAR, ENTER = NEXT CREDIT PAIR.|TAB = HOLD CURRENT PAIR.|ESC = ~9.@SPACEBAR, ENTER = NEXT CREDIT "
    "PAIR.|TAB = HOLD CURRENT PAIR.|ESC = ~9.@BUT2 = NEXT CREDIT PAIR.|BUT3 = ~9.";
constexpr const char* kCreditsTextHelp = "~G ~I = SCROLL TEXT.|ENTER, ESC = ~9.@~G ~I = SCROLL TEXT.|BUT2, BUT3 = ~9.";

// The mode stays -1 until the chooser is answered. Object pointers are null for an empty text, a
// blank card or a row past the page's end, so code that uses them tests them first.
struct CreditsState {
  bool done = false;
  int mode = -1;
  int next = 0;
  bool last = false;
  int left = -1, right = -1;
  bool hold = false;
  std::uint32_t ticks = 0;
  bool shown = false;
  DisplayLayer* layer = nullptr;
  DisplayObject* cards[2][kCardTexts] = {};
  std::vector<std::string> page;
  int pagetop = 0;
  DisplayObject* pageobjects[kPageRows] = {};
};
CreditsState creditsstate{};

constexpr int kCardX[2] = {60, 340}, kCardY[2] = {120, 250};

void creditsfreecards() {
  for (auto& card : creditsstate.cards)
    for (DisplayObject*& o : card) {
      if (o) FE_retire(creditsstate.layer, o);
      o = nullptr;
    }
}

void creditsfreepage() {
  for (DisplayObject*& o : creditsstate.pageobjects) {
    if (o) FE_retire(creditsstate.layer, o);
    o = nullptr;
  }
}

// The card texts of an entry (a blank card for -1).
void creditsfillcard(int side, int entry) {
  // The old texts go before the early return below, so that entry -1 leaves a blank card.
  for (DisplayObject*& o : creditsstate.cards[side]) {
    if (o) FE_retire(creditsstate.layer, o);
    o = nullptr;
  }
  const std::span<const CreditEntry> table = CREDITS_table(creditsstate.mode);
  if (entry < 0 || static_cast<std::size_t>(entry) >= table.size() || !creditsstate.layer) return;
  const CreditEntry& e = table[static_cast<std::size_t>(entry)];
  // This string must live through the loop, as texts points into it.
  const std::string number = CREDITS_numbertext(e.number);
  const char* texts[kCardTexts] = {number.c_str(), e.name, e.lines[0], e.lines[1], e.lines[2]};
  for (int i = 0; i < kCardTexts; i++) {
    if (!texts[i] || !texts[i][0]) continue;
    // The number stands at the card's corner, the other texts 100 to its right and 22 apart: on
    // the left card the name is at (160, 120) and the role lines at y 142, 164 and 186.
    // creditsplace repeats this formula, so change both together.
    const int x = kCardX[side] + (i == 0 ? 0 : 100), y = kCardY[side] + (i == 0 ? 0 : 22 * (i - 1));
    creditsstate.cards[side][i] = FE_newtext(creditsstate.layer, texts[i], i == 1 ? 0 : 1, x, y, 4);
  }
  PORT_setslot(e.portrait, side);
}

// Shows the pair at next and moves next past it, so repeated calls walk through the table. The
// ticks restart to give the new pair its full time.
void creditsshowpair() {
  const CreditsPair p = CREDITS_pair(CREDITS_table(creditsstate.mode), creditsstate.next);
  creditsstate.left = p.left;
  creditsstate.right = p.right;
  creditsstate.next = p.next;
  creditsstate.last = p.last;
  creditsfillcard(0, p.left);
  creditsfillcard(1, p.right);
  creditsstate.ticks = 0;
  SHELL_step(("CREDITS pair " + std::to_string(p.left) + " " + std::to_string(p.right)).c_str());
}

// The left card moves along x, the right one along y.
void creditsplace(int dx, int dy) {
  for (int i = 0; i < kCardTexts; i++) {
    // Offsets are added to the resting place, not to the current position, so nothing accumulates
    // and offset 0 puts the card exactly at rest.
    if (DisplayObject* o = creditsstate.cards[0][i]) o->x = static_cast<std::int16_t>(kCardX[0] + (i == 0 ? 0 : 100) + dx);
    if (DisplayObject* o = creditsstate.cards[1][i]) o->y = static_cast<std::int16_t>(kCardY[1] + (i == 0 ? 0 : 22 * (i - 1)) + dy);
  }
}

void creditsslide(bool in) {
  AUD_playeffect(in ? kEffectIn : kEffectOut, kEffectVolume, kEffectPan);
  const std::vector<int> xs = CREDITS_slide(kCardSlideX, in), ys = CREDITS_slide(kCardSlideY, in);
  const std::size_t frames = std::max(xs.size(), ys.size());
  for (std::size_t f = 0; f < frames; f++) {
    // The slide of 512 takes 70 frames and the one of 260 takes 49; the min keeps the right card
    // at its last offset while the left one finishes.
    creditsplace(xs[std::min(f, xs.size() - 1)], ys[std::min(f, ys.size() - 1)]);
    FE_pump();
  }
}

// The old cards must slide out before creditsshowpair retires them, and the new ones exist only
// after it.
void creditsadvance() {
  creditsslide(false);
  creditsshowpair();
  creditsslide(true);
}

void creditsshowpage() {
  creditsfreepage();
  for (int r = 0; r < kPageRows; r++) {
    const std::size_t i = static_cast<std::size_t>(creditsstate.pagetop + r);
    if (i >= creditsstate.page.size() || !creditsstate.layer) break;
    creditsstate.pageobjects[r] = FE_newtext(creditsstate.layer, creditsstate.page[i].c_str(), 1, 80, 110 + 24 * r, 4);
  }
}

void creditspageslide(bool in) {
  AUD_playeffect(in ? kEffectIn : kEffectOut, kEffectVolume, kEffectPan);
  constexpr int kFrom = 480 + 10, kSteps = 10;
  for (int s = 1; s <= kSteps; s++) {
    // The steps are an even 49: sliding in, dy runs 441, 392 and so on down to 0; sliding out, it
    // runs from 49 to 490.
    const int dy = in ? kFrom - kFrom * s / kSteps : kFrom * s / kSteps;
    for (int r = 0; r < kPageRows; r++)
      if (DisplayObject* o = creditsstate.pageobjects[r]) o->y = static_cast<std::int16_t>(110 + 24 * r + dy);
    FE_pump();
  }
}

void creditschooser() {
  const int answer = FE_message3("SELECT CREDITS TO VIEW:", nullptr, nullptr, "DEVELOPMENT", "PRODUCTION",
                                 "TOLVAR BOWL", 0);
  // A negative answer leaves the mode at -1, and done tells creditsprocess to leave the screen.
  if (answer < 0) {
    creditsstate.done = true;
    return;
  }
  ScreenManager* m = SCR_manager();
  creditsstate.layer = m ? m->widgetlayer : nullptr;
  if (answer == 2) {
    creditsstate.mode = CREDITS_MODETEXT;
    CREDITSscreen.help = kCreditsTextHelp;
    creditsstate.page = CREDITS_pagelines(CREDITS_pagetext);
    creditsstate.pagetop = 0;
    creditsshowpage();
    creditspageslide(true);
    SHELL_step("CREDITS text page");
    return;
  }
  // The button order differs from the mode values: button 0 is development, mode 1, and button 1
  // is production, mode 0.
  creditsstate.mode = answer == 0 ? CREDITS_MODEDEVELOPMENT : CREDITS_MODEPRODUCTION;
  CREDITSscreen.help = kCreditsPairHelp;
  creditsstate.next = 0;
  creditsshowpair();
  creditsslide(true);
}

void creditsenter(void*) {
  creditsstate = CreditsState{};
  PORT_open(2);
  creditsstate.shown = true;
  SHELL_step("CREDITS_enter");
}

void creditsexit(void*) {
  // The texts are retired before the state is reset, since the reset drops the pointers and the
  // layer needed for it.
  creditsfreecards();
  creditsfreepage();
  PORT_close();
  creditsstate = CreditsState{};
}

EventCode creditsprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_SHOWN:
      // A later EV_SHOWN finds the mode set and does not ask again.
      if (creditsstate.mode < 0) {
        creditschooser();
        if (creditsstate.done) SCR_pop();
      }
      break;
    case EV_TAB:
      creditsstate.hold = !creditsstate.hold;
      // Restarting the count here gives a released pair its full time.
      creditsstate.ticks = 0;
      break;
    case EV_NONE:
      if (creditsstate.mode == CREDITS_MODEPRODUCTION || creditsstate.mode == CREDITS_MODEDEVELOPMENT) {
        bool due = false;
        creditsstate.ticks = CREDITS_tick(creditsstate.ticks, frameticks, creditsstate.hold, (CTRL_allbuttons() & CREDITS_HOLDBUTTON) != 0, &due);
        if (due) creditsadvance();
      }
      break;
    case EV_SELECT:
    case EV_START:
      GFX_selectsound();
      if (creditsstate.mode == CREDITS_MODETEXT)
        SCR_pop();
      else if (creditsstate.mode >= 0)
        creditsadvance();
      break;
    case EV_BACK:
      GFX_selectsound();
      // Only the cards slide out here; the text page does so at EV_LEAVE.
      if (creditsstate.mode == CREDITS_MODEPRODUCTION || creditsstate.mode == CREDITS_MODEDEVELOPMENT) creditsslide(false);
      SCR_pop();
      break;
    case EV_LEAVE:
      if (creditsstate.mode == CREDITS_MODETEXT) creditspageslide(false);
      break;
    case EV_UP:
    case EV_DOWN:
      if (creditsstate.mode == CREDITS_MODETEXT) {
        // The top stays between 0 and the line count less 12: a page of 20 lines scrolls as far as
        // 8, one of 12 or fewer does not move.
        const int top = std::clamp(creditsstate.pagetop + (code == EV_DOWN ? 1 : -1), 0,
                                   std::max(0, static_cast<int>(creditsstate.page.size()) - kPageRows));
        if (top != creditsstate.pagetop) {
          creditsstate.pagetop = top;
          creditsshowpage();
        }
      }
      break;
    default:
      break;
  }
  return EV_NONE;
}

}  // namespace

ScreenDesc CREDITSscreen{creditsenter, creditsprocess, creditsexit, kCreditsPairHelp, "CREDITS", SCR_NOARGUMENT,
                         SCR_ANYSLOT, SCRF_OWNBACK, 0};

CreditsView CREDITS_view() {
  CreditsView v;
  v.shown = creditsstate.shown;
  v.mode = creditsstate.mode;
  v.left = creditsstate.left;
  v.right = creditsstate.right;
  v.next = creditsstate.next;
  v.last = creditsstate.last;
  v.hold = creditsstate.hold;
  v.ticks = creditsstate.ticks;
  return v;
}
