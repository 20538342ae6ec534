/*
 * Shows the recorded play again on the live field, either under a viewer's controls in RPLY_play
 * or as a self-running shot in RPLY_run. Both loop until they end, and the game waits meanwhile.
 * They set the live field aside in LiveField, copy the recording into a ReplayTrack, and on each
 * pass turn a position in 256ths of a tick into two frames and a fraction for the placing routines
 * that network snapshots also use. The rules for speed, zoom, picking and shots work on plain
 * values, while the loops and cameras share one static PlayState. Frames are meant for an
 * unreversed view, so the field is saved before the reversal is cleared, and facings go back only
 * once it is restored.
 */
#include "core/gamemode.h"
#include "match/fieldside.h"
#include "match/replayplay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "match/seams/matchstart_seam.h"
#include "core/fixed.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/random.h"
#include "core/safediv.h"
#include "core/seams/fieldplayer_seam.h"
#include "render/3d/playermodel.h"
#include "match/seams/playcall_seam.h"
#include "net/lobbywire.h"
#include "league/matchteam.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "render/2d/presenthelp.h"
#include "net/netgame.h"
#include "match/cameramodes.h"
#include "match/fieldmarks.h"
#include "match/game.h"
#include "match/gamestart.h"
#include "match/label.h"
#include "match/labelreplay.h"
#include "match/playselect.h"
#include "match/replay.h"
#include "match/replaynet.h"
#include "match/stadium.h"
#include "core/buildkind.h"
#include "core/seams/camera_seam.h"
#include "render/2d/sprite.h"
#include "render/2d/spritebank.h"
#include "render/images/font.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/ball.h"
#include "match/closeup.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/lookat.h"
#include "sim/officials.h"
#include "sim/overlay.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"
#include "audio/speech.h"
#include "ui/pointer.h"

// Together with the view's reversal, this decides in resetcamera which way the instant replay
// first looks.
std::uint8_t replaymenuteam = 0;

namespace {

// Whole field units to the 16.16 form that objects and cameras use.
constexpr std::int32_t units(std::int32_t v) { return v * 65536; }

// The recording is a ring of RPLY_FRAMES frames, so stepping past either end comes round to the
// other.
int nextframe(int i) { return i + 1 == RPLY_FRAMES ? 0 : i + 1; }
int prevframe(int i) { return i == 0 ? RPLY_FRAMES - 1 : i - 1; }

// Sequence and bank must both agree, as a sequence number has its meaning within a bank.
bool sameanim(const FieldObject& a, const FieldObject& b) { return a.sequence == b.sequence && a.bank == b.bank; }

}  // namespace

// ---- The playback track ---------------------------------------------------------------

void ReplayTrack::load(const ReplayRecorder& r) {
  // All frames are copied out, so playback can alter its copies without touching the recorder.
  // With no recording the track stays empty and its users test for that.
  frames_.clear();
  oldest_ = next_ = 0;
  if (!r.allocated()) return;
  frames_.resize(RPLY_FRAMES);
  for (int i = 0; i < RPLY_FRAMES; i++) r.loadframe(i, frames_[static_cast<std::size_t>(i)]);
  // Both indices are used on frames_ without further tests, so they are forced into range here.
  oldest_ = std::clamp(r.oldest(), 0, RPLY_FRAMES - 1);
  next_ = std::clamp(r.next(), 0, RPLY_FRAMES - 1);
}

// An index out of range counts as no time, which covers the empty track.
int ReplayTrack::ticks(int i) const {
  if (i < 0 || i >= static_cast<int>(frames_.size())) return 0;
  return frames_[static_cast<std::size_t>(i)].header.ticks;
}

// Adds up frame lengths from the oldest until the position is covered; a is the frame it falls in
// and b the next. With frames of 6 ticks, each worth 1536, position 2000 falls in the second
// frame: 464 / 6 gives fraction 77 of 256.
ReplaySpot ReplayTrack::locate(std::int32_t position) const {
  ReplaySpot s;
  s.a = s.b = oldest_;
  if (position < 0) position = 0;
  if (empty()) {
    // Any position after the start is already past the end of an empty track.
    s.held = position > 0;
    return s;
  }
  std::int32_t sum = 0, start = 0;
  int at = oldest_;
  // At most once round the ring: the walk ends on the frame before the
  // write index.
  for (int guard = 0; sum < position && guard < RPLY_FRAMES; guard++) {
    start = sum;
    sum += 256 * ticks(at);
    s.a = at;
    if (nextframe(at) == next_) {
      // The newest frame has no follower, so a and b are both that frame. A position beyond its
      // end is pulled back to the end and reported as held, which is how the loops learn that the
      // recording has run out.
      s.held = sum < position;
      position = sum;
      s.b = at;
      break;
    }
    at = nextframe(at);
    s.b = at;
  }
  s.position = position;
  // The position is in 256ths of a tick, so dividing by the frame's ticks gives 256ths of the
  // frame. A position exactly on a frame's end gives 256, not 0 of the next one.
  s.fraction = s.a == s.b ? 0 : std::clamp(SAFE_div(position - start, ticks(s.a)), 0, 256);
  return s;
}

// Counts how long object i had already been in the pose of rec when frame a began, walking back
// until the pose differs, animflag is off or the oldest frame is reached. Three earlier frames of
// 6 ticks give 18.
int ReplayTrack::ticksbefore(int i, int a, const FieldObject& rec) const {
  int sum = 0;
  for (int j = a, guard = 0; j != oldest_ && guard < RPLY_FRAMES; guard++) {
    j = prevframe(j);
    const FieldObject& o = frame(j).objects[static_cast<std::size_t>(i)];
    if (!o.animflag || !sameanim(o, rec)) break;
    sum += ticks(j);
  }
  return sum;
}

// Counts how long the pose lasts from frame b on. When another pose follows, rec is rewritten to
// that one, so the caller blends towards the coming pose instead of the present one.
int ReplayTrack::ticksafter(int i, int b, FieldObject& rec) const {
  int sum = 0;
  for (int j = b, guard = 0; guard < RPLY_FRAMES; guard++) {
    const int k = nextframe(j);
    // The recording ends before the pose changes, so there is nothing to blend towards and rec
    // stays as it is.
    if (k == next_) return 0;
    const int before = sum;
    sum += ticks(j);
    const FieldObject& o = frame(k).objects[static_cast<std::size_t>(i)];
    // The last frame's ticks are left out when the object stops being animated.
    if (!o.animflag) return before;
    if (!sameanim(o, rec)) {
      rec.sequence = o.sequence;
      rec.bank = o.bank;
      return sum;
    }
    j = k;
  }
  return sum;
}

// Spreads one blend over every frame that holds the same pose, so the movement runs on smoothly
// instead of starting anew at each frame. fa and fb must be the caller's own copies, since their
// poses are rewritten.
void ReplayTrack::animpairs(const ReplaySpot& spot, FieldFrame& fa, FieldFrame& fb, ReplayPairs& pairs) const {
  const int t = ticks(spot.a);
  for (int i = 0; i < FF_OBJECTS; i++) {
    const auto k = static_cast<std::size_t>(i);
    FieldObject& ra = fa.objects[k];
    FieldObject& rb = fb.objects[k];
    auto& w = pairs[k];
    // Both ends get b's pose, so the weight between them no longer matters and the first one may
    // keep its old value.
    if (!rb.animflag) {
      ra.sequence = rb.sequence;
      ra.bank = rb.bank;
      w[1] = 4096;
      continue;
    }
    const int before = ticksbefore(i, spot.a, ra);
    if (sameanim(ra, rb)) {
      // The comparison above must come first, because this call may change rb's pose. With 6 ticks
      // before, 6 in this frame and 12 after, the weights run from 6 / 24 to 12 / 24 of 4096, so
      // from 1024 to 2048.
      const int after = ticksafter(i, spot.b, rb);
      const int whole = before + t + after;
      w[0] = static_cast<std::uint16_t>(std::clamp(SAFE_div(before * 4096, whole), 0, 4096));
      w[1] = static_cast<std::uint16_t>(std::clamp(SAFE_div((before + t) * 4096, whole), 0, 4096));
    } else {
      // The pose changes at b, so the blend is complete there. With 6 ticks before and 6 in this
      // frame, it runs from 2048 to 4096.
      w[0] = static_cast<std::uint16_t>(std::clamp(SAFE_div(before * 4096, before + t), 0, 4096));
      w[1] = 4096;
    }
  }
}

// ---- The controls ---------------------------------------------------------------------

int RPLY_nextspeed(int speed, std::uint32_t pressed, std::uint32_t released, bool machinetest) {
  // pressed and released are changes since the last pass, not states, so a held button keeps its
  // speed without being seen again. The tests run in order and a later one overrides an earlier
  // one when several buttons change together.
  if (pressed & RPLYB_FASTFORWARD)
    speed = RPLY_FASTFORWARD;
  else if (released & RPLYB_FASTFORWARD)
    speed = RPLY_PAUSE;
  if (pressed & RPLYB_REWIND)
    speed = RPLY_REWIND;
  else if (released & RPLYB_REWIND)
    speed = RPLY_PAUSE;
  // Play has no test for release: it runs on after the button is let go.
  if (pressed & RPLYB_PLAY) speed = RPLY_PLAY;
  if (pressed & RPLYB_SLOW)
    speed = speed == RPLY_PAUSE ? RPLY_SLOW : RPLY_PAUSE;
  else if (released & RPLYB_SLOW)
    speed = RPLY_PAUSE;
  // The machine test overrules every button.
  if (machinetest) speed = RPLY_TESTSHOT;
  return speed;
}

