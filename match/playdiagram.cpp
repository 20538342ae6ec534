/*
 * Turns a play's packed script into coloured route lines on the field, one chain of segments per
 * player slot. PBOOK_builddiagram fetches a DiagramInput from the source, and PBOOK_drawdiagram
 * unpacks the commands, mirrors them for a flipped play and feeds them to PBOOK_decoderoute, whose
 * cursor carries position and heading from one command to the next. Segments are made and
 * destroyed through a factory, by default as quads in the diagram layer. Records are kept per team
 * but the shown flags per side, and PBOOK_diagraminit has to run before a diagram can be built.
 */
#include "match/playdiagram.h"

#include <algorithm>
#include <span>
#include <utility>

#include "core/fixed.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/playbook_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/playbook.h"
#include "render/3d/quad.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/ai.h"
#include "sim/fieldplayer.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "sim/lineup.h"

namespace {

constexpr std::uint8_t kLast = 0x80;
constexpr int kWR = 3;
constexpr int kHalfTurn = 2048;
constexpr std::int32_t kMinX = -400, kMaxX = 400, kMinY = -960, kMaxY = 912;
// The half-width vector points this far round from the heading (not 3072).
constexpr std::int32_t kAcross = 3069;
constexpr std::uint8_t kSpecialSet = 0x40;
constexpr std::uint16_t kQuadClass = 9;
constexpr std::uint16_t kQuadBucket = 6;

// Command 43's lanes, yards across, by its second argument.
constexpr std::array<std::int32_t, 13> kLanes = {-14, 14, -12, 0, -12, -18, -6, 6, 18, -12, 12, -12, 12};
// Slot pairs exchanged for a defense set mirrored (-1: none), by family.
constexpr std::array<std::array<int, 2>, 6> kExchange43 = {{{6, 5}, {3, 2}, {7, 4}, {0, -1}, {8, 10}, {9, 1}}};
// Each slot from 0 to 10 stands once in each table, so no slot is mirrored twice. The first of a
// pair is mirrored even without a partner, so -1 may stand in second place but not in first.
constexpr std::array<std::array<int, 2>, 6> kExchange34 = {{{6, 5}, {3, 2}, {0, 1}, {7, 4}, {8, 10}, {9, -1}}};

int commandid(const RouteCommand& c) { return c[0] & 0x7F; }

// Sign-extends the low 12 bits by way of the top of the word: 0x7FF gives 2047, 0x800 gives -2048
// and 0xFFF gives -1.
std::int32_t twelvebits(std::uint32_t v) { return static_cast<std::int32_t>(v << 20) >> 20; }

// (dx, dy) of `length` field units at a heading, rounded to whole units.
std::array<std::int32_t, 2> along(std::int32_t heading, std::int32_t length) {
  // A full turn is 4096, and the mask also wraps negative headings. The vector is 16.16 fixed
  // point; adding 0x8000 before the shift rounds to nearest with halves going up, so 2.5 gives 3
  // and -2.5 gives -2.
  Vector v{};
  VEC_fromangle(heading & 4095, &v, length * 65536);
  return {(v.x + 0x8000) >> 16, (v.y + 0x8000) >> 16};
}

std::int32_t headingof(std::int32_t dx, std::int32_t dy) {
  // The clamp keeps the products below inside 32 bits: 32767 * 65536 is 2147418112, just under the
  // limit.
  dx = std::clamp(dx, -32767, 32767);
  dy = std::clamp(dy, -32767, 32767);
  const Vector v{dx * 65536, dy * 65536};
  return VEC_angle(&v) & 4095;
}

// ---- the match's diagrams ----

std::array<DiagramRecord, 2>* records = nullptr;
std::array<bool, 2> shown = {false, false};  // [0] defense, [1] offense
std::array<int, 2> shownteam = {0, 0};       // the team each was built for
DisplayLayer* diagramlayer = nullptr;
DiagramFactory chosenfactory;
bool factorychosen = false;
DiagramSource chosensource = nullptr;

void* createquad(const DiagramSegment& s, void*) {
  if (!diagramlayer) return nullptr;
  QuadCreate q{};
  for (int i = 0; i < 4; i++) {
    q.corners[i].word = 0;
    q.corners[i].x = s.corners[static_cast<std::size_t>(i)][0] * 65536;
    q.corners[i].y = 0;
    // The diagram lies flat on the ground, so its second coordinate becomes the quad's z while y
    // stays 0.
    q.corners[i].z = s.corners[static_cast<std::size_t>(i)][1] * 65536;
  }
  q.red = s.colour.red;
  q.green = s.colour.green;
  q.blue = s.colour.blue;
  q.depth = kQuadBucket;
  return OBJ_create(diagramlayer, kQuadClass, &q);
}

void destroyquad(void* line, void*) {
  if (line && diagramlayer) OBJ_destroy(diagramlayer, static_cast<DisplayObject*>(line));
}

const DiagramFactory& factory() {
  static const DiagramFactory quads{createquad, destroyquad, nullptr};
  return factorychosen ? chosenfactory : quads;
}

// The match's own state: the called play, the line-up's spots, the
// formation's class and personnel, the players' positions.
bool matchsource(int team, DiagramInput& in) {
  in.play = AI_playdata(team);
  for (int s = 0; s < DIAG_SLOTS; s++) {
    in.spots[static_cast<std::size_t>(s)] = LINEUP_spotword(team, s);
    const FieldPlayer* p = PLYR_get(team, s);
    in.positions[static_cast<std::size_t>(s)] = p ? p->position : 0;
  }
  const std::span<const std::uint8_t> f = PBOOK_teamformation(team, matchteams[team].formationrow);
  // After 6 leading bytes the formation holds two bytes per slot, which PBOOK_drawdiagram reads as
  // position and order. A shorter one leaves class and personnel as they were.
  if (f.size() >= 6 + 2 * DIAG_SLOTS) {
    in.formationclass = f[2];
    std::copy(f.begin() + 6, f.begin() + 6 + 2 * DIAG_SLOTS, in.personnel.begin());
  }
  in.spotx = scrimmagex;
  in.spoty = scrimmagey;
  in.offense = team == offenseteam;
  in.down = down;
  in.reversed = fieldview && VIEW_isreversed(fieldview);
  return true;
}

}  // namespace

