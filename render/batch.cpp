/*
 * Turns packets and directly written batches into screen triangles and gathers them in vertex
 * pages until they are drawn. A caller sets render states, asks REND_beginbatch for room, writes
 * its vertices there and calls REND_commitbatch, which expands lines and quads to triangles and
 * clips them when clipping is on; REND_submitpacket does the same from a packet. The pending
 * states decide which page a batch joins, so they must be set before the begin. Triangles in
 * different pages are drawn page by page, not in the order they were submitted.
 */
#include "render/batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/hardware.h"
#include "platform/pages.h"
#include "softrender/swpacket.h"

namespace {

VertexPage pages[BATCH_PAGECOUNT];
Vertex* block = nullptr;
VertexPage* current = nullptr;

// The batch being written.
VertexPage* batchpage = nullptr;
Vertex* batchstart = nullptr;
int batchkind = BATCH_TRIANGLE;
// Where vertices go when no page can take them (never drawn).
Vertex scratch[6];

// Edges run 0 left, 1 right, 2 top, 3 bottom. This is 0 except while the clipper commits a
// split-off piece, which needs only the edges after the one that cut it; 4 leaves nothing to clip
// against and so ends the nesting.
int startedge = 0;  // first clip edge of the next commit
float clipleft = 0, cliptop = 0, clipright = 0, clipbottom = 0;

// Indexed by batch kind. A quad is written as four vertices and a line as two, but both take six
// once commit has made two triangles of them, so that room must be there at begin.
constexpr std::uint32_t kRoom[4] = {3, 3, 6, 6};
constexpr float kLineHalfWidth = 0.5656854249492f;

bool statesequal(const StateSet& a, const StateSet& b) {
  return a.checksum == b.checksum && std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

bool inuse(const VertexPage& p) { return !(p.pageflags & PAGE_EMPTY); }
bool locked(const VertexPage& p) { return p.pageflags & PAGE_LOCKED; }

// Sends the page's own states, hands over its triangles and empties it. The vertices are dropped
// even when frameflag is clear or no back end can draw. The page stays marked in use until
// choosepage finds nothing written in it.
void drawpage(VertexPage& p) {
  const std::uint32_t n = static_cast<std::uint32_t>(p.write - p.base);
  if (n) {
    REND_sendstates(p.states);
    if (frameflag && currentbackend && currentbackend->drawtriangles)
      currentbackend->drawtriangles(p.base, static_cast<int>(n / 3));
  }
  p.room = p.capacity;
  p.write = p.base;
}

// Draws the other unlocked pages in use that share the page's checksum,
// then the page itself.
void drawgroup(VertexPage& page) {
  // A matching checksum is enough here, because each page still sends its own states.
  for (VertexPage& q : pages)
    if (&q != &page && inuse(q) && !locked(q) && q.states.checksum == page.states.checksum) drawpage(q);
  drawpage(page);
}

// Makes current a page with equal states and enough room, else the first empty page, else the
// unlocked page with the least room, which is drawn to empty it. If all pages are in use and none
// fits, one with room 2 is drawn before one with room 40. Current stays null only when every page
// is locked.
void choosepage(std::uint32_t need) {
  current = nullptr;
  for (VertexPage& p : pages) {
    if (!inuse(p) || locked(p)) continue;
    if (p.write == p.base) {
      p.pageflags |= PAGE_EMPTY;
    } else if (p.room >= need && statesequal(p.states, pendingstates)) {
      current = &p;
      return;
    }
  }
  for (VertexPage& p : pages) {
    if (!inuse(p) && !locked(p)) {
      current = &p;
      break;
    }
  }
  if (!current) {
    for (VertexPage& p : pages)
      if (!locked(p) && (!current || p.room < current->room)) current = &p;
    if (!current) return;
    drawgroup(*current);
  }
  current->pageflags &= ~PAGE_EMPTY;
  current->states = pendingstates;
}

// The point at fraction t from p to q. Position, rhw and colour vary linearly over the screen, but
// tu and tv do not: they are weighted by rhw and divided again. With rhw 1 and 0.5, tu 0 and 100
// and t 0.5, rhw is 0.75 and tu is 25 / 0.75, about 33 and not 50.
Vertex lerp(const Vertex& p, const Vertex& q, float t) {
  Vertex r;
  r.sx = p.sx + (q.sx - p.sx) * t;
  r.sy = p.sy + (q.sy - p.sy) * t;
  r.rhw = p.rhw + (q.rhw - p.rhw) * t;
  r.colour = 0;
  for (int s = 0; s < 32; s += 8) {
    const float a = static_cast<float>((p.colour >> s) & 0xFF), b = static_cast<float>((q.colour >> s) & 0xFF);
    const auto c = static_cast<std::uint32_t>(std::floor(a + (b - a) * t));
    r.colour |= std::min<std::uint32_t>(c, 255) << s;
  }
  r.specular = p.specular;
  // Depth is worked out from rhw on the same scale as in vertexof. With rhw zero the divisions are
  // impossible, so plain interpolation stands in.
  if (r.rhw != 0.0f) {
    r.sz = (1.0f / r.rhw) / 30000.0f;
    r.tu = ((1.0f - t) * p.tu * p.rhw + t * q.tu * q.rhw) / r.rhw;
    r.tv = ((1.0f - t) * p.tv * p.rhw + t * q.tv * q.rhw) / r.rhw;
  } else {
    r.sz = p.sz + (q.sz - p.sz) * t;
    r.tu = p.tu + (q.tu - p.tu) * t;
    r.tv = p.tv + (q.tv - p.tv) * t;
  }
  return r;
}

float inside(const Vertex& v, int edge) {
  switch (edge) {
    case 0: return v.sx - clipleft;
    case 1: return clipright - v.sx;
    case 2: return v.sy - cliptop;
    default: return clipbottom - v.sy;
  }
}

// True when every vertex lies inside every clip edge from the starting one
// on, by the clipper's own test (the same differences, so that a vertex
// the clipper would keep is never sent to it): most batches are, and then
// clipping them would change nothing.
bool allinside(const Vertex* v, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; i++) {
    const float dl = v[i].sx - clipleft, dr = clipright - v[i].sx, dt = v[i].sy - cliptop, db = clipbottom - v[i].sy;
    switch (startedge) {
      case 0: if (!(dl >= 0 && dr >= 0 && dt >= 0 && db >= 0)) return false; break;
      case 1: if (!(dr >= 0 && dt >= 0 && db >= 0)) return false; break;
      case 2: if (!(dt >= 0 && db >= 0)) return false; break;
      case 3: if (!(db >= 0)) return false; break;
      default: break;
    }
  }
  return true;
}

// Clips `count` triangles in place against the edges from `first` on;
// returns how many were culled (their places now at the end of the list).
int cliptriangles(int first, Vertex* v, int count) {
  int culled = 0;
  int i = 0;
  while (i < count) {
    Vertex* tri = v + 3 * i;
    bool removed = false;
    for (int edge = first; edge < 4; edge++) {
      const float d[3] = {inside(tri[0], edge), inside(tri[1], edge), inside(tri[2], edge)};
      if (d[0] >= 0 && d[1] >= 0 && d[2] >= 0) continue;
      // Sorts the corner indices by distance, so that a is furthest out and c furthest in; the
      // signs of d[b] and d[c] then tell how many corners are outside.
      int a = 0, b = 1, c = 2;
      if (d[b] < d[a]) std::swap(a, b);
      if (d[c] < d[b]) std::swap(b, c);
      if (d[b] < d[a]) std::swap(a, b);
      if (d[c] < 0) {
        // The last triangle fills the gap and i does not advance, so the moved one is tested in
        // its turn from the first edge.
        if (i != count - 1) std::memcpy(tri, v + 3 * (count - 1), 3 * sizeof(Vertex));
        count--;
        culled++;
        removed = true;
        break;
      }
      if (d[b] >= 0) {
        // One corner is outside, which leaves a four-sided shape. Triangle pab, c, pac becomes a
        // new batch, and the original keeps b and c with a moved to pab. With distances -10 and
        // 30, t is -10 / -40 = 0.25, the point where the side crosses the edge.
        const Vertex pab = lerp(tri[a], tri[b], d[a] / (d[a] - d[b]));
        const Vertex pac = lerp(tri[a], tri[c], d[a] / (d[a] - d[c]));
        const Vertex vc = tri[c];
        Vertex* w = REND_beginbatch(BATCH_TRIANGLE);
        w[0] = pab;
        w[1] = vc;
        w[2] = pac;
        const int saved = startedge;
        // The piece needs no test against the edges up to this one. Its commit may clip and split
        // it again, so the starting edge is saved and put back for later batches.
        startedge = edge + 1;
        REND_commitbatch();
        startedge = saved;
        tri[a] = pab;
      } else {
        const Vertex na = lerp(tri[a], tri[c], d[a] / (d[a] - d[c]));
        const Vertex nb = lerp(tri[b], tri[c], d[b] / (d[b] - d[c]));
        tri[a] = na;
        tri[b] = nb;
      }
    }
    if (!removed) i++;
  }
  return culled;
}

// Clips a batch just committed at the end of its page. The lock keeps the page from being drawn or
// given to other states while the clipper's own commits look for room, though they may still
// append to it through current.
void clipbatch(VertexPage* page, Vertex* start, std::uint32_t counted) {
  const std::uint32_t saved = page->pageflags;
  page->pageflags |= PAGE_LOCKED;
  Vertex* end = start + counted;
  const int c = cliptriangles(startedge, start, static_cast<int>(counted / 3));
  // Closes the hole that culled triangles left before the appended pieces by moving the last
  // pieces into it. With 6 vertices committed, 3 culled and 3 appended, the appended 3 move down
  // into the culled place and write drops by 3.
  if (c > 0) {
    const std::ptrdiff_t dead = 3 * c;
    const std::ptrdiff_t appended = page->write - end;
    const std::ptrdiff_t move = std::min(appended, dead);
    if (move > 0) std::memmove(end - dead, page->write - move, static_cast<std::size_t>(move) * sizeof(Vertex));
    page->write -= dead;
    page->room += static_cast<std::uint32_t>(dead);
  }
  // Restored and not simply cleared, because a nested clip on the same page must leave the outer
  // lock in place.
  page->pageflags = saved;
}

// Turns the two vertices of a line into the four corners of a thin
// rectangle; false for a line of no length (nothing to draw).
bool linetoquad(Vertex* v) {
  const float dx = v[1].sx - v[0].sx, dy = v[1].sy - v[0].sy;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0.0f)) return false;
  const float ux = dx / len, uy = dy / len;  // direction
  const float nx = -uy, ny = ux;             // normal
  // Each end is pushed out by c along the line and to both sides. A line from (10, 5) to (20, 5)
  // becomes the rectangle from about (9.43, 4.43) to (20.57, 5.57).
  const float c = kLineHalfWidth;
  v[2] = v[1];
  v[3] = v[0];
  const float x0 = v[0].sx, y0 = v[0].sy, x1 = v[1].sx, y1 = v[1].sy;
  v[0].sx = x0 - c * ux - c * nx;
  v[0].sy = y0 - c * uy - c * ny;
  v[1].sx = x1 + c * ux - c * nx;
  v[1].sy = y1 + c * uy - c * ny;
  v[2].sx = x1 + c * ux + c * nx;
  v[2].sy = y1 + c * uy + c * ny;
  v[3].sx = x0 - c * ux + c * nx;
  v[3].sy = y0 - c * uy + c * ny;
  return true;
}

