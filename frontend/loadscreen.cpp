/*
 * Draws and times the picture shown while something loads, and prepares the match picture used as
 * one of its backgrounds. Before a match, LOAD_matchpictures composes that picture from display
 * objects, LOAD_capturescreen copies the screen into S.captured, and LOAD_start paints those
 * tiles; in the plain layout LOAD_start paints a stored set instead. LOAD_step then adds progress
 * and redraws just the bar, its shade and the blink picture over the background left in the
 * display buffers. LOAD_stop shows the full bar, gives back what the screen used and may change
 * the display mode. The atomics and S carry the state between these calls.
 */
#include "frontend/loadscreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/paths.h"
#include "core/files/pack.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "core/random.h"
#include "core/safediv.h"
#include "league/franchise.h"
#include "league/statstore.h"
#include "match/savedgame.h"
#include "match/game.h"
#include "league/cteam.h"
#include "league/season.h"
#include "frontend/backdrop.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/fetables.h"
#include "frontend/settings.h"
#include "league/roster.h"
#include "core/shelllog.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/picobject.h"
#include "render/images/picture.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "render/views.h"
#include "platform/clock.h"
#include "ui/pointer.h"

// LOAD_step raises this by 10 a call. takechanges copies it to LOAD_drawnprogress, and a
// difference between the two is what calls for a redraw.
std::atomic<std::uint16_t> LOAD_progress{0};
std::atomic<std::uint8_t> LOAD_drawnprogress{0};
// Counts up to past LOAD_BLINKUNITS. A negative start delays the first flip: from -90 it takes 136
// units, about 2.2 seconds, from -45 it takes 91, about 1.5 seconds; from 0 each later flip takes
// 46.
std::atomic<std::int8_t> LOAD_blinkclock{0};
std::atomic<std::uint8_t> LOAD_blinkflag{0};

