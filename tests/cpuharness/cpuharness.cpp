// Computer-against-computer harness of the match (a test program, not
// shipped). Two computer teams play a fixed number of plays on the sample
// data set's playbooks (the offensive and defensive books that mkdata
// writes, installed as the match's two playbook sides) with the sample
// data set's coach block (mkdata's coach scripts): the coach calls every
// play from its book's coach tables (runs and passes from scrimmage, the
// punt group on fourth down out of range, the field-goal group on fourth
// down in range and on the try), the line-up puts both teams in the
// called formations, and the plays run with the real simulation, flow,
// clocks, rulings and officials, in the match frame's order (as the
// play-flow harness runs them: the play reading's tick, the dead-ball
// pause, the snap timing, the field layer's routines, FLOW_tick, the
// blocking passes, the carrier tracking, the animation layer and the ball
// in the carrier's hand).
//
// Kick-offs and place kicks are played on the field with the kickers'
// behaviours: a kick-off is set up with the kicking team on offense (from
// its defensive book's kick-off, against the receivers' return from their
// offensive book) until the ball changes hands in the air; a field goal
// and the try's kick come from the offense's field-goal set. A punt is
// set up in the kickers' frame: the receivers go on offense before the
// snap (with the punt return of their defensive book) and the punting team
// kicks toward -y from its punt set, its centre snapping to its punter.
// The free kick after a safety is set up like a kick-off.
//
// The harness checks its own story: each play's log reads as a play the
// ruling accepts (the snap, the quarterback taking it, then a hand-off or
// a pass and its end, each kick its kick; the ruling's points match a
// touchdown or a good kick in the log),
// and down, distance and score follow from the rulings (the down after a
// gain short of the line is the next one, a first down moves the line to
// gain ten yards on, the points go to the team the ruling names).
//
// Every play is tallied into the match's statistics; after the match the
// story gains each player's statistics that are not 0, both teams'
// counters and the drive log (the harness books drives at the snap and the
// kick-off as the match spine does).
//
// Frame ticks come from a list (a constant 2, and the stored uneven list);
// every 500th frame's state hash and each play's last are compared with
// the golden file with the story of the plays, or written to it.
//
//   cpuharness --check GOLDEN --ticks LIST     exit 0 when both runs of
//                                               every case match the file
//   cpuharness --write GOLDEN --ticks LIST     renews the file
//   cpuharness --ticks LIST [--trace 1]        prints the runs (the trace
//                                               follows the plays on stderr)
//   cpuharness --seed N --plays N --ticks LIST  another match, to look for
//                                               faults (no golden file)
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "sim/seams/contact_seam.h"
#include "sim/seams/defense_seam.h"
#include "core/gamemain.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "match/playbook.h"
#include "match/snap.h"
#include "render/objects.h"
#include "sim/lineup.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/coach.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/paircontact.h"
#include "sim/penalty.h"
#include "sim/playai.h"
#include "sim/playerupdate.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "tests/support/frameloop.h"
#include "tests/support/harness_util.h"
#include "tests/support/sim_world.h"
#include "tools/mkdata/formats/playbookwriter.h"