// ---- packet translation ----

std::uint32_t argb(const PrimColour& c) {
  return static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
         static_cast<std::uint32_t>(c.g) << 8 | c.b;
}
std::uint32_t opaque(const PrimColour& c) { return 0xFF000000u | (argb(c) & 0xFFFFFFu); }

// The depth terms of the last depth seen: a packet's points mostly share
// one depth (every vertex of a shadow does), and two divisions a vertex
// were a good part of the translation.
struct DepthTerms {
  std::int32_t z = 0;
  float sz = 0, rhw = 0;
};
DepthTerms lastdepth;

Vertex vertexof(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t colour) {
  if (z != lastdepth.z || lastdepth.z == 0) {
    lastdepth.z = z;
    // Depth is 16.16 fixed point. For z = 300 * 65536, sz is 300 / 30000 = 0.01 and rhw is 1 /
    // 300. A z of 0 must not get here; the packet code checks for it first.
    lastdepth.sz = (static_cast<float>(z) / 65536.0f) / 30000.0f;
    lastdepth.rhw = 65536.0f / static_cast<float>(z);
  }
  Vertex v{};
  // x / 65536 exactly (a power of two).
  v.sx = static_cast<float>(x) * (1.0f / 65536.0f);
  v.sy = static_cast<float>(y) * (1.0f / 65536.0f);
  v.sz = lastdepth.sz;
  v.rhw = lastdepth.rhw;
  v.colour = colour;
  return v;
}
Vertex pointvertex(const PrimPoint& p, std::uint32_t colour) { return vertexof(p.x, p.y, p.z, colour); }
Vertex texvertex(const PrimTexPoint& t, std::uint32_t colour, float offset) {
  Vertex v = vertexof(t.x, t.y, t.z, colour);
  v.tu = static_cast<float>(t.u) + offset;
  v.tv = static_cast<float>(t.v) + offset;
  return v;
}

