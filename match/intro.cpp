/*
 * Runs the show before the kick-off: camera flights over the stadium, two boards, the teams
 * walking on and the opening commentary. GAME_intro sets the scene and starts the first flight;
 * phases 1 to 5 then follow as processes, each queueing the next and removing itself, until
 * GAME_introend hands the match over. They share the start time of the phase, the number of the
 * current path and the skip flag. Overtime skips the flights and goes straight to GAME_introend.
 * GAME_startcommentary depends on none of this state, and GAME_introreset returns it to its
 * initial values.
 */
#include "core/gamemode.h"
#include "match/intro.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "audio/speech.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/seams/camera_seam.h"
#include "core/seams/flow_seam.h"
#include "match/replay.h"
#include "match/game.h"
#include "core/seams/matchpresent_seam.h"
#include "core/seams/officials_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/season.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "league/stadium.h"
#include "match/banners.h"
#include "match/betweenplays.h"
#include "match/camera.h"
#include "match/cameramodes.h"
#include "match/camerapresets.h"
#include "match/cue.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"
#include "match/weather.h"
#include "net/netgame.h"
#include "render/3d/animcache.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/lineup.h"
#include "sim/motion.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/vocab.h"

// Indexed by table, team and slot; each word is a spot packed by INTRO_packspot.
std::uint32_t introspots[3][2][INTRO_SLOTS] = {};
// Once set it stays set through the remaining phases, so one press of the button ends them all and
// not just the current one.
std::uint8_t introskip = 0;
std::uint32_t introstart = 0;
std::uint16_t introfirstpath = INTRO_FIRSTPATH;
std::uint16_t intropathcount = 0;
char titleline[INTRO_TITLECHARS] = {};
// Holds pointers to the live buffers, so the board shows whatever the title and weather lines
// contain when phase 4 opens it.
const char* titleboardlines[5] = {" ", titleline, weatherlines[WEATHERLINE_TEMPERATURE], weatherlines[WEATHERLINE_WIND],
                                  weatherlines[WEATHERLINE_WORD]};
char teamsboardlines[2][24] = {};

