/*
 * Runs one stay in the front end: FE_main calls enter, runscreens and leave, and FE_gamemode
 * decides at each stage what is done. enter opens the views, banks, fonts and sprites and keeps
 * their handles in `stay`; runscreens prepares a mode and runs its stack of screens; leave settles
 * the coming match, chooses the next program state and frees what enter opened. The last match's
 * outcome is still in globals such as matchteams and period on entry, so it has to be recorded
 * before a new match is set up. Initialisers at the end of the code hook FE_main and the session
 * routines into the shell's tables.
 */
#include "frontend/seasonwire.h"
#include "frontend/recwire.h"
#include "frontend/femain.h"
#include "frontend/matchreport.h"
#include "sim/injury.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/movietex.h"
#include "audio/aud.h"
#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/playstate.h"
#include "core/files/io.h"
#include "core/files/paths.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/gamemain.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/save/bram.h"
#include "core/shellroutines.h"
#include "league/franchise.h"
#include "core/seams/fieldplayer_seam.h"
#include "core/gamemode.h"
#include "frontend/netquit.h"
#include "frontend/netscreens.h"
#include "leaguescreens/fantseason.h"
#include "core/seams/simplay_seam.h"
#include "leaguescreens/weekmenu.h"
#include "leaguescreens/fruirules.h"
#include "leaguescreens/fruiscreens.h"
#include "frontend/cteamdevice.h"
#include "league/cteam.h"
#include "league/statstore.h"
#include "match/replaysave.h"
#include "match/savedgame.h"
#include "match/game.h"
#include "net/netgame.h"
#include "league/season.h"
#include "sim/control.h"
#include "softrender/swview.h"
#include "core/shelllog.h"
#include "frontend/backdrop.h"
#include "frontend/fehelpers.h"
#include "frontend/filemgr.h"
#include "frontend/fetables.h"
#include "frontend/gamesetup.h"
#include "frontend/loadscreen.h"
#include "frontend/mainmenu.h"
#include "frontend/pak.h"
#include "frontend/profile.h"
#include "frontend/lobby.h"
#include "frontend/profscreens.h"
#include "frontend/detail.h"
#include "frontend/settings.h"
#include "frontend/title.h"
#include "gamemenus/ctrlconfig.h"
#include "gamemenus/practicemenu.h"
#include "gamemenus/presnap.h"
#include "gamemenus/qsimwire.h"
#include "gamemenus/teamload.h"
#include "league/alltime.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/stadium.h"
#include "leaguescreens/playweekscreen.h"
#include "leaguescreens/fantplay.h"
#include "leaguescreens/redit.h"
#include "leaguescreens/rfile.h"
#include "leaguescreens/tournplay.h"
#include "leaguescreens/tournscreens.h"
#include "leaguescreens/statlist.h"
#include "platform/files.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/images/box.h"
#include "render/images/font.h"
#include "render/images/holding.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"
#include "ui/screen.h"
#include "ui/widget.h"

