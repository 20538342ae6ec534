/*
 * Packs textures into pages and keeps each page twice: as a backing store in system memory and as
 * a device texture made from it on demand. TEX_create finds or makes a page and cuts a rectangle
 * out of it, TEX_upload converts pixels into the backing store and marks the rows dirty, and
 * TEX_bindpage brings the device copy up to date. The page list runs from the least to the most
 * recently bound page and decides which is evicted first. One Manager holds the slot table, the
 * list and the byte counts, and TEX_init must run before a texture can be made.
 */
#include "render/textures/texman.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "render/ddraw/ddraw.h"
#include "platform/device3d/device3d.h"
#include "platform/pages.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/palobject.h"
#include "render/rend.h"

namespace dev = plat::dev3d;

namespace {

constexpr std::uint32_t kFourMB = 0x400000;
// A device format that the device does not offer (paletted pages on a
// device without paletted textures are converted at every load).
constexpr std::uint32_t kNoDeviceFormat = 0xFFFFFFFFu;

// Pairs the device's own format number with the neutral description that pages are compared with.
// An entry with kNoDeviceFormat can still be chosen for a page, but deviceformat passes over it.
struct DeviceFormat {
  std::uint32_t devformat;
  PixelFormat format;
};

// The slot table finds pages by number, while the list orders the same records by last bind.
// `resident` is the sum of backingsize over the pages flagged TEXP_RESIDENT, so the flag and the
// sum must change together. `d3dhandles` repeats each page's device texture id by slot.
struct Manager {
  TexPage** slots = nullptr;
  std::uint32_t slotcount = 0;
  ListHead pages{};
  std::uint32_t budget = 0;
  std::uint32_t resident = 0;
  std::uint32_t peak = 0;
  bool pow2only = false;
  bool squareonly = false;
  bool deviceup = false;
  bool fastload = true;
  int failrestore = 0;
  std::vector<DeviceFormat> devformats;
  std::uint32_t d3dhandles[TEX_MAXSLOTS] = {};
  PixelFormat formats[6] = {};
  bool formatsmade = false;
  // How many pages have each width of room at each height:
  // roomcount[h * (TEX_PAGESIDE + 1) + w] counts the pages whose
  // freewidth[h] is w. A texture that no page has room for is given a new
  // page at once, without a walk over the pages.
  std::vector<std::uint16_t> roomcount =
      std::vector<std::uint16_t>((TEX_PAGESIDE + 1) * (TEX_PAGESIDE + 1), 0);
};

// Made at the first call and never deleted, so it can still be used while static objects are being
// destroyed.
Manager& M() {
  static Manager* m = new Manager;
  return *m;
}

bool palettised(const PixelFormat& f) { return (f.flags & PIXF_PALETTISED) != 0; }
bool keyed(const PixelFormat& f) { return (f.flags & PIXF_KEYED) != 0; }
bool devicekind() { return renderertype == 1 || renderertype == 3; }

const TexBoardRoutines* texboard = nullptr;
// The board's routines while the renderer is the board's.
const TexBoardRoutines* board() { return renderertype == 1 ? texboard : nullptr; }

// A page without mip levels reports one level. The format and pixels are passed by pointer and
// still belong to the page.
TexBoardPage boardpage(const TexPage* p) {
  return {p->slot, p->width, p->height, p->miplevels ? p->miplevels : 1, &p->format, p->pixels, p->backingsize};
}

TexPage* pageof(std::uint32_t slot) {
  const Manager& m = M();
  if (!m.slots || slot >= m.slotcount) return nullptr;
  return m.slots[slot];
}

// Relies on link being the first member of TexPage.
TexPage* pagefromlink(ListNode* n) { return n ? reinterpret_cast<TexPage*>(n) : nullptr; }
TexPage* firstpage() { return pagefromlink(LIST_first(&M().pages)); }
TexPage* nextpage(TexPage* p) { return pagefromlink(LIST_next(&p->link)); }

std::uint32_t bytesper(const PixelFormat& f) { return f.bits / 8; }
std::uint32_t levelwidth(const TexPage* p, std::uint32_t l) { return std::max<std::uint32_t>(1, p->width >> l); }
std::uint32_t levelheight(const TexPage* p, std::uint32_t l) { return std::max<std::uint32_t>(1, p->height >> l); }
std::uint32_t levelbytes(const TexPage* p, std::uint32_t l) {
  return levelwidth(p, l) * levelheight(p, l) * bytesper(p->format);
}
std::uint32_t levelcount(const TexPage* p) { return p->miplevels ? p->miplevels : 1; }

// ---- bit maps of rows ----

void setrun(std::uint32_t* map, std::uint32_t first, std::uint32_t count) {
  for (std::uint32_t n = first; n < first + count && n < TEX_PAGESIDE; n++) TEX_setbit(map, n);
}
void clearall(std::uint32_t* map) { std::memset(map, 0, sizeof(std::uint32_t) * (TEX_PAGESIDE / 32)); }
void markalldirty(TexPage* p) { setrun(p->dirty, 0, p->height); }

// ---- slots ----

int takeslot() {
  // Gives the lowest empty slot, or grows the table by TEX_SLOTSTEP and gives the first new one.
  // The slot is not reserved: it stays null until createpage stores the finished page, so a
  // creation that fails has nothing to undo here.
  Manager& m = M();
  for (std::uint32_t i = 0; i < m.slotcount; i++)
    if (!m.slots[i]) return static_cast<int>(i);
  if (m.slotcount + TEX_SLOTSTEP > TEX_MAXSLOTS) return -1;
  const std::uint32_t count = m.slotcount + TEX_SLOTSTEP;
  void* mem = GMEM_alloc(0, sizeof(TexPage*) * count);
  if (mem == GMEM_FAILED) return -1;
  auto* table = static_cast<TexPage**>(mem);
  std::fill(table, table + count, nullptr);
  std::copy(m.slots, m.slots + m.slotcount, table);
  GMEM_free(0, m.slots);
  m.slots = table;
  const auto slot = static_cast<int>(m.slotcount);
  m.slotcount = count;
  return slot;
}

// ---- backing stores ----

// Not counted as resident any more. The pixels stay where they are: the
// system may page them out, and they come back when touched.
void flush(TexPage* p) {
  Manager& m = M();
  // The test makes a second flush of the same page subtract nothing.
  if (p->flags & TEXP_RESIDENT) m.resident -= p->backingsize;
  p->flags &= static_cast<std::uint8_t>(~(TEXP_RESIDENT | TEXP_BOUND));
}

bool mapbacking(TexPage* p) {
  std::uint64_t size = 0;
  // The levels lie one after another, largest first. A 64 x 64 page of 16 bits with 7 levels takes
  // 8192 + 2048 + 512 + 128 + 32 + 8 + 2 = 10922 bytes.
  for (std::uint32_t l = 0; l < levelcount(p); l++) size += levelbytes(p, l);
  std::size_t got = static_cast<std::size_t>(size);
  void* mem = plat::pages_alloc(&got);
  if (!mem) {
    errorf("TEX_createpage - NO BACKING STORE OF %llu BYTES\n", static_cast<unsigned long long>(size));
    return false;
  }
  p->pixels = static_cast<std::uint8_t*>(mem);
  p->backingsize = static_cast<std::uint32_t>(size);
  M().resident += p->backingsize;
  p->flags |= TEXP_RESIDENT;
  return true;
}

void unmapbacking(TexPage* p) {
  // Takes the size off the resident count while the page still has its store.
  flush(p);
  plat::pages_free(p->pixels);
  p->pixels = nullptr;
}

// Counts the page as resident, flushing the least recently bound pages
// while the budget would be passed. A budget smaller than one page cannot
// be kept: once no other page is left to flush, the page goes over it.
bool makeresident(TexPage* p) {
  Manager& m = M();
  // The page must not be counted yet, or its size would be added twice; the callers test
  // TEXP_RESIDENT first. The walk starts at the list head, where the page bound longest ago
  // stands.
  while (m.resident + p->backingsize > m.budget) {
    TexPage* victim = firstpage();
    while (victim && (victim == p || !(victim->flags & TEXP_RESIDENT))) victim = nextpage(victim);
    if (!victim) break;
    flush(victim);
  }
  m.resident += p->backingsize;
  p->flags |= TEXP_RESIDENT;
  return true;
}

// ---- rectangle tree ----

TexRect* newrect() {
  void* mem = GMEM_alloc(0, sizeof(TexRect));
  if (mem == GMEM_FAILED) {
    errorf("TEX_allocrect - OUT OF MEMORY\n");
    return nullptr;
  }
  auto* r = static_cast<TexRect*>(mem);
  *r = TexRect{nullptr, nullptr, nullptr, 0, 0, 0, 0, TEXR_FREE, -1};
  return r;
}

// Recurses into `below` and loops along `right`, reading the link before its node is freed.
void freetree(TexRect* r) {
  while (r) {
    freetree(r->below);
    TexRect* right = r->right;
    GMEM_free(0, r);
    r = right;
  }
}

std::uint32_t area(const TexRect* r) { return static_cast<std::uint32_t>(r->width) * r->height; }

// The free node of least area that holds w x h: the right subtree's best
// beats the below subtree's on equal areas, and a descendant beats its
// ancestor.
TexRect* bestfit(TexRect* n, std::uint32_t w, std::uint32_t h) {
  if (!n) return nullptr;
  TexRect* r = bestfit(n->right, w, h);
  TexRect* b = bestfit(n->below, w, h);
  TexRect* child = r;
  if (b && (!r || area(b) < area(r))) child = b;
  const bool fits = (n->flags & TEXR_FREE) && n->width >= w && n->height >= h;
  if (fits && (!child || area(n) < area(child))) return n;
  return child;
}

// ---- the room left in pages ----

constexpr std::uint32_t kSides = TEX_PAGESIDE + 1;

// Adds a page's room to the counts, or takes it out.
void countroom(const TexPage* p, int sign) {
  // Works from the stored freewidth, so the two must still agree when it is called: freepage calls
  // it before anything is dropped, and createpage while the new record is still all zero.
  std::vector<std::uint16_t>& c = M().roomcount;
  for (std::uint32_t h = 0; h < kSides; h++) {
    std::uint16_t& n = c[h * kSides + p->freewidth[h]];
    n = static_cast<std::uint16_t>(n + sign);
  }
}

void freerects(const TexRect* n, std::uint16_t* widest) {
  for (; n; n = n->right) {
    if ((n->flags & TEXR_FREE) && n->height <= TEX_PAGESIDE) widest[n->height] = std::max(widest[n->height], n->width);
    freerects(n->below, widest);
  }
}

// Works out a page's room again after its tree changed.
void summarise(TexPage* p) {
  std::uint16_t widest[kSides] = {};
  freerects(p->tree, widest);
  // A rectangle that is tall enough for h + 1 also serves h, so the widths are carried downwards.
  // With free pieces of 256 x 206 and 156 x 50, each height up to 206 gets a width of 256 and the
  // heights above it get 0.
  for (std::uint32_t h = TEX_PAGESIDE; h-- > 0;) widest[h] = std::max(widest[h], widest[h + 1]);
  std::vector<std::uint16_t>& c = M().roomcount;
  for (std::uint32_t h = 0; h < kSides; h++) {
    // Only heights whose width changed move from one count to another, which keeps each page
    // counted exactly once per height.
    if (widest[h] == p->freewidth[h]) continue;
    c[h * kSides + p->freewidth[h]]--;
    c[h * kSides + widest[h]]++;
    p->freewidth[h] = widest[h];
  }
}

// Whether any page has a free rectangle of at least w x h.
bool anyroom(std::uint32_t w, std::uint32_t h) {
  if (w > TEX_PAGESIDE || h > TEX_PAGESIDE) return false;
  // One row of the counts is enough, because freewidth[h] already takes in the rectangles taller
  // than h.
  const std::uint16_t* c = M().roomcount.data() + h * kSides;
  for (std::uint32_t k = w; k < kSides; k++)
    if (c[k]) return true;
  return false;
}

bool hasroom(const TexPage* p, std::uint32_t w, std::uint32_t h) {
  return w <= TEX_PAGESIDE && h <= TEX_PAGESIDE && p->freewidth[h] >= w;
}

TexRect* allocrect(TexPage* p, std::uint32_t w, std::uint32_t h) {
  if (!hasroom(p, w, h)) return nullptr;
  TexRect* n = bestfit(p->tree, w, h);
  if (!n) return nullptr;
  // The piece below is cut first and keeps the full width; the piece to the right then has only
  // the new height. Taking 100 x 50 from a free 256 x 256 leaves 256 x 206 at (0, 50) and 156 x 50
  // at (100, 0). When no record can be had for a piece, the texture keeps the larger rectangle.
  n->flags &= static_cast<std::uint8_t>(~TEXR_FREE);
  // Leftovers of up to 3 rows or 7 columns stay inside the texture.
  if (n->height > h + 3) {
    if (TexRect* b = newrect()) {
      b->parent = n;
      b->below = n->below;
      // The new piece goes between the node and its old child. The child's parent link must
      // follow, because releaserect climbs the tree by those links.
      if (b->below) b->below->parent = b;
      b->x = n->x;
      b->y = static_cast<std::uint16_t>(n->y + h);
      b->width = n->width;
      b->height = static_cast<std::uint16_t>(n->height - h);
      n->below = b;
      n->height = static_cast<std::uint16_t>(h);
    }
  }
  if (n->width > w + 7) {
    if (TexRect* r = newrect()) {
      r->parent = n;
      r->right = n->right;
      if (r->right) r->right->parent = r;
      r->x = static_cast<std::uint16_t>(n->x + w);
      r->y = n->y;
      r->width = static_cast<std::uint16_t>(n->width - w);
      r->height = n->height;
      n->right = r;
      n->width = static_cast<std::uint16_t>(w);
    }
  }
  // The free widths have to follow the tree at once, since hasroom and anyroom answer from them
  // alone.
  summarise(p);
  return n;
}

TexRect* findused(TexRect* n, std::uint32_t x, std::uint32_t y) {
  for (; n; n = n->right) {
    // Only the exact corner of a used rectangle matches; a point inside one finds nothing.
    if (!(n->flags & TEXR_FREE) && n->x == x && n->y == y) return n;
    if (TexRect* b = findused(n->below, x, y)) return b;
  }
  return nullptr;
}

// Merges a free node with free children of its shape until nothing merges.
void mergechildren(TexRect* n) {
  for (bool merged = true; merged;) {
    merged = false;
    TexRect* r = n->right;
    // The merged node can take over only the `right` link of this child, so a child with a `below`
    // of its own cannot be merged. The second test mirrors this. One merge can make the other
    // possible: 100 x 50 joined with 156 x 50 is 256 wide and then matches a piece of 256 x 206
    // below it.
    if (r && (r->flags & TEXR_FREE) && r->height == n->height && r->parent == n && !r->below) {
      n->width = static_cast<std::uint16_t>(n->width + r->width);
      n->right = r->right;
      if (n->right) n->right->parent = n;
      GMEM_free(0, r);
      merged = true;
    }
    TexRect* b = n->below;
    if (b && (b->flags & TEXR_FREE) && b->width == n->width && b->parent == n && !b->right) {
      n->height = static_cast<std::uint16_t>(n->height + b->height);
      n->below = b->below;
      if (n->below) n->below->parent = n;
      GMEM_free(0, b);
      merged = true;
    }
  }
}

// ---- palettes of a page ----

void releaseslot(TexPage* p, int index) {
  if (index < 0 || index >= TEX_PALETTESLOTS) return;
  TexPaletteSlot& s = p->paletteslots[index];
  if (!(s.flags & TEXS_USED)) return;
  // Textures with the same palette share one slot, and its entries and palette reference are given
  // back with the last of them. A rectangle without a palette carries -1 and is turned away above.
  if (--s.refs > 0) return;
  PIXF_releasepalette(s.palette);
  RANGE_free(&p->paletteranges, static_cast<std::uint32_t>(s.first));
  s = TexPaletteSlot{0, -1, 0, 0, 0};
}

int findslot(const TexPage* p, std::int32_t palette) {
  for (int i = 0; i < TEX_PALETTESLOTS; i++)
    if ((p->paletteslots[i].flags & TEXS_USED) && p->paletteslots[i].palette == palette) return i;
  return -1;
}

// Asked before a rectangle is cut, so that a page is not split for a texture whose palette has no
// place. A palette needs one unbroken run of entries, hence the comparison with the largest free
// block and not with the total.
bool canholdpalette(TexPage* p, std::int32_t palette) {
  if (findslot(p, palette) >= 0) return true;
  const ColourTable* t = PIXF_getpalette(palette);
  if (!t || t->count == 0 || t->count > 256) return false;
  bool slotfree = false;
  for (const TexPaletteSlot& s : p->paletteslots) slotfree = slotfree || !(s.flags & TEXS_USED);
  return slotfree && RANGE_largestfree(&p->paletteranges) >= t->count;
}

int allocpaletteslot(TexPage* p, std::int32_t palette) {
  if (const int i = findslot(p, palette); i >= 0) {
    p->paletteslots[i].refs++;
    return i;
  }
  const ColourTable* t = PIXF_getpalette(palette);
  if (!t || t->count == 0 || t->count > 256) return -1;
  // Each palette gets its own run of the page's 256 entries: on a fresh page, palettes of 16 and
  // then 64 colours get entries 0-15 and 16-79.
  const std::int64_t start = RANGE_alloc(&p->paletteranges, t->count);
  if (start < 0) return -1;
  for (int i = 0; i < TEX_PALETTESLOTS; i++) {
    TexPaletteSlot& s = p->paletteslots[i];
    if (s.flags & TEXS_USED) continue;
    PIXF_addpaletteref(palette);
    // A new slot starts as changed and flags the page, so its colours are copied into the page
    // palette before they are needed.
    s = TexPaletteSlot{static_cast<std::uint8_t>(TEXS_USED | TEXS_CHANGED), palette, static_cast<std::int32_t>(start),
                       static_cast<std::int32_t>(t->count), 1};
    p->flags |= TEXP_PALETTE;
    return i;
  }
  // Every slot record was taken, so the entries reserved above go back.
  RANGE_free(&p->paletteranges, static_cast<std::uint32_t>(start));
  return -1;
}

void buildpagepalette(TexPage* p) {
  if (!palettised(p->format)) return;
  for (TexPaletteSlot& s : p->paletteslots) {
    // Copies just the slots that are in use and changed since the last call; a repeated call finds
    // none left to copy.
    if ((s.flags & (TEXS_USED | TEXS_CHANGED)) != (TEXS_USED | TEXS_CHANGED)) continue;
    PIXF_copypaletteentries(s.palette, p->format.palette, 0, static_cast<std::uint32_t>(s.first),
                            static_cast<std::uint32_t>(s.count));
    s.flags &= static_cast<std::uint8_t>(~TEXS_CHANGED);
  }
  // The key entry must not share its colour with a visible one.
  if (keyed(p->format)) PIXF_uniquecolour(p->format.palette, p->format.key);
}

// ---- device textures ----

const DeviceFormat* deviceformat(const PixelFormat& f) {
  for (const DeviceFormat& d : M().devformats)
    if (d.devformat != kNoDeviceFormat && PIXF_equal(&d.format, &f)) return &d;
  return nullptr;
}

void releasehw(TexPage* p) {
  // Drops the device copy but not the pixels, which stay in the backing store. With TEXP_HARDWARE
  // cleared the next bind goes through loadhw and makes the texture again.
  if (board() && (p->flags & TEXP_HARDWARE)) board()->drop(p->slot);
  if (p->hw.id) {
    dev::texture_release(p->hw.id);
    D3D_texturereleased(p->hw.id);
  }
  M().d3dhandles[p->slot] = 0;
  p->hw = TexHardware{};
  p->flags &= static_cast<std::uint8_t>(~(TEXP_HARDWARE | TEXP_BOUND));
}

void loadpalettehw(TexPage* p) {
  if (!p->hw.id || !p->hw.palettised || !palettised(p->format)) return;
  const ColourTable* t = PIXF_getpalette(p->format.palette);
  if (!t) return;
  std::uint32_t xrgb[256] = {};
  const std::uint32_t n = std::min<std::uint32_t>(256, static_cast<std::uint32_t>(std::min<std::size_t>(t->count, t->entries.size() / 4)));
  for (std::uint32_t i = 0; i < n; i++) {
    const std::uint8_t* c = t->entries.data() + 4 * static_cast<std::size_t>(i);
    // Palette entries are four bytes each with blue first, and the device wants red in the high
    // byte: the bytes 0x10, 0x20, 0x30 become 0x302010.
    xrgb[i] = static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[0];
  }
  d3dresult = dev::texture_set_palette(p->hw.id, 0, static_cast<int>(n), xrgb);
}

dev::Result createdevicetexture(TexPage* p) {
  const bool pal8 = (d3dcaps & D3DCAP_PALETTED8) != 0;
  const bool p8page = palettised(p->format) && p->format.bits == 8;
  const DeviceFormat* df = nullptr;
  bool converted = false;
  // An 8-bit paletted page on a device without paletted textures gets an A1R5G5B5 texture.
  // TEXP2_CONVERTED then makes loadpage convert the indexes into colours at each load.
  if (pal8 || !p8page) {
    df = deviceformat(p->format);
  } else {
    df = deviceformat(TEX_format(TexFormat::A1R5G5B5));
    converted = true;
  }
  if (!df) return dev::kUnsupported;
  dev::TextureRequest rq;
  rq.width = static_cast<int>(p->width);
  rq.height = static_cast<int>(p->height);
  rq.format = static_cast<dev::TexFormat>(df->devformat);
  rq.levels = static_cast<int>(levelcount(p));
  dev::TextureId id = 0;
  dev::Result r = dev::texture_create(rq, &id);
  d3dresult = r;
  if (r != dev::kOk) return r;
  const bool texpal = palettised(df->format);
  if (keyed(p->format) && p->format.bits <= 15 && pal8) {
    r = dev::texture_set_colourkey(id, true, p->format.key);
    if (r != dev::kOk) {
      // The texture is not recorded in the page yet, so it has to be released here or its id would
      // be lost.
      dev::texture_release(id);
      return r;
    }
  }
  p->hw = TexHardware{id, df->devformat, df->format, texpal};
  if (converted) p->flags2 |= TEXP2_CONVERTED;
  else p->flags2 &= static_cast<std::uint8_t>(~TEXP2_CONVERTED);
  loadpalettehw(p);
  M().d3dhandles[p->slot] = id;
  return dev::kOk;
}

// Makes the page's device texture, evicting the least recently bound
// device textures while the device refuses.
bool loadhw(TexPage* p) {
  if (const TexBoardRoutines* b = board()) {
    // Each round takes TEXP_HARDWARE from one other page, so the loop ends: either the page is
    // placed or no page is left to evict.
    while (!b->place(boardpage(p))) {
      TexPage* victim = firstpage();
      while (victim && (victim == p || !(victim->flags & TEXP_HARDWARE))) victim = nextpage(victim);
      if (!victim) return false;
      releasehw(victim);
    }
  } else if (devicekind()) {
    while (createdevicetexture(p) != dev::kOk) {
      TexPage* victim = firstpage();
      while (victim && (victim == p || !(victim->flags & TEXP_HARDWARE))) victim = nextpage(victim);
      if (!victim) return false;
      releasehw(victim);
    }
  }
  // A new device texture holds nothing of the page yet, so every row is marked for loading and a
  // paletted page owes its palette as well. Renderer 0 arrives here without having made any device
  // texture and just gets the flags.
  p->flags = static_cast<std::uint8_t>((p->flags & ~(TEXP_UPLOAD | TEXP_HARDWARE | TEXP_BOUND)) | TEXP_HARDWARE |
                                       TEXP_UPLOAD | (palettised(p->format) ? TEXP_PALETTE : 0));
  markalldirty(p);
  return true;
}

// Copies (or converts) every level of the backing store into a system
// memory texture of the device format and loads that into the page's
// texture.
dev::Result loadthroughsystem(TexPage* p) {
  dev::TextureRequest rq;
  rq.width = static_cast<int>(p->width);
  rq.height = static_cast<int>(p->height);
  rq.format = static_cast<dev::TexFormat>(p->hw.devformat);
  rq.levels = static_cast<int>(levelcount(p));
  rq.sysmem = true;
  dev::TextureId sys = 0;
  dev::Result r = dev::texture_create(rq, &sys);
  if (r != dev::kOk) return r;
  if (p->hw.palettised) {
    const ColourTable* t = PIXF_getpalette(p->format.palette);
    if (t) {
      std::uint32_t xrgb[256] = {};
      const std::uint32_t n = std::min<std::uint32_t>(256, static_cast<std::uint32_t>(t->entries.size() / 4));
      for (std::uint32_t i = 0; i < n; i++) {
        const std::uint8_t* c = t->entries.data() + 4 * static_cast<std::size_t>(i);
        xrgb[i] = static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[0];
      }
      dev::texture_set_palette(sys, 0, static_cast<int>(n), xrgb);
    }
    if (keyed(p->format)) dev::texture_set_colourkey(sys, true, p->format.key);
  }
  // A paletted device texture holds the page's own palette (loaded just
  // above), so its indexes are the page's: the device format record names
  // no palette, and converting into it must use the page's, which makes the
  // load a plain copy of the indexes.
  PixelFormat hwformat = p->hw.format;
  if (p->hw.palettised && palettised(p->format)) hwformat.palette = p->format.palette;
  std::size_t offset = 0;
  for (std::uint32_t l = 0; l < levelcount(p) && r == dev::kOk; l++) {
    dev::SurfaceDesc s;
    // The locked surface has its own pitch, which may be larger than a row of the backing store,
    // so source and target are each described with their own.
    r = dev::texture_lock(sys, static_cast<int>(l), &s);
    if (r != dev::kOk) break;
    const std::uint32_t w = levelwidth(p, l), h = levelheight(p, l), bpp = bytesper(p->format);
    const ImageDesc src = PIXF_constimage(w, h, w * bpp, &p->format,
                                          {p->pixels + offset, static_cast<std::size_t>(levelbytes(p, l))});
    const ImageDesc dst{w, h, static_cast<std::uint32_t>(s.pitch), &hwformat,
                        {static_cast<std::uint8_t*>(s.pixels), static_cast<std::size_t>(s.pitch) * h}};
    if (!PIXF_convertimage(&src, &dst)) r = dev::kFailed;
    dev::texture_unlock(sys, static_cast<int>(l));
    // Steps to the next level in the order in which mapbacking laid them out.
    offset += levelbytes(p, l);
  }
  if (r == dev::kOk) r = dev::texture_load(p->hw.id, sys);
  // The system copy is released after a failed load as well.
  dev::texture_release(sys);
  return r;
}

// Loads the whole page into its device texture; false when it must be
// tried again at the next bind.
bool loadpage(TexPage* p) {
  Manager& m = M();
  if (const TexBoardRoutines* b = board()) {
    // Each run of changed rows (a mip-mapped page: all of it, since every
    // level follows from the largest).
    if (p->miplevels) {
      b->load(boardpage(p), 0, static_cast<int>(p->height));
      return true;
    }
    std::uint32_t y = 0;
    while (y < p->height) {
      // Finds runs of dirty rows: with rows 3, 4, 5 and 9 changed, the board gets one load of 3
      // rows from row 3 and one of 1 row from row 9.
      if (!TEX_testbit(p->dirty, y)) {
        y++;
        continue;
      }
      std::uint32_t end = y + 1;
      while (end < p->height && TEX_testbit(p->dirty, end)) end++;
      b->load(boardpage(p), static_cast<int>(y), static_cast<int>(end - y));
      y = end;
    }
    return true;
  }
  if (!devicekind() || !p->hw.id) return true;
  dev::Result r = dev::kFailed;
  const bool converted = (p->flags2 & TEXP2_CONVERTED) != 0;
  // Loading straight from memory covers one level without conversion. Pages with mip levels and
  // converted pages therefore take the path through a system texture.
  if (p->miplevels || converted || !m.fastload) {
    r = loadthroughsystem(p);
  } else {
    // The device reads the backing store in place.
    r = dev::texture_load_memory(p->hw.id, 0, p->pixels, static_cast<int>(p->width * bytesper(p->format)));
    if (r != dev::kOk && r != dev::kLost) {
      // A refusal other than a lost texture turns the direct path off for all pages until the next
      // TEX_init, and this load is repeated the slower way.
      m.fastload = false;
      r = loadthroughsystem(p);
    }
  }
  d3dresult = r;
  if (r == dev::kLost) {
    // Only the memory is asked back here. The false result keeps TEXP_UPLOAD set, so the next bind
    // loads the contents.
    dev::texture_restore(p->hw.id);
    return false;
  }
  if (r != dev::kOk) {
    // Until a later load succeeds the texture shows one even value and not leftover texels.
    dev::texture_fill(p->hw.id, 0);
    return false;
  }
  return true;
}

void rebuildmips(TexPage* p) {
  const std::uint32_t bpp = bytesper(p->format);
  std::size_t offset = 0;
  ImageDesc prev{p->width, p->height, p->width * bpp, &p->format, {p->pixels, levelbytes(p, 0)}};
  // Each level is made from the one before it, so they must be built from large to small.
  for (std::uint32_t l = 1; l < p->miplevels; l++) {
    offset += levelbytes(p, l - 1);
    const std::uint32_t w = levelwidth(p, l), h = levelheight(p, l);
    const ImageDesc dst{w, h, w * bpp, &p->format, {p->pixels + offset, levelbytes(p, l)}};
    PIXF_resampleimage(&prev, &dst);
    prev = dst;
  }
}

// ---- pages ----

void freepage(TexPage* p) {
  Manager& m = M();
  // The room is taken out of the counts while freewidth still matches them. The slots' palettes
  // are released without RANGE_free, because the whole range set is destroyed just after. The
  // record itself is freed at the end, so a caller must not touch the page again.
  countroom(p, -1);
  releasehw(p);
  freetree(p->tree);
  p->tree = nullptr;
  unmapbacking(p);
  for (int i = 0; i < TEX_PALETTESLOTS; i++) {
    TexPaletteSlot& s = p->paletteslots[i];
    if (s.flags & TEXS_USED) PIXF_releasepalette(s.palette);
  }
  if (palettised(p->format)) PIXF_releasepalette(p->format.palette);
  RANGE_destroy(&p->paletteranges);
  LIST_remove(&m.pages, &p->link);
  if (p->slot < m.slotcount) m.slots[p->slot] = nullptr;
  GMEM_free(0, p);
}

// Frees a used rectangle and its palette slot, merging free neighbours up
// the tree; a page left empty is freed.
void releaserect(TexPage* p, TexRect* n) {
  releaseslot(p, n->paletteslot);
  n->paletteslot = -1;
  n->flags |= TEXR_FREE;
  // Climbs as long as the parent is free too, since a merge below can give the child the shape its
  // parent needs to take it in. A used parent ends the climb.
  for (TexRect* c = n; c;) {
    mergechildren(c);
    c = (c->parent && (c->parent->flags & TEXR_FREE)) ? c->parent : nullptr;
  }
  const TexRect* root = p->tree;
  // One free rectangle of the page's full size means that the last texture is gone. The page
  // record no longer exists after freepage, so summarise belongs to the other branch only.
  if ((root->flags & TEXR_FREE) && root->x == 0 && root->y == 0 && root->width == p->width &&
      root->height == p->height)
    freepage(p);
  else
    summarise(p);
}

std::uint32_t miplevelsof(std::uint32_t w, std::uint32_t h) {
  // Counts halvings of the shorter side: 256 x 64 gives 7 levels, the last of them 4 x 1.
  std::uint32_t n = 1;
  for (std::uint32_t side = std::min(w, h); side > 1; side >>= 1) n++;
  return n;
}

std::uint16_t createpage(const PixelFormat& format, std::uint32_t w, std::uint32_t h, std::uint32_t options) {
  Manager& m = M();
  // The device's shape limits can enlarge the request: 100 x 60 becomes 100 x 100 on a square-only
  // device, and 128 x 128 if it also wants powers of two. The size check below sees the enlarged
  // sides.
  if (m.squareonly) w = h = std::max(w, h);
  if (m.pow2only) {
    w = TEX_pow2(w);
    h = TEX_pow2(h);
  }
  if (w == 0 || h == 0 || w > TEX_PAGESIDE || h > TEX_PAGESIDE || format.bits < 8) {
    errorf("TEX_createpage - PAGE %ux%u AT %u BITS REFUSED\n", w, h, format.bits);
    return TEX_NOPAGE;
  }
  if (renderertype != 0 && renderertype != 1 && renderertype != 3) {
    errorf("TEX_createpage - NO PAGES FOR RENDERER %u\n", renderertype);
    return TEX_NOPAGE;
  }
  const int slot = takeslot();
  if (slot < 0) {
    errorf("TEX_createpage - EVERY PAGE SLOT IN USE\n");
    return TEX_NOPAGE;
  }
  void* mem = GMEM_alloc(0, sizeof(TexPage));
  if (mem == GMEM_FAILED) {
    errorf("TEX_createpage - OUT OF MEMORY\n");
    return TEX_NOPAGE;
  }
  auto* p = static_cast<TexPage*>(mem);
  // The failure paths below rely on the cleared record. The page is in neither the list nor the
  // slot table yet, so they free by hand what has been made so far and do not call freepage.
  std::memset(p, 0, sizeof *p);
  p->slot = static_cast<std::uint16_t>(slot);
  p->format = format;
  p->width = w;
  p->height = h;
  p->invwidth = 1.0f / static_cast<float>(w);
  p->invheight = 1.0f / static_cast<float>(h);
  if (options & TEXO_MIPMAP) {
    p->miplevels = miplevelsof(w, h);
    p->flags |= TEXP_MIPMAPPED;
  }
  p->flags |= static_cast<std::uint8_t>(options & (TEXO_MARK40 | TEXO_MARK80));
  if (options & TEXO_MARK100) p->flags2 |= TEXP2_MARK100;
  if (options & TEXO_MARK200) p->flags2 |= TEXP2_MARK200;
  // Zero could be a real palette number, so an empty slot is given -1.
  for (TexPaletteSlot& s : p->paletteslots) s.palette = -1;
  if (!mapbacking(p)) {
    GMEM_free(0, p);
    return TEX_NOPAGE;
  }
  p->tree = newrect();
  if (!p->tree) {
    unmapbacking(p);
    GMEM_free(0, p);
    return TEX_NOPAGE;
  }
  p->tree->width = static_cast<std::uint16_t>(w);
  p->tree->height = static_cast<std::uint16_t>(h);
  if (palettised(p->format)) {
    // The page gets a palette of its own in place of the requested one. The palettes of its
    // textures are gathered into it by buildpagepalette.
    p->format.palette = PIXF_createpalette(256);
    if (p->format.palette < 0) {
      errorf("TEX_createpage - NO PAGE PALETTE\n");
      freetree(p->tree);
      unmapbacking(p);
      GMEM_free(0, p);
      return TEX_NOPAGE;
    }
    // Each paletted page ends up with a key; without one in the request, entry 0 becomes the key.
    if (!keyed(p->format)) {
      p->format.flags |= PIXF_KEYED;
      p->format.key = 0;
    }
  }
  clearall(p->dirty);
  countroom(p, +1);  // no room yet (the record was cleared)
  summarise(p);
  // The head is the end for the least recently bound, so until its first bind a new page is among
  // the first to be searched for room and also among the first to be evicted.
  LIST_addhead(&m.pages, &p->link);
  RANGE_init(&p->paletteranges, 256, 1);
  m.slots[slot] = p;
  // The slot must already hold the page, because the render front takes the texture-coordinate
  // scale from the page that is in it now.
  REND_pagechanged(p->slot);
  return p->slot;
}

void releasedevice(bool formatstoo) {
  // Pages, rectangles and pixels survive, so texture handles stay valid and each page is rebuilt
  // on the device at its next bind. With `formatstoo` the format list goes as well, and
  // TEX_restore has to fill it again.
  Manager& m = M();
  for (std::uint32_t i = 0; i < m.slotcount; i++) {
    if (TexPage* p = m.slots[i]) {
      releasehw(p);
      flush(p);
    }
  }
  if (formatstoo) {
    m.devformats.clear();
    m.deviceup = false;
  }
}

PixelFormat named(const char* name) {
  PixelFormat f{};
  f.palette = -1;
  PIXF_fromname(&f, name);
  return f;
}

// Uploads part of a texture: w x h pixels from the texture's corner.
int uploadrect(const TexHandle* h, std::span<const std::uint8_t> pixels, std::uint32_t pitch,
               const PixelFormat* format, std::uint32_t w, std::uint32_t rows) {
  if (!h || !format) return 0;
  TexPage* p = pageof(h->page);
  if (!p) {
    errorf("TEX_upload - NO PAGE %u\n", h->page);
    return 0;
  }
  if (!(p->flags & TEXP_RESIDENT) && !makeresident(p)) return 0;
  // The palette is brought up to date for the conversion below. TEXP_PALETTE stays set on purpose,
  // since the device gets its copy only at the next bind.
  if (palettised(p->format) && (p->flags & TEXP_PALETTE)) buildpagepalette(p);
  if (h->x >= p->width || h->y >= p->height) return 0;
  // The copy is limited by the request, the texture's rectangle and the page edge, so it cannot
  // spill into a neighbouring texture.
  w = std::min({w, static_cast<std::uint32_t>(h->width), p->width - h->x});
  rows = std::min({rows, static_cast<std::uint32_t>(h->height), p->height - h->y});
  if (w == 0 || rows == 0) return 1;
  const ImageDesc src = PIXF_constimage(w, rows, pitch, format, pixels);
  PixelFormat target = p->format;
  if (palettised(p->format) && (format->flags & PIXF_PALETTISED)) {
    const int s = findslot(p, format->palette);
    // The image counts its indexes from 0, but its colours may stand further on in the page
    // palette. The range names those entries: a palette of 64 colours placed behind one of 16 gets
    // first 16 and count 64. A slot starting at 0 needs no range.
    if (s >= 0 && p->paletteslots[s].first != 0) {
      target.flags |= PIXF_RANGE;
      target.rangefirst = static_cast<std::uint32_t>(p->paletteslots[s].first);
      target.rangecount = static_cast<std::uint32_t>(p->paletteslots[s].count);
    }
  }
  const std::uint32_t bpp = bytesper(p->format);
  // Byte offset of the texture's corner: in a page 256 wide at 16 bits, the corner (10, 3) is at
  // (3 x 256 + 10) x 2 = 1556.
  const std::size_t at = (static_cast<std::size_t>(h->y) * p->width + h->x) * bpp;
  const ImageDesc dst{w, rows, p->width * bpp, &target, {p->pixels + at, levelbytes(p, 0) - at}};
  if (!PIXF_convertimage(&src, &dst)) return 0;
  // Only the backing store has changed so far. The device copy waits for TEX_bindpage, so several
  // uploads to a page cost one load.
  p->flags |= TEXP_UPLOAD;
  p->flags &= static_cast<std::uint8_t>(~TEXP_BOUND);
  setrun(p->dirty, h->y, rows);
  if (p->miplevels) rebuildmips(p);
  return 1;
}

}  // namespace

