// GAME_start: the whole set-up of a match in one call, in a fixed order,
// then the per-frame routine installed in its place. The steps stand in a
// table so that the order is read in one place; the parts that are not
// built yet are stand-ins that note their call
// (match/seams/matchstart_seam.h). The views, fonts and banks the start
// opens are closed again by GAME_closedisplay (match/gamestart.h).
#include "audio/movietex.h"
#include "core/gamemode.h"
#include "match/fieldside.h"
#include "match/fieldshow.h"
#include "match/igmroutines.h"
#include "match/celeb.h"
#include "match/replaynet.h"
#include "match/gamestart.h"
#include "match/modelhooks.h"

#include "match/savedgame.h"
#include "match/pcalldraw.h"
#include "match/gaud.h"
#include "match/game.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/crc.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gmem.h"
#include "core/gameclock.h"
#include "core/buildkind.h"
#include "core/swroutines.h"
#include "core/hardware.h"
#include "sim/seams/snap_seam.h"
#include "render/3d/playermodel.h"
#include "softrender/swview.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/shelllog.h"
#include "core/seams/atline_seam.h"
#include "core/gamemain.h"
#include "core/seams/matchpresent_seam.h"
#include "core/seams/matchscene_seam.h"
#include "match/seams/matchstart_seam.h"
#include "match/seams/playcall_seam.h"
#include "match/stadium.h"
#include "core/seams/simplay_seam.h"
#include "frontend/loadscreen.h"
#include "net/lobbywire.h"
#include "league/depth.h"
#include "league/seasongame.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/statstore.h"
#include "match/betweenplays.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/fieldmarks.h"
#include "match/label.h"
#include "match/particles.h"
#include "match/pointer.h"
#include "match/fieldtext.h"
#include "match/framerate.h"
#include "match/intro.h"
#include "match/pcallscreen.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "frontend/fehelpers.h"
#include "frontend/profile.h"
#include "render/2d/prm.h"
#include "render/2d/package.h"
#include "match/playdiagram.h"
#include "match/playpack.h"
#include "match/weather.h"
#include "net/netgame.h"
#include "audio/aud.h"
#include "audio/speech.h"
#include "render/2d/spritebank.h"
#include "render/3d/attach.h"
#include "render/images/font.h"
#include "render/prim.h"
#include "render/views.h"
#include "render/3d/model.h"
#include "render/2d/sprite.h"
#include "render/objects.h"
#include "render/images/picobject.h"
#include "ui/pointer.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/coach.h"
#include "sim/collision.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/injury.h"
#include "sim/motion.h"
#include "sim/officials.h"
#include "sim/overlay.h"
#include "sim/penalty.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "match/practiceframe.h"
#include "gamemenus/cointossview.h"

DisplayLayer* fieldlayer = nullptr;
DisplayLayer* overlaylayer = nullptr;
std::uint16_t modelpack = 0;
std::uint16_t picturebank = PACK_NONE;
std::uint16_t holdingpack = 0;
DisplayLayer* playerlayer = nullptr;
View* fieldview = nullptr;
View* overlayview = nullptr;
View* topview = nullptr;
DisplayLayer* toplayer = nullptr;
std::array<std::int16_t, 4> matchfonts = {-1, -1, -1, -1};
std::uint8_t practicecontroller = 0xFF;
std::array<DisplayObject*, GAME_STADIUMPICTURES> stadiumpictures{};