namespace {

// The loaded path entries of the holding pack (null: not held).
struct HeldPath {
  // Borrowed from the holding pack, which gets the entry back through freepath().
  const std::uint8_t* data = nullptr;
  std::uint32_t bytes = 0;
};
HeldPath heldpaths[INTRO_PATHS];
// The shown and dropped flags let a phase that runs again and again open its board once and drop
// it once.
bool teamsshown = false, teamsdropped = false;
bool titleshown = false, titledropped = false;

// The line-up's byte form of the spot tables the teams stand on (the
// formation data a team's line-up reads).
std::uint8_t spotbytes[2][INTRO_SLOTS * 4] = {};

constexpr int kSideline = 432;

bool overtime() { return period == 5; }

void usespots(int table) {
  for (int team = 0; team < 2; team++) {
    for (int s = 0; s < INTRO_SLOTS; s++) {
      const std::uint32_t w = introspots[table][team][s];
      // Lowest byte first: the word 0x00123456 becomes 56 34 12 00.
      for (int b = 0; b < 4; b++) spotbytes[team][s * 4 + b] = static_cast<std::uint8_t>(w >> (8 * b));
    }
    // The team keeps a pointer into spotbytes, so a later call changes the data under it. The
    // players take their new spots only when placeteams() follows.
    matchteams[team].formationdata = spotbytes[team];
  }
}

void placeteams() {
  LINEUP_placeteam(0);
  LINEUP_placeteam(1);
  AI_setupteam(0);
  AI_setupteam(1);
}

// Moves a spot's x by d, keeping y and the stance.
std::uint32_t movex(std::uint32_t spot, int d) {
  // The sum must stay within the 12-bit range of -2048 to 2047, or it wraps to the other side of
  // the field.
  return INTRO_packspot(INTRO_spotx(spot) + d, INTRO_spoty(spot), static_cast<int>((spot >> 24) & 0x1F));
}

// The base tables: a column along each sideline, the captains walking on
// toward the ball and standing by it for the toss.
void basetables() {
  for (int team = 0; team < 2; team++) {
    // Team 0 stands on the negative side of x and team 1 on the positive side.
    const int side = team == 1 ? 1 : -1;
    for (int s = 0; s < INTRO_SLOTS; s++) {
      const int y = (s - 5) * 40;
      introspots[INTROSPOTS_SIDELINE][team][s] = INTRO_packspot(side * kSideline, y);
      introspots[INTROSPOTS_WALKON][team][s] = INTRO_packspot(side * kSideline, (s - 6) * 36);
      introspots[INTROSPOTS_COINTOSS][team][s] = INTRO_packspot(side * kSideline, (s - 6) * 36);
    }
    // Slots 0 and 1 are the captains, and these lines replace the sideline spots the loop gave
    // them. They stop 48 from the centre on the walk-on and 24 from it for the toss.
    introspots[INTROSPOTS_WALKON][team][0] = INTRO_packspot(side * 48, -16);
    introspots[INTROSPOTS_WALKON][team][1] = INTRO_packspot(side * 48, 16);
    introspots[INTROSPOTS_COINTOSS][team][0] = INTRO_packspot(side * 24, -8);
    introspots[INTROSPOTS_COINTOSS][team][1] = INTRO_packspot(side * 24, 8);
  }
}

void freepath(int i) {
  // A path that is not held is passed over, so callers may free all of them without knowing which
  // are left.
  if (i < 0 || i >= INTRO_PATHS || !heldpaths[i].data) return;
  // The camera lets go of a path before its bytes go back to the pack.
  if (matchcamera.script.data() == heldpaths[i].data) CAM_endscript(&matchcamera);
  // The entry number is worked out from introfirstpath, which therefore must not change while a
  // path is held.
  PACK_freeentry(holdingpack, introfirstpath + static_cast<std::uint32_t>(i));
  heldpaths[i] = HeldPath{};
}

void loadpaths() {
  for (int i = 0; i < INTRO_PATHS; i++) {
    heldpaths[i] = HeldPath{};
    // Without a pack the paths stay empty, and startpath() treats them as already flown.
    if (!holdingpack) continue;
    const std::uint32_t entry = introfirstpath + static_cast<std::uint32_t>(i);
    void* p = PACK_getentry(holdingpack, entry);
    if (p) heldpaths[i] = HeldPath{static_cast<const std::uint8_t*>(p), PACK_entrysize(holdingpack, entry)};
  }
}

// The fly-by is the script camera (mode 10) of the match camera. A path the
// pack does not hold, or one shorter than a script's head, counts as flown.
void startpath(int i) {
  const HeldPath h = i >= 0 && i < INTRO_PATHS ? heldpaths[i] : HeldPath{};
  const std::span<const std::uint8_t> path =
      h.data ? std::span<const std::uint8_t>(h.data, h.bytes) : std::span<const std::uint8_t>{};
  // Ending the script for an unusable path is what lets the phases that wait for pathended() move
  // on.
  if (!CAM_startscript(&matchcamera, path)) CAM_endscript(&matchcamera);
}

bool pathended() { return (matchcamera.flags2 & CAMF2_SCRIPTEND) != 0; }

// The skip button of any controller; true when the phase is done: its time
// is up, the intro is skipped, the path ended or it is overtime.
bool phasedone(std::uint32_t units) {
  // Read before the result is worked out, so a press ends the phase in the same call.
  if (CTRL_allbuttons() & INTRO_SKIPBUTTON) {
    introskip = 1;
    SPEECH_stop();
  }
  return gameclock - introstart >= units || introskip || pathended() || overtime();
}

// Unlike phasedone(), takes no account of the time, so a phase can drop its board and still wait
// for the camera.
bool pathover() { return introskip || pathended() || overtime(); }

void nextphase(Process* process, ProcessRoutine next) {
  PROC_add(next, 10, 1);
  // The next phase measures its time from here, not from its own first call.
  introstart = gameclock;
  if (process) PROC_remove(process);
}

// The finished path is let go and the next one flies, or with the skip the
// camera takes its first preset on the ball.
void advancepath() {
  // Frees the old path while intropathcount still names it. freepath() also detaches the camera,
  // so the new path or preset must come after.
  freepath(intropathcount);
  intropathcount++;
  if (!introskip) {
    startpath(intropathcount);
  } else {
    CAM_setpreset(&matchcamera, 0);
    CAM_setbasefocus(ballobject);
  }
}

// Offset that centres a 640 by 480 layout: a screen of 800 by 600 gives 80 and 60.
int centredx() { return (screenwidth - 640) / 2; }
int centredy() { return (screenheight - 480) / 2; }

void fillteamsboard() {
  for (int t = 0; t < 2; t++) {
    const std::string name(REC_text(matchteams[t].info.fullname));
    // A name longer than 23 characters is cut to fit the line with its terminator.
    std::snprintf(teamsboardlines[t], sizeof teamsboardlines[t], "%s", name.c_str());
  }
}

}  // namespace