// ---- formats ----

void TEX_initformats() {
  Manager& m = M();
  m.formats[static_cast<int>(TexFormat::A1R5G5B5)] = named("a1 r5 g5 b5");
  m.formats[static_cast<int>(TexFormat::R5G6B5)] = named("r5 g6 b5");
  m.formats[static_cast<int>(TexFormat::A4R4G4B4)] = named("a4 r4 g4 b4");
  m.formats[static_cast<int>(TexFormat::P8)] = PixelFormat{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, -1};
  m.formats[static_cast<int>(TexFormat::ARGB)] =
      PixelFormat{32, PIXF_DIRECT, 0, 0, 0, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, -1};
  PixelFormat def = named("a1 r5 g5 b5");
  // The default format depends on the renderer at the time of the call, so after a change of
  // renderer the formats must be made again; TEX_init does so.
  if (renderertype == 0) {
    // The software display's 16-bit screen format, keyed by its key colour.
    def = PixelFormat{16, PIXF_DIRECT | PIXF_KEYED, winKeyColour(), 0, 0, 0, 0, 0, 0, -1};
    winGetPixelFormat(&def.redmask, &def.greenmask, &def.bluemask, &def.alphamask);
  }
  m.formats[static_cast<int>(TexFormat::Default)] = def;
  m.formatsmade = true;
}