std::int32_t RPLY_advance(int speed, std::int32_t position, std::uint32_t frameticks) {
  // The cap keeps 768 * t, at most 50331648, well inside 32 bits after a very long frame.
  const auto t = static_cast<std::int32_t>(std::min<std::uint32_t>(frameticks, 1u << 16));
  switch (speed) {
    case RPLY_PLAY: return position + 256 * t;
    case RPLY_FASTFORWARD: return position + 768 * t;
    // May go below zero; ReplayTrack::locate brings it back to the start.
    case RPLY_REWIND: return position - 768 * t;
    // A quarter of a tick for each pass, however long the pass took.
    case RPLY_SLOW: return position + 64;
    default: return position;
  }
}

int RPLY_turn(int direction, std::uint32_t frameticks) {
  // A slow frame counts as 6 ticks at most, so the camera cannot swing wildly after a stall: 16 *
  // 6 is 96, while 32 * 6 is cut to 127.
  const int t = static_cast<int>(std::min<std::uint32_t>(frameticks, 6));
  return std::clamp(direction * t, -128, 127);
}

// The nearer the point is to the edge of the field, the less far the camera may draw back. The
// sums are in half units so the x slope can be one and a half: at x 200 and y 0 outside practice,
// 1600 - 3 * 40 = 1480, which is 740 units. The limit never falls below 288.
std::int32_t RPLY_zoomlimit(std::int32_t x, std::int32_t y, bool practice) {
  const auto over = [](std::int32_t v, std::int32_t from) { return std::clamp(std::abs(v) - from, 0, 256); };
  std::int32_t most = 0;
  if (practice)
    most = std::clamp(640 * 2 - 3 * over(x, 80) - 4 * over(y, 400), 288 * 2, 640 * 2);
  else
    most = std::clamp(800 * 2 - 3 * over(x, 160) - 4 * over(y, 480), 288 * 2, 800 * 2);
  return units(most) / 2;
}

std::int32_t RPLY_zoomdistance(std::int32_t requested, std::int32_t limit) {
  // The limit is applied last and so wins over the least distance of 48.
  return std::min(std::max(requested, units(48)), limit);
}

// Angles go 4096 to the turn, with up at 0 and right at 1024. Pairs are tested first, or a
// diagonal would be taken for its first single button. Up wins over down and right over left when
// both are held; -1 means no direction.
int RPLY_buttonangle(std::uint32_t held) {
  const bool up = held & RPLYB_UP, right = held & RPLYB_RIGHT, down = held & RPLYB_DOWN, left = held & RPLYB_LEFT;
  if (up && right) return 512;
  if (right && down) return 1536;
  if (down && left) return 2560;
  if (left && up) return 3584;
  if (up) return 0;
  if (right) return 1024;
  if (down) return 2048;
  if (left) return 3072;
  return -1;
}

int RPLY_pick(std::int32_t x, std::int32_t y, const ReplayPickField& f) {
  const auto reach = [&](std::int32_t px, std::int32_t py) {
    const std::int32_t dx = std::abs(px - x), dy = std::abs(py - y);
    // A cheap distance without a root, the longer side plus half the shorter: for 3 and 4 it gives
    // 4 + 1 = 5.
    return std::max(dx, dy) + std::min(dx, dy) / 2 < RPLY_PICKREACH;
  };
  // The ball wins over any player standing at the same place.
  if (reach(f.ballx, f.bally)) return RPLY_PICKBALL;
  int picked = RPLY_PICKNONE;
  for (int s = 0; s < 11; s++) {
    for (int team = 0; team < 2; team++) {
      const auto i = static_cast<std::size_t>(11 * team + s);
      if (!f.present[i] || !reach(f.players[i][0], f.players[i][1])) continue;
      // The first team 0 player in reach is taken at once. A team 1 player is only remembered, and
      // is returned if no team 0 player turns up; which of them is closest plays no part.
      if (team == 0) return static_cast<int>(i);
      picked = static_cast<int>(i);
    }
  }
  return picked;
}

const ControlConfig& RPLY_keyconfig() {
  // Keys by the controller layer's key numbers (the extended keys at 0x80
  // and above).
  static const ControlConfig config = [] {
    struct Key {
      std::uint32_t code, bit;
    };
    // Several keys may carry the same bit, as play does on three of them; the loop below gives
    // each its own binding.
    static constexpr Key keys[CTRL_BINDINGS] = {
        {0xCB, RPLYB_LEFT},        {0xCD, RPLYB_RIGHT},  {0xC8, RPLYB_UP},          {0xD0, RPLYB_DOWN},
        {0x50, RPLYB_PLAY},        {0x4F, RPLYB_REWIND}, {0x51, RPLYB_FASTFORWARD}, {0x4B, RPLYB_SLOW},
        {0x4C, RPLYB_CURSOR},      {0x4D, RPLYB_ZOOMIN}, {0x47, RPLYB_ZOOMOUT},     {0x48, RPLYB_HIDE},
        {0x01, RPLYB_EXIT},        {0x4E, 0x10000},      {0x9C, RPLYB_EXIT},        {0x03, RPLYB_PLAY},
        {0x02, RPLYB_REWIND},      {0x04, RPLYB_FASTFORWARD}, {0x05, RPLYB_SLOW},   {0x06, RPLYB_CURSOR},
        {0x07, RPLYB_ZOOMIN},      {0x08, RPLYB_ZOOMOUT}, {0x09, RPLYB_HIDE},       {0x1C, RPLYB_PLAY},
    };
    ControlConfig c{};
    for (std::size_t i = 0; i < CTRL_BINDINGS; i++) c.bindings[i] = ControlBinding{BIND_KEY, keys[i].code, keys[i].bit};
    return c;
  }();
  return config;
}

// ---- The automatic replay's shot ------------------------------------------------------

ReplayShot RPLY_shotfor(int team, int highlight, std::uint32_t draw, bool reversed, int offense) {
  // All chance comes in through draw, so the same arguments give the same shot.
  ReplayShot s;
  const int h = highlight & 0xFF;
  s.endside = team;
  if (h == 47) {
    // The yaw fields keep their defaults, since the loop of RPLY_run never calls RPLY_autocamera
    // for kind 3.
    s.kind = 3;
    s.tripody = reversed ? -RPLY_TRIPODY : RPLY_TRIPODY;
    return s;
  }
  // Three separate bits of the draw choose the swing's direction, the side and the rate. A draw of
  // 0x21 gives direction -1, base 2048 and shift 15.
  s.yawdirection = (draw & 0x20) ? -1 : 1;
  s.yawbase = (draw & 0x100) ? 0 : 2048;
  s.yawshift = 14 + static_cast<int>(draw & 1);
  s.team = offense;
  switch (h) {
    case 8:
    case 20: s.kind = 2; break;
    case 1: case 7: case 19: case 21: case 22: case 23: case 27: case 46: s.kind = 1; break;
    case 35: case 36: case 37: case 38:
      s.kind = 5;
      // Here the side comes from the recording's reversal, not from the draw.
      s.yawbase = reversed ? 0 : 2048;
      break;
    case 40: case 41: case 42: case 52:
      s.kind = 4;
      // No carrier has team -1, so the first one RPLY_possession sees always turns the shot by
      // half a turn.
      s.team = -1;
      s.yawbase = reversed ? 0 : 2048;
      // Two more places of shift make the camera swing a quarter as far.
      s.yawshift += 2;
      break;
    default: s.kind = 0; break;
  }
  // For this highlight the other side's controllers may end the replay; RPLY_run reads endside for
  // that.
  if (h == 8) s.endside = team == 0 ? 1 : 0;
  return s;
}

// The heading swings with the distance from the middle of the field. x is 16.16: 100 units shifted
// by 14 give 400, so base 2048 becomes 2448. With direction -1 and base 0, -400 is masked to 3696.
int RPLY_autoyaw(const ReplayShot& shot, std::int32_t x) {
  const std::int32_t turn = (std::abs(x) >> shot.yawshift) * shot.yawdirection;
  return (turn + shot.yawbase) & 0xFFF;
}

// Turns the shot to the other side when the ball changes hands. Storing the new team makes the
// turn happen once per change and not on every pass. Kind 1 keeps its side throughout.
void RPLY_possession(ReplayShot& shot, int carrierteam) {
  if (shot.kind == 1 || carrierteam < 0 || carrierteam == shot.team) return;
  shot.team = carrierteam;
  shot.yawbase = (shot.yawbase + 2048) & 0xFFF;
}

// ---- The match's replay ---------------------------------------------------------------