void untextured() {
  REND_setstate(ST_TEXPAGE, 0xFFFFFFFFu);
  REND_setstate(ST_TEXCOMBINE, 0);
}

void textured(const PrimPacket* p, std::uint16_t page) {
  REND_setstate(ST_TEXPAGE, page);
  REND_setstate(ST_TEXCOMBINE, 1);
  REND_setstate(ST_FILTER, (p->pflags & 0x10) ? 1 : 0);
  const std::uint32_t address = (p->pflags2 & 1) ? 2 : 1;
  REND_setstate(ST_ADDRESSU, address);
  REND_setstate(ST_ADDRESSV, address);
}

void emit(int kind, std::initializer_list<Vertex> vs) {
  Vertex* w = REND_beginbatch(kind);
  int i = 0;
  for (const Vertex& v : vs) w[i++] = v;
  REND_commitbatch();
}

// Rejects a depth of 0, for which vertexof would divide by zero. The packet code checks before it
// sets states, so a dropped packet leaves the pending states alone.
bool zok(std::initializer_list<std::int32_t> zs) {
  for (std::int32_t z : zs)
    if (z == 0) {
      errorf("REND_submitpacket - packet at depth 0 dropped\n");
      return false;
    }
  return true;
}

template <int N>
bool pointsok(const PrimPoint (&p)[N]) {
  for (const PrimPoint& q : p)
    if (!zok({q.z})) return false;
  return true;
}
template <int N>
bool pointsok(const PrimTexPoint (&p)[N]) {
  for (const PrimTexPoint& q : p)
    if (!zok({q.z})) return false;
  return true;
}

