/*
 * Links nodes between two sentinels inside the list head, so inserting and unlinking need no
 * special case at the ends. Operations that take a Held keep the list locked until they return;
 * the bare link routines, LIST_insertsorted and the first, last and next lookups leave locking to
 * the caller. Nodes stay the caller's, except that LIST_freeall gives them back to heap 0.
 */
#include "core/lists/list.h"

#include <cstring>

#include "core/gmem.h"

namespace {

// Leaves the lock on every return path, and skips it when the head has none.
struct Held {
  explicit Held(ListHead* h) : h(h) {
    if (h->cs) h->cs->enter();
  }
  ~Held() {
    if (h->cs) h->cs->leave();
  }
  ListHead* h;
};

void makeempty(ListHead* h) {
  h->head.next = &h->tail;
  h->head.prev = nullptr;
  h->tail.next = nullptr;
  h->tail.prev = &h->head;
}

// Copying the bytes puts no alignment demand on the key's offset.
std::int32_t keyat(ListNode* n, std::size_t offset) {
  std::int32_t k;
  std::memcpy(&k, reinterpret_cast<std::uint8_t*>(n) + offset, sizeof k);
  return k;
}

}  // namespace

ListHead* LIST_create(ListHead* head) {
  bool allocated = false;
  if (!head) {
    void* mem = GMEM_alloc(0, sizeof(ListHead));
    if (mem == GMEM_FAILED) return nullptr;
    head = static_cast<ListHead*>(mem);
    allocated = true;
  }
  makeempty(head);
  head->cs = new plat::RecursiveLock;
  head->allocated = allocated;
  return head;
}

// Nodes still linked are not freed, so empty the list first if it owns them.
void LIST_destroy(ListHead* head) {
  if (!head) return;
  delete head->cs;
  head->cs = nullptr;
  if (head->allocated) GMEM_free(0, head);
}

void LIST_insertafter(ListNode* node, ListNode* added) {
  added->next = node->next;
  added->prev = node;
  // Must come before node->next is overwritten, or the old successor could no longer be reached.
  node->next->prev = added;
  node->next = added;
}

void LIST_insertbefore(ListNode* node, ListNode* added) { LIST_insertafter(node->prev, added); }

void LIST_unlink(ListNode* node) {
  // Sentinels and nodes already unlinked have a null link and are left alone; clearing both links
  // below makes a repeated unlink harmless.
  if (!node || !node->next || !node->prev) return;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  node->next = node->prev = nullptr;
}

void LIST_addhead(ListHead* head, ListNode* node) {
  Held h(head);
  LIST_insertafter(&head->head, node);
}

void LIST_addtail(ListHead* head, ListNode* node) {
  Held h(head);
  LIST_insertbefore(&head->tail, node);
}

void LIST_remove(ListHead* head, ListNode* node) {
  Held h(head);
  LIST_unlink(node);
}

ListNode* LIST_remhead(ListHead* head) {
  Held h(head);
  ListNode* n = head->head.next;
  // In an empty list this is the tail sentinel, whose next is null.
  if (!n->next) return nullptr;
  LIST_unlink(n);
  return n;
}

ListNode* LIST_remtail(ListHead* head) {
  Held h(head);
  ListNode* n = head->tail.prev;
  if (!n->prev) return nullptr;
  LIST_unlink(n);
  return n;
}

int LIST_count(ListHead* head) {
  Held h(head);
  int count = 0;
  for (ListNode* n = head->head.next; n->next; n = n->next) count++;
  return count;
}

int LIST_contains(ListHead* head, ListNode* node) {
  Held h(head);
  for (ListNode* n = head->head.next; n->next; n = n->next)
    if (n == node) return 1;
  return 0;
}

ListNode* LIST_findbytes(ListHead* head, const void* data, std::size_t offset, std::size_t length) {
  Held h(head);
  for (ListNode* n = head->head.next; n->next; n = n->next)
    if (std::memcmp(reinterpret_cast<std::uint8_t*>(n) + offset, data, length) == 0) return n;
  return nullptr;
}

void LIST_freeall(ListHead* head) {
  Held h(head);
  while (ListNode* n = head->head.next->next ? head->head.next : nullptr) {
    LIST_unlink(n);
    GMEM_free(0, n);
  }
}

void LIST_insertsorted(ListHead* head, ListNode* node, std::size_t offset, int ascending) {
  const std::int32_t k = keyat(node, offset);
  ListNode* n = head->head.next;
  for (; n->next; n = n->next) {
    const std::int32_t nk = keyat(n, offset);
    // The strict comparison places equal keys in order of arrival: a new 5 put into 3, 5, 8 lands
    // before the 8. If no key stops the loop, n is the tail and the node goes last.
    if (ascending ? nk > k : nk < k) break;
  }
  LIST_insertbefore(n, node);
}

void LIST_sort(ListHead* head, std::size_t offset, int ascending) {
  Held h(head);
  ListNode* n = head->head.next;
  // The old chain stays walkable from n, since its last node still points at the tail.
  makeempty(head);
  while (n->next) {
    // Read before the insertion overwrites the node's links.
    ListNode* next = n->next;
    LIST_insertsorted(head, n, offset, ascending);
    n = next;
  }
}

void LIST_moveall(ListHead* from, ListHead* to) {
  Held a(from);
  Held b(to);
  // Taking from the front and adding before the tail keeps the order, after whatever the target
  // already holds.
  while (ListNode* n = from->head.next->next ? from->head.next : nullptr) {
    LIST_unlink(n);
    LIST_insertbefore(&to->tail, n);
  }
}

void LIST_lock(ListHead* head) {
  if (head->cs) head->cs->enter();
}

void LIST_unlock(ListHead* head) {
  if (head->cs) head->cs->leave();
}

ListNode* LIST_first(ListHead* head) { return head->head.next->next ? head->head.next : nullptr; }

ListNode* LIST_last(ListHead* head) { return head->tail.prev->prev ? head->tail.prev : nullptr; }

// Gives null for the last node, whose next is the tail, and for an unlinked one.
ListNode* LIST_next(ListNode* node) { return node->next && node->next->next ? node->next : nullptr; }
