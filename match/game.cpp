#include "match/fieldside.h"
#include "match/pcalldraw.h"
#include "match/gamereport.h"
#include "match/game.h"
#include "match/replay.h"
#include "match/replaynet.h"
#include "match/celeb.h"
#include "frontend/fehelpers.h"
#include "render/3d/playermodel.h"
#include "render/3d/uniforms.h"
#include "match/modelhooks.h"
#include "render/3d/model.h"
#include "render/2d/sprite.h"
#include "render/2d/package.h"
#include "match/createpanel.h"
#include "match/playdiagram.h"
#include "match/playpack.h"
#include "match/practiceframe.h"

#include <bit>
#include <algorithm>
#include <cstring>

#include "audio/aud.h"
#include "audio/speech.h"
#include "core/swroutines.h"
#include "core/buildkind.h"
#include "core/appstate.h"
#include "core/debug.h"
#include "core/gamemain.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/shelllog.h"
#include "core/seams/flow_seam.h"
#include "match/seams/matchstart_seam.h"
#include "match/snap.h"
#include "match/stadium.h"
#include "league/statstore.h"
#include "render/3d/anim.h"
#include "render/2d/spritebank.h"
#include "render/views.h"
#include "render/images/picobject.h"
#include "sim/seams/snap_seam.h"
#include "core/files/pack.h"
#include "core/gmem.h"
#include "gamemenus/cointoss.h"
#include "gamemenus/cointossview.h"
#include "match/fieldtext.h"
#include "match/playbook.h"
#include "render/3d/animcache.h"
#include "render/3d/attach.h"
#include "sim/collision.h"
#include "sim/injurycart.h"
#include "core/seams/matchpresent_seam.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "match/camera.h"
#include "match/cue.h"
#include "match/fieldmarks.h"
#include "match/gamestart.h"
#include "match/igmroutines.h"
#include "match/label.h"
#include "match/particles.h"
#include "match/pointer.h"
#include "league/season.h"
#include "league/seasongame.h"
#include "core/seams/leaguescreens_seam.h"
#include "render/objects.h"
#include "ui/pointer.h"
#include "net/lobbywire.h"
#include "league/matchteam.h"
#include "match/atline.h"
#include "match/banners.h"
#include "match/framerate.h"
#include "match/gaud.h"
#include "match/scoresummary.h"
#include "match/betweenplays.h"
#include "match/playcall.h"
#include "match/playselect.h"
#include "net/netgame.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "match/closeup.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/injury.h"
#include "sim/motion.h"
#include "sim/officials.h"
#include "sim/overlay.h"
#include "sim/penalty.h"
#include "sim/playai.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "sim/wind.h"

std::uint32_t matchrestoring = 0;
DemoBanner demobanner;
std::uint16_t savedquarterlength = 0;
std::uint8_t savedcameraoption = 0;

namespace {

constexpr std::uint32_t FLAG_SYNCED = 0x400;
bool postgamemenu = false;  // the post-game menu has run
std::uint32_t postgamemark = 0;
int finalboardslot = -1;  // the field-text slot of the FINAL board (-1 none)

int offense() { return offenseteam & 1; }
int defense() { return defenseteam & 1; }
bool practice() { return FE_gamemode == 11; }

// The match controller list's controllers, to its 0xFF end (16 at most).
template <typename F>
void eachcontroller(F f) {
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) f(matchcontrollers[i]);
}
bool listempty() { return matchcontrollers[0] == 0xFF; }

}  // namespace

void GAME_resetmatch() {
  matchrestoring = 0;
  musicyards = 0;
  GAME_weatherreset();
  demobanner = DemoBanner{};
  savedquarterlength = 0;
  savedcameraoption = 0;
  postgamemenu = false;
  postgamemark = 0;
  finalboardslot = -1;
  GAME_resetbetweenplays();
  GAME_atlinereset();
  igmroutines.matchstart();
}

// ---- The start barrier ------------------------------------------------------------------------

