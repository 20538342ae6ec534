/*
 * Keeps a static array of callback nodes and a linked list through the ones in use, highest
 * priority at the head. The pool must be made first, since a node asked for earlier is refused. In
 * a frame the list is sorted, the active routines run, and the frame-only nodes go back to the
 * pool.
 */
#include "softrender/swcallbacks.h"

#include <array>
#include <utility>

#include "core/debug.h"

namespace {

// `used` marks the taken array entries and `head` starts the list through them. Taking a node also
// links it and removing one also unlinks it, so the two must be changed together.
struct SwcPool {
  std::array<SwvCallbackNode, SWV_CALLBACKNODES> nodes{};
  std::array<bool, SWV_CALLBACKNODES> used{};
  bool made = false;
  SwvCallbackNode* head = nullptr;
};
SwcPool swcpool;

}  // namespace

void SWV_createcallbacks() {
  swcpool.nodes.fill({});
  swcpool.used.fill(false);
  swcpool.made = true;
  swcpool.head = nullptr;
}

void SWV_destroycallbacks() {
  swcpool.nodes.fill({});
  swcpool.used.fill(false);
  swcpool.made = false;
  swcpool.head = nullptr;
}

SwvCallbackNode* SWV_newcallback(SwvCallback routine, void* data, std::int16_t priority) {
  if (!swcpool.made) {
    errorf("SWV_newcallback - no callback pool\n");
    return nullptr;
  }
  SwvCallbackNode* node = nullptr;
  for (std::size_t i = 0; i < swcpool.nodes.size() && !node; i++)
    if (!swcpool.used[i]) {
      swcpool.used[i] = true;
      node = &swcpool.nodes[i];
    }
  if (!node) {
    errorf("SWV_newcallback - all %d callback nodes in use\n", SWV_CALLBACKNODES);
    return nullptr;
  }
  *node = {routine, data, priority, 0, false, nullptr};
  // Walking by the address of the link lets a new head go in like any other node. With 9, 5, 5, 2
  // in the list, a new 5 stops at the 2 and lands after both older 5s.
  SwvCallbackNode** at = &swcpool.head;
  while (*at && (*at)->priority >= priority) at = &(*at)->next;
  node->next = *at;
  *at = node;
  return node;
}

void SWV_removecallback(SwvCallbackNode* node) {
  if (!node) return;
  for (SwvCallbackNode** at = &swcpool.head; *at; at = &(*at)->next)
    if (*at == node) {
      *at = node->next;
      break;
    }
  // The node is found by address, so a pointer from elsewhere frees nothing. Blanking it also
  // clears `next`, which a walker must have read beforehand.
  for (std::size_t i = 0; i < swcpool.nodes.size(); i++)
    if (&swcpool.nodes[i] == node) {
      swcpool.used[i] = false;
      swcpool.nodes[i] = {};
    }
}

SwvCallbackNode* SWV_sortcallbacks() {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    // After a swap the walk goes on with the node just moved back, so 1, 5, 3 becomes 5, 3, 1 in
    // one pass. The strict compare keeps equal priorities in place and lets the loop end.
    for (SwvCallbackNode** at = &swcpool.head; *at && (*at)->next; at = &(*at)->next) {
      SwvCallbackNode* a = *at;
      SwvCallbackNode* b = a->next;
      if (a->priority < b->priority) {
        a->next = b->next;
        b->next = a;
        *at = b;
        exchanged = true;
      }
    }
  }
  return swcpool.head;
}

SwvCallbackNode* SWV_callbackhead() { return swcpool.head; }

int SWV_drawcallbacks() {
  int ran = 0;
  for (SwvCallbackNode* n = swcpool.head; n;) {
    // A routine may remove its own node; take the next one first.
    SwvCallbackNode* next = n->next;
    if (n->active && n->routine) {
      n->routine(n->data);
      ran++;
    }
    n = next;
  }
  return ran;
}

int SWV_callbackcount() {
  int n = 0;
  for (const bool u : swcpool.used) n += u;
  return n;
}

bool SWV_framecallback(SwvCallback routine, void* data, std::int16_t priority) {
  SwvCallbackNode* node = SWV_newcallback(routine, data, priority);
  if (!node) return false;
  node->active = 1;
  node->frameonly = true;
  return true;
}

void SWV_endcallbackframe() {
  for (SwvCallbackNode* n = swcpool.head; n;) {
    SwvCallbackNode* next = n->next;
    if (n->frameonly) SWV_removecallback(n);
    n = next;
  }
}

// Frame nodes go back last because the drawing still needs them; left in, they would pile up until
// the pool ran out.
int SWV_drawcallbackframe() {
  SWV_sortcallbacks();
  const int ran = SWV_drawcallbacks();
  SWV_endcallbackframe();
  return ran;
}