namespace {

constexpr std::uint32_t kPixIndex = 3384;
constexpr std::uint32_t kFontIndex = 48;
constexpr std::uint32_t kHelmetIndex = 4812;
constexpr std::uint32_t kIgIndex = 1704;
constexpr std::uint32_t kSoundIndex = 204;
constexpr int kHelmets = 126;
// FE_stashrosters and FE_restorerosters both build their path from these two names, so the file
// one leaves is the file the other finds.
constexpr const char* kTempName = "TEMP";
constexpr const char* kTempExtension = ".TMP";

// What one stay in the front end holds.
struct Stay {
  // The handles start as null or PACK_NONE, so leave can release exactly what enter managed to
  // open.
  View* screenview = nullptr;
  View* feview = nullptr;
  DisplayLayer* screenlayer = nullptr;
  DisplayLayer* felayer = nullptr;
  std::uint16_t pix = PACK_NONE;
  std::uint16_t helmets = PACK_NONE;
  std::uint16_t ig = PACK_NONE;
  std::uint16_t holding = PACK_NONE;
  bool fonts = false;
  bool sounds = false;
  bool music = false;
  int font[4] = {0, 0, 0, 0};
  // A copy of frontendconfig from before the classes are installed; leave puts it back.
  DisplayConfig rows{};
};
// Null outside a stay. FE_screenlayer, FE_layer, FE_font and FE_helmetbank test it and answer
// null, 0 or PACK_NONE then.
Stay* stay = nullptr;
// The league's answers the toolkit's team logo widget asks for.
const WidgetTeamRoutines feteamwidget{ROSTER_teamlogo};

// Whether the program folder holds a data file. A file the front end can go
// without, but not unnoticed, is said with what it goes without.
bool present(const char* name, const char* without = nullptr) {
  if (without) return FE_bearablefile(name, without);
  return FE_datapresent(name);
}

// A missing file gives PACK_NONE without a word. Files the front end needs are opened directly
// instead, which ends in the missing-disc box.
std::uint16_t openpack(const char* name, std::uint32_t index) {
  return present(name) ? PACK_open(name, index) : PACK_NONE;
}

void closepack(std::uint16_t& h) {
  if (h != PACK_NONE) PACK_close(h);
  h = PACK_NONE;
}

// The front end opens the newest roster file at each stay and notes what it
// holds.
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

void buildteamlogos() {
  if (stay->helmets == PACK_NONE) return;
  const std::uint16_t bank = PACK_opennested(stay->helmets, 0);
  if (bank == PACK_NONE) return;
  // The parentheses zero the array, and a logo's index is its picture's entry number. A picture
  // that fails therefore leaves a null in its place without shifting the others.
  FE_teamlogos = new DisplayObject*[kHelmets]();
  FE_teamlogocount = kHelmets;
  const std::uint16_t previous = PIC_getbank();
  PIC_setbank(bank);
  for (int i = 0; i < kHelmets; i++) {
    PictureSpec desc{};
    desc.entry = static_cast<std::uint32_t>(i);
    desc.depth = 4;
    desc.flags = PIC_MAYPACK;
    FE_teamlogos[i] = OBJ_createfree(0, &desc);
    if (FE_teamlogos[i]) PIC_show(FE_teamlogos[i]);
  }
  // The previous bank is set again before the nested one is closed, so the current bank is not
  // left as a closed handle.
  PIC_setbank(previous);
  PACK_close(bank);
}

void freeteamlogos() {
  if (!FE_teamlogos) return;
  for (int i = 0; i < FE_teamlogocount; i++) FE_retire(nullptr, FE_teamlogos[i]);
  delete[] FE_teamlogos;
  FE_teamlogos = nullptr;
  FE_teamlogocount = 0;
}

// Builds the stay in numbered steps whose order matters: views before the loading screen, object
// classes before OBJ_init, fonts before the packages' font table, and stpix.dat before the common
// sprites. The LOAD_step calls between them move the loading screen on.
void enter() {
  stay = new Stay;
  WID_setteamroutines(&feteamwidget);
  // The season's unplayed games are simulated from the front end.
  PRE_wirequicksim();
  // Both pointer buttons at the line open the pre-snap pop-up.
  SNAP_install();
  CTLCFG_install(FE_storecontroller);
  PRAC_install(FE_startpractice);
  FE_wireseason();
  FE_wirerecords();
  // 1.
  SVGM_clear();
  // The loading screen draws through the views: they start first.
  if (buildkind == BuildKind::Software)
    SWV_openview(&VIEW_defaultconfig);
  else
    VIEW_init(&VIEW_defaultconfig);
  LOAD_start();
  if (FE_gamemode != FEMODE_PLAIN) PROC_removeall();
  FRAN_reloadrec();
  // The season comes from the slot that leave saves it to, and has to be back before prepare lets
  // FE_markgame write the result into its schedule.
  if (storeslots[STORE_SEASON] != STORE_NONE) SEAS_load(storeslots[STORE_SEASON]);
  GFX_gridclear();
  // 2.
  VIEW_setbackground(viewlist, 0, 0, 0);
  stay->screenview = VIEW_create(4, 5);
  if (stay->screenview) {
    VIEW_setorigin(stay->screenview, 0, 0);
    VIEW_setsize(stay->screenview, static_cast<std::uint16_t>(SYS_screenwidth()),
                 static_cast<std::uint16_t>(SYS_screenheight()));
    PRIM_setpass(stay->screenview->table, 13, PASS_DEPTHWRITE | PASS_CLEARCOLOUR | PASS_CLEARDEPTH, 4);
  }
  LOAD_step();
  // 3.
  stay->rows = frontendconfig;
  // These installs change frontendconfig, which was copied just above. They come before OBJ_init
  // so that it is given the completed table.
  prmInstallClasses(&frontendconfig);
  HOLD_installclass(&frontendconfig);
  BOX_installclass(&frontendconfig);
  DSVID_installclass(&frontendconfig);
  REDIT_installclass(&frontendconfig);
  // ingameconfig gets this class as well and keeps it after the stay, since stay->rows covers only
  // frontendconfig.
  REDIT_installclass(&ingameconfig);
  OBJ_init(&frontendconfig);
  prmResetAll();
  if (present("snddata.dat", "THE FRONT END IS SILENT")) {
    AUD_openbank("snddata.dat", kSoundIndex);
    AUD_loadsoundset(1);
    stay->sounds = true;
  }
  stay->screenlayer = OBJ_createlayer(0, 0, nullptr);
  stay->felayer = OBJ_createlayer(0, 0, nullptr);
  if (present("pix01.dat")) stay->pix = PIC_openbank(0, "pix01.dat", kPixIndex);
  // Without its fonts the front end would show screens without a word:
  // the open ends in the missing-disc box when the file is not there.
  if (FONT_open("fonts01.dat", kFontIndex) != PACK_NONE) stay->fonts = true;
  if (stay->screenview) VIEW_setlayer(stay->screenview, stay->screenlayer);
  // This view is fixed at 640 by 480, while screenview above takes the size of the screen.
  stay->feview = VIEW_create(10, 4);
  if (stay->feview) {
    VIEW_setorigin(stay->feview, 0, 0);
    VIEW_setsize(stay->feview, 640, 480);
    VIEW_enable(stay->feview);
    VIEW_setlayer(stay->feview, stay->felayer);
  }
  LOAD_step();
  // 4.
  const int mode = FE_gamemode;
  // The finished match goes into the profiles before PROF_clearslots below clears their slots. An
  // abandoned match is not recorded, but FE_reportmatch is called either way.
  if ((mode == FEMODE_SEASON || mode == FEMODE_EXHIBITION || mode == FEMODE_TOURNAMENT || mode == FEMODE_FANTASY ||
       mode == FEMODE_SAVEDGAME) &&
      period != PERIOD_ABANDONED)
    PROF_recordgame();
  FE_reportmatch(mode);
  PROF_clearslots();
  LOAD_step();
  // 5.
  std::int16_t f[4] = {-1, -1, -1, -1};
  if (stay->fonts) {
    constexpr std::uint32_t kEntries[4] = {3, 1, 2, 3};
    // Slots 0 and 3 load the same entry, 3, but the blank flag is set only through slots 0 and 1.
    // A font that fails to load leaves a negative number here.
    for (int i = 0; i < 4; i++) f[i] = static_cast<std::int16_t>(FONT_load(kEntries[i]));
    for (int i : {0, 1})
      if (f[i] >= 0) FONT_setflags(f[i], FONT_STRICTBLANK);
  }
  prmSetFonts(f[0], f[1], f[2], f[3]);
  // prmSetFonts is told of a failed font by its negative number, while stay->font keeps 0 for it,
  // so FE_font does not return a negative slot.
  for (int i = 0; i < 4; i++) stay->font[i] = f[i] < 0 ? 0 : f[i];
  TITLE_setfont(stay->font[0]);
  GMEM_flushdeferred();
  LOAD_step();
  // 6.
  STPIX_open();
  stay->helmets = openpack("helmets.dat", kHelmetIndex);
  stay->ig = openpack("ig.dat", kIgIndex);
  if (stay->pix != PACK_NONE) {
    PACK_lockentry(stay->pix, 165);
    PACK_lockentry(stay->pix, 164);
  }
  buildteamlogos();
  if (stay->pix != PACK_NONE) PACK_lockentry(stay->pix, 121);
  VIEW_setuserword(2);
  LOAD_step();
  // 7.
  matchweather = WEATHER_FAIR;
  matchnight = 0;
  matchcontrollers[0] = 0xFF;
  // The rosters have to be open before prepare runs, because FE_restorerosters loads the stashed
  // copy only when a roster set exists.
  openrosters();
  // The screen packages: no screen without them (a missing file ends in the
  // missing-disc box).
  stay->holding = PACK_open("holding.dat", HOLD_PACKINDEX);
  if (stay->holding != PACK_NONE) prmLoadPackage(stay->holding, PRM_FRONTENDENTRY);
  LOAD_step();
  LOAD_step();
  LOAD_stop();
  // 8.
  if (FE_gamemode == FEMODE_PLAIN) {
    // Only the plain mode resets the tournament list to teams 0-15 and refills the exhibition
    // values; coming back from another mode keeps what was chosen.
    for (int i = 0; i < 16; i++) tournteams[i] = static_cast<std::uint16_t>(i);
    FE_setexhibitionvalues(usersettings.quarterseconds, gamestyle);
  }
  // 9.
  LOBBY_freepanel(FE_quitpanel);
  FE_quitpanel = LOBBY_newquit();
  // Makes the sprites from the bank STPIX_open opened in step 6.
  FE_initsprites();
  WID_setorigin(0, 0);
  AUD_startmusic(0);
  stay->music = true;
  FE_installcteamdevice();
  CTEAM_loadall();
  // Reseeded at each stay from the running clock, so the weather, movie and squad draws made later
  // do not repeat one fixed sequence.
  SYS_seedrandom(gameclock);
}

// The preparations of a mode before its screen run; false when the mode
// starts no run.
bool prepare(int mode) {
  switch (mode) {
    case FEMODE_PLAIN:
    case FEMODE_PRACTICE:
      // With practicemode at 1 the mode is kept, and FE_runplan then opens PROFILEoptions above
      // MAINmenu. Other values go through FE_choosegamemode and end on MAINmenu.
      if (mode == FEMODE_PRACTICE && practicemode != 1) FE_choosegamemode(FE_PRACTICEENTRY);
      FE_restorerosters();
      return true;
    case FEMODE_EXHIBITION:
    case FEMODE_UNUSED:
    case FEMODE_DEMO:
    case FEMODE_SAVEDGAME:
    case FEMODE_NETWORK:
      if (NETG_connectedplayer()) {
        NETG_cleargameflags(NETG_localplayer());
      }
      FE_restorerosters();
      return true;
    case FEMODE_SEASON:
      FE_restorerosters();
      // Comes after the rosters are back and before FE_runplan. The week may move on here, and the
      // plan reads seasonrec.week to tell whether a franchise is over.
      FE_markgame();
      return true;
    case FEMODE_FANTASY:
      FE_restorerosters();
      FANT_useteams();
      FANT_resume();
      return true;
    case FEMODE_TOURNAMENT:
      FE_restorerosters();
      TOURN_recordresult();
      return true;
    case FEMODE_SAVEANDEXIT:
      // runscreens switches to this mode in the middle of a stay, where the rosters are still
      // loaded, so there is nothing to restore.
      return true;
    case FEMODE_REPLAY:
    case FEMODE_DETAILTEST:
      FE_restorerosters();
      return true;
    default:
      return false;
  }
}

void runscreens() {
  // One pass is the usual case. The loop goes round again only when a return to the front end was
  // asked for during the run.
  for (;;) {
    // Read once, so the plan follows the mode that was prepared even if the preparation changes
    // FE_gamemode.
    const int mode = FE_gamemode;
    if (!prepare(mode)) return;
    const FeRunPlan plan = FE_runplan(mode);
    if (!plan.root) return;
    if (!SCR_begin(stay->screenview, stay->felayer, plan.root, 80, 2048, 20)) return;
    SCR_keepslots(34);
    // The deeper screen is pushed first. For a season without a franchise MAINmenu goes in and
    // then WEEKscreen, so leaving PLAYweek shows WEEKscreen and leaving that shows MAINmenu.
    if (plan.under[1]) SCR_stackpush(plan.under[1]);
    if (plan.under[0]) SCR_stackpush(plan.under[0]);
    TITLE_reset();
    SCR_sethooks(TITLE_onenter, TITLE_onleave, TITLE_onswitch, TITLE_onend);
    SCR_setinithooks(GFX_gridenterarea, GFX_gridswitch);
    // The slots belong to the run SCR_begin has just started, and they have to be filled before
    // SCR_run shows a screen.
    FE_fillslots();
    SCR_run();
    if (appstatus.load() == APP_TOFRONTEND) {
      // Answers the request before the save-and-exit run. Were it left standing, the test above
      // could hold again after that run and start yet another.
      APP_setrunning();
      FE_gamemode = FEMODE_SAVEANDEXIT;
      continue;
    }
    return;
  }
}

void loadmatchteams(int mode) {
  // gameteams holds away first, while PRE_loadmatchteams takes home first. The home team therefore
  // ends up in matchteams[0], the order FE_markgame relies on.
  const int away = gameteams[0], home = gameteams[1];
  switch (mode) {
    case FEMODE_CLOSING:
    // Nothing is left to load: closing plays no match, and leave has already loaded the fantasy
    // teams in its step 4.
    case FEMODE_FANTASY:
      return;
    case FEMODE_SEASON:
      // Week 21 is the Star Bowl, whose squads are picked player by player in FE_pickstarbowl; a
      // plain load would replace them.
      if (seasonrec.week == 21) return;
      if (leaguerec()) {
        // leave suspended the franchise in step 3, so it is opened just for the load and suspended
        // again. Without a franchise the season's injury list is loaded and saved around it
        // instead.
        openfranchise(1);
        PRE_loadmatchteams(home, away);
        FRAN_suspend();
      } else {
        INJ_loadseasonlist();
        PRE_loadmatchteams(home, away);
        INJ_saveseasonlist();
      }
      return;
    case FEMODE_EXHIBITION:
      if (FE_modrosters) {
        PRE_loadallstarteams(home, away);
        return;
      }
      PRE_loadmatchteams(home, away);
      return;
    case FEMODE_PRACTICE:
      // Practice puts the same team, gameteams[0], on both sides.
      PRE_loadmatchteams(away, away);
      return;
    default:
      PRE_loadmatchteams(home, away);
      return;
  }
}

void leave() {
  const int mode = FE_gamemode;
  // 1.
  LOBBY_freepanel(FE_quitpanel);
  // This stadium forces a clear night whatever the menus or the weather draw had chosen.
  if (matchstadium == FE_NIGHTSTADIUM) {
    matchnight = 1;
    matchweather = WEATHER_FAIR;
  }
  // 2. The stadium's home team and the stadium's name. The name is the
  // chosen stadium's (the home team's own stadium byte would name another
  // for the special stadiums).
  const int host = STAD_hometeam(matchstadium);
  if (const TeamRecord* r = ROSTER_teamrec(host)) {
    matchteams[0].info = r->info;
    const std::string city(REC_text(r->info.city)), region(REC_text(r->info.region));
    std::snprintf(matchplace, sizeof matchplace, "%s, %s", city.c_str(), region.c_str());
  } else {
    matchplace[0] = 0;
  }
  std::snprintf(matchstadiumname, sizeof matchstadiumname, "%s", FE_stadium(matchstadium).name);
  // 3.
  if (mode == FEMODE_SEASON) {
    // The week's simulation runs while the season is still open. After it a franchise is suspended
    // and a plain season closed.
    SEAS_simweek();
    if (leaguerec())
      FRAN_suspend();
    else
      SEAS_close();
    if (seasonrec.week == 21) {
      matchstadium = FE_ALLSTARSTADIUM;
      INJ_loadteaminjuries();
      matchnight = 0;
    }
  }
  // 4.
  if (mode == FEMODE_TOURNAMENT && !SVGM_isloaded()) STAT_detach();
  // Fantasy teams are loaded here and not in loadmatchteams. What follows depends on whether a
  // saved game is being continued.
  if (mode == FEMODE_FANTASY) {
    PRE_loadmatchteams(gameteams[1], gameteams[0]);
    if (SVGM_isloaded())
      FANT_allteams();
    else
      FANT_reset();
  }
  // 5.
  FE_freesprites();
  // FE_freesprites may only have moved the sprites to the frame layer; the flush lets them go
  // before their banks are closed.
  VIEW_flushframelayer();
  GMEM_flushdeferred();
  if (stay->music) AUD_stopmusic();
  if (stay->sounds) AUD_closebank();
  PROC_removeall();
  // 7.
  const FeSuccessor next = FE_successor(mode, seasonrec.week, gameteams[0], gameteams[1]);
  // A null state comes with closing and with an unknown mode, and then no rosters are stashed
  // below.
  appmode.current = next.state;
  appmode.clipcount = 0;
  if (next.moviecount > 0) {
    // Both numbers are copied, but clipcount says how many count: a tournament match has {25 or
    // 26, -1} and a count of 1. After the clips the match starts through afterclips.
    appmode.cliplist[0] = next.movies[0];
    appmode.cliplist[1] = next.movies[1];
    appmode.clipcount = static_cast<std::uint32_t>(next.moviecount);
    appmode.afterclips = GAME_start;
  }
  // 8.
  if (next.state) {
    for (int i = 0; i < 2; i++) {
      CTRL_pollmenu();
      VIEW_renderframe();
      PROC_run();
    }
    // The rosters are unloaded further down, so their present state is put in a file first. The
    // next stay's FE_restorerosters reads it back.
    FE_stashrosters();
  }
  // 9.
  loadmatchteams(mode);
  // 10.
  LOAD_matchpictures();
  // The logos are retired and flushed before the helmet pack is closed further down.
  freeteamlogos();
  VIEW_flushframelayer();
  // 11.
  if (NETG_ishost(0)) FE_applysettings();
  STAT_loadrecords();
  // Saved to the slot enter reads, so the season survives the match.
  if (storeslots[STORE_SEASON] != STORE_NONE) SEAS_save(storeslots[STORE_SEASON]);
  if (mode != FEMODE_CLOSING) ROSTER_unload(-1);
  // 12.
  if (stay->feview) VIEW_destroy(stay->feview);
  // From here on users go before what they use: views, then objects, then packages, fonts and
  // pictures, and last the packs. holding.dat is closed after prmUnloadPackages because the
  // packages were loaded from it.
  if (stay->screenview) VIEW_destroy(stay->screenview);
  OBJ_shutdown();
  prmUnloadPackages();
  prmResetAll();
  if (stay->fonts) FONT_close();
  PIC_closebank();
  // Takes the installed classes out again, so the next stay starts from the same table as this
  // one.
  frontendconfig = stay->rows;
  VIEW_setuserword(1);
  closepack(stay->ig);
  closepack(stay->helmets);
  closepack(stay->holding);
  STPIX_close();
  VIEW_shutdown();
  GMEM_flushdeferred();
  delete stay;
  stay = nullptr;
}

}  // namespace

