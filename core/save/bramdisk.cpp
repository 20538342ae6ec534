#include "core/save/bramdisk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/save/bram.h"
#include "platform/files.h"

namespace {

std::string g_folder;
bool g_folderset = false;
std::uint16_t g_port = 0;
BramDirEntry* g_entries = nullptr;
int g_count = 0;
std::uint32_t g_freekb = 0;

void copyfield(char* dst, const std::string& src, std::size_t size) {
  const std::size_t n = std::min(src.size(), size - 1);
  std::memcpy(dst, src.data(), n);
  dst[n] = 0;
}

// Free kilobytes of the save folder's drive; false when it cannot be asked.
bool freekb(std::uint32_t* kb) {
  const std::string root = std::string(BRAM_savefolder()).substr(0, 3);
  std::uint64_t bytes = 0;
  if (root.empty() || !plat::free_space(root, &bytes)) return false;
  const double b = static_cast<double>(bytes);
  *kb = b < 8.0 ? 0u : static_cast<std::uint32_t>(std::min(b / 1024.0, 4294967295.0));
  return true;
}

// The file name a save name becomes; false when it is refused (said only
// when `report` is set).
bool safename(const char* name, char* out, int outsize, bool report) {
  if (!name || !out || outsize < 2) return false;
  std::string s;
  for (const char* p = name; *p; p++) {
    const auto c = static_cast<unsigned char>(*p);
    const bool bad = c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':' || c == '|';
    s += bad ? '_' : static_cast<char>(c);
  }
  // A name whose first dot ends it ("A.") would list with an empty
  // extension and be looked for without the dot: it could not be loaded.
  const bool emptyextension = s.find('.') == s.size() - 1;
  if (s.empty() || s[0] == '.' || s.find("..") != std::string::npos || emptyextension ||
      s.size() >= static_cast<std::size_t>(std::min(outsize, BRAM_NAMESIZE))) {
    if (report) errorf("BRAM_safename - SAVE NAME REFUSED\n");
    return false;
  }
  std::memcpy(out, s.c_str(), s.size() + 1);
  return true;
}

// Whether a file name in the save folder is one the folder can load and
// delete again: its save name maps to itself.
bool ownname(const std::string& name) {
  char safe[BRAM_NAMESIZE];
  return safename(name.c_str(), safe, sizeof safe, false) && name == safe;
}

// The file an unfinished save of a name is written to first.
std::string tempname(const char* safe) { return std::string(".") + safe + ".new"; }

// Whether a file name is such an unfinished save, left by a crash.
bool leftover(const std::string& name) {
  constexpr std::string_view kEnd = ".new";
  return name.size() > 1 + kEnd.size() && name[0] == '.' && name.ends_with(kEnd) &&
         ownname(name.substr(1, name.size() - 1 - kEnd.size()));
}

// The path of an entry's file, or empty when its name is refused.
std::string pathof(const char* name, const char* extension) {
  std::string full = name ? name : "";
  if (extension && extension[0]) full += std::string(".") + extension;
  char safe[BRAM_NAMESIZE];
  if (!safename(full.c_str(), safe, sizeof safe, true)) return {};
  return std::string(BRAM_savefolder()) + safe;
}

std::string g_failure;  // why the last write failed

// Notes why a write failed: the system's reason for the last file call.
void notefailure(const char* step) {
  const int e = plat::file_error();
  g_failure = step;
  if (e) g_failure += std::string(" (") + std::strerror(e) + ")";
}

}  // namespace

const char* BRAM_lastfailure() { return g_failure.c_str(); }

int BRAM_renameaside(const BramDirEntry* entry, const char* suffix, char* newname, int size) {
  g_failure.clear();
  if (!entry || !suffix) return BRAM_FAILED;
  const std::string path = pathof(entry->deletename, entry->deleteextension);
  if (path.empty()) {
    g_failure = "ITS NAME IS REFUSED";
    return BRAM_FAILED;
  }
  const std::string folder = BRAM_savefolder();
  // The suffix goes before the first full stop: what follows it tells a
  // save's kind, and a file put aside must not be taken for a save again.
  const std::string file = path.substr(folder.size());
  const std::size_t dot = file.find('.');
  const std::string stem = file.substr(0, dot) + "." + suffix;
  const std::string rest = dot == std::string::npos ? std::string() : file.substr(dot);
  // An older copy put aside is kept too: the new one takes the next free name.
  std::string name = stem + rest;
  for (int n = 2; plat::file_exists(folder + name); n++) {
    if (n > 99) {
      g_failure = "NO FREE NAME TO KEEP IT UNDER";
      return BRAM_FAILED;
    }
    name = stem + std::to_string(n) + rest;
  }
  if (!plat::file_rename(path, folder + name) || !plat::sync_directory(folder)) {
    notefailure("IT COULD NOT BE RENAMED");
    return BRAM_FAILED;
  }
  if (newname && size > 0) std::snprintf(newname, static_cast<std::size_t>(size), "%s", name.c_str());
  return BRAM_OK;
}