const PixelFormat& TEX_format(TexFormat which) {
  Manager& m = M();
  if (!m.formatsmade) TEX_initformats();
  return m.formats[static_cast<int>(which)];
}

bool TEX_chooseformat(const PixelFormat* rq, PixelFormat* out) {
  if (!rq || !out) return false;
  Manager& m = M();
  switch (renderertype) {
    case 3: {
      if (m.devformats.empty()) return false;
      const DeviceFormat* best = nullptr;
      for (const DeviceFormat& d : m.devformats)
        if (PIXF_equal(&d.format, rq)) {
          best = &d;
          break;
        }
      if (!best) {
        best = &m.devformats[0];
        std::uint32_t cost = PIXF_formatcost(rq, &best->format);
        // With no exact match the cheapest format wins. On equal cost the earlier entry stays, and
        // a cost of 0 ends the search.
        for (std::size_t i = 1; i < m.devformats.size() && cost != 0; i++) {
          const std::uint32_t c = PIXF_formatcost(rq, &m.devformats[i].format);
          if (c < cost) {
            cost = c;
            best = &m.devformats[i];
          }
        }
      }
      *out = best->format;
      break;
    }
    case 1: {
      if (rq->bits < 16) {
        *out = TEX_format((rq->flags & PIXF_WANTALPHA) ? TexFormat::A4R4G4B4 : TexFormat::P8);
      } else {
        // The number of alpha bits decides: an alpha mask of 0x8000 has one bit and gives
        // A1R5G5B5, while 0xF000 has four and gives A4R4G4B4.
        const std::uint32_t alphabits = PIXF_maskwidth(rq->alphamask);
        *out = TEX_format(alphabits == 0 ? TexFormat::R5G6B5 : alphabits == 1 ? TexFormat::A1R5G5B5 : TexFormat::A4R4G4B4);
      }
      break;
    }
    case 4: *out = TEX_format(TexFormat::ARGB); break;
    case 0: *out = TEX_format(TexFormat::Default); break;
    default: return false;
  }
  // Carries over the request's palette and key, which the table of formats does not know. For a
  // paletted page createpage later puts the page's own palette in its place.
  if (rq->flags & PIXF_PALETTISED) out->palette = rq->palette;
  if (rq->flags & PIXF_KEYED) {
    out->flags |= PIXF_KEYED;
    out->key = rq->key;
  }
  return true;
}