void GAME_startbarrier() {
  NetPlayer* local = NETG_localplayer();
  if (!local) return;
  SHELL_step("FTXT_showsync");
  NETG_setflags(local, FLAG_SYNCED, 1);
  NETG_await(NETM_WEATHER);
  if (NETG_ishost(0)) {
    if (NETG_waitflags(FLAG_SYNCED, WEATHER_WAITTICKS) != 0) {
      // A player that never reaches the barrier would hold the host for
      // ever: the match ends as the client's does.
      errorf("GAME_startbarrier - a player did not reach the start of the match, the match ends\n");
      period = 7;
    }
    std::uint8_t m[WEATHER_MESSAGEBYTES];
    GAME_weathermessage(m);
    NETG_broadcast(m, static_cast<int>(WEATHER_MESSAGEBYTES), 2);
  } else if (!NETG_waitreply(WEATHER_WAITTICKS)) {
    // No weather from the host within the time-out: the match cannot be
    // played in step with it, so it ends instead of waiting for ever.
    errorf("GAME_startbarrier - no weather message from the host, the match ends\n");
    period = 7;
  }
  NETG_setflags(local, ~FLAG_SYNCED, 2);
  SHELL_step("FTXT_hidesync");
}

// ---- Start-up values ---------------------------------------------------------------------------

void GAME_drawwind(int stadiumflags, int weather) {
  if (stadiumflags & 4) {
    windstrength = 0;
    return;
  }
  winddirection = static_cast<std::uint16_t>(SYS_randrange(4095) & 0xE00);
  windstrength = static_cast<std::uint16_t>(SYS_randrange(332) + (weather == 2 ? 332 : 0));
}

void GAME_newmatchvalues() {
  for (MatchTeam& t : matchteams) {
    t.score = 0;
    t.timeouts = 3;
  }
  down = -1;
  if (practice()) down = 1;  // scrimmage practice; a kick-off practice sets its own down
  offenseteam = 0;
  defenseteam = 1;
  scrimmagex = scrimmagey = 0;
  playflags = PF_NOINTERRUPT;
  period = 1;
  for (FieldPlayer*& p : controlledplayers) p = nullptr;
  playover = 0;
  GAME_resetbetweenplays();
  GAME_atlinereset();
  teamlinestate[0] = teamlinestate[1] = 2;
  musicyards = 0;
  postgamephase = -1;
}

namespace {

// The banner's text picture, centred on the 640-wide screen in the band
// the banner covers (632 pixels).
void makedemobanner() {
  if (!overlaylayer) return;
  PictureSpec desc{};
  desc.flags = PIC_GENERATED | PIC_TEXT;
  desc.text = GAME_DEMOTEXT;
  desc.font = matchfonts[0] >= 0 ? matchfonts[0] : 0;
  desc.depth = 3;
  DisplayObject* o = OBJ_create(overlaylayer, 0, &desc);
  if (!o) return;
  const PictureObject* pic = PIC_instance(o);
  const int width = pic ? pic->width : 0;
  o->x = static_cast<std::int16_t>(std::max(0, (640 - width) / 2));
  o->y = 8;
  PIC_show(o);
  demobanner.object = o;
  SHELL_step("GAME_demobanner DEMO");
}

}  // namespace

void GAME_demosetup() {
  if (FE_gamemode != 4) return;
  demobanner.made = true;
  demobanner.shown = true;
  demobanner.counter = 0;
  makedemobanner();
  savedquarterlength = quarterlength;
  quarterlength = 60;
  skilllevel = 0;
  FLOW_resetclock();
}

int GAME_startpreset() {
  if (FE_gamemode == 4) {
    static constexpr int presets[4] = {0, 2, 3, 7};
    savedcameraoption = cameraoption;
    return presets[SYS_random() & 3];
  }
  if (UCTL_countcontrollers() > 1 && cameraoption == 5) cameraoption = 0;
  return cameraoption;
}

// ---- The frame ----------------------------------------------------------------------------------