DisplayLayer* FE_screenlayer() { return stay ? stay->screenlayer : nullptr; }
DisplayLayer* FE_layer() { return stay ? stay->felayer : nullptr; }
int FE_font(int n) { return stay && n >= 0 && n < 4 ? stay->font[n] : 0; }
std::uint16_t FE_helmetbank() { return stay ? stay->helmets : PACK_NONE; }
std::uint32_t FE_localplayerid() { return NETG_ishost(1) ? 1u : 2u; }

// Runs a whole stay and returns with the next program state already in appmode.current.
void FE_main() {
  // Coming back to the front end is a request the front end answers.
  if (appstatus.load() == APP_TOFRONTEND) APP_setrunning();
  enter();
  runscreens();
  leave();
}

// One frame outside SCR_run, for code that has to keep the picture alive during other work.
// fantwireplay calls it four times after FE_busyshow, so the overlay is drawn before the match is
// started.
void FE_pump() {
  CTRL_pollmenu();
  VIEW_renderframe();
  PROC_run();
}

int FE_seasonactive() { return seasonrec.magic == SEAS_SEASONMAGIC ? 1 : 0; }
int FE_tournamentactive() { return tourneyrec.magic == SEAS_TOURNEYMAGIC ? 1 : 0; }
int FE_draftactive() { return fantasyrec.magic == SEAS_FANTASYMAGIC ? 1 : 0; }