namespace {

// What GAME_closedisplay has to undo.
bool fontsopen = false, soundopen = false, viewsopen = false;

DisplayConfig matchconfig{};
bool newmatch() { return matchrestoring == 0; }
bool practice() { return FE_gamemode == 11; }

// The officials' palettes: the sample data has none of its own yet, so
// they are drawn with a blank one.
std::vector<std::uint8_t> officialspalette(OFF_PALETTE16, 0), chainpalette(OFF_PALETTE256, 0);

// What the match is played with, one line each, for tests and --log.
void notematch() {
  char line[256];
  std::snprintf(line, sizeof line, "GAME_start away %u home %u stadium %u %s weather %u night %u quarter %u place %s",
                gameteams[0], gameteams[1], matchstadium, matchstadiumname, matchweather, matchnight, quarterlength,
                matchplace);
  SHELL_step(line);
  std::vector<std::uint8_t> image(MATCHTEAM_BYTES);
  for (int b = 0; b < 2; b++) {
    const MatchTeam& t = matchteams[b];
    MATCHTEAM_write(t, MatchTeamBytes(image.data(), MATCHTEAM_BYTES));
    int players = 0;
    for (PlayerId id : t.ids) players += id != PID_EMPTY ? 1 : 0;
    const std::string name(REC_text(t.info.shortname));
    std::snprintf(line, sizeof line, "GAME_start block %d team %u %s players %d crc %04X", b, t.info.number,
                  name.c_str(), players, crc16(image.data(), image.size()));
    SHELL_step(line);
  }
  std::snprintf(line, sizeof line, "GAME_start controllers %u team %u", matchcontrollers[0], controllerteam[0]);
  SHELL_step(line);
  std::string lists = "GAME_start list";
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) lists += " " + std::to_string(matchcontrollers[i]);
  lists += " teams";
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++)
    if (matchcontrollers[i] < 16) lists += " " + std::to_string(controllerteam[matchcontrollers[i]]);
  SHELL_step(lists.c_str());
}

// ---- The steps, in their order ------------------------------------------------------------

void begin() {
  matchrunning = 1;  // until GAME_end: fatigue counts, line-ups keep the game state
  CTRL_setmode(0);
  GAME_closedisplay();  // whatever an earlier match left open
  GAME_openviews();
  LOAD_start();
  PROC_removeall();
}

void display() {
  matchbuilt = 1;
  matchconfig = ingameconfig;
  MDL_installclass(&matchconfig);
  MODEL_installclass(&matchconfig);
  SPR_installclass(&matchconfig);
  // The play-call panels, the create-play panel and the play caption are
  // screen objects of the in-game package: without their classes they
  // would be made with no drawing and a person's play call would run
  // unseen.
  prmInstallClasses(&matchconfig);
  // The labels under controlled players and the edge pointers toward those
  // off the screen are object classes of the match's display.
  LABEL_installclass(&matchconfig);
  POINTER_installclass(&matchconfig);
  DSVID_installclass(&matchconfig);
  OBJ_init(&matchconfig);
  fieldlayer = OBJ_createlayer(0, 0, nullptr);
  MODEL_init();
  // The marks where players fell are drawn flat on the field's own pass.
  OBJ_setlayerhooks(fieldlayer, FMARK_fieldhook, nullptr);
  overlaylayer = OBJ_createlayer(0, 0, nullptr);
  // The pointer is the match's own from here: the front end gave its up
  // before the match (PTR_init starts afresh over whatever is left).
  SHELL_step("PTR_init");
  PTR_init();
}

void views() {
  GAME_setupviews();
  MOTION_setbounds(-528, 528, -1024, 1024);
  CAM_clearslots();
}

void pictures() {
  SHELL_step("STPIX_open");
  STPIX_open();
  picturebank = PIC_openbank(6, "ig.dat", 1704);
  // The pictures are copied into their textures as they are made, so the
  // stadium bank closes again at once.
  struct StadiumPicture {
    int picture, depth;
  };
  static constexpr StadiumPicture kStadium[GAME_STADIUMPICTURES] = {{28, 13}, {29, 13}, {30, 13}, {31, 13},
                                                                    {17, 3},  {35, 3},  {36, 3},  {34, 3}};
  for (int i = 0; i < GAME_STADIUMPICTURES; i++)
    stadiumpictures[static_cast<std::size_t>(i)] = kStadium[i].picture ? STPIX_object(kStadium[i].picture, kStadium[i].depth) : nullptr;
  STPIX_close();
  LOAD_step();
}

void fonts() {
  GAME_openfonts();
  LOAD_step();
  GMEM_flushdeferred();
}

// The sound bank with the match's sound set (its crowd banks picked first)
// and the commentary bank; the crowd itself starts with the rest of the
// match's sounds at the end of the set-up (finish).
void sound() {
  GAME_opensound();
  GMEM_flushdeferred();
}

