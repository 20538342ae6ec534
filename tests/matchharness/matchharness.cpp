// Whole-match harness (a test program, not shipped): an exhibition of two
// teams of the sample data's generated league, nobody at a controller (the
// match controller list empty), 1-minute quarters and a seeded generator,
// run through the game's start-up headless with no window. The match's
// state routines run from GAME_start (the intro, the coin toss, the frames
// of play) until GAME_end names the front end's main task. Each frame's
// game-clock ticks come from a list (the frame pacing steps by them), so a
// run never reads a clock.
//
// After every ruled play and at the end the harness hashes the match: the
// period, both clocks, down, spot, line to gain, scores, timeouts,
// `playflags`, the play log and every figure's spot and state. It also logs
// every call of the sound manager, the crowd track and the commentary
// player with its frame (the real sound core on its null device): the
// golden file holds the log's length and hash and every call but the
// per-frame moves of a travelling effect. The lines are compared with a
// golden file, or written to it. The story tells each ruled play, each
// change of state routine and each scoring summary board (when it comes up,
// with the score and its sentence, and when it goes). A run that has not
// reached GAME_end within the frame cap fails, saying where it stood.
//
//   matchharness --case NAME --ticks LIST --root DIR --check GOLDEN
//   matchharness --case NAME --ticks LIST --root DIR --write GOLDEN
//   matchharness --case NAME --ticks LIST --root DIR      prints the run
//                                                          (exit 1 when the
//                                                          match did not end)
//   ... --preset N    the user's camera preset (0-9; default 0)
//   ... --quarter S   quarters of S seconds (default 60)
//   ... --boxscore    prints the match's box score (league/boxscore.h)
//                     after it
//   ... --draw-all    draws every frame (the game's option): the run's
//                     story and hashes are the same as without, where the
//                     headless run draws no frame at all
//   ... --seed S      the generator's seed (default 35); with --home H and
//                     --away A (league places 0-29) a series' match alone
//   matchharness --series K --seed S --quarter S --csv FILE --root DIR
//                [--boxscore] [--jobs N]
//                     a seeded series of K matches (see runseries): one
//                     CSV row per team per match, the series' means and
//                     ranges; --jobs plays N matches at once; --trace 1
//                     also prints a line for every scrimmage play and punt
//                     with its play log (kind@spot/team.slot)
//
// Every diagnostic of the run goes to stderr as it comes, so that a test
// can fail on one (the preset runs fail on a camera diagnostic).
//
// A printed run ends with the camera's track: a hash of the match camera's
// mode, focus code, eye and angles after every frame, and the modes it was
// in (one bit a mode), so that runs on different presets can be told
// apart. The golden files do not hold it.
//
// The intro's fly-by is told path by path as each one ends: its
// holding.dat entry, the frame, and whether the script camera reached the
// path's end step, ran past its last step without one, or was cut short
// (and by what: the skip button, another camera mode, the intro letting
// go of it). A path that never flew is told too.
//
// Cases: "constant" (every frame 2 ticks) and "recorded" (the list given).
// --write replaces that case's lines in the file and keeps the other's.
//
// Case "continue" (every frame 2 ticks): a saved game carried into a new
// run. The harness first runs itself as a second process (--savefile FILE)
// that plays the "constant" match to the first play call of the second
// quarter, takes the match snapshot there and writes its serialised record
// to FILE. It then reads the record back as the save-file layer does
// (SVGM_readimage, SVGM_validate, SVGM_controllerteams), continues it with
// SVGM_continue and plays on to GAME_end. Its first lines tell the record;
// after the first frame it checks that the running match holds the saved
// period, game clock, down, spot, line to gain, scores, timeouts and
// weather, with `playflags` started again at 0. The record keeps no
// player positions, generator or coach history, so the continued run has
// hashes of its own.
//
// Case "replay" (every frame 2 ticks; no golden file): at the play call
// after the second ruled play the recorded play is saved to the replay
// store and loaded back over the running match, as the pause menu does;
// each replay is left after 40 passes of its loop by a close request.
// The running match must come back exactly (the state hash with every
// figure and the ball, its recording, its reversed view, the stadium's
// objects rebuilt and no more objects on the field than before). The
// match is then abandoned, and at the front end the saved replay is
// loaded as a replay file chosen there is: a match is started around it,
// the replay shown and the match ended again, back to the front end.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "audio/soundtap.h"
#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/gamemain.h"
#include "core/gameclock.h"
#include "core/gamemode.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/seams/matchpresent_seam.h"
#include "league/season.h"
#include "core/shellmain.h"
#include "frontend/femain.h"
#include "frontend/settings.h"
#include "gamemenus/teamload.h"
#include "gamemenus/cointoss.h"
#include "league/boxscore.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"
#include "match/betweenplays.h"
#include "match/camera.h"
#include "match/cameramodes.h"
#include "match/game.h"
#include "match/gamestart.h"
#include "match/intro.h"
#include "match/playcall.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "match/replaysave.h"
#include "match/savedgame.h"
#include "match/scoresummary.h"
#include "match/stadium.h"
#include "render/views.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/motion.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "sim/ai.h"
#include "sim/flow.h"
#include "sim/playlog.h"
#include "sim/vocab.h"
#include "match/weather.h"
#include "tests/support/harness_util.h"
#include "match/fieldshow.h"