void quadpackets(PrimPacket* pk) {
  const int type = pk->ptype;
  std::uint32_t c[4];
  const PrimPoint* p;
  switch (type) {
    case 9:
    case 13: {
      auto* q = PRIM_as<PktFlatQuad>(pk);
      p = q->p;
      c[0] = c[1] = c[2] = c[3] = argb(q->c);
      if (!pointsok(q->p)) return;
      break;
    }
    case 10:
    case 14: {
      auto* q = PRIM_as<PktGouraudQuad>(pk);
      p = q->p;
      if (!pointsok(q->p)) return;
      c[0] = argb(q->c[0]);
      c[1] = argb(q->c[1]);
      c[2] = argb(q->c[type == 10 ? 3 : 2]);
      c[3] = argb(q->c[type == 10 ? 2 : 3]);
      break;
    }
    default: {  // 11, 12, 15, 16
      auto* q = PRIM_as<PktGradientQuad>(pk);
      p = q->p;
      if (!pointsok(q->p)) return;
      // Types 11 and 12 ignore the packet's alpha and draw opaque; 15 and 16 use it. In 11 and 15
      // the first colour goes to corners 0 and 1, in 12 and 16 to corners 0 and 3, so the gradient
      // runs the other way across the quad.
      const bool rgb = type == 11 || type == 12;
      const std::uint32_t a = rgb ? opaque(q->c[0]) : argb(q->c[0]);
      const std::uint32_t b = rgb ? opaque(q->c[1]) : argb(q->c[1]);
      if (type == 11 || type == 15) {
        c[0] = c[1] = a;
        c[2] = c[3] = b;
      } else {
        c[0] = c[3] = a;
        c[1] = c[2] = b;
      }
      break;
    }
  }
  untextured();
  emit(BATCH_QUAD, {pointvertex(p[0], c[0]), pointvertex(p[1], c[1]), pointvertex(p[2], c[2]), pointvertex(p[3], c[3])});
}

}  // namespace

