/*
 * Holds one process-wide pointer to the installed table, swapped atomically; the caller keeps
 * ownership of the table.
 */
#include "platform/board3d.h"

#include <atomic>

namespace plat::board3d {

namespace {
std::atomic<const Library*> installed{nullptr};
}  // namespace

const Library* find_library() { return installed.load(); }

const Library* install_library(const Library* library) { return installed.exchange(library); }

}  // namespace plat::board3d
