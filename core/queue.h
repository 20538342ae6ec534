// The lock pool, whole pages of memory, and counted queues of caller-owned
// nodes with an optional key order and their own (or a shared) lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/sync.h"

// A lock from the pool: a recursive critical section.
struct LockNode {
  plat::RecursiveLock cs;
  LockNode* next;      // free list
  std::uint32_t tag;   // LOCK_FREETAG while in the free list
};

inline constexpr std::uint32_t LOCK_FREETAG = 0x46524545;  // 'FREE'

LockNode* LOCK_create();
void LOCK_enter(LockNode* lock);
void LOCK_leave(LockNode* lock);
void LOCK_destroy(LockNode* lock);
void LOCK_grow();
// Nodes in the free list (for tests).
int LOCK_freecount();

void* virtualalloc(std::size_t* size);
void virtualfree(void* address);

// A queue node: its first word links to the next node. Nodes belong to the
// caller and are in at most one queue at a time.
struct QueueNode {
  QueueNode* next;
};

using QueueKey = std::uint32_t (*)(QueueNode* node, std::uintptr_t user);
using QueueTest = int (*)(QueueNode* node, std::uintptr_t argument);

inline constexpr std::uint32_t QUEUE_CHANGED = 1;
inline constexpr std::uint32_t QUEUE_OWNSLOCK = 2;

struct QueueHead {
  std::atomic<std::uint32_t> count{0};
  std::atomic<std::uint32_t> flags{0};
  QueueNode* head = nullptr;
  QueueNode* tail = nullptr;
  QueueKey key = nullptr;  // none: a node's key is its address
  std::uintptr_t user = 0;
  LockNode* lock = nullptr;
};

void QUEUE_init(QueueHead* queue, QueueKey key, std::uintptr_t user);
void QUEUE_initshared(QueueHead* queue, QueueKey key, std::uintptr_t user, QueueHead* other);
void QUEUE_free(QueueHead* queue);
void QUEUE_pushfront(QueueHead* queue, QueueNode* node);
void QUEUE_pushback(QueueHead* queue, QueueNode* node);
QueueNode* QUEUE_popfront(QueueHead* queue);
QueueNode* QUEUE_popback(QueueHead* queue);
void QUEUE_insertsorted(QueueHead* queue, QueueNode* node);
int QUEUE_remove(QueueHead* queue, QueueNode* node);
std::uint32_t QUEUE_count(QueueHead* queue);
int QUEUE_position(QueueHead* queue, QueueNode* node);
// Key of the head, or -1 when the queue is empty.
std::int64_t QUEUE_headkey(QueueHead* queue);
QueueNode* QUEUE_find(QueueHead* queue, QueueTest test, std::uintptr_t argument);
QueueNode* QUEUE_nth(QueueHead* queue, int n);
QueueNode* QUEUE_findkey(QueueHead* queue, std::uint64_t key);
QueueNode* QUEUE_findremove(QueueHead* queue, QueueTest test, std::uintptr_t argument);
QueueNode* QUEUE_removenth(QueueHead* queue, int n);
QueueNode* QUEUE_removekey(QueueHead* queue, std::uint64_t key);
// Calls routine(node, argument) for each node; -1 when the whole queue was
// walked with nothing changing and no routine returning 0, else the number
// of calls made.
int QUEUE_foreach(QueueHead* queue, QueueTest routine, std::uintptr_t argument);
int QUEUE_foreachlocked(QueueHead* queue, QueueTest routine, std::uintptr_t argument);
int QUEUE_lock(QueueHead* queue);
void QUEUE_unlock(QueueHead* queue);