namespace {

constexpr int kTiles = 8;
constexpr int kTileW = 160, kTileH = 240;
// Screen coordinates and this depth go into the packets as whole numbers shifted left by 16 bits.
constexpr std::int32_t kDepth = 600 << 16;
constexpr int kBlinkMs = 16;

struct Place {
  int x, y, w, h;
};
// In both layouts shadeto is shadefrom plus shadewidth (238 + 164 = 402, 173 + 246 = 419), so the
// shade has no width left at 100 percent. Change the three together.
struct LayoutPlaces {
  Place bar;
  int shadefrom, shadewidth, shadeto, shadey, shadeh;
  Place blink;
};
constexpr LayoutPlaces kPlain{{224, 382, 192, 24}, 238, 164, 402, 388, 11, {272, 410, 96, 24}};
constexpr LayoutPlaces kMatch{{173, 254, 246, 11}, 173, 246, 419, 254, 11, {103, 254, 52, 12}};

struct Texture {
  TexHandle* handle = nullptr;
  int w = 0, h = 0;
};

struct State {
  LoadLayout layout = LoadLayout::Plain;
  bool active = false;
  bool ownviews = false;  // the loading screen started the views itself
  Texture bar, blinka, blinkb;
  Texture tiles[kTiles];
  // Outlives a single loading screen: filled before LOAD_start, freed by preparematch once drawn,
  // and left alone by LOAD_stop.
  Texture captured[kTiles];
  std::uint32_t lastms = 0;
  std::uint8_t remainder = 0;
  OrderingTable* table = nullptr;
  // True just while drawbackground runs; it selects which of its two pictures drawcallback draws.
  bool drawbackground = false;
};
State S;
std::atomic<bool> paused{false};
int redraws = 0;
char matchtexts[16][30];

// loaddata.dat: the game cannot go without its loading pictures, so a
// missing file ends in the missing-disc box that names it.
std::uint16_t openloaddata() { return PACK_open("loaddata.dat", LOAD_INDEXBYTES); }

// Resetting the record lets this be called again on the same texture, and the empty handle makes
// quad skip it.
void freetexture(Texture& t) {
  if (t.handle) TEX_free(t.handle);
  t = Texture{};
}

// A texture of a loaddata.dat entry: the record's width, height and depth
// are checked against the entry's size first; depths other than 8 and 16
// make none.
Texture loadtexture(std::uint16_t pack, int entry) {
  Texture t;
  if (pack == PACK_NONE) return t;
  const std::uint32_t size = PACK_entrysize(pack, static_cast<std::uint32_t>(entry));
  const auto* data = static_cast<const std::uint8_t*>(PACK_getentry(pack, static_cast<std::uint32_t>(entry)));
  if (!data || size < PIC_HEADERSIZE) return t;
  LoadPicture picture;
  const bool read = LOAD_readpicture(std::span(data, size), &picture);
  // The picture holds its own converted pixels, so the entry can be released before the texture is
  // made, whether or not the reading succeeded.
  PACK_freeentry(pack, static_cast<std::uint32_t>(entry));
  if (!read) {
    errorf("LOAD_start - loaddata.dat entry %d is not a picture of 8 or 16 bits\n", entry);
    return t;
  }
  const PixelFormat& f = TEX_format(TexFormat::A1R5G5B5);
  t.handle = TEX_create(picture.width, picture.height, 0, &f);
  if (!t.handle) return t;
  if (!TEX_upload(t.handle, picture.pixels, picture.width * 2u, &f)) {
    freetexture(t);
    return t;
  }
  t.w = picture.width;
  t.h = picture.height;
  return t;
}

void quad(const Texture& t, int x, int y) {
  if (!t.handle) return;
  auto* p = PRIM_as<PktTexQuad>(PRIM_alloc(nullptr, 17));
  if (!p) return;
  const TexHandle& h = *t.handle;
  const std::int32_t x0 = x << 16, y0 = y << 16, x1 = (x + t.w) << 16, y1 = (y + t.h) << 16;
  // The handle's x and y are the texture's place inside its page, so texture coordinates start
  // there. The quad has the texture's own size, which gives one texel to each pixel.
  const auto u0 = h.x, v0 = h.y, u1 = static_cast<std::uint16_t>(h.x + t.w),
             v1 = static_cast<std::uint16_t>(h.y + t.h);
  p->page = h.page;
  p->t[0] = {x0, y0, u0, v0, kDepth};
  p->t[1] = {x1, y0, u1, v0, kDepth};
  p->t[2] = {x1, y1, u1, v1, kDepth};
  p->t[3] = {x0, y1, u0, v1, kDepth};
  p->h.pflags0 |= 2;
  PRIM_submit(&p->h);
}

void shade(int x0, int x1, int y, int h) {
  if (x1 <= x0) return;
  auto* p = PRIM_as<PktFlatQuad>(PRIM_alloc(nullptr, 13));
  if (!p) return;
  const std::int32_t a = x0 << 16, b = x1 << 16, c = y << 16, d = (y + h) << 16;
  p->p[0] = {a, c, kDepth};
  p->p[1] = {b, c, kDepth};
  p->p[2] = {b, d, kDepth};
  p->p[3] = {a, d, kDepth};
  p->c = {0, 0, 0, 128};
  PRIM_submit(&p->h);
}

const LayoutPlaces& places() { return S.layout == LoadLayout::Match ? kMatch : kPlain; }

void drawcallback(void*) {
  if (S.drawbackground) {
    const Texture* tiles = S.layout == LoadLayout::Match ? S.captured : S.tiles;
    // Four tiles to a row, two rows: tile 5 lands at x = 160, y = 240.
    for (int t = 0; t < kTiles; t++) quad(tiles[t], kTileW * (t % 4), kTileH * (t / 4));
  }
  const LayoutPlaces& p = places();
  // The bar is drawn again before the shade in each frame. The shade shrinks from the left, so the
  // fresh bar must first cover the longer shade drawn earlier.
  quad(S.bar, p.bar.x, p.bar.y);
  if (!S.drawbackground) {
    const LoadShade s = LOAD_shade(S.layout, LOAD_drawnprogress.load());
    shade(s.x0, s.x1, s.y, s.height);
    quad(LOAD_blinkflag.load() ? S.blinkb : S.blinka, p.blink.x, p.blink.y);
  } else {
    // prepareplain loads blinkb after the background is painted, so this pass uses blinka whatever
    // the flag says.
    quad(S.blinka, p.blink.x, p.blink.y);
  }
}

// One frame of the loading screen straight into the root view.
void drawframe() {
  // The table is made at the first frame and reused until LOAD_stop destroys it. Without it, or
  // without the root view's table, the frame is dropped and not counted in redraws.
  if (!S.table) {
    S.table = PRIM_createtable(1, 1);
    if (S.table) PRIM_setpass(S.table, 0, 0, 1);
  }
  if (!S.table || !VIEW_root()->table) return;
  VIEW_setup(VIEW_root());
  // The arena, the callbacks and the table are emptied before drawcallback is added again, so the
  // frame does not pile up on the one before.
  PRIM_resetarena();
  PRIM_resetcallbacks();
  PRIM_cleartable(S.table);
  PRIM_addcallback(S.table, drawcallback, nullptr, 0);
  PRIM_drawpasses(S.table);
  SYS_waitframe();
  redraws++;
  // No frame is drawn while the window is inactive: the loading screen
  // waits for its return as every other frame does (the software
  // program's window thread pauses the game thread itself).
  if (buildkind != BuildKind::Software) appinactivecheck(true);
}

void redraw() {
  // The pause holds back these redraws alone: the background passes and the last frame of
  // LOAD_stop call drawframe directly.
  if (!S.bar.handle || paused.load()) return;
  drawframe();
}

// The blink clock follows the platform clock in 16-millisecond units; the
// part of a unit left over is carried to the next advance.
void advanceblink() {
  const std::uint32_t now = plat::clock_ms();
  // The unsigned subtraction stays right when the clock wraps. With a remainder of 6 and 50 ms
  // gone by, delta is 56: 3 units are added and 8 ms carried over.
  const std::uint32_t delta = now - S.lastms + S.remainder;
  S.lastms = now;
  const std::uint32_t units = delta / kBlinkMs;
  S.remainder = static_cast<std::uint8_t>(delta % kBlinkMs);
  // A long gap between steps is cut to 200 units and the sum to 127, the most the 8-bit clock can
  // hold; from -90 the largest jump gives 110.
  const int clock = LOAD_blinkclock.load() + static_cast<int>(units > 200 ? 200 : units);
  LOAD_blinkclock.store(static_cast<std::int8_t>(clock > 127 ? 127 : clock));
}

// Draws the background three times, once into each display buffer.
void drawbackground() {
  S.drawbackground = true;
  for (int i = 0; i < 3; i++) drawframe();
  S.drawbackground = false;
}

void prepareplain() {
  const std::uint16_t pack = openloaddata();
  // One number picks the tiles and both blink pictures, which belong together: b = 2 gives tiles
  // 24-31 and blink pictures 116 and 120.
  const int b = static_cast<int>(SYS_randrange(4));
  for (int t = 0; t < kTiles; t++) S.tiles[t] = loadtexture(pack, LOAD_PLAINTILES + 8 * b + t);
  S.bar = loadtexture(pack, LOAD_PLAINBAR);
  S.blinka = loadtexture(pack, LOAD_PLAINBLINKA + b);
  if (S.bar.handle) drawbackground();
  // Later frames leave the background out, so the tiles can go as soon as it is in the display
  // buffers.
  for (Texture& t : S.tiles) freetexture(t);
  S.blinkb = loadtexture(pack, LOAD_PLAINBLINKB + b);
  if (pack != PACK_NONE) PACK_close(pack);
}

void preparematch() {
  bool captured = false;
  // One captured tile is enough to paint the background. With none, nothing is painted and the bar
  // is drawn over whatever the buffers hold.
  for (const Texture& t : S.captured) captured = captured || t.handle;
  if (captured) {
    drawbackground();
    for (Texture& t : S.captured) freetexture(t);
  }
  const std::uint16_t pack = openloaddata();
  S.bar = loadtexture(pack, LOAD_MATCHBAR);
  S.blinka = loadtexture(pack, LOAD_MATCHBLINKA);
  S.blinkb = loadtexture(pack, LOAD_MATCHBLINKB);
  if (pack != PACK_NONE) PACK_close(pack);
}

}  // namespace