// Names the first screen and the two below it, the nearer one first. It also acts: it prepares the
// file manager or sets the rating screen to close the franchise, so it should be called only when
// the run is about to start.
FeRunPlan FE_runplan(int mode) {
  switch (mode) {
    case FEMODE_PLAIN:
    case FEMODE_PRACTICE:
      if (practicemode == 1) return {&PROFILEoptions, {&MAINmenu, nullptr}, true};
      return {&MAINmenu, {nullptr, nullptr}, true};
    case FEMODE_EXHIBITION:
    case FEMODE_UNUSED:
    case FEMODE_DEMO:
    case FEMODE_SAVEDGAME:
    case FEMODE_NETWORK:
      if (NETG_connectedplayer()) return {&CHATscreen, {&MAINmenu, nullptr}, true};
      return {&MAINmenu, {nullptr, nullptr}, true};
    case FEMODE_SEASON: {
      if (const std::uint8_t* rec = leaguerec()) {
        const ScheduleGame* starbowl = SEAS_game(21, 0);
        // The three conditions belong together: week 21 reached, its first game final (low four
        // bits 8), and byte 3 of the franchise record at 14 or more.
        const bool over = seasonrec.week >= 21 && starbowl && (starbowl->flags & 0x0F) == 8 && rec[3] >= 14;
        if (FRAN_userstatelow() == 1 || over) {
          // The coach was fired or his last season is over: the rating
          // is the franchise's last screen.
          FRUI_setcloseonexit(1);
          return {&COACHrating, {&MAINmenu, nullptr}, true};
        }
        return {&PLAYweek, {&FRANCHISEyear, &MAINmenu}, true};
      }
      return {&PLAYweek, {&WEEKscreen, &MAINmenu}, true};
    }
    case FEMODE_FANTASY:
      return {&FANTASYplayweek, {&FANTASYmain, &MAINmenu}, true};
    case FEMODE_TOURNAMENT:
      return {&TOURNAMENTmenu, {&MAINmenu, nullptr}, true};
    case FEMODE_SAVEANDEXIT:
      FMGR_prepare(FMGR_SAVEEXIT);
      return {&FILEmanager, {nullptr, nullptr}, false};
    case FEMODE_REPLAY:
      FMGR_prepare(FMGR_GAMEINFO);
      return {&FILEmanager, {&MAINmenu, nullptr}, true};
    case FEMODE_DETAILTEST:
      return {&DETAILsetting, {&SYSTEMoptions, &MAINmenu}, true};
    default:
      return {nullptr, {nullptr, nullptr}, false};
  }
}

