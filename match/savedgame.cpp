/*
 * Freezes a match between two plays into one record, stores it, and starts the match again from
 * it. Saving runs from the match globals through SVGM_take and SVGM_write into a store chunk.
 * Loading runs through SVGM_readrecord and SVGM_readimage, which checks the values before they
 * reach savedgame, the one record held for the front end. To continue, SVGM_controllerteams puts
 * back the controllers, which SVGM_restore leaves alone, and SVGM_continue restores the rest and
 * calls GAME_start. GAME_resumeframe then sets up what the record does not hold, such as the
 * official, the play clock, the camera and the line-up.
 */
#include "match/fieldside.h"
#include "match/savedgame.h"

#include <vector>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gamemode.h"
#include "core/input/ctrl.h"
#include "core/proc.h"
#include "core/save/bram.h"
#include "league/cteam.h"
#include "core/gamemain.h"
#include "league/matchteam.h"
#include "core/seams/matchpresent_seam.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "core/save/storeslots.h"
#include "league/bytes.h"
#include "league/depth.h"
#include "league/roster.h"
#include "league/statstore.h"
#include "league/stadium.h"
#include "match/betweenplays.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/fieldtext.h"
#include "match/game.h"
#include "match/replay.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/motion.h"
#include "sim/officials.h"
#include "sim/playerupdate.h"
#include "sim/vocab.h"
#include "ui/pointer.h"

// SVGM_take copies these values into a record and SVGM_restore copies them back, so a restore
// followed by a save writes the same bytes again.
SnapshotCarried snapshotcarried;

namespace {

// Offsets of the record (see the header).
constexpr std::size_t kDepthModes = 22981, kWeather = 22987, kPeriod = 23023, kClock = 23027, kDown = 23035,
                      kControllers = 23073, kControllerTeams = 23082;
// These checks walk the record from field to field, so a changed size stops the build instead of
// shifting the bytes of existing saves. For example 1 + 2 x 11490 gives 22981 for the depth modes,
// and 2 + 4 more gives 22987 for the weather.
static_assert(SVGM_TEAMAT[1] + MATCHTEAM_BYTES == kDepthModes);
static_assert(kDepthModes + 2 + 4 == kWeather);
static_assert(kWeather + SVGM_WEATHERBYTES == kPeriod);
static_assert(kPeriod + 4 == kClock && kClock + 8 == kDown);
static_assert(kDown + 2 + 4 + 12 + 16 + 4 == kControllers);
static_assert(kControllers + SVGM_CONTROLLERBYTES == kControllerTeams);
static_assert(kControllerTeams + 16 == SVGM_BYTES);

constexpr int kSettlingPasses = 1000;
constexpr int kPractice = 11;
// Cannot be mistaken for a controller, because the listed ones lie below 16.
constexpr std::uint8_t kListEnd = 0xFF;

MatchSnapshot savedgame;

// The stored bytes carry no tags, so this order has to match readweather step for step; a field
// added on one side alone would shift everything behind it. The sizes add up to 2 + 2 + 1 + 4 + 1
// + 4 + 1 + 1 + 20 = 36, SVGM_WEATHERBYTES.
void writeweather(ByteWriter& w, const SnapshotWeather& s) {
  w.le16(s.winddirection);
  w.le16(s.windspeed);
  w.u8(s.scene[0]);
  w.le32(s.precipitation.level);
  w.u8(s.precipitation.on);
  for (std::uint8_t c : s.precipitation.colour) w.u8(c);
  w.u8(s.scene[1]);
  w.u8(static_cast<std::uint8_t>(s.temperature));
  for (std::size_t i = 2; i < s.scene.size(); i++) w.u8(s.scene[i]);
}

void readweather(ByteReader& r, SnapshotWeather& s) {
  s.winddirection = r.le16();
  s.windspeed = r.le16();
  s.scene[0] = r.u8();
  s.precipitation.level = r.le32();
  s.precipitation.on = r.u8();
  for (std::uint8_t& c : s.precipitation.colour) c = r.u8();
  s.scene[1] = r.u8();
  // Going through int8_t keeps the sign of a temperature below zero: 0xFB comes back as -5, not
  // 251.
  s.temperature = static_cast<std::int8_t>(r.u8());
  for (std::size_t i = 2; i < s.scene.size(); i++) s.scene[i] = r.u8();
}

// The counts of a team block that index its tables.
const char* teamfault(const MatchTeam& t) {
  // These are counts, not indexes, so a value equal to the table size is a full table and passes.
  if (t.offrows > DEPTH_OFFROWS || t.defrows > DEPTH_DEFROWS) return "depth-chart rows";
  if (t.pendingcount > STAT_PENDINGMAX) return "pending statistics";
  if (t.uniformset > 1) return "uniform set";
  return nullptr;
}

// Why a record cannot be continued (null: it can).
const char* recordfault(const MatchSnapshot& s) {
  for (const MatchTeam& t : s.teams)
    if (const char* f = teamfault(t)) return f;
  if (s.offense > 1 || s.defense > 1 || s.offense == s.defense) return "teams on offense and defense";
  if (s.period < 1 || s.period > 6) return "period";
  if (s.down < -1 || s.down > 4) return "down";
  // The clock may equal the quarter length, as in a quarter that has not begun to run: 900 of 900
  // passes, 901 of 900 does not.
  if (s.quarterlength > SVGM_MAXQUARTER || s.clockseconds > s.quarterlength) return "clock";
  if (s.stadium > STAD_NONE) return "stadium";
  if (s.weatherkind > 3) return "weather";
  // Only the bytes before the end mark are judged: for 0, 3, 255 the loop tests controllers 0 and
  // 3 and stops with i = 2. The number is compared with the table size before it indexes
  // controllerteam. Without a mark i reaches 9, and the record is refused below.
  std::size_t i = 0;
  for (; i < s.controllers.size() && s.controllers[i] != kListEnd; i++) {
    const std::uint8_t c = s.controllers[i];
    if (c >= s.controllerteam.size() || s.controllerteam[c] > 1) return "controllers";
  }
  if (i == s.controllers.size()) return "controller list end";
  return nullptr;
}

}  // namespace