bool LOAD_readpicture(std::span<const std::uint8_t> entry, LoadPicture* out) {
  if (!out || entry.size() < PIC_HEADERSIZE) return false;
  std::vector<std::uint8_t> decoded;
  PictureRecord rec{};
  // The reader checks the header's width, height and depth against the
  // entry's size (and decodes a packed record within its bounds).
  if (!PIC_readrecord(entry, PIC_MAYPACK, decoded, &rec)) return false;
  // From here on, a refusal leaves the caller's picture untouched, because out is first written
  // after the last check.
  if (rec.depth != 8 && rec.depth != 16) return false;
  if (rec.width == 0 || rec.height == 0 || rec.width > TEX_PAGESIDE || rec.height > TEX_PAGESIDE) return false;
  out->width = rec.width;
  out->height = rec.height;
  out->pixels.assign(static_cast<std::size_t>(rec.width) * rec.height * 2, 0);
  // Into "a1 r5 g5 b5": 8-bit pixels through the record's palette.
  for (std::uint32_t y = 0; y < rec.height; y++)
    for (std::uint32_t x = 0; x < rec.width; x++) {
      std::uint16_t c;
      if (rec.depth == 16) {
        // Source rows are rowbytes apart, while the output rows are packed at width * 2, the pitch
        // loadtexture passes on. The low byte comes first: 0x34, 0x12 gives 0x1234.
        const std::size_t at = y * rec.rowbytes + x * 2;
        c = static_cast<std::uint16_t>(rec.pixels[at] | rec.pixels[at + 1] << 8);
      } else {
        const std::uint8_t i = rec.pixels[y * rec.rowbytes + x];
        // A palette entry takes two bytes, so pixel value 5 reads bytes 10 and 11.
        c = static_cast<std::uint16_t>(rec.palette[2u * i] | rec.palette[2u * i + 1] << 8);
      }
      const std::size_t o = (static_cast<std::size_t>(y) * rec.width + x) * 2;
      out->pixels[o] = static_cast<std::uint8_t>(c);
      out->pixels[o + 1] = static_cast<std::uint8_t>(c >> 8);
    }
  return true;
}

