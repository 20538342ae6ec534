#include "core/gmem.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/crash.h"
#include "core/debug.h"
#include "core/fatal.h"
#include "platform/clock.h"
#include "platform/sync.h"

HeapDesc gmemheap0 = {nullptr, GMEM_SMALLHEAP, 8192, GMEM_ALIGN};

// Why the free blocks stay in a splay tree and nothing faster by size or
// address: the fit takes the first node of the root's right spine that is
// large enough, so the block a request gets depends on the shape the last
// splays left. Free blocks of 60 and 100 bytes: with 100 at the root and
// 60 its left child a need of 52 takes the 100-byte block; with 60 at the
// root and 100 its right child it takes the 60-byte one. Only replaying the
// splays gives the same blocks, and the placement tests hold them.
// What was tried on the churn benchmark beside that: reading the
// descriptor from the block's header instead of the address index ran about
// 45% slower (the headers of long-lived blocks are out of the cache);
// fetching both grandchildren of a splay step ahead changed nothing
// measurable while a step's choices waited on kept truth values, and
// reading the far one ahead paid only once the choices ran on the
// comparisons' flags; handing the free blocks' descriptors out from the
// low end (so that the tree's nodes share fewer cache lines) halved the
// lines the tree touches and gained nothing, the moves it needs costing
// what the cache saved; the tree's nodes kept apart in a small array of
// their own (as they are now, no moves needed), with a node read as one
// word and the far child's link read beside it, gained 3-5% together (the
// word read alone gained nothing measurable), so a splay waits mostly on
// its chain of loads and moves, not on the cache. The platform's lock
// cost about a sixth of a free and an allocation under the real clock;
// the heap's lock (below) now goes through it only under the virtual clock.

namespace {

constexpr std::uint32_t NONE = 0xFFFFFFFFu;  // no block ("-1")

// A block's descriptor lies in an array at the front of the heap that
// takes no more room than the 32 bytes a descriptor always had there, so
// that the data area starts where it always has. It holds where the block
// lies, its size, its neighbours in memory, its place in a same-size chain
// and, for a free block that stands for its size in the free tree, its
// node there. Offsets are from the start of the heap's region; links are
// descriptor indices, 16 bits wide as the descriptor count is.
//
// The free tree's nodes are apart from the descriptors, in an array of
// their own handed out last-freed first: a node is taken when a size comes
// into the tree and given back when it leaves. The tree holds a few
// hundred sizes at most times, so its nodes stay within a few kilobytes
// that the cache keeps, wherever the blocks' descriptors lie among the
// thousands; a splay waits on a load from that small array at every level.
// The tree's links are node indices.
using Link = std::uint16_t;
constexpr std::uint32_t NOLINK = 0xFFFF;  // no neighbour, no chained block

// A descriptor's `node` when it has none: the block is allocated (or a
// spare descriptor), or free but not standing for its size in the tree
// (chained behind the one that does, or on its way in or out).
constexpr Link kAllocated = 0xFFFF;
constexpr Link kNoNode = 0xFFFE;

struct TreeNode {
  std::uint32_t size;  // including the header
  Link child[2];       // left (smaller sizes), right (larger sizes)
};
struct AddrNode {
  std::uint32_t base;  // for a spare descriptor: the next spare (NONE ends)
  std::uint32_t size;  // including the header
  Link next;           // the block that follows in memory
  Link prev;           // the block that precedes it
  Link same;           // the next free block of exactly this size
  // The block before this one in its same-size chain (the block standing
  // in the tree for the first), so that a block leaves the middle of a long
  // chain without a walk.
  Link sameprev;
  Link node;  // its tree node, kNoNode (free) or kAllocated
};
static_assert(sizeof(TreeNode) == 8 && sizeof(AddrNode) <= 32);
// The splay reads a tree node as one 64-bit word (nodeword()).
static_assert(offsetof(TreeNode, child) == 4 && std::endian::native == std::endian::little);

constexpr int L = 0, R = 1;

// An allocated block is found from its address through a small open-
// addressed table (linear probing, no tombstones) of descriptor indices,
// hashed on the block's offset. A free reads no memory of the block
// itself: the header of a block allocated long ago is rarely in the cache,
// the table and the descriptors usually are.
constexpr std::uint16_t kNoSlot = 0xFFFF;

// Node 0 of the tree is the shared null node and node 1 the splay's
// temporary header. No two free blocks touch, so at most half the
// descriptors (rounded up) are free and the tree never needs more nodes
// than that; the node count stays within the 16-bit links.
struct Heap {
  void* raw = nullptr;  // what was taken from the runtime heap
  std::uint8_t* region = nullptr;
  AddrNode* addr = nullptr;
  TreeNode* tree = nullptr;  // the tree's nodes
  Link* owner = nullptr;     // the descriptor each node stands for
  std::uint32_t nodes = 0;   // tree nodes, the two fixed ones included
  std::uint32_t freenode = 0;  // the first node not in use (0 ends)
  std::uint16_t* slots = nullptr;  // the address index
  std::uint32_t slotmask = 0;
  std::uint32_t slotshift = 0;  // 32 - log2(slot count)
  std::uint32_t alignshift = 2;  // log2(align)
  static constexpr std::uint32_t NIL = 0;  // the null node
  static constexpr std::uint32_t HDR = 1;  // the splay's header
  std::uint32_t datastart = 0;
  std::uint32_t datasize = 0;
  std::uint32_t first = NONE;
  std::uint32_t root = 0;  // a node
  std::uint32_t spare = NONE;
  std::uint16_t count = 0;
  std::uint16_t align = 4;
  std::uint32_t header = 4;
  bool ready = false;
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

// The heap's lock. Every routine takes it, mostly from one thread with
// nobody else near, so an entry that finds it free is one compare-and-swap
// on a word of the heap's own and a leaving one exchange; a thread that
// finds it held sleeps on that word until the holder leaves. Under the
// virtual clock a thread first enters the platform's lock as well: that is
// what makes a thread that waits for the heap wait its turn (and what gives
// a thread that meets the platform here its place among the turns); the
// word is then always free when it is reached. Which path an entry took is
// kept for its leave, as the clock may only be switched while no other
// thread lives.
plat::RecursiveLock& memlock() {
  static plat::RecursiveLock* l = new plat::RecursiveLock;
  return *l;
}

// A thread's identity for the lock: the address of a word of its own.
thread_local char t_gmemthread;

struct HeapLock {
  std::atomic<std::uint32_t> word{0};  // 0 free, 1 held, 2 held with sleepers
  std::atomic<const char*> owner{nullptr};
  std::uint32_t depth = 0;     // the holder's entries
  bool platform = false;       // the holder entered the platform's lock too