void holding() {
  SEAS_loadweekgames();
  const std::uint16_t h = PACK_open("holding.dat", 1068);
  holdingpack = h == PACK_NONE ? 0 : h;  // 0: not open
  LOAD_step();
  UCTL_initoverlay();
  GMEM_flushdeferred();
  prmSetDrawColour();
  // The match's boards (title, teams, final score, scoring summary, demo
  // banner) come from its own package.
  SHELL_step("prmLoadPackage 60");
  if (holdingpack) prmLoadPackage(holdingpack, PRM_MATCHENTRY);
  prmResetText(nullptr);
  GMEM_flushdeferred();
  LOAD_step();
}

void models() {
  COLL_init(COLL_MATCHSHAPES);
  modelpack = PACK_open("model01.dat", 3528);
  // The figures' levels of detail, before any figure is made.
  MDL_loadlodmodels(modelpack);
  MHOOK_install();
  SCENE_backdrop(fieldlayer);
  // The field marks read the stadium's zone table, set by the backdrop.
  FMARK_init();
  LOAD_step();
  GFX_anim2dinit(modelpack, 12);
  // The breath puffs' picture and pools; the software program has none.
  if (buildkind != BuildKind::Software) GFX_particleinit(modelpack, 290);
  SIDE_createfieldprops(modelpack);
  GMEM_flushdeferred();
  SHELL_step("SPR_initpalettes");
  SPR_initpalettes(GAME_SPRITEPALETTES);
  LOAD_step();
  SCENE_weatherscene(fieldlayer);
}

void wind() {
  if (newmatch()) GAME_drawwind(STAD_currentflags(), matchweather);
}

void weatherfx() {
  SCENE_weatherfx();
  GMEM_flushdeferred();
}

void teams() {
  // The front end has loaded the two match team blocks (home in block 0,
  // away in block 1); nothing else is chosen here.
}

// The team pictures come from "igt.dat" while the teams' nodes and the
// scene are made; then the match's own bank is back.
void scene() {
  // The scene closes the bank it built from (the team bank), so the
  // match's own bank is never current while it runs.
  PIC_setbank(PACK_open("igt.dat", 50100));
  ROSTER_createteamnodes();
  SCENE_build();
  PIC_setbank(picturebank);
}

void players() {
  FTXT_init(fieldlayer);
  LOAD_step();
  // The players, officials and bench live in the sideline group's nested
  // layer, where the animated sprites are drawn first.
  SCENE_sprites(fieldlayer);
  playerlayer = SCENE_objects().sidelinelayer;
  SCENE_teamdecor(fieldlayer);
  GMEM_flushdeferred();
  ATT_init(8, 64);
  PLYR_createall(22, playerlayer);
  GMEM_flushdeferred();
  OfficialsDesc desc;
  desc.officialspalette = officialspalette;
  desc.chainpalette = chainpalette;
  FLOW_init(playerlayer, desc);
  LOAD_step();
  BALL_createshadow(fieldlayer, nullptr);
  GMEM_flushdeferred();
  UCTL_initicons();
}

void practicechoices() {
  if (!practice()) return;
  GAME_practicestart();
  practiceoption = 0;
}