LoadLayout LOAD_layoutnow() {
  const StateRoutine r = appmode.current;
  const bool match = r == GAME_start || r == SVGM_continue || r == moviestate;
  // Practice gets the plain layout even from a match state. LOAD_start stores the answer in
  // S.layout, so a load keeps its layout when appmode moves on.
  return match && FE_gamemode != FEMODE_PRACTICE ? LoadLayout::Match : LoadLayout::Plain;
}

LoadShade LOAD_shade(LoadLayout layout, int percent) {
  const LayoutPlaces& p = layout == LoadLayout::Match ? kMatch : kPlain;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  // Integer division rounds the start down: at 30 percent the plain shade starts at 238 + 164 * 30
  // / 100 = 287. The clamps above matter because the drawn progress can reach 255.
  return LoadShade{p.shadefrom + p.shadewidth * percent / 100, p.shadeto, p.shadey, p.shadeh};
}

void LOAD_start() {
  // A screen still running is ended first, so its textures, table and views are released before
  // new ones are made.
  if (S.active) LOAD_stop();
  S.layout = LOAD_layoutnow();
  S.active = true;
  // The match start comes here after the front end has shut its views.
  if (!VIEW_root()->table) {
    VIEW_init(&VIEW_defaultconfig);
    // Remembered so that LOAD_stop shuts down the views just when they were started here.
    S.ownviews = true;
  }
  LOAD_progress = 0;
  LOAD_drawnprogress = 0;
  LOAD_blinkflag = 0;
  // Taken before the pictures are loaded, so the time spent preparing them counts towards the
  // first blink.
  S.lastms = plat::clock_ms();
  S.remainder = 0;
  if (S.layout == LoadLayout::Match) {
    freetexture(S.blinka);
    freetexture(S.blinkb);
    preparematch();
    LOAD_blinkclock = -90;
  } else {
    // The eight tiles cover exactly 640 x 480, so the mode must be set before prepareplain draws
    // them.
    if (SYS_screenwidth() != 640 && buildkind != BuildKind::Software) SYS_setdisplaymode(640, 480, 16);
    prepareplain();
    LOAD_blinkclock = -45;
  }
}