namespace {

void bannerframe() {
  if (FE_gamemode != 4 || !demobanner.made) return;
  demobanner.x = 0;  // centred on the 640-wide screen
  demobanner.counter += frameticks;
  if (demobanner.counter >= 100) {
    demobanner.shown = !demobanner.shown;
    demobanner.counter = 0;
    if (demobanner.object) {
      if (demobanner.shown)
        PIC_show(demobanner.object);
      else
        PIC_hide(demobanner.object);
    }
  }
}

void musiccue() {
  if (offenseteam != 0) return;
  if (!ballcarrier || !(playflags & PF_LIVE) || !ballcarrier->model) {
    musicyards = 11;
    return;
  }
  const int y = ballcarrier->model->y >> 20;
  if (y >= 50) {
    musicyards = 11;
  } else if (((ballcarrier->model->y - scrimmagey) >> 20) >= musicyards) {
    AUD_musicjump(12);
    musicyards = static_cast<std::uint16_t>(musicyards + 11);
  }
}

}  // namespace

void GAME_frame() {
  bannerframe();
  SPEECH_service();
  UCTL_readcontrollers();
  igmroutines.checkpause();
  PCALL_frame();
  PCALL_drawsync();
  GAME_demoinput();
  FRATE_check();
  GAME_humantimeout(offense());
  GAME_humantimeout(defense());
  if (practice()) GAME_practiceframe();
  AI_playtick();
  GAUD_frame();
  GAME_deadball();
  musiccue();
  if (periodbannerdelay != 0 && GAME_pcallidle()) {
    periodbannerdelay = static_cast<std::uint16_t>(periodbannerdelay - 1);
    if (periodbannerdelay == 0 && !PEN_pending()) {
      if (NETG_ishost(0)) GAME_toline();  // here or no network match
      if (!practice()) FTXT_periodbanner();
    }
  }
  if (GAME_pcallidle()) GAME_cputimeouts();
  if (!(playflags & PF_LIVE)) {
    GAME_flow();
    if (down != -1 && INJ_scenephase() == 5 && (CTRL_allbuttons() & (1u << 30))) INJ_endscene();
  }
  if (playflags & PF_ATLINE) GAME_cputimeouts();
  FTXT_update();
  RPLY_record();
  if (fieldlayer) OBJ_runcallbacks(fieldlayer);
  // The injury cart has no model in the match's scenes, so no display
  // object runs its routine: the frame drives it. Until it is idle again
  // the spotting official waits, and the next snap with him.
  if (!FLOW_injurycartidle() && !FLOW_cartobject()) FLOW_carttick(nullptr);
  FLOW_tick();
  UCTL_drawwind();
  AI_updateblocks();
  AI_assignblocks();
  PLYR_trackcarrier();
  PROC_tick();
  UCTL_placemarkers();
  if (playerlayer) SPRB_advancelayer(playerlayer, static_cast<std::int32_t>(frameticks));
  if (fieldlayer) SPRB_advancelayer(fieldlayer, static_cast<std::int32_t>(frameticks));
  if (playerlayer) ANIM_updatelayer(playerlayer, frameticks);
  BALL_attachtocarrier();
  CAM_headlessframe();  // the camera's frame when no view runs it
  VIEW_renderframe();  // draws and presents the frame; the frame's ticks come from here
  if (playflags & PF_HALFTIMEMENU) {
    if (!listempty()) igmroutines.runhalftime();  // nothing to ask without a human
    playflags &= ~PF_HALFTIMEMENU;
  }
  GAME_endcheck();
}

void GAME_clientframe() {
  if (!NETG_ishost(0)) FRATE_check();
  igmroutines.checkpause();
  bannerframe();
  SPEECH_service();
  FTXT_update();
  RPLY_record();
  UCTL_drawwind();
  GAUD_frame();
  // The client runs no group routines of the field layer, so the markers
  // under the host's controlled players, the labels and the edge pointers
  // are placed here.
  UCTL_drawicons();
  PCALL_frame();
  PCALL_drawsync();
  PROC_tick();
  if (playerlayer) SPRB_advancelayer(playerlayer, static_cast<std::int32_t>(frameticks));
  if (fieldlayer) SPRB_advancelayer(fieldlayer, static_cast<std::int32_t>(frameticks));
  VIEW_renderframe();
  GAME_endcheck();
}

void GAME_idleframe() { bannerframe(); }

