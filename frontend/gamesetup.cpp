/*
 * Runs the exhibition set-up screen and the stadium list, and exchanges the messages by which two
 * networked machines agree on teams and start together. The choices live in gameteams and
 * matchteams, while S.sides keeps what is drawn. A local change steps the team, reloads and
 * redraws its side, then tells the peer. A received choice is stored and flagged, and setupprocess
 * draws it on its next pass. A network start needs both machines waiting before either opens the
 * controller screen.
 */
#include "frontend/gamesetup.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/random.h"
#include "league/cteam.h"
#include "league/statstore.h"
#include "match/savedgame.h"
#include "net/netgame.h"
#include "sim/control.h"
#include "league/season.h"
#include "frontend/codes.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/fetables.h"
#include "frontend/lobby.h"
#include "frontend/mainmenu.h"
#include "frontend/settings.h"
#include "gamemenus/ctrlselect.h"
#include "gamemenus/playbookselect.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/stadium.h"
#include "leaguescreens/scoutscreen.h"
#include "render/2d/fetext.h"
#include "render/2d/prm.h"
#include "render/images/box.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "ui/menu.h"
#include "ui/widget.h"


namespace {

constexpr int kHiddenFirst = 94;
constexpr int kLastTeam = 108;
constexpr int kAwayDefault = 19, kHomeDefault = 3;
constexpr int kLeagueTeams = 30;
constexpr int kBarWidth = 154;
constexpr int kSideSlots[2] = {40, 41};  // the helmets' node slots
constexpr int kPictureSlots = 42;        // the set-up screen's seven pictures, 42-48

// Puts an object into a node slot of the running screen run (the previous
// one is retired unless it is a helmet, which the front end keeps).
void setslot(int slot, DisplayObject* o) {
  PrmTable* t = SCR_slots();
  // Entry 0 of the table is its size and slot n sits at n + 1, so a size of 49 admits slots 0 to
  // 48.
  if (!t || static_cast<PrmTable>(slot + 1) >= t[0] + 1) {
    if (o) OBJ_destroyfree(o);
    return;
  }
  t[slot + 1] = reinterpret_cast<PrmTable>(o);
}

// ---- screen state ----

struct Side {
  SideState shown;
  SideState peer;       // the last message 65 of the peer for this side
  bool peerknown = false;
  // Set when a message arrives and cleared by setupprocess: redisplay reloads and draws the side,
  // while namerefresh draws it from what is already loaded.
  bool redisplay = false;
  bool namerefresh = false;
  DisplayObject* name = nullptr;
  DisplayObject* numbers[4] = {};
  DisplayObject* bars[4] = {};
  char numbertext[4][8] = {};
};

struct Setup {
  // 0 while closed or once the network start has gone through, 1 while choosing, 2 while waiting
  // for the peer. Message subtypes 3 and 4 have an effect only in state 2.
  std::uint8_t state = 0;
  // Bit 0 shows PLAY GAME, bit 1 the away team, bit 2 the home team. 7 is a local game, 5 the
  // host, 3 the client, and 0 a machine that is waiting.
  std::uint8_t visibility = 7;
  int rows = 8;
  Side sides[2];
  // Rounds left, indexed by 2 * side + league, so 3 is the home side spinning through league
  // teams. startspin keeps at most one of a side's two counters running.
  int spins[4] = {0, 0, 0, 0};
  FeMenu menu{};
  DisplayObject* panel = nullptr;
  DisplayObject* sidespanel = nullptr;
};
Setup S;

bool network() { return NETG_connectedplayer() != nullptr; }
// The match's team blocks run the other way round from gameteams and S.sides: away is side 0 but
// block 1, home is side 1 but block 0.
int block(int side) { return side == 0 ? 1 : 0; }
// The visibility bits double as permission to change a side, so clearing them also stops team
// steps and spins.
bool steppable(int side) { return (S.visibility & (side == 0 ? 2 : 4)) != 0; }
DisplayLayer* widgetlayer() { return SCR_manager() ? SCR_manager()->widgetlayer : nullptr; }

// A team's helmet (the front end's object, never freed here) in a node slot.
void sethelmet(int slot, int team) {
  DisplayObject* o = ROSTER_teamlogo(team);
  setslot(slot, o);
  if (o) OBJ_show(o);
}

// ---- the menu ----

char teamnames[2][25];
OptionEntry awayentry[1] = {{teamnames[0], nullptr}};
OptionEntry homeentry[1] = {{teamnames[1], nullptr}};
OptionList awaylist{1, 0, awayentry}, homelist{1, 0, homeentry};
OptionEntry times[2] = {{"DAY", nullptr}, {"NIGHT", nullptr}};
OptionEntry weathers[4] = {{"FAIR", nullptr}, {"RAIN", nullptr}, {"WIND", nullptr}, {"SNOW", nullptr}};
OptionEntry offon[2] = {{"OFF", nullptr}, {"ON", nullptr}};
OptionList timelist{2, 0, times}, weatherlist{4, 0, weathers}, modlist{2, 0, offon};

EventCode playgameitem(ScreenItem*) { return FE_playgame(); }
EventCode stadiumitem(ScreenItem*) {
  SCR_push(&STADIUMselect);
  return EV_SELECT;
}
EventCode scoutitem(ScreenItem*) {
  SCOUT_setteams(S.sides[1].shown.team, S.sides[0].shown.team);
  return SCOUT_open();
}

PrmText setuptexts[2 * FE_SETUPITEMS + 1];
MenuSpec setupspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FE_SETUPITEMS + 1, FE_SETUPITEMS,
                   FE_SETUPITEMS, FE_setupitems, nullptr};

