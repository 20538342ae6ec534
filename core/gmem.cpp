#include "core/gmem.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/crash.h"
#include "core/debug.h"
#include "core/fatal.h"
#include "platform/sync.h"

HeapDesc gmemheap0 = {nullptr, GMEM_SMALLHEAP, 8192, GMEM_ALIGN};

namespace {

constexpr std::uint32_t NONE = 0xFFFFFFFFu;  // no block ("-1")

constexpr std::uint32_t kFree = 1;
// The flags word also keeps, above bit 8, the block before this one in its
// same-size chain (the tree node for the first), so that a block leaves the
// middle of a long chain without a walk. kNoPrev: not in a chain.
constexpr std::uint32_t kPrevShift = 8;
constexpr std::uint32_t kNoPrev = 0xFFFFFF;

// The descriptor of one block; offsets are from the start of the heap's
// region, links are descriptor indices.
struct MemBlock {
  std::uint32_t base;  // for a spare descriptor: the next spare
  std::uint32_t size;  // including the header
  std::uint32_t flags;
  std::uint32_t next;
  std::uint32_t prev;
  std::uint32_t left;
  std::uint32_t right;
  std::uint32_t same;
};
static_assert(sizeof(MemBlock) == 32);

// The shared null node of the tree and the splay's temporary header are
// two descriptors of their own after the heap's, so that every link is a
// plain index into one array.
struct Heap {
  void* raw = nullptr;  // what was taken from the runtime heap
  std::uint8_t* region = nullptr;
  MemBlock* desc = nullptr;
  std::uint32_t NIL = 0;  // index of the null node: the descriptor count
  std::uint32_t HDR = 1;  // index of the header: count + 1
  std::uint32_t datastart = 0;
  std::uint32_t datasize = 0;
  std::uint32_t first = NONE;
  std::uint32_t root = 0;
  std::uint32_t spare = NONE;
  std::uint16_t count = 0;
  std::uint16_t align = 4;
  std::uint32_t header = 4;
  bool ready = false;