namespace {

int pick(int a, int b) { return SYS_randrange(2) ? b : a; }

// Chooses two movies for the weeks that have them. Other weeks go straight to GAME_start with
// none.
FeSuccessor seasonmovies(int week, int away, int home) {
  FeSuccessor s{moviestate, {-1, -1}, 2};
  switch (week) {
    case 0:
      s.movies[0] = pick(18, 19);
      s.movies[1] = pick(42, 43);
      break;
    case 12:
      // Week 12 has movies for two pairings only, 28 at 17 and 29 at 9. The same teams with home
      // and away swapped do not match.
      if (!((away == 28 && home == 17) || (away == 29 && home == 9))) return {GAME_start, {-1, -1}, 0};
      s.movies[0] = pick(23, 24);
      s.movies[1] = pick(30, 31);
      break;
    case 17:
      s.movies[0] = pick(27, 28);
      // The second draw overrides the first half of the time, so movie 20 has a chance of one half
      // and movies 27 and 28 a quarter each.
      if (SYS_randrange(2)) s.movies[0] = 20;
      s.movies[1] = 38 + static_cast<int>(SYS_randrange(4));
      break;
    case 18:
      s.movies[0] = pick(10, 11);
      if (SYS_randrange(2)) s.movies[0] = 20;
      s.movies[1] = pick(34, 35);
      break;
    case 19: {
      // The away team's conference picks both movies. A team without a record is treated like one
      // outside conference 1.
      const TeamRecord* r = ROSTER_teamrec(away);
      const bool first = r && r->info.conference == 1;
      s.movies[0] = first ? pick(8, 9) : pick(16, 17);
      s.movies[1] = first ? 32 : 33;
      break;
    }
    case 20:
      s.movies[0] = 29;
      s.movies[1] = 44 + static_cast<int>(SYS_randrange(3));
      break;
    case 21:
      s.movies[0] = pick(21, 22);
      // The second movie depends on the first: 22 is followed by 49 or 50, and 21 by 47 or 48.
      s.movies[1] = s.movies[0] == 22 ? pick(49, 50) : pick(47, 48);
      break;
    default:
      return {GAME_start, {-1, -1}, 0};
  }
  return s;
}

}  // namespace

