/*
 * Hands out recursive locks from a pool that grows by whole pages, and links caller-owned nodes
 * into singly linked queues that use those locks. Queue calls that touch the links hold the
 * queue's lock through Held, find the node and its predecessor, then relink. Each alteration sets
 * QUEUE_CHANGED, which is how QUEUE_foreach, walking without the lock, learns that it must stop.
 * The key searches depend on ascending key order, which QUEUE_insertsorted keeps but the push
 * calls do not check.
 */
#include "core/queue.h"

#include <mutex>
#include <new>

#include "core/threads.h"
#include "platform/pages.h"

// Lock pool ------------------------------------------------------------------

namespace {

struct LockPool {
  // The pool is used from any thread that opens files or connections, so
  // its free list is guarded.
  std::mutex m;
  LockNode* free = nullptr;
  std::size_t growcount = 32;
  int freecount = 0;
};

LockPool& pool() {
  // Never deleted, so locks can still be returned while static objects are being destroyed at
  // exit.
  static LockPool* p = new LockPool;
  return *p;
}

// The caller holds p.m. LOCK_create already has that mutex when it needs more nodes, and a
// std::mutex cannot be taken twice by one thread, so it calls this and not LOCK_grow.
void growlocked(LockPool& p) {
  std::size_t size = p.growcount * 32;
  void* pages = virtualalloc(&size);
  if (!pages) return;
  // Counted from size as virtualalloc left it. If 1024 bytes were asked for, 4096 came back and a
  // node took 64, there would be 64 nodes, and the next request would be 64 * 32 = 2048 bytes.
  const std::size_t n = size / sizeof(LockNode);
  auto* nodes = static_cast<LockNode*>(pages);
  for (std::size_t i = n; i-- > 0;) {
    LockNode* node = &nodes[i];
    node->next = p.free;
    node->tag = LOCK_FREETAG;
    p.free = node;
    p.freecount++;
  }
  p.growcount = n;
}

}  // namespace

void LOCK_grow() {
  LockPool& p = pool();
  std::lock_guard g(p.m);
  growlocked(p);
}

LockNode* LOCK_create() {
  THREAD_notefirst();
  LockPool& p = pool();
  std::lock_guard g(p.m);
  if (!p.free) growlocked(p);
  LockNode* node = p.free;
  if (!node) return nullptr;
  p.free = node->next;
  p.freecount--;
  // The lock object exists only while the node is handed out: it is constructed here and destroyed
  // in LOCK_destroy.
  new (&node->cs) plat::RecursiveLock;
  node->next = nullptr;
  node->tag = 0;
  return node;
}

void LOCK_enter(LockNode* lock) {
  if (lock) lock->cs.enter();
}

void LOCK_leave(LockNode* lock) {
  if (lock) lock->cs.leave();
}

void LOCK_destroy(LockNode* lock) {
  // The tag turns a second destroy of a node still in the free list into a no-op.
  if (!lock || lock->tag == LOCK_FREETAG) return;
  LockPool& p = pool();
  std::lock_guard g(p.m);
  lock->cs.~RecursiveLock();
  lock->tag = LOCK_FREETAG;
  lock->next = p.free;
  p.free = lock;
  p.freecount++;
}

int LOCK_freecount() {
  LockPool& p = pool();
  std::lock_guard g(p.m);
  return p.freecount;
}

void* virtualalloc(std::size_t* size) { return plat::pages_alloc(size); }

void virtualfree(void* address) { plat::pages_free(address); }

// Queues ---------------------------------------------------------------------