void PBOOK_unpackscript(std::span<const std::uint8_t> play, std::span<const std::uint8_t, DIAG_COMMANDIDS> argcounts,
                        PlayCommands& out) {
  out = PlayCommands{};
  std::size_t at = DIAG_SCRIPTSTART;
  for (int s = 0; s < DIAG_SLOTS; s++) {
    SlotCommands& slot = out[static_cast<std::size_t>(s)];
    for (;;) {
      if (at >= play.size()) return;
      const std::uint8_t byte = play[at];
      const int id = byte & 0x7F;
      if (id >= DIAG_COMMANDIDS) return;  // the rest cannot be read
      const std::size_t args = argcounts[static_cast<std::size_t>(id)];
      if (at + 1 + args > play.size()) return;
      // A full slot still has its remaining commands walked over, and arguments past the third are
      // skipped by count, since the next slot begins right after the command marked last. If
      // command 10 takes two arguments, the bytes 0x8A 10 32 end the slot and move `at` by 3.
      if (slot.count < DIAG_COMMANDS) {
        RouteCommand& c = slot.commands[slot.count++];
        c[0] = byte;
        for (std::size_t k = 0; k < std::min<std::size_t>(args, 3); k++) c[1 + k] = play[at + 1 + k];
      }
      at += 1 + args;
      if (byte & kLast) break;
    }
  }
}

void PBOOK_mirrorcommand(RouteCommand& c) {
  switch (commandid(c)) {
    case 10:
    case 16:
      // A full turn is 128 here. Reflection sends 32 to 96 and leaves 64 alone, and the mask
      // brings 128 back to 0, so heading 0 stays 0.
      c[2] = static_cast<std::uint8_t>((128 - c[2]) & 0x7F);
      break;
    case 27:
    case 47:
      for (int k = 1; k <= 3; k++) {
        std::uint8_t& v = c[static_cast<std::size_t>(k)];
        // Values 0 to 7 run in reverse, so 2 becomes 5; 8 and 10 trade places and 9 stays.
        if (v <= 7)
          v = static_cast<std::uint8_t>(7 - v);
        else if (v == 8)
          v = 10;
        else if (v == 10)
          v = 8;
      }
      break;
    default:
      break;
  }
}