  MemBlock& B(std::uint32_t i) { return desc[i]; }
  std::uint32_t sameprev(std::uint32_t i) { return desc[i].flags >> kPrevShift; }
  void setsameprev(std::uint32_t i, std::uint32_t p) {
    desc[i].flags = (desc[i].flags & 0xFF) | (p << kPrevShift);
  }
  MemBlock& nil() { return desc[NIL]; }
};

struct DeferEntry {
  int heap;
  void* address;
};

struct MemPoolHeader {
  std::uint16_t freecount;
  std::uint16_t heap;
  std::uint16_t itemsize;
  std::uint16_t count;
  std::uint8_t* items;
  void* block;  // the heap block holding the header (a heap of a smaller
                // alignment may place it below the header's own)
};

Heap g_heap;
std::uint32_t g_generation = 0;
DeferEntry g_banks[2][GMEM_DEFERBANK];
std::uint16_t g_bankcount[2];
int g_currentbank;

plat::RecursiveLock& memlock() {
  static plat::RecursiveLock* l = new plat::RecursiveLock;
  return *l;
}

struct Guard {
  Guard() { memlock().enter(); }
  ~Guard() { memlock().leave(); }
};

Heap* heapof(int heap) {
  if (heap != 0 || !g_heap.ready) return nullptr;
  return &g_heap;
}

// Top-down splay of the tree at `t` for `key`; returns the new root.
std::uint32_t splay(Heap& h, std::uint32_t t, std::uint32_t key) {
  const std::uint32_t NIL = h.NIL;
  if (t == NIL) return NIL;
  h.nil().size = key;  // comparisons with the null node never succeed
  MemBlock* const d = h.desc;
  MemBlock& N = d[h.HDR];
  N.left = N.right = NIL;
  std::uint32_t l = h.HDR, r = h.HDR;
  while (key != h.B(t).size) {
    if (key < h.B(t).size) {
      if (key < h.B(h.B(t).left).size) {  // rotate right
        const std::uint32_t y = h.B(t).left;
        h.B(t).left = h.B(y).right;
        h.B(y).right = t;
        t = y;
      }
      if (h.B(t).left == NIL) break;
      h.B(r).left = t;  // link into the right tree
      r = t;
      t = h.B(t).left;
    } else {
      if (key > h.B(h.B(t).right).size) {  // rotate left
        const std::uint32_t y = h.B(t).right;
        h.B(t).right = h.B(y).left;
        h.B(y).left = t;
        t = y;
      }
      if (h.B(t).right == NIL) break;
      h.B(l).right = t;  // link into the left tree
      l = t;
      t = h.B(t).right;
    }
  }
  h.B(l).right = h.B(t).left;
  h.B(r).left = h.B(t).right;
  h.B(t).left = N.right;
  h.B(t).right = N.left;
  h.nil().left = h.nil().right = h.NIL;
  return t;
}

void insertfree(Heap& h, std::uint32_t b) {
  const std::uint32_t NIL = h.NIL;
  MemBlock& blk = h.B(b);
  blk.left = blk.right = NIL;
  blk.same = NONE;
  h.setsameprev(b, kNoPrev);
  if (h.root == NIL) {
    h.root = b;
    return;
  }
  std::uint32_t t = h.root;
  for (;;) {
    MemBlock& node = h.B(t);
    if (blk.size < node.size) {
      if (node.left == NIL) {
        node.left = b;
        break;
      }
      t = node.left;
    } else if (blk.size > node.size) {
      if (node.right == NIL) {
        node.right = b;
        break;
      }
      t = node.right;
    } else {
      blk.same = node.same;  // chained directly behind the node of its size
      if (node.same != NONE) h.setsameprev(node.same, b);
      node.same = b;
      h.setsameprev(b, t);
      break;
    }
  }
  h.root = splay(h, h.root, blk.size);
}

void removefree(Heap& h, std::uint32_t b) {
  const std::uint32_t NIL = h.NIL;
  const std::uint32_t size = h.B(b).size;
  h.root = splay(h, h.root, size);
  const std::uint32_t root = h.root;
  if (root == NIL || h.B(root).size != size) {
    errorf("GMEM_removefree - BLOCK NOT IN TREE\n");
    return;
  }
  MemBlock& R = h.B(root);
  if (R.same == NONE) {
    if (root != b) {
      errorf("GMEM_removefree - BLOCK NOT IN TREE\n");
      return;
    }
    if (R.left == NIL) {
      h.root = R.right;
    } else if (R.right == NIL) {
      h.root = R.left;
    } else {
      std::uint32_t m = R.left;
      while (h.B(m).right != NIL) m = h.B(m).right;
      const std::uint32_t l = splay(h, R.left, h.B(m).size);
      h.B(l).right = R.right;
      h.root = l;
    }
  } else if (root == b) {
    const std::uint32_t c = R.same;
    h.B(c).left = R.left;
    h.B(c).right = R.right;
    h.setsameprev(c, kNoPrev);
    h.root = c;
  } else {
    const std::uint32_t p = h.sameprev(b);
    if (p == kNoPrev || h.B(p).same != b) {
      errorf("GMEM_removefree - BLOCK NOT IN TREE\n");
      return;
    }
    h.B(p).same = h.B(b).same;
    if (h.B(b).same != NONE) h.setsameprev(h.B(b).same, p);
  }
  MemBlock& blk = h.B(b);
  blk.left = blk.right = NIL;
  blk.same = NONE;
  h.setsameprev(b, kNoPrev);
}

std::uint32_t takespare(Heap& h) {
  const std::uint32_t d = h.spare;
  if (d == NONE) return NONE;
  h.spare = h.B(d).base;
  return d;
}

void releasespare(Heap& h, std::uint32_t d) {
  const std::uint32_t NIL = h.NIL;
  MemBlock& m = h.B(d);
  m = MemBlock{h.spare, 0, 0, NONE, NONE, NIL, NIL, NONE};
  h.spare = d;
}

std::uint32_t findfit(Heap& h, std::uint32_t need) {
  const std::uint32_t NIL = h.NIL;
  h.nil().size = 0xFFFFFFFFu;
  std::uint32_t t = h.root;
  while (t != NIL && need > h.B(t).size) t = h.B(t).right;
  if (t == NIL) return NONE;
  h.root = splay(h, h.root, h.B(t).size);
  MemBlock& R = h.B(h.root);
  if (R.same != NONE) {
    const std::uint32_t c = R.same;
    R.same = h.B(c).same;
    if (R.same != NONE) h.setsameprev(R.same, h.root);
    h.B(c).same = NONE;
    h.setsameprev(c, kNoPrev);
    return c;
  }
  const std::uint32_t found = h.root;
  removefree(h, found);
  return found;
}

// Cuts block b at `need` bytes; the tail gets a new descriptor with the
// given flags. NONE (and no change) when no descriptor is spare.
std::uint32_t split(Heap& h, std::uint32_t b, std::uint32_t need, std::uint32_t flags) {
  const std::uint32_t NIL = h.NIL;
  const std::uint32_t s = takespare(h);
  if (s == NONE) return NONE;
  MemBlock& blk = h.B(b);
  MemBlock& tail = h.B(s);
  tail.base = blk.base + need;
  tail.size = blk.size - need;
  tail.flags = flags;
  tail.prev = b;
  tail.next = blk.next;
  tail.left = tail.right = NIL;
  tail.same = NONE;
  if (blk.next != NONE) h.B(blk.next).prev = s;
  blk.next = s;
  blk.size = need;
  return s;
}

void writeheader(Heap& h, std::uint32_t b) {
  const std::uint32_t index = b;
  std::memcpy(h.region + h.B(b).base, &index, sizeof index);
}

void* userof(Heap& h, std::uint32_t b) { return h.region + h.B(b).base + h.header; }

// The descriptor of an allocated block from its user address, or NONE.
std::uint32_t blockof(Heap& h, void* address) {
  auto* p = static_cast<std::uint8_t*>(address);
  if (!p || p < h.region + h.datastart + h.header ||
      p >= h.region + h.datastart + h.datasize)
    return NONE;
  std::uint32_t index;
  std::memcpy(&index, p - h.header, sizeof index);
  if (index >= h.count) return NONE;
  const MemBlock& m = h.B(index);
  if (h.region + m.base + h.header != p || (m.flags & kFree) || m.size == 0) return NONE;
  return index;
}

void freeblock(Heap& h, std::uint32_t b) {
  h.B(b).flags |= kFree;
  const std::uint32_t prev = h.B(b).prev;
  if (prev != NONE && (h.B(prev).flags & kFree)) {
    removefree(h, prev);
    MemBlock& p = h.B(prev);
    p.size += h.B(b).size;
    p.next = h.B(b).next;
    if (p.next != NONE) h.B(p.next).prev = prev;
    releasespare(h, b);
    b = prev;
  }
  const std::uint32_t next = h.B(b).next;
  if (next != NONE && (h.B(next).flags & kFree)) {
    removefree(h, next);
    MemBlock& m = h.B(b);
    m.size += h.B(next).size;
    m.next = h.B(next).next;
    if (m.next != NONE) h.B(m.next).prev = b;
    releasespare(h, next);
  }
  insertfree(h, b);
}

void resetblocks(Heap& h) {
  const std::uint32_t NIL = h.NIL;
  h.root = NIL;
  h.spare = NONE;
  for (int i = h.count - 1; i >= 0; i--) releasespare(h, static_cast<std::uint32_t>(i));
  const std::uint32_t b = takespare(h);
  MemBlock& m = h.B(b);
  m = MemBlock{h.datastart, h.datasize, kFree, NONE, NONE, NIL, NIL, NONE};
  h.first = b;
  insertfree(h, b);
}

std::uintptr_t roundup(std::uintptr_t v, std::uintptr_t a) { return (v + a - 1) & ~(a - 1); }

}  // namespace