namespace {

// A field object kept while a replay shows.
struct KeptObject {
  // Null when there was nothing to keep, and putback then does nothing. The object is borrowed,
  // not owned.
  DisplayObject* object = nullptr;
  std::int32_t x = 0, y = 0, z = 0;
  std::uint32_t flags = 0;
  std::uint8_t classwords[32] = {};
  // A figure's facing lives in its class's instance, not in the class
  // words; kept in field terms (taken before the view is made plain).
  bool faced = false;
  int facing = 0;
};

// What seating a man writes into a field player (LINEUP_setfieldplayer),
// kept so that the live man gets his own values back exactly.
constexpr std::uint8_t FieldPlayer::*kSeatingBytes[] = {
    &FieldPlayer::position,   &FieldPlayer::weight,        &FieldPlayer::height,      &FieldPlayer::handedness,
    &FieldPlayer::strength,   &FieldPlayer::agility,       &FieldPlayer::awareness,   &FieldPlayer::catching,
    &FieldPlayer::carrying,   &FieldPlayer::throwpower,    &FieldPlayer::throwaccuracy, &FieldPlayer::kickpower,
    &FieldPlayer::kickaccuracy, &FieldPlayer::breaktackle, &FieldPlayer::tackling,    &FieldPlayer::impactblock,
    &FieldPlayer::passblock,  &FieldPlayer::runblock,      &FieldPlayer::durability,
};
// The bytes lie in the order of kSeatingBytes, so saving and restoring both walk that table, and a
// byte added there is covered by both.
struct KeptSeating {
  std::array<std::uint8_t, std::size(kSeatingBytes)> bytes{};
  std::int16_t speed = 0, acceleration = 0;
  std::uint16_t mass = 0;  // his model's
};

KeptSeating keepseating(const FieldPlayer& f) {
  KeptSeating k;
  for (std::size_t i = 0; i < k.bytes.size(); i++) k.bytes[i] = f.*kSeatingBytes[i];
  k.speed = f.speed;
  k.acceleration = f.acceleration;
  // The mass belongs to the model's motion and is skipped for a player without a model.
  if (f.model) k.mass = OBJ_motion(f.model).mass;
  return k;
}

void putseatingback(FieldPlayer& f, const KeptSeating& k) {
  for (std::size_t i = 0; i < k.bytes.size(); i++) f.*kSeatingBytes[i] = k.bytes[i];
  f.speed = k.speed;
  f.acceleration = k.acceleration;
  if (f.model) OBJ_motion(f.model).mass = k.mass;
}

// Everything a replay overwrites on the live field. It exists only between RPLY_saveplayers and
// RPLY_restoreplayers, so a null pointer in PlayState means nothing is set aside.
struct LiveField {
  std::array<KeptObject, FF_OBJECTS> objects{};  // players and officials
  std::array<KeptObject, 4> chainmen{};
  KeptObject downmarker;
  std::array<std::int32_t, 8> chainpositions{};
  std::int32_t markerx = 0, markery = 0;
  std::array<std::array<std::uint16_t, FIELD_PLAYERS>, 2> seats{};
  std::array<KeptSeating, FF_PLAYERS> seating{};  // by object index (team x 11 + slot)
  KeptObject ball, ballalt, shadow;
  std::uint16_t angles[3] = {};
  // Saved because both loops clear the live carrier before the first frame is shown.
  FieldPlayer* carrier = nullptr;
  bool reversed = false;
  // What a player was looking at. running stays false for one without a look, and RPLY_restorefx
  // then only releases.
  struct Look {
    bool running = false;
    DisplayObject* target = nullptr;
    std::int16_t ticks = 0;
  };
  std::array<Look, FF_PLAYERS> looks{};
  // The controllers' players and their markers, which the replayed frames
  // set from the recorded controller words.
  std::array<FieldPlayer*, CTL_SLOTS> controlled{};
  std::array<ControlSprite, UCTL_MARKERS> markers{};
  std::array<std::uint8_t, 3> cursorcolour{};
};

struct Overlay {
  bool open = false;
  DisplayLayer* layer = nullptr;  // where its pictures were made
  std::array<DisplayObject*, 4> pictures{};
  DisplayObject* strip = nullptr;
  bool keyboard = false;
  int slot = 0;
  int config = 0;  // the slot's configuration in use
  // The viewer's own bindings, held while the replay's keys take their place and given back by
  // RPLY_closeoverlay.
  ControlConfig stored{};
  bool stripshown = false;
  bool cursorpicture = false;  // the third picture shows in place of the fourth
};

// The one set of state that both loops and the small routines below work on.
struct PlayState {
  ReplayView view;
  ReplayTrack track;
  ReplayPairs pairs{};
  GameCamera camera;
  Overlay overlay;
  std::unique_ptr<LiveField> live;
  bool keeplive = true;
  bool machinetest = false;
  int testview = 0;  // the machine test's view (match/camerapresets.h)
  // Below zero leaves the choice of controller to replayslot.
  int slotwanted = -1;
  std::function<void(int)> hook;
  // The buttons of the last pass, against which presses and releases are found.
  std::uint32_t lastheld = 0;
  std::array<std::uint8_t, RPLY_BANKSLOTS * RPLY_BANKRECORDBYTES> storedbanks{};
  // The number of calls to RPLY_run, then the team, highlight and slot of the latest.
  std::array<int, 4> asked{};
  int holdcounter = 0;
  bool starthold = false;
  DisplayLayer* marklayer = nullptr;
  DisplayObject* mark = nullptr;  // the automatic replay's "REPLAY" picture
  DisplayLayer* cursorlayer = nullptr;
  DisplayObject* cursor = nullptr;  // the instant replay's cursor on the field
};

PlayState& P() {
  static PlayState p;
  return p;
}

// Maps an object number to its group: 25 is group 2, slot 3.
FieldPlayer* objectplayer(int i) {
  if (i < 11) return PLYR_get(0, i);
  if (i < 22) return PLYR_get(1, i - 11);
  return PLYR_get(2, i - 22);
}

// Gives the object behind a target number, or null when it is absent. Callers must allow for null,
// since a player may have no model.
DisplayObject* targetobject(int target) {
  if (target == RPLY_PICKBALL) return ballobject;
  if (target == RPLY_TARGETCURSOR) return P().cursor;
  if (target >= 0 && target < FF_PLAYERS) {
    FieldPlayer* p = objectplayer(target);
    return p ? p->model : nullptr;
  }
  return nullptr;
}

// Copies the state but leaves the facing to RPLY_saveplayers, which reads it through the view.
void keep(KeptObject& k, DisplayObject* d) {
  k.object = d;
  if (!d) return;
  k.x = d->x;
  k.y = d->y;
  k.z = d->z;
  k.flags = d->flags;
  std::memcpy(k.classwords, d->classwords, sizeof k.classwords);
}

void putback(const KeptObject& k) {
  DisplayObject* d = k.object;
  if (!d) return;
  d->x = k.x;
  d->y = k.y;
  d->z = k.z;
  d->flags = k.flags;
  std::memcpy(d->classwords, k.classwords, sizeof k.classwords);
}

int replayslot() {
  PlayState& p = P();
  // A slot asked for by RPLY_setslot comes first, then the first keyboard, then slot 0.
  if (p.slotwanted >= 0) return p.slotwanted;
  const int k = CTRL_firstkeyboard();
  return k >= 0 && k < 16 ? k : 0;
}

bool mustleave() {
  // Tested on every pass, so quitting or a lost link ends the replay without a button.
  const std::uint32_t status = appstatus.load();
  return status == APP_QUITTING || status == APP_CLOSEREQUESTED || LOBBY_islinkbroken();
}

// Besides naming the target, this moves the hidden cursor onto it and starts the delay that
// movecursor waits out. The cursor's place matters even when hidden, as RPLY_controls takes the
// zoom limit from it.
void settarget(int target) {
  ReplayView& v = P().view;
  v.target = target;
  if (DisplayObject* d = targetobject(target)) {
    v.cursorx = d->x;
    v.cursory = d->y;
  }
  v.cursorshown = false;
  v.delay = RPLY_CURSORDELAY;
}

// The cursor onto the target, hidden.
void putcursorback() {
  ReplayView& v = P().view;
  if (DisplayObject* d = targetobject(v.target)) {
    v.cursorx = d->x;
    v.cursory = d->y;
  }
  v.cursorshown = false;
}

void focuscamera() {
  PlayState& p = P();
  DisplayObject* focus = targetobject(p.view.target);
  // A carried ball is followed through the man who has it.
  if (p.view.target == RPLY_PICKBALL && ballcarrier && ballcarrier->model) focus = ballcarrier->model;
  p.camera.focus = focus;
}

// The player under the label: the target when it is a player, and the
// one carrying the ball in the frame on screen (the live carrier is set
// aside while a replay shows).
void labelframe() {
  PlayState& p = P();
  const int target = p.view.target;
  const FieldPlayer* player = target >= 0 && target < FF_PLAYERS ? objectplayer(target) : nullptr;
  const FieldPlayer* carrier = ballcarrier;
  if (!p.track.empty()) {
    const CarrierByte& c = p.track.frame(p.view.spot.b).carrier;
    // The recorded frame's carrier is preferred to the global one.
    if (c.team != FF_NOCARRIER) carrier = PLYR_get(c.team, c.slot);
  }
  RPLY_showlabel(player, carrier);
}

ReplayPickField pickfield() {
  ReplayPickField f;
  if (ballobject) {
    f.ballx = ballobject->x >> 16;
    f.bally = ballobject->y >> 16;
  } else {
    // Without a ball its place is set far off the field, where no pick can reach it.
    f.ballx = f.bally = 1 << 20;
  }
  for (int i = 0; i < FF_PLAYERS; i++) {
    FieldPlayer* q = objectplayer(i);
    if (!q || !q->model) continue;
    f.present[static_cast<std::size_t>(i)] = true;
    f.players[static_cast<std::size_t>(i)] = {q->model->x >> 16, q->model->y >> 16};
  }
  return f;
}

// Moves the free cursor in the camera's directions. While the delay runs or nothing is pressed it
// goes back to its target; the first move lets the target go, and later ones carry the cursor
// until it comes within reach of the ball or a player.
void movecursor(std::uint32_t held, int h, int vv) {
  PlayState& p = P();
  ReplayView& v = p.view;
  v.delay -= static_cast<int>(std::min<std::uint32_t>(frameticks, 1000));
  const int angle = RPLY_buttonangle(held);
  const bool input = h != 0 || vv != 0 || angle >= 0;
  if (v.delay > 0 || !input) {
    // Back onto the target, leaving the delay to run out: a pick starts
    // the delay, holding the cursor still does not.
    if (v.target != RPLY_TARGETCURSOR) putcursorback();
    return;
  }
  const int yaw = p.camera.angles[2];
  const int t = static_cast<int>(std::min<std::uint32_t>(frameticks, 6));
  const auto along = [](int a, std::int32_t length, std::int32_t& dx, std::int32_t& dy) {
    Vector d{};
    VEC_fromangle(a & 0xFFF, &d, length);
    dx = d.x;
    dy = d.y;
  };
  std::int32_t dx = 0, dy = 0;
  // The first move is a single step of 8 units that releases the target. With the stick alone
  // angle is -1 and counts as straight ahead.
  if (v.target != RPLY_TARGETCURSOR) {
    v.target = RPLY_TARGETCURSOR;
    along(yaw + std::max(angle, 0), units(8), dx, dy);
  } else if (h == 0 && vv == 0) {
    // Used when a direction button is held but the stick sums cancel to nothing, at 2 units a
    // tick.
    along(yaw + angle, units(2 * t), dx, dy);
  } else {
    std::int32_t hx = 0, hy = 0, vx = 0, vy = 0;
    // Two steps of one unit, a quarter turn apart, form the axes on the ground as the camera sees
    // them. The stick's values scale them: 16 moves 16 / 4 = 4 units a tick.
    along(yaw - 1024, 65536, hx, hy);
    along(yaw, 65536, vx, vy);
    dx = -(h * hx + vv * vx) / 4 * t;
    dy = -(h * hy + vv * vy) / 4 * t;
  }
  v.cursorshown = true;
  // The cursor cannot leave the field's allowed area, whichever way it was moved.
  v.cursorx = std::clamp(v.cursorx + dx, units(-RPLY_CURSORMAXX), units(RPLY_CURSORMAXX));
  v.cursory = std::clamp(v.cursory + dy, units(-RPLY_CURSORMAXY), units(RPLY_CURSORMAXY));
  const int picked = RPLY_pick(v.cursorx >> 16, v.cursory >> 16, pickfield());
  // Snaps onto what was reached. settarget hides the cursor and starts the delay again, so it does
  // not slip off at once.
  if (picked != RPLY_PICKNONE) settarget(picked);
}

// The starting view of the instant replay. The present pitch of 1024 differs from the wanted 1280,
// which leaves the camera a tilt to make as it opens.
void resetcamera() {
  PlayState& p = P();
  GameCamera& c = p.camera;
  c.targetangles[0] = 1280;
  c.angles[0] = 1024;
  c.angles[1] = c.targetangles[1] = 0;
  c.flags2 |= CAMF2_EYE;
  const bool reversed = fieldview && VIEW_isreversed(fieldview);
  const bool menuteam = replaymenuteam != 0;
  // The heading is 2048 when the reversal and the menu's team agree, both set or both clear, and 0
  // otherwise.
  c.targetangles[2] = (reversed && menuteam) || (!reversed && !menuteam) ? 2048 : 0;
  p.view.requestedzoom = units(320);
}

// The recording's own direction, which may differ from how the view stands now. Either of the two
// bytes being set counts, and no recording reads as not reversed.
bool reversedrecording() {
  const ReplayRecorder& r = RPLY_recorder();
  return r.allocated() && (r.bytes()[RPLY_REVERSEDAT] | r.bytes()[RPLY_REVERSEDAT + 1]) != 0;
}

// Four bytes, low one first. The top byte is made unsigned before it is shifted, so a set high bit
// cannot overflow a signed value.
std::uint32_t recordedclock() {
  const ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) return 0;
  const auto b = r.bytes();
  return static_cast<std::uint32_t>(b[RPLY_CLOCKAT] | b[RPLY_CLOCKAT + 1] << 8 | b[RPLY_CLOCKAT + 2] << 16) |
         static_cast<std::uint32_t>(b[RPLY_CLOCKAT + 3]) << 24;
}