// Maps the finished mode to the next program state. A loaded saved game is tested before
// tournament, fantasy or season rules, so continuing one skips the movies.
FeSuccessor FE_successor(int mode, int week, int away, int home) {
  const bool saved = SVGM_isloaded() != 0;
  switch (mode) {
    case FEMODE_CLOSING:
      return {nullptr, {-1, -1}, 0};
    case FEMODE_TOURNAMENT:
      if (saved) return {SVGM_continue, {-1, -1}, 0};
      if (!TOURN_allplayed()) return {moviestate, {pick(25, 26), -1}, 1};
      return {GAME_start, {-1, -1}, 0};
    case FEMODE_FANTASY:
      return {saved ? SVGM_continue : GAME_start, {-1, -1}, 0};
    case FEMODE_SEASON:
      if (saved) return {SVGM_continue, {-1, -1}, 0};
      // Franchises and seasons with the custom flag start their match without movies.
      if (leaguerec() || seasonrec.custom) return {GAME_start, {-1, -1}, 0};
      return seasonmovies(week, away, home);
    case FEMODE_SAVEDGAME:
      return {SVGM_continue, {-1, -1}, 0};
    case FEMODE_REPLAY:
    case FEMODE_DETAILTEST:
      return {RPLY_load, {-1, -1}, 0};
    case FEMODE_EXHIBITION:
    case FEMODE_UNUSED:
    case FEMODE_DEMO:
    case FEMODE_SAVEANDEXIT:
    case FEMODE_PRACTICE:
    case FEMODE_NETWORK:
      return {GAME_start, {-1, -1}, 0};
    default:
      return {nullptr, {-1, -1}, 0};
  }
}

void FE_stashrosters() {
  // An old file goes first. If no rosters are open nothing is saved, and a leftover would
  // otherwise be taken for the current rosters at the next stay.
  plat::file_delete(std::string(IO_datafolder()) + "ROSTERS\\" + kTempName + kTempExtension);
  if (ROSTER_rosters()) RFILE_save(kTempName, kTempExtension);
}

void FE_restorerosters() {
  const std::string path = std::string(IO_datafolder()) + "ROSTERS\\" + kTempName + kTempExtension;
  if (!plat::file_exists(path)) return;
  if (ROSTER_rosters()) RFILE_load(kTempName, kTempExtension);
  // Deleted even when no roster set was open to load it into, so a stash is used at most once.
  plat::file_delete(path);
}

namespace {
// The team at a schedule byte: a league position, or above the league
// (the all-star squads) the team number itself.
int scheduleteam(int pos) { return pos < SEAS_TEAMS ? leagueteams.teams[static_cast<std::size_t>(pos)] & 0xFF : pos; }
// The schedule byte of a team: its league position, else its number.
int scheduleslot(int team) {
  // The reverse of scheduleteam. A team outside the league, such as squad 95, has no position and
  // keeps its own number.
  for (int i = 0; i < SEAS_TEAMS && i < leagueteams.count; i++)
    if ((leagueteams.teams[static_cast<std::size_t>(i)] & 0xFF) == team) return i;
  return team;
}
}  // namespace

