#include "core/crash.h"

#include <mutex>

namespace {

// The list lives outside the game heap so that it survives a corrupt heap.
// A fixed table is enough: each key is registered at most once at a time.
struct Node {
  std::uint32_t key;
  CleanupRoutine routine;
};

constexpr int kMaxCleanups = 32;

struct CleanupList {
  std::mutex m;
  Node nodes[kMaxCleanups];
  int count = 0;  // nodes[count - 1] is the newest
};

CleanupList& list() {
  static CleanupList* l = new CleanupList;
  return *l;
}

}  // namespace

void addcleanup(std::uint32_t key, CleanupRoutine routine) {
  CleanupList& l = list();
  std::lock_guard g(l.m);
  if (l.count >= kMaxCleanups) return;  // no room: nothing is added
  l.nodes[l.count++] = Node{key, routine};
}

void removecleanup(std::uint32_t key) {
  CleanupList& l = list();
  std::lock_guard g(l.m);
  for (int i = l.count - 1; i >= 0; i--) {
    if (l.nodes[i].key == key) {
      for (int j = i; j + 1 < l.count; j++) l.nodes[j] = l.nodes[j + 1];
      l.count--;
      return;
    }
  }
}

const char* cleanupname(std::uint32_t key) {
  static const char* const names[] = {"mempc", "task",    "hardmgr", "fio",
                                      "resource", "bram", "joy",     "debug"};
  return key >= 1 && key <= 8 ? names[key - 1] : "unknown";
}

int runcleanups() {
  CleanupList& l = list();
  int ran = 0;
  for (;;) {
    Node n;
    {
      std::lock_guard g(l.m);
      if (l.count == 0) break;
      n = l.nodes[--l.count];
    }
    if (n.routine) n.routine();
    ran++;
  }
  return ran;
}

int listcleanups(std::uint32_t* keys, int max) {
  CleanupList& l = list();
  std::lock_guard g(l.m);
  int n = 0;
  for (int i = l.count - 1; i >= 0 && n < max; i--) keys[n++] = l.nodes[i].key;
  return n;
}
