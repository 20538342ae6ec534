// The save folder: "save\" under the program folder. Lists the folder into
// directory entries, reports the free space of its drive in 8-kilobyte
// blocks, and reads, writes and deletes whole save files. It keeps the
// vocabulary of a save device with ports and blocks; on disk there is one
// device and the port changes nothing.
//
// A save is written to a temporary file in the same folder (".NAME.new"),
// flushed to the medium, renamed over the old one, and the folder synced
// before success is reported, so a crash, a power cut or a full disk in the
// middle of a save leaves the old save or the new one whole, and a save
// reported done stays done. A temporary file a crash left behind is removed
// when the folder is listed or that save is read. Names become file names
// only inside the save folder: separators, drive colons, '|' and control
// characters are replaced, and names that are empty, begin with a dot,
// hold ".." or end in their first dot are refused; the listing leaves out every file whose name would
// not lead back to it (so whatever it lists can be loaded and deleted), and
// every special file (a FIFO or a device is never opened).
#pragma once

#include <cstdint>

inline constexpr int BRAM_OK = 0;
inline constexpr int BRAM_FAILED = 2;
inline constexpr int BRAM_NOSPACE = 4;  // device state: fewer than 8 KB free
inline constexpr std::uint32_t BRAM_BLOCKKB = 8;
inline constexpr int BRAM_NAMESIZE = 256;

// The product's own codes, written into every directory entry and file
// record.
inline constexpr char BRAM_PRODUCTCODE[4] = {'T', 'F', '9', '9'};
inline constexpr char BRAM_MAKERCODE[2] = {'T', 'V'};

struct BramDirEntry {
  char product[4];
  char maker[2];
  char name[BRAM_NAMESIZE];       // up to the first '.'
  char extension[BRAM_NAMESIZE];  // after the first '.'; empty when none
  char deletename[BRAM_NAMESIZE];
  char deleteextension[BRAM_NAMESIZE];
  std::uint32_t index;
  std::uint32_t size;
  char fullname[BRAM_NAMESIZE];
};

struct BramFileRec {
  std::uint32_t cleared;
  std::uint16_t slot;
  std::uint32_t size;
  const char* signaturetail;
  char name[511];
  char maker[2];
  char product[4];
  // The file is made readable and writable by its owner only, before any
  // byte is written: the settings save holds the address book's passwords
  // in the form the file keeps them, so other users of the machine must not
  // read it. Other saves keep the usual permissions.
  bool owneronly;
};

// "C:\save\" in the program's own path form.
const char* BRAM_savefolder();
int BRAM_devicestate(int port);
int BRAM_checkdevice(int port);
std::uint32_t BRAM_freeblocks();
std::uint32_t BRAM_blockcount();
std::uint32_t BRAM_sizetoblocks(std::uint32_t bytes);
std::uint32_t BRAM_blocksfor(int port, int slot);
int BRAM_scan();
BramDirEntry* BRAM_direntry(int i);
// The saves of one kind: scans the folder and returns how many entries have
// an extension that begins with `prefix` (letter case counts, "SEA" for
// seasons), their entry numbers written to indices while capacity lasts.
int BRAM_scankind(const char* prefix, int* indices, int capacity);
void BRAM_freescan();
// Reads at most n bytes of the entry's file; 0 or 2. *got (may be null)
// gets the bytes read.
int BRAM_readfile(const BramDirEntry* entry, void* buffer, std::uint32_t n, std::uint32_t* got = nullptr);
int BRAM_writefile(const BramFileRec* filerec, const void* buffer);
int BRAM_deletefile(const BramDirEntry* entry);
// Why the last BRAM_writefile (or BRAM_renameaside) failed, in words for
// the user (the step and the system's reason); empty after one that worked.
const char* BRAM_lastfailure();
// Puts a file aside under its name with "." and `suffix` put before its
// first full stop (or at the end when it has none; a number after the
// suffix when that name is taken): "TOLV99 SETTINGS.damaged",
// "JOE.damaged.PRO0". What follows the first full stop tells a save's kind,
// so a file put aside is never taken for a save again, and nothing replaces
// it unseen. The new name into newname. BRAM_OK or BRAM_FAILED.
int BRAM_renameaside(const BramDirEntry* entry, const char* suffix, char* newname, int size);
void BRAM_initfilerec(BramFileRec* rec, const char* name, int slot);
int BRAM_prevport();
int BRAM_nextport();
int BRAM_closedevice();
std::uint16_t BRAM_port();
void BRAM_setport(std::uint16_t port);

// The file name a save name becomes, or false when it is refused.
bool BRAM_safename(const char* name, char* out, int outsize);
