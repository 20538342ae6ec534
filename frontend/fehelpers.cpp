/*
 * Serves the front-end screens with shared routines built around two pieces of file-local state,
 * the busy overlay and the stpix.dat handles. Team stepping goes through step, which walks either
 * league slots or team numbers and lets the hidden-team codes veto a number. STPIX_open has to run
 * before FE_initsprites, because the sprites are made from the nested bank it leaves open; with
 * that bank closed STPIX_object returns null and the sprite slots stay empty. Sprites and menu
 * parts go out through FE_retire, which leaves their destruction to the frame layer while there is
 * one.
 */
#include "frontend/fehelpers.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "audio/aud.h"
#include "core/debug.h"
#include "core/files/missing.h"
#include "core/files/pack.h"
#include "core/files/paths.h"
#include "core/hardware.h"
#include "core/random.h"
#include "league/cteam.h"
#include "league/franchise.h"
#include "core/gamemode.h"
#include "frontend/netquit.h"
#include "league/season.h"
#include "league/statstore.h"
#include "frontend/codes.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/fetables.h"
#include "league/roster.h"
#include "platform/files.h"
#include "platform/options.h"
#include "render/2d/prm.h"
#include "render/images/flicobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/menu.h"
#include "ui/pointer.h"
#include "ui/screen.h"

std::uint8_t FE_includecustom = 0;
DisplayObject* FE_gridanim = nullptr;

namespace {

// From 94 up a team number that is not custom has to pass the code table. With custom teams
// included, the walk crosses between 108 and the first custom number.
constexpr int kHiddenFirst = 94;
constexpr int kLastHidden = 108;

// Whether the hidden-team code table lets a team be chosen.
bool codeallows(int team) {
  // The first row naming the team decides, and a team without a row is open to be chosen.
  for (const CodeEntry& row : FE_hiddenteamcodes)
    if (row.number == team) return FE_codeentered(row.code) == 1;
  return true;
}

// Numbers below 94 pass without a look at the table, while FE_teamavailable asks the table about
// any team that is not custom.
bool accepted(int team) {
  if (team < kHiddenFirst || CTEAM_iscustom(team)) return true;
  return codeallows(team);
}

// One step of the cycle (before the acceptance test).
int stepprev(int t, int count) {
  const int m = CTEAM_count(), r = ROSTER_teamcount();
  // The custom numbers start at r. With r = 120 and three custom teams, going back from 0 gives
  // 122, 121, 120 and then 108, jumping over the numbers between.
  if (FE_includecustom && m > 0 && CTEAM_iscustom(t)) return t <= r ? kLastHidden : t - 1;
  if (FE_includecustom && m > 0 && t == 0) return r + m - 1;
  return t == 0 || t >= count ? count - 1 : t - 1;
}

int stepnext(int t, int count) {
  const int m = CTEAM_count(), r = ROSTER_teamcount();
  if (FE_includecustom && m > 0 && CTEAM_iscustom(t)) return t >= r + m - 1 ? 0 : t + 1;
  // A forward walk from a lower team has to reach 108 to enter the custom numbers, so `count` must
  // be at least 109; with a smaller count the next line wraps to 0 first.
  if (FE_includecustom && m > 0 && t >= kLastHidden) return r;
  return t >= count - 1 ? 0 : t + 1;
}

// The team list league-order stepping walks.
int listteam(int slot) {
  if (STAT_mode() == 2) return tournteams[slot & 15] & 0xFF;
  // A slot outside 0-30 falls back to the first league team instead of reading past the list. The
  // team number is the low byte of an entry.
  return leagueteams.teams[slot >= 0 && slot < 31 ? slot : 0] & 0xFF;
}

std::uint8_t step(int team, int count, int leagueorder, bool forward) {
  // Keeps count - 1 from going negative in the wraps below.
  if (count < 1) count = 1;
  if (leagueorder) {
    // The league walk wraps on slots, not on team numbers: with a count of 30, slot 29 steps
    // forward to 0 and slot 0 steps back to 29. Its result does not pass through accepted.
    int slot = STAT_leagueslot(team);
    if (forward)
      slot = slot >= count - 1 ? 0 : slot + 1;
    else
      slot = slot == 0 || slot >= count ? count - 1 : slot - 1;
    return static_cast<std::uint8_t>(listteam(slot));
  }
  int t = team;
  // Every team below 94 is accepted, so the walk ends; the bound only
  // guards a count that leaves no such team.
  for (int guard = 0; guard < 512; guard++) {
    t = forward ? stepnext(t, count) : stepprev(t, count);
    if (accepted(t)) break;
  }
  return static_cast<std::uint8_t>(t);
}

// The busy overlay.
struct Busy {
  DisplayObject* panel = nullptr;
  DisplayObject* shade = nullptr;
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
};
// Being non-null is what marks the overlay as up. Shows are not counted, so a single FE_busyhide
// ends it however often FE_busyshow was called.
Busy* busy = nullptr;

// stpix.dat and its nested picture bank.
std::uint16_t stpixpack = PACK_NONE;
std::uint16_t stpixbank = PACK_NONE;

}  // namespace

