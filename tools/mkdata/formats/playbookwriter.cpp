#include "tools/mkdata/formats/playbookwriter.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

void w16(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void w32(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (std::size_t i = 0; i < 4; i++) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void a16(Bytes& b, std::uint32_t v) { w16(b, b.size(), v); }
void a32(Bytes& b, std::uint32_t v) { w32(b, b.size(), v); }
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Depth-chart position codes of the league model.
enum Pos : std::uint8_t { QB, HB, FB, WR, TE, LT, LG, C, RG, RT, LE, RE, DT, LOLB, LILB, RILB, ROLB, LCB, RCB, FS, SS, K, P, KR, PR };
constexpr int kPositions = 25;

// Behaviour commands the field players run (id, then its argument bytes;
// the writer sets bit 7 of a slot's last command).
const Bytes kQbRead = {19};
const Bytes kBlock = {16, 1, 0};    // a route leg that turns into a block
const Bytes kPursue = {18};
const Bytes kAlignPursue = {30, 1, 18};
const Bytes kCover = {25, 0, 0, 0};  // man cover
const Bytes kSlant = {10, 20, 0, 0, 10, 40, 16, 0, 15};
const Bytes kGo = {10, 160, 0, 0, 15};
const Bytes kRun = {22, 6, 0};  // the editor's dive: a leg upfield
const Bytes kRunBlock = {17};      // block for the ball carrier
const Bytes kDownfield = {47, 0, 0, 0};  // downfield block
Bytes handoff(int to) { return {11, static_cast<std::uint8_t>(to), 0}; }
// A leg {distance in 4-unit steps, direction x 32} (0 upfield, 16 up and
// toward +x, 32 toward +x, 64 straight back).
Bytes leg(int length, int direction) {
  return {10, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(direction & 127), 0};
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
  return out;
}
// Man coverage of receiver k (1-5) named by the play.
Bytes man(int k) { return {25, static_cast<std::uint8_t>(k), 8, 0}; }
// Zone coverage of a deep zone (0 left half, 1 right half of the field).
Bytes deepzone(int z) { return {43, 0, static_cast<std::uint8_t>(z), 0}; }
// The kicking plays' men: the kick-off kicker (also the free kick after a
// safety), the place kicker and his holder, the punter (a plain punt, no
// direction) and the lanes {36, length in 4-unit steps, direction x 32,
// assignment}. A lane's direction is drawn as the play stands: 0 runs
// upfield from the kicking team, 64 back toward the receivers' own goal;
// assignment 10 holds the wall at the lane's end, any other blocks there.
const Bytes kKickoffKicker = {32};
const Bytes kPlaceKicker = {33};
const Bytes kHolder = {34};
const Bytes kPunter = {35, 0};
const Bytes kProtect = {27};  // pass protection
Bytes lane(int length, int direction, int assignment) {
  return {36, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(direction & 127),
          static_cast<std::uint8_t>(assignment)};
}

// The argument counts of the commands used above.
int argcount(std::uint8_t id) {
  switch (id) {
    case 1: case 30: case 35: return 1;
    case 11: case 16: case 22: return 2;
    case 4: case 10: case 25: case 36: case 43: case 47: return 3;
    default: return 0;
  }
}
// A slot's commands with the last one marked.
Bytes slot(const Bytes& commands) {
  Bytes s = commands;
  std::size_t last = 0;
  for (std::size_t p = 0; p < s.size(); p += 1 + static_cast<std::size_t>(argcount(s[p]))) last = p;
  s[last] |= 0x80;
  return s;
}

struct Pair {
  std::uint8_t pos, order;
};
struct FormDef {
  const char* name;
  const char* set;
  std::uint8_t cls, code, snap;
  std::array<Pair, 11> slots;
};
using P11 = std::array<Pair, 11>;

const std::vector<FormDef> kOffense = {
    {"I FORM", "NORMAL", 0, 0, 0, P11{{{QB, 0}, {HB, 0}, {FB, 0}, {WR, 0}, {WR, 1}, {TE, 0}, {LT, 0}, {LG, 0}, {C, 0}, {RG, 0}, {RT, 0}}}},
    {"I FORM", "3 WR", 1, 1, 0, P11{{{QB, 0}, {HB, 0}, {FB, 0}, {WR, 0}, {WR, 1}, {WR, 2}, {LT, 0}, {LG, 0}, {C, 0}, {RG, 0}, {RT, 0}}}},
    {"SHOTGUN", "4 WR", 2, 2, 0, P11{{{QB, 0}, {HB, 2}, {WR, 0}, {WR, 1}, {WR, 2}, {WR, 3}, {LT, 0}, {LG, 0}, {C, 0}, {RG, 0}, {RT, 0}}}},
    {"I FORM", "2 TE", 3, 3, 0, P11{{{QB, 0}, {HB, 0}, {FB, 0}, {WR, 0}, {TE, 0}, {TE, 1}, {LT, 0}, {LG, 0}, {C, 0}, {RG, 0}, {RT, 0}}}},
    {"SINGLEBACK", "NORMAL", 0, 4, 0, P11{{{QB, 0}, {HB, 1}, {FB, 0}, {WR, 2}, {WR, 3}, {TE, 0}, {LT, 0}, {LG, 0}, {C, 0}, {RG, 0}, {RT, 0}}}},
    {"PUNT", "PUNT", 0x45, 5, 0, P11{{{P, 0}, {WR, 4}, {WR, 5}, {FB, 1}, {TE, 1}, {TE, 2}, {LT, 0}, {LG, 0}, {C, 0}, {RG, 0}, {RT, 0}}}},
    {"FIELD GOAL", "FIELD GOAL", 0xC5, 6, 1, P11{{{K, 0}, {QB, 1}, {WR, 4}, {WR, 5}, {TE, 2}, {FB, 1}, {LT, 0}, {LG, 0}, {C, 0}, {RG, 0}, {RT, 0}}}},
    {"KICK OFF RETURN", "RETURN", 0, 7, 0, P11{{{KR, 0}, {KR, 1}, {LOLB, 1}, {ROLB, 1}, {TE, 1}, {FB, 1}, {TE, 2}, {RILB, 0}, {LG, 1}, {C, 1}, {LILB, 1}}}},
};
const std::vector<FormDef> kDefense = {
    {"4-3", "NORMAL", 0x11, 20, 1, P11{{{RE, 0}, {DT, 0}, {DT, 1}, {LE, 0}, {ROLB, 0}, {LILB, 0}, {LOLB, 0}, {RCB, 0}, {FS, 0}, {SS, 0}, {LCB, 0}}}},
    {"3-4", "NORMAL", 0x12, 21, 1, P11{{{RE, 0}, {DT, 0}, {LE, 0}, {ROLB, 0}, {RILB, 0}, {LILB, 0}, {LOLB, 0}, {RCB, 0}, {FS, 0}, {SS, 0}, {LCB, 0}}}},
    {"NICKEL", "NORMAL", 0x13, 22, 1, P11{{{RE, 0}, {DT, 0}, {DT, 1}, {LE, 0}, {LILB, 0}, {LOLB, 0}, {RCB, 0}, {RCB, 1}, {FS, 0}, {SS, 0}, {LCB, 0}}}},
    {"DIME", "NORMAL", 0x14, 23, 1, P11{{{RE, 0}, {DT, 0}, {DT, 1}, {LE, 0}, {ROLB, 0}, {RCB, 0}, {RCB, 1}, {FS, 0}, {SS, 0}, {SS, 1}, {LCB, 0}}}},
    {"PUNT RETURN", "RETURN", 0, 24, 1, P11{{{LILB, 1}, {DT, 1}, {FB, 1}, {FS, 1}, {RCB, 1}, {PR, 0}, {SS, 0}, {LCB, 1}, {LE, 0}, {DT, 0}, {RE, 0}}}},
    {"KICK OFF", "KICK OFF", 0, 25, 1, P11{{{K, 0}, {LCB, 1}, {WR, 5}, {LOLB, 1}, {FS, 1}, {LILB, 1}, {FB, 1}, {SS, 1}, {ROLB, 1}, {WR, 4}, {RCB, 1}}}},
    {"GOAL LINE", "NORMAL", 0x15, 26, 4, P11{{{RE, 0}, {DT, 0}, {DT, 1}, {LE, 0}, {ROLB, 0}, {LILB, 0}, {LOLB, 0}, {RCB, 0}, {FS, 0}, {SS, 0}, {LCB, 0}}}},
    {"SAFETY PUNT", "KICK OFF", 0, 27, 1, P11{{{K, 0}, {LCB, 1}, {WR, 5}, {LOLB, 1}, {FS, 1}, {LILB, 1}, {FB, 1}, {SS, 1}, {ROLB, 1}, {WR, 4}, {RCB, 1}}}},
};

bool isline(int p) { return p >= LT && p <= RT; }
bool isback(int p) { return p == HB || p == FB; }
bool isreceiver(int p) { return p == WR || p == TE; }
bool isdline(int p) { return p == LE || p == RE || p == DT; }
bool islb(int p) { return p >= LOLB && p <= ROLB; }
bool isdb(int p) { return p >= LCB && p <= SS; }

// Field spots (16 units a yard): offense behind the line (negative y),
// defense beyond it.
std::pair<int, int> spot(const FormDef& f, int s, bool offense) {
  const int p = f.slots[static_cast<std::size_t>(s)].pos, o = f.slots[static_cast<std::size_t>(s)].order;
  const int side = o % 2 ? -1 : 1;
  if (offense) {
    // The kick-off return: the returners deep, the rest in two lines at
    // least ten yards from the ball.
    if (f.code == 7) return p == KR ? std::pair{side * 40, -640} : std::pair{(s - 6) * 64, s % 2 ? -176 : -320};
    if (isline(p)) return {(p - C) * 24, -8};
    if (p == QB) return {0, f.code == 2 ? -80 : f.code == 6 ? -112 : -32};
    if (p == HB) return {0, -96};
    // The punt's up back stands off the punter's line of flight, so that
    // the kick does not meet his back.
    if (p == FB) return f.code == 5 ? std::pair{side * 96, -48} : std::pair{0, -64};
    if (p == TE) return {side * 72, -8};
    if (p == WR) return {side * (160 + 32 * (o / 2)), -8};
    // The punter takes the snap nine yards deep and steps back before he
    // kicks, so the ball leaves his foot about fourteen yards behind the
    // line.
    if (p == P) return {0, -144};
    // The place kicker stands back and to the left of the holder (the
    // quarterback of the field-goal set, who takes the snap where he
    // kneels) so that his approach, up and to the right, ends just behind
    // the ball.
    if (p == K) return {-64, -200};
    return {(s - 5) * 40, -160};
  }
  // The kick-off sets: the kicker behind the ball, the others in a line
  // across the field just behind it (the kicking team stands on the near
  // side of the ball when the kick is set up).
  if (f.code == 25 || f.code == 27) return p == K ? std::pair{0, 64} : std::pair{(2 * s - 11) * 36, 24};
  if (isdline(p)) return {(p == LE ? -40 : p == RE ? 40 : side * 16), 16};
  if (islb(p)) return {(p - LILB) * 48 - 24, 80};
  if (p == LCB) return {-180, 48};
  if (p == RCB) return {180 - 40 * o, 48};
  if (p == FS) return {0, 200};
  if (p == SS) return {60 + 40 * o, 160};
  if (p == PR) return {0, 640};
  return {(s - 5) * 40, 16};
}
std::uint32_t spotword(int x, int y) { return (static_cast<std::uint32_t>(x) & 0xFFF) | (static_cast<std::uint32_t>(y) & 0xFFF) << 12; }

// The 28-byte diagram of a formation: x, {y / 2, pen class} per slot, the
// eleven 2-bit symbol codes.
Bytes diagram(const FormDef& f, bool offense) {
  Bytes d(28, 0);
  std::uint32_t symbols = 0;
  for (int s = 0; s < 11; s++) {
    const auto [x, y] = spot(f, s, offense);
    const int p = f.slots[static_cast<std::size_t>(s)].pos;
    const int px = std::clamp(60 + x / 6, 2, 117);
    const int py = std::clamp(offense ? 40 - y / 8 : 40 - y / 8, 0, 126);
    const int pen = offense ? (isline(p) ? 0 : isback(p) || p == QB ? 1 : 2) : (isdline(p) ? 0 : islb(p) ? 1 : 2);
    d[static_cast<std::size_t>(2 * s)] = static_cast<std::uint8_t>(px);
    d[static_cast<std::size_t>(2 * s + 1)] = static_cast<std::uint8_t>((py / 2) | pen << 6);
    const std::uint32_t sym = offense ? 1 : isdline(p) ? 0 : islb(p) ? 2 : 1;
    symbols |= sym << (2 * s);
  }
  // Byte 24 holds slots 0-3, byte 23 slots 4-7, byte 22 slots 8-10.
  d[24] = static_cast<std::uint8_t>(symbols);
  d[23] = static_cast<std::uint8_t>(symbols >> 8);
  d[22] = static_cast<std::uint8_t>(symbols >> 16);
  return d;
}

Bytes formationrecord(const FormDef& f, std::uint8_t name, std::uint8_t set, bool offense, bool custom) {
  Bytes r(132, 0);
  r[0] = name;
  r[1] = set;
  if (custom) return r;
  r[2] = f.cls;
  r[3] = f.code;
  r[4] = f.snap;
  r[5] = 0;
  for (int s = 0; s < 11; s++) {
    r[static_cast<std::size_t>(6 + 2 * s)] = f.slots[static_cast<std::size_t>(s)].pos;
    r[static_cast<std::size_t>(7 + 2 * s)] = f.slots[static_cast<std::size_t>(s)].order;
    const auto [x, y] = spot(f, s, offense);
    w32(r, 28 + 4 * static_cast<std::size_t>(s), spotword(x, y));
    w32(r, 72 + 4 * static_cast<std::size_t>(s), spotword(-x, y));
    r[static_cast<std::size_t>(116 + s)] = static_cast<std::uint8_t>(s);
  }
  return r;
}

enum class Kind { Run, Pass, Deep, Punt, Goal, Return, Defend, Blitz, Kickoff };
constexpr std::uint16_t kKindBits[] = {0xC000, 0xA000, 0xA000, 0xE000, 0xE000, 0xE000, 0x8000, 0x8000, 0xE000};

// The scrimmage plays of a formation: inside and outside runs, short,
// medium and deep passes, a screen and play action.
enum class Style { Plain, Dive, Sweep, Quick, Medium, Long, Screen, Action };

struct PlayDef {
  std::string name;
  int formation;
  Kind kind;
  Style style = Style::Plain;
};

// The side of the ball a slot lines up on (+1 toward +x).
int sideof(const FormDef& f, int s) { return spot(f, s, true).first < 0 ? -1 : 1; }
// Directions (x 32) toward a side: out across, out at 45 degrees, in at 45.
int across(int side) { return side > 0 ? 32 : 96; }
int outward(int side) { return side > 0 ? 16 : 112; }
int inward(int side) { return side > 0 ? 112 : 16; }

// A scrimmage play's commands for slot i. The dive hands off at the mesh,
// the ball changing hands on the move; the sweep pitches at once; the
// line blocks for the carrier and the receivers block downfield. The passes
// drop the quarterback by the depth of the routes and keep the line in pass
// protection; every route ends in getting open.
Bytes scrimmage(const FormDef& f, Style style, int i, int carrier, int second, int sweep, std::vector<int>* receivers,
                std::uint8_t* glyph) {
  const int p = f.slots[static_cast<std::size_t>(i)].pos;
  const bool run = style == Style::Dive || style == Style::Sweep;
  const bool gun = f.code == 2;
  if (i == 0) {
    *glyph = 0xFF;
    // The dive: he waits while the carrier runs up at him, hands off on the
    // move and steps back out of the carrier's path.
    // A quarterback left holding the ball (the snap reached him after the
    // hand-off's moment) runs with it instead of standing idle.
    if (style == Style::Dive) return cat({{1, static_cast<std::uint8_t>(gun ? 5 : 2)}, handoff(carrier), leg(6, 80), {9}});
    if (style == Style::Sweep) return cat({handoff(carrier), {9}});
    const int drop = style == Style::Quick ? 6 : style == Style::Long || style == Style::Action ? 18 : 12;
    const Bytes fake = style == Style::Action && carrier > 0 ? Bytes{4, static_cast<std::uint8_t>(carrier), 0, 0} : Bytes{};
    return cat({fake, leg(gun ? drop / 3 : drop, 64), kQbRead});
  }
  if (run) {
    if (i == carrier) {
      *glyph = 1;
      if (style == Style::Dive) return cat({leg(40, 4), {9}});
      return cat({leg(20, sweep > 0 ? 24 : 104), leg(40, 0), {9}});
    }
    // The lead back angles off the quarterback's line to the hole's side
    // and then blocks for the carrier: a leg alone ends with him standing
    // idle behind the line once it is run without meeting a defender.
    if (i == second)
      return cat({{16, 8, static_cast<std::uint8_t>(style == Style::Sweep ? outward(sweep) : 12)}, kRunBlock});
    return p == WR ? kDownfield : kRunBlock;
  }
  // Pass plays.
  // A receiver's entry holds his slot and, above it, the weight the
  // quarterback's read gives him: the short routes and the check-down are
  // looked at more often than the deep ones, as a passer takes what the
  // defense gives.
  const auto route = [&](const Bytes& legs, std::uint8_t art, int weight = 3) {
    receivers->push_back(i | weight << 8);
    *glyph = art;
    return cat({legs, {15}});
  };
  const bool eligible = isreceiver(p) || (p == HB && gun);
  if (isline(p)) return kProtect;
  // The screen: the back slips out wide behind the line, far enough from
  // the quarterback to be thrown to; the decoys clear out downfield.
  if (i == carrier && style == Style::Screen) return route(cat({leg(4, 64), leg(40, across(sweep))}), 2, 6);
  if (isback(p) && !eligible) {
    // The check-down: out to the flat and up past the line.
    if (i == carrier && (style == Style::Quick || style == Style::Medium))
      return route(cat({leg(16, outward(sweep)), leg(28, 0)}), 2, 4);
    if (i == carrier && style == Style::Action) return cat({leg(6, 0), kProtect});
    return kProtect;
  }
  if (!eligible || receivers->size() >= 5) return kProtect;
  if (style == Style::Action && p == TE) return kProtect;
  const int side = sideof(f, i);
  const bool even = receivers->size() % 2 == 0;
  switch (style) {
    case Style::Quick:
      // A three-yard slant and a four-yard out.
      return even ? route(cat({leg(12, 0), leg(32, inward(side))}), 2, 4)
                  : route(cat({leg(16, 0), leg(30, across(side))}), 2, 4);
    case Style::Medium:
      if (p == TE) return route(cat({leg(32, 0), leg(40, inward(side))}), 2);
      return even ? route(cat({leg(48, 0), leg(6, 64)}), 2) : route(cat({leg(40, 0), leg(40, across(side))}), 2);
    case Style::Screen:
      return route(leg(40, 0), 3, 1);
    default:
      return even ? route(leg(160, 0), 3) : route(cat({leg(48, 0), leg(120, side > 0 ? 124 : 4)}), 3);
  }
}

// The defense's commands for slot i: the line rushes; in the base call the
// corners and the strong safety take the wide receivers man to man, two
// linebackers the backs, the free safety helps deep; the blitz sends every
// linebacker.
Bytes defend(const FormDef& f, bool blitz, int i, std::uint8_t* glyph) {
  const int p = f.slots[static_cast<std::size_t>(i)].pos, o = f.slots[static_cast<std::size_t>(i)].order;
  if (isdline(p)) return *glyph = 4, kPursue;
  if (islb(p)) {
    *glyph = 5;
    if (blitz) return kPursue;
    int before = 0;
    for (int s = 0; s < i; s++) before += islb(f.slots[static_cast<std::size_t>(s)].pos) ? 1 : 0;
    return before == 0 ? man(1) : before == 1 ? man(5) : kAlignPursue;
  }
  if (!isdb(p)) return kBlock;
  *glyph = 6;
  if (p == RCB) return man(o == 0 ? 2 : 3);
  if (p == LCB) return man(4);
  // The base calls play two deep: the free safety takes the left deep
  // half and the first strong safety the right one, so that a receiver
  // caught underneath still has a safety over the top. With every back
  // in man coverage the safety in help picked up a receiver once the
  // routes went past 7 yards, nobody stayed deep, and a catch at 15 yards
  // ran on for 40 or more. The blitzes keep man coverage with the free
  // safety in help.
  if (!blitz && (p == FS || (p == SS && o == 0))) return deepzone(p == FS ? 0 : 1);
  if (p == SS && o == 0) {
    bool nickel = false;
    for (const Pair& q : f.slots) nickel = nickel || (q.pos == RCB && q.order == 1);
    return nickel ? kCover : man(3);
  }
  return kCover;
}

// A play's script (name text, word, receivers, slots) and art record.
void makeplay(const FormDef& f, int formation, Kind kind, Style style, std::uint16_t text, Bytes* script, Bytes* art) {
  Bytes s(9, 0);
  w16(s, 0, text);
  w16(s, 2, static_cast<std::uint32_t>(formation) | kKindBits[static_cast<int>(kind)]);
  Bytes a(28, 0xFF);
  std::fill(a.begin() + 11, a.end(), 0);
  std::vector<int> receivers;
  int carrier = -1;
  int second = -1;
  for (int i = 0; i < 11; i++)
    if (isback(f.slots[static_cast<std::size_t>(i)].pos)) (carrier < 0 ? carrier : second < 0 ? second : i) = i;
  // Outside runs and screens go to the side the formation's number picks.
  const int sweep = formation % 2 ? -1 : 1;
  for (int i = 0; i < 11; i++) {
    const int p = f.slots[static_cast<std::size_t>(i)].pos;
    Bytes c = kBlock;
    std::uint8_t glyph = 0;
    switch (kind) {
      case Kind::Run:
      case Kind::Pass:
      case Kind::Deep:
        c = scrimmage(f, style, i, carrier, second, sweep, &receivers, &glyph);
        break;
      case Kind::Punt:
        // The punter kicks; the gunners run the longest lanes, the backs
        // and ends shorter ones, the line the shortest (each blocks at
        // its lane's end).
        if (i == 0) c = kPunter, glyph = 0xFF;
        else if (p == WR) c = lane(100, 0, 0), glyph = 3;
        else if (isline(p)) c = lane(20, 0, 0);
        else c = lane(40, 0, 0);
        break;
      case Kind::Goal:
        // The holder (slot 1, the set's snap taker) takes the snap, the
        // kicker (slot 0) kicks; the rest hold their ground in pass
        // protection.
        if (i == 1) c = kHolder, glyph = 0xFF;
        else if (i == 0) c = kPlaceKicker, glyph = 0xFF;
        else c = kProtect;
        break;
      case Kind::Return:
        // The returners wait deep (the kick sends the nearest to field
        // it); the others fall back and hold the wall.
        if (p == KR || p == PR) c = lane(0, 64, 10), glyph = 1;
        else c = lane(20, 64, 10);
        break;
      case Kind::Defend:
      case Kind::Blitz:
        c = defend(f, kind == Kind::Blitz, i, &glyph);
        break;
      case Kind::Kickoff:
        // The kicker kicks off (the same man kicks the free kick after a
        // safety); the others run 40-yard lanes downfield, then block.
        c = i == 0 ? kKickoffKicker : lane(160, 0, 0);
        glyph = i == 0 ? 0xFF : 3;
        break;
    }
    append(s, slot(c));
    a[static_cast<std::size_t>(i)] = glyph;
  }
  for (std::size_t k = 0; k < receivers.size(); k++)
    s[4 + k] = static_cast<std::uint8_t>((receivers[k] >> 8) << 4 | (receivers[k] & 0xFF));
  // A run's byte 4 is its hole (0-9 from -x to +x, 2-7 inside): the dive
  // goes just right of the centre, where its carrier and lead back head;
  // the sweep outside on its side.
  if (kind == Kind::Run) s[4] = static_cast<std::uint8_t>(style == Style::Sweep ? (sweep > 0 ? 8 : 1) : 5);
  if (kind == Kind::Run) {
    a[11] = static_cast<std::uint8_t>(0x80 + carrier);
  } else if (kind == Kind::Pass || kind == Kind::Deep) {
    // Five receiver codes in the order 3, 0, 1, 2, 4 of the receiver list.
    a[11] = 5;
    a[12] = 0x1F;
    constexpr int order[5] = {3, 0, 1, 2, 4};
    for (int v = 0; v < 5; v++) {
      const auto k = static_cast<std::size_t>(order[v]);
      const std::uint32_t code = k < receivers.size() ? static_cast<std::uint32_t>(receivers[k] & 0xFF) * 0x1000 + 0xFFF : 0x7FFF;
      w16(a, 13 + 2 * static_cast<std::size_t>(v), code);
    }
    a[0] = 0xFF;
  } else {
    a[11] = 0x90;  // one pen
    a[14] = 1;
  }
  *script = s;
  *art = a;
}

struct Entry {
  std::uint8_t kind, ref;
  std::uint16_t target;
};

Bytes book(std::uint32_t entry) {
  const bool offense = entry < 103 || (entry >= 105 && entry <= 136);
  const bool small = entry >= 105;
  std::vector<FormDef> forms = offense ? kOffense : kDefense;
  if (!offense && (entry == 104 || entry == 138)) std::swap(forms[0], forms[1]);  // a 3-4 base
  const int nforms = static_cast<int>(forms.size());

  std::vector<std::string> texts;
  auto text = [&](const std::string& t) {
    for (std::size_t i = 0; i < texts.size(); i++)
      if (texts[i] == t) return static_cast<std::uint16_t>(i);
    texts.push_back(t.substr(0, 29));
    return static_cast<std::uint16_t>(texts.size() - 1);
  };

  // Plays by formation.
  std::vector<PlayDef> plays;
  std::vector<std::vector<int>> byform(static_cast<std::size_t>(nforms));
  auto add = [&](int f, Kind k, const std::string& name, Style style = Style::Plain) {
    byform[static_cast<std::size_t>(f)].push_back(static_cast<int>(plays.size()));
    plays.push_back({name, f, k, style});
  };
  for (int f = 0; f < nforms; f++) {
    const FormDef& d = forms[static_cast<std::size_t>(f)];
    const std::string set = std::string(d.set) == "NORMAL" ? d.name : std::string(d.set) + " - " + d.name;
    if (offense) {
      if (d.cls == 0x45) add(f, Kind::Punt, "PUNT");
      else if (d.cls == 0xC5) add(f, Kind::Goal, "FIELD GOAL");
      else if (d.code == 7) add(f, Kind::Return, "RETURN MIDDLE");
      else {
        add(f, Kind::Run, set + " DIVE", Style::Dive);
        add(f, Kind::Run, set + (f % 2 ? " SWEEP LEFT" : " SWEEP RIGHT"), Style::Sweep);
        add(f, Kind::Pass, set + " SLANTS", Style::Quick);
        add(f, Kind::Deep, set + " STREAKS", Style::Long);
        if (!small) {
          add(f, Kind::Pass, set + " CURLS", Style::Medium);
          add(f, Kind::Pass, set + " SCREEN", Style::Screen);
          if (d.code != 2) add(f, Kind::Deep, set + " PLAY ACTION", Style::Action);
        }
      }
    } else {
      if (d.code == 24) add(f, Kind::Return, "PUNT RETURN");
      else if (d.code == 25 || d.code == 27) add(f, Kind::Kickoff, d.code == 25 ? "KICK OFF" : "SAFETY KICK");
      else {
        add(f, Kind::Defend, set + " COVER");
        if (!small) add(f, Kind::Blitz, set + " BLITZ");
      }
    }
  }

  // Formation and set names first, so a record can name them by a byte.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> names;
  for (const FormDef& d : forms) names.emplace_back(static_cast<std::uint8_t>(text(d.name)), static_cast<std::uint8_t>(text(d.set)));
  const auto customname = static_cast<std::uint8_t>(text("CUSTOM"));
  const auto playsname = static_cast<std::uint8_t>(text("PLAYS"));
  const std::uint16_t labelmain = text(offense ? "OFFENSE" : "DEFENSE");
  const std::uint16_t labelspecial = text("SPECIAL TEAMS");
  std::vector<std::uint16_t> playtext;
  for (const PlayDef& p : plays) playtext.push_back(text(p.name));
  const std::size_t firstreserved = texts.size();
  for (int i = 0; i < 24; i++) texts.push_back("");

  // Menu lists: 0 safety kick, 1 scrimmage (groups; the hidden CUSTOM
  // group), 2 kickoff; then the groups' set lists and the sets' play lists.
  std::vector<std::vector<Entry>> lists(3);
  auto newlist = [&](std::vector<Entry> e) {
    lists.push_back(std::move(e));
    return static_cast<std::uint16_t>(lists.size() - 1);
  };
  std::vector<std::uint16_t> setlist(static_cast<std::size_t>(nforms), 0);
  for (int f = 0; f < nforms; f++) {
    std::vector<Entry> e;
    for (int p : byform[static_cast<std::size_t>(f)]) e.push_back({0, static_cast<std::uint8_t>(f), static_cast<std::uint16_t>(p)});
    setlist[static_cast<std::size_t>(f)] = newlist(e);
  }
  auto isspecial = [&](const FormDef& d) { return offense ? d.code >= 5 : (d.code == 24 || d.code == 25 || d.code == 27); };
  std::vector<Entry> mainsets, specialsets;
  for (int f = 0; f < nforms; f++) {
    const FormDef& d = forms[static_cast<std::size_t>(f)];
    (isspecial(d) ? specialsets : mainsets).push_back({2, static_cast<std::uint8_t>(f), setlist[static_cast<std::size_t>(f)]});
  }
  const std::uint16_t mainlist = newlist(mainsets);
  const std::uint16_t speciallist = newlist(specialsets);
  const int customform = nforms;
  const std::uint16_t customplays = newlist({});
  const std::uint16_t customsets = newlist({{2, static_cast<std::uint8_t>(customform), customplays}});
  const int kickform = offense ? 7 : 5;
  const int safetyform = offense ? 7 : 7;
  // Every root is a list of groups: the screen walks group, set, play and
  // never looks at an entry's kind, so the kick-off and safety-kick roots
  // hold one special-teams group with the one set in it, as list 1 does.
  auto onegroup = [&](int form) {
    const std::uint16_t sets = newlist({{2, static_cast<std::uint8_t>(form), setlist[static_cast<std::size_t>(form)]}});
    return Entry{3, static_cast<std::uint8_t>(labelspecial), sets};
  };
  lists[0] = {onegroup(safetyform)};
  lists[1] = {{3, static_cast<std::uint8_t>(labelmain), mainlist},
              {3, static_cast<std::uint8_t>(labelspecial), speciallist},
              {3, customname, customsets}};
  lists[2] = {onegroup(kickform)};

  // Layout: header, formations (with the CUSTOM one), diagrams, scripts
  // and art, play table, coach tables, texts, fixed formations, audibles,
  // menu lists, menu table.
  Bytes b(28, 0);
  const std::size_t formtable = b.size();
  a16(b, static_cast<std::uint32_t>(nforms + 1));
  a16(b, 0);
  for (int f = 0; f < nforms; f++)
    append(b, formationrecord(forms[static_cast<std::size_t>(f)], names[static_cast<std::size_t>(f)].first,
                              names[static_cast<std::size_t>(f)].second, offense, false));
  append(b, formationrecord(forms[0], customname, playsname, offense, true));
  for (int f = 0; f < nforms; f++) {
    w32(b, formtable + 4 + 132 * static_cast<std::size_t>(f) + 128, static_cast<std::uint32_t>(b.size()));
    append(b, diagram(forms[static_cast<std::size_t>(f)], offense));
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> playoffs;
  for (std::size_t i = 0; i < plays.size(); i++) {
    Bytes s, a;
    makeplay(forms[static_cast<std::size_t>(plays[i].formation)], plays[i].formation, plays[i].kind, plays[i].style, playtext[i],
             &s, &a);
    const auto so = static_cast<std::uint32_t>(b.size());
    append(b, s);
    const auto ao = static_cast<std::uint32_t>(b.size());
    append(b, a);
    playoffs.emplace_back(so, ao);
  }
  for (int i = 0; i < 24; i++) playoffs.emplace_back(0, 0);
  const std::size_t playtable = b.size();
  a32(b, static_cast<std::uint32_t>(playoffs.size()));
  for (const auto& [so, ao] : playoffs) {
    a32(b, so);
    a32(b, ao);
  }
  // Coach tables: groups of weighted plays.
  auto playsof = [&](std::initializer_list<Kind> kinds) {
    std::vector<int> out;
    for (std::size_t i = 0; i < plays.size(); i++)
      if (std::find(kinds.begin(), kinds.end(), plays[i].kind) != kinds.end()) out.push_back(static_cast<int>(i));
    return out;
  };
  std::vector<std::vector<int>> groups;
  if (offense) {
    groups = {playsof({Kind::Run, Kind::Pass, Kind::Deep}), playsof({Kind::Run}), playsof({Kind::Pass, Kind::Deep}),
              playsof({Kind::Punt}), playsof({Kind::Goal}), playsof({Kind::Return})};
  } else {
    groups = {playsof({Kind::Defend, Kind::Blitz}), playsof({Kind::Defend}), playsof({Kind::Blitz, Kind::Defend}),
              playsof({Kind::Kickoff}), playsof({Kind::Return})};
  }
  const int ntables = offense ? 30 : 23;
  std::vector<std::uint32_t> tableat;
  for (int t = 0; t < ntables; t++) {
    const std::vector<int>& g = groups[static_cast<std::size_t>(t < static_cast<int>(groups.size()) ? t : t % 3)];
    tableat.push_back(static_cast<std::uint32_t>(b.size()));
    a16(b, static_cast<std::uint32_t>(g.size()));
    a16(b, 0);
    for (int p : g) {
      a16(b, static_cast<std::uint32_t>(p));
      b.push_back(static_cast<std::uint8_t>(100 / std::max<std::size_t>(g.size(), 1)));
      b.push_back(0);
    }
  }
  const std::size_t coachlist = b.size();
  a16(b, static_cast<std::uint32_t>(ntables));
  a16(b, 0);
  for (std::uint32_t t : tableat) a32(b, t);
  std::vector<std::uint32_t> textat;
  for (const std::string& t : texts) {
    textat.push_back(static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
  }
  while (b.size() % 4) b.push_back(0);
  const std::size_t texttable = b.size();
  a32(b, static_cast<std::uint32_t>(texts.size()));
  for (std::uint32_t t : textat) a32(b, t);
  (void)firstreserved;
  const std::size_t fixed = b.size();
  a32(b, 3);
  a32(b, static_cast<std::uint32_t>(safetyform));
  a32(b, 0);
  a32(b, static_cast<std::uint32_t>(kickform));
  // Default audibles: three for the safety kick, three for scrimmage
  // downs, three for kickoffs.
  const std::size_t audibles = b.size();
  a32(b, 9);
  auto audible = [&](int play) {
    a16(b, static_cast<std::uint32_t>(play));
    b.push_back(static_cast<std::uint8_t>(plays[static_cast<std::size_t>(play)].formation));
    b.push_back(0);
  };
  const auto& s0 = byform[static_cast<std::size_t>(safetyform)];
  const auto& k0 = byform[static_cast<std::size_t>(kickform)];
  const auto& m0 = byform[0];
  for (int i = 0; i < 3; i++) audible(s0[static_cast<std::size_t>(i) % s0.size()]);
  for (int i = 0; i < 3; i++) audible(m0[static_cast<std::size_t>(i) % m0.size()]);
  for (int i = 0; i < 3; i++) audible(k0[static_cast<std::size_t>(i) % k0.size()]);
  std::vector<std::uint32_t> listat;
  for (std::size_t l = 0; l < lists.size(); l++) {
    listat.push_back(static_cast<std::uint32_t>(b.size()));
    const std::size_t count = lists[l].size() - (l == 1 ? 1 : 0);
    a16(b, static_cast<std::uint32_t>(count));
    a16(b, 0);
    for (const Entry& e : lists[l]) {
      b.push_back(e.kind);
      b.push_back(e.ref);
      a16(b, e.target);
    }
  }
  const std::size_t menu = b.size();
  a16(b, static_cast<std::uint32_t>(lists.size()));
  a16(b, 0);
  a32(b, static_cast<std::uint32_t>(audibles));
  for (std::uint32_t l : listat) a32(b, l);
  w32(b, 4, static_cast<std::uint32_t>(menu));
  w32(b, 8, static_cast<std::uint32_t>(formtable));
  w32(b, 12, static_cast<std::uint32_t>(playtable));
  w32(b, 16, static_cast<std::uint32_t>(coachlist));
  w32(b, 20, static_cast<std::uint32_t>(texttable));
  w32(b, 24, static_cast<std::uint32_t>(fixed));
  (void)customplays;
  return b;
}

}  // namespace

std::vector<std::uint8_t> MKBOOK_playbook(std::uint32_t entry) {
  if (entry < MKBOOK_FIRST || entry > MKBOOK_LAST) return {};
  return book(entry);
}

std::vector<std::uint8_t> MKBOOK_coachscripts() {
  // Fourteen script offsets, then the scripts: offense 0 (call a play: on
  // a kick-off (variable 16 is 1) the kick-off return group 5; on the try
  // (variable 17 is 1) the field-goal group 4, a kick; on fourth down with
  // the goal line at most 30 yards away (variable 5) group 4 too, on any
  // other fourth down the punt group 3; else group 0), 1-3 no answer, 4
  // accept a penalty (255); defense 5 (on a kick-off the kick-off group 3;
  // on a fourth down the offense will punt, the goal line more than 30
  // yards away, the punt-return group 4, so that a returner waits deep;
  // else group 0), 6-8 no answer; 9-13 unused.
  constexpr std::uint8_t kGoalRange = 30;
  const std::vector<Bytes> scripts = {
      {0x11, 0x00, 0x09, 0x90, 0x00, 0x00, 0x01, 0x40, 0x05,
       0x11, 0x00, 0x09, 0x91, 0x00, 0x00, 0x01, 0x40, 0x04,
       0x12, 0x00, 0x0D, 0x83, 0x00, 0x00, 0x04, 0x85, 0x04, 0x00, kGoalRange, 0x40, 0x04,
       0x11, 0x00, 0x09, 0x83, 0x00, 0x00, 0x04, 0x40, 0x03,
       0x40, 0x00},
      {0x30}, {0x30}, {0x30}, {0x50, 0xFF, 0x00},
      {0x11, 0x00, 0x09, 0x90, 0x00, 0x00, 0x01, 0x40, 0x03,
       0x12, 0x00, 0x0D, 0x83, 0x00, 0x00, 0x04, 0x85, 0x03, 0x00, kGoalRange, 0x40, 0x04,
       0x40, 0x00},
      {0x30}, {0x30}, {0x30},
      {0x30}, {0x30}, {0x30}, {0x30}, {0x30},
  };
  Bytes b(4 * scripts.size(), 0);
  for (std::size_t i = 0; i < scripts.size(); i++) {
    w32(b, 4 * i, static_cast<std::uint32_t>(b.size()));
    append(b, scripts[i]);
  }
  return b;
}

std::vector<std::uint8_t> MKBOOK_catalogue() {
  // Command blocks {commands, art code, name text}.
  struct Block {
    Bytes commands;
    std::uint8_t art;
    std::uint8_t name;
  };
  std::vector<std::string> texts = {"PASS", "RUN", "BLOCK", "ROUTE", "RUSH", "COVER", "HAND OFF", "SLANT", "GO",
                                    "DIVE", "SWEEP", "PURSUE", "READ", "MAN"};
  std::vector<Block> blocks = {
      {slot(kQbRead), 0xFF, 0},      // 0 pass read
      {slot(kBlock), 0, 2},          // 1 block
      {slot(kSlant), 2, 7},          // 2 slant
      {slot(kGo), 3, 8},             // 3 go
      {slot(kRun), 1, 9},            // 4 dive
      {slot({22, 6, 32}), 1, 10},    // 5 sweep
      {slot(kPursue), 4, 11},        // 6 pursue
      {slot(kAlignPursue), 5, 12},   // 7 read, then pursue
      {slot(kCover), 6, 13},         // 8 man cover
  };
  // Hand-off blocks to each back's slot are made for slots 1-10.
  const std::size_t firsthandoff = blocks.size();
  for (int s = 1; s <= 10; s++) blocks.push_back({slot(handoff(s)), 0xFF, 6});
  // Variant rows: 0 pass read, 1 block, 2 routes, 3 runs, 4 rush, 5 cover,
  // 6 read; then one hand-off row per carrier slot (7-16), each with two
  // variants to match the runs.
  std::vector<std::pair<std::uint8_t, std::vector<std::uint16_t>>> rows = {
      {0, {0}}, {2, {1}}, {3, {2, 3}}, {1, {4, 5}}, {4, {6}}, {5, {8}}, {11, {7}}};
  for (int s = 1; s <= 10; s++) {
    const auto h = static_cast<std::uint16_t>(firsthandoff + static_cast<std::size_t>(s - 1));
    rows.push_back({6, {h, h}});
  }
  // Position lists {row, partner}: a carrier's category names the hand-off
  // row of his slot through the formation, so each back position gets the
  // row of the slot it stands in most (HB slot 1, FB slot 2).
  constexpr std::uint16_t route = 0xFFFE;
  std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> lists(kPositions);
  lists[QB] = {{0, 0}};
  lists[HB] = {{3, 7 + 0}, {1, 0}, {2, route}};
  lists[FB] = {{3, 7 + 1}, {1, 0}, {2, route}};
  lists[WR] = {{2, route}, {1, 0}};
  lists[TE] = {{2, route}, {1, 0}};
  for (int p = LT; p <= RT; p++) lists[static_cast<std::size_t>(p)] = {{1, 0}};
  for (int p = LE; p <= SS; p++) lists[static_cast<std::size_t>(p)] = {{4, 0}, {5, 0}, {6, 0}};
  for (int p = K; p <= PR; p++) lists[static_cast<std::size_t>(p)] = {{1, 0}};
  // Formation table: a row per formation code 0-31.
  std::vector<std::array<std::uint8_t, 12>> formations(32);
  for (auto& f : formations) f = {QB, HB, FB, WR, WR, TE, LT, LG, C, RG, RT, 0};
  for (const auto* set : {&kOffense, &kDefense})
    for (const FormDef& d : *set)
      for (int s = 0; s < 11; s++) formations[d.code][static_cast<std::size_t>(s)] = d.slots[static_cast<std::size_t>(s)].pos;

  Bytes b(28, 0);
  auto table = [&](std::size_t n, auto&& one) {
    std::vector<std::uint32_t> at;
    for (std::size_t i = 0; i < n; i++) {
      at.push_back(static_cast<std::uint32_t>(b.size()));
      one(i);
      while (b.size() % 2) b.push_back(0);
    }
    while (b.size() % 4) b.push_back(0);
    const auto t = static_cast<std::uint32_t>(b.size());
    a16(b, static_cast<std::uint32_t>(n));
    a16(b, 0);
    for (std::uint32_t x : at) a32(b, x);
    return t;
  };
  const std::uint32_t bt = table(blocks.size(), [&](std::size_t i) {
    a16(b, static_cast<std::uint32_t>(blocks[i].commands.size()));
    b.push_back(blocks[i].art);
    b.push_back(blocks[i].name);
    append(b, blocks[i].commands);
  });
  const std::uint32_t rt = table(rows.size(), [&](std::size_t i) {
    b.push_back(static_cast<std::uint8_t>(rows[i].second.size()));
    b.push_back(rows[i].first);
    a16(b, 0);
    for (std::uint16_t v : rows[i].second) a16(b, v);
  });
  const std::uint32_t lt = table(lists.size(), [&](std::size_t i) {
    b.push_back(static_cast<std::uint8_t>(lists[i].size()));
    b.push_back(0);
    for (const auto& [row, partner] : lists[i]) {
      a16(b, row);
      a16(b, partner);
    }
  });
  const auto ft = static_cast<std::uint32_t>(b.size());
  for (const auto& f : formations) b.insert(b.end(), f.begin(), f.end());
  std::vector<std::uint32_t> textat;
  for (const std::string& t : texts) {
    textat.push_back(static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
  }
  while (b.size() % 4) b.push_back(0);
  const auto tt = static_cast<std::uint32_t>(b.size());
  a32(b, static_cast<std::uint32_t>(texts.size()));
  for (std::uint32_t t : textat) a32(b, t);
  w32(b, 8, bt);
  w32(b, 12, rt);
  w32(b, 16, lt);
  w32(b, 20, ft);
  w32(b, 24, tt);
  return b;
}
