// String values under keys, the way the program keeps its few machine-wide
// settings (the launcher's location, the preferred 3D device).
//
// The values live in a small text file in the user's configuration folder
// (config_dir()/registry):
//
//   [KEY PATH]
//   NAME=VALUE
//
// Key paths and value names are compared without regard to letter case;
// a value is the rest of its line without the blanks around it. Lines
// starting with '#' or ';' are comments. Tests set values
// directly (registry_inject) or point to a file of their own.
#pragma once

#include <string>
#include <string_view>

namespace plat {

inline constexpr std::size_t kRegistryMaxBytes = 64 * 1024;

// Reads a value; false when the key or the value is missing, the file
// cannot be read or the value is longer than max_bytes (a diagnostic then
// goes to standard error).
bool registry_read(std::string_view key, std::string_view name, std::string* value,
                   std::size_t max_bytes = 4096);

// Parses the text of a registry file and looks a value up in it (the part
// registry_read does after reading the file).
bool registry_lookup(std::string_view text, std::string_view key, std::string_view name,
                     std::string* value);

// Values set here are found before the file's.
void registry_inject(std::string_view key, std::string_view name, std::string_view value);
void registry_clear_injected();
// The file to read; empty: config_dir()/registry.
void registry_set_file(std::string path);
std::string registry_file();

}  // namespace plat