// ---- Taking and restoring ---------------------------------------------------------------------

int SVGM_take(MatchSnapshot& s) {
  // Starting from an empty record keeps nothing of what the caller's snapshot held before. The
  // return value is the same in the front end and in a match, so valid is what tells the two
  // apart.
  s = MatchSnapshot{};
  if (APP_infrontend()) return SVGM_TAKEN;
  s.valid = 1;
  s.teams[0] = matchteams[0];
  s.teams[1] = matchteams[1];
  for (int t = 0; t < 2; t++) s.depthmode[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(ROSTER_depthmode(t));
  s.offense = offenseteam;
  s.defense = defenseteam;
  s.weather.winddirection = winddirection;
  s.weather.windspeed = windstrength;
  s.weather.precipitation = precipitation;
  s.weather.temperature = temperature;
  s.weather.scene = snapshotcarried.weatherscenebytes;
  s.period = period;
  s.clockseconds = clockseconds;
  // The tick count is signed in the match and unsigned in the record. The cast keeps its 16 bits
  // and SVGM_restore casts back, so -1 travels as 0xFFFF.
  s.clocktick = static_cast<std::uint16_t>(clocktick);
  s.quarterlength = quarterlength;
  s.down = down;
  s.linetogain = linetogain;
  s.mirrorfield = mirrorfield;
  s.keepsides = keepsides;
  s.stadium = matchstadium;
  s.weatherkind = matchweather;
  s.timeofday = timeofday;
  s.weatherscene = snapshotcarried.weatherscene;
  s.scrimmagex = scrimmagex;
  s.scrimmagey = scrimmagey;
  s.spotwords = snapshotcarried.spotwords;
  s.playflags = playflags;
  for (std::size_t i = 0; i < s.controllers.size(); i++) s.controllers[i] = matchcontrollers[i];
  for (std::size_t i = 0; i < s.controllerteam.size(); i++) s.controllerteam[i] = controllerteam[i];
  return SVGM_TAKEN;
}

// Checks nothing itself: the snapshot has to come from SVGM_take in a running match or to have
// passed SVGM_readimage.
void SVGM_restore(const MatchSnapshot& s) {
  matchteams[0] = s.teams[0];
  matchteams[1] = s.teams[1];
  offenseteam = s.offense;
  defenseteam = s.defense;
  // The modes are stored by team number, not by side of the ball: with team 1 on offense,
  // depthmode[1] goes to team 1 and depthmode[0] to team 0. The mask keeps the index inside the
  // two entries.
  ROSTER_setdepthmode(s.depthmode[s.offense & 1], s.offense & 1);
  ROSTER_setdepthmode(s.depthmode[s.defense & 1], s.defense & 1);
  winddirection = s.weather.winddirection;
  windstrength = s.weather.windspeed;
  precipitation = s.weather.precipitation;
  temperature = s.weather.temperature;
  snapshotcarried.weatherscenebytes = s.weather.scene;
  period = s.period;
  clockseconds = s.clockseconds;
  clocktick = static_cast<std::int16_t>(s.clocktick);
  quarterlength = s.quarterlength;
  scrimmagex = s.scrimmagex;
  scrimmagey = s.scrimmagey;
  snapshotcarried.spotwords = s.spotwords;
  down = s.down;
  linetogain = s.linetogain;
  // The record has two bytes for each of these flags and the match one, so just the low byte comes
  // back.
  mirrorfield = static_cast<std::uint8_t>(s.mirrorfield);
  keepsides = static_cast<std::uint8_t>(s.keepsides);
  matchstadium = s.stadium;
  matchweather = s.weatherkind;
  timeofday = s.timeofday;
  snapshotcarried.weatherscene = s.weatherscene;
  playflags = s.playflags;
}

// ---- The serialised record ----------------------------------------------------------------------

void SVGM_write(const MatchSnapshot& s, std::span<std::uint8_t, SVGM_BYTES> out) {
  ByteWriter w(out);
  // Clearing the whole record first gives the early return below its zero bytes. The writer has
  // then moved to the end and is made anew at offset 0.
  w.zeros(SVGM_BYTES);
  w = ByteWriter(out);
  w.u8(s.valid);
  if (s.valid != 1) return;
  for (int t = 0; t < 2; t++)
    MATCHTEAM_write(s.teams[static_cast<std::size_t>(t)], MatchTeamBytes(out.data() + SVGM_TEAMAT[t], MATCHTEAM_BYTES));
  // The team blocks went out through spans of their own, which did not move this writer, so it is
  // placed behind them by hand.
  w = ByteWriter(out, kDepthModes);
  w.raw(s.depthmode);
  w.le16(s.offense);
  w.le16(s.defense);
  writeweather(w, s.weather);
  w.le16(s.period);
  w.zeros(2);
  w.le16(s.clockseconds);
  w.le16(s.clocktick);
  w.le16(s.quarterlength);
  w.zeros(2);
  w.le16(static_cast<std::uint16_t>(s.down));
  w.le32(static_cast<std::uint32_t>(s.linetogain));
  for (std::uint16_t v : {s.mirrorfield, s.keepsides, s.stadium, s.weatherkind, s.timeofday, s.weatherscene}) w.le16(v);
  for (std::int32_t v : {s.scrimmagex, s.scrimmagey, s.spotwords[0], s.spotwords[1]})
    w.le32(static_cast<std::uint32_t>(v));
  w.le32(s.playflags);
  w.raw(s.controllers);
  w.raw(s.controllerteam);
}

// Fills a local record and copies it to s as the last step, so a fault found late cannot leave s
// half filled. The size is tested first because the fixed offsets below depend on it.
bool SVGM_readimage(std::span<const std::uint8_t> in, MatchSnapshot& s) {
  s = MatchSnapshot{};
  if (in.size() != SVGM_BYTES) {
    errorf("SVGM_readimage - A SAVED GAME OF %zu BYTES IS NOT %zu: REFUSED\n", in.size(), SVGM_BYTES);
    return false;
  }
  if (in[0] != 1) return false;  // taken in the front end: holds no game
  MatchSnapshot r;
  for (int t = 0; t < 2; t++)
    MATCHTEAM_read(std::span<const std::uint8_t, MATCHTEAM_BYTES>(in.data() + SVGM_TEAMAT[t], MATCHTEAM_BYTES),
                   r.teams[static_cast<std::size_t>(t)]);
  ByteReader b(in, kDepthModes);
  b.raw(r.depthmode);
  r.offense = b.le16();
  r.defense = b.le16();
  readweather(b, r.weather);
  r.period = b.le16();
  b.skip(2);
  r.clockseconds = b.le16();
  r.clocktick = b.le16();
  r.quarterlength = b.le16();
  b.skip(2);
  r.down = static_cast<std::int16_t>(b.le16());
  r.linetogain = static_cast<std::int32_t>(b.le32());
  for (std::uint16_t* v : {&r.mirrorfield, &r.keepsides, &r.stadium, &r.weatherkind, &r.timeofday, &r.weatherscene})
    *v = b.le16();
  for (std::int32_t* v : {&r.scrimmagex, &r.scrimmagey, &r.spotwords[0], &r.spotwords[1]})
    *v = static_cast<std::int32_t>(b.le32());
  r.playflags = b.le32();
  b.raw(r.controllers);
  b.raw(r.controllerteam);
  if (!b.ok()) {
    errorf("SVGM_readimage - THE SAVED GAME ENDS EARLY: REFUSED\n");
    return false;
  }
  if (const char* fault = recordfault(r)) {
    errorf("SVGM_readimage - THE SAVED GAME'S %s ARE OUT OF RANGE: REFUSED\n", fault);
    return false;
  }
  // Set only after the checks have passed, so that valid 1 on a record read here also means that
  // its values are in range.
  r.valid = 1;
  s = r;
  return true;
}

// ---- The saved game ---------------------------------------------------------------------------------

MatchSnapshot& SVGM_record() { return savedgame; }

void SVGM_clear() { savedgame = MatchSnapshot{}; }

int SVGM_isloaded() { return savedgame.valid == 1 ? 1 : 0; }

// Drops just the mark; the other fields stay in memory, but SVGM_isloaded reports 0 from here on.
void SVGM_forget() { savedgame.valid = 0; }

// A custom team can be deleted after the game was saved, so those are looked up again; other team
// numbers pass without a lookup.
int SVGM_validate() {
  if (!SVGM_isloaded()) return -1;
  for (const MatchTeam& t : savedgame.teams) {
    const int team = t.info.number;
    if (CTEAM_iscustom(team) && !CTEAM_get(team)) return 0;
  }
  return 1;
}

// In the front end SVGM_take yields valid 0, and the chunk is then written as zero bytes, which a
// later read takes quietly as no game.
void SVGM_savecurrent(int slot) {
  MatchSnapshot s;
  SVGM_take(s);
  SVGM_writerecord(s, slot);
}

// The saved game ends up not loaded in two ways: a missing chunk returns 0 here, while a refused
// record returns 1 but was already left with valid 0 by SVGM_readimage.
void SVGM_read(int slot) {
  if (!SVGM_readrecord(savedgame, slot)) savedgame.valid = 0;
}

int SVGM_readrecord(MatchSnapshot& s, int slot) {
  s = MatchSnapshot{};
  // The slot is tested before the store is asked about it, and the size must match exactly because
  // the buffer below holds just that many bytes.
  if (slot < 0 || slot >= BRAM_SLOTS || BRAM_chunksize("SVGM", slot) != SVGM_BYTES) return 0;
  std::vector<std::uint8_t> body(SVGM_BYTES);
  if (BRAM_readchunk("SVGM", body.data(), slot) != BRAM_FOUND) return 0;
  SVGM_readimage(body, s);
  return 1;
}

int SVGM_writerecord(const MatchSnapshot& s, int slot) {
  if (slot < 0 || slot >= BRAM_SLOTS || BRAM_chunksize("SVGM", slot) != SVGM_BYTES) return 0;
  std::vector<std::uint8_t> body(SVGM_BYTES);
  SVGM_write(s, std::span<std::uint8_t, SVGM_BYTES>(body.data(), SVGM_BYTES));
  BRAM_writechunk("SVGM", body.data(), slot);
  // The date goes out low byte first, so 0x01020304 is stored as 04 03 02 01.
  if (slot == storeslots[STORE_SAVEDGAME] && BRAM_chunksize("DATE", slot) == 4) {
    const std::uint32_t date = ROSTER_currentdate();
    std::uint8_t b[4];
    for (int i = 0; i < 4; i++) b[i] = static_cast<std::uint8_t>(date >> (8 * i));
    BRAM_writechunk("DATE", b, slot);
  }
  return 1;
}

// Closes the gaps left by missing controllers: a saved list 0, 2, 5, 255 with controller 2 gone
// becomes 0, 5, 255. Numbers keep their own saved team, since controllerteam is indexed by
// controller and not by list position.
void SVGM_controllerteams() {
  const MatchSnapshot& s = savedgame;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < s.controllers.size() && s.controllers[i] != kListEnd; i++) {
    const std::uint8_t c = s.controllers[i];
    // A controller gone since the save (or a value no list holds) is dropped.
    if (c >= s.controllerteam.size() || CTRL_slotvalid(c) != 1) continue;
    matchcontrollers[kept++] = c;
    controllerteam[c] = s.controllerteam[c];
  }
  // A record that passed the checks has its end mark within 9 bytes, so at most 8 controllers are
  // kept and the mark lands at index 8 or before.
  matchcontrollers[kept] = kListEnd;
  matchteams[0] = s.teams[0];
  matchteams[1] = s.teams[1];
  offenseteam = s.offense;
  defenseteam = s.defense;
  // The set-up's sides: side 1 is the home team (block 0), side 0 the away.
  gameteams[1] = s.teams[0].info.number;
  gameteams[0] = s.teams[1].info.number;
}