// Sets up the user's next match of the week and hands it to FE_playgame. The schedule, weather,
// stadium and FE_gamemode are settled before that call.
void FE_nextgame(int argument) {
  ScheduleGame next;
  const int users = SEAS_prepareweek(&next, argument);
  ScheduleGame* g = users > 0 ? SEAS_game(seasonrec.week, SEAS_currentgame()) : nullptr;
  if (!g) {
    // No user game is left, so the week is finished and moved on without a match.
    SEAS_finishweek();
    SEAS_advanceweek();
    if (seasonrec.week != 20) SCR_push(&WEEKscreen);
    return;
  }
  // The low four bits are the game's state and become 1 here; the high four, the kickoff, are
  // kept. FE_markgame later replaces the 1 with 7, or with 0 for an abandoned match.
  g->flags = static_cast<std::uint8_t>((g->flags & 0xF0) | 1);
  // A game's first byte is its home team: the match is staged at the home
  // team's stadium and weather, and FE_markgame finds it by the same order.
  const int home = scheduleteam(g->home);
  const int away = scheduleteam(g->away);
  gameteams[0] = static_cast<std::uint16_t>(away);
  gameteams[1] = static_cast<std::uint16_t>(home);
  ROSTER_getteaminfo(home, &matchteams[0].info);
  matchweather = WEATHER_FAIR;
  const int kickoff = g->flags >> 4;
  // Flags of 0x31 give kickoff 3, which is one of the night kickoffs.
  matchnight = kickoff == 3 || kickoff == 4 || kickoff == 7 || kickoff == 13 || kickoff == 14 ? 1 : 0;
  const TeamRecord* r = ROSTER_teamrec(home);
  if (r && seasonrec.week >= 3 && SYS_randrange(255) < r->info.rainchance) matchweather = WEATHER_RAIN;
  // Snow is drawn without asking whether it already rains, so it replaces rain here, the reverse
  // of FE_pickweather. Rain is possible from week 3 on and snow from week 6 on.
  if (r && seasonrec.week >= 6 && SYS_randrange(255) < r->info.snowchance) matchweather = WEATHER_SNOW;
  if (r && matchweather == WEATHER_FAIR && SYS_randrange(255) < r->info.windchance) matchweather = WEATHER_WIND;
  FE_gamemode = FEMODE_SEASON;
  matchstadium = r ? r->info.stadium : 0;
  if (seasonrec.week == 20) {
    // Weeks 20 and 21 leave the home team's stadium and drop whatever weather was drawn above.
    matchweather = WEATHER_FAIR;
    const std::uint8_t* f = leaguerec();
    matchstadium = seasonrec.custom || (f && f[3] != 0) ? FE_CUSTOMSTADIUM : FE_TITLESTADIUM;
  } else if (seasonrec.week == 21) {
    matchweather = WEATHER_FAIR;
    matchstadium = FE_ALLSTARSTADIUM;
  }
  FE_playgame();
}

// Books the match just played and moves the season on. matchteams must still hold that match with
// the home team first, so it has to run before new teams are loaded.
int FE_markgame() {
  const int first = scheduleslot(matchteams[0].info.number);
  const int second = scheduleslot(matchteams[1].info.number);
  for (int slot = 0; slot < 15; slot++) {
    ScheduleGame* g = SEAS_game(seasonrec.week, slot);
    // Both sides have to match in order; the same two teams with home and away swapped are another
    // game.
    if (!g || g->home != first || g->away != second) continue;
    if (period != PERIOD_ABANDONED) {
      g->homescore = static_cast<std::uint8_t>(matchteams[0].score);
      g->awayscore = static_cast<std::uint8_t>(matchteams[1].score);
      g->flags = static_cast<std::uint8_t>((g->flags & 0xF0) | 7);
    } else {
      // An abandoned match goes back to state 0 with its kickoff kept and no score written.
      g->flags = static_cast<std::uint8_t>(g->flags & 0xF0);
    }
    break;
  }
  if (leaguerec())
    openfranchise(0);
  else
    SEAS_open(1);
  for (int i = 0; i < 4; i++) SEAS_simweek();
  if (period != PERIOD_ABANDONED) {
    // Statistics are booked up to week 16 and injuries up to week 20, so the Star Bowl in week 21
    // adds neither.
    if (seasonrec.week <= 16) STAT_postgame();
    if (seasonrec.week <= 20) INJ_recordgameinjuries();
  }
  SEAS_finishweek();
  // Finishing made every settled game final (state 8): the week moves on
  // when no game is left short of that. (Looking for state 7 here, as
  // before, found none after the finish, so the week never advanced and
  // PLAYweek, whose START ignores a week without unplayed games, was stuck
  // on it.)
  bool open = false;
  for (int slot = 0; slot < 15; slot++) {
    const ScheduleGame* g = SEAS_game(seasonrec.week, slot);
    if (g && !g->empty() && g->state() != GS_FINAL) open = true;
  }
  if (!open) SEAS_advanceweek();
  bool member = false;
  // After a match between teams outside the league, such as the all-star squads, gameteams[0] is
  // no league member. The first league team takes its place and is returned.
  for (int i = 0; i < 30; i++) member = member || (leagueteams.teams[i] & 0xFF) == (gameteams[0] & 0xFF);
  if (!member) gameteams[0] = leagueteams.teams[0] & 0xFF;
  return gameteams[0];
}

namespace {

// The Star Bowl pick table: position, leader list (group, column), the
// statistic of the threshold (-1 none), and whether the row is a random
// one (list argument 255 and the extra flag).
struct PickRow {
  std::uint8_t position, group, column;
  std::int8_t statistic;
  bool random;
};
constexpr std::uint8_t PASSG = 0, RUSHG = 1, RECG = 2, DEFG = 3, KICKG = 4, PUNTG = 5, KRG = 6, PRG = 7;
// Worked from the top, a row adding at most one player to each squad. A repeated row, such as the
// two equal POS_WR ones, gives the next player down, because the first is already taken.
constexpr PickRow kPicks[47] = {
    {POS_QB, PASSG, 0, 3, false},  {POS_QB, PASSG, 4, -1, false}, {POS_QB, PASSG, 6, -1, false},
    {POS_HB, RUSHG, 1, -1, false}, {POS_HB, RUSHG, 3, -1, false}, {POS_FB, RUSHG, 1, -1, false},
    {POS_FB, RECG, 1, -1, false},  {POS_WR, RECG, 0, -1, false},  {POS_WR, RECG, 0, -1, false},
    {POS_WR, RECG, 1, -1, false},  {POS_WR, RECG, 3, -1, false},  {POS_WR, KRG, 2, -1, false},
    {POS_WR, PRG, 2, -1, false},   {POS_TE, RECG, 0, -1, false},  {POS_TE, RECG, 1, -1, false},
    {POS_TE, RECG, 0, -1, true},   {POS_C, RECG, 1, -1, true},    {POS_C, RECG, 1, -1, true},
    {POS_LG, RECG, 1, -1, true},   {POS_RG, RECG, 1, -1, true},   {POS_RG, RECG, 1, -1, true},
    {POS_LT, RECG, 1, -1, true},   {POS_RT, RECG, 1, -1, true},   {POS_RT, RECG, 1, -1, true},
    {POS_LE, DEFG, 1, -1, false},  {POS_LE, DEFG, 0, -1, false},  {POS_RE, DEFG, 1, -1, false},
    {POS_RE, DEFG, 0, -1, false},  {POS_DT, DEFG, 1, -1, false},  {POS_DT, DEFG, 0, -1, false},
    {POS_DT, DEFG, 0, -1, true},   {POS_RILB, DEFG, 0, -1, false}, {POS_RILB, DEFG, 1, -1, false},
    {POS_LILB, DEFG, 0, -1, false}, {POS_ROLB, DEFG, 0, -1, false}, {POS_ROLB, DEFG, 1, -1, false},
    {POS_LOLB, DEFG, 0, -1, false}, {POS_RCB, DEFG, 2, -1, false}, {POS_RCB, DEFG, 0, -1, true},
    {POS_LCB, DEFG, 2, -1, false}, {POS_LCB, DEFG, 0, -1, true},  {POS_FS, DEFG, 2, -1, false},
    {POS_FS, DEFG, 0, -1, true},   {POS_SS, DEFG, 0, -1, false},  {POS_SS, DEFG, 0, -1, true},
    {POS_K, KICKG, 2, 29, false},  {POS_P, PUNTG, 2, -1, false},
};
constexpr int kListMax = 600;

}  // namespace

