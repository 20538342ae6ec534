// File services in the form a program written for drive-lettered, case-
// blind file systems expects.
//
// Names are given in that form: parts separated by backslashes (slashes
// work too), any letter case, optionally led by a drive letter and a colon.
// Drive C: is the program folder (RunOptions::root, else the folder of the
// executable); further drives appear when a volume is found by its label
// (find_volume). A name without a drive is taken from the current
// directory; one that starts with a separator from the root of the current
// drive. Every part is matched to what is on disk with letter case ignored;
// parts that do not exist keep the case given (so new files get it). ".."
// never climbs above the root of a drive, so no name reaches a folder
// outside the drives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The program folder on the host (no trailing slash).
std::string program_folder();
// The program's own file in the drive-lettered form, "C:\<name>".
std::string module_file_name();
// The command line in that form: the program's file in double quotes. The
// run options are not part of it (they are parsed by the program's main).
std::string command_line();

enum class DriveKind { None, Fixed, Removable };

// Drives present, bit n for drive 'A' + n.
std::uint32_t logical_drives();
DriveKind drive_kind(char letter);
// The label of a drive's volume; empty when it has none.
std::string volume_label(char letter);
// Looks for a volume with this label (letter case ignored), in order: the
// folders of RunOptions::discs (each taken as the volume whatever its name),
// a folder named like the label beside the program folder, and a mounted
// volume of that name under /media, /media/<user>, /run/media/<user> and
// /mnt. A volume found gets a removable drive (D: onwards; the same volume
// keeps its letter). The drive letter, or 0 when none holds the label.
char find_volume(std::string_view label);
// Forgets the drives found and resets the current directory (for tests).
void files_reset();

// The host path a name stands for; empty when its drive does not exist.
std::optional<std::string> resolve(std::string_view name);
// The name made absolute in drive-lettered form with backslashes, "." and
// ".." taken out, and each existing part in the letter case it has on disk.
std::optional<std::string> full_name(std::string_view name);

std::string current_directory();  // drive-lettered, ends in a backslash
bool set_current_directory(std::string_view name);

// Open files. A handle is a small non-negative number; -1 is none.
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

inline constexpr unsigned kRead = 1;
inline constexpr unsigned kWrite = 2;

enum class Disposition {
  CreateNew,         // fails when the file exists
  CreateAlways,      // creates or empties
  OpenExisting,      // fails when missing
  OpenAlways,        // opens or creates
  TruncateExisting,  // empties an existing file; fails when missing
};

// The last failure of a file call on this thread (an errno value), 0 after
// a call that worked.
int file_error();

// Only regular files open: a folder, a FIFO, a device or a socket in place
// of a file is refused (EISDIR, or ENXIO with a line on standard error that
// names it), and nothing blocks on one.
FileHandle file_open(std::string_view name, unsigned access, Disposition disposition);
bool file_close(FileHandle file);
// Transfers at the file's position, which advances. *moved (may be null)
// gets the bytes moved; false on a failure.
bool file_read(FileHandle file, void* buffer, std::size_t count, std::size_t* moved);
bool file_write(FileHandle file, const void* buffer, std::size_t count, std::size_t* moved);
enum class SeekFrom { Start, Current, End };
// The new position, or -1.
std::int64_t file_seek(FileHandle file, std::int64_t offset, SeekFrom from);
std::int64_t file_size(FileHandle file);
// Ends the file at its current position.
bool file_set_end(FileHandle file);
// Puts what was written on the medium.
bool file_flush(FileHandle file);
// Lets only the file's owner read and write it (other users get nothing).
bool file_owner_only(FileHandle file);

// The whole file in memory (at least `size` bytes of it); null on failure.
// A writable view writes through to the file; a read-only one may still be
// written, but only into a private copy that leaves the file alone. Unmap
// with the same size.
void* file_map(FileHandle file, std::size_t size, bool writable);
void file_unmap(void* address, std::size_t size);

bool file_exists(std::string_view name);
bool directory_exists(std::string_view name);
bool file_delete(std::string_view name);
// Renames, replacing a file of the new name in one step.
bool file_rename(std::string_view from, std::string_view to);
bool make_directory(std::string_view name);
// Puts a folder's entries (names created, renamed or deleted in it) on the
// medium; a file system that cannot do it for folders counts as done.
bool sync_directory(std::string_view name);

// Reads a whole host file (a path of this machine, not a game name) of at
// most max_bytes. A folder, a device or a socket is refused, as is a FIFO
// unless pipes are allowed (a pipe is then read to its end), and nothing
// blocks on the check. False with the reason in *why; *why is empty when
// the file does not exist.
bool read_host_file(const std::string& path, std::size_t max_bytes, std::string* text, std::string* why,
                    bool allow_pipe = false);
// What a host path is when it is not a regular file ("a folder", "a FIFO",
// "a device", "a socket"), else empty.
std::string special_file_kind(const std::string& path);
struct DirEntry {
  std::string name;  // as stored
  std::uint64_t size = 0;
  bool directory = false;
};
// The entries of a folder whose names match the last part of the pattern
// ('*' any run of characters, '?' one character, letter case ignored; "*.*"
// matches every name, with or without a dot). Like the system the programs
// were written for, a folder that is not a drive root lists "." and ".."
// first when the pattern matches them; the rest follow in name order with
// letter case ignored. Empty when the folder does not exist.
std::vector<DirEntry> list_directory(std::string_view pattern);
bool wildcard_match(std::string_view pattern, std::string_view name);

// Free bytes of the volume that holds the name (its drive's root when it
// does not exist yet); false when it cannot be queried.
bool free_space(std::string_view name, std::uint64_t* bytes);
// The transfer unit of the volume; 0 when it cannot tell.
std::uint32_t sector_size(std::string_view name);

// Test hook for the write path: faults to simulate.
struct FileFaults {
  // Bytes that writes may still put on disk; a write past it puts what fits
  // and fails as a full disk does. -1: no limit.
  std::int64_t write_budget = -1;
  bool fail_flush = false;
  bool fail_rename = false;
  // Free bytes every volume reports; -1: the real figure.
  std::int64_t free_bytes = -1;
  // A crash: the steps that change the disk (creating or emptying a file
  // at its open, writes, flushes, renames, deletes, new folders and folder
  // syncs) that still take effect; every later one fails (EIO) and changes
  // nothing, as if the machine had stopped. -1: no crash.
  std::int64_t steps_before_crash = -1;
  // A power cut to come: while set, the layer keeps what has reached the
  // medium (file contents when flushed, names when their folder is synced)
  // for file_power_cut. Setting the faults again starts afresh.
  bool model_power_cut = false;
};
void set_file_faults(const FileFaults& faults);
FileFaults file_faults();
// The power cut: every file the layer changed while model_power_cut was set
// is put back to what had reached the medium (a name not synced into its
// folder is gone or back to its old file, contents not flushed are lost).
// Ends the model and any crash.
void file_power_cut();

}  // namespace plat
