/*
 * Hands out zero-headed pixel windows whose row and column offset tables are runs inside one
 * shared table of words. The table has to be set up by initrow or initrowbuffer before a window
 * can be made, since createwindow draws two runs from it. Runs are found by walking from word 0,
 * each header giving the distance to the next, so a damaged count cuts off everything behind it.
 * Sharing rests on reference counts: a run becomes free again when its last user releases it
 * through removewindow.
 */
#include "render/images/bitmapwin.h"

#include <cstring>

#include "core/debug.h"
#include "core/gmem.h"

std::uint32_t rowtablesize = ROW_DEFAULTSIZE;

namespace {

std::uint32_t* table = nullptr;
std::uint32_t tablewords = 0;
bool owned = false;

// Turns the whole table into one free run. A table of fewer than 2 words has no room for a header
// and stays as it is; the walks then end at once because runfits fails at 0.
void formattable() {
  if (!table || tablewords < 2) return;
  table[0] = tablewords - 2;
  table[1] = 0;
}

struct Depth {
  std::int32_t depth;
  // Storage bits per pixel, which differ from the depth for 15: such a pixel takes 16.
  std::uint32_t bits;
  std::uint8_t kind;
};
constexpr Depth kDepths[] = {{1, 1, 121}, {4, 4, 122}, {8, 8, 123}, {15, 16, 126},
                             {16, 16, 120}, {24, 24, 127}, {32, 32, 125}};

// The sum is taken in 64 bits before the shift. For 4-bit columns (base 0, step 4, shift 3) entry
// 5 gives 20 >> 3 = 2, the byte that holds columns 4 and 5.
std::uint32_t value(std::int32_t base, std::int32_t step, std::int32_t shift, std::uint32_t i) {
  return static_cast<std::uint32_t>((static_cast<std::int64_t>(base) + static_cast<std::int64_t>(i) * step) >> shift);
}

// Whether run i holds exactly the values a request needs. Comparing every
// entry (not only the first two) keeps 1-bit and 4-bit column runs apart.
bool holds(std::uint32_t i, std::int32_t base, std::int32_t step, std::int32_t shift, std::uint32_t count) {
  for (std::uint32_t j = 0; j < count; j++)
    if (table[i + 2 + j] != value(base, step, shift, j)) return false;
  return true;
}

// The walk over the runs stops at a run that does not fit the table.
bool runfits(std::uint32_t i) { return i + 2 <= tablewords && table[i] <= tablewords - i - 2; }

}  // namespace

std::uint32_t* initrow() {
  if (rowtablesize < ROW_MINSIZE)
    errorf("initrow - INSUFFICIENT ROW TABLE SPACE (%d)\nMUST BE AT LEAST 204.\n", static_cast<int>(rowtablesize));
  // A second call keeps the present block, whatever rowtablesize now says, and formats it anew, so
  // runs handed out before are no longer reserved.
  if (!table) {
    void* block = GMEM_alloc(0, static_cast<std::size_t>(rowtablesize) * 4);
    if (block == GMEM_FAILED) {
      errorf("initrow - no memory for %u row words\n", rowtablesize);
      return nullptr;
    }
    table = static_cast<std::uint32_t*>(block);
    tablewords = rowtablesize;
    owned = true;
  }
  formattable();
  return table;
}

std::uint32_t* initrowbuffer(std::uint32_t* buffer, std::uint32_t size) {
  // Must come first: it frees a block of our own before the pointer is replaced. The caller's
  // buffer is marked as not owned, so it is never freed here.
  removerowtable();
  table = buffer;
  tablewords = buffer ? size : 0;
  owned = false;
  formattable();
  return buffer;
}

void removerowtable() {
  if (table && owned) GMEM_free(0, table);
  table = nullptr;
  tablewords = 0;
  owned = false;
}

std::uint32_t* allocrows(std::int32_t base, std::int32_t step, std::int32_t shift, std::uint32_t count) {
  if (!table) return nullptr;
  // A longer run serves too, as long as its first count entries match.
  for (std::uint32_t i = 0; runfits(i); i += 2 + table[i])
    if (table[i + 1] > 0 && table[i] >= count && holds(i, base, step, shift, count)) {
      table[i + 1]++;
      return &table[i + 2];
    }
  for (std::uint32_t i = 0; runfits(i); i += 2 + table[i]) {
    if (table[i + 1] != 0 || table[i] < count) continue;
    // Split only when at least 6 entries remain behind the new header. A free run of 100 asked for
    // 40 becomes 40 used, 2 header words and 58 free; a run of 47 is handed out whole.
    if (table[i] >= count + 8) {
      const std::uint32_t rest = table[i] - count - 2;
      table[i] = count;
      table[i + 2 + count] = rest;
      table[i + 3 + count] = 0;
    }
    table[i + 1] = 1;
    // Fills the whole run, surplus entries included, so that a later and longer request can share
    // it.
    for (std::uint32_t j = 0; j < table[i]; j++) table[i + 2 + j] = value(base, step, shift, j);
    return &table[i + 2];
  }
  return nullptr;
}