void PBOOK_mirrorcommand2(RouteCommand& c) {
  switch (commandid(c)) {
    case 10:
    case 22:
      c[2] = static_cast<std::uint8_t>((128 - c[2]) & 0x7F);
      break;
    case 25:
      if (c[1] != 0) c[1] = static_cast<std::uint8_t>(6 - c[1]);
      break;
    case 43:
      // Lane 5, at -18 in kLanes, becomes lane 8 at 18, and lanes 0 and 1 trade -14 for 14.
      c[2] = static_cast<std::uint8_t>(c[2] <= 1 ? 1 - c[2] : c[2] <= 4 ? 6 - c[2] : 13 - c[2]);
      break;
    case 44:
      c[1] = static_cast<std::uint8_t>(6 - c[1]);
      c[2] = static_cast<std::uint8_t>(127 - c[2]);
      break;
    case 45:
      c[1] = static_cast<std::uint8_t>(6 - c[1]);
      // 9 and 10, like 11 and 12 below, choose headings in PBOOK_decoderoute that mirror each
      // other, so the two are exchanged: 19 - 9 = 10.
      if (c[2] == 9 || c[2] == 10) c[2] = static_cast<std::uint8_t>(19 - c[2]);
      break;
    case 46:
      c[1] = static_cast<std::uint8_t>(6 - c[1]);
      if (c[2] == 11 || c[2] == 12) c[2] = static_cast<std::uint8_t>(23 - c[2]);
      break;
    default:
      break;
  }
}

DiagramColour PBOOK_assigncaption(std::uint8_t position, const SlotCommands& commands) {
  switch (position & 0x3F) {
    case 0:   // QB
    case 12:  // DT
      return DIAG_RED;
    case 3:   // WR
    case 17:  // LCB
    case 18:  // RCB
    case 19:  // FS
    case 20:  // SS
      return DIAG_DARKRED;
    case 5:  // the offensive line
    case 6:
    case 7:
    case 8:
    case 9:
    case 13:  // the linebackers
    case 14:
    case 15:
    case 16:
      return DIAG_NAVY;
    default:
      break;
  }
  // The first matching command in script order decides: 10, 17, 15 gives navy because 17 comes
  // before 15. Positions with a fixed colour have already returned.
  for (int i = 0; i < commands.count; i++) {
    const int id = commandid(commands.commands[static_cast<std::size_t>(i)]);
    if (id == 15) return DIAG_DARKRED;
    if (id == 17 || id == 27) return DIAG_NAVY;
  }
  const int p = position & 0x3F;
  return (p == 1 || p == 2) ? DIAG_BLUE : DIAG_RED;
}

std::int32_t PBOOK_routestep(const RouteCommand& c, std::int32_t x, std::int32_t y, bool otherend, std::int16_t down,
                             std::int32_t* endx, std::int32_t* endy) {
  // The argument counts 128 to a turn, so 32 becomes 1024, a quarter turn, and 3072 from the other
  // end.
  std::int32_t heading = c[2] * 32;
  if (otherend && down != -1) heading += kHalfTurn;
  heading &= 4095;
  // Lengths 0 to 3 are drawn as 16, the same as 4, while 10 gives 40. Clamping the end point does
  // not alter the heading returned, from which the next commands go on.
  const std::int32_t length = c[1] > 3 ? c[1] * 4 : 16;
  const auto d = along(heading, length);
  *endx = std::clamp(x + d[0], kMinX, kMaxX);
  *endy = std::clamp(y + d[1], kMinY, kMaxY);
  return heading;
}

