/*
 * Hands out private anonymous mappings and records the rounded length of each under its start
 * address, because munmap needs the length while callers give back only the address.
 */
#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace plat {

namespace {

struct Regions {
  std::mutex m;
  std::map<void*, std::size_t> sizes;
};

Regions& regions() {
  static Regions* r = new Regions;
  return *r;
}

}  // namespace

std::size_t page_size() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

void* pages_alloc(std::size_t* size) {
  if (!size) return nullptr;
  const std::size_t page = page_size();
  std::size_t want = *size == 0 ? page : *size;
  if (want > SIZE_MAX - page) return nullptr;
  // With 4096-byte pages, 5000 becomes (5000 + 4095) / 4096 * 4096 = 8192; the test above keeps
  // the sum from wrapping.
  want = (want + page - 1) / page * page;
  void* p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  *size = want;
  Regions& r = regions();
  std::lock_guard g(r.m);
  r.sizes[p] = want;
  return p;
}

void pages_free(void* address) {
  if (!address) return;
  Regions& r = regions();
  std::size_t size = 0;
  {
    std::lock_guard g(r.m);
    auto it = r.sizes.find(address);
    if (it == r.sizes.end()) return;
    size = it->second;
    // Erased before the munmap: once unmapped, the address may come back from another thread's
    // mmap, whose new entry must survive.
    r.sizes.erase(it);
  }
  munmap(address, size);
}

}  // namespace plat
