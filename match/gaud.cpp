/*
 * Turns the state of the running match into crowd, contact and speech sounds. GAUD_frame derives
 * the ambient sounds, the crowd loops and the opening remarks from the down, the field position,
 * the score and the clock, while the match flow calls the event functions for hits, reactions, the
 * sweep and pauses. They share one record, g, whose flags remember which loops were started, so
 * that repeated frames neither restart nor stop them again. GAUD_init rearms what happens once a
 * match, GAUD_picksoundset chooses the two crowd beds that GAUD_crowdbed swaps later, and
 * GAUD_matchstart clears the counters and starts the music.
 */
#include "core/gamemode.h"
#include "match/gaud.h"

#include <algorithm>
#include <iterator>

#include "audio/aud.h"
#include "audio/sndoutput.h"
#include "audio/sndtrack.h"
#include "audio/speech.h"
#include "core/appstate.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/proc.h"
#include "core/random.h"
#include "sim/seams/contact_seam.h"
#include "core/gamemain.h"
#include "core/seams/simplay_seam.h"
#include "match/cue.h"
#include "match/replayplay.h"
#include "league/season.h"
#include "league/matchteam.h"
#include "league/stadium.h"
#include "match/camera.h"
#include "match/game.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/coach.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "sim/lineup.h"

// Phases 0 and 3 silence the crowd loops and phase 1 lets the opening remarks through; phase 2 by
// itself does not stop the loops.
std::uint16_t gaudcallphase = 0;
std::uint8_t gaudkeysblocked = 0;

