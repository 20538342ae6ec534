// Season-week harness of the injuries (a test program, not shipped). A
// season store holds a SINJ chunk that the harness writes byte by byte:
// three lasting injuries, two of them of players of the two match teams.
// The list is read and its entries fill the match teams' slots; then ten
// run plays (tests/support/runplay.h) are played with every man's
// durability at 0, so that hard contacts hurt players: each injury brings
// the substitution, each play's end the report; a serious injury calls the
// cart, which drives on once the injury line was shown, loads the player
// and leaves. The plays fall in the last two minutes of the second and the
// fourth periods, where an injury costs a timeout while the team has one
// left. The periods end after the fifth and the tenth plays. At the end the match's injuries are
// recorded into the list, one week is played off for the two teams and the
// list is saved into the store.
//
// Frame ticks come from a list (a constant 2, and the stored uneven list);
// the harness never reads a clock. Every frame's state (the figures, the
// ball, the play flags, the cart's state and place, both teams' injury
// slots and the generator's seed) is hashed; every 50th frame's hash and
// each play's last are compared with the golden file, with the story (the
// injuries, reports, substitutions, timeouts, the cart's states) and the
// saved SINJ body in hexadecimal.
//
//   seasonweekharness --check GOLDEN --ticks LIST   exit 0 when both runs of
//                                                    every case match the file
//   seasonweekharness --write GOLDEN --ticks LIST   renews the file
//   seasonweekharness --ticks LIST                  prints the runs
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/save/bram.h"
#include "core/seams/flow_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "frontend/pak.h"
#include "league/depth.h"
#include "match/fieldtext.h"
#include "match/snap.h"
#include "render/objects.h"
#include "sim/lineup.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/flow.h"
#include "sim/injury.h"
#include "sim/injurycart.h"
#include "sim/playai.h"
#include "tests/support/frameloop.h"
#include "tests/support/harness_util.h"
#include "tests/support/runplay.h"
#include "tests/support/sim_world.h"

