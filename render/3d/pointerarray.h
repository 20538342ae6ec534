// A growable table of pointers whose emptied entries are reused before the
// table grows. The palette-object table is built on it.
#pragma once

#include <cstdint>

struct PointerArray {
  void** items;         // block from the game heap, null when empty
  std::uint32_t count;  // entries in the block, empty ones included
  std::uint32_t step;   // entries added at each growth
};

// 1, or 0 for a null array or a step of 0.
int PARRAY_init(PointerArray* array, std::uint32_t step);
// Entry n, or null when the array is null or n is not below the count.
void* PARRAY_get(const PointerArray* array, std::uint32_t n);
// Stores the pointer in the first empty entry, growing the block by the
// step when none is empty; the index, or -1 for a null array or pointer,
// or when the block cannot grow (the array is then unchanged).
std::int32_t PARRAY_add(PointerArray* array, void* pointer);
// Empties entry n; 1, or 0 when the array is null or n is not below the
// count.
int PARRAY_remove(PointerArray* array, std::uint32_t n);
// Frees the block; the count becomes 0 and the step stays.
void PARRAY_clear(PointerArray* array);