void playbooks() {
  ROSTER_initplaybooks();
  PCALL_drawopen(fieldlayer, holdingpack);
  PCALL_init();
  // The playbooks' load starts the computer coach from his scripts.
  PBOOK_load(74800, 18000, picturebank, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  SHELL_step("PCALL_fieldinit");
  PCALL_fieldinit(holdingpack ? holdingpack : PACK_NONE);
  COACH_setskilllevel(skilllevel);
}

// The pre-game spots: team 0 around the centre of part box 2 of the
// stadium model, team 1 around part box 3, each coordinate moved by up to
// 128 units either way (x first); in practice the teams stand in two
// columns. The boxes come back times the model's scale (-1 for the
// stadium), so the stadium data stores them turned with the model; only
// their centre counts here. A stadium without those boxes (or none) puts
// the teams at the middle of the sidelines, with a diagnostic.
void pregame() { GAME_pregameplacement(SCENE_objects().stadium); }

void depth() {
  ROSTER_resetgamestate(0);
  ROSTER_resetgamestate(1);
  ROSTER_markdepthdirty(0, 1);
  ROSTER_markdepthdirty(1, 1);
  SIDE_createbench(playerlayer);
  STAT_clearpending();
}

// A match team driven by a user profile (its profile flags' bit 0): the
// profile's audibles replace the playbooks' defaults. A network match keeps
// the defaults, which both machines hold alike.
bool hasprofile(int team) { return (matchteams[team].profileflags & 1) != 0; }
void profileaudibles(int team) {
  if (hasprofile(team) && !NETG_localplayer()) PROF_copyentries(team, matchteams[team].profileslot);
}

void values() {
  if (!newmatch()) {
    // The audible tables came back with the snapshot's team blocks.
    for (int team = 0; team < 2; team++) profileaudibles(team);
    playflags = 0;
    return;
  }
  ROSTER_setdepthmodes();
  ROSTER_builddepth(0);
  ROSTER_builddepth(1);
  for (int team = 0; team < 2; team++) {
    // Each team's audible table starts as its two playbooks' defaults; the
    // kick-off set-up then loads the books of the sides that play first.
    ROSTER_loadoffense(team);
    PBOOK_applyaudibles(team, 0);
    ROSTER_loaddefense(team);
    PBOOK_applyaudibles(team, 1);
    const int mode = hasprofile(team) ? PROF_teamflag(team) : -1;
    ROSTER_changedepthmode(mode >= 0 ? mode : 1, team);
    profileaudibles(team);
  }
  GAME_newmatchvalues();
}

void controllers() {
  UCTL_clearplayerlocks();
  UCTL_buildcontrollermap();
  FLOW_resetclock();
  EVT_reset();
  STAT_attach(0);
  AI_resetblocks();
  GAME_practicecontrollers();
}

void sides() {
  UCTL_sethumansides();
  teamlinestate[0] = teamlinestate[1] = 2;
  if (gamestyle == 1) AI_setarcaderules();
  SCENE_portraits();
  UCTL_initwind();
  LOAD_step();
}

void demo() { GAME_demosetup(); }

void lockentry() {
  SHELL_step("PACK_lockentry 57");
  if (picturebank != PACK_NONE) PACK_lockentry(picturebank, GAME_LOCKEDPICTURE);
  GMEM_flushdeferred();
}

void camera() {
  CAM_matchstart(fieldview, ballobject, GAME_startpreset());
  keepsides = 0;
  mirrorfield = 0;
}

void intro() {
  if (!newmatch()) return;
  if (practice()) {
    keepsides = 1;
    CAM_setpreset(&matchcamera, 0);
    CAM_snap(&matchcamera);
    GAME_introend();
    playflags |= PF_NOINTERRUPT;
  } else {
    GAME_intro();
  }
}

void finish() {
  LOAD_step();
  GAUD_matchstart();
  CTRL_setedgemask(0x90000);
  EVT_reset();
  CELEB_init();
  GMEM_flushdeferred();
  LOAD_step();
  postgamephase = -1;
  PEN_reset();
  GMEM_flushdeferred();
  LOAD_stop();
}

void wear() {
  windbase = windstrength;
  musicyards = 0;
  GMEM_framefree();
}

void barrier() { GAME_startbarrier(); }

void install() {
  if (NETG_localplayer()) LOBBY_sendping();
  appmode.current = FE_gamemode == 12 ? GAME_clientframe : GAME_frame;
  if (!newmatch()) {
    PROC_add(GAME_resumeframe, 10, 1);  // a restored match resumes through its own process
    return;
  }
  if (!practice()) {
    introskip = 0;
    introstart = gameclock;
    PROC_add(GAME_introphase1, 10, 1);
  }
}

void practiceinput() {
  if (!practice()) return;
  INJ_disable();
  CTRL_setkeepconfigs(0);
}

void top() {
  GAME_opentopview();
  FRATE_start();
}

void commentary() {
  if (newmatch()) GAME_startcommentary();
}

void netreplay() { RPLY_netinit(); }

void practicesetup() {
  if (!practice()) return;
  GAME_practicesetup();
  PBOOK_diagraminit();
  playflags &= ~PF_NOINTERRUPT;
  AI_setassignmode(2);
  // The play editor opens on its own menu before the first frame.
  if (practicemode == 1) igmroutines.runpausemenu(4, practicecontroller);
  PLYR_practicedefense(defensehidden);
  UCTL_assigncontrol(offenseteam);
}

void cutaway() {
  if (!newmatch()) SIDE_startcutaway(SCENE_objects().stadium, 0);
}

using StartStep = void (*)();
constexpr StartStep kStartSteps[] = {
    begin,     display,    views,  pictures,        fonts,      sound,        holding,  models,  wind,
    weatherfx, teams,      scene,  players,         practicechoices, playbooks, pregame, depth,   values,
    controllers, sides,    demo,   lockentry,       camera,     intro,        finish,   wear,    barrier,
    install,   practiceinput, top,     commentary,  netreplay,  practicesetup, cutaway,
};

}  // namespace