// ---- sides ----

void loadratings(int side, int team) {
  // Loads straight into the match's own team block, so showing a team also fills its roster there.
  // The ratings below are worked out from those records.
  MatchTeam& t = matchteams[block(side)];
  ROSTER_getteaminfo(team, &t.info);
  // A custom team carries its own player records, which are copied slot by slot.
  if (CTEAM_iscustom(team)) {
    if (CustomTeam* c = CTEAM_get(team)) {
      for (int i = 0; i < ROSTER_SLOTS; i++) {
        t.ids[i] = c->team.roster[i];
        t.records[i] = c->players[i];
      }
    }
  } else {
    // The ids must be fetched first, because the records are loaded by them.
    ROSTER_getteamplayers(team, t.ids.data());
    ROSTER_loadteamplayers(team, t.ids.data(), t.records.data());
  }
  SideState& s = S.sides[side].shown;
  const int defbook = t.info.defplaybook;
  s.ratings = {ROSTER_teamrating(t.records.data(), defbook), ROSTER_offenserating(t.records.data()),
               ROSTER_defenserating(t.records.data(), defbook), ROSTER_specialrating(t.records.data())};
  const std::string name(REC_text(t.info.shortname));
  std::snprintf(s.name, sizeof s.name, "%s", name.c_str());
}

// The name a side shows: its playbook's team when another team's
// playbook is chosen for it.
void sidename(int side, const char* teamname, char* out, std::size_t size) {
  // A value from PBSEL_TEAMS up names no team, and the side then shows its own name.
  const std::uint16_t book = matchteams[block(side)].playbookoverride;
  const TeamRecord* r = book < PBSEL_TEAMS ? ROSTER_teamrec(book) : nullptr;
  if (r && static_cast<int>(book) != S.sides[side].shown.team && r->info.shortname[0]) {
    std::snprintf(out, size, "%s", std::string(REC_text(r->info.shortname)).c_str());
    return;
  }
  std::snprintf(out, size, "%s", teamname);
}

// Draws from the stored side state without reloading it. With no widget layer only the menu text
// is refreshed.
void drawside(int side) {
  Side& d = S.sides[side];
  // The name is written into the buffer that the menu's option entry points at, so it must be
  // ready before the item is redrawn.
  sidename(side, d.shown.name, teamnames[side], sizeof teamnames[side]);
  if (S.menu.menu) MENU_redrawitem(S.menu.menu, &FE_setupitems[side == 0 ? SETUP_AWAY : SETUP_HOME]);
  DisplayLayer* layer = widgetlayer();
  if (!layer) return;
  const int x = side == 0 ? 60 : 360;
  for (int k = 0; k < 4; k++) {
    const int value = d.shown.ratings[static_cast<std::size_t>(k)];
    const int y = 340 + 24 * k;
    FE_retire(layer, d.numbers[k]);
    std::snprintf(d.numbertext[k], sizeof d.numbertext[k], "%d", value);
    d.numbers[k] = FE_newtext(layer, d.numbertext[k], FE_font(1), x, y, 4);
    // The bar keeps its object; only its length follows the rating.
    const int length = kBarWidth - FE_ratingbar(value);
    if (!d.bars[k]) {
      BoxSpec bar{BOX_OUTLINE, {240, 208, 64}, {176, 128, 24}, static_cast<std::int16_t>(x + 50),
                  static_cast<std::int16_t>(y + 2), 1, 10, 0, 0, 0, 4};
      d.bars[k] = OBJ_create(layer, 17, &bar);
    }
    if (d.bars[k]) {
      auto* box = static_cast<BoxObject*>(d.bars[k]->instance);
      // A rating without any length hides the bar, and its width stays at 1 rather than 0.
      box->desc.w = static_cast<std::int16_t>(length > 0 ? length : 1);
      if (length > 0)
        OBJ_show(d.bars[k]);
      else
        OBJ_hide(d.bars[k]);
    }
  }
  sethelmet(kSideSlots[side], d.shown.team);
}

// FE_showside: the peer's side from its last message, the own side from the
// league model.
void showside(int side) {
  Side& d = S.sides[side];
  const int team = gameteams[side];
  // The peer's ratings and name come from its message, so this branch leaves the match team block
  // alone. Messages set peerknown just for the peer's side, so the own side takes the other branch
  // even after visibility has dropped to 0.
  if (network() && !steppable(side) && d.peerknown) {
    d.shown = d.peer;
  } else {
    d.shown.team = team;
    loadratings(side, team);
  }
  drawside(side);
}

// Bit 15 of a team word is the side and the low 15 bits are the number: 0x8003 is team 3 on the
// home side.
int sideofteamword(int word) { return (word & 0x8000) ? 1 : 0; }