std::uint32_t INTRO_packspot(int x, int y, int stance) {
  // x takes bits 0-11, y bits 12-23 and the stance bits 24-28. Negative values keep their low 12
  // bits, so -432 is stored as 0xE50.
  return (static_cast<std::uint32_t>(x) & 0xFFF) | (static_cast<std::uint32_t>(y) & 0xFFF) << 12 |
         (static_cast<std::uint32_t>(stance) & 0x1F) << 24;
}
// Shifting left by 20 puts the field's sign bit at the top, and the shift back spreads it: 0xE50
// becomes -432 again.
int INTRO_spotx(std::uint32_t spot) { return static_cast<std::int32_t>((spot & 0xFFF) << 20) >> 20; }
int INTRO_spoty(std::uint32_t spot) { return static_cast<std::int32_t>(((spot >> 12) & 0xFFF) << 20) >> 20; }

void GAME_titletext(int gamemode, int week, char* out) {
  static constexpr const char* kPlayoffs[5] = {"WILDCARD PLAYOFFS", "DIVISION PLAYOFFS", "CONF. PLAYOFFS", "TITLE BOWL",
                                               "STAR BOWL"};
  // Weeks count from 0, so week 0 reads "WEEK 1". Season weeks 17 to 21 take the five playoff
  // names; a fantasy game shows the week number throughout.
  if (gamemode == FEMODE_SEASON && week >= 17 && week <= 21) {
    std::snprintf(out, INTRO_TITLECHARS, "%s", kPlayoffs[week - 17]);
  } else if (gamemode == FEMODE_SEASON || gamemode == FEMODE_FANTASY) {
    std::snprintf(out, INTRO_TITLECHARS, "WEEK %d", week + 1);
  } else if (gamemode == FEMODE_TOURNAMENT) {
    std::snprintf(out, INTRO_TITLECHARS, "TOURNAMENT GAME");
  } else {
    std::snprintf(out, INTRO_TITLECHARS, "EXHIBITION GAME");
  }
}

int GAME_flightlength(std::span<const std::uint8_t> script) {
  if (script.size() < CAMSCRIPT_HEAD) return -1;
  // Counted in 64 bits: a long run of time-base steps cannot overflow, and
  // an end beyond what an int holds counts as no end.
  std::int64_t timebase = 0;
  // A trailing piece shorter than a step is ignored, and a script that runs out before an end step
  // has no length.
  for (std::size_t at = CAMSCRIPT_HEAD; at + CAMSCRIPT_STEP <= script.size(); at += CAMSCRIPT_STEP) {
    const int frame = script[at];
    const std::uint8_t op = script[at + 1];
    const int value = static_cast<std::int16_t>(script[at + 2] | script[at + 3] << 8);
    if (op > CAMSCRIPT_END) return -1;
    // A step's frame is a single byte, so longer flights move the base in units of 256. A time
    // base of 2 and an end at frame 44 give 2 * 256 + 44 = 556.
    if (op == CAMSCRIPT_TIMEBASE) timebase += value * 256;
    if (op == CAMSCRIPT_END) {
      const std::int64_t end = timebase + frame;
      return end < 0 || end > INT32_MAX ? -1 : static_cast<int>(end);
    }
  }
  return -1;
}