// Finds the run by walking from the start, because the header before it is needed for merging.
// Only the last reference frees it; an unknown or already free run is reported and changes
// nothing.
void removewindow(std::uint32_t* run) {
  std::uint32_t prev = tablewords;  // none
  for (std::uint32_t i = 0; table && runfits(i); prev = i, i += 2 + table[i]) {
    if (&table[i + 2] != run) continue;
    if (table[i + 1] == 0) break;  // released already
    if (--table[i + 1] > 0) return;
    const std::uint32_t next = i + 2 + table[i];
    // The following run is absorbed first, so that the preceding one then takes in the joined
    // length. With free runs of 10 and 30 around a released 20, the run grows to 52 and the first
    // to 64. Merging at each release keeps two free runs from lying side by side.
    if (runfits(next) && table[next + 1] == 0) table[i] += 2 + table[next];
    if (prev < tablewords && table[prev + 1] == 0) table[prev] += 2 + table[i];
    return;
  }
  errorf("removewindow - ROW SPACE CORRUPTED\n");
}

void ROW_census(std::uint32_t* runs, std::uint32_t* freeruns) {
  std::uint32_t n = 0, f = 0;
  for (std::uint32_t i = 0; table && runfits(i); i += 2 + table[i]) {
    n++;
    if (table[i + 1] == 0) f++;
  }
  if (runs) *runs = n;
  if (freeruns) *freeruns = f;
}

BitmapWindow* createwindow(std::int32_t width, std::int32_t height, std::int32_t depth, std::int32_t,
                           std::int32_t report) {
  if (depth == 0) depth = 15;
  // Zero width or height passes and gives a window without pixels.
  if (width < 0 || width > WIND_MAXWIDTH || height < 0 || height > WIND_MAXHEIGHT) {
    if (report)
      errorf("createwindow - INVALID WINDOW DIMENSIONS\nrequested: %dx%dx%d maximum: %dx%d\n", width, height, depth,
             WIND_MAXWIDTH, WIND_MAXHEIGHT);
    return nullptr;
  }
  const Depth* d = nullptr;
  for (const Depth& k : kDepths)
    if (k.depth == depth) d = &k;
  if (!d) {
    if (report)
      errorf("createwindow - INVALID DEPTH\nrequested: %dx%dx%d BPP MUST BE 1,4,8,15,16,24,OR 32\n", width, height,
             depth);
    return nullptr;
  }
  // Rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes.
  const std::uint32_t stride = (d->bits * static_cast<std::uint32_t>(width) + 7) / 8;
  const std::size_t bytes = sizeof(BitmapWindow) + WIND_BITMAPHEADER + static_cast<std::size_t>(height) * stride;
  void* block = GMEM_alloc(0, bytes);
  if (block == GMEM_FAILED) {
    if (report) errorf("createwindow - OUT OF MEMORY\nrequested: %dx%dx%d\n", width, height, depth);
    return nullptr;
  }
  auto* w = static_cast<BitmapWindow*>(block);
  // Clears the record and bitmap header only; the pixel rows keep whatever the allocation held.
  std::memset(w, 0, sizeof *w + WIND_BITMAPHEADER);
  w->magic = WIND_MAGIC;
  w->width = w->clipwidth = static_cast<std::uint32_t>(width);
  w->height = w->clipheight = static_cast<std::uint32_t>(height);
  w->depth = static_cast<std::uint8_t>(depth);
  w->kind = d->kind;
  w->bitmap = reinterpret_cast<std::uint8_t*>(w + 1);
  w->stride = stride;
  w->bitmap[0] = d->kind;
  // Sizes are stored low byte first; the limits above keep both within 16 bits.
  w->bitmap[4] = static_cast<std::uint8_t>(width);
  w->bitmap[5] = static_cast<std::uint8_t>(width >> 8);
  w->bitmap[6] = static_cast<std::uint8_t>(height);
  w->bitmap[7] = static_cast<std::uint8_t>(height >> 8);
  if (!table) {
    GMEM_free(0, block);
    if (report)
      errorf("createwindow - ROW TABLE MANAGER NOT INITIALIZED\ncall initrow or initgraphics first.  requested: "
             "%dx%dx%d.\n",
             width, height, depth);
    return nullptr;
  }
  // Row offsets start at 16 because they count from the bitmap header, not from the first pixel.
  // Column offsets are bit positions shifted down to bytes, so narrow depths repeat an offset.
  w->rows = allocrows(static_cast<std::int32_t>(WIND_BITMAPHEADER), static_cast<std::int32_t>(stride), 0,
                      static_cast<std::uint32_t>(height));
  w->columns = allocrows(0, static_cast<std::int32_t>(d->bits), 3, static_cast<std::uint32_t>(width));
  if (!w->rows || !w->columns) {
    // Either request may have succeeded alone, and its reference must go back before the block is
    // freed.
    if (w->rows) removewindow(w->rows);
    if (w->columns) removewindow(w->columns);
    GMEM_free(0, block);
    if (report) errorf("createwindowblock - OUT OF ROW SPACE\nrequested: %dx%d\n", width, height);
    return nullptr;
  }
  return w;
}

BitmapWindow* createwindowquiet(std::int32_t width, std::int32_t height, std::int32_t depth, std::int32_t ignored) {
  return createwindow(width, height, depth, ignored, 0);
}