int recordedoffense() {
  const ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) return 0;
  // Low byte first: 1 and 0 read as team 1.
  return r.bytes()[RPLY_OFFENSEAT] | r.bytes()[RPLY_OFFENSEAT + 1] << 8;
}

// Puts the replay's camera on the field's view. p.camera must stay in place while attached, since
// the view keeps its address.
void attachcamera() {
  PlayState& p = P();
  p.camera.view = fieldview;
  if (fieldview) VIEW_setcamera(fieldview, CAM_viewcallback, &p.camera);
}

void detachcamera() {
  PlayState& p = P();
  // The match camera takes the view back if it belongs there. If not, the view is cleared, but
  // only when the replay camera is the one on it. This is tested before p.camera.view is set to
  // null.
  if (fieldview && matchcamera.view == fieldview) VIEW_setcamera(fieldview, CAM_viewcallback, &matchcamera);
  else if (fieldview && p.camera.view == fieldview) VIEW_clearcamera(fieldview);
  CAM_detach(&p.camera);
  p.camera.view = nullptr;
  // Mode 11 runs RPLY_updatecamera only while a replay is on.
  CAM_setmodeupdate(11, nullptr);
}

// Loads the recording's animation banks and receives in storedbanks what restorebanks later passes
// back.
void storebanks() {
  PlayState& p = P();
  const ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) return;
  RPLY_loadanimbanks(r.bytes().subspan(RPLY_BANKSAT, RPLY_BANKSLOTS * RPLY_BANKRECORDBYTES), p.storedbanks);
}

void restorebanks() {
  PlayState& p = P();
  // The call needs somewhere to write, but what comes back is not used here.
  std::array<std::uint8_t, RPLY_BANKSLOTS * RPLY_BANKRECORDBYTES> now{};
  RPLY_loadanimbanks(p.storedbanks, now);
}

// One pass of a modal loop's bookkeeping: the controllers, the test hook.
int passes = 0;
void pollpass() {
  // The hook runs before the poll, so input it sets up counts in the same pass. Its number runs on
  // through successive replays until RPLY_playreset.
  if (P().hook) P().hook(passes);
  passes++;
  CTRL_poll();
}

// The first sky model swells with the replay camera's heading; the
// software renderer draws no such model.
void pulsesky() {
  if (buildkind != BuildKind::Software) setmodelpulse(SCENE_objects().sky);
}


// A picture of the holding archive in the overlay layer (null without
// either: a test without the match's data shows none).
DisplayObject* holdingpicture(std::uint32_t entry, int x, int y) {
  if (!overlaylayer || !holdingpack) return nullptr;
  // The picture bank is a global setting, so the one in use is put back whether or not the object
  // was made.
  const std::uint16_t before = PIC_getbank();
  PIC_setbank(holdingpack);
  PictureSpec desc{};
  desc.entry = entry;
  desc.x = static_cast<std::int16_t>(x);
  desc.y = static_cast<std::int16_t>(y);
  DisplayObject* o = OBJ_create(overlaylayer, 0, &desc);
  PIC_setbank(before);
  return o;
}

void dropin(DisplayLayer* layer, DisplayObject*& o) {
  // The layer is gone when the match ended under the replay: its objects
  // went with it.
  if (o && layer && layer == overlaylayer) OBJ_destroy(layer, o);
  // Cleared even when nothing was destroyed, so a second call finds nothing to do.
  o = nullptr;
}