// ---- Continuing ------------------------------------------------------------------------------------

void SVGM_continue() {
  // Expects a loaded record, as valid is not tested here. The match state has to be in place
  // before GAME_start runs on it.
  SVGM_restore(savedgame);
  // The three marks of a restore: the match start skips its new-match
  // set-up, the team blocks keep their restored state, and the flow's clock
  // start keeps the saved game clock (without it the continued quarter
  // would start again full).
  matchrestoring = 1;
  restoringgame = 1;
  restoringsave = 1;
  GAME_start();
  // The marks cover the start call alone; left set, they would make a later new match start as a
  // restored one.
  restoringsave = 0;
  restoringgame = 0;
  matchrestoring = 0;
}

void GAME_resumeframe(Process* process) {
  if (process) PROC_remove(process);
  // Practice with practiceoption 1 is the one case that goes on without a replay buffer.
  if (!(FE_gamemode == kPractice && practiceoption == 1)) RPLY_alloc();
  FTXT_allocpicture();
  PTR_pushmode(0, 6);
  CTRL_setedgemask(0x90000);
  // The official sets the ball down at the spot marker, which the record
  // does not hold: without this the ball went down where the marker last
  // stood (the middle of the field) instead of at the saved spot, was
  // never ready for the snap, and the continued match stood still.
  markerx = scrimmagex;
  markery = scrimmagey;
  FLOW_sendofficial();
  playover = 0;
  FLOW_setplayclock(40, 1);
  FLOW_startplayclock();
  matchcamera.focus = matchcamera.basefocus = ballobject;
  CAM_setpreset(&matchcamera, cameraoption);
  FTXT_setcurrent(0);
  teamlinestate[0] = teamlinestate[1] = 2;
  const int off = offenseteam & 1, def = defenseteam & 1;
  // Both units are loaded for the restored sides before GAME_lineup, and the settling passes come
  // after it, since they move the players it has lined up.
  ROSTER_loadoffense(off);
  ROSTER_loaddefense(def);
  GAME_lineup();
  // Let the players settle into their places before the first frame shows.
  for (int pass = 0; pass < kSettlingPasses; pass++) {
    // Each pass steps both teams once and then the extra players, so they move side by side
    // instead of one team finishing first. Empty slots and players without a model are skipped.
    for (int team : {off, def})
      for (int slot = 0; slot < FIELD_PLAYERS; slot++)
        if (FieldPlayer* p = PLYR_get(team, slot); p && p->model) PLYR_update(p->model);
    for (FieldPlayer* o : extraplayers)
      if (o && o->model) FLOW_updateextra(o->model);
  }
  SIDE_endcutaway();
}

// The carried values are cleared too, or the next SVGM_take would pick up those of an earlier
// test.
void SVGM_reset() {
  savedgame = MatchSnapshot{};
  snapshotcarried = SnapshotCarried{};
}