// Takes a new progress as drawn and flips the blink when its clock has run
// out; whether either changed (the screen is then redrawn).
static bool takechanges() {
  bool changed = false;
  if (LOAD_progress.load() != LOAD_drawnprogress.load()) {
    // The drawn copy is 8 bits wide. Without the limit a progress of 260 would be stored as 4 and
    // the bar would fall back almost to empty.
    LOAD_drawnprogress = static_cast<std::uint8_t>(std::min<int>(LOAD_progress.load(), 255));
    changed = true;
  }
  if (LOAD_blinkclock.load() > LOAD_BLINKUNITS) {
    // The clock restarts at 0 and any surplus is dropped, so one call flips the picture at most
    // once, however long the gap was.
    LOAD_blinkclock = 0;
    LOAD_blinkflag = LOAD_blinkflag.load() ^ 1;
    changed = true;
  }
  return changed;
}

void LOAD_step() {
  // Counted even when no loading screen is active; ten calls after LOAD_start make 100.
  LOAD_progress = static_cast<std::uint16_t>(LOAD_progress.load() + 10);
  if (!S.active) return;
  advanceblink();
  // takechanges marks a change as drawn even while paused, so a change made during a pause appears
  // with the next redraw after it.
  if (takechanges()) redraw();
}

void LOAD_stop() {
  if (S.active) advanceblink();
  takechanges();
  LOAD_progress = 100;
  LOAD_drawnprogress = 100;
  // Drawn before the textures and the table are released, and even while paused, so that the full
  // bar is seen.
  if (S.bar.handle) drawframe();
  freetexture(S.bar);
  freetexture(S.blinka);
  freetexture(S.blinkb);
  if (S.table) PRIM_destroytable(S.table);
  S.table = nullptr;
  S.active = false;
  if (S.ownviews) {
    VIEW_shutdown();
    S.ownviews = false;
  }
  // A match starts at the user's screen size.
  if (appmode.current == FE_main || buildkind == BuildKind::Software) return;
  // Just the width is compared. When it already matches, neither the mode nor the pointer is
  // touched.
  if (usersettings.width == SYS_screenwidth()) return;
  // Nothing is done under the lock; taking it waits until another holder has let go before the
  // mode changes.
  windowlock.enter();
  windowlock.leave();
  if (!SYS_setdisplaymode(usersettings.width, usersettings.height, 16)) {
    // When the user's size is refused, the settings are changed too, so they agree with the mode
    // asked for here.
    SYS_setdisplaymode(640, 480, 16);
    usersettings.width = 640;
    usersettings.height = 480;
    usersettings.widest = -1;
  }
  if (PTR_mode() >= 0) {
    // Practice takes its match pointer mode off before the pointer is shut down and started again
    // for the new screen size.
    if (FE_gamemode == FEMODE_PRACTICE && PTR_mode() == PTRM_MATCH) PTR_popmode(PTRM_MATCH);
    PTR_shutdown();
    PTR_init();
  }
}

int LOAD_pause(int run) {
  // Returns 1 if redraws were running. A caller can pass the result back later to restore the
  // earlier state, which keeps nested pauses working.
  const bool was = !paused.load();
  paused = run == 0;
  return was ? 1 : 0;
}

int LOAD_redraws() { return redraws; }
bool LOAD_active() { return S.active; }
// Texts 0-7 belong to side 0 and 8-15 to side 1; a number outside 0-15 gives an empty string.
const char* LOAD_matchtext(int n) { return n >= 0 && n < 16 ? matchtexts[n] : ""; }

// ---- the match picture ----

