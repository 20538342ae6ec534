// The triangle core's span routines and how they are chosen.
//
// The core (tricore.h) draws every triangle through four routines: a begin
// routine, a row stepper that walks the rows of one run between two edge
// events, a span filler that writes the pixels of one row, and an end
// routine. For each drawing mode (0-4) and each combination of the four
// feature bits (bit 0 dithering, bit 1 colour key, bit 2 horizontal
// clipping, bit 3 16-bit frame buffer) one routine of each kind is best;
// the routines describe themselves with a constant SpanDescriptor and the
// best ones are chosen once for the processor into the span table.
//
// Choices settled here:
// - Every routine is an ordinary compiled function, one template instance
//   per mode and feature combination, so no inner loop tests a feature
//   bit. Nothing is patched into code: no page is ever writable and
//   executable. A descriptor's patch table lists the per-triangle values
//   its routine reads, and RASM_patchspan copies exactly those from the
//   core's state into one parameter record (`spanparams`) that the
//   routines read.
// - A span table entry with no descriptor holds null.
// - The processor level comes from the project's processor decoder
//   (core/cpu.h); tests inject the identification answers with
//   RASM_setprobe (rasm.h).
// - Game thread only; one span table and one parameter record for the
//   whole program.
#pragma once

#include <cstdint>

// A left or right edge of the triangle being drawn, and the other event
// kinds of the core's event list (16.16 fixed point unless said).
struct RastEvent {
  std::uint8_t kind = 0;  // 0/4 end, 1 left with u and v, 2 right, 3/7 skip, 5 left with shade, 6 right with shade
  std::int8_t next = -1;  // index of the next event, -1 for none
  std::int32_t y = 0, dy = 0, dx = 0;
  float recip = 0;  // 1 / height in pixels
  std::int32_t x = 0, xstep = 0;
  std::int32_t u = 0, v = 0;  // left edges: at the first pixel of the current row
  std::int32_t base = 0;      // whole-pixel part of the x step (floor)
  std::int32_t ustep[2] = {}, vstep[2] = {};  // u, v change when x moves by base, base + 1
  std::int32_t shade = 0, shadestep = 0;
};

// The per-triangle values that span routines read (the sources of their
// patch tables).
enum class SpanValue : std::uint8_t {
  dudxfrac,  // du/dx as 8.32: its 32 fraction bits
  dudxint,   //                 its integer byte
  dvdxfrac,
  dvdxint,
  key,       // the colour key texel
  shaderow,  // the shade table's row of the current shade level
  remaprow,  // the remap table's row of the current remap row
  mask1, mask2, mask3,     // 16-bit channel masks
  shift1, shift2, shift3,  // 16-bit channel shifts
};
struct PatchSite {
  SpanValue source;
  std::uint8_t size;  // bytes: 4, 1, or an address's width
};
struct PatchTable {
  const PatchSite* sites;
  std::uint32_t count;
};

struct SpanParams {
  std::uint32_t dudxfrac = 0, dvdxfrac = 0;
  std::uint8_t dudxint = 0, dvdxint = 0;
  std::uint8_t key = 0;
  const std::uint8_t* shaderow = nullptr;  // 256 x 3 bytes
  const std::uint8_t* remaprow = nullptr;  // 32 bytes
  std::uint32_t mask[3] = {};
  std::uint8_t shift[3] = {};
};
extern SpanParams spanparams;

// The row work state shared by the row stepper and the span filler.
struct SpanWork;
using SpanRoutine = void (*)(SpanWork& work);

struct SpanWork {
  // Run: set by the core before the row stepper.
  RastEvent* left = nullptr;
  RastEvent* right = nullptr;
  std::uint8_t* rowaddr = nullptr;  // the run's first row
  std::int32_t rows = 0;            // rows in the run
  std::int32_t row = 0;             // the current row's number
  std::int32_t pitch = 0, width = 0;
  double dudx = 0, dvdx = 0;       // for the clipped moves of u and v
  std::int32_t dudy = 0, dvdy = 0;  // 16.16
  const float* reciprocals = nullptr;
  SpanRoutine fill = nullptr;
  // Span: set by the row stepper before the filler.
  const std::uint8_t* texels = nullptr;  // the page's 65536 texels
  std::uint8_t* dst = nullptr;
  std::int32_t count = 0;
  std::uint16_t texel = 0;           // v x 256 + u
  std::uint32_t ufrac = 0, vfrac = 0;  // fraction bits in the top half
  std::int32_t shade = 0, shadestep = 0;
  // The palette tables (tricore.h).
  const std::uint8_t* shadetable = nullptr;    // 32 x 256 x 3
  const std::uint8_t* translucency = nullptr;  // 256 x 32
  const std::uint8_t* channels = nullptr;      // 32 x 256
  const std::uint16_t* colours16 = nullptr;    // 256
};

struct SpanDescriptor {
  const SpanDescriptor* next;
  SpanRoutine entry;
  std::uint32_t modes;           // bit i: serves drawing mode i
  PatchTable patches;
  std::uint32_t levelthreshold;  // preference against the processor level
  std::uint32_t levelmask;       // the processor levels it may run on
  std::uint32_t required;        // feature bits that must all be requested
  std::uint32_t allowed;         // feature bits that may be requested
};

// The four list heads: 0 begin, 1 row steppers, 2 span fillers, 3 end.
extern const SpanDescriptor* const spanlists[4];
inline constexpr int SPAN_MODES = 5;
// [mode][feature mask][slot]; null where no descriptor fits.
extern const SpanDescriptor* spantable[SPAN_MODES][16][4];
// 1, 2, 4 or 8.
extern std::uint32_t rasterlevel;

// Sets the processor level from the identification answers: 1 for family
// 5 or lower, 4 for 6 or higher; doubled when MMX is reported.
void RASM_cpulevel();
// The best descriptor of the list for the feature mask and mode bit, or
// null. Cost: 1, +1 when the level is at or below the descriptor's
// threshold, +4 for mask 0 with a descriptor that allows bit 0; the first
// of equal costs wins.
const SpanDescriptor* SRAST_findspan(const SpanDescriptor* head, std::uint32_t mask, std::uint32_t modebit);
void SRAST_selectspans();
// Sets the level and fills the span table (called whenever an 8-bit display
// mode opens; may be called at any time).
void SRAST_initspans();

// A working slot of the core: the chosen descriptor, then its routine.
struct SpanSlot {
  const SpanDescriptor* descriptor = nullptr;
  SpanRoutine routine = nullptr;
};
// The values the core's state gives the patch sites (tricore.cpp fills it
// per triangle).
extern SpanParams spansource;
// Puts the descriptor's routine into the slot and copies the values its
// patch table lists from `spansource` into `spanparams`. False (slot
// emptied) when the slot has no descriptor.
bool RASM_patchspan(SpanSlot& slot);

// The plain single-row entry of a filler for tests and benchmarks: the
// span table's filler for (mode, mask).
SpanRoutine SRAST_spanfiller(int mode, std::uint32_t mask);
// The 8-bit row stepper without clipping with the plain mode-0 filler
// compiled into it: what the table's indirect call per row is measured
// against.
void SRAST_rowsdirect(SpanWork& work);
