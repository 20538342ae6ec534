/*
 * Keeps a table of pointers whose indexes stay valid while it grows: a null entry marks a free
 * place, adding fills the first one, and a full table is copied into a larger heap block.
 */
#include "render/3d/pointerarray.h"

#include <cstring>
#include <limits>

#include "core/debug.h"
#include "core/gmem.h"

int PARRAY_init(PointerArray* array, std::uint32_t step) {
  if (!array || step == 0) return 0;
  array->items = nullptr;
  array->count = 0;
  array->step = step;
  return 1;
}

void* PARRAY_get(const PointerArray* array, std::uint32_t n) {
  if (!array || n >= array->count || !array->items) return nullptr;
  return array->items[n];
}

std::int32_t PARRAY_add(PointerArray* array, void* pointer) {
  if (!array || !pointer) return -1;
  for (std::uint32_t i = 0; i < array->count; i++) {
    if (!array->items[i]) {
      array->items[i] = pointer;
      return static_cast<std::int32_t>(i);
    }
  }
  // Indexes are returned as i32: the table never grows past that.
  const std::uint64_t grown = static_cast<std::uint64_t>(array->count) + array->step;
  if (array->step == 0 || grown > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    errorf("PARRAY_add - TABLE FULL\n");
    return -1;
  }
  void* mem = GMEM_alloc(0, grown * sizeof(void*));
  if (mem == GMEM_FAILED) {
    errorf("PARRAY_add - OUT OF MEMORY\n");
    return -1;
  }
  auto** items = static_cast<void**>(mem);
  // Null is the mark of a free entry, so the new tail has to be cleared: with 4 entries full and a
  // step of 4, the pointer goes to index 4, and 5 to 7 wait as free.
  std::memset(items, 0, grown * sizeof(void*));
  if (array->items) {
    std::memcpy(items, array->items, array->count * sizeof(void*));
    GMEM_free(0, array->items);
  }
  const std::uint32_t index = array->count;
  array->items = items;
  array->count = static_cast<std::uint32_t>(grown);
  items[index] = pointer;
  return static_cast<std::int32_t>(index);
}

// Neither shrinks the count nor moves other entries, so indexes already handed out keep their
// meaning.
int PARRAY_remove(PointerArray* array, std::uint32_t n) {
  if (!array || n >= array->count || !array->items) return 0;
  array->items[n] = nullptr;
  return 1;
}

void PARRAY_clear(PointerArray* array) {
  if (!array) return;
  if (array->items) GMEM_free(0, array->items);
  array->items = nullptr;
  array->count = 0;
}