namespace {

// Wins, losses and ties are season totals, but scored, allowed and averages are per game. A team
// without a standings entry keeps the zeros.
struct LeagueTeamTotals {
  int seasonindex = 0;
  int wins = 0, losses = 0, ties = 0;
  int scored = 0, allowed = 0;
  int averages[4] = {0, 0, 0, 0};
};

// A team's season record for the match picture: its standings and, per
// game played, its points and four team statistics.
LeagueTeamTotals seasontotals(int team) {
  LeagueTeamTotals t;
  const std::uint8_t* f = leaguerec();
  t.seasonindex = f ? f[3] : 0;
  const int slot = STAT_leagueslot(team);
  const StandingsEntry* e = slot >= 0 && slot < SEAS_TEAMS ? SEAS_standings(slot) : nullptr;
  if (!e) return t;
  t.wins = e->wins, t.losses = e->losses, t.ties = e->ties;
  // Before a team's first game this can be 0, hence SAFE_div for the divisions below.
  const int games = e->played();
  t.scored = SAFE_div(e->pointsfor, games);
  t.allowed = SAFE_div(e->pointsagainst, games);
  // The order here fixes the order of the last four texts of a side, rows 4 to 7 of the picture.
  const int kinds[4] = {2, 25, 1, 24};
  for (int k = 0; k < 4; k++) t.averages[k] = SAFE_div(STAT_seasonteamstat(team, kinds[k]), games);
  return t;
}

// The eight texts of one side: year, record, points scored and allowed per
// game, and four per-game averages.
void sidetexts(int side, int team, char out[8][30]) {
  for (int i = 0; i < 8; i++) out[i][0] = 0;
  HistoricSeason h{};
  // These defaults stand where a mode sets no value: a tournament shows 1998, no ties and averages
  // of 0, so 3 wins and 1 loss read "3-1-0".
  int year = 1998, wins = 0, losses = 0, ties = 0, scored = 0, allowed = 0, averages[4] = {0, 0, 0, 0};
  const int mode = FE_gamemode;
  if (mode == FEMODE_SEASON || mode == FEMODE_FANTASY) {
    // Leaving here, or when no season is found, keeps all eight texts empty, and
    // LOAD_matchpictures then draws none for that side.
    if (seasonrec.week == 21) return;
    LeagueTeamTotals t = seasontotals(team);
    year = 1998 + t.seasonindex;
    wins = t.wins, losses = t.losses, ties = t.ties;
    scored = t.scored, allowed = t.allowed;
    for (int k = 0; k < 4; k++) averages[k] = t.averages[k];
  } else if (mode == FEMODE_TOURNAMENT) {
    wins = TOURN_teamtotal(team, 0), losses = TOURN_teamtotal(team, 1);
    scored = TOURN_teamtotal(team, 2), allowed = TOURN_teamtotal(team, 3);
  } else if (FE_historicseason(team, &h)) {
    year = h.year, wins = h.wins, losses = h.losses, ties = h.ties, scored = h.scored, allowed = h.allowed;
    for (int k = 0; k < 4; k++) averages[k] = h.averages[k];
  } else {
    return;
  }
  (void)side;
  std::snprintf(out[0], 30, "%d", year);
  std::snprintf(out[1], 30, "%d-%d-%d", wins, losses, ties);
  std::snprintf(out[2], 30, "%d", scored);
  std::snprintf(out[3], 30, "%d", allowed);
  for (int k = 0; k < 4; k++) std::snprintf(out[4 + k], 30, "%d", averages[k]);
}

}  // namespace