// The message copies ratings and name from the side's shown state, so showside must run first or
// the peer gets the previous team's figures.
void sendside(int side) { FE_netsendteam(1, gameteams[side] | (side ? 0x8000 : 0)); }

// PLAYBOOKselect's choice for a side (stored in the side's match team
// block by the list): the peer hears of it; the name follows when the
// screen comes back.
void setupbooktold(int side, int team) { FE_netsendteam(2, team | (side ? 0x8000 : 0)); }

bool refuse65(const char* why) {
  errorf("FE_netreceiveteam - MESSAGE %d DROPPED: %s\n", TEAMMSG65, why);
  return false;
}

// Changes the team number alone. Loading and drawing are left to the caller, so a spin can take
// several steps for one reload.
void stepside(int side, bool forward, int count, int leagueorder) {
  const int t = gameteams[side];
  gameteams[side] = forward ? FE_nextteam(t, count, leagueorder) : FE_prevteam(t, count, leagueorder);
}

void changeside(int side, bool forward) {
  if (!steppable(side)) return;
  stepside(side, forward, FE_ALLTEAMS, 0);
  FE_pump();
  FE_pump();
  showside(side);
  sendside(side);
}

// Compares addresses, so the item must come from FE_setupitems; -1 means a row that belongs to
// neither side.
int sideofitem(const ScreenItem* item) {
  if (item == &FE_setupitems[SETUP_AWAY]) return 0;
  if (item == &FE_setupitems[SETUP_HOME]) return 1;
  return -1;
}

void startspin(int side, bool league) {
  if (!steppable(side)) return;
  const int n = 2 * side + (league ? 1 : 0);
  // A draw below 35 gives 7 to 41 rounds.
  S.spins[n] = 7 + static_cast<int>(SYS_randrange(35));
  // Starting one kind of spin ends the side's other kind.
  S.spins[2 * side + (league ? 0 : 1)] = 0;
}

// Runs one round per spinning side on each pass of setupprocess. A round takes a random number of
// steps, possibly none, and is counted down either way.
void runspins() {
  for (int side = 0; side < 2; side++) {
    if (!steppable(side)) continue;
    int* counter = S.spins[2 * side] ? &S.spins[2 * side] : S.spins[2 * side + 1] ? &S.spins[2 * side + 1] : nullptr;
    if (!counter) continue;
    const bool league = counter == &S.spins[2 * side + 1];
    GFX_movesound();
    const int moves = static_cast<int>(SYS_randrange(5));
    for (int i = 0; i < moves; i++) stepside(side, true, league ? kLeagueTeams : FE_ALLTEAMS, league ? 1 : 0);
    const int other = 1 - side;
    const bool otherspins = S.spins[2 * other] || S.spins[2 * other + 1];
    FE_pump();
    // A side spinning alone pumps twice and two sides pump once each, so a pass takes about the
    // same number of pumps in both cases.
    if (!otherspins) FE_pump();
    showside(side);
    sendside(side);
    (*counter)--;
  }
}

void waitpanel(const char* text) {
  static PrmText lines[4];
  lines[0] = 3;
  lines[1] = reinterpret_cast<PrmText>(text);
  lines[2] = reinterpret_cast<PrmText>("");
  lines[3] = reinterpret_cast<PrmText>("");
  if (DisplayLayer* layer = widgetlayer()) {
    PrmCreate c{808, lines, 0, 3};
    S.panel = OBJ_create(layer, 1, &c);
  }
}

// Clears the pointer, so both the network start and setupexit can call this, whichever comes
// first.
void freepanel() {
  if (S.panel) FE_retire(widgetlayer(), S.panel);
  S.panel = nullptr;
}

// ---- GAMEsetup ----

void setupenter(void*) {
  // 1. A new set-up: no spin running, nothing heard from the peer.
  S.state = 0;
  for (int& n : S.spins) n = 0;
  for (Side& d : S.sides) {
    d.peerknown = d.redisplay = d.namerefresh = false;
    d.peer = SideState{};
  }
  // Paired with STAT_freeplayermap in setupexit.
  STAT_buildplayermap();
  // 2.
  const bool net = network();
  // The team numbers are corrected before the menu, ratings or messages use them.
  for (int side = 0; side < 2; side++) gameteams[side] = static_cast<std::uint16_t>(FE_checkteam(gameteams[side], side, net));
  // 4. The panels of the two sides and the screen's pictures.
  if (DisplayLayer* layer = widgetlayer()) {
    PrmCreate c{FE_SETUPSIDESITEM, nullptr, 0, 8};
    S.sidespanel = OBJ_create(layer, 1, &c);
  }
  // Entries from 0 up are picture numbers for STPIX_object; a negative entry is a sprite number
  // with its sign turned, so -165 loads sprite 165.
  const int stpix[7] = {30, 31, -165, -164, 23, 18, 20};
  for (int i = 0; i < 7; i++) {
    const int slot = kPictureSlots + i;
    if (stpix[i] >= 0)
      setslot(slot, STPIX_object(stpix[i], 4));
    else
      SCR_newsprite(static_cast<std::uint32_t>(-stpix[i]), slot, 4);
  }
  FE_gamemode = FEMODE_EXHIBITION;
  // 5.
  timelist.current = matchnight ? 1 : 0;
  // A weather value outside the four entries shows as FAIR.
  weatherlist.current = static_cast<std::uint8_t>(matchweather < 4 ? matchweather : 0);
  modlist.current = FE_modrosters ? 1 : 0;
  if (NETG_localplayer()) {
    S.rows = 3;
    S.visibility = NETG_ishost(1) ? 5 : 3;
  } else {
    S.rows = 8;
    S.visibility = 7;
  }
  // 6.
  setuptexts[0] = 2 * FE_SETUPITEMS;
  for (int i = 1; i <= 2 * FE_SETUPITEMS; i++) setuptexts[i] = 0;
  FE_buildmenu(&S.menu, FE_SETUPMENUITEM, setuptexts, &setupspec);
  if (S.menu.menu) {
    // The first three rows follow the visibility bits in item order. The others depend on the row
    // count, which hides them in a network game.
    for (int i = 0; i < 3; i++) MENU_showitem(S.menu.menu, &FE_setupitems[i], (S.visibility >> i) & 1);
    for (int i = 3; i < FE_SETUPITEMS; i++) MENU_showitem(S.menu.menu, &FE_setupitems[i], S.rows > 3 ? 1 : 0);
  }
  // 7.
  for (int side = 0; side < 2; side++) showside(side);
  if (NETG_localplayer()) {
    // The host owns the home side and the client the away side. Sending it now lets the peer show
    // this side before anything is changed.
    const int own = NETG_ishost(1) ? 1 : 0;
    sendside(own);
  }
  S.state = 1;
}

