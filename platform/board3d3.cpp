/*
 * Keeps the later board's table in its own atomic pointer, so installing it leaves the older
 * board's table untouched.
 */
#include "platform/board3d3.h"

#include <atomic>

namespace plat::board3d {

namespace {
std::atomic<const Library3*> installed3{nullptr};
}  // namespace

const Library3* find_library3() { return installed3.load(); }

const Library3* install_library3(const Library3* library) { return installed3.exchange(library); }

bool probe_older_library() { return false; }

}  // namespace plat::board3d