namespace {

constexpr std::uint32_t kSeed = 35;
constexpr int kHome = 2, kAway = 20;
// The match of this run: the generator's seed and the two teams (a series
// gives each of its matches its own, see runseries).
std::uint32_t matchseed = kSeed;
int hometeam = kHome, awayteam = kAway;
// Team numbers given as league places (a series' draw): turned into team
// numbers through the league list once the rosters are loaded.
bool leagueplaces = false;
// Frames of the whole match at most (--cap): a run that has not reached
// GAME_end by then hangs somewhere; the story says where it stood.
int framecap = 60000;

struct Run {
  std::vector<int> ticks;
  StateRoutine routine = nullptr;  // the match's state routine of the next frame
  int frame = 0;
  int plays = 0;
  bool ruled = false;  // the last frame's play was ruled already
  bool ended = false;  // GAME_end named the front end
  bool capped = false;
  bool boardup = false;  // the scoring summary's board is shown
  // The sentences of the field text's message slot as told last, and the
  // ruled plays that have not yet been followed by their result sentence.
  std::string message;
  int awaiting = 0;       // the ruled play waiting for its sentence, 0 none
  std::vector<int> silent;  // ruled plays that the next ruling found without one
  std::map<int, std::uint64_t> hashes;
  std::vector<std::string> story;
  std::vector<std::string> sounds;  // every sound and commentary call, with its frame
};
Run run;
bool trace = false;

// What a series reads of each play besides the statistics: the rulings'
// points, safeties and snaps that nobody took, and the punts' flight for
// the series' notes. The box score's source is copied every frame while
// the match runs (GAME_end tears the match teams down).
struct PlayWatch {
  bool live = false;       // the ball was live after the last frame
  bool snapped = false;    // a snap since the last ruling
  std::vector<PlayLogEvent> log;  // the play's log as it grew (the ruling empties it)
  int snapdown = 0;        // down at the snap
  int snapoffense = 0;
  int snapline = 0;        // the line of scrimmage at the snap (whole units)
  int rulingpoints = 0;    // both teams' points by the rulings
  int rulingsafeties = 0;
  std::array<int, 2> untaken{};  // scrimmage snaps nobody took, by team on offense
  std::vector<std::string> notes;  // one line a punt, run and pass for the series' notes
  std::vector<std::string> faults;  // broken invariants of the plays (punts, yards)
  // Yards: the offense's box-score rushing and passing yards at the snap,
  // and the last ruled play's gain in units when it is one whose gain the
  // box score must show (a run or a pass kept by the offense, no score,
  // fumble or penalty); checked at the next snap and at the end.
  int yardsteam = -1;
  long yardsatsnap = 0, penaltiesatsnap = 0;
  bool yardspending = false;
  int yardsgain = 0;
  int yardsplays = 0;  // plays checked
  BoxSource source;
  bool sourced = false;
};
PlayWatch watch;
std::string casename, checkfile, writefile;
bool boxscore = false;     // --boxscore: the box score after the match
bool drawall = false;      // --draw-all: every frame drawn
std::string resultfile;    // a series' match: its figures go to this file
int preset = 0;
int quarter = 60;
std::uint64_t camtrack = 14695981039346656037ull;
std::uint32_t cammodes = 0;
// The continue case (see the head of this file): the record's file, and
// whether this process is the first run that writes it.
std::string savefile;
bool saving = false;
bool savedtaken = false;  // the first run took its snapshot
MatchSnapshot continued;  // the record the continued run started from
bool continuechecked = false;
bool continuekept = true;
// The replay case: how far it came, and whether everything held.
bool replayover = false;      // shown over the running match
bool replayfront = false;     // shown from the front end
bool replayfine = true;

int whole(std::int32_t v) { return v >> 16; }

// The sound layer's listener: the calls of the sound manager, the crowd
// track and the commentary player, in order, each with the frame it came in.
void hearsound(const char* name, std::span<const std::int32_t> args) {
  std::string line = "sound frame " + std::to_string(run.frame) + ": " + name;
  for (std::int32_t a : args) line += " " + std::to_string(a);
  run.sounds.push_back(std::move(line));
}

// The intro's fly-by as the harness watches it: the path the match camera
// is flying (an index of the set, -1 while none is watched) and its bytes,
// so that a path let go or replaced is told apart from one still flying.
struct FlyByWatch {
  bool seen = false;  // the intro's fly-by began
  int path = -1;
  int told = 0;       // paths told, in order
  std::span<const std::uint8_t> script;
};
FlyByWatch flyby;

void tellpath(int frame, const std::string& how) {
  const long entry = introfirstpath + flyby.told;
  char line[200];
  std::snprintf(line, sizeof line, "fly-by path %d, entry %ld, frame %d: ", flyby.told + 1, entry, frame);
  run.story.push_back(line + how);
  flyby.told++;
  flyby.path = -1;
  flyby.script = {};
}

// How a path the camera still holds ended by itself: at its end step, or
// past its last step with none. Empty while it is still flying.
std::string ownend(const GameCamera& c) {
  if (!(c.flags2 & CAMF2_SCRIPTEND)) return "";
  const std::span<const std::uint8_t> s = c.script;
  const std::size_t steps = s.size() < CAM_SCRIPTHEAD ? 0 : (s.size() - CAM_SCRIPTHEAD) / CAM_SCRIPTSTEP;
  const std::size_t last = static_cast<std::size_t>(c.distance);  // the steps applied
  char text[160];
  if (last >= 1 && last <= steps && s[CAM_SCRIPTHEAD + (last - 1) * CAM_SCRIPTSTEP + 1] == 7)
    std::snprintf(text, sizeof text, "end step reached (step %zu of %zu, script tick %d)", last, steps,
                  GAME_flightlength(s));
  else
    std::snprintf(text, sizeof text, "cut short: no end step, ran past its last step (%zu steps)", steps);
  return text;
}

// Called after the frame's state routine (the camera's frame) and after
// its processes (the intro's phases, which let a path go and start the
// next): a path that ended in the one is told before the other replaces it.
void watchflyby(int frame) {
  const GameCamera& c = matchcamera;
  if (flyby.told >= INTRO_PATHS) return;
  if (VIEW_userword() == 2) flyby.seen = true;
  if (!flyby.seen) return;
  if (flyby.path < 0 && VIEW_userword() == 2 && intropathcount == flyby.told) {
    if (c.mode == 10 && c.script.empty() && (c.flags2 & CAMF2_SCRIPTEND)) {
      tellpath(frame, "not held, or shorter than a script's head: counted as flown");
      return;
    }
    if (c.mode == 10 && !c.script.empty()) {
      flyby.path = flyby.told;
      flyby.script = c.script;
    }
  }
  if (flyby.path >= 0) {
    const bool held = c.script.data() == flyby.script.data() && c.script.size() == flyby.script.size();
    if (held && c.mode == 10) {
      const std::string how = ownend(c);
      if (!how.empty()) tellpath(frame, how);
      return;
    }
    if (introskip) tellpath(frame, "cut short by the skip button");
    else if (c.mode != 10) tellpath(frame, "cut short: the camera left the script mode for mode " + std::to_string(c.mode));
    else tellpath(frame, "cut short: the intro let go of it before its end");
    return;
  }
  // The intro ended with paths never flown.
  if (VIEW_userword() != 2)
    while (flyby.told < INTRO_PATHS)
      tellpath(frame, introskip ? "not flown: the intro was skipped" : "not flown: the intro ended first");
}

std::uint64_t hashmatch() {
  StateHash h;
  for (std::uint32_t v : {static_cast<std::uint32_t>(period), static_cast<std::uint32_t>(clockseconds),
                          static_cast<std::uint32_t>(playclock), static_cast<std::uint32_t>(static_cast<std::uint16_t>(down)),
                          static_cast<std::uint32_t>(scrimmagex), static_cast<std::uint32_t>(scrimmagey),
                          static_cast<std::uint32_t>(linetogain), playflags, static_cast<std::uint32_t>(offenseteam)})
    h.add(v, 4);
  for (const MatchTeam& t : matchteams) {
    h.add(t.score, 2);
    h.add(t.timeouts, 2);
  }
  for (int i = 0; i < EVT_count(); i++) {
    const PlayLogEvent* e = EVT_get(i);
    h.add(e->kind | e->sub << 8, 2);
    h.add(static_cast<std::uint16_t>(e->x), 2);
    h.add(static_cast<std::uint16_t>(e->y), 2);
    h.add(static_cast<std::uint16_t>(e->player), 2);
  }
  if (playerlist) h.addplayers();
  h.addball();
  return h.h;
}

void note(const char* fmt, long a, long b, long c, long d, long e, long f) {
  char line[200];
  std::snprintf(line, sizeof line, fmt, a, b, c, d, e, f);
  run.story.push_back(line);
}

// The first run of the continue case: at the first play call of the second
// quarter the match snapshot is taken and its record written to the file;
// the process ends there (0 when the record was written).
void savepoint() {
  if (!saving || savedtaken || period != 2 || pcallstate == 0) return;
  savedtaken = true;
  MatchSnapshot s;
  SVGM_take(s);
  std::vector<std::uint8_t> bytes(SVGM_BYTES);
  SVGM_write(s, std::span<std::uint8_t, SVGM_BYTES>(bytes.data(), SVGM_BYTES));
  std::ofstream out(savefile, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  std::fprintf(stderr, "matchharness - saved the match at frame %d to %s\n", run.frame, savefile.c_str());
  std::fflush(nullptr);
  std::_Exit(out ? 0 : 1);
}

// The record the continued run starts from, told in the story.
void tellrecord(const MatchSnapshot& s) {
  note("record: period %ld, %ld s left, tick %ld, down %ld at %ld, line to gain %ld", s.period, s.clockseconds,
       s.clocktick, s.down, whole(s.scrimmagey), whole(s.linetogain));
  note("record: team %ld on offense, score %ld-%ld, timeouts %ld-%ld, play flags %ld", s.offense, s.teams[0].score,
       s.teams[1].score, s.teams[0].timeouts, s.teams[1].timeouts, static_cast<long>(s.playflags));
  note("record: wind %ld at %ld, temperature %ld, weather kind %ld, precipitation %ld, quarter %ld s",
       s.weather.windspeed, s.weather.winddirection, s.weather.temperature, s.weatherkind,
       static_cast<long>(s.weather.precipitation.level), s.quarterlength);
}

// The continued run, after its first frame: the running match holds what
// the record saved, and its play flags started again at 0.
void continuecheck() {
  if (casename != "continue" || saving || continuechecked) return;
  continuechecked = true;
  const MatchSnapshot& s = continued;
  struct Kept { const char* what; bool same; };
  const Kept kept[] = {
      {"period", period == s.period},
      {"game clock", clockseconds == s.clockseconds && clocktick == static_cast<std::int16_t>(s.clocktick)},
      {"quarter length", quarterlength == s.quarterlength},
      {"down", down == s.down},
      {"spot", scrimmagex == s.scrimmagex && scrimmagey == s.scrimmagey},
      {"line to gain", linetogain == s.linetogain},
      {"team on offense", offenseteam == s.offense && defenseteam == s.defense},
      {"scores", matchteams[0].score == s.teams[0].score && matchteams[1].score == s.teams[1].score},
      {"timeouts", matchteams[0].timeouts == s.teams[0].timeouts && matchteams[1].timeouts == s.teams[1].timeouts},
      {"weather", winddirection == s.weather.winddirection && windstrength == s.weather.windspeed &&
                      precipitation == s.weather.precipitation && temperature == s.weather.temperature &&
                      matchweather == s.weatherkind},
      {"play flags at 0", playflags == 0},
  };
  for (const Kept& k : kept)
    if (!k.same) {
      continuekept = false;
      run.story.push_back(std::string("continued, but the ") + k.what + " differs from the record");
    }
  note("continued at frame %ld: period %ld, %ld s left, down %ld at %ld, play flags %ld", run.frame, period,
       clockseconds, down, whole(scrimmagey), static_cast<long>(playflags));
}

void replayfault(const std::string& what) {
  replayfine = false;
  run.story.push_back("replay: " + what);
}

// Loads the saved replay (RPLY_load) and leaves it after 40 passes of its
// loop; the passes in which a replay was playing.
int showreplay() {
  static int passes = 0, playing = 0;
  passes = playing = 0;
  const std::uint32_t status = appstatus.load();
  RPLY_setframehook([](int) {
    if (RPLY_recorder().playing) playing++;
    if (++passes >= 40) appstatus.store(APP_CLOSEREQUESTED);
  });
  RPLY_load();
  RPLY_setframehook(nullptr);
  appstatus.store(status);
  return playing;
}

int fieldobjects() {
  int n = 0;
  for (const DisplayObject* o = fieldlayer ? fieldlayer->newest : nullptr; o; o = o->prev) n++;
  return n;
}

// The replay case over the running match, at the play call after the
// second ruled play; the match is abandoned afterwards.
void replayoverthematch() {
  if (casename != "replay" || replayover || run.plays < 2 || pcallstate == 0) return;
  replayover = true;
  const ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated() || !r.available) return replayfault("no play recorded by the second play call");
  if (RPLY_save() != 1) return replayfault("the replay was not saved");
  const std::uint64_t before = hashmatch();
  const std::vector<std::uint8_t> recording(r.bytes().begin(), r.bytes().end());
  const bool reversed = fieldview && VIEW_isreversed(fieldview);
  const int objects = fieldobjects();
  const auto seats = std::to_array({matchteams[0].seat, matchteams[1].seat});
  const int shown = showreplay();
  if (shown < 30) replayfault("the saved replay did not play over the running match");
  if (hashmatch() != before) replayfault("the running match's field did not come back");
  if (!std::equal(recording.begin(), recording.end(), r.bytes().begin())) replayfault("the running match's recording did not come back");
  if ((fieldview && VIEW_isreversed(fieldview)) != reversed) replayfault("the reversed view did not come back");
  if (seats[0] != matchteams[0].seat || seats[1] != matchteams[1].seat) replayfault("the seating did not come back");
  if (!OBJ_alive(fieldlayer, SCENE_objects().stadium, 8)) replayfault("the stadium was not rebuilt");
  if (fieldobjects() != objects) replayfault("the field holds another number of objects after the replay");
  note("replay over the match at frame %ld: %ld passes playing, field objects %ld, reversed %ld", run.frame, shown,
       objects, reversed ? 1 : 0, 0, 0);
  period = 7;
}

// The replay case at the front end: a match around the saved replay.
void replayfromthefrontend() {
  replayfront = true;
  FE_gamemode = FEMODE_REPLAY;
  const int shown = showreplay();
  if (shown < 30) replayfault("the saved replay did not play from the front end");
  if (appmode.current != FE_main) replayfault("the front end's load did not end in the front end");
  if (matchbuilt) replayfault("the match around the replay was not torn down");
  if (RPLY_recorder().allocated()) replayfault("the replay's buffers were kept");
  note("replay from the front end: %ld passes playing, match torn down %ld", shown, matchbuilt ? 0 : 1, 0, 0, 0, 0);
}

// After each frame: the play's log kept as it grows, and at a ruling
// (`ruled` rising) what the series reads of the play.
// The offense's rushing plus passing yards and both teams' penalties as the
// box score stands.
void boxyards(int team, long* yards, long* penalties) {
  const BoxScore b = BOX_gather(watch.source);
  const BoxTeam& t = b.teams[static_cast<std::size_t>(team)];
  *yards = t.rushyards + t.passyards;
  *penalties = b.teams[0].penalties + b.teams[1].penalties;
}

// The last checked play's gain against what the box score added for it
// (a yard either way for the rounding of whole yards).
void checkyards() {
  if (!watch.yardspending || !watch.sourced) return;
  watch.yardspending = false;
  long yards = 0, penalties = 0;
  boxyards(watch.yardsteam, &yards, &penalties);
  if (penalties != watch.penaltiesatsnap) return;  // a flag moved the ball or the yards
  const long added = yards - watch.yardsatsnap;
  const int gain = watch.yardsgain / 16;
  watch.yardsplays++;
  if (std::abs(added - gain) > 1) {
    char f[160];
    std::snprintf(f, sizeof f, "a play of team %d gained %d yards by its log, the box score added %ld", watch.yardsteam,
                  gain, added);
    watch.faults.push_back(f);
  }
}

void watchplay(bool ruled) {
  const bool live = (playflags & PF_LIVE) != 0;
  if (live && !watch.live) {
    checkyards();
    if (watch.sourced) boxyards(offenseteam & 1, &watch.yardsatsnap, &watch.penaltiesatsnap);
    watch.yardsteam = offenseteam & 1;
    watch.snapdown = down;
    watch.snapoffense = offenseteam & 1;
    watch.snapline = whole(scrimmagey);
    watch.snapped = true;
    watch.log.clear();
  }
  watch.live = live;
  if (watch.snapped && EVT_count() > watch.log.size()) {
    watch.log.clear();
    for (int i = 0; i < EVT_count(); i++) watch.log.push_back(*EVT_get(i));
  }
  if (ruled && !run.ruled) {
    watch.rulingpoints += std::abs(static_cast<int>(ruling.points));
    if (ruling.points < 0) watch.rulingsafeties++;
    bool snapped = false, taken = false;
    int kicked = 0, ended = 0, returned = 0;
    bool punt = false, pass = false, handed = false, muffed = false, lost = false, scored = false;
    bool puntspotted = false;
    int puntspot = 0;  // where the punt was first fielded, downed or ended (the receivers' frame)
    for (const PlayLogEvent& event : watch.log) {
      const PlayLogEvent* e = &event;
      if (e->kind == EVK_FUMBLE || e->kind == EVK_DEFLECTED) muffed = muffed || punt, lost = true;
      if (e->kind == EVK_INTERCEPTED || e->kind == EVK_RECOVERED) lost = true;
      if (e->kind == EVK_TOUCHDOWN) scored = true;
      if (punt && !puntspotted &&
          (e->kind == EVK_PUNTFIELDED || e->kind == EVK_PUNTDEAD || e->kind == EVK_FAIRCATCH ||
           e->kind == EVK_RECOVERED || e->kind == EVK_TACKLE || e->kind == EVK_OUTOFBOUNDS)) {
        puntspotted = true;
        puntspot = e->y;
      }
      if (e->kind == EVK_SNAP) snapped = true;
      if (e->kind == EVK_SNAPTAKEN) taken = true;
      if (e->kind == EVK_PASS) pass = true;
      if (e->kind == EVK_HANDOFF || e->kind == EVK_PITCH) handed = true;
      if (e->kind == EVK_PUNTKICKED) punt = true, kicked = e->y;
      if (punt && (e->kind == EVK_PUNTFIELDED || e->kind == EVK_PUNTDEAD || e->kind == EVK_FAIRCATCH ||
                   e->kind == EVK_KICKOFFFIELDED || e->kind == EVK_RECOVERED) && ended == 0 && e->y != 0)
        ended = e->y;
      if (punt && (e->kind == EVK_TACKLE || e->kind == EVK_OUTOFBOUNDS || e->kind == EVK_TOUCHDOWN)) returned = e->y;
    }
    const bool scrimmage = watch.snapped && watch.snapdown >= 1 && watch.snapdown <= 4;
    if (!watch.snapped) punt = false;
    watch.snapped = false;
    const std::vector<PlayLogEvent> playlog = std::move(watch.log);
    watch.log.clear();
    if (scrimmage && snapped && !taken) watch.untaken[static_cast<std::size_t>(watch.snapoffense)]++;
    // A punt that nobody muffed goes forward from the line and gives the
    // receivers the ball; it never ends in a safety. The punt changes
    // possession at the kick, so its spots are in the receivers' frame.
    if (punt && !muffed) {
      char f[200];
      f[0] = 0;
      if (ruling.points < 0)
        std::snprintf(f, sizeof f, "a punt by team %d from line %d ended in a safety", watch.snapoffense, watch.snapline);
      else if ((offenseteam & 1) == watch.snapoffense)
        std::snprintf(f, sizeof f, "team %d punted from line %d and kept the ball", watch.snapoffense, watch.snapline);
      else if (puntspotted && -puntspot <= watch.snapline)
        std::snprintf(f, sizeof f, "a punt by team %d from line %d came down behind it (at %d)", watch.snapoffense,
                      watch.snapline, -puntspot);
      if (f[0]) watch.faults.push_back(f);
    }
    // The gain the box score must show: a run or a pass the offense kept,
    // without a score, a loose ball or a change of possession.
    if (scrimmage && taken && (handed || pass) && !punt && !lost && !scored && ruling.points == 0 &&
        (offenseteam & 1) == watch.snapoffense && !(ruling.flags & RF_TURNOVER) && watch.yardsteam == watch.snapoffense) {
      watch.yardspending = true;
      watch.yardsgain = whole(nextspoty) - watch.snapline;
    }
    char line[200];
    if (punt)
      std::snprintf(line, sizeof line, "punt by team %d: line %d, kicked at %d, came down at %d, dead at %d; "
                    "team %d on offense after the ruling, down %d at %d",
                    watch.snapoffense, watch.snapline, kicked, ended, returned, offenseteam, down, whole(scrimmagey));
    else if (scrimmage)
      std::snprintf(line, sizeof line, "%s by team %d on down %d: line %d, next spot %d (team %d on offense)%s",
                    pass ? "pass play" : handed ? "run" : "snap kept", watch.snapoffense, watch.snapdown,
                    watch.snapline, whole(scrimmagey), offenseteam, taken ? "" : ", snap not taken");
    else
      line[0] = 0;
    if (line[0]) {
      // The play's log: kind@spot (whole units along the field) and who.
      std::string events = line;
      events += "; log";
      for (const PlayLogEvent& e : playlog) {
        events += " " + std::to_string(e.kind) + "@" + std::to_string(e.y);
        if (e.player >= 0) events += "/" + std::to_string(e.player >> 8) + "." + std::to_string(e.player & 255);
      }
      watch.notes.push_back(events);
    }
  }
  if (matchrunning) {
    watch.source = BOX_fromthematch(period, possessiontime);
    watch.sourced = true;
  }
}

// Called after each frame of the match: a play whose ruling came in this
// frame is hashed and told.
void observe() {
  const bool ruled = (playflags & PF_RULED) != 0;
  watchplay(ruled);
  if (ruled && !run.ruled) {
    if (run.awaiting) run.silent.push_back(run.awaiting);
    run.plays++;
    // A ruling with an empty play log (the half's turn) is no play of its
    // own and has no sentence to wait for.
    run.awaiting = EVT_count() > 0 ? run.plays : 0;
    run.hashes[run.frame] = hashmatch();
    note("play %ld at frame %ld: period %ld, %ld s left, down %ld at %ld", run.plays, run.frame, period, clockseconds,
         down, whole(scrimmagey));
    // The play event the tally posted (0 once its sentence is shown) and
    // the ruling's caption in front of it.
    note("  play event %ld, value %ld", playevent.kind, playevent.value, 0, 0, 0, 0);
    if (!ftxtcaption.empty()) run.story.back() += ", caption " + ftxtcaption;
    note("  team %ld on offense, line to gain %ld, score %ld-%ld, timeouts %ld-%ld", offenseteam, whole(linetogain),
         matchteams[0].score, matchteams[1].score, matchteams[0].timeouts, matchteams[1].timeouts);
  }
  run.ruled = ruled;
  // Each new text of the message slot is told once: after a ruled play the
  // play's result sentence ("... RUNS FOR ...") comes first.
  std::string shown;
  if (const TextSlot* t = ftxtslots.message >= 0 ? FTXT_gettextobj(ftxtslots.message) : nullptr)
    for (const std::string& l : t->lines) shown += (shown.empty() ? "" : " / ") + l;
  if (!shown.empty() && shown != run.message) {
    run.story.push_back("  message at frame " + std::to_string(run.frame) + ": " + shown);
    run.awaiting = 0;
  }
  run.message = shown;
  watchflyby(run.frame);
  // The scoring summary's board after a score (and at the final whistle).
  if (summaryid != -1 && !run.boardup) {
    note("summary board up at frame %ld: period %ld, %ld s left, score %ld-%ld", run.frame, period, clockseconds,
         matchteams[0].score, matchteams[1].score, 0);
    std::string sentence;
    for (int i = SUMLINE_SENTENCE; i < SUMLINE_SENTENCE + 3; i++)
      if (std::string(summarylines[i]) != " ") sentence += (sentence.empty() ? "" : " ") + std::string(summarylines[i]);
    run.story.push_back("  board: " + std::string(summarylines[SUMLINE_PLAYS]) + " plays, " +
                        summarylines[SUMLINE_YARDS] + ", drive " + summarylines[SUMLINE_TIME] + "; " +
                        (sentence.empty() ? "no sentence" : sentence));
  } else if (summaryid == -1 && run.boardup) {
    note("summary board down at frame %ld", run.frame, 0, 0, 0, 0, 0);
  }
  run.boardup = summaryid != -1;
  const GameCamera& c = matchcamera;
  if (c.mode >= 0 && c.mode < 32) cammodes |= 1u << c.mode;
  for (std::int64_t v : {std::int64_t{c.mode}, std::int64_t{c.focuscode}, std::int64_t{c.pos[0]}, std::int64_t{c.pos[1]},
                         std::int64_t{c.pos[2]}, std::int64_t{c.angles[0]}, std::int64_t{c.angles[2]}})
    camtrack = (camtrack ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
  savepoint();
  continuecheck();
  replayoverthematch();
}

// The box score of the match just played.
BoxScore matchbox() { return BOX_gather(watch.source); }

std::string format(const std::string& name);
std::string othercases(const std::string& path, const std::string& name);

// The result of the run against the golden file (or written to it, or
// printed); the exit code.
int conclude() {
  const std::string name = "match-" + casename;
  if (saving) {
    std::fprintf(stderr, "matchharness - the match ended before the second quarter's first play call\n");
    return 1;
  }
  // Every ruled play that another followed showed its result sentence.
  // A silent one is told in the story (so the golden file shows it) and on
  // standard error.
  for (int p : run.silent) {
    std::fprintf(stderr, "matchharness - play %d showed no result sentence\n", p);
    run.story.push_back("play " + std::to_string(p) + " showed no result sentence");
  }
  const std::string result = format(name);
  if (boxscore) std::printf("%s", BOX_format(matchbox()).c_str());
  // A match that did not reach GAME_end is told by the story's last lines
  // (and so differs from a golden file of a whole match).
  if (!run.ended) std::fprintf(stderr, "matchharness - the match did not reach GAME_end within %d frames\n", framecap);
  if (!continuekept) {
    std::fprintf(stderr, "matchharness - the continued match lost part of its saved state\n");
    return 1;
  }
  if (casename == "replay" && (!replayfine || !replayover || !replayfront)) {
    for (const std::string& l : run.story)
      if (l.rfind("replay", 0) == 0) std::fprintf(stderr, "matchharness - %s\n", l.c_str());
    std::fprintf(stderr, "matchharness - the saved replay's run failed\n");
    return 1;
  }
  if (!writefile.empty()) {
    const std::string keep = othercases(writefile, name);
    return HARNESS_finish("matchharness", writefile, "",
                          casename == "continue"
                              ? "# Whole-match harness, a saved game continued: the saved record, then frame and state "
                                "hash after each ruled play and at the end; the story of the match and its sound log."
                              : "# Whole-match harness: case, frame and state hash after each ruled play and at the "
                                "end; then the story of the match and its sound log.",
                          keep + result);
  }
  if (!checkfile.empty()) {
    std::ifstream in(checkfile);
    std::string golden, line;
    while (std::getline(in, line))
      if (line.rfind(name + " ", 0) == 0) golden += line + "\n";
    if (golden != result) {
      std::fprintf(stderr, "matchharness - the run differs from %s; this run gives:\n%s", checkfile.c_str(), result.c_str());
      return 1;
    }
    std::printf("matchharness - %s matches %s\n", name.c_str(), checkfile.c_str());
    return 0;
  }
  std::fputs(result.c_str(), stdout);
  std::printf("%s camera track %016llx, modes %05x\n", name.c_str(), static_cast<unsigned long long>(camtrack),
              static_cast<unsigned>(cammodes));
  return run.ended ? 0 : 1;
}

void harnessframe();

// A series' match: its figures into the result file for the series to
// read (runseries): "ended", "rulings", one "team" line of figures each in
// the CSV's order, the box score's text after "box". 0 when written.
int writeresult() {
  checkyards();
  const BoxScore box = matchbox();
  std::ofstream out(resultfile, std::ios::trunc);
  out << "ended " << (run.ended ? 1 : 0) << " " << run.frame << "\n";
  out << "rulings " << watch.rulingpoints << " " << watch.rulingsafeties << " " << (box.reconciled ? 1 : 0) << " "
      << (watch.sourced ? 1 : 0) << "\n";
  for (int t = 0; t < 2; t++) {
    const BoxTeam& b = box.teams[static_cast<std::size_t>(t)];
    out << "team " << b.points << " " << b.plays << " " << b.rushes << " " << b.rushyards << " " << b.passes << " "
        << b.completions << " " << b.passyards << " " << b.interceptions << " " << b.sacks << " " << b.punts << " "
        << b.puntyards << " " << b.puntnet << " " << b.fumbleslost << " " << b.firstdowns << " " << b.penalties << " "
        << b.penaltyyards << " " << b.touchdowns << " " << b.fieldgoalstried << " " << b.fieldgoalsmade << " "
        << b.safeties << " " << watch.untaken[static_cast<std::size_t>(t)] << " " << b.rushlong << " " << b.passlong
        << "\n";
  }
  for (const std::string& n : watch.notes) out << "note " << n << "\n";
  for (const std::string& f : watch.faults) out << "fault " << f << "\n";
  out << "yardsplays " << watch.yardsplays << "\n";
  out << "box\n" << BOX_format(box);
  out.close();
  return out ? 0 : 1;
}

void finish(bool ended) {
  run.ended = ended;
  run.hashes[run.frame] = hashmatch();
  note("end at frame %ld: %ld plays, period %ld, score %ld-%ld, front end next %ld", run.frame, run.plays, period,
       matchteams[0].score, matchteams[1].score, ended ? 1 : 0);
  // The platform's timer threads are still running: the process ends here
  // with the harness's verdict.
  const int code = resultfile.empty() ? conclude() : writeresult();
  std::fflush(nullptr);
  std::_Exit(code);
}

// Each frame: the next ticks for the frame pacing, then one frame of the
// match's current state routine and the processes.
void harnessframe() {
  if (run.frame >= framecap) {
    run.capped = true;
    note("no end within %ld frames: period %ld, %ld s left, down %ld, play clock %ld, play-call state %ld", framecap,
         period, clockseconds, down, playclock, pcallstate);
    finish(false);
    return;
  }
  fixedstepunits = static_cast<std::uint32_t>(run.ticks[static_cast<std::size_t>(run.frame) % run.ticks.size()]);
  appmode.current = run.routine;
  run.routine();
  watchflyby(run.frame + 1);
  // The processes run here rather than after the frame, so that a process
  // that installs the next state routine (the hand-over to the coin toss)
  // is seen by the harness.
  PROC_run();
  run.frame++;
  observe();
  const StateRoutine next = appmode.current;
  if (trace && (run.frame % 1000 == 0 || (run.frame < 3000 && run.frame % 100 == 0)))
    std::fprintf(stderr, "frame %d (%s): period %d, %d s, play clock %d, down %d, play-call %d, flags %08x, over %d, lines %d %d, plays %d\n",
                 run.frame, next == GAME_frame ? "frame" : next == GAME_start ? "start" : "other", period, clockseconds, playclock, down, pcallstate, playflags, playover, teamlinestate[0],
                 teamlinestate[1], run.plays);
  if (next != run.routine) {
    // The chain of state routines: the match's frame, the coin toss, the
    // post-game sequence, the end.
    struct Named { StateRoutine routine; const char* name; };
    static const Named names[] = {{GAME_frame, "GAME_frame"}, {GAME_tossframe, "the coin toss"},
                                  {GAME_postgameframe, "GAME_postgameframe"}, {FE_main, "FE_main"},
                                  {moviestate, "the movie"}};
    const char* what = "another state routine";
    for (const Named& n : names)
      if (n.routine == next) what = n.name;
    run.story.push_back("frame " + std::to_string(run.frame) + ": " + what + " next, period " +
                        std::to_string(period) + ", team " + std::to_string(offenseteam) + " on offense");
  }
  if (next == FE_main && casename == "replay" && !replayfront) replayfromthefrontend();
  if (next == FE_main || next == nullptr || next == moviestate) {
    finish(next == FE_main);
    return;
  }
  run.routine = next;
  appmode.current = harnessframe;
}

// The front end's place: the exhibition set up as the front end leaves it.
void harnessmain() {
  fixedstepmode = 1;
  fixedstepunits = 1;
  SYS_seedrandom(matchseed);
  SOUND_settap(hearsound);
  ROSTER_loadnewest();
  if (leagueplaces && leagueteams.count > 0) {
    hometeam = leagueteams.teams[hometeam % leagueteams.count];
    awayteam = leagueteams.teams[awayteam % leagueteams.count];
  }
  gameteams[0] = static_cast<std::uint16_t>(awayteam);
  gameteams[1] = static_cast<std::uint16_t>(hometeam);
  PRE_loadmatchteams(hometeam, awayteam);
  for (std::uint8_t& c : matchcontrollers) c = 0xFF;
  FE_gamemode = FEMODE_EXHIBITION;
  quarterlength = static_cast<decltype(quarterlength)>(quarter);
  cameraoption = static_cast<std::uint8_t>(preset);
  matchweather = 0;
  matchnight = 0;
  // The front end hands the user's settings to the match as it leaves
  // (skill, fatigue, injuries, the penalty levels): here the defaults.
  FE_applysettings();
  run.routine = GAME_start;
  appmode.current = harnessframe;
}

// The continue case's second run: the saved game read from the first
// run's file as the save-file layer reads one, then continued.
void harnesscontinue() {
  fixedstepmode = 1;
  fixedstepunits = 1;
  SYS_seedrandom(kSeed);
  SOUND_settap(hearsound);
  ROSTER_loadnewest();
  std::ifstream in(savefile, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!SVGM_readimage(bytes, SVGM_record()) || SVGM_validate() != 1) {
    std::fprintf(stderr, "matchharness - the saved game in %s was not loaded\n", savefile.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
  }
  continued = SVGM_record();
  tellrecord(continued);
  SVGM_controllerteams();
  FE_gamemode = FEMODE_EXHIBITION;
  cameraoption = static_cast<std::uint8_t>(preset);
  matchweather = 0;
  matchnight = 0;
  run.routine = SVGM_continue;
  appmode.current = harnessframe;
}

// Runs this program again as the continue case's first run; true when it
// wrote the record.
bool firstrun(const char* self, const std::string& ticksfile, const std::string& root) {
  std::remove(savefile.c_str());
  std::vector<std::string> args = {self, "--case", "continue", "--saving", savefile, "--ticks", ticksfile,
                                   "--root", root};
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, cargs.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string format(const std::string& name) {
  std::ostringstream s;
  s << HARNESS_hashlines(name, run.hashes);
  for (const std::string& l : run.story) s << name << " " << l << "\n";
  // The sound log: its length and a hash of all of it, then every call but
  // the moves of a playing effect (one each frame while it travels).
  std::uint64_t h = 14695981039346656037ull;
  for (const std::string& l : run.sounds)
    for (char c : l + "\n") h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  char head[80];
  std::snprintf(head, sizeof head, "sounds %zu calls, hash %016llx", run.sounds.size(),
                static_cast<unsigned long long>(h));
  s << name << " " << head << "\n";
  for (const std::string& l : run.sounds)
    if (l.find(": AUD_moveeffect ") == std::string::npos) s << name << " " << l << "\n";
  return s.str();
}

// The golden file's lines of other cases (kept on --write).
std::string othercases(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  std::string out, line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#' && line.rfind(name + " ", 0) != 0) out += line + "\n";
  return out;
}


// ---- Seeded series ---------------------------------------------------------------
// A series plays K matches of two computer teams, each in a process of its
// own (this program again, with --result), so that no state of one match
// reaches the next: every match starts from the game's start-up as the
// first did. The pairs and each match's generator seed are drawn from the
// series' seed. The series writes one CSV row per team per match, prints
// each match's score (and box score with --boxscore) and the series'
// means and ranges, and fails when a match did not reach GAME_end or its
// box score does not account for the rulings' points.

constexpr const char* kCsvHeader =
    "match,team,points,plays,rushes,rush_yards,passes,completions,pass_yards,interceptions,sacks,punts,punt_yards,"
    "punt_net_yards,fumbles_lost,first_downs,penalties,penalty_yards,touchdowns,field_goals_tried,field_goals_made,"
    "safeties,snaps_untaken";
constexpr int kCsvFigures = 21;  // the CSV's columns after match and team
// The result file's team line: the CSV's figures, then longest run and pass.
constexpr int kTeamFigures = kCsvFigures + 2;
enum Fig { F_POINTS, F_PLAYS, F_RUSHES, F_RUSHYARDS, F_PASSES, F_COMPLETIONS, F_PASSYARDS, F_INTS, F_SACKS, F_PUNTS,
           F_PUNTYARDS, F_PUNTNET, F_FUMBLES, F_FIRSTDOWNS, F_PENALTIES, F_PENALTYYARDS, F_TDS, F_FGTRIED, F_FGMADE,
           F_SAFETIES, F_UNTAKEN, F_RUSHLONG, F_PASSLONG };

struct SeriesMatch {
  int home = 0, away = 0;  // league places
  std::uint32_t seed = 0;
  int exitcode = -1;
  bool read = false, ended = false, reconciled = false, sourced = false;
  long frames = 0;
  int rulingpoints = 0, rulingsafeties = 0;
  int yardsplays = 0;  // plays whose gain was checked against the box score
  std::array<std::array<long, kTeamFigures>, 2> figures{};
  std::vector<std::string> notes;
  std::string box;
  std::vector<std::string> faults;
};

std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool readresult(const std::string& path, SeriesMatch& m) {
  std::ifstream in(path);
  std::string line;
  int teams = 0;
  bool inbox = false;
  while (std::getline(in, line)) {
    if (inbox) {
      m.box += line + "\n";
      continue;
    }
    std::istringstream f(line);
    std::string key;
    f >> key;
    if (key == "ended") {
      int e = 0;
      f >> e >> m.frames;
      m.ended = e == 1;
    } else if (key == "rulings") {
      int r = 0, sourced = 0;
      f >> m.rulingpoints >> m.rulingsafeties >> r >> sourced;
      m.reconciled = r == 1;
      m.sourced = sourced == 1;
    } else if (key == "team" && teams < 2) {
      for (long& v : m.figures[static_cast<std::size_t>(teams)]) f >> v;
      if (!f) return false;
      teams++;
    } else if (key == "note") {
      m.notes.push_back(line.substr(5));
    } else if (key == "fault") {
      m.faults.push_back(line.substr(6));
    } else if (key == "yardsplays") {
      f >> m.yardsplays;
    } else if (key == "box") {
      inbox = true;
    }
  }
  return teams == 2 && inbox;
}

// Yards of a note's play ("line L, next spot N (team T on offense)") when
// the same team kept the ball; false otherwise.
bool notegain(const std::string& n, int* yards) {
  int team = 0, down = 0, line = 0, next = 0, after = 0;
  const std::size_t by = n.find(" by team ");
  if (by == std::string::npos ||
      std::sscanf(n.c_str() + by, " by team %d on down %d: line %d, next spot %d (team %d", &team, &down, &line, &next,
                  &after) != 5 || team != after)
    return false;
  *yards = (next - line) / 16;
  return true;
}

int runseries(const char* self, int count, std::uint32_t seriesseed, const std::string& root,
              const std::string& ticksfile, const std::string& csvfile, int jobs) {
  std::uint64_t draw = seriesseed;
  std::vector<SeriesMatch> matches(static_cast<std::size_t>(count));
  for (SeriesMatch& m : matches) {
    m.home = static_cast<int>(splitmix(draw) % 30);
    m.away = static_cast<int>((static_cast<std::uint64_t>(m.home) + 1 + splitmix(draw) % 29) % 30);
    m.seed = static_cast<std::uint32_t>(splitmix(draw));
  }
  const int cap = framecap > 0 ? framecap : 30000 + 500 * quarter;
  auto resultpath = [&](int i) {
    return root + "/matchharness-series-" + std::to_string(getpid()) + "-" + std::to_string(i) + ".txt";
  };
  std::map<pid_t, int> running;
  int next = 0;
  while (next < count || !running.empty()) {
    while (next < count && static_cast<int>(running.size()) < jobs) {
      const SeriesMatch& m = matches[static_cast<std::size_t>(next)];
      std::remove(resultpath(next).c_str());
      std::vector<std::string> args = {self, "--case", "constant", "--root", root, "--quarter", std::to_string(quarter),
                                       "--seed", std::to_string(m.seed), "--home", std::to_string(m.home),
                                       "--away", std::to_string(m.away), "--result", resultpath(next),
                                       "--cap", std::to_string(cap)};
      if (!ticksfile.empty()) args.insert(args.end(), {"--ticks", ticksfile});
      std::vector<char*> cargs;
      for (std::string& a : args) cargs.push_back(a.data());
      cargs.push_back(nullptr);
      pid_t child = 0;
      if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, cargs.data(), environ) != 0) {
        std::fprintf(stderr, "matchharness - match %d of the series could not be started\n", next + 1);
        return 1;
      }
      running[child] = next++;
    }
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done <= 0) break;
    const auto it = running.find(done);
    if (it == running.end()) continue;
    SeriesMatch& m = matches[static_cast<std::size_t>(it->second)];
    m.exitcode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    m.read = readresult(resultpath(it->second), m);
    std::remove(resultpath(it->second).c_str());
    running.erase(it);
  }

  // Each match's checks, the CSV and the story.
  std::ofstream csv(csvfile, std::ios::trunc);
  csv << kCsvHeader << "\n";
  int failed = 0;
  for (int i = 0; i < count; i++) {
    SeriesMatch& m = matches[static_cast<std::size_t>(i)];
    if (!m.read) m.faults.push_back("no result (exit " + std::to_string(m.exitcode) + ")");
    else {
      if (!m.ended) m.faults.push_back("did not reach GAME_end within " + std::to_string(cap) + " frames");
      if (!m.sourced) m.faults.push_back("the match's statistics were never read");
      const long points = m.figures[0][F_POINTS] + m.figures[1][F_POINTS];
      if (points != m.rulingpoints)
        m.faults.push_back("box score points " + std::to_string(points) + ", the rulings gave " +
                           std::to_string(m.rulingpoints));
      if (m.figures[0][F_SAFETIES] + m.figures[1][F_SAFETIES] != m.rulingsafeties)
        m.faults.push_back("the drive log's safeties differ from the rulings'");
      if (!m.reconciled) m.faults.push_back("the statistics and drive log do not account for every point");
      const long untaken = m.figures[0][F_UNTAKEN] + m.figures[1][F_UNTAKEN];
      if (untaken != 0) m.faults.push_back(std::to_string(untaken) + " snaps nobody took");
      if (m.yardsplays == 0) m.faults.push_back("no play's yards could be checked against the box score");
      for (int t = 0; t < 2; t++) {
        csv << i + 1 << "," << t;
        for (int c = 0; c < kCsvFigures; c++) csv << "," << m.figures[static_cast<std::size_t>(t)][static_cast<std::size_t>(c)];
        csv << "\n";
      }
    }
    std::printf("match %d: places %d (home) and %d, seed %u: %ld-%ld, %ld frames%s\n", i + 1, m.home, m.away, m.seed,
                m.figures[0][F_POINTS], m.figures[1][F_POINTS], m.frames, m.faults.empty() ? "" : " FAILED");
    for (const std::string& f : m.faults) std::printf("  fault: %s\n", f.c_str());
    if (boxscore) std::printf("%s\n", m.box.c_str());
    if (trace)
      for (const std::string& n : m.notes) std::printf("  %s\n", n.c_str());
    if (!m.faults.empty()) failed++;
  }
  csv.close();
  // The CSV read back: the header and two rows a match.
  {
    std::ifstream in(csvfile);
    std::string line;
    int lines = 0;
    bool header = false;
    while (std::getline(in, line)) {
      if (lines == 0) header = line == kCsvHeader;
      else if (std::count(line.begin(), line.end(), ',') != kCsvFigures + 1) header = false;
      lines++;
    }
    int rows = 0;
    for (const SeriesMatch& m : matches) rows += m.read ? 2 : 0;
    if (!header || lines != rows + 1 || rows != 2 * count) {
      std::printf("fault: %s does not hold the header and two rows a match\n", csvfile.c_str());
      failed++;
    }
  }

  // Means and ranges a team and match.
  std::printf("series of %d matches, seed %u, quarters of %d s: per team and match, mean [min, max]\n", count,
              seriesseed, quarter);
  const char* names[kCsvFigures] = {"points", "plays", "rushes", "rush_yards", "passes", "completions", "pass_yards",
                                    "interceptions", "sacks", "punts", "punt_yards", "punt_net_yards", "fumbles_lost",
                                    "first_downs", "penalties", "penalty_yards", "touchdowns", "field_goals_tried",
                                    "field_goals_made", "safeties", "snaps_untaken"};
  std::array<double, kTeamFigures> total{};
  int rows = 0;
  for (int c = 0; c < kCsvFigures; c++) {
    long lo = 0, hi = 0;
    double sum = 0;
    int n = 0;
    for (const SeriesMatch& m : matches)
      if (m.read)
        for (const auto& t : m.figures) {
          const long v = t[static_cast<std::size_t>(c)];
          lo = n == 0 ? v : std::min(lo, v);
          hi = n == 0 ? v : std::max(hi, v);
          sum += static_cast<double>(v);
          n++;
        }
    total[static_cast<std::size_t>(c)] = sum;
    rows = n;
    std::printf("  %-18s %8.2f [%ld, %ld]\n", names[c], n ? sum / n : 0.0, lo, hi);
  }
  // The figures a football player looks at, over the whole series.
  int runs = 0, runs5 = 0, runslost = 0, punts = 0, puntsback = 0, puntskept = 0, longpasses = 0, withtd = 0, ended = 0;
  for (const SeriesMatch& m : matches) {
    if (!m.read) continue;
    ended += m.ended ? 1 : 0;
    withtd += m.figures[0][F_TDS] + m.figures[1][F_TDS] > 0 ? 1 : 0;
    longpasses += m.figures[0][F_PASSLONG] >= 25 || m.figures[1][F_PASSLONG] >= 25 ? 1 : 0;
    for (const std::string& n : m.notes) {
      int yards = 0;
      if (n.rfind("run ", 0) == 0 && notegain(n, &yards)) {
        runs++;
        runs5 += yards >= 5 ? 1 : 0;
        runslost += yards < 0 ? 1 : 0;
      }
      int team = 0, line = 0, kicked = 0, down = 0, dead = 0, after = 0;
      if (std::sscanf(n.c_str(), "punt by team %d: line %d, kicked at %d, came down at %d, dead at %d; team %d", &team,
                      &line, &kicked, &down, &dead, &after) == 6) {
        punts++;
        // Where the ball came down, or else where it ended, against the
        // line: the punt changes possession at the kick, so the spots are
        // the receivers' and turn to the kicking team's frame negated.
        puntsback += -(down != 0 ? down : dead) <= line ? 1 : 0;
        puntskept += after == team ? 1 : 0;
      }
    }
  }
  const int played = std::max(1, static_cast<int>(std::count_if(matches.begin(), matches.end(), [](const SeriesMatch& m) { return m.read; })));
  auto per = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  const double scrimmage = total[F_RUSHES] + total[F_PASSES] + total[F_SACKS];
  std::printf("football figures (item 5):\n");
  std::printf("  yards a rush %.2f; runs logged %d: %.0f%% gain 5 or more, %.0f%% lose ground\n",
              per(total[F_RUSHYARDS], total[F_RUSHES]), runs, 100 * per(runs5, runs), 100 * per(runslost, runs));
  std::printf("  passes %.0f%% of scrimmage plays; %.0f%% completed; %.2f yards an attempt; a pass of 25+ in %d of %d matches\n",
              100 * per(total[F_PASSES], scrimmage), 100 * per(total[F_COMPLETIONS], total[F_PASSES]),
              per(total[F_PASSYARDS], total[F_PASSES]), longpasses, played);
  std::printf("  punts %.0f, %.1f gross yards a punt; %d of %d logged ended behind the line; the kicking team kept the ball after %d\n",
              total[F_PUNTS], per(total[F_PUNTYARDS], total[F_PUNTS]), puntsback, punts, puntskept);
  std::printf("  matches with a touchdown %d of %d; points a match %.1f; field goals %.0f made of %.0f tried\n", withtd,
              played, 2 * per(total[F_POINTS], rows), total[F_FGMADE], total[F_FGTRIED]);
  std::printf("  turnovers a match %.2f; penalties a match %.2f; snaps untaken %.0f; matches that reached GAME_end %d of %d\n",
              2 * per(total[F_INTS] + total[F_FUMBLES], rows), 2 * per(total[F_PENALTIES], rows), total[F_UNTAKEN],
              ended, count);
  // The officials call penalties at the levels the front end set: a series
  // of whole matches without one means the levels never reached the match.
  if (count >= 4 && total[F_PENALTIES] == 0) {
    std::printf("fault: no penalty was called in %d matches\n", count);
    failed++;
  }
  std::printf("matchharness - series %s: %d of %d matches failed\n", failed ? "FAILED" : "passed", failed, count);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The match presentation, as the programs' start-up fills it.
  GAME_installpresentation();
  std::string ticksfile, root, csvfile;
  int series = 0, jobs = 1;
  std::uint32_t seriesseed = 1;
  bool seeded = false;
  for (int i = 1; i < argc; i++) {
    const std::string o = argv[i];
    if (o == "--boxscore") {
      boxscore = true;
      continue;
    }
    if (o == "--draw-all") {
      drawall = true;
      continue;
    }
    if (i + 1 >= argc) break;
    if (o == "--case") casename = argv[i + 1];
    else if (o == "--series") series = std::atoi(argv[i + 1]);
    else if (o == "--seed") seriesseed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10)), seeded = true;
    else if (o == "--csv") csvfile = argv[i + 1];
    else if (o == "--jobs") jobs = std::atoi(argv[i + 1]);
    else if (o == "--home") hometeam = std::atoi(argv[i + 1]), leagueplaces = true;
    else if (o == "--away") awayteam = std::atoi(argv[i + 1]), leagueplaces = true;
    else if (o == "--result") resultfile = argv[i + 1];
    else if (o == "--ticks") ticksfile = argv[i + 1];
    else if (o == "--check") checkfile = argv[i + 1];
    else if (o == "--write") writefile = argv[i + 1];
    else if (o == "--root") root = argv[i + 1];
    else if (o == "--trace") trace = true;
    else if (o == "--cap") framecap = std::atoi(argv[i + 1]);
    else if (o == "--preset") preset = std::atoi(argv[i + 1]);
    else if (o == "--quarter") quarter = std::atoi(argv[i + 1]);
    else if (o == "--saving") saving = true, savefile = argv[i + 1];
    i++;
  }
  const char* usage =
      "usage: matchharness --case constant|recorded|continue|replay --ticks LIST --root DIR [--check FILE | --write FILE] "
      "[--preset 0-9] [--quarter S] [--boxscore] [--seed S] [--home N --away N] [--trace 1]\n"
      "       matchharness --series K --seed S --quarter S --csv FILE --root DIR [--boxscore] [--jobs N] [--ticks LIST]\n";
  if (series != 0) {
    if (series < 1 || series > 1000 || !seeded || csvfile.empty() || root.empty() || jobs < 1 || jobs > 16 ||
        quarter < 1 || quarter > 900) {
      std::fputs(usage, stderr);
      return 2;
    }
    if (framecap == 60000) framecap = 0;  // each match's cap follows its quarters
    return runseries(argv[0], series, seriesseed, root, ticksfile, csvfile, jobs);
  }
  if (seeded) matchseed = seriesseed;
  std::vector<int> recorded;
  const bool needticks = casename == "recorded";
  if ((casename != "constant" && casename != "recorded" && casename != "continue" && casename != "replay") ||
      (needticks && ticksfile.empty()) || root.empty() || preset < 0 || preset > 9 || quarter < 1 || quarter > 900 ||
      (!ticksfile.empty() && !HARNESS_readticks("matchharness", ticksfile, &recorded))) {
    std::fputs(usage, stderr);
    return 2;
  }
  run.ticks = casename == "recorded" ? recorded : std::vector<int>{2};
  if (casename == "continue" && !saving) {
    savefile = root + "/matchharness-continue.svgm";
    if (!firstrun(argv[0], ticksfile, root)) {
      std::fprintf(stderr, "matchharness - the first run did not save the match at the second quarter's first play call\n");
      return 1;
    }
  }
  std::vector<std::string> args = {argv[0], "--headless", "--root", root};
  if (drawall) args.push_back("--draw-all");
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  buildkind = BuildKind::Direct3D;
  DEBUG_setsink([](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  });
  gamefrontend = casename == "continue" && !saving ? harnesscontinue : harnessmain;
  const int rc = SHELL_main(static_cast<int>(cargs.size()) - 1, cargs.data());
  // The harness ends the process itself when the match is over
  // (conclude()); coming back here means the start-up failed.
  std::fprintf(stderr, "matchharness - the game's start-up ended with %d before the match did\n", rc);
  return 1;
}