// ---- The pre-game placement ----------------------------------------------------------------

void GAME_pregamecentre(DisplayObject* stadium, int team, int out[2]) {
  std::int32_t lo[3], hi[3];
  const auto part = static_cast<std::uint8_t>(team == 0 ? 2 : 3);
  if (MODEL_getpartbox(stadium, lo, hi, part)) {
    out[0] = ((lo[0] >> 1) + (hi[0] >> 1)) >> 16;
    out[1] = ((lo[1] >> 1) + (hi[1] >> 1)) >> 16;
    return;
  }
  errorf("GAME_start - THE STADIUM MODEL HAS NO PART BOX %d, TEAM %d STARTS ON ITS SIDELINE\n", part, team);
  out[0] = team == 0 ? -432 : 432;
  out[1] = 0;
}

void GAME_pregameplacement(DisplayObject* stadium) {
  int centre[2][2] = {};
  if (!practice())
    for (int team = 0; team < 2; team++) GAME_pregamecentre(stadium, team, centre[team]);
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
      FieldPlayer* p = PLYR_get(team, slot);
      if (!p || !p->model) continue;
      if (practice()) {
        p->model->x = (team == 0 ? -400 : 400) * 65536;
        p->model->y = (team == 0 ? 48 : -48) * slot * 65536;
        continue;
      }
      int pos[2] = {centre[team][0], centre[team][1]};
      for (int& v : pos) {
        const int d = static_cast<int>(SYS_randrange(128));
        v += SYS_randrange(2) ? d : -d;
      }
      p->model->x = pos[0] * 65536;
      p->model->y = pos[1] * 65536;
    }
}

void GAME_practicecontrollers() {
  practicehold = 0;
  if (FE_gamemode != 11) {
    offensehidden = defensehidden = 0;
    return;
  }
  const std::uint8_t c = matchcontrollers[0];
  practicecontroller = c;
  pcallpracticecontroller = static_cast<std::uint16_t>(c + CTL_HUMAN);
  // The practising player runs the side that has the ball in the plays he
  // practises: the offense for scrimmage plays of kind 1 and the kick-off
  // of kind 2, the defense otherwise.
  if (c < 16) controllerteam[c] = static_cast<std::uint8_t>(practicekind == 1 || practicekind == 2 ? offenseteam : defenseteam);
}

// ---- The views, fonts and banks -------------------------------------------------------------

void GAME_openviews() {
  static constexpr ViewConfig kMatchViews = [] {
    ViewConfig c = VIEW_defaultconfig;
    c.maxviews = GAME_MAXVIEWS;
    return c;
  }();
  fieldview = overlayview = topview = nullptr;
  toplayer = nullptr;
  if (buildkind == BuildKind::Software)
    SWV_openview(&kMatchViews);
  else
    VIEW_init(&kMatchViews);
  viewsopen = true;
}