namespace {

constexpr int kChant = 59;
constexpr int kCheer = 62;
constexpr int kSweep = 65;
constexpr int kRain = 33;
constexpr int kBigHit = 26;
constexpr int kAmbientFirst = 47;

// F1-F10, F11, F12; -1 and -2 alternate 1159/1160 and 1161/1162.
constexpr std::int32_t kPhrases[12] = {1138, 1145, 1156, 1157, 1169, 1177, 1083, 1090, 1092, 1158, -1, -2};

struct ReactionEntry {
  std::uint16_t effect;  // 0xFFFF: nothing
  std::uint16_t volume;
};
// The draw runs over count, so count must match the entries filled in: an unfilled entry is effect
// 0 at volume 0, not the 0xFFFF that means nothing.
struct ReactionRow {
  std::uint16_t count;
  ReactionEntry entries[3];
};
// Rows 1-6 are not used by the match.
constexpr ReactionRow kReactions[GAUD_REACTIONROWS] = {
    {2, {{45, 127}, {46, 127}}},
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {2, {{0, 127}, {1, 127}}},
    {2, {{4, 127}, {5, 127}}},
    {3, {{0, 127}, {1, 127}, {4, 127}}},
    {2, {{42, 126}, {43, 126}}},
    {3, {{40, 126}, {41, 126}, {44, 126}}},
    {1, {{27, 90}}},
};

// Kept as one record so that GAUD_reset can restore every field by assigning a fresh one.
// GAUD_init and clearmatchstate each clear only a part; the crowd level, the beds and the section
// survive both.
struct Gaud {
  std::uint8_t crowdlevel = 90;  // the options' default until they are read
  std::int32_t ambientcountdown = 50;
  // -1 equals none of the draws 0 to 9, so the first ambient sound is unrestricted.
  std::int32_t lastambient = -1;
  std::uint32_t keyguard = 0;
  std::uint8_t toggles[2] = {0, 0};
  bool introdone = false;
  bool sweeping = false;
  bool sweptonce = false;
  std::uint32_t sweepangle = 0;
  bool chant = false;
  bool cheer = false;
  std::uint32_t lasthit = 0;
  // Contacts since the last play ended; it stops counting at 5.
  int hits = 0;
  std::int32_t lasthiteffect = -1;
  // One row for each group of groupof, one column for each of its five variants; nonzero means
  // used in the current round.
  std::uint16_t hitflags[5][5] = {};
  // Roar processes still waiting, at most GAUD_MAXROARS.
  int roars = 0;
  std::int32_t beds[2] = {0, 0};
  std::int32_t bedinslot = 0;
  int section = 1;
};
Gaud g;

bool practice() { return FE_gamemode == FEMODE_PRACTICE; }
bool surround() {
  const int mode = AUD_getoutputmode();
  return mode == 0 || mode == 3;
}
bool raining() { return matchweather == 1; }

// At the default level 90 a factor of 95 gives 95 * 90 / 128 = 66.
int levelof(int factor) { return std::clamp(g.crowdlevel * factor / 128, 0, 127); }

// Quarter 1 keeps the crowd quiet while more than 7/10 of the quarter is
// left, except in the playoffs.
bool earlyquiet() {
  // The division comes first and drops the remainder: a quarter length of 905 gives 90 * 7 = 630,
  // and the crowd stays quiet while the clock shows more than that.
  if (period != 1) return false;
  if (FE_gamemode == FEMODE_SEASON && seasonrec.week >= 17) return false;
  return clockseconds > quarterlength / 10 * 7;
}

void stopchant() {
  if (!g.chant) return;
  AUD_stopeffect(kChant);
  g.chant = false;
}

// Only a running cheer is stopped: a stop every quiet frame would send a
// sound message to the peer every frame.
void stopcheer(bool always = false) {
  // The match end passes always, so the effect is stopped there even when the flag is already
  // clear.
  if (!g.cheer && !always) return;
  // homecheer sets the flag in every output mode but plays the effect only in these, so the stop
  // has the same condition.
  if (surround()) AUD_stopeffect(kCheer);
  g.cheer = false;
}

// Called every frame while its situation lasts, so 31 chances in 100 start the chant soon rather
// than at once. The draw comes before the flag test: a running chant still uses up a random number
// on each call, and swapping the two would change how many are drawn.
void chantrule() {
  if (earlyquiet()) return;
  if (static_cast<int>(SYS_randrange(100)) <= 30 && !g.chant) {
    AUD_playeffect(kChant, GAUD_scalevolume(105), 16);
    g.chant = true;
  }
}

void homecheer() {
  if (earlyquiet()) return;
  if (static_cast<int>(SYS_randrange(100)) <= 30 && !g.cheer) {
    if (surround()) AUD_playeffect(kCheer, levelof(95), 16);
    // The music jumps in every output mode, even where the cheer effect is not played; the flag
    // keeps the jump from repeating each frame.
    AUD_musicjump(12);
    g.cheer = true;
  }
}

void roarprocess(Process* self) {
  AUD_musicjump(11);
  PROC_remove(self);
  // clearmatchstate zeroes the count without removing waiting processes, so a late roar must not
  // take it below zero.
  if (g.roars > 0) g.roars--;
}

void queueroar() {
  if (g.roars >= GAUD_MAXROARS || practice()) return;
  // Counted only when the process was added, since only the process lowers the count again; a
  // failed add would otherwise use up a place for good.
  if (PROC_add(roarprocess, 1, 30)) g.roars++;
}

// Maps a base effect to its row of hitflags. Base 6, used for the first contacts of a play, falls
// into row 0 with any base not listed.
int groupof(int base) {
  switch (base) {
    case 10: return 1;
    case 14: return 2;
    case 18: return 3;
    case 22: return 4;
    default: return 0;
  }
}

// Whom the hits are heard by: the camera's subject in the player view,
// else the carrier when a human runs with him or no human plays, else the
// first human's player on offense, then on defense.
DisplayObject* listener() {
  // The focus may be null; GAUD_hitsound then plays the contact unplaced, as it does when no
  // listener is found.
  if (matchcamera.mode == 5) return matchcamera.focus;
  COACH_findhumans();
  const bool humans = coachcaptains[0] != 0 || coachcaptains[1] != 0;
  if (ballcarrier && ballcarrier->model && ((ballcarrier->controller & CTL_HUMAN) || !humans))
    return ballcarrier->model;
  for (std::uint16_t captain : coachcaptains) {
    if (!captain) continue;
    // Taking CTL_HUMAN off and masking leaves the index into controlledplayers. An empty slot, or
    // a player without a model, passes the search on to the next captain.
    const FieldPlayer* p = controlledplayers[(captain - CTL_HUMAN) & CTL_SLOTMASK];
    if (p && p->model) return p->model;
  }
  return nullptr;
}

// Keeps a sound from coming straight from either side, 1024 or 3072 in a turn of 4096, by moving
// it to the edge of the surrounding range: 700 becomes 512 and 1300 becomes 1536. Exactly 1024
// meets the first test and goes to 512.
int foldangle(int a) {
  if (a >= 512 && a <= 1024) return 512;
  if (a >= 1024 && a <= 1536) return 1536;
  if (a >= 2560 && a <= 3072) return 2560;
  if (a >= 3072 && a <= 3584) return 3584;
  return a;
}

void introremarks() {
  if (g.introdone || gaudcallphase != 1 || practice()) return;
  // Set before the kick test, so only the first frame of phase 1 counts: if that play is no kick,
  // the remarks are not tried again this match.
  g.introdone = true;
  if (!(playflags & PF_KICKPLAY)) return;
  const int off = offenseteam & 1;
  if (down != 4 && down != -1) {
    if (clockseconds > 10 && ROSTER_teamhascommand(off, 33)) CUE_dispatch(2, 40);
    if (ROSTER_teamhascommand(off, 32)) CUE_dispatch(2, 39);
  } else if (down == 4 && ROSTER_teamhascommand(off, 32)) {
    // The scoreless case is tested first: a team behind 0 to 35 in period 3 gets variant 0, not
    // the variant for trailing by 28 or more.
    const int ours = matchteams[off].score;
    const int theirs = matchteams[off ^ 1].score;
    if (ours == 0 && period >= 3)
      CUE_dispatch(2, 41, 0);
    else if (theirs - ours >= 28)
      CUE_dispatch(2, 41, 1);
  }
}

void ambient() {
  g.ambientcountdown -= static_cast<std::int32_t>(frameticks);
  if (g.ambientcountdown > 0) return;
  std::int32_t w;
  do {
    w = static_cast<std::int32_t>(SYS_randrange(10));
  } while (w == g.lastambient);
  g.lastambient = w;
  // Never from straight ahead, where it would seem to come from the field.
  std::uint32_t angle = SYS_random() & 0xFFFF;
  // Shifts the two ends inward by 0x1000, so the result lies between 0x1000 and 0xEFFF: 0x0800
  // becomes 0x1800 and 0xF800 becomes 0xE800.
  if (angle <= 0x1000)
    angle += 0x1000;
  else if (angle >= 0xEFFF)
    angle -= 0x1000;
  const int distance = static_cast<int>(SYS_randrange(8192));
  AUD_playeffectat(kAmbientFirst + w, GAUD_scalevolume(127), static_cast<int>(angle), distance);
  // The next sound comes 360 to 479 ticks later, against 50 for the first one; ticks by which the
  // countdown overshot zero are not carried over.
  g.ambientcountdown = 360 + static_cast<std::int32_t>(SYS_randrange(120));
}

void crowdloops() {
  const bool quiet = down == 0 || down == -1 || (playflags & PF_POSSCHANGED) || RPLY_moved() != 0 ||
                     pcallstate != 0 || gaudcallphase == 0 || gaudcallphase == 3;
  if (quiet) {
    stopchant();
    stopcheer();
    return;
  }
  // Each rule below both tries to start its loop and claims it for this frame. A loop that no rule
  // claimed is stopped at the end, so a new rule must set its keep flag or its sound ends in the
  // same frame.
  bool keepchant = false;
  bool keepcheer = false;
  const bool away = offenseteam == 1;
  const bool deep = scrimmagey > UNITS(400);
  const int margin = static_cast<int>(matchteams[0].score) - static_cast<int>(matchteams[1].score);
  if (down == 3 && away) {
    chantrule();
    keepchant = true;
  }
  if (down == 3 && !away) {
    homecheer();
    keepcheer = true;
  }
  // On a third down this case adds to the one above, so chantrule runs twice in the frame and the
  // chant has two chances to start.
  if (deep && away && margin >= -6 && margin <= 6) {
    chantrule();
    keepchant = true;
    homecheer();
    keepcheer = true;
  }
  if (deep && !away) {
    homecheer();
    keepcheer = true;
  }
  if (g.cheer && !keepcheer) stopcheer();
  if (g.chant && !keepchant) stopchant();
}

// Leaves the chant flag, the ambient countdown and the once-a-match flags to GAUD_init, so a match
// start needs both.
void clearmatchstate() {
  for (auto& row : g.hitflags) std::fill(std::begin(row), std::end(row), 0);
  g.lasthit = 0;
  g.hits = 0;
  g.roars = 0;
  gaudcallphase = 0;
  g.sweeping = false;
  g.keyguard = 0;
  g.cheer = false;
  g.toggles[0] = g.toggles[1] = 0;
  g.lasthiteffect = -1;
  gaudkeysblocked = 1;
}

// The bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does not shift
// into the sign of an int.
std::int32_t get32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
void put32(std::uint8_t* p, std::int32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

}  // namespace

// ---- Levels ------------------------------------------------------------------------------

void GAUD_setcrowdvolume(int volume) { g.crowdlevel = static_cast<std::uint8_t>(std::clamp(volume, 0, 127)); }
int GAUD_crowdvolume() { return g.crowdlevel; }

int GAUD_scalevolume(int v) {
  // At level 90 a volume of 127 gives 11430 / 128 = 89. Nothing but 128 is capped from above, so
  // callers should keep v within 127.
  const int scaled = v * g.crowdlevel / 128;
  if (scaled == 128) return 127;
  return std::max(scaled, 0);
}

// ---- Match start and end -------------------------------------------------------------

void GAUD_init() {
  // Only this and GAUD_reset clear sweptonce and introdone; without the call a second match would
  // have neither the sweep nor the opening remarks.
  g.sweptonce = false;
  g.sweeping = false;
  g.chant = false;
  g.cheer = false;
  g.lastambient = -1;
  g.ambientcountdown = 50;
  g.introdone = false;
}

void GAUD_picksoundset() {
  if (!AUD_view().present || AUD_getquality() == 0) return;
  // The span refers to the sound manager's own row, so the assignments below change that row in
  // place.
  const std::span<SoundSetEntry, AUD_MATCHSETENTRIES> row = AUD_matchsoundset();
  if (AUD_getoutputmode() == 3) {
    int level;
    int parameter = 13;
    if (STAD_currentflags() & 4) {
      level = 70;
      parameter = 30;
    } else {
      level = STAD_hometeam(STAD_current()) == 9 ? 110 : 90;
    }
    SND_setreverb(0, level, parameter, -1, -1);
    // If the reverb request reports -1, one with zero values is set in its place.
    if (SND_reverbresult() == -1) SND_setreverb(0, 0, 0, 0, -1);
    row[1].id = 1;
    row[4].id = 3;
    row[5].id = 11 + static_cast<std::int32_t>(SYS_randrange(4));
  } else {
    row[1].id = 0;
    row[4].id = 2;
    row[5].id = 7 + static_cast<std::int32_t>(SYS_randrange(4));
  }
  // Two of the three crowd beds, the larger the home crowd's.
  const int i = static_cast<int>(SYS_randrange(3));
  int j;
  // Redraws until the two beds differ, which leaves one of the three unused.
  do {
    j = static_cast<int>(SYS_randrange(3));
  } while (j == i);
  const std::uint16_t archive = AUD_view().archive;
  // Entry sizes are rounded up to a multiple of 4, so 4097 counts as 4100. Without an archive both
  // sizes are 0, and a tie makes j the home bed.
  const auto size = [&](int n) {
    return archive == PACK_NONE ? 0u : (PACK_entrysize(archive, static_cast<std::uint32_t>(4 + n)) + 3u) & ~3u;
  };
  const int first = size(i) > size(j) ? i : j;
  const int second = first == i ? j : i;
  g.beds[0] = 4 + first;
  g.beds[1] = 4 + second;
  row[3].id = g.beds[0];
  // Must agree with the bed just put in the row, because GAUD_crowdbed skips a side it believes is
  // already in place.
  g.bedinslot = 0;
}

void GAUD_matchstart() {
  // Runs before the practice test, so practice too starts with phase 0 and the function keys
  // blocked.
  clearmatchstate();
  if (practice()) return;
  AUD_musicstart(g.crowdlevel);
  SND_setmusicvolume(g.crowdlevel);
  int section = 1;
  if (FE_gamemode == FEMODE_SEASON) {
    if (seasonrec.week == 17 || seasonrec.week == 18)
      section = 2;
    else if (seasonrec.week == 19)
      section = 3;
    else if (seasonrec.week == 20)
      section = 4;
  }
  g.section = section;
  AUD_musicjump(section);
  // The rain has a fixed volume and does not follow the crowd level.
  if (raining()) AUD_playeffect(kRain, 70, 16);
}

void GAUD_matchstop() {
  if (practice()) return;
  stopcheer(true);
  stopchant();
  AUD_musicstop();
  // The weather is asked again instead of a flag, so matchweather must keep its value until this
  // has run.
  if (raining()) AUD_stopeffect(kRain);
}

// ---- Each frame ----------------------------------------------------------------------

void GAUD_functionkeys(const InputState* state) {
  // The guard is tested once on entry, so two keys pressed in the same frame both pass. As
  // keyguard starts at 0, no phrase is possible before the game clock reaches 30.
  if (gaudkeysblocked || gameclock < g.keyguard + GAUD_KEYGUARD) return;
  const int device = keyboarddevice & 0xFF;
  for (int key = INPUT_nextpressed(device, 0, state, 0); key != 0; key = INPUT_nextpressed(device, key, state, 0)) {
    int index;
    // Keys 59 to 68 become 0 to 9, and 87 and 88 become 10 and 11 (88 - 77 = 11); other keys are
    // skipped.
    if (key >= 59 && key <= 68)
      index = key - 59;
    else if (key == 87 || key == 88)
      index = key - 77;
    else
      continue;
    std::int32_t w = kPhrases[index];
    if (w == -1 || w == -2) {
      std::uint8_t& t = g.toggles[w == -1 ? 0 : 1];
      // Flipped before it is read, so from a cleared state the first press gives 1160 or 1162 and
      // the second 1159 or 1161.
      t ^= 1;
      w = w == -1 ? (t ? 1160 : 1159) : (t ? 1162 : 1161);
    }
    if (w == 0) continue;
    g.keyguard = gameclock;
    // With a local network player nothing is spoken here: the phrase goes out as message 67, and
    // GAUD_receivephrase speaks it where it arrives.
    if (NetPlayer* me = NETG_localplayer()) {
      std::uint8_t m[GAUD_PHRASEBYTES];
      GAUD_phrasemessage(m, w);
      NETG_sendto(me, m, static_cast<int>(GAUD_PHRASEBYTES));
    } else {
      SPEECH_stop();
      SPEECH_play(w);
    }
  }
}

void GAUD_frame() {
  // Comes before the practice test, so the slots are serviced in practice too.
  AUD_serviceslots();
  if (practice()) return;
  if (g.sweeping && surround()) {
    // 312 of 65536 a frame takes the sweep round in about 210 frames; the mask wraps it.
    g.sweepangle = (g.sweepangle + 312) & 0xFFFF;
    AUD_moveeffect(kSweep, static_cast<int>(g.sweepangle), 2048);
  }
  GAUD_functionkeys(nullptr);
  if (appmode.current == GAME_clientframe) return;  // the host's sounds arrive mirrored
  introremarks();
  ambient();
  crowdloops();
}

// ---- Called by the flow ----------------------------------------------------------------

void GAUD_reaction(int row) {
  if (practice() || row < 0 || row >= GAUD_REACTIONROWS) return;
  const ReactionRow& r = kReactions[row];
  // An empty row leaves here, so that no draw out of 0 is asked for.
  if (r.count == 0) return;
  const ReactionEntry& e = r.entries[SYS_randrange(r.count)];
  if (e.effect == 0xFFFF) return;
  AUD_playeffect(e.effect, e.volume, 16);
}

void GAUD_injuryreaction(int cue) {
  static constexpr ReactionRow kSerious{2, {{45, 127}, {46, 127}}};
  static constexpr ReactionRow kLighter{1, {{45, 96}}};
  if (practice() || (cue != 3 && cue != 4)) return;
  const ReactionRow& r = cue == 3 ? kSerious : kLighter;
  const ReactionEntry& e = r.entries[SYS_randrange(r.count)];
  AUD_playeffect(e.effect, e.volume, 16);
}

void GAUD_afterplay() {
  // The phase and the hit count are renewed in practice as well. The cheer is left for crowdloops
  // to end.
  gaudcallphase = 2;
  g.hits = 0;
  if (practice()) return;
  stopchant();
  if (g.sweeping) {
    AUD_stopeffect(kSweep);
    g.sweeping = false;
  }
}

void GAUD_startsweep() {
  if (practice() || g.sweptonce) return;
  g.sweptonce = true;
  g.sweeping = true;
  // Output mode 3 plays the sweep whatever the draw; the others have one chance in eight.
  const bool draw = SYS_randrange(8) == 3;
  if (!draw && AUD_getoutputmode() != 3) return;
  // Starts at three quarters of a turn where GAUD_frame moves it on, and stays at 0 elsewhere.
  g.sweepangle = surround() ? 0xC000 : 0;
  AUD_playeffectat(kSweep, GAUD_scalevolume(90), static_cast<int>(g.sweepangle), 2048);
}

void GAUD_crowdbed(int side) {
  if (practice() || side < 0 || side > 1) return;
  // A request refused during speech does not change bedinslot, so the caller can simply ask again.
  if (side == g.bedinslot || SPEECH_state() != 0) return;
  g.bedinslot = side;
  AUD_setslotsample(2, g.beds[side]);
}

int GAUD_pickhit(int base) {
  std::uint16_t* flags = g.hitflags[groupof(base)];
  // The round must be cleared before the draw: with all five flags set the loop below would never
  // end. With only the third flag free, base 10 gives 12, and the next call starts a new round in
  // which 12 may come up at once.
  if (std::all_of(flags, flags + 5, [](std::uint16_t f) { return f != 0; })) std::fill(flags, flags + 5, 0);
  int i;
  do {
    i = static_cast<int>(SYS_randrange(5));
  } while (flags[i]);
  flags[i] = 1;
  g.lasthiteffect = base + i;
  return base + i;
}

void GAUD_hitsound(DisplayObject* object, int strength, int kind, int flags) {
  if (practice() || !(playflags & PF_LIVE)) return;
  const bool big = (flags & 1) != 0;
  // A stored time ahead of the clock means the clock was set back, so it is dropped before the
  // difference is taken.
  if (g.lasthit > gameclock) g.lasthit = 0;
  // A big hit passes the 15-unit gap but still renews it for the contacts that follow.
  if (gameclock - g.lasthit < 15 && !big) return;
  g.lasthit = gameclock;
  // A volume left at 0 marks a kind that makes no sound.
  int low = 0, high = 0, volume = 0;
  if (kind == 0) low = 10, high = 14, volume = 120;
  if (kind == 1) low = 18, high = 18, volume = 120;
  // The first five contacts of a play use base 6 for light and heavy alike, whatever the kind
  // chose above.
  if (g.hits < 5) {
    g.hits++;
    low = high = 6;
  }
  if (volume == 0) return;  // a silent kind

  DisplayObject* ear = object ? listener() : nullptr;
  if (ear) {
    int effect;
    if (strength > 45 || big) {
      effect = GAUD_pickhit(high);
      if (strength > 47 && big) {
        queueroar();
        if (SYS_randrange(100) < 15) CUE_dispatch(2, 34);
      }
    } else {
      effect = GAUD_pickhit(low);
    }
    if (ear == object) {
      if (big) AUD_playeffect(kBigHit, 100, 16);
      AUD_playeffect(effect, big ? 127 : 120, 16);
      return;
    }
    // Points from the listener to the contact; the camera's angle is taken off next, so the
    // direction is relative to the view.
    const Vector v{object->x - ear->x, object->y - ear->y};
    std::uint16_t angles[3] = {0, 0, 0};
    if (fieldview) VIEW_getangles(fieldview, angles);
    int angle = VEC_angle(&v) - static_cast<int>(angles[1]);
    if (fieldview && VIEW_isreversed(fieldview)) angle -= 0x7FF;
    // The mask brings a negative difference into 0 to 4095 (-100 becomes 3996), which foldangle's
    // ranges rely on.
    angle = foldangle(angle & 0xFFF);
    // Each 2^20 of length costs 2 of volume: 10 steps leave 107, and from 64 steps on the cap of
    // 127 leaves 0.
    int distancevolume = std::min((VEC_length(&v) >> 20) * 2, 127);
    // A big hit ignores place and distance and sounds from straight ahead at full volume.
    if (big) {
      AUD_playeffect(kBigHit, 100, 16);
      angle = 0;
      distancevolume = 0;
    }
    // Angles of 4096 a turn become the sound manager's 65536 a turn: 512 becomes 0x2000.
    AUD_playeffectat(effect, 127 - distancevolume, angle * 16, 0);
    return;
  }
  // Without a listener the contact is not placed. The high base needs a big hit above 47 here,
  // while a listener gets it from either a big hit or a strength above 45.
  int base = low;
  if (strength > 47 && big) {
    queueroar();
    base = high;
  }
  const int effect = GAUD_pickhit(base);
  // 8 to 23, scattered around the 16 used for unplaced effects; both sounds of a big hit share it
  // so they seem to come from one spot.
  const int pan = 8 + static_cast<int>(SYS_randrange(16));
  if (big) {
    AUD_playeffect(kBigHit, 100, pan);
    AUD_playeffect(effect, 127, pan);
  } else {
    AUD_playeffect(effect, volume, pan);
  }
}

// The flags stay set while the effects stop; GAUD_resume reads them to know what to bring back.
void GAUD_pause() {
  AUD_musicfadeout(50);
  if (g.sweeping) AUD_stopeffect(kSweep);
  if (g.chant) AUD_stopeffect(kChant);
  if (g.cheer && surround()) AUD_stopeffect(kCheer);
}

void GAUD_resume() {
  AUD_musicfadein(50);
  if (practice()) return;
  if (g.sweeping) AUD_playeffectat(kSweep, levelof(90), static_cast<int>(g.sweepangle), 2048);
  if (g.chant) {
    // chantrule starts nothing while the flag is set. It still draws, so the chant may stay silent
    // until crowdloops starts it again, whereas the cheer returns at once.
    g.chant = false;
    chantrule();
  }
  if (g.cheer && surround()) AUD_playeffect(kCheer, levelof(95), 16);
}

void GAUD_stoploop() {
  if (practice()) return;
  stopchant();
}

// The draw is 0 to 99, so 0 percent never succeeds and 100 always does.
int GAUD_chance(int, int percent) { return static_cast<int>(SYS_randrange(100)) < percent ? 1 : 0; }

void GAUD_sideleft() {
  // 0xF800 lies 0x0800 short of a full turn, the mirror image of the angle in GAUD_sideright.
  if (!practice()) AUD_playeffectat(37, 110, 0xF800, 0);
}
void GAUD_sideright() {
  if (!practice()) AUD_playeffectat(38, 110, 0x0800, 0);
}

// ---- Message 67 --------------------------------------------------------------------------

void GAUD_phrasemessage(std::uint8_t out[GAUD_PHRASEBYTES], std::int32_t phrase) {
  // Written byte by byte, so neither padding nor the machine's byte order matters: phrase 1160
  // (0x488) goes out as 88 04 00 00 from offset 1, and the -1 fills offsets 5 to 8.
  out[0] = GAUD_PHRASEMSG;
  put32(out + 1, phrase);
  put32(out + 5, -1);
}

int GAUD_receivephrase(std::span<const std::uint8_t> m) {
  // The size is tested first, so an empty message is never indexed. Both checks return before
  // SPEECH_stop, so a dropped message does not cut off speech already playing.
  if (m.size() != GAUD_PHRASEBYTES || m[0] != GAUD_PHRASEMSG) {
    errorf("GAUD_receivephrase - MESSAGE OF %zu BYTES DROPPED: NOT A PHRASE MESSAGE\n", m.size());
    return 0;
  }
  const std::int32_t phrase = get32(m.data() + 1);
  if (phrase < 0 || phrase >= SPEECH_PHRASES || get32(m.data() + 5) != -1) {
    errorf("GAUD_receivephrase - PHRASE %d DROPPED: NOT A PHRASE OF THE BANK\n", phrase);
    return 0;
  }
  const std::int32_t list[2] = {phrase, -1};
  SPEECH_stop();
  SPEECH_playlist(list);
  return 1;
}

// ---- Tests -------------------------------------------------------------------------------

GaudView GAUD_view() {
  GaudView v{};
  v.ambientcountdown = g.ambientcountdown;
  v.lastambient = g.lastambient;
  v.keyguard = g.keyguard;
  v.toggles[0] = g.toggles[0];
  v.toggles[1] = g.toggles[1];
  v.introdone = g.introdone;
  v.sweeping = g.sweeping;
  v.sweptonce = g.sweptonce;
  // The angle is kept masked to 16 bits, so the narrowing loses nothing.
  v.sweepangle = static_cast<std::uint16_t>(g.sweepangle);
  v.chant = g.chant;
  v.cheer = g.cheer;
  v.lasthit = g.lasthit;
  v.hits = g.hits;
  v.lasthiteffect = g.lasthiteffect;
  for (int r = 0; r < 5; r++)
    for (int c = 0; c < 5; c++) v.hitflags[r][c] = g.hitflags[r][c];
  v.roars = g.roars;
  v.beds[0] = g.beds[0];
  v.beds[1] = g.beds[1];
  v.bedinslot = g.bedinslot;
  v.section = g.section;
  return v;
}

void GAUD_reset() {
  // Waiting roars have to be removed along with the count, or they would still make the music jump
  // after the reset.
  PROC_removefn(roarprocess);
  g = Gaud{};
  gaudcallphase = 0;
  gaudkeysblocked = 0;
}