// ---- module ----

int TEX_init(std::uint32_t budget) {
  Manager& m = M();
  // A second call without a shutdown first frees every page of the first, and with them the places
  // that older handles refer to.
  if (m.slots) TEX_shutdown();
  void* mem = GMEM_alloc(0, sizeof(TexPage*) * TEX_FIRSTSLOTS);
  if (mem == GMEM_FAILED) {
    errorf("TEX_init - NO SLOT TABLE\n");
    return 0;
  }
  m.slots = static_cast<TexPage**>(mem);
  std::fill(m.slots, m.slots + TEX_FIRSTSLOTS, nullptr);
  m.slotcount = TEX_FIRSTSLOTS;
  LIST_create(&m.pages);
  m.budget = budget;
  m.resident = 0;
  m.peak = 0;
  m.fastload = true;
  std::fill(std::begin(m.d3dhandles), std::end(m.d3dhandles), 0u);
  // There are no pages at this point. The counts must begin at zero, because createpage and
  // freepage only add to them and take from them.
  std::fill(m.roomcount.begin(), m.roomcount.end(), std::uint16_t{0});
  TEX_initformats();
  return 1;
}

void TEX_shutdown() {
  Manager& m = M();
  if (!m.slots) return;
  // Device textures are dropped first, then the pages. The slot table goes last, because freepage
  // still writes to it.
  TEX_release();
  for (std::uint32_t i = 0; i < m.slotcount; i++)
    if (TexPage* p = m.slots[i]) freepage(p);
  LIST_destroy(&m.pages);
  GMEM_free(0, m.slots);
  m.slots = nullptr;
  m.slotcount = 0;
  m.resident = 0;
}