void GAME_setupviews() {
  const auto w = static_cast<std::uint16_t>(SYS_screenwidth()), h = static_cast<std::uint16_t>(SYS_screenheight());
  fieldview = VIEW_create(4, 11);
  if (fieldview) {
    SPRB_setview(fieldview);
    VIEW_setorigin(fieldview, 0, 0);
    VIEW_setsize(fieldview, w, h);
    const std::uint16_t angles[3] = {1424, 0, 0};
    VIEW_setangles(fieldview, angles);
    const std::int32_t position[3] = {0, 0, 167 * 65536};
    VIEW_setposition(fieldview, position);
    VIEW_setbackground(VIEW_root(), 128, 128, 255);
    // The stadium's passes: the sky first (clearing colour and depth),
    // the fogged field and stands, the deferred see-through parts, then
    // what is always drawn over the rest.
    struct PassSet {
      std::uint32_t pass, settings, value;
    };
    static constexpr PassSet kPasses[] = {
        {13, PASS_FOGGED | PASS_CLEARCOLOUR | PASS_CLEARDEPTH, 1},
        {12, PASS_FOGGED, 1},
        {11, PASS_FOGGED, 1},
        {10, PASS_FOGGED, 1},
        {9, PASS_FOGGED, 1},
        {8, PASS_FOGGED | PASS_DEPTHWRITE, 5},
        {7, PASS_FOGGED | PASS_DEFERRED | PASS_DEPTHWRITE, 5},
        {6, PASS_ALWAYS | PASS_DEPTHWRITE, 4},
        {5, PASS_FOGGED, 4},
        {4, PASS_DEPTHWRITE, 4},
    };
    for (const PassSet& p : kPasses) PRIM_setpass(fieldview->table, p.pass, p.settings, p.value);
    VIEW_setlayer(fieldview, fieldlayer);
  }
  overlayview = VIEW_create(10, 4);
  if (overlayview) {
    VIEW_setorigin(overlayview, 0, 0);
    VIEW_setsize(overlayview, w, h);
    VIEW_enable(overlayview);
    VIEW_setlayer(overlayview, overlaylayer);
  }
}

void GAME_openfonts() {
  matchfonts = {-1, -1, -1, -1};
  if (FONT_open("fonts01.dat", GAME_FONTINDEX) == PACK_NONE) return;
  fontsopen = true;
  matchfonts[0] = static_cast<std::int16_t>(FONT_load(3));
  matchfonts[1] = matchfonts[0];
  matchfonts[2] = static_cast<std::int16_t>(FONT_load(1));
  matchfonts[3] = static_cast<std::int16_t>(FONT_load(2));
  for (int i : {0, 2, 3})
    if (matchfonts[static_cast<std::size_t>(i)] >= 0) FONT_setflags(matchfonts[static_cast<std::size_t>(i)], FONT_STRICTBLANK);
  // The coin toss's panel, coin and choices are drawn over the field in
  // the match's overlay, with the match's white font.
  TOSSVIEW_setlayer(overlaylayer, matchfonts[3] >= 0 ? matchfonts[3] : 0);
}

void GAME_opensound() {
  AUD_openbank("snddata.dat", GAME_SOUNDINDEX);
  soundopen = true;
  AUD_resetslots();
  GAUD_picksoundset();  // the crowd banks go into the row before it loads
  AUD_loadsoundset(0);
  SPEECH_open("COMNTARY.DAT", SPEECH_INDEXBYTES);
  GAUD_init();
}

void GAME_opentopview() {
  topview = VIEW_create(20, 5);
  if (!topview) return;
  PRIM_setpass(topview->table, 0, 0, 1);
  VIEW_setorigin(topview, 0, 0);
  VIEW_setsize(topview, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
  VIEW_enable(topview);
  VIEW_clearcamera(topview);
  VIEW_setprojection(topview, 600);
  toplayer = OBJ_createlayer(0, 0, nullptr);
  VIEW_setlayer(topview, toplayer);
}

void GAME_closedisplay() {
  // The top view first; its layer is gone already when the match's
  // objects were shut down (OBJ_destroylayer then does nothing).
  if (topview) VIEW_destroy(topview);
  if (toplayer) OBJ_destroylayer(toplayer);
  topview = nullptr;
  toplayer = nullptr;
  if (fieldview) VIEW_destroy(fieldview);
  if (overlayview) VIEW_destroy(overlayview);
  if (matchcamera.view == fieldview) matchcamera.view = nullptr;
  fieldview = overlayview = nullptr;
  SPRB_setview(nullptr);
  if (viewsopen) VIEW_setbackground(VIEW_root(), 0, 0, 0);
  if (fontsopen) FONT_close();
  fontsopen = false;
  matchfonts = {-1, -1, -1, -1};
  if (viewsopen) VIEW_shutdown();
  viewsopen = false;
  if (soundopen) {
    SPEECH_close();
    AUD_closebank();
  }
  soundopen = false;
}

void GAME_start() {
  // tolvpcl draws the match in 8 bits with its palette.
  if (buildkind == BuildKind::Software && swroutines.matchdepth) swroutines.matchdepth(8);
  GAME_installpresentation();
  notematch();
  igmroutines.matchstart();
  for (StartStep step : kStartSteps) step();
  SHELL_step("GAME_start done");
}
