#include "core/seams/frontend_seam.h"

#include <cstdio>
#include <new>
#include <string>

#include "audio/aud.h"
#include "core/appstate.h"
#include "core/debug.h"
#include "core/files/io.h"
#include "frontend/pak.h"
#include "core/files/pack.h"
#include "core/hardware.h"
#include "core/seams/match_seam.h"
#include "league/roster.h"
#include "net/netgame.h"
#include "render/2d/prm.h"
#include "render/images/box.h"
#include "render/images/font.h"
#include "render/images/holding.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"
#include "core/shelllog.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "ui/pointer.h"

std::uint16_t FE_gamemode = 0;
std::uint16_t gameteams[2] = {0, 0};
std::uint16_t matchstadium = 0;
std::uint16_t matchweather = 0;
std::uint16_t matchnight = 0;
std::uint8_t FE_modrosters = 0;
std::uint8_t netcustombook = 0;
std::uint8_t netcustomplays = 0;

namespace {
int busyshown = 0;
}  // namespace

void FE_busyshow() { busyshown++; }
void FE_busyhide() {}
void FE_pump() {}
int FESEAM_busyshown() { return busyshown; }

int LOAD_pause(int flag) { return flag; }
void LOAD_matchtexts() { SHELL_step("LOAD_matchtexts"); }