void makeoverlaypictures(Overlay& o) {
  if (!overlaylayer || !holdingpack) return;
  o.layer = overlaylayer;
  // The row is laid out for a width of 640 and centred: on a screen 800 wide it starts at 80.
  const int left = (SYS_screenwidth() - 640) / 2;
  const int y = SYS_screenheight() - RPLY_CONTROLHEIGHT - 16;
  const std::uint32_t first = o.keyboard ? RPLY_KEYPICTURES : RPLY_PADPICTURES;
  for (std::size_t i = 0; i < o.pictures.size(); i++) {
    o.pictures[i] = holdingpicture(first + static_cast<std::uint32_t>(i), left + RPLY_CONTROLX[i], y);
    // The third picture stays hidden, as it stands in for the fourth while the cursor button is
    // held.
    if (o.pictures[i] && i != 2) PIC_show(o.pictures[i]);
  }
  const std::int16_t font = matchfonts[2];
  // Without the font the overlay opens with its pictures alone.
  if (font >= 0 && FONT_getslot(font)) {
    PictureSpec desc{};
    desc.flags = PIC_TEXT;
    desc.text = RPLY_STRIPTEXT;
    desc.font = font;
    desc.x = static_cast<std::int16_t>(left);
    desc.y = 0;
    o.strip = OBJ_create(overlaylayer, 0, &desc);
    if (o.strip) PIC_show(o.strip);
  }
}

// The automatic replay's mark at the bottom right of the screen.
void showmark() {
  PlayState& p = P();
  // A mark left by an earlier run is dropped first, or its pointer would be lost.
  dropin(p.marklayer, p.mark);
  p.mark = holdingpicture(RPLY_REPLAYPICTURE, 0, 0);
  if (!p.mark) return;
  p.marklayer = overlaylayer;
  const PictureObject* pic = PIC_instance(p.mark);
  const int w = pic ? pic->width : 0, h = pic ? pic->height : 0;
  // The picture is made at 0, 0 and then moved, because its size is known only once it exists.
  PIC_setposition(p.mark, static_cast<std::int16_t>(SYS_screenwidth() - RPLY_MARKINSET - w),
                  static_cast<std::int16_t>(SYS_screenheight() - RPLY_MARKINSET - h));
  PIC_show(p.mark);
}

void dropoverlaypictures(Overlay& o) {
  for (DisplayObject*& pic : o.pictures) dropin(o.layer, pic);
  dropin(o.layer, o.strip);
}

// The cursor: a marker of the field layer standing at its own point, so
// that the replay camera can follow it like any target.
void makecursor() {
  PlayState& p = P();
  // A cursor already there is kept, and without a field layer none is made; placecursor allows for
  // that.
  if (p.cursor || !fieldlayer) return;
  DisplayObject* o = OBJ_create(fieldlayer, LABEL_CLASS, nullptr);
  if (!o) return;
  p.cursorlayer = fieldlayer;
  p.cursor = o;
  OBJ_hide(o);
  LABEL_setobject(o, o);
  // Takes over the look of the first controller marker where there is one, then puts its own text
  // in.
  if (const DisplayObject* first = UCTL_labelobject(0)) LABEL_copy(o, first);
  LABEL_settext(o, RPLY_CURSORMARK, 0);
}

void dropcursor() {
  PlayState& p = P();
  // Gone with its layer when the match ended under the replay.
  if (OBJ_alive(p.cursorlayer, p.cursor, LABEL_CLASS)) OBJ_destroy(p.cursorlayer, p.cursor);
  p.cursor = nullptr;
  p.cursorlayer = nullptr;
}

// The cursor object where the view has the cursor, shown or hidden.
void placecursor() {
  PlayState& p = P();
  DisplayObject* o = p.cursor;
  if (!o) return;
  o->x = p.view.cursorx;
  o->y = p.view.cursory;
  // The cursor lies on the ground whatever height its last target had.
  o->z = 0;
  if (p.view.cursorshown)
    OBJ_show(o);
  else
    OBJ_hide(o);
}

// The controllers' markers and name plates over the players of the frame
// on screen.
void placemarkers() {
  UCTL_placemarkers();
  UCTL_drawicons();
}

}  // namespace

const ReplayView& RPLY_view() { return P().view; }
GameCamera& RPLY_camera() { return P().camera; }
void RPLY_setmachinetest(bool on) { P().machinetest = on; }
void RPLY_settestview(int view) { P().testview = view; }
void RPLY_setkeeplive(bool on) { P().keeplive = on; }
void RPLY_setslot(int slot) { P().slotwanted = slot; }
std::array<int, 4> RPLY_runsasked() { return P().asked; }
std::array<DisplayObject*, 5> RPLY_overlayobjects() {
  const Overlay& o = P().overlay;
  return {o.pictures[0], o.pictures[1], o.pictures[2], o.pictures[3], o.strip};
}
DisplayObject* RPLY_replaymark() { return P().mark; }
DisplayObject* RPLY_cursorobject() { return P().cursor; }
void RPLY_setframehook(std::function<void(int)> hook) { P().hook = std::move(hook); }

int RPLY_moved() { return P().view.speed; }

// The view keeps its last target after a replay ends, so the playing test must come before it is
// read.
FieldPlayer* RPLY_focusplayer() {
  if (!RPLY_playing()) return nullptr;
  const int t = P().view.target;
  return t >= 0 && t < FF_PLAYERS ? objectplayer(t) : nullptr;
}

void RPLY_settarget(int target) { settarget(target); }
std::int32_t RPLY_movedtime() { return P().view.speed ? static_cast<std::int32_t>(gameclock) : -1; }

// Writes the corrected position back. Without this, rewinding past the start would store up
// negative time that had to be played off before the picture moved again.
void RPLY_locate() {
  PlayState& p = P();
  p.view.spot = p.track.locate(p.view.position);
  p.view.position = p.view.spot.position;
}

// Draws the frame for the present position. The placing order is fixed: the ball first, then the
// figures, then the carrier, whose placed model decides where a carried ball goes.
void RPLY_showframe() {
  PlayState& p = P();
  RPLY_locate();
  // The field marks show what was there at the moment on screen: the
  // recording's start plus the position in whole ticks.
  if (RPLY_recorder().allocated())
    FMARK_setreplaytime(true, recordedclock() + static_cast<std::uint32_t>(std::max(p.view.position, 0) >> 8));
  if (p.track.empty()) return;
  const ReplaySpot& s = p.view.spot;
  // These are copies, because animpairs rewrites the poses in them and the track must stay as
  // recorded.
  FieldFrame fa = p.track.frame(s.a), fb = p.track.frame(s.b);
  p.track.animpairs(s, fa, fb, p.pairs);
  // Only header, carrier and objects are filled in, as the placing routines read nothing more.
  NetSnapshot a, b;
  a.header = fa.header;
  a.carrier = fa.carrier;
  a.objects = fa.objects;
  b.header = fb.header;
  b.carrier = fb.carrier;
  b.objects = fb.objects;
  RPLY_placeball(a, b, s.fraction);
  RPLY_placeobjects(a, b, s.fraction, &p.pairs);
  RPLY_placecarrier(a, b, s.fraction);
  RPLY_setmarkers(b);
  ReplayView& v = p.view;
  // A followed target that runs past the cursor's sideways limit is let go. The cursor appears at
  // that limit and becomes the target, so the camera stops at the edge. The automatic replay
  // follows without a limit.
  if (!v.automatic && v.target != RPLY_TARGETCURSOR && v.target != RPLY_PICKNONE) {
    if (DisplayObject* d = targetobject(v.target); d && std::abs(d->x >> 16) > RPLY_CURSORMAXX) {
      v.cursorx = units(d->x < 0 ? -RPLY_CURSORMAXX : RPLY_CURSORMAXX);
      v.cursorshown = true;
      v.target = RPLY_TARGETCURSOR;
      placecursor();
    }
  }
}

namespace {

// The test shot: the replay camera stands frozen on the machine test's
// current view, at the view's moment of the replay. A view the reader
// refuses leaves the camera where it is, frozen all the same.
void testshot() {
  PlayState& p = P();
  GameCamera& c = p.camera;
  TestView view;
  if (CAM_readtestview(CAM_testview(p.testview), view)) {
    for (int i = 0; i < 3; i++) {
      c.pos[i] = view.eye[i];
      c.target[i] = view.target[i];
      // Present and wanted angles are set alike, so there is nothing left to ease towards.
      c.angles[i] = c.targetangles[i] = static_cast<std::uint16_t>(view.angles[i] & 0xFFF);
    }
    c.distance = view.distance;
    p.view.position = view.position;
  }
  // The flag stands outside the test so that it is set in both cases.
  c.flags |= CAMF_FROZEN;
}

// In practice the instant replay opens with the ball on the ball spot,
// on the ground. The frames are on a plain view, so a spot kept on a
// reversed one is turned round as the recording turns its lines.
void practiceballspot() {
  if (FE_gamemode != FEMODE_PRACTICE || !ballobject) return;
  const PlayState& p = P();
  // Uses the reversal kept with the live field, because the view itself has been made plain by
  // now.
  const std::int32_t sign = p.live && p.live->reversed ? -1 : 1;
  ballobject->x = sign * scrimmagex;
  ballobject->y = sign * scrimmagey;
  ballobject->z = 0;
  if (ballshadow) {
    ballshadow->x = ballobject->x;
    ballshadow->y = ballobject->y;
  }
}

}  // namespace