void GMEM_defineheap(int heap, HeapDesc* desc) {
  Guard g;
  if (!desc) return;
  std::uint16_t align = desc->alignment;
  if (align < 4 || (align & (align - 1)) != 0) align = 4;
  if (heap != 0) return;  // only heap 0 is ever set up

  Heap& h = g_heap;
  if (h.raw) std::free(h.raw);
  h = Heap{};
  h.count = desc->descriptors;
  h.align = align;
  h.header = align;

  std::uint8_t* base = static_cast<std::uint8_t*>(desc->base);
  std::uintptr_t end;
  if (!base) {
    const std::uintptr_t size = desc->size;
    h.raw = size > 0xFFFFFFFFu ? nullptr : std::malloc(size);
    if (!h.raw) {
      winFatal("Couldn't allocate game memory!\n");
      return;
    }
    base = static_cast<std::uint8_t*>(h.raw);
    end = reinterpret_cast<std::uintptr_t>(base) + size;
  } else {
    end = desc->size;
  }
  const std::uintptr_t start = roundup(reinterpret_cast<std::uintptr_t>(base), align);
  end &= ~static_cast<std::uintptr_t>(align - 1);
  // The descriptors, then the null node and the splay header.
  const std::uintptr_t data = roundup(start + 32u * (h.count + 2u), align);
  if (h.count == 0 || end <= data || end - start > 0xFFFFFFFFu) {
    errorf("GMEM_defineheap - REGION TOO SMALL\n");
    if (h.raw) std::free(h.raw);
    h = Heap{};
    return;
  }
  h.region = reinterpret_cast<std::uint8_t*>(start);
  h.desc = reinterpret_cast<MemBlock*>(h.region);
  h.datastart = static_cast<std::uint32_t>(data - start);
  h.datasize = static_cast<std::uint32_t>(end - data);
  h.NIL = h.count;
  h.HDR = h.count + 1u;
  h.nil() = MemBlock{0, 0, 0, NONE, NONE, h.NIL, h.NIL, NONE};
  h.desc[h.HDR] = h.nil();
  resetblocks(h);
  h.ready = true;
}