namespace {

constexpr int kAlignFrames = 60;       // frames before the first line-up
constexpr int kMaxPlayFrames = 3000;   // a play that has not come to its next snap by then fails
constexpr int kHashEvery = 500;
// The stored match: its seed and its number of plays (kick-offs, punts
// and field goals count as plays).
constexpr std::uint32_t kSeed = 21;
constexpr int kPlays = 150;

// The statistics of the match (defined at the end of the file): started
// with the match, the drive bookkeeping of the snap and the kick-off that
// the match spine does, and the rows the story gains after the match.
void statstart();
void statsnap();
void statkickoff();
void statrows(std::vector<std::string>* story);

// ---- The books and the coach --------------------------------------------------------------

// The sample books of each match team: its offensive and its defensive book.
constexpr std::uint32_t kOffenseBook[2] = {71, 72};
constexpr std::uint32_t kDefenseBook[2] = {103, 104};

// The two sides: the offensive book of one team and the defensive book
// of the other (for a scrimmage play the team on offense and the team on
// defense; at a kick-off the receivers' offensive book, with its return,
// and the kicking team's defensive book, with its kick-off). The playbook
// module hands the coach the coach tables of the books it accepts.
bool installbooks(int offensebook, int defensebook) {
  PBOOK_install(MKBOOK_playbook(kOffenseBook[offensebook & 1]), 0, 1, 1);
  PBOOK_install(MKBOOK_playbook(kDefenseBook[defensebook & 1]), 1, 1, 1);
  return PBOOK_state(0) == PbookState::Ready && PBOOK_state(1) == PbookState::Ready;
}
bool installbooks() { return installbooks(offenseteam, defenseteam); }

// The play of a side's book whose formation has the code (the kicking
// sets: 7 kick-off return, 24 punt return, 25 kick-off, 27 the free kick
// after a safety); -1 when the book has none.
int playofformation(int side, int code) {
  for (int id = 0; id < static_cast<int>(PBOOK_playcount(side)); id++) {
    const std::span<const std::uint8_t> s = PBOOK_play(side, id);
    if (s.size() < PLAY_HEADERBYTES) continue;
    const std::span<const std::uint8_t> f = PBOOK_formation(side, (s[2] | s[3] << 8) & 0x1FFF);
    if (f.size() > 3 && f[3] == code) return id;
  }
  return -1;
}

// ---- The men ------------------------------------------------------------------------------

// Ratings by position code (the league's depth-chart positions 0-24).
struct Ratings {
  std::uint8_t speed, awareness, strength, weight, catching, carrying, tackling, block;
};
Ratings ratingsfor(int position) {
  switch (position) {
    case 0: return {120, 200, 120, 60, 60, 120, 60, 60};                 // quarterback
    case 1: case 2: return {170, 160, 140, 80, 120, 170, 60, 120};       // backs
    case 3: return {180, 170, 100, 40, 190, 120, 50, 80};                // wide receivers
    case 4: return {140, 150, 150, 110, 150, 130, 60, 140};              // tight ends
    case 5: case 6: case 7: case 8: case 9: return {100, 120, 170, 160, 60, 60, 60, 150};
    case 10: case 11: case 12: return {120, 120, 160, 155, 60, 60, 90, 70};
    case 13: case 14: case 15: case 16: return {130, 130, 140, 100, 80, 80, 90, 70};
    case 17: case 18: case 19: case 20: return {150, 140, 110, 45, 120, 80, 80, 60};
    default: return {140, 140, 120, 70, 120, 140, 100, 100};
  }
}

// A spot word's offsets (12-bit signed x and y, whole units).
int spotx(std::uint32_t w) { return static_cast<int>((w & 0xFFF) ^ 0x800) - 0x800; }
int spoty(std::uint32_t w) { return static_cast<int>(((w >> 12) & 0xFFF) ^ 0x800) - 0x800; }
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

int whole(std::int32_t v) { return v >> 16; }

// Puts a team in a formation of its side's book at the line: each slot's
// man at his spot with his position's ratings; the defenders a few yards
// off their spots (they walk to them as the line-up sends them). A kick
// is set up in the kickers' frame: the kicking team behind the ball
// facing the kick's way, the receivers beyond it facing back, every man
// at his spot's depth on his own side of the ball (`kickway` 1 toward +y,
// -1 toward -y, 0 not a kick).
void formteam(int team, int side, int formation, int kickway = 0) {
  const std::span<const std::uint8_t> f = PBOOK_formation(side, formation);
  const bool offense = team == offenseteam;
  const int line = whole(scrimmagey), ballx = whole(scrimmagex);
  // The defense walks to its line-up spots: the formation's own.
  if (!offense && kickway == 0) matchteams[team].formationdata = f.size() >= 72 ? f.data() + 28 : nullptr;
  for (int s = 0; s < 11; s++) {
    FieldPlayer* p = PLYR_get(team, s);
    const int position = f[6 + 2 * static_cast<std::size_t>(s)];
    const Ratings r = ratingsfor(position);
    p->slot = static_cast<std::uint8_t>(s);
    p->position = static_cast<std::uint8_t>(position);
    p->formpos = static_cast<std::uint8_t>(position);
    p->speed = r.speed;
    p->acceleration = r.speed;
    p->agility = 120;
    p->strength = r.strength;
    p->weight = r.weight;
    p->awareness = r.awareness;
    p->catching = r.catching;
    p->carrying = r.carrying;
    p->breaktackle = 100;
    p->tackling = r.tackling;
    p->runblock = p->passblock = p->impactblock = r.block;
    p->throwpower = 170;
    p->throwaccuracy = 170;
    p->handedness = 1;
    p->durability = 255;
    p->bodytop = 37;
    p->bodybottom = 8;
    p->flags = offense ? PL_OFFENSE : 0;
    p->kickpower = 200;
    p->kickaccuracy = 160;
    const std::uint32_t w = le32(f, 28 + 4 * static_cast<std::size_t>(s));
    const int x = std::clamp(ballx + spotx(w), -390, 390);
    if (kickway != 0) {
      const bool kickers = f[3] == 5 || f[3] == 6 || f[3] == 25 || f[3] == 27;
      const int depth = std::abs(spoty(w));
      SimWorld::place(p, x, kickers ? line - kickway * depth : line + kickway * depth);
      PLYR_setfacing(p, (kickers ? kickway > 0 : kickway < 0) ? 0 : 2048);
    } else if (offense) {
      SimWorld::place(p, x, line + spoty(w));
      PLYR_setfacing(p, 0);
    } else {
      const int ox = static_cast<int>(SYS_randrange(32)) - 16;
      const int oy = static_cast<int>(SYS_randrange(24)) + 8;
      SimWorld::place(p, std::clamp(x + ox, -390, 390), line + spoty(w) + oy);
      PLYR_setfacing(p, 2048);
    }
  }
}

// ---- The calls --------------------------------------------------------------------------

enum class CallKind { Run, Pass, Punt, Goal, Kickoff, Other };

struct Call {
  int offenseplay = -1, defenseplay = -1;
  int offenseform = 0, defenseform = 0;
  CallKind kind = CallKind::Other;
  int offenseside = 0;  // the book side of the offense's play (1 at a kick-off)
  int kickway = 0;      // a kick set up in the kickers' frame (see formteam)
  std::string offensename, defensename;
};

int playword(int side, int id) {
  const std::span<const std::uint8_t> s = PBOOK_play(side, id);
  return s.size() < PLAY_HEADERBYTES ? -1 : s[2] | s[3] << 8;
}
std::string playname(int side, int id) {
  const std::span<const std::uint8_t> s = PBOOK_play(side, id);
  return s.size() < 2 ? std::string("?") : std::string(PBOOK_text(side, s[0] | s[1] << 8));
}

// The coach's calls for both teams, asked as the match asks them: the
// offense first, the defense knowing the offense's chosen play.
bool callplays(Call* c) {
  coachinputs = CoachInputs{};
  c->offenseplay = COACH_askoffense(0);
  coachinputs.offenseplay = static_cast<std::int16_t>(c->offenseplay);
  c->defenseplay = COACH_askdefense(0);
  if (c->offenseplay < 0 || c->defenseplay < 0) return false;
  const int ow = playword(0, c->offenseplay), dw = playword(1, c->defenseplay);
  if (ow < 0 || dw < 0) return false;
  c->offenseform = ow & 0x1FFF;
  c->defenseform = dw & 0x1FFF;
  const std::span<const std::uint8_t> f = PBOOK_formation(0, c->offenseform);
  if (f.empty() || PBOOK_formation(1, c->defenseform).empty()) return false;
  if (f[2] == 0x45) c->kind = CallKind::Punt;
  else if (f[2] == 0xC5) c->kind = CallKind::Goal;
  else if ((ow >> 13) == 6) c->kind = CallKind::Run;
  else if ((ow >> 13) == 5) c->kind = CallKind::Pass;
  c->offensename = playname(0, c->offenseplay);
  c->defensename = playname(1, c->defenseplay);
  return true;
}

// The line-up of a called scrimmage play: both teams in their formations,
// their scripts loaded, the pass play's receivers in the receiver list,
// the defenders sent to their line-up spots.
void lineup(const Call& c) {
  for (int team = 0; team < 2; team++)
    for (int i = 0; i < 11; i++) AI_clearcommands(PLYR_get(team, i));
  const int os = c.offenseside, ds = 1 - c.offenseside;
  formteam(offenseteam, os, c.offenseform, c.kickway);
  formteam(defenseteam, ds, c.defenseform, c.kickway);
  // The called sets are the teams' current formations, as the match's
  // play call keeps them: the snap goes to the slot the offense's set names.
  matchteams[offenseteam].formationrow = static_cast<std::uint16_t>(c.offenseform);
  matchteams[defenseteam].formationrow = static_cast<std::uint16_t>(c.defenseform);
  AI_setplaydata(offenseteam, PBOOK_play(os, c.offenseplay));
  AI_setplaydata(defenseteam, PBOOK_play(ds, c.defenseplay));
  const std::span<const std::uint8_t> s = PBOOK_play(os, c.offenseplay);
  receiverlist = ReceiverList{};
  for (int k = 0; k < 5 && os == 0; k++) {
    const std::uint8_t code = s[4 + static_cast<std::size_t>(k)];
    if (code == 0) break;
    receiverlist.slot[receiverlist.count] = static_cast<std::uint8_t>(code & 0x0F);
    receiverlist.priority[receiverlist.count] = static_cast<std::uint8_t>(12 - 2 * k);
    receiverlist.count++;
  }
  playflags &= ~(PF_PASSPLAY | PF_RUNPLAY | PF_KICKPLAY);
  if (c.kind == CallKind::Pass) playflags |= PF_PASSPLAY;
  const bool kick = c.kind == CallKind::Punt || c.kind == CallKind::Goal || c.kind == CallKind::Kickoff;
  if (kick) playflags |= PF_KICKPLAY;
  for (int i = 0; i < 11 && c.kickway == 0; i++) {
    const AiCommand walk{CMD_ALIGN, 1, 255, 0};
    AI_setcommand(PLYR_get(defenseteam, i), &walk);
  }
  teamlinestate[0] = teamlinestate[1] = 1;
  AI_setupteam(offenseteam);
  AI_setupteam(defenseteam);
  COLL_sortlist();
}

// The ball on the line of scrimmage where the kick's set-up moved it.
void setball() {
  if (!ballobject) return;
  ballobject->x = scrimmagex;
  ballobject->y = scrimmagey;
  ballobject->z = 0;
}

// The kick-off's call: the receivers (the team that did not score last)
// get their return, the kicking team its kick-off (the free kick after a
// safety); the kicking team goes on offense for it, from its 30 (its 20
// after a safety, where the ruling put the ball).
bool kickoffcall(int receivers, Call* c) {
  const int kicking = receivers ^ 1;
  if (offenseteam != kicking) {
    FLOW_changepossession();
    playflags &= ~(PF_POSSCHANGED | PF_POSSCHANGED2);
  }
  if (!installbooks(receivers, kicking)) return false;
  scrimmagex = 0;
  if (!(playflags & PF_SAFETYKICK)) scrimmagey = UNITS(-320);
  setball();
  c->offenseplay = playofformation(1, (playflags & PF_SAFETYKICK) ? 27 : 25);
  c->defenseplay = playofformation(0, 7);
  if (c->offenseplay < 0 || c->defenseplay < 0) return false;
  c->offenseside = 1;
  c->kickway = 1;
  c->kind = CallKind::Kickoff;
  c->offenseform = playword(1, c->offenseplay) & 0x1FFF;
  c->defenseform = playword(0, c->defenseplay) & 0x1FFF;
  c->offensename = playname(1, c->offenseplay);
  c->defensename = playname(0, c->defenseplay);
  return true;
}

// ---- The punt ------------------------------------------------------------------------------

// The punt's call, set up in the kickers' frame: the ball changes hands
// before the snap (the receivers go on offense; the field's mirroring
// turns the line to their side) and the punting team kicks toward -y from its punt
// set, against the receivers' punt return. The punter's kick marks the
// possession changed again, so that the ruling gives the receivers a first
// down where the return ends.
bool puntcall(Call* c) {
  const int kicking = offenseteam;
  FLOW_changepossession();
  playflags &= ~(PF_POSSCHANGED | PF_POSSCHANGED2);
  setball();
  if (!installbooks(kicking, offenseteam)) return false;
  c->defenseplay = c->offenseplay;
  c->offenseplay = playofformation(1, 24);
  if (c->offenseplay < 0) return false;
  c->offenseside = 1;
  c->kickway = -1;
  c->offenseform = playword(1, c->offenseplay) & 0x1FFF;
  c->defenseform = playword(0, c->defenseplay) & 0x1FFF;
  return true;
}

// ---- Hashing -------------------------------------------------------------------------------

std::uint64_t hashframe() {
  StateHash h;
  h.addplayers();
  h.addball();
  for (const FieldPlayer* e : extraplayers) {
    if (!e || !e->model) continue;
    for (std::int32_t v : {e->model->x, e->model->y, e->model->z}) h.add(static_cast<std::uint32_t>(v), 4);
    h.add(static_cast<std::uint32_t>(e->animid), 4);
  }
  h.add(playflags, 4);
  h.add(static_cast<std::uint16_t>(playover), 2);
  h.add(static_cast<std::uint16_t>(whistle), 2);
  h.add(static_cast<std::uint16_t>(playclock), 2);
  h.add(clockseconds, 2);
  h.add(static_cast<std::uint16_t>(down), 2);
  h.add(static_cast<std::uint32_t>(scrimmagey), 4);
  h.add(static_cast<std::uint32_t>(linetogain), 4);
  h.add(static_cast<std::uint16_t>(offenseteam), 2);
  h.add(matchteams[0].score, 2);
  h.add(matchteams[1].score, 2);
  h.add(randseed, 4);
  return h.h;
}

// ---- One run --------------------------------------------------------------------------------

struct Result {
  std::map<int, std::uint64_t> hashes;
  std::vector<std::string> story;
  std::vector<std::string> faults;  // where the story does not follow from the rulings
  int plays = 0;                    // scrimmage plays run on the field
  int runs = 0, passes = 0, punts = 0, goals = 0, kickoffs = 0, touchdowns = 0, tries = 0, firstdowns = 0;
  int points[2] = {0, 0};
  bool operator==(const Result&) const = default;
};

void note(std::vector<std::string>* out, const char* format, long a = 0, long b = 0, long c = 0, long d = 0,
          long e = 0) {
  char line[200];
  std::snprintf(line, sizeof line, format, a, b, c, d, e);
  out->emplace_back(line);
}

// The state before a snap, to check the ruling's results against.
struct Before {
  int offense = 0, down = 0;
  std::int32_t line = 0, togain = 0;
  int score[2] = {0, 0};
};
Before takebefore() {
  Before b;
  b.offense = offenseteam;
  b.down = down;
  b.line = scrimmagey;
  b.togain = linetogain;
  b.score[0] = matchteams[0].score;
  b.score[1] = matchteams[1].score;
  return b;
}

// The play's log read as a play the ruling accepts: the snap first, the
// quarterback taking it, then for a run a hand-off, for a pass the pass
// and its catch, interception or incompletion; a touchdown in the log
// exactly when the ruling gives six points (two on the try).
void checklog(Result* out, int play, CallKind kind, const Before& b, const std::vector<PlayLogEvent>& log,
              const FieldPlayer* lastcarrier) {
  std::vector<int> kinds;
  for (const PlayLogEvent& e : log) kinds.push_back(e.kind);
  auto has = [&](int k) { return std::find(kinds.begin(), kinds.end(), static_cast<int>(k)) != kinds.end(); };
  auto fault = [&](const char* why) { out->faults.push_back("play " + std::to_string(play) + ":" + why); };
  if (kinds.empty() || kinds[0] != EVK_SNAP) fault(" the log does not start with the snap");
  const bool scrimmage = kind == CallKind::Run || kind == CallKind::Pass;
  if (scrimmage && !has(EVK_SNAPTAKEN)) fault(" nobody takes the snap");
  // Each kick posts its kind once the ball is away.
  if (kind == CallKind::Kickoff && !has(EVK_KICKOFFKICKED)) fault(" a kick-off that was never kicked");
  // A holder or punter brought down with the ball before the kick (the
  // defense's beat at the snap lets a rush get there) ends the play too.
  const bool downed = has(EVK_TACKLE) || has(EVK_OUTOFBOUNDS);
  if (kind == CallKind::Goal && !has(EVK_PLACEKICK) && !has(EVK_FUMBLE) && !downed)
    fault(" a place kick that was never kicked");
  if (kind == CallKind::Punt && !has(EVK_PUNTKICKED) && !has(EVK_FUMBLE) && !downed) fault(" a punt that was never kicked");
  // A run without its hand-off (or pitch) ends with the quarterback down behind the
  // line (or with a fumbled snap another man fell on).
  if (kind == CallKind::Run && !has(EVK_HANDOFF) && !has(EVK_PITCH) && !has(EVK_FUMBLE) &&
      lastcarrier != PLYR_get(b.offense, 0))
    fault(" a run without a hand-off");
  // A pass that left the passer's hand ends somewhere: caught,
  // intercepted, deflected, incomplete, loose or out of bounds (a pass
  // that sails over the sideline).
  if (kind == CallKind::Pass && has(EVK_PASS) && !has(EVK_CAUGHT) && !has(EVK_INTERCEPTED) && !has(EVK_INCOMPLETE) &&
      !has(EVK_DEFLECTED) && !has(EVK_FUMBLE) && !has(EVK_OUTOFBOUNDS))
    fault(" a pass that neither is caught nor falls incomplete");
  // A carrier out of bounds within a step (16 units) of the goal line has
  // his spot carried that step forward when he faces the goal: the ruling
  // scores it without a touchdown event.
  const bool outatgoal = std::any_of(log.begin(), log.end(), [](const PlayLogEvent& e) {
    return e.kind == EVK_OUTOFBOUNDS && e.player >= 0 && e.y >= 800 - 16 && e.y < 800;
  });
  const bool td = has(EVK_TOUCHDOWN) || (outatgoal && ruling.points == (b.down == 0 ? 2 : 6));
  const int want = td ? (b.down == 0 ? 2 : 6) : has(EVK_KICKGOOD) ? (b.down == 0 ? 1 : 3) : 0;
  if (ruling.points != want && ruling.points >= 0) fault(" the points do not match the log");
}

// Down, distance and score after the ruling, from the state before the
// snap and the ruling alone: the ruling's points (a safety's to the other
// side) go to one team only; a touchdown brings the try, the try the
// kick-off; without a change of possession a spot at or past the line to
// gain is a first down with the line ten yards on (at most the goal
// line), a spot short of it the next down with the line kept, and fourth
// down short of it gives the ball away.
void checkruling(Result* out, int play, CallKind kind, const Before& b, const std::vector<PlayLogEvent>& log) {
  auto fault = [&](const char* why) { out->faults.push_back("play " + std::to_string(play) + ":" + why); };
  const int gain[2] = {matchteams[0].score - b.score[0], matchteams[1].score - b.score[1]};
  const int want = std::abs(static_cast<int>(ruling.points));
  if (!((gain[0] == want && gain[1] == 0) || (gain[1] == want && gain[0] == 0))) fault(" the score does not follow the points");
  // A ruling that calls for a kick-off sets the kick-off's down; one that
  // gives a first down (a change of possession gives one) sets down 1.
  const bool firstdown = (ruling.flags & RF_FIRSTDOWN) && ruling.nextdown >= 1 && ruling.nextdown <= 4;
  if (down != ((ruling.flags & RF_KICKOFF) ? -1 : firstdown ? 1 : ruling.nextdown)) fault(" the down is not the ruling's");
  if (ruling.points == 6 && down != 0) fault(" a touchdown without the try");
  if (b.down == 0 && down != -1) fault(" no kick-off after the try");
  if (ruling.points != 0 || b.down <= 0) return;
  // The ball may change hands twice and come back (a blocked kick or a
  // fumble recovered by the defense, then lost again): the side that ends
  // with it has a first down all the same.
  int changes = 0, holder = b.offense;
  for (const PlayLogEvent& e : log)
    if ((e.kind == EVK_RECOVERED || e.kind == EVK_INTERCEPTED) && e.sub != holder) {
      changes++;
      holder = e.sub;
    }
  if (offenseteam != b.offense || changes > 0) {
    if (down != 1) fault(" a change of possession without a first down");
    return;
  }
  // A punt gives the receivers (on offense since the set-up) a first
  // down where the return ends.
  if (kind == CallKind::Punt || scrimmagey >= b.togain) {
    if (down != 1) fault(" no first down past the line to gain");
    if (linetogain != std::min(scrimmagey + UNITS(160), UNITS(800))) fault(" the line to gain is not ten yards on");
  } else if (b.down < 4) {
    if (down != b.down + 1) fault(" the down does not follow");
    if (linetogain != b.togain) fault(" the line to gain moved");
  } else {
    fault(" fourth down short of the line without a change of possession");
  }
}

struct Run {
  FrameLoop loop;
  Result* out = nullptr;
  bool trace = false;
  bool pauseover = false;  // the dead-ball pause ended since the snap