// One pass of the instant replay: the camera or cursor first, then zoom, speed and position, and
// the frame drawn from these.
void RPLY_controls(std::uint32_t held, std::uint32_t pressed, std::uint32_t released) {
  PlayState& p = P();
  ReplayView& v = p.view;
  GameCamera& c = p.camera;
  int h = 0, vv = 0;
  if (!p.machinetest) {
    // 16 is the stick's middle. A direction button adds a full swing to it, so with the stick at
    // rest right gives 16 + 32 - 32 = 16 and left gives -16. In the machine test both stay 0.
    std::uint8_t ax = 16, ay = 16;
    CTRL_analog(v.slot, &ax, &ay);
    vv = ay + ((held & RPLYB_DOWN) ? 32 : (held & RPLYB_UP) ? 0 : 16) - 32;
    h = ax + ((held & RPLYB_RIGHT) ? 32 : (held & RPLYB_LEFT) ? 0 : 16) - 32;
  }
  // The cursor button decides what the same input moves: held, it steers the cursor; let go, it
  // turns the camera.
  if (!(held & RPLYB_CURSOR)) {
    c.targetangles[2] = static_cast<std::uint16_t>((c.targetangles[2] + RPLY_turn(h, frameticks)) & 0xFFF);
    const int pitch = c.targetangles[0] - RPLY_turn(vv, frameticks);
    // Keeps the pitch within a quarter turn, from 1024 to 2048.
    c.targetangles[0] = static_cast<std::uint16_t>(std::clamp(pitch, 1024, 2048));
  } else {
    movecursor(held, h, vv);
  }
  // Both steps start from the distance in use, not from the last request, so holding a button
  // against the limit does not pile up.
  if (held & RPLYB_ZOOMIN) v.requestedzoom = c.modeword[0] - units(32);
  if (held & RPLYB_ZOOMOUT) v.requestedzoom = c.modeword[0] + units(32);
  const std::int32_t limit = RPLY_zoomlimit(v.cursorx >> 16, v.cursory >> 16, PCALL_inpractice());
  // The request is kept apart from the limited distance. When the target moves back towards the
  // middle and the limit grows, the camera returns to what was asked for.
  c.modeword[0] = RPLY_zoomdistance(v.requestedzoom, limit);
  c.distance = c.modeword[0];
  v.speed = RPLY_nextspeed(v.speed, pressed, released, p.machinetest);
  v.position = RPLY_advance(v.speed, v.position, frameticks);
  if (v.speed == RPLY_TESTSHOT) testshot();
  RPLY_showframe();
  // Play stops at the end of the recording. The other speeds are left alone, so a held button
  // still decides.
  if (v.speed == RPLY_PLAY && v.spot.held) v.speed = RPLY_PAUSE;
  // Cursor and focus come after the frame, which may have moved the target or let it go.
  placecursor();
  focuscamera();
}

// The update for camera mode 11. It aims above the focus at a fixed height of 24 units, so the
// picture does not bob with a ball in the air.
void RPLY_updatecamera(GameCamera* c) {
  if (!c) return;
  if ((c->flags2 & CAMF2_EYE) && c->focus) {
    c->target[0] = c->focus->x;
    c->target[1] = c->focus->y;
    c->target[2] = units(24);
  }
  c->limitshift[2] = 3;
  c->pullshift[2] = 3;
  for (int i = 0; i < 3; i++) {
    c->anglelimit[i] = 4;
    c->anglepull[i] = 3;
  }
  c->modeword[1] = 0;
}

// Chooses the controller, lends it the replay's keys if it is a keyboard, and builds the pictures.
// Each call has to be matched by RPLY_closeoverlay, which gives the keys back.
void RPLY_openoverlay() {
  PlayState& p = P();
  Overlay& o = p.overlay;
  o = Overlay{};
  o.open = true;
  o.slot = replayslot();
  // A mouse is replaced by the first keyboard if there is one.
  if (CTRL_devicekind(o.slot) == INPUT_MOUSE) {
    const int k = CTRL_firstkeyboard();
    if (k >= 0 && k < 16) o.slot = k;
  }
  p.view.slot = o.slot;
  o.keyboard = CTRL_devicekind(o.slot) == INPUT_KEYBOARD;
  if (o.keyboard) {
    o.config = std::clamp(CTRL_slotmode(o.slot), 0, CTRL_CONFIGS - 1);
    // The present bindings must be copied before the next line replaces them.
    if (const ControlConfig* now = CTRL_config(o.slot, o.config)) o.stored = *now;
    CTRL_setconfig(o.slot, &RPLY_keyconfig(), o.config);
  }
  o.stripshown = true;
  makeoverlaypictures(o);
}

void RPLY_showoverlay(std::uint32_t held) {
  PlayState& p = P();
  Overlay& o = p.overlay;
  o.cursorpicture = (held & RPLYB_CURSOR) != 0;
  // The hide button works only while held, and the machine test never shows the strip.
  o.stripshown = !(held & RPLYB_HIDE) && !p.machinetest;
  // Hiding the strip hides the cursor too, though it stays the target if it was one.
  if (!o.stripshown) p.view.cursorshown = false;
  const auto show = [](DisplayObject* pic, bool on) {
    if (pic) on ? PIC_show(pic) : PIC_hide(pic);
  };
  show(o.pictures[2], o.cursorpicture);
  show(o.pictures[3], !o.cursorpicture);
  show(o.strip, o.stripshown);
  placecursor();
}

void RPLY_closeoverlay() {
  Overlay& o = P().overlay;
  // Safe to call twice: the reset at the end clears the open mark, so the bindings are given back
  // only once.
  if (!o.open) return;
  dropoverlaypictures(o);
  if (o.keyboard) CTRL_setconfig(o.slot, &o.stored, o.config);
  o = Overlay{};
}

// Puts the chains, the down marker and the recorded men where the recording has them.
// RPLY_saveplayers must have run if the live line-up is to come back.
void RPLY_placechains() {
  const ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) return;
  const auto b = r.bytes();
  const auto s32 = [&](std::size_t at) {
    // Reads a number stored low byte first from the recording.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
  };
  // The recorded lines are already on the plain view the frames use.
  const std::int32_t l = s32(RPLY_LINETOGAINAT), scrimmage = s32(RPLY_SCRIMMAGEAT);
  // The rear chain stands 160 units behind the line to gain, and behind is the other way in a
  // reversed recording. With the line at 100, it stands at -60, or at 260 when reversed.
  const std::int32_t back = reversedrecording() ? units(160) : -units(160);
  const std::int32_t xs[4] = {-units(428), units(428), -static_cast<std::int32_t>(414.4 * 65536), -units(428)};
  const std::int32_t ys[4] = {l, l, scrimmage, l + back};
  for (std::size_t k = 0; k < 4; k++) {
    // x and y alternate in one array, so man k has entries 2k and 2k + 1.
    chainpositions[2 * k] = xs[k];
    chainpositions[2 * k + 1] = ys[k];
  }
  downmarkerx = -static_cast<std::int32_t>(404.8 * 65536);
  downmarkery = l;
  FLOW_placechaincrew();
  // The recorded men take their places as the line-up seats them, so that
  // the replayed figures are the players of the recorded play, in their
  // uniforms and with their positions. A replay tells no peer (the seating
  // is this machine's picture, not the live line-up) and leaves the game's
  // random sequence as it found it; the live field keeps what the seating
  // overwrites and puts it back.
  const std::uint32_t seed = randseed;
  for (std::size_t i = 0; i < 2 * FIELD_PLAYERS; i++) {
    const std::uint16_t seat = static_cast<std::uint16_t>(b[RPLY_SEATSAT + 2 * i] | b[RPLY_SEATSAT + 2 * i + 1] << 8);
    // A seat number outside the roster leaves the man already standing there.
    if (seat < ROSTER_SLOTS)
      LINEUP_setfieldplayer(static_cast<int>(i / FIELD_PLAYERS), static_cast<int>(i % FIELD_PLAYERS), seat);
  }
  randseed = seed;
}

namespace {

// The name a uniform shows: the surname of "A. Surname", else the name.
std::string uniformname(const PlayerRecord& r) {
  const std::string_view n = REC_text(r.name);
  // The length test demands at least one letter after the initial, so a bare "A. " is shown whole
  // and not as an empty name.
  if (n.size() > 3 && n[1] == '.' && n[2] == ' ') return std::string(n.substr(3));
  return std::string(n);
}

}  // namespace

// Dresses each figure from the seat its team holds now, so RPLY_restoreplayers calls it only after
// the live seats are back.
void RPLY_dressteams() {
  for (int team = 0; team < 2; team++) {
    const MatchTeam& t = matchteams[team];
    for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
      FieldPlayer* f = PLYR_get(team, slot);
      const std::uint16_t seat = t.seat[static_cast<std::size_t>(slot)];
      // A place without a player or without a valid seat keeps the uniform it has.
      if (!f || seat >= ROSTER_SLOTS) continue;
      const PlayerRecord& r = t.records[seat];
      UniformDress dress;
      dress.surname = uniformname(r);
      dress.variant = r.ratings[COL_LOOK];
      dress.kind = team;
      dress.height = r.ratings[COL_HGT];
      dress.weight = r.ratings[COL_WGT];
      dress.jersey = r.jersey;
      dress.tint = t.state[seat].tint;
      MDL_applyuniform(f->model, dress);
    }
  }
}