namespace {

std::uint64_t keyof(QueueHead* q, QueueNode* n) {
  return q->key ? q->key(n, q->user) : reinterpret_cast<std::uintptr_t>(n);
}

// Holds the queue's lock for the length of a scope, so every return path releases it. A queue
// whose lock is null runs unguarded.
struct Held {
  explicit Held(QueueHead* q) : q(q) { LOCK_enter(q->lock); }
  ~Held() { LOCK_leave(q->lock); }
  QueueHead* q;
};

void changed(QueueHead* q) { q->flags |= QUEUE_CHANGED; }

// Unlinks `node`, whose predecessor is `prev` (null for the head).
void unlinkafter(QueueHead* q, QueueNode* prev, QueueNode* node) {
  if (prev)
    prev->next = node->next;
  else
    q->head = node->next;
  // When the last node goes, prev is null and the tail becomes null along with the head.
  if (q->tail == node) q->tail = prev;
  node->next = nullptr;
  q->count--;
  changed(q);
}

// Finds node's predecessor; false when the node is not in the queue.
bool findprev(QueueHead* q, QueueNode* node, QueueNode** prev) {
  QueueNode* p = nullptr;
  for (QueueNode* n = q->head; n; p = n, n = n->next) {
    if (n == node) {
      *prev = p;
      return true;
    }
  }
  return false;
}

QueueNode* nth(QueueHead* q, int n, QueueNode** prev) {
  if (n < 0) return nullptr;
  QueueNode* p = nullptr;
  QueueNode* node = q->head;
  for (int i = 0; node && i < n; i++) {
    p = node;
    node = node->next;
  }
  *prev = p;
  return node;
}

QueueNode* findtest(QueueHead* q, QueueTest test, std::uintptr_t argument, QueueNode** prev) {
  QueueNode* p = nullptr;
  for (QueueNode* n = q->head; n; p = n, n = n->next) {
    // A null test matches the first node, so QUEUE_findremove without a test takes the head.
    if (!test || test(n, argument)) {
      *prev = p;
      return n;
    }
  }
  return nullptr;
}

QueueNode* findkey(QueueHead* q, std::uint64_t key, QueueNode** prev) {
  QueueNode* p = nullptr;
  QueueNode* n = q->head;
  // Stops at the first key not below the one sought: among 1, 3 and 7, a search for 5 ends at 7
  // and fails. Of equal keys the first is found.
  while (n && keyof(q, n) < key) {
    p = n;
    n = n->next;
  }
  if (n && keyof(q, n) == key) {
    *prev = p;
    return n;
  }
  return nullptr;
}

}  // namespace

void QUEUE_init(QueueHead* q, QueueKey key, std::uintptr_t user) {
  q->count = 0;
  q->head = q->tail = nullptr;
  q->key = key;
  q->user = user;
  q->lock = LOCK_create();
  q->flags = QUEUE_OWNSLOCK;
}

void QUEUE_initshared(QueueHead* q, QueueKey key, std::uintptr_t user, QueueHead* other) {
  q->count = 0;
  q->head = q->tail = nullptr;
  q->key = key;
  q->user = user;
  // The lock is borrowed without QUEUE_OWNSLOCK, so QUEUE_free leaves it alone and the other queue
  // must keep it alive as long as this one uses it.
  q->lock = other ? other->lock : nullptr;
  q->flags = 0;
}

void QUEUE_free(QueueHead* q) {
  if (q->flags & QUEUE_OWNSLOCK) LOCK_destroy(q->lock);
  q->flags &= ~QUEUE_OWNSLOCK;
  q->lock = nullptr;
}

void QUEUE_pushfront(QueueHead* q, QueueNode* node) {
  if (!node) return;
  Held h(q);
  node->next = q->head;
  q->head = node;
  if (!q->tail) q->tail = node;
  q->count++;
  changed(q);
}

void QUEUE_pushback(QueueHead* q, QueueNode* node) {
  if (!node) return;
  Held h(q);
  node->next = nullptr;
  if (q->tail)
    q->tail->next = node;
  else
    q->head = node;
  q->tail = node;
  q->count++;
  changed(q);
}

QueueNode* QUEUE_popfront(QueueHead* q) {
  Held h(q);
  // Set even when the queue turns out to be empty, so a failed pop also ends a walk in progress.
  changed(q);
  QueueNode* n = q->head;
  if (n) unlinkafter(q, nullptr, n);
  return n;
}

QueueNode* QUEUE_popback(QueueHead* q) {
  Held h(q);
  changed(q);
  QueueNode* n = q->tail;
  if (!n) return nullptr;
  QueueNode* prev = nullptr;
  // Nodes have no back link, so taking the tail means walking the whole queue for its predecessor.
  findprev(q, n, &prev);
  unlinkafter(q, prev, n);
  return n;
}

void QUEUE_insertsorted(QueueHead* q, QueueNode* node) {
  if (!node) return;
  Held h(q);
  const std::uint64_t k = keyof(q, node);
  QueueNode* prev = nullptr;
  QueueNode* n = q->head;
  // Goes in front of nodes with an equal key: adding 5 to 2, 5, 5 puts it right after the 2, so
  // the newest of equals comes out first.
  while (n && keyof(q, n) < k) {
    prev = n;
    n = n->next;
  }
  node->next = n;
  if (prev)
    prev->next = node;
  else
    q->head = node;
  if (!n) q->tail = node;
  q->count++;
  changed(q);
}