std::uint8_t FE_prevteam(int team, int count, int leagueorder) { return step(team, count, leagueorder, false); }
std::uint8_t FE_nextteam(int team, int count, int leagueorder) { return step(team, count, leagueorder, true); }

int FE_teamavailable(int team) {
  if (CTEAM_iscustom(team)) return 1;
  return codeallows(team) ? 1 : 0;
}

// Works in thousandths with a tie as half a win; doubling the wins keeps that half in whole
// numbers. A 9-6-1 record gives 19 * 500 / 16 = 593, cut and not rounded, so ".593". A null record
// or one without games gives ".000".
const char* FE_formatpct(const std::int8_t* record) {
  static char text[6];
  const int wins = record ? record[0] : 0, losses = record ? record[1] : 0, ties = record ? record[2] : 0;
  const int games = wins + losses + ties;
  int p = games > 0 ? (2 * wins + ties) * 500 / games : 0;
  if (p < 0) p = 0;
  if (p >= 1000)
    std::snprintf(text, sizeof text, "1.000");
  else
    std::snprintf(text, sizeof text, ".%03d", p);
  return text;
}

void FE_formatmoney(std::uint16_t steps, char out[FE_MONEYBYTES]) {
  // A step is worth 35 thousand and fewer than 4 steps count as 4, so the smallest text is
  // "$140K". 28 steps give "$980K", and 29 cross the thousand and give "$1.015M".
  const std::uint32_t a = 35u * (steps < 4 ? 4u : steps);
  char text[24];
  if (a < 1000) {
    std::snprintf(text, sizeof text, "$%uK", a);
  } else {
    const std::uint32_t whole = a / 1000, part = a % 1000;
    const int wholedigits = whole >= 1000 ? 4 : whole >= 100 ? 3 : whole >= 10 ? 2 : 1;
    // "$", the whole part, ".", the decimals and "M" in 8 characters.
    const int decimals = wholedigits <= 2 ? 3 : 5 - wholedigits;
    std::uint32_t shown = part;
    // Surplus decimals are cut, not rounded, and the zero padding keeps the leading zeros. 3001
    // steps are 105035: whole 105, part 35, two decimals, so 35 becomes 3 and the text is
    // "$105.03M".
    for (int d = 3; d > decimals; d--) shown /= 10;
    std::snprintf(text, sizeof text, "$%u.%0*uM", whole, decimals, shown);
  }
  std::size_t n = 0;
  while (n < FE_MONEYBYTES - 1 && text[n]) n++;
  std::memcpy(out, text, n);
  out[n] = 0;
}

void FE_pickweather(int team, int stadium) {
  matchweather = WEATHER_FAIR;
  // Night is drawn before the early returns, so a stadium without weather and a team without a
  // record still get a day or night value.
  matchnight = SYS_randrange(100) >= 70 ? 1 : 0;
  const StadiumEntry& s = FE_stadium(stadium);
  if (s.flags & STADF_NOWEATHER) return;
  const TeamRecord* r = ROSTER_teamrec(team);
  if (!r) return;
  if (SYS_randrange(255) < r->info.rainchance) matchweather = WEATHER_RAIN;
  // Snow and then wind are tried only while the weather is still fair, so rain wins over snow and
  // snow over wind.
  if (matchweather == WEATHER_FAIR && SYS_randrange(255) < r->info.snowchance) matchweather = WEATHER_SNOW;
  if (matchweather == WEATHER_FAIR && !(s.flags & STADF_NOWIND) && SYS_randrange(255) < r->info.windchance)
    matchweather = WEATHER_WIND;
  // A second chance of night for fair weather. It can turn a day game into a night game but not
  // the reverse.
  if (matchweather == WEATHER_FAIR && SYS_randrange(8) == 2) matchnight = 1;
}