int TEX_restore() {
  Manager& m = M();
  // TEX_failrestore sets this number, and that many calls then fail before the format list is
  // touched.
  if (m.failrestore > 0) {
    m.failrestore--;
    errorf("TEX_restore - DEVICE TEXTURES REFUSED\n");
    return 0;
  }
  // The list describes the device as it is now, so it is built anew each time.
  m.devformats.clear();
  if (devicekind()) {
    // The Glide board's own texture memory is the Glide layer's; until that
    // layer exists the Glide build draws through the same device.
    bool pal8 = false;
    dev::enumerate_texture_formats([&](const dev::TexFormatInfo& info) {
      if (info.palettised) {
        if (info.bits == 8) {
          pal8 = true;
          // Finding the format sets the capability bit too, which createdevicetexture consults to
          // decide whether a page must be converted.
          d3dcaps |= D3DCAP_PALETTED8;
          m.devformats.push_back({static_cast<std::uint32_t>(info.format), TEX_format(TexFormat::P8)});
        }
        return true;
      }
      PixelFormat f{};
      f.bits = static_cast<std::uint32_t>(info.bits);
      f.flags = PIXF_DIRECT;
      f.redmask = info.rmask;
      f.greenmask = info.gmask;
      f.bluemask = info.bmask;
      f.alphamask = info.amask;
      f.palette = -1;
      m.devformats.push_back({static_cast<std::uint32_t>(info.format), f});
      return true;
    });
    // Paletted pages are always possible: without device support they are
    // converted at every load.
    if (!pal8) m.devformats.push_back({kNoDeviceFormat, TEX_format(TexFormat::P8)});
    m.pow2only = (d3dcaps & D3DCAP_POW2) != 0;
    m.squareonly = (d3dcaps & D3DCAP_SQUAREONLY) != 0;
  }
  m.deviceup = true;
  return 1;
}