void GAME_intro() {
  if (overtime()) {
    RPLY_free();
    FTXT_freepicture();
    CAM_setfocuscode(0);
    UCTL_hideplayermarkers();
    FLOW_netsendperiod(4);
    if (NetPlayer* me = NETG_localplayer()) NETG_setflags(me, ~0x102000u, 2);
  }
  ANIM_request(28, 2);
  FTXT_setcurrent(1);
  if (offenseteam == 1) ROSTER_switchsides();
  teamlinestate[0] = teamlinestate[1] = 2;
  down = -1;
  playflags = 0x10000;
  if (!overtime()) {
    const int week = FE_gamemode == FEMODE_FANTASY ? fantasyrec.week : seasonrec.week;
    GAME_titletext(FE_gamemode, week, titleline);
    GAME_weather();
    // Only the host writes the weather text; the other side gets single blanks, which the title
    // board then shows as empty lines.
    if (NETG_ishost(0)) {
      GAME_weathertext();
    } else {
      for (char* line : weatherlines) std::snprintf(line, WEATHER_LINECHARS, " ");
    }
    fillteamsboard();
    FTXT_hideboard(INTRO_TITLEBOARD);
    FTXT_hideboard(INTRO_TEAMSBOARD);
    teamsshown = teamsdropped = titleshown = titledropped = false;
    introstart = gameclock;
    // The paths come in sets of three consecutive entries, so set 2 starts 6 entries after the
    // first.
    introfirstpath = static_cast<std::uint16_t>(INTRO_FIRSTPATH + 3 * SYS_randrange(INTRO_PATHSETS));
    int stadium = STAD_current();
    // Brings the number down to 0-39 in two steps: 116 becomes 36 at once, 156 first 76 and then
    // 36. Stadium 36 uses the first set whatever was drawn.
    if (stadium >= 80) stadium -= 80;
    if (stadium >= 40) stadium -= 40;
    if (stadium == 36) introfirstpath = INTRO_FIRSTPATH;
    // Must follow the choice of introfirstpath and come before startpath(), which flies only what
    // is loaded here.
    loadpaths();
    intropathcount = 0;
    startpath(0);
    CAM_setmodesnap(&matchcamera, 0, 10, 0);
    VIEW_setuserword(2);
  } else {
    FTXT_closeresult();
    FTXT_closemessage();
    FTXT_closeclockbanner();
    for (int i = 0; i < 4; i++) VIEW_renderframe();
    GAME_introend();
  }
  scrimmagex = scrimmagey = 0;
  MOTION_setbounds(-752, 752, -1184, 1184);
  basetables();
  if (!overtime()) {
    for (int s = 0; s < INTRO_SLOTS; s++) {
      std::uint32_t& t1 = introspots[INTROSPOTS_SIDELINE][1][s];
      // Moves each player 0 to 47 further out from the field, so the columns look less regular:
      // team 1 ends between 432 and 479, team 0 at the mirrored places.
      t1 = movex(t1, static_cast<int>(SYS_randrange(48)));
      std::uint32_t& t0 = introspots[INTROSPOTS_SIDELINE][0][s];
      t0 = movex(t0, -static_cast<int>(SYS_randrange(48)));
    }
    usespots(INTROSPOTS_SIDELINE);
  } else {
    // Overtime has no walk-on, so the teams start at their places for the toss.
    usespots(INTROSPOTS_COINTOSS);
  }
  placeteams();
  BALL_setstate(0);
  if (ballobject) {
    // Positions are 16.16 fixed point, so this is 154 units to the negative side. The speeds are
    // cleared as well, so the ball does not drift off.
    ballobject->x = -154 * 65536;
    ballobject->y = 0;
    ballobject->z = 0;
    ObjMotion& m = OBJ_motion(ballobject);
    m.vx = m.vy = m.vz = 0;
  }
  BALL_setcollidable(0);
  // The officials walk to their places around the ball, then wait.
  static constexpr AiCommand kFirst[4] = {{2, 0, 0, 224}, {2, 1, 224, 0}, {2, 0, 0, 100}, {2, 0, 0, 156}};
  static constexpr AiCommand kThen[4] = {{4, 0, 10, 32}, {4, 0, 10, 64}, {4, 0, 10, 96}, {4, 0, 10, 32}};
  for (int i = 0; i < 4; i++) {
    FieldPlayer* o = extraplayers[i];
    if (!o) continue;
    AiCommand first = kFirst[i];
    // The second official's target follows the ball, in steps of 4 units packed into a byte: -154
    // gives -39 after the shift, stored as 217. Without a ball it is 0.
    if (i == 1) first.arg3 = static_cast<std::uint8_t>((ballobject ? ballobject->x : 0) >> 18);
    // Old commands go first, or the official would still have them queued around the walk.
    AI_clearcommands(o);
    AI_setcommand(o, &first);
    AI_appendcommand(o, &kThen[i]);
  }
  AI_setassignmode(0);
}

