/*
 * Lists, checks, saves, loads and opens roster files in one folder under the data folder. The
 * listing functions share one scan that accepts only files passing RFILE_check, so an index means
 * the same file to RFILE_name and RFILE_size as long as the folder does not change. Saving writes
 * a dated copy of the open rosters under a temporary name and then renames it. Loading parses into
 * a separate set and replaces the open one only after its layout has been matched.
 */
#include "leaguescreens/rfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "core/debug.h"
#include "core/save/savenotice.h"
#include "core/files/io.h"
#include "core/files/pack.h"
#include "core/files/paths.h"
#include "league/roster.h"
#include "league/rosterfile.h"
#include "leaguescreens/rostrules.h"
#include "platform/date.h"
#include "platform/files.h"

namespace {

// Relative to the data folder, the form the roster and pack readers are given; the platform file
// calls get the full path from folder().
constexpr const char* kFolder = "ROSTERS\\";

// The name buffer of the file made current by RFILE_open.
char openname[ROSTER_NAMESIZE];

// A name part that stays a plain file name inside the folder.
bool plainpart(const char* text) {
  // Separators, colons and control characters are refused, so a part cannot lead out of the
  // folder. An empty part passes.
  if (!text) return false;
  const std::string_view t(text);
  if (t == "." || t == "..") return false;
  for (char c : t)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

bool safename(const char* name, const char* extension, const char* who) {
  // The null tests in plainpart come first, so strlen is not reached with a null pointer.
  if (plainpart(name) && plainpart(extension) && std::strlen(name) + std::strlen(extension) < 200) return true;
  errorf("%s - REFUSED THE FILE NAME '%s%s'\n", who, name ? name : "", extension ? extension : "");
  return false;
}

std::string folder() { return std::string(IO_datafolder()) + kFolder; }

// Rounds up to a multiple of four: 5 becomes 8 and 8 stays 8.
std::uint32_t round4(std::uint32_t n) { return (n + 3) & ~3u; }

// Tells the user that a roster file could not be written: the step, and the
// system's reason for the last file call.
void tellfailure(const char* name, const char* extension, const char* step) {
  std::string reason = step;
  if (const int e = plat::file_error()) reason += std::string(" (") + std::strerror(e) + ")";
  SAVE_notice(SAVE_failuretext("THE ROSTERS", std::string("ROSTERS/") + name + extension, reason, false));
}

// The accepted files of the folder, in listing order, with their check
// values. Count, name and size all check the same composed path, so a file
// that is counted is also named and sized.
struct RfileListed {
  std::string name;
  // The sum RFILE_check returns, not the file's length on disk.
  std::uint32_t size;
};

std::vector<RfileListed> rfilelisting() {
  std::vector<RfileListed> out;
  for (const plat::DirEntry& e : plat::list_directory(folder() + "*.DAT")) {
    if (e.name == "." || e.name == ".." || e.directory) continue;
    // Each candidate is read and parsed in full, so every count, name or size request costs a pass
    // over the folder's files. A result of 0 means refused.
    if (const std::uint32_t size = RFILE_check((std::string(kFolder) + e.name).c_str())) out.push_back({e.name, size});
  }
  return out;
}

std::string rfileupper(std::string text) {
  // toupper is undefined for negative values, hence the step through unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Copies text into a caller's buffer of `size` bytes, cut to fit.
void rfilecopy(char* out, std::size_t size, const std::string& text) {
  if (!out || size == 0) return;
  // One byte is kept for the terminator: a buffer of 9 takes at most 8 characters.
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

int RFILE_count() { return static_cast<int>(rfilelisting().size()); }

int RFILE_name(char* name, std::size_t namesize, char* path, std::size_t pathsize, int n) {
  const auto files = rfilelisting();
  if (n < 0 || n >= static_cast<int>(files.size())) return 0;
  const std::string& file = files[static_cast<std::size_t>(n)].name;
  if (name) {
    std::string shown = rfileupper(file);
    // The shown name ends at the first dot, so "A.B.DAT" is shown as "A"; the path keeps the whole
    // file name.
    if (const std::size_t dot = shown.find('.'); dot != std::string::npos) shown.resize(dot);
    rfilecopy(name, namesize, shown);
  }
  if (path) rfilecopy(path, pathsize, rfileupper(RFILE_fullname((std::string(kFolder) + file).c_str())));
  return 1;
}

std::uint32_t RFILE_size(int n) {
  const auto files = rfilelisting();
  if (n < 0 || n >= static_cast<int>(files.size())) return 0;
  return files[static_cast<std::size_t>(n)].size;
}

std::string RFILE_fullname(const char* path) {
  char full[FILE_MAXPATH + 1] = {};
  // An empty result stands for a null or empty path as well as for a file that was not found.
  if (!path || !*path || !PACK_findfile(path, full)) return {};
  return full;
}

void RFILE_cutext(char* text) {
  if (!text) return;
  if (char* dot = std::strchr(text, '.')) *dot = 0;
}

std::uint32_t RFILE_check(const char* path) {
  std::vector<std::uint8_t> image;
  std::string why;
  RosterSet set;
  RosterSections s;
  if (!ROSTER_readimage(path, &image, &why) || !ROSTERFILE_parse(image, false, &set, &s, &why)) {
    errorf("RFILE_check - '%s' IS NOT A ROSTER FILE: %s\n", path ? path : "", why.c_str());
    return 0;
  }
  // A file that parses but whose first team has another short name is left out without a message.
  if (REC_text(set.teams[0].info.shortname) != "BEARS") return 0;
  // Each section is rounded before adding: sizes 5, 6 and 7 give 8 + 8 + 8 = 24, where rounding
  // their sum of 18 would give 20.
  return round4(s.size[0]) + round4(s.size[1]) + round4(s.size[2]);
}

int RFILE_save(const char* name, const char* extension) {
  if (!name || !extension || std::strlen(name) < 2 || std::strlen(extension) < 2) return 0;
  if (!safename(name, extension, "RFILE_save")) return IO_ERROPEN;
  const RosterSet* current = ROSTER_rosters();
  if (!current) {
    errorf("RFILE_save - NO ROSTERS ARE OPEN\n");
    return IO_ERROPEN;
  }
  const std::string dir = folder();
  if (!plat::directory_exists(dir) && !plat::make_directory(dir)) {
    errorf("RFILE_save - CANNOT CREATE THE ROSTERS FOLDER\n");
    tellfailure(name, extension, "THE ROSTERS FOLDER COULD NOT BE MADE");
    return IO_ERROPEN;
  }
  const std::string final = dir + name + extension;
  // An existing roster file is not replaced; the caller has to pick another name.
  if (plat::file_exists(final)) {
    errorf("RFILE_save - '%s%s' EXISTS ALREADY\n", name, extension);
    return IO_ERROPEN;
  }
  // The date goes into a copy, so saving leaves the open rosters' own date unchanged. A file named
  // TEMP, in any letter case, keeps the date it has.
  RosterSet out = *current;
  if (strcasecmp(name, "TEMP") != 0) {
    const plat::LocalDate today = plat::local_date();
    out.info.date = REC_date(today.year, today.month, today.day);
  }
  const std::vector<std::uint8_t> image = ROSTERFILE_image(out);
  // Written whole under a name of its own first; only a complete file gets
  // the roster file's name.
  const std::string temp = final + ".new";
  const plat::FileHandle f = plat::file_open(temp, plat::kWrite, plat::Disposition::CreateAlways);
  if (f == plat::kNoFile) {
    errorf("RFILE_save - CANNOT CREATE '%s%s'\n", name, extension);
    tellfailure(name, extension, "THE NEW FILE COULD NOT BE MADE");
    return IO_ERROPEN;
  }
  std::size_t moved = 0;
  // A write can report success and still move fewer bytes, so the count is compared too.
  const bool written = plat::file_write(f, image.data(), image.size(), &moved) && moved == image.size();
  const bool flushed = written && plat::file_flush(f);
  // The close runs even after a failed write, so the handle is released before the file is renamed
  // or deleted.
  const bool closed = plat::file_close(f);
  if (!written || !flushed || !closed || !plat::file_rename(temp, final)) {
    errorf("RFILE_save - WRITING '%s%s' FAILED\n", name, extension);
    // The notice comes before the delete, because it reads the error of the last file call and the
    // delete would replace it.
    tellfailure(name, extension, "IT COULD NOT BE WRITTEN WHOLE");
    plat::file_delete(temp);
    return IO_ERRWRITE;
  }
  return 0;
}

int RFILE_load(const char* name, const char* extension) {
  if (!safename(name, extension, "RFILE_load")) return IO_ERROPEN;
  RosterSet* current = ROSTER_rosters();
  const std::string path = std::string(kFolder) + name + extension;
  std::vector<std::uint8_t> image;
  std::string why;
  if (!current || !ROSTER_readimage(path.c_str(), &image, &why)) {
    errorf("RFILE_load - CANNOT OPEN '%s': %s\n", path.c_str(), current ? why.c_str() : "no rosters are open");
    return IO_ERROPEN;
  }
  // The file must hold the open rosters' sections, laid out as the writer
  // lays them: it is read by those sizes.
  RosterSet set;
  RosterSections s;
  // The sizes expected of the file come from the open rosters, so a set with another number of
  // teams or players is refused below.
  const auto s0 = static_cast<std::uint32_t>(current->teams.size() * TEAMRECORD_BYTES);
  const auto s1 = static_cast<std::uint32_t>(current->players.size() * PLAYERRECORD_BYTES);
  if (!ROSTERFILE_parse(image, true, &set, &s, &why)) {
    errorf("RFILE_load - '%s' REFUSED: %s\n", path.c_str(), why.c_str());
    return IO_ERRREAD;
  }
  // The sections must follow one another without gaps. With s0 = 100 and s1 = 60 the second starts
  // 100 bytes after the header and the third 160 bytes after it.
  if (s.size[0] != s0 || s.size[1] != s1 || s.offset[0] != ROSTERFILE_HEADER || s.offset[1] != ROSTERFILE_HEADER + s0 ||
      s.offset[2] != ROSTERFILE_HEADER + s0 + s1) {
    errorf("RFILE_load - '%s' REFUSED: its sections are not those of the open rosters\n", path.c_str());
    return IO_ERRREAD;
  }
  *current = std::move(set);
  ROSTER_usefiledate();
  return 0;
}

int RFILE_open(const char* name, const char* extension) {
  if (!safename(name, extension, "RFILE_open")) return 0;
  char composed[ROSTER_NAMESIZE];
  std::snprintf(composed, sizeof composed, "%s%s", name, extension);
  // On failure the function leaves here, so the work team and the remembered name still belong to
  // the earlier file.
  if (!ROSTER_openfile(composed)) return 0;
  // The roster editor's work team belongs to the file that was open.
  REDIT_freework();
  std::memcpy(openname, composed, sizeof openname);
  return 1;
}
