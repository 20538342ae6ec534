// Where the game's files are, and the search-path file layer.
//
// The program folder comes from the command line; the data disc is found
// by its volume label. Files are opened, read, written, sought, deleted and
// listed by trying groups of search folders in order. Every failure of the
// layer may ask the user Retry or Cancel; Cancel ends the program. Results
// are file numbers from 0 up, or negative codes.
#pragma once

#include <string>

#include <cstdint>

// Result codes.
inline constexpr int IO_ERRNODISC = -1;   // a disc drive's label cannot be read
inline constexpr int IO_ERRMEDIA = -2;    // no disc drive holds the disc
inline constexpr int IO_ERRMEMORY = -3;   // the game heap cannot supply a block
inline constexpr int IO_ERROPEN = -10;
inline constexpr int IO_ERRCLOSE = -11;
inline constexpr int IO_ERRDELETE = -12;
inline constexpr int IO_ERRREAD = -20;
inline constexpr int IO_ERRWRITE = -21;
inline constexpr int IO_ERRSEEK = -24;

// Access words and dispositions of IO_open.
inline constexpr std::uint32_t IO_ACCESSREAD = 0x80000000u;
inline constexpr std::uint32_t IO_ACCESSWRITE = 0x40000000u;
inline constexpr std::uint32_t IO_CREATENEW = 1;
inline constexpr std::uint32_t IO_CREATEALWAYS = 2;
inline constexpr std::uint32_t IO_OPENEXISTING = 3;
inline constexpr std::uint32_t IO_OPENALWAYS = 4;
inline constexpr std::uint32_t IO_TRUNCATEEXISTING = 5;

// Drive types (the error box's kind).
inline constexpr int IO_DRIVEUNKNOWN = 0;
inline constexpr int IO_DRIVENOROOT = 1;
inline constexpr int IO_DRIVEFIXED = 3;
inline constexpr int IO_DRIVECDROM = 5;

// Error box answers.
inline constexpr int IO_ANSWERRETRY = 4;
inline constexpr int IO_ANSWERCANCEL = 2;
inline constexpr int IO_ANSWERNONE = 5;

// The data disc's volume label.
inline constexpr const char* IO_DISCLABEL = "TOLVAR99";

// Sub-folders of the program folder that data files are looked for in,
// and those of the data disc, in order.
inline constexpr int IO_DATAFOLDERS = 2;
extern const char* const datafolders[IO_DATAFOLDERS];
inline constexpr int IO_DISCFOLDERS = 8;
extern const char* const discfolders[IO_DISCFOLDERS];

// Buffers given to IO_findfiles hold at least this many bytes.
inline constexpr int IO_NAMESIZE = 240;

using IoCallback = void (*)(std::int32_t count, std::int32_t status, void* block);

int IO_init(int paths, int groups, int files, int requests);
int IO_shutdown();
const char* IO_datafolder();
// Copies from the game heap (the caller frees them); null when it fails.
char* IO_folder();
char* IO_drive();
char* IO_discroot();
void IO_setfolder(const char* text);
int IO_prompting();
void IO_setprompting(int flag);
int IO_boxshowing();
void IO_setboxshowing(int flag);
int IO_finddisc(const char* label);

int IO_addpath(const char* text);
void IO_removepath(int path);
int IO_creategroup(int slots);
void IO_destroygroup(int group);
int IO_addtogroup(int group, int path);
void IO_removefromgroup(int group, int path);
// path + name in a block of the game heap, normalised; null on failure.
char* IO_joinpath(const char* path, const char* name);
void IO_normalisepath(char* text);
int IO_pathofname(const char* name);
int IO_pathdrivetype(int path);

int IO_open(const char* name, std::uint32_t access, std::uint32_t disposition);
int IO_openingroup(int group, const char* name, std::uint32_t access, std::uint32_t disposition);
int IO_openinpath(int path, const char* name, std::uint32_t access, std::uint32_t disposition);
int IO_close(int file);
// Origin 0 sets the position, 1 adds to it, 2 sets it to size - offset.
// The new position (any other origin changes nothing), or -24.
std::int64_t IO_seek(int file, std::int32_t offset, int origin);
std::int32_t IO_read(int file, void* buffer, std::int32_t count);
std::int32_t IO_write(int file, const void* buffer, std::int32_t count);
int IO_readasync(int file, void* buffer, std::int32_t count, IoCallback callback, const void* block,
                 std::int32_t blocksize);
int IO_writeasync(int file, const void* buffer, std::int32_t count, IoCallback callback, const void* block,
                  std::int32_t blocksize);
int IO_waitrequests(int mode);
char* IO_filename(int file);
int IO_filehandle(int file);
std::uint32_t IO_filesize(int file);
std::uint32_t IO_fileposition(int file);
int IO_delete(const char* name);
int IO_findfiles(const char* pattern, char** names, int capacity);
int IO_findingroup(int group, const char* pattern, char** names, int capacity);
int IO_findinpath(int path, const char* pattern, char** names, int capacity);

int IO_errorbox(int kind, int code);
const char* IO_errormessage(int kind, int code);
// What could not be found, in the user's own terms (a file or folder on
// this machine): the next error box shows it as the line after its
// message, so that "Unable To Access The Tolvar Football CD!" says which
// file or folder is missing. Empty: nothing more to say.
void IO_setmissing(const std::string& what);
// The whole text of the last error box. The fatal stop after a Cancel
// shows it again (rather than an empty box).
std::string IO_lasterrortext();
// The fatal stop after a Cancel, with the last box's text.
void IO_fatal();