// Fills both squads from the ranked lists, then loads them into matchteams. Squad 95 goes in place
// 0 and squad 94 in place 1, with the list filters in the same order.
void FE_pickstarbowl() {
  STAT_buildplayermap();
  const int teams[2] = {95, 94};
  const std::uint32_t filters[2] = {0x1000, 0x100};
  PlayerId squads[2][ROSTER_SLOTS];
  int counts[2] = {0, 0};
  for (int b = 0; b < 2; b++) {
    ROSTER_getteaminfo(teams[b], &matchteams[b].info);
    matchteams[b].score = 0;
    matchteams[b].timeouts = 3;
    matchteams[b].loaded = 0;
    // Places that no row fills stay PID_EMPTY.
    for (PlayerId& id : squads[b]) id = PID_EMPTY;
  }
  for (const PickRow& row : kPicks)
    for (int b = 0; b < 2; b++) {
      const std::uint32_t flags = STLF_LEAGUE | STLF_POSITION | (row.random ? STLF_RATING : 0u) | filters[b];
      const StatCategory& category = STLIST_category[static_cast<std::size_t>(STLIST_seasoncategories[row.group])];
      StatList* ranked = STLIST_build(flags, kListMax, category.columns[row.column], row.random ? 255 : 0,
                                      row.position);
      const int n = ranked ? ranked->count : 0;
      // The ids are copied so that the ranked list can be freed at once, whichever way the loop
      // below ends. A null list counts as empty and the row then picks nobody.
      std::vector<PlayerId> list(static_cast<std::size_t>(n));
      for (int i = 0; i < n; i++) list[static_cast<std::size_t>(i)] = static_cast<PlayerId>(ranked->items[static_cast<std::size_t>(i)]);
      STLIST_free(ranked);
      int threshold = 0;
      if (row.statistic >= 0) {
        // The bar is half the best value among the first 40 players: a best of 31 gives 15, so a
        // player with 14 is passed over. Rows without a statistic keep a bar of 0, which everyone
        // clears.
        for (int i = 0; i < n && i < 40; i++) threshold = std::max(threshold, STAT_seasonstat(list[i], row.statistic));
        threshold /= 2;
      }
      for (int i = 0; i < n && counts[b] < ROSTER_SLOTS; i++) {
        const PlayerId id = list[i];
        const int value = row.statistic >= 0 ? STAT_seasonstat(id, row.statistic) : 1;
        if (value < threshold) continue;
        bool taken = false;
        for (int k = 0; k < counts[b]; k++) taken = taken || squads[b][k] == id;
        // A player already in this squad or carrying an injury is skipped, and the next one down
        // is tried.
        if (taken || INJ_getinfo(id, 4) != INJ_NONE) continue;
        // Random rows pass over about one candidate in five, so the same list need not give the
        // same player each time.
        if (row.random && SYS_randrange(100) > 80) continue;
        squads[b][counts[b]++] = id;
        break;
      }
    }
  for (int b = 0; b < 2; b++) {
    // Copied only after the last row, when the squads are complete.
    for (int k = 0; k < ROSTER_SLOTS; k++) matchteams[b].ids[k] = squads[b][k];
    ROSTER_loadteamplayers(teams[b], squads[b], matchteams[b].records.data());
  }
  STAT_freeplayermap();
}

// The match hands the game thread back to the front end's main task, and
// tells whether it runs, through the shell's table (core/appstate.h),
// filled when this module starts.
namespace {
[[maybe_unused]] const bool femain_appfrontfilled = [] {
  appfrontroutines.main = FE_main;
  // A front end that was set earlier is kept, while appfrontroutines.main is set regardless.
  if (!gamefrontend) gamefrontend = FE_main;
  return true;
}();

// The game thread loads the profiles and the settings file and begins the
// network session before its state loop, and ends them after it, through
// the shell's table (core/shellroutines.h), filled when this module starts.
[[maybe_unused]] const bool femain_shellfilled = [] {
  // The routines are matched to the table's fields by position, so their order here has to follow
  // the struct.
  shellfront = {PROF_loadall, PROF_shutdown, PAK_loadsettingsfile, PAK_savesettingsfile, LOBBY_netbegin, LOBBY_netend};
  return true;
}();
}  // namespace
