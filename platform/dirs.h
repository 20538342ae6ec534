// Folders of the user and of the running program.
#pragma once

#include <string>

namespace plat {

// The folder of the running executable; empty when it cannot be told.
std::string executable_dir();
// The user's configuration folder for this program ($XDG_CONFIG_HOME/tolvar,
// else ~/.config/tolvar); empty when neither is known. Not created here.
std::string config_dir();
// The user's runtime folder ($XDG_RUNTIME_DIR when it is an absolute path,
// else the system's folder for temporary files).
std::string runtime_dir();

}  // namespace plat