void GAME_introphase1(Process* process) {
  // May hand over on time alone while the first path is still flying; phase 2 then waits for that
  // same path.
  if (phasedone(INTRO_PHASEUNITS)) nextphase(process, GAME_introphase2);
}

void GAME_introphase2(Process* process) {
  // Read before the board is opened. After a skip it is already true, so the board is shown and
  // dropped within one call.
  const bool done = phasedone(INTRO_PHASEUNITS);
  if (!teamsshown && !teamsdropped) {
    fillteamsboard();
    FTXT_showboard(INTRO_TEAMSBOARD, {teamsboardlines[0], teamsboardlines[1]}, centredx(), centredy());
    teamsshown = true;
  }
  if (done && !teamsdropped) {
    FTXT_dropboard(INTRO_TEAMSBOARD);
    teamsdropped = true;
  }
  // The time drops the board, but the path's end moves the intro on, so the camera finishes its
  // flight unless it is skipped.
  if (!pathover()) return;
  nextphase(process, GAME_introphase3);
  advancepath();
  // Starts at slot 2 so that the captains keep their exact spots; the others move 0 to 63
  // outwards.
  for (int s = 2; s < INTRO_SLOTS; s++) {
    std::uint32_t& t1 = introspots[INTROSPOTS_WALKON][1][s];
    t1 = movex(t1, static_cast<int>(SYS_randrange(64)));
    std::uint32_t& t0 = introspots[INTROSPOTS_WALKON][0][s];
    t0 = movex(t0, -static_cast<int>(SYS_randrange(64)));
  }
  usespots(INTROSPOTS_WALKON);
  placeteams();
}

void GAME_introphase3(Process* process) {
  // The second path is already flying; this pause only delays the title board.
  if (phasedone(INTRO_PAUSEUNITS)) nextphase(process, GAME_introphase4);
}

void GAME_introphase4(Process* process) {
  const bool done = phasedone(INTRO_PHASEUNITS);
  if (!titleshown && !titledropped) {
    // The lines are copied into strings here, so the weather text has to be complete before this
    // phase.
    FTXT_showboard(INTRO_TITLEBOARD, std::vector<std::string>(std::begin(titleboardlines), std::end(titleboardlines)),
                   centredx(), centredy());
    titleshown = true;
  }
  if (done && !titledropped) {
    FTXT_dropboard(INTRO_TITLEBOARD);
    titledropped = true;
  }
  if (!pathover()) return;
  nextphase(process, GAME_introphase5);
  advancepath();
  // Only the captains have a new target near the ball; the others go back to the unshifted column
  // of this table.
  usespots(INTROSPOTS_COINTOSS);
  placeteams();
}