int TEX_release() {
  releasedevice(true);
  return 1;
}

void TEX_syncpages() { releasedevice(false); }

TexHandle* TEX_create(std::uint32_t w, std::uint32_t h, std::uint32_t options, const PixelFormat* format) {
  Manager& m = M();
  if (!m.slots) {
    errorf("TEX_create - NO TEXTURE PAGES\n");
    return nullptr;
  }
  if (!format || w == 0 || h == 0 || w > TEX_PAGESIDE || h > TEX_PAGESIDE) {
    errorf("TEX_create - TEXTURE %ux%u REFUSED\n", w, h);
    return nullptr;
  }
  // Glide textures each take a power-of-two page of their own.
  if (renderertype == 1) options |= TEXO_POW2PAGE;
  // With less than 4 MB free the texture is made without mip levels. Renderer 0 reports 0 bytes,
  // so its pages have none.
  if ((options & TEXO_MIPMAP) && TEX_memoryavailable() < kFourMB) options &= ~static_cast<std::uint32_t>(TEXO_MIPMAP);
  PixelFormat chosen{};
  if (!TEX_chooseformat(format, &chosen)) {
    errorf("TEX_create - NO DEVICE FORMAT\n");
    return nullptr;
  }
  TexPage* page = nullptr;
  TexRect* rect = nullptr;
  std::uint32_t hw = w, hh = h;
  const bool ownpage = (options & (TEXO_OWNPAGE | TEXO_OWNPAGE2)) != 0;
  if (ownpage) {
    // The sides are grown to a ratio of at most 8 to 1, and the handle reports the grown size, not
    // the requested one.
    TEX_clampaspect(&hw, &hh);
    const std::uint16_t slot = createpage(chosen, hw, hh, options);
    if (slot == TEX_NOPAGE) return nullptr;
    page = m.slots[slot];
    rect = allocrect(page, hw, hh);
  } else {
    if (options & TEXO_POW2PAGE) {
      std::uint32_t pw = TEX_pow2(w), ph = TEX_pow2(h);
      TEX_clampaspect(&pw, &ph);
      const std::uint16_t slot = createpage(chosen, pw, ph, options);
      if (slot != TEX_NOPAGE) {
        page = m.slots[slot];
        rect = allocrect(page, w, h);
      }
    }
    // Only pages with room for the texture are looked at.
    const bool room = anyroom(w, h);
    for (TexPage* p = room ? firstpage() : nullptr; !rect && p; p = nextpage(p)) {
      if (!hasroom(p, w, h) || !PIXF_equal(&p->format, &chosen)) continue;
      // The palette is tested before the rectangle is cut, so allocpaletteslot should find its
      // place further down.
      if (palettised(chosen) && !canholdpalette(p, format->palette)) continue;
      // The first suitable page in list order is taken; the best fit is sought only inside that
      // page.
      if ((rect = allocrect(p, w, h))) page = p;
    }
    if (!rect && (format->flags & PIXF_PALETTISED) && (options & TEXO_ALPHAFALLBACK)) {
      for (TexPage* p = room ? firstpage() : nullptr; !rect && p; p = nextpage(p)) {
        // A paletted image may go into a 16-bit page with alpha when no paletted page takes it.
        // Its pixels are converted at upload and it needs no palette slot, which is why the test
        // further down looks at the page's format too.
        if (!hasroom(p, w, h) || p->format.bits != 16 || !(p->format.flags & PIXF_DIRECT) || !p->format.alphamask) continue;
        if ((rect = allocrect(p, w, h))) page = p;
      }
    }
    if (!rect) {
      // The new page has the full width but only the height of this texture. On a device without
      // shape limits, a 40 x 20 texture makes a 256 x 20 page and leaves 216 x 20 for others.
      const std::uint16_t slot = createpage(chosen, TEX_PAGESIDE, h, options);
      if (slot == TEX_NOPAGE) return nullptr;
      page = m.slots[slot];
      rect = allocrect(page, w, h);
    }
  }
  if (!rect) return nullptr;
  void* mem = GMEM_alloc(0, sizeof(TexHandle));
  if (mem == GMEM_FAILED) {
    errorf("TEX_create - OUT OF MEMORY\n");
    // The rectangle is already cut, so it goes back; a page made just for it is freed along with
    // it.
    releaserect(page, rect);
    return nullptr;
  }
  auto* handle = static_cast<TexHandle*>(mem);
  if (palettised(chosen) && palettised(page->format)) {
    rect->paletteslot = allocpaletteslot(page, format->palette);
    if (rect->paletteslot < 0) {
      errorf("TEX_create - NO PALETTE SLOT\n");
      GMEM_free(0, handle);
      releaserect(page, rect);
      return nullptr;
    }
  }
  *handle = TexHandle{rect->x, rect->y, static_cast<std::uint16_t>(ownpage ? hw : w),
                      static_cast<std::uint16_t>(ownpage ? hh : h),
                      (format->flags & PIXF_PALETTISED) ? format->palette : -1, page->slot};
  return handle;
}

