// Files named by host paths (paths of this machine, not the game's names):
// joining a folder and a plain file name, and replacing a set of files all
// together or not at all.
//
// A replacement writes each new file beside its target under a temporary
// name and puts it on the medium; only when every new file is written are
// they renamed over their targets. An old target is kept under a second
// name (a hard link, no copy) until all renames are done, so that a rename
// failing half-way puts every old file back. Nothing here runs a program or
// a shell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A name that stays inside its folder: not empty, no separator ('/' or
// '\\'), not "." or "..", no NUL.
bool host_plain_name(std::string_view name);
// folder + "/" + name (a separator ending the folder stays); nothing when
// the name is not plain or the folder is
// empty.
std::optional<std::string> host_join(std::string_view folder, std::string_view name);
bool host_is_folder(const std::string& path);
bool host_is_file(const std::string& path);
// The folder holding a path ("/a/b" -> "/a", "b" -> ".", "/b" -> "/").
std::string host_parent(const std::string& path);

class HostReplacement {
 public:
  HostReplacement() = default;
  ~HostReplacement();  // an unfinished replacement is abandoned
  HostReplacement(const HostReplacement&) = delete;
  HostReplacement& operator=(const HostReplacement&) = delete;

  // Starts the next file: its temporary beside the target. False (with
  // why()) when the target is something other than a regular file or the
  // temporary cannot be made.
  bool begin(const std::string& target, bool executable);
  // Appends to the file begun last.
  bool write(const void* bytes, std::size_t count);
  // Puts the file begun last on the medium and closes it.
  bool end();
  // Renames every finished file over its target; on any failure every old
  // file is put back and the new ones removed.
  bool commit();
  // Removes every temporary; targets are left as they were.
  void abandon();
  const std::string& why() const { return why_; }

 private:
  struct Item {
    std::string target, temp, backup;
    bool existed = false, renamed = false;
  };
  std::vector<Item> items_;
  int fd_ = -1;
  std::string why_;
};

}  // namespace plat
