// Starting another program when this one ends.
#pragma once

#include <string>

namespace plat {

// Starts the program at `path` directly (no shell, no arguments) and does not
// wait for it. Only an absolute path to an existing regular file that the
// user may execute is started; false otherwise or when the start failed.
bool launch_program(const std::string& path);

}  // namespace plat