void GMEM_init(HeapDesc* desc) {
  Guard g;
  g_generation++;
  GMEM_defineheap(0, desc);
  std::memset(g_bankcount, 0, sizeof g_bankcount);
  g_currentbank = 0;
  addcleanup(CLEANUP_MEMORY, GMEM_shutdown);
}

void GMEM_shutdown() {
  Guard g;
  removecleanup(CLEANUP_MEMORY);
  if (g_heap.raw) std::free(g_heap.raw);
  g_heap = Heap{};
  std::memset(g_bankcount, 0, sizeof g_bankcount);
  g_currentbank = 0;
}

void GMEM_resetheap(int heap) {
  Guard g;
  Heap* h = heapof(heap);
  if (h) resetblocks(*h);
}

std::uint32_t GMEM_generation() {
  Guard g;
  return g_generation;
}

std::uint32_t GMEM_headersize(int heap) {
  Guard g;
  Heap* h = heapof(heap);
  return h ? h->header : 0;
}

void* GMEM_alloc(int heap, std::size_t size) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return GMEM_FAILED;
  Heap& h = *hp;
  if (size > 0xFFFFFFFFu - h.header - (h.align - 1)) return GMEM_FAILED;
  const auto need = static_cast<std::uint32_t>(roundup(size + h.header, h.align));
  const std::uint32_t b = findfit(h, need);
  if (b == NONE) return GMEM_FAILED;
  // With no descriptor left the block is served whole.
  if (h.B(b).size > need) {
    const std::uint32_t s = split(h, b, need, kFree);
    if (s != NONE) insertfree(h, s);
  }
  h.B(b).flags &= ~kFree;
  writeheader(h, b);
  return userof(h, b);
}

void GMEM_free(int heap, void* address) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return;
  const std::uint32_t b = blockof(*hp, address);
  if (b == NONE) {
    errorf("GMEM_free - NOT A BLOCK OF THE HEAP\n");
    return;
  }
  freeblock(*hp, b);
}

void GMEM_shrink(int heap, void* address, std::size_t newsize) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return;
  Heap& h = *hp;
  const std::uint32_t b = blockof(h, address);
  if (b == NONE) {
    errorf("GMEM_shrink - NOT A BLOCK OF THE HEAP\n");
    return;
  }
  if (newsize > h.B(b).size) {
    errorf("GMEM_shrink - NEW SIZE LARGER THAN BLOCK\n");
    return;
  }
  const auto need = static_cast<std::uint32_t>(roundup(newsize + h.header, h.align));
  if (need >= h.B(b).size) return;
  const std::uint32_t t = split(h, b, need, 0);
  if (t == NONE) return;  // no descriptor for the tail: the block keeps its size
  writeheader(h, t);
  freeblock(h, t);
}

std::int64_t GMEM_largestfree(int heap) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return -4;
  Heap& h = *hp;
  const std::uint32_t NIL = h.NIL;
  if (h.root == NIL) return -static_cast<std::int64_t>(h.header);
  std::uint32_t t = h.root;
  while (h.B(t).right != NIL) t = h.B(t).right;
  return static_cast<std::int64_t>(h.B(t).size) - h.header;
}