namespace {

void addsegment(DiagramSlot& slot, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                std::int32_t heading, std::int32_t width, bool wedge, const RouteCursor& cursor,
                const DiagramInput& in, const DiagramFactory& f) {
  if (slot.count >= DIAG_SEGMENTS) return;
  // The width is laid off on both sides of the path, so 3 spans about 6 units. Width 0 makes the
  // corners coincide in pairs and leaves a bare line.
  const auto p = width ? along(heading + kAcross, width) : std::array<std::int32_t, 2>{0, 0};
  DiagramSegment s;
  s.corners[0] = {x0 - p[0], y0 - p[1]};
  s.corners[1] = {x0 + p[0], y0 + p[1]};
  s.corners[2] = wedge ? std::array<std::int32_t, 2>{x1, y1} : std::array<std::int32_t, 2>{x1 - p[0], y1 - p[1]};
  s.corners[3] = wedge ? std::array<std::int32_t, 2>{x1, y1} : std::array<std::int32_t, 2>{x1 + p[0], y1 + p[1]};
  // Negating both coordinates turns the finished quad half a turn about the origin, so the cursor
  // and its heading can stay in unturned coordinates.
  if (in.reversed)
    for (auto& c : s.corners) c = {-c[0], -c[1]};
  s.colour = cursor.colour;
  void* line = f.create ? f.create(s, f.user) : nullptr;
  // A null line is counted too, so the segment limit works the same with no layer set;
  // PBOOK_cleardiagram passes over it.
  slot.lines[slot.count++] = line;
}

// A second bar from a to b, 3 units wide across its own direction.
void addbar(DiagramSlot& slot, std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
            const RouteCursor& cursor, const DiagramInput& in, const DiagramFactory& f) {
  addsegment(slot, ax, ay, bx, by, headingof(bx - ax, by - ay), 3, false, cursor, in, f);
}

}  // namespace

void PBOOK_decoderoute(DiagramSlot& slot, const RouteCommand& c, RouteCursor& cur, const DiagramInput& in,
                       const DiagramFactory& f) {
  const int id = commandid(c);
  if (id >= DIAG_COMMANDIDS || slot.count >= DIAG_SEGMENTS) return;
  const std::int32_t x = cur.x, y = cur.y;
  std::int32_t ex = x, ey = y, heading = cur.heading, width = 3;
  bool wedge = false;
  const auto straightup = [&](std::int32_t length) {
    heading = 0;
    ex = x;
    ey = y + length;
  };
  const auto ahead = [&](std::int32_t length) {
    const auto d = along(heading, length);
    ex = x + d[0];
    ey = y + d[1];
  };
  switch (id) {
    case 10:
    case 16:
      heading = PBOOK_routestep(c, x, y, in.otherend, in.down, &ex, &ey);
      break;
    case 22:
      heading = (c[2] * 32) & 4095;
      ahead(c[1] > 3 ? c[1] * 4 : 16);
      break;
    case 15:
    case 18:
    case 19:
      ahead(8);
      wedge = true;
      width = 16;
      break;
    case 17:
    case 27:
      ahead(4);
      width = 12;
      break;
    case 25:
      straightup(16);
      break;
    case 43: {
      if (c[2] < kLanes.size()) {
        // The lane is an absolute place across the field and not an offset from the player: lane 5
        // is -18 * 16 = -288. An argument past the table goes straight up instead.
        const std::int32_t tx = kLanes[c[2]] * 16, ty = y + 96;
        if (tx != x || ty != y) {
          heading = headingof(tx - x, ty - y);
          ex = tx;
          ey = ty;
          break;
        }
      }
      straightup(96);
      break;
    }
    case 44:
      // Continues the line from the input's spot through the player. One level with the spot on
      // either axis goes straight up.
      if (x != in.spotx && y != in.spoty) {
        heading = headingof(x - in.spotx, y - in.spoty);
        ahead(96);
      } else {
        straightup(96);
      }
      break;
    case 45:
    case 46:
      // With 4096 to a turn, 682 is about 60 degrees and 341 about 30; 3413 and 3754 are their
      // reflections. Other arguments give heading 0.
      heading = c[2] == 9 ? 3413 : c[2] == 10 ? 682 : c[2] == 11 ? 3754 : c[2] == 12 ? 341 : 0;
      ahead(80);
      width = 0;
      break;
    case 47:
      straightup(32);
      break;
    case 56:
      // Moves the cursor without drawing and leaves the heading alone. PBOOK_mirrorcommand does
      // not touch command 56, so its mirroring is done here by negating x.
      if (c[3] & 2) {
        auto d = along(c[2] * 32, c[1] * 4);
        if (cur.mirror) d[0] = -d[0];
        cur.x += d[0];
        cur.y += d[1];
      }
      return;
    default:
      return;
  }
  addsegment(slot, x, y, ex, ey, heading, width, wedge, cur, in, f);
  if (id == 25) addbar(slot, ex - 16, ey + 4, ex + 16, ey - 4, cur, in, f);
  if (id == 46 && c[2] == 11) addbar(slot, x, y + 3, x - 48, y - 3, cur, in, f);
  if (id == 46 && c[2] == 12) addbar(slot, x, y + 3, x + 48, y - 3, cur, in, f);
  if (id == 47) addbar(slot, ex - 4, ey + 4, ex + 4, ey, cur, in, f);
  // The next command starts at the end of the main segment; the extra bars above do not move the
  // cursor.
  cur.x = ex;
  cur.y = ey;
  cur.heading = heading;
}

