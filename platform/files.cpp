/*
 * Serves file names with drive letters and ignored letter case from a host file system. A name
 * goes through parse, which applies the current directory, then host_of, which matches its parts
 * against the disk; both run under the State lock, and the host path is then used without it. The
 * reason for a failed open, read, write or rename is kept per thread. Calls that create, write,
 * rename or delete pass disk_step, which can simulate a crash, and while Medium is on it tracks
 * which contents and names would survive a power cut.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/options.h"
#include "platform/script.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// Errno value set by this thread's file operations and read through file_error. Queries such as
// file_exists and free_space leave it alone, so it may stem from an earlier call.
thread_local int t_error = 0;

struct Drive {
  std::string host;  // root folder on the host
  std::string label;
  DriveKind kind = DriveKind::None;
};

// The lock guards the drives and the current directory, which change together: curparts means
// nothing without the curdrive it belongs to. C: is not in discs, since program_folder computes
// its root.
struct State {
  std::mutex m;
  std::map<char, Drive> discs;  // drives found by label (D: onwards)
  char curdrive = 'C';
  std::vector<std::string> curparts;  // current directory below the drive root
};

State& state() {
  static State* s = new State;
  return *s;
}

// Settings of the simulated failures. A negative number switches its failure off; zero does not,
// it means that nothing is left.
std::atomic<std::int64_t> g_budget{-1};
std::atomic<bool> g_failflush{false};
std::atomic<bool> g_failrename{false};
std::atomic<std::int64_t> g_freebytes{-1};
std::atomic<std::int64_t> g_steps{-1};

// Folds ASCII letters alone; other bytes, such as those of UTF-8 sequences, have to match exactly.
char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool same_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// Names that differ in case alone are put in byte order, so the order is total and does not depend
// on the folder's own: README comes before readme.
bool folded_less(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; i++) {
    const char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool issep(char c) { return c == '\\' || c == '/'; }

std::string exe_folder() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return p.parent_path().string();
}

std::string exe_name() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "program";
  return p.filename().string();
}

// Host root of a drive; empty when the drive does not exist. Caller holds
// the state lock.
std::string drive_root_locked(State& s, char letter) {
  letter = fold(letter);
  if (letter == 'C') return program_folder();
  auto it = s.discs.find(letter);
  return it == s.discs.end() ? std::string() : it->second.host;
}

// The entry of a host folder that a part names: the exact name when it
// exists, else the first (in folded order) that equals it with letter case
// ignored; empty when none.
std::string match_part(const std::string& folder, const std::string& part) {
  std::error_code ec;
  if (fs::exists(fs::path(folder) / part, ec)) return part;
  // Two spellings may stand side by side on the host. Asked for save.dat where Save.dat and
  // SAVE.DAT exist, the result is SAVE.DAT whatever order the folder is read in, because capitals
  // sort first.
  std::string best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (same_folded(n, part) && (best.empty() || folded_less(n, best))) best = n;
  }
  return best;
}

struct Parsed {
  char drive = 0;
  std::vector<std::string> parts;
};

// Splits a name into its drive and the parts below the drive's root, with
// "." dropped and ".." applied (never above the root). False for names that
// cannot be taken (empty drive, network names, a zero byte).
bool parse(std::string_view name, Parsed* out) {
  // The current drive and directory are read below, so the caller holds the state lock. A zero
  // byte is refused because the host calls would end the name there.
  if (name.find('\0') != std::string_view::npos) return false;
  State& s = state();
  std::vector<std::string> parts;
  std::string_view rest = name;
  char drive;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    drive = fold(rest[0]);
    rest.remove_prefix(2);
    // A drive without a separator is relative. With C:\SAVE current, C:a.txt means C:\SAVE\a.txt,
    // but D:a.txt starts at the root of D:, as one current directory is kept and not one per
    // drive.
    if (drive == s.curdrive && !(rest.size() && issep(rest[0]))) parts = s.curparts;
  } else if (rest.size() >= 2 && issep(rest[0]) && issep(rest[1])) {
    return false;  // a network path
  } else if (rest.size() && issep(rest[0])) {
    drive = s.curdrive;
  } else {
    drive = s.curdrive;
    parts = s.curparts;
  }
  std::size_t i = 0;
  // Empty pieces from doubled or trailing separators are skipped. With C:\SAVE current,
  // ..\DATA\.\x gives DATA and x; an empty name gives the current directory itself.
  while (i <= rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !issep(rest[j])) j++;
    const std::string_view p = rest.substr(i, j - i);
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!p.empty() && p != ".") {
      parts.emplace_back(p);
    }
    i = j + 1;
  }
  out->drive = drive;
  out->parts = std::move(parts);
  return true;
}

// Host path and on-disk parts of a parsed name. Caller holds the lock.
bool host_of(State& s, const Parsed& p, std::string* host, std::vector<std::string>* ondisk) {
  // A missing file or folder is no failure, because the path may be about to be created. False
  // means that the drive is unknown.
  std::string path = drive_root_locked(s, p.drive);
  if (path.empty()) return false;
  bool exists = true;
  for (const std::string& part : p.parts) {
    std::string use = part;
    // Nothing can exist below a missing part, so the disk is not searched from there on and the
    // spelling asked for is kept: SAVES\New\a.txt over an existing folder saves becomes
    // saves/New/a.txt.
    if (exists) {
      const std::string m = match_part(path, part);
      if (m.empty())
        exists = false;
      else
        use = m;
    }
    path += '/';
    path += use;
    if (ondisk) ondisk->push_back(use);
  }
  *host = path;
  return true;
}

void set_error(int e) { t_error = e; }

// One step that changes the disk; false (EIO) once the simulated crash has
// happened.
bool disk_step() {
  // With 2 steps left, two calls succeed and count down to 0, where the counter stays, so that
  // later calls fail too. A failed exchange reloads left, and the loop decides again on the fresh
  // value.
  std::int64_t left = g_steps.load();
  while (left >= 0) {
    if (left == 0) {
      set_error(EIO);
      return false;
    }
    if (g_steps.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}

const char* kind_of(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Says once per path that a special file was not opened.
void report_special(const std::string& path, mode_t mode) {
  static std::mutex* m = new std::mutex;
  static std::set<std::string>* told = new std::set<std::string>;
  std::lock_guard g(*m);
  if (!told->insert(path).second) return;
  std::fprintf(stderr, "%s is %s, not a regular file: not opened\n", path.c_str(), kind_of(mode));
  std::fflush(stderr);
}

bool read_fd(int fd, std::size_t max_bytes, std::string* out) {
  out->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) return true;
    out->append(buffer, static_cast<std::size_t>(r));
    // Stops as soon as the limit is passed and still returns true, so the content may be longer
    // than max_bytes. A caller with a real limit has to compare the size.
    if (out->size() > max_bytes) return true;
  }
}

// The power-cut model: what of the files the layer changed has reached the
// medium. Files are known by an id of the model (inode numbers come back
// after a delete); `data` holds an id's flushed contents (none: nothing
// flushed, an empty file after the cut), `names` the file each changed path
// leads to on the medium (0: no file).
struct Medium {
  std::mutex m;
  std::atomic<bool> on{false};
  // Starts at 1, since 0 stands for no file in names.
  int nextid = 1;
  // Device and inode number of a file that exists now, mapped to its id. An entry has to go when
  // its file goes, or a new file given the same inode number would inherit the old contents.
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> live;
  std::map<int, std::string> data;
  std::map<std::string, int> names;
};

Medium& medium() {
  static Medium* md = new Medium;
  return *md;
}

using FileKey = std::pair<std::uint64_t, std::uint64_t>;
FileKey keyof(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// The model's id of a live file; a file it has not met was made while it
// runs, so nothing of it is on the medium yet. Caller holds the lock.
int liveid(Medium& md, const FileKey& k) {
  auto it = md.live.find(k);
  if (it != md.live.end()) return it->second;
  const int id = md.nextid++;
  md.live[k] = id;
  return id;
}

// Notes what a path leads to on the medium before the layer first changes
// it: a file that was there before the model started is on the medium
// whole. Caller holds the lock.
void capture(Medium& md, const std::string& path) {
  // The first capture stands until sync_directory replaces it: a later look would see changes that
  // have not reached the medium.
  if (md.names.count(path)) return;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    md.names[path] = 0;
    return;
  }
  const FileKey k = keyof(st);
  // A file may already be known, for instance under another name. Its flushed contents are then
  // kept under its id, and reading it now would count unflushed bytes as saved.
  if (!md.live.count(k)) {
    const int id = md.nextid++;
    md.live[k] = id;
    std::string content;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      read_fd(fd, SIZE_MAX - 1, &content);
      ::close(fd);
    }
    md.data[id] = std::move(content);
  }
  md.names[path] = md.live[k];
}

}  // namespace

std::string program_folder() {
  const std::string& root = options().root;
  if (root.empty()) return exe_folder();
  std::error_code ec;
  // The path is made absolute and loses its trailing slashes, since callers append a slash and a
  // name: /games/x/ becomes /games/x. The root folder itself keeps its slash.
  fs::path p = fs::absolute(root, ec);
  if (ec) return root;
  std::string r = p.lexically_normal().string();
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

std::string module_file_name() { return "C:\\" + exe_name(); }

std::string command_line() { return "\"" + module_file_name() + "\""; }

std::uint32_t logical_drives() {
  State& s = state();
  std::lock_guard g(s.m);
  // Bit 0 stands for A:. C: alone gives 4, C: and D: give 12.
  std::uint32_t mask = 1u << ('C' - 'A');
  for (const auto& [letter, d] : s.discs) mask |= 1u << (letter - 'A');
  return mask;
}

DriveKind drive_kind(char letter) {
  letter = fold(letter);
  if (letter == 'C') return DriveKind::Fixed;
  State& s = state();
  std::lock_guard g(s.m);
  auto it = s.discs.find(letter);
  return it == s.discs.end() ? DriveKind::None : it->second.kind;
}

std::string volume_label(char letter) {
  letter = fold(letter);
  State& s = state();
  std::lock_guard g(s.m);
  auto it = s.discs.find(letter);
  return it == s.discs.end() ? std::string() : it->second.label;
}

// Configured folders come first and are not compared with the label; then come entries of that
// name, with case ignored, in the program folder and the usual mount folders. The first candidate
// that is a folder gets a drive letter. Returns 0 for an empty label, when nothing is found, or
// when D: to Z: are all taken.
char find_volume(std::string_view label) {
  if (label.empty()) return 0;
  std::vector<std::string> candidates;
  for (const std::string& d : options().discs) candidates.push_back(d);
  std::error_code ec;
  const std::string want(label);
  auto add_named = [&](const std::string& folder) {
    if (!fs::is_directory(folder, ec)) return;
    const std::string m = match_part(folder, want);
    if (!m.empty()) candidates.push_back(folder + "/" + m);
  };
  add_named(program_folder());
  add_named("/media");
  // Removable media are often mounted below a folder per user, as in /run/media/user/LABEL, so the
  // search goes one level deeper here.
  for (const char* base : {"/media", "/run/media"}) {
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec)) add_named(it->path().string());
    ec.clear();
  }
  add_named("/mnt");
  for (const std::string& c : candidates) {
    if (!fs::is_directory(c, ec)) continue;
    const std::string host = fs::absolute(c, ec).lexically_normal().string();
    State& s = state();
    std::lock_guard g(s.m);
    // A folder found before keeps its letter, so asking twice does not use up a second one. The
    // paths are normalised first, so that two spellings of one path compare equal.
    for (const auto& [letter, d] : s.discs)
      if (d.host == host) return letter;
    for (char letter = 'D'; letter <= 'Z'; letter++) {
      if (s.discs.count(letter)) continue;
      s.discs[letter] = Drive{host, want, DriveKind::Removable};
      return letter;
    }
    return 0;
  }
  return 0;
}

void files_reset() {
  State& s = state();
  std::lock_guard g(s.m);
  s.discs.clear();
  s.curdrive = 'C';
  s.curparts.clear();
}

// Returns a path even when nothing exists there; nullopt means an unusable name or an unknown
// drive. Takes the state lock, so it must not be called with the lock held.
std::optional<std::string> resolve(std::string_view name) {
  State& s = state();
  std::lock_guard g(s.m);
  Parsed p;
  if (!parse(name, &p)) return std::nullopt;
  std::string host;
  if (!host_of(s, p, &host, nullptr)) return std::nullopt;
  return host;
}

std::optional<std::string> full_name(std::string_view name) {
  State& s = state();
  std::lock_guard g(s.m);
  Parsed p;
  if (!parse(name, &p)) return std::nullopt;
  std::string host;
  std::vector<std::string> ondisk;
  if (!host_of(s, p, &host, &ondisk)) return std::nullopt;
  std::string r(1, p.drive);
  r += ":\\";
  for (std::size_t i = 0; i < ondisk.size(); i++) {
    if (i) r += '\\';
    r += ondisk[i];
  }
  if (!name.empty() && issep(name.back()) && !ondisk.empty()) r += '\\';
  return r;
}

std::string current_directory() {
  State& s = state();
  std::lock_guard g(s.m);
  std::string r(1, s.curdrive);
  r += ":\\";
  for (const std::string& p : s.curparts) r += p + "\\";
  return r;
}

bool set_current_directory(std::string_view name) {
  State& s = state();
  std::lock_guard g(s.m);
  Parsed p;
  std::string host;
  std::vector<std::string> ondisk;
  if (!parse(name, &p) || !host_of(s, p, &host, &ondisk)) {
    set_error(ENOENT);
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(host, ec)) {
    set_error(ENOTDIR);
    return false;
  }
  // Changed after the checks, so that a failure leaves the old directory in force. The spelling on
  // disk is stored, not the one given.
  s.curdrive = p.drive;
  s.curparts = std::move(ondisk);
  set_error(0);
  return true;
}

int file_error() { return t_error; }

FileHandle file_open(std::string_view name, unsigned access, Disposition disposition) {
  const auto host = resolve(name);
  if (!host) {
    set_error(ENOENT);
    return kNoFile;
  }
  int flags = O_CLOEXEC;
  if ((access & kRead) && (access & kWrite))
    flags |= O_RDWR;
  else if (access & kWrite)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  switch (disposition) {
    case Disposition::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case Disposition::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case Disposition::OpenExisting: break;
    case Disposition::OpenAlways: flags |= O_CREAT; break;
    case Disposition::TruncateExisting: flags |= O_TRUNC; break;
  }
  // Truncating needs a writable descriptor, so a caller that asked for less gets one open for
  // both.
  if ((flags & O_TRUNC) && !(access & kWrite)) {
    flags &= ~O_ACCMODE;
    flags |= O_RDWR;
  }
  // A special file is refused before it is opened (opening a device can
  // do something, opening a FIFO waits for its other end); the open itself
  // does not block, and the type is checked again on what was opened.
  struct stat st;
  if (::stat(host->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (!S_ISDIR(st.st_mode)) report_special(*host, st.st_mode);
    set_error(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
    return kNoFile;
  }
  const bool changes = (flags & (O_CREAT | O_TRUNC)) != 0;
  if (changes && !disk_step()) return kNoFile;
  Medium& md = medium();
  std::unique_lock<std::mutex> modelling;
  // capture has to run before the open, which may truncate the file and so destroy the contents it
  // records. The lock is held until the function ends, to keep other modelled changes out in
  // between.
  if (md.on.load() && (changes || (access & kWrite))) {
    modelling = std::unique_lock(md.m);
    capture(md, *host);
  }
  const int fd = ::open(host->c_str(), flags | O_NONBLOCK, 0644);
  if (fd < 0) {
    set_error(errno);
    return kNoFile;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder) report_special(*host, st.st_mode);
    ::close(fd);
    set_error(folder ? EISDIR : ENXIO);
    return kNoFile;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (modelling) liveid(md, keyof(st));
  set_error(0);
  return fd;
}

bool file_close(FileHandle file) {
  if (file < 0 || ::close(file) != 0) {
    set_error(file < 0 ? EBADF : errno);
    return false;
  }
  set_error(0);
  return true;
}

// Short reads are continued until count bytes or the end of the file. Reaching the end is a
// success, so a caller has to compare moved with count; after an error moved tells how much had
// arrived.
bool file_read(FileHandle file, void* buffer, std::size_t count, std::size_t* moved) {
  std::size_t done = 0;
  auto* p = static_cast<std::uint8_t*>(buffer);
  while (done < count) {
    const ssize_t r = ::read(file, p + done, count - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      set_error(errno);
      if (moved) *moved = done;
      return false;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  if (moved) *moved = done;
  set_error(0);
  return true;
}

bool file_write(FileHandle file, const void* buffer, std::size_t count, std::size_t* moved) {
  if (moved) *moved = 0;
  if (!disk_step()) return false;
  std::size_t allowed = count;
  bool full = false;
  std::int64_t budget = g_budget.load();
  // Reserves bytes of the budget before writing them, so that two threads cannot spend the same
  // ones. With a budget of 100, a write of 60 leaves 40; the next write of 60 puts 40 bytes in the
  // file and then fails with ENOSPC, as on a disk that fills up.
  while (budget >= 0) {
    const std::int64_t take = std::min<std::int64_t>(budget, static_cast<std::int64_t>(count));
    if (g_budget.compare_exchange_weak(budget, budget - take)) {
      allowed = static_cast<std::size_t>(take);
      full = allowed < count;
      break;
    }
  }
  std::size_t done = 0;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  while (done < allowed) {
    const ssize_t r = ::write(file, p + done, allowed - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      set_error(errno);
      if (moved) *moved = done;
      return false;
    }
    done += static_cast<std::size_t>(r);
  }
  if (moved) *moved = done;
  if (full) {
    set_error(ENOSPC);
    return false;
  }
  set_error(0);
  return true;
}

std::int64_t file_seek(FileHandle file, std::int64_t offset, SeekFrom from) {
  const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(file, static_cast<off_t>(offset), whence);
  if (r < 0) {
    set_error(errno);
    return -1;
  }
  set_error(0);
  return r;
}

std::int64_t file_size(FileHandle file) {
  struct stat st;
  if (::fstat(file, &st) != 0) {
    set_error(errno);
    return -1;
  }
  set_error(0);
  return st.st_size;
}

// Makes the current position the end: the file is cut there, or filled with zeros up to it when
// the position lies beyond the old end.
bool file_set_end(FileHandle file) {
  if (!disk_step()) return false;
  const off_t at = ::lseek(file, 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(file, at) != 0) {
    set_error(errno);
    return false;
  }
  set_error(0);
  return true;
}

bool file_owner_only(FileHandle file) {
  if (::fchmod(file, S_IRUSR | S_IWUSR) != 0) {
    set_error(errno);
    return false;
  }
  return true;
}

bool file_flush(FileHandle file) {
  if (g_failflush.load()) {
    set_error(EIO);
    return false;
  }
  if (!disk_step()) return false;
  if (::fsync(file) != 0) {
    set_error(errno);
    return false;
  }
  // The model follows once the real fsync has succeeded. The contents alone become durable here,
  // while the name waits for sync_directory.
  Medium& md = medium();
  if (md.on.load()) {
    std::lock_guard g(md.m);
    // Read back through a handle of its own (the file may be open for
    // writing only).
    struct stat st;
    const std::string link = "/proc/self/fd/" + std::to_string(file);
    // Opening the link in /proc gives a separate file position, so the caller's own is not moved.
    const int fd = ::open(link.c_str(), O_RDONLY | O_CLOEXEC);
    std::string content;
    if (fd >= 0 && ::fstat(file, &st) == 0 && read_fd(fd, SIZE_MAX - 1, &content))
      md.data[liveid(md, keyof(st))] = std::move(content);
    if (fd >= 0) ::close(fd);
  }
  set_error(0);
  return true;
}

void* file_map(FileHandle file, std::size_t size, bool writable) {
  if (size == 0) {
    set_error(EINVAL);
    return nullptr;
  }
  // A private mapping can be written too, but the changes stay in memory. A shared one needs a
  // file opened for reading and writing, and what is written through it passes neither disk_step
  // nor the write budget. Touching a page wholly beyond the end of the file raises SIGBUS.
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, writable ? MAP_SHARED : MAP_PRIVATE, file, 0);
  if (p == MAP_FAILED) {
    set_error(errno);
    return nullptr;
  }
  set_error(0);
  return p;
}

void file_unmap(void* address, std::size_t size) {
  if (address && size) ::munmap(address, size);
}

bool file_exists(std::string_view name) {
  const auto host = resolve(name);
  std::error_code ec;
  return host && fs::is_regular_file(*host, ec);
}

bool directory_exists(std::string_view name) {
  const auto host = resolve(name);
  std::error_code ec;
  return host && fs::is_directory(*host, ec);
}

bool file_delete(std::string_view name) {
  const auto host = resolve(name);
  std::error_code ec;
  if (!host || !fs::is_regular_file(*host, ec)) {
    set_error(ENOENT);
    return false;
  }
  if (!disk_step()) return false;
  Medium& md = medium();
  std::unique_lock<std::mutex> modelling;
  struct stat st{};
  if (md.on.load()) {
    modelling = std::unique_lock(md.m);
    // This and the next call need the file while it still exists: its contents for the medium and
    // its identity for the entry dropped below.
    capture(md, *host);
    ::stat(host->c_str(), &st);
  }
  if (::unlink(host->c_str()) != 0) {
    set_error(errno);
    return false;
  }
  // The path keeps its entry in names, so a power cut before sync_directory brings the file back.
  if (modelling) md.live.erase(keyof(st));
  set_error(0);
  return true;
}

// The new name is matched against the disk as well: renaming to SAVE.DAT where save.dat exists
// replaces save.dat and keeps that spelling.
bool file_rename(std::string_view from, std::string_view to) {
  if (g_failrename.load()) {
    set_error(EIO);
    return false;
  }
  const auto a = resolve(from);
  const auto b = resolve(to);
  if (!a || !b) {
    set_error(ENOENT);
    return false;
  }
  if (!disk_step()) return false;
  Medium& md = medium();
  std::unique_lock<std::mutex> modelling;
  struct stat before{};
  bool replaced = false;
  if (md.on.load()) {
    modelling = std::unique_lock(md.m);
    capture(md, *a);
    capture(md, *b);
    replaced = ::stat(b->c_str(), &before) == 0;
  }
  if (::rename(a->c_str(), b->c_str()) != 0) {
    set_error(errno);
    return false;
  }
  // The file the new name replaced is gone (its inode number may come back).
  struct stat after{};
  if (modelling && replaced && ::stat(b->c_str(), &after) == 0 && keyof(after) != keyof(before))
    md.live.erase(keyof(before));
  set_error(0);
  return true;
}

bool make_directory(std::string_view name) {
  const auto host = resolve(name);
  if (!host) {
    set_error(ENOENT);
    return false;
  }
  if (!disk_step()) return false;
  if (::mkdir(host->c_str(), 0755) != 0) {
    set_error(errno);
    return false;
  }
  set_error(0);
  return true;
}

bool sync_directory(std::string_view name) {
  const auto host = resolve(name);
  if (!host) {
    set_error(ENOENT);
    return false;
  }
  std::string folder = *host;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!disk_step()) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    set_error(errno);
    return false;
  }
  const int r = ::fsync(fd);
  const int e = errno;
  ::close(fd);
  // Some file systems cannot sync a folder and answer with these codes, which counts as done.
  if (r != 0 && e != EINVAL && e != ENOTSUP) {
    set_error(e);
    return false;
  }
  Medium& md = medium();
  if (md.on.load()) {
    std::lock_guard g(md.m);
    // Names in this folder now lead to the files they have at this moment. For a save written to
    // tmp, flushed and renamed over save, a cut before this step restores the old save; after it,
    // save keeps the new contents.
    for (auto& [path, id] : md.names) {
      if (fs::path(path).parent_path() != fs::path(folder)) continue;
      struct stat st;
      id = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? liveid(md, keyof(st)) : 0;
    }
  }
  set_error(0);
  return true;
}

std::string special_file_kind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return kind_of(st.st_mode);
}

// Works on host paths and leaves file_error alone. On failure text is untouched and why tells the
// reason; an empty why means that the file does not exist, so a caller can tell an absent file
// from an unreadable one.
bool read_host_file(const std::string& path, std::size_t max_bytes, std::string* text, std::string* why,
                    bool allow_pipe) {
  std::string reason;
  auto fail = [&](std::string r) {
    if (why) *why = std::move(r);
    return false;
  };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return fail(errno == ENOENT || errno == ENOTDIR ? std::string() : path + ": " + std::strerror(errno));
  const bool pipe = S_ISFIFO(st.st_mode) && allow_pipe;
  if (!S_ISREG(st.st_mode) && !pipe) return fail(path + " is " + kind_of(st.st_mode) + ", not a regular file");
  // A pipe is opened to be read to its end; anything else without waiting.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (pipe ? 0 : O_NONBLOCK));
  if (fd < 0) return fail(path + ": " + std::strerror(errno));
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (pipe && S_ISFIFO(st.st_mode)))) {
    ::close(fd);
    return fail(path + " is " + kind_of(st.st_mode) + ", not a regular file");
  }
  if (!pipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string content;
  const bool ok = read_fd(fd, max_bytes, &content);
  const int e = errno;
  ::close(fd);
  if (!ok) return fail(path + ": " + std::strerror(e));
  // read_fd may have stopped just past the limit: with a limit of 10, a file of 10 bytes is
  // accepted and one of 11 is refused.
  if (content.size() > max_bytes) return fail(path + " is larger than " + std::to_string(max_bytes) + " bytes");
  if (text) *text = std::move(content);
  if (why) why->clear();
  return true;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // "x.*" also matches "x": a trailing ".*" stands for "any extension or none".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      wildcard_match(pattern.substr(0, pattern.size() - 2), name))
    return true;
  // Walks both strings and, on a mismatch, returns to the last star and lets it take one byte
  // more. For a*c against abcc, the star first takes nothing, then b, and at the surplus c it
  // grows to bc, which matches. Earlier stars need no second try, so one position is enough.
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      p++;
      n++;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') p++;
  return p == pattern.size();
}

std::vector<DirEntry> list_directory(std::string_view pattern) {
  std::vector<DirEntry> out;
  std::size_t cut = pattern.size();
  while (cut > 0 && !issep(pattern[cut - 1]) && !(cut == 2 && pattern[1] == ':')) cut--;
  const std::string_view folder = pattern.substr(0, cut);
  const std::string_view last = pattern.substr(cut);
  State& s = state();
  std::string host;
  bool root;
  {
    std::lock_guard g(s.m);
    Parsed p;
    if (!parse(folder.empty() ? std::string_view(".") : folder, &p)) return out;
    if (!host_of(s, p, &host, nullptr)) return out;
    root = p.parts.empty();
  }
  std::error_code ec;
  if (!fs::is_directory(host, ec)) return out;
  for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
    DirEntry e;
    e.name = it->path().filename().string();
    if (!wildcard_match(last, e.name)) continue;
    e.directory = it->is_directory(ec);
    if (!e.directory) {
      // An entry whose size cannot be read, such as a dangling link, is listed with size 0 and
      // does not end the listing.
      const auto sz = it->file_size(ec);
      e.size = ec ? 0 : sz;
      ec.clear();
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return folded_less(a.name, b.name); });
  // The dot entries are not sorted but put in front, and the root of a drive has none. A pattern
  // of *.txt leaves them out, * and *.* bring them.
  if (!root) {
    std::vector<DirEntry> dots;
    for (const char* d : {".", ".."})
      if (wildcard_match(last, d)) dots.push_back(DirEntry{d, 0, true});
    out.insert(out.begin(), dots.begin(), dots.end());
  }
  return out;
}

namespace {

// The nearest existing folder at or above a host path.
std::string existing_above(std::string host) {
  std::error_code ec;
  fs::path p(host);
  while (!p.empty() && !fs::exists(p, ec)) {
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return p.empty() ? std::string("/") : p.string();
}

}  // namespace

bool free_space(std::string_view name, std::uint64_t* bytes) {
  const auto host = resolve(name);
  if (!host) return false;
  // Three sources in order: the simulated figure, the script of a headless run, the real disk. The
  // first that has a usable value decides.
  if (const std::int64_t forced = g_freebytes.load(); forced >= 0) {
    if (bytes) *bytes = static_cast<std::uint64_t>(forced);
    return true;
  }
  // A headless run's script may fix the figure, so that what a screen shows
  // of it repeats on every machine.
  if (options().headless)
    if (const auto lines = script_events("freespace"); !lines.empty() && lines.front()->args.size() == 1) {
      std::uint64_t kb = 0;
      // The figure counts units of 1024 bytes, so 2048 gives 2097152. One that script_number
      // refuses falls through to the real disk.
      if (script_number(lines.front()->args[0], 4294967295u, &kb)) {
        if (bytes) *bytes = kb * 1024u;
        return true;
      }
    }
  struct statvfs v;
  if (::statvfs(existing_above(*host).c_str(), &v) != 0) return false;
  if (bytes) *bytes = static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize;
  return true;
}

std::uint32_t sector_size(std::string_view name) {
  const auto host = resolve(name);
  if (!host) return 0;
  struct statvfs v;
  if (::statvfs(existing_above(*host).c_str(), &v) != 0) return 0;
  // This is the block size the file system reports, not the sector size of the device; a failure
  // gives 0.
  return static_cast<std::uint32_t>(v.f_bsize);
}

void set_file_faults(const FileFaults& faults) {
  g_budget.store(faults.write_budget);
  g_failflush.store(faults.fail_flush);
  g_failrename.store(faults.fail_rename);
  g_freebytes.store(faults.free_bytes);
  g_steps.store(faults.steps_before_crash);
  // Each call starts the model afresh, even one that was running. What a path holds when it is
  // first changed afterwards counts as being on the medium.
  Medium& md = medium();
  std::lock_guard g(md.m);
  md.live.clear();
  md.data.clear();
  md.names.clear();
  md.on.store(faults.model_power_cut);
}

void file_power_cut() {
  Medium& md = medium();
  std::lock_guard g(md.m);
  for (const auto& [path, id] : md.names) {
    struct stat st;
    // The file is removed first, so that the contents below go into a new one; a handle still open
    // keeps the old file and cannot write into the restored one.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    if (id == 0) continue;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    // An id without flushed contents gets an empty string here, which leaves an empty file.
    const std::string& content = md.data[id];
    for (std::size_t done = 0; done < content.size();) {
      const ssize_t w = ::write(fd, content.data() + done, content.size() - done);
      if (w <= 0) break;
      done += static_cast<std::size_t>(w);
    }
    ::close(fd);
  }
  md.live.clear();
  md.data.clear();
  md.names.clear();
  md.on.store(false);
  // The disk accepts changes again, as after a restart; the other simulated failures stay set.
  g_steps.store(-1);
}

// Reports what is left, not what was set: after a budget of 100 and a write of 60 it gives 40.
FileFaults file_faults() {
  FileFaults f;
  f.write_budget = g_budget.load();
  f.fail_flush = g_failflush.load();
  f.fail_rename = g_failrename.load();
  f.free_bytes = g_freebytes.load();
  f.steps_before_crash = g_steps.load();
  f.model_power_cut = medium().on.load();
  return f;
}

}  // namespace plat