bool BRAM_safename(const char* name, char* out, int outsize) { return safename(name, out, outsize, true); }

const char* BRAM_savefolder() {
  if (!g_folderset) {
    const std::string module = plat::module_file_name();
    const std::size_t cut = module.rfind('\\');
    g_folder = cut == std::string::npos ? std::string() : module.substr(0, cut + 1) + "save\\";
    g_folderset = true;
  }
  return g_folder.c_str();
}

int BRAM_devicestate(int) {
  std::uint32_t kb = 0;
  if (!freekb(&kb)) return BRAM_FAILED;
  return kb < BRAM_BLOCKKB ? BRAM_NOSPACE : BRAM_OK;
}

int BRAM_checkdevice(int port) { return BRAM_devicestate(port); }

std::uint32_t BRAM_freeblocks() {
  std::uint32_t kb = 0;
  return freekb(&kb) ? kb / BRAM_BLOCKKB : 0;
}

std::uint32_t BRAM_blockcount() { return BRAM_BLOCKKB; }

std::uint32_t BRAM_sizetoblocks(std::uint32_t bytes) {
  return static_cast<std::uint32_t>((std::uint64_t{bytes} + 8191) / 8192);
}

std::uint32_t BRAM_blocksfor(int, int slot) { return BRAM_sizetoblocks(BRAM_storesize(slot)); }

void BRAM_freescan() {
  if (g_entries) GMEM_free(0, g_entries);
  g_entries = nullptr;
  g_count = 0;
}

int BRAM_scan() {
  BRAM_freescan();
  g_freekb = 0;
  if (!freekb(&g_freekb)) return 0;
  if (!plat::directory_exists(BRAM_savefolder())) return 0;
  // The folder's own entries, sub-folders, special files and unfinished
  // saves (names that begin with a dot) are not save files, and neither is
  // a file whose name the folder could not load or delete again. Unfinished
  // saves left by a crash are removed.
  const std::string folder = BRAM_savefolder();
  std::vector<plat::DirEntry> files;
  for (plat::DirEntry& e : plat::list_directory(folder + "*.*")) {
    if (e.directory || e.name.empty()) continue;
    if (leftover(e.name)) {
      if (plat::file_delete(folder + e.name)) errorf("BRAM_scan - REMOVED THE UNFINISHED SAVE '%s'\n", e.name.c_str());
      continue;
    }
    if (e.name[0] == '.' || !ownname(e.name) || !plat::file_exists(folder + e.name)) continue;
    files.push_back(std::move(e));
  }
  if (files.empty()) return 0;
  void* block = GMEM_alloc(0, sizeof(BramDirEntry) * files.size());
  if (block == GMEM_FAILED) {
    errorf("BRAM_scan - OUT OF MEMORY\n");
    return 0;
  }
  g_entries = static_cast<BramDirEntry*>(block);
  for (std::size_t i = 0; i < files.size(); i++) {
    BramDirEntry& d = g_entries[i];
    std::memset(&d, 0, sizeof d);
    std::memcpy(d.product, BRAM_PRODUCTCODE, 4);
    std::memcpy(d.maker, BRAM_MAKERCODE, 2);
    const std::string& n = files[i].name;
    const std::size_t dot = n.find('.');
    copyfield(d.name, n.substr(0, dot), sizeof d.name);
    copyfield(d.extension, dot == std::string::npos ? std::string() : n.substr(dot + 1), sizeof d.extension);
    std::memcpy(d.deletename, d.name, sizeof d.name);
    std::memcpy(d.deleteextension, d.extension, sizeof d.extension);
    d.index = static_cast<std::uint32_t>(i);
    d.size = static_cast<std::uint32_t>(files[i].size);
    copyfield(d.fullname, d.extension[0] ? std::string(d.name) + "." + d.extension : std::string(d.name),
              sizeof d.fullname);
  }
  g_count = static_cast<int>(files.size());
  return g_count;
}

int BRAM_scankind(const char* prefix, int* indices, int capacity) {
  const int n = BRAM_scan();
  const std::size_t len = prefix ? std::strlen(prefix) : 0;
  int found = 0;
  for (int i = 0; i < n; i++) {
    if (std::strncmp(g_entries[i].extension, prefix ? prefix : "", len) != 0) continue;
    if (indices && found < capacity) indices[found] = i;
    found++;
  }
  return found;
}

BramDirEntry* BRAM_direntry(int i) { return g_entries && i >= 0 && i < g_count ? &g_entries[i] : nullptr; }

int BRAM_readfile(const BramDirEntry* entry, void* buffer, std::uint32_t n, std::uint32_t* got) {
  if (got) *got = 0;
  if (!entry || (!buffer && n)) return BRAM_FAILED;
  const std::string path = pathof(entry->name, entry->extension);
  if (path.empty()) return BRAM_FAILED;
  // An unfinished save of the same name, left by a crash, goes.
  const std::string folder = BRAM_savefolder();
  const std::string temp = folder + tempname(path.c_str() + folder.size());
  if (plat::file_exists(temp)) plat::file_delete(temp);
  const plat::FileHandle f = plat::file_open(path, plat::kRead, plat::Disposition::OpenExisting);
  if (f == plat::kNoFile) return BRAM_FAILED;
  std::size_t moved = 0;
  const bool ok = plat::file_read(f, buffer, n, &moved);
  plat::file_close(f);
  if (got) *got = static_cast<std::uint32_t>(moved);
  return ok ? BRAM_OK : BRAM_FAILED;
}