void RPLY_restartsprites() {
  for (DisplayLayer* layer : {playerlayer, fieldlayer}) {
    if (!layer) continue;
    for (DisplayObject* o = layer->newest; o; o = o->prev) {
      // Only these two classes are handled as sprites here; the layers hold other objects too.
      if (o->classid != 6 && o->classid != 11) continue;
      SpriteInstance* s = SPR_instance(o);
      // A linked sprite (a shadow) shows the frame of the one it follows.
      if (!s || !s->player.bank || (s->flags & SPRF_LINKED)) continue;
      // A sprite with a running list starts it again from the beginning; one without is only drawn
      // afresh.
      if (s->player.list >= 0) SPRB_playbank(o, s->player.bank, s->player.row, 0);
      SPR_refreshframe(o);
    }
  }
}

// Records each player's look and ends it, so that the replayed frames can attach their own. It
// needs the LiveField to exist.
void RPLY_savefx() {
  PlayState& p = P();
  if (!p.live) return;
  for (int i = 0; i < FF_PLAYERS; i++) {
    FieldPlayer* q = objectplayer(i);
    LiveField::Look& k = p.live->looks[static_cast<std::size_t>(i)];
    k = LiveField::Look{};
    if (!q || !q->looknode) continue;
    k = {true, q->looktarget, q->lookticks};
    OBJFX_release(q);
  }
}

void RPLY_restorefx() {
  PlayState& p = P();
  if (!p.live) return;
  for (int i = 0; i < FF_PLAYERS; i++) {
    FieldPlayer* q = objectplayer(i);
    const LiveField::Look& k = p.live->looks[static_cast<std::size_t>(i)];
    if (!q) continue;
    // Whatever the replay attached is released first, for players without an earlier look as well.
    OBJFX_release(q);
    if (!k.running) continue;
    OBJFX_create(q, k.target);
    // The count goes in after the look is made, so making it cannot overwrite the saved value.
    q->lookticks = k.ticks;
  }
}

void RPLY_saveplayers() {
  PlayState& p = P();
  // A second call while the field is set aside keeps the first copy, or the replayed figures would
  // be saved as the live ones.
  if (!p.live) {
    p.live = std::make_unique<LiveField>();
    LiveField& l = *p.live;
    const auto keepfigure = [](KeptObject& k, FieldPlayer* q) {
      keep(k, q ? q->model : nullptr);
      if (!q || !q->model) return;
      k.faced = true;
      // Read while the view still has its live reversal, on which a model's turn depends.
      k.facing = PLYR_getnodefacing(q->model);
    };
    for (int i = 0; i < FF_OBJECTS; i++) keepfigure(l.objects[static_cast<std::size_t>(i)], objectplayer(i));
    // The chain crew has slots 4 to 7 of group 2 and is not among the objects of a frame.
    for (int k = 0; k < 4; k++) keepfigure(l.chainmen[static_cast<std::size_t>(k)], PLYR_get(2, 4 + k));
    keep(l.downmarker, downmarker);
    l.chainpositions = chainpositions;
    l.markerx = downmarkerx;
    l.markery = downmarkery;
    // RPLY_placechains seats the recorded men over these numbers.
    for (int t = 0; t < 2; t++) l.seats[static_cast<std::size_t>(t)] = matchteams[t].seat;
    for (int i = 0; i < FF_PLAYERS; i++)
      if (const FieldPlayer* q = objectplayer(i)) l.seating[static_cast<std::size_t>(i)] = keepseating(*q);
    keep(l.ball, ballobject);
    keep(l.ballalt, ballaltobject);
    keep(l.shadow, ballshadow);
    std::memcpy(l.angles, ballangles, sizeof l.angles);
    l.carrier = ballcarrier;
    // Must be noted before the reversal is cleared below.
    l.reversed = fieldview && VIEW_isreversed(fieldview);
    std::copy(std::begin(controlledplayers), std::end(controlledplayers), l.controlled.begin());
    l.markers = markers;
    l.cursorcolour = cursorcolour;
    // Runs last here, as it writes into the LiveField made above.
    RPLY_savefx();
  }
  // Frames are normalised to a plain view.
  if (fieldview && VIEW_isreversed(fieldview)) VIEW_clearreversed(fieldview);
}

// Undoes RPLY_saveplayers in an order that matters: positions, seats and ratings first, then the
// view's reversal, then what depends on them. Without a saved field it does nothing.
void RPLY_restoreplayers() {
  PlayState& p = P();
  if (!p.live) return;
  const LiveField& l = *p.live;
  for (const KeptObject& k : l.objects) putback(k);
  for (const KeptObject& k : l.chainmen) putback(k);
  putback(l.downmarker);
  chainpositions = l.chainpositions;
  downmarkerx = l.markerx;
  downmarkery = l.markery;
  for (int t = 0; t < 2; t++) matchteams[t].seat = l.seats[static_cast<std::size_t>(t)];
  for (int i = 0; i < FF_PLAYERS; i++)
    if (FieldPlayer* q = objectplayer(i)) putseatingback(*q, l.seating[static_cast<std::size_t>(i)]);
  putback(l.ball);
  putback(l.ballalt);
  putback(l.shadow);
  std::memcpy(ballangles, l.angles, sizeof l.angles);
  ballcarrier = l.carrier;
  if (fieldview && l.reversed) VIEW_setreversed(fieldview);
  // The facings once the view is as it was (a model's turn depends on it).
  const auto face = [](const KeptObject& k) {
    if (k.faced && k.object) PLYR_setnodefacing(k.object, k.facing);
  };
  for (const KeptObject& k : l.objects) face(k);
  for (const KeptObject& k : l.chainmen) face(k);
  // Both this and the dressing below need the earlier steps: the looks are read from p.live, and
  // the uniforms from the seats just put back.
  RPLY_restorefx();
  RPLY_dressteams();
  std::copy(l.controlled.begin(), l.controlled.end(), std::begin(controlledplayers));
  markers = l.markers;
  cursorcolour = l.cursorcolour;
  // Last of all, because l refers into the object freed here.
  p.live.reset();
}

// Puts the match camera back on the ball, or on the other ball object when the local player's flag
// asks for it and it exists.
void RPLY_focusball() {
  const bool alt = (NETG_playerflags(NETG_localplayer()) & RPLY_ALTVIEWFLAG) != 0;
  CAM_setbasefocus(&matchcamera, alt && ballaltobject ? ballaltobject : ballobject);
  CAM_setpreset(&matchcamera, camerapreset);
}

// The instant replay, from opening to closing. It returns only when the viewer leaves or the game
// must stop, and does nothing without a recording.
void RPLY_play() {
  PlayState& p = P();
  ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) return;
  ReplayView& v = p.view;
  r.playing = 1;
  // A fresh view drops the position, target and zoom of the last replay.
  v = ReplayView{};
  v.speed = RPLY_PAUSE;
  PTR_pushmode(0, PTRM_REPLAY);
  // Copied so that a change of the setting during the replay cannot part the saving from the
  // restoring.
  const bool keptlive = p.keeplive;
  if (keptlive) RPLY_saveplayers();
  ballcarrier = nullptr;
  RPLY_openoverlay();
  p.track.load(r);
  p.pairs = {};
  CAM_setmodeupdate(11, RPLY_updatecamera);
  p.camera = GameCamera{};
  attachcamera();
  // The first frame has to be placed before the target is set, as settarget copies the target's
  // position.
  RPLY_showframe();
  // Moves the ball after the frame was drawn, and before settarget, so the cursor starts from the
  // ball spot.
  practiceballspot();
  makecursor();
  settarget(RPLY_PICKBALL);
  placecursor();
  UCTL_resetoverlay();
  RPLY_createlabel();
  // The helmet view hid the player it sits in and thinned the models'
  // detail; the orbiting replay camera shows him and every model whole.
  if (helmetsubject) helmetsubject->flags |= OBJF_VISIBLE;
  const bool helmet = camerapreset == 5;  // the helmet preset
  if (helmet) MDL_fulldetail();
  CAM_setmodesnap(&p.camera, 0, 11, reversedrecording() ? 2048 : 0);
  RPLY_placechains();
  // Follows the snap into mode 11, so its angles and distance are the ones that stand.
  resetcamera();
  storebanks();

  // Buttons already down on entry are taken as seen, so the press that opened the replay does not
  // act in it.
  p.lastheld = CTRL_buttons(v.slot);
  for (bool first = true;; first = false) {
    pollpass();
    if (mustleave()) break;
    const std::uint32_t held = CTRL_buttons(v.slot);
    const std::uint32_t pressed = held & ~p.lastheld;
    const std::uint32_t released = p.lastheld & ~held;
    p.lastheld = held;
    // The first pass ignores the exit button as a second guard against closing at once.
    if (!first && (pressed & RPLYB_EXIT)) {
      GFX_selectsound();
      break;
    }
    SIDE_propfade();
    SIDE_propfade();
    pulsesky();
    // The frame is placed here, so the overlay, markers and label that follow see the new
    // positions.
    RPLY_controls(held, pressed, released);
    RPLY_showoverlay(held);
    placemarkers();
    labelframe();
    VIEW_renderframe();
  }

  // From here on the opening is undone, on every way out of the loop.
  RPLY_closeoverlay();
  if (helmet) MDL_resetlodswitches();
  RPLY_destroylabel();
  dropcursor();
  restorebanks();
  if (keptlive) RPLY_restoreplayers();
  placemarkers();
  UCTL_resetoverlay();
  detachcamera();
  // The match camera is back on the field's view: it frames the ball again
  // in the user's preset, as the menu that opened the replay leaves it.
  if (matchcamera.mode >= 0) RPLY_focusball();
  v.speed = RPLY_STOPPED;
  FMARK_setreplaytime(false, 0);
  r.playing = 0;
  // Tells the rest of the game that an instant replay has been shown.
  replaywatched = 1;
  PTR_popmode(PTRM_REPLAY);
}