void GAME_introphase5(Process* process) {
  // Called for its side effect, reading the skip button. The time does not end this phase; only
  // the path or a skip does.
  phasedone(INTRO_PHASEUNITS);
  if (!pathover()) return;
  if (process) PROC_remove(process);
  // After a skip the players had no time to walk, so they are put straight on their toss spots.
  if (introskip) {
    for (int team = 0; team < 2; team++)
      for (int s = 0; s < INTRO_SLOTS; s++) {
        FieldPlayer* p = PLYR_get(team, s);
        if (!p || !p->model) continue;
        const std::uint32_t spot = introspots[INTROSPOTS_COINTOSS][team][s];
        // Spots are whole units relative to the scrimmage point, hence the shift to 16.16: a spot
        // at 24 adds 1572864.
        p->model->x = scrimmagex + INTRO_spotx(spot) * 65536;
        p->model->y = scrimmagey + INTRO_spoty(spot) * 65536;
      }
    // Starts only after all players have been moved, so no update sees a half-moved line-up.
    for (int pass = 0; pass < 25; pass++)
      for (int team = 0; team < 2; team++)
        for (int s = 0; s < INTRO_SLOTS; s++)
          if (FieldPlayer* p = PLYR_get(team, s); p && p->model) PLYR_update(p->model);
  }
  GAME_introend();
}

void GAME_introend() {
  const bool practice = FE_gamemode == FEMODE_PRACTICE;
  VIEW_setuserword(1);
  CAM_setpreset(&matchcamera, 0);
  CAM_setbasefocus(ballobject);
  CAM_setmode(&matchcamera, 0, 2, 3071);
  // The camera has left the script mode by now, and freepath() lets go of the script as well.
  // Overtime loads no paths, so there is nothing to free.
  if (!overtime() && !practice)
    for (int i = 0; i < INTRO_PATHS; i++) freepath(i);
  if (!overtime() || practice) CAM_snap(&matchcamera);
  // Practice sets up the kick-off at once; other games queue GAME_waitsettle instead.
  if (practice) {
    UCTL_sethumansides();
    COACH_findhumans();
    GAME_kickoffsetup();
  } else {
    PROC_add(GAME_waitsettle, 10, 90);
  }
  // Narrows the wider bounds GAME_intro set for the show.
  MOTION_setbounds(-528, 528, -1024, 1024);
}

// ---- The opening commentary ------------------------------------------------------------------

namespace {

// A run of interchangeable phrases of the commentary bank: the first and
// how many (first -1 or count 0: none).
struct PhraseRun {
  std::int16_t first;
  std::uint8_t count;
};

// The stadium phrases, by stadium 0-39: "welcome to ..." in three takes
// each; the practice field (36) and the indoor hall (37) have none.
constexpr std::array<PhraseRun, INTRO_STADIUMS> kStadiumPhrases = [] {
  std::array<PhraseRun, INTRO_STADIUMS> t{};
  // Stadium 5, for example, gets the phrases 2115 to 2117.
  for (int s = 0; s < INTRO_STADIUMS; s++) t[static_cast<std::size_t>(s)] = {static_cast<std::int16_t>(2100 + 3 * s), 3};
  t[36] = {-1, 0};
  t[37] = {-1, 0};
  return t;
}();

// The home-team phrases, by team 0-29, in two tables: the crowd's welcome
// (two takes each) and the team's form (two takes, only for every second
// team; the others fall back to the first table).
constexpr std::array<std::array<PhraseRun, 2>, INTRO_HOMETEAMS> kHomePhrases = [] {
  std::array<std::array<PhraseRun, 2>, INTRO_HOMETEAMS> t{};
  for (int team = 0; team < INTRO_HOMETEAMS; team++) {
    // Each team owns four numbers, two for each table: team 4 has 1916-1917 and 1918-1919. Team 3
    // has 1912-1913 and an empty second run, which is told by its count, not by its first number.
    t[static_cast<std::size_t>(team)][0] = {static_cast<std::int16_t>(1900 + 4 * team), 2};
    t[static_cast<std::size_t>(team)][1] = {static_cast<std::int16_t>(1902 + 4 * team),
                                            static_cast<std::uint8_t>(team % 2 == 0 ? 2 : 0)};
  }
  return t;
}();

// One phrase of a run, drawn; -1 for an empty run (no draw).
std::int32_t pickphrase(PhraseRun run) {
  if (run.first < 0 || run.count == 0) return -1;
  return run.first + static_cast<std::int32_t>(SYS_randrange(run.count));
}

}  // namespace