bool BATCH_createpages() {
  BATCH_freepages();
  std::size_t size = sizeof(Vertex) * BATCH_PAGEVERTICES * BATCH_PAGECOUNT;
  block = static_cast<Vertex*>(plat::pages_alloc(&size));
  if (!block) {
    errorf("REND_init - no memory for the vertex pages\n");
    return false;
  }
  for (int i = 0; i < BATCH_PAGECOUNT; i++) {
    VertexPage& p = pages[i];
    std::memset(&p, 0, sizeof p);
    p.pageflags = PAGE_EMPTY;
    p.base = block + i * BATCH_PAGEVERTICES;
    // 256 is not a multiple of 3, so a page takes at most 85 triangles and its last vertex stays
    // unused.
    p.capacity = BATCH_PAGEVERTICES;
    p.write = p.base;
    p.room = p.capacity;
  }
  current = nullptr;
  batchpage = nullptr;
  return true;
}

// Vertices not yet drawn are lost, and until pages are created again begin hands out scratch.
void BATCH_freepages() {
  if (block) plat::pages_free(block);
  block = nullptr;
  for (VertexPage& p : pages) std::memset(&p, 0, sizeof p);
  current = nullptr;
  batchpage = nullptr;
}

const VertexPage* BATCH_page(int index) {
  return index >= 0 && index < BATCH_PAGECOUNT ? &pages[index] : nullptr;
}

// Returns where to write one batch. Nothing is reserved until the commit, so a second begin before
// it may return the same place. The pointer is never null: without a page it is scratch, and
// commit then ignores the batch.
Vertex* REND_beginbatch(int kind) {
  if (kind < 0 || kind > BATCH_LINE) kind = BATCH_TRIANGLE;
  const std::uint32_t need = kRoom[kind];
  batchkind = kind;
  batchpage = nullptr;
  if (!block) return scratch;
  // Set bits mean that a state was set since the last begin, so a page has to be looked for again;
  // otherwise only the room in current matters.
  if (pendingstates.setbits[0] || pendingstates.setbits[1] || !current) choosepage(need);
  if (current && current->room < need) choosepage(need);
  pendingstates.setbits[0] = pendingstates.setbits[1] = 0;
  if (!current) return scratch;
  batchpage = current;
  batchstart = current->write;
  return batchstart;
}

