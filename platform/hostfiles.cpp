/*
 * Path helpers and an all-or-nothing replacement of a set of files. For each file the caller runs
 * begin, then write as often as needed, then end; commit finishes the set and abandon drops it.
 * One descriptor serves the whole set, so just the file begun last can be written, and begin or
 * commit finishes a file still open. Failures return false and leave a text for why(). Both commit
 * and abandon empty the list, so the object can then take a new set.
 */
#include "platform/hostfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

bool host_plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 makes the NUL part of the searched set; a plain C string would stop
  // before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> host_join(std::string_view folder, std::string_view name) {
  if (folder.empty() || !host_plain_name(name)) return std::nullopt;
  std::string r(folder);
  r += '/';  // a folder ending in a separator keeps it ("%s/%s")
  r += name;
  return r;
}

bool host_is_folder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as a folder.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool host_is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Purely textual: a trailing slash is not skipped, so "/a/b/" gives "/a/b".
std::string host_parent(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

HostReplacement::~HostReplacement() { abandon(); }

bool HostReplacement::begin(const std::string& target, bool executable) {
  if (fd_ >= 0) end();
  struct stat st;
  Item item;
  item.target = target;
  // lstat does not follow links, so a symbolic link is refused here and never replaced by the
  // rename.
  if (lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      why_ = target + " is not a regular file";
      return false;
    }
    item.existed = true;
  }
  std::string pattern = target + ".new-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  fd_ = mkostemp(buf.data(), O_CLOEXEC);
  if (fd_ < 0) {
    why_ = target + ": " + std::strerror(errno);
    return false;
  }
  item.temp = buf.data();
  // mkostemp creates the file for its owner alone; the mode set here is carried to the target by
  // the rename.
  fchmod(fd_, executable ? 0755 : 0644);
  items_.push_back(std::move(item));
  return true;
}

bool HostReplacement::write(const void* bytes, std::size_t count) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const char*>(bytes);
  // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
  while (count) {
    const ssize_t n = ::write(fd_, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why_ = items_.back().target + ": " + std::strerror(n < 0 ? errno : ENOSPC);
      return false;
    }
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool HostReplacement::end() {
  if (fd_ < 0) return false;
  const bool synced = fsync(fd_) == 0;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed) {
    why_ = items_.back().target + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool HostReplacement::commit() {
  if (fd_ >= 0 && !end()) {
    abandon();
    return false;
  }
  bool ok = true;
  // Keep each old file under a second name first.
  for (Item& it : items_) {
    if (!it.existed) continue;
    // Reuses the temporary's six random characters: "f.new-a1B2c3" gives "f.old-a1B2c3".
    it.backup = it.target + ".old-" + it.temp.substr(it.temp.size() - 6);
    if (link(it.target.c_str(), it.backup.c_str()) != 0) {
      why_ = it.target + ": " + std::strerror(errno);
      it.backup.clear();
      ok = false;
      break;
    }
  }
  for (Item& it : items_) {
    if (!ok) break;
    if (rename(it.temp.c_str(), it.target.c_str()) != 0) {
      why_ = it.target + ": " + std::strerror(errno);
      ok = false;
      break;
    }
    it.renamed = true;
  }
  if (!ok) {
    // Put every old file back.
    for (Item& it : items_) {
      if (it.renamed) {
        if (it.existed)
          rename(it.backup.c_str(), it.target.c_str());
        else
          unlink(it.target.c_str());
        it.renamed = false;
        // Clearing the name keeps the cleanup below from unlinking a backup that could not be
        // renamed back.
        it.backup.clear();
      }
    }
  }
  for (Item& it : items_) {
    if (!it.backup.empty()) unlink(it.backup.c_str());
    if (!it.renamed) unlink(it.temp.c_str());
  }
  if (!items_.empty()) {
    // Renames are recorded in the folder, so it is synced too; this needs the first item and must
    // come before the list is cleared.
    const int dir = open(host_parent(items_.front().target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  items_.clear();
  return ok;
}

void HostReplacement::abandon() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  for (const Item& it : items_)
    if (!it.renamed) unlink(it.temp.c_str());
  items_.clear();
}

}  // namespace plat
