/*
 * Draws the rows of textured triangles and chooses which compiled routine does so for each drawing
 * mode and feature mask. Setup fixes the processor level first, then searches four descriptor
 * lists to fill the span table. For a triangle, patching a slot copies the values its routine
 * needs from spansource to spanparams. The row stepper then walks two edges, describes each row's
 * span in the shared SpanWork and calls the filler, which reads both records, so patching has to
 * come before the rows.
 */
#include "softrender/spans.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "softrender/flatfill.h"
#include "softrender/rasm.h"

SpanParams spanparams;
SpanParams spansource;
const SpanDescriptor* spantable[SPAN_MODES][16][4] = {};
// Starts at a valid level bit, so a search made before RASM_cpulevel still finds descriptors.
std::uint32_t rasterlevel = 1;

namespace {

// Wrapping 32-bit sums: texture coordinates and shades of thin triangles
// can run far outside their range, and only their low bits are used.
inline std::int32_t sp_add(std::int32_t a, std::int64_t b) {
  // Adds as unsigned because signed overflow is undefined in C++; only the low 32 bits of b count.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// Rounds 16.16 up to a whole column: 1.5 (0x18000) gives 2 and exactly 1.0 gives 1. Widening to 64
// bits keeps the addition from overflowing near the largest x.
inline std::int32_t sp_ceil(std::int32_t x) { return static_cast<std::int32_t>((std::int64_t{x} + 0xFFFF) >> 16); }
// The negated comparison also catches NaN, so NaN and any magnitude of 9.0e15 or more give 0, and
// llround gets only values that fit its result.
inline std::int64_t sp_round(double v) {
  // Values this large only come from degenerate gradients; they wrap.
  if (!(std::fabs(v) < 9.0e15)) return 0;
  return std::llround(v);
}
// Copying through memcpy avoids both the alignment and the aliasing rules that a cast of the byte
// pointer to a 16-bit pointer would break.
inline void sp_store16(std::uint8_t* d, std::uint16_t p) { std::memcpy(d, &p, 2); }
inline std::uint16_t sp_load16(const std::uint8_t* d) {
  std::uint16_t p;
  std::memcpy(&p, d, 2);
  return p;
}

// ---- span fillers ----

struct SpWalk {
  // Positions and steps in 8.32: the integer byte sits in bits 32 to 39, so a carry out of the
  // fraction moves to the next texel by itself. Bits above 39 collect overflow that next() masks
  // off. Negative steps work modulo 256: an integer byte of 255 with no fraction takes u from 5 to
  // 260, which reads as 4.
  std::uint64_t u, v, du, dv;
  explicit SpWalk(const SpanWork& w)
      : u((std::uint64_t{static_cast<std::uint8_t>(w.texel)} << 32) | w.ufrac),
        v((std::uint64_t{static_cast<std::uint8_t>(w.texel >> 8)} << 32) | w.vfrac),
        du((std::uint64_t{spanparams.dudxint} << 32) | spanparams.dudxfrac),
        dv((std::uint64_t{spanparams.dvdxint} << 32) | spanparams.dvdxfrac) {}
  // The texel, then one step (the integer bytes wrap at 256).
  std::uint8_t next(const std::uint8_t* texels) {
    // Shifting v by 24 instead of 32 leaves its integer byte already multiplied by 256: v = 3 and
    // u = 5 read texel 773.
    const std::uint8_t t = texels[((v >> 24) & 0xFF00) | ((u >> 32) & 0xFF)];
    u += du;
    v += dv;
    return t;
  }
};

// What a filler reads per pixel, copied into locals once per row: the
// pixel stores go through byte pointers, which could alias any global, so
// values read from the parameter record would be loaded again per pixel.
struct SpLocal {
  // A snapshot taken when the filler starts, so changes to spanparams during a row do not reach
  // its pixel lookups.
  SpanParams p;
  const std::uint8_t* texels;
  const std::uint8_t* shadetable;
  const std::uint8_t* translucency;
  const std::uint8_t* channels;
  const std::uint16_t* colours16;
  std::int32_t row;
  explicit SpLocal(const SpanWork& w)
      : p(spanparams), texels(w.texels), shadetable(w.shadetable), translucency(w.translucency),
        channels(w.channels), colours16(w.colours16), row(w.row) {}
};

template <int Mode, bool Dither>
inline std::uint8_t sp_pixel8(const SpLocal& w, std::uint8_t t, std::uint8_t* d, std::int32_t shade) {
  // Picks column 1 or 2 of a three-byte table entry by the parity of address plus row; column 0 is
  // the undithered one. Neighbours in a row alternate, and with an even pitch the pattern flips
  // from row to row, giving a checkerboard.
  const unsigned dither = Dither ? 1 + ((reinterpret_cast<std::uintptr_t>(d) + static_cast<unsigned>(w.row)) & 1) : 0;
  if constexpr (Mode == 0) {
    return t;
  } else if constexpr (Mode == 1) {
    // The remap row holds 32 bytes, so mode 1 needs texels below 32. The remapped value must also
    // stay below 32, or the index below would run into the table row of the next background
    // colour.
    const std::uint8_t r = w.p.remaprow[t];
    return w.translucency[static_cast<unsigned>(*d) * 32 + r];
  } else if constexpr (Mode == 2) {
    return w.p.shaderow[t * 3 + dither];
  } else {
    // Only five integer bits of the shade count, so level 33 reads as level 1. Each level takes
    // 256 x 3 = 768 bytes: level 2, texel 10 and dither 1 give 1536 + 30 + 1 = 1567.
    const unsigned level = (static_cast<std::uint32_t>(shade) >> 16) & 31;
    return w.shadetable[level * 768 + t * 3 + dither];
  }
}

// Channel 0 is shifted up and the other two down, which brings all three to a common 8-bit scale
// when the masks and shifts match the screen layout. With shift 3 and mask 0xF8, for example, a
// channel 0 of 31 becomes 248.
inline std::uint32_t sp_channel(const SpanParams& sp, std::uint16_t p, int i) {
  const std::uint32_t s = sp.shift[i];
  return (i == 0 ? (std::uint32_t{p} << s) : (std::uint32_t{p} >> s)) & sp.mask[i];
}
// Reverses sp_channel, so the shift directions are swapped. Masking first drops low bits that the
// 16-bit layout cannot hold and that would otherwise spill into a neighbouring channel.
inline std::uint16_t sp_rebuild(const SpanParams& sp, const std::uint32_t c[3]) {
  return static_cast<std::uint16_t>(((c[0] & sp.mask[0]) >> sp.shift[0]) | ((c[1] & sp.mask[1]) << sp.shift[1]) |
                                    ((c[2] & sp.mask[2]) << sp.shift[2]));
}

template <int Mode, bool Dither>
inline std::uint16_t sp_pixel16(const SpLocal& w, std::uint8_t t, std::uint8_t* d, std::int32_t shade) {
  const unsigned dither = Dither ? 1 + ((reinterpret_cast<std::uintptr_t>(d) + static_cast<unsigned>(w.row)) & 1) : 0;
  if constexpr (Mode == 0) {
    return w.colours16[t];
  } else if constexpr (Mode == 1) {
    const std::uint32_t r = w.p.remaprow[t];
    const std::uint16_t p = sp_load16(d);
    std::uint32_t c[3];
    // Blends each background channel separately: the remapped texel selects a row of 256 bytes and
    // the channel's 8-bit level the column.
    for (int i = 0; i < 3; i++) c[i] = w.channels[r * 256 + sp_channel(w.p, p, i)];
    return sp_rebuild(w.p, c);
  } else if constexpr (Mode == 2) {
    return w.colours16[w.p.shaderow[t * 3 + dither]];
  } else if constexpr (Mode == 3) {
    const unsigned level = (static_cast<std::uint32_t>(shade) >> 16) & 31;
    return w.colours16[w.shadetable[level * 768 + t * 3 + dither]];
  } else {
    // Mode 4 treats the texel as a signed brightness change, so 236 means -20. It is added to all
    // three channels of the background and clamped: 248 + 20 stops at 255 instead of wrapping to a
    // dark value.
    const int a = static_cast<std::int8_t>(t);
    const std::uint16_t p = sp_load16(d);
    std::uint32_t c[3];
    for (int i = 0; i < 3; i++) {
      const int s = static_cast<int>(sp_channel(w.p, p, i)) + a;
      c[i] = static_cast<std::uint32_t>(s < 0 ? 0 : s > 255 ? 255 : s);
    }
    return sp_rebuild(w.p, c);
  }
}

// One filler per mode and feature combination. The texel of a pixel is
// read before the step; a keyed hole skips the write but not the step.
template <int Mode, bool Keyed, bool Dither, bool Bits16>
void sp_fill(SpanWork& work) {
  SpWalk walk(work);
  const SpLocal w(work);
  std::uint8_t* d = work.dst;
  std::int32_t shade = work.shade;
  const std::int32_t step = work.shadestep, count = work.count;
  const std::uint8_t key = w.p.key;
  for (std::int32_t i = 0; i < count; i++, d += Bits16 ? 2 : 1) {
    const std::uint8_t t = walk.next(w.texels);
    if (!Keyed || t != key) {
      if constexpr (Bits16)
        sp_store16(d, sp_pixel16<Mode, Dither>(w, t, d, shade));
      else
        *d = sp_pixel8<Mode, Dither>(w, t, d, shade);
    }
    // Stands outside the key test so that pixels after a hole keep the shade of their own column.
    if constexpr (Mode == 3) shade = sp_add(shade, step);
  }
}

// The plain 8-bit fillers of modes 0 and 2 store four pixels per write:
// single pixels up to a 4-byte boundary, words, then the last pixels.
template <int Mode, bool Dither>
void sp_fillunrolled(SpanWork& work) {
  SpWalk walk(work);
  const SpLocal w(work);
  std::uint8_t* d = work.dst;
  // The three parts of the plan have to add up to count (head + 4 x words + tail), since the loops
  // below test nothing else. Shade is passed as 0 because modes 0 and 2 do not read it.
  const SrastSpanPlan plan = SRAST_spanplan8(reinterpret_cast<std::uintptr_t>(d), work.count);
  for (std::int32_t i = 0; i < plan.head; i++, d++) *d = sp_pixel8<Mode, Dither>(w, walk.next(w.texels), d, 0);
  for (std::int32_t i = 0; i < plan.words; i++, d += 4) {
    std::uint8_t group[4];
    // Passes d + k, not d, because the dither column depends on each pixel's own address; with d
    // alone all four pixels would get the same column.
    for (int k = 0; k < 4; k++) group[k] = sp_pixel8<Mode, Dither>(w, walk.next(w.texels), d + k, 0);
    std::memcpy(d, group, 4);
  }
  for (std::int32_t i = 0; i < plan.tail; i++, d++) *d = sp_pixel8<Mode, Dither>(w, walk.next(w.texels), d, 0);
}

// ---- row steppers ----

template <bool Clip, bool Bits16, bool Shade, SpanRoutine Direct = nullptr>
void sp_rows(SpanWork& w) {
  // The edges are advanced in place, as is w.row, so after the run they stand at the row that
  // follows it. The row address is stepped in a local, and w.rowaddr keeps the run's first row.
  RastEvent& l = *w.left;
  RastEvent& r = *w.right;
  std::uint8_t* row = w.rowaddr;
  std::int32_t xl = sp_ceil(l.x);
  for (std::int32_t n = 0; n < w.rows; n++, w.row++, row += w.pitch) {
    std::int32_t first = xl;
    std::int32_t u = l.u, v = l.v;
    // Changes only the local u and v, since the edge's own values must keep matching column xl for
    // the step at the bottom of the loop. With first = -3 and dudx = 0.5, u moves by 1.5, which is
    // 98304 in 16.16.
    if (Clip && first < 0) {
      // The edge keeps the values of its own column; the span starts at
      // column 0 with u and v moved there.
      u = sp_add(u, sp_round(-static_cast<double>(first) * w.dudx * 65536.0));
      v = sp_add(v, sp_round(-static_cast<double>(first) * w.dvdx * 65536.0));
      first = 0;
    }
    // The last column strictly left of the right edge: an edge at 5.5 gives 5, one at exactly 5.0
    // gives 4. As sp_ceil starts a left edge at 5.0 on column 5, two triangles sharing that edge
    // neither overlap nor leave a gap.
    std::int32_t xr = static_cast<std::int32_t>((std::int64_t{r.x} - 1) >> 16);
    if (Clip && xr >= w.width) xr = w.width - 1;
    // An empty row calls no filler, but the edges below still have to advance.
    if (xr >= first) {
      w.dst = row + static_cast<std::ptrdiff_t>(first) * (Bits16 ? 2 : 1);
      w.count = xr - first + 1;
      // Splits 16.16 coordinates into the form SpWalk reads: integer bytes packed as v x 256 + u,
      // and the 16 fraction bits moved to the top of a 32-bit fraction.
      w.texel = static_cast<std::uint16_t>((((static_cast<std::uint32_t>(v) >> 16) & 0xFF) << 8) |
                                           ((static_cast<std::uint32_t>(u) >> 16) & 0xFF));
      w.ufrac = static_cast<std::uint32_t>(u) << 16;
      w.vfrac = static_cast<std::uint32_t>(v) << 16;
      if constexpr (Shade) {
        w.shade = l.shade;
        // Indexed by the number of drawn pixels less one; the mask keeps the index within 0 to
        // 8191. The shade difference is taken in 64 bits because two 32-bit shades can lie further
        // apart than 32 bits can hold.
        const float rc = w.reciprocals[(xr - first) & 0x1FFF];
        w.shadestep = static_cast<std::int32_t>(
            sp_round(static_cast<double>(static_cast<std::int64_t>(r.shade) - l.shade) * static_cast<double>(rc)));
      }
      // A filler given as a template argument is known at compile time and can be inlined;
      // otherwise w.fill must have been set before the run.
      if constexpr (Direct != nullptr)
        Direct(w);
      else
        w.fill(w);
    }
    l.x = sp_add(l.x, l.xstep);
    r.x = sp_add(r.x, r.xstep);
    if constexpr (Shade) {
      l.shade = sp_add(l.shade, l.shadestep);
      r.shade = sp_add(r.shade, r.shadestep);
    }
    const std::int32_t nxl = sp_ceil(l.x);
    // The first pixel column moves by the whole part of the x step or by one more, and k tells
    // which. With a step of 1.25 (base 1), x from 0.5 to 1.75 moves the column from 1 to 2, so k =
    // 0; from 3.0 to 4.25 it moves from 3 to 5, so k = 1.
    const std::int64_t k = std::int64_t{nxl} - xl - l.base;
    if (k == 0 || k == 1) {
      l.u = sp_add(l.u, std::int64_t{l.ustep[k]} + w.dudy);
      l.v = sp_add(l.v, std::int64_t{l.vstep[k]} + w.dvdy);
    } else {
      // Reached when the column moved by some other amount, for instance after x wrapped. The
      // prepared steps do not fit then, so the change is worked out from the gradients.
      const double moved = static_cast<double>(std::int64_t{nxl} - xl);
      l.u = sp_add(l.u, sp_round(moved * w.dudx * 65536.0) + w.dudy);
      l.v = sp_add(l.v, sp_round(moved * w.dvdx * 65536.0) + w.dvdy);
    }
    xl = nxl;
  }
}

// The begin and end routines do nothing, but they must exist: SRAST_findspan passes over
// descriptors without an entry, which would leave slots 0 and 3 of the span table null.
void sp_begin(SpanWork&) {}
void sp_end(SpanWork&) {}

// ---- descriptors ----

constexpr std::uint32_t kAllLevels = 15;
constexpr std::uint32_t kModesABCE = 0x17;  // modes 0, 1, 2 and 4
// Mode 3 is the one mode whose pixels read the stepped shade, so it has its own steppers that
// carry shade along the edges.
constexpr std::uint32_t kMode3 = 0x08;

constexpr std::uint8_t kAddr = sizeof(const std::uint8_t*);
// C++ has no zero-length arrays, so this holds one placeholder site; kNoPatches gives a count of 0
// and nothing is copied for it.
constexpr PatchSite kSitesNone[1] = {{SpanValue::dudxfrac, 4}};
constexpr PatchTable kNoPatches = {kSitesNone, 0};

// A site list must name every value its filler takes from spanparams. One left out is not copied
// and keeps what an earlier triangle put there.
constexpr PatchSite kSitesWalk[] = {{SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1},
                                    {SpanValue::dvdxfrac, 4}, {SpanValue::dvdxint, 1}};
constexpr PatchSite kSitesKeyed[] = {{SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1}, {SpanValue::dvdxfrac, 4},
                                     {SpanValue::dvdxint, 1}, {SpanValue::key, 1}};
constexpr PatchSite kSitesRemap[] = {{SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1}, {SpanValue::dvdxfrac, 4},
                                     {SpanValue::dvdxint, 1}, {SpanValue::remaprow, kAddr}};
constexpr PatchSite kSitesRemapKeyed[] = {{SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1},
                                          {SpanValue::dvdxfrac, 4}, {SpanValue::dvdxint, 1},
                                          {SpanValue::key, 1},      {SpanValue::remaprow, kAddr}};
constexpr PatchSite kSitesLevel[] = {{SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1}, {SpanValue::dvdxfrac, 4},
                                     {SpanValue::dvdxint, 1}, {SpanValue::shaderow, kAddr}};
constexpr PatchSite kSitesLevelKeyed[] = {{SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1},
                                          {SpanValue::dvdxfrac, 4}, {SpanValue::dvdxint, 1},
                                          {SpanValue::key, 1},      {SpanValue::shaderow, kAddr}};
constexpr PatchSite kSitesChannels[] = {
    {SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1}, {SpanValue::dvdxfrac, 4}, {SpanValue::dvdxint, 1},
    {SpanValue::mask1, 4},    {SpanValue::mask2, 4},   {SpanValue::mask3, 4},    {SpanValue::shift1, 1},
    {SpanValue::shift2, 1},   {SpanValue::shift3, 1}};
// In 16-bit mode 1 the background pixel is taken apart and rebuilt, so the filler needs the masks
// and shifts as well as the remap row.
constexpr PatchSite kSitesRemapChannels[] = {
    {SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1}, {SpanValue::dvdxfrac, 4}, {SpanValue::dvdxint, 1},
    {SpanValue::remaprow, kAddr}, {SpanValue::mask1, 4},   {SpanValue::mask2, 4},    {SpanValue::mask3, 4},
    {SpanValue::shift1, 1},   {SpanValue::shift2, 1},  {SpanValue::shift3, 1}};
constexpr PatchSite kSitesRemapChannelsKeyed[] = {
    {SpanValue::dudxfrac, 4}, {SpanValue::dudxint, 1}, {SpanValue::dvdxfrac, 4}, {SpanValue::dvdxint, 1},
    {SpanValue::key, 1},      {SpanValue::remaprow, kAddr}, {SpanValue::mask1, 4},   {SpanValue::mask2, 4},
    {SpanValue::mask3, 4},    {SpanValue::shift1, 1},   {SpanValue::shift2, 1},  {SpanValue::shift3, 1}};

// Takes the count from the array type, so a list can grow without a second edit. The table only
// points at the sites, so they need static lifetime.
template <std::size_t N>
constexpr PatchTable sp_table(const PatchSite (&sites)[N]) {
  return {sites, static_cast<std::uint32_t>(N)};
}

// Declared ahead because sp_filler takes addresses inside kFillers before that array is defined; a
// const array without an initialiser has to be declared extern.
extern const SpanDescriptor kBegin[1];
extern const SpanDescriptor kSteppers[8];
extern const SpanDescriptor kFillers[34];
extern const SpanDescriptor kEnd[1];

// Modes 0x1F covers all five modes, and required 0 with allowed 15 accepts every feature mask.
constexpr SpanDescriptor kBegin[1] = {{nullptr, sp_begin, 0x1F, kNoPatches, 15, kAllLevels, 0, 15}};
constexpr SpanDescriptor kEnd[1] = {{nullptr, sp_end, 0x1F, kNoPatches, 15, kAllLevels, 0, 15}};

constexpr SpanDescriptor sp_stepper(const SpanDescriptor* next, SpanRoutine r, std::uint32_t modes,
                                    std::uint32_t required) {
  // Adding 3 allows bits 0 and 1, since dithering and the colour key matter to fillers but not to
  // steppers. Required is a multiple of 4, so the sum sets bits without a carry: 8 allows 11.
  // Clipping and depth have to match exactly, which leaves one stepper for each mode and mask.
  return {next, r, modes, kNoPatches, 1, kAllLevels, required, required + 3};
}
constexpr SpanDescriptor kSteppers[8] = {
    sp_stepper(&kSteppers[1], sp_rows<false, false, false>, kModesABCE, 0),
    sp_stepper(&kSteppers[2], sp_rows<true, false, false>, kModesABCE, 4),
    sp_stepper(&kSteppers[3], sp_rows<false, true, false>, kModesABCE, 8),
    sp_stepper(&kSteppers[4], sp_rows<true, true, false>, kModesABCE, 12),
    sp_stepper(&kSteppers[5], sp_rows<false, false, true>, kMode3, 0),
    sp_stepper(&kSteppers[6], sp_rows<true, false, true>, kMode3, 4),
    sp_stepper(&kSteppers[7], sp_rows<false, true, true>, kMode3, 8),
    sp_stepper(nullptr, sp_rows<true, true, true>, kMode3, 12),
};

constexpr SpanDescriptor sp_filler(int i, SpanRoutine r, int mode, std::uint32_t required, PatchTable p) {
  // The index must equal the entry's place in kFillers, because it forms the link to the next
  // entry; a wrong one would skip entries or loop the list. Adding 4 allows the clipping bit,
  // which the stepper deals with, so required 9 serves masks 9 and 13.
  return {i + 1 < 34 ? &kFillers[i + 1] : nullptr, r, 1u << mode, p, 1, kAllLevels, required, required + 4};
}
// Rows of modes, columns by required bits 0, 2, 1, 3, 8, 10, 9, 11.
constexpr SpanDescriptor kFillers[34] = {
    sp_filler(0, sp_fillunrolled<0, false>, 0, 0, sp_table(kSitesWalk)),
    sp_filler(1, sp_fill<0, true, false, false>, 0, 2, sp_table(kSitesKeyed)),
    sp_filler(2, sp_fillunrolled<0, true>, 0, 1, sp_table(kSitesWalk)),
    sp_filler(3, sp_fill<0, true, true, false>, 0, 3, sp_table(kSitesKeyed)),
    sp_filler(4, sp_fill<0, false, false, true>, 0, 8, sp_table(kSitesWalk)),
    sp_filler(5, sp_fill<0, true, false, true>, 0, 10, sp_table(kSitesKeyed)),
    sp_filler(6, sp_fill<0, false, true, true>, 0, 9, sp_table(kSitesWalk)),
    sp_filler(7, sp_fill<0, true, true, true>, 0, 11, sp_table(kSitesKeyed)),

    sp_filler(8, sp_fill<1, false, false, false>, 1, 0, sp_table(kSitesRemap)),
    sp_filler(9, sp_fill<1, true, false, false>, 1, 2, sp_table(kSitesRemapKeyed)),
    sp_filler(10, sp_fill<1, false, false, false>, 1, 1, sp_table(kSitesRemap)),
    sp_filler(11, sp_fill<1, true, false, false>, 1, 3, sp_table(kSitesRemapKeyed)),
    sp_filler(12, sp_fill<1, false, false, true>, 1, 8, sp_table(kSitesRemapChannels)),
    sp_filler(13, sp_fill<1, true, false, true>, 1, 10, sp_table(kSitesRemapChannelsKeyed)),
    sp_filler(14, sp_fill<1, false, false, true>, 1, 9, sp_table(kSitesRemapChannels)),
    sp_filler(15, sp_fill<1, true, false, true>, 1, 11, sp_table(kSitesRemapChannelsKeyed)),

    sp_filler(16, sp_fillunrolled<2, false>, 2, 0, sp_table(kSitesLevel)),
    sp_filler(17, sp_fill<2, true, false, false>, 2, 2, sp_table(kSitesLevelKeyed)),
    sp_filler(18, sp_fillunrolled<2, true>, 2, 1, sp_table(kSitesLevel)),
    sp_filler(19, sp_fill<2, true, true, false>, 2, 3, sp_table(kSitesLevelKeyed)),
    sp_filler(20, sp_fill<2, false, false, true>, 2, 8, sp_table(kSitesLevel)),
    sp_filler(21, sp_fill<2, true, false, true>, 2, 10, sp_table(kSitesLevelKeyed)),
    sp_filler(22, sp_fill<2, false, true, true>, 2, 9, sp_table(kSitesLevel)),
    sp_filler(23, sp_fill<2, true, true, true>, 2, 11, sp_table(kSitesLevelKeyed)),

    sp_filler(24, sp_fill<3, false, false, false>, 3, 0, sp_table(kSitesWalk)),
    sp_filler(25, sp_fill<3, true, false, false>, 3, 2, sp_table(kSitesKeyed)),
    sp_filler(26, sp_fill<3, false, true, false>, 3, 1, sp_table(kSitesWalk)),
    sp_filler(27, sp_fill<3, true, true, false>, 3, 3, sp_table(kSitesKeyed)),
    sp_filler(28, sp_fill<3, false, false, true>, 3, 8, sp_table(kSitesWalk)),
    sp_filler(29, sp_fill<3, true, false, true>, 3, 10, sp_table(kSitesKeyed)),
    sp_filler(30, sp_fill<3, false, true, true>, 3, 9, sp_table(kSitesWalk)),
    sp_filler(31, sp_fill<3, true, true, true>, 3, 11, sp_table(kSitesKeyed)),

    sp_filler(32, sp_fill<4, false, false, true>, 4, 8, sp_table(kSitesChannels)),
    sp_filler(33, sp_fill<4, false, false, true>, 4, 9, sp_table(kSitesChannels)),
};

// Copies one value from the core's state into the parameter record.
void sp_copy(SpanValue v) {
  // Copies a single value and leaves the rest of the record as it was.
  SpanParams& to = spanparams;
  const SpanParams& from = spansource;
  switch (v) {
    case SpanValue::dudxfrac: to.dudxfrac = from.dudxfrac; break;
    case SpanValue::dudxint: to.dudxint = from.dudxint; break;
    case SpanValue::dvdxfrac: to.dvdxfrac = from.dvdxfrac; break;
    case SpanValue::dvdxint: to.dvdxint = from.dvdxint; break;
    case SpanValue::key: to.key = from.key; break;
    case SpanValue::shaderow: to.shaderow = from.shaderow; break;
    case SpanValue::remaprow: to.remaprow = from.remaprow; break;
    case SpanValue::mask1: to.mask[0] = from.mask[0]; break;
    case SpanValue::mask2: to.mask[1] = from.mask[1]; break;
    case SpanValue::mask3: to.mask[2] = from.mask[2]; break;
    case SpanValue::shift1: to.shift[0] = from.shift[0]; break;
    case SpanValue::shift2: to.shift[1] = from.shift[1]; break;
    case SpanValue::shift3: to.shift[2] = from.shift[2]; break;
  }
}

}  // namespace

// The order is that of the last index of spantable, so moving a list here changes which slot it
// fills.
const SpanDescriptor* const spanlists[4] = {kBegin, kSteppers, kFillers, kEnd};

void RASM_cpulevel() {
  const RasmCpu cpu = RASM_readcpu();
  std::uint32_t level = cpu.family <= 5 ? 1 : 4;
  if (cpu.mmx) level *= 2;
  // The level is always a single bit, which lets SRAST_findspan test it against levelmask. Table
  // entries chosen earlier stay as they are until SRAST_selectspans runs again.
  rasterlevel = level;
}

const SpanDescriptor* SRAST_findspan(const SpanDescriptor* head, std::uint32_t m, std::uint32_t b) {
  const SpanDescriptor* best = nullptr;
  std::uint32_t bestcost = std::numeric_limits<std::uint32_t>::max();
  for (const SpanDescriptor* d = head; d; d = d->next) {
    // The mask must contain all required bits and nothing outside the allowed ones. Mask 5 accepts
    // a filler with required 1 and allowed 5, but not one with required 0 and allowed 4.
    if ((d->required & m) != d->required || (d->allowed & m) != m) continue;
    if ((d->levelmask & rasterlevel) != rasterlevel || (d->modes & b) != b || !d->entry) continue;
    std::uint32_t cost = 1;
    if (rasterlevel <= d->levelthreshold) cost += 1;
    // Turns an unfeatured request away from routines that also allow dithering, but only as a
    // preference: at level 1 the sole begin routine costs 1 + 1 + 4 = 6 for mask 0 and is still
    // chosen.
    if (m == 0 && (d->allowed & 1)) cost += 4;
    if (cost < bestcost) {
      best = d;
      bestcost = cost;
    }
  }
  return best;
}

// Overwrites every entry, so it can be run again after the level changes.
void SRAST_selectspans() {
  for (int i = 0; i < SPAN_MODES; i++)
    for (std::uint32_t m = 0; m < 16; m++)
      for (int k = 0; k < 4; k++) spantable[i][m][k] = SRAST_findspan(spanlists[k], m, 1u << i);
}

// The level has to come first, as the search reads it.
void SRAST_initspans() {
  RASM_cpulevel();
  SRAST_selectspans();
}

bool RASM_patchspan(SpanSlot& slot) {
  const SpanDescriptor* d = slot.descriptor;
  if (!d) {
    slot.routine = nullptr;
    return false;
  }
  slot.routine = d->entry;
  // Has to run again whenever spansource changes, because the routines read the copies. Begin, end
  // and stepper descriptors list no sites, so for them only the routine is set.
  for (std::uint32_t i = 0; i < d->patches.count; i++) {
    sp_copy(d->patches.sites[i].source);
  }
  return true;
}

// Ignores work.fill, but spanparams must still hold the texture steps, as the filler reads them
// from there.
void SRAST_rowsdirect(SpanWork& work) { sp_rows<false, false, false, sp_fillunrolled<0, false>>(work); }

SpanRoutine SRAST_spanfiller(int mode, std::uint32_t mask) {
  if (mode < 0 || mode >= SPAN_MODES || mask > 15) return nullptr;
  // Fills the table on first use. Entry [0][0][0] works as the sign because the begin routine fits
  // every mode, mask and level, so it is non-null once the table has been filled.
  if (!spantable[0][0][0]) SRAST_selectspans();
  const SpanDescriptor* d = spantable[mode][mask][2];
  // Null for mode 4 without bit 3, since that mode has only 16-bit fillers.
  return d ? d->entry : nullptr;
}