  Run(SimWorld& world, const std::vector<int>& ticks, Result* o, bool t) : loop(world, ticks, true), out(o), trace(t) {
    loop.pauseended = [this] { pauseover = true; };
  }

  int& f = loop.f;  // frames played
  void step() {
    loop.step();
    if (loop.f % kHashEvery == 0) out->hashes[loop.f] = hashframe();
  }
  static bool ready() { return HARNESS_readytosnap(); }

  // One scrimmage play: the call, the line-up, the snap when the play
  // clock reaches the offense's snap time, the play to its ruling and the
  // ball set down for the next. False when it never gets there.
  bool scrimmage(int play, const Call& c) {
    const Before b = takebefore();
    lineup(c);
    playflags |= PF_ATLINE;
    PLYR_resetcarriertrack();
    // The snap timing of a computer offense.
    int snapat = -1;
    bool stopped = false;
    const int limit = f + kMaxPlayFrames;
    while (f < limit) {
      if (trace && f % 200 == 0)
        std::fprintf(stderr, "frame %d before the snap: ready %d ball %d whistle %d over %d measurement %d clock %d flags %08x\n", f,
                     ready() ? 1 : 0, ballstate, whistle, playover, measurement, playclock, playflags);
      // A whistle before the snap (the period ran out while the offense
      // waited) sends the players off after it: line them up again once
      // the ball is ready, as a new period's first down would.
      if (whistle != 0 || playover != 0) stopped = true;
      if (ready() && stopped) {
        stopped = false;
        snapat = -1;
        lineup(c);
        playflags |= PF_ATLINE;
      }
      if (ready()) {
        if (snapat < 0) snapat = std::max(1, playclock - (1 + static_cast<int>(SYS_randrange(7))));
        if (playclock <= snapat) break;
      }
      step();
    }
    if (f >= limit) return false;
    FLOW_showofficials(1);
    GAME_snap();
    // The punt is snapped by the punting team, on defense in the kickers'
    // frame: the ball goes back to its punter instead.
    if (c.kind == CallKind::Punt && ballobject) {
      ballobject->x = scrimmagex;
      ballobject->y = scrimmagey;
      ballstate = prevballstate;
      AI_snapball(PLYR_get(defenseteam, 0));
    }
    statsnap();
    COACH_rememberplay(static_cast<std::uint16_t>(c.offenseplay));
    if (!(playflags & PF_GAMECLOCK)) FLOW_startgameclock();
    FLOW_stopplayclock();
    GFX_loadanimseqs();
    note(&out->story, "frame %ld: snap", f);
    // The play to its ruling, then to the ball set down and the pause's end.
    pauseover = false;
    bool ruled = false;
    std::vector<PlayLogEvent> log;
    const FieldPlayer* lastcarrier = nullptr;  // who had the ball when the play ended
    // Before a kick-off the ball is done with once no official holds it.
    auto settled = [&]() { return down == -1 ? ballholder == nullptr && ballstate == BS_PLACED : ready(); };
    while (f < limit && !(ruled && pauseover && settled())) {
      step();
      if (playover == 0 && !ruled && ballcarrier) lastcarrier = ballcarrier;
      // The play's log as the ruling read it. The ruling clears the log,
      // and the game clock running out in the ruling's frame posts its stop
      // into the emptied log: a log that shrank in the ruling's frame is
      // the next play's, not this one's.
      const bool emptied = (playflags & PF_RULED) && EVT_count() < log.size();
      if (!ruled && !emptied && EVT_count() > 0) {
        log.clear();
        for (int i = 0; i < EVT_count(); i++) log.push_back(*EVT_get(i));
      }
      if (!ruled && (playflags & PF_RULED)) {
        ruled = true;
        std::string l = "frame " + std::to_string(f) + ": log";
        for (const PlayLogEvent& e : log) l += " " + std::to_string(e.kind) + "@" + std::to_string(e.y);
        out->story.push_back(l);
      }
      if (trace && f % 50 == 0)
        std::fprintf(stderr, "frame %d: flags %08x over %d whistle %d ball %d carrier %d at %d %d log %d line %d %d\n", f, playflags,
                     playover, whistle, ballstate, PLYR_ref(ballcarrier), ballobject ? whole(ballobject->x) : 0,
                     ballobject ? whole(ballobject->y) : 0, EVT_count(), whole(scrimmagex), whole(scrimmagey));
      if (trace && f == limit - 1)
        for (int t = 0; t < 2; t++)
          for (int i = 0; i < 11; i++) {
            const FieldPlayer* p = PLYR_get(t, i);
            std::fprintf(stderr, "  %d.%d model %x sc %d pos %d at %d %d running %d queue %d %d %d flags %x %x anim %d\n", t, i, p->model->flags, p->scratch[0], p->position,
                         whole(p->model->x), whole(p->model->y), AI_running(p), p->queue[0].id, p->queue[1].id,
                         p->queue[2].id, p->flags, p->flags2, p->animid);
          }
    }
    if (f >= limit) return false;
    note(&out->story, "frame %ld: ruled points %ld, next down %ld, spot %ld, flags %ld", f, ruling.points, ruling.nextdown,
         whole(ruling.spoty), ruling.flags);
    checklog(out, play, c.kind, b, log, lastcarrier);
    checkruling(out, play, c.kind, b, log);
    if (ruling.points == 6) out->touchdowns++;
    if (b.down == 0) out->tries++;
    if (ruling.points == 0 && (ruling.flags & RF_FIRSTDOWN) && offenseteam == b.offense) out->firstdowns++;
    return true;
  }
};

void situation(Result* r, int play) {
  note(&r->story, "play %ld: team %ld, down %ld at %ld, line to gain %ld", play, offenseteam, down, whole(scrimmagey),
       whole(linetogain));
}

bool run(std::uint32_t seed, int plays, const std::vector<int>& ticks, Result* out, bool trace) {
  SimWorld world;
  if (!world.start()) {
    std::fprintf(stderr, "cpuharness - the field could not be made\n");
    return false;
  }
  SYS_seedrandom(seed);
  statstart();
  // The opening kick-off: team 1 kicks to team 0 (the kicking team is on
  // offense until the ball changes hands).
  offenseteam = 1;
  defenseteam = 0;
  down = -1;
  scrimmagex = 0;
  scrimmagey = UNITS(-320);
  HARNESS_placeball(world.fieldlayer);
  period = 1;
  quarterlength = 900;
  FLOW_resetclock();
  for (MatchTeam& t : matchteams) {
    t.score = 0;
    t.timeouts = 3;
  }
  const std::vector<std::uint8_t> palette46(OFF_PALETTE16, 0), palette47(OFF_PALETTE256, 0);
  OfficialsDesc desc;
  desc.officialspalette = palette46;
  desc.chainpalette = palette47;
  bool ok = FLOW_init(world.playerlayer, desc) == 1;
  static const std::vector<std::uint8_t> block = MKBOOK_coachscripts();
  ok = ok && COACH_init(block) == COACH_SCRIPTS;
  ok = ok && installbooks();
  if (!ok) {
    std::fprintf(stderr, "cpuharness - the officials, the coach or the books could not be set up\n");
    PBOOK_free();
    world.stop();
    return false;
  }
  for (int t = 0; t < 2; t++)
    for (int i = 0; i < 11; i++) AI_clearcommands(PLYR_get(t, i));
  formteam(0, 0, 0);
  formteam(1, 1, 0);
  COLL_sortlist();
  GFX_loadanimseqs();
  Run r(world, ticks, out, trace);
  while (r.f < kAlignFrames) r.step();
  // The ball is ready for the opening kick-off: the 25-second clock.
  FLOW_setplayclock(25, 1);
  FLOW_startplayclock();

  bool done = true;
  int possessor = -1;
  int receivers = 0;  // who receives the next kick-off: the team that did not score last
  int scoreseen[2] = {0, 0};
  for (int play = 1; play <= plays && done; play++) {
    situation(out, play);
    for (int t = 0; t < 2; t++)
      if (matchteams[t].score != scoreseen[t]) {
        // After a safety the team that gave it up kicks to the scorers.
        receivers = (playflags & PF_SAFETYKICK) ? t : t ^ 1;
        scoreseen[t] = matchteams[t].score;
      }
    if (down == -1) {
      // The kick-off: the kicking team is on offense until the ball
      // changes hands in the air.
      out->kickoffs++;
      Call c;
      if (!kickoffcall(receivers, &c)) {
        std::fprintf(stderr, "cpuharness - the books have no kick-off\n");
        done = false;
        break;
      }
      possessor = -1;
      statkickoff();
      out->story.push_back("kick-off: " + c.offensename + " (" + std::to_string(c.offenseplay) + ") against " +
                           c.defensename + " (" + std::to_string(c.defenseplay) + ")");
      done = r.scrimmage(play, c);
      if (!done) std::fprintf(stderr, "cpuharness - play %d never came to its next snap\n", play);
      out->hashes[r.f] = hashframe();
      continue;
    }
    if (offenseteam != possessor) {
      done = installbooks();
      possessor = offenseteam;
    }
    Call c;
    if (!callplays(&c)) {
      std::fprintf(stderr, "cpuharness - the coach called no play\n");
      done = false;
      break;
    }
    out->story.push_back("call: " + c.offensename + " (" + std::to_string(c.offenseplay) + ") against " + c.defensename +
                        " (" + std::to_string(c.defenseplay) + ")");
    if (c.kind == CallKind::Punt) {
      out->punts++;
      if (!puntcall(&c)) {
        std::fprintf(stderr, "cpuharness - the books have no punt return\n");
        done = false;
        break;
      }
      possessor = -1;  // the punt's books are not the next drive's
      out->story.push_back("punt: " + playname(0, c.defenseplay) + " against " + playname(1, c.offenseplay) + " (" +
                           std::to_string(c.offenseplay) + ")");
    }
    if (c.kind == CallKind::Goal) out->goals++;
    if (c.kind == CallKind::Run) out->runs++;
    if (c.kind == CallKind::Pass) out->passes++;
    out->plays++;
    done = r.scrimmage(play, c);
    if (!done) std::fprintf(stderr, "cpuharness - play %d never came to its next snap\n", play);
    out->hashes[r.f] = hashframe();
  }
  note(&out->story, "end at frame %ld: team %ld on offense, down %ld at %ld", r.f, offenseteam, down, whole(scrimmagey));
  note(&out->story, "score %ld-%ld", matchteams[0].score, matchteams[1].score);
  statrows(&out->story);
  out->points[0] = matchteams[0].score;
  out->points[1] = matchteams[1].score;
  for (MatchTeam& t : matchteams) {
    t.score = 0;
    t.timeouts = 0;
  }
  period = 0;
  quarterlength = 300;
  clockseconds = 0;
  PBOOK_free();
  world.stop();
  return done;
}

std::string format(const std::string& name, const Result& r) {
  std::ostringstream s;
  s << HARNESS_hashlines(name, r.hashes);
  for (const std::string& l : r.story) s << name << " " << l << "\n";
  return s.str();
}

bool verify(const std::string& name, const Result& r) {
  std::string why;
  if (!r.faults.empty()) std::fputs(format(name, r).c_str(), stderr);
  for (const std::string& f : r.faults) why += "\n  " + f;
  if (r.kickoffs < 2) why += "\n  no kick-off after a score";
  if (r.runs < 1 || r.passes < 1) why += "\n  not both runs and passes";
  if (r.punts < 1) why += "\n  no punt";
  if (r.goals < 1) why += "\n  no field goal";
  if (r.touchdowns < 1 || r.tries < 1) why += "\n  no touchdown and try";
  if (!why.empty()) {
    std::fprintf(stderr, "cpuharness - %s does not tell its story:%s\n", name.c_str(), why.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const HarnessOptions options = HARNESS_options(argc, argv);
  std::vector<int> recorded;
  if (options.ticks.empty() || !HARNESS_readticks("cpuharness", options.ticks, &recorded)) {
    std::fprintf(stderr, "usage: cpuharness [--check FILE | --write FILE] --ticks LIST [--seed N --plays N]\n");
    return 2;
  }
  struct Case {
    std::string name;
    std::uint32_t seed;
    int plays;
    std::vector<int> ticks;
  };
  // --seed N and --plays N run another match (to look for faults); the
  // golden file holds the match of the stored seed.
  std::uint32_t seed = kSeed;
  int plays = kPlays;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--seed") seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 0));
    if (std::string(argv[i]) == "--plays") plays = std::atoi(argv[i + 1]);
  }
  const std::vector<Case> cases = {{"game-constant", seed, plays, {2}}, {"game-recorded", seed, plays, recorded}};
  std::string result;
  bool ok = true;
  for (const Case& c : cases) {
    Result first;
    bool traced = options.trace == 0;  // only the first run traces
    const TwoRuns runs = HARNESS_twice(
        "cpuharness", c.name,
        [&](Result* r) {
          const bool trace = !traced;
          traced = true;
          return run(c.seed, c.plays, c.ticks, r, trace);
        },
        &first);
    if (runs == TwoRuns::Differ) return 1;
    if (!verify(c.name, first) || runs == TwoRuns::Short) ok = false;
    result += format(c.name, first);
  }
  return HARNESS_conclude("cpuharness", ok, options.write, options.check,
                        "# Computer-against-computer harness: case, frame and state hash; then the story of the "
                        "match (each play's situation, the coach's calls, the snap, the play log as kind@y, the "
                        "ruling; the punts; the score; the players' statistics, the teams' counters and "
                        "the drive log).",
                        result);
}

// ---- The match's statistics -------------------------------------------------------------------

namespace {

// A drive is open once one has begun: every kick-off but the first closes
// one into the log.
bool driveopen = false;

// Each field player is seated at his own roster slot (as the line-up seats
// a match's men), so that each man's statistics are his own.
void statstart() {
  STAT_attach(0);
  STAT_resetdrives();
  for (MatchTeam& t : matchteams)
    for (int i = 0; i < FIELD_PLAYERS; i++) t.seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  driveopen = false;
}

// At the snap, as the match spine does: a new team on offense begins a
// drive, and every down is checked for the red zone.
void statsnap() {
  if (down >= 1 && offenseteam != STAT_drive().team) {
    STAT_drivestart();
    driveopen = true;
  }
  STAT_redzonecheck();
}

// Before a kick-off the open drive is closed into the log and the next
// begins.
void statkickoff() {
  if (driveopen) STAT_enddrive();
  STAT_drivestart();
  driveopen = true;
}

// The rows: each player's game statistics that are not 0 ("stats TEAM
// SLOT id=value ..."), each team's counters that are not 0, and the drive
// log ("drive result/value players P1 P2 end period:seconds, duration,
// yards, plays, score").
void statrows(std::vector<std::string>* story) {
  for (int t = 0; t < 2; t++)
    for (int slot = 0; slot < ROSTER_SLOTS; slot++) {
      std::string row;
      for (int id = 0; id < GAME_STATS; id++)
        if (const int v = matchteams[t].stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)])
          row += " " + std::to_string(id) + "=" + std::to_string(v);
      if (!row.empty()) story->push_back("stats " + std::to_string(t) + " " + std::to_string(slot) + ":" + row);
    }
  for (int t = 0; t < 2; t++) {
    std::string row;
    for (int id = 0; id <= 22; id++)
      if (const int v = STAT_teamstat(t, id)) row += " " + std::to_string(id) + "=" + std::to_string(v);
    story->push_back("totals " + std::to_string(t) + ":" + row);
  }
  for (int n = 0; n < STAT_drivecount(); n++) {
    DriveSummary d;
    if (!STAT_driveat(n, &d)) continue;
    char line[160];
    std::snprintf(line, sizeof line, "drive %d: result %d/%d players %d %d end %d:%d, %ds, %d yards, %d plays, %d-%d", n,
                  d.result, d.value, d.player1, d.player2, d.endtime >> 13, d.endtime & 0x1FFF, d.duration, d.yards,
                  d.plays, d.homescore, d.awayscore);
    story->push_back(line);
  }
}

}  // namespace