EventCode setupprocess(void*, Control*, EventCode code) {
  // 1.
  for (int side = 0; side < 2; side++) {
    Side& d = S.sides[side];
    // showside already draws, so this flag alone covers a new team together with its name.
    if (d.redisplay) showside(side);
    if (d.namerefresh) drawside(side);
    d.redisplay = d.namerefresh = false;
  }
  ScreenItem* current = S.menu.menu ? MENU_currentitem(S.menu.menu) : nullptr;
  const int side = sideofitem(current);
  switch (code) {
    case EV_LEFT:
    case EV_OPTIONDOWN:
      if (side >= 0) changeside(side, false);
      break;
    case EV_RIGHT:
    case EV_OPTIONUP:
      if (side >= 0) changeside(side, true);
      break;
    case EV_SELECT:
      // On a team row this opens the playbook list; on other rows nothing is done here, since
      // those items have their own actions or options.
      if (side >= 0) {
        GFX_selectsound();
        PRAC_pushplaybookselect(side, setupbooktold);
      }
      break;
    case EV_START:
      GFX_selectsound();
      FE_playgame();
      break;
    case EV_BACK:
      // The screen is flagged SCRF_OWNBACK and so has to pop itself. With a peer connected, BACK
      // does nothing.
      if (!network()) {
        GFX_selectsound();
        SCR_pop();
      }
      break;
    // The numbers and bars are handed to the slide list while still alive; setupexit retires them.
    case EV_LEAVE:
      for (Side& d : S.sides)
        for (int k = 0; k < 4; k++)
          for (DisplayObject* o : {d.numbers[k], d.bars[k]})
            if (o) {
              const SlideRequest r{o, static_cast<std::uint16_t>(640 + 10), 0, 0};
              FELIST_add(&r);
            }
      break;
    case EV_PAIRPREVIOUS:
      startspin(0, true);
      break;
    case EV_PAIRNEXT:
      startspin(1, true);
      break;
    case EV_SECONDPAIRA:
      startspin(0, false);
      break;
    case EV_SECONDPAIRB:
      startspin(1, false);
      break;
    default:
      break;
  }
  // Runs whatever the event was, so spins go on without input, and one started above takes its
  // first round in the same pass.
  runspins();
  return EV_NONE;
}

void setupexit(void*) {
  // 1.
  freepanel();
  S.state = 0;
  PACK_waitloads(0);
  STAT_freeplayermap();
  // 2.
  if (NETG_ishost(0)) {
    matchweather = weatherlist.current;
    matchnight = timelist.current;
    FE_modrosters = modlist.current;
  }
  const int home = gameteams[1];
  // Puts the home team into match block 0 and, unless the player picked a stadium, uses that
  // team's own. A team without a record gives stadium 0.
  const auto takehome = [home] {
    ROSTER_getteaminfo(home, &matchteams[0].info);
    if (!FE_stadiumchosen) {
      const TeamRecord* r = ROSTER_teamrec(home);
      matchstadium = r ? r->info.stadium : 0;
    }
  };
  // 3.
  if (network() && NETG_ishost(1)) {
    // The home team and stadium must be in place before the settings are applied. A connected
    // client skips this step and the local one below.
    takehome();
    FE_applysettings();
  }
  // 4.
  DisplayLayer* layer = widgetlayer();
  for (Side& d : S.sides)
    for (int k = 0; k < 4; k++) {
      FE_retire(layer, d.numbers[k]);
      FE_retire(layer, d.bars[k]);
      d.numbers[k] = d.bars[k] = nullptr;
    }
  for (int i = 0; i < 7; i++) SCR_freeslot(kPictureSlots + i);
  // The helmets belong to the front end, so their slots are merely emptied, while the pictures'
  // slots above are freed.
  for (int slot : kSideSlots) setslot(slot, nullptr);
  if (S.sidespanel) FE_retire(layer, S.sidespanel);
  S.sidespanel = nullptr;
  // 5.
  if (!network()) takehome();
  // 6.
  FE_freemenu(&S.menu);
  for (int i = 0; i < 3; i++) FE_pump();
}