int TEX_upload(const TexHandle* handle, std::span<const std::uint8_t> pixels, std::uint32_t pitch,
               const PixelFormat* format) {
  if (!handle) return 0;
  return uploadrect(handle, pixels, pitch, format, handle->width, handle->height);
}

int TEX_free(TexHandle* handle) {
  if (!handle) return 0;
  TexPage* p = pageof(handle->page);
  if (!p) {
    errorf("TEX_free - NO PAGE %u\n", handle->page);
    return 0;
  }
  TexRect* n = findused(p->tree, handle->x, handle->y);
  // On failure the handle is not freed and still belongs to the caller.
  if (!n) {
    errorf("TEX_free - NO TEXTURE AT %u,%u OF PAGE %u\n", handle->x, handle->y, handle->page);
    return 0;
  }
  // This may free the page as well, so `p` must not be used afterwards.
  releaserect(p, n);
  GMEM_free(0, handle);
  return 1;
}

int TEX_bindpage(std::uint32_t slot) {
  Manager& m = M();
  TexPage* p = pageof(slot);
  if (!p) return 0;
  // The order below is fixed: the pixels count as resident, then the device texture exists, then
  // the palette is settled, and only then are texels loaded, since a converted page needs the
  // final colours.
  if (!(p->flags & TEXP_RESIDENT) && !makeresident(p)) return 0;
  if (!(p->flags & TEXP_HARDWARE) && !loadhw(p)) return 0;
  if (p->hw.id && dev::texture_is_lost(p->hw.id)) {
    // The device lost the texture's memory: restore it and load it again.
    if (dev::texture_restore(p->hw.id) != dev::kOk) {
      releasehw(p);
      return 0;
    }
    // The restored memory no longer holds the page's contents, so all rows are loaded again.
    p->flags |= TEXP_UPLOAD;
    markalldirty(p);
  }
  if (board() && palettised(p->format)) {
    if (p->flags & TEXP_PALETTE) buildpagepalette(p);
    if (const ColourTable* t = PIXF_getpalette(p->format.palette)) {
      std::uint8_t rgb[256 * 3] = {};
      const std::size_t n = std::min<std::size_t>({256, t->count, t->entries.size() / 4});
      for (std::size_t i = 0; i < n; i++) {
        const std::uint8_t* c = t->entries.data() + 4 * i;
        rgb[3 * i] = c[2];
        rgb[3 * i + 1] = c[1];
        rgb[3 * i + 2] = c[0];
      }
      // The board gets the palette at each bind of a paletted page, changed or not, as three bytes
      // per colour with red first.
      board()->palette(rgb, static_cast<int>(n));
    }
  }
  if (p->flags & TEXP_PALETTE) {
    buildpagepalette(p);
    loadpalettehw(p);
    p->flags &= static_cast<std::uint8_t>(~TEXP_PALETTE);
    // A converted texture has its colours written into the texels, so a changed palette means
    // loading the whole page again.
    if (p->flags2 & TEXP2_CONVERTED) {
      markalldirty(p);
      p->flags |= TEXP_UPLOAD;
    }
  }
  if (p->flags & TEXP_UPLOAD) {
    if (loadpage(p)) {
      clearall(p->dirty);
      p->flags &= static_cast<std::uint8_t>(~TEXP_UPLOAD);
    } else {
      // TEXP_UPLOAD stays set, so the next bind tries again with every row. The bind itself still
      // returns 1.
      markalldirty(p);
    }
  }
  m.peak = std::max(m.peak, m.resident);
  // Moving the page to the tail keeps the list in order of last bind, which the eviction loops
  // depend on.
  LIST_remove(&m.pages, &p->link);
  LIST_addtail(&m.pages, &p->link);
  p->flags |= TEXP_BOUND;
  return 1;
}

std::uint32_t TEX_memoryavailable() {
  switch (renderertype) {
    case 1: return board() ? board()->memory() : D3D_texturememory();
    case 3: return D3D_texturememory();
    case 4: return M().budget;
    default: return 0;
  }
}

std::span<std::uint8_t> TEX_pagepixels(std::uint32_t slot) {
  TexPage* p = pageof(slot);
  if (!p) return {};
  // The span covers all mip levels, not just the first. Writing through it marks no rows dirty, so
  // such a change does not reach the device by itself.
  return {p->pixels, p->backingsize};
}

