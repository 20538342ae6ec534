/*
 * Runs two screens, the weekly player awards and the season's MVP, which replace each other as the
 * user steps through one ring of options. On entry each builds the player map, opens its panel and
 * portraits and draws a text page; awdleave gives these back. awdremembered carries the chosen
 * option between them. Player data passes from the season record through awdplayer, which turns an
 * id and five statistics into the texts and portrait to show.
 */
#include "leaguescreens/awdscreen.h"

#include <algorithm>

#include "league/roster.h"
#include "league/statstore.h"
#include "leaguescreens/port.h"
#include "leaguescreens/recscr.h"
#include "render/2d/presenthelp.h"
#include "render/2d/prm.h"
#include "render/objects.h"

namespace {

constexpr int kAwdLogoEntry = 36;     // the awards' two logos: 36 and 37
constexpr int kAwdMvpLogoEntry = 35;  // the MVP's logo
constexpr int kAwdMvpPictureEntry = 38;  // the MVP panel's team picture
constexpr int kAwdMvpPicture = 39;
// The front-end package's panels that show the portraits and logos of the
// node entries above.
constexpr std::uint16_t kAwdPanel = 1944;
constexpr std::uint16_t kAwdMvpPanel = 1952;

const AwdscrSource kAwdLeague = {ROSTER_getplayer, ROSTER_recordcount};

// awdmvpprocess sets this before switching to the weekly screen, where awdenter reads it.
// awdmvpexit must therefore leave it alone, while awdexit clears it so that a later visit starts
// on the last offered option.
std::uint8_t awdremembered = AWARDS_NOCHOICE;
AwardsScreen awd{};
AwardPlayer awdmvp{};
ScrTextPage awdmvppage;
DisplayObject* awdpanel = nullptr;
PrmText awdpaneltexts[1] = {0};

DisplayLayer* awdlayer() { return SCR_manager() ? SCR_manager()->widgetlayer : nullptr; }

// The panel behind the texts (depth 8: the texts are at 4).
void awdopenpanel(std::uint16_t item) {
  if (DisplayLayer* layer = awdlayer()) {
    PrmCreate c{item, awdpaneltexts, 0, 6};
    awdpanel = OBJ_create(layer, 1, &c);
  }
}

void awdclosepanel() {
  if (awdpanel && awdlayer()) OBJ_destroy(awdlayer(), awdpanel);
  awdpanel = nullptr;
}

// The 13 bytes may be full with no terminator; the search then stops at the end of the array and
// the name has 13 characters.
std::string awdname(const std::array<char, 13>& name) {
  return std::string(name.data(), std::find(name.begin(), name.end(), '\0'));
}

// The player's record fields and recap lines from a 5-value statistics
// block; nothing for "none".
AwardPlayer awdplayer(std::uint16_t id, std::uint8_t team, const std::int16_t stats[5], const AwdscrSource& source) {
  AwardPlayer a;
  a.id = id;
  // Without a count function the limit is 0, so only ids of created players can pass.
  if (!AWARDS_isplayer(id, source.playercount ? source.playercount() : 0)) return a;
  const PlayerRecord* p = source.player ? source.player(id) : nullptr;
  if (!p) return a;
  // Set only once a record has been found; the drawing code takes a player without it as "NO
  // AWARD".
  a.shown = true;
  a.team = team;
  a.portrait = p->portrait;
  a.name = awdname(p->name);
  a.jersey = "#" + std::to_string(p->jersey);
  char lines[AWDSCR_RECAPLINES][STAT_RECAPWIDTH] = {};
  STAT_recapline(REC_code(*p), AWDSCR_RECAPLINES, lines, stats);
  for (std::size_t i = 0; i < a.recap.size(); i++) a.recap[i] = lines[i];
  return a;
}

// Puts a front-end logo in a node entry (or clears it); the logos belong
// to the front end and are never freed here.
void awdsetlogo(int entry, DisplayObject* logo) {
  PrmTable* t = SCR_slots();
  // Element 0 of the table holds the number of entries and entry n sits in element n + 1: entry 36
  // needs a count of at least 37 and is written to element 37.
  if (!t || static_cast<PrmTable>(entry) + 1 >= t[0] + 1) return;
  t[entry + 1] = reinterpret_cast<PrmTable>(logo);
  if (logo) OBJ_show(logo);
}

// Passing null when there is no award or no team clears the entry, so the logo of the week shown
// before does not stay.
void awdsetteamlogo(int entry, const AwardPlayer& p) {
  awdsetlogo(entry, p.shown && p.team != 255 ? ROSTER_teamlogo(p.team) : nullptr);
}

// The choice row and one player's block of lines (fonts: 0 the large
// one, 1 the small one, 2 the small highlight).
void awdoptionrow(ScrTextPage& page, int choice) {
  SCRTEXT_add(page, std::string("< ") + AWDSCR_optiontext(choice) + " >", 250, 64, 0);
}

void awdplayerlines(ScrTextPage& page, const AwardPlayer& p, int x, int y) {
  if (!p.shown) {
    SCRTEXT_add(page, "NO AWARD", x, y, 1);
    return;
  }
  // From y = 260 the name is at 260, the jersey at 284 and the recap lines at 308, 324 and so on.
  SCRTEXT_add(page, p.name, x, y, 0);
  SCRTEXT_add(page, p.jersey, x, y + 24, 1);
  for (std::size_t i = 0; i < p.recap.size(); i++)
    SCRTEXT_add(page, p.recap[i], x, y + 48 + 16 * static_cast<int>(i), 1);
}

void awddraw() {
  SCRTEXT_clear(awd.page);
  awdoptionrow(awd.page, awd.choice);
  SCRTEXT_add(awd.page, awd.title, 40, 124, 2);
  SCRTEXT_add(awd.page, "OFFENSIVE PLAYER OF THE WEEK", 40, 148, 1);
  SCRTEXT_add(awd.page, "DEFENSIVE PLAYER OF THE WEEK", 340, 148, 1);
  awdplayerlines(awd.page, awd.players[0], 40, 260);
  awdplayerlines(awd.page, awd.players[1], 340, 260);
  SCRTEXT_show(awd.page);
}

// The shown week's players, texts and pictures.
void awdload() {
  awd.players = AWDSCR_weekplayers(seasonrec, awd.choice, kAwdLeague);
  char title[24] = {};
  AWARDS_title(awd.choice, title);
  awd.title = title;
  for (int i = 0; i < 2; i++) {
    const AwardPlayer& p = awd.players[static_cast<std::size_t>(i)];
    // Slot 0 is written even without an award, with portrait 0, to replace the previous week's
    // picture.
    PORT_setslot(p.shown ? p.portrait : 0, i);
    awdsetteamlogo(kAwdLogoEntry + i, p);
  }
  awddraw();
}

void awdenter(void*) {
  awd = AwardsScreen{};
  STAT_buildplayermap();
  awd.count = AWARDS_optioncount(seasonrec.week);
  awd.choice = AWARDS_shownchoice(awdremembered, awd.count);
  awdopenpanel(kAwdPanel);
  // Two portrait slots, one for each award; awdload fills them, so it comes after this call.
  PORT_open(2);
  awdload();
}

EventCode awdprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEFT:
    case EV_RIGHT: {
      const int next = AWDSCR_step(awd.choice, code == EV_LEFT ? -1 : 1, awd.count);
      // With a single option, or none, the step returns the same choice and the key does nothing,
      // not even a sound.
      if (next == awd.choice) break;
      GFX_movesound();
      awd.choice = next;
      awdremembered = static_cast<std::uint8_t>(next);
      // The MVP has no weekly arrays to load, so its own screen takes over and awdload is skipped.
      if (next == AWARDS_MVP) {
        SCR_replace(&LEAGUEmvp);
        break;
      }
      awdload();
      break;
    }
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

// What both screens give back when they are left.
void awdleave(ScrTextPage& page, int firstlogo, int logos) {
  STAT_freeplayermap();
  PORT_close();
  for (int i = 0; i < logos; i++) awdsetlogo(firstlogo + i, nullptr);
  SCRTEXT_clear(page);
  awdclosepanel();
}

void awdexit(void*) {
  awdleave(awd.page, kAwdLogoEntry, 2);
  // On a change to the MVP screen this does no harm, since awdmvpenter stores its own option.
  awdremembered = AWARDS_NOCHOICE;
}

void awdmvpdraw() {
  SCRTEXT_clear(awdmvppage);
  awdoptionrow(awdmvppage, AWARDS_MVP);
  SCRTEXT_add(awdmvppage, "MOST VALUABLE PLAYER", 40, 148, 1);
  awdplayerlines(awdmvppage, awdmvp, 40, 260);
  SCRTEXT_show(awdmvppage);
}

void awdmvpenter(void*) {
  STAT_buildplayermap();
  awdremembered = AWARDS_MVP;
  const PlayerId id = seasonrec.mvp;
  std::int16_t stats[5] = {};
  // The id is checked before its season statistics are fetched; otherwise the five values stay 0.
  if (AWARDS_isplayer(id, ROSTER_recordcount())) STAT_seasonkeystats(id, stats);
  awdmvp = awdplayer(id, STAT_playerteam(id), stats, kAwdLeague);
  awdopenpanel(kAwdMvpPanel);
  RECSCR_putpicture(kAwdMvpPictureEntry, kAwdMvpPicture);
  PORT_open(1);
  PORT_setslot(awdmvp.shown ? awdmvp.portrait : 0, 0);
  awdsetteamlogo(kAwdMvpLogoEntry, awdmvp);
  awdmvpdraw();
}

EventCode awdmvpprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEFT:
    case EV_RIGHT: {
      // The full option count applies here, so right from the MVP (17) wraps to week 1 (0) and
      // left goes to week 17 (16).
      const int next = AWDSCR_step(AWARDS_MVP, code == EV_LEFT ? -1 : 1, AWARDS_OPTIONS);
      if (next == AWARDS_MVP) break;
      GFX_movesound();
      awdremembered = static_cast<std::uint8_t>(next);
      SCR_replace(&PLAYERawards);
      break;
    }
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void awdmvpexit(void*) {
  RECSCR_droppicture(kAwdMvpPictureEntry);
  awdleave(awdmvppage, kAwdMvpLogoEntry, 1);
}

constexpr const char* kAwdHelp =
    "~H ~J = CHANGE WEEK.|ESC = ~9.| |~2 OR ~3.@~4|   AWARDS = CHANGE WEEK.|   ~7 ~9.|   ~6| |~1 OR ~3.@~H ~J = "
    "CHANGE WEEK.|BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc PLAYERawards{awdenter, awdprocess, awdexit, kAwdHelp, "PLAYERawards", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
ScreenDesc LEAGUEmvp{awdmvpenter, awdmvpprocess, awdmvpexit, kAwdHelp, "LEAGUEmvp", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};

std::array<AwardPlayer, 2> AWDSCR_weekplayers(const SeasonRecord& season, int week, const AwdscrSource& source) {
  std::array<AwardPlayer, 2> out;
  const auto awards = AWARDS_week(season, week);
  for (std::size_t i = 0; i < out.size(); i++) {
    std::int16_t stats[5];
    // Reinterprets the stored unsigned words as signed, so 0xFFFF becomes -1.
    for (std::size_t k = 0; k < 5; k++) stats[k] = static_cast<std::int16_t>(awards[i].stats[k]);
    out[i] = awdplayer(awards[i].player, awards[i].team, stats, source);
  }
  return out;
}

// The remainder of a negative number is negative in C++, so count is added and the remainder taken
// again: from 0 with delta -1 and count 17 it goes -1, 16, 16.
int AWDSCR_step(int choice, int delta, int count) {
  if (count <= 0) return 0;
  return ((choice + delta) % count + count) % count;
}

const char* AWDSCR_optiontext(int choice) {
  return choice >= 0 && choice < AWARDS_OPTIONS ? AWARDS_optiontexts[static_cast<std::size_t>(choice)] : "";
}

// Pushes the screen instead of replacing the current one, so the pop on EV_START leads back to the
// caller.
EventCode RECSCR_playerawards() {
  SCR_push(AWARDS_opensmvp(seasonrec.week) ? &LEAGUEmvp : &PLAYERawards);
  return EV_NONE;
}

std::uint8_t RECSCR_awardschoice() { return awdremembered; }
AwardsScreen& RECSCR_awardsscreen() { return awd; }
AwardPlayer& RECSCR_mvpplayer() { return awdmvp; }