void PBOOK_drawdiagram(const DiagramInput& in, int selected, DiagramRecord& record, const DiagramFactory& f) {
  // A play too short to hold its flag byte, or without the packed bit, draws nothing. Lines are
  // added to what the record already holds, so PBOOK_builddiagram clears it first.
  if (in.play.size() < 4 || !(in.play[3] & PLAY_PACKED)) return;
  PlayCommands cmds;
  PBOOK_unpackscript(in.play, std::span<const std::uint8_t, DIAG_COMMANDIDS>(AI_argcounts, DIAG_COMMANDIDS), cmds);
  bool mirror = false;
  const auto mirrorall = [&](SlotCommands& s, void (*m)(RouteCommand&)) {
    for (int i = 0; i < s.count; i++) m(s.commands[static_cast<std::size_t>(i)]);
  };
  if (in.offense && in.flipped && !(in.formationclass & kSpecialSet)) {
    for (SlotCommands& s : cmds) mirrorall(s, PBOOK_mirrorcommand);
    int wr0 = -1, wr1 = -1;
    for (int s = 0; s < DIAG_SLOTS; s++) {
      if ((in.personnel[2 * static_cast<std::size_t>(s)] & 0x3F) != kWR) continue;
      const int order = in.personnel[2 * static_cast<std::size_t>(s) + 1];
      if (order == 0 && wr0 < 0) wr0 = s;
      if (order == 1 && wr1 < 0) wr1 = s;
    }
    // Mirrored routes must also change sides: the receivers of order 0 and 1 trade commands if
    // both are found, then slots 6 with 10 and 7 with 9. Slot 8 keeps its own.
    if (wr0 >= 0 && wr1 >= 0) std::swap(cmds[static_cast<std::size_t>(wr0)], cmds[static_cast<std::size_t>(wr1)]);
    std::swap(cmds[6], cmds[10]);
    std::swap(cmds[7], cmds[9]);
    mirror = true;
  }
  if (!in.offense && in.defenseflip) {
    const int family = in.formationclass & 7;
    const auto* table = family == 1 ? &kExchange43 : family == 2 ? &kExchange34 : nullptr;
    if (table)
      for (const auto& [a, b] : *table) {
        mirrorall(cmds[static_cast<std::size_t>(a)], PBOOK_mirrorcommand2);
        if (b < 0) continue;
        mirrorall(cmds[static_cast<std::size_t>(b)], PBOOK_mirrorcommand2);
        std::swap(cmds[static_cast<std::size_t>(a)], cmds[static_cast<std::size_t>(b)]);
      }
  }
  for (int s = 0; s < DIAG_SLOTS; s++) {
    const SlotCommands& sc = cmds[static_cast<std::size_t>(s)];
    RouteCursor cur;
    // The spot word packs two signed 12-bit offsets, x in the low bits: 0xAFF6 is x -10 and y 10.
    cur.x = in.spotx + twelvebits(in.spots[static_cast<std::size_t>(s)]);
    cur.y = in.spoty + twelvebits(in.spots[static_cast<std::size_t>(s)] >> 12);
    cur.mirror = mirror;
    cur.colour = s == selected ? DIAG_SELECTED : PBOOK_assigncaption(in.positions[static_cast<std::size_t>(s)], sc);
    for (int i = 0; i < sc.count; i++)
      PBOOK_decoderoute(record[static_cast<std::size_t>(s)], sc.commands[static_cast<std::size_t>(i)], cur, in, f);
  }
}

