// Doubly linked lists of caller-made nodes with sentinels at both ends and
// a lock of their own. A node is a real node exactly when its next pointer
// is not null (the tail sentinel's next is null).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sync.h"

struct ListNode {
  ListNode* next;
  ListNode* prev;
};

struct ListHead {
  ListNode head;  // {first, null}
  ListNode tail;  // {null, last}
  plat::RecursiveLock* cs;
  bool allocated;  // made by LIST_create(null): LIST_destroy frees it
};

// Initialises `head` (allocated from game heap 0 when null) as an empty
// list with a new lock; null when the allocation fails.
ListHead* LIST_create(ListHead* head);
void LIST_destroy(ListHead* head);
void LIST_addhead(ListHead* head, ListNode* node);
void LIST_addtail(ListHead* head, ListNode* node);
void LIST_insertafter(ListNode* node, ListNode* added);
void LIST_insertbefore(ListNode* node, ListNode* added);
void LIST_unlink(ListNode* node);
void LIST_remove(ListHead* head, ListNode* node);
ListNode* LIST_remhead(ListHead* head);
ListNode* LIST_remtail(ListHead* head);
int LIST_count(ListHead* head);
int LIST_contains(ListHead* head, ListNode* node);
ListNode* LIST_findbytes(ListHead* head, const void* data, std::size_t offset, std::size_t length);
// Unlinks every node and frees it to game heap 0.
void LIST_freeall(ListHead* head);
// Links by the i32 key at `offset`: ascending, before the first greater
// key; descending, before the first smaller key. Not locked.
void LIST_insertsorted(ListHead* head, ListNode* node, std::size_t offset, int ascending);
void LIST_sort(ListHead* head, std::size_t offset, int ascending);
void LIST_moveall(ListHead* from, ListHead* to);
void LIST_lock(ListHead* head);
void LIST_unlock(ListHead* head);

// The first and last real nodes, or null.
ListNode* LIST_first(ListHead* head);
ListNode* LIST_last(ListHead* head);
// The real node after `node`, or null at the end.
ListNode* LIST_next(ListNode* node);