void GAME_demoinput() {
  if (FE_gamemode != 4) return;
  CTRL_setslotmode(0, 2);
  if (CTRL_allbuttons() & ~GAME_DEMOBUTTONS) period = 7;  // any button ends the demo
}

void GAME_endcheck() {
  if (period == 7) {
    GAME_end();
  } else if (period == 8) {
    if (GAME_sidehashuman(0) + GAME_sidehashuman(1) > 0 && !listempty())
      GAME_startpostgame();
    else
      GAME_end();
  }
  const std::uint32_t status = appstatus.load();
  if (status == APP_QUITTING || (status == APP_CLOSEREQUESTED && FRATE_devicepoll())) FE_gamemode = 7;
  if (FE_gamemode == 7 && appmode.current != nullptr) GAME_end();
}

int GAME_sidehashuman(int team) {
  int found = 0;
  eachcontroller([&](std::uint8_t c) {
    if (c < 16 && controllerteam[c] == team) found = 1;
  });
  return found;
}

int GAME_winmovie(int winner, int loser) {
  const auto w = static_cast<std::int16_t>(matchteams[winner & 1].score);
  const auto l = static_cast<std::int16_t>(matchteams[loser & 1].score);
  if (w <= l) return 0;
  if (FE_gamemode == 1 && seasonrec.week == 20) return 6;
  if (FE_gamemode == 5) {
    int teams = 0;
    for (std::uint16_t t : tournteams) teams += t != 0xFFFF ? 1 : 0;
    // The record's current game: 6 or 14 is the final.
    const int round = tourneyrec.current;
    if ((teams == 8 && round == 6) || (teams == 16 && round == 14)) return 5;
  }
  return 0;
}

void GAME_humantimeout(int team) {
  if (practice() || PEN_pending()) return;
  bool asked = false;
  eachcontroller([&](std::uint8_t c) {
    if (c < 16 && controllerteam[c] == team && (CTRL_buttons(c) & (1u << 16))) asked = true;
  });
  if (!asked) return;
  if (team == 0 && coachcaptains[0] == 0 && coachcaptains[1] == 0) return;
  const bool screenok = pcallstate == 0 || pcallstate == 2 || pcallstate == 3;
  if (screenok && period != 7 && FLOW_cancalltimeout(team) && !(playflags & PF_NOINTERRUPT)) {
    SPEECH_stop();
    FLOW_calltimeout(team);
  }
}

void GAME_practicesetup() {
  GAME_resetpracticeframe();
  for (int kind = 0; kind <= 17; kind++)
    if (kind <= 9 || kind >= 13) PEN_setlevel(kind, 0);
  INJ_disable();
  temperature = 78;
}

// ---- The end --------------------------------------------------------------------------------

void GAME_successor() {
  const bool quitting = FE_gamemode == 7;
  appmode.current = appfrontroutines.main;
  if (!listempty() && period != 7) {
    appmode.clipcount = 0;
    int side[2] = {0, 0};
    eachcontroller([&](std::uint8_t c) {
      if (c < 16) side[controllerteam[c] & 1] = 1;
    });
    int movie = 0;
    if (side[0] != side[1]) {
      const int h = side[0] ? 0 : 1;
      movie = GAME_winmovie(h, h ^ 1);
    } else if (side[0]) {
      const int winner = matchteams[0].score < matchteams[1].score ? 1 : 0;
      movie = GAME_winmovie(winner, winner ^ 1);
    }
    if (movie) {
      appmode.cliplist[0] = movie;
      appmode.clipcount = 1;
      appmode.afterclips = appfrontroutines.main;
      appmode.current = moviestate;
    }
  }
  if (quitting) appmode.current = nullptr;  // no successor: the game thread's loop ends
}