// ---- STADIUMselect ----

constexpr int kStadiumRows = 12;
// This array, forecasts, stadiumitems and listtexts run in parallel: one index is one list row.
// stadiumenter fills them together, and only the first stadiumcount entries are valid.
int stadiumids[FE_STADIUMS];
int stadiumcount = 0;
Forecast forecasts[FE_STADIUMS];
ScreenItem stadiumitems[FE_STADIUMS];
char listtexts[FE_STADIUMS][24];
PrmText stadiumtexts[kStadiumRows + 1];
MenuSpec stadiumspec{MENUF_SOUNDS, 0, nullptr, 0, 1, 1, kStadiumRows, 0, stadiumitems, nullptr};
FeMenu stadiummenu{};
DisplayObject* description[7] = {};
char descriptiontexts[7][32];
// The row whose details are on screen, or -1 for none. It spares a redraw while the cursor rests
// and stands in for the cursor if there is no menu.
int describedrow = -1;

// The row is the item's distance from the start of the array; an item beyond the filled rows
// counts as row 0.
int rowofitem(const ScreenItem* item) {
  const std::ptrdiff_t n = item - stadiumitems;
  return n >= 0 && n < stadiumcount ? static_cast<int>(n) : 0;
}

// The match takes over the very forecast that was shown. FE_stadiumchosen keeps setupexit from
// replacing the pick with the home team's stadium.
void choosestadium(int row) {
  GFX_selectsound();
  matchstadium = static_cast<std::uint16_t>(stadiumids[row]);
  matchweather = forecasts[row].weather;
  matchnight = forecasts[row].night;
  FE_stadiumchosen = 1;
  SCR_pop();
}

EventCode stadiumaction(ScreenItem* item) {
  choosestadium(rowofitem(item));
  return EV_NONE;
}

// Draws the night first, so a stadium without weather can still get a night game.
Forecast drawforecast(int stadium) {
  Forecast f{};
  f.night = SYS_randrange(100) >= 70 ? 1 : 0;
  const StadiumEntry& s = FE_stadium(stadium);
  if (s.flags & STADF_NOWEATHER) return f;
  const TeamRecord* r = ROSTER_teamrec(STAD_hometeam(stadium));
  if (!r) return f;
  // The chances are parts of 255 and are tried in turn, each after the earlier ones missed. With
  // rain and snow both at 51, rain comes in 20% of draws and snow in 20% of the remaining 80%,
  // which is 16%.
  if (SYS_randrange(255) < r->info.rainchance)
    f.weather = 1;
  else if (SYS_randrange(255) < r->info.snowchance)
    f.weather = 3;
  else if (!(s.flags & STADF_NOWIND) && SYS_randrange(255) < r->info.windchance)
    f.weather = 2;
  // Fair weather gets a second chance at night: 30% plus an eighth of the other 70%, or about 39%
  // in total.
  if (f.weather == 0 && SYS_randrange(8) == 2) f.night = 1;
  return f;
}

// The text takes its weather from forecasts, so the list has to be filled before this is called. A
// row out of range changes nothing.
void describe(int row) {
  if (row < 0 || row >= stadiumcount) return;
  describedrow = row;
  FE_stadiumdescription(stadiumids[row], descriptiontexts);
  // The current match stadium shows the match's weather as its forecast.
  DisplayLayer* layer = widgetlayer();
  for (int i = 0; i < 7; i++) {
    FE_retire(layer, description[i]);
    description[i] = FE_newtext(layer, descriptiontexts[i], FE_font(i == 0 ? 2 : 1), 360, 100 + 26 * i, 4);
  }
  sethelmet(kSideSlots[0], STAD_hometeam(stadiumids[row]));
}

void stadiumenter(void*) {
  stadiumcount = 0;
  for (int id = 0; id < FE_STADIUMS; id++) {
    // The default listing; an entry in FE_stadiumcodes overrides it, so a stadium with a code
    // appears only once the code is entered, even if its id is below 30.
    bool listed = id < 30 || id == FE_ALLSTARSTADIUM || id == FE_TITLESTADIUM;
    for (const CodeEntry& c : FE_stadiumcodes)
      if (c.number == id) listed = FE_codeentered(c.code) == 1;
    if (!listed) continue;
    stadiumids[stadiumcount] = id;
    // Forecasts are drawn anew on each visit. The current match stadium is the exception, because
    // the next line puts the match's own weather back.
    forecasts[stadiumcount] = drawforecast(id);
    if (id == matchstadium) forecasts[stadiumcount] = Forecast{static_cast<std::uint8_t>(matchweather & 3),
                                                                static_cast<std::uint8_t>(matchnight ? 1 : 0)};
    std::snprintf(listtexts[stadiumcount], sizeof listtexts[stadiumcount], "%s", FE_stadiumlisttext(id));
    stadiumitems[stadiumcount] = ScreenItem{listtexts[stadiumcount], 0, 0, nullptr, stadiumaction};
    stadiumcount++;
  }
  // Row 25 is the starting row when the match stadium is not listed, and row 0 if the list is too
  // short for that.
  int row = 25;
  for (int i = 0; i < stadiumcount; i++)
    if (stadiumids[i] == matchstadium) row = i;
  if (row >= stadiumcount) row = 0;
  // The number of rows is known only now and must be set before the menu is built.
  stadiumspec.count = static_cast<std::uint8_t>(stadiumcount);
  stadiumtexts[0] = kStadiumRows;
  for (int i = 1; i <= kStadiumRows; i++) stadiumtexts[i] = 0;
  FE_buildmenu(&stadiummenu, FE_STADIUMITEM, stadiumtexts, &stadiumspec);
  if (stadiummenu.menu) MENU_selectitem(stadiummenu.menu, &stadiumitems[row]);
  describe(row);
}