namespace {

// The screen the stand-in shows.
struct FrontScreen {
  std::uint16_t holding = PACK_NONE;
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
  char name[16] = "PLAYER ONE";
  PrmText box[6] = {};
  PrmText field[2] = {};
  // The class rows as they were before the screen plugged its own in; put
  // back at the close, so that the next start finds the rows it expects.
  DisplayConfig rows{};
};
FrontScreen* frontscreen = nullptr;

// Whether the program folder holds a file (asked of the platform, so that
// no file device starts for a folder without data). A file that is not
// there is said, with what the screen goes without.
bool present(const char* name, const char* without) {
  if (plat::file_exists(std::string(IO_datafolder()) + name)) return true;
  errorf("FE_main - NO FILE '%s' IN THE PROGRAM FOLDER: %s\n", name, without);
  return false;
}

DisplayObject* newprm(DisplayLayer* layer, std::uint16_t item, PrmText* text, std::uint16_t depth) {
  PrmCreate c{item, text, 0, depth};
  return OBJ_create(layer, 1, &c);
}

// The front end opens the newest roster file at each start and notes what
// it holds.
void openrosters() {
  if (!present("rostdata.dat", "NO ROSTERS ARE OPEN")) return;
  ROSTER_loadnewest();
  const RosterSet* r = ROSTER_rosters();
  if (!r) return;
  char line[200];
  std::snprintf(line, sizeof line, "ROSTER_loadnewest %s date %08X teams %u players %u free agents %u",
                ROSTER_filename(), ROSTER_currentdate(), ROSTER_teamcount(), r->info.playercount, r->info.freeagents);
  SHELL_step(line);
}

void openscreen() {
  openrosters();
  FrontScreen* s = new (std::nothrow) FrontScreen;
  if (!s) return;
  frontscreen = s;
  VIEW_init(&VIEW_defaultconfig);
  VIEW_setbackground(viewlist, 0, 0, 40);
  s->view = VIEW_create(4, 5);
  if (s->view) {
    VIEW_setorigin(s->view, 0, 0);
    VIEW_setsize(s->view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    // Each frame starts from the background colour.
    PRIM_setpass(s->view->table, 13, PASS_DEPTHWRITE | PASS_CLEARCOLOUR | PASS_CLEARDEPTH, 4);
  }
  s->rows = frontendconfig;
  prmInstallClasses(&frontendconfig);
  HOLD_installclass(&frontendconfig);
  BOX_installclass(&frontendconfig);
  OBJ_init(&frontendconfig);
  prmResetAll();
  s->layer = OBJ_createlayer(0, 0, nullptr);
  if (s->view) VIEW_setlayer(s->view, s->layer);
  // The front end's pointer. The screen has no menu to wake it, so, as a
  // menu does, it waits for the first movement or press to show.
  PTR_init();
  PTR_pushmode(0, PTRM_MENU);
  PTR_setflags(PTRS_DORMANT, PTRS_VISIBLE);

  // The front end's fonts: entries 3, 1 and 2 of the font archive, those
  // of entries 3 and 2 kerned with the strict blank test. A program folder
  // without the data shows an empty screen.
  std::int16_t f[3] = {-1, -1, -1};
  if (present("fonts01.dat", "THE SCREEN HAS NO TEXT") && FONT_open("fonts01.dat", 48) != PACK_NONE) {
    constexpr std::uint32_t kEntries[3] = {3, 1, 2};
    for (int i = 0; i < 3; i++) f[i] = static_cast<std::int16_t>(FONT_load(kEntries[i]));
    for (int i : {0, 2})
      if (f[i] >= 0) FONT_setflags(f[i], FONT_STRICTBLANK);
  }
  prmSetFonts(f[0], f[1], f[2], f[0]);

  // The front end's sounds: the bank archive and sound set 1.
  if (present("snddata.dat", "THE FRONT END IS SILENT")) {
    AUD_openbank("snddata.dat", 204);
    AUD_loadsoundset(1);
  }

  if (present("holding.dat", "THE SCREEN IS EMPTY")) s->holding = PACK_open("holding.dat", HOLD_PACKINDEX);
  if (s->holding == PACK_NONE || !prmLoadPackage(s->holding, PRM_FRONTENDENTRY)) return;

  static const char* const kBox[] = {"QUIT THE GAME?", "THE SAMPLE FRONT END", "HAS NOTHING MORE TO SHOW.", "QUIT",
                                     "CANCEL"};
  s->box[0] = 5;
  for (int i = 0; i < 5; i++) s->box[i + 1] = reinterpret_cast<PrmText>(kBox[i]);
  s->field[0] = 1;
  s->field[1] = reinterpret_cast<PrmText>(s->name);

  newprm(s->layer, 872, nullptr, 12);
  DisplayObject* panel = newprm(s->layer, 800, s->box, 7);
  prmItemSetMode(panel, 4, 1);
  DisplayObject* cursor = newprm(s->layer, 888, nullptr, 6);
  if (PrmInstance* p = prmInstance(panel); p && cursor) {
    const std::uint32_t at = prmSubPrimGetPosition(p, 21);
    cursor->x = static_cast<std::int16_t>(at & 0xFFFF);
    cursor->y = static_cast<std::int16_t>(at >> 16);
  }
  DisplayObject* field = newprm(s->layer, 1904, s->field, 6);
  if (field) field->y = 380;
  BoxSpec outline{BOX_OUTLINE, {240, 208, 64}, {255, 255, 255}, 120, 130, 400, 220, 0, 0, 0, 1};
  OBJ_create(s->layer, 17, &outline);
}

void closescreen() {
  FrontScreen* s = frontscreen;
  frontscreen = nullptr;
  PTR_shutdown();
  AUD_closebank();
  OBJ_shutdown();
  prmUnloadPackages();
  prmResetAll();
  if (s->holding != PACK_NONE) PACK_close(s->holding);
  FONT_close();
  if (s->view) VIEW_destroy(s->view);
  VIEW_shutdown();
  frontendconfig = s->rows;
  delete s;
}

}  // namespace

void FE_main() {
  // Coming back to the front end is a request the front end answers.
  if (appstatus.load() == APP_TOFRONTEND) APP_setrunning();
  if (!frontscreen) openscreen();
  VIEW_renderframe();
  if (frontscreen && appstatus.load() == APP_QUITTING) closescreen();
}

namespace {
int lastbyte = -1;
}

void LOBBY_sendbyte(int bits) {
  lastbyte = bits;
  const std::uint8_t m[2] = {23, static_cast<std::uint8_t>(bits)};
  if (NetPlayer* me = NETG_localplayer(); me && NETG_ishost(1) && (NETG_playerflags(me) & 0x180000))
    NETG_broadcast(m, sizeof m, 2);
}
int FESEAM_lastbyte() { return lastbyte; }

DisplayObject** FE_teamlogos = nullptr;
int FE_teamlogocount = 0;


std::uint16_t FE_submode = 0;
void* FE_quitpanel = nullptr;
void LOBBY_hidepanel(void*) {}
void LOBBY_showpanel(void*) {}
void LOBBY_linkbroken(int*) {}
DisplayObject* FE_defaultobject(int) { return nullptr; }

namespace {
constexpr int kSlideQueue = 64;
FeSlide slides[kSlideQueue];
int slidecount = 0;
}  // namespace

void FE_queueslide(DisplayObject* object, int offset, int kind, int speed) {
  if (slidecount >= kSlideQueue) return;
  slides[slidecount++] = FeSlide{object, offset, kind, speed};
}
int FESEAM_slidecount() { return slidecount; }
FeSlide FESEAM_slide(int n) { return n >= 0 && n < slidecount ? slides[n] : FeSlide{}; }
void FESEAM_clearslides() { slidecount = 0; }