void GAME_end() {
  SHELL_step("GAME_end");
  int done = 0;
  LOBBY_linkbroken(&done);
  if (NETG_connectedplayer()) GAME_writeremote();
  GAME_closesummary();  // nothing when no summary is up
  BALL_setstate(0);
  if (practice()) {
    PBOOK_diagramexit();
    PCALL_playcaption(0, 0);
  }
  SHELL_step("PCALL_fieldexit");
  PCALL_fieldexit();
  INJ_endscene();
  SIDE_endcutaway();
  RPLY_netexit();
  if (FE_gamemode == 4 && demobanner.made) {
    cameraoption = savedcameraoption;
    quarterlength = savedquarterlength;
    demobanner = DemoBanner{};
  }
  SPEECH_stop();
  SHELL_step("RPLY_free");
  RPLY_free();
  CELEB_stop();
  UCTL_stopwind();
  GAME_teardown();
  // The front end draws in 16 bits again.
  if (buildkind == BuildKind::Software && swroutines.matchdepth) swroutines.matchdepth(16);
  matchrunning = 0;
  SEAS_freeweekgames();
  GAME_successor();
  if (NETG_connectedplayer()) {
    LOBBY_enabledispatch();
    NETG_setflags(NETG_localplayer(), 0xFFECDFFFu, 2);
  }
  if (practice()) {
    if (INJ_enabled())
      INJ_enable();
    else
      INJ_disable();
  }
}

std::uint8_t matchbuilt = 0;

void GAME_teardown() {
  // Only what GAME_start made is freed: an end without a start (a test of
  // the end's routing) leaves the other modules as they are.
  if (!matchbuilt) return;
  matchbuilt = 0;
  PROC_removeall();
  CAM_matchend();
  PRE_tosssetfinish(nullptr);
  TOSSVIEW_setlayer(nullptr, 0);
  STAT_detach();
  PCALL_drawclose();
  FTXT_exit();
  PBOOK_free();
  // The overlay's labels and pointers go before the display objects do;
  // then the pictures they drew with.
  UCTL_closeoverlay();
  GFX_anim2dexit();
  GFX_particleexit();
  SHELL_step("SPR_freepalettes");
  SPR_freepalettes();
  SHELL_step("MDL_freeuniforms");
  MDL_freeuniforms();
  MDL_freelodmodels();
  MHOOK_remove();
  // The stadium pictures go with the rest of the match's objects.
  stadiumpictures.fill(nullptr);
  demobanner.object = nullptr;
  // The pointer's view and layer go before the views and objects do; the
  // front end starts its own again.
  if (PTR_mode() == PTRM_MATCH) {
    SHELL_step("PTR_popmode 6");
    PTR_popmode(PTRM_MATCH);
  }
  SHELL_step("PTR_shutdown");
  PTR_shutdown();
  if (fieldlayer) {
    PLYR_freeall();
    // The officials' records hold their models, markers and chain crew,
    // which go with the objects below: they are let go first, so the next
    // match's start finds no records pointing into the old object pool.
    OFF_free();
    ATT_shutdown();
    COLL_shutdown();
    BALL_reset();
    // The teams' picture objects are free objects of the pool that goes
    // next.
    ROSTER_freeteamnodes();
    OBJ_shutdown();
    ANIM_shutdown();
    // The sprite banks and their decode buffer; the next match opens them
    // again on demand.
    SPR_shutdown();
  }
  // The scene's objects went with the layers; its grey-level texture and
  // portrait pack go now.
  SCENE_freetexture();
  if (SCENE_portraitpack() != PACK_NONE) PACK_close(SCENE_portraitpack());
  SCENE_reset();
  FMARK_exit();
  LABEL_reset();
  // The views, fonts and sound bank the start opened: the front end opens
  // its own again.
  SHELL_step("prmUnloadPackages");
  prmUnloadPackages();
  GAME_closedisplay();
  MODEL_nop();
  playerlayer = nullptr;
  fieldlayer = overlaylayer = nullptr;
  CTRL_setmode(1);
  if (holdingpack) PACK_close(holdingpack);
  if (modelpack && modelpack != PACK_NONE) PACK_close(modelpack);
  if (picturebank != PACK_NONE) PIC_closebank();
  holdingpack = modelpack = 0;
  picturebank = PACK_NONE;
  SHELL_step("STPIX_close");
  STPIX_close();
  GMEM_flushdeferred();
}

// ---- The hand-over to the coin toss ----------------------------------------------------------