PhraseCount INTRO_stadiumphrases(int stadium) {
  // Numbers outside the table answer like an empty run, so callers need only test the count.
  if (stadium < 0 || stadium >= INTRO_STADIUMS) return {-1, 0};
  const PhraseRun r = kStadiumPhrases[static_cast<std::size_t>(stadium)];
  return {r.first, r.count};
}

PhraseCount INTRO_homephrases(int team, int table) {
  if (team < 0 || team >= INTRO_HOMETEAMS || table < 0 || table > 1) return {-1, 0};
  const PhraseRun r = kHomePhrases[static_cast<std::size_t>(team)][static_cast<std::size_t>(table)];
  return {r.first, r.count};
}

void GAME_startcommentary() {
  const bool season = FE_gamemode == FEMODE_SEASON;
  const bool exhibition = FE_gamemode == FEMODE_EXHIBITION || FE_gamemode == FEMODE_DEMO || FE_gamemode == FEMODE_NETWORK;
  if (!season && !exhibition) return;
  int s = STAD_current();
  // The same reduction to 0-39 as in GAME_intro, needed here to index the phrase table.
  if (s >= 80) s -= 80;
  if (s >= 40) s -= 40;
  if (s < 0 || s >= INTRO_STADIUMS) return;  // no stadium: nothing to welcome to
  const int home = matchteams[0].info.number;
  // The home phrases need both a team with phrases and a match in that team's own stadium.
  const bool athome = home < INTRO_HOMETEAMS && STAD_hometeam(s) == home;
  const CueSpeech& say = CUE_speech();
  say.listclear();
  // A run without phrases adds nothing (its -1 would end the list), and a
  // list with nothing in it is not played.
  int phrases = 0;
  const auto add = [&](std::int32_t phrase) {
    if (phrase < 0) return;
    say.listadd(phrase);
    phrases++;
  };
  const auto play = [&] {
    if (phrases == 0) return;
    say.listend();
    say.listplay();
  };
  add(pickphrase(kStadiumPhrases[static_cast<std::size_t>(s)]));
  if (season) {
    if (athome && s < 29) add(pickphrase(kHomePhrases[static_cast<std::size_t>(home)][0]));
    play();
    return;
  }
  const bool special = s >= 31 && s <= 39 && s != 33 && s != 36 && s != 37;
  // The draw is made only at a special stadium, since the test stops at the first false part.
  if (special && SYS_randrange(100) < 50) {
    play();
    // The stadium phrase has been played by now, so the list can be reused. The second list is
    // deferred, not played: phrase 775 and then 2089 or 2090.
    say.listclear();
    say.listadd(775);
    say.listadd(2089 + static_cast<std::int32_t>(SYS_randrange(2)));
    say.listend();
    say.listdefer(5);
    return;
  }
  if (athome) {
    const PhraseRun* tables = kHomePhrases[static_cast<std::size_t>(home)].data();
    // An empty second table costs no draw and leaves the first: team 3 gets 1912 or 1913, while
    // team 4 gets its form phrases half the time.
    const bool second = tables[1].count > 0 ? SYS_randrange(100) < 50 : false;
    const PhraseRun run = second || tables[0].count == 0 ? tables[1] : tables[0];
    add(pickphrase(run));
  }
  play();
}

void GAME_introreset() {
  // Comes before introfirstpath is reset below, because freepath() still needs it to name the
  // entries.
  for (int i = 0; i < INTRO_PATHS; i++) freepath(i);
  std::memset(introspots, 0, sizeof introspots);
  std::memset(spotbytes, 0, sizeof spotbytes);
  for (MatchTeam& t : matchteams)
    if (t.formationdata == spotbytes[0] || t.formationdata == spotbytes[1]) t.formationdata = nullptr;
  introskip = 0;
  introstart = 0;
  introfirstpath = INTRO_FIRSTPATH;
  intropathcount = 0;
  std::memset(titleline, 0, sizeof titleline);
  std::memset(teamsboardlines, 0, sizeof teamsboardlines);
  teamsshown = teamsdropped = titleshown = titledropped = false;
}