// Tells whether two scheduled games have a team in common, on either side. A missing game gives 0,
// and an existing game compared with itself gives 1.
int FE_sharegroup(int weekA, int slotA, int weekB, int slotB) {
  const ScheduleGame* a = SEAS_game(weekA, slotA);
  const ScheduleGame* b = SEAS_game(weekB, slotB);
  if (!a || !b) return 0;
  return a->home == b->home || a->home == b->away || a->away == b->home || a->away == b->away ? 1 : 0;
}

// `team` is compared with the raw schedule bytes, so it has to be in their numbering and not a
// team number taken from leagueteams.
int FE_ingroup(int week, int slot, int team) {
  const ScheduleGame* g = SEAS_game(week, slot);
  return g && (g->home == team || g->away == team) ? 1 : 0;
}

int FE_teamorderindex() {
  for (int i = 0; i < 30; i++)
    if ((leagueteams.teams[i] & 0xFF) == (gameteams[0] & 0xFF)) return i;
  // The lookup changes state when it fails: the first league team becomes gameteams[0], though
  // this call still returns 30. The next call then finds it and returns 0.
  gameteams[0] = leagueteams.teams[0] & 0xFF;
  return 30;
}

void FE_busyshow() {
  if (busy) return;
  busy = new Busy;
  busy->view = VIEW_create(15, 5);
  if (busy->view) {
    VIEW_setorigin(busy->view, 0, 0);
    VIEW_setsize(busy->view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_enable(busy->view);
  }
  busy->layer = OBJ_createlayer(0, 0, nullptr);
  if (busy->view) VIEW_setlayer(busy->view, busy->layer);
  PrmCreate panel{FE_BUSYPANEL, nullptr, 0, 2};
  PrmCreate shade{FE_BUSYSHADE, nullptr, 0, 10};
  if (busy->layer) {
    busy->panel = OBJ_create(busy->layer, 1, &panel);
    busy->shade = OBJ_create(busy->layer, 1, &shade);
  }
  // The quit panel stays hidden while the overlay is up; FE_busyhide brings it back.
  LOBBY_hidepanel(FE_quitpanel);
}

void FE_busyhide() {
  if (!busy) return;
  if (busy->layer) {
    for (DisplayObject* o : {busy->panel, busy->shade})
      if (o) OBJ_destroy(busy->layer, o);
    OBJ_destroylayer(busy->layer);
  }
  if (busy->view) VIEW_destroy(busy->view);
  delete busy;
  busy = nullptr;
  LOBBY_showpanel(FE_quitpanel);
}

int FE_busyup() { return busy ? 1 : 0; }

// Returns 1 when the caller may go ahead, at once if no league mode is in progress. When several
// are, the text names the franchise first, then the tournament, then the fantasy draft, with the
// season as the default.
int FE_confirmerase() {
  const bool franchise = leaguerec() != nullptr;
  const bool season = seasonrec.magic == SEAS_SEASONMAGIC;
  const bool tourney = tourneyrec.magic == SEAS_TOURNEYMAGIC;
  const bool fantasy = fantasyrec.magic == SEAS_FANTASYMAGIC;
  if (!franchise && !season && !tourney && !fantasy) return 1;
  const char* second = "THE CURRENT SEASON.";
  const char* third = nullptr;
  if (franchise) {
    second = "ANY UNSAVED FRANCHISE";
    third = "INFORMATION.";
  } else if (tourney) {
    second = "THE CURRENT TOURNAMENT.";
  } else if (fantasy) {
    second = "THE CURRENT FANTASY";
    third = "DRAFT.";
  }
  return FE_message("WARNING.  THIS WILL ERASE", second, third, "CONTINUE", "CANCEL", 1) == 0 ? 1 : 0;
}

// ---- the common sprites ----

namespace {

// A slot of FE_sprites, the stpix.dat picture it shows and its draw depth. The two tables and the
// four copies together fill slots 0-32 once each.
struct SpriteRow {
  int slot, picture, depth;
};
// Creation order; slots 4-7 (copies of 0-3) follow the first ten.
constexpr SpriteRow kFirst[] = {{0, 4, 4},  {1, 5, 4},  {2, 6, 4},  {3, 7, 4},  {8, 32, 4},
                                {9, 33, 4}, {20, 8, 4}, {21, 9, 4}, {14, 25, 4}, {32, 20, 4}};
constexpr SpriteRow kSecond[] = {{26, 0, 10}, {27, 1, 10},  {28, 2, 10},  {29, 3, 10},  {15, 27, 10},
                                 {16, 26, 10}, {17, 24, 10}, {11, 10, 10}, {10, 11, 10}, {12, 12, 10},
                                 {13, 13, 10}, {18, 14, 10}, {19, 15, 10}, {22, 16, 10}, {23, 17, 10},
                                 {24, 22, 10}, {25, 23, 10}, {30, 18, 10}, {31, 19, 10}};

DisplayObject* copyof(DisplayObject* source) {
  if (!source) return nullptr;
  PictureSpec desc{};
  desc.flags = PIC_COPY;
  desc.source = source;
  desc.depth = 4;
  DisplayObject* o = OBJ_createfree(0, &desc);
  if (o) PIC_show(o);
  return o;
}

void freegridanim() {
  if (!FE_gridanim) return;
  // The animation was created inside the screen layer, so it is unlinked there before it is
  // destroyed as a free object.
  if (DisplayLayer* l = FE_screenlayer()) OBJ_unlink(l, FE_gridanim);
  OBJ_destroyfree(FE_gridanim);
  FE_gridanim = nullptr;
}

}  // namespace

bool FE_debugmarks() { return plat::options().debug_overlay; }

void FE_initsprites() {
  PTR_init();
  PTR_pushmode(0, PTRM_MENU);
  for (const SpriteRow& r : kFirst) FE_sprites[r.slot] = STPIX_object(r.picture, r.depth);
  // The copies take slots 0-3 as their sources, so those must exist by now; a null source gives a
  // null copy.
  for (int i = 0; i < 4; i++) FE_sprites[4 + i] = copyof(FE_sprites[i]);
  for (const SpriteRow& r : kSecond) FE_sprites[r.slot] = STPIX_object(r.picture, r.depth);
  // Drops an animation left from an earlier call, which the new pointer would otherwise leak.
  freegridanim();
  if (DisplayLayer* l = FE_debugmarks() ? FE_screenlayer() : nullptr) {
    PictureSpec desc{};
    desc.entry = FE_GRIDANIMENTRY;
    desc.depth = 1;
    desc.x = 19;
    desc.y = 16;
    desc.flags = PIC_FLIC;
    FE_gridanim = OBJ_create(l, 0, &desc);
    if (FE_gridanim) {
      // The grid code plays it from its first frame, two ticks a frame.
      PIC_setflicmode(FE_gridanim, 1);
      FLIC_showat(FE_gridanim, 240);
    }
  }
}

void FE_freesprites() {
  // Copies first: they share their sources' textures.
  for (int i = 4; i < 8; i++) FE_retire(nullptr, FE_sprites[i]), FE_sprites[i] = nullptr;
  // Slots 4-7 are null by now and FE_retire ignores null, so the copies are not retired twice.
  for (DisplayObject*& o : FE_sprites) {
    FE_retire(nullptr, o);
    o = nullptr;
  }
  freegridanim();
  PTR_popmode(PTRM_MENU);
  PTR_shutdown();
}

// t[0] limits the slots and slot i sits at t[i + 1]. A slot that already holds something is left
// as it is.
void FE_fillslots() {
  PrmTable* t = SCR_slots();
  if (!t) return;
  for (int i = 0; i < FE_SPRITECOUNT && static_cast<PrmTable>(i + 1) < t[0] + 1; i++)
    if (!t[i + 1]) t[i + 1] = reinterpret_cast<PrmTable>(FE_sprites[i]);
}

EventCode FE_endscreens(ScreenItem*) {
  SCR_push(nullptr);
  return 28;
}

void FE_nothing() {}
void FE_randommusic() { AUD_startmusic(0); }

bool FE_datapresent(const char* name) {
  char path[FILE_MAXPATH + 1];
  return PACK_findfile(name, path) != 0;
}

bool FE_bearablefile(const char* name, const char* without) {
  if (FE_datapresent(name)) return true;
  errorf("FE_main - NO FILE '%s' IN THE PROGRAM FOLDER: %s\n", name, without);
  FILE_warnmissing(name, without);
  return false;
}

void STPIX_open() {
  // The open check comes first, so a repeated call does not report the missing file again. If the
  // nested bank fails to open, the outer pack stays open and STPIX_object returns null.
  if (stpixpack != PACK_NONE || !FE_bearablefile("stpix.dat", "NO TEAM OR STADIUM PICTURES")) return;
  stpixpack = PACK_open("stpix.dat", STPIX_INDEXBYTES);
  if (stpixpack != PACK_NONE) stpixbank = PACK_opennested(stpixpack, 0);
}

void STPIX_close() {
  // The nested bank is closed before the pack it was opened from. Resetting both handles makes a
  // second close do nothing and lets STPIX_open work again.
  if (stpixbank != PACK_NONE) PACK_close(stpixbank);
  if (stpixpack != PACK_NONE) PACK_close(stpixpack);
  stpixbank = stpixpack = PACK_NONE;
}

DisplayObject* STPIX_object(int picture, int depth) {
  if (stpixbank == PACK_NONE) return nullptr;
  // The picture bank is shared state. It is put back after the creation so that the caller's later
  // pictures still come from the caller's bank.
  const std::uint16_t previous = PIC_getbank();
  PIC_setbank(stpixbank);
  PictureSpec desc{};
  desc.entry = static_cast<std::uint32_t>(picture);
  desc.depth = static_cast<std::int16_t>(depth);
  desc.flags = PIC_MAYPACK;
  DisplayObject* o = OBJ_createfree(0, &desc);
  PIC_setbank(previous);
  if (o) PIC_show(o);
  return o;
}

// The caller gives the object up here and has to clear its own pointer, as FE_freesprites does.
void FE_retire(DisplayLayer* from, DisplayObject* object) {
  if (!object) return;
  if (from) OBJ_unlink(from, object);
  if (framelayer)
    OBJ_link(framelayer, object);
  else
    OBJ_destroyfree(object);
}

// ---- menus and texts ----

namespace {

// The cursor bar on the row marker of the cursor's line.
void menucursor(MenuState* state, ScreenItem*, int row, DisplayObject* cursor) {
  DisplayObject* frame = state && state->desc ? state->desc->frame : nullptr;
  PrmInstance* p = frame ? prmInstance(frame) : nullptr;
  if (!p || !cursor) return;
  // A result equal to the frame's own record is no row marker, so the cursor then stays where it
  // was. Marker positions are relative to the frame.
  if (PrmRecord* r = prmSubPrimFind(p, MENU_ROWLINE + row); r && r != &p->rec) {
    cursor->x = static_cast<std::int16_t>(frame->x + r->x);
    cursor->y = static_cast<std::int16_t>(frame->y + r->y);
  }
}

DisplayObject* newprm(DisplayLayer* layer, std::uint16_t item, PrmText* text, std::uint16_t depth) {
  if (!layer) return nullptr;
  PrmCreate c{item, text, 0, depth};
  return OBJ_create(layer, 1, &c);
}

}  // namespace

void FE_buildmenu(FeMenu* out, std::uint16_t item, std::uintptr_t* texts, MenuSpec* desc) {
  ScreenManager* m = SCR_manager();
  DisplayLayer* layer = m ? m->widgetlayer : nullptr;
  *out = FeMenu{};
  out->frame = newprm(layer, item, texts, 7);
  out->cursor = newprm(layer, FE_MENUCURSOR, nullptr, 6);
  // Set before the control is created, because menucursor reads the frame through the menu's desc.
  desc->frame = out->frame;
  out->menu = CTL_create(CTL_MENU, desc);
  MENU_setcursorcallback(out->menu, menucursor, out->cursor, 1);
  CTL_setfocus(out->menu);
}

void FE_freemenu(FeMenu* menu) {
  if (!menu) return;
  // The control goes first, since its cursor callback was given the cursor object that is retired
  // next. Clearing the struct at the end makes a second call do nothing.
  if (menu->menu) CTL_destroy(menu->menu);
  ScreenManager* m = SCR_manager();
  for (DisplayObject* o : {menu->cursor, menu->frame})
    if (o) FE_retire(m ? m->widgetlayer : nullptr, o);
  *menu = FeMenu{};
}

DisplayObject* FE_newtext(DisplayLayer* layer, const char* text, int font, int x, int y, int depth) {
  if (!layer) return nullptr;
  PictureSpec desc{};
  desc.flags = PIC_GENERATED | PIC_TEXT;
  desc.text = text;
  desc.font = static_cast<std::int16_t>(font);
  desc.depth = static_cast<std::int16_t>(depth);
  DisplayObject* o = OBJ_create(layer, 0, &desc);
  if (!o) return nullptr;
  o->x = x;
  o->y = y;
  PIC_show(o);
  return o;
}