EventCode stadiumprocess(void*, Control*, EventCode code) {
  ScreenItem* item = stadiummenu.menu ? MENU_currentitem(stadiummenu.menu) : nullptr;
  int row = item ? rowofitem(item) : describedrow;
  switch (code) {
    case EV_PAIRPREVIOUS:
    case EV_PAIRNEXT:
      // The random row is also selected in the menu; otherwise the next pass would read the old
      // cursor row and describe that again.
      row = static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(stadiumcount)));
      if (stadiummenu.menu) MENU_selectitem(stadiummenu.menu, &stadiumitems[row]);
      break;
    case EV_START:
      choosestadium(row);
      // The screen has already been popped, so the description is not touched again.
      return EV_NONE;
    case EV_BACK:
      GFX_selectsound();
      break;
    default:
      break;
  }
  if (row != describedrow) describe(row);
  return EV_NONE;
}

void stadiumexit(void*) {
  DisplayLayer* layer = widgetlayer();
  for (DisplayObject*& o : description) {
    FE_retire(layer, o);
    o = nullptr;
  }
  describedrow = -1;
  setslot(kSideSlots[0], nullptr);
  FE_freemenu(&stadiummenu);
}

constexpr const char* kSetupHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE TEAM OR OPTION.|ENTER = SELECT PLAYBOOK.|SPACEBAR = PLAY GAME.|ESC = "
    "MAIN MENU.";
constexpr const char* kStadiumHelp = "~G ~I = MOVE CURSOR.|ENTER = CHOOSE STADIUM.|ESC = GAME SETUP.";

}  // namespace

// The order is fixed: code picks items by the SETUP_ indexes, and the first three line up with the
// visibility bits.
ScreenItem FE_setupitems[FE_SETUPITEMS] = {
    {"PLAY GAME", 0, 0, nullptr, playgameitem},
    {"AWAY TEAM", ITEMF_OPTIONS, ITEMF2_STEPS | ITEMF2_NOROUTINE, &awaylist, nullptr},
    {"HOME TEAM", ITEMF_OPTIONS, ITEMF2_STEPS | ITEMF2_NOROUTINE, &homelist, nullptr},
    {"STADIUM SELECT", 0, 0, nullptr, stadiumitem},
    {"TIME", ITEMF_OPTIONS, 0, &timelist, nullptr},
    {"WEATHER", ITEMF_OPTIONS, 0, &weatherlist, nullptr},
    {"MOD ROSTERS", ITEMF_OPTIONS, 0, &modlist, nullptr},
    {"SCOUTING REPORT", 0, 0, nullptr, scoutitem},
};

ScreenDesc GAMEsetup{setupenter, setupprocess, setupexit, kSetupHelp, "GAMEsetup", SCR_NOARGUMENT, SCR_ANYSLOT,
                     SCRF_OWNBACK, 0};
ScreenDesc STADIUMselect{stadiumenter, stadiumprocess, stadiumexit, kStadiumHelp, "STADIUMselect", SCR_NOARGUMENT,
                         SCR_ANYSLOT, 0, 0};

// Returns the part of the 154 wide bar left empty. A rating of 65 gives 65 * 10 / 13 = 50, so 154
// - 100 = 54 and drawside draws 100. The cap of 77 is reached at 101, and negative ratings count
// as 0.
int FE_ratingbar(int value) { return kBarWidth - 2 * std::min(77, std::max(0, value) * 10 / 13); }

int FE_checkteam(int team, int side, bool net) {
  const int r = ROSTER_teamcount(), m = CTEAM_count();
  const int fallback = side == 0 ? kAwayDefault : kHomeDefault;
  const bool custom = CTEAM_iscustom(team) != 0;
  // In a local game a custom number past the stored teams, such as r + m itself, becomes team 0
  // rather than the side's default.
  if (custom && !net && team >= r + m) return 0;
  // Numbers above 108 stand only for an existing custom team in a local game. In a network game
  // they fall back to 19 for away or 3 for home.
  if (team < 0 || (team > kLastTeam && !(custom && !net && team < r + m))) return fallback;
  // Teams 94 to 108 also have to be available, or the side gets its default.
  if (team >= kHiddenFirst && team <= kLastTeam && !FE_teamavailable(team)) return fallback;
  return team;
}