int TEX_pagesize(std::uint32_t slot, std::uint32_t* width, std::uint32_t* height) {
  const TexPage* p = pageof(slot);
  if (!p) return 0;
  if (width) *width = p->width;
  if (height) *height = p->height;
  return 1;
}

int TEX_pageusespalette(std::uint32_t slot, std::int32_t palette) {
  const TexPage* p = pageof(slot);
  if (!p) return 0;
  if (palettised(p->format) && p->format.palette == palette) return 1;
  return findslot(p, palette) >= 0 ? 1 : 0;
}

void TEX_palettechanged(std::int32_t palette) {
  Manager& m = M();
  if (!m.slots || palette < 0) return;
  for (std::uint32_t i = 0; i < m.slotcount; i++) {
    TexPage* p = m.slots[i];
    if (!p) continue;
    if (palettised(p->format) && p->format.palette == palette) p->flags |= TEXP_PALETTE;
    for (TexPaletteSlot& s : p->paletteslots) {
      if ((s.flags & TEXS_USED) && s.palette == palette) {
        // Without this mark buildpagepalette would skip the slot. Nothing is copied here; the
        // flags leave that to the next upload or bind.
        s.flags |= TEXS_CHANGED;
        p->flags |= TEXP_PALETTE;
      }
    }
  }
}

const TexBoardRoutines* TEX_setboardroutines(const TexBoardRoutines* routines) {
  // The old table is returned so that a caller can put it back. Only the pointer is kept, so the
  // routines must outlive their use here.
  const TexBoardRoutines* old = texboard;
  texboard = routines;
  return old;
}

std::uint32_t TEX_d3dhandle(std::uint32_t slot) { return slot < TEX_MAXSLOTS ? M().d3dhandles[slot] : 0; }

// ---- tiled textures ----

std::uint32_t TEX_tilecount(std::uint32_t length, std::uint32_t options) {
  std::uint64_t n = (static_cast<std::uint64_t>(length) + TEX_PAGESIDE - 1) / TEX_PAGESIDE;
  // Borders add 8 texels for each join, which can call for one more tile: a length of 510 needs 2
  // tiles plain, but 518 with borders needs 3. A length of 0 gives 0 tiles, which TEX_createtiled
  // refuses.
  if ((options & TEXO_BORDERS) && n > 1) {
    const std::uint64_t grown = length + 8 * (n - 1);
    n = (grown + TEX_PAGESIDE - 1) / TEX_PAGESIDE;
  }
  return static_cast<std::uint32_t>(n);
}

TexTiled* TEX_createtiled(std::uint32_t width, std::uint32_t height, std::uint32_t options, const PixelFormat* format) {
  const std::uint32_t across = TEX_tilecount(width, options);
  const std::uint32_t down = TEX_tilecount(height, options);
  if (across == 0 || down == 0 || static_cast<std::uint64_t>(across) * down > 0xFFFF) {
    errorf("TEX_createtiled - IMAGE %ux%u REFUSED\n", width, height);
    return nullptr;
  }
  const bool borders = (options & TEXO_BORDERS) != 0;
  const std::uint32_t grownw = borders ? width + 8 * (((width + 255) / 256) - 1) : width;
  const std::uint32_t grownh = borders ? height + 8 * (((height + 255) / 256) - 1) : height;
  // The tile array starts as all null, so TEX_freetiled can clear up a half-built image.
  auto* t = new TexTiled{static_cast<std::uint16_t>(across), static_cast<std::uint16_t>(down), options,
                         static_cast<std::uint16_t>(across * down), new TexHandle*[across * down](), width, height};
  std::uint32_t remh = grownh;
  for (std::uint32_t r = 0; r < down; r++, remh -= std::min(remh, TEX_PAGESIDE)) {
    std::uint32_t remw = grownw;
    for (std::uint32_t c = 0; c < across; c++, remw -= std::min(remw, TEX_PAGESIDE)) {
      // The last tile of a row or column gets what is left: 300 without borders makes tiles of 256
      // and 44.
      TexHandle* tile = TEX_create(std::min(remw, TEX_PAGESIDE), std::min(remh, TEX_PAGESIDE),
                                   options & ~static_cast<std::uint32_t>(TEXO_BORDERS), format);
      if (!tile) {
        TEX_freetiled(t);
        return nullptr;
      }
      t->tiles[r * across + c] = tile;
    }
  }
  return t;
}

int TEX_uploadtiled(const TexTiled* t, std::span<const std::uint8_t> pixels, std::uint32_t pitch,
                    const PixelFormat* format) {
  if (!t || !format) return 0;
  // Bordered tiles overlap their neighbours by 4 texels on each side.
  const std::uint32_t step = (t->options & TEXO_BORDERS) ? TEX_PAGESIDE - 4 : TEX_PAGESIDE;
  int ok = 1;
  for (std::uint32_t r = 0; r < t->down; r++) {
    for (std::uint32_t c = 0; c < t->across; c++) {
      const TexHandle* tile = t->tiles[r * t->across + c];
      const std::uint64_t sx = static_cast<std::uint64_t>(c) * step, sy = static_cast<std::uint64_t>(r) * step;
      if (!tile || sx >= t->width || sy >= t->height) continue;
      // Never past the image: a tile reaching beyond it gets only the
      // columns and rows the image has.
      const std::uint64_t at = sy * pitch + sx * format->bits / 8;
      // A tile that starts beyond the given data is skipped and the result becomes 0, but the
      // remaining tiles are still loaded.
      if (at >= pixels.size()) {
        ok = 0;
        continue;
      }
      // For an image 300 wide with borders, tile 1 is 52 wide and starts at column 252, so it gets
      // 48 columns.
      const auto w = static_cast<std::uint32_t>(std::min<std::uint64_t>(tile->width, t->width - sx));
      const auto h = static_cast<std::uint32_t>(std::min<std::uint64_t>(tile->height, t->height - sy));
      if (!uploadrect(tile, pixels.subspan(static_cast<std::size_t>(at)), pitch, format, w, h)) ok = 0;
    }
  }
  return ok;
}

void TEX_freetiled(TexTiled* t) {
  if (!t) return;
  for (std::uint32_t i = 0; i < t->count; i++)
    if (t->tiles[i]) TEX_free(t->tiles[i]);
  delete[] t->tiles;
  delete t;
}

// ---- helpers ----

void TEX_setbit(std::uint32_t* map, std::uint32_t n) {
  // Row 37 is bit 5 of word 1. Rows outside the page are ignored.
  if (map && n < TEX_PAGESIDE) map[n >> 5] |= 1u << (n & 31);
}

int TEX_testbit(const std::uint32_t* map, std::uint32_t n) {
  return (map && n < TEX_PAGESIDE && (map[n >> 5] & (1u << (n & 31)))) ? 1 : 0;
}

// Doubles the shorter side until the longer is at most 8 times as long: 4 x 100 goes through 8 to
// 16 x 100. A side of 0 is left alone, since doubling it would never end.
void TEX_clampaspect(std::uint32_t* width, std::uint32_t* height) {
  if (!width || !height || *width == 0 || *height == 0) return;
  while (*width * 8 < *height) *width *= 2;
  while (*height * 8 < *width) *height *= 2;
}

// Rounds up: 100 gives 128, 128 stays, and 0 gives 1. The upper limit stops the shift before it
// could wrap to 0 and loop forever.
std::uint32_t TEX_pow2(std::uint32_t value) {
  std::uint32_t p = 1;
  while (p < value && p < 0x80000000u) p <<= 1;
  return p;
}

const TexPage* TEX_page(std::uint32_t slot) { return pageof(slot); }

int TEX_pagecount() {
  const Manager& m = M();
  int n = 0;
  for (std::uint32_t i = 0; i < m.slotcount; i++) n += m.slots[i] ? 1 : 0;
  return n;
}

std::uint32_t TEX_slotcount() { return M().slotcount; }
std::uint32_t TEX_residentbytes() { return M().resident; }
// The peak is sampled in TEX_bindpage, so a higher count between two binds does not show in it.
std::uint32_t TEX_peakresident() { return M().peak; }
bool TEX_deviceup() { return M().deviceup; }
void TEX_failrestore(int count) { M().failrestore = count; }