namespace {

constexpr int kPlays = 10;
constexpr int kAlignFrames = 60;
constexpr int kPlayFrames = 360;
constexpr int kCartFrames = 1500;
constexpr std::int32_t kLine = -300;
constexpr std::uint8_t kSignature[8] = {'T', 'F', '9', '8', 0, 32, 0, 0};

PlayerId idof(int team, int slot) { return static_cast<PlayerId>(1000 * (team + 1) + slot); }

// The SINJ body from its table: u16 count, 120 entries {u16 player, u8
// kind, u8 state}, 2 spare bytes; little-endian.
std::vector<std::uint8_t> sinjbody() {
  std::vector<std::uint8_t> b(SINJ_BYTES, 0);
  const struct {
    PlayerId player;
    std::uint8_t kind, state;
  } entries[] = {{idof(0, 14), 47, 0x42}, {idof(1, 20), 75, 0x60}, {4321, 31, 0x41}};
  b[0] = 3;
  b[1] = 0;
  std::size_t at = 2;
  for (const auto& e : entries) {
    b[at] = static_cast<std::uint8_t>(e.player & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(e.player >> 8);
    b[at + 2] = e.kind;
    b[at + 3] = e.state;
    at += 4;
  }
  return b;
}

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string s;
  char two[3];
  for (std::uint8_t v : bytes) {
    std::snprintf(two, sizeof two, "%02x", v);
    s += two;
  }
  return s;
}

std::uint64_t hashframe() {
  StateHash h;
  h.addplayers();
  h.addball();
  h.add(playflags, 4);
  h.add(static_cast<std::uint32_t>(cartstate), 1);
  std::int32_t cart[3];
  FLOW_cartposition(cart);
  h.add(static_cast<std::uint32_t>(cart[0]), 4);
  h.add(static_cast<std::uint32_t>(cart[1]), 4);
  for (int t = 0; t < 2; t++)
    for (const InjurySlot& s : matchteams[t].injuries) h.add(static_cast<std::uint32_t>(s.player | s.kind << 16 | s.state << 24), 4);
  h.add(randseed, 4);
  return h.h;
}

struct Result {
  std::map<int, std::uint64_t> hashes;
  std::vector<std::string> story;
  std::string saved;  // the saved SINJ body
  int injuries = 0, serious = 0, timeouts = 0, carts = 0, substitutions = 0;
  bool operator==(const Result&) const = default;
};

void note(Result* r, const std::string& line) { r->story.push_back(line); }

std::string slotline(int team) {
  std::string s = "team " + std::to_string(team) + " slots";
  for (const InjurySlot& i : matchteams[team].injuries) {
    char e[32];
    std::snprintf(e, sizeof e, " %u/%u/%02x", i.player, i.kind, i.state);
    s += e;
  }
  return s;
}

bool run(std::uint32_t seed, const std::vector<int>& ticks, Result* out) {
  SimWorld world;
  if (!world.start()) {
    std::fprintf(stderr, "seasonweekharness - the field could not be made\n");
    return false;
  }
  // The match teams: roster slot i holds player 1000 x (team + 1) + i;
  // the first 11 are on the field.
  for (int t = 0; t < 2; t++) {
    for (int i = 0; i < ROSTER_SLOTS; i++) {
      matchteams[t].ids[static_cast<std::size_t>(i)] = idof(t, i);
      if (i < FIELD_PLAYERS) matchteams[t].seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    }
    matchteams[t].timeouts = 3;
  }
  // The season store with the list.
  BRAM_init(kSignature);
  const int slot = BRAM_create(&storelayout_season);
  const std::uint16_t savedslot = storeslots[STORE_SEASON];
  storeslots[STORE_SEASON] = static_cast<std::uint16_t>(slot);
  const std::vector<std::uint8_t> body = sinjbody();
  bool ok = slot >= 0 && BRAM_writechunk("SINJ", body.data(), storeslots[STORE_SEASON]) == BRAM_FOUND &&
            INJ_loadseasonlist() == 1;
  if (!ok) std::fprintf(stderr, "seasonweekharness - the season store could not be made\n");
  INJ_loadteaminjuries();
  note(out, "at the kick-off " + slotline(0) + "; " + slotline(1));
  FLOW_setcartscene(world.playerlayer, 0xFFFF, CART_MODELENTRY);
  // The frames without the play flow: the whistle is the harness's own.
  FrameLoop loop(world, ticks);
  const int& f = loop.f;
  auto step = [&](bool end) {
    loop.step();
    const std::uint64_t h = hashframe();
    if (f % 50 == 0 || end) out->hashes[f] = h;
  };
  for (int play = 0; ok && play < kPlays; play++) {
    // Plays 0-4 in the last two minutes of the second period, 5-9 in
    // those of the fourth.
    period = play < 5 ? 2 : 4;
    clockseconds = static_cast<std::uint16_t>(110 - 20 * (play % 5));
    if (play == 0)
      runplay::start(world, seed, kLine);
    else
      runplay::lineup(kLine);
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 11; s++) PLYR_get(t, s)->durability = 0;
    for (int i = 0; i < kAlignFrames; i++) step(false);
    GAME_snap();
    SIMSEAM_takecalls();
    const int timeoutsbefore = matchteams[0].timeouts + matchteams[1].timeouts;
    for (int i = 0; i < kPlayFrames; i++) step(false);
    // The whistle: the clock runs until the end of the play is ruled.
    playflags = PF_GAMECLOCK;
    const bool hurt = injurypending != 0;
    const int team = injuryteam, slotindex = injuryslotindex;
    FLOWSEAM_takecalls();
    INJ_endplay();
    std::string line = "play " + std::to_string(play) + ":";
    if (hurt) {
      const InjurySlot& s = matchteams[team].injuries[static_cast<std::size_t>(slotindex)];
      out->injuries++;
      out->serious += injuryserious;
      line += " player " + std::to_string(s.player) + " of team " + std::to_string(team) + " hurt (" +
              INJ_kindname(s.kind) + ", state " + std::to_string(s.state) + ")";
      // The substitution put another roster slot in his place.
      if (ROSTER_lastsub(team) != injuryrosterindex) {
        out->substitutions++;
        line += ", roster slot " + std::to_string(ROSTER_lastsub(team)) + " comes in";
      }
    } else {
      line += " nobody hurt";
    }
    // The report and the substitution wait in the field text's queue
    // (nothing runs it here): "injury team roster roster wait", "sub team
    // in out wait". The queue is emptied for the next play.
    for (int i = 0; i < FTXT_queuecount(); i++) {
      const FieldTextMessage* m = FTXT_queuedmessage(i);
      const char* what = m->routine == FieldRoutine::InjuryLine         ? "injury"
                         : m->routine == FieldRoutine::SubstitutionLine ? "sub"
                                                                        : nullptr;
      if (what)
        line += "; " + std::string(what) + " " + std::to_string(m->a) + " " + std::to_string(m->b) + " " +
                std::to_string(m->c) + " " + std::to_string(m->done);
    }
    FTXT_resetqueue();
    if (matchteams[0].timeouts + matchteams[1].timeouts < timeoutsbefore) {
      out->timeouts++;
      line += "; injury timeout";
    }
    note(out, line);
    // The ruling's end lets the whistle go, else the next snap is refused.
    playflags = 0;
    whistle = 0;
    if (cartstate != 8) {
      // The harness stands for the field text showing the injury line:
      // the cart drives on.
      out->carts++;
      FLOW_markinjury();
      std::string states = "the cart:";
      int last = -1;
      for (int i = 0; i < kCartFrames && cartstate != 8; i++) {
        step(false);
        if (cartstate != last) states += " " + std::to_string(cartstate) + "@" + std::to_string(f);
        last = cartstate;
      }
      note(out, states);
    }
    step(true);
    if (play == 4) {
      INJ_periodupdate();
      note(out, "end of the half " + slotline(0) + "; " + slotline(1));
    }
  }
  if (ok) {
    INJ_periodupdate();
    INJ_recordgameinjuries();
    note(out, "recorded " + std::to_string(INJ_seasoncount()) + " entries");
    INJ_loadteaminjuries();
    INJ_healteams();
    note(out, "after the week " + std::to_string(INJ_seasoncount()) + " entries");
    INJ_saveseasonlist();
    std::vector<std::uint8_t> b(SINJ_BYTES);
    BRAM_readchunk("SINJ", b.data(), storeslots[STORE_SEASON]);
    out->saved = hex(b);
  }
  INJ_reset();
  BRAM_close(storeslots[STORE_SEASON]);
  storeslots[STORE_SEASON] = savedslot;
  MATCHTEAM_reset();
  world.stop();
  return ok;
}