void GMEM_fill(int heap, void* address, std::size_t count, int value) {
  Guard g;
  if (heap != 0 || !address) return;
  std::memset(address, value, count);
}

std::int32_t GMEM_findfit(int heap, std::uint32_t need) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return -1;
  const std::uint32_t b = findfit(*hp, need);
  return b == NONE ? -1 : static_cast<std::int32_t>(b);
}

// Pools ------------------------------------------------------------------

// The pool header is followed by its index stack of count + 1 entries;
// entry 0 is 0xFFFF, entries 1..free count the free items, the top last.
struct MemPool {
  MemPoolHeader h;
};

namespace {

std::uint16_t* stackof(MemPool* pool) {
  return reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(pool) + sizeof(MemPool));
}

}  // namespace

MemPool* GMEM_createpool(int heap, int count, std::size_t size) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp || count <= 0 || count > 0xFFFE || size == 0) {
    errorf("GMEM_createpool - BAD POOL\n");
    return nullptr;
  }
  const std::uintptr_t itemsize = roundup(size, hp->align);
  if (itemsize > 0xFFFF) {
    errorf("GMEM_createpool - ITEM TOO LARGE\n");
    return nullptr;
  }
  const std::size_t headsize =
      sizeof(MemPool) + alignof(MemPool) + 2u * (static_cast<std::size_t>(count) + 1);
  void* block = GMEM_alloc(0, headsize);
  if (block == GMEM_FAILED) {
    errorf("GMEM_createpool - NO MEMORY\n");
    return nullptr;
  }
  void* items = GMEM_alloc(heap, itemsize * static_cast<std::size_t>(count));
  if (items == GMEM_FAILED) {
    GMEM_free(0, block);
    errorf("GMEM_createpool - NO MEMORY\n");
    return nullptr;
  }
  void* head = reinterpret_cast<void*>(roundup(reinterpret_cast<std::uintptr_t>(block), alignof(MemPool)));
  auto* pool = new (head) MemPool;
  pool->h.block = block;
  pool->h.freecount = static_cast<std::uint16_t>(count);
  pool->h.heap = static_cast<std::uint16_t>(heap);
  pool->h.itemsize = static_cast<std::uint16_t>(itemsize);
  pool->h.count = static_cast<std::uint16_t>(count);
  pool->h.items = static_cast<std::uint8_t*>(items);
  std::uint16_t* stack = stackof(pool);
  stack[0] = 0xFFFF;
  for (int i = 1; i <= count; i++) stack[i] = static_cast<std::uint16_t>(i - 1);
  return pool;
}

void GMEM_destroypool(MemPool* pool) {
  Guard g;
  if (!pool) return;
  GMEM_free(pool->h.heap, pool->h.items);
  GMEM_free(0, pool->h.block);
}

void* GMEM_poolalloc(MemPool* pool) {
  Guard g;
  if (!pool) return nullptr;
  if (pool->h.freecount == 0) {
    errorf("GMEM_poolalloc - POOL EMPTY\n");
    return nullptr;
  }
  const std::uint16_t index = stackof(pool)[pool->h.freecount];
  pool->h.freecount--;
  return pool->h.items + static_cast<std::size_t>(index) * pool->h.itemsize;
}

void GMEM_poolfree(MemPool* pool, void* item) {
  Guard g;
  if (!pool || !item) return;
  auto* p = static_cast<std::uint8_t*>(item);
  const std::size_t span = static_cast<std::size_t>(pool->h.count) * pool->h.itemsize;
  if (p < pool->h.items || p >= pool->h.items + span ||
      (p - pool->h.items) % pool->h.itemsize != 0 || pool->h.freecount >= pool->h.count) {
    errorf("GMEM_poolfree - NOT AN ITEM OF THE POOL\n");
    return;
  }
  pool->h.freecount++;
  stackof(pool)[pool->h.freecount] =
      static_cast<std::uint16_t>((p - pool->h.items) / pool->h.itemsize);
}

int GMEM_poolfreecount(const MemPool* pool) { return pool ? pool->h.freecount : 0; }

// Deferred frees ------------------------------------------------------------

