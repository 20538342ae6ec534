// Whole pages of fresh memory from the system.
#pragma once

#include <cstddef>

namespace plat {

std::size_t page_size();
// Rounds *size up to whole pages, writes it back and returns zeroed
// read-write memory of that size; null on failure.
void* pages_alloc(std::size_t* size);
// Returns a region from pages_alloc; null and unknown addresses are ignored.
void pages_free(void* address);

}  // namespace plat