EventCode FE_playgame() {
  const bool net = NETG_localplayer() != nullptr;
  const bool host = NETG_ishost(1) != 0;
  for (int side = 0; side < 2; side++) {
    // A machine checks just the side it controls: both in a local game, home for the host and away
    // for the client.
    const bool controlled = !net || (side == 0 && !host) || (side == 1 && host);
    const int team = gameteams[side];
    if (controlled && CTEAM_iscustom(team) && !CTEAM_checkusable(team)) {
      FE_message("A CUSTOM TEAM NEEDS AT LEAST", "22 PLAYERS TO PLAY A GAME.");
      return EV_NONE;
    }
  }
  // Set before waiting begins, because message 4 later reads the mode to decide which controller
  // screen to open.
  PRE_setselectmode(8);
  if (!SVGM_isloaded()) matchcontrollers[0] = 0xFF;
  if (!net) {
    SCR_push(&CONTROLLERselect);
    return EV_NONE;
  }
  // Subtype 3 says this machine is ready. The controller screen is not pushed here but in
  // FE_netreceiveteam, once the peer answers.
  FE_netsendteam(3, host ? 0x8000 : 0);
  if (S.menu.menu) {
    MENU_showitem(S.menu.menu, &FE_setupitems[SETUP_PLAY], 0);
    MENU_showitem(S.menu.menu, &FE_setupitems[host ? SETUP_HOME : SETUP_AWAY], 0);
  }
  // With no bits left, neither side can be stepped or spun while waiting, so the announced team
  // stays as it was sent.
  S.visibility = 0;
  S.state = 2;
  waitpanel(host ? "WAITING FOR CLIENT" : "WAITING FOR SERVER");
  return 0;
}

// Uses the same start exchange as FE_playgame but with the practice mode, and without the custom
// team check or the waiting panel.
EventCode FE_startpractice() {
  PRE_setselectmode(1);
  matchcontrollers[0] = 0xFF;
  if (!NETG_localplayer()) {
    SCR_push(&CONTROLLERpractice);
    return EV_NONE;
  }
  FE_netsendteam(3, NETG_ishost(1) ? 0x8000 : 0);
  S.state = 2;
  return 0;
}

// Builds the fixed-size message: type, subtype, team word, sender id, four ratings, name.
// Multi-byte values go low byte first, so 0x8003 is sent as 03 80. Does nothing without a local
// network player.
void FE_netsendteam(int subtype, int teamword) {
  if (!NETG_localplayer()) return;
  std::uint8_t m[TEAMMSG65_BYTES] = {};
  m[0] = TEAMMSG65;
  m[1] = static_cast<std::uint8_t>(subtype);
  m[2] = static_cast<std::uint8_t>(teamword & 0xFF);
  m[3] = static_cast<std::uint8_t>((teamword >> 8) & 0xFF);
  const std::uint32_t id = FE_localplayerid();
  for (int i = 0; i < 4; i++) m[4 + i] = static_cast<std::uint8_t>(id >> (8 * i));
  const int side = sideofteamword(teamword);
  const SideState& s = S.sides[side].shown;
  for (int k = 0; k < 4; k++)
    m[8 + k] = static_cast<std::uint8_t>(std::clamp(s.ratings[static_cast<std::size_t>(k)], 0, 255));
  // The name goes along only when no playbook is chosen. At most 23 characters are copied into the
  // zeroed buffer, so a shorter name is ended by the zeros after it.
  if (matchteams[block(side)].playbookoverride == 0xFFFF)
    for (int i = 0; i < 23 && s.name[i]; i++) m[12 + i] = static_cast<std::uint8_t>(s.name[i]);
  NETG_broadcast(m, sizeof m, 0);
}