void PBOOK_cleardiagram(DiagramRecord& record, const DiagramFactory& f) {
  for (DiagramSlot& s : record) {
    for (int i = 0; i < s.count; i++)
      if (f.destroy && s.lines[static_cast<std::size_t>(i)]) f.destroy(s.lines[static_cast<std::size_t>(i)], f.user);
    s = DiagramSlot{};
  }
}

void PBOOK_diagraminit() {
  if (!records) records = new std::array<DiagramRecord, 2>{};
  *records = {};
  shown = {false, false};
}

void PBOOK_diagramexit() {
  if (records) {
    // Hiding needs the records, so it precedes the delete. The loop after it covers diagrams that
    // PBOOK_builddiagram made without PBOOK_showdiagram.
    PBOOK_hidediagram(1);
    PBOOK_hidediagram(0);
    for (DiagramRecord& r : *records) PBOOK_cleardiagram(r, factory());
  }
  delete records;
  records = nullptr;
  shown = {false, false};
}

namespace {
// With offenseteam 1 the offense is team 1 and the defense team 0; the mask keeps the result a
// valid index into the two records.
int teamof(int offense) { return offense ? offenseteam & 1 : (offenseteam & 1) ^ 1; }
}  // namespace

void PBOOK_builddiagram(int team, int selected) {
  if (!records || team < 0 || team > 1) return;
  DiagramInput in;
  const DiagramSource source = chosensource ? chosensource : matchsource;
  DiagramRecord& record = (*records)[static_cast<std::size_t>(team)];
  // Cleared before the source is asked, so a source that fails leaves an empty diagram and not the
  // old one.
  PBOOK_cleardiagram(record, factory());
  if (!source(team, in)) return;
  PBOOK_drawdiagram(in, selected, record, factory());
}

void PBOOK_showdiagram(int offense, int selected) {
  const int which = offense ? 1 : 0;
  // A side already shown is left alone, so a new `selected` needs a hide first.
  if (!records || shown[static_cast<std::size_t>(which)]) return;
  const int team = teamof(which);
  PBOOK_builddiagram(team, selected);
  shown[static_cast<std::size_t>(which)] = true;
  shownteam[static_cast<std::size_t>(which)] = team;
}

void PBOOK_hidediagram(int offense) {
  const int which = offense ? 1 : 0;
  if (!records || !shown[static_cast<std::size_t>(which)]) return;
  // Uses the team noted at showing, because offenseteam may have changed since and teamof would
  // then pick the other record.
  PBOOK_cleardiagram((*records)[static_cast<std::size_t>(shownteam[static_cast<std::size_t>(which)])], factory());
  shown[static_cast<std::size_t>(which)] = false;
}

int PBOOK_diagramshown(int offense) { return shown[offense ? 1 : 0] ? 1 : 0; }

const DiagramRecord* PBOOK_diagram(int team) {
  // The pointer leads into the shared records and is good until PBOOK_diagramexit deletes them.
  return records && team >= 0 && team <= 1 ? &(*records)[static_cast<std::size_t>(team)] : nullptr;
}

void PBOOK_setdiagramlayer(DisplayLayer* layer) { diagramlayer = layer; }

// The struct is copied but what `user` points to is not, so that must outlive its use. Lines are
// destroyed through the factory set at that moment, so switch while the records are empty. Null
// goes back to the quads.
void PBOOK_setdiagramfactory(const DiagramFactory* f) {
  factorychosen = f != nullptr;
  chosenfactory = f ? *f : DiagramFactory{};
}

void PBOOK_setdiagramsource(DiagramSource source) { chosensource = source; }
