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
#include "core/hardware.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/seams/match_seam.h"
#include "core/seams/matchintro_seam.h"
#include "core/seams/matchpresent_seam.h"
#include "core/shellmain.h"
#include "frontend/femain.h"
#include "gamemenus/teamload.h"
#include "gamemenus/cointoss.h"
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

namespace {

constexpr std::uint32_t kSeed = 35;
constexpr int kHome = 2, kAway = 20;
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
std::string casename, checkfile, writefile;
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
  if (viewuserword == 2) flyby.seen = true;
  if (!flyby.seen) return;
  if (flyby.path < 0 && viewuserword == 2 && intropathcount == flyby.told) {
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
  if (viewuserword != 2)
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
                      weatherkind == s.weatherkind},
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

// Called after each frame of the match: a play whose ruling came in this
// frame is hashed and told.
void observe() {
  const bool ruled = (playflags & PF_RULED) != 0;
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

void finish(bool ended) {
  run.ended = ended;
  run.hashes[run.frame] = hashmatch();
  note("end at frame %ld: %ld plays, period %ld, score %ld-%ld, front end next %ld", run.frame, run.plays, period,
       matchteams[0].score, matchteams[1].score, ended ? 1 : 0);
  // The platform's timer threads are still running: the process ends here
  // with the harness's verdict.
  const int code = conclude();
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
  SYS_seedrandom(kSeed);
  SOUND_settap(hearsound);
  ROSTER_loadnewest();
  gameteams[0] = kAway;
  gameteams[1] = kHome;
  PRE_loadmatchteams(kHome, kAway);
  for (std::uint8_t& c : matchcontrollers) c = 0xFF;
  FE_gamemode = FEMODE_EXHIBITION;
  quarterlength = static_cast<decltype(quarterlength)>(quarter);
  cameraoption = static_cast<std::uint8_t>(preset);
  matchweather = 0;
  matchnight = 0;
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

}  // namespace

int main(int argc, char** argv) {
  std::string ticksfile, root;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string o = argv[i];
    if (o == "--case") casename = argv[i + 1];
    else if (o == "--ticks") ticksfile = argv[i + 1];
    else if (o == "--check") checkfile = argv[i + 1];
    else if (o == "--write") writefile = argv[i + 1];
    else if (o == "--root") root = argv[i + 1];
    else if (o == "--trace") trace = true;
    else if (o == "--cap") framecap = std::atoi(argv[i + 1]);
    else if (o == "--preset") preset = std::atoi(argv[i + 1]);
    else if (o == "--quarter") quarter = std::atoi(argv[i + 1]);
    else if (o == "--saving") saving = true, savefile = argv[i + 1];
  }
  std::vector<int> recorded;
  if ((casename != "constant" && casename != "recorded" && casename != "continue" && casename != "replay") || ticksfile.empty() || root.empty() ||
      preset < 0 || preset > 9 || quarter < 1 || quarter > 900 || !HARNESS_readticks("matchharness", ticksfile, &recorded)) {
    std::fprintf(stderr, "usage: matchharness --case constant|recorded|continue|replay --ticks LIST --root DIR [--check FILE | --write FILE] [--preset 0-9] [--quarter S]\n");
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