// Picks the shot for a highlight, shows the first frame and sets the camera up for it. The track
// must be loaded, because the frame gives the ball and players the places read here.
void RPLY_chooseshot(int team, int highlight, int slot) {
  PlayState& p = P();
  ReplayView& v = p.view;
  GameCamera& c = p.camera;
  // Highlight 47 uses no chance, so no number is drawn for it and the random sequence stays
  // untouched.
  v.shot = RPLY_shotfor(team, highlight, (highlight & 0xFF) == 47 ? 0 : SYS_random(), reversedrecording(),
                        recordedoffense());
  v.position = 0;
  RPLY_showframe();
  UCTL_resetoverlay();
  if (v.shot.kind == 3) {
    settarget(RPLY_PICKBALL);
    // The fixed camera starts level with the ball in x, 128 units up, at the y the shot chose.
    c.tripod[0] = ballobject ? ballobject->x : 0;
    c.tripod[1] = units(v.shot.tripody);
    c.tripod[2] = units(128);
    c.modeword[0] = units(300);
    c.modeword[1] = 255;
    c.modeword[2] = 16;
    c.flags = CAMF_TRIPODX;
    c.flags2 = 0;
    attachcamera();
    // Mode 12 is the fixed shot and mode 11 the following one; only mode 11 is given an update by
    // RPLY_run.
    CAM_setmodesnap(&c, 0, 12, 0);
    return;
  }
  for (int i = 0; i < 2; i++) c.limitshift[i] = 3;
  c.pullshift[2] = 3;
  for (int i = 0; i < 3; i++) {
    c.anglelimit[i] = 4;
    c.anglepull[i] = 3;
  }
  c.flags = 0;
  c.flags2 = CAMF2_EYE;
  c.angles[0] = 1024;
  c.angles[1] = c.targetangles[1] = 0;
  c.targetangles[2] = 0;
  c.targetangles[0] = 1280;
  // The eye starts at the target point, and the snap into the mode below places it properly.
  std::copy(c.target, c.target + 3, c.pos);
  c.modeword[0] = units(128);
  attachcamera();
  CAM_setmodesnap(&c, 0, 11, 0);
  // Team and slot become an object number, so team 1, slot 4 is 15. Anything out of range follows
  // the ball.
  const int player = (team == 0 || team == 1) && slot >= 0 && slot < 11 ? 11 * team + slot : RPLY_PICKBALL;
  // A player without a model cannot be followed, so the ball takes his place.
  settarget(targetobject(player) ? player : RPLY_PICKBALL);
}

// Steers the following shot on each pass from where the target and the ball are on screen.
void RPLY_autocamera(GameCamera* c) {
  PlayState& p = P();
  ReplayView& v = p.view;
  if (!c) return;
  DisplayObject* followed = targetobject(v.target);
  if (followed) {
    const std::int32_t point[3] = {followed->x, followed->y, followed->z};
    CAM_easevector(c->target, point, 4, 4);
    std::copy(point, point + 3, c->target);
  }
  if (ballcarrier) {
    // A carried ball is shown from a fixed 128 units, and a change of team may turn the shot
    // round.
    c->modeword[0] = units(128);
    RPLY_possession(v.shot, ballcarrier->team);
  } else if (v.shot.kind != 1) {
    const std::int32_t height = ballobject ? ballobject->z : 0;
    // A free ball pushes the camera back as it rises: at a height of 100 the distance is 228, and
    // it never exceeds 480.
    c->modeword[0] = std::clamp(units(128) + height, units(128), units(480));
  }
  if (followed) c->targetangles[2] = static_cast<std::uint16_t>(RPLY_autoyaw(v.shot, followed->x));
  if (v.shot.kind != 3) c->targetangles[0] = 1280;
  focuscamera();
}

// The automatic replay: a hold on the first frame, one run at normal speed, a hold on the last
// frame, and out. A viewer's button can end it sooner.
void RPLY_run(int team, int highlight, int slot) {
  PlayState& p = P();
  // Noted before the test for a recording, so requests that show nothing are counted too.
  p.asked = {p.asked[0] + 1, team, highlight, slot};
  ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) return;
  ReplayView& v = p.view;
  r.playing = 1;
  v = ReplayView{};
  v.speed = RPLY_PLAY;
  PTR_pushmode(0, PTRM_REPLAY);
  SIDE_endcutaway();
  INJ_endscene();
  v.automatic = true;
  // Must come before the carrier is cleared and the first frame is placed, both of which overwrite
  // the live field.
  RPLY_saveplayers();
  showmark();
  ballcarrier = nullptr;
  p.track.load(r);
  p.pairs = {};
  p.camera = GameCamera{};
  CAM_setmodeupdate(11, RPLY_updatecamera);
  // Needs the track and the new camera, and draws the first frame.
  RPLY_chooseshot(team, highlight, slot);
  RPLY_restartsprites();
  RPLY_placechains();
  RPLY_createlabel();
  // Read once, so a later change to the shot cannot alter who may end the replay.
  const int side = v.shot.endside;
  const bool bothhuman = CTRL_inmatchlist(0) && CTRL_inmatchlist(1);

  p.holdcounter = 0;
  // The first frame stands still until the hold counter passes RPLY_AUTOHOLD.
  p.starthold = true;
  for (;;) {
    pollpass();
    if (mustleave()) break;
    SPEECH_service();
    GAME_idleframe();
    SIDE_propfade();
    SIDE_propfade();
    pulsesky();
    if (v.shot.kind != 3) RPLY_autocamera(&p.camera);
    bool ended = false;
    // Unless both sides are in the match list, any controller may end the replay. Otherwise only
    // the controllers of the side in endside may.
    if (!bothhuman) {
      const std::uint32_t all = CTRL_allbuttons();
      ended = (all & RPLYB_AUTOEND) != 0;
      // In the demo any button abandons the match as well.
      if (FE_gamemode == 4 && (all & ~GAME_DEMOBUTTONS)) period = 7;
    } else {
      // 0xFF closes the list early, and the limit of 16 guards the index into controllerteam.
      for (std::size_t i = 0; i < std::size(matchcontrollers) && matchcontrollers[i] != 0xFF; i++) {
        const std::uint8_t c = matchcontrollers[i];
        if (c < 16 && controllerteam[c] == side && (CTRL_buttons(c) & RPLYB_EXIT)) ended = true;
      }
    }
    if (ended) {
      SPEECH_stop();
      break;
    }
    // One counter serves both waits. At the start it releases the play, and in the pause after the
    // last frame it ends the loop.
    if (v.speed == RPLY_PAUSE || p.starthold) {
      p.camera.flags2 |= CAMF2_HOLD;
      p.holdcounter += static_cast<int>(std::min<std::uint32_t>(frameticks, 1000));
      if (p.holdcounter > RPLY_AUTOHOLD) {
        if (v.speed == RPLY_PAUSE) break;
        p.starthold = false;
        // Back to zero, so the hold at the end gets its full time as well.
        p.holdcounter = 0;
        p.camera.flags2 &= static_cast<std::uint8_t>(~CAMF2_HOLD);
      }
    } else {
      v.position = RPLY_advance(RPLY_PLAY, v.position, frameticks);
      RPLY_showframe();
      // The recording has run out, and the next pass begins the closing hold.
      if (v.spot.held) v.speed = RPLY_PAUSE;
    }
    placemarkers();
    labelframe();
    VIEW_renderframe();
    PROC_tick();
  }

  // Undoes the set-up whichever way the loop ended. The mark and the label go first, while the
  // replay's state still stands.
  dropin(p.marklayer, p.mark);
  RPLY_destroylabel();
  detachcamera();
  RPLY_restoreplayers();
  placemarkers();
  UCTL_resetoverlay();
  v.speed = RPLY_STOPPED;
  PTR_popmode(PTRM_REPLAY);
  v.automatic = false;
  FMARK_setreplaytime(false, 0);
  r.playing = 0;
}

// Returns the module to its starting state. Pictures, cursor and borrowed key bindings are given
// up before PlayState is overwritten, since the pointers needed for that are lost with it.
void RPLY_playreset() {
  PlayState& p = P();
  if (p.overlay.open) RPLY_closeoverlay();
  if (p.camera.view) detachcamera();
  RPLY_destroylabel();
  dropin(p.marklayer, p.mark);
  dropcursor();
  p = PlayState{};
  passes = 0;
  FMARK_setreplaytime(false, 0);
}