// False means the message is not of this type, is too short or was refused; true means it was
// dealt with, even if nothing had to change.
bool FE_netreceiveteam(const std::uint8_t* m, std::uint32_t length) {
  if (!m || length < TEAMMSG65_BYTES || m[0] != TEAMMSG65) return false;
  const std::uint32_t sender = static_cast<std::uint32_t>(m[4]) | m[5] << 8 | m[6] << 16 |
                               static_cast<std::uint32_t>(m[7]) << 24;
  // A machine's own message counts as handled and is ignored.
  if (sender == FE_localplayerid()) return true;
  const int subtype = m[1];
  const int word = m[2] | m[3] << 8;
  const int side = sideofteamword(word);
  // A team or playbook choice is the sender's own side's: the client
  // plays the away side, the host the home side. Anything else would let
  // the peer change this machine's choice, so it is dropped.
  if (subtype == 1 || subtype == 2) {
    const int peerside = NETG_ishost(1) ? 0 : 1;
    if (side != peerside) return refuse65("NOT THE SENDER'S SIDE");
    if (subtype == 2 && (word & 0x7FFF) >= PBSEL_TEAMS) return refuse65("PLAYBOOK OUT OF RANGE");
  }
  switch (subtype) {
    case 0:
      FE_includecustom = 1;
      SCR_push(&GAMEsetup);
      break;
    case 1: {
      Side& d = S.sides[side];
      // The received number goes through the network rules, so an unusable team becomes the side's
      // default before it is stored.
      d.peer.team = FE_checkteam(word & 0x7FFF, side, true);
      for (int k = 0; k < 4; k++) d.peer.ratings[static_cast<std::size_t>(k)] = m[8 + k];
      std::size_t n = 0;
      while (n < 24 && m[12 + n]) n++;
      // The name may fill its field without a terminator, so the length is capped at 24 and the
      // zero is added here.
      std::memcpy(d.peer.name, m + 12, n);
      d.peer.name[n] = 0;
      d.peerknown = true;
      gameteams[side] = static_cast<std::uint16_t>(d.peer.team);
      // Only flagged here; setupprocess does the drawing on its next pass.
      d.redisplay = true;
      break;
    }
    case 2:
      matchteams[block(side)].playbookoverride = static_cast<std::uint16_t>(word & 0x7FFF);
      S.sides[side].namerefresh = true;
      break;
    case 3:
      // If this machine is not waiting yet, no answer is sent. Its own subtype 3, sent when it
      // does become ready, then gets the answer from the peer.
      if (S.state == 2) FE_netsendteam(4, NETG_ishost(1) ? 0x8000 : 0);
      break;
    case 4:
      // Echoing 4 lets the peer start too. State drops to 0 below, so the 4 that comes back finds
      // nobody waiting and the exchange ends.
      if (S.state == 2) {
        FE_netsendteam(4, NETG_ishost(1) ? 0x8000 : 0);
        // The network match starts here: fresh pacing records, without
        // which the host never finds a peer due and sends no snapshots.
        LOBBY_newpeerpacing();
        SCR_push(PRE_selectmode() == CSEL_SELECTMODE_PRACTICE ? &CONTROLLERpractice : &CONTROLLERselect);
        S.state = 0;
        freepanel();
      }
      break;
    default:
      break;
  }
  return true;
}

// Any value other than 1 reads the away side.
const SideState& FE_side(int side) { return S.sides[side == 1 ? 1 : 0].shown; }
int FE_setupstate() { return S.state; }
int FE_setupvisibility() { return S.visibility; }
int FE_spincounter(int n) { return n >= 0 && n < 4 ? S.spins[n] : 0; }

int FE_stadiumcount() { return stadiumcount; }
int FE_stadiumat(int row) { return row >= 0 && row < stadiumcount ? stadiumids[row] : -1; }
Forecast FE_forecast(int row) { return row >= 0 && row < stadiumcount ? forecasts[row] : Forecast{}; }

const char* FE_stadiumlisttext(int stadium) {
  if (stadium == FE_ALLSTARSTADIUM) return "STAR BOWL";
  if (stadium == FE_TITLESTADIUM) return "TITLEBOWL";
  // The text lives in one static string, so the pointer holds until the next call that builds a
  // name; stadiumenter copies it at once.
  static std::string text;
  const TeamRecord* r = ROSTER_teamrec(STAD_hometeam(stadium));
  text = r ? std::string(REC_text(r->info.fullname)) : std::string(FE_stadium(stadium).name);
  return text.c_str();
}

// Fills seven lines of up to 31 characters: name, team, place, surface, roof, note and weather.
// Longer texts are cut.
void FE_stadiumdescription(int stadium, char lines[7][32]) {
  const StadiumEntry& s = FE_stadium(stadium);
  const TeamRecord* r = ROSTER_teamrec(STAD_hometeam(stadium));
  char marker[2] = {0, 0};
  for (int id : {0, 6, 12, 14, 17, 23, 24})
    if (stadium == id) marker[0] = '*';
  for (int id : {1, 4, 11, 15})
    if (stadium == id) marker[0] = '+';
  std::snprintf(lines[0], 32, "%s%s", s.name, marker);
  std::string name = r ? std::string(REC_text(r->info.shortname)) : std::string();
  // The two special stadiums show a fixed name in place of a home team's.
  if (stadium == FE_ALLSTARSTADIUM) name = "STAR BOWL";
  if (stadium == FE_TITLESTADIUM) name = "TITLEBOWL";
  std::snprintf(lines[1], 32, "%s", name.c_str());
  std::string city = r ? std::string(REC_text(r->info.city)) : std::string();
  if (stadium == FE_ALLSTARSTADIUM) city = "OAHU";
  const std::string region = r ? std::string(REC_text(r->info.region)) : std::string();
  std::snprintf(lines[2], 32, "%s, %s", city.c_str(), region.c_str());
  std::snprintf(lines[3], 32, "%s", (s.flags & STADF_TURF) ? "TURF" : "GRASS");
  std::snprintf(lines[4], 32, "%s", s.roof == 1 ? "DOME" : "OPEN");
  std::snprintf(lines[5], 32, "%s", s.text);
  static const char* const kWeather[4] = {"FAIR", "RAINY", "WINDY", "SNOWY"};
  int weather = 0;
  if (!(s.flags & STADF_NOWEATHER)) {
    // The forecast is found through the current list, so a stadium that is not listed reads FAIR.
    // Masking with 3 keeps the index within the four words.
    for (int i = 0; i < stadiumcount; i++)
      if (stadiumids[i] == stadium) weather = forecasts[i].weather & 3;
  }
  std::snprintf(lines[6], 32, "%s", kWeather[weather]);
}