bool verify(const std::string& name, const Result& r) {
  std::string why;
  if (r.injuries < 2) why += " fewer than two injuries;";
  if (r.serious < 1 || r.carts != r.serious) why += " no serious injury carted off;";
  if (r.timeouts < 1) why += " no injury timeout;";
  if (r.saved.empty()) why += " nothing saved;";
  if (!why.empty()) {
    std::fprintf(stderr, "seasonweekharness - the week of %s does not tell its story:%s\n", name.c_str(), why.c_str());
    return false;
  }
  return true;
}

std::string format(const std::string& name, const Result& r) {
  std::ostringstream s;
  s << HARNESS_hashlines(name, r.hashes);
  for (const std::string& l : r.story) s << name << " " << l << "\n";
  s << name << " injuries " << r.injuries << ", serious " << r.serious << ", carts " << r.carts << ", timeouts "
    << r.timeouts << "\n";
  for (std::size_t i = 0; i < r.saved.size(); i += 64) s << name << " SINJ " << r.saved.substr(i, 64) << "\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const HarnessOptions options = HARNESS_options(argc, argv);
  std::vector<int> recorded;
  if (options.ticks.empty() || !HARNESS_readticks("seasonweekharness", options.ticks, &recorded)) {
    std::fprintf(stderr, "usage: seasonweekharness [--check FILE | --write FILE] --ticks LIST\n");
    return 2;
  }
  struct Case {
    std::string name;
    std::uint32_t seed;
    std::vector<int> ticks;
  };
  // The injuries are drawn by chance at each hard contact, so a case's
  // story hangs on its seed and on where every man stands when the play
  // starts: the seeds are ones whose week holds at least two injuries, one
  // of them serious (1 and 16 since the players drift toward huddles about
  // the dead ball between plays instead of toward midfield).
  const std::vector<Case> cases = {{"constant", 1u, {2}}, {"recorded", 16u, recorded}};
  std::string result;
  bool ok = true;
  for (const Case& c : cases) {
    Result first;
    if (HARNESS_twice("seasonweekharness", c.name, [&](Result* r) { return run(c.seed, c.ticks, r); }, &first) !=
        TwoRuns::Agree)
      return 1;
    if (!verify(c.name, first)) ok = false;
    result += format(c.name, first);
  }
  return HARNESS_conclude("seasonweekharness", ok, options.write, options.check,
                        "# Season-week harness: case, frame and state hash; the plays' injuries, reports, timeouts and "
                        "the cart; the saved SINJ body.",
                        result);
}