void REND_commitbatch() {
  // Taken into locals first, because clipping below begins and commits batches of its own and
  // overwrites these variables.
  VertexPage* page = batchpage;
  Vertex* v = batchstart;
  int kind = batchkind;
  batchpage = nullptr;
  if (!page) return;
  if (kind == BATCH_LINE) {
    // A line without length returns before write moves, so its place is free for the next batch.
    if (!linetoquad(v)) return;
    kind = BATCH_QUAD;
  }
  std::uint32_t counted = 3;
  if (kind == BATCH_QUAD) {
    // Corners 0 to 3 become triangles 0, 1, 2 and 3, 0, 2, which share the diagonal from 0 to 2.
    v[4] = v[0];
    v[5] = v[2];
    counted = 6;
  } else if (kind == BATCH_RUN) {
    counted = 6;
  }
  page->write += counted;
  page->room -= counted;
  if ((renderflags & 1) && !allinside(v, counted)) clipbatch(page, v, counted);
}

// Draws the unlocked pages in array order, each after the others of its checksum. A page already
// drawn with its group comes round again with no vertices and draws nothing. Clearing current
// makes the next begin search afresh.
void REND_flush() {
  for (VertexPage& p : pages)
    if (inuse(p) && !locked(p)) drawgroup(p);
  current = nullptr;
}

// Sets the clip rectangle. One that covers the whole kept mode grows by 2 pixels on every side:
// 640 by 480 becomes -2, -2, 642, 482, so small overshoots at the screen's edge are not cut.
void REND_setviewport(float left, float top, float right, float bottom) {
  if (left == 0.0f && top == 0.0f && keptmode.width && right == static_cast<float>(keptmode.width) &&
      bottom == static_cast<float>(keptmode.height)) {
    left -= 2.0f;
    top -= 2.0f;
    right += 2.0f;
    bottom += 2.0f;
  }
  clipleft = left;
  cliptop = top;
  clipright = right;
  clipbottom = bottom;
}

void REND_getviewport(float out[4]) {
  out[0] = clipleft;
  out[1] = cliptop;
  out[2] = clipright;
  out[3] = clipbottom;
}

// Turns clipping on for the following commits if the box sticks out of the clip rectangle, and off
// if not; a box that only touches an edge needs none. Call it before the batches the box encloses.
int REND_testbbox(float left, float top, float right, float bottom) {
  const bool on = left < clipleft || top < cliptop || right > clipright || bottom > clipbottom;
  REND_setrenderflag(1, on ? 1 : 0);
  return on ? 1 : 0;
}