int QUEUE_remove(QueueHead* q, QueueNode* node) {
  Held h(q);
  QueueNode* prev = nullptr;
  if (!node || !findprev(q, node, &prev)) return 0;
  unlinkafter(q, prev, node);
  return 1;
}

// Read without the lock, so the figure may be out of date by the time the caller uses it.
std::uint32_t QUEUE_count(QueueHead* q) { return q->count.load(); }

int QUEUE_position(QueueHead* q, QueueNode* node) {
  Held h(q);
  const std::uint64_t k = keyof(q, node);
  int i = 0;
  for (QueueNode* n = q->head; n; n = n->next, i++) {
    if (n == node) return i;
    // In ascending order the node cannot follow a larger key, so the search gives up early; equal
    // keys are still passed over.
    if (keyof(q, n) > k) return -1;
  }
  return -1;
}

std::int64_t QUEUE_headkey(QueueHead* q) {
  Held h(q);
  return q->head ? static_cast<std::int64_t>(keyof(q, q->head)) : -1;
}

QueueNode* QUEUE_find(QueueHead* q, QueueTest test, std::uintptr_t argument) {
  Held h(q);
  QueueNode* prev = nullptr;
  return findtest(q, test, argument, &prev);
}

QueueNode* QUEUE_nth(QueueHead* q, int n) {
  Held h(q);
  QueueNode* prev = nullptr;
  return nth(q, n, &prev);
}

QueueNode* QUEUE_findkey(QueueHead* q, std::uint64_t key) {
  Held h(q);
  QueueNode* prev = nullptr;
  return findkey(q, key, &prev);
}

QueueNode* QUEUE_findremove(QueueHead* q, QueueTest test, std::uintptr_t argument) {
  Held h(q);
  QueueNode* prev = nullptr;
  QueueNode* n = findtest(q, test, argument, &prev);
  if (n) unlinkafter(q, prev, n);
  return n;
}

QueueNode* QUEUE_removenth(QueueHead* q, int n) {
  Held h(q);
  QueueNode* prev = nullptr;
  QueueNode* node = nth(q, n, &prev);
  if (node) unlinkafter(q, prev, node);
  return node;
}

QueueNode* QUEUE_removekey(QueueHead* q, std::uint64_t key) {
  Held h(q);
  QueueNode* prev = nullptr;
  QueueNode* node = findkey(q, key, &prev);
  if (node) unlinkafter(q, prev, node);
  return node;
}

int QUEUE_foreach(QueueHead* q, QueueTest routine, std::uintptr_t argument) {
  std::uint32_t noted;
  QueueNode* n;
  {
    Held h(q);
    // An earlier change mark is set aside so that this walk sees only new ones, and is put back at
    // the end for any outer walk.
    noted = q->flags & QUEUE_CHANGED;
    q->flags &= ~QUEUE_CHANGED;
    n = q->head;
  }
  int calls = 0;
  while (n && !(q->flags.load() & QUEUE_CHANGED)) {
    // Read before the call, because the routine may unlink the node or put it in another queue.
    QueueNode* next = n->next;
    calls++;
    // A 0 from the routine stops the walk through the same flag as a real change. If the second of
    // three nodes returns 0, the result is 2; an empty queue gives -1.
    if (routine && !routine(n, argument)) q->flags |= QUEUE_CHANGED;
    n = next;
  }
  Held h(q);
  const int result = (q->flags & QUEUE_CHANGED) ? calls : -1;
  q->flags |= noted;
  return result;
}

int QUEUE_foreachlocked(QueueHead* q, QueueTest routine, std::uintptr_t argument) {
  Held h(q);
  // QUEUE_foreach takes the lock again inside, which works because it is recursive. Other threads
  // are kept out for the whole walk, but the routine itself can still change the queue and end it.
  return QUEUE_foreach(q, routine, argument);
}

int QUEUE_lock(QueueHead* q) {
  LOCK_enter(q->lock);
  return 0;
}

void QUEUE_unlock(QueueHead* q) { LOCK_leave(q->lock); }