void GMEM_deferfree(int heap, void* address) {
  Guard g;
  std::uint16_t& n = g_bankcount[g_currentbank];
  if (n >= GMEM_DEFERBANK) {
    // Freeing now could pull memory from under a frame still being drawn;
    // the block is kept instead.
    errorf("GMEM_deferfree - BANK FULL\n");
    return;
  }
  g_banks[g_currentbank][n++] = DeferEntry{heap, address};
}

void GMEM_flushbank(int bank) {
  Guard g;
  if (bank < 0 || bank > 1) return;
  while (g_bankcount[bank] > 0) {
    const DeferEntry e = g_banks[bank][--g_bankcount[bank]];
    GMEM_free(e.heap, e.address);
  }
}

void GMEM_framefree() {
  Guard g;
  g_currentbank ^= 1;
  GMEM_flushbank(g_currentbank);
}

void GMEM_flushdeferred() {
  Guard g;
  GMEM_flushbank(0);
  GMEM_flushbank(1);
}

// Checking ----------------------------------------------------------------

namespace {

bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Walks the tree in order; counts the free blocks it holds.
bool checktree(Heap& h, std::uint32_t t, std::uint64_t lo, std::uint64_t hi, std::uint64_t& count,
               std::string* why, int depth) {
  if (t == h.NIL) return true;
  if (depth > 100000) return fail(why, "tree too deep (cycle?)");
  if (t >= h.count) return fail(why, "tree link out of range");
  const MemBlock& m = h.B(t);
  if (!(m.flags & kFree)) return fail(why, "allocated block in the tree");
  if (m.size <= lo || m.size >= hi) return fail(why, "tree out of order or sizes repeated");
  count++;
  std::uint32_t c = m.same;
  std::uint32_t p = t;
  int n = 0;
  while (c != NONE) {
    if (c >= h.count) return fail(why, "chain link out of range");
    const MemBlock& cm = h.B(c);
    if (cm.size != m.size || !(cm.flags & kFree)) return fail(why, "bad same-size chain");
    if (h.sameprev(c) != p) return fail(why, "bad chain back link");
    p = c;
    count++;
    c = cm.same;
    if (++n > h.count) return fail(why, "chain cycle");
  }
  return checktree(h, m.left, lo, m.size, count, why, depth + 1) &&
         checktree(h, m.right, m.size, hi, count, why, depth + 1);
}

}  // namespace

bool GMEM_verify(int heap, std::string* why) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return fail(why, "no such heap");
  Heap& h = *hp;
  std::uint64_t offset = h.datastart, freeblocks = 0, blocks = 0;
  std::uint32_t prev = NONE;
  bool prevfree = false;
  for (std::uint32_t b = h.first; b != NONE; b = h.B(b).next) {
    if (b >= h.count) return fail(why, "block link out of range");
    const MemBlock& m = h.B(b);
    if (m.base != offset) return fail(why, "gap or overlap between blocks");
    if (m.prev != prev) return fail(why, "bad previous link");
    if (m.size < h.header || m.size % h.align) return fail(why, "bad block size");
    const bool isfree = m.flags & kFree;
    if (isfree && prevfree) return fail(why, "two free blocks touch");
    if (!isfree) {
      std::uint32_t index;
      std::memcpy(&index, h.region + m.base, sizeof index);
      if (index != b) return fail(why, "header does not name its descriptor");
    }
    freeblocks += isfree;
    prevfree = isfree;
    offset += m.size;
    prev = b;
    if (++blocks > h.count) return fail(why, "block list cycle");
  }
  if (offset != static_cast<std::uint64_t>(h.datastart) + h.datasize)
    return fail(why, "blocks do not cover the data area");
  std::uint64_t intree = 0;
  if (!checktree(h, h.root, 0, 0x100000000ull, intree, why, 0)) return false;
  if (intree != freeblocks) return fail(why, "free blocks missing from the tree");
  std::uint64_t spares = 0;
  for (std::uint32_t s = h.spare; s != NONE; s = h.B(s).base) {
    if (s >= h.count || ++spares > h.count) return fail(why, "bad spare list");
  }
  if (spares + blocks != h.count) return fail(why, "descriptors lost");
  return true;
}

void* GMEM_heapalloc(std::size_t size) {
  void* p = GMEM_alloc(0, size);
  return p == GMEM_FAILED ? nullptr : p;
}

void GMEM_heapfree(void* address) {
  if (address) GMEM_free(0, address);
}