void LOAD_matchpictures() {
  if (LOAD_layoutnow() != LoadLayout::Match) {
    // The layout is chosen by the successor, which the front end has just
    // named in appmode.
  }
  // Composed before the layer is asked for, so LOAD_matchtext is up to date even when nothing can
  // be drawn. The cast hands each side its own eight rows of matchtexts.
  for (int side = 0; side < 2; side++)
    sidetexts(side, gameteams[side], reinterpret_cast<char(*)[30]>(matchtexts[8 * side]));
  DisplayLayer* layer = FE_screenlayer();
  if (!layer) return;
  std::vector<DisplayObject*> made;
  // The picture bank is shared state: it is switched to a pack while objects are created from it,
  // then set back to this one.
  const std::uint16_t previous = PIC_getbank();
  const std::uint16_t pack = openloaddata();
  if (pack != PACK_NONE) {
    PIC_setbank(pack);
    const int s = GFX_gridstate();
    for (int t = 0; t < kTiles; t++) {
      PictureSpec desc{};
      // Each state has eight tiles: state 3 uses entries 64-71. A state outside 0-8 falls back to
      // the first set.
      desc.entry = static_cast<std::uint32_t>(LOAD_MATCHTILES + 8 * (s >= 0 && s < 9 ? s : 0) + t);
      desc.x = static_cast<std::int16_t>(kTileW * (t % 4));
      desc.y = static_cast<std::int16_t>(kTileH * (t / 4));
      desc.depth = 30;
      if (DisplayObject* o = OBJ_create(layer, 0, &desc)) {
        PIC_show(o);
        made.push_back(o);
      }
    }
    PIC_setbank(previous);
    PACK_close(pack);
  }
  const std::uint16_t helmets = FE_helmetbank();
  for (int side = 0; side < 2; side++) {
    const int team = gameteams[side];
    if (helmets != PACK_NONE) {
      PIC_setbank(helmets);
      PictureSpec desc{};
      // A custom team has no picture looked up under its own number; -1 is asked for instead.
      desc.entry = static_cast<std::uint32_t>(FE_teampicture(CTEAM_iscustom(team) ? -1 : team));
      desc.x = static_cast<std::int16_t>(side ? 440 : 40);
      desc.y = 60;
      desc.depth = 20;
      if (DisplayObject* o = OBJ_create(layer, 0, &desc)) {
        PIC_show(o);
        made.push_back(o);
      }
      PIC_setbank(previous);
    }
    if (DisplayObject* logo = ROSTER_teamlogo(team)) {
      logo->x = side ? 480 : 80;
      logo->y = 160;
      OBJ_show(logo);
    }
    for (int i = 0; i < 8; i++) {
      const char* text = matchtexts[8 * side + i];
      if (!text[0]) continue;
      PictureSpec desc{};
      desc.flags = PIC_GENERATED | PIC_TEXT;
      // The text lies in the static matchtexts, so it is still there while the object is being
      // shown.
      desc.text = text;
      desc.font = static_cast<std::int16_t>(FE_font(1));
      desc.depth = 10;
      if (DisplayObject* o = OBJ_create(layer, 0, &desc)) {
        o->x = side ? 440 : 40;
        // Rows are 20 apart, from 290 to 430. An empty text leaves its row blank and the others
        // keep their places.
        o->y = 290 + 20 * i;
        PIC_show(o);
        made.push_back(o);
      }
    }
  }
  // The objects must stay alive through these frames, since the frames are what put the picture on
  // the screen; they are retired afterwards.
  for (int i = 0; i < 3; i++) FE_pump();
  for (DisplayObject* o : made) FE_retire(layer, o);
  VIEW_flushframelayer();
}

void LOAD_capturescreen() {
  SHELL_step("LOAD_capturescreen");
  if (LOAD_layoutnow() != LoadLayout::Match) return;
  // The Direct3D renderer reads its display surface; the others keep the
  // screen the front end drew last.
  std::vector<std::uint16_t> screen(640u * 480u);
  // On this return an earlier capture stays as it was.
  if (renderertype != 3 || !D3D_readscreen(screen.data(), 640, 480)) return;
  const PixelFormat& f = TEX_format(TexFormat::A1R5G5B5);
  for (int t = 0; t < kTiles; t++) {
    freetexture(S.captured[t]);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kTileW) * kTileH * 2);
    for (int y = 0; y < kTileH; y++)
      for (int x = 0; x < kTileW; x++) {
        // Tile 5 starts at row 240, column 160, which is index 240 * 640 + 160 = 153760.
        const std::uint16_t c = screen[static_cast<std::size_t>(kTileH * (t / 4) + y) * 640 + kTileW * (t % 4) + x];
        const std::size_t o = (static_cast<std::size_t>(y) * kTileW + x) * 2;
        pixels[o] = static_cast<std::uint8_t>(c);
        // Bit 15 is the alpha bit of this format and is set for every pixel: 0x7C00 becomes
        // 0xFC00.
        pixels[o + 1] = static_cast<std::uint8_t>((c >> 8) | 0x80);
      }
    Texture& tex = S.captured[t];
    tex.handle = TEX_create(kTileW, kTileH, 0, &f);
    if (tex.handle && TEX_upload(tex.handle, pixels, kTileW * 2u, &f)) {
      tex.w = kTileW;
      tex.h = kTileH;
    } else {
      // A tile that fails stays empty and quad skips it; the remaining tiles are still drawn.
      freetexture(tex);
    }
  }
}

// The shell pauses the loading screen and captures the screen through its
// table (core/appstate.h), filled when this module starts.
namespace {
// The initialiser runs for its side effect before the program's main code, so the shell can call
// these routines through the table. The flag itself is not read.
[[maybe_unused]] const bool loadscreen_appfrontfilled = [] {
  appfrontroutines.loadpause = LOAD_pause;
  appfrontroutines.capturescreen = LOAD_capturescreen;
  return true;
}();
}  // namespace