  void enter() {
    const char* const me = &t_gmemthread;
    if (owner.load(std::memory_order_relaxed) == me) {  // only we store our own
      depth++;
      return;
    }
    const bool virt = plat::clock_is_virtual_fast();
    if (virt) memlock().enter();
    std::uint32_t expect = 0;
    if (!word.compare_exchange_strong(expect, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      while (word.exchange(2, std::memory_order_acquire) != 0) word.wait(2, std::memory_order_relaxed);
    }
    owner.store(me, std::memory_order_relaxed);
    depth = 1;
    platform = virt;
  }

  void leave() {
    if (--depth > 0) return;
    const bool virt = platform;
    owner.store(nullptr, std::memory_order_relaxed);
    if (word.exchange(0, std::memory_order_release) == 2) word.notify_one();
    if (virt) memlock().leave();
  }
};

constinit HeapLock g_heaplock;

struct Guard {
  Guard() { g_heaplock.enter(); }
  ~Guard() { g_heaplock.leave(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

Heap* heapof(int heap) {
  if (heap != 0 || !g_heap.ready) return nullptr;
  return &g_heap;
}

// a when c holds, else b, with a conditional move: c is a comparison of
// sizes that no branch predictor can guess, and the compilers turn a plain
// choice into a branch. For links and sizes (32 bits) and for whole node
// words (64 bits).
template <typename T>
inline T pick(bool c, T a, T b) {
  static_assert(std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>);
#if defined(__x86_64__)
  asm("test %1, %1\n\tcmovnz %2, %0" : "+r"(b) : "r"(c), "r"(a) : "cc");
  return b;
#else
  return c ? a : b;
#endif
}

// x when a > b (unsigned), else y: the comparison's own flags drive the
// move, one step shorter than a kept truth value tested again. The splay's
// next node waits on these choices.
inline std::uint32_t pickabove(std::uint32_t a, std::uint32_t b, std::uint32_t x, std::uint32_t y) {
#if defined(__x86_64__)
  asm("cmp %2, %1\n\tcmova %3, %0" : "+r"(y) : "r"(a), "r"(b), "r"(x) : "cc");
  return y;
#else
  return a > b ? x : y;
#endif
}

// A node's size and both its links in one load: the size in the low 32
// bits, the left link above it, the right link on top.
[[gnu::always_inline]] inline std::uint64_t nodeword(const TreeNode* n, std::uint32_t i) {
  std::uint64_t w;
  std::memcpy(&w, n + i, sizeof w);
  return w;
}

// Top-down splay of the tree at `t` for `key`; returns the new root. The
// two sides are one code with the direction as an index. Nodes passed on
// the way down are hung into a left tree (smaller sizes, at its largest
// node `lh`, through its right link) or a right tree (at its smallest
// node `rh`, through its left link); the header's right and left links
// hold their roots.
//
// The comparisons of sizes go either way at random, so every choice in a
// step is a conditional move (no branch to mispredict). A node is read as
// one word (its size and both links), and y's child away from t, the far
// child, is read by itself beside y's word, so that the load of the far
// child's node waits on one load and no pick. The node the next step
// starts from is y (read already) or its far child (read beside the
// comparison that chooses between them), chosen as a whole word with one
// move: the next step starts on values in hand, not on a load of the
// chosen node, and the step is short enough that nothing of it is kept on
// the stack.
//
// With kInsert and `extra` given (a free block's node not yet in the tree,
// of size `key`, and no node of that size in the tree), the splay runs as
// if `extra` had first been hung at the empty place where a search for
// `key` ends, and makes it the root: one pass instead of an insertion walk
// and a splay, to the same tree. Where the plain splay stops at that empty
// place, the node there would still be passed on to its side tree before
// reaching `extra`; no rotation can involve `extra`, as its size equals
// the key.
template <bool kInsert>
std::uint32_t splay(Heap& h, std::uint32_t t, std::uint32_t key, std::uint32_t extra) {
  const std::uint32_t NIL = h.NIL, HDR = h.HDR;
  TreeNode* const n = h.tree;
  std::uint64_t tw = nodeword(n, t);
  if (key == static_cast<std::uint32_t>(tw)) return t;  // nothing moves
  n[NIL].size = key;  // comparisons with the null node never succeed
  n[HDR].child[L] = n[HDR].child[R] = static_cast<Link>(NIL);
  std::uint32_t lh = HDR, rh = HDR;
  for (;;) {
    const std::uint32_t ts = static_cast<std::uint32_t>(tw);
    const bool right = key > ts;
    const std::uint32_t y =
        pickabove(key, ts, static_cast<std::uint32_t>(tw >> 48), static_cast<Link>(tw >> 32));
    const std::uint64_t yw = nodeword(n, y);
    const std::uint32_t ys = static_cast<std::uint32_t>(yw);
    const std::uint32_t yl = static_cast<Link>(yw >> 32), yr = static_cast<std::uint32_t>(yw >> 48);
    const std::uint32_t ynear = pick(right, yl, yr);  // y's child towards t
    const std::uint32_t yfar = n[y].child[right];  // y's child away from t
    const std::uint64_t fw = nodeword(n, yfar);
    // Going left, the key and y's size are flipped bitwise (which reverses
    // their order), so that "the key lies beyond y" is one comparison.
    const std::uint32_t m = static_cast<std::uint32_t>(right) - 1u;
    // Rotate when the key lies beyond y as well: y comes up over t and the
    // walk goes on at y's far child; else it goes on at y.
    const bool rot = (key ^ m) > (ys ^ m);
    const std::uint32_t c = pick(rot, yfar, y);
    n[t].child[right] = static_cast<Link>(pick(rot, ynear, y));
    n[y].child[!right] = static_cast<Link>(pick(rot, t, ynear));
    const std::uint32_t top = pick(rot, y, t);
    if (!kInsert && c == NIL) {
      t = top;
      break;
    }
    // top is passed on to the side tree away from the key.
    n[pick(right, lh, rh)].child[right] = static_cast<Link>(top);
    lh = pick(right, top, lh);
    rh = pick(right, rh, top);
    if (kInsert && c == NIL) {
      t = extra;
      break;
    }
    t = c;
    tw = pick(rot, fw, yw);
    if (key == static_cast<std::uint32_t>(tw)) break;
  }
  n[lh].child[R] = n[t].child[L];
  n[rh].child[L] = n[t].child[R];
  n[t].child[L] = n[HDR].child[R];
  n[t].child[R] = n[HDR].child[L];
  return t;
}

// The splay of a tree for the size of `target`, a node on its root's right
// spine: every step goes right, and a node is rotated over exactly when the
// node below it is not yet the target (its size is below the key). The same
// tree as splay() for the target's size, without comparing sizes: the walk
// that found the target has just read these nodes.
std::uint32_t splayspine(Heap& h, std::uint32_t t, std::uint32_t target) {
  if (t == target) return t;
  const std::uint32_t NIL = h.NIL;
  TreeNode* const n = h.tree;
  std::uint32_t ltop = NIL, l = NIL;  // the left tree: its root and its largest
  for (;;) {
    const std::uint32_t y = n[t].child[R];
    if (y != target) {  // rotate left
      n[t].child[R] = n[y].child[L];
      n[y].child[L] = static_cast<Link>(t);
      t = y;
    }
    const std::uint32_t c = n[t].child[R];
    if (l == NIL)
      ltop = t;
    else
      n[l].child[R] = static_cast<Link>(t);
    l = t;
    t = c;
    if (t == target) break;
  }
  n[l].child[R] = n[t].child[L];
  n[t].child[L] = static_cast<Link>(ltop);
  return t;
}

// The splay of a subtree at its own largest size: splayspine() to the last
// node of its right spine, in one pass. The last node is the one with no
// right child, so a step knows without a walk ahead whether the node below
// is the target.
std::uint32_t splaymax(Heap& h, std::uint32_t t) {
  const std::uint32_t NIL = h.NIL;
  TreeNode* const n = h.tree;
  if (n[t].child[R] == NIL) return t;
  std::uint32_t ltop = NIL, l = NIL;
  for (;;) {
    const std::uint32_t y = n[t].child[R];
    if (n[y].child[R] != NIL) {  // y is not the last: rotate left
      n[t].child[R] = n[y].child[L];
      n[y].child[L] = static_cast<Link>(t);
      t = y;
    }
    const std::uint32_t c = n[t].child[R];
    if (l == NIL)
      ltop = t;
    else
      n[l].child[R] = static_cast<Link>(t);
    l = t;
    t = c;
    if (n[t].child[R] == NIL) break;
  }
  n[l].child[R] = n[t].child[L];
  n[t].child[L] = static_cast<Link>(ltop);
  return t;
}

[[gnu::always_inline]] inline void clearlinks(Heap& h, std::uint32_t b) {
  h.addr[b].same = h.addr[b].sameprev = NOLINK;
}

// A node for block b, out of the free ones (there is always one: see Heap).
[[gnu::always_inline]] inline std::uint32_t takenode(Heap& h, std::uint32_t b) {
  const std::uint32_t t = h.freenode;
  h.freenode = h.tree[t].child[L];
  h.tree[t] = TreeNode{h.addr[b].size, {static_cast<Link>(h.NIL), static_cast<Link>(h.NIL)}};
  h.owner[t] = static_cast<Link>(b);
  return t;
}

[[gnu::always_inline]] inline void givenode(Heap& h, std::uint32_t t) {
  h.tree[t].child[L] = static_cast<Link>(h.freenode);
  h.freenode = t;
}

[[gnu::always_inline]] inline void insertfree(Heap& h, std::uint32_t b) {
  clearlinks(h, b);
  AddrNode* const a = h.addr;
  const std::uint32_t x = takenode(h, b);
  if (h.root == h.NIL) {
    h.root = x;
    a[b].node = static_cast<Link>(x);
    return;
  }
  const std::uint32_t t = splay<true>(h, h.root, a[b].size, x);
  if (t != x) {  // a node of this size: chained directly behind its block
    givenode(h, x);
    const std::uint32_t o = h.owner[t];
    a[b].same = a[o].same;
    if (a[o].same != NOLINK) a[a[o].same].sameprev = static_cast<Link>(b);
    a[o].same = static_cast<Link>(b);
    a[b].sameprev = static_cast<Link>(o);
    a[b].node = kNoNode;
  } else {
    a[b].node = static_cast<Link>(x);
  }
  h.root = t;
}

// Takes the root node out of the tree (its block's same-size chain being
// empty) and gives it back.
[[gnu::always_inline]] inline void removeroot(Heap& h) {
  const std::uint32_t NIL = h.NIL;
  TreeNode* const n = h.tree;
  const std::uint32_t old = h.root;
  const TreeNode& r = n[old];
  if (r.child[L] == NIL) {
    h.root = r.child[R];
  } else if (r.child[R] == NIL) {
    h.root = r.child[L];
  } else {
    const std::uint32_t l = splaymax(h, r.child[L]);
    n[l].child[R] = r.child[R];
    h.root = l;
  }
  givenode(h, old);
}

void removefree(Heap& h, std::uint32_t b) {
  const std::uint32_t NIL = h.NIL;
  TreeNode* const n = h.tree;
  AddrNode* const a = h.addr;
  const std::uint32_t size = a[b].size;
  if (h.root != NIL) h.root = splay<false>(h, h.root, size, NONE);
  const std::uint32_t root = h.root;
  if (root == NIL || n[root].size != size) {
    errorf("GMEM_removefree - BLOCK NOT IN TREE\n");
    return;
  }
  const std::uint32_t o = h.owner[root];
  if (a[o].same == NOLINK) {
    if (o != b) {
      errorf("GMEM_removefree - BLOCK NOT IN TREE\n");
      return;
    }
    removeroot(h);
  } else if (o == b) {  // the next of the chain stands for the size now
    const std::uint32_t c = a[b].same;
    h.owner[root] = static_cast<Link>(c);
    a[c].node = static_cast<Link>(root);
    a[c].sameprev = NOLINK;
  } else {
    const std::uint32_t p = a[b].sameprev;
    if (p == NOLINK || a[p].same != b) {
      errorf("GMEM_removefree - BLOCK NOT IN TREE\n");
      return;
    }
    a[p].same = a[b].same;
    if (a[b].same != NOLINK) a[a[b].same].sameprev = static_cast<Link>(p);
  }
  clearlinks(h, b);
  a[b].node = kNoNode;
}

[[gnu::always_inline]] inline std::uint32_t takespare(Heap& h) {
  const std::uint32_t d = h.spare;
  if (d == NONE) return NONE;
  h.spare = h.addr[d].base;
  return d;
}

[[gnu::always_inline]] inline void releasespare(Heap& h, std::uint32_t d) {
  h.addr[d] = AddrNode{h.spare, 0, NOLINK, NOLINK, NOLINK, NOLINK, kAllocated};
  h.spare = d;
}

[[gnu::always_inline]] inline std::uint32_t findfit(Heap& h, std::uint32_t need) {
  const std::uint32_t NIL = h.NIL;
  TreeNode* const n = h.tree;
  AddrNode* const a = h.addr;
  n[NIL].size = 0xFFFFFFFFu;
  std::uint32_t t = h.root;
  while (t != NIL && need > n[t].size) t = n[t].child[R];
  if (t == NIL) return NONE;
  const std::uint32_t root = h.root = splayspine(h, h.root, t);
  const std::uint32_t o = h.owner[root];
  if (a[o].same != NOLINK) {  // the first block chained behind the node's
    const std::uint32_t c = a[o].same;
    a[o].same = a[c].same;
    if (a[c].same != NOLINK) a[a[c].same].sameprev = static_cast<Link>(o);
    a[c].same = a[c].sameprev = NOLINK;
    return c;
  }
  // The found node is the root already: its removal needs no splay.
  removeroot(h);
  clearlinks(h, o);
  a[o].node = kNoNode;
  return o;
}

// Cuts block b at `need` bytes; the tail gets a new descriptor, free (out
// of the tree) or not as asked. NONE (and no change) when no descriptor is
// spare.
[[gnu::always_inline]] inline std::uint32_t split(Heap& h, std::uint32_t b, std::uint32_t need, bool isfree) {
  const std::uint32_t s = takespare(h);
  if (s == NONE) return NONE;
  AddrNode* const a = h.addr;
  a[s] = AddrNode{a[b].base + need, a[b].size - need, a[b].next, static_cast<Link>(b),
                  NOLINK,           NOLINK,            isfree ? kNoNode : kAllocated};
  if (a[b].next != NOLINK) a[a[b].next].prev = static_cast<Link>(s);
  a[b].next = static_cast<Link>(s);
  a[b].size = need;
  return s;
}

// The address index ----------------------------------------------------------

[[gnu::always_inline]] inline std::uint32_t slotof(const Heap& h, std::uint32_t base) {
  return ((base >> h.alignshift) * 0x9E3779B1u) >> h.slotshift;
}

[[gnu::always_inline]] inline void indexadd(Heap& h, std::uint32_t b) {
  std::uint32_t s = slotof(h, h.addr[b].base);
  while (h.slots[s] != kNoSlot) s = (s + 1) & h.slotmask;
  h.slots[s] = static_cast<std::uint16_t>(b);
}

// The slot of the allocated block at `base`, or NONE.
[[gnu::always_inline]] inline std::uint32_t indexfind(const Heap& h, std::uint32_t base) {
  for (std::uint32_t s = slotof(h, base);; s = (s + 1) & h.slotmask) {
    const std::uint16_t b = h.slots[s];
    if (b == kNoSlot) return NONE;
    if (h.addr[b].base == base) return s;
  }
}

// Empties a slot; the entries after it in its run move back over the hole
// when their home slot allows, so that no search stops short of them.
[[gnu::always_inline]] inline void indexremove(Heap& h, std::uint32_t hole) {
  const std::uint32_t mask = h.slotmask;
  for (std::uint32_t s = (hole + 1) & mask;; s = (s + 1) & mask) {
    const std::uint16_t b = h.slots[s];
    if (b == kNoSlot) break;
    const std::uint32_t home = slotof(h, h.addr[b].base);
    // The entry may fill the hole unless its home lies after the hole, up
    // to its own slot (cyclically).
    if (((s - home) & mask) >= ((s - hole) & mask)) {
      h.slots[hole] = b;
      hole = s;
    }
  }
  h.slots[hole] = kNoSlot;
}

[[gnu::always_inline]] inline void* userof(Heap& h, std::uint32_t b) { return h.region + h.addr[b].base + h.header; }

// The index slot of an allocated block from its user address, or NONE.
[[gnu::always_inline]] inline std::uint32_t slotofuser(Heap& h, void* address) {
  auto* p = static_cast<std::uint8_t*>(address);
  if (!p || p < h.region + h.datastart + h.header || p >= h.region + h.datastart + h.datasize)
    return NONE;
  const auto base = static_cast<std::uint32_t>(p - h.header - h.region);
  if (base & (h.align - 1)) return NONE;
  return indexfind(h, base);
}

[[gnu::always_inline]] inline void freeblock(Heap& h, std::uint32_t b) {
  AddrNode* const a = h.addr;
  a[b].node = kNoNode;
  const std::uint32_t prev = a[b].prev;
  if (prev != NOLINK && a[prev].node != kAllocated) {
    removefree(h, prev);
    a[prev].size += a[b].size;
    a[prev].next = a[b].next;
    if (a[prev].next != NOLINK) a[a[prev].next].prev = static_cast<Link>(prev);
    releasespare(h, b);
    b = prev;
  }
  const std::uint32_t next = a[b].next;
  if (next != NOLINK && a[next].node != kAllocated) {
    removefree(h, next);
    a[b].size += a[next].size;
    a[b].next = a[next].next;
    if (a[b].next != NOLINK) a[a[b].next].prev = static_cast<Link>(b);
    releasespare(h, next);
  }
  insertfree(h, b);
}

void resetblocks(Heap& h) {
  h.root = h.NIL;
  h.spare = NONE;
  for (int i = h.count - 1; i >= 0; i--) releasespare(h, static_cast<std::uint32_t>(i));
  const auto nil = static_cast<Link>(h.NIL);
  for (const std::uint32_t i : {h.NIL, h.HDR}) h.tree[i] = TreeNode{0, {nil, nil}};
  // The free nodes, lowest first; 0 (the null node) ends them.
  h.freenode = 0;
  for (std::uint32_t t = h.nodes; t-- > 2;) givenode(h, t);
  std::memset(h.slots, 0xFF, (h.slotmask + 1u) * sizeof *h.slots);
  const std::uint32_t b = takespare(h);
  h.addr[b] = AddrNode{h.datastart, h.datasize, NOLINK, NOLINK, NOLINK, NOLINK, kNoNode};
  h.first = b;
  insertfree(h, b);
}

std::uintptr_t roundup(std::uintptr_t v, std::uintptr_t a) { return (v + a - 1) & ~(a - 1); }

void releaseheap(Heap& h) {
  if (h.raw) std::free(h.raw);
  std::free(h.slots);
  std::free(h.tree);
  std::free(h.owner);
  h = Heap{};
}

}  // namespace

void GMEM_defineheap(int heap, HeapDesc* desc) {
  Guard g;
  if (!desc) return;
  std::uint16_t align = desc->alignment;
  if (align < 4 || (align & (align - 1)) != 0) align = 4;
  if (heap != 0) return;  // only heap 0 is ever set up

  Heap& h = g_heap;
  releaseheap(h);
  h.count = desc->descriptors;
  h.align = align;
  h.header = align;
  while ((1u << h.alignshift) < align) h.alignshift++;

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
  // The descriptors, in the room of count + 2 that they always had.
  const std::uintptr_t data = roundup(start + 32u * (h.count + 2u), align);
  if (h.count == 0 || end <= data || end - start > 0xFFFFFFFFu) {
    errorf("GMEM_defineheap - REGION TOO SMALL\n");
    releaseheap(h);
    return;
  }
  // The address index: at least twice as many slots as descriptors, so
  // that runs stay short.
  std::uint32_t bits = 4;
  while ((1u << bits) < 2u * h.count) bits++;
  h.nodes = (h.count + 1u) / 2u + 2u;
  h.slots = static_cast<std::uint16_t*>(std::malloc((std::size_t{1} << bits) * sizeof *h.slots));
  h.tree = static_cast<TreeNode*>(std::malloc(h.nodes * sizeof *h.tree));
  h.owner = static_cast<Link*>(std::malloc(h.nodes * sizeof *h.owner));
  if (!h.slots || !h.tree || !h.owner) {
    releaseheap(h);
    winFatal("Couldn't allocate game memory!\n");
    return;
  }
  h.slotmask = (1u << bits) - 1u;
  h.slotshift = 32u - bits;
  h.region = reinterpret_cast<std::uint8_t*>(start);
  h.addr = reinterpret_cast<AddrNode*>(h.region);
  h.datastart = static_cast<std::uint32_t>(data - start);
  h.datasize = static_cast<std::uint32_t>(end - data);
  for (std::uint32_t t = 0; t < h.nodes; t++) h.owner[t] = NOLINK;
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
  releaseheap(g_heap);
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
  if (h.addr[b].size > need) {
    const std::uint32_t s = split(h, b, need, true);
    if (s != NONE) insertfree(h, s);
  }
  h.addr[b].node = kAllocated;
  indexadd(h, b);
  return userof(h, b);
}

void GMEM_free(int heap, void* address) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return;
  Heap& h = *hp;
  const std::uint32_t s = slotofuser(h, address);
  if (s == NONE) {
    errorf("GMEM_free - NOT A BLOCK OF THE HEAP\n");
    return;
  }
  const std::uint32_t b = h.slots[s];
  indexremove(h, s);
  freeblock(h, b);
}

void GMEM_shrink(int heap, void* address, std::size_t newsize) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return;
  Heap& h = *hp;
  const std::uint32_t s = slotofuser(h, address);
  if (s == NONE) {
    errorf("GMEM_shrink - NOT A BLOCK OF THE HEAP\n");
    return;
  }
  const std::uint32_t b = h.slots[s];
  if (newsize > h.addr[b].size) {
    errorf("GMEM_shrink - NEW SIZE LARGER THAN BLOCK\n");
    return;
  }
  const auto need = static_cast<std::uint32_t>(roundup(newsize + h.header, h.align));
  if (need >= h.addr[b].size) return;
  const std::uint32_t t = split(h, b, need, false);
  if (t == NONE) return;  // no descriptor for the tail: the block keeps its size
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
  while (h.tree[t].child[R] != NIL) t = h.tree[t].child[R];
  return static_cast<std::int64_t>(h.tree[t].size) - h.header;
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

// Walks the tree in order; counts its nodes and the free blocks it holds.
bool checktree(Heap& h, std::uint32_t t, std::uint64_t lo, std::uint64_t hi, std::uint64_t& nodes,
               std::uint64_t& count, std::string* why, int depth) {
  if (t == h.NIL) return true;
  if (depth > 100000) return fail(why, "tree too deep (cycle?)");
  if (t < 2 || t >= h.nodes) return fail(why, "tree link out of range");
  const TreeNode& m = h.tree[t];
  const std::uint32_t o = h.owner[t];
  if (o >= h.count || h.addr[o].node != t) return fail(why, "tree node and its block disagree");
  if (m.size <= lo || m.size >= hi) return fail(why, "tree out of order or sizes repeated");
  if (h.addr[o].size != m.size) return fail(why, "tree node and its block differ in size");
  if (h.addr[o].sameprev != NOLINK) return fail(why, "tree node with a chain back link");
  nodes++;
  count++;
  std::uint32_t c = h.addr[o].same;
  std::uint32_t p = o;
  int n = 0;
  while (c != NOLINK) {
    if (c >= h.count) return fail(why, "chain link out of range");
    if (h.addr[c].size != m.size || h.addr[c].node != kNoNode) return fail(why, "bad same-size chain");
    if (h.addr[c].sameprev != p) return fail(why, "bad chain back link");
    p = c;
    count++;
    c = h.addr[c].same;
    if (++n > h.count) return fail(why, "chain cycle");
  }
  return checktree(h, m.child[L], lo, m.size, nodes, count, why, depth + 1) &&
         checktree(h, m.child[R], m.size, hi, nodes, count, why, depth + 1);
}

}  // namespace

bool GMEM_verify(int heap, std::string* why) {
  Guard g;
  Heap* hp = heapof(heap);
  if (!hp) return fail(why, "no such heap");
  Heap& h = *hp;
  std::uint64_t offset = h.datastart, freeblocks = 0, blocks = 0;
  std::uint32_t prev = NOLINK;
  bool prevfree = false;
  std::uint64_t used = 0;
  for (std::uint32_t b = h.first; b != NOLINK; b = h.addr[b].next) {
    if (b >= h.count) return fail(why, "block link out of range");
    const AddrNode& m = h.addr[b];
    const std::uint32_t size = m.size;
    if (m.base != offset) return fail(why, "gap or overlap between blocks");
    if (m.prev != prev) return fail(why, "bad previous link");
    if (size < h.header || size % h.align) return fail(why, "bad block size");
    const bool isfree = m.node != kAllocated;
    if (isfree && prevfree) return fail(why, "two free blocks touch");
    if (!isfree) {
      const std::uint32_t s = indexfind(h, m.base);
      if (s == NONE || h.slots[s] != b) return fail(why, "allocated block missing from the address index");
      used++;
    }
    freeblocks += isfree;
    prevfree = isfree;
    offset += size;
    prev = b;
    if (++blocks > h.count) return fail(why, "block list cycle");
  }
  if (offset != static_cast<std::uint64_t>(h.datastart) + h.datasize)
    return fail(why, "blocks do not cover the data area");
  std::uint64_t treenodes = 0, intree = 0;
  if (!checktree(h, h.root, 0, 0x100000000ull, treenodes, intree, why, 0)) return false;
  if (intree != freeblocks) return fail(why, "free blocks missing from the tree");
  std::uint64_t freenodes = 0;
  for (std::uint32_t t = h.freenode; t != 0; t = h.tree[t].child[L]) {
    if (t < 2 || t >= h.nodes || ++freenodes > h.nodes) return fail(why, "bad list of free tree nodes");
  }
  if (treenodes + freenodes + 2 != h.nodes) return fail(why, "tree nodes lost");
  std::uint64_t spares = 0;
  for (std::uint32_t s = h.spare; s != NONE; s = h.addr[s].base) {
    if (s >= h.count || ++spares > h.count) return fail(why, "bad spare list");
  }
  if (spares + blocks != h.count) return fail(why, "descriptors lost");
  std::uint64_t indexed = 0;
  for (std::uint32_t s = 0; s <= h.slotmask; s++) indexed += h.slots[s] != kNoSlot;
  if (indexed != used) return fail(why, "address index holds blocks that are not allocated");
  return true;
}

void* GMEM_heapalloc(std::size_t size) {
  void* p = GMEM_alloc(0, size);
  return p == GMEM_FAILED ? nullptr : p;
}

void GMEM_heapfree(void* address) {
  if (address) GMEM_free(0, address);
}