void GAME_waitsettle(Process* process) {
  if (NETG_ishost(0) && GAME_busycount() != 0) return;  // still walking to the toss
  if (process) PROC_remove(process);
  UCTL_sethumansides();
  PRE_tosssetfinish(GAME_tossfinished);
  PRE_tossbegin();
  appmode.current = GAME_tossframe;
}

void GAME_tossframe() {
  PRE_tossframe();
  GAME_endcheck();
}

void GAME_tossfinished(int client) {
  // The toss names the kicking team; the set-up switches sides so that
  // the receivers are on offense.
  if (tosskicking == 0 || tosskicking == 1) {
    offenseteam = static_cast<std::uint16_t>(tosskicking);
    defenseteam = static_cast<std::uint16_t>(tosskicking ^ 1);
  }
  mirrorfield = tossendzone == 1 ? 1 : 0;
  GAME_kickoffsetup();
  appmode.current = client ? GAME_clientframe : GAME_frame;
}

// ---- Post-game -----------------------------------------------------------------------------

void GAME_startpostgame() {
  GAUD_stoploop();
  SPEECH_service();
  UCTL_hideplayermarkers();
  GAME_finalboard();
  INJ_endscene();
  SIDE_endcutaway();
  SIDE_startcutaway(SCENE_objects().stadium, 4);
  appmode.current = GAME_postgameframe;
}

std::vector<std::string> GAME_finalboardlines() {
  std::vector<std::string> lines{"FINAL"};
  for (int team = 0; team < 2; team++) {
    const auto& name = matchteams[team].info.fullname;
    lines.emplace_back(name.data(), strnlen(name.data(), name.size()));
    lines.push_back(std::to_string(matchteams[team].score));
  }
  return lines;
}

void GAME_finalboard() {
  SHELL_step("GAME_finalboard");
  if (finalboardslot < 0) finalboardslot = FTXT_textbox(FINALBOARD_LAYOUT, -1, GAME_finalboardlines(), 0);
  CUE_dispatch(2, 43);
  postgamephase = 0;
}

void GAME_removefinalboard() {
  SHELL_step("GAME_removefinalboard");
  if (finalboardslot >= 0) FTXT_cleartext(finalboardslot);
  finalboardslot = -1;
}

int GAME_finalboardslot() { return finalboardslot; }

void GAME_postgamefieldframe() {
  if (fieldlayer) OBJ_runcallbacks(fieldlayer);
  if (playerlayer) SPRB_advancelayer(playerlayer, static_cast<std::int32_t>(frameticks));
  if (playerlayer) ANIM_updatelayer(playerlayer, frameticks);
  if (fieldlayer) SPRB_advancelayer(fieldlayer, static_cast<std::int32_t>(frameticks));
  FTXT_update();
  CAM_headlessframe();
  // Draws and presents the frame; the game clock moves here, which is what
  // ends the board's wait when nobody presses a button.
  VIEW_renderframe();
  SPEECH_service();
}

void GAME_postgameframe() {
  std::uint32_t pressed = 0;
  CTRL_anybuttons(&pressed);
  const bool button = (pressed & ~7u) != 0;
  // Without speech there is nothing to wait for: straight to the board's
  // last phase.
  if (!commentarysettings.on && postgamephase < 2) {
    postgamephase = 2;
    postgamemark = gameclock;
  }
  switch (postgamephase) {
    case 0:
      GAME_postgamefieldframe();
      if (SPEECH_state() != 0 || SPEECH_nodeferred()) postgamephase = 1;
      break;
    case 1:
      if (SPEECH_state() != 0 && !button) {
        GAME_postgamefieldframe();
        break;
      }
      postgamephase = 2;
      postgamemark = gameclock;
      if (button) {
        GAME_removefinalboard();
        igmroutines.runpausemenu(2, 255);
        GAME_end();
      }
      break;
    default:
      if (!button && gameclock - postgamemark < 420) {
        GAME_postgamefieldframe();
        break;
      }
      GAME_removefinalboard();
      if (!listempty()) igmroutines.runpausemenu(2, 255);
      GAME_end();
      break;
  }
}