int BRAM_writefile(const BramFileRec* filerec, const void* buffer) {
  if (!filerec || (!buffer && filerec->size)) return BRAM_FAILED;
  char safe[BRAM_NAMESIZE];
  char name[sizeof filerec->name + 1];
  std::memcpy(name, filerec->name, sizeof filerec->name);
  name[sizeof filerec->name] = 0;
  g_failure.clear();
  if (!BRAM_safename(name, safe, sizeof safe)) {
    g_failure = "THE NAME IS REFUSED";
    return BRAM_FAILED;
  }
  const std::string folder = BRAM_savefolder();
  if (!plat::directory_exists(folder) && !plat::make_directory(folder)) {
    notefailure("THE SAVE FOLDER COULD NOT BE MADE");
    errorf("BRAM_writefile - CANNOT CREATE THE SAVE FOLDER\n");
    return BRAM_FAILED;
  }
  // The new save goes to a file of its own first; only a whole file, on the
  // medium (flushed), replaces the old save, in one rename, and the rename
  // is put on the medium (the folder synced) before success is reported, so
  // that a power cut leaves the old save or the new one, and never undoes a
  // save reported done.
  const std::string final = folder + safe;
  const std::string temp = folder + tempname(safe);
  const plat::FileHandle f = plat::file_open(temp, plat::kWrite, plat::Disposition::CreateAlways);
  if (f == plat::kNoFile) {
    notefailure("THE NEW FILE COULD NOT BE MADE");
    errorf("BRAM_writefile - CANNOT CREATE '%s'\n", safe);
    return BRAM_FAILED;
  }
  if (filerec->owneronly && !plat::file_owner_only(f)) {
    notefailure("ITS ACCESS COULD NOT BE LIMITED TO YOU");
    errorf("BRAM_writefile - CANNOT LIMIT '%s' TO ITS OWNER; THE OLD FILE IS KEPT\n", safe);
    plat::file_close(f);
    plat::file_delete(temp);
    return BRAM_FAILED;
  }
  std::size_t moved = 0;
  const bool written = plat::file_write(f, buffer, filerec->size, &moved) && moved == filerec->size;
  if (!written) notefailure("IT COULD NOT BE WRITTEN WHOLE");
  const bool flushed = written && plat::file_flush(f);
  if (written && !flushed) notefailure("IT COULD NOT BE PUT ON THE DISK");
  const bool closed = plat::file_close(f);
  if (written && flushed && !closed) notefailure("IT COULD NOT BE CLOSED");
  const bool renamed = written && flushed && closed && plat::file_rename(temp, final);
  if (written && flushed && closed && !renamed) notefailure("IT COULD NOT REPLACE THE OLD FILE");
  if (!renamed) {
    errorf("BRAM_writefile - SAVING '%s' FAILED; THE OLD FILE IS KEPT\n", safe);
    plat::file_delete(temp);
    return BRAM_FAILED;
  }
  if (!plat::sync_directory(folder)) {
    notefailure("IT MAY NOT SURVIVE A POWER CUT");
    errorf("BRAM_writefile - '%s' IS SAVED BUT MAY NOT SURVIVE A POWER CUT\n", safe);
    return BRAM_FAILED;
  }
  return BRAM_OK;
}

int BRAM_deletefile(const BramDirEntry* entry) {
  if (!entry) return BRAM_FAILED;
  const std::string path = pathof(entry->deletename, entry->deleteextension);
  return !path.empty() && plat::file_delete(path) ? BRAM_OK : BRAM_FAILED;
}

void BRAM_initfilerec(BramFileRec* rec, const char* name, int slot) {
  if (!rec) return;
  std::memset(rec, 0, sizeof *rec);
  rec->slot = static_cast<std::uint16_t>(slot);
  if (name) {
    const std::size_t n = strnlen(name, sizeof rec->name - 1);
    std::memcpy(rec->name, name, n);
  }
  std::memcpy(rec->maker, BRAM_MAKERCODE, 2);
  std::memcpy(rec->product, BRAM_PRODUCTCODE, 4);
}

int BRAM_prevport() {
  g_port = g_port == 0 ? 1 : static_cast<std::uint16_t>(g_port - 1);
  return BRAM_devicestate(g_port);
}

int BRAM_nextport() {
  g_port = g_port > 0 ? 0 : static_cast<std::uint16_t>(g_port + 1);
  return BRAM_devicestate(g_port);
}

int BRAM_closedevice() { return 0; }
std::uint16_t BRAM_port() { return g_port; }
void BRAM_setport(std::uint16_t port) { g_port = port; }