void REND_submitpacket(PrimPacket* pk) {
  if (!pk) return;
  // The software program has no driver: its packets are drawn at once into
  // the locked frame buffer.
  if (buildkind == BuildKind::Software) {
    SWPK_draw(pk);
    return;
  }
  switch (pk->ptype) {
    case 0: {
      auto* q = PRIM_as<PktLine>(pk);
      if (!pointsok(q->p)) return;
      untextured();
      emit(BATCH_LINE, {pointvertex(q->p[0], argb(q->c[0])), pointvertex(q->p[1], argb(q->c[1]))});
      break;
    }
    case 1: {
      auto* q = PRIM_as<PktTriOutline>(pk);
      if (!pointsok(q->p)) return;
      untextured();
      for (int i = 0; i < 3; i++) {
        const int j = (i + 1) % 3;
        emit(BATCH_LINE, {pointvertex(q->p[i], opaque(q->c[i])), pointvertex(q->p[j], opaque(q->c[j]))});
      }
      break;
    }
    case 2: {
      auto* q = PRIM_as<PktFlatTri>(pk);
      if (!pointsok(q->p)) return;
      untextured();
      const std::uint32_t c = argb(q->c);
      emit(BATCH_TRIANGLE, {pointvertex(q->p[0], c), pointvertex(q->p[1], c), pointvertex(q->p[2], c)});
      break;
    }
    case 3: {
      auto* q = PRIM_as<PktGouraudTri>(pk);
      if (!pointsok(q->p)) return;
      untextured();
      // Corners 1 and 2 change places, each with its own colour, which reverses the winding.
      emit(BATCH_TRIANGLE, {pointvertex(q->p[0], argb(q->c[0])), pointvertex(q->p[2], argb(q->c[2])),
                            pointvertex(q->p[1], argb(q->c[1]))});
      break;
    }
    case 4:
    case 6: {
      auto* q = PRIM_as<PktTexTri>(pk);
      if (!pointsok(q->t)) return;
      textured(pk, q->page);
      const std::uint32_t c = pk->ptype == 4 ? 0xFFFFFFFFu : 0;
      emit(BATCH_TRIANGLE, {texvertex(q->t[0], c, 0.5f), texvertex(q->t[1], c, 0.5f), texvertex(q->t[2], c, 0.5f)});
      break;
    }
    case 7: {
      auto* q = PRIM_as<PktTexGouraudTri>(pk);
      if (!pointsok(q->t)) return;
      textured(pk, q->page);
      emit(BATCH_TRIANGLE, {texvertex(q->t[0], argb(q->c[0]), 0.5f), texvertex(q->t[1], argb(q->c[1]), 0.5f),
                            texvertex(q->t[2], argb(q->c[2]), 0.5f)});
      break;
    }
    case 8: {
      auto* q = PRIM_as<PktQuadOutline>(pk);
      if (!pointsok(q->p)) return;
      untextured();
      const std::uint32_t c = opaque(q->c);
      for (int i = 0; i < 4; i++) emit(BATCH_LINE, {pointvertex(q->p[i], c), pointvertex(q->p[(i + 1) % 4], c)});
      break;
    }
    case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16:
      quadpackets(pk);
      break;
    case 17:
    case 19:
    case 20: {
      if (pk->ptype == 17 && (pk->pflags & 0x40)) return;
      const PrimTexPoint* t;
      std::uint32_t c[4];
      std::uint16_t page;
      float offset = 0.5f;
      if (pk->ptype == 20) {
        auto* q = PRIM_as<PktTexGouraudQuad>(pk);
        if (!pointsok(q->t)) return;
        t = q->t;
        page = q->page;
        for (int i = 0; i < 4; i++) c[i] = argb(q->c[i]);
      } else {
        auto* q = PRIM_as<PktTexQuad>(pk);
        if (!pointsok(q->t)) return;
        t = q->t;
        page = q->page;
        const std::uint32_t colour = pk->ptype == 17 ? 0xFFFFFFFFu : 0;
        c[0] = c[1] = c[2] = c[3] = colour;
        // Type 17 uses its texture coordinates as they are, while 19 and 20 move them by half a
        // texel to the texel centres.
        if (pk->ptype == 17) offset = 0.0f;
      }
      textured(pk, page);
      emit(BATCH_QUAD, {texvertex(t[0], c[0], offset), texvertex(t[1], c[1], offset), texvertex(t[2], c[2], offset),
                        texvertex(t[3], c[3], offset)});
      break;
    }
    case 23: {
      auto* q = PRIM_as<PktSprite>(pk);
      if (!zok({q->z})) return;
      if (pk->pflags & 1) q->width = -q->width;
      if (pk->pflags & 2) q->height = -q->height;
      textured(pk, q->page);
      const float x = static_cast<float>(q->x) / 65536.0f, y = static_cast<float>(q->y) / 65536.0f;
      const float w = static_cast<float>(q->width), h = static_cast<float>(q->height);
      const float u = q->u, v = q->v;
      Vertex base = vertexof(q->x, q->y, q->z, 0xFFFFFFFFu);
      Vertex a = base, b = base, c = base, d = base;
      a.sx = x; a.sy = y; a.tu = u; a.tv = v;
      b.sx = x + w; b.sy = y; b.tu = u + w; b.tv = v;
      c.sx = x + w; c.sy = y + h; c.tu = u + w; c.tv = v + h;
      d.sx = x; d.sy = y + h; d.tu = u; d.tv = v + h;
      emit(BATCH_QUAD, {a, b, c, d});
      break;
    }
    case 24: {
      auto* q = PRIM_as<PktScaledSprite>(pk);
      if (!zok({q->z})) return;
      textured(pk, q->page);
      const float sx = static_cast<float>(q->scalex), sy = static_cast<float>(q->scaley);
      // Scales count 256 as 1.0 and positions are 16.16 fixed point. With scalex 512, a width of
      // 32 covers 64 pixels and a hotx of -16 puts the left edge 32 pixels left of x.
      float left = static_cast<float>(q->x) / 65536.0f + sx * static_cast<float>(q->hotx) / 256.0f;
      float top = static_cast<float>(q->y) / 65536.0f + sy * static_cast<float>(q->hoty) / 256.0f;
      float right = left + static_cast<float>(q->width) * sx / 256.0f;
      float bottom = top + static_cast<float>(q->height) * sy / 256.0f;
      constexpr float e = 0.0019140625f;
      // The texture span runs from the first texel's centre to the last one's, widened by e at
      // both ends. For u 0 and width 32 it is about 0.498 to 31.502, which holds filtering almost
      // wholly within the sprite.
      const float u0 = static_cast<float>(q->u) + 0.5f - e;
      const float u1 = static_cast<float>(q->u) + static_cast<float>(q->width) - 1.0f + 0.5f + e;
      const float v0 = static_cast<float>(q->v) + 0.5f - e;
      const float v1 = static_cast<float>(q->v) + static_cast<float>(q->height) - 1.0f + 0.5f + e;
      // Only the screen edges are exchanged; the texture coordinates stay, and so the picture is
      // mirrored.
      if (pk->pflags & 1) std::swap(left, right);
      if (pk->pflags & 2) std::swap(top, bottom);
      Vertex base = vertexof(q->x, q->y, q->z, 0xFFFFFFFFu);
      Vertex a = base, b = base, c = base, d = base;
      a.sx = left; a.sy = top; a.tu = u0; a.tv = v0;
      b.sx = right; b.sy = top; b.tu = u1; b.tv = v0;
      c.sx = right; c.sy = bottom; c.tu = u1; c.tv = v1;
      d.sx = left; d.sy = bottom; d.tu = u0; d.tv = v1;
      emit(BATCH_QUAD, {a, b, c, d});
      break;
    }
    case 29: {
      auto* q = PRIM_as<PktTriList>(pk);
      // The triangles run on past the declared array, in the arena.
      const auto* tris = reinterpret_cast<const PrimTri*>(reinterpret_cast<const std::uint8_t*>(q) +
                                                          offsetof(PktTriList, tris));
      for (std::uint16_t i = 0; i < q->count; i++) {
        const PrimTri& t = tris[i];
        // A zero depth drops only this triangle, not the rest of the list.
        if (!pointsok(t.p)) continue;
        untextured();
        Vertex* w = REND_beginbatch(BATCH_TRIANGLE);
        w[0] = pointvertex(t.p[0], argb(t.c[0]));
        w[1] = pointvertex(t.p[2], argb(t.c[2]));
        w[2] = pointvertex(t.p[1], argb(t.c[1]));
        REND_commitbatch();
      }
      break;
    }
    case 30: {
      auto* q = PRIM_as<PktTexTriList>(pk);
      const auto* tris = reinterpret_cast<const PrimTexTri*>(reinterpret_cast<const std::uint8_t*>(q) +
                                                             offsetof(PktTexTriList, tris));
      for (std::uint16_t i = 0; i < q->count; i++) {
        const PrimTexTri& t = tris[i];
        if (!pointsok(t.t)) continue;
        textured(pk, q->page);
        emit(BATCH_TRIANGLE, {texvertex(t.t[0], argb(t.c[0]), 0.5f), texvertex(t.t[1], argb(t.c[1]), 0.5f),
                              texvertex(t.t[2], argb(t.c[2]), 0.5f)});
      }
      break;
    }
    default:
      break;
  }
}
